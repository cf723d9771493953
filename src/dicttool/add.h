// New rows for a dictionary from a list of words and their translations:
// "WORD<TAB>TERM" lines, or the unknown-word list of `lexivert --unknown`
// with its third column filled in ("WORD<TAB>COUNT<TAB>TERM").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/lang.h"
#include "dicttool/dictd_index.h"

struct AddResult {
  std::string Dict;                    // the new dictionary text
  std::vector<TextProblem> Problems;   // lines of the list that cannot be added: nothing is to be written
  std::vector<TextProblem> LeftAlone;  // words the dictionary (or an earlier line) has already
  uint64_t Added = 0, NoTerm = 0, MultiByte = 0;
  LangId From = 0, To = 0;  // as used
  bool AllColumns = false;  // the list named its columns nl, fr and en: the rows have all three terms
};

// Adds to DICT a row for each line of LIST whose word DICT does not give as a
// source word in FROM, with its term in TO; the third language's term stays
// empty. FROM and TO may be 0 when LIST is an unknown-word list, whose first
// line names them. Words and terms get their capitals folded; a line whose
// word or term holds a multi-byte character is left out and counted, as is
// one without a term. A word or term with a blank, a delimiter or a digit,
// or too long for its column, is a problem; so is a line of one field.
// A LIST whose first line names the columns as tab-separated text does
// (nl, fr, en in any order) gives whole rows instead, ";" lines skipped; a
// row is left alone when DICT gives its term in FROM (Dutch when 0).
AddResult AddToDictionary(std::string_view dict, std::string_view list, LangId from, LangId to);

// The languages that the first line of an unknown-word list names ("#
// lexivert unknown words: FR to EN, ..."); false when LINE is no such line.
bool UnknownListLanguages(std::string_view line, LangId& from, LangId& to);
