#include "dicttool/freedict.h"

#include <algorithm>
#include <map>

#include "dicttool/columns.h"

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits one sense's text at its commas, dropping bracketed notes.
void SplitSense(std::string_view text, unsigned sense, std::vector<Translation>& out) {
  std::string current;
  int depth = 0;
  unsigned place = 0;
  auto flush = [&] {
    std::string_view t = Trim(current);
    // A note dropped from the middle leaves two blanks; one is enough.
    std::string squeezed;
    for (char c : t)
      if (c != ' ' || squeezed.empty() || squeezed.back() != ' ') squeezed += c;
    if (!squeezed.empty()) out.push_back({squeezed, sense, ++place});
    current.clear();
  };
  for (char c : text) {
    if (c == '(' || c == '[' || c == '<') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '>') && depth > 0) {
      --depth;
    } else if (depth == 0) {
      if (c == ',' || c == ';')
        flush();
      else
        current += c;
    }
  }
  flush();
}
}  // namespace

std::vector<Translation> ParseFreedictEntry(std::string_view entry) {
  std::vector<Translation> out;
  size_t pos = entry.find('\n');
  if (pos == std::string_view::npos) return out;
  ++pos;
  unsigned sense = 1;
  while (pos < entry.size()) {
    std::string_view line = Trim(NextLine(entry, pos));
    if (line.empty()) continue;
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits > 0 && digits < 6 && digits + 1 < line.size() && line[digits] == '.' && line[digits + 1] == ' ') {
      sense = static_cast<unsigned>(std::stoul(std::string(line.substr(0, digits))));
      if (sense == 0) sense = 1;
      line = line.substr(digits + 2);
    }
    SplitSense(line, sense, out);
  }
  return out;
}

const char* SkipReasonText(SkipReason reason) {
  switch (reason) {
    case kSkipInBase:
      return "already in the base dictionary";
    case kSkipHeadNotOneWord:
      return "headword not one word";
    case kSkipHeadMultiByte:
      return "headword with a multi-byte character";
    case kSkipHeadDelimiter:
      return "headword with a delimiter, digit or control byte";
    case kSkipHeadTooLong:
      return "headword too long for its column";
    case kSkipNoEntry:
      return "no entry in the other language";
    case kSkipNoTermMultiByte:
      return "translation only with a multi-byte character";
    case kSkipNoTermNotOneWord:
      return "no translation of one word";
    case kSkipNoTermOther:
      return "no translation that fits (delimiters, digits, too long)";
    case kSkipReasons:
      break;
  }
  return "";
}

LangId FreedictLang(std::string_view code) {
  if (code == "nld" || code == "nl") return kDutch;
  if (code == "fra" || code == "fr") return kFrench;
  if (code == "eng" || code == "en") return kEnglish;
  return 0;
}

