// The fast run on x86-64: the bytes are classified 64 at a time into bit
// masks, the words are walked with bit scans, and each is folded, looked up
// and written with 16-byte vectors and no branch on what the lookup found.
#include "translate/fast_run.h"

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)

#include <emmintrin.h>

#include <cassert>
#include <cstdint>

namespace {
constexpr unsigned char kCr = 13, kLf = 10;

// Bytes classified at once: one bit each in a 64-bit mask.
constexpr size_t kWindow = 64;
// A stretch between words is copied 16 bytes at a time, to as far as 64 bytes
// past its start, which is inside the window.
constexpr size_t kGapCopy = 64;
// What must be readable from a window's start.
constexpr size_t kReadAhead = kWindow + kGapCopy;
// The most a window writes past the output's end so far: every byte's largest
// growth, and the overshoot of the fixed-size copies.
constexpr size_t kWindowOut = kMostOutPerInByte * kWindow + kGapCopy;
static_assert(kTermCapacity == sizeof(__m128i), "a key and a term are one vector each");
static_assert(kWindow / 2 * kTermCapacity + kWindow <= kWindowOut, "a window of one-letter words fits its room");

// The bytes of one window: delimiters, CRs and LFs, a bit each.
struct WindowBits {
  uint64_t Delim = 0, Cr = 0, Lf = 0;
};

LEXIVERT_HOT uint64_t Bits16(__m128i m) { return static_cast<uint16_t>(_mm_movemask_epi8(m)); }

LEXIVERT_HOT __m128i Splat(int c) { return _mm_set1_epi8(static_cast<char>(c)); }

// 0xFF in the bytes from LOW to LOW + COUNT - 1: shifted to the bottom of the
// signed bytes, the range is one comparison.
LEXIVERT_HOT __m128i InRange(__m128i x, unsigned char low, int count) {
  __m128i shifted = _mm_add_epi8(x, Splat(0x80 - low));
  return _mm_cmplt_epi8(shifted, Splat(-128 + count));
}

// The delimiters are the bytes 0x20 to 0x3F but for # $ % & ' (0x23 to 0x27).
LEXIVERT_HOT WindowBits Classify(const unsigned char* p) {
  WindowBits b;
  for (int i = 0; i < 4; ++i) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i punct = _mm_cmpeq_epi8(_mm_and_si128(x, Splat(0xE0)), Splat(0x20));
    __m128i marks = InRange(x, 0x23, 5);
    b.Delim |= Bits16(_mm_andnot_si128(marks, punct)) << (16 * i);
    b.Cr |= Bits16(_mm_cmpeq_epi8(x, Splat(kCr))) << (16 * i);
    b.Lf |= Bits16(_mm_cmpeq_epi8(x, Splat(kLf))) << (16 * i);
  }
  return b;
}

// The bits below N (0 to 64).
LEXIVERT_HOT uint64_t Below(size_t n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }

LEXIVERT_HOT size_t LowestBit(uint64_t x) { return static_cast<size_t>(__builtin_ctzll(x)); }

// Copies the N bytes (0 to 64) at FROM to AT, 16 at a time.
LEXIVERT_HOT void CopyGap(char* at, const unsigned char* from, size_t n) {
  size_t i = 0;
  do {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
    i += 16;
  } while (i < n);
}

// What a word's 16 bytes are raised by, by TermStyle: nothing, the first byte, every byte.
alignas(16) constexpr unsigned char kRaise[3][16] = {
    {}, {0x20}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}};

// Read from 16 - N, the first N bytes of a vector.
constexpr unsigned char kFirstBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// One window's words, between their lookup and their writing.
struct WindowWords {
  alignas(16) char Folded[kWindow / 2][kTermCapacity];  // each key, to be written when no row has it
  const char* Source[kWindow / 2];                      // what is written: a term, the key or the word as it came
  uint8_t Length[kWindow / 2];                          // its length
  uint8_t Style[kWindow / 2];                           // its TermStyle
};

