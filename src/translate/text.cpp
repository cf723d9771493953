#include "translate/text.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/exit_codes.h"
#include "translate/scanner.h"

namespace {
// Blocks are read to page boundaries, like those they have in the page
// cache: the kernel's copy between unlike offsets is several times slower on
// some processors.
constexpr size_t kPage = 4096;

// How a piece's block and an input buffer are laid out, for an input of a
// given size.
struct PieceLayout {
  size_t LoneCrs = 0;  // room for lone CRs: a lone CR takes two bytes, and one may wait from the piece before
  size_t OutBytes = 0;
  size_t PieceTotal = 0;
  size_t Room = 0;   // before the blocks read, for the rest of the piece before
  size_t Reads = 0;  // the most bytes read into one piece
  size_t InputTotal = 0;
};

PieceLayout LayoutFor(const TextPlan& plan, uint64_t input_size) {
  PieceLayout l;
  // A piece reads until it holds PieceBytes, a block at a time, but never
  // more than the input has; its rest is at most a cut window.
  l.Reads = static_cast<size_t>(std::min<uint64_t>(plan.PieceBytes + InputBlockSize, input_size));
  l.Room = static_cast<size_t>(std::min<uint64_t>(plan.CutWindow, input_size));
  size_t in = l.Room + l.Reads;
  l.LoneCrs = in / 2 + 2;
  l.OutBytes = OutputBound(in, plan.Growth);
  l.PieceTotal = l.LoneCrs * sizeof(LoneCr) + l.OutBytes;
  l.InputTotal = l.Room + kPage + l.Reads;
  return l;
}

// Gives WORK's next piece a block laid out as L; false when it cannot be had.
bool TakePiece(TextWork& work, const PieceLayout& l) {
  TextPiece& p = work.Pieces[work.Depth];
  p.Block = work.Blocks.Alloc(work.Blocks.Ctx, l.PieceTotal);
  if (p.Block == nullptr) return false;
  static_assert(alignof(LoneCr) <= 16, "a block is aligned to 16");
  p.LoneCrs = LoneCrList{reinterpret_cast<LoneCr*>(p.Block), 0, l.LoneCrs};
  StartOutputIn(p.Out, work.Nowhere, work.Never, p.Block + l.LoneCrs * sizeof(LoneCr), l.OutBytes);
  p.T.Out = &p.Out;
  p.T.LoneCrs = &p.LoneCrs;
  return true;
}

// Gives WORK's next input buffer a block laid out as L; false when it cannot be had.
bool TakeInput(TextWork& work, const PieceLayout& l) {
  TextInput& in = work.Inputs[work.InputDepth];
  in.Block = work.Blocks.Alloc(work.Blocks.Ctx, l.InputTotal);
  if (in.Block == nullptr) return false;
  uintptr_t base = reinterpret_cast<uintptr_t>(in.Block);
  in.Reads = reinterpret_cast<char*>((base + l.Room + kPage - 1) / kPage * kPage);
  in.ReadsRoom = l.Reads;
  return true;
}

// The most bytes a batch of unknown words counts before it is shared: none
// of its counts, nor its words' numbers, can then pass 32 bits.
constexpr uint64_t kMostBatchBytes = uint64_t{1} << 31;

// Shares B's words, if it has any, and empties it.
void ShareBatch(UnknownBatch& b, SharedUnknown& shared) {
  if (b.Next != b.First) {
    ShareUnknown(shared, b.Words, b.First);
    ClearUnknown(b.Words);
  }
  b.First = b.Next;
  b.Bytes = 0;
}

void TranslatePiece(void* arg) {
  TextPiece& p = *static_cast<TextPiece*>(arg);
  if (p.Batch != nullptr) {
    // A piece that does not follow the batch's last starts a batch of its own:
    // its words' places are then told by its own number.
    UnknownBatch& b = *p.Batch;
    const uint64_t bytes = p.Cut + 1;
    if (b.Next != p.Number || b.Bytes + bytes > kMostBatchBytes) {
      ShareBatch(b, *p.SharedWords);
      b.First = b.Next = p.Number;
    }
    b.Next = p.Number + 1;
    b.Bytes += bytes;
    p.T.Unknown = &b.Words;
  }
  const unsigned char* in = reinterpret_cast<const unsigned char*>(p.In);
  TranslateBytes(p.T, in, in + p.Cut);
  if (p.Final) FinishText(p.T);
  // A piece cut between words, or the last, leaves nothing waiting, phrases or not.
  assert((!p.EndsClean && !p.Final) || p.T.Hold.Length == 0);
  // Its input is needed no more, but for its rest: that is read by the one
  // thread that takes buffers, before it takes another.
  p.Input->Busy.store(false, std::memory_order_release);
  p.Input = nullptr;
  if (p.Pool != nullptr) {
    Bump(*p.Pool, *p.Freed);
    Advance(*p.Pool, p.Ready, 1);
  } else {
    p.Freed->Count.fetch_add(1);
    p.Ready.Count.store(1);
  }
  if (p.SharedWords != nullptr && p.Batch == nullptr) {
    // Here, on the thread that translated the piece, so that the main thread only moves bytes.
    ShareUnknown(*p.SharedWords, p.Unknown, p.Number);
    ClearUnknown(p.Unknown);
  }
  // The piece's buffer was sized never to be written out: its bytes must all be there.
  assert(p.Out.Length <= OutputBound(p.Cut, IndexGrowth(*p.T.Config->Index)) && p.Out.Length <= p.Out.Capacity);
}

// The end of a piece that leaves the scanner between words: just after a
// delimiter that is no CR's next byte (in LF text, after any delimiter or
// LF). 0 when the last WINDOW bytes have none.
size_t FindCut(const char* in, size_t size, size_t window, EolMode eol) {
  size_t low = size > window ? size - window : 0;
  if (low < 2) low = 2;
  const std::array<ByteClass, 256>& classes = ByteClasses(eol);
  for (size_t q = size; q >= low; --q) {
    ByteClass k = classes[static_cast<unsigned char>(in[q - 1])];
    if (eol == EolMode::kLf ? k != kWordChar : k == kDelimiter && in[q - 2] != '\r') return q;
  }
  return 0;
}

// FindCut for a text whose INDEX has phrases: the cut falls only where no
// phrase can span it, after a line end or after a delimiter that no phrase
// holds.
size_t FindPhraseCut(const char* in, size_t size, size_t window, EolMode eol, const WordIndex& index) {
  size_t low = size > window ? size - window : 0;
  if (low < 3) low = 3;
  const std::array<ByteClass, 256>& classes = ByteClasses(eol);
  for (size_t q = size; q >= low; --q) {
    const unsigned char c = static_cast<unsigned char>(in[q - 1]);
    const ByteClass k = classes[c];
    if (eol == EolMode::kLf) {
      if (k == kLineEnd || (k == kDelimiter && !InPhrases(index, c))) return q;
    } else if (k == kDelimiter) {
      if (in[q - 2] != '\r' && !InPhrases(index, c)) return q;
    } else if (c == '\n' && in[q - 2] == '\r' && in[q - 3] != '\r') {
      return q;  // a CR LF pair: its CR is no lone CR's next byte, since none comes before it
    }
  }
  return 0;
}

// Gathers the next piece into P, its input into BUFFER (taken): what PREV
// (which may be P itself, and whose bytes may be in BUFFER) left over, then
// blocks. True when the input has no more after it.
bool FillPiece(TextPiece& p, const TextPiece* prev, TextInput& buffer, InputReader& r, Fault& read_fault,
               const TextPlan& plan, const TranslateConfig& config) {
  const EolMode eol = config.Eol;
  size_t n = prev == nullptr ? 0 : prev->Size - prev->Cut;
  p.StartsClean = prev == nullptr || prev->EndsClean;
  p.Input = &buffer;
  char* in = buffer.Reads - n;
  if (n != 0) std::memmove(in, prev->In + prev->Cut, n);
  p.In = in;
  uint32_t got = 1;
  const char* room_end = buffer.Reads + buffer.ReadsRoom;
  while (n < plan.PieceBytes &&
         (got = ReadInputBlock(r, p.In + n, read_fault, static_cast<size_t>(room_end - (p.In + n)))) > 0)
    n += got;
  bool ended = got == 0 || r.BytesRemaining <= 0;
  p.Size = n;
  p.Cut = n;
  p.EndsClean = false;
  p.ReadFault = read_fault;
  p.Final = ended && read_fault.Code == 0;
  if (!ended) {
    const WordIndex& index = *config.Index;
    size_t cut =
        index.Phrases ? FindPhraseCut(p.In, n, plan.CutWindow, eol, index) : FindCut(p.In, n, plan.CutWindow, eol);
    if (cut != 0) p.Cut = cut, p.EndsClean = true;
  }
  p.Ready.Count.store(0);
  p.T.Counts = TextCounts{};
  p.T.BareLf = false;
  p.Out.Length = 0;
  p.LoneCrs.clear();
  ClearWordEvents(p.Events);
  if (p.StartsClean) p.T.Word = WordState{}, p.T.U8 = Utf8Word{}, p.T.Hold = PhraseHold{};
  return ended;
}

// Lone CRs whose lines wait until the output before them has been written.
// A text thick with them has the buffer written out early rather than hold
// more than this many.
constexpr size_t kHeldReports = 1024;

struct HeldReports {
  struct Report {
    uint64_t Offset;  // output bytes before the CR (or the LF)
    uint64_t Line;
    bool BareLf;  // the hint of an LF without a CR, not a lone CR's line
  };
  OutputWriter& Out;
  const TextSink& Sink;
  Report Items[kHeldReports];
  size_t Head = 0, Count = 0;
  bool BareLfTold = false;
};

// Shows every held line whose output bytes the file has taken.
void ShowWritten(HeldReports& h) {
  while (h.Count > 0 && h.Items[h.Head].Offset <= h.Out.Written) {
    const HeldReports::Report& r = h.Items[h.Head];
    if (r.BareLf) {
      h.Sink.BareLf(h.Sink.Ctx);
    } else {
      h.Sink.LoneCr(h.Sink.Ctx, r.Line);
    }
    h.Head = (h.Head + 1) % kHeldReports;
    --h.Count;
  }
}

// Holds the line of a lone CR after LINE CR LF pairs, or with BARE_LF the
// hint of an LF without a CR, at the output's end.
void Hold(HeldReports& h, uint64_t line, bool bare_lf) {
  if (h.Count == kHeldReports) {
    ShowWritten(h);
    if (h.Count == kHeldReports && !FlushOutput(h.Out)) return;
    ShowWritten(h);
  }
  h.Items[(h.Head + h.Count) % kHeldReports] = HeldReports::Report{h.Out.Written + OutPending(h.Out), line, bare_lf};
  ++h.Count;
  ShowWritten(h);
}

// Lends the bytes of a piece's output BYTES from *DONE up to OFFSET, then
// holds there the line of a lone CR after LINE CR LF pairs, or with BARE_LF
// the hint; false, with the lines shown as far as written, when the output
// has failed.
bool LendAndHold(HeldReports& held, const char* bytes, size_t* done, size_t offset, uint64_t line, bool bare_lf) {
  OutLend(held.Out, bytes + *done, offset - *done);
  *done = offset;
  if (held.Out.Failure->Code != 0) {
    ShowWritten(held);
    return false;
  }
  Hold(held, line, bare_lf);
  return true;
}

// Writes P's translation after what came before, with its lone CRs held in
// their places, and the hint of the text's first LF without a CR in its own,
// and adds its counts to COUNTS. Its bytes are lent to the output: P must be
// kept until the output has written or settled them.
void MergePiece(HeldReports& held, TextCounts& counts, const TextPiece& p) {
  const char* bytes = p.Out.Buffer.get();
  size_t done = 0;
  const bool tell_bare_lf = p.T.BareLf && !held.BareLfTold && held.Sink.BareLf != nullptr;
  if (p.T.BareLf) held.BareLfTold = true;
  const LoneCr* crs = p.LoneCrs.begin();
  for (size_t i = 0; i <= p.LoneCrs.Count; ++i) {
    if (tell_bare_lf && i == p.T.BareLfAfterCrs && !LendAndHold(held, bytes, &done, p.T.BareLfOutOffset, 0, true))
      return;
    if (i < p.LoneCrs.Count &&
        !LendAndHold(held, bytes, &done, crs[i].OutOffset, counts.LinesProcessed + crs[i].Line, false))
      return;
  }
  OutLend(held.Out, bytes + done, p.Out.Length - done);
  ShowWritten(held);
  AddCounts(counts, p.T.Counts);
}

// The writing side: pieces written in input order, and let go of once the
// output no longer needs their bytes.
struct TextWriting {
  HeldReports& Held;
  TextCounts& Counts;
  TextPiece* Pieces;
  size_t Depth;
  size_t HoldLimit;  // written pieces that may wait for the output's next write
  uint64_t Merged = 0, Released = 0;
  WordState Carry;  // the word state the last written piece ended in
  Utf8Word CarryU8;
  PhraseHold CarryHold;
};

// Writes P, the next piece: translated already, but for one that starts in a
// word, which is translated here with the state the piece before ended in.
void WriteInTurn(TextWriting& w, TextPiece& p, Fault& fault) {
  if (!p.StartsClean) {
    p.T.Word = w.Carry;
    p.T.U8 = w.CarryU8;
    p.T.Hold = w.CarryHold;
    TranslatePiece(&p);
  }
  OutputWriter& out = w.Held.Out;
  MergePiece(w.Held, w.Counts, p);
  const TextSink& sink = w.Held.Sink;
  if (sink.Words != nullptr && fault.Code == 0) sink.Words(sink.Ctx, p.Out.Buffer.get(), p.Out.Length, p.Events, fault);
  p.OutEnd = out.Written + OutPending(out);
  w.Carry = p.T.Word;
  w.CarryU8 = p.T.U8;
  w.CarryHold = p.T.Hold;
  ++w.Merged;
  if (fault.Code == 0 && p.ReadFault.Code != 0) fault = p.ReadFault;
  while (w.Released < w.Merged && w.Pieces[w.Released % w.Depth].OutEnd <= out.Written) ++w.Released;
  if (w.Merged - w.Released > w.HoldLimit) {
    // Piece outputs smaller than a write: copying them frees their pieces.
    OutSettle(out);
    w.Released = w.Merged;
  }
}

// An input buffer that no piece holds, marked as taken; null when every one
// is held. Only the thread that gathers pieces takes them.
TextInput* TakeInputBuffer(TextWork& work) {
  for (size_t i = 0; i < work.InputDepth; ++i) {
    TextInput& b = work.Inputs[i];
    if (!b.Busy.load(std::memory_order_acquire)) {
      b.Busy.store(true, std::memory_order_relaxed);
      return &b;
    }
  }
  return nullptr;
}

// What the thread that reads ahead shares with the one that writes.
struct ReadAhead {
  TextWork& Work;
  InputReader& Reader;
  const TranslateConfig& Config;
  WorkerPool& Pool;
  Fault ReadFault;
  Progress Filled;    // pieces gathered, and handed to the helpers when they start between words
  Progress Released;  // pieces the writer has let go of
  bool Done = true;
};

// Waits until piece K may be gathered: its place is let go of, and an input
// buffer is free; gives that buffer, taken. Null when the writer stops first.
TextInput* WaitForRoom(ReadAhead& a, uint64_t k) {
  TextWork& work = a.Work;
  if (a.Released.Stopped.load()) return nullptr;
  if (k >= work.Depth && WaitProgress(a.Pool, a.Released, k - work.Depth + 1) < k - work.Depth + 1) return nullptr;
  for (;;) {
    // A buffer given back after this look moves the count on past SEEN.
    uint64_t seen = work.Freed.Count.load();
    if (TextInput* b = TakeInputBuffer(work)) return b;
    if (WaitProgress(a.Pool, work.Freed, seen + 1) <= seen) return nullptr;
  }
}

// Gathers the pieces in order as the writer lets go of them, until the input
// ends, a read fails or the writer stops.
void ReadPieces(void* arg) {
  ReadAhead& a = *static_cast<ReadAhead*>(arg);
  TextWork& work = a.Work;
  const size_t depth = work.Depth;
  for (uint64_t k = 0;; ++k) {
    TextInput* buffer = WaitForRoom(a, k);
    if (buffer == nullptr) return;
    TextPiece& p = work.Pieces[k % depth];
    WaitJob(a.Pool, &p.Done);  // written already, but its words may still be being shared
    bool ended = FillPiece(p, k == 0 ? nullptr : &work.Pieces[(k - 1) % depth], *buffer, a.Reader, a.ReadFault,
                           work.Plan, a.Config);
    p.Number = k;
    p.Ends = ended;
    if (p.StartsClean) PostJob(a.Pool, TranslatePiece, &p, &p.Done);
    Advance(a.Pool, a.Filled, k + 1);
    if (ended) return;
  }
}
}  // namespace

