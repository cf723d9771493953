// The fast run on x86-64. A stretch of the input is classified and folded 16
// bytes at a time into bit masks and a folded copy; the word starts and ends
// are taken from the masks; then every word of the stretch is looked up in a
// loop that does nothing else, so that many lookups wait on memory side by
// side; then the stretch is written, with no branch on what a lookup found.
#include "translate/fast_run.h"

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)

#include <emmintrin.h>

#include <cassert>
#include <cstdint>

namespace {
constexpr unsigned char kCr = 13, kLf = 10;

// The words that begin in a stretch of kStretch bytes are translated at once;
// the 64 bytes after it are classified too, to see where its last word ends.
constexpr size_t kStretch = 1024;
constexpr size_t kBlocks = kStretch / 64 + 1;  // 64-bit masks, the last one for the bytes after
constexpr size_t kMostWords = kStretch / 2;
// What is read from a stretch's start: its bytes and the 64 after them, and
// the 16-byte copies from anywhere in those.
constexpr size_t kReadAhead = kStretch + 64 + 2 * kTermCapacity;
// The most a stretch writes past the output's end so far: every byte's
// largest growth (a stretch takes at most 63 bytes past its end), and the
// overshoot of the 16-byte copies.
constexpr size_t kStretchOut = kMostOutPerInByte * (kStretch + 64) + 2 * kTermCapacity;
static_assert(kStretch % 64 == 0 && kStretch < 65536, "positions fit in 16 bits, masks in whole blocks");
static_assert(kTermCapacity == sizeof(__m128i), "a key and a term are one vector each");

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

// X with A..Z folded to a..z.
LEXIVERT_HOT __m128i Fold16(__m128i x) { return _mm_or_si128(x, _mm_and_si128(InRange(x, 'A', 26), Splat(0x20))); }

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

// Copies the N bytes at FROM to AT, 16 at a time: up to 15 more are read and written.
LEXIVERT_HOT void CopyGap(char* at, const unsigned char* from, size_t n) {
  size_t i = 0;
  do {
    Store16(at + i, Load16(from + i));
    i += 16;
  } while (i < n);
}

// IF ? A : B without a branch: which one it is cannot be foreseen.
template <class T>
LEXIVERT_HOT T* Pick(bool if_, T* a, T* b) {
  uintptr_t m = 0 - static_cast<uintptr_t>(if_);
  return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(a) & m) | (reinterpret_cast<uintptr_t>(b) & ~m));
}
LEXIVERT_HOT size_t Pick(bool if_, size_t a, size_t b) { return b ^ ((a ^ b) & (0 - static_cast<size_t>(if_))); }

// What a term's 16 bytes are raised by, by TermStyle: nothing, the first byte, every byte.
alignas(16) constexpr unsigned char kRaise[3][16] = {
    {}, {0x20}, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}};

// The bytes of each half of a key of N bytes (0 to 16) that are the key's.
struct KeyMask {
  uint64_t A, B;
};
constexpr KeyMask MakeKeyMask(size_t n) {
  return {n >= 8 ? ~0ull : (1ull << (8 * n)) - 1, n <= 8 ? 0 : n >= 16 ? ~0ull : (1ull << (8 * (n - 8))) - 1};
}
constexpr KeyMask kKeyMasks[17] = {
    MakeKeyMask(0),  MakeKeyMask(1),  MakeKeyMask(2),  MakeKeyMask(3),  MakeKeyMask(4),  MakeKeyMask(5),
    MakeKeyMask(6),  MakeKeyMask(7),  MakeKeyMask(8),  MakeKeyMask(9),  MakeKeyMask(10), MakeKeyMask(11),
    MakeKeyMask(12), MakeKeyMask(13), MakeKeyMask(14), MakeKeyMask(15), MakeKeyMask(16)};

// One stretch on its way through: classified, its words found, looked up, written.
struct Stretch {
  alignas(16) unsigned char Folded[kBlocks * 64 + 16];  // the bytes with A..Z folded
  uint64_t Delim[kBlocks], Cr[kBlocks], Lf[kBlocks], Caps[kBlocks], Small[kBlocks];
  uint64_t Word[kBlocks];  // the bytes that belong to words
  uint16_t Start[kMostWords], End[kMostWords];  // each word's first byte and the one after its last
  uint64_t A[kMostWords], B[kMostWords];         // its key, folded and zero padded
  uint32_t Length[kMostWords];                   // its length; 0 for one too long for any term
  uint32_t Style[kMostWords];                    // the TermStyle its term takes
  const char* Source[kMostWords];                // what is written for it
  uint32_t OutLength[kMostWords];                // and how much of that
};

