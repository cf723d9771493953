#include "dicttool/columns.h"

#include <algorithm>

#include "dictionary/check.h"
#include "dictionary/directives.h"
#include "dictionary/loader.h"
#include "dictionary/table.h"
#include "dictionary/utf8_letters.h"

namespace {
constexpr char kCr = '\r', kLf = '\n', kEndOfText = 26;
constexpr size_t kWrittenWidth[kLangCount] = {15, 15, 16};  // by LangId - 1
}  // namespace

namespace {
// The positions TERM takes in a column: bytes, or characters.
size_t WidthOf(std::string_view term, bool chars) { return chars ? CountChars(term) : term.size(); }

// TERM and the blanks that pad it to WIDTH positions.
void AppendPadded(std::string& line, std::string_view term, size_t width, bool chars) {
  line += term;
  const size_t used = WidthOf(term, chars);
  if (used < width) line.append(width - used, ' ');
}
}  // namespace

std::string FormatRow(const RowTerms& row, bool chars) {
  std::string line;
  AppendPadded(line, row.Of(kDutch), kTermCapacity, chars);
  const std::string& en = row.Of(kEnglish);
  if (en.empty()) return line += row.Of(kFrench);
  AppendPadded(line, row.Of(kFrench), kTermCapacity, chars);
  return line += en;
}

bool TermFits(LangId lang, std::string_view term, bool chars) {
  if (term.find_first_of(std::string_view("\r\x1a", 2)) != std::string_view::npos) return false;
  const size_t width = WidthOf(term, chars);
  if (lang == kDutch) return width < kTermCapacity && term.find(' ') == std::string_view::npos;
  // A French or English term keeps its blanks but for those at its end,
  // which the loader drops as padding.
  return width <= kTermCapacity && (term.empty() || term.back() != ' ');
}

TermProblem TermProblemOf(LangId lang, std::string_view term, bool utf8) {
  if (term.empty()) return TermProblem::kEmpty;
  bool high = false;
  for (size_t i = 0; i < term.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(term[i]);
    if (c == ' ') return TermProblem::kNotOneWord;
    if (c >= 'A' && c <= 'Z' && i > 0) return TermProblem::kNotOneWord;
    high |= c > 127;
  }
  // Where columns count bytes, "é" takes two of a column's positions and a
  // capital "É" is never folded: such terms are kept out. In a file that
  // declares ";lexivert: utf-8" they are letters like the others.
  if (high && !utf8) return TermProblem::kMultiByte;
  // The text is read in the composed form; a term in another never matches it.
  if (high && !IsComposed(term)) return TermProblem::kNotComposed;
  const auto* p = reinterpret_cast<const unsigned char*>(term.data());
  for (size_t i = 0; i < term.size();) {
    const Utf8Char c = high ? ReadUtf8(p + i, term.size() - i) : Utf8Char{p[i], 1};
    if (c.Length > 1) {
      if (!IsLetterOrMark(c.Code)) return TermProblem::kDelimiter;
      if (i > 0 && IsCapitalChar(c.Code)) return TermProblem::kNotOneWord;
    } else if (!IsWordByte(p[i]) || p[i] < 32 || p[i] == 127) {
      return TermProblem::kDelimiter;
    }
    i += c.Length;
  }
  if (WidthOf(term, utf8) > kWrittenWidth[lang - 1]) return TermProblem::kTooLong;
  return TermProblem::kUsable;
}

const char* TermProblemText(TermProblem problem) {
  switch (problem) {
    case TermProblem::kUsable:
      return "usable";
    case TermProblem::kEmpty:
      return "empty";
    case TermProblem::kNotOneWord:
      return "not one word";
    case TermProblem::kMultiByte:
      return "a multi-byte character";
    case TermProblem::kDelimiter:
      return "a delimiter, digit or control byte";
    case TermProblem::kTooLong:
      return "too long for its column";
    case TermProblem::kNotComposed:
      return "not in Unicode's composed form (NFC)";
  }
  return "";
}

