#include "translate/lanes_avx512.h"

#include <gtest/gtest.h>

#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
bool HasLaneFeatures() {
#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vpopcntdq") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

// The lane run is taken for the best scanner wherever this build and
// processor have it, in UTF-8 text and with phrases too, and never when
// another scanner is asked for, the lookups go in batches, or the index has
// no lane table.
TEST(PickLaneRun, TakenOnlyWhereItIsMadeFor) {
  const WordIndex plain = BuildWordIndex(DictFrom(DictRow("huis", "", "house")), kEnglish, kDutch);
  const WordIndex utf8 = BuildWordIndex(DictFrom(DictRowChars("huis", "\xC3\xA9t\xC3\xA9", "house"), true), kEnglish,
                                        kDutch, IndexLetters{true, true, false});
  const WordIndex phrases =
      BuildWordIndex(DictFrom(";lexivert: phrases\r\n" + DictRow("huis", "", "the house")), kEnglish, kDutch);
  const WordIndex nul = BuildWordIndex(DictFrom(DictRow("nul", "", std::string("n\0l", 3))), kEnglish, kDutch);
  struct Case {
    const WordIndex* Index;
    ScanPath Path;
    bool Batched, Taken;
  } cases[] = {
      {&plain, ScanPath::kBest, false, HasLaneFeatures()},
      {&plain, ScanPath::kAvx2, false, false},
      {&plain, ScanPath::kPortable, false, false},
      {&plain, ScanPath::kBest, true, false},
      {&nul, ScanPath::kBest, false, false},
      {&utf8, ScanPath::kBest, false, HasLaneFeatures()},
      {&phrases, ScanPath::kBest, false, HasLaneFeatures()},
      {&utf8, ScanPath::kAvx2, false, false},
  };
  for (const Case& c : cases) {
    for (EolMode eol : {EolMode::kCrLf, EolMode::kLf}) {
      TranslateConfig config;
      config.Index = c.Index;
      config.Path = c.Path;
      config.Batched = c.Batched;
      config.Eol = eol;
      config.Text = c.Index == &utf8 ? TextMode::kUtf8 : TextMode::kBytes;
      Translation t;
      t.Config = &config;
      EXPECT_EQ(PickLaneRun(t) != nullptr, c.Taken)
          << static_cast<int>(c.Path) << " batched " << c.Batched << " nul " << (c.Index == &nul);
    }
  }
}
}  // namespace

