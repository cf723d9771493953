#include "translate/lanes_avx512.h"

#include <cassert>
#include <cstring>

#include "translate/phrase.h"
#include "translate/scanner.h"

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
// GCC 12's AVX-512 intrinsics start their results from an undefined value,
// which it then warns of wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

// Every function below runs only where PickLaneRun found these features.
#define LEXIVERT_LANES \
  __attribute__((      \
      target("avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx512vbmi,avx512vbmi2,avx512vpopcntdq,bmi,bmi2,popcnt")))

namespace {
// In the class table a lane run reads, for the bytes below 64 (every byte
// from 64 up is a word character): a delimiter, a line end, or a word
// character the byte path must see (NUL, which a zero-padded key cannot
// hold; in CR LF text, LF, whose hint the byte path gives).
constexpr uint8_t kGapBit = 1, kLineBit = 2, kOddBit = 4;

// The classes of the bytes below 64, for CLASSES: in LF text or not, and
// with an apostrophe among the bytes that stop the run (APOSTROPHE_STOPS).
struct alignas(64) LowClasses {
  uint8_t Bytes[64];
};
LowClasses MakeLowClasses(const std::array<ByteClass, 256>& classes, bool lf_text, bool apostrophe_stops) {
  LowClasses t;
  for (unsigned c = 0; c < 64; ++c) {
    const ByteClass k = classes[c];
    const bool odd = c == 0 || (!lf_text && c == '\n') || (apostrophe_stops && c == '\'');
    t.Bytes[c] = static_cast<uint8_t>(k == kDelimiter ? kGapBit : k == kLineEnd ? kLineBit : odd ? kOddBit : 0);
  }
  return t;
}

// A block: 64 bytes classified at once. Its words are read 16 bytes at a
// time from their starts, so 16 bytes past it must be readable.
constexpr size_t kBlock = 64;
constexpr size_t kBlockIn = kBlock + kTermCapacity;
// The most a block writes: a term for each of its 32 words at most, its
// delimiters and line ends, and a 16-byte copy past the end.
constexpr size_t kBlockWords = kBlock / 2;
constexpr size_t kBlockOut = kBlockWords * kTermCapacity + kBlock + 2 * kTermCapacity;
static_assert(kMostPendingWords >= kBlockWords, "a block's unknown words fit the room for them");

// Read ahead of the block, so that the text comes from memory before it is needed.
constexpr size_t kAhead = 512;

// Byte I of a lane (0 to 7), in each of the eight lanes; and for byte J of
// lane I, I: what spreads one byte of eight over a lane.
alignas(64) constexpr uint8_t kByteOfLane[64] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5,
                                                 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3,
                                                 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
alignas(64) constexpr uint8_t kLaneOfByte[64] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                                 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5,
                                                 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7};

alignas(64) constexpr uint8_t kIota[64] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                                           32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
                                           48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63};

// The bytes of X that are FROM..FROM+25 (A..Z or a..z).
LEXIVERT_LANES inline __mmask64 Letters(__m512i x, char from) {
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8(from)), _mm512_set1_epi8(26));
}

// The bytes of X that are the second byte of a Latin-1 capital's UTF-8
// pair (C3 80 to C3 9E), where each byte from 0x80 up is the second byte of
// a Latin-1 letter: C3 97, the sign x, never reaches the lanes' words.
LEXIVERT_LANES inline __mmask64 LatinCapitals(__m512i x) {
  return _mm512_cmplt_epu8_mask(_mm512_sub_epi8(x, _mm512_set1_epi8(static_cast<char>(0x80))), _mm512_set1_epi8(0x1F));
}

// The lanes of which some byte is in K.
LEXIVERT_LANES inline __mmask8 AnyByte(__mmask64 k) {
  const __m512i v = _mm512_movm_epi8(k);
  return _mm512_test_epi64_mask(v, v);
}

// The words read and not yet looked up, in their order: groups of eight are
// looked up as they fill, whichever blocks their words came from.
constexpr size_t kQueue = 8 + kBlockWords + 8;  // 7 left, a block's, and a last group's whole-vector stores
struct WordQueue {
  alignas(64) uint64_t A[kQueue], B[kQueue], Length[kQueue];  // bytes as they came, zero padded
  alignas(64) const unsigned char* At[kQueue];
  unsigned Count = 0;
};

