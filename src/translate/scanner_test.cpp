#include "translate/scanner.h"

#include <gtest/gtest.h>

#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
// Translates INPUT from English to Dutch with the rows of DICT_TEXT.
Translated Translate(const std::string& dict_text, const std::string& input, LangId source = kEnglish,
                     LangId dest = kDutch) {
  Translated t = TranslateInMemory(DictFrom(dict_text), source, dest, input);
  EXPECT_EQ(t.FaultCode, 0);
  return t;
}

const std::string kDict = DictRow("de", "le", "the") + DictRow("huis", "maison", "house") +
                          DictRow("goed", "bon", "good/well") + DictRow("", "", "skip") +
                          DictRow("Amsterdam", "", "amsterdam") + DictRow("1e", "", "first") +
                          DictRow("x/y", "", "xy") + DictRow("\xe9t\xe9", "", "\xe9t\xe9");

TEST(TranslateText, WordsDelimitersAndLineEnds) {
  struct Case {
    std::string In, Out;
    uint64_t Lines, Words, Found;
  } cases[] = {
      {"The house.\r\n", "De huis.\r\n", 1, 2, 2},
      {"", "", 0, 0, 0},
      {"the", "de", 0, 1, 1},  // last word without a delimiter
      {"HOUSE hOUSE house", "Huis Huis huis", 0, 3, 3},
      {"Unknown WORDS", "unknown words", 0, 2, 0},
      {"abc123def the1998", "abc123def de1998", 0, 3, 1},
      {"well-known good/well", "goed-known goed/goed", 0, 4, 3},
      {"don't", "don't", 0, 1, 0},
      {"a\tb", "a\tb", 0, 1, 0},
      {"the,  house", "de,  huis", 0, 2, 2},
      {"skip the", " de", 0, 2, 2},                             // empty destination term: nothing written
      {"Amsterdam", "Amsterdam", 0, 1, 1},                      // destination already capitalised
      {"First", "1e", 0, 1, 1},                                 // starts with a digit: unchanged
      {"xy XY", "x/y X/y", 0, 2, 2},                            // destination "/" written whole
      {"\xc9t\xe9 \xe9t\xe9", "\xc9t\xe9 \xe9t\xe9", 0, 2, 1},  // high bytes never fold
      {"hoUse", "Huis", 0, 1, 1},                               // a capital inside the word
      {"the\nhouse", "the\nhouse", 0, 1, 0},                    // LF alone is a word character
      {"\x1a", "\x1a", 0, 1, 0},
      {"+-*/=\"<>();:?!", "+-*/=\"<>();:?!", 0, 0, 0},
  };
  for (const Case& c : cases) {
    Translated t = Translate(kDict, c.In);
    EXPECT_EQ(t.Output, c.Out) << c.In;
    EXPECT_EQ(t.Lines, c.Lines) << c.In;
    EXPECT_EQ(t.Words, c.Words) << c.In;
    EXPECT_EQ(t.Found, c.Found) << c.In;
    EXPECT_EQ(t.Console, "") << c.In;
  }
}

TEST(TranslateText, CrWithoutLf) {
  struct Case {
    std::string In, Out, Console;
    uint64_t Lines, Words;
  } cases[] = {
      {"a\r\nb\r\nthe\r house", "a\r\nb\r\nde\r\n house", "Error: linefeed 2\r\n", 2, 4},  // the blank starts a word
      {"the\r\r\nhouse", "de\r\n\r\nhouse", "Error: linefeed 0\r\n", 0, 2},                // CR CR LF
      {"the\r", "de\r\n", "Error: linefeed 0\r\n", 0, 1},                                  // CR ends the input
      {"\rThe", "\r\nDe", "Error: linefeed 0\r\n", 0, 1},
      {"the\r5", "de\r\n5", "Error: linefeed 0\r\n", 0, 2},                          // a digit after CR starts a word
      {"\r\r\r", "\r\n\r\r\n", "Error: linefeed 0\r\nError: linefeed 0\r\n", 0, 1},  // the second CR is a word
  };
  for (const Case& c : cases) {
    Translated t = Translate(kDict, c.In);
    EXPECT_EQ(t.Output, c.Out) << c.In;
    EXPECT_EQ(t.Console, c.Console) << c.In;
    EXPECT_EQ(t.Lines, c.Lines) << c.In;
    EXPECT_EQ(t.Words, c.Words) << c.In;
  }
}

TEST(TranslateText, LongWordsAreWrittenWhole) {
  std::string word = "Antidisestablishmentarianism" + std::string(100, 'X') + "y";
  std::string folded = "antidisestablishmentarianism" + std::string(100, 'x') + "y";
  Translated t = Translate(kDict, word + " the " + std::string(16, 'a') + " " + std::string(17, 'b'));
  EXPECT_EQ(t.Output, folded + " de " + std::string(16, 'a') + " " + std::string(17, 'b'));
  EXPECT_EQ(t.Words, 4u);
  EXPECT_EQ(t.Found, 1u);
}

TEST(TranslateText, FrenchAndDutchSources) {
  EXPECT_EQ(Translate(kDict, "Le maison bon", kFrench, kEnglish).Output, "The house good/well");
  EXPECT_EQ(Translate(kDict, "De huis", kDutch, kFrench).Output, "Le maison");
}
}  // namespace
