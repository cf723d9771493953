// The file of unknown words: a header line, then one word a line with its count.
#pragma once

#include <string>

#include "dictionary/lang.h"
#include "translate/unknown.h"

// The list's text, LF lines: "# lexivert unknown words: SRC to DEST, N
// distinct, M occurrences, L longer than 16 bytes not listed, from INPUT",
// then "WORD<TAB>COUNT" by count, highest first. A TAB, CR, LF or backslash in
// a word is written as \t, \r, \n or \\, any other control byte as \xHH, so
// that each word stays on its line.
std::string FormatUnknownList(const SharedUnknown& words, LangId source, LangId dest, const std::string& input_name);