// Where a lane run writes, and what it has counted.
struct LaneCursor {
  char* Out;
  const unsigned char* Written;  // the input before it is written out
  PendingWord* Pending;
  uint64_t Found = 0;
};

// What a group's lookups read.
struct LaneIndex {
  const long long* KeyA;
  const long long* KeyB;
  const uint32_t* Values;
  const char* Terms;  // a value less its length and marks is its entry's offset; its term is 16 bytes on
  uint64_t Count, Mul;
  // For the words whose value is marked kLaneSpecial: the index, the byte
  // classes, and the last byte a word may start at with 16 readable after it.
  const WordIndex* Index;
  const std::array<ByteClass, 256>* Classes;
  const unsigned char* Last;
};

// The words of a group marked kLaneSpecial (SPECIAL, a lane's bit each),
// their folded bytes FA and FB and their VALUES: a word a phrase may go on
// from is taken as a word when the next one says no phrase does (a key that
// only begins phrases is then no hit: its bit leaves *HIT); any other, and
// a term the lanes cannot write, stops the group before it. Gives the words
// before the first that stops it (COUNT when none does). Out of line: most
// groups have no such word.
__attribute__((noinline)) unsigned TakeSpecial(const LaneIndex& ix, const WordQueue& q, unsigned first, unsigned count,
                                               unsigned special, const uint64_t* fa, const uint64_t* fb,
                                               const uint64_t* values, unsigned* hit) {
  for (; special != 0; special &= special - 1) {
    const unsigned i = static_cast<unsigned>(__builtin_ctz(special));
    const uint64_t v = values[i];
    if ((v & kLaneMore) == 0 || (v & 31) == kWideDest) return i;  // a term for the UTF-8 path
    if (!NoPhraseAfter(*ix.Index, *ix.Classes, q.At[first + i], fa[i], fb[i], q.Length[first + i], ix.Last))
      return i;  // a phrase may begin here: the phrase matcher takes it
    if ((v & 31) == kPrefixOnly) *hit &= ~(1u << i);
  }
  return count;
}

// A group of up to eight words looked up and not yet written: what each
// writes (its term in the index's entry, or the word itself, staged here 16
// bytes a lane), where it starts in the input and how long it is there.
// Written one group later, so that the next group's loads are on their
// way while this one's bytes are copied.
struct LaneGroup {
  alignas(64) char Stage[8][kTermCapacity];
  alignas(64) const char* Source[8];
  alignas(64) uint64_t OutputLength[8];
  alignas(64) const unsigned char* At[8];
  alignas(64) uint64_t Length[8];
  unsigned Count = 0;              // none: nothing waits
  alignas(16) __mmask16 Raise[8];  // the term's bytes raised where they are small letters
};

