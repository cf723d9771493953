#include "dicttool/columns.h"

#include <algorithm>

#include "dictionary/check.h"
#include "dictionary/directives.h"
#include "dictionary/loader.h"
#include "dictionary/table.h"

namespace {
constexpr char kCr = '\r', kLf = '\n', kEndOfText = 26;
constexpr size_t kWrittenWidth[kLangCount] = {15, 15, 16};  // by LangId - 1
}  // namespace

std::string FormatRow(const RowTerms& row) {
  std::string line = row.Of(kDutch);
  line.resize(kTermCapacity, ' ');
  const std::string& fr = row.Of(kFrench);
  const std::string& en = row.Of(kEnglish);
  line += fr;
  if (!en.empty()) {
    line.resize(2 * kTermCapacity, ' ');
    line += en;
  }
  return line;
}

bool TermFits(LangId lang, std::string_view term) {
  if (term.find_first_of(std::string_view("\r\x1a", 2)) != std::string_view::npos) return false;
  if (lang == kDutch) return term.size() < kTermCapacity && term.find(' ') == std::string_view::npos;
  // A French or English term keeps its blanks but for those at its end,
  // which the loader drops as padding.
  return term.size() <= kTermCapacity && (term.empty() || term.back() != ' ');
}

TermProblem TermProblemOf(LangId lang, std::string_view term) {
  if (term.empty()) return TermProblem::kEmpty;
  bool high = false;
  for (size_t i = 0; i < term.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(term[i]);
    if (c == ' ') return TermProblem::kNotOneWord;
    if (c >= 'A' && c <= 'Z' && i > 0) return TermProblem::kNotOneWord;
    high |= c > 127;
  }
  // The one place that keeps multi-byte characters out. Columns count bytes,
  // so "é" takes two of a column's positions and a capital "É" is never
  // folded; once a dictionary can declare ";lexivert: utf-8" (columns
  // counted in characters), a writer that puts that line first lets these
  // terms through, with their widths counted in characters.
  if (high) return TermProblem::kMultiByte;
  for (unsigned char c : term)
    if (!IsWordByte(c) || c < 32 || c == 127) return TermProblem::kDelimiter;
  if (term.size() > kWrittenWidth[lang - 1]) return TermProblem::kTooLong;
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
  }
  return "";
}

std::string FoldAscii(std::string_view term) {
  std::string s(term);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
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

SourceWords CollectSourceWords(const DictFileLines& file, LangId lang) {
  SourceWords words;
  // The terms as the translator reads them: under the phrases directive a
  // Dutch term is its whole column, not what stands before its first blank.
  Directives said;
  for (const DictFileLines::Line& l : file.Lines) {
    if (IsRowLine(l.Text)) break;
    if (!l.Text.empty()) ReadDirectiveLine(l.Text.substr(0, kDictLineCapacity), &said);
  }
  for (size_t i = 0; i < file.Lines.size(); ++i) {
    std::string_view line = file.Lines[i].Text;
    if (!IsRowLine(line)) continue;
    DictEntry row = ParseDictLine(line.substr(0, kDictLineCapacity), said.phrases);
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
