#include "translate/text.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/exit_codes.h"
#include "platform/workers.h"
#include "translate/scanner.h"

namespace {
// A stretch of the input with its translation, written out when its turn comes.
struct Piece {
  char* Block = nullptr;    // from the platform
  char* Reads = nullptr;    // where blocks are read to: page aligned, some room before it
  char* In = nullptr;       // the piece's bytes: the last piece's rest just before Reads, then blocks
  size_t Size = 0;          // bytes gathered
  size_t Cut = 0;           // bytes translated here; the rest begin the next piece
  bool Final = false;       // the input ends with it
  bool StartsClean = true;  // begins between words; else it waits for the state the one before ends in
  bool EndsClean = false;
  Fault ReadFault;  // a read that failed after these bytes
  Translation T;
  OutputWriter Out;  // sized so that it never has to be written out
  std::vector<LoneCr> LoneCrs;
  UnknownWords Unknown;
  SharedUnknown* SharedWords = nullptr;  // where the piece's unknown words go once it is translated
  uint64_t Number = 0;                   // the piece's place in the input
  bool Done = true;
};

// Blocks are read to page boundaries, like those they have in the page
// cache: the kernel's copy between unlike offsets is several times slower on
// some processors.
constexpr size_t kPage = 4096;

void TranslatePiece(void* arg) {
  Piece& p = *static_cast<Piece*>(arg);
  const unsigned char* in = reinterpret_cast<const unsigned char*>(p.In);
  TranslateBytes(p.T, in, in + p.Cut);
  if (p.Final) FinishText(p.T);
  if (p.SharedWords != nullptr) {
    // Here, on the thread that translated the piece, so that the main thread only moves bytes.
    ShareUnknown(*p.SharedWords, p.Unknown, p.Number);
    ClearUnknown(p.Unknown);
  }
  // The piece's buffer was sized never to be written out: its bytes must all be there.
  assert(p.Out.Length <= OutputBound(p.Cut) && p.Out.Length <= p.Out.Capacity);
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

// Gathers the next piece into P: what PREV left over, then blocks. True when
// the input has no more after it.
bool FillPiece(Piece& p, const Piece* prev, InputReader& r, Fault& read_fault, const TextPlan& plan, EolMode eol) {
  size_t n = prev == nullptr ? 0 : prev->Size - prev->Cut;
  p.In = p.Reads - n;
  if (n != 0) std::memcpy(p.In, prev->In + prev->Cut, n);
  p.StartsClean = prev == nullptr || prev->EndsClean;
  uint32_t got = 1;
  while (n < plan.PieceBytes && (got = ReadInputBlock(r, p.In + n, read_fault)) > 0) n += got;
  bool ended = got == 0 || r.BytesRemaining <= 0;
  p.Size = n;
  p.Cut = n;
  p.EndsClean = false;
  p.ReadFault = read_fault;
  p.Final = ended && read_fault.Code == 0;
  if (!ended) {
    size_t cut = FindCut(p.In, n, plan.CutWindow, eol);
    if (cut != 0) p.Cut = cut, p.EndsClean = true;
  }
  p.T.Counts = TextCounts{};
  p.T.BareLf = false;
  p.Out.Length = 0;
  p.LoneCrs.clear();
  ClearUnknown(p.Unknown);
  if (p.StartsClean) p.T.Word = WordState{};
  return ended;
}

// What the pieces gave so far, merged in input order.
struct Merged {
  TextCounts Counts;
  bool BareLf = false;
};

// Writes P's translation after what came before, reporting its lone CRs in
// their places, and adds what it found to M.
void MergePiece(OutputWriter& out, Merged& m, const Piece& p, const TextSink& sink) {
  TextCounts& counts = m.Counts;
  const char* bytes = p.Out.Buffer.get();
  size_t done = 0;
  for (const LoneCr& cr : p.LoneCrs) {
    OutAppend(out, bytes + done, cr.OutOffset - done);
    done = cr.OutOffset;
    if (out.Failure->Code != 0) return;
    sink.LoneCr(sink.Ctx, counts.LinesProcessed + cr.Line);
  }
  OutAppend(out, bytes + done, p.Out.Length - done);
  AddCounts(counts, p.T.Counts);
  if (p.T.BareLf && !m.BareLf) {
    m.BareLf = true;
    if (sink.BareLf != nullptr) sink.BareLf(sink.Ctx);
  }
}
}  // namespace

TextCounts TranslateText(const TranslateConfig& config, OutputWriter& out, InputReader& r, Platform& host,
                         const TextSink& sink, const TextPlan& plan, SharedUnknown* unknown) {
  Fault& fault = *out.Failure;
  Merged merged_so_far;
  SharedUnknown* shared_words = config.CollectUnknown ? unknown : nullptr;
  // A failed read is reported only once the bytes before it are written.
  Fault read_fault;

  WorkerPool pool;
  size_t workers = StartWorkers(pool, plan.Workers, plan.Workers + 2);
  size_t depth = workers + 2;  // pieces in hand: one being filled, one being written, the rest translating
  size_t in_capacity = plan.PieceBytes + plan.CutWindow + InputBlockSize;
  std::vector<Piece> pieces(depth);
  File nowhere;
  Fault never;
  for (Piece& p : pieces) {
    p.Block = host.AllocBlock(host.Ctx, in_capacity + kPage);
    if (p.Block == nullptr) {
      SetFault(fault, kExitNoMemory, "allocation of the input block");
    } else {
      uintptr_t base = reinterpret_cast<uintptr_t>(p.Block);
      p.Reads = p.Block + ((base + plan.CutWindow + kPage - 1) / kPage * kPage - base);
    }
    StartOutput(p.Out, nowhere, never, OutputBound(in_capacity));
    p.T.Config = &config;
    p.T.Unknown = shared_words != nullptr ? &p.Unknown : nullptr;
    p.SharedWords = shared_words;
    p.T.Out = &p.Out;
    p.T.LoneCrs = &p.LoneCrs;
  }

  WordState carry;  // the word state the last written piece ended in
  size_t filled = 0, merged = 0;
  bool input_done = false;
  while (fault.Code == 0) {
    while (!input_done && filled - merged < depth) {
      Piece& p = pieces[filled % depth];
      input_done = FillPiece(p, filled == 0 ? nullptr : &pieces[(filled - 1) % depth], r, read_fault, plan, config.Eol);
      p.Number = filled;
      if (p.StartsClean) {
        if (workers != 0)
          PostJob(pool, TranslatePiece, &p, &p.Done);
        else
          TranslatePiece(&p);
      }
      ++filled;
    }
    if (merged == filled) break;
    Piece& p = pieces[merged % depth];
    if (!p.StartsClean) {
      p.T.Word = carry;
      TranslatePiece(&p);
    } else if (workers != 0) {
      WaitJob(pool, &p.Done);
    }
    MergePiece(out, merged_so_far, p, sink);
    carry = p.T.Word;
    ++merged;
    if (fault.Code == 0 && p.ReadFault.Code != 0) fault = p.ReadFault;
  }

  StopWorkers(pool);  // before the pieces go: queued jobs still use them
  for (Piece& p : pieces)
    if (p.Block != nullptr) host.FreeBlock(host.Ctx, p.Block);
  return merged_so_far.Counts;
}
