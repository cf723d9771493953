#include "translate/unknown.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {
constexpr size_t kFirstTableSize = 64;
constexpr size_t kShareAhead = 8;  // words between a slot's prefetch and its use
static_assert((SharedUnknown::kParts & (SharedUnknown::kParts - 1)) == 0, "parts are chosen by hash bits");

// The part of SHARED a word goes to: middle bits of the hash whose high bits
// pick its slot in the part, so that the two choices do not go together.
size_t PartOf(const PieceWord& w) { return (WordHash(w.A, w.B, w.Length) >> 24) & (SharedUnknown::kParts - 1); }
}  // namespace

namespace {
// CountPendingUnknown word by word, as the memory allows.
void CountEach(PieceUnknown& u, const PendingWord* words, size_t n) {
  for (size_t i = 0; i < n; ++i) AddUnknown(u, words[i].A, words[i].B, words[i].Length);
}
}  // namespace

bool GrowUnknown(UnknownWords& u) {
  size_t size = u.Table.empty() ? kFirstTableSize : 2 * u.Table.size();
  BlockArray<UnknownWord> grown(u.Table.Source);
  if (!grown.assign(size, UnknownWord{}) || !u.Used.Reserve(size / 2)) {
    u.NoMemory = true;
    return false;
  }
  size_t mask = size - 1;
  for (uint32_t& at : u.Used) {
    const UnknownWord& w = u.Table[at];
    size_t slot = FirstSlot(WordHash(w.A, w.B, w.Length), size);
    while (grown[slot].Length != 0) slot = (slot + 1) & mask;
    grown[slot] = w;
    at = static_cast<uint32_t>(slot);
  }
  u.Table = std::move(grown);
  return true;
}

bool GrowPieceUnknown(PieceUnknown& u) {
  size_t size = u.Slots.empty() ? kFirstTableSize : 2 * u.Slots.size();
  BlockArray<uint32_t> grown(u.Slots.Source);
  if (!grown.assign(size, 0) || !u.Words.Reserve(size / 2)) {
    u.NoMemory = true;
    return false;
  }
  size_t mask = size - 1;
  for (size_t i = 0; i < u.Words.size(); ++i) {
    const PieceWord& w = u.Words[i];
    size_t slot = FirstSlot(WordHash(w.A, w.B, w.Length), size);
    while (grown[slot] != 0) slot = (slot + 1) & mask;
    grown[slot] = static_cast<uint32_t>(i + 1);
  }
  u.Slots = std::move(grown);
  return true;
}

void CountPendingUnknown(PieceUnknown& u, const PendingWord* words, size_t n) {
  if (n == 0) return;
  // Room for them all first, so that the loop takes the table's size and
  // its shift once: the words a piece holds come again and again, and most
  // are found at their first slot.
  while (2 * (u.Words.size() + n) > u.Slots.size())
    if (!GrowPieceUnknown(u)) return CountEach(u, words, n);
  const unsigned shift = 64 - static_cast<unsigned>(__builtin_ctzll(u.Slots.size()));
  const size_t mask = u.Slots.size() - 1;
  uint32_t* const slots = u.Slots.data();
  for (size_t i = 0; i < n; ++i) {
    const PendingWord& p = words[i];
    for (size_t slot = WordHash(p.A, p.B, p.Length) >> shift;; slot = (slot + 1) & mask) {
      const uint32_t k = slots[slot];
      if (k == 0) {
        // Words has room for half the table, which stays at most half full.
        slots[slot] = static_cast<uint32_t>(u.Words.size() + 1);
        u.Words.push_back(PieceWord{p.A, p.B, 1, static_cast<uint32_t>(p.Length)});
        break;
      }
      PieceWord& w = u.Words[k - 1];
      if (w.A == p.A && w.B == p.B && w.Length == p.Length) {
        ++w.Count;
        break;
      }
    }
  }
}

