#include "translate/unknown.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kFirstTableSize = 64;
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
  // Pieces start at different parts, so that helpers sharing at once seldom wait for each other.
  for (size_t step = 0; step < kParts; ++step) {
    const size_t k = (piece_number + step) % kParts;
    if (start[k] == start[k + 1]) continue;
    std::lock_guard<std::mutex> hold(shared.Locks[k]);
    UnknownWords& part = shared.Parts[k];
    for (size_t i = start[k]; i < start[k + 1]; ++i) {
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
// One step of the ranking: sorting a part into place, or merging two runs.
struct RankJob {
  const UnknownWords* Part = nullptr;                                    // the part to sort; none when merging
  const UnknownWord *From = nullptr, *Middle = nullptr, *End = nullptr;  // the two runs merged
  UnknownWord* Into = nullptr;
  bool Done = true;
};

void RankStep(void* arg) {
  RankJob& job = *static_cast<RankJob*>(arg);
  if (job.Part == nullptr) {
    std::merge(job.From, job.Middle, job.Middle, job.End, job.Into, RanksBefore);
    return;
  }
  UnknownWord* out = job.Into;
  // In the table's order, which reads it straight through; the sort sets the order.
  for (const UnknownWord& w : job.Part->Table)
    if (w.Length != 0) *out++ = w;
  std::sort(job.Into, out, RanksBefore);
}

// Runs JOBS[0..N) on POOL's threads, or here when there is none, and waits for them.
void RunSteps(RankJob* jobs, size_t n, WorkerPool* pool) {
  const bool side_by_side = pool != nullptr && pool->ThreadCount != 0 && n > 1;
  for (size_t i = 0; i < n; ++i) {
    if (side_by_side)
      PostJob(*pool, RankStep, &jobs[i], &jobs[i].Done);
    else
      RankStep(&jobs[i]);
  }
  if (side_by_side)
    for (size_t i = 0; i < n; ++i) WaitJob(*pool, &jobs[i].Done);
}
}  // namespace

bool RankUnknown(const SharedUnknown& shared, WorkerPool* pool, BlockArray<UnknownWord>& ranked) {
  constexpr size_t kParts = SharedUnknown::kParts;
  size_t runs[kParts + 1];
  runs[0] = 0;
  for (size_t k = 0; k < kParts; ++k) runs[k + 1] = runs[k] + shared.Parts[k].Used.size();
  const size_t n = runs[kParts];
  BlockArray<UnknownWord> other(ranked.Source);
  if (!ranked.Reserve(n) || !other.Reserve(n)) return false;
  ranked.Count = other.Count = n;
  UnknownWord* from = ranked.data();
  UnknownWord* into = other.data();
  RankJob jobs[kParts];
  for (size_t k = 0; k < kParts; ++k) {
    jobs[k] = RankJob{};
    jobs[k].Part = &shared.Parts[k];
    jobs[k].Into = from + runs[k];
  }
  RunSteps(jobs, kParts, pool);
  // Two runs become one, until one is left.
  for (size_t count = kParts; count > 1; count /= 2) {
    for (size_t j = 0; j < count / 2; ++j) {
      jobs[j] = RankJob{};
      jobs[j].From = from + runs[2 * j];
      jobs[j].Middle = from + runs[2 * j + 1];
      jobs[j].End = from + runs[2 * j + 2];
      jobs[j].Into = into + runs[2 * j];
      runs[j] = runs[2 * j];
    }
    runs[count / 2] = n;
    RunSteps(jobs, count / 2, pool);
    std::swap(from, into);
  }
  if (from != ranked.data()) ranked = std::move(other);
  return true;
}