// The BITS bits of the masks M from bit AT on, AT + BITS at most 65 past a block's start.
LEXIVERT_HOT uint64_t BitsAt(const uint64_t* m, size_t at, size_t bits) {
  size_t block = at / 64, shift = at % 64;
  uint64_t low = m[block] >> shift;
  uint64_t high = shift == 0 ? 0 : m[block + 1] << (64 - shift);
  return (low | high) & Below(bits);
}

// Classifies and folds the stretch at P.
template <bool kKeep>
LEXIVERT_HOT void Classify(const unsigned char* p, Stretch& st) {
  for (size_t b = 0; b < kBlocks; ++b) {
    uint64_t delim = 0, cr = 0, lf = 0, caps = 0, small = 0;
    for (int i = 0; i < 4; ++i) {
      __m128i x = Load16(p + 64 * b + 16 * i);
      __m128i big = InRange(x, 'A', 26);
      _mm_store_si128(reinterpret_cast<__m128i*>(st.Folded + 64 * b + 16 * i),
                      _mm_or_si128(x, _mm_and_si128(big, Splat(0x20))));
      // The delimiters are the bytes 0x20 to 0x3F but for # $ % & ' (0x23 to 0x27).
      __m128i punct = _mm_cmpeq_epi8(_mm_and_si128(x, Splat(0xE0)), Splat(0x20));
      delim |= Bits16(_mm_andnot_si128(InRange(x, 0x23, 5), punct)) << (16 * i);
      cr |= Bits16(_mm_cmpeq_epi8(x, Splat(kCr))) << (16 * i);
      lf |= Bits16(_mm_cmpeq_epi8(x, Splat(kLf))) << (16 * i);
      caps |= Bits16(big) << (16 * i);
      if (kKeep) small |= Bits16(InRange(x, 'a', 26)) << (16 * i);
    }
    st.Delim[b] = delim;
    st.Cr[b] = cr;
    st.Lf[b] = lf;
    st.Caps[b] = caps;
    st.Small[b] = small;
  }
  _mm_store_si128(reinterpret_cast<__m128i*>(st.Folded + 64 * kBlocks), Fold16(Load16(p + 64 * kBlocks)));
}