// Translates windows of 64 bytes from P for as long as 128 bytes are left, the
// words are short and the output has room; stops before a lone CR of CR LF
// text or a word of more than 16 bytes. Each window's words are all looked up
// before any is written, so that their lookups wait on memory side by side.
template <EolMode kEol, CaseMode kCase, bool kCollect>
const unsigned char* BlockRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  constexpr bool kLfText = kEol == EolMode::kLf, kKeep = kCase == CaseMode::kKeep;
  if (end - p < static_cast<ptrdiff_t>(kReadAhead)) return p;
  OutputWriter& w = *t.Out;
  char* const buffer = w.Buffer.get();
  char* out = buffer + w.Length;
  char* const out_end = buffer + w.Capacity;
  const WordIndex& index = *t.Config->Index;
  UnknownWords* const unknown = t.Unknown;
  uint64_t words = 0, found = 0, lines = 0, bare_lf = 0;
  WindowWords ww;
  while (end - p >= static_cast<ptrdiff_t>(kReadAhead) && static_cast<size_t>(out_end - out) >= kWindowOut) {
    WindowBits b = Classify(p);
    uint64_t nonword, line_ends, lone_cr = 0;
    if (kLfText) {
      nonword = b.Delim | b.Cr | b.Lf;  // CR is a delimiter
      line_ends = b.Lf;
    } else {
      // An LF right after a CR ends the line with it; any other LF is a word
      // character. A window never begins between the two.
      nonword = b.Delim | b.Cr | (b.Lf & (b.Cr << 1));
      line_ends = b.Cr;
      lone_cr = b.Cr & ~(b.Lf >> 1);
    }
    uint64_t word = ~nonword;
    uint64_t starts = word & ~(word << 1);
    uint64_t ends = word & (nonword >> 1);  // the last byte of each word whose end is seen
    // The window takes its bytes up to the first word it does not see the end
    // of; else all of them, but a CR in the last byte, which waits for its LF.
    uint64_t after_ends = ends == 0 ? ~0ull : ~0ull << (64 - __builtin_clzll(ends));
    uint64_t open = starts & after_ends;
    size_t stop = open != 0 ? LowestBit(open) : kLfText ? 64 : 64 - (b.Cr >> 63);
    bool leave = false;
    if (!kLfText && (lone_cr & Below(stop)) != 0) {
      stop = LowestBit(lone_cr);  // the byte path reads it with the byte after it
      leave = true;
    }

    // The lookups.
    uint64_t s = starts & Below(stop), e = ends & Below(stop);
    size_t n = 0;
    while (s != 0) {
      size_t a = LowestBit(s), z = LowestBit(e);
      size_t length = z - a + 1;
      if (length > kTermCapacity) {
        stop = a;  // a word that can match no term: the byte path writes it
        leave = true;
        break;
      }
      s &= s - 1;
      e &= e - 1;
      __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a)),
                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytes + 16 - length)));
      __m128i caps = InRange(bytes, 'A', 26);
      __m128i key = _mm_or_si128(bytes, _mm_and_si128(caps, Splat(0x20)));
      _mm_store_si128(reinterpret_cast<__m128i*>(ww.Folded[n]), key);
      uint64_t ka = static_cast<uint64_t>(_mm_cvtsi128_si64(key));
      uint64_t kb = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
      unsigned cap_bits = static_cast<unsigned>(_mm_movemask_epi8(caps));
      TermStyle style;
      if (kKeep) {
        bool small = _mm_movemask_epi8(InRange(bytes, 'a', 26)) != 0;
        style = KeptStyle((cap_bits & 1) != 0, static_cast<unsigned>(__builtin_popcount(cap_bits)), small);
      } else {
        style = cap_bits != 0 ? TermStyle::kFirstRaised : TermStyle::kAsStored;
      }
      size_t dest_length = 0;
      const char* dest = FindDest(index, ka, kb, length, &dest_length);
      bool hit = dest != nullptr;
      const char* as_is = kKeep ? reinterpret_cast<const char*>(p + a) : ww.Folded[n];
      ww.Source[n] = hit ? dest : as_is;
      ww.Length[n] = static_cast<uint8_t>(hit ? dest_length : length);
      ww.Style[n] = static_cast<uint8_t>(hit ? style : TermStyle::kAsStored);
      found += hit;
      if (kCollect && !hit) AddUnknown(*unknown, ka, kb, length);
      ++n;
    }

    // The writing: each stretch between words as it came, then the word's term or the word.
    s = starts & Below(stop);
    e = ends & Below(stop);
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
      size_t a = LowestBit(s), z = LowestBit(e);
      s &= s - 1;
      e &= e - 1;
      CopyGap(out, p + from, a - from);
      out += a - from;
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ww.Source[i]));
      __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i*>(kRaise[ww.Style[i]]));
      v = _mm_sub_epi8(v, _mm_and_si128(InRange(v, 'a', 26), raise));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
      out += ww.Length[i];
      from = z + 1;
    }
    CopyGap(out, p + from, stop - from);
    out += stop - from;
    assert(out <= out_end);

    words += n;
    lines += static_cast<uint64_t>(__builtin_popcountll(line_ends & Below(stop)));
    if (!kLfText) bare_lf |= b.Lf & ~(b.Cr << 1) & Below(stop);
    p += stop;
    if (leave || stop == 0) break;
  }
  w.Length = static_cast<size_t>(out - buffer);
  t.Counts.WordsProcessed += words;
  t.Counts.WordsFound += found;
  t.Counts.LinesProcessed += lines;
  if (bare_lf != 0) t.BareLf = true;
  return p;
}

template <EolMode kEol, CaseMode kCase>
FastRunFn PickCollect(bool collect) {
  return collect ? BlockRun<kEol, kCase, true> : BlockRun<kEol, kCase, false>;
}
}  // namespace

FastRunFn BlockFastRun(EolMode eol, CaseMode case_mode, bool collect) {
  if (eol == EolMode::kLf)
    return case_mode == CaseMode::kKeep ? PickCollect<EolMode::kLf, CaseMode::kKeep>(collect)
                                        : PickCollect<EolMode::kLf, CaseMode::kFold>(collect);
  return case_mode == CaseMode::kKeep ? PickCollect<EolMode::kCrLf, CaseMode::kKeep>(collect)
                                      : PickCollect<EolMode::kCrLf, CaseMode::kFold>(collect);
}

#else

FastRunFn BlockFastRun(EolMode, CaseMode, bool) { return nullptr; }

#endif
