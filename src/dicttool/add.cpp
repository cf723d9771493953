#include "dicttool/add.h"

#include <map>

#include "dicttool/columns.h"
#include "dicttool/tsv.h"

namespace {
const char* LangName(LangId lang) { return lang == kDutch ? "Dutch" : lang == kFrench ? "French" : "English"; }

std::string Trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// Whether WORD, the key of the list's line NUMBER, is new: not in the
// dictionary's HAVE, nor given by an earlier line; else told in R.
bool IsNew(AddResult& r, const std::string& word, size_t number, const SourceWords& have,
           std::map<std::string, size_t, std::less<>>& given) {
  if (size_t line_of = have.LineOf(word)) {
    r.LeftAlone.push_back(
        {number, 1, "\"" + Escape(word) + "\" is there already (line " + std::to_string(line_of) + "); left alone"});
    return false;
  }
  auto [it, fresh] = given.emplace(word, number);
  if (!fresh)
    r.LeftAlone.push_back(
        {number, 1,
         "\"" + Escape(word) + "\" is given on line " + std::to_string(it->second) + " already; left alone"});
  return fresh;
}

// A line of a list with the header of tab-separated text: a term in each
// column, KEY's telling whether the dictionary has the row already.
void AddRowOfColumns(AddResult& r, std::string_view line, size_t number, const LangId columns[kLangCount], LangId key,
                     const SourceWords& have, std::map<std::string, size_t, std::less<>>& given, std::string& rows,
                     bool utf8) {
  RowTerms row;
  size_t at[kLangCount] = {};
  size_t start = 0;
  for (int k = 0; k < kLangCount; ++k) {
    size_t tab = line.find('\t', start);
    if ((k < kLangCount - 1) != (tab != std::string_view::npos)) {
      r.Problems.push_back({number, tab == std::string_view::npos ? line.size() + 1 : tab + 1,
                            "a row needs three columns, TAB between them"});
      return;
    }
    at[columns[k] - 1] = start;
    row.Of(columns[k]) = FoldTerm(Trimmed(line.substr(start, tab == std::string_view::npos ? tab : tab - start)), utf8);
    start = tab + 1;
  }
  if (row.Of(key).empty()) {
    ++r.NoTerm;
    return;
  }
  for (LangId lang = 1; lang <= kLangCount; ++lang) {
    const std::string& term = row.Of(lang);
    TermProblem p = term.empty() ? TermProblem::kUsable : TermProblemOf(lang, term, utf8);
    if (p == TermProblem::kMultiByte) {
      ++r.MultiByte;
      return;
    }
    if (p != TermProblem::kUsable) {
      r.Problems.push_back({number, at[lang - 1] + 1,
                            std::string("the ") + LangName(lang) + " term \"" + Escape(term) + "\" is " +
                                TermProblemText(p) + ", so its row could never match"});
      return;
    }
  }
  if (!IsNew(r, row.Of(key), number, have, given)) return;
  rows += FormatRow(row, utf8);
  rows += "\r\n";
  ++r.Added;
}
}  // namespace

bool UnknownListLanguages(std::string_view line, LangId& from, LangId& to) {
  constexpr std::string_view kHead = "# lexivert unknown words: ";
  if (line.substr(0, kHead.size()) != kHead) return false;
  std::string_view rest = line.substr(kHead.size());
  if (rest.size() < 8 || rest.substr(2, 4) != " to ") return false;
  auto lang = [](std::string_view code) -> LangId {
    std::string folded = FoldAscii(code);
    return folded == "nl" ? kDutch : folded == "fr" ? kFrench : folded == "en" ? kEnglish : 0;
  };
  from = lang(rest.substr(0, 2));
  to = lang(rest.substr(6, 2));
  return from != 0 && to != 0 && from != to;
}

