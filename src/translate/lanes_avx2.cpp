#include "translate/lanes_avx2.h"

#include <cassert>
#include <cstring>

#include "translate/scanner.h"

#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
#include <immintrin.h>

// Every function below runs only where PickAvx2LaneRun found these features.
#define LEXIVERT_AVX2_LANES __attribute__((target("avx2,bmi,bmi2,popcnt")))

namespace {
// A block: 64 bytes classified at once, as two vectors of 32. Its words are
// read 16 bytes at a time from their starts, so 16 bytes past it must be
// readable.
constexpr size_t kBlock = 64;
constexpr size_t kBlockIn = kBlock + kTermCapacity;
// The most a block writes: a term for each of its 32 words at most, its
// delimiters and line ends, and a 16-byte copy past the end.
constexpr size_t kBlockWords = kBlock / 2;
constexpr size_t kBlockOut = kBlockWords * kTermCapacity + kBlock + 2 * kTermCapacity;
static_assert(kMostPendingWords >= kBlockWords, "a block's unknown words fit the room for them");

// Read ahead of the block, so that the text comes from memory before it is needed.
constexpr size_t kAhead = 512;

// Words looked up together: two vectors of four.
constexpr unsigned kGroup = 8;

// The words read and not yet looked up, in their order: groups of eight are
// looked up as they fill, whichever blocks their words came from.
// A ring, so that a block's looked-up words are not moved down: groups are
// taken from a multiple of eight, so a group's whole-vector loads never wrap.
constexpr size_t kQueue = 64;
static_assert((kQueue & (kQueue - 1)) == 0 && kQueue % kGroup == 0, "groups lie whole in the ring");
static_assert(kQueue >= kGroup - 1 + kBlockWords, "7 left and a block's words fit");
// The unknown words a block may note: 7 left, a block's, and a last group's stores.
constexpr size_t kMostNoted = kGroup + kBlockWords + kGroup;
struct WordQueue {
  alignas(32) uint64_t A[kQueue], B[kQueue], Length[kQueue];  // bytes as they came, zero padded
  alignas(32) uint64_t Slot[kQueue], Found[kQueue];  // the slot of a key with the word's first 8 bytes, if one (~0)
  alignas(32) const unsigned char* At[kQueue];
  unsigned Head = 0, Tail = 0;  // counted from the start, taken modulo kQueue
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
  const int* Values;
  const char* Terms;  // a value less its length is its entry's offset; its term is 16 bytes on
  uint64_t Count, Mul;
  uint64_t MulB;  // kLaneMulB * Mul
};

// The bytes of X that are FROM..FROM+25 (A..Z or a..z), as 0xFF: moved so
// that the 26 are the smallest signed bytes.
LEXIVERT_AVX2_LANES inline __m256i Letters(__m256i x, char from) {
  const __m256i moved = _mm256_sub_epi8(x, _mm256_set1_epi8(static_cast<char>(from - 128)));
  return _mm256_cmpgt_epi8(_mm256_set1_epi8(-128 + 26), moved);
}

// The four lanes of V that are not zero, as bits.
LEXIVERT_AVX2_LANES inline unsigned AnyLane(__m256i v) {
  const __m256i zero = _mm256_cmpeq_epi64(v, _mm256_setzero_si256());
  return ~static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(zero))) & 0xF;
}

LEXIVERT_AVX2_LANES inline unsigned LaneBits(__m256i mask) {
  return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(mask)));
}

// What a word's first byte loses to be raised: nothing, or 32.
alignas(16) constexpr uint8_t kRaiseFirst[2][16] = {{0}, {32}};

