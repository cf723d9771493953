#include "translate/scanner.h"

#include <cassert>
#include <cstring>

#include "translate/lanes_avx2.h"
#include "translate/lanes_avx512.h"
#include "translate/phrase.h"
#include "translate/swar.h"
#include "translate/utf8_scan.h"

namespace {
constexpr unsigned char kLf = kLfByte;

// In the fast run of UTF-8 text: a word that a wide delimiter ends, which
// is no byte's class.
constexpr ByteClass kWideEnd = static_cast<ByteClass>(kLineEnd + 1);

void ReportLoneCr(Translation& t) {
  t.LoneCrs->push_back({static_cast<uint32_t>(t.Out->Length), static_cast<uint32_t>(t.Counts.LinesProcessed)});
}

// Ends the line of a CR whose next byte is NEXT (CR LF text).
void CrLineEnd(Translation& t, unsigned char next) {
  if (next == kLf) {
    ++t.Counts.LinesProcessed;
    FlushWord(t);
  } else {
    // Placed after the word it ends, whose bytes come before it in the output.
    FlushWord(t);
    ReportLoneCr(t);
    AppendWordChar(t, next);
  }
  OutLineEnd(*t.Out);
}

// Ends the line of an LF (LF text): it is copied as it is.
void LfLineEnd(Translation& t) {
  ++t.Counts.LinesProcessed;
  FlushWord(t);
  OutByte(*t.Out, static_cast<char>(kLf));
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kWordAtOnce = true;
#else
constexpr bool kWordAtOnce = false;
#endif

// The modes a fast run is built for, fixed at compile time so that the loop
// carries no test for a mode it is not in.
template <EolMode kEol, CaseMode kCase, bool kCollectUnknown, TextMode kText, bool kPhraseStops>
struct Mode {
  static constexpr EolMode kEolMode = kEol;
  static constexpr bool kLfText = kEol == EolMode::kLf;
  static constexpr bool kKeep = kCase == CaseMode::kKeep;
  static constexpr bool kCollect = kCollectUnknown;
  // UTF-8 text: a word with a byte from 0x80 up, or whose term is not one the
  // byte model can write (kWideDest), is left to the UTF-8 path.
  static constexpr bool kUtf8 = kText == TextMode::kUtf8;
  static constexpr bool kPhrases = kPhraseStops;  // stop at a word a longer key may begin with
};

// The style of a found WORD's term in mode M.
template <typename M>
LEXIVERT_HOT TermStyle StyleOf(const ShortWord& word) {
  if (!M::kKeep) return FoldedStyle(word.Capital);
  unsigned capitals = static_cast<unsigned>(__builtin_popcountll(word.CapsA) + __builtin_popcountll(word.CapsB));
  bool small = ((SmallBytes(word.A) & ~word.CapsA) | (SmallBytes(word.B) & ~word.CapsB)) != 0;
  return KeptStyle((word.CapsA & 0x80) != 0, capitals, small);
}

// Writes the word of LENGTH bytes read at AT (16 readable) at OUT as it
// came; gives the end.
LEXIVERT_HOT char* CopyWord(char* out, const unsigned char* at, size_t length) {
  std::memcpy(out, at, kTermCapacity);
  return out + length;
}

// Writes at OUT what a word looked up gives, and gives the end: DEST's
// term (DEST_LENGTH bytes) in STYLE, counted in FOUND, or, when DEST is
// nullptr, the word of LENGTH bytes (A, B folded; read at AT as it came),
// noted at PENDING when unknown words are collected.
template <typename M>
LEXIVERT_HOT char* EmitLookedUp(char* out, const char* dest, size_t dest_length, TermStyle style, uint64_t a,
                                uint64_t b, size_t length, const unsigned char* at, PendingWord*& pending,
                                uint64_t& found) {
  if (dest != nullptr) {
    ++found;
    return EmitTranslation(out, dest, dest_length, style);
  }
  if (M::kCollect) *pending++ = PendingWord{a, b, length};
  return M::kKeep ? CopyWord(out, at, length) : EmitWord(out, a, b, length);
}

// Copies the delimiters and line ends [FROM, TO) to OUT (16 bytes readable at
// FROM, and room for 16 at OUT); gives the end. Mostly one byte.
LEXIVERT_HOT char* CopyGap(char* out, const unsigned char* from, const unsigned char* to) {
  size_t n = static_cast<size_t>(to - from);
  if (__builtin_expect(n <= kTermCapacity, 1)) {
    std::memcpy(out, from, kTermCapacity);
  } else {
    std::memcpy(out, from, n);
  }
  return out + n;
}

// A batch: up to kBatchWords words, each starting within kBatchSpan bytes of
// the batch's start, all read before any is looked up, so that the slot and
// entry loads of its words go to memory side by side.
constexpr size_t kBatchWords = 32;
constexpr size_t kBatchSpan = 256;
// The input a batch may read: its span, a last word of 16 bytes and the byte
// after it, and a 16-byte copy of the bytes after that.
constexpr size_t kBatchIn = kBatchSpan + 3 * kTermCapacity;
// The output a batch may write: a full term at most for each input byte it
// takes (its span, a CR LF or a word of 16 at the span's end), and a 16-byte
// copy past the end.
constexpr size_t kBatchOut = kTermCapacity * (kBatchSpan + kTermCapacity + 2);
static_assert(kBatchOut >= kTermCapacity * (kBatchSpan + kTermCapacity + 1) + kTermCapacity,
              "room for the most a batch writes");

static_assert(kMostPendingWords >= kBatchWords, "a batch's unknown words fit the room for them");

struct BatchWord {
  uint64_t A, B;            // its bytes, folded
  const unsigned char* At;  // where it starts
  uint64_t Slot;            // its probe's first slot
  uint64_t Value;           // that slot's value
  uint64_t Want;            // the top bits of a slot that holds it
  uint32_t Length;
  TermStyle Style;  // of its term, when a row has it
};

// Where a fast run is, carried from word to word: the input, the output, the
// unknown words noted and the counts. Only ever a local of FastRun's, so
// that the stores into the output cannot make the compiler fetch it again.
struct FastCursor {
  const unsigned char* P;
  char* Out;
  PendingWord* Pending;
  uint64_t Words = 0, Found = 0, Lines = 0;
};

// Translates batches from C for as long as the input before END and the
// output before OUT_LIMIT have room for one, and, when unknown words are
// collected, the room before PENDING_END has room for a batch's: each batch
// up to kBatchWords words read first and their slots and entries asked of
// memory, so that their waits overlap, then each word's output in turn.
// Stops early where the plain run must go on: a CR without its LF, a long
// or unusual word.
template <typename M>
LEXIVERT_HOT void BatchRun(FastCursor& c, const unsigned char* end, const char* out_limit,
                           const PendingWord* pending_end, const WordIndex& index) {
  const std::array<ByteClass, 256>& classes = ByteClasses(M::kEolMode);
  const uint64_t* const slots = index.Slots.data();
  const IndexEntry* const entries = index.Entries.data();
  const uint64_t slot_count = index.SlotCount;
  while (static_cast<size_t>(end - c.P) >= kBatchIn && c.Out <= out_limit &&
         (!M::kCollect || static_cast<size_t>(pending_end - c.Pending) >= kBatchWords)) {
    BatchWord batch[kBatchWords];
    size_t n = 0;
    bool stopped = false;
    const unsigned char* q = c.P;
    const unsigned char* const span_end = c.P + kBatchSpan;
    // The words and line ends first, each word's slot asked of memory at once.
    while (n < kBatchWords && q < span_end) {
      ByteClass k = classes[*q];
      if (k == kDelimiter) {
        ++q;
        continue;
      }
      if (k == kLineEnd) {
        if (M::kLfText || q[1] == kLf) {
          q += M::kLfText ? 1 : 2;
          ++c.Lines;
          continue;
        }
        stopped = true;  // a CR without its LF: the byte path notes it
        break;
      }
      ShortWord word;
      if (!ReadShortWord(q, word)) {
        stopped = true;
        break;
      }
      ByteClass after = classes[q[word.Length]];
      if (after == kWordChar) {
        stopped = true;
        break;
      }
      BatchWord& b = batch[n++];
      b.A = word.A;
      b.B = word.B;
      b.At = q;
      b.Length = static_cast<uint32_t>(word.Length);
      b.Style = StyleOf<M>(word);
      b.Slot = WordSlot(WordHash(word.A, word.B, word.Length), slot_count, word.Length, &b.Want);
      __builtin_prefetch(&slots[b.Slot]);
      q += word.Length;
      // The delimiter that ends the word is taken in the same step.
      if (M::kLfText) {
        c.Lines += after == kLineEnd;
        ++q;
      } else if (after == kDelimiter) {
        ++q;
      }
    }
    // Then the slots, each asking for its entry when its tag is the word's.
    for (size_t i = 0; i < n; ++i) {
      BatchWord& b = batch[i];
      b.Value = slots[b.Slot];
      if (b.Value >> kSlotKeyShift == b.Want) __builtin_prefetch(&entries[b.Value & kSlotEntryMask]);
    }
    // Then every word's term or the word itself, each after the bytes before it.
    const unsigned char* from = c.P;
    char* out = c.Out;
    for (size_t i = 0; i < n; ++i) {
      const BatchWord& b = batch[i];
      out = CopyGap(out, from, b.At);
      size_t dest_length = 0;
      const char* dest = FindDestFrom(index, b.Slot, b.Value, b.Want, b.A, b.B, &dest_length);
      out = EmitLookedUp<M>(out, dest, dest_length, b.Style, b.A, b.B, b.Length, b.At, c.Pending, c.Found);
      from = b.At + b.Length;
    }
    c.Out = CopyGap(out, from, q);
    c.Words += n;
    c.P = q;
    if (stopped) break;
  }
}

// Where a fast run is, handed to TakeElided and back.
struct WideRun {
  const unsigned char* P;
  char* Out;
  PendingWord* Pending;
  uint64_t Words, Found, Lines;
};

// The fast run of UTF-8 text, for the word L read at R.P (WORD as
// ReadShortWord read it), with one ’ between letters (LatinWord::Apostrophe),
// ending before AFTER: writes its term, or the term of the elision before the
// apostrophe and then the rest's, or the word, as the UTF-8 path would
// (TranslateWhole), capitals folded; room for 48 bytes at R.Out. False,
// nothing written, when a term is for the UTF-8 path. Out of line, so that
// the loop of ASCII text keeps its registers.
template <typename M>
__attribute__((noinline)) bool TakeElided(WideRun& r, const WordIndex& index, const ShortWord& word, const LatinWord& l,
                                          ByteClass after) {
  const uint64_t* const slots = index.Slots.data();
  const uint64_t slot_count = index.SlotCount;
  const uint64_t* const filter = index.Filter.data();
  const unsigned filter_shift = index.FilterShift;
  const unsigned char*& p = r.P;
  char*& out = r.Out;
  PendingWord*& pending = r.Pending;
  uint64_t &words = r.Words, &found = r.Found, &lines = r.Lines;
  // The term of the key of LENGTH bytes A, B, or nullptr; false in *WIDE when
  // it is one the UTF-8 path writes.
  auto look_up = [&](uint64_t a, uint64_t b, size_t length, size_t* dest_length, bool* wide) {
    const uint64_t hash = WordHash(a, b, length);
    *wide = false;
    if (!MayHold(filter, filter_shift, hash)) return static_cast<const char*>(nullptr);
    uint64_t want;
    const uint64_t i = WordSlot(hash, slot_count, length, &want);
    if (M::kPhrases) {
      // A key a phrase may begin with is the phrase matcher's, in the UTF-8 path.
      uint64_t slot = 0;
      const IndexEntry* e = ProbeFrom(index, i, slots[i], want, a, b, &slot);
      *wide = (slot & kSlotMore) != 0;
      const char* dest = DestOf(e, slot, dest_length);
      *wide |= dest != nullptr && *dest_length == kWideDest;
      return dest;
    }
    const char* dest = FindDestFrom(index, i, slots[i], want, a, b, dest_length);
    *wide = dest != nullptr && *dest_length == kWideDest;
    return dest;
  };
  // Looks up the word L (LatinWord::Apostrophe at 0 or more), read at P
  // and ending before AFTER, and writes what it gives: its term, or the term
  // of the elision before the apostrophe and then the rest's, or the word.
  // False, nothing written, when a term is for the UTF-8 path.
  {
    using u128 = unsigned __int128;
    const size_t at = static_cast<size_t>(l.Apostrophe), n = l.Length;
    const u128 bytes = static_cast<u128>(l.A) | static_cast<u128>(l.B) << 64;
    auto first = [](u128 x, size_t k) { return k >= 16 ? x : x & ((static_cast<u128>(1) << (8 * k)) - 1); };
    // The key: ’ read as '.
    const u128 key =
        first(bytes, at) | static_cast<u128>('\'') << (8 * at) | (bytes >> (8 * (at + 3))) << (8 * (at + 1));
    const size_t key_length = n - 2;
    const u128 head = first(key, at + 1), rest = bytes >> (8 * (at + 3));
    const size_t rest_length = n - at - 3;
    // Capitals, before the apostrophe and after it: the ASCII ones, and the
    // case bits that folding the Latin-1 ones set.
    const u128 caps = (static_cast<u128>(word.CapsA | (l.A ^ word.A))) | static_cast<u128>(word.CapsB | (l.B ^ word.B))
                                                                             << 64;
    const bool head_capital = first(caps, at) != 0, rest_capital = (caps >> (8 * (at + 3))) != 0;
    size_t dest_length = 0, rest_dest_length = 0;
    bool wide = false;
    const char* dest =
        look_up(static_cast<uint64_t>(key), static_cast<uint64_t>(key >> 64), key_length, &dest_length, &wide);
    if (wide) return false;
    if (dest != nullptr) {
      out = EmitTranslation(out, dest, dest_length, FoldedStyle(head_capital || rest_capital));
      ++found;
      ++words;
    } else {
      const char* elision =
          look_up(static_cast<uint64_t>(head), static_cast<uint64_t>(head >> 64), at + 1, &dest_length, &wide);
      if (wide) return false;
      if (elision == nullptr) {
        // No row: the word as it came, folded, and the key it is listed by.
        out = EmitWord(out, l.A, l.B, n);
        if (M::kCollect)
          *pending++ = PendingWord{static_cast<uint64_t>(key), static_cast<uint64_t>(key >> 64), key_length};
        ++words;
      } else {
        const char* rest_dest = look_up(static_cast<uint64_t>(rest), static_cast<uint64_t>(rest >> 64), rest_length,
                                        &rest_dest_length, &wide);
        if (wide) return false;
        out = EmitTranslation(out, elision, dest_length, FoldedStyle(head_capital));
        const bool ends_in_apostrophe =
            dest_length == 0 || elision[dest_length - 1] == '\'' ||
            (dest_length >= 3 && static_cast<unsigned char>(elision[dest_length - 3]) == 0xE2 &&
             static_cast<unsigned char>(elision[dest_length - 2]) == 0x80 &&
             static_cast<unsigned char>(elision[dest_length - 1]) == 0x99);
        if (!ends_in_apostrophe) *out++ = ' ';
        if (rest_dest != nullptr) {
          out = EmitTranslation(out, rest_dest, rest_dest_length, FoldedStyle(rest_capital));
          ++found;
        } else {
          out = EmitWord(out, static_cast<uint64_t>(rest), static_cast<uint64_t>(rest >> 64), rest_length);
          if (M::kCollect)
            *pending++ = PendingWord{static_cast<uint64_t>(rest), static_cast<uint64_t>(rest >> 64), rest_length};
        }
        ++found;
        words += 2;
      }
    }
    p += n;
    if (after == kDelimiter) {
      *out++ = static_cast<char>(*p++);
    } else if (M::kLfText && after == kLineEnd) {
      *out++ = static_cast<char>(*p++);
      ++lines;
    }
    return true;
  }
}

// Translates from P for as long as the input is short words, delimiters and
// line ends, each word read, folded and looked up eight bytes at a time;
// stops at a CR without its LF in CR LF text, a long or unusual word, near
// the block's end or a full output buffer. No word may be pending. Gives
// where it stopped. Always inlined: it is built once for each kind of
// processor (FastRunFor). With kPhrases it also stops at a word that a
// phrase begins with, for the phrase matcher to take (in UTF-8 text it
// writes itself a phrase of two words that is the longest key there).
template <EolMode kEol, CaseMode kCase, bool kCollect, TextMode kText, bool kPhrases>
LEXIVERT_HOT const unsigned char* FastRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  using M = Mode<kEol, kCase, kCollect, kText, kPhrases>;
  if (!kWordAtOnce || end - p < 17) return p;
  const std::array<ByteClass, 256>& classes = ByteClasses(kEol);
  OutputWriter& w = *t.Out;
  char* const buffer = w.Buffer.get();
  char* const out_limit = buffer + w.Capacity - 2 * kTermCapacity;
  const WordIndex& index = *t.Config->Index;
  const uint64_t* const slots = index.Slots.data();
  const uint64_t slot_count = index.SlotCount;
  const uint64_t* const filter = index.Filter.data();
  const unsigned filter_shift = index.FilterShift;
  // MayHold reads the word of a hash's top 64 - FilterShift bits.
  assert(filter_shift <= 58 && index.Filter.size() * 64 == uint64_t{1} << (64 - filter_shift));
  // Unknown words are only noted here, and the run stops when the room is
  // full: a call in the loop would make it keep its state in memory for
  // every word.
  constexpr size_t kPendingRoom = kCollect ? kMostPendingWords : 1;
  PendingWord noted[kPendingRoom];
  PendingWord* const pending_end = noted + kPendingRoom;
  FastCursor c{p, buffer + w.Length, noted};
  // Batches first, when they pay, for as long as the input and output have
  // room for one; not where a word may begin a phrase, which they would
  // have to stop at.
  if (!M::kUtf8 && !kPhrases && t.Config->Batched && w.Capacity >= kBatchOut)
    BatchRun<M>(c, end, buffer + w.Capacity - kBatchOut, pending_end, index);
  const unsigned char* const last = end - 16;  // a word is read 16 bytes at a time
  p = c.P;
  char* out = c.Out;
  PendingWord* pending = c.Pending;
  uint64_t words = c.Words, found = c.Found, lines = c.Lines;
  // Looks WORD (read at P, ending before AFTER) up and writes what it gives;
  // false when its term is left to the UTF-8 path. The same for both loops below.
  auto take_word = [&](const ShortWord& word, ByteClass after) __attribute__((always_inline)) {
    size_t dest_length = 0;
    const char* dest = nullptr;
    // Most words that no row offers end here, long before their slot would be read.
    const uint64_t hash = WordHash(word.A, word.B, word.Length);
    if (MayHold(filter, filter_shift, hash)) {
      uint64_t want;
      const uint64_t i = WordSlot(hash, slot_count, word.Length, &want);
      if (kPhrases) {
        uint64_t slot = 0;
        const IndexEntry* e = ProbeFrom(index, i, slots[i], want, word.A, word.B, &slot);
        if (__builtin_expect((slot & kSlotMore) != 0, 0)) {
          // A phrase may begin here: the matcher takes it, unless the next
          // word already says none does.
          if (M::kUtf8) {
            const Utf8PhraseAhead ahead = LookUtf8PhraseAfter(index, classes, p, word.A, word.B, word.Length, last);
            if (ahead.What == Utf8PhraseAhead::kMatcher || (M::kKeep && ahead.What == Utf8PhraseAhead::kPair))
              return false;
            if (ahead.What == Utf8PhraseAhead::kPair) {
              // Two words that are a phrase, and the longest there: its term,
              // raised by the first word's capital, and the delimiter after it.
              out = EmitTranslation(out, ahead.Dest, ahead.DestLength, FoldedStyle(word.Capital));
              words += 2;
              found += 2;
              p += ahead.Length;
              if (classes[*p] == kDelimiter) {
                *out++ = static_cast<char>(*p++);
              } else if (M::kLfText && classes[*p] == kLineEnd) {
                *out++ = static_cast<char>(*p++);
                ++lines;
              }
              return true;
            }
          } else if (!NoPhraseAfter(index, classes, p, word.A, word.B, word.Length, last)) {
            return false;
          }
          if ((slot >> kSlotDestShift & 31) == kPrefixOnly) e = nullptr;
        }
        dest = DestOf(e, slot, &dest_length);
        if (M::kUtf8 && dest != nullptr && dest_length == kWideDest) return false;
      } else {
        dest = FindDestFrom(index, i, slots[i], want, word.A, word.B, &dest_length);
        if (M::kUtf8 && dest != nullptr && dest_length == kWideDest) return false;
      }
    }
    out = EmitLookedUp<M>(out, dest, dest_length, StyleOf<M>(word), word.A, word.B, word.Length, p, pending, found);
    ++words;
    p += word.Length;
    // The delimiter that ends the word goes with it, in the same step.
    if (after == kDelimiter) {
      *out++ = static_cast<char>(*p++);
    } else if (M::kLfText && (!M::kUtf8 || after == kLineEnd)) {
      *out++ = static_cast<char>(*p++);  // the LF that ends the line
      ++lines;
    }
    return true;
  };
  for (;;) {
    bool wide = false;  // stopped at a byte from 0x80 up, in UTF-8 text
    while (p <= last && out <= out_limit && (!kCollect || pending != pending_end)) {
      ByteClass k = classes[*p];
      if (k == kDelimiter) {
        *out++ = static_cast<char>(*p++);
        continue;
      }
      if (k == kLineEnd) {
        // A line end goes through here too, so that the run does not stop at
        // every line; a CR without its LF does, for the byte path to note it.
        if (M::kLfText) {
          *out++ = static_cast<char>(*p++);
        } else if (p[1] == kLf) {
          std::memcpy(out, p, 2);
          out += 2;
          p += 2;
        } else {
          break;
        }
        ++lines;
        continue;
      }
      ShortWord word;
      if (k != kWordChar || !ReadShortWord(p, word)) break;
      if (M::kUtf8 && ((word.A | word.B) & kEach(0x80)) != 0) {
        wide = true;
        break;
      }
      ByteClass after = classes[p[word.Length]];
      if (after == kWordChar) break;  // a control byte or # $ % & ' inside the word
      if (!take_word(word, after)) break;
    }
    if (!M::kUtf8 || !wide) break;
    // UTF-8 text, out of the loop that ASCII text keeps to: a common wide
    // delimiter is copied here, the letters of Latin-1 fold here, and a word
    // a common wide delimiter ends is cut before it; any other byte from 0x80
    // up, or kept capitals, leave the word to the UTF-8 path.
    if (size_t n = CommonWideDelimiter(p)) {
      std::memcpy(out, p, 4);
      out += n;
      p += n;
      continue;
    }
    if (M::kKeep) break;
    ShortWord word;
    ReadShortWord(p, word);
    ByteClass after = classes[p[word.Length]];
    if (after == kWordChar) break;
    const LatinWord latin = FoldLatinWord(word, p);
    if (!latin.Folded) break;
    if (latin.Apostrophe >= 0) {
      // A word with ’ between letters: the whole word, else an elision and
      // the rest, as the UTF-8 path would (TranslateWhole), in fold mode.
      if (out + 3 * kTermCapacity > buffer + w.Capacity) break;
      WideRun r{p, out, pending, words, found, lines};
      const bool taken = TakeElided<M>(r, index, word, latin, after);
      p = r.P, out = r.Out, pending = r.Pending, words = r.Words, found = r.Found, lines = r.Lines;
      if (!taken) break;
      continue;
    }
    word.A = latin.A;
    word.B = latin.B;
    word.Length = latin.Length;
    word.Capital = latin.Capital;
    if (latin.Cut) after = kWideEnd;  // the delimiter is taken in the next step
    if (!take_word(word, after)) break;
  }
  assert(out <= buffer + w.Capacity);
  w.Length = static_cast<size_t>(out - buffer);
  t.Counts.WordsProcessed += words;
  t.Counts.WordsFound += found;
  t.Counts.LinesProcessed += lines;
  if (kCollect) {
    CountPendingUnknown(*t.Unknown, noted, static_cast<size_t>(pending - noted));
  }
  return p;
}

// Which processors a fast run is built for.
enum class Build { kAny, kX86Bmi };

template <Build kBuild, EolMode kEol, CaseMode kCase, bool kCollect, TextMode kText, bool kPhrases>
struct FastRunFor {
  static const unsigned char* Run(Translation& t, const unsigned char* p, const unsigned char* end) {
    return FastRun<kEol, kCase, kCollect, kText, kPhrases>(t, p, end);
  }
};

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
// The same run built for x86-64 processors with AVX2 and BMI2 (2013 on): its
// masks, shifts and bit scans take fewer instructions. Chosen at run time.
constexpr bool kHaveX86Bmi = true;
template <EolMode kEol, CaseMode kCase, bool kCollect, TextMode kText, bool kPhrases>
struct FastRunFor<Build::kX86Bmi, kEol, kCase, kCollect, kText, kPhrases> {
  __attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))) static const unsigned char* Run(Translation& t,
                                                                                        const unsigned char* p,
                                                                                        const unsigned char* end) {
    return FastRun<kEol, kCase, kCollect, kText, kPhrases>(t, p, end);
  }
};
#else
constexpr bool kHaveX86Bmi = false;
#endif

