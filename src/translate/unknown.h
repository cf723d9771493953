// The words that no row matched, each with how often it came, in the order
// they first came: what a translator adds to the dictionary next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dictionary/index.h"

// One word and its count, held in the table itself, so that counting a word
// costs one visit to memory.
struct UnknownWord {
  uint64_t A = 0, B = 0;  // the folded word's 16 bytes, zero padded
  uint64_t Count = 0;
  uint32_t First = 0;   // its place among the words in order of first appearance
  uint32_t Length = 0;  // 1 to 16; 0 marks a free slot
};
static_assert(sizeof(UnknownWord) == 32, "two words in a cache line");

struct UnknownWords {
  std::vector<UnknownWord> Table;  // open addressing, a power of two, at most half full
  std::vector<uint32_t> Used;      // the slots in use, in order of first appearance
  uint64_t LongWords = 0;          // words too long for any term: counted here, never listed
};

// Doubles U's table, at most half full afterwards; the order of first appearance stays.
void GrowUnknown(UnknownWords& u);

// Counts COUNT more of the word A, B (LENGTH bytes, 1 to 16, zero padded).
// Inline, since the translation calls it for every unknown word: a call out
// of line would make it keep its own state in memory around each one.
inline void AddUnknown(UnknownWords& u, uint64_t a, uint64_t b, size_t length, uint64_t count = 1) {
  if (__builtin_expect(2 * (u.Used.size() + 1) > u.Table.size(), 0)) GrowUnknown(u);
  size_t mask = u.Table.size() - 1;
  unsigned shift = 64 - static_cast<unsigned>(__builtin_ctzll(u.Table.size()));
  size_t slot = WordSlot(shift, a, b, length);
  UnknownWord* w;
  for (;; slot = (slot + 1) & mask) {
    w = &u.Table[slot];
    if (w->Length == 0 || (w->A == a && w->B == b && w->Length == length)) break;
  }
  if (w->Length == 0) {
    w->A = a;
    w->B = b;
    w->Length = static_cast<uint32_t>(length);
    w->First = static_cast<uint32_t>(u.Used.size());
    u.Used.push_back(static_cast<uint32_t>(slot));
  }
  w->Count += count;
}

// Adds FROM's words and counts to INTO; words new to INTO keep FROM's order after INTO's own.
void MergeUnknown(UnknownWords& into, const UnknownWords& from);

// Empties U, keeping its room.
void ClearUnknown(UnknownWords& u);

// The distinct words U holds.
inline size_t UnknownDistinct(const UnknownWords& u) { return u.Used.size(); }

// The occurrences U holds, long words left out.
uint64_t UnknownOccurrences(const UnknownWords& u);

// U's words in order of first appearance.
std::vector<const UnknownWord*> UnknownInOrder(const UnknownWords& u);

// U's words by count, highest first; equal counts in order of first appearance.
std::vector<const UnknownWord*> UnknownByCount(const UnknownWords& u);