bool PrepareText(TextWork& work, const TextPlan& plan, uint64_t input_size, const BlockSource& blocks, Fault& fault) {
  ReleaseText(work);
  work.Plan = plan;
  work.Blocks = blocks;
  size_t helpers = std::min(plan.Workers, kMostHelpers);
  bool one = input_size <= plan.PieceBytes;
  // Without helpers the caller fills a piece only once it has written the
  // one before, and with few a slow one holds up few.
  size_t want = one ? 1 : helpers + (helpers == 0 ? 1 : 2) + kMostHeld + std::min(helpers, kPiecesAhead);
  size_t want_inputs = one ? 1 : helpers + 2;
  PieceLayout layout = LayoutFor(plan, input_size);
  // By turns, so that short memory leaves as many of each as it can, and
  // never more input buffers than pieces.
  for (bool more = true; more;) {
    more = false;
    if (work.Depth < want) {
      if (!TakePiece(work, layout)) break;
      ++work.Depth, more = true;
    }
    if (work.InputDepth < want_inputs) {
      if (!TakeInput(work, layout)) break;
      ++work.InputDepth, more = true;
    }
  }
  if (work.Depth == 0 || work.InputDepth == 0) {
    ReleaseText(work);
    SetFault(fault, kExitNoMemory, "allocation of the input block");
    return false;
  }
  work.Helpers = std::min({helpers, work.Depth > 2 ? work.Depth - 2 : 0, work.InputDepth - 1});
  return true;
}

