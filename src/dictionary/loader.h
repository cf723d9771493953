// Reads the fixed-column dictionary file into the table, or straight into the
// index.
#pragma once

#include <string_view>

#include "dictionary/directives.h"
#include "dictionary/index.h"
#include "dictionary/table.h"
#include "platform/fault.h"
#include "platform/file.h"

constexpr size_t kDictLineCapacity = 64;  // characters of a line that count
// The bytes those characters take at most, when they are UTF-8 characters.
constexpr size_t kWideLineCapacity = kDictLineCapacity * kMostCharBytes;

// Makes the row that one dictionary line (at most 64 characters) gives; with
// PHRASES (the dictionary's directive), its Dutch term is bytes 1 to 16 less
// the blanks at their end, not what comes before the first blank.
DictEntry ParseDictLine(std::string_view line, bool phrases = false);

// The same for a dictionary under ";lexivert: utf-8": its columns counted in
// UTF-8 characters (a malformed byte is one), LINE at most 64 of them.
DictEntry ParseDictLineChars(std::string_view line, bool phrases = false);

// How the text a dictionary is loaded for is read: as bytes, as UTF-8, or as
// its directives say (UTF-8 under ";lexivert: utf-8", else bytes).
enum class TextChoice : uint8_t { kByDirective, kBytes, kUtf8 };

// What a load is asked and what it found.
struct DictLoad {
  TextChoice Text = TextChoice::kBytes;
  bool KeepCase = false;  // the text's capitals are kept
  // Found: the directives before the first row, and whether the index is
  // for UTF-8 text.
  Directives Found;
  bool Utf8 = false;
};

// The directives of the comment lines before TEXT's first row (the text of a
// whole dictionary file).
Directives ReadDirectives(std::string_view text);

// Which line-end bytes the text of a dictionary file held (up to byte 26).
struct DictLineEnds {
  bool SawCr = false;
  bool SawLf = false;
};

// Reads FILE to the end of its text (end of file or byte 26) and appends a row
// for every line that is neither empty nor a comment, and notes in DICT what
// the ";lexivert:" comments before the first row ask for; notes its line ends in
// ENDS when given. False, with FAULT set, when a read fails. A run loads
// with LoadWordIndex; this is the plain form that tests and fuzzers hold it to.
// Under ";lexivert: utf-8" the columns count characters; the directives
// found go into FOUND when given.
bool LoadDictionary(File& file, Dictionary& dict, Fault& fault, DictLineEnds* ends = nullptr,
                    Directives* found = nullptr);

// Reads FILE as LoadDictionary does and gives in ROWS the count of its rows,
// and in INDEX what BuildWordIndex gives for them from SOURCE to DEST, without
// the rows. With SOURCE or DEST 0, or the two the same, only counts. False,
// with FAULT set, when a read fails.
// Notes the line ends in ENDS when given. LOAD, when given, says how the text
// is read (bytes when not) and takes what was found, the directives with it.
// With LF_ENDS a line ends
// at a LF, less a CR right before it, so that LF and CR LF files give the
// same rows.
bool LoadWordIndex(File& file, LangId source, LangId dest, WordIndex& index, uint64_t& rows, Fault& fault,
                   DictLineEnds* ends = nullptr, DictLoad* load = nullptr, bool lf_ends = false);
