#include "translate/unknown.h"

#include <algorithm>


namespace {
constexpr size_t kFirstTableSize = 256;

unsigned ShiftFor(size_t table_size) { return 64 - static_cast<unsigned>(__builtin_ctzll(table_size)); }

// The slot of the word A, B in TABLE: where it is, or the free one where it goes.
size_t Probe(const std::vector<UnknownWord>& table, uint64_t a, uint64_t b, size_t length) {
  size_t mask = table.size() - 1;
  size_t slot = WordSlot(ShiftFor(table.size()), a, b, length);
  for (;; slot = (slot + 1) & mask) {
    const UnknownWord& w = table[slot];
    if (w.Length == 0 || (w.A == a && w.B == b && w.Length == length)) return slot;
  }
}

}  // namespace

void GrowUnknown(UnknownWords& u) {
  std::vector<UnknownWord> old;
  old.swap(u.Table);
  u.Table.assign(old.empty() ? kFirstTableSize : 2 * old.size(), UnknownWord{});
  for (uint32_t& at : u.Used) {
    const UnknownWord& w = old[at];
    size_t slot = Probe(u.Table, w.A, w.B, w.Length);
    u.Table[slot] = w;
    at = static_cast<uint32_t>(slot);
  }
}

void MergeUnknown(UnknownWords& into, const UnknownWords& from) {
  for (uint32_t at : from.Used) {
    const UnknownWord& w = from.Table[at];
    AddUnknown(into, w.A, w.B, w.Length, w.Count);
  }
  into.LongWords += from.LongWords;
}

void ClearUnknown(UnknownWords& u) {
  for (uint32_t at : u.Used) u.Table[at] = UnknownWord{};
  u.Used.clear();
  u.LongWords = 0;
}

uint64_t UnknownOccurrences(const UnknownWords& u) {
  uint64_t n = 0;
  for (uint32_t at : u.Used) n += u.Table[at].Count;
  return n;
}

std::vector<const UnknownWord*> UnknownInOrder(const UnknownWords& u) {
  std::vector<const UnknownWord*> order;
  order.reserve(u.Used.size());
  for (uint32_t at : u.Used) order.push_back(&u.Table[at]);
  return order;
}

std::vector<const UnknownWord*> UnknownByCount(const UnknownWords& u) {
  std::vector<const UnknownWord*> order = UnknownInOrder(u);
  std::stable_sort(order.begin(), order.end(),
                   [](const UnknownWord* x, const UnknownWord* y) { return x->Count > y->Count; });
  return order;
}
