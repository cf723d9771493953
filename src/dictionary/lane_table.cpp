#include "dictionary/lane_table.h"

#include <utility>

#include "dictionary/index.h"

namespace {
// The multipliers tried in turn until every key has a place.
constexpr uint64_t kMuls[] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                              0xFF51AFD7ED558CCDull};

// Keys a key may push on before the table is taken as too full.
constexpr int kMostKicks = 500;

// True when one of the LENGTH bytes of A, B is NUL.
bool HasNul(uint64_t a, uint64_t b, uint64_t length) {
  for (uint64_t i = 0; i < length; ++i)
    if (((i < 8 ? a >> (8 * i) : b >> (8 * (i - 8))) & 0xFF) == 0) return true;
  return false;
}

// Places the key A, B with VALUE, pushing the keys in its way on to their
// other place.
bool Place(LaneTable& t, uint64_t a, uint64_t b, uint32_t value) {
  uint64_t first, second;
  LaneSlots(LaneHash(a, b, t.Mul), t.Count, &first, &second);
  uint64_t at = t.KeyA[first] == 0 ? first : second;
  for (int kick = 0; kick <= kMostKicks; ++kick) {
    std::swap(a, t.KeyA[at]);
    std::swap(b, t.KeyB[at]);
    std::swap(value, t.Value[at]);
    if (a == 0) return true;
    LaneSlots(LaneHash(a, b, t.Mul), t.Count, &first, &second);
    at = at == first ? second : first;
  }
  return false;
}

// The lane value of slot S, whose entry is ENTRY.
uint32_t LaneValue(uint64_t s, uint64_t entry) {
  const uint64_t dest_length = (s >> kSlotDestShift) & 31;
  uint32_t v = static_cast<uint32_t>(entry << 5 | dest_length);
  if (dest_length == kWideDest || dest_length == kPrefixOnly) v |= kLaneSpecial;
  if ((s & kSlotMore) != 0) v |= kLaneSpecial | kLaneMore;
  return v;
}

// One try at placing every key with the multiplier T.Mul. It fails, too,
// when a key that sits in its second slot finds its first 8 bytes in its
// first: a lookup that takes the first slot whose KeyA matches must find
// the key there, or nowhere.
bool Fill(LaneTable& t, const WordIndex& index) {
  for (size_t i = 0; i < t.KeyA.size(); ++i) t.KeyA[i] = 0;
  for (size_t i = 0; i < index.Slots.size(); ++i) {
    const uint64_t s = index.Slots[i];
    if (s == 0) continue;
    const uint64_t entry = s & kSlotEntryMask;
    const IndexEntry& e = index.Entries[entry];
    if (!Place(t, e.A, e.B, LaneValue(s, entry))) return false;
  }
  for (uint64_t i = 0; i < t.Count; ++i) {
    if (t.KeyA[i] == 0) continue;
    uint64_t first, second;
    LaneSlots(LaneHash(t.KeyA[i], t.KeyB[i], t.Mul), t.Count, &first, &second);
    if (first != i && t.KeyA[first] == t.KeyA[i]) return false;
  }
  return true;
}
}  // namespace

void BuildLaneTable(WordIndex& index) {
  LaneTable& t = index.Lanes;
  t.Ready = false;
  t.Elisions = false;
  t.Special = false;
  uint64_t keys = 0;
  for (size_t i = 0; i < index.Slots.size(); ++i) {
    const uint64_t s = index.Slots[i];
    if (s == 0) continue;
    const IndexEntry& e = index.Entries[s & kSlotEntryMask];
    const uint64_t length = (s >> kSlotKeyShift) & 31;
    const uint64_t last = (length <= 8 ? e.A >> (8 * (length - 1)) : e.B >> (8 * (length - 9))) & 0xFF;
    t.Elisions |= last == '\'';
    if (HasNul(e.A, e.B, length)) return;
    ++keys;
  }
  if (keys > kLaneMostKeys) return;
  // Below half full, two places a key almost always suffice; when they do
  // not, a little more room.
  for (uint64_t count = keys * 21 / 10 + 16; count < 4 * keys + 64; count += count / 8) {
    t.Count = count;
    if (!t.KeyA.assign(count, 0) || !t.KeyB.assign(count, 0) || !t.Value.assign(count, 0)) return;
    for (uint64_t mul : kMuls) {
      t.Mul = mul;
      if (Fill(t, index)) {
        for (uint64_t i = 0; i < t.Count; ++i) t.Special |= (t.Value[i] & kLaneSpecial) != 0;
        t.Ready = true;
        return;
      }
    }
  }
}
