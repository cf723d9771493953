// The index of a dictd database: one line a headword, "HEADWORD<TAB>OFFSET
// <TAB>LENGTH", the two numbers in dictd's base 64 (digits A-Z a-z 0-9 + /,
// the most significant first), giving where the headword's entry lies in
// the uncompressed .dict text. A fourth field (the headword as first
// written) may follow and is ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DictdIndexEntry {
  std::string_view Headword;  // a part of the index text
  uint64_t Offset = 0, Length = 0;
  size_t Line = 0;  // from 1
};

// Where a file is wrong: "NAME:LINE:COLUMN: message" once given its name.
struct TextProblem {
  size_t Line = 0, Column = 0;  // from 1; Column 0 for the file as a whole
  std::string Message;
};

// "NAME:LINE:COLUMN: MESSAGE" (or "NAME: MESSAGE" for the file as a whole).
std::string DescribeProblem(std::string_view name, const TextProblem& problem);

// Reads INDEX into ENTRIES, in its order. False with PROBLEM set at the
// first line that is not an index line: too few fields, an empty headword,
// a number that is empty, has a byte that is no base-64 digit or does not
// fit in 48 bits. An empty last line (the file's closing LF) is no line.
bool ParseDictdIndex(std::string_view index, std::vector<DictdIndexEntry>& entries, TextProblem& problem);

// The number that dictd's base-64 DIGITS give; false when one is no digit,
// there are none, or the number takes more than 48 bits.
bool DecodeDictdNumber(std::string_view digits, uint64_t& value);