// Looks up the COUNT (1 to 8) words at Q's FIRST into G. With kStops
// (UTF-8 text, phrases), a word whose value is marked kLaneSpecial may stop
// the group before it (TakeSpecial): gives the words G holds, COUNT unless
// it stopped.
template <bool kKeep, bool kCollect, bool kStops, bool kLatin>
LEXIVERT_LANES inline __attribute__((always_inline)) unsigned LookUp(const LaneIndex& ix, const WordQueue& q,
                                                                     unsigned first, unsigned count, LaneGroup& g,
                                                                     LaneCursor& c) {
  __mmask8 m = static_cast<__mmask8>((1u << count) - 1);
  const __m512i zero = _mm512_setzero_si512(), k32 = _mm512_set1_epi8(32);
  const __m512i a = _mm512_loadu_si512(q.A + first), b = _mm512_loadu_si512(q.B + first);
  const __m512i length = _mm512_loadu_si512(q.Length + first);
  __mmask64 caps_a = Letters(a, 'A'), caps_b = Letters(b, 'A');
  if (kLatin) {
    // A word's bytes from 0x80 up are the second bytes of Latin-1 letters
    // (LaneRun): those of capitals are folded as A..Z are.
    caps_a |= LatinCapitals(a);
    caps_b |= LatinCapitals(b);
  }
  const __m512i fa = _mm512_mask_add_epi8(a, caps_a, a, k32);
  const __m512i fb = _mm512_mask_add_epi8(b, caps_b, b, k32);

  // The two slots of each word; the term from the one that holds it.
  const __m512i slot_count = _mm512_set1_epi64(static_cast<long long>(ix.Count));
  const __m512i h = _mm512_mullo_epi64(
      _mm512_add_epi64(fa, _mm512_mullo_epi64(fb, _mm512_set1_epi64(static_cast<long long>(kLaneMulB)))),
      _mm512_set1_epi64(static_cast<long long>(ix.Mul)));
  const __m512i h2 = _mm512_mullo_epi64(h, _mm512_set1_epi64(static_cast<long long>(kLaneSecond)));
  // The lanes past COUNT look at slot 0.
  const __m512i at1 = _mm512_maskz_srli_epi64(m, _mm512_mul_epu32(_mm512_srli_epi64(h, 32), slot_count), 32);
  const __m512i at2 = _mm512_maskz_srli_epi64(m, _mm512_mul_epu32(_mm512_srli_epi64(h2, 32), slot_count), 32);
  // Loaded a lane at a time, not gathered: on Zen 5 eight loads and a
  // vector's store and load cost less than a gather (0.95 to 0.97 times the
  // time of the run).
  alignas(64) uint64_t at[2][8];
  _mm512_store_si512(at[0], at1);
  _mm512_store_si512(at[1], at2);
  alignas(64) long long keys[2][8];
  for (unsigned i = 0; i < 8; ++i) keys[0][i] = ix.KeyA[at[0][i]], keys[1][i] = ix.KeyA[at[1][i]];
  const __mmask8 in1 = _mm512_mask_cmpeq_epi64_mask(m, _mm512_load_si512(keys[0]), fa);
  const __mmask8 in2 = _mm512_mask_cmpeq_epi64_mask(m & ~in1, _mm512_load_si512(keys[1]), fa);
  const __m512i slot = _mm512_mask_blend_epi64(in1, at2, at1);
  alignas(64) uint64_t slots[8];
  _mm512_store_si512(slots, slot);
  alignas(32) uint32_t values[8];
  for (unsigned i = 0; i < 8; ++i) values[i] = ix.Values[slots[i]];
  const __m512i value = _mm512_maskz_mov_epi64(
      in1 | in2, _mm512_cvtepu32_epi64(_mm256_load_si256(reinterpret_cast<const __m256i*>(values))));
  // A word under 8 bytes whose first 8 match a key is that key: keys hold no
  // NUL, so the key ends where the word does. Only longer ones need the rest.
  const __mmask8 longer = _mm512_mask_cmpge_epu64_mask(in1 | in2, length, _mm512_set1_epi64(8));
  __mmask8 hit = (in1 | in2) & ~longer;
  if (longer != 0) {
    const __m512i kb = _mm512_mask_i64gather_epi64(zero, longer, slot, ix.KeyB, 8);
    hit |= _mm512_mask_cmpeq_epi64_mask(longer, kb, fb);
  }

  if (kStops) {
    const __mmask8 special = _mm512_mask_test_epi64_mask(hit, value, _mm512_set1_epi64(kLaneSpecial));
    if (__builtin_expect(special != 0, 0)) {
      alignas(64) uint64_t folded_a[8], folded_b[8], lane_values[8];
      _mm512_store_si512(folded_a, fa);
      _mm512_store_si512(folded_b, fb);
      _mm512_store_si512(lane_values, value);
      unsigned kept = hit;
      count = TakeSpecial(ix, q, first, count, special, folded_a, folded_b, lane_values, &kept);
      m = static_cast<__mmask8>((1u << count) - 1);
      hit = static_cast<__mmask8>(kept & m);
    }
  }

  const __m512i wa = kKeep ? a : fa, wb = kKeep ? b : fb;
  _mm512_store_si512(g.Stage[0], _mm512_permutex2var_epi64(wa, _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0), wb));
  _mm512_store_si512(g.Stage[4], _mm512_permutex2var_epi64(wa, _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4), wb));
  _mm512_store_si512(g.At, _mm512_loadu_si512(q.At + first));
  _mm512_store_si512(g.Length, length);
  g.Count = count;
  const __m512i staged = _mm512_add_epi64(_mm512_set1_epi64(reinterpret_cast<long long>(g.Stage[0])),
                                          _mm512_set_epi64(112, 96, 80, 64, 48, 32, 16, 0));
  const __m512i term = _mm512_add_epi64(_mm512_set1_epi64(reinterpret_cast<long long>(ix.Terms)),
                                        _mm512_andnot_si512(_mm512_set1_epi64(31 | kLaneSpecial | kLaneMore), value));
  _mm512_store_si512(g.Source, _mm512_mask_blend_epi64(hit, staged, term));
  _mm512_store_si512(g.OutputLength,
                     _mm512_mask_blend_epi64(hit, length, _mm512_and_si512(value, _mm512_set1_epi64(31))));
  // The words whose term has its first letter raised, or all of them.
  unsigned first_raised, all_raised = 0;
  if (kKeep) {
    const __mmask8 first_capital = static_cast<__mmask8>(_pext_u64(caps_a, 0x0101010101010101ull));
    const __m512i capitals =
        _mm512_add_epi64(_mm512_popcnt_epi64(_mm512_movm_epi8(caps_a)), _mm512_popcnt_epi64(_mm512_movm_epi8(caps_b)));
    const __mmask8 small = AnyByte(Letters(a, 'a') | Letters(b, 'a'));
    // Two capitals and no small letter: all raised.
    all_raised = hit & _mm512_cmpge_epu64_mask(capitals, _mm512_set1_epi64(16)) & ~small;
    first_raised = hit & first_capital & ~all_raised;
  } else {
    first_raised = hit & AnyByte(caps_a | caps_b);
  }
  c.Found += static_cast<unsigned>(__builtin_popcount(hit));
  if (kCollect) {
    // The unknown words, packed to the first lanes, then laid out as
    // PendingWords: eight of them fill three vectors, stored whole (the
    // room for them is kept) however few were unknown.
    static_assert(sizeof(PendingWord) == 24, "three words");
    const __mmask8 miss = static_cast<__mmask8>(m & ~hit);
    const __m512i ua = _mm512_maskz_compress_epi64(miss, fa), ub = _mm512_maskz_compress_epi64(miss, fb);
    const __m512i ul = _mm512_maskz_compress_epi64(miss, length);
    const __m512i out0 =
        _mm512_mask_permutexvar_epi64(_mm512_permutex2var_epi64(ua, _mm512_set_epi64(10, 2, 0, 9, 1, 0, 8, 0), ub),
                                      0x24, _mm512_set_epi64(0, 0, 1, 0, 0, 0, 0, 0), ul);
    const __m512i out1 =
        _mm512_mask_permutexvar_epi64(_mm512_permutex2var_epi64(ua, _mm512_set_epi64(5, 0, 12, 4, 0, 11, 3, 0), ub),
                                      0x49, _mm512_set_epi64(0, 4, 0, 0, 3, 0, 0, 2), ul);
    const __m512i out2 =
        _mm512_mask_permutexvar_epi64(_mm512_permutex2var_epi64(ua, _mm512_set_epi64(0, 15, 7, 0, 14, 6, 0, 13), ub),
                                      0x92, _mm512_set_epi64(7, 0, 0, 6, 0, 0, 5, 0), ul);
    _mm512_storeu_si512(reinterpret_cast<char*>(c.Pending), out0);
    _mm512_storeu_si512(reinterpret_cast<char*>(c.Pending) + 64, out1);
    _mm512_storeu_si512(reinterpret_cast<char*>(c.Pending) + 128, out2);
    c.Pending += __builtin_popcount(miss);
  }
  // The bytes of each term that may be raised: its first, all, or none.
  const __m512i raise = _mm512_mask_mov_epi64(_mm512_maskz_mov_epi64(first_raised, _mm512_set1_epi64(1)),
                                              static_cast<__mmask8>(all_raised), _mm512_set1_epi64(0xFFFF));
  _mm_store_si128(reinterpret_cast<__m128i*>(g.Raise), _mm512_cvtepi64_epi16(raise));
  return count;
}

