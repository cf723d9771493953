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

// Batched lookups straight through the scanner, with an output buffer that
// has room for one batch at a time and a line of far more unknown words than
// a fast run notes at once: each batch stops short of the room it needs and
// the run goes on, to the same bytes, counts and unknown words as the plain
// translation.
TEST(TranslateBytes, BatchesStopShortOfTheRoomTheyNeed) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += i % 4 == 0 ? "the " : i % 7 == 0 ? "a, " : "w" + std::to_string(i % 900) + " ";
  text += "\r\n" + text;
  const Dictionary dict = DictFrom(kDict);
  const WordIndex index = BuildWordIndex(dict, kEnglish, kDutch);
  for (bool collect : {false, true}) {
    TextModes modes;
    modes.CollectUnknown = collect;
    const Translated want = ReferenceTranslate(dict, kEnglish, kDutch, text, modes);
    for (size_t room : {size_t{4400}, size_t{9000}, size_t{1} << 16}) {
      MemoryPlatform mem;
      Platform host = MakeMemoryPlatform(mem);
      File out;
      host.OpenWrite(host.Ctx, "out", &out);
      Fault fault;
      OutputWriter writer;
      ASSERT_TRUE(StartOutput(writer, out, fault, BlocksOf(host), room));
      TranslateConfig config;
      config.Index = &index;
      config.Batched = true;
      config.CollectUnknown = collect;
      std::vector<LoneCr> crs(text.size());
      LoneCrList lone{crs.data(), 0, crs.size()};
      PieceUnknown unknown;
      Translation t;
      t.Config = &config;
      t.Out = &writer;
      t.LoneCrs = &lone;
      t.Unknown = collect ? &unknown : nullptr;
      const unsigned char* in = reinterpret_cast<const unsigned char*>(text.data());
      TranslateBytes(t, in, in + text.size());
      FinishText(t);
      ASSERT_TRUE(FlushOutput(writer));
      out.Ops->Close(out);
      const std::string what = "room " + std::to_string(room) + (collect ? ", collecting" : "");
      EXPECT_EQ(mem.Files["out"].Data, want.Output) << what;
      EXPECT_EQ(t.Counts.WordsProcessed, want.Words) << what;
      EXPECT_EQ(t.Counts.WordsFound, want.Found) << what;
      EXPECT_EQ(t.Counts.LinesProcessed, want.Lines) << what;
      if (collect) {
        SharedUnknown shared;
        ShareUnknown(shared, unknown, 0);
        EXPECT_EQ(DescribeUnknown(shared), want.Unknown) << what;
      }
    }
  }
}

TEST(TranslateText, FrenchAndDutchSources) {
  EXPECT_EQ(Translate(kDict, "Le maison bon", kFrench, kEnglish).Output, "The house good/well");
  EXPECT_EQ(Translate(kDict, "De huis", kDutch, kFrench).Output, "Le maison");
}
}  // namespace
