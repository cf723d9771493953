#include "dicttool/tsv.h"

#include <gtest/gtest.h>

TEST(DictToTsv, EveryDictionaryComesBackByteForByte) {
  const char* texts[] = {
      "",
      "de              le              the\r\n",
      "; comment\twith a TAB\r\n\r\nhuis            maison          house\r\n",
      "niet            ne pas          not\r\n",        // a blank inside a French term
      "                le              the\r\n",        // no Dutch term
      "de              le              the   \r\n",     // blanks after the last term
      "de\r\nhuis            maison\r\n",               // short lines
      "de              le              the\rhuis\r\n",  // a CR alone
      "de              le              the",            // no line end at the end
      "de              le              the\nhuis\r\n",  // a LF inside a line
      "goede morgen    bonjour         hello\r\n",      // more than the Dutch term in its column
      "internationaal  international   internationalization\r\n",
      "de              le              the\r\n\x1a trailing \r\n bytes",
      "\x1a",
      ";!raw looks like a raw line\r\n",
      ";!raw           x\r\n",   // a comment laid out as a row would be
      "a\tb             c\r\n",  // a TAB in a term
      "\xEF\xBB\xBF"
      "de              le              the\r\n",  // a byte-order mark
      "\\x41            back\\slash\r\n",
      "\r\r\n\n\r",
      "de              le              the                                     x\r\n",
  };
  for (const char* text : texts) {
    std::string tsv = DictToTsv(text), back;
    std::vector<TextProblem> problems;
    ASSERT_TRUE(TsvToDict(tsv, back, problems)) << tsv << DescribeProblem("t", problems[0]);
    EXPECT_EQ(back, text) << tsv;
  }
}

TEST(DictToTsv, RowsAsFieldsOtherLinesRaw) {
  EXPECT_EQ(DictToTsv("; c\r\n\r\nde              le              the\r\nniet            ne pas\r\n"),
            "nl\tfr\ten\n; c\n\nde\tle\tthe\nniet\tne pas\t\n");
  EXPECT_EQ(DictToTsv("de   x\r\nzon\r"), "nl\tfr\ten\n;!raw de   x\\r\\n\n;!raw zon\\r\n");
}

TEST(TsvToDict, ColumnsInAnyOrderCrLfAcceptedCommentsKept) {
  std::string dict;
  std::vector<TextProblem> p;
  ASSERT_TRUE(TsvToDict("EN\tnl\tfr\r\nthe\tde\tle\r\n; note\n\nhouse\thuis\tmaison", dict, p));
  EXPECT_EQ(dict, "de              le              the\r\n; note\r\n\r\nhuis            maison          house\r\n");
  ASSERT_TRUE(TsvToDict("nl\tfr\ten\nde\tle\tthe\nde\tle\tthe\n", dict, p));  // a repeated row is no error
  ASSERT_TRUE(TsvToDict("nl\tfr\ten\n", dict, p));
  EXPECT_EQ(dict, "");
}

TEST(TsvToDict, EachLineThatCannotBeWrittenToldWithItsColumn) {
  struct Case {
    const char* Tsv;
    size_t Line, Column;
    const char* Starts;
  } cases[] = {
      {"nl\tfr\n", 1, 1, "the first line must name"},
      {"nl\tfr\tnl\n", 1, 1, "the first line must name"},
      {"nl\tfr\ten\tde\n", 1, 1, "the first line must name"},
      {"", 1, 1, "the file is empty"},
      {"nl\tfr\ten\rde\tle\tthe\r", 1, 9, "a CR after the names of the columns"},
      {"nl\tfr\rde\tle\tthe\r", 1, 1, "the first line must name"},
      {"nl\tfr\ten\nde\tle\n", 2, 6, "the third column is missing"},
      {"nl\tfr\ten\nde\n", 2, 3, "the second and third columns are missing"},
      {"nl\tfr\ten\nde\tle\tthe\textra\n", 2, 10, "a TAB after the third column"},
      {"nl\tfr\ten\ngoede morgen\tbonjour\thello\n", 2, 6, "a Dutch term cannot hold a blank"},
      {"nl\tfr\ten\nziekenhuisbedden\tlit\tbed\n", 2, 1, "the Dutch term is 16 bytes"},
      {"nl\tfr\ten\nde\tle\tinternationalization\n", 2, 7, "the English term is 20 bytes"},
      {"nl\tfr\ten\nde\tle \tthe\n", 2, 6, "the French term ends in a blank"},
      {"nl\tfr\ten\nde\tl\re\tthe\n", 2, 5, "a CR in the French term"},
      {"nl\tfr\ten\n;a\rb\n", 2, 3, "a CR in a comment"},
      {"nl\tfr\ten\n;a\x1a\n", 2, 3, "a Ctrl-Z in a comment"},
      {"nl\tfr\ten\n\tle\tthe\n;!raw bad\\q\n", 3, 10, "a backslash that is none"},
      {"fr\tnl\ten\nle\t;de\tthe\n", 2, 4, "a Dutch term cannot start with ';'"},
  };
  for (const Case& c : cases) {
    std::string dict = "untouched";
    std::vector<TextProblem> p;
    EXPECT_FALSE(TsvToDict(c.Tsv, dict, p)) << c.Tsv;
    ASSERT_FALSE(p.empty()) << c.Tsv;
    EXPECT_EQ(p[0].Line, c.Line) << c.Tsv;
    EXPECT_EQ(p[0].Column, c.Column) << c.Tsv;
    EXPECT_EQ(p[0].Message.rfind(c.Starts, 0), 0u) << p[0].Message;
  }
  std::vector<TextProblem> p;
  std::string dict;
  EXPECT_FALSE(TsvToDict("nl\tfr\ten\nde\n\nhuis\tmaison\n", dict, p));
  EXPECT_EQ(p.size(), 2u);  // every bad line, not only the first
}

