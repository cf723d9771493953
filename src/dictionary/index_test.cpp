#include "dictionary/index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "support/reference_lookup.h"

namespace {
uint64_t Find(const WordIndex& index, std::string_view word) { return FindText(index, word); }

// The lane table's value for the key K, looked for in its two places; -1
// when neither holds it.
int64_t LaneFind(const LaneTable& t, const WordKey& k) {
  uint64_t first, second;
  LaneSlots(LaneHash(k.A, k.B, t.Mul), t.Count, &first, &second);
  for (uint64_t i : {first, second})
    if (t.KeyA[i] == k.A && t.KeyB[i] == k.B) return t.Value[i];
  return -1;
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

// With phrases, a phrase's word-prefixes are keys marked as the start of a
// longer one; those no row offers as they stand give no term, and a row that
// offers one later still gives it. The delimiters the phrases hold are noted.
TEST(WordIndex, PhrasesAndTheirPrefixes) {
  Dictionary d = WithSourceTerms(
      {"pomme de terre", "de terre", "pomme", "ne pas", "arc-en-ciel", "a/b c", "x,", "de", " y z", "de terre cuite"});
  d.Directive.phrases = true;
  for (size_t row = 0; row < d.Rows.size(); ++row) SetTerm(d.Rows[row].Terms[kDutch - 1], std::to_string(row));
  WordIndex index = BuildWordIndex(d, kEnglish, kDutch);
  struct Case {
    const char* Key;
    const char* Dest;  // nullptr: no term
    bool More;
  } cases[] = {{"pomme", "2", true},      {"pomme de", nullptr, true}, {"pomme de terre", "0", false},
               {"de", "7", true},         {"de terre", "1", true},     {"de terre cuite", "9", false},
               {"ne", nullptr, true},     {"ne pas", "3", false},      {"arc", nullptr, true},
               {"arc-en", nullptr, true}, {"arc-en-ciel", "4", false}, {"a", "5", false},
               {"b c", "5", false},       {"b", nullptr, true},        {"x,", "6", false},
               {"x", nullptr, false},     {" y z", "8", false},        {" y", nullptr, false},
               {"terre", nullptr, false}};
  for (const Case& c : cases) {
    WordKey k(c.Key);
    KeyFound f = FindPhraseKey(index, k.A, k.B, std::strlen(c.Key));
    EXPECT_EQ(f.Dest == nullptr ? "-" : std::string(f.Dest, f.DestLength), c.Dest == nullptr ? "-" : c.Dest) << c.Key;
    EXPECT_EQ(f.More, c.More) << c.Key;
    EXPECT_EQ(Find(index, c.Key) == kNoRow, c.Dest == nullptr) << c.Key;
  }
  EXPECT_TRUE(index.Phrases);
  EXPECT_TRUE(index.Lanes.Special);  // the lane run must stop at the marked keys
  EXPECT_TRUE(InPhrases(index, ' ') && InPhrases(index, '-'));
  EXPECT_FALSE(InPhrases(index, ','));  // "x," ends with it: no phrase
  // Without the directive the same terms give no marks and no prefixes.
  d.Directive.phrases = false;
  WordIndex plain = BuildWordIndex(d, kEnglish, kDutch);
  EXPECT_FALSE(plain.Phrases);
  EXPECT_FALSE(plain.Lanes.Special);  // nothing stops the lane run
  WordKey pomme("pomme"), ne("ne");
  EXPECT_FALSE(FindPhraseKey(plain, pomme.A, pomme.B, 5).More);
  EXPECT_EQ(Find(plain, "ne"), kNoRow);
  EXPECT_EQ(FindPhraseKey(plain, ne.A, ne.B, 2).Dest, nullptr);
}

// The same in an index for UTF-8 text: words and delimiters as UTF-8 text
// reads them (a no-break space is a delimiter, a right quote between
// letters a word's), and keys and prefixes of more than 16 bytes among the
// wide keys, marked too; the UTF-8 path's own lookup gives no prefix a term.
TEST(WordIndex, Utf8PhrasesAndTheirPrefixes) {
  Dictionary d;
  d.Directive.phrases = true;
  for (const char* t : {"œufs à la neige", "ééééééééé é",
                        "pomme\xC2\xA0"
                        "de",
                        "aujourd’hui matin", "x ’y", "ééééééééé"}) {
    DictEntry e;
    SetTerm(e.Terms[kEnglish - 1], t, kWideTermBytes);
    SetTerm(e.Terms[kDutch - 1], std::to_string(d.Rows.size()));
    d.Rows.push_back(e);
  }
  const WordIndex index = BuildWordIndex(d, kEnglish, kDutch, IndexLetters{true, true, false});
  struct Case {
    const char* Key;
    const char* Term;  // nullptr: no term
    bool More;
  } cases[] = {{"œufs", nullptr, true},
               {"œufs à", nullptr, true},
               {"œufs à la", nullptr, true},
               {"œufs à la neige", "0", false},
               {"ééééééééé", "5", true},
               {"ééééééééé é", "1", false},
               {"pomme", nullptr, true},
               {"pomme\xC2\xA0"
                "de",
                "2", false},
               {"aujourd’hui", nullptr, true},
               {"aujourd", nullptr, false},
               {"x", nullptr, true},
               {"x ’y", "4", false}};
  for (const Case& c : cases) {
    const Utf8KeyFound f = FindUtf8PhraseKey(index, c.Key);
    EXPECT_EQ(f.Found ? std::string(f.Term) : "-", c.Term == nullptr ? "-" : c.Term) << c.Key;
    EXPECT_EQ(f.More, c.More) << c.Key;
    std::string_view term;
    EXPECT_EQ(FindTerm(index, c.Key, &term), c.Term != nullptr) << c.Key;
  }
  EXPECT_TRUE(index.Phrases);
  EXPECT_TRUE(InPhrases(index, ' '));
  EXPECT_FALSE(InPhrases(index, ','));
  // A right quote between letters is a word's, so "l’a b" begins with the
  // word "l’a", not "l"; a term of one word is no phrase; a malformed byte is
  // a word's, even first.
  auto index_of = [](std::initializer_list<const char*> terms) {
    Dictionary one;
    one.Directive.phrases = true;
    for (const char* t : terms) {
      DictEntry e;
      SetTerm(e.Terms[kEnglish - 1], t, kWideTermBytes);
      SetTerm(e.Terms[kDutch - 1], "t");
      one.Rows.push_back(e);
    }
    return BuildWordIndex(one, kEnglish, kDutch, IndexLetters{true, true, false});
  };
  const WordIndex quotes = index_of({"l’a b",
                                     "\xFF"
                                     "ab cd"});
  EXPECT_FALSE(FindUtf8PhraseKey(quotes, "l").More);
  EXPECT_TRUE(FindUtf8PhraseKey(quotes, "l’a").More);
  EXPECT_TRUE(FindUtf8PhraseKey(quotes,
                                "\xFF"
                                "ab")
                  .More);
  EXPECT_FALSE(index_of({"aujourd’hui"}).Phrases);
}

// Keys that all start their probes in the last slots run past them, and past
// the slots kept beyond them, which then grow: every key is still found, and
// a word of no row still meets a free slot.
TEST(WordIndex, KeysCrowdedAtTheEndRunPastIt) {
  constexpr size_t kKeys = 80;
  auto words = [](const char* prefix, size_t n, uint64_t count, uint64_t from) {
    std::vector<std::string> picked;
    for (int i = 0; picked.size() < n; ++i) {
      std::string w = prefix + std::to_string(i);
      WordKey k(w);
      uint64_t want;
      if (WordSlot(WordHash(k.A, k.B, w.size()), count, w.size(), &want) >= from) picked.push_back(w);
    }
    return picked;
  };
  auto dict_of = [](const std::vector<std::string>& terms) {
    Dictionary d;
    for (const std::string& t : terms) {
      DictEntry e;
      SetTerm(e.Terms[kEnglish - 1], t);
      SetTerm(e.Terms[kDutch - 1], "nl" + t);
      d.Rows.push_back(e);
    }
    return d;
  };
  const uint64_t count = BuildWordIndex(dict_of(words("w", kKeys, 16, 0)), kEnglish, kDutch).SlotCount;
  std::vector<std::string> crowd = words("w", kKeys, count, count - 4);
  WordIndex index = BuildWordIndex(dict_of(crowd), kEnglish, kDutch);
  ASSERT_EQ(index.SlotCount, count);
  EXPECT_GE(index.Slots.size(), count - 4 + kKeys + 1);  // one run of them, and a free slot
  EXPECT_EQ(index.Slots[index.Slots.size() - 1], 0u);
  for (size_t i = 0; i < crowd.size(); ++i) EXPECT_EQ(Find(index, crowd[i]), i) << crowd[i];
  for (const std::string& w : words("x", 20, count, count - 2)) EXPECT_EQ(Find(index, w), kNoRow) << w;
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
      ASSERT_TRUE(index.Lanes.Ready);
      for (int w = 0; w < 200; ++w) {
        std::string word = random_text(w % 10 == 0 ? 16 : 4);
        if (word.empty()) continue;
        uint64_t want = ReferenceLookup(d, source, word);
        ASSERT_EQ(Find(index, word), want) << "round " << round << " word " << word;
        if (want == kNoRow) {
          EXPECT_EQ(LaneFind(index.Lanes, WordKey(word)), -1) << word;
        }
        // The destination term is the row's, zero padded.
        WordKey k(word);
        size_t dest_length = 99;
        const char* term = FindDest(index, k.A, k.B, word.size(), &dest_length);
        ASSERT_EQ(term == nullptr, want == kNoRow);
        if (want == kNoRow) continue;
        // The filter never turns away a word that a row offers.
        ASSERT_TRUE(MayHold(index.Filter.data(), index.FilterShift, WordHash(k.A, k.B, word.size()))) << word;
        const TermText& row_term = d.Rows[want].Term(dest);
        EXPECT_EQ(dest_length, row_term.Length);
        EXPECT_EQ(std::memcmp(term, row_term.Bytes, kTermCapacity), 0);
        // The lane table holds the same term in one of the key's two slots.
        const int64_t value = LaneFind(index.Lanes, k);
        ASSERT_GE(value, 0) << word;
        EXPECT_EQ(static_cast<size_t>(value & 31), row_term.Length) << word;
        EXPECT_EQ(std::memcmp(index.Entries[static_cast<size_t>(value >> 5)].Dest, row_term.Bytes, kTermCapacity), 0)
            << word;
      }
    }
  }
}