// Looks up the COUNT (1 to 8) words at Q's FIRST, and writes each one's
// delimiters and line ends before it, then its term or the word itself.
template <bool kKeep, bool kCollect>
LEXIVERT_AVX2_LANES inline __attribute__((always_inline)) void LookUpAndWrite(const LaneIndex& ix, const WordQueue& q,
                                                                              unsigned first, unsigned count,
                                                                              LaneCursor& c) {
  const __m256i zero = _mm256_setzero_si256(), k32 = _mm256_set1_epi8(32);
  const __m256i seven = _mm256_set1_epi64x(7), low_five = _mm256_set1_epi64x(31);

  // What each word writes: its term in the index's entry, or the word
  // itself, staged here 16 bytes a lane.
  alignas(32) char stage[kGroup][kTermCapacity];
  alignas(32) const char* source[kGroup];
  alignas(32) uint64_t output_length[kGroup];
  alignas(32) uint64_t folded_a[kCollect ? kGroup : 1], folded_b[kCollect ? kGroup : 1];
  unsigned hit = 0, first_raised = 0, all_raised = 0;
  for (unsigned half = 0; half < 2; ++half) {
    const unsigned at = first + 4 * half;
    const __m256i valid =
        _mm256_cmpgt_epi64(_mm256_set1_epi64x(static_cast<long long>(count) - 4 * half), _mm256_set_epi64x(3, 2, 1, 0));
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.A + at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.B + at));
    const __m256i length = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.Length + at));
    const __m256i caps_a = Letters(a, 'A'), caps_b = Letters(b, 'A');
    const __m256i fa = _mm256_add_epi8(a, _mm256_and_si256(caps_a, k32));
    const __m256i fb = _mm256_add_epi8(b, _mm256_and_si256(caps_b, k32));

    // The two slots of each word, worked out as it joined the queue; the
    // term from the one whose key's first 8 bytes are the word's. The lanes
    // past COUNT look in slot 0, and are not taken.
    const __m256i slot = _mm256_and_si256(valid, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.Slot + at)));
    __m256i found = _mm256_and_si256(valid, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q.Found + at)));
    const __m256i long_found = _mm256_and_si256(found, _mm256_cmpgt_epi64(length, seven));
    if (!_mm256_testz_si256(long_found, long_found)) {
      const __m256i kb = _mm256_i64gather_epi64(ix.KeyB, slot, 8);
      found = _mm256_andnot_si256(_mm256_andnot_si256(_mm256_cmpeq_epi64(kb, fb), long_found), found);
    }
    const __m256i value = _mm256_cvtepu32_epi64(_mm256_i64gather_epi32(ix.Values, slot, 4));

    const __m256i wa = kKeep ? a : fa, wb = kKeep ? b : fb;
    const __m256i ab_low = _mm256_unpacklo_epi64(wa, wb), ab_high = _mm256_unpackhi_epi64(wa, wb);
    _mm256_store_si256(reinterpret_cast<__m256i*>(stage[4 * half]), _mm256_permute2x128_si256(ab_low, ab_high, 0x20));
    _mm256_store_si256(reinterpret_cast<__m256i*>(stage[4 * half + 2]),
                       _mm256_permute2x128_si256(ab_low, ab_high, 0x31));
    const __m256i staged = _mm256_add_epi64(_mm256_set1_epi64x(reinterpret_cast<long long>(stage[4 * half])),
                                            _mm256_set_epi64x(48, 32, 16, 0));
    const __m256i term = _mm256_add_epi64(_mm256_set1_epi64x(reinterpret_cast<long long>(ix.Terms)),
                                          _mm256_andnot_si256(low_five, value));
    _mm256_store_si256(reinterpret_cast<__m256i*>(source + 4 * half), _mm256_blendv_epi8(staged, term, found));
    _mm256_store_si256(reinterpret_cast<__m256i*>(output_length + 4 * half),
                       _mm256_blendv_epi8(length, _mm256_and_si256(value, low_five), found));
    if (kCollect) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(folded_a + 4 * half), fa);
      _mm256_store_si256(reinterpret_cast<__m256i*>(folded_b + 4 * half), fb);
    }
    // The words whose term has its first letter raised, or all of them.
    const unsigned hit4 = LaneBits(found);
    if (kKeep) {
      const unsigned first_capital =
          static_cast<unsigned>(_pext_u32(static_cast<unsigned>(_mm256_movemask_epi8(caps_a)), 0x01010101u));
      // Each lane's capitals, a byte's -1 each, summed by a sum of differences.
      const __m256i capitals = _mm256_sad_epu8(_mm256_sub_epi8(_mm256_sub_epi8(zero, caps_a), caps_b), zero);
      const unsigned small = AnyLane(_mm256_or_si256(Letters(a, 'a'), Letters(b, 'a')));
      // Two capitals and no small letter: all raised.
      const unsigned all = hit4 & LaneBits(_mm256_cmpgt_epi64(capitals, _mm256_set1_epi64x(1))) & ~small;
      all_raised |= all << 4 * half;
      first_raised |= (hit4 & first_capital & ~all) << 4 * half;
    } else {
      first_raised |= (hit4 & AnyLane(_mm256_or_si256(caps_a, caps_b))) << 4 * half;
    }
    hit |= hit4 << 4 * half;
  }
  c.Found += static_cast<unsigned>(__builtin_popcount(hit));
  if (kCollect) {
    // The unknown words as PendingWords, each one stored whatever it is (the
    // room for a group is kept), the place moved on past the unknown ones.
    static_assert(sizeof(PendingWord) == 24, "three words");
    const unsigned miss = ((1u << count) - 1) & ~hit;
    PendingWord* pending = c.Pending;
    for (unsigned i = 0; i < kGroup; ++i) {
      *pending = PendingWord{folded_a[i], folded_b[i], q.Length[first + i]};
      pending += miss >> i & 1;
    }
    c.Pending = pending;
  }
  // Each word's delimiters and line ends, then its term or the word.
  char* out = c.Out;
  const unsigned char* from = c.Written;
  for (unsigned i = 0; i < count; ++i) {
    const unsigned char* const at = q.At[first + i];
    const size_t gap_length = static_cast<size_t>(at - from);
    std::memcpy(out, from, kTermCapacity);
    if (__builtin_expect(gap_length > kTermCapacity, 0)) std::memcpy(out, from, gap_length);
    out += gap_length;
    // The first letter raised in the lanes, where the word's mask says so
    // and the term's first byte is small: no move out of the vector and back.
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source[i]));
    const __m128i raise = _mm_load_si128(reinterpret_cast<const __m128i*>(kRaiseFirst[first_raised >> i & 1]));
    const __m128i small_v = _mm_cmpgt_epi8(_mm_set1_epi8(-128 + 26), _mm_sub_epi8(v, _mm_set1_epi8('a' - 128)));
    v = _mm_sub_epi8(v, _mm_and_si128(small_v, raise));
    if (kKeep && __builtin_expect(all_raised >> i & 1, 0)) {
      const __m128i small = _mm_cmpgt_epi8(_mm_set1_epi8(-128 + 26), _mm_sub_epi8(v, _mm_set1_epi8('a' - 128)));
      v = _mm_sub_epi8(v, _mm_and_si128(small, _mm_set1_epi8(32)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    out += output_length[i];
    from = at + q.Length[first + i];
  }
  c.Out = out;
  c.Written = from;
}

// The bytes of a vector of 32 that are delimiters and line ends: a table
// for each low nibble holds one bit for each high nibble below 4 (bits 0 to
// 3 delimiters, 4 to 7 line ends); from 64 up every byte is a word character.
struct NibbleTables {
  __m256i Low, High;
};

LEXIVERT_AVX2_LANES inline void Classify(const NibbleTables& tables, __m256i x, uint32_t* gap, uint32_t* line) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i low = _mm256_shuffle_epi8(tables.Low, _mm256_and_si256(x, nibble));
  const __m256i high = _mm256_shuffle_epi8(tables.High, _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble));
  const __m256i d = _mm256_and_si256(low, high);
  const __m256i zero = _mm256_setzero_si256();
  *gap = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(d, nibble), zero)));
  *line = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_andnot_si256(nibble, d), zero)));
}

