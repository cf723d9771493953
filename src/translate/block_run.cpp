// The fast run on x86-64: 64 bytes at a time are classified with vector
// instructions into bit masks, and the words are walked with bit scans.
#include "translate/block_run.h"

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)

#include <emmintrin.h>

#include <cassert>
#include <cstdint>

namespace {
constexpr unsigned char kCr = 13, kLf = 10;

// Bytes classified at once: one bit each in a 64-bit mask.
constexpr size_t kWindow = 64;
// What is read from a window's start: its bytes, and the 16-byte copies and
// keys from anywhere in them (a stretch between words may take the whole window).
constexpr size_t kReadAhead = 2 * kWindow;
// The most a window writes past the output's end so far: every byte's
// largest growth, and the overshoot of the 16-byte copies.
constexpr size_t kWindowOut = kMostOutPerInByte * kWindow + kTermCapacity;
static_assert(kTermCapacity == sizeof(__m128i), "a key and a term are one vector each");
static_assert(kWindow / 2 * (kTermCapacity + 1) <= kWindowOut, "a window of one-letter words fits its room");

LEXIVERT_HOT __m128i Splat(int c) { return _mm_set1_epi8(static_cast<char>(c)); }

LEXIVERT_HOT __m128i Load16(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

LEXIVERT_HOT void Store16(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

LEXIVERT_HOT uint64_t Bits16(__m128i m) { return static_cast<uint16_t>(_mm_movemask_epi8(m)); }

// 0xFF in the bytes from LOW to LOW + COUNT - 1: shifted to the bottom of the
// signed bytes, the range is one comparison.
LEXIVERT_HOT __m128i InRange(__m128i x, unsigned char low, int count) {
  __m128i shifted = _mm_add_epi8(x, Splat(0x80 - low));
  return _mm_cmplt_epi8(shifted, Splat(-128 + count));
}

LEXIVERT_HOT size_t LowestBit(uint64_t x) { return static_cast<unsigned>(__builtin_ctzll(x)); }

// The bits below N (0 to 64).
LEXIVERT_HOT uint64_t Below(size_t n) { return n >= 64 ? ~0ull : (1ull << n) - 1; }

// The bits set in X.
LEXIVERT_HOT uint64_t CountBits(uint64_t x) {
#ifdef __POPCNT__
  return static_cast<uint64_t>(__builtin_popcountll(x));
#else
  // Without the instruction the builtin is a library call.
  x = x - ((x >> 1) & kEach(0x55));
  x = (x & kEach(0x33)) + ((x >> 2) & kEach(0x33));
  x = (x + (x >> 4)) & kEach(0x0F);
  return (x * kEach(1)) >> 56;
#endif
}

// Copies the N bytes at FROM to AT: 16, then more if N asks.
LEXIVERT_HOT void CopyGap(char* at, const unsigned char* from, size_t n) {
  Store16(at, Load16(from));
  for (size_t i = 16; i < n; i += 16) Store16(at + i, Load16(from + i));
}

// What a term's 16 bytes are raised by, by TermStyle: nothing, the first byte, every byte.
alignas(16) constexpr unsigned char kRaise[3][16] = {
    {}, {0x20}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}};

// Read from 16 - N, the first N bytes of a vector.
constexpr unsigned char kFirstBytes[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// One window's bytes, a bit each.
struct Window {
  uint64_t Delim = 0, Cr = 0, Lf = 0;
};

// Classifies the 64 bytes at P. The delimiters are the bytes 0x20 to 0x3F
// but for # $ % & ' (0x23 to 0x27).
LEXIVERT_HOT Window Classify(const unsigned char* p) {
  Window win;
  for (int i = 0; i < 4; ++i) {
    __m128i x = Load16(p + 16 * i);
    __m128i punct = _mm_cmpeq_epi8(_mm_and_si128(x, Splat(0xE0)), Splat(0x20));
    win.Delim |= Bits16(_mm_andnot_si128(InRange(x, 0x23, 5), punct)) << (16 * i);
    win.Cr |= Bits16(_mm_cmpeq_epi8(x, Splat(kCr))) << (16 * i);
    win.Lf |= Bits16(_mm_cmpeq_epi8(x, Splat(kLf))) << (16 * i);
  }
  return win;
}

// A word read from the window: where it is, its bytes, its capitals and its key.
struct WordKey {
  size_t Start, Length;
  __m128i Bytes, Caps;
  uint64_t A, B;
};

// Reads the next word of the window at P from its starts S and ends E, and
// takes it out of them; false, leaving it in, when it is longer than a term.
LEXIVERT_HOT bool NextKey(const unsigned char* p, uint64_t& s, uint64_t& e, WordKey& k) {
  size_t a = LowestBit(s), length = LowestBit(e) + 1 - a;
  if (length > kTermCapacity) return false;
  s &= s - 1;
  e &= e - 1;
  k.Start = a;
  k.Length = length;
  k.Bytes = _mm_and_si128(Load16(p + a), Load16(kFirstBytes + 16 - length));
  k.Caps = InRange(k.Bytes, 'A', 26);
  __m128i key = _mm_or_si128(k.Bytes, _mm_and_si128(k.Caps, Splat(0x20)));
  k.A = static_cast<uint64_t>(_mm_cvtsi128_si64(key));
  k.B = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
  return true;
}

// Translates windows of 64 bytes from P for as long as 128 bytes are left and
// the output has room; stops before a lone CR of CR LF text or a word of more
// than 16 bytes. Written once, always inlined into each build of it.
template <EolMode kEol, CaseMode kCase, bool kCollect>
LEXIVERT_HOT const unsigned char* BlockRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  constexpr bool kLfText = kEol == EolMode::kLf, kKeep = kCase == CaseMode::kKeep;
  if (end - p < static_cast<ptrdiff_t>(kReadAhead)) return p;
  OutputWriter& w = *t.Out;
  char* const buffer = w.Buffer.get();
  char* out = buffer + w.Length;
  char* const out_end = buffer + w.Capacity;
  const WordIndex& index = *t.Config->Index;
  UnknownWords* const unknown = t.Unknown;
  uint64_t words = 0, found = 0, lines = 0, bare_lf = 0;
  bool leave = false;
  while (!leave && end - p >= static_cast<ptrdiff_t>(kReadAhead) &&
         static_cast<size_t>(out_end - out) >= kWindowOut) {
    Window win = Classify(p);
    uint64_t nonword, line_ends, lone_cr = 0;
    if (kLfText) {
      nonword = win.Delim | win.Cr | win.Lf;  // CR is a delimiter
      line_ends = win.Lf;
    } else {
      // An LF right after a CR ends the line with it; any other LF is a word
      // character. A window never begins between the two.
      nonword = win.Delim | win.Cr | (win.Lf & (win.Cr << 1));
      line_ends = win.Cr;
      lone_cr = win.Cr & ~(win.Lf >> 1);
    }
    uint64_t starts = ~nonword & ~(~nonword << 1);
    uint64_t ends = ~nonword & (nonword >> 1);  // the last byte of each word whose end is seen
    // The window takes its bytes up to the first word it does not see the end
    // of; else all of them, but a CR in the last byte, which waits for its LF.
    uint64_t open = ends == 0 ? starts : starts & (~0ull << (64 - __builtin_clzll(ends)));
    size_t stop = open != 0 ? LowestBit(open) : kLfText ? 64 : 64 - (win.Cr >> 63);
    if (!kLfText && (lone_cr & Below(stop)) != 0) {
      stop = LowestBit(lone_cr);  // the byte path reads it with the byte after it
      leave = true;
    }
    if (stop == 0) break;  // a word of 64 bytes or more, or a lone CR first

    uint64_t s = starts & Below(stop), e = ends & Below(stop);
    size_t from = 0;
    // Each word's key is made while the word before it is looked up: after
    // the lookup's branches guess wrong, the next lookup can start at once.
    WordKey next;
    bool more = s != 0 && NextKey(p, s, e, next);
    while (more) {
      WordKey cur = next;
      more = s != 0 && NextKey(p, s, e, next);
      // The delimiters and line ends before the word, as they came.
      CopyGap(out, p + from, cur.Start - from);
      out += cur.Start - from;
      from = cur.Start + cur.Length;
      size_t dest_length = 0;
      const char* dest = FindDest(index, cur.A, cur.B, cur.Length, &dest_length);
      if (dest != nullptr) {
        __m128i v = Load16(dest);
        unsigned cap_bits = static_cast<unsigned>(_mm_movemask_epi8(cur.Caps));
        if (cap_bits != 0) {
          size_t style = 1;
          if (kKeep) {
            bool small = _mm_movemask_epi8(InRange(cur.Bytes, 'a', 26)) != 0;
            bool all = (cap_bits & (cap_bits - 1)) != 0 && !small;  // two capitals at least, no small letter
            style = all ? 2 : cap_bits & 1;
          }
          __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i*>(kRaise[style]));
          v = _mm_sub_epi8(v, _mm_and_si128(InRange(v, 'a', 26), raise));
        }
        Store16(out, v);
        out += dest_length;
        ++found;
      } else {
        if (kCollect) AddUnknown(*unknown, cur.A, cur.B, cur.Length);
        Store16(out, kKeep ? Load16(p + cur.Start) : _mm_or_si128(cur.Bytes, _mm_and_si128(cur.Caps, Splat(0x20))));
        out += cur.Length;
      }
      ++words;
    }
    if (s != 0) {
      stop = LowestBit(s);  // a word that can match no term: the byte path writes it
      leave = true;
    }
    CopyGap(out, p + from, stop - from);
    out += stop - from;
    assert(out <= out_end);
    lines += CountBits(line_ends & Below(stop));
    if (!kLfText) bare_lf |= win.Lf & ~(win.Cr << 1) & ~nonword & Below(stop);
    p += stop;
  }
  w.Length = static_cast<size_t>(out - buffer);
  t.Counts.WordsProcessed += words;
  t.Counts.WordsFound += found;
  t.Counts.LinesProcessed += lines;
  if (bare_lf != 0) t.BareLf = true;
  return p;
}

// The run as built for any x86-64 processor (SSE2), and for those with AVX2
// and BMI2, where the same steps take fewer instructions.
template <bool kAvx2, EolMode kEol, CaseMode kCase, bool kCollect>
struct BlockRunFor {
  static const unsigned char* Run(Translation& t, const unsigned char* p, const unsigned char* end) {
    return BlockRun<kEol, kCase, kCollect>(t, p, end);
  }
};

template <EolMode kEol, CaseMode kCase, bool kCollect>
struct BlockRunFor<true, kEol, kCase, kCollect> {
  __attribute__((target("avx2,bmi,bmi2,lzcnt,popcnt"))) static const unsigned char* Run(Translation& t,
                                                                                          const unsigned char* p,
                                                                                          const unsigned char* end) {
    return BlockRun<kEol, kCase, kCollect>(t, p, end);
  }
};

template <bool kAvx2, EolMode kEol, CaseMode kCase>
FastRunFn PickCollect(bool collect) {
  return collect ? BlockRunFor<kAvx2, kEol, kCase, true>::Run : BlockRunFor<kAvx2, kEol, kCase, false>::Run;
}

template <bool kAvx2>
FastRunFn PickModes(EolMode eol, CaseMode case_mode, bool collect) {
  if (eol == EolMode::kLf)
    return case_mode == CaseMode::kKeep ? PickCollect<kAvx2, EolMode::kLf, CaseMode::kKeep>(collect)
                                        : PickCollect<kAvx2, EolMode::kLf, CaseMode::kFold>(collect);
  return case_mode == CaseMode::kKeep ? PickCollect<kAvx2, EolMode::kCrLf, CaseMode::kKeep>(collect)
                                      : PickCollect<kAvx2, EolMode::kCrLf, CaseMode::kFold>(collect);
}
}  // namespace

FastRunFn BlockFastRun(EolMode eol, CaseMode case_mode, bool collect) {
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2"))
    return PickModes<true>(eol, case_mode, collect);
  return PickModes<false>(eol, case_mode, collect);
}

#else

FastRunFn BlockFastRun(EolMode, CaseMode, bool) { return nullptr; }

#endif