// A key with a NUL byte cannot be told from a shorter one zero padded: no
// lane table is made, and the runs go without it; a term's length is kept,
// so a NUL in a term is no hindrance. A table too full for its keys' two
// places tries other hashes until they fit.
TEST(LaneTable, MadeOnlyWhereEveryKeyFits) {
  for (LangId nul_in : {kEnglish, kDutch}) {
    Dictionary d = WithSourceTerms({"one", "two"});
    SetTerm(d.Rows[1].Terms[nul_in - 1], std::string_view("t\0o", 3));
    WordIndex index = BuildWordIndex(d, kEnglish, kDutch);
    EXPECT_EQ(index.Lanes.Ready, nul_in == kDutch) << nul_in;
    if (index.Lanes.Ready) {
      EXPECT_EQ(LaneFind(index.Lanes, WordKey("two")) & 31, 3);
    }
  }
  // A NUL anywhere in a key of 16 bytes, and in one of 1.
  for (size_t at = 0; at < kTermCapacity; ++at) {
    std::string key(kTermCapacity, 'k');
    key[at] = '\0';
    Dictionary d = WithSourceTerms({"one"});
    d.Rows.push_back(DictEntry{});
    SetTerm(d.Rows[1].Terms[kEnglish - 1], key);
    EXPECT_FALSE(BuildWordIndex(d, kEnglish, kDutch).Lanes.Ready) << at;
  }
  Dictionary one_nul = WithSourceTerms({"one"});
  one_nul.Rows.push_back(DictEntry{});
  SetTerm(one_nul.Rows[1].Terms[kEnglish - 1], std::string_view("\0", 1));
  EXPECT_FALSE(BuildWordIndex(one_nul, kEnglish, kDutch).Lanes.Ready);
  // An index whose memory ran out has no lane table either.
  int blocks_left = 1;
  BlockSource failing{
      &blocks_left,
      [](void* ctx, size_t n) { return (*static_cast<int*>(ctx))-- > 0 ? HeapAlloc(nullptr, n) : nullptr; }, HeapFree};
  WordIndexBuilder builder;
  SetIndexBlocks(builder.Index, failing);
  const char source[kTermCapacity + 1] = "one", dest[kTermCapacity + 1] = "een";  // 16 bytes readable
  AddRowKeys(builder, std::string_view(source, 3), std::string_view(dest, 3), 0);
  WordIndex starved = FinishWordIndex(builder);
  EXPECT_TRUE(starved.NoMemory);
  EXPECT_FALSE(starved.Lanes.Ready);
  Dictionary many;
  for (int i = 0; i < 20000; ++i) {
    DictEntry e;
    SetTerm(e.Terms[kEnglish - 1], "w" + std::to_string(i * 7919));
    many.Rows.push_back(e);
  }
  WordIndex index = BuildWordIndex(many, kEnglish, kDutch);
  ASSERT_TRUE(index.Lanes.Ready);
  for (const DictEntry& e : many.Rows) ASSERT_GE(LaneFind(index.Lanes, WordKey(e.Terms[kEnglish - 1].View())), 0);
}
}  // namespace