LEXIVERT_AVX2_LANES inline uint64_t Equal64(__m256i x0, __m256i x1, char c) {
  const __m256i v = _mm256_set1_epi8(c);
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x0, v))) |
         static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x1, v)))) << 32;
}

template <EolMode kEol, CaseMode kCase, bool kCollect>
LEXIVERT_AVX2_LANES const unsigned char* Avx2LaneRun(Translation& t, const unsigned char* p, const unsigned char* end) {
  constexpr bool kLfText = kEol == EolMode::kLf, kKeep = kCase == CaseMode::kKeep;
  OutputWriter& w = *t.Out;
  if (w.Capacity < kBlockOut) return p;
  char* const buffer = w.Buffer.get();
  char* const buffer_end = buffer + w.Capacity;
  const WordIndex& index = *t.Config->Index;
  const LaneTable& lanes = index.Lanes;
  // An index without keys has no entries (and no word is found): no pointer past null.
  const char* const terms = index.Entries.empty()
                                ? nullptr
                                : reinterpret_cast<const char*>(index.Entries.data()) + offsetof(IndexEntry, Dest);
  const LaneIndex ix{reinterpret_cast<const long long*>(lanes.KeyA.data()),
                     reinterpret_cast<const long long*>(lanes.KeyB.data()),
                     reinterpret_cast<const int*>(lanes.Value.data()),
                     terms,
                     lanes.Count,
                     lanes.Mul,
                     kLaneMulB * lanes.Mul};
  const std::array<ByteClass, 256>& classes = ByteClasses(kEol);
  alignas(32) uint8_t low_table[32] = {}, high_table[32] = {};
  for (unsigned c = 0; c < 64; ++c) {
    const uint8_t bit = static_cast<uint8_t>(classes[c] == kDelimiter ? 1u << (c >> 4)
                                             : classes[c] == kLineEnd ? 16u << (c >> 4)
                                                                      : 0);
    low_table[c & 15] |= bit;
    low_table[16 + (c & 15)] |= bit;
  }
  for (unsigned h = 0; h < 4; ++h) high_table[h] = high_table[16 + h] = static_cast<uint8_t>(0x11u << h);
  const NibbleTables tables{_mm256_load_si256(reinterpret_cast<const __m256i*>(low_table)),
                            _mm256_load_si256(reinterpret_cast<const __m256i*>(high_table))};

  constexpr size_t kPendingRoom = kCollect ? kMostPendingWords : 1;
  PendingWord noted[kPendingRoom];
  PendingWord* const pending_end = noted + kPendingRoom;
  LaneCursor c{buffer + w.Length, p, noted};
  WordQueue q;
  uint64_t words = 0, lines = 0;

  // Room for what the input from the last word written on may give, a
  // block's more, and a 16-byte copy past the end.
  while (static_cast<size_t>(end - p) >= kBlockIn &&
         kMostOutPerInByte * static_cast<size_t>(p + kBlock - c.Written) + 2 * kTermCapacity <=
             static_cast<size_t>(buffer_end - c.Out) &&
         (!kCollect || static_cast<size_t>(pending_end - c.Pending) >= kMostNoted)) {
    __builtin_prefetch(p + kAhead);
    const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    uint32_t gap0, line0, gap1, line1;
    Classify(tables, x0, &gap0, &line0);
    Classify(tables, x1, &gap1, &line1);
    // The block folded, and the 16 bytes past it that its last words may reach.
    alignas(32) uint8_t folded[kBlockIn];
    {
      const __m256i x2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + kBlockIn - 32));
      const __m256i k32 = _mm256_set1_epi8(32);
      _mm256_store_si256(reinterpret_cast<__m256i*>(folded),
                         _mm256_add_epi8(x0, _mm256_and_si256(Letters(x0, 'A'), k32)));
      _mm256_store_si256(reinterpret_cast<__m256i*>(folded + 32),
                         _mm256_add_epi8(x1, _mm256_and_si256(Letters(x1, 'A'), k32)));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(folded + kBlockIn - 32),
                          _mm256_add_epi8(x2, _mm256_and_si256(Letters(x2, 'A'), k32)));
    }
    const uint64_t delims = gap0 | static_cast<uint64_t>(gap1) << 32;
    const uint64_t line_ends = line0 | static_cast<uint64_t>(line1) << 32;
    // The word characters the byte path must see: NUL, which a zero-padded
    // key cannot hold; in CR LF text, LF, whose hint the byte path gives.
    uint64_t odd = Equal64(x0, x1, 0);
    if (!kLfText) odd |= Equal64(x0, x1, '\n');
    odd &= ~(delims | line_ends);
    uint64_t gap, pair_crs = 0, edge = 0;
    if (kLfText) {
      gap = delims | line_ends;
    } else {
      const uint64_t lfs = Equal64(x0, x1, '\n');
      pair_crs = line_ends & (lfs >> 1);
      odd &= ~(pair_crs << 1);
      // A CR without its LF stops the run; one in the last byte waits for the next block.
      const uint64_t lone = line_ends & ~pair_crs;
      edge = lone & (uint64_t{1} << 63);
      odd |= lone & ~edge;
      gap = delims | line_ends | pair_crs << 1;
    }
    const uint64_t word = ~gap;
    const uint64_t stops = odd | edge;
    const unsigned limit = stops != 0 ? static_cast<unsigned>(__builtin_ctzll(stops)) : 64;
    const uint64_t starts = word & ~(word << 1);
    // The byte after each word, for the words whole before LIMIT: a word
    // that holds a byte of ODD, or runs past the block, has none.
    uint64_t ends = gap & (word << 1);
    if (limit < 64) ends &= (uint64_t{2} << limit) - 1;
    const unsigned whole = static_cast<unsigned>(__builtin_popcountll(ends));

    // The block's words join the queue, walked by bit scans: each word's
    // start and the byte after it pair up, since the block starts with no
    // word cut.
    unsigned stop = limit;
    bool stopped = (odd >> (limit & 63) & 1) != 0 && limit < 64, too_long = false;
    uint64_t s = starts, e = ends;
    unsigned n = 0;