AddResult AddToDictionary(std::string_view dict, std::string_view list, LangId from, LangId to) {
  AddResult r;
  DictFileLines file = SplitDictFile(dict);
  if (file.LfOnly) {
    r.Problems.push_back(
        {0, 0, "has LF line ends and no CR, so lexivert reads it as one line; convert it to CR LF first"});
    return r;
  }
  // A file of character columns takes accented terms; one of byte columns
  // leaves them out.
  const bool utf8 = DeclaresUtf8(file);
  std::string rows;
  std::map<std::string, size_t, std::less<>> given;  // word -> the list's line that added it
  SourceWords have;
  bool have_ready = false;
  bool unknown_list = false;        // its lines are WORD<TAB>COUNT, a TERM added after a third TAB; told by line 1
  LangId columns[kLangCount] = {};  // a list with the header of tab-separated text: the language of each column
  size_t pos = 0, number = 0;
  while (pos < list.size()) {
    ++number;
    std::string_view line = NextLine(list, pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A list with CR line ends (an old Mac's) would be read as one line, its
    // first and last words made a row.
    if (line.find('\r') != std::string_view::npos) {
      r.Problems.push_back({number, line.find('\r') + 1, "a CR inside the line: lines end in LF or CR LF"});
      return r;
    }
    if (number == 1) {
      LangId f = 0, t = 0;
      unknown_list = UnknownListLanguages(line, f, t);
      if (unknown_list) {
        if (from == 0) from = f;
        if (to == 0) to = t;
      }
      TextProblem not_header;
      r.AllColumns = !unknown_list && ParseTsvHeader(line, columns, not_header);
      if (r.AllColumns) {
        if (from == 0) from = kDutch;
        to = static_cast<LangId>(from % kLangCount + 1);  // any other: each row has all three
        continue;
      }
    }
    if (line.empty() || line[0] == '#' || (r.AllColumns && line[0] == ';')) continue;
    if (from == 0 || to == 0) {
      r.Problems.push_back(
          {number, 1, "the languages are not known: give -f and -t, or the list of lexivert --unknown"});
      return r;
    }
    if (!have_ready) {
      have = CollectSourceWords(file, from);
      have_ready = true;
    }
    if (r.AllColumns) {
      AddRowOfColumns(r, line, number, columns, from, have, given, rows, utf8);
      continue;
    }
    size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      r.Problems.push_back({number, line.size() + 1, "a TAB and the term are missing after the word"});
      continue;
    }
    size_t tab2 = line.find('\t', tab + 1);
    if (unknown_list && tab2 == std::string_view::npos) {
      ++r.NoTerm;  // a line of the list not filled in yet
      continue;
    }
    size_t term_at = tab2 == std::string_view::npos ? tab + 1 : tab2 + 1;  // "word count term" or "word term"
    if (tab2 != std::string_view::npos && line.find('\t', tab2 + 1) != std::string_view::npos) {
      r.Problems.push_back(
          {number, line.find('\t', tab2 + 1) + 1, "a fourth column: a line is WORD, TERM or WORD, COUNT, TERM"});
      continue;
    }
    if (tab2 != std::string_view::npos) {
      // "huis<TAB>house<TAB>noun" would else add the note as the term.
      std::string_view count = line.substr(tab + 1, tab2 - tab - 1);
      if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) {
        r.Problems.push_back(
            {number, tab + 2, "the second of three columns is no count: a line is WORD, TERM or WORD, COUNT, TERM"});
        continue;
      }
    }
    std::string word, term;
    size_t at = 0;
    if (!Unescape(line.substr(0, tab), word, at)) {
      r.Problems.push_back({number, at + 1, "a backslash that is none of \\\\, \\t, \\r, \\n or \\xHH"});
      continue;
    }
    term = std::string(line.substr(term_at));
    while (!term.empty() && term.back() == ' ') term.pop_back();
    while (!term.empty() && term.front() == ' ') term.erase(0, 1);
    if (term.empty()) {
      ++r.NoTerm;  // a line of the list not filled in yet
      continue;
    }
    word = FoldTerm(word, utf8);
    term = FoldTerm(term, utf8);
    TermProblem wp = TermProblemOf(from, word, utf8), tp = TermProblemOf(to, term, utf8);
    if (wp == TermProblem::kMultiByte || tp == TermProblem::kMultiByte) {
      ++r.MultiByte;
      continue;
    }
    if (wp != TermProblem::kUsable || tp != TermProblem::kUsable) {
      bool w = wp != TermProblem::kUsable;
      r.Problems.push_back({number, w ? 1 : term_at + 1,
                            std::string("the ") + LangName(w ? from : to) + (w ? " word \"" : " term \"") +
                                Escape(w ? word : term) + "\" is " + TermProblemText(w ? wp : tp) +
                                ", so its row could never match"});
      continue;
    }
    if (!IsNew(r, word, number, have, given)) continue;
    RowTerms row;
    row.Of(from) = word;
    row.Of(to) = term;
    rows += FormatRow(row, utf8);
    rows += "\r\n";
    ++r.Added;
  }
  r.From = from;
  r.To = to;
  if (r.Problems.empty()) r.Dict = AppendLines(dict, rows);
  return r;
}
