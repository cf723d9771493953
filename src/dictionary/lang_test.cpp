/*
 * Checks code lookup in both directions, near misses included.
 */
#include "dictionary/lang.h"

#include <gtest/gtest.h>

TEST(LangIdFromCode, OnlyTheExactCodes) {
  EXPECT_EQ(LangIdFromCode("NL"), kDutch);
  EXPECT_EQ(LangIdFromCode("FR"), kFrench);
  EXPECT_EQ(LangIdFromCode("EN"), kEnglish);
  // "LF" occurs in LangCodeTable at offset 1, straddling two codes, so a substring search would
  // accept it.
  for (const char* bad : {"nl", "En", "N", "NLX", "", " NL", "LF"}) EXPECT_FALSE(LangIdFromCode(bad)) << bad;
  EXPECT_EQ(LangCode(kFrench), "FR");
}