namespace {
// A headword's entries in one language, in the order the pairs were given.
struct Pending {
  std::string Headword;
  size_t Order = 0;  // first seen in the pivot's indexes
  std::vector<std::pair<const FreedictPair*, const DictdIndexEntry*>> Entries;
};

struct Ranked {
  RowTerms Row;
  unsigned Sense = 0, Place = 0;
  size_t Order = 0;
};

// FreeDict spells the Dutch ij as the ligature \xC4\xB3 (U+0133), which Dutch
// text does not: its two letters, so that the term matches the text and a
// headword meets the same headword of a database that spells it out; the
// capital \xC4\xB2 becomes IJ.
std::string IjSpelledOut(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\xC4' && i + 1 < s.size() && (s[i + 1] == '\xB3' || s[i + 1] == '\xB2')) {
      out += s[i + 1] == '\xB3' ? "ij" : "IJ";
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// TERM, a FreeDict term of LANG, with its first letter folded: both of a
// Dutch IJ, which the translator raises together.
std::string FoldedFreedictTerm(std::string_view term, LangId lang, bool utf8) {
  std::string folded = FoldTerm(IjSpelledOut(term), utf8, true);
  if (lang == kDutch && folded.compare(0, 2, "iJ") == 0) folded[1] = 'j';
  return folded;
}

// Whether a problem is worse news than another for the summary: a term kept
// out only for its multi-byte characters would come in with the UTF-8 columns.
int Weight(TermProblem p) {
  switch (p) {
    case TermProblem::kMultiByte:
      return 3;
    case TermProblem::kNotOneWord:
      return 1;
    default:
      return 2;
  }
}
}  // namespace

FreedictResult BuildFreedictRows(LangId pivot, const std::vector<FreedictPair>& pairs, const SourceWords* base,
                                 bool utf8) {
  FreedictResult result;
  std::map<std::string, size_t, std::less<>> seen;  // folded headword -> its place in heads
  std::vector<Pending> heads;
  for (const FreedictPair& pair : pairs) {
    for (const DictdIndexEntry& e : pair.Entries) {
      std::string_view hw = Trim(e.Headword);
      // The database's own entries: its name, its source, its format.
      if (hw.substr(0, 10) == "00database" || hw.substr(0, 11) == "00-database") continue;
      if (hw.empty()) continue;
      std::string key = FoldedFreedictTerm(hw, pivot, utf8);
      auto it = seen.find(key);
      if (it == seen.end()) {
        it = seen.emplace(key, heads.size()).first;
        heads.push_back({key, heads.size(), {}});
      }
      heads[it->second].Entries.push_back({&pair, &e});
    }
  }
  result.Headwords = heads.size();
  std::vector<Ranked> ranked;
  for (const Pending& head : heads) {
    TermProblem hp = TermProblemOf(pivot, head.Headword, utf8);
    SkipReason reason = kSkipReasons;
    if (base != nullptr && base->LineOf(head.Headword) != 0)
      reason = kSkipInBase;
    else if (hp == TermProblem::kNotOneWord)
      reason = kSkipHeadNotOneWord;
    else if (hp == TermProblem::kMultiByte)
      reason = kSkipHeadMultiByte;
    else if (hp == TermProblem::kDelimiter || hp == TermProblem::kEmpty || hp == TermProblem::kNotComposed)
      reason = kSkipHeadDelimiter;
    else if (hp == TermProblem::kTooLong)
      reason = kSkipHeadTooLong;
    Ranked r;
    r.Order = head.Order;
    r.Row.Of(pivot) = head.Headword;
    for (LangId lang = 1; lang <= kLangCount && reason == kSkipReasons; ++lang) {
      if (lang == pivot) continue;
      bool any_entry = false, found = false;
      TermProblem worst = TermProblem::kEmpty;
      for (const auto& [pair, e] : head.Entries) {
        if (pair->To != lang || found) continue;
        any_entry = true;
        if (e->Offset > pair->Text.size() || e->Length > pair->Text.size() - e->Offset) continue;  // told before
        std::string_view entry = pair->Text.substr(e->Offset, e->Length);
        if (entry.size() > kMostEntryBytes) entry = entry.substr(0, entry.rfind('\n', kMostEntryBytes - 1) + 1);
        for (const Translation& t : ParseFreedictEntry(entry)) {
          std::string term = FoldedFreedictTerm(t.Text, lang, utf8);
          TermProblem p = TermProblemOf(lang, term, utf8);
          if (p == TermProblem::kUsable) {
            r.Row.Of(lang) = term;
            r.Sense += t.Sense;
            r.Place += t.Place;
            found = true;
            break;
          }
          if (worst == TermProblem::kEmpty || Weight(p) > Weight(worst)) worst = p;
        }
      }
      if (found) continue;
      reason = !any_entry || worst == TermProblem::kEmpty ? kSkipNoEntry
               : worst == TermProblem::kMultiByte         ? kSkipNoTermMultiByte
               : worst == TermProblem::kNotOneWord        ? kSkipNoTermNotOneWord
                                                          : kSkipNoTermOther;
    }
    if (reason != kSkipReasons) {
      ++result.Skipped[reason];
      continue;
    }
    ranked.push_back(std::move(r));
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.Sense != b.Sense ? a.Sense < b.Sense : a.Place < b.Place;
  });
  for (Ranked& r : ranked) {
    for (const std::string& term : r.Row.Term)
      for (char c : term) result.MultiByte |= static_cast<unsigned char>(c) > 127;
    result.Rows.push_back(std::move(r.Row));
  }
  return result;
}
