/*
 * Runs AddToDictionary on small in-memory dictionaries and lists, and checks the text it returns,
 * its counters, the words left alone and the problems reported. The lists take each form it reads:
 * word and term, word with count and term, and three named columns. Expected rows are written out
 * with their padding, Dutch first, then French, then English, whichever language the list's words
 * are in. Lines and columns in the results count from 1. Several tests share kDict, so a change to
 * its rows moves the line numbers and the words they expect to be there.
 */
#include "dicttool/add.h"

#include <gtest/gtest.h>

namespace {
const char kDict[] =
    "; sample\r\nde              le              the\r\nhuis            maison          house/home\r\n";
}

TEST(AddToDictionary, TheUnknownListNamesItsLanguagesAndRowsComeLast) {
  AddResult r =
      AddToDictionary(kDict,
                      "# lexivert unknown words: EN to NL, 4 distinct, 6 occurrences, 0 longer than 16 "
                      "bytes not listed, from a.txt\r\nzebra\t3\tzebra\r\nhome\t1\twoning\nyak\t1\nEmu\t1\tEmoe\n",
                      0, 0);
  ASSERT_TRUE(r.Problems.empty()) << r.Problems[0].Message;
  // The list runs from English to Dutch, yet the Dutch term leads the row. "zebra" is padded with
  // 11 blanks and the empty French column adds 16 more. "Emu" and "Emoe" come out folded.
  EXPECT_EQ(r.Dict,
            std::string(kDict) + "zebra                           zebra\r\nemoe                            emu\r\n");
  EXPECT_EQ(r.Added, 2u);
  // "yak" has a count but no third column, which in an unknown-word list means not filled in yet
  // rather than a problem.
  EXPECT_EQ(r.NoTerm, 1u);
  ASSERT_EQ(r.LeftAlone.size(), 1u);
  EXPECT_EQ(r.LeftAlone[0].Line, 3u);
  EXPECT_EQ(r.LeftAlone[0].Message, "\"home\" is there already (line 3); left alone");
  EXPECT_EQ(r.From, kEnglish);
  EXPECT_EQ(r.To, kDutch);
}

TEST(AddToDictionary, PlainListsWithLanguagesGivenAndWhereRowsGo) {
  struct Case {
    const char* Dict;
    const char* Want;
  } cases[] = {
      {"", "chat            chien\r\n"},
      {"de              le", "de              le\r\nchat            chien\r\n"},  // a last line without its end
      {"de\r\n\x1a old", "de\r\nchat            chien\r\n\x1a old"},              // before the Ctrl-Z
  };
  for (const Case& c : cases) {
    // The second "chat" is not in the dictionary but in the map of words this list has given, so
    // the first term, "chien", stays.
    AddResult r = AddToDictionary(c.Dict, "chat\tchien\nchat\tpoes\n", kDutch, kFrench);
    ASSERT_TRUE(r.Problems.empty());
    // AppendLines puts in a CR LF only where the last line lacks one, so the empty dictionary gets
    // no blank line first. With no English term, FormatRow ends the row at the French one,
    // unpadded.
    EXPECT_EQ(r.Dict, c.Want);
    ASSERT_EQ(r.LeftAlone.size(), 1u);
    EXPECT_EQ(r.LeftAlone[0].Message, "\"chat\" is given on line 1 already; left alone");
  }
}

// Under the phrases directive a Dutch term is its whole column: "om te" is
// no Dutch word "om", which is added; without it, or with it after the
// first row (a comment there), the term is "om".
TEST(AddToDictionary, AWordIsThereAsTheTranslatorReadsTheDictionary) {
  const std::string row = "om te           afin de         in order to\r\n", phrases = ";lexivert: phrases\r\n";
  struct Case {
    std::string Dict;
    size_t Line;  // where "om" is there already; 0: added
  } cases[] = {{phrases + row, 0}, {"; x\r\n\r\n" + phrases + row, 0}, {row, 1}, {row + phrases, 1}};
  // Lines count from 1 and SourceWords::LineOf gives 0 for a word it lacks, so 0 is free to mean
  // "added". The second case shows that a comment and an empty line do not end the search for
  // directives; only the first row does.
  for (const Case& c : cases) {
    AddResult r = AddToDictionary(c.Dict, "om\tom\n", kDutch, kEnglish);
    ASSERT_TRUE(r.Problems.empty());
    EXPECT_EQ(r.Dict, c.Line == 0 ? c.Dict + "om                              om\r\n" : c.Dict) << c.Dict;
    ASSERT_EQ(r.LeftAlone.size(), c.Line == 0 ? 0u : 1u) << c.Dict;
    if (c.Line != 0) {
      EXPECT_EQ(r.LeftAlone[0].Message, "\"om\" is there already (line " + std::to_string(c.Line) + "); left alone");
    }
  }
}

