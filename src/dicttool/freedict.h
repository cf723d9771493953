// A three-language table from FreeDict's bilingual dictd databases that
// share a pivot language: for each headword of the pivot, the first
// translation into each other language that can stand in its column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dicttool/columns.h"
#include "dicttool/dictd_index.h"

// One translation of an entry and how far down the entry it comes: its
// sense's number (1 for an entry without numbered senses) and its place in
// that sense, both from 1.
struct Translation {
  std::string Text;  // notes in brackets dropped, blanks trimmed
  unsigned Sense = 1, Place = 1;
};

// The translations of one FreeDict entry in their order. The first line is
// the headword with its pronunciation and is skipped; each further line is a
// sense ("N. a, b, c") or the only one ("a, b"); a note in (), [] or <> is
// dropped, commas within one included.
std::vector<Translation> ParseFreedictEntry(std::string_view entry);

// The most bytes of an entry read, up to the last whole line within them:
// FreeDict's longest entries hold a few KiB, and an index of a few KiB
// whose lines each span the whole of a large text would else have that text
// read once for every line.
constexpr size_t kMostEntryBytes = size_t{64} << 10;

// One database: its two languages and its entries by headword.
struct FreedictPair {
  std::string Name;  // as given on the command line, for messages
  LangId From = 0, To = 0;
  std::string_view Text;                 // the uncompressed .dict text
  std::vector<DictdIndexEntry> Entries;  // from its index
};

// Why a pivot headword gave no row. Counted in this order of checks.
enum SkipReason {
  kSkipInBase,          // the base dictionary has it
  kSkipHeadNotOneWord,  // the headword is more than one word
  kSkipHeadMultiByte,
  kSkipHeadDelimiter,
  kSkipHeadTooLong,
  kSkipNoEntry,           // a language that no pair has the headword in
  kSkipNoTermMultiByte,   // translations there, but each usable one holds a multi-byte character
  kSkipNoTermNotOneWord,  // ... none is one word
  kSkipNoTermOther,       // ... none fits (delimiters, digits, too long)
  kSkipReasons
};
const char* SkipReasonText(SkipReason reason);

struct FreedictResult {
  std::vector<RowTerms> Rows;  // in the order to write them
  uint64_t Headwords = 0;      // distinct pivot headwords read
  uint64_t Skipped[kSkipReasons] = {};
  bool MultiByte = false;  // a row holds a multi-byte character: its file needs character columns
};

// The rows for the pivot PIVOT of PAIRS (each From PIVOT; two at least, the
// other two languages among their To), leaving out the headwords BASE has in
// the pivot language. Rows are ordered so that the first row to give a word
// is the one where it was its headword's most common reading: by the senses
// of the chosen translations (first senses first), then by their places in
// them, then in the order of the pivot's index. With UTF8 the rows are for a
// file of character columns, and terms with multi-byte letters are kept in;
// else they are left out (counted as such).
FreedictResult BuildFreedictRows(LangId pivot, const std::vector<FreedictPair>& pairs, const SourceWords* base,
                                 bool utf8 = false);

// The language of a FreeDict code ("nld", "fra", "eng", or "nl", "fr",
// "en"), 0 for another.
LangId FreedictLang(std::string_view code);