void ClearUnknown(PieceUnknown& u) {
  // Fewer words than slots: each one's slot found again, rather than all cleared.
  if (!u.Slots.empty()) {
    const size_t mask = u.Slots.size() - 1;
    if (4 * u.Words.size() < u.Slots.size()) {
      for (const PieceWord& w : u.Words)
        for (size_t slot = FirstSlot(WordHash(w.A, w.B, w.Length), u.Slots.size()); u.Slots[slot] != 0;
             slot = (slot + 1) & mask)
          u.Slots[slot] = 0;
    } else {
      std::memset(u.Slots.data(), 0, u.Slots.size() * sizeof(uint32_t));
    }
  }
  u.Words.Shrink(0);
  u.LongWords = 0;
  u.NoMemory = false;
}

void ShareUnknown(SharedUnknown& shared, PieceUnknown& piece, uint64_t piece_number) {
  constexpr size_t kParts = SharedUnknown::kParts;
  bool complete = !piece.NoMemory;
  // The words sorted by part in one pass, so that each lock is taken once.
  const size_t n = piece.Words.size();
  if (!piece.ByPart.Reserve(n)) {
    shared.NoMemory = true;
    return;
  }
  size_t start[kParts + 1] = {};
  for (const PieceWord& w : piece.Words) ++start[PartOf(w) + 1];
  for (size_t k = 0; k < kParts; ++k) start[k + 1] += start[k];
  size_t fill[kParts];
  std::copy(start, start + kParts, fill);
  uint32_t* by_part = piece.ByPart.data();
  for (size_t i = 0; i < n; ++i) by_part[fill[PartOf(piece.Words[i])]++] = static_cast<uint32_t>(i);
  // Pieces start at different parts, and a part another helper holds is
  // left for a second round, so that helpers sharing at once seldom wait for
  // each other.
  bool later[kParts] = {};
  for (size_t step = 0; step < 2 * kParts; ++step) {
    const size_t k = (piece_number + step) % kParts;
    if (start[k] == start[k + 1]) continue;
    std::unique_lock<std::mutex> hold(shared.Locks[k], std::defer_lock);
    if (step < kParts) {
      if (!hold.try_lock()) {
        later[k] = true;
        continue;
      }
    } else {
      if (!later[k]) continue;
      hold.lock();
    }
    UnknownWords& part = shared.Parts[k];
    for (size_t i = start[k]; i < start[k + 1]; ++i) {
      // The part's table is far larger than a cache: a later word's slot is
      // asked for ahead, so that the misses overlap.
      if (i + kShareAhead < start[k + 1] && !part.Table.empty()) {
        const PieceWord& ahead = piece.Words[by_part[i + kShareAhead]];
        const UnknownWord* slot = &part.Table[FirstSlot(WordHash(ahead.A, ahead.B, ahead.Length), part.Table.size())];
        __builtin_prefetch(slot, 1);
      }
      const uint32_t number = by_part[i];
      const PieceWord& w = piece.Words[number];
      UnknownWord* into = UnknownSlot(part, WordHash(w.A, w.B, w.Length), w.A, w.B, w.Length);
      if (into == nullptr) {
        complete = false;
        continue;
      }
      assert(into->Count <= kMostUnknownCount - w.Count);
      into->Count += w.Count;
      // Pieces hold under 2^32 words, so the piece's number leads.
      into->First = std::min(into->First, piece_number << 32 | number);
    }
  }
  if (!complete) shared.NoMemory = true;
  std::lock_guard<std::mutex> hold(shared.LongLock);
  shared.LongWords += piece.LongWords;
}

bool UnknownInOrder(const SharedUnknown& shared, BlockArray<UnknownWord>& all) {
  if (!all.Reserve(DistinctUnknown(shared))) return false;
  for (const UnknownWords& part : shared.Parts)
    for (uint32_t at : part.Used) all.push_back(part.Table[at]);
  std::sort(all.begin(), all.end(), [](const UnknownWord& x, const UnknownWord& y) { return x.First < y.First; });
  return true;
}

