// The fixed-column dictionary as this tool writes it: how wide each column
// is, how a row is laid out, which terms a row may hold, and the lines of an
// existing file with their line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/lang.h"

// The three terms of a row, in LangId order (Dutch, French, English).
struct RowTerms {
  std::string Term[kLangCount];
  std::string& Of(LangId lang) { return Term[lang - 1]; }
  const std::string& Of(LangId lang) const { return Term[lang - 1]; }
};

// The line of a row in fixed columns, without its line end: the Dutch term
// padded to 16 positions, the French term padded to 16 when an English term
// follows, then the English term. A position is a byte, or a character in a
// file that declares ";lexivert: utf-8" (CHARS). Terms must fit (TermFits).
std::string FormatRow(const RowTerms& row, bool chars = false);

// Whether TERM can stand in LANG's column so that the loader reads it back
// as it is: at most 15 positions and no blank for Dutch (its blank ends it),
// at most 16 for the others, no CR and no Ctrl-Z anywhere.
bool TermFits(LangId lang, std::string_view term, bool chars = false);

// The directive line a dictionary with character columns opens with.
constexpr const char* kUtf8DirectiveLine = ";lexivert: utf-8";

// Why a term that the tool makes itself (from FreeDict, or added) cannot go
// into a row that matches as written; kUsable when it can.
enum class TermProblem {
  kUsable,
  kEmpty,
  kNotOneWord,  // a blank inside, or words run together (a capital inside)
  kMultiByte,   // a byte above 127, in a file whose columns count bytes
  kDelimiter,   // a delimiter, a digit or a control byte: the word would be cut there
  kTooLong,
  kNotComposed,  // not well-formed UTF-8 in Unicode's composed form, which text can never match
};

// The problem of TERM as a term of LANG that the tool writes, its first
// letter already folded (a capital inside tells words run together). The
// widths keep every column clear of the next one: Dutch and French at most
// 15 positions, English 16. With UTF8 (character columns) a multi-byte
// letter or mark is a letter, and any other multi-byte character a delimiter.
TermProblem TermProblemOf(LangId lang, std::string_view term, bool utf8 = false);

// A short text for a problem, after "with", "that is", e.g. "not one word".
const char* TermProblemText(TermProblem problem);

// TERM with A..Z folded to a..z, as words are looked up.
std::string FoldAscii(std::string_view term);

// TERM with its capitals folded as the text of a dictionary in UTF8 (or
// bytes) is; with FIRST only its first character.
std::string FoldTerm(std::string_view term, bool utf8, bool first = false);

// A dictionary file cut where the loader cuts it: the lines of its text (to
// the first Ctrl-Z) and whatever follows.
struct DictFileLines {
  struct Line {
    std::string_view Text;  // without its line end
    std::string_view End;   // "\r\n", "\r" or "" (the last line, unended)
  };
  std::vector<Line> Lines;
  std::string_view Tail;  // from the Ctrl-Z on; empty when there is none
  bool LfOnly = false;    // LFs and no CR: the loader reads it as one line
};
DictFileLines SplitDictFile(std::string_view text);

// Whether the lines of FILE before its first row declare ";lexivert: utf-8":
// its columns count characters.
bool DeclaresUtf8(const DictFileLines& file);

// The line of TEXT that starts at POS, without its LF, and POS moved past
// that LF (to the end of TEXT after a last line without one).
inline std::string_view NextLine(std::string_view text, size_t& pos) {
  size_t lf = text.find('\n', pos);
  size_t stop = lf == std::string_view::npos ? text.size() : lf;
  std::string_view line = text.substr(pos, stop - pos);
  pos = lf == std::string_view::npos ? text.size() : lf + 1;
  return line;
}

// Whether the loader takes LINE as a row (neither empty nor a comment).
inline bool IsRowLine(std::string_view line) { return !line.empty() && line[0] != ';'; }

// The text of a new file that holds TEXT's bytes with LINES (each ended by
// CR LF) added after its last line, before a Ctrl-Z if it has one; a last
// line without its end gets one first.
std::string AppendLines(std::string_view text, std::string_view lines);

// The words a dictionary gives in LANG as a source language: every "/"
// alternative of its rows' LANG terms as the translator reads them (under the
// phrases directive too), in the order of their lines, with the
// line (from 1) of the first that gives each.
struct SourceWords {
  std::vector<std::pair<std::string, size_t>> Sorted;  // word, line; by word
  // The line that first gives WORD, 0 for none.
  size_t LineOf(std::string_view word) const;
};
SourceWords CollectSourceWords(const DictFileLines& file, LangId lang);
