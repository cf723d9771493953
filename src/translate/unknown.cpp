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
  for (size_t i = 0; i < n; ++i) AddUnknown(u, words[i].A, words[i].B, words[i].Length);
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
        __builtin_prefetch(&slot->Length, 1);
      }
      const uint32_t number = by_part[i];
      const PieceWord& w = piece.Words[number];
      UnknownWord* into = UnknownSlot(part, WordHash(w.A, w.B, w.Length), w.A, w.B, w.Length);
      if (into == nullptr) {
        complete = false;
        continue;
      }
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
  size_t n = 0;
  for (const UnknownWords& part : shared.Parts) n += part.Used.size();
  if (!all.Reserve(n)) return false;
  for (const UnknownWords& part : shared.Parts)
    for (uint32_t at : part.Used) all.push_back(part.Table[at]);
  std::sort(all.begin(), all.end(), [](const UnknownWord& x, const UnknownWord& y) { return x.First < y.First; });
  return true;
}

namespace {
constexpr size_t kParts = SharedUnknown::kParts;
// The fewest words a stretch of the list is worth a helper for.
constexpr size_t kFewestPerStretch = 1024;
// The most stretches the list is ranked in: no more than the parts, so that
// one set of jobs serves both steps.
constexpr size_t kMostStretches = kParts;

// One step of the ranking: a part sorted into place, or a stretch of the
// list gathered from the sorted parts and sorted.
struct RankJob {
  const UnknownWords* Part = nullptr;         // the part to sort; none when gathering
  const UnknownWord* Sorted = nullptr;        // the sorted parts, one after another
  const size_t *Lo = nullptr, *Hi = nullptr;  // the stretch: where its words start and end in each part
  UnknownWord* Into = nullptr;
  bool Done = true;
};

void RankStep(void* arg) {
  RankJob& job = *static_cast<RankJob*>(arg);
  UnknownWord* out = job.Into;
  if (job.Part != nullptr) {
    // In the table's order, which reads it straight through; the sort sets the order.
    for (const UnknownWord& w : job.Part->Table)
      if (w.Length != 0) *out++ = w;
  } else {
    for (size_t k = 0; k < kParts; ++k) out = std::copy(job.Sorted + job.Lo[k], job.Sorted + job.Hi[k], out);
  }
  std::sort(job.Into, out, RanksBefore);
}

}  // namespace

size_t StretchesFor(size_t words, const WorkerPool* pool) {
  size_t threads = pool != nullptr ? pool->ThreadCount : 0;
  return std::max<size_t>(1, std::min({words / kFewestPerStretch, threads, kMostStretches}));
}

bool RankUnknown(const SharedUnknown& shared, WorkerPool* pool, BlockArray<UnknownWord>& ranked) {
  size_t runs[kParts + 1];
  runs[0] = 0;
  size_t biggest = 0;
  for (size_t k = 0; k < kParts; ++k) {
    runs[k + 1] = runs[k] + shared.Parts[k].Used.size();
    if (runs[k + 1] - runs[k] > runs[biggest + 1] - runs[biggest]) biggest = k;
  }
  const size_t n = runs[kParts];
  BlockArray<UnknownWord> sorted(ranked.Source);
  if (!ranked.Reserve(n) || !sorted.Reserve(n)) return false;
  ranked.Count = sorted.Count = n;
  const UnknownWord* const parts = sorted.data();
  RankJob jobs[kMostStretches];
  static_assert(kMostStretches >= kParts, "a job for each part");
  for (size_t k = 0; k < kParts; ++k) {
    jobs[k] = RankJob{};
    jobs[k].Part = &shared.Parts[k];
    jobs[k].Into = sorted.data() + runs[k];
  }
  RunEach(pool, RankStep, jobs, kParts);
  // The list is cut into stretches at words of the biggest part: a part holds
  // the words its hash picks, so any part's words cut the list about evenly.
  // Stretch J starts, in each part, at its first word that does not rank
  // before J's cutting word.
  const size_t stretches = StretchesFor(n, pool);
  size_t bounds[kMostStretches + 1][kParts];
  for (size_t k = 0; k < kParts; ++k) {
    bounds[0][k] = runs[k];
    bounds[stretches][k] = runs[k + 1];
  }
  const size_t biggest_size = runs[biggest + 1] - runs[biggest];
  for (size_t j = 1; j < stretches; ++j) {
    const UnknownWord& cut = parts[runs[biggest] + biggest_size * j / stretches];
    for (size_t k = 0; k < kParts; ++k)
      bounds[j][k] =
          static_cast<size_t>(std::lower_bound(parts + runs[k], parts + runs[k + 1], cut, RanksBefore) - parts);
  }
  size_t at = 0;
  for (size_t j = 0; j < stretches; ++j) {
    jobs[j] = RankJob{};
    jobs[j].Sorted = parts;
    jobs[j].Lo = bounds[j];
    jobs[j].Hi = bounds[j + 1];
    jobs[j].Into = ranked.data() + at;
    for (size_t k = 0; k < kParts; ++k) at += bounds[j + 1][k] - bounds[j][k];
  }
  assert(at == n);
  RunEach(pool, RankStep, jobs, stretches);
  return true;
}