template <Build kBuild, EolMode kEol, CaseMode kCase, TextMode kText, bool kPhrases>
FastRunFn PickCollect(bool collect) {
  return collect ? FastRunFor<kBuild, kEol, kCase, true, kText, kPhrases>::Run
                 : FastRunFor<kBuild, kEol, kCase, false, kText, kPhrases>::Run;
}

template <Build kBuild, TextMode kText, bool kPhrases>
FastRunFn PickModes(const TranslateConfig& c, bool collect) {
  if (c.Eol == EolMode::kLf)
    return c.Case == CaseMode::kKeep ? PickCollect<kBuild, EolMode::kLf, CaseMode::kKeep, kText, kPhrases>(collect)
                                     : PickCollect<kBuild, EolMode::kLf, CaseMode::kFold, kText, kPhrases>(collect);
  return c.Case == CaseMode::kKeep ? PickCollect<kBuild, EolMode::kCrLf, CaseMode::kKeep, kText, kPhrases>(collect)
                                   : PickCollect<kBuild, EolMode::kCrLf, CaseMode::kFold, kText, kPhrases>(collect);
}

template <Build kBuild>
// UTF-8 text or bytes text, each with phrases or without.
FastRunFn PickText(const TranslateConfig& c, bool collect) {
  if (c.Text == TextMode::kUtf8)
    return c.Index->Phrases ? PickModes<kBuild, TextMode::kUtf8, true>(c, collect)
                            : PickModes<kBuild, TextMode::kUtf8, false>(c, collect);
  return c.Index->Phrases ? PickModes<kBuild, TextMode::kBytes, true>(c, collect)
                          : PickModes<kBuild, TextMode::kBytes, false>(c, collect);
}