namespace {
constexpr size_t kParts = SharedUnknown::kParts;
// The fewest words a stretch of the list is worth a helper for.
constexpr size_t kFewestPerStretch = 1024;

// RanksBefore as a callable the sorts and searches can inline.
constexpr auto kRanks = [](const UnknownWord& x, const UnknownWord& y) { return RanksBefore(x, y); };

struct RankJob {
  UnknownWords* Part = nullptr;
  bool Done = true;
};

// Moves a part's words to the start of its table, each to a slot already
// read, and sorts them there: no room is needed beside the table.
void RankPart(void* arg) {
  UnknownWords& part = *static_cast<RankJob*>(arg)->Part;
  UnknownWord* const table = part.Table.data();
  const size_t n = part.Used.size();
  if (n == 0) return;  // an empty part stays a table
  if (!part.Ranked) {
    size_t kept = 0;
    for (size_t i = 0; kept < n; ++i)
      if (table[i].Length != 0) table[kept++] = table[i];
    part.Ranked = true;
  }
  std::sort(table, table + n, kRanks);
  // The words' places, for whoever reads the part in the order they came.
  for (size_t i = 0; i < n; ++i) part.Used[i] = static_cast<uint32_t>(i);
}

// True when run X's next word ranks after run Y's: the heap's order.
bool After(const RankedCursor::Run& x, const RankedCursor::Run& y) { return kRanks(*y.At, *x.At); }

// Moves the run at HEAP[AT] down to its place in the heap of N runs.
void SiftDown(RankedCursor::Run* heap, size_t n, size_t at) {
  for (;;) {
    size_t least = at, left = 2 * at + 1, right = left + 1;
    if (left < n && After(heap[least], heap[left])) least = left;
    if (right < n && After(heap[least], heap[right])) least = right;
    if (least == at) return;
    std::swap(heap[at], heap[least]);
    at = least;
  }
}
}  // namespace

void RankParts(SharedUnknown& shared, WorkerPool* pool) {
  RankJob jobs[kParts];
  for (size_t k = 0; k < kParts; ++k) jobs[k].Part = &shared.Parts[k];
  RunEach(pool, RankPart, jobs, kParts);
}

size_t StretchesFor(size_t words, const WorkerPool* pool) {
  size_t threads = pool != nullptr ? pool->ThreadCount : 0;
  return std::max<size_t>(1, std::min({words / kFewestPerStretch, threads, kMostStretches}));
}

void CutRanked(const SharedUnknown& shared, size_t n, UnknownStretch* stretches) {
  assert(n >= 1 && n <= kMostStretches);
  size_t biggest = 0;
  for (size_t k = 0; k < kParts; ++k) {
    assert(shared.Parts[k].Ranked || shared.Parts[k].Used.empty());
    if (shared.Parts[k].Used.size() > shared.Parts[biggest].Used.size()) biggest = k;
  }
  // The list is cut at words of the biggest part: a part holds the words its
  // hash picks, so any part's words cut the list about evenly. Stretch J
  // starts, in each part, at its first word that does not rank before J's
  // cutting word.
  const size_t biggest_size = shared.Parts[biggest].Used.size();
  for (size_t k = 0; k < kParts; ++k) {
    stretches[0].Lo[k] = 0;
    stretches[n - 1].Hi[k] = shared.Parts[k].Used.size();
  }
  for (size_t j = 1; j < n; ++j) {
    const UnknownWord& cut = RankedPart(shared, biggest)[biggest_size * j / n];
    for (size_t k = 0; k < kParts; ++k) {
      const UnknownWord* part = RankedPart(shared, k);
      size_t at = static_cast<size_t>(std::lower_bound(part, part + shared.Parts[k].Used.size(), cut, kRanks) - part);
      stretches[j - 1].Hi[k] = stretches[j].Lo[k] = at;
    }
  }
}

RankedCursor StartRanked(const SharedUnknown& shared, const UnknownStretch& stretch) {
  RankedCursor c;
  for (size_t k = 0; k < kParts; ++k)
    if (stretch.Lo[k] < stretch.Hi[k])
      c.Heap[c.Count++] =
          RankedCursor::Run{RankedPart(shared, k) + stretch.Lo[k], RankedPart(shared, k) + stretch.Hi[k]};
  for (size_t at = c.Count / 2; at-- > 0;) SiftDown(c.Heap, c.Count, at);
  return c;
}

const UnknownWord* NextRanked(RankedCursor& c) {
  if (c.Count == 0) return nullptr;
  RankedCursor::Run& top = c.Heap[0];
  const UnknownWord* word = top.At++;
  if (top.At == top.End) top = c.Heap[--c.Count];
  SiftDown(c.Heap, c.Count, 0);
  return word;
}