#pragma GCC unroll 8
    for (; n < whole; ++n) {
      const unsigned from = static_cast<unsigned>(_tzcnt_u64(s)), after = static_cast<unsigned>(_tzcnt_u64(e));
      s = _blsr_u64(s);
      e = _blsr_u64(e);
      const unsigned length = after - from;
      // A word too long for any term goes to the byte path; so do the bytes from LIMIT on.
      if (__builtin_expect(length > kTermCapacity, 0)) {
        stop = from;
        stopped = too_long = true;
        break;
      }
      uint64_t a, b, fa, fb;
      std::memcpy(&a, p + from, 8);
      std::memcpy(&b, p + from + 8, 8);
      std::memcpy(&fa, folded + from, 8);
      std::memcpy(&fb, folded + from + 8, 8);
      const unsigned to = (q.Tail + n) & (kQueue - 1);
      // The bits of each half that are the word's, without a branch on its
      // length (which of the two sides of 8 a word falls is not foreseeable).
      const int past_eight = static_cast<int>(length * 8) - 64;
      const unsigned a_bits = length * 8, b_bits = static_cast<unsigned>(past_eight & ~(past_eight >> 31));
      q.A[to] = _bzhi_u64(a, a_bits);
      q.B[to] = _bzhi_u64(b, b_bits);
      q.Length[to] = length;
      q.At[to] = p + from;
      // Its slots, by scalar multiplies, long before its group needs them.
      fa = _bzhi_u64(fa, a_bits);
      uint64_t at1, at2;
      // LaneHash's product spread over both halves, so that neither waits on the other.
      LaneSlots(fa * ix.Mul + _bzhi_u64(fb, b_bits) * ix.MulB, ix.Count, &at1, &at2);
      const bool in1 = static_cast<uint64_t>(ix.KeyA[at1]) == fa;
      const bool in2 = static_cast<uint64_t>(ix.KeyA[at2]) == fa;
      q.Slot[to] = in1 ? at1 : at2;
      q.Found[to] = 0 - static_cast<uint64_t>(in1 | in2);
    }
    // Else the start of the first word not whole here is the next block's place.
    if (!too_long && s != 0 && static_cast<unsigned>(_tzcnt_u64(s)) < limit)
      stop = static_cast<unsigned>(_tzcnt_u64(s));
    q.Tail += n;
    words += n;
    const uint64_t before = stop == 64 ? ~uint64_t{0} : (uint64_t{1} << stop) - 1;
    lines += static_cast<unsigned>(__builtin_popcountll((kLfText ? line_ends : pair_crs) & before));
    p += stop;
    // Each full group is looked up and written; the rest wait for more.
    for (; q.Tail - q.Head >= kGroup; q.Head += kGroup)
      LookUpAndWrite<kKeep, kCollect>(ix, q, q.Head & (kQueue - 1), kGroup, c);
    if (stopped || stop == 0) break;
  }
  // The words left, then the delimiters and line ends up to where the run stops.
  if (q.Tail != q.Head) LookUpAndWrite<kKeep, kCollect>(ix, q, q.Head & (kQueue - 1), q.Tail - q.Head, c);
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

