/*
 * Turns the text of a dictionary file into tab-separated lines and such lines back into a
 * dictionary, all in memory. Going out, a line is written as fields only when formatting those
 * fields gives the same bytes again; a line with no readable form goes out escaped behind a
 * prefix. Coming back, the header fixes the order of the columns, then each line is checked and
 * appended on its own, so that one run reports the problems of many lines. Both directions must
 * agree on whether columns count bytes or characters, which directives ahead of the rows decide.
 */
#include "dicttool/tsv.h"

#include <algorithm>

#include "dictionary/directives.h"
#include "dictionary/loader.h"
#include "dictionary/table.h"
#include "dictionary/utf8_letters.h"
#include "dicttool/columns.h"

namespace {
// The blank belongs to the prefix: ";!raw" without it is an ordinary comment in both directions.
constexpr std::string_view kRawPrefix = ";!raw ";
constexpr std::string_view kCrLf = "\r\n";

// The row that LINE (a CR LF line of the dictionary) gives as three fields,
// when the fields give back LINE exactly; else false.
bool RowFields(std::string_view line, RowTerms& row, bool chars) {
  // IsRowLine keeps out lines that are no rows; in byte columns a line past the capacity is
  // refused before it is parsed.
  if (!IsRowLine(line) || (!chars && line.size() > kDictLineCapacity)) return false;
  DictEntry entry = chars ? ParseDictLineChars(line) : ParseDictLine(line);
  for (LangId lang = 1; lang <= kLangCount; ++lang) {
    std::string_view t = entry.Term(lang).View();
    if (t.find_first_of("\t\n") != std::string_view::npos) return false;
    row.Of(lang) = std::string(t);
  }
  // This comparison carries the round trip: "de   x" parses without error, but its fields do not
  // format back to the same bytes, so the line goes out raw.
  return FormatRow(row, chars) == line;
}

const char* LangName(LangId lang) { return lang == kDutch ? "Dutch" : lang == kFrench ? "French" : "English"; }

// Lower case, because ParseTsvHeader compares these with the folded field.
std::string_view LangTsvName(LangId lang) { return lang == kDutch ? "nl" : lang == kFrench ? "fr" : "en"; }
}  // namespace

std::string Escape(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // Unsigned, so that bytes from 128 up pass through unchanged; as negative chars they would pass
  // the test for control bytes and index kHex out of range.
  for (unsigned char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c < 32 || c == 127)
      out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    else
      out += static_cast<char>(c);
  }
  return out;
}