// Writes each of the COUNT words of G (its Count) their delimiters and line
// ends before it, then its term or the word itself.
LEXIVERT_LANES inline __attribute__((always_inline)) void WriteGroup(const LaneGroup& g, unsigned count,
                                                                     LaneCursor& c) {
  assert(count == g.Count);
  char* out = c.Out;
  const unsigned char* from = c.Written;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* const at = g.At[i];
    const size_t gap_length = static_cast<size_t>(at - from);
    std::memcpy(out, from, kTermCapacity);
    if (__builtin_expect(gap_length > kTermCapacity, 0)) std::memcpy(out, from, gap_length);
    out += gap_length;
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g.Source[i]));
    const __mmask16 raise =
        _mm_mask_cmplt_epu8_mask(g.Raise[i], _mm_sub_epi8(v, _mm_set1_epi8('a')), _mm_set1_epi8(26));
    v = _mm_mask_sub_epi8(v, raise, v, _mm_set1_epi8(32));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    out += g.OutputLength[i];
    from = at + g.Length[i];
  }
  c.Out = out;
  c.Written = from;
}

// Groups looked up and not yet written: one waits while the next is looked
// up (two or three waiting were no faster).
constexpr unsigned kLag = 1, kGroups = kLag + 1;

// The queued word a stop gives back, when none is.
constexpr unsigned kNoneGivenBack = ~0u;

