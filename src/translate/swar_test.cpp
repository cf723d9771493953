/*
 * Holds the eight-byte tests to plain per-byte rules, first lane by lane for each mask, then for
 * whole words through ReadShortWord, which builds on those masks.
 */
#include "translate/swar.h"

#include <gtest/gtest.h>

#include "translate/scanner.h"
#include "translate/word.h"

// Every byte value in every lane, with neighbours that could disturb it.
TEST(Swar, AgreesWithTheByteTablesInEveryLane) {
  for (int lane = 0; lane < 8; ++lane) {
    // 0x7F and 0xFF give the largest sums in the range tests, 0x7F + 0x3F = 0xBE for 'A', which
    // must not carry into the next lane.
    for (unsigned fill : {0x00u, 0x20u, 0x41u, 0xFFu, 0x7Fu}) {
      for (unsigned c = 0; c < 256; ++c) {
        unsigned char bytes[8];
        std::memset(bytes, static_cast<int>(fill), 8);
        bytes[lane] = static_cast<unsigned char>(c);
        uint64_t x = Load8(bytes);
        uint64_t bit = 0x80ull << (8 * lane);
        EXPECT_EQ((LowBytes(x) & bit) != 0, c < 0x40) << c << " lane " << lane;
        // Checked one way only: '#' is below 0x40 yet a word character.
        if (kByteClass[c] != kWordChar) {
          EXPECT_NE(LowBytes(x) & bit, 0u) << "a word end must be a low byte: " << c;
        }
        EXPECT_EQ((CapitalBytes(x) & bit) != 0, IsCapital(static_cast<unsigned char>(c))) << c;
        EXPECT_EQ((SmallBytes(x) & bit) != 0, c >= 'a' && c <= 'z') << c;
        unsigned char raised[8];
        uint64_t r = RaiseBytes(x);
        std::memcpy(raised, &r, 8);
        // The mask's 0x80 shifted right by two is 0x20, so 'a' (97) becomes 65.
        EXPECT_EQ(raised[lane], c >= 'a' && c <= 'z' ? c - 32 : c) << c;
      }
    }
  }
}

TEST(Swar, ReadShortWordFindsTheEndAndFolds) {
  // With the CR at byte 8 the second half is masked to nothing, so B must be zero.
  struct Case {
    const char* Text;
    bool Read;
    size_t Length;
    bool Capital;
    const char* Folded;
  } cases[] = {
      {"a bcdefghijklmnopq", true, 1, false, "a"},
      {"HeLLo, world.....", true, 5, true, "hello"},
      {"abcdefgh\rijklmnopq", true, 8, false, "abcdefgh"},
      {"abcdefghiJklmno ppp", true, 15, true, "abcdefghijklmno"},
      {"abcdefghijklmnop ", false, 0, false, ""},
      {"don't stop.......", true, 3, false, "don"},  // the apostrophe is below 0x40: the caller checks
      {"\xe9t\xc9 x........", true, 3, false, "\xe9t\xc9"},
  };
  for (const Case& c : cases) {
    ShortWord w;
    ASSERT_EQ(ReadShortWord(reinterpret_cast<const unsigned char*>(c.Text), w), c.Read) << c.Text;
    // A failed read leaves W unfilled.
    if (!c.Read) continue;
    // Sixteen bytes and a closing zero; those past Length are zero too, which ends the string at
    // the word.
    char folded[17] = {};
    std::memcpy(folded, &w.A, 8);
    std::memcpy(folded + 8, &w.B, 8);
    EXPECT_EQ(w.Length, c.Length) << c.Text;
    EXPECT_EQ(w.Capital, c.Capital) << c.Text;
    EXPECT_STREQ(folded, c.Folded) << c.Text;
  }
}