bool Unescape(std::string_view text, std::string& out, size_t& at) {
  out.clear();
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // Noted at every backslash, so AT tells the caller something only when the result is false.
    at = i;
    if (i + 1 >= text.size()) return false;
    char e = text[++i];
    if (e == '\\')
      out += '\\';
    else if (e == 't')
      out += '\t';
    else if (e == 'r')
      out += '\r';
    else if (e == 'n')
      out += '\n';
    else if (e == 'x' && i + 2 < text.size() + 0 && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      // Both digits are known to be there and valid: "\x41" gives 4 * 16 + 1 = 65, an "A". Capital
      // digits are read too, though Escape writes small ones.
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

std::string DictToTsv(std::string_view text) {
  DictFileLines file = SplitDictFile(text);
  const bool chars = DeclaresUtf8(file);
  std::string out = "nl\tfr\ten\n";
  RowTerms row;
  for (const DictFileLines::Line& line : file.Lines) {
    const bool crlf = line.End == kCrLf;
    const bool plain = line.Text.find_first_of("\t\n") == std::string_view::npos;
    // Must come before the comment test, which reads the first byte of the text.
    if (crlf && line.Text.empty()) {
      out += '\n';
    } else if (crlf && line.Text[0] == ';' && line.Text.find('\n') == std::string_view::npos &&
               line.Text.substr(0, kRawPrefix.size()) != kRawPrefix) {
      // Copied unescaped, TABs included. A comment with an LF would become two lines, and one
      // starting with the raw prefix would be unescaped on the way back, so both go out raw.
      out.append(line.Text) += '\n';
    } else if (crlf && plain && RowFields(line.Text, row, chars)) {
      out.append(row.Of(kDutch)) += '\t';
      out.append(row.Of(kFrench)) += '\t';
      out.append(row.Of(kEnglish)) += '\n';
    } else {
      // The line end is escaped with the text, so "zon" ended by a lone CR becomes ";!raw zon\r".
      out.append(kRawPrefix);
      out += Escape(line.Text);
      out += Escape(line.End);
      out += '\n';
    }
  }
  if (!file.Tail.empty()) out.append(kRawPrefix).append(Escape(file.Tail)) += '\n';
  return out;
}

bool ParseTsvHeader(std::string_view line, LangId columns[kLangCount], TextProblem& problem) {
  bool ok = true;
  size_t pos = 0;
  bool seen[kLangCount + 1] = {};
  for (int k = 0; k < kLangCount && ok; ++k) {
    size_t tab = line.find('\t', pos);
    std::string_view field = line.substr(pos, tab == std::string_view::npos ? std::string_view::npos : tab - pos);
    LangId lang = 0;
    for (LangId l = 1; l <= kLangCount; ++l)
      if (FoldAscii(field) == LangTsvName(l)) lang = l;
    // A TAB must follow the first two names and none the third, so two or four columns fail here,
    // as does a name given twice.
    ok = lang != 0 && !seen[lang] && ((k < kLangCount - 1) == (tab != std::string_view::npos));
    if (ok) {
      seen[lang] = true;
      columns[k] = lang;
    }
    // Without a TAB this wraps to 0, which is never used: the loop ends there in either case.
    pos = tab + 1;
  }
  if (!ok)
    problem = {1, 1, "the first line must name the three columns: nl, fr and en, in any order, TAB between them"};
  return ok;
}

bool TsvToDict(std::string_view tsv, std::string& dict, std::vector<TextProblem>& problems) {
  dict.clear();
  problems.clear();
  LangId columns[kLangCount] = {kDutch, kFrench, kEnglish};
  // The directives before the first row say how the rows' columns count.
  Directives said;
  bool rows_begun = false;
  size_t pos = 0, number = 0;
  while (pos < tsv.size()) {
    ++number;
    std::string_view line = NextLine(tsv, pos);
    // Takes one CR at most; a further one stays part of the line.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](size_t column, std::string message) { problems.push_back({number, column, std::move(message)}); };
    if (number == 1) {
      TextProblem p;
      if (!ParseTsvHeader(line, columns, p)) {
        // A text with CR line ends (an old Mac's) is all one line, which
        // begins with the names of the columns.
        const size_t cr = line.find('\r');
        TextProblem ignored;
        if (cr != std::string_view::npos && ParseTsvHeader(line.substr(0, cr), columns, ignored))
          p = {1, cr + 1, "a CR after the names of the columns: lines end in LF or CR LF"};
        problems.push_back(p);
        // Without the order of the columns no later line can be judged, so this problem ends the
        // run at once.
        return false;
      }
      continue;
    }
    if (line.empty()) {
      dict += kCrLf;
      continue;
    }
    // Tested before comments, since the prefix itself starts with ";".
    if (line.substr(0, kRawPrefix.size()) == kRawPrefix) {
      std::string bytes;
      size_t at = 0;
      if (!Unescape(line.substr(kRawPrefix.size()), bytes, at))
        fail(kRawPrefix.size() + at + 1, "a backslash that is none of \\\\, \\t, \\r, \\n or \\xHH");
      if (!rows_begun && !bytes.empty() && bytes[0] == ';') {
        // The line to its CR, as much of it as the loader reads.
        const size_t end = std::min(bytes.find('\r'), said.utf8 ? kWideLineCapacity : kDictLineCapacity);
        ReadDirectiveLine(std::string_view(bytes).substr(0, end), &said);
      }
      rows_begun |= !bytes.empty() && bytes[0] != ';' && bytes[0] != '\r';
      // No CR LF is added: the raw bytes bring their own line end, or none.
      dict += bytes;
      continue;
    }
    if (line[0] == ';') {
      size_t bad = line.find_first_of(std::string_view("\r\x1a", 2));
      if (bad != std::string_view::npos)
        fail(bad + 1, line[bad] == '\r' ? "a CR in a comment would end its line there"
                                        : "a Ctrl-Z in a comment would end the dictionary there");
      if (!rows_begun) ReadDirectiveLine(line.substr(0, said.utf8 ? kWideLineCapacity : kDictLineCapacity), &said);
      dict.append(line) += kCrLf;
      continue;
    }
    // Set even when the row proves bad, so a directive further down never changes how columns
    // count.
    rows_begun = true;
    RowTerms row;
    size_t field_start = 0, field_at[kLangCount] = {};
    bool ok = true;
    for (int k = 0; k < kLangCount; ++k) {
      size_t tab = line.find('\t', field_start);
      bool last = k == kLangCount - 1;
      if (!last && tab == std::string_view::npos) {
        // Points just past the line's end: "de", TAB, "le" is 5 bytes, so column 6. Reported
        // columns count bytes from 1, in utf-8 text too.
        fail(line.size() + 1, std::string("the ") + (k == 0 ? "second and third columns are" : "third column is") +
                                  " missing (a row needs three columns, TAB between them)");
        ok = false;
        break;
      }
      if (last && tab != std::string_view::npos) {
        fail(tab + 1, "a TAB after the third column: a term cannot hold a TAB, and a row has three columns");
        ok = false;
        break;
      }
      std::string_view term = line.substr(field_start, last ? std::string_view::npos : tab - field_start);
      const LangId lang = columns[k];
      const char* name = LangName(lang);
      size_t bad = term.find_first_of(std::string_view("\r\x1a", 2));
      if (bad != std::string_view::npos) {
        fail(field_start + bad + 1, std::string("a ") + (term[bad] == '\r' ? "CR" : "Ctrl-Z") + " in the " + name +
                                        " term would end " + (term[bad] == '\r' ? "its line" : "the dictionary") +
                                        " there");
        // The loop goes on to the next term, so a row can report one problem for each of its
        // terms.
        ok = false;
      } else if (lang == kDutch && term.find(' ') != std::string_view::npos) {
        fail(field_start + term.find(' ') + 1, "a Dutch term cannot hold a blank: its column ends at the first one");
        ok = false;
      } else if (lang == kDutch && !term.empty() && term[0] == ';') {
        fail(field_start + 1, "a Dutch term cannot start with ';': the line would be a comment");
        ok = false;
      } else if (!TermFits(lang, term, said.utf8)) {
        const size_t width = said.utf8 ? CountChars(term) : term.size();
        // Within the width, the blank at the end is the cause, so the message points at it rather
        // than at the length.
        if (term.size() > 0 && term.back() == ' ' && width <= 16)
          fail(field_start + term.size(), std::string("the ") + name + " term ends in a blank, which the column drops");
        else
          fail(field_start + 1, std::string("the ") + name + " term is " + std::to_string(width) +
                                    (said.utf8 ? " characters" : " bytes") + ", more than its column holds (" +
                                    (lang == kDutch ? "15" : "16") + ")");
        ok = false;
      }
      row.Of(lang) = std::string(term);
      // Kept by language, not by position, because the header may order the columns differently.
      field_at[lang - 1] = field_start;
      field_start = tab + 1;
    }
    // A bad row adds nothing to DICT, but the lines after it are still checked.
    if (!ok) continue;
    const std::string formatted = FormatRow(row, said.utf8);
    if (said.utf8) {
      // A term that ends in part of a character, right before the next
      // column, would take that column's first bytes into its last character.
      const DictEntry back = ParseDictLineChars(formatted);
      LangId moved = 0;
      // Stops at the first term that reads back changed, as the one after it changes too. Fourteen
      // letters and the bytes E2 82 fill the French column with no blank after them; an English
      // term starting with AC then completes the character, and French is named.
      for (LangId lang = kDutch; lang <= kLangCount && moved == 0; ++lang)
        if (back.Term(lang).View() != row.Of(lang)) moved = lang;
      if (moved != 0) {
        fail(field_at[moved - 1] + 1, std::string("the ") + LangName(moved) +
                                          " term ends in part of a UTF-8 character, which the next column's first "
                                          "bytes would complete");
        continue;
      }
    }
    dict.append(formatted) += kCrLf;
  }
  // Only an empty text gets here with no line counted, and so with no header checked.
  if (number == 0) problems.push_back({1, 1, "the file is empty: the first line must name the columns nl, fr and en"});
  // On false DICT may hold the good lines alone, so it is a whole dictionary only on true.
  return problems.empty();
}
