#include "translate/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
const Dictionary kDict = DictFrom(
    DictRow("de", "le", "the") + DictRow("huis", "maison", "house") + DictRow("goed", "bon", "good/well") +
    DictRow("", "", "skip") + DictRow("Amsterdam", "", "amsterdam") + DictRow("1e", "", "first") +
    DictRow("\xe9t\xe9", "", "\xe9t\xe9") + DictRow("lang", "long", std::string(16, 'l')) + DictRow("ik", "je", "i"));

// Random texts of dictionary words, capitals, delimiters, line ends and odd
// bytes, so that every path of the scanner is met.
std::string RandomText(std::mt19937& rng, size_t size) {
  static const std::vector<std::string> parts = {"the",
                                                 "The",
                                                 "HOUSE",
                                                 "HoUse",  // mixed: only its first capital counts
                                                 "I",      // one capital letter: a capital first letter only
                                                 "good",
                                                 "Well",
                                                 "well-known",
                                                 "skip",
                                                 "first",
                                                 "\xe9t\xe9",
                                                 "don't",
                                                 "a\tb",
                                                 "unknownword",
                                                 " ",
                                                 " ",
                                                 " ",
                                                 ", ",
                                                 ". ",
                                                 "\r\n",
                                                 "\r",
                                                 "\n",
                                                 "1998",
                                                 "#",
                                                 "\x1a",
                                                 std::string(1, '\0'),
                                                 std::string(16, 'L'),
                                                 std::string(40, 'W'),
                                                 std::string(15, 'q'),
                                                 "\r\r\n"};
  std::string text;
  while (text.size() < size) text += parts[rng() % parts.size()];
  return text;
}

// Small blocks, buffers and pieces, shared by up to three helpers.
TextSetup SmallSetup(std::mt19937& rng) {
  TextSetup s;
  s.ReadChunk = 1 + rng() % 100;
  s.OutBuffer = 64 + rng() % 1000;
  s.Plan.PieceBytes = 1 + rng() % 400;
  s.Plan.CutWindow = 1 + rng() % 50;
  // Now and then as many helpers as a pool may hold.
  s.Plan.Workers = rng() % 8 == 0 ? kMostHelpers : rng() % 4;
  // Half the plans read ahead on a thread of their own, half read between
  // their writes (drawn from what is drawn already).
  s.Plan.ReadAhead = s.ReadChunk % 2 == 0;
  return s;
}

void ExpectSame(const Translated& got, const Translated& want, const std::string& what) {
  size_t at = std::mismatch(got.Output.begin(), got.Output.end(), want.Output.begin(), want.Output.end()).first -
              got.Output.begin();
  ASSERT_EQ(got.Output, want.Output) << what << ": first difference at " << at << " of the output, around ["
                                     << want.Output.substr(at < 40 ? 0 : at - 40, 60) << "]";
  EXPECT_EQ(got.Console, want.Console) << what;
  EXPECT_EQ(got.Lines, want.Lines) << what;
  EXPECT_EQ(got.Words, want.Words) << what;
  EXPECT_EQ(got.Found, want.Found) << what;
  EXPECT_EQ(got.FaultCode, want.FaultCode) << what;
  EXPECT_EQ(got.BareLf, want.BareLf) << what;
  EXPECT_EQ(got.BareLfAfterCrs, want.BareLfAfterCrs) << what << ": the LF hint out of its place";
  EXPECT_EQ(got.Unknown, want.Unknown) << what;
  EXPECT_EQ(got.LongUnknown, want.LongUnknown) << what;
}

// Every way of reading and writing a text.
std::vector<TextModes> AllModes() {
  std::vector<TextModes> all;
  for (EolMode eol : {EolMode::kCrLf, EolMode::kLf})
    for (CaseMode c : {CaseMode::kFold, CaseMode::kKeep})
      for (bool collect : {false, true}) all.push_back(TextModes{eol, c, collect});
  return all;
}

std::string Describe(const TextModes& m) {
  return std::string(m.Eol == EolMode::kLf ? "lf" : "crlf") + (m.Case == CaseMode::kKeep ? " keep" : " fold") +
         (m.CollectUnknown ? " unknown" : "");
}