[[maybe_unused]] bool NoMarkedValue(const LaneTable& lanes) {
  for (uint64_t i = 0; i < lanes.Count; ++i)
    if ((lanes.Value[i] & (kLaneSpecial | kLaneMore)) != 0) return false;
  return true;
}

template <EolMode kEol, CaseMode kCase>
LaneRunFn PickCollect(bool collect) {
  return collect ? Avx2LaneRun<kEol, kCase, true> : Avx2LaneRun<kEol, kCase, false>;
}
}  // namespace

LaneRunFn PickAvx2LaneRun(const Translation& t) {
  const TranslateConfig& c = *t.Config;
  // Phrases are matched longest run first, across delimiters: the fast run's
  // work; UTF-8 text has words of more than its byte classes.
  if ((c.Path != ScanPath::kBest && c.Path != ScanPath::kAvx2) || c.Batched || c.Index->Phrases ||
      c.Text == TextMode::kUtf8 || c.Index->Letters.Utf8 || !c.Index->Lanes.Ready)
    return nullptr;
  // Without phrases or UTF-8 no value is marked (kLaneSpecial): this run
  // writes every found term as its value gives it.
  assert(NoMarkedValue(c.Index->Lanes));
  static const bool have = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                           __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
  if (!have) return nullptr;
  // Made for classes where every byte from 64 up is a word character.
  const std::array<ByteClass, 256>& classes = ByteClasses(c.Eol);
  for (unsigned b = 64; b < 256; ++b)
    if (classes[b] != kWordChar) return nullptr;
  const bool collect = t.Unknown != nullptr;
  if (c.Eol == EolMode::kLf)
    return c.Case == CaseMode::kKeep ? PickCollect<EolMode::kLf, CaseMode::kKeep>(collect)
                                     : PickCollect<EolMode::kLf, CaseMode::kFold>(collect);
  return c.Case == CaseMode::kKeep ? PickCollect<EolMode::kCrLf, CaseMode::kKeep>(collect)
                                   : PickCollect<EolMode::kCrLf, CaseMode::kFold>(collect);
}

#else
LaneRunFn PickAvx2LaneRun(const Translation&) { return nullptr; }
#endif
