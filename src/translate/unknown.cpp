#include "translate/unknown.h"

#include <algorithm>

namespace {
constexpr size_t kFirstTableSize = 64;
static_assert((SharedUnknown::kParts & (SharedUnknown::kParts - 1)) == 0, "parts are chosen by hash bits");

// The part of SHARED a word goes to: middle bits of the hash whose high bits
// pick its slot in the part, so that the two choices do not go together.
size_t PartOf(const UnknownWord& w) { return (KeyHash(w.A, w.B, w.Length) >> 24) & (SharedUnknown::kParts - 1); }
}  // namespace

void GrowUnknown(UnknownWords& u) {
  std::vector<UnknownWord> old;
  old.swap(u.Table);
  u.Table.assign(old.empty() ? kFirstTableSize : 2 * old.size(), UnknownWord{});
  size_t mask = u.Table.size() - 1;
  unsigned shift = 64 - static_cast<unsigned>(__builtin_ctzll(u.Table.size()));
  for (uint32_t& at : u.Used) {
    const UnknownWord& w = old[at];
    size_t slot = KeyHash(w.A, w.B, w.Length) >> shift;
    while (u.Table[slot].Length != 0) slot = (slot + 1) & mask;
    u.Table[slot] = w;
    at = static_cast<uint32_t>(slot);
  }
}

void CountPendingUnknown(UnknownWords& u, const PendingWord* words, size_t n) {
  for (size_t i = 0; i < n; ++i) AddUnknown(u, words[i].A, words[i].B, words[i].Length);
}

void ClearUnknown(UnknownWords& u) {
  for (uint32_t at : u.Used) u.Table[at] = UnknownWord{};
  u.Used.clear();
  u.LongWords = 0;
}

void ShareUnknown(SharedUnknown& shared, const UnknownWords& piece, uint64_t piece_number) {
  // A piece's words come first by part, so that each lock is taken once.
  std::vector<const UnknownWord*> by_part[SharedUnknown::kParts];
  for (uint32_t at : piece.Used) {
    const UnknownWord& w = piece.Table[at];
    by_part[PartOf(w)].push_back(&w);
  }
  for (size_t k = 0; k < SharedUnknown::kParts; ++k) {
    if (by_part[k].empty()) continue;
    std::lock_guard<std::mutex> hold(shared.Locks[k]);
    for (const UnknownWord* w : by_part[k]) {
      UnknownWord& into = UnknownSlot(shared.Parts[k], w->A, w->B, w->Length);
      into.Count += w->Count;
      // Pieces hold under 2^32 words, so the piece's number leads.
      into.First = std::min(into.First, piece_number << 32 | w->First);
    }
  }
  std::lock_guard<std::mutex> hold(shared.LongLock);
  shared.LongWords += piece.LongWords;
}

std::vector<UnknownWord> UnknownInOrder(const SharedUnknown& shared) {
  std::vector<UnknownWord> all;
  for (const UnknownWords& part : shared.Parts)
    for (uint32_t at : part.Used) all.push_back(part.Table[at]);
  std::sort(all.begin(), all.end(), [](const UnknownWord& x, const UnknownWord& y) { return x.First < y.First; });
  return all;
}

std::vector<UnknownWord> UnknownByCount(const SharedUnknown& shared) {
  std::vector<UnknownWord> all = UnknownInOrder(shared);
  std::stable_sort(all.begin(), all.end(),
                   [](const UnknownWord& x, const UnknownWord& y) { return x.Count > y.Count; });
  return all;
}
