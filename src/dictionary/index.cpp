#include "dictionary/index.h"

#include <string_view>

int TermKeys(const TermText& term, TermText keys[2]) {
  std::string_view t = term.View();
  size_t slash = t.find('/');
  if (slash == std::string_view::npos) {
    if (t.empty()) return 0;
    keys[0] = term;
    return 1;
  }
  int n = 0;
  // An empty alternative matches nothing, since no word is empty.
  for (std::string_view part : {t.substr(0, slash), t.substr(slash + 1)})
    if (!part.empty()) SetTerm(keys[n++], part);
  return n;
}

WordIndex BuildWordIndex(const Dictionary& dict, LangId source, LangId dest) {
  uint64_t keys = 0;
  TermText scratch[2];
  for (const DictEntry& row : dict.Rows) keys += static_cast<uint64_t>(TermKeys(row.Term(source), scratch));
  WordIndex index;
  index.Slots.Source = index.Dests.Source = dict.Rows.Source;
  uint64_t slots = 16;                  // never empty, so that a lookup needs no test for it
  while (slots < keys * 2) slots *= 2;  // at most half full
  if (!index.Slots.assign(slots, WordIndex::Slot{}) || !index.Dests.assign(slots, WordIndex::Dest{})) {
    index.Slots.Release();
    return index;
  }
  index.Mask = slots - 1;
  index.Shift = 64 - static_cast<unsigned>(__builtin_ctzll(slots));
  for (uint64_t row = 0; row < dict.Rows.size(); ++row) {
    TermText keys[2];
    int n = TermKeys(dict.Rows[row].Term(source), keys);
    for (int k = 0; k < n; ++k) {
      uint64_t a, b;
      std::memcpy(&a, keys[k].Bytes, 8);
      std::memcpy(&b, keys[k].Bytes + 8, 8);
      uint64_t i = WordSlot(index.Shift, a, b, keys[k].Length);
      for (;; i = (i + 1) & index.Mask) {
        WordIndex::Slot& s = index.Slots[i];
        if (s.Meta == 0) {
          const TermText& to = dict.Rows[row].Term(dest);
          s = WordIndex::Slot{a, b, uint64_t{keys[k].Length} << 56 | uint64_t{to.Length} << 48 | row};
          std::memcpy(index.Dests[i].Bytes, to.Bytes, kTermCapacity);
          break;
        }
        if (s.A == a && s.B == b && s.Length() == keys[k].Length) break;  // an earlier row has it
      }
    }
  }
  return index;
}
