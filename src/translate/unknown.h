// The words that no row matched, each with how often it came, in the order
// they first came: what a translator adds to the dictionary next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct UnknownWord {
  uint64_t A = 0, B = 0;  // the folded word's 16 bytes, zero padded
  uint64_t Count = 0;
  uint32_t Length = 0;  // 1 to 16
  uint32_t Slot = 0;    // where the table holds it, so that a clear touches only used slots
};

struct UnknownWords {
  std::vector<UnknownWord> Words;  // in order of first appearance
  std::vector<uint32_t> Table;     // open addressing: 1 + an index into Words, 0 free; a power of two
  uint64_t LongWords = 0;          // words too long for any term: counted here, never listed
};

// Counts COUNT more of the word A, B (LENGTH bytes, 1 to 16, zero padded).
void AddUnknown(UnknownWords& u, uint64_t a, uint64_t b, size_t length, uint64_t count = 1);

// Adds FROM's words and counts to INTO; words new to INTO keep FROM's order after INTO's own.
void MergeUnknown(UnknownWords& into, const UnknownWords& from);

// Empties U, keeping its room.
void ClearUnknown(UnknownWords& u);

// The occurrences U holds, long words left out.
uint64_t UnknownOccurrences(const UnknownWords& u);

// U's words by count, highest first; equal counts in order of first appearance.
std::vector<const UnknownWord*> UnknownByCount(const UnknownWords& u);
