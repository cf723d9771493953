/*
 * Splits what follows a fixed prefix at spaces and tabs, and turns exact, case-sensitive word
 * matches into flags.
 */
#include "dictionary/directives.h"

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool IsDirectiveWord(std::string_view word) { return word == "utf-8" || word == "phrases"; }

bool ReadDirectiveLine(std::string_view line, Directives* into) {
  // substr clamps its count, so a line shorter than the prefix compares unequal here rather than
  // throwing.
  if (line.substr(0, kDirectivePrefix.size()) != kDirectivePrefix) return false;
  size_t at = kDirectivePrefix.size();
  while (at < line.size()) {
    if (IsBlank(line[at])) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::string_view word = line.substr(at, end - at);
    if (word == "utf-8") into->utf8 = true;
    if (word == "phrases") into->phrases = true;
    at = end;
  }
  return true;
}