// Looks up each full group of Q, and writes each but the last; moves the
// words left to Q's start. LOOKED and WRITTEN count the groups of GROUPS.
// With kStops, a group that stops before a word (LookUp) is written with
// the groups before it, Q is left as it is, and the word's place in Q is
// given; else kNoneGivenBack.
template <bool kKeep, bool kCollect, bool kStops, bool kLatin>
LEXIVERT_LANES inline __attribute__((always_inline)) unsigned LookUpGroups(const LaneIndex& ix, WordQueue& q,
                                                                           LaneGroup* groups, unsigned& looked,
                                                                           unsigned& written, LaneCursor& c) {
  unsigned first = 0;
  for (; q.Count - first >= 8; first += 8) {
    const unsigned taken = LookUp<kKeep, kCollect, kStops, kLatin>(ix, q, first, 8, groups[looked++ % kGroups], c);
    if (kStops && taken != 8) {
      while (looked - written > 1) WriteGroup(groups[written++ % kGroups], 8, c);
      WriteGroup(groups[written++ % kGroups], taken, c);
      return first + taken;
    }
    if (looked - written > kLag) WriteGroup(groups[written++ % kGroups], 8, c);
  }
  if (first != 0) {
    _mm512_store_si512(q.A, _mm512_loadu_si512(q.A + first));
    _mm512_store_si512(q.B, _mm512_loadu_si512(q.B + first));
    _mm512_store_si512(q.Length, _mm512_loadu_si512(q.Length + first));
    _mm512_store_si512(q.At, _mm512_loadu_si512(q.At + first));
    q.Count -= first;
  }
  return kNoneGivenBack;
}

// The line ends a lane run counted in [FROM, TO), a stretch it gives back:
// LFs in LF text, CR LF pairs in CR LF text (the byte at TO is readable).
template <bool kLfText>
uint64_t LinesIn(const unsigned char* from, const unsigned char* to) {
  uint64_t n = 0;
  for (const unsigned char* p = from; p < to; ++p) n += kLfText ? *p == '\n' : *p == '\r' && p[1] == '\n';
  return n;
}

