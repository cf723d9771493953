#include "translate/scanner.h"

#include <cassert>
#include <cstring>

#include "translate/swar.h"

namespace {
constexpr unsigned char kCr = 13, kLf = 10;

constexpr std::array<ByteClass, 256> MakeClasses(EolMode mode) {
  std::array<ByteClass, 256> table{};
  for (unsigned char c : {' ', ',', ';', ':', '.', '?', '!', '(', ')', '-', '+', '*', '/', '=', '"', '<', '>'})
    table[c] = kDelimiter;
  for (unsigned char c = '0'; c <= '9'; ++c) table[c] = kDelimiter;
  if (mode == EolMode::kCrLf) {
    table[kCr] = kLineEnd;
  } else {
    table[kLf] = kLineEnd;
    table[kCr] = kDelimiter;
  }
  return table;
}

void ReportLoneCr(Translation& t) {
  t.LoneCrs->push_back({static_cast<uint32_t>(t.Out->Length), static_cast<uint32_t>(t.Counts.LinesProcessed)});
}

// Ends the line of a CR whose next byte is NEXT (CR LF text).
void CrLineEnd(Translation& t, unsigned char next) {
  if (next == kLf) {
    ++t.Counts.LinesProcessed;
    FlushWord(t);
  } else {
    ReportLoneCr(t);
    FlushWord(t);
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
template <EolMode kEol, CaseMode kCase, bool kCollect>
struct Mode {
  static constexpr bool kLfText = kEol == EolMode::kLf;
  static constexpr bool kKeep = kCase == CaseMode::kKeep;
};

// Translates from P for as long as the input is short words and delimiters
// (and LF line ends in LF text), each word read, folded and looked up eight
// bytes at a time; stops at a CR of CR LF text, a long or unusual word, near
// the block's end or a full output buffer. No word may be pending. The state
// lives in locals, so that the stores into the output cannot make the
// compiler fetch it again. Gives where it stopped. Always inlined: it is
// built once for each kind of processor (FastRunFor).
template <EolMode kEol, CaseMode kCase, bool kCollect>
LEXIVERT_HOT const unsigned char* FastRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  using M = Mode<kEol, kCase, kCollect>;
  if (!kWordAtOnce || end - p < 17) return p;
  const std::array<ByteClass, 256>& classes = ByteClasses(kEol);
  OutputWriter& w = *t.Out;
  char* const buffer = w.Buffer.get();
  char* out = buffer + w.Length;
  char* const out_limit = buffer + w.Capacity - 2 * kTermCapacity;
  const WordIndex& index = *t.Config->Index;
  // Unknown words are only noted here, and the run stops when the room is
  // full: a call in the loop would make it keep its state in memory for
  // every word.
  constexpr size_t kPendingRoom = kCollect ? kMostPendingWords : 1;
  PendingWord noted[kPendingRoom];
  PendingWord* pending = noted;
  PendingWord* const pending_end = noted + kPendingRoom;
  const unsigned char* const last = end - 16;  // a word is read 16 bytes at a time
  uint64_t words = 0, found = 0, lines = 0;
  while (p <= last && out <= out_limit && (!kCollect || pending != pending_end)) {
    ByteClass k = classes[*p];
    if (k == kDelimiter) {
      *out++ = static_cast<char>(*p++);
      continue;
    }
    if (M::kLfText && k == kLineEnd) {
      *out++ = static_cast<char>(*p++);
      ++lines;
      continue;
    }
    ShortWord word;
    if (k != kWordChar || !ReadShortWord(p, word)) break;
    ByteClass after = classes[p[word.Length]];
    if (after == kWordChar) break;  // a control byte or # $ % & ' inside the word
    size_t dest_length = 0;
    const char* dest = FindDest(index, word.A, word.B, word.Length, &dest_length);
    if (dest != nullptr) {
      TermStyle style;
      if (M::kKeep) {
        unsigned capitals = static_cast<unsigned>(__builtin_popcountll(word.CapsA) + __builtin_popcountll(word.CapsB));
        bool small = ((SmallBytes(word.A) & ~word.CapsA) | (SmallBytes(word.B) & ~word.CapsB)) != 0;
        style = KeptStyle((word.CapsA & 0x80) != 0, capitals, small);
      } else {
        style = word.Capital ? TermStyle::kFirstRaised : TermStyle::kAsStored;
      }
      out = EmitTranslation(out, dest, dest_length, style);
      ++found;
    } else {
      if (kCollect) *pending++ = PendingWord{word.A, word.B, word.Length};
      if (M::kKeep) {
        std::memcpy(out, p, kTermCapacity);  // 16 bytes are readable from P
        out += word.Length;
      } else {
        out = EmitWord(out, word.A, word.B, word.Length);
      }
    }
    ++words;
    p += word.Length;
    // The delimiter that ends the word goes with it, in the same step.
    if (after == kDelimiter) {
      *out++ = static_cast<char>(*p++);
    } else if (M::kLfText) {
      *out++ = static_cast<char>(*p++);  // the LF that ends the line
      ++lines;
    }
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

using FastRunFn = const unsigned char* (*)(Translation&, const unsigned char*, const unsigned char*);

// Which processors a fast run is built for.
enum class Build { kAny, kX86Bmi };

template <Build kBuild, EolMode kEol, CaseMode kCase, bool kCollect>
struct FastRunFor {
  static const unsigned char* Run(Translation& t, const unsigned char* p, const unsigned char* end) {
    return FastRun<kEol, kCase, kCollect>(t, p, end);
  }
};

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
// The same run built for x86-64 processors with AVX2 and BMI2 (2013 on): its
// masks, shifts and bit scans take fewer instructions. Chosen at run time.
constexpr bool kHaveX86Bmi = true;
template <EolMode kEol, CaseMode kCase, bool kCollect>
struct FastRunFor<Build::kX86Bmi, kEol, kCase, kCollect> {
  __attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))) static const unsigned char* Run(Translation& t,
                                                                                        const unsigned char* p,
                                                                                        const unsigned char* end) {
    return FastRun<kEol, kCase, kCollect>(t, p, end);
  }
};
#else
constexpr bool kHaveX86Bmi = false;
#endif

template <Build kBuild, EolMode kEol, CaseMode kCase>
FastRunFn PickCollect(bool collect) {
  return collect ? FastRunFor<kBuild, kEol, kCase, true>::Run : FastRunFor<kBuild, kEol, kCase, false>::Run;
}

template <Build kBuild>
FastRunFn PickModes(const TranslateConfig& c, bool collect) {
  if (c.Eol == EolMode::kLf)
    return c.Case == CaseMode::kKeep ? PickCollect<kBuild, EolMode::kLf, CaseMode::kKeep>(collect)
                                     : PickCollect<kBuild, EolMode::kLf, CaseMode::kFold>(collect);
  return c.Case == CaseMode::kKeep ? PickCollect<kBuild, EolMode::kCrLf, CaseMode::kKeep>(collect)
                                   : PickCollect<kBuild, EolMode::kCrLf, CaseMode::kFold>(collect);
}

// The fast run built for T's modes, and for this processor unless T's
// configuration asks for the portable one.
FastRunFn PickFastRun(const Translation& t) {
  const TranslateConfig& c = *t.Config;
  bool collect = t.Unknown != nullptr;
  if (kHaveX86Bmi && c.Path == ScanPath::kBest && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"))
    return PickModes<Build::kX86Bmi>(c, collect);
  return PickModes<Build::kAny>(c, collect);
}
}  // namespace

const std::array<ByteClass, 256> kByteClass = MakeClasses(EolMode::kCrLf);
const std::array<ByteClass, 256> kByteClassLf = MakeClasses(EolMode::kLf);

void TranslateBytes(Translation& t, const unsigned char* p, const unsigned char* end) {
  const bool lf_text = t.Config->Eol == EolMode::kLf;
  const std::array<ByteClass, 256>& classes = ByteClasses(t.Config->Eol);
  const FastRunFn fast_run = PickFastRun(t);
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
      if (!lf_text && !t.BareLf && std::memchr(p, kLf, static_cast<size_t>(q - p)) != nullptr) t.BareLf = true;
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
  if (t.Word.PendingCr) {
    // A CR that ends the input has no LF after it.
    t.Word.PendingCr = false;
    ReportLoneCr(t);
    FlushWord(t);
    OutLineEnd(*t.Out);
  }
  FlushWord(t);
}
