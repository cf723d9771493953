#include "translate/unknown.h"

#include <algorithm>

namespace {
constexpr size_t kFirstTableSize = 64;
static_assert((SharedUnknown::kParts & (SharedUnknown::kParts - 1)) == 0, "parts are chosen by hash bits");

// The part of SHARED a word goes to: middle bits of the hash whose high bits
// pick its slot in the part, so that the two choices do not go together.
size_t PartOf(const UnknownWord& w) { return (WordHash(w.A, w.B, w.Length) >> 24) & (SharedUnknown::kParts - 1); }
}  // namespace

bool GrowUnknown(UnknownWords& u) {
  size_t size = u.Table.empty() ? kFirstTableSize : 2 * u.Table.size();
  BlockArray<UnknownWord> grown(u.Table.Source);
  if (!grown.assign(size, UnknownWord{}) || !u.Used.Reserve(size / 2)) {
    u.NoMemory = true;
    return false;
  }
  size_t mask = size - 1;
  unsigned shift = 64 - static_cast<unsigned>(__builtin_ctzll(size));
  for (uint32_t& at : u.Used) {
    const UnknownWord& w = u.Table[at];
    size_t slot = WordHash(w.A, w.B, w.Length) >> shift;
    while (grown[slot].Length != 0) slot = (slot + 1) & mask;
    grown[slot] = w;
    at = static_cast<uint32_t>(slot);
  }
  u.Table = std::move(grown);
  return true;
}

void CountPendingUnknown(UnknownWords& u, const PendingWord* words, size_t n) {
  for (size_t i = 0; i < n; ++i) AddUnknown(u, words[i].A, words[i].B, words[i].Length);
}

void ClearUnknown(UnknownWords& u) {
  for (uint32_t at : u.Used) u.Table[at] = UnknownWord{};
  u.Used.Shrink(0);
  u.LongWords = 0;
  u.NoMemory = false;
}

void ShareUnknown(SharedUnknown& shared, const UnknownWords& piece, uint64_t piece_number) {
  bool complete = !piece.NoMemory;
  // Part by part, so that each lock is taken once and nothing is asked of memory here.
  for (size_t k = 0; k < SharedUnknown::kParts; ++k) {
    std::lock_guard<std::mutex> hold(shared.Locks[k]);
    for (uint32_t at : piece.Used) {
      const UnknownWord& w = piece.Table[at];
      if (PartOf(w) != k) continue;
      UnknownWord* into = UnknownSlot(shared.Parts[k], w.A, w.B, w.Length);
      if (into == nullptr) {
        complete = false;
        continue;
      }
      into->Count += w.Count;
      // Pieces hold under 2^32 words, so the piece's number leads.
      into->First = std::min(into->First, piece_number << 32 | w.First);
    }
  }
  std::lock_guard<std::mutex> hold(shared.LongLock);
  shared.LongWords += piece.LongWords;
  if (!complete) shared.NoMemory = true;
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

bool UnknownByCount(const SharedUnknown& shared, BlockArray<UnknownWord>& all) {
  if (!UnknownInOrder(shared, all)) return false;
  // Sorted in place, by count and then by first appearance, so that no more memory is asked for.
  std::sort(all.begin(), all.end(), [](const UnknownWord& x, const UnknownWord& y) {
    return x.Count != y.Count ? x.Count > y.Count : x.First < y.First;
  });
  return true;
}