// UTF-8 text (kUtf8): a byte from 0x80 up stops the run before the word it
// is in, but for the pairs kLatin takes, and so does an apostrophe when the
// index has elisions; those words are the UTF-8 path's. With kStops, a word
// whose value is marked kLaneSpecial may stop it too (LookUpAndWrite).
template <EolMode kEol, CaseMode kCase, bool kCollect, bool kUtf8, bool kStops>
LEXIVERT_LANES const unsigned char* LaneRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  constexpr bool kLfText = kEol == EolMode::kLf, kKeep = kCase == CaseMode::kKeep;
  // UTF-8 text with capitals folded: the lanes take the letters of Latin-1
  // (C3 80 to C3 BF but for the signs x and /) and the two-byte delimiters
  // French holds most (the no-break space, and the quotes C2 AB and C2 BB).
  constexpr bool kLatin = kUtf8 && !kKeep;
  OutputWriter& w = *t.Out;
  if (w.Capacity < kBlockOut) return p;
  char* const buffer = w.Buffer.get();
  char* const buffer_end = buffer + w.Capacity;
  const WordIndex& index = *t.Config->Index;
  const LaneTable& lanes = index.Lanes;
  const std::array<ByteClass, 256>& classes = ByteClasses(kEol);
  // An index without keys has no entries (and no word is found): no pointer past null.
  const char* const terms = index.Entries.empty()
                                ? nullptr
                                : reinterpret_cast<const char*>(index.Entries.data()) + offsetof(IndexEntry, Dest);
  const LaneIndex ix{reinterpret_cast<const long long*>(lanes.KeyA.data()),
                     reinterpret_cast<const long long*>(lanes.KeyB.data()),
                     lanes.Value.data(),
                     terms,
                     lanes.Count,
                     lanes.Mul,
                     &index,
                     &classes,
                     end - kTermCapacity};
  // Made once, not at each start: in UTF-8 text the run starts again after
  // each word it stops before, which French text has every 30 words or so.
  static const LowClasses tables[2] = {MakeLowClasses(classes, kLfText, false),
                                       MakeLowClasses(classes, kLfText, kUtf8)};
  const __m512i class_table = _mm512_load_si512(tables[lanes.Elisions].Bytes);
  const __m512i iota = _mm512_load_si512(kIota);
  const __m512i byte_of_lane = _mm512_load_si512(kByteOfLane), lane_of_byte = _mm512_load_si512(kLaneOfByte);
  const __m512i k8 = _mm512_set1_epi8(8);

  constexpr size_t kPendingRoom = kCollect ? kMostPendingWords : 1;
  PendingWord noted[kPendingRoom];
  PendingWord* const pending_end = noted + kPendingRoom;
  LaneCursor c{buffer + w.Length, p, noted};
  WordQueue q;
  LaneGroup groups[kGroups];
  unsigned looked = 0, written = 0;
  uint64_t words = 0, lines = 0;
  unsigned given_back = kNoneGivenBack;  // the first queued word a stop gives back

  // Room for what the input from the last word written on may give, a
  // block's more, and a 16-byte copy past the end.
  while (static_cast<size_t>(end - p) >= kBlockIn &&
         kMostOutPerInByte * static_cast<size_t>(p + kBlock - c.Written) + 2 * kTermCapacity <=
             static_cast<size_t>(buffer_end - c.Out) &&
         (!kCollect || static_cast<size_t>(pending_end - c.Pending) >= 2 * kQueue)) {
    // The full groups of the blocks before are looked up and written, the
    // rest wait for more: a group's words were stored a block ago, and are
    // read back whole, not from stores still on their way.
    given_back = LookUpGroups<kKeep, kCollect, kStops, kLatin>(ix, q, groups, looked, written, c);
    if (kStops && given_back != kNoneGivenBack) break;
    __builtin_prefetch(p + kAhead);
    const __m512i x = _mm512_loadu_si512(p);
    const __mmask64 low = _mm512_cmplt_epu8_mask(x, _mm512_set1_epi8(64));
    const __m512i cls = _mm512_permutexvar_epi8(x, class_table);
    const uint64_t delims = _mm512_mask_test_epi8_mask(low, cls, _mm512_set1_epi8(kGapBit));
    const uint64_t line_ends = _mm512_mask_test_epi8_mask(low, cls, _mm512_set1_epi8(kLineBit));
    uint64_t odd = _mm512_mask_test_epi8_mask(low, cls, _mm512_set1_epi8(kOddBit));
    uint64_t delims_wide = 0, pair_edge = 0;
    const uint64_t high = kUtf8 ? _mm512_movepi8_mask(x) : 0;
    if (kLatin && high != 0) {
      // Each byte's next, 16 of which are readable past the block.
      const __m512i y = _mm512_loadu_si512(p + 1);
      const uint64_t letter = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC3))) &
                              _mm512_cmpeq_epi8_mask(_mm512_and_si512(y, _mm512_set1_epi8(static_cast<char>(0xC0))),
                                                     _mm512_set1_epi8(static_cast<char>(0x80))) &
                              ~_mm512_cmpeq_epi8_mask(_mm512_and_si512(y, _mm512_set1_epi8(static_cast<char>(0xDF))),
                                                      _mm512_set1_epi8(static_cast<char>(0x97)));
      const uint64_t space = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(static_cast<char>(0xC2))) &
                             (_mm512_cmpeq_epi8_mask(y, _mm512_set1_epi8(static_cast<char>(0xA0))) |
                              _mm512_cmpeq_epi8_mask(y, _mm512_set1_epi8(static_cast<char>(0xAB))) |
                              _mm512_cmpeq_epi8_mask(y, _mm512_set1_epi8(static_cast<char>(0xBB))));
      delims_wide = space | space << 1;
      odd |= high & ~(letter | letter << 1 | delims_wide);
      // A pair the block's end cuts waits for the next block, as a lone CR there does.
      pair_edge = (letter | space) & (uint64_t{1} << 63);
    } else if (kUtf8 && !kLatin) {
      odd |= high;
    }
    uint64_t gap, pair_crs = 0, edge = pair_edge;
    if (kLfText) {
      gap = delims | delims_wide | line_ends;
    } else {
      const uint64_t lfs = _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\n'));
      pair_crs = line_ends & (lfs >> 1);
      odd &= ~(pair_crs << 1);
      // A CR without its LF stops the run; one in the last byte waits for the next block.
      const uint64_t lone = line_ends & ~pair_crs;
      edge |= lone & (uint64_t{1} << 63);
      odd |= lone & ~edge;
      gap = delims | delims_wide | line_ends | pair_crs << 1;
    }
    const uint64_t word = ~gap;
    const uint64_t stops = odd | edge;
    const unsigned limit = stops != 0 ? static_cast<unsigned>(__builtin_ctzll(stops)) : 64;
    const uint64_t starts = word & ~(word << 1);
    // The byte after each word, for the words whole before LIMIT: a word
    // that holds a byte of ODD, or runs past the block, has none.
    uint64_t ends = gap & (word << 1);
    if (limit < 64) ends &= (uint64_t{2} << limit) - 1;
    unsigned n = static_cast<unsigned>(__builtin_popcountll(ends));

    alignas(64) uint8_t st[64], len[64];
    const __m512i sv = _mm512_maskz_compress_epi8(starts, iota);
    const __m512i lv = _mm512_sub_epi8(_mm512_maskz_compress_epi8(ends, iota), sv);
    _mm512_store_si512(st, sv);
    _mm512_store_si512(len, lv);
    // A word too long for any term goes to the byte path; so do the bytes from LIMIT on.
    const uint64_t whole = n == 0 ? 0 : ~uint64_t{0} >> (64 - n);
    const uint64_t too_long = _mm512_mask_cmpgt_epu8_mask(whole, lv, _mm512_set1_epi8(kTermCapacity));
    unsigned stop = limit;
    bool stopped = (odd >> (limit & 63) & 1) != 0 && limit < 64;
    if (too_long != 0) {
      n = static_cast<unsigned>(__builtin_ctzll(too_long));
      stop = st[n];
      stopped = true;
    } else {
      // The start of the first word not whole here, found from the masks
      // alone: the next block's place waits on it.
      const uint64_t next = _pdep_u64(uint64_t{1} << n, starts);
      if (next != 0 && static_cast<unsigned>(__builtin_ctzll(next)) < limit)
        stop = static_cast<unsigned>(__builtin_ctzll(next));
    }

    // The block's words join the queue, eight lanes at a time, each lane's
    // bytes taken from the block: every word lies whole in it.
    const __m512i block_at = _mm512_set1_epi64(reinterpret_cast<long long>(p));
    for (unsigned g = 0; g < n; g += 8) {
      const __m512i spread = _mm512_add_epi8(lane_of_byte, _mm512_set1_epi8(static_cast<char>(g)));
      const __m512i at = _mm512_add_epi8(_mm512_permutexvar_epi8(spread, sv), byte_of_lane);
      const __m512i length_bytes = _mm512_permutexvar_epi8(spread, lv);
      const __mmask64 in_a = _mm512_cmplt_epu8_mask(byte_of_lane, length_bytes);
      const __mmask64 in_b = _mm512_cmplt_epu8_mask(_mm512_add_epi8(byte_of_lane, k8), length_bytes);
      const unsigned to = q.Count + g;
      _mm512_storeu_si512(q.A + to, _mm512_maskz_permutexvar_epi8(in_a, at, x));
      _mm512_storeu_si512(q.B + to, _mm512_maskz_permutexvar_epi8(in_b, _mm512_add_epi8(at, k8), x));
      _mm512_storeu_si512(q.Length + to,
                          _mm512_cvtepu8_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(len + g))));
      _mm512_storeu_si512(
          q.At + to,
          _mm512_add_epi64(block_at, _mm512_cvtepu8_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(st + g)))));
    }
    q.Count += n;
    words += n;
    const uint64_t before = stop == 64 ? ~uint64_t{0} : (uint64_t{1} << stop) - 1;
    lines += static_cast<unsigned>(__builtin_popcountll((kLfText ? line_ends : pair_crs) & before));
    p += stop;
    if (stopped || stop == 0) break;
  }
  // The words left, then the delimiters and line ends up to where the run stops.
  if (given_back == kNoneGivenBack)
    given_back = LookUpGroups<kKeep, kCollect, kStops, kLatin>(ix, q, groups, looked, written, c);
  while (written < looked) WriteGroup(groups[written++ % kGroups], 8, c);
  if (given_back == kNoneGivenBack && q.Count != 0) {
    const unsigned taken = LookUp<kKeep, kCollect, kStops, kLatin>(ix, q, 0, q.Count, groups[0], c);
    WriteGroup(groups[0], taken, c);
    if (kStops && taken != q.Count) given_back = taken;
  }
  if (kStops && given_back != kNoneGivenBack) {
    // Stopped before a queued word: it and the words after it, with the line
    // ends among them, are given back uncounted.
    const unsigned char* const at = q.At[given_back];
    words -= q.Count - given_back;
    lines -= LinesIn<kLfText>(at, p);
    p = at;
  }
  const size_t tail = static_cast<size_t>(p - c.Written);
  std::memcpy(c.Out, c.Written, tail);
  c.Out += tail;
  assert(c.Out <= buffer_end);
  w.Length = static_cast<size_t>(c.Out - buffer);
  t.Counts.WordsProcessed += words;
  t.Counts.WordsFound += c.Found;
  t.Counts.LinesProcessed += lines;
  if (kCollect) CountPendingUnknown(*t.Unknown, noted, static_cast<size_t>(c.Pending - noted));
  return p;
}