// The scanner this processor runs (with AVX-512, the lane run), the best
// without AVX-512 (the AVX2 lane run), the fast run built for AVX2, and the
// portable one every processor can.
constexpr ScanPath kPaths[] = {ScanPath::kBest, ScanPath::kAvx2, ScanPath::kAvx2Scalar, ScanPath::kPortable};

std::string Describe(ScanPath path) {
  return path == ScanPath::kBest         ? "best scanner"
         : path == ScanPath::kAvx2       ? "avx2 scanner"
         : path == ScanPath::kAvx2Scalar ? "avx2 scalar scanner"
                                         : "portable scanner";
}

// TEXT from English into Dutch in every mode on every scanner, one piece,
// against the plain byte-by-byte translation.
void ExpectEveryModeAndScannerAsThePlain(const Dictionary& dict, const std::string& text) {
  for (const TextModes& modes : AllModes()) {
    Translated want = ReferenceTranslate(dict, kEnglish, kDutch, text, modes);
    for (ScanPath path : kPaths) {
      TextSetup setup;
      setup.Modes = modes;
      setup.Path = path;
      ExpectSame(TranslateInMemory(dict, kEnglish, kDutch, text, setup), want, Describe(modes) + ", " + Describe(path));
    }
  }
}

// Checked against the plain byte-by-byte translation, with whole blocks and
// one piece, and with pieces cut anywhere, a word or a CR split between them;
// on each scanner.
TEST(TranslateText, AnyPlanGivesThePlainTranslation) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::string text = RandomText(rng, rng() % 3 == 0 ? 70000 : rng() % 3000);
    for (const TextModes& modes : AllModes()) {
      Translated want = ReferenceTranslate(kDict, kEnglish, kDutch, text, modes);
      for (ScanPath path : kPaths) {
        std::string what = "round " + std::to_string(round) + ", " + Describe(modes) + ", " + Describe(path);
        for (bool batched : {false, true}) {
          TextSetup whole;
          whole.Modes = modes;
          whole.Path = path;
          whole.Batched = batched;
          ExpectSame(TranslateInMemory(kDict, kEnglish, kDutch, text, whole), want,
                     what + (batched ? ", batched" : ""));
        }
        for (int plan = 0; plan < 2; ++plan) {
          TextSetup setup = SmallSetup(rng);
          setup.Modes = modes;
          setup.Path = path;
          setup.Batched = plan == 1;
          ExpectSame(TranslateInMemory(kDict, kEnglish, kDutch, text, setup), want,
                     what + ", pieces of " + std::to_string(setup.Plan.PieceBytes) + " with " +
                         std::to_string(setup.Plan.Workers) + " helpers" + (setup.Batched ? ", batched" : ""));
        }
      }
    }
  }
}

// A dictionary of UTF-8 columns (French to English, English to Dutch):
// accented terms, an elision, a 16-character key of 17 bytes and longer
// terms, a Dutch "ij".
const std::string kUtf8DictText =
    DictRowChars("school",
                 "\xC3\xA9"
                 "cole",
                 "school") +
    DictRowChars("ijs", "glace", "ice") + DictRowChars("het", "l'", "the") + DictRowChars("water", "eau", "water") +
    DictRowChars("vandaag", "aujourd'hui", "today") + DictRowChars("dat", "qu'", "that") +
    DictRowChars("werk", "\xC5\x93uvre", "work") +
    DictRowChars("ontwikkeld", "d\xC3\xA9veloppementaux", "developmental") +
    DictRowChars("\xC3\xA9\xC3\xA9n", "un", "one") +
    DictRowChars("overal", "partout", "\xC3\xA9verywh\xC3\xA8re\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");

