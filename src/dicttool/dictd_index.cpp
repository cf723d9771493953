/*
 * Turns the text of a dictd index into entries, cutting each line at its TABs and decoding the two
 * numbers, and stops at the first bad line. Headwords are views into the index text, which must
 * outlive the entries. Decoding gives only yes or no; the digits are looked at again to word the
 * reason.
 */
#include "dicttool/dictd_index.h"

#include "dicttool/columns.h"
#include "run/printable.h"

namespace {
int DigitValue(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Bigger than any dictionary; keeps offset plus length far from overflow.
constexpr unsigned kMostBits = 48;

// Why DIGITS, the index's WHAT, could not be read: a byte that is no digit,
// or digits for a number past kMostBits bits.
std::string NumberProblem(const char* what, std::string_view digits) {
  // An empty field counts as not a number rather than as too large.
  bool all_digits = !digits.empty();
  for (unsigned char c : digits) all_digits &= DigitValue(c) >= 0;
  return std::string("the ") + what + " \"" + PrintableName(digits.substr(0, 20)) + "\" is " +
         (all_digits
              ? "larger than any dictionary (" + std::to_string(kMostBits / 6) + " digits of dictd's base 64 at most)"
              : std::string("not a number in dictd's base 64 (A-Z a-z 0-9 + /)"));
}
}  // namespace

std::string DescribeProblem(std::string_view name, const TextProblem& problem) {
  std::string s(name);
  if (problem.Line > 0) {
    s += ':' + std::to_string(problem.Line);
    if (problem.Column > 0) s += ':' + std::to_string(problem.Column);
  }
  return s + ": " + problem.Message;
}

bool DecodeDictdNumber(std::string_view digits, uint64_t& value) {
  if (digits.empty()) return false;
  value = 0;
  for (unsigned char c : digits) {
    int d = DigitValue(c);
    // Six more bits must still fit in 48, so the value may use at most 42 before the shift. "BA"
    // gives 1 * 64 + 0 = 64. Leading "A" digits are zeros and use up no bits.
    if (d < 0 || value >> (kMostBits - 6) != 0) return false;
    value = value << 6 | static_cast<uint64_t>(d);
  }
  return true;
}

// Entries are added to what ENTRIES holds, and those read before a bad line stay in it.
bool ParseDictdIndex(std::string_view index, std::vector<DictdIndexEntry>& entries, TextProblem& problem) {
  size_t pos = 0, line = 0;
  while (pos < index.size()) {
    ++line;
    std::string_view text = NextLine(index, pos);
    auto fail = [&](size_t column, std::string message) {
      problem = {line, column, std::move(message)};
      return false;
    };
    size_t tab1 = text.find('\t');
    if (tab1 == std::string_view::npos)
      return fail(text.size() + 1, "an index line needs a headword, a TAB, an offset, a TAB and a length");
    size_t tab2 = text.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
      return fail(text.size() + 1, "the length is missing after the offset (a TAB and a length)");
    size_t tab3 = text.find('\t', tab2 + 1);
    std::string_view offset = text.substr(tab1 + 1, tab2 - tab1 - 1);
    std::string_view length =
        text.substr(tab2 + 1, tab3 == std::string_view::npos ? std::string_view::npos : tab3 - tab2 - 1);
    DictdIndexEntry e;
    e.Headword = text.substr(0, tab1);
    e.Line = line;
    if (e.Headword.empty()) return fail(1, "the headword is empty");
    // TAB positions count from 0 and columns from 1, so the field after a TAB starts at its
    // position plus 2: in "cat<TAB>BA<TAB>C" the TAB is at 3 and the offset at column 5.
    if (!DecodeDictdNumber(offset, e.Offset)) return fail(tab1 + 2, NumberProblem("offset", offset));
    if (!DecodeDictdNumber(length, e.Length)) return fail(tab2 + 2, NumberProblem("length", length));
    entries.push_back(e);
  }
  return true;
}