// The fast run built for T's modes, and for this processor unless T's
// configuration asks for another one.
// The byte path's stand-in for a fast run: it takes no byte.
const unsigned char* StayOnBytes(Translation&, const unsigned char* p, const unsigned char*) { return p; }

// The fast run of eight bytes at a time for T's modes, never the lane run.
FastRunFn PickWordRun(const Translation& t) {
  // A translation that notes its words takes none: the byte path alone notes them.
  if (t.Events != nullptr) return StayOnBytes;
  const TranslateConfig& c = *t.Config;
  bool collect = t.Unknown != nullptr;
  if (kHaveX86Bmi && c.Path != ScanPath::kPortable && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"))
    return PickText<Build::kX86Bmi>(c, collect);
  return PickText<Build::kAny>(c, collect);
}

// The lane run where there is one for T, else PickWordRun's.
FastRunFn PickFastRun(const Translation& t) {
  if (t.Events == nullptr) {
    if (LaneRunFn lanes = PickLaneRun(t)) return lanes;
    if (LaneRunFn lanes = PickAvx2LaneRun(t)) return lanes;
  }
  return PickWordRun(t);
}
}  // namespace

// An index this big no longer fits a core's cache, and a lookup waits on
// memory: there batches pay. Measured on one processor with 512 KiB of cache
// a core, against the plain run: 1.15 times the time with a 0.7 MB index
// (10,000 rows), about even at 1.7 MB, 0.89 times at 3.4 MB and 0.76 times at
// 6.7 MB (100,000 rows).
constexpr size_t kBatchFromBytes = 2 << 20;

