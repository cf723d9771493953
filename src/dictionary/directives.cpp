#include "dictionary/directives.h"

namespace {
constexpr std::string_view kLead = ";lexivert:";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

bool ReadDirectiveLine(std::string_view line, Directives* into) {
  if (line.substr(0, kLead.size()) != kLead) return false;
  std::string_view rest = line.substr(kLead.size());
  while (!rest.empty()) {
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view word = rest.substr(start, end - start);
    // A word this program does not know is left for a later one to read.
    if (word == "utf-8") into->utf8 = true;
    if (word == "phrases") into->phrases = true;
    rest.remove_prefix(end);
  }
  return true;
}