void ReleaseText(TextWork& work) {
  for (size_t i = 0; i < work.Depth; ++i) {
    TextPiece& p = work.Pieces[i];
    p.Out.Buffer.reset();
    work.Blocks.Free(work.Blocks.Ctx, p.Block);
    // Made anew in its place: its waits hold atomics, which are not assigned.
    p.~TextPiece();
    new (&p) TextPiece();
  }
  for (size_t i = 0; i < work.InputDepth; ++i) {
    TextInput& in = work.Inputs[i];
    work.Blocks.Free(work.Blocks.Ctx, in.Block);
    in.Block = in.Reads = nullptr;
    in.Busy.store(false);
  }
  work.Depth = work.InputDepth = work.Helpers = 0;
}

TextWork::~TextWork() { ReleaseText(*this); }

namespace {
// True when a thread of the pool reads INPUT ahead in WORK, given threads for it.
bool ReadsAhead(const TextWork& work, const File& input) {
  return input.ReadsAnywhere && (work.Plan.ReadAhead || !input.Regular);
}
}  // namespace

size_t TextThreads(const TextWork& work, const File& input) {
  return work.Helpers + (work.Helpers > 0 && ReadsAhead(work, input) ? 1 : 0);
}

TextCounts TranslateText(const TranslateConfig& config, OutputWriter& out, InputReader& r, TextWork& work,
                         WorkerPool* pool, const TextSink& sink, SharedUnknown* unknown) {
  Fault& fault = *out.Failure;
  TextCounts counts;
  // A failed read is reported only once the bytes before it are written.
  Fault read_fault;
  const TextPlan& plan = work.Plan;
  const size_t depth = work.Depth;
  const size_t threads = pool == nullptr ? 0 : std::min(TextThreads(work, *r.Input), pool->ThreadCount);
  // A thread of their own makes the reads while others translate and write,
  // unless the input must be read by the thread that takes signals.
  const bool read_ahead = threads >= 2 && ReadsAhead(work, *r.Input);
  const size_t workers = read_ahead ? threads - 1 : std::min(work.Helpers, threads);
  TextPiece* pieces = work.Pieces;
  SharedUnknown* shared_words = config.CollectUnknown ? unknown : nullptr;
  UnknownBatch batch;
  UnknownBatch* const batched = shared_words != nullptr && workers == 0 ? &batch : nullptr;
  work.Freed.Count.store(0);
  work.Freed.Stopped.store(false);
  for (size_t i = 0; i < work.InputDepth; ++i)
    work.Inputs[i].Busy.store(false);  // a run that stopped short may have left some
  for (size_t i = 0; i < depth; ++i) {
    pieces[i].Freed = &work.Freed;
    pieces[i].Pool = workers != 0 ? pool : nullptr;  // the writer waits for a helper's piece
    pieces[i].T.Config = &config;
    pieces[i].T.Unknown = shared_words != nullptr ? &pieces[i].Unknown : nullptr;
    pieces[i].T.Events = sink.Words != nullptr ? &pieces[i].Events : nullptr;
    pieces[i].SharedWords = shared_words;
    pieces[i].Batch = batched;
  }
  HeldReports held{out, sink, {}};
  size_t busy = workers + 2;  // pieces translated, filled and written while others wait
  TextWriting w{held, counts, pieces, depth, depth > busy ? std::min(depth - busy, kMostHeld) : 0, 0, 0, {}, {}, {}};

  if (read_ahead) {
    ReadAhead a{work, r, config, *pool, {}, {}, {}};
    PostJob(*pool, ReadPieces, &a, &a.Done);
    uint64_t filled = 0;
    while (fault.Code == 0) {
      if (w.Merged == filled) filled = WaitProgress(*pool, a.Filled, w.Merged + 1);
      TextPiece& p = pieces[w.Merged % depth];
      if (p.StartsClean) WaitProgress(*pool, p.Ready, 1);
      WriteInTurn(w, p, fault);
      bool last = p.Ends;  // once let go of, its place may be filled again
      Advance(*pool, a.Released, w.Released);
      if (last) break;
    }
    StopProgress(*pool, a.Released);
    StopProgress(*pool, work.Freed);
    WaitJob(*pool, &a.Done);
  } else {
    uint64_t filled = 0;
    bool input_done = depth == 0;
    while (fault.Code == 0) {
      // Every buffer held is a piece's not yet written: writing the next one frees one.
      TextInput* buffer = nullptr;
      while (!input_done && filled - w.Released < depth && (buffer = TakeInputBuffer(work)) != nullptr) {
        TextPiece& p = pieces[filled % depth];
        if (workers != 0) WaitJob(*pool, &p.Done);
        input_done =
            FillPiece(p, filled == 0 ? nullptr : &pieces[(filled - 1) % depth], *buffer, r, read_fault, plan, config);
        p.Number = filled;
        if (p.StartsClean) {
          if (workers != 0)
            PostJob(*pool, TranslatePiece, &p, &p.Done);
          else
            TranslatePiece(&p);
        }
        ++filled;
      }
      if (w.Merged == filled) break;
      TextPiece& p = pieces[w.Merged % depth];
      if (p.StartsClean && workers != 0) WaitProgress(*pool, p.Ready, 1);
      WriteInTurn(w, p, fault);
    }
  }

  // Queued jobs still use the pieces.
  if (workers != 0)
    for (size_t i = 0; i < depth; ++i) WaitJob(*pool, &pieces[i].Done);
  if (batched != nullptr) {
    ShareBatch(batch, *shared_words);
    for (size_t i = 0; i < depth; ++i) pieces[i].Batch = nullptr;  // the batch goes with this call
  }
  FlushOutput(out);
  ShowWritten(held);
  return counts;
}
