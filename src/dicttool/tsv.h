// The dictionary as tab-separated text, for a spreadsheet, and back.
//
// The first line names the three columns, "nl", "fr" and "en" in any order.
// Each further line is one line of the dictionary, which ends in CR LF:
// - three fields, TAB between them: a row with those terms;
// - an empty line: an empty line;
// - a line starting with ";": that comment, as it stands;
// - a line starting with ";!raw ": one dictionary line exactly as it is,
//   its line end included: the bytes after the prefix, with "\\", "\t",
//   "\r", "\n" and "\xHH" for a backslash, TAB, CR, LF and any other
//   control byte. to-tsv writes this for every line that the others cannot
//   give back byte for byte: a line with blanks after its last term, text
//   past byte 48, a term the loader cuts, a TAB or LF in a line, a line that
//   ends in CR alone or not at all, a comment that starts with ";!raw ", and
//   the Ctrl-Z that ends the text with every byte after it.
// So the text back from ToTsv is the file it was made from, byte for byte.
// Lines of the tab-separated text end in LF; a CR before the LF is taken
// as part of the line end, as a spreadsheet may write it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/lang.h"
#include "dicttool/dictd_index.h"

// The tab-separated text of the dictionary file TEXT, columns nl, fr, en.
std::string DictToTsv(std::string_view text);

// The dictionary file that the tab-separated TSV gives. False, with every
// problem in PROBLEMS (in line order), when a line cannot be written in the
// fixed columns: a missing or extra column, a term too long for its column,
// a Dutch term with a blank or that starts with ";", a CR, LF or Ctrl-Z in a
// term or comment, a bad escape in a raw line; or the first line does not
// name the columns.
bool TsvToDict(std::string_view tsv, std::string& dict, std::vector<TextProblem>& problems);

// The bytes that an escaped text gives ("\t" a TAB and so on); false with
// AT (from 0) at the first escape that is not one.
bool Unescape(std::string_view text, std::string& out, size_t& at);

// TEXT with the escapes Unescape reads, for a control byte and a backslash.
std::string Escape(std::string_view text);

// The header fields of a tab-separated text: the language of each column,
// in order. False with PROBLEM set when LINE does not name nl, fr and en once
// each.
bool ParseTsvHeader(std::string_view line, LangId columns[kLangCount], TextProblem& problem);
