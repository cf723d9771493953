// An index from every word that can match a source term to the first row that
// supplies it: the same answer as trying the rows in load order, at the cost of
// one probe.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "dictionary/table.h"

constexpr uint64_t kNoRow = UINT64_MAX;

struct WordIndex {
  // 24 bytes, so that more of the table stays in the cache.
  struct Slot {
    uint64_t A = 0, B = 0;  // the key's 16 bytes, zero padded
    uint64_t Meta = 0;      // the key's length in the top byte, the destination term's next, the row below; 0: free

    uint64_t Length() const { return Meta >> 56; }
    uint64_t DestLength() const { return (Meta >> 48) & 0xFF; }
    uint64_t Row() const { return Meta & ((1ull << 48) - 1); }
  };
  // The destination term of a slot's row, zero padded, kept beside the slots
  // by their number: it is fetched together with the slot, not after it.
  struct Dest {
    alignas(16) char Bytes[kTermCapacity];
  };
  static_assert(sizeof(Slot) == 24, "three slots in 72 bytes: the table's cache footprint depends on it");
  static_assert(sizeof(Dest) == kTermCapacity, "a destination term is read with one 16-byte copy");
  BlockArray<Slot> Slots;  // a power of two, at most half full; none when the memory could not be had
  BlockArray<Dest> Dests;  // one a slot
  uint64_t Mask = 0;
  unsigned Shift = 64;  // 64 - log2 of the slot count
};

// The keys a source term offers: the term itself, or, when it holds "/", the
// non-empty parts before and after the first "/". Gives their count (0 to 2).
int TermKeys(const TermText& term, TermText keys[2]);

// Indexes the SOURCE terms of DICT, with their rows' DEST terms; on a key
// that several rows offer, the earliest row wins. The memory comes from the
// rows' source; when it cannot be had the index has no slots.
WordIndex BuildWordIndex(const Dictionary& dict, LangId source, LangId dest);

// The slot a key starts at: the high bits of a product, which every bit of
// the key reaches. SHIFT is 64 less the log2 of the slot count.
inline uint64_t WordSlot(unsigned shift, uint64_t a, uint64_t b, uint64_t length) {
  return ((a + b * 0xC2B2AE3D27D4EB4Full + length) * 0x9E3779B97F4A7C15ull) >> shift;
}

// The slot a key is held in among SLOTS: its 16 bytes as two words A and B
// (zero padded), LENGTH 1 to 16. kNoRow when there is none.
inline uint64_t FindSlotIn(const WordIndex::Slot* slots, uint64_t mask, unsigned shift, uint64_t a, uint64_t b,
                           size_t length) {
  for (uint64_t i = WordSlot(shift, a, b, length);; i = (i + 1) & mask) {
    const WordIndex::Slot& s = slots[i];
    if (s.Meta == 0) return kNoRow;
    if (s.A == a && s.B == b && s.Length() == length) return i;
  }
}

// The same in INDEX.
inline uint64_t FindSlot(const WordIndex& index, uint64_t a, uint64_t b, size_t length) {
  return FindSlotIn(index.Slots.data(), index.Mask, index.Shift, a, b, length);
}

// The row a key matches in INDEX, or kNoRow.
inline uint64_t FindKey(const WordIndex& index, uint64_t a, uint64_t b, size_t length) {
  uint64_t i = FindSlot(index, a, b, length);
  return i == kNoRow ? kNoRow : index.Slots[i].Row();
}

// The row WORD (LENGTH bytes, 1 to 16, zero padded to 16) matches, or kNoRow.
inline uint64_t FindWord(const WordIndex& index, const char* word, size_t length) {
  uint64_t a, b;
  std::memcpy(&a, word, 8);
  std::memcpy(&b, word + 8, 8);
  return FindKey(index, a, b, length);
}
