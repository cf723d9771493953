/*
 * Pins down how a dictd index is read, first its numbers and then its lines. DecodeDictdNumber
 * gets digit strings directly, while ParseDictdIndex gets whole texts and must give either the
 * entries in file order or one problem with its line, column and message. The cases stand in
 * tables, and a failing row prints its input.
 */
#include "dicttool/dictd_index.h"

#include <gtest/gtest.h>

TEST(DecodeDictdNumber, DigitsOfBase64MostSignificantFirst) {
  struct Case {
    const char* Digits;
    bool Ok;
    uint64_t Value;
  } cases[] = {
      {"A", true, 0},
      {"B", true, 1},
      {"/", true, 63},
      {"BA", true, 64},
      {"Ryx", true, 17 * 4096 + 50 * 64 + 49},
      {"a", true, 26},
      {"9", true, 61},
      {"+", true, 62},
      {"", false, 0},
      {"A=", false, 0},
      {"-1", false, 0},
      {"////////", true, (1ull << 48) - 1},
      {"B////////", false, 0},  // past 48 bits
  };
  for (const Case& c : cases) {
    // The start value is not 0, so a decoder that returned true without writing its result would
    // fail on "A", whose value is 0.
    uint64_t v = 12345;
    EXPECT_EQ(DecodeDictdNumber(c.Digits, v), c.Ok) << c.Digits;
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Digits;
    }
  }
}

TEST(ParseDictdIndex, LinesInOrderWithAnOptionalFourthField) {
  std::vector<DictdIndexEntry> e;
  TextProblem p;
  ASSERT_TRUE(ParseDictdIndex("aal\tR5y\t+\n huis\tB\tC\tHuis\n", e, p));
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].Headword, "aal");
  // R is digit 17, 5 is 52 + 5 = 57 and y is 26 + 24 = 50, so the offset is 69632 + 3648 + 50 =
  // 73330.
  EXPECT_EQ(e[0].Offset, 17u * 4096 + 57 * 64 + 50);
  EXPECT_EQ(e[0].Length, 62u);
  EXPECT_EQ(e[1].Headword, " huis");
  EXPECT_EQ(e[1].Line, 2u);
  EXPECT_EQ(e[1].Length, 2u);
  e.clear();
  EXPECT_TRUE(ParseDictdIndex("", e, p));
  EXPECT_TRUE(e.empty());
}

TEST(ParseDictdIndex, TheFirstBadLineWithItsColumn) {
  struct Case {
    const char* Text;
    size_t Line, Column;
    const char* Starts;
  } cases[] = {
      {"aal\tA\tB\nno tabs here\n", 2, 13, "an index line needs"},
      {"aal\tA\n", 1, 6, "the length is missing"},
      {"\tA\tB\n", 1, 1, "the headword is empty"},
      {"aal\t\tB\n", 1, 5, "the offset \"\""},
      {"aal\tA\tB!\n", 1, 7, "the length \"B!\""},
      {"aal\tA\tB\n\n", 2, 1, "an index line needs"},  // an empty line inside
      {"aal\tA\x01\tB\n", 1, 5, "the offset \"A?\""},
      {"aal\t/////////\tB\n", 1, 5,  // 2^54 - 1
       "the offset \"/////////\" is larger than any dictionary (8 digits of dictd's base 64 at most)"},
      {"aal\t/AAAAAAAA\tB\n", 1, 5, "the offset \"/AAAAAAAA\" is larger"},  // A is the digit 0
      {"aal\tA\tBBBBBBBBBBBBBBBBBBBBBBBBB\n", 1, 7, "the length \"BBBBBBBBBBBBBBBBBBBB\" is larger"},
  };
  for (const Case& c : cases) {
    std::vector<DictdIndexEntry> e;
    TextProblem p;
    EXPECT_FALSE(ParseDictdIndex(c.Text, e, p)) << c.Text;
    EXPECT_EQ(p.Line, c.Line) << c.Text;
    // Columns count from 1. A missing field is reported one past the line's end ("aal\tA" has 5
    // characters, so 6), a bad field at its first character.
    EXPECT_EQ(p.Column, c.Column) << c.Text;
    EXPECT_EQ(p.Message.rfind(c.Starts, 0), 0u) << p.Message;
  }
  EXPECT_EQ(DescribeProblem("x.index", {3, 7, "bad"}), "x.index:3:7: bad");
  EXPECT_EQ(DescribeProblem("x.index", {0, 0, "bad"}), "x.index: bad");
}