// Translates stretches of 1024 bytes from P for as long as the input and the
// output have room for a whole one; stops before a lone CR of CR LF text, or
// a word too long for the stretch to see its end.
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
  Stretch st;
  bool leave = false;
  while (!leave && end - p >= static_cast<ptrdiff_t>(kReadAhead) &&
         static_cast<size_t>(out_end - out) >= kStretchOut) {
    Classify<kKeep>(p, st);
    // Which bytes are words, and where the first lone CR is. An LF right
    // after a CR ends the line with it (a stretch never begins between the
    // two); any other LF is a word character.
    size_t lone_cr = SIZE_MAX;
    uint64_t cr_before = 0;
    for (size_t b = 0; b < kBlocks; ++b) {
      uint64_t nonword = st.Delim[b] | st.Cr[b];
      if (kLfText) {
        nonword |= st.Lf[b];
      } else {
        uint64_t after_cr = (st.Cr[b] << 1) | cr_before;
        cr_before = st.Cr[b] >> 63;
        nonword |= st.Lf[b] & after_cr;
        uint64_t lf_next = b + 1 < kBlocks ? (st.Lf[b + 1] & 1) << 63 : 1ull << 63;
        uint64_t lone = st.Cr[b] & ~((st.Lf[b] >> 1) | lf_next);
        if (lone != 0 && lone_cr == SIZE_MAX) lone_cr = 64 * b + LowestBit(lone);
        st.Lf[b] &= ~after_cr;  // from here on, the LFs that are word characters
      }
      st.Word[b] = ~nonword;
    }

    // The words that begin in the stretch, with their ends; the byte after the
    // last block is not seen, so no word is taken to end before it.
    size_t n = 0, ends = 0;
    uint64_t word_before = 0;
    for (size_t b = 0; b < kBlocks; ++b) {
      uint64_t word = st.Word[b];
      uint64_t word_after = b + 1 < kBlocks ? st.Word[b + 1] & 1 : 1;
      uint64_t starts = word & ~((word << 1) | word_before);
      uint64_t last = word & ~((word >> 1) | (word_after << 63));
      word_before = word >> 63;
      if (b + 1 < kBlocks)
        for (; starts != 0; starts &= starts - 1) st.Start[n++] = static_cast<uint16_t>(64 * b + LowestBit(starts));
      for (; last != 0 && ends < n; last &= last - 1) st.End[ends++] = static_cast<uint16_t>(64 * b + LowestBit(last) + 1);
    }
    // Where the stretch stops: at its end (before a CR there, which waits for
    // its LF) or after its last word if that goes further; else before the
    // first word whose end it does not see, or before a lone CR.
    size_t stop = kStretch - (!kLfText && (st.Cr[kBlocks - 2] >> 63) != 0);
    if (ends != 0 && st.End[ends - 1] > stop) stop = st.End[ends - 1];
    if (ends < n) {
      stop = st.Start[ends];
      leave = true;
    }
    if (lone_cr < stop) {
      stop = lone_cr;  // the byte path reads it with the byte after it
      leave = true;
      while (ends != 0 && st.End[ends - 1] > stop) --ends;
    }
    n = ends;

    // The keys, and the style a term would take.
    for (size_t i = 0; i < n; ++i) {
      size_t a = st.Start[i], length = st.End[i] - a;
      size_t key_length = length <= kTermCapacity ? length : 0;
      st.A[i] = Load8(st.Folded + a) & kKeyMasks[key_length].A;
      st.B[i] = Load8(st.Folded + a + 8) & kKeyMasks[key_length].B;
      st.Length[i] = static_cast<uint32_t>(key_length);
      uint64_t caps = BitsAt(st.Caps, a, key_length);
      if (kKeep) {
        bool small = BitsAt(st.Small, a, key_length) != 0;
        bool all = (caps & (caps - 1)) != 0 && !small;  // two capitals at least, no small letter
        st.Style[i] = all ? 2 : caps & 1;
      } else {
        st.Style[i] = caps != 0;
      }
    }

    // The lookups, in a loop that does little else: the lookups' branches
    // cannot be foreseen, and what a wrong guess throws away is only this.
    const unsigned char* const as_is = kKeep ? p : st.Folded;
    for (size_t i = 0; i < n; ++i) {
      size_t length = st.Length[i];
      const char* source = reinterpret_cast<const char*>(as_is + st.Start[i]);
      size_t out_length = st.End[i] - st.Start[i];
      if (length != 0) {
        size_t dest_length = 0;
        const char* dest = FindDest(index, st.A[i], st.B[i], length, &dest_length);
        if (dest != nullptr) {
          source = dest;
          out_length = dest_length;
          ++found;
        } else {
          if (kCollect) AddUnknown(*unknown, st.A[i], st.B[i], length);
          st.Style[i] = 0;
        }
      }
      st.Source[i] = source;
      st.OutLength[i] = static_cast<uint32_t>(out_length);
    }

    // The writing: each stretch between words as it came, then what each word gives.
    size_t from = 0;
    for (size_t i = 0; i < n; ++i) {
      size_t a = st.Start[i];
      CopyGap(out, p + from, a - from);
      out += a - from;
      from = st.End[i];
      if (st.Length[i] == 0) {
        // A word too long for any term, written whole.
        size_t length = from - a;
        if (kCollect) ++unknown->LongWords;
        for (size_t k = 0; k < length; k += 16) Store16(out + k, kKeep ? Load16(p + a + k) : Fold16(Load16(p + a + k)));
        out += length;
        continue;
      }
      __m128i v = Load16(st.Source[i]);
      __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i*>(kRaise[st.Style[i]]));
      Store16(out, _mm_sub_epi8(v, _mm_and_si128(InRange(v, 'a', 26), raise)));
      out += st.OutLength[i];
    }
    CopyGap(out, p + from, stop - from);
    out += stop - from;
    assert(out <= out_end);

    words += n;
    for (size_t b = 0; b * 64 < stop; ++b) {
      uint64_t taken = Below(stop - 64 * b);
      lines += CountBits((kLfText ? st.Lf[b] : st.Cr[b]) & taken);
      if (!kLfText) bare_lf |= st.Lf[b] & taken;
    }
    p += stop;
    if (stop == 0) break;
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