TEST(AddToDictionary, ListsThatNameTheirColumnsGiveWholeRows) {
  AddResult r = AddToDictionary(kDict,
                                "EN\tnl\tfr\r\n; a comment\nzebra\tZebra\tz\xC3\xA8"
                                "bre\nyak\tjak\tyack\nhome\tthuis\t"
                                "maison\ncow\t\tvache\ncat\tkat\tchat\n",
                                0, 0);
  ASSERT_TRUE(r.Problems.empty()) << r.Problems[0].Message;
  EXPECT_TRUE(r.AllColumns);
  EXPECT_EQ(r.MultiByte, 1u);  // zebra
  EXPECT_EQ(r.NoTerm, 1u);     // no Dutch term, the key by default
  // "home" is in kDict as an English term, but the key here is the Dutch "thuis", which is not, so
  // the row is added.
  ASSERT_EQ(r.LeftAlone.size(), 0u);
  EXPECT_EQ(r.Dict, std::string(kDict) +
                        "jak             yack            yak\r\nthuis           maison          home\r\n"
                        "kat             chat            cat\r\n");
  // With -f the key is that language's term.
  r = AddToDictionary(kDict, "en\tnl\tfr\nhome\tthuis\tmaison\n", kEnglish, kDutch);
  EXPECT_EQ(r.Added, 0u);
  ASSERT_EQ(r.LeftAlone.size(), 1u);
  r = AddToDictionary(kDict, "nl\tfr\ten\nkat\tchat\n", 0, 0);
  ASSERT_EQ(r.Problems.size(), 1u);
  // "kat<TAB>chat" has 8 bytes and lacks its second TAB, so the problem is put just past the end,
  // at 8 + 1.
  EXPECT_EQ(r.Problems[0].Column, 9u);
  r = AddToDictionary(kDict, "nl\tfr\ten\nkat\tchat noir\tcat\n", 0, 0);
  ASSERT_EQ(r.Problems.size(), 1u);
  // The French term starts at offset 4, after "kat" and the TAB, so its column is 5.
  EXPECT_EQ(r.Problems[0].Column, 5u);
  EXPECT_EQ(r.Problems[0].Message, "the French term \"chat noir\" is not one word, so its row could never match");
}

