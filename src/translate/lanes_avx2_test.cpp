#include "translate/lanes_avx2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
bool HasAvx2Features() {
#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
         __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

// The AVX2 lane run is taken for the best scanner and for the AVX2 one
// wherever this build and processor have it, and never for the portable run
// or the fast run built for AVX2, with batches, or without a lane table.
TEST(PickAvx2LaneRun, TakenOnlyWhereItIsMadeFor) {
  const WordIndex plain = BuildWordIndex(DictFrom(DictRow("huis", "", "house")), kEnglish, kDutch);
  const WordIndex nul = BuildWordIndex(DictFrom(DictRow("nul", "", std::string("n\0l", 3))), kEnglish, kDutch);
  struct Case {
    const WordIndex* Index;
    ScanPath Path;
    bool Batched;
    TextMode Text;
    bool Taken;
  } cases[] = {
      {&plain, ScanPath::kBest, false, TextMode::kBytes, HasAvx2Features()},
      {&plain, ScanPath::kAvx2, false, TextMode::kBytes, HasAvx2Features()},
      {&plain, ScanPath::kAvx2Scalar, false, TextMode::kBytes, false},
      {&plain, ScanPath::kPortable, false, TextMode::kBytes, false},
      {&plain, ScanPath::kAvx2, true, TextMode::kBytes, false},
      {&plain, ScanPath::kAvx2, false, TextMode::kUtf8, false},
      {&nul, ScanPath::kAvx2, false, TextMode::kBytes, false},
  };
  for (const Case& c : cases) {
    for (EolMode eol : {EolMode::kCrLf, EolMode::kLf}) {
      TranslateConfig config;
      config.Index = c.Index;
      config.Path = c.Path;
      config.Batched = c.Batched;
      config.Text = c.Text;
      config.Eol = eol;
      Translation t;
      t.Config = &config;
      EXPECT_EQ(PickAvx2LaneRun(t) != nullptr, c.Taken)
          << static_cast<int>(c.Path) << " batched " << c.Batched << " nul " << (c.Index == &nul);
    }
  }
}

constexpr ScanPath kPaths[] = {ScanPath::kBest, ScanPath::kAvx2, ScanPath::kAvx2Scalar, ScanPath::kPortable};

// TEXT from English into Dutch with DICT in every mode (or, LIGHT, in two
// of them) on every scanner, whole and read in small pieces, against the
// plain byte-by-byte translation.
void ExpectEveryPathAsThePlain(const Dictionary& dict, const std::string& text, const std::string& what,
                               bool light = false) {
  for (EolMode eol : {EolMode::kCrLf, EolMode::kLf})
    for (CaseMode kase : {CaseMode::kFold, CaseMode::kKeep})
      for (bool collect : {false, true}) {
        // Light: CR LF text folded, and LF text with capitals kept and the unknown words collected.
        const bool crlf_fold = eol == EolMode::kCrLf && kase == CaseMode::kFold && !collect;
        const bool lf_keep = eol == EolMode::kLf && kase == CaseMode::kKeep && collect;
        if (light && !crlf_fold && !lf_keep) continue;
        const TextModes modes{eol, kase, collect};
        const Translated want = ReferenceTranslate(dict, kEnglish, kDutch, text, modes);
        for (ScanPath path : kPaths) {
          for (size_t chunk : {size_t{0}, size_t{97}}) {
            if (light && chunk != 0) continue;
            TextSetup setup;
            setup.Modes = modes;
            setup.Path = path;
            setup.ReadChunk = chunk;
            const Translated got = TranslateInMemory(dict, kEnglish, kDutch, text, setup);
            const std::string where = what + ", path " + std::to_string(static_cast<int>(path)) + ", eol " +
                                      std::to_string(static_cast<int>(eol)) + ", keep " +
                                      std::to_string(kase == CaseMode::kKeep) + ", collect " + std::to_string(collect) +
                                      ", chunk " + std::to_string(chunk);
            ASSERT_EQ(got.Output, want.Output) << where;
            EXPECT_EQ(got.Console, want.Console) << where;
            EXPECT_EQ(got.Lines, want.Lines) << where;
            EXPECT_EQ(got.Words, want.Words) << where;
            EXPECT_EQ(got.Found, want.Found) << where;
            EXPECT_EQ(got.BareLf, want.BareLf) << where;
            EXPECT_EQ(got.BareLfAfterCrs, want.BareLfAfterCrs) << where;
            EXPECT_EQ(got.Unknown, want.Unknown) << where;
            EXPECT_EQ(got.LongUnknown, want.LongUnknown) << where;
          }
        }
      }
}

const Dictionary kDict =
    DictFrom(DictRow("de", "le", "the") + DictRow("huis", "maison", "house") + DictRow("goed", "bon", "good/well") +
             DictRow("", "", "skip") + DictRow("lang", "long", std::string(16, 'l')) + DictRow("ik", "je", "i") +
             DictRow("acht", "", "abcdefgh") + DictRow("negen", "", "abcdefghi"));

// The places a lane run stops or a block ends, each set at every offset
// around the 32- and 64-byte edges of a block: lone CRs, CR CR LF, bare LFs,
// NULs, words of 16 and 17 bytes and longer, words cut by the block's end.
TEST(Avx2LaneRun, EdgesOfBlocksAndStops) {
  const std::string pieces[] = {"\r",
                                "\r\r\n",
                                "\n",
                                std::string(1, '\0'),
                                "ho\nuse",
                                "hou" + std::string(1, '\0') + "se",
                                std::string(16, 'L'),
                                std::string(17, 'l'),
                                std::string(70, 'w'),
                                "ABCDEFGH",
                                "abcdefghI",
                                "Abcdefghij",
                                "\r\n",
                                "The",
                                "HOUSE"};
  for (const std::string& piece : pieces) {
    std::string text;
    for (size_t lead = 0; lead < 70; ++lead) {
      // The piece at offset LEAD of a stretch of short words, then a line end.
      std::string before;
      while (before.size() < lead) before += before.size() % 5 == 4 ? ' ' : "the house i good "[before.size() % 17];
      text += before.substr(0, lead) + piece + " house the\r\n";
    }
    ExpectEveryPathAsThePlain(kDict, text, "piece " + std::to_string(&piece - pieces));
  }
}

// Words of every length from 1 to 20 bytes, each at every offset in the
// block, the keys among them found and the others not.
TEST(Avx2LaneRun, EveryLengthAtEveryOffset) {
  std::string rows;
  for (size_t n = 1; n <= 16; n += 3) rows += DictRow("t" + std::to_string(n), "", std::string(n, 'k'));
  const Dictionary dict = DictFrom(rows);
  std::string text;
  for (size_t n = 1; n <= 20; ++n)
    for (size_t lead = 0; lead < 66; ++lead) text += std::string(lead, ' ') + std::string(n, n % 2 ? 'k' : 'K') + ".";
  ExpectEveryPathAsThePlain(dict, text, "lengths");
}

// Keys that share their first 8 bytes and differ after them, enough of them
// that a table placed at random would hold a key in its second slot and
// another with its first 8 bytes in its first: the lane runs, which test the
// rest of a word only in the first slot whose first 8 match, would miss it.
// The table is placed again until none does.
TEST(Avx2LaneRun, KeysThatShareTheirFirstEightBytes) {
  std::string rows;
  std::vector<std::string> words;
  for (int i = 0; i < 24000; ++i) {
    std::string stem = "s";
    for (int n = i / 16; stem.size() < 8; n /= 26) stem += static_cast<char>('a' + n % 26);
    const std::string key = stem + static_cast<char>('a' + i % 16) + static_cast<char>('a' + i % 3);
    rows += DictRow("w" + std::to_string(i), "", key);
    words.push_back(key);
    words.push_back(stem + "zz");
  }
  const Dictionary dict = DictFrom(rows);
  const WordIndex index = BuildWordIndex(dict, kEnglish, kDutch);
  ASSERT_TRUE(index.Lanes.Ready);
  std::vector<std::string> shared;
  for (const std::string& key : words) {
    uint64_t a = 0, b = 0, first, second;
    std::memcpy(&a, key.data(), 8);
    std::memcpy(&b, key.data() + 8, key.size() - 8);
    LaneSlots(LaneHash(a, b, index.Lanes.Mul), index.Lanes.Count, &first, &second);
    if (index.Lanes.KeyA[first] == a && index.Lanes.KeyB[first] != b && index.Lanes.KeyA[second] == a &&
        index.Lanes.KeyB[second] == b)
      shared.push_back(key);
  }
  EXPECT_TRUE(shared.empty()) << shared.size() << " keys find another's first 8 bytes first, as " << shared[0];
  std::mt19937 rng(28);
  std::string text;
  while (text.size() < 6000) text += words[rng() % words.size()] + (rng() % 9 == 0 ? "\r\n" : " ");
  ExpectEveryPathAsThePlain(dict, text, "shared first eight", true);
}
}  // namespace
