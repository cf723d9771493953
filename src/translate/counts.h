// What a translation counts: lines, words, words found.
#pragma once

#include <cstdint>

// What a translation counts.
struct TextCounts {
  uint64_t LinesProcessed = 0;
  uint64_t WordsProcessed = 0;
  uint64_t WordsFound = 0;
};

// Adds B's counts to A's.
inline void AddCounts(TextCounts& a, const TextCounts& b) {
  a.LinesProcessed += b.LinesProcessed;
  a.WordsProcessed += b.WordsProcessed;
  a.WordsFound += b.WordsFound;
}
