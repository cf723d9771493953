// A second form of a small index, made to be probed for eight words at once
// in vector lanes: every key sits in one of two slots its hash gives (cuckoo
// hashing), beside its destination term, so that a lookup is two loads and
// never a walk, whether the key is there or not.
#pragma once

#include <cstdint>

#include "dictionary/table.h"
#include "platform/blocks.h"

struct WordIndex;

// A key's 16 bytes and its destination term's, both zero padded; a free
// slot's key is 0, which no key is. Half a cache line, none across one.
struct alignas(32) LaneSlot {
  uint64_t A = 0, B = 0;
  uint64_t DestA = 0, DestB = 0;
};
static_assert(sizeof(LaneSlot) == 32 && kTermCapacity == 16, "a key and a term of 16 bytes, in 32");

// A key is its bytes zero padded, and its length is not kept: a table is
// made only for an index whose keys hold no NUL byte (a word with one never
// reaches it).
struct LaneTable {
  BlockArray<LaneSlot> Slots;       // 2^(64 - Shift) of them
  BlockArray<uint8_t> DestLengths;  // each slot's term's length, and 3 bytes more (a gather reads 4)
  unsigned Shift = 63;              // a key's slot is the top bits of a hash: hash >> Shift
  uint64_t Mul = 0;                 // the hash's multiplier; another one when the keys would not fit
  bool Ready = false;               // built, and holds every key of its index
};

// The hash LaneSlots places a key by: its bytes A and B (zero padded).
constexpr uint64_t kLaneMulB = 0xC2B2AE3D27D4EB4Full, kLaneSecond = 0xD6E8FEB86659FD93ull;
inline uint64_t LaneHash(uint64_t a, uint64_t b, uint64_t mul) { return (a + b * kLaneMulB) * mul; }

// The two slots a key of hash H may be in, among 2^(64 - SHIFT).
inline void LaneSlots(uint64_t h, unsigned shift, uint64_t* first, uint64_t* second) {
  *first = h >> shift;
  *second = (h * kLaneSecond) >> shift;
}

// The most keys a table is made for (2 MiB of slots): beyond them the index
// is too big for a core's caches, and the batched run serves better.
constexpr uint64_t kLaneMostKeys = 29000;

// Makes INDEX.Lanes from its keys, its memory from INDEX.Lanes' blocks;
// leaves it not Ready when the index has too many keys, a key holds a NUL,
// or memory is short.
void BuildLaneTable(WordIndex& index);
