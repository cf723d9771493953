/*
 * Translates short texts in memory and compares the output, the word counts and the list of
 * unknown words with what is expected. These cases share the rows of kRows and go through RunCase,
 * which builds its dictionary and setup anew, so no case depends on an earlier one. Further tests
 * call the layers below directly: the UTF-8 reader with its letter and case functions, and the
 * parser of directive lines. The last one runs the fast run's helpers over a range of characters
 * and holds their answers against the Unicode functions, since both paths must treat a character
 * alike.
 */
#include "translate/utf8_scan.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/directives.h"
#include "dictionary/utf8_letters.h"
#include "support/memory_run.h"
#include "support/memory_translate.h"
#include "translate/swar.h"

namespace {
// A French, English and Dutch dictionary of UTF-8 columns.
const std::string kRows = DictRowChars("school",
                                       "\xC3\xA9"
                                       "cole",
                                       "school") +
                          DictRowChars("ijs", "glace", "ice") + DictRowChars("het", "l'", "the") +
                          DictRowChars("water", "eau", "water") + DictRowChars("vandaag", "aujourd'hui", "today") +
                          DictRowChars("dat", "qu'", "that") + DictRowChars("werk", "\xC5\x93uvre", "work") +
                          DictRowChars("morgen", "demain", "tomorrow") + DictRowChars("is", "est", "is") +
                          DictRowChars("van", "d'", "of") + DictRowChars("", "d'", "o'") +
                          // 16 characters, 17 bytes: a key longer than 16 bytes.
                          DictRowChars("ontwikkeld", "d\xC3\xA9veloppementaux", "developmental") +
                          // A decomposed term: E and U+0301.
                          DictRowChars("ezel",
                                       "e\xCC\x81"
                                       "ne",
                                       "donkey");

struct Case {
  const char* What;
  LangId Source, Dest;
  std::string In, Out;
  CaseMode Case = CaseMode::kFold;
  // All ones stands for "not given" because 0 is a real expectation: "O'Neill don't" must find
  // nothing.
  uint64_t Found = ~uint64_t{0};  // checked when given
};

// Reads neither What nor Out, so tests that check the result themselves pass "" for both. Unknown
// words are collected in every run, which lets a caller compare Unknown as well.
Translated RunCase(const Case& c, TextMode text = TextMode::kUtf8) {
  TextSetup setup;
  setup.Modes.Text = text;
  setup.Modes.Case = c.Case;
  setup.Modes.CollectUnknown = true;
  return TranslateInMemory(DictFrom(kRows, true), c.Source, c.Dest, c.In, setup);
}

TEST(Utf8Text, TheLanguagesOwnLetters) {
  // A hex escape takes every hex digit that follows, so a literal is closed before a letter from a
  // to f: "\xA9" "cole" keeps the c out of the escape, while "\x93uvre" needs no break. The counts
  // in Found are of parts, not of written words: three elided forms of l'eau give 6, aujourd'hui
  // is found whole and gives 1, and qu'aujourd'hui splits once and gives 2.
  const Case cases[] = {
      {"an accented capital folds", kFrench, kEnglish,
       "\xC3\x89"
       "cole \xC3\x89"
       "COLE",
       "School School", CaseMode::kFold, 2},
      {"a term's first character raised", kEnglish, kFrench, "School",
       "\xC3\x89"
       "cole"},
      {"kept capitals raise every letter", kEnglish, kFrench, "SCHOOL School school",
       "\xC3\x89"
       "COLE \xC3\x89"
       "cole \xC3\xA9"
       "cole",
       CaseMode::kKeep},
      {"Dutch ij raised as one letter", kEnglish, kDutch, "Ice ICE", "IJs IJs"},
      {"Dutch ij, kept capitals", kEnglish, kDutch, "Ice ICE", "IJs IJS", CaseMode::kKeep},
      {"a ligature", kFrench, kEnglish, "\xC5\x92uvre", "Work"},
      {"elisions with ' and with \xE2\x80\x99", kFrench, kEnglish,
       "l'eau L'eau l\xE2\x80\x99"
       "eau",
       "the water The water the water", CaseMode::kFold, 6},
      {"a word found whole is not split", kFrench, kEnglish, "aujourd'hui", "today", CaseMode::kFold, 1},
      {"split once, the rest found whole", kFrench, kEnglish, "qu'aujourd'hui", "that today", CaseMode::kFold, 2},
      {"an elision's term of two bytes", kFrench, kEnglish,
       "d'eau D\xE2\x80\x99"
       "eau",
       "of water Of water", CaseMode::kFold, 4},
      {"an elision's term that ends in an apostrophe takes no blank", kEnglish, kFrench, "o'water", "d'eau",
       CaseMode::kFold, 2},
      {"no split without a row", kFrench, kEnglish, "O'Neill don't", "o'neill don't", CaseMode::kFold, 0},
      {"guillemets are delimiters", kFrench, kEnglish,
       "\xC2\xAB"
       "demain\xC2\xBB",
       "\xC2\xAB"
       "tomorrow\xC2\xBB"},
      {"no-break spaces are delimiters", kFrench, kEnglish, "est\xC2\xA0! est\xE2\x80\xAF!",
       "is\xC2\xA0! is\xE2\x80\xAF!"},
      {"quotes and an ellipsis", kFrench, kEnglish,
       "\xE2\x80\x9C"
       "demain\xE2\x80\x9D demain\xE2\x80\xA6",
       "\xE2\x80\x9Ctomorrow\xE2\x80\x9D tomorrow\xE2\x80\xA6"},
      {"a 16-character word with accents found", kFrench, kEnglish, "D\xC3\xA9veloppementaux", "Developmental",
       CaseMode::kFold, 1},
      {"a lone C3 is a letter, copied", kFrench, kEnglish, "\xC3 est \xC3", "\xC3 is \xC3", CaseMode::kFold, 1},
      {"a Latin-1 \xC9 stays as it came", kFrench, kEnglish,
       "\xC9"
       "cole",
       "\xC9"
       "cole",
       CaseMode::kFold, 0},
      {"a decomposed E and U+0301 does not match the composed term", kFrench, kEnglish,
       "E\xCC\x81"
       "cole",
       "e\xCC\x81"
       "cole",
       CaseMode::kFold, 0},
      {"a byte-order mark belongs to no word", kFrench, kEnglish,
       "\xEF\xBB\xBF"
       "demain",
       "\xEF\xBB\xBFtomorrow"},
      {"\xE2\x80\x99 not between letters is a delimiter", kFrench, kEnglish,
       "\xE2\x80\x99"
       "demain\xE2\x80\x99",
       "\xE2\x80\x99tomorrow\xE2\x80\x99"},
      {"a surrogate and an overlong form are malformed bytes", kFrench, kEnglish, "\xED\xA0\x80 \xC0\xAF",
       "\xED\xA0\x80 \xC0\xAF"},
      {"a sequence cut at the end", kFrench, kEnglish, "est \xE2\x80", "is \xE2\x80"},
  };
  for (const Case& c : cases) {
    Translated r = RunCase(c);
    EXPECT_EQ(r.Output, c.Out) << c.What;
    if (c.Found != ~uint64_t{0}) {
      EXPECT_EQ(r.Found, c.Found) << c.What;
    }
  }
}

// Each part of a split word counts as a word, the rest with its own capital.
TEST(Utf8Text, EachPartOfAnElisionCounts) {
  Translated r = RunCase({"", kFrench, kEnglish,
                          "L'\xC3\xA9"
                          "cole l'\xC3\x89"
                          "cole l'xyz",
                          ""});
  // The capital stays with the part that had it: L'école raises only "The", l'École only "School".
  EXPECT_EQ(r.Output, "The school the School the xyz");
  // Three written words split in two give 3 x 2 = 6; all parts but xyz have a row, which leaves 5
  // found.
  EXPECT_EQ(r.Words, 6u);
  EXPECT_EQ(r.Found, 5u);
  EXPECT_EQ(r.Unknown, "xyz=1 ");
}

// The list folds as the translation does: ' and ’ and capitals make one word.
TEST(Utf8Text, TheUnknownListMergesWhatTheTranslationMerges) {
  // English is the source here so that the French words are unknown. With French as the source, l'
  // and école would both be found and the list would stay empty.
  Translated r = RunCase({"", kEnglish, kFrench,
                          "l'\xC3\xA9"
                          "cole l\xE2\x80\x99\xC3\xA9"
                          "cole L'\xC3\x89"
                          "cole",
                          ""});
  // One entry with the count 3, in the folded spelling: small letters and the plain apostrophe,
  // whichever form came in. Each entry ends in a blank.
  EXPECT_EQ(r.Unknown,
            "l'\xC3\xA9"
            "cole=3 ");
}

// Bytes mode is today's: accented capitals stay, ’ and « » are letters.
TEST(Utf8Text, BytesModeIsUnchanged) {
  Translated r = RunCase({"", kFrench, kEnglish,
                          "l\xE2\x80\x99"
                          "eau \xC2\xAB"
                          "demain\xC2\xBB est",
                          ""},
                         TextMode::kBytes);
  // Only est, which touches no byte above ASCII, is translated. The other two stay whole words
  // without a row, though eau and demain have one.
  EXPECT_EQ(r.Output,
            "l\xE2\x80\x99"
            "eau \xC2\xAB"
            "demain\xC2\xBB is");
}

TEST(Utf8Letters, ReadsWellFormedSequencesOnly) {
  struct Want {
    const char* Bytes;
    size_t N;
    // -1 for whatever is not a well-formed character.
    int32_t Code;
    // With Code -1, 0 says that the bytes end too early to decide and 1 that a single byte is
    // malformed. So E2 80 alone gives 0, but C3 followed by x gives 1, and the x is left to be
    // read by itself.
    uint8_t Length;
  } cases[] = {
      {"a", 1, 'a', 1},
      {"\xC3\xA9", 2, 0xE9, 2},
      {"\xE2\x80\x99", 3, 0x2019, 3},
      {"\xF0\x9F\x98\x80", 4, 0x1F600, 4},
      {"\xC3", 1, -1, 0},              // cut short
      {"\xE2\x80", 2, -1, 0},          // cut short
      {"\xC3x", 2, -1, 1},             // a lead byte without its continuation
      {"\x80", 1, -1, 1},              // a lone continuation byte
      {"\xC0\xAF", 2, -1, 1},          // overlong
      {"\xE0\x80\xAF", 3, -1, 1},      // overlong
      {"\xED\xA0\x80", 3, -1, 1},      // a surrogate
      {"\xF4\x90\x80\x80", 4, -1, 1},  // past U+10FFFF
      {"\xFF", 1, -1, 1},
  };
  for (const Want& w : cases) {
    // N bounds the read, so the literal's closing zero is not taken for a byte of the text;
    // otherwise a lone C3 would look like a lead byte with a wrong successor instead of one cut
    // short.
    Utf8Char c = ReadUtf8(reinterpret_cast<const unsigned char*>(w.Bytes), w.N);
    EXPECT_EQ(c.Code, w.Code) << w.Bytes;
    EXPECT_EQ(c.Length, w.Length) << w.Bytes;
  }
  EXPECT_TRUE(IsLetterOrMark(0xE9));
  EXPECT_TRUE(IsLetterOrMark(0x301));    // a mark
  EXPECT_FALSE(IsLetterOrMark(0xA0));    // no-break space
  EXPECT_FALSE(IsLetterOrMark(0xAB));    // «
  EXPECT_FALSE(IsLetterOrMark(0x2026));  // …
  EXPECT_FALSE(IsLetterOrMark(0xFEFF));  // byte-order mark
  EXPECT_EQ(FoldChar(0xC9), 0xE9);
  // This pair lies 1 apart, unlike É and é, which lie 0x20 apart, so one fixed offset cannot serve
  // both.
  EXPECT_EQ(RaiseChar(0x153), 0x152);  // œ, Œ
  EXPECT_TRUE(IsComposed("\xC3\xA9"));
  EXPECT_FALSE(IsComposed("e\xCC\x81"));
  // The é takes two bytes but counts once: 17 bytes, 16 characters.
  EXPECT_EQ(CountChars("d\xC3\xA9veloppementaux"), 16u);
}

// The result tells whether the line is a directive, not whether its words are known: "utf8 later"
// is accepted and sets no flag. The blank after the colon may be missing, but one after the
// semicolon makes it another line.
TEST(Directives, ReadsTheWordsAfterTheColon) {
  struct Want {
    const char* Line;
    bool Is, Utf8, Phrases;
  } cases[] = {
      {";lexivert: utf-8", true, true, false},    {";lexivert: phrases utf-8", true, true, true},
      {";lexivert:utf-8", true, true, false},     {";lexivert: utf8 later", true, false, false},
      {"; lexivert: utf-8", false, false, false}, {";lexivert utf-8", false, false, false},
      {"lexivert: utf-8", false, false, false},
  };
  for (const Want& w : cases) {
    // Fresh for each line, so a flag set by one row cannot show up in the next.
    Directives d;
    EXPECT_EQ(ReadDirectiveLine(w.Line, &d), w.Is) << w.Line;
    EXPECT_EQ(d.utf8, w.Utf8) << w.Line;
    EXPECT_EQ(d.phrases, w.Phrases) << w.Line;
  }
}
}  // namespace

