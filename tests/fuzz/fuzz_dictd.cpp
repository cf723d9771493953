// Arbitrary bytes as a dictd index and its text (the part before the first
// NUL byte, the rest): the index is read or refused at a line, and every row
// made of its entries matches as written, so that a check of them finds at
// most rows that an earlier row shadows.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/check.h"
#include "dicttool/freedict.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t nul = bytes.find('\0');
  std::string_view index = bytes.substr(0, nul);
  std::string_view text = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  std::vector<DictdIndexEntry> entries;
  TextProblem problem;
  if (!ParseDictdIndex(index, entries, problem)) {
    if (problem.Line == 0 || problem.Column == 0 || problem.Message.empty()) std::abort();
    return 0;
  }
  // Entries past the end are refused before the rows are made.
  std::vector<DictdIndexEntry> inside;
  for (const DictdIndexEntry& e : entries)
    if (e.Offset <= text.size() && e.Length <= text.size() - e.Offset) inside.push_back(e);
  FreedictPair eng{"eng", kDutch, kEnglish, text, inside};
  FreedictPair fra{"fra", kDutch, kFrench, text, inside};
  FreedictResult r = BuildFreedictRows(kDutch, {eng, fra}, nullptr);
  uint64_t skipped = 0;
  for (uint64_t n : r.Skipped) skipped += n;
  if (r.Rows.size() + skipped != r.Headwords) std::abort();
  std::string dict;
  for (const RowTerms& row : r.Rows) dict += FormatRow(row) + "\r\n";
  std::string report;
  CheckSummary checked = CheckDictionary(dict, "d", &report);
  if (checked.Rows != r.Rows.size()) std::abort();
  size_t pos = 0;
  for (uint64_t k = 0; k < checked.Warnings; ++k) {
    size_t lf = report.find('\n', pos);
    if (report.substr(pos, lf - pos).find(" is shadowed by line ") == std::string::npos) std::abort();
    pos = lf + 1;
  }
  return 0;
}