std::string FoldAscii(std::string_view term) {
  std::string s(term);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string FoldTerm(std::string_view term, bool utf8, bool first) {
  if (!utf8)
    return first ? FoldAscii(term.substr(0, 1)) + std::string(term.substr(std::min<size_t>(1, term.size())))
                 : FoldAscii(term);
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(term.data());
  for (size_t i = 0; i < term.size();) {
    const Utf8Char c = ReadUtf8(p + i, term.size() - i);
    if (c.Code < 0 || c.Length == 0 || (first && i > 0)) {
      // A malformed byte stays as it is, and so does all after the first character.
      const size_t n = first && i > 0 ? term.size() - i : 1;
      out.append(term.substr(i, n));
      i += n;
      continue;
    }
    char bytes[4];
    out.append(bytes, WriteUtf8(FoldChar(c.Code), bytes));
    i += c.Length;
  }
  return out;
}

DictFileLines SplitDictFile(std::string_view text) {
  DictFileLines out;
  size_t end = text.find(kEndOfText);
  if (end == std::string_view::npos) end = text.size();
  std::string_view body = text.substr(0, end);
  out.Tail = text.substr(end);
  out.LfOnly = body.find(kLf) != std::string_view::npos && body.find(kCr) == std::string_view::npos;
  size_t pos = 0;
  while (pos < body.size()) {
    size_t cr = body.find(kCr, pos);
    if (cr == std::string_view::npos) {
      out.Lines.push_back({body.substr(pos), {}});
      break;
    }
    size_t next = cr + 1 < body.size() && body[cr + 1] == kLf ? cr + 2 : cr + 1;
    out.Lines.push_back({body.substr(pos, cr - pos), body.substr(cr, next - cr)});
    pos = next;
  }
  return out;
}

std::string AppendLines(std::string_view text, std::string_view lines) {
  size_t end = text.find(kEndOfText);
  if (end == std::string_view::npos) end = text.size();
  std::string out(text.substr(0, end));
  const size_t n = out.size();
  const bool ended = n == 0 || out[n - 1] == kCr || (n >= 2 && out[n - 1] == kLf && out[n - 2] == kCr);
  if (!ended) out += "\r\n";
  out.append(lines);
  out.append(text.substr(end));
  return out;
}

size_t SourceWords::LineOf(std::string_view word) const {
  auto it = std::lower_bound(Sorted.begin(), Sorted.end(), word,
                             [](const std::pair<std::string, size_t>& e, std::string_view w) { return e.first < w; });
  return it != Sorted.end() && it->first == word ? it->second : 0;
}

namespace {
Directives DirectivesOf(const DictFileLines& file) {
  Directives said;
  for (const DictFileLines::Line& l : file.Lines) {
    if (IsRowLine(l.Text)) break;
    // As much of the line as the loader reads: more once utf-8 is declared.
    if (!l.Text.empty()) ReadDirectiveLine(l.Text.substr(0, said.utf8 ? kWideLineCapacity : kDictLineCapacity), &said);
  }
  return said;
}
}  // namespace

bool DeclaresUtf8(const DictFileLines& file) { return DirectivesOf(file).utf8; }

SourceWords CollectSourceWords(const DictFileLines& file, LangId lang) {
  SourceWords words;
  // The terms as the translator reads them: under the phrases directive a
  // Dutch term is its whole column, not what stands before its first blank;
  // under utf-8 the columns count characters.
  const Directives said = DirectivesOf(file);
  for (size_t i = 0; i < file.Lines.size(); ++i) {
    std::string_view line = file.Lines[i].Text;
    if (!IsRowLine(line)) continue;
    DictEntry row = said.utf8 ? ParseDictLineChars(line, said.phrases)
                              : ParseDictLine(line.substr(0, kDictLineCapacity), said.phrases);
    std::string_view term = row.Term(lang).View();
    size_t slash = term.find('/');
    for (std::string_view alt :
         {term.substr(0, slash), slash == std::string_view::npos ? std::string_view() : term.substr(slash + 1)})
      if (!alt.empty()) words.Sorted.emplace_back(std::string(alt), i + 1);
  }
  std::stable_sort(words.Sorted.begin(), words.Sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The first line of each word stays.
  words.Sorted.erase(std::unique(words.Sorted.begin(), words.Sorted.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     words.Sorted.end());
  return words;
}
