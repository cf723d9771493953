#include "translate/swar.h"

#include <gtest/gtest.h>

#include "translate/scanner.h"
#include "translate/word.h"

// Every byte value in every lane, with neighbours that could disturb it.
TEST(Swar, AgreesWithTheByteTablesInEveryLane) {
  for (int lane = 0; lane < 8; ++lane) {
    for (unsigned fill : {0x00u, 0x20u, 0x41u, 0xFFu, 0x7Fu}) {
      for (unsigned c = 0; c < 256; ++c) {
        unsigned char bytes[8];
        std::memset(bytes, static_cast<int>(fill), 8);
        bytes[lane] = static_cast<unsigned char>(c);
        uint64_t x = Load8(bytes);
        uint64_t bit = 0x80ull << (8 * lane);
        bool stop = kByteClass[c] != kWordChar;
        EXPECT_EQ((StopBytes(x) & bit) != 0, stop) << c << " lane " << lane;
        EXPECT_EQ((CapitalBytes(x) & bit) != 0, IsCapital(static_cast<unsigned char>(c))) << c;
        EXPECT_EQ((FoldBytes(x) >> (8 * lane)) & 0xFF, FoldByte(static_cast<unsigned char>(c))) << c;
      }
    }
  }
}
