#include "dictionary/bytes16.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// Both ways of finding a byte, and the zero padding, against a byte loop, on
// bytes that are often the one looked for or differ from it in one bit.
TEST(Bytes16, AgreesWithAByteLoop) {
  std::mt19937 rng(20261224);
  const char picks[] = {' ', '/', '\r', '\0', '\x80', '\xa0', '!', '\x7f', 'a'};
  for (int round = 0; round < 20000; ++round) {
    char p[16];
    for (char& b : p) b = picks[rng() % sizeof picks];
    char c = picks[rng() % sizeof picks];
    size_t n = rng() % 17;
    uint32_t want = 0;
    for (size_t i = 0; i < 16; ++i) want |= uint32_t{p[i] == c} << i;
    ASSERT_EQ(BytesEqual16Words(p, c), want);
    want &= (1u << n) - 1;
    ASSERT_EQ(BytesEqual16(p, n, c), want);
    uint64_t a, b;
    LoadBytes16(p, n, &a, &b);
    char got[16], expect[16] = {};
    std::memcpy(got, &a, 8);
    std::memcpy(got + 8, &b, 8);
    std::memcpy(expect, p, n);
    ASSERT_EQ(std::memcmp(got, expect, 16), 0) << n;
  }
}
}  // namespace
