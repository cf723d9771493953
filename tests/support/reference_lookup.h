// The lookup as a plain walk over the rows in load order: the reference the
// index must agree with.
#pragma once

#include <cstring>
#include <string_view>

#include "dictionary/index.h"

// The key of WORD (at most 16 bytes) as the two zero-padded words a lookup takes.
struct WordKey {
  uint64_t A = 0, B = 0;
  explicit WordKey(std::string_view word) {
    char padded[kTermCapacity] = {};
    std::memcpy(padded, word.data(), word.size());
    std::memcpy(&A, padded, 8);
    std::memcpy(&B, padded + 8, 8);
  }
};

// The row WORD (1 to 16 bytes) matches in INDEX, or kNoRow.
inline uint64_t FindText(const WordIndex& index, std::string_view word) {
  WordKey k(word);
  return FindKey(index, k.A, k.B, word.size());
}

inline uint64_t ReferenceLookup(const Dictionary& dict, LangId source, std::string_view word) {
  for (uint64_t row = 0; row < dict.Rows.size(); ++row) {
    std::string_view t = dict.Rows[row].Term(source).View();
    size_t p = t.find('/');
    if (p != std::string_view::npos) {
      if (word == t.substr(0, p) || word == t.substr(p + 1)) return row;
    } else if (word == t) {
      return row;
    }
  }
  return kNoRow;
}
