// The lookup as a plain walk over the rows in load order: the reference the
// index must agree with.
#pragma once

#include <string_view>

#include "dictionary/index.h"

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