TEST(AddToDictionary, LinesThatCannotBeAddedAndMultiByteLeftOut) {
  struct Case {
    const char* List;
    // For an unusable term this is where the term starts: "zebra" and a TAB take 6 bytes, hence 7.
    // For a line without its TAB it is one past the end, and for a CR the place of the CR itself,
    // offset 11 giving 12.
    size_t Line, Column;
    const char* Starts;
  } cases[] = {
      {"zebra\n", 1, 6, "a TAB and the term are missing"},
      {"zebra\tzebra paard\n", 1, 7, "the Dutch term \"zebra paard\" is not one word"},
      {"x-ray\trontgen\n", 1, 1, "the English word \"x-ray\" is a delimiter"},
      {"a\t1\tb\tc\n", 1, 6, "a fourth column"},
      {"ok\tok\nzebra\tlangerdanvijftien\n", 2, 7, "the Dutch term \"langerdanvijftien\" is too long"},
      {"\\q\tx\n", 1, 1, "a backslash"},
      {"zebra\tzebra\ryak\tjak\r", 1, 12, "a CR inside the line"},  // CR line ends
      {"# a note\rzebra\tzebra\r", 1, 9, "a CR inside the line"},
      {"zebra\tzebra\tnoun\n", 1, 7, "the second of three columns is no count"},
      {"zebra\t\tzebra\n", 1, 7, "the second of three columns is no count"},
  };
  for (const Case& c : cases) {
    AddResult r = AddToDictionary(kDict, c.List, kEnglish, kDutch);
    ASSERT_FALSE(r.Problems.empty()) << c.List;
    EXPECT_EQ(r.Problems[0].Line, c.Line) << c.List;
    EXPECT_EQ(r.Problems[0].Column, c.Column) << c.List;
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(r.Problems[0].Message.rfind(c.Starts, 0), 0u) << r.Problems[0].Message;
    EXPECT_TRUE(r.Dict.empty());
  }
  AddResult r = AddToDictionary(kDict, "caf\xC3\xA9\tkoffie\nbier\tbi\xC3\xA8re\n", kFrench, kDutch);
  EXPECT_TRUE(r.Problems.empty());
  EXPECT_EQ(r.MultiByte, 2u);
  // Multi-byte lines are counted, not reported as problems, so Dict is filled in, here with the
  // text unchanged as no row was added.
  EXPECT_EQ(r.Dict, kDict);
  EXPECT_FALSE(AddToDictionary("de le\nhuis\n", "a\tb\n", kDutch, kFrench).Problems.empty());  // LF line ends only
  EXPECT_FALSE(AddToDictionary(kDict, "zebra\tzebra\n", 0, 0).Problems.empty());               // no languages
}

TEST(AddToDictionary, AFileOfCharacterColumnsTakesAccentedTerms) {
  // "één" is 5 bytes but 3 characters, so 13 blanks pad it to 16 positions; padded by bytes, "un"
  // would not start at the French column.
  const std::string dict = ";lexivert: utf-8\r\n\xC3\xA9\xC3\xA9n             un              one\r\n";
  AddResult r = AddToDictionary(dict, "caf\xC3\xA9\tKoffie\nUn\tbis\nB\xC3\x8Ate\tdier\n", kFrench, kDutch);
  ASSERT_TRUE(r.Problems.empty()) << r.Problems[0].Message;
  EXPECT_EQ(r.MultiByte, 0u);
  // Un is there already, folded; BÊte is folded as the text is.
  EXPECT_EQ(r.Added, 2u);
  ASSERT_EQ(r.LeftAlone.size(), 1u);
  // Koffie and BÊte are folded before they are written, the Ê (C3 8A) becoming ê (C3 AA).
  EXPECT_EQ(r.Dict, dict +
                        "koffie          caf\xC3\xA9\r\n"
                        "dier            b\xC3\xAAte\r\n");
  // A term the text could never match is a problem there, as in byte columns.
  AddResult bad = AddToDictionary(dict, "caf\xC3\xA9\tko\xE2\x80\xA6\n", kFrench, kDutch);
  ASSERT_FALSE(bad.Problems.empty());
  // U+2026 is neither letter nor mark, so TermProblemOf calls it a delimiter. The prefix stops
  // before it and so does not depend on how Escape writes it.
  EXPECT_EQ(bad.Problems[0].Message.rfind("the Dutch term \"ko", 0), 0u) << bad.Problems[0].Message;
}

TEST(AddToDictionary, DirectivesReadAsTheLoaderReadsThem) {
  // After "utf-8" the loader reads a line's 256 bytes: "phrases" there makes
  // the Dutch term "de kat", so "de" is not in the dictionary.
  const std::string dict = ";lexivert: utf-8\r\n;lexivert:" + std::string(60, ' ') +
                           "phrases\r\nde kat          le chat         the cat\r\n";
  // The utf-8 line has to come first, as DirectivesOf chooses how much of a line to read by what
  // the lines before it declared; "phrases" starts only after 70 bytes.
  AddResult r = AddToDictionary(dict, "de\tthe\n", kDutch, kEnglish);
  ASSERT_TRUE(r.Problems.empty()) << r.Problems[0].Message;
  EXPECT_EQ(r.Added, 1u);
  EXPECT_TRUE(r.LeftAlone.empty());
}