TEST(DictToTsv, CharacterColumnsUnderTheUtf8Directive) {
  const std::string dict =
      ";lexivert: utf-8\r\n"
      "\xC3\xA9\xC3\xA9n             un              one\r\n"
      "school          \xC3\xA9"
      "cole           school\r\n";
  const std::string tsv = DictToTsv(dict);
  // Rows lined up in characters come out as fields, not as raw lines.
  EXPECT_EQ(tsv,
            "nl\tfr\ten\n;lexivert: utf-8\n\xC3\xA9\xC3\xA9n\tun\tone\nschool\t\xC3\xA9"
            "cole\tschool\n");
  std::string back;
  std::vector<TextProblem> problems;
  ASSERT_TRUE(TsvToDict(tsv, back, problems));
  EXPECT_EQ(back, dict);
  // A row added in a spreadsheet is lined up in characters too; in byte
  // columns its accented term moves the next column by one.
  ASSERT_TRUE(TsvToDict("nl\tfr\ten\n;lexivert: utf-8\nzee\xC3\xABn\tmers\tseas\n", back, problems));
  EXPECT_EQ(back, ";lexivert: utf-8\r\nzee\xC3\xABn           mers            seas\r\n");
  ASSERT_TRUE(TsvToDict("nl\tfr\ten\nzee\xC3\xABn\tmers\tseas\n", back, problems));
  EXPECT_EQ(back, "zee\xC3\xABn          mers            seas\r\n");
  // Sixteen accented characters fit a French column there, not in bytes.
  const std::string e16 =
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9";
  EXPECT_TRUE(TsvToDict("nl\tfr\ten\n;lexivert: utf-8\nx\t" + e16 + "\ty\n", back, problems));
  EXPECT_FALSE(TsvToDict("nl\tfr\ten\nx\t" + e16 + "\ty\n", back, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].Message.find("32 bytes"), std::string::npos) << problems[0].Message;
}

TEST(TsvToDict, CharacterColumnsAsTheLoaderReadsThem) {
  std::string back;
  std::vector<TextProblem> problems;
  // A directive whose "utf-8" lies past the 64 bytes the loader reads of a
  // line before that directive: byte columns, there and back, whether the
  // line is a comment or a raw line (it ends in a CR alone).
  const std::string late = ";lexivert:" + std::string(60, ' ') + "utf-8";
  for (const std::string& end : {std::string("\r\n"), std::string("\r")}) {
    const std::string dict = late + end + "caf\xC3\xA9           caf\xC3\xA9           coffee\r\n";
    ASSERT_TRUE(TsvToDict(DictToTsv(dict), back, problems)) << problems[0].Message;
    EXPECT_EQ(back, dict);
  }
  // A French term of 16 characters that ends in a lead byte, and an English
  // one that starts with continuation bytes: one character across the two
  // columns, so the file would give other terms than these.
  EXPECT_FALSE(
      TsvToDict("nl\tfr\ten\n;lexivert: utf-8\nhuis\taaaaaaaaaaaaaa\xE2\x82\t\xAC"
                "xyz\n",
                back, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Column, 6u);
  EXPECT_NE(problems[0].Message.find("French term ends in part of a UTF-8 character"), std::string::npos)
      << problems[0].Message;
  // Cut short where a blank pads it, or in byte columns, it stays as it is.
  ASSERT_TRUE(TsvToDict("nl\tfr\ten\n;lexivert: utf-8\nhuis\tmaison\xE2\x82\t\xAC\n", back, problems));
  ASSERT_TRUE(TsvToDict("nl\tfr\ten\nhuis\taaaaaaaaaaaaaa\xE2\x82\t\xAC\n", back, problems));
}
