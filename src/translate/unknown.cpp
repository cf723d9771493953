#include "translate/unknown.h"

#include <algorithm>

#include "dictionary/index.h"

namespace {
constexpr size_t kFirstTableSize = 256;

unsigned ShiftFor(size_t table_size) { return 64 - static_cast<unsigned>(__builtin_ctzll(table_size)); }

// Puts word I of U into U's table, which has room.
void Place(UnknownWords& u, uint32_t i) {
  UnknownWord& w = u.Words[i];
  uint64_t mask = u.Table.size() - 1;
  uint64_t slot = WordSlot(ShiftFor(u.Table.size()), w.A, w.B, w.Length);
  while (u.Table[slot] != 0) slot = (slot + 1) & mask;
  u.Table[slot] = i + 1;
  w.Slot = static_cast<uint32_t>(slot);
}

// Doubles the table, at most half full afterwards.
void Grow(UnknownWords& u) {
  size_t size = u.Table.empty() ? kFirstTableSize : 2 * u.Table.size();
  u.Table.assign(size, 0);
  for (uint32_t i = 0; i < u.Words.size(); ++i) Place(u, i);
}
}  // namespace

void AddUnknown(UnknownWords& u, uint64_t a, uint64_t b, size_t length, uint64_t count) {
  if (2 * (u.Words.size() + 1) > u.Table.size()) Grow(u);
  uint64_t mask = u.Table.size() - 1;
  for (uint64_t slot = WordSlot(ShiftFor(u.Table.size()), a, b, length);; slot = (slot + 1) & mask) {
    uint32_t at = u.Table[slot];
    if (at == 0) {
      UnknownWord w;
      w.A = a;
      w.B = b;
      w.Length = static_cast<uint32_t>(length);
      w.Count = count;
      w.Slot = static_cast<uint32_t>(slot);
      u.Words.push_back(w);
      u.Table[slot] = static_cast<uint32_t>(u.Words.size());
      return;
    }
    UnknownWord& w = u.Words[at - 1];
    if (w.A == a && w.B == b && w.Length == length) {
      w.Count += count;
      return;
    }
  }
}

void MergeUnknown(UnknownWords& into, const UnknownWords& from) {
  for (const UnknownWord& w : from.Words) AddUnknown(into, w.A, w.B, w.Length, w.Count);
  into.LongWords += from.LongWords;
}

void ClearUnknown(UnknownWords& u) {
  for (const UnknownWord& w : u.Words) u.Table[w.Slot] = 0;
  u.Words.clear();
  u.LongWords = 0;
}

uint64_t UnknownOccurrences(const UnknownWords& u) {
  uint64_t n = 0;
  for (const UnknownWord& w : u.Words) n += w.Count;
  return n;
}

std::vector<const UnknownWord*> UnknownByCount(const UnknownWords& u) {
  std::vector<const UnknownWord*> order;
  order.reserve(u.Words.size());
  for (const UnknownWord& w : u.Words) order.push_back(&w);
  std::stable_sort(order.begin(), order.end(),
                   [](const UnknownWord* x, const UnknownWord* y) { return x->Count > y->Count; });
  return order;
}