// Random UTF-8 text: words of accented letters, capitals, elisions with ' and
// ’, the punctuation of French, malformed and cut sequences, a byte-order mark.
std::string RandomUtf8Text(std::mt19937& rng, size_t size) {
  static const std::vector<std::string> parts = {
      "\xC3\x89"
      "cole",
      "\xC3\xA9"
      "cole",
      "\xC3\x89"
      "COLE",
      "School",
      "SCHOOL",
      "ice",
      "Ice",
      "l'eau",
      "L'eau",
      "l\xE2\x80\x99"
      "eau",
      "L\xE2\x80\x99\xC3\xA9"
      "cole",
      "qu'aujourd'hui",
      "aujourd'hui",
      "O'Neill",
      "don't",
      "\xC2\xAB"
      "demain\xC2\xBB",
      "\xE2\x80\x9C"
      "quoted\xE2\x80\x9D",
      "wait\xE2\x80\xA6",
      "\xC2\xA0",
      "\xE2\x80\xAF",
      "\xE2\x80\x99",
      "d\xC3\xA9veloppementaux",
      "D\xC3\xA9VELOPPEMENTAUX",
      "\xC5\x92uvre",
      "\xC3",
      "\xC9"
      "cole",
      "E\xCC\x81"
      "cole",
      "\xED\xA0\x80",
      "\xC0\xAF",
      "\xF0\x9F\x98\x80",
      "\xEF\xBB\xBF",
      "\xC3\x89\xC3\xA9n",
      "one",
      "One",
      "overal",
      "x",
      " ",
      " ",
      " ",
      ", ",
      ". ",
      "\r\n",
      "\r",
      "\n",
      "1998",
      "\r\xC3\xA9",
      std::string(18, 'a'),
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9"};
  std::string text;
  while (text.size() < size) text += parts[rng() % parts.size()];
  return text;
}

// UTF-8 text, checked as AnyPlanGivesThePlainTranslation checks bytes: pieces
// cut anywhere, a sequence split between blocks, every mode, both scanners.
TEST(TranslateText, AnyPlanGivesThePlainTranslationOfUtf8) {
  const Dictionary dict = DictFrom(kUtf8DictText, true);
  std::mt19937 rng(11);
  for (int round = 0; round < 30; ++round) {
    std::string text = RandomUtf8Text(rng, rng() % 3 == 0 ? 40000 : rng() % 2000);
    for (TextModes modes : AllModes()) {
      modes.Text = TextMode::kUtf8;
      for (auto [source, dest] :
           {std::pair<LangId, LangId>{kFrench, kEnglish}, {kEnglish, kDutch}, {kEnglish, kFrench}}) {
        Translated want = ReferenceTranslate(dict, source, dest, text, modes);
        for (ScanPath path : kPaths) {
          std::string what = "round " + std::to_string(round) + ", " + Describe(modes) + ", " + Describe(path) +
                             ", from " + std::to_string(source);
          TextSetup whole;
          whole.Modes = modes;
          whole.Path = path;
          ExpectSame(TranslateInMemory(dict, source, dest, text, whole), want, what);
          TextSetup setup = SmallSetup(rng);
          setup.Modes = modes;
          setup.Path = path;
          setup.NoteWords = round % 2 == 0;  // the word events of the UTF-8 path, every other round
          const Translated got = TranslateInMemory(dict, source, dest, text, setup);
          const std::string how = what + ", pieces of " + std::to_string(setup.Plan.PieceBytes) + " with " +
                                  std::to_string(setup.Plan.Workers) + " helpers";
          ExpectSame(got, want, how);
          if (setup.NoteWords) {
            ASSERT_EQ(got.WordsSeen, want.WordsSeen) << how;
          }
        }
      }
    }
  }
}

// The word events tell every word in input order, as read, as written and
// with its term, with any plan and helpers, in every mode; the translation
// they go with is the plain one.
TEST(TranslateText, WordEventsTellEveryWordInOrder) {
  // With phrases, a run of words that a row offers is one event.
  const Dictionary phrases = DictFrom(";lexivert: phrases\r\n" + DictRow("het huis", "", "the house") +
                                      DictRow("goed bekend", "", "well-known") + DictRow("de", "le", "the") +
                                      DictRow("goed", "bon", "good/well"));
  std::mt19937 rng(11);
  for (int round = 0; round < 30; ++round) {
    const Dictionary& dict = round % 3 == 2 ? phrases : kDict;
    // Words of mixed capitals first: kept capitals give them their own styles.
    std::string text =
        "HOuse hOUSE GOoD\x01 The\x01 The house " + RandomText(rng, rng() % 4 == 0 ? 70000 : rng() % 3000);
    for (const TextModes& modes : AllModes()) {
      Translated want = ReferenceTranslate(dict, kEnglish, kDutch, text, modes);
      std::string what = "round " + std::to_string(round) + ", " + Describe(modes);
      for (int plan = 0; plan < 3; ++plan) {
        TextSetup setup = plan == 0 ? TextSetup{} : SmallSetup(rng);
        setup.Modes = modes;
        setup.NoteWords = true;
        setup.Batched = plan == 2;
        Translated got = TranslateInMemory(dict, kEnglish, kDutch, text, setup);
        std::string how = what + ", pieces of " + std::to_string(setup.Plan.PieceBytes) + " with " +
                          std::to_string(setup.Plan.Workers) + " helpers";
        got.WordsSeen.swap(want.WordsSeen);
        ExpectSame(got, want, how);
        got.WordsSeen.swap(want.WordsSeen);
        ASSERT_EQ(got.WordsSeen, want.WordsSeen) << how;
      }
    }
  }
}

// Terms raised for a word's capitals the same way on every scanner: the
// bytes beside a..z and A..Z in the ASCII table stay as they are, in terms
// of one to 16 bytes, found for words of 1, 8, 9 and 16 bytes, with words
// that are two keys apart by their last byte and keys that share their first
// eight bytes.
// A word that is the start of a longer key, or a key the start of a longer
// word, is not that key: up to 8 bytes, up to 16, and at the border of the
// two. Many keys of 10 bytes, each looked for by its first 8, so that some
// word's slots hold the key it begins.
TEST(TranslateText, AKeysStartIsNotTheKey) {
  std::string rows = DictRow("tien", "", "abcdefghij") + DictRow("zeven", "", "abcdefg") +
                     DictRow("acht", "", "qrstuvwx") + DictRow("zestien", "", "klmnopqrstuvwxyz");
  std::vector<std::string> words = {"abcdefgh",    "Abcdefg",         "abcdefghi",        "ABCDEFGHIJ",
                                    "abcdefghijk", "qrstuvw",         "qrstuvwx",         "qrstuvwxy",
                                    "klmnopqr",    "klmnopqrstuvwxy", "klmnopqrstuvwxyz", "abcdef"};
  for (int i = 0; i < 3000; ++i) {
    std::string key = "k";
    for (int n = i; key.size() < 8; n /= 26) key += static_cast<char>('a' + n % 26);
    rows += DictRow("t" + key, "", key + "ij");
    words.push_back(key);
    words.push_back(key + "ij");
  }
  const Dictionary dict = DictFrom(rows);
  std::mt19937 rng(8);
  std::string text;
  while (text.size() < 100000) text += words[rng() % words.size()] + (rng() % 9 == 0 ? "\r\n" : " ");
  ExpectEveryModeAndScannerAsThePlain(dict, text);
}

TEST(TranslateText, TermsAreRaisedTheSameOnEveryScanner) {
  const Dictionary dict =
      DictFrom(DictRow("`az{", "", "word") + DictRow("@AZ[", "", "w") + DictRow("a`{z@[b", "", "abcdefgh") +
               DictRow("x", "", "abcdefghi") + DictRow("abcdefghijklmnop", "", "sixteenbyteword!") +
               DictRow("", "", "wordy") + DictRow("q", "", "abcdefghij"));
  const std::string words[] = {"WORD",
                               "Word",
                               "word",
                               "wORD",
                               "W",
                               "w",
                               "ABCDEFGH",
                               "Abcdefgh",
                               "ABCDEFGHI",
                               "abcdefghI",
                               "ABCDEFGHIJ",
                               "Wordy",
                               "SIXTEENBYTEWORD!",
                               "Sixteenbyteword!",
                               "WORDS"};
  std::mt19937 rng(28);
  std::string text;
  while (text.size() < 20000) text += words[rng() % std::size(words)] + (rng() % 9 == 0 ? "\r\n" : " ");
  ExpectEveryModeAndScannerAsThePlain(dict, text);
}

// The unknown list accounts for every word not found: its counts and the long
// words add up to the words less the found ones, with and without helpers.
TEST(TranslateText, UnknownWordsAddUpToTheWordsNotFound) {
  std::mt19937 rng(19);
  for (int round = 0; round < 10; ++round) {
    std::string text = RandomText(rng, 50000);
    for (size_t workers : {size_t{0}, size_t{3}, kMostHelpers}) {
      TextSetup setup = SmallSetup(rng);
      setup.Plan.Workers = workers;
      setup.Modes.CollectUnknown = true;
      Translated got = TranslateInMemory(kDict, kEnglish, kDutch, text, setup);
      uint64_t listed = 0;
      for (size_t at = got.Unknown.find('='); at != std::string::npos; at = got.Unknown.find('=', at + 1))
        listed += std::stoull(got.Unknown.substr(at + 1));
      EXPECT_EQ(listed + got.LongUnknown, got.Words - got.Found) << "round " << round;
      EXPECT_GT(got.LongUnknown, 0u);
    }
  }
}

// The most output an input can give: every byte a one-letter word of a
// 16-byte term, or its CR; texts with no word end to cut at, and with many.
TEST(TranslateText, TheLargestGrowthFitsEveryPiece) {
  Dictionary dict = DictFrom(DictRow("", std::string(16, 'z'), "a"));
  std::string crs, commas;
  for (int i = 0; i < 300000; ++i) crs += "a\r", commas += "a,";
  for (const std::string& text : {crs, commas}) {
    for (ScanPath path : kPaths) {
      for (bool batched : {false, true}) {
        TextSetup setup;
        setup.OutBuffer = 256 * 1024;
        setup.Plan.Workers = 2;
        setup.Path = path;
        setup.Batched = batched;
        Translated got = TranslateInMemory(dict, kEnglish, kFrench, text, setup);
        EXPECT_EQ(got.Output.size(), text.size() / 2 * (text[1] == ',' ? 17 : 18));
        ExpectSame(got, ReferenceTranslate(dict, kEnglish, kFrench, text),
                   text.substr(0, 2) + ", " + Describe(path) + (batched ? ", batched" : ""));
      }
    }
  }
  // With phrases, a piece that has no place to cut leaves the run of words
  // at its end waiting for the next one, which writes it: here seven
  // one-letter words, each of a 16-byte term, before a text that grows as
  // much as any. Pieces of the usual size, and of one block (the reads are
  // whole blocks) behind a window of one byte.
  Dictionary phrases =
      DictFrom(";lexivert: phrases\r\n" + DictRow("", "a", std::string(16, 'z')) + DictRow("", "a a a a a a a b", "p"));
  std::string waits;
  while (waits.size() < TextPlan{}.PieceBytes) waits += "a ";
  while (waits.size() < 2 * TextPlan{}.PieceBytes) waits += "\ra";
  for (bool small : {false, true}) {
    TextSetup setup;
    setup.OutBuffer = 256 * 1024;
    setup.Plan.Workers = small ? 0 : 2;
    if (small) setup.Plan.PieceBytes = 1, setup.Plan.CutWindow = 1;
    Translated got = TranslateInMemory(phrases, kFrench, kEnglish, waits, setup);
    ExpectSame(got, ReferenceTranslate(phrases, kFrench, kEnglish, waits), small ? "phrases, small" : "phrases");
  }
}

// The same in UTF-8 text with the longest terms: a word of two capitals, kept,
// becomes a term of 16 characters raised whole, each of which grows from two
// bytes to three (U+0250 to U+2C6F); a one-letter word a term of 16 bytes
// whose first character grows so; and an elision's term and its blank.
TEST(TranslateText, TheLargestGrowthOfUtf8FitsEveryPiece) {
  std::string wide, short_wide;
  for (int i = 0; i < 16; ++i) wide += "\xC9\x90";
  for (int i = 0; i < 8; ++i) short_wide += "\xC9\x90";
  std::string capitals, elisions, singles;
  for (int i = 0; i < 100000; ++i) capitals += "AA\r", elisions += "'a,", singles += "B\r";
  // Each growth with a dictionary of its own, so that no other term widens the bound.
  const std::pair<std::string, std::string> cases[] = {
      {DictRowChars("", wide, "aa"), capitals},
      {DictRowChars("", wide, "'"), elisions},
      {DictRowChars("", short_wide, "b"), singles},
  };
  for (const auto& [rows, text] : cases) {
    const Dictionary dict = DictFrom(rows, true);
    for (ScanPath path : kPaths) {
      TextSetup setup;
      setup.OutBuffer = 256 * 1024;
      setup.Plan.Workers = 2;
      setup.Path = path;
      setup.Modes.Text = TextMode::kUtf8;
      setup.Modes.Case = CaseMode::kKeep;
      Translated got = TranslateInMemory(dict, kEnglish, kFrench, text, setup);
      EXPECT_EQ(got.FaultCode, 0);
      ExpectSame(got, ReferenceTranslate(dict, kEnglish, kFrench, text, setup.Modes),
                 text.substr(0, 3) + ", " + Describe(path));
    }
  }
}

// A failed read or write ends the translation where it happened, whatever the
// pieces: what reached the output and the console before is the same, and is
// the start of what the whole run would have written.
TEST(TranslateText, AFaultStopsAtTheSamePlaceWithAnyPlan) {
  std::mt19937 rng(11);
  for (int round = 0; round < 20; ++round) {
    std::string text = RandomText(rng, 20000);
    Translated whole = ReferenceTranslate(kDict, kEnglish, kDutch, text);
    for (bool reading : {true, false}) {
      TextSetup one;
      one.ReadChunk = 50;
      one.OutBuffer = 64;
      (reading ? one.FailReadAfter : one.FailWriteAfter) = rng() % 40;
      Translated want = TranslateInMemory(kDict, kEnglish, kDutch, text, one);
      std::string what = std::string(reading ? "read" : "write") + " fails, round " + std::to_string(round);
      EXPECT_NE(want.FaultCode, 0) << what;
      EXPECT_EQ(want.Output, whole.Output.substr(0, want.Output.size())) << what;
      EXPECT_EQ(want.Output.size() % 64, 0u) << what;
      EXPECT_EQ(want.Console, whole.Console.substr(0, want.Console.size())) << what;
      TextSetup shared = one;
      shared.Plan.PieceBytes = 1 + rng() % 400;
      shared.Plan.CutWindow = 1 + rng() % 50;
      shared.Plan.Workers = 3;
      Translated got = TranslateInMemory(kDict, kEnglish, kDutch, text, shared);
      EXPECT_EQ(got.Output, want.Output) << what;
      EXPECT_EQ(got.Console, want.Console) << what;
      EXPECT_EQ(got.FaultCode, want.FaultCode) << what;
    }
  }
}
}  // namespace