namespace {
// Every mode of T's text kind, each checked as ExpectAsThePlain does.
std::vector<TextModes> ModesOf(TextMode text) {
  std::vector<TextModes> all;
  for (EolMode eol : {EolMode::kCrLf, EolMode::kLf})
    for (CaseMode c : {CaseMode::kFold, CaseMode::kKeep})
      for (bool collect : {false, true}) all.push_back(TextModes{eol, c, collect, text});
  return all;
}

// SNIPPET at every place of the first blocks of a text of ASCII words, so
// that each of its bytes falls at each place of a block the lane run reads
// (its first, its last, a pair of bytes cut by its end), translated by the
// best scanner, whole and in pieces with helpers, against the plain
// byte-by-byte translation.
void ExpectEveryPlaceAsThePlain(const Dictionary& dict, LangId source, LangId dest, TextMode text,
                                const std::string& snippet) {
  const std::string words = "the house is good and the water of the well ";
  for (const TextModes& modes : ModesOf(text)) {
    for (size_t at = 0; at < 100; ++at) {
      std::string input;
      while (input.size() < at) input += words;
      input.resize(at);
      input += snippet;
      for (int i = 0; i < 6; ++i) input += words;
      input += snippet + "\r\n" + words;
      const Translated want = ReferenceTranslate(dict, source, dest, input, modes);
      TextSetup whole;
      whole.Modes = modes;
      const std::string what =
          "[" + snippet + "] at " + std::to_string(at) + ", eol " + std::to_string(static_cast<int>(modes.Eol)) +
          " case " + std::to_string(static_cast<int>(modes.Case)) + " unknown " + std::to_string(modes.CollectUnknown);
      const Translated got = TranslateInMemory(dict, source, dest, input, whole);
      ASSERT_EQ(got.Output, want.Output) << what;
      EXPECT_EQ(got.Lines, want.Lines) << what;
      EXPECT_EQ(got.Words, want.Words) << what;
      EXPECT_EQ(got.Found, want.Found) << what;
      EXPECT_EQ(got.Unknown, want.Unknown) << what;
      EXPECT_EQ(got.LongUnknown, want.LongUnknown) << what;
      if (at % 5 != 0) continue;
      TextSetup pieces = whole;
      pieces.Plan.PieceBytes = 150 + at;
      pieces.Plan.CutWindow = 40;
      pieces.Plan.Workers = 2;
      const Translated cut = TranslateInMemory(dict, source, dest, input, pieces);
      ASSERT_EQ(cut.Output, want.Output) << what << ", in pieces";
      EXPECT_EQ(cut.Words, want.Words) << what << ", in pieces";
      EXPECT_EQ(cut.Found, want.Found) << what << ", in pieces";
      EXPECT_EQ(cut.Unknown, want.Unknown) << what << ", in pieces";
    }
  }
}

// UTF-8 text on the lane run: the Latin-1 letters and the two-byte
// delimiters it takes itself, and what it must leave to the UTF-8 path
// before the word that holds it: a term raised by Unicode's mapping or
// Dutch IJ (kWideDest), an elision with ' or ’, another wide character, a
// malformed byte, the signs x and /, a character cut by a block's end.
TEST(LaneRun, Utf8TextAtEveryPlaceOfABlock) {
  const Dictionary dict =
      DictFrom(DictRowChars("school",
                            "\xC3\xA9"
                            "cole",
                            "school") +
                   DictRowChars("ijs", "glace", "ice") + DictRowChars("het", "l'", "the") +
                   DictRowChars("water", "eau", "water") + DictRowChars("vandaag", "aujourd'hui", "today") +
                   DictRowChars("huis", "maison", "house") + DictRowChars("goed", "bon", "good") +
                   DictRowChars("kaas", "fromag\xC3\xA9", "cheese") +
                   DictRowChars("straat",
                                "stra\xC3\x9F"
                                "e",
                                "street"),
               true);
  const std::vector<std::string> snippets = {
      "\xC3\x89"
      "cole \xC3\xA9"
      "cole \xC3\x89"
      "COLE",
      "School SCHOOL school",
      "Ice ICE ice",
      "L'eau l'eau aujourd'hui l'x",
      "l\xE2\x80\x99"
      "eau L\xE2\x80\x99\xC3\xA9"
      "cole",
      "FROMAG\xC3\x89 Fromag\xC3\xA9 fromag\xC3\xA9s",
      "stra\xC3\x9F"
      "e STRA\xC3\x9F"
      "E",
      "est\xC2\xA0! \xC2\xAB"
      "demain\xC2\xBB \xC2\xAB\xC2\xA0"
      "eau\xC2\xA0\xC2\xBB",
      "a\xC3\x97"
      "b c\xC3\xB7"
      "d \xC3\x97",
      "\xC2\xB5m \xC2\xAA \xC3\xBF\xC3\xBF",
      "\xC3 x \xC3\xC3\xA9 \xA9"
      "eau \xC2"
      "a \xC3",
      "wait\xE2\x80\xA6 \xE2\x80\x9C"
      "quoted\xE2\x80\x9D",
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 "
      "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
      "\xC3\xA9\xC3\xA9\xC3\xA9",
  };
  for (const std::string& s : snippets)
    for (auto [source, dest] : {std::pair<LangId, LangId>{kFrench, kEnglish}, {kEnglish, kDutch}, {kEnglish, kFrench}})
      ExpectEveryPlaceAsThePlain(dict, source, dest, TextMode::kUtf8, s);
}

// An elision row's key of more than 8 bytes, the only one: the lane run
// still stops at the apostrophe, for the UTF-8 path to split the word.
TEST(LaneRun, ALongElisionStopsTheLanes) {
  const Dictionary dict = DictFrom(DictRowChars("vandaag", "aujourdhu'", "today") +
                                       DictRowChars("water", "eau", "water") + DictRowChars("huis", "maison", "house"),
                                   true);
  ExpectEveryPlaceAsThePlain(dict, kFrench, kEnglish, TextMode::kUtf8, "aujourdhu'eau Aujourdhu'eau aujourdhu'");
}

// Phrases on the lane run: a word a phrase may go on from is taken as a
// word where the next bytes say none does, and handed to the phrase matcher
// where one may (before a block's end, across one, at the end of the text).
TEST(LaneRun, PhrasesAtEveryPlaceOfABlock) {
  const Dictionary dict =
      DictFrom(";lexivert: phrases\r\n" + DictRow("aardappel", "pomme de terre", "potato") +
               DictRow("appel", "pomme", "apple") + DictRow("aarde", "terre", "earth") + DictRow("van", "de", "of") +
               DictRow("terracotta", "de terre cuite", "terracotta") + DictRow("", "in orde", "in order to") +
               DictRow("huis", "maison", "house") + DictRow("goed", "bon", "good"));
  const std::vector<std::string> snippets = {"pomme de terre",
                                             "Pomme de terre POMME DE TERRE",
                                             "pomme, de terre",
                                             "pomme  de terre",
                                             "pomme\r\nde terre",
                                             "pomme 2 de terre",
                                             "pomme de terrestre de terre cuite",
                                             "in order to in order",
                                             "in",
                                             "in (order to"};
  for (const std::string& s : snippets)
    for (auto [source, dest] : {std::pair<LangId, LangId>{kFrench, kEnglish}, {kEnglish, kFrench}})
      ExpectEveryPlaceAsThePlain(dict, source, dest, TextMode::kBytes, s);
}
}  // namespace
