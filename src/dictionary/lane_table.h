// A second form of a small index, made to be probed for eight words at once
// in vector lanes: every key sits in one of two slots its hash gives (cuckoo
// hashing), so that a lookup is two loads and never a walk, whether the key
// is there or not. A key in its second slot never finds its first 8 bytes
// in its first (keys that differ only past byte 8 are placed again until
// none does), so a lookup may take the first slot whose first 8 bytes match
// and test the rest there alone.
#pragma once

#include <cstdint>

#include "platform/blocks.h"

struct WordIndex;

// Slot I holds a key's 16 bytes, zero padded, as KeyA[I] and KeyB[I], and
// Value[I]: the key's entry in the index times 32, plus its term's length
// (or the index's kWideDest or kPrefixOnly), plus the marks below. A free
// slot's KeyA is 0, which no key's is. A key's length is not kept: a table
// is made only for an index whose keys hold no NUL byte (a word with one
// never reaches it).
struct LaneTable {
  BlockArray<uint64_t> KeyA, KeyB;
  BlockArray<uint32_t> Value;
  uint64_t Count = 0;  // slots, below 2^32
  uint64_t Mul = 0;    // the hash's multiplier; another one when the keys would not fit
  bool Ready = false;  // built, and holds every key of its index
  // Some key ends in an apostrophe (an elision row): in UTF-8 text a word
  // that holds one may be split there, which the UTF-8 path does.
  bool Elisions = false;
  // Some value is marked kLaneSpecial: without one, no lookup can stop a run.
  bool Special = false;
};

// A value's marks: the lanes must not write the term as it stands (Special:
// a term the UTF-8 path writes, a key that only begins phrases, or one a
// phrase may go on from), and a longer key may follow this one (More).
constexpr uint32_t kLaneSpecial = 1u << 31, kLaneMore = 1u << 30;

// The hash LaneSlots places a key by: its bytes A and B (zero padded).
constexpr uint64_t kLaneMulB = 0xC2B2AE3D27D4EB4Full, kLaneSecond = 0xD6E8FEB86659FD93ull;
inline uint64_t LaneHash(uint64_t a, uint64_t b, uint64_t mul) { return (a + b * kLaneMulB) * mul; }

// The two slots of COUNT a key of hash H may be in: each the top half of a
// product's top 32 bits times COUNT, so that any count is spread evenly.
inline void LaneSlots(uint64_t h, uint64_t count, uint64_t* first, uint64_t* second) {
  *first = (h >> 32) * count >> 32;
  *second = ((h * kLaneSecond) >> 32) * count >> 32;
}

// The most keys a table is made for: beyond them the index is too big for a
// core's caches, and the batched run serves better.
constexpr uint64_t kLaneMostKeys = 29000;
static_assert((kLaneMostKeys << 5) < kLaneMore, "an entry's offset stays below the marks");

// Makes INDEX.Lanes from its keys, its memory from INDEX.Lanes' blocks;
// leaves it not Ready when the index has too many keys, a key holds a NUL,
// or memory is short.
void BuildLaneTable(WordIndex& index);