template <EolMode kEol, CaseMode kCase, bool kUtf8, bool kStops>
LaneRunFn PickCollect(bool collect) {
  return collect ? LaneRun<kEol, kCase, true, kUtf8, kStops> : LaneRun<kEol, kCase, false, kUtf8, kStops>;
}

// UTF-8 text, bytes text with phrases, or plain bytes text.
template <EolMode kEol, CaseMode kCase>
LaneRunFn PickText(const TranslateConfig& c, bool collect) {
  // Without a special value no lookup stops the run, and the check for one is left out.
  if (c.Text == TextMode::kUtf8)
    return c.Index->Lanes.Special ? PickCollect<kEol, kCase, true, true>(collect)
                                  : PickCollect<kEol, kCase, true, false>(collect);
  return c.Index->Phrases ? PickCollect<kEol, kCase, false, true>(collect)
                          : PickCollect<kEol, kCase, false, false>(collect);
}
}  // namespace

LaneRunFn PickLaneRun(const Translation& t) {
  const TranslateConfig& c = *t.Config;
  // Phrases in UTF-8 text are the UTF-8 path's to match: a phrase's words
  // may hold any character.
  if (c.Path != ScanPath::kBest || c.Batched || (c.Index->Phrases && c.Text == TextMode::kUtf8) ||
      !c.Index->Lanes.Ready)
    return nullptr;
  static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                           __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
                           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
                           __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vpopcntdq") &&
                           __builtin_cpu_supports("bmi2");
  if (!have) return nullptr;
  // Made for classes where every byte from 64 up is a word character.
  const std::array<ByteClass, 256>& classes = ByteClasses(c.Eol);
  for (unsigned b = 64; b < 256; ++b)
    if (classes[b] != kWordChar) return nullptr;
  const bool collect = t.Unknown != nullptr;
  if (c.Eol == EolMode::kLf)
    return c.Case == CaseMode::kKeep ? PickText<EolMode::kLf, CaseMode::kKeep>(c, collect)
                                     : PickText<EolMode::kLf, CaseMode::kFold>(c, collect);
  return c.Case == CaseMode::kKeep ? PickText<EolMode::kCrLf, CaseMode::kKeep>(c, collect)
                                   : PickText<EolMode::kCrLf, CaseMode::kFold>(c, collect);
}

#else
LaneRunFn PickLaneRun(const Translation&) { return nullptr; }
#endif