namespace {
// The fast run's own reading of UTF-8 must agree with Unicode's data: each
// delimiter it copies is one, and each Latin-1 pair it folds is a letter
// folded as Unicode folds it.
TEST(Utf8FastRun, AgreesWithUnicode) {
  for (int32_t code = 0x80; code < 0x3000; ++code) {
    // Zeros follow the character, so a helper that looks at more bytes than the character has
    // reads defined ones.
    char bytes[8] = {};
    size_t n = WriteUtf8(code, bytes);
    size_t d = CommonWideDelimiter(reinterpret_cast<const unsigned char*>(bytes));
    // Checked one way only: a delimiter the helper does not know may give 0, but one it reports
    // must be real and have its full length, or a copy would cut the character.
    if (d != 0) {
      EXPECT_EQ(d, n) << code;
      EXPECT_TRUE(IsWideDelimiter(code)) << code;
    }
    // The rest is for U+00C0 to U+00FF, the pairs that begin with C3. The signs × and ÷ lie among
    // them and are no letters, so Folded must be false there.
    if (code < 0xC0 || code > 0xFF) continue;
    // The word "x" + the character + " ", read as the fast run reads it.
    unsigned char text[32] = {'x'};
    std::memcpy(text + 1, bytes, n);
    text[1 + n] = ' ';
    ShortWord w;
    // Stops the whole test on failure, as w would hold nothing to fold.
    ASSERT_TRUE(ReadShortWord(text, w));
    LatinWord l = FoldLatinWord(w, text);
    EXPECT_EQ(l.Folded, IsLetterOrMark(code)) << code;
    if (!l.Folded) continue;
    char folded[16] = {'x'};
    // For É the expected bytes are 78 C3 A9, so f is 1 + 2 = 3.
    size_t f = 1 + WriteUtf8(FoldChar(code), folded + 1);
    char got[16];
    // A and B hold the folded word eight bytes each, in text order; Length says how many of the 16
    // count.
    std::memcpy(got, &l.A, 8);
    std::memcpy(got + 8, &l.B, 8);
    EXPECT_EQ(std::string(got, l.Length), std::string(folded, f)) << code;
    // The x in front is small, so the flag has to come from the character after it.
    EXPECT_EQ(l.Capital, IsCapitalChar(code)) << code;
  }
}
}  // namespace
