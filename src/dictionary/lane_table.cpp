#include "dictionary/lane_table.h"

#include <utility>

#include "dictionary/index.h"

namespace {
// The multipliers tried in turn until every key has a place.
constexpr uint64_t kMuls[] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                              0xFF51AFD7ED558CCDull};

// Keys a key may push on before the table is taken as too full.
constexpr int kMostKicks = 500;

// Below half full, two places a key almost always suffice; a little more
// room still makes a failed try rare.
unsigned ShiftFor(uint64_t keys) {
  unsigned bits = 4;
  while ((uint64_t{1} << bits) * 4 < keys * 9) ++bits;
  return 64 - bits;
}

// True when one of the LENGTH bytes of A, B is NUL.
bool HasNul(uint64_t a, uint64_t b, uint64_t length) {
  for (uint64_t i = 0; i < length; ++i)
    if (((i < 8 ? a >> (8 * i) : b >> (8 * (i - 8))) & 0xFF) == 0) return true;
  return false;
}

// Places SLOT, whose term has LENGTH bytes, pushing the keys in its way on
// to their other place.
bool Place(LaneTable& t, LaneSlot slot, uint8_t length) {
  uint64_t first, second;
  LaneSlots(LaneHash(slot.A, slot.B, t.Mul), t.Shift, &first, &second);
  uint64_t at = first;
  if (t.Slots[first].A != 0) at = second;
  for (int kick = 0; kick <= kMostKicks; ++kick) {
    std::swap(slot, t.Slots[at]);
    std::swap(length, t.DestLengths[at]);
    if (slot.A == 0) return true;
    LaneSlots(LaneHash(slot.A, slot.B, t.Mul), t.Shift, &first, &second);
    at = at == first ? second : first;
  }
  return false;
}

// One try at placing every key with the multiplier T.Mul.
bool Fill(LaneTable& t, const WordIndex& index) {
  for (size_t i = 0; i < t.Slots.size(); ++i) t.Slots[i] = LaneSlot{};
  for (size_t i = 0; i < index.Slots.size(); ++i) {
    const uint64_t s = index.Slots[i];
    if (s == 0) continue;
    const IndexEntry& e = index.Entries[s & kSlotEntryMask];
    LaneSlot slot;
    slot.A = e.A;
    slot.B = e.B;
    std::memcpy(&slot.DestA, e.Dest, 8);
    std::memcpy(&slot.DestB, e.Dest + 8, 8);
    if (!Place(t, slot, static_cast<uint8_t>((s >> kSlotDestShift) & 31))) return false;
  }
  return true;
}
}  // namespace

void BuildLaneTable(WordIndex& index) {
  LaneTable& t = index.Lanes;
  t.Ready = false;
  uint64_t keys = 0;
  for (size_t i = 0; i < index.Slots.size(); ++i) {
    const uint64_t s = index.Slots[i];
    if (s == 0) continue;
    const IndexEntry& e = index.Entries[s & kSlotEntryMask];
    if (HasNul(e.A, e.B, (s >> kSlotKeyShift) & 31)) return;
    ++keys;
  }
  if (keys > kLaneMostKeys) return;
  t.Shift = ShiftFor(keys);
  const size_t slots = size_t{1} << (64 - t.Shift);
  if (!t.Slots.assign(slots, LaneSlot{}) || !t.DestLengths.assign(slots + 3, 0)) return;
  for (uint64_t mul : kMuls) {
    t.Mul = mul;
    if (Fill(t, index)) {
      t.Ready = true;
      return;
    }
  }
}
