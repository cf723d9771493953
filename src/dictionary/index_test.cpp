#include "dictionary/index.h"

#include <gtest/gtest.h>

#include <random>

#include "support/reference_lookup.h"

namespace {
uint64_t Find(const WordIndex& index, std::string_view word) {
  char padded[kTermCapacity] = {};
  memcpy(padded, word.data(), word.size());
  return FindWord(index, padded, word.size());
}

Dictionary WithSourceTerms(std::initializer_list<const char*> terms) {
  Dictionary d;
  for (const char* t : terms) {
    DictEntry e;
    SetTerm(e.Terms[kEnglish - 1], t);
    d.Rows.push_back(e);
  }
  return d;
}

TEST(WordIndex, AlternativesSplitAtTheFirstSlash) {
  Dictionary d = WithSourceTerms({"abc/xyz", "/uvw", "def/", "/", "ab/cd/ef", "", "Cap"});
  WordIndex index = BuildWordIndex(d, kEnglish, kDutch);
  struct Case {
    const char* Word;
    uint64_t Row;
  } cases[] = {{"abc", 0},     {"xyz", 0},     {"uvw", 1},    {"def", 2},      {"ab", 4},          {"cd/ef", 4},
               {"cd", kNoRow}, {"ef", kNoRow}, {"/", kNoRow}, {"cap", kNoRow}, {"abc/xyz", kNoRow}};
  for (const Case& c : cases) EXPECT_EQ(Find(index, c.Word), c.Row) << c.Word;
}

TEST(WordIndex, EarliestRowWins) {
  Dictionary d = WithSourceTerms({"one", "two/one", "one", "two"});
  WordIndex index = BuildWordIndex(d, kEnglish, kDutch);
  EXPECT_EQ(Find(index, "one"), 0u);
  EXPECT_EQ(Find(index, "two"), 1u);
}

// Random dictionaries and words drawn from a small alphabet, so that matches,
// duplicates and alternatives are frequent.
TEST(WordIndex, AgreesWithTheRowByRowScan) {
  std::mt19937 rng(20261222);
  const std::string alphabet = std::string("ab/A ") + "\xe9";
  auto random_text = [&](size_t max) {
    std::uniform_int_distribution<size_t> len(0, max);
    std::string s(len(rng), ' ');
    for (char& c : s) c = alphabet[rng() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    Dictionary d;
    size_t rows = rng() % 60;
    for (size_t r = 0; r < rows; ++r) {
      DictEntry e;
      for (TermText& t : e.Terms) SetTerm(t, random_text(rng() % 4 == 0 ? 17 : 5));
      d.Rows.push_back(e);
    }
    for (LangId source : {kDutch, kFrench, kEnglish}) {
      LangId dest = static_cast<LangId>(source % kLangCount + 1);
      WordIndex index = BuildWordIndex(d, source, dest);
      for (int w = 0; w < 200; ++w) {
        std::string word = random_text(w % 10 == 0 ? 16 : 4);
        if (word.empty()) continue;
        uint64_t want = ReferenceLookup(d, source, word);
        ASSERT_EQ(Find(index, word), want) << "round " << round << " word " << word;
        // The destination term is the row's, zero padded.
        char padded[kTermCapacity] = {};
        std::memcpy(padded, word.data(), word.size());
        uint64_t a, b;
        std::memcpy(&a, padded, 8);
        std::memcpy(&b, padded + 8, 8);
        size_t dest_length = 99;
        const char* term = FindDest(index, a, b, word.size(), &dest_length);
        ASSERT_EQ(term == nullptr, want == kNoRow);
        if (want == kNoRow) continue;
        const TermText& row_term = d.Rows[want].Term(dest);
        EXPECT_EQ(dest_length, row_term.Length);
        EXPECT_EQ(std::memcmp(term, row_term.Bytes, kTermCapacity), 0);
      }
    }
  }
}
}  // namespace