// A source term of more than 16 bytes in UTF-8 columns, its "/" past byte 16:
// both alternatives are keys, with a short term.
TEST(TranslateText, ALongTermsSecondAlternativeIsAKey) {
  std::string long_word;
  for (int i = 0; i < 9; ++i) long_word += "\xC3\xA9";
  const Dictionary dict = DictFrom(DictRowChars("x", "", long_word + "/abc"), true);
  for (ScanPath path : kPaths) {
    TextSetup setup;
    setup.Modes.Text = TextMode::kUtf8;
    setup.Path = path;
    EXPECT_EQ(TranslateInMemory(dict, kEnglish, kDutch, "abc " + long_word + "\r\n", setup).Output, "x x\r\n")
        << Describe(path);
  }
}

// A character of plane 16 (lead byte F4, the last that can start one) is well
// formed and no letter: a delimiter between two words.
TEST(TranslateText, ThePlaneSixteenCharacterIsADelimiter) {
  const Dictionary dict = DictFrom(DictRowChars("x", "", "a") + DictRowChars("y", "", "b"), true);
  for (ScanPath path : kPaths) {
    TextSetup setup;
    setup.Modes.Text = TextMode::kUtf8;
    setup.Path = path;
    EXPECT_EQ(TranslateInMemory(dict, kEnglish, kDutch,
                                "a\xF4\x80\x80\x80"
                                "b\r\n",
                                setup)
                  .Output,
              "x\xF4\x80\x80\x80y\r\n")
        << Describe(path);
  }
}