bool BatchesPay(const WordIndex& index) {
  return index.Slots.size() * sizeof(uint64_t) + index.Entries.size() * sizeof(IndexEntry) >= kBatchFromBytes;
}

const std::array<ByteClass, 256> kByteClass = ByteClassTable(false);
const std::array<ByteClass, 256> kByteClassLf = ByteClassTable(true);

void TranslateBytes(Translation& t, const unsigned char* p, const unsigned char* end) {
  if (t.Config->Text == TextMode::kUtf8)
    return TranslateUtf8(t, p, end, t.Events == nullptr ? PickLaneRun(t) : nullptr, PickWordRun(t));
  const bool lf_text = t.Config->Eol == EolMode::kLf;
  const std::array<ByteClass, 256>& classes = ByteClasses(t.Config->Eol);
  const FastRunFn fast_run = PickFastRun(t);
  if (t.Config->Index->Phrases) return TranslatePhraseBytes(t, p, end, fast_run);
  if (p < end && t.Word.PendingCr) {
    t.Word.PendingCr = false;
    CrLineEnd(t, *p++);
  }
  while (p < end) {
    if (t.Word.WordLength == 0) {
      p = fast_run(t, p, end);
      if (p == end) break;
    }
    // One step on the byte path: a run of word characters, a delimiter or a line end.
    unsigned char c = *p;
    ByteClass k = classes[c];
    if (k == kWordChar) {
      const unsigned char* q = p + 1;
      while (q < end && classes[*q] == kWordChar) ++q;
      if (!lf_text && !t.BareLf && std::memchr(p, kLf, static_cast<size_t>(q - p)) != nullptr) {
        t.BareLf = true;
        t.BareLfOutOffset = t.Out->Length;
        t.BareLfAfterCrs = t.LoneCrs->Count;
      }
      AppendWordRun(t, p, static_cast<size_t>(q - p));
      p = q;
    } else if (k == kDelimiter) {
      FlushWord(t);
      OutByte(*t.Out, static_cast<char>(c));
      ++p;
    } else if (lf_text) {
      LfLineEnd(t);
      ++p;
    } else if (p + 1 == end) {
      t.Word.PendingCr = true;  // its kind is known only with the next byte
      return;
    } else {
      CrLineEnd(t, p[1]);
      p += 2;
    }
  }
}

void FinishText(Translation& t) {
  if (t.Config->Text == TextMode::kUtf8) return FinishUtf8(t);
  if (t.Config->Index->Phrases) return FinishPhraseText(t);
  if (t.Word.PendingCr) {
    // A CR that ends the input has no LF after it.
    t.Word.PendingCr = false;
    FlushWord(t);
    ReportLoneCr(t);
    OutLineEnd(*t.Out);
  }
  FlushWord(t);
}
