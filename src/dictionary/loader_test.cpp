#include "dictionary/loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/exit_codes.h"
#include "support/memory_platform.h"
#include "support/reference_lookup.h"

namespace {
struct Loaded {
  bool Ok;
  Dictionary Dict;
  DictLineEnds Ends;
};

// Runs LOAD(file, fault) on BYTES held as a file that yields at most CHUNK
// bytes a read and fails the read numbered FAIL_READ_AFTER; gives its result.
template <typename Load>
bool LoadFromMemory(const std::string& bytes, size_t chunk, long fail_read_after, Load load) {
  MemoryPlatform mem;
  mem.Files["d"].Data = bytes;
  mem.Files["d"].ReadChunk = chunk;
  mem.Files["d"].FailReadAfter = fail_read_after;
  Platform host = MakeMemoryPlatform(mem);
  File f;
  EXPECT_EQ(host.OpenRead(host.Ctx, "d", false, &f), 0);
  Fault fault;
  bool ok = load(f, fault);
  f.Ops->Close(f);
  return ok;
}

Loaded Load(const std::string& bytes, long fail_read_after = -1, size_t chunk = 7) {  // 7: lines cross chunk edges
  Loaded l;
  l.Ok = LoadFromMemory(bytes, chunk, fail_read_after,
                        [&](File& f, Fault& fault) { return LoadDictionary(f, l.Dict, fault, &l.Ends); });
  return l;
}

std::string Terms(const DictEntry& e) {
  return std::string(e.Terms[0].View()) + "|" + std::string(e.Terms[1].View()) + "|" + std::string(e.Terms[2].View());
}

std::string Rows(const Dictionary& d) {
  std::string all;
  for (const DictEntry& e : d.Rows) all += "[" + Terms(e) + "]";
  return all;
}

const std::string k16 = "abcdefghijklmnop";

TEST(ParseDictLine, Columns) {
  struct Case {
    std::string Line, Want;
  } cases[] = {
      {"de              le              the", "de|le|the"},
      {"huis            maison          house           ignored-column", "huis|maison|house"},
      {"oneword", "||"},                // no blank in the first 16: no Dutch term
      {k16 + "fr", "|fr|"},             // Dutch word fills its column
      {"two words       x", "two|x|"},  // only the first word is Dutch
      {" ;x", "||"},                    // leading blank: empty Dutch term
      {"a\tb c", "a\tb||"},             // a tab is no blank
      {"a\tb", "||"},
      {std::string(20, 'x').replace(0, 2, "n "), "n|xxxx|"},                           // 20 characters: French 17..20
      {"n               fr   padded     the end         x", "n|fr   padded|the end"},  // inner blanks stay
      {"n" + std::string(31, ' ') + k16 + "z", "n||" + k16},                           // English cut at 16
      {"ij/y            ou/o\xc3\xb9          or/either", "ij/y|ou/o\xc3\xb9|or/either"},  // columns count bytes,
  };
  for (const Case& c : cases) EXPECT_EQ(Terms(ParseDictLine(c.Line)), c.Want) << c.Line;
}

TEST(LoadDictionary, LinesAndEndsOfText) {
  struct Case {
    std::string Bytes, Want;
  } cases[] = {
      {"", ""},
      {"\x1a"
       "a b\r\n",
       ""},
      {";comment\r\n\r\n;x\r\n", ""},
      {"a b\r\nc d\r\n", "[a||][c||]"},
      {"a b\rc d\r", "[a||][c||]"},
      {"a b\rc d\r\ne f", "[a||][c||][e||]"},  // mixed ends, last line without one
      {"a b\nc d\n", "[a||]"},                 // LF only: one line
      {"a b\r\nc d\x1a"
       "e f\r\n",
       "[a||][c||]"},
      {"a b\r\n\x1a", "[a||]"},
      {"a b\r\r\nc d\r\n", "[a||][c||]"},  // CR CR: an empty line between
      {"   \r\n", "[||]"},                 // only blanks: a row all the same
      {" ;x\r\n", "[||]"},
      {"a b\r\n;c d\r\n", "[a||]"},
  };
  for (const Case& c : cases) {
    Loaded l = Load(c.Bytes);
    EXPECT_TRUE(l.Ok);
    EXPECT_EQ(Rows(l.Dict), c.Want) << c.Bytes;
  }
}

TEST(LoadDictionary, OnlyTheFirst64CharactersCount) {
  std::string line64 = "n" + std::string(31, ' ') + "english" + std::string(25, '.');
  ASSERT_EQ(line64.size(), 64u);
  std::string long_line = "a" + std::string(63, ' ') + "\rZZ b\r\n";  // the CR at 65 is past the cut
  Loaded l = Load(line64 + "\r\n" + std::string(100, 'x') + "\r\nnext b\r\n" + long_line);
  ASSERT_EQ(l.Dict.DictCount(), 5u);
  EXPECT_EQ(Terms(l.Dict.Rows[0]), "n||english.........");
  EXPECT_EQ(Terms(l.Dict.Rows[1]), "|" + std::string(16, 'x') + "|" + std::string(16, 'x'));  // no blank: no Dutch term
  EXPECT_EQ(Terms(l.Dict.Rows[2]), "next||");
  EXPECT_EQ(Terms(l.Dict.Rows[3]), "a||");
  EXPECT_EQ(Terms(l.Dict.Rows[4]), "ZZ||");
}

TEST(LoadDictionary, KeepsEveryRowPast1001) {
  std::string bytes;
  for (int i = 0; i < 2500; ++i) bytes += "w" + std::to_string(i) + " x\r\n";
  Loaded l = Load(bytes);
  ASSERT_EQ(l.Dict.DictCount(), 2500u);
  EXPECT_EQ(l.Dict.Rows[1000].Terms[0].View(), "w1000");
  EXPECT_EQ(l.Dict.Rows[2499].Terms[0].View(), "w2499");
}

TEST(LoadDictionary, NotesTheLineEndsOfItsText) {
  struct Case {
    std::string Bytes;
    bool Cr, Lf;
  } cases[] = {
      {"", false, false},
      {"a b\r\nc d\r\n", true, true},
      {"a b\rc d\r", true, false},
      {"a b\nc d\n", false, true},
      {"a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9\n", false, true},  // past 64
      {"a b\x1a\r\n", false, false},  // nothing after the end of the text counts
      {"a b c d\nx\x1a\r", false, true},
  };
  for (const Case& c : cases) {
    Loaded l = Load(c.Bytes);
    EXPECT_EQ(l.Ends.SawCr, c.Cr) << c.Bytes;
    EXPECT_EQ(l.Ends.SawLf, c.Lf) << c.Bytes;
  }
}

TEST(LoadDictionary, ReadFailureIsReported) { EXPECT_FALSE(Load("a b\r\nc d\r\n", 1).Ok); }

struct Indexed {
  bool Ok;
  uint64_t Rows;
  WordIndex Index;
};

Indexed LoadIndex(const std::string& bytes, LangId source, LangId dest, size_t chunk, long fail_read_after = -1) {
  Indexed l;
  l.Ok = LoadFromMemory(bytes, chunk, fail_read_after,
                        [&](File& f, Fault& fault) { return LoadWordIndex(f, source, dest, l.Index, l.Rows, fault); });
  return l;
}

// The term FindDest gives for WORD, or "-" for none.
std::string DestOf(const WordIndex& index, std::string_view word) {
  WordKey k(word);
  size_t length = 0;
  const char* term = FindDest(index, k.A, k.B, word.size(), &length);
  if (index.Phrases) {
    // A key that only begins phrases gives no term.
    const KeyFound f = FindPhraseKey(index, k.A, k.B, word.size());
    term = f.Dest, length = f.DestLength;
  }
  if (term == nullptr) return "-";
  for (size_t i = length; i < kTermCapacity; ++i)
    if (term[i] != 0) return "not zero padded";
  return std::string(term, length);
}

// Random files of lines that fill the columns, with every kind of line end,
// comments, byte 26 and alternatives, read in chunks of every size: straight
// into the index they give the rows LoadDictionary counts and the terms the
// row-by-row scan finds; one file in three with phrases, whose first words
// alone are no terms.
TEST(LoadWordIndex, AgreesWithTheRowsLoadedAndScanned) {
  std::mt19937 rng(20261223);
  const std::string alphabet = std::string("ab/ ;A\r\n") + '\0';
  for (int round = 0; round < 300; ++round) {
    std::string bytes = round % 3 == 0 ? ";lexivert: phrases\r\n" : "";
    std::vector<std::string> words;
    size_t lines = rng() % 40;
    for (size_t l = 0; l < lines; ++l) {
      std::string line(rng() % 72, ' ');
      for (char& c : line) c = rng() % 3 == 0 ? alphabet[rng() % alphabet.size()] : "ab "[rng() % 3];
      bytes += line;
      bytes += rng() % 8 == 0 ? "\r" : "\r\n";
    }
    if (rng() % 10 == 0) bytes.insert(rng() % (bytes.size() + 1), "\x1a");
    Loaded loaded = Load(bytes, -1, 0);
    ASSERT_TRUE(loaded.Ok);
    const Dictionary& dict = loaded.Dict;
    for (LangId source : {kDutch, kFrench, kEnglish}) {
      LangId dest = static_cast<LangId>(source % kLangCount + 1);
      Indexed l = LoadIndex(bytes, source, dest, rng() % 80 + 1);
      ASSERT_TRUE(l.Ok);
      ASSERT_EQ(l.Rows, dict.DictCount()) << "round " << round;
      std::vector<std::string> probes;
      for (const DictEntry& row : dict.Rows) {
        std::string t(row.Term(source).View());
        probes.push_back(t);
        size_t slash = t.find('/');
        if (slash != std::string::npos) probes.push_back(t.substr(0, slash)), probes.push_back(t.substr(slash + 1));
        for (size_t blank = t.find(' '); blank != std::string::npos; blank = t.find(' ', blank + 1))
          probes.push_back(t.substr(0, blank));
      }
      probes.push_back("ab");
      for (const std::string& word : probes) {
        if (word.empty()) continue;
        uint64_t row = ReferenceLookup(dict, source, word);
        std::string want = row == kNoRow ? "-" : std::string(dict.Rows[row].Term(dest).View());
        ASSERT_EQ(DestOf(l.Index, word), want) << "round " << round << " word " << word;
      }
    }
  }
}

TEST(LoadWordIndex, WithoutTwoLanguagesOnlyCounts) {
  const std::string bytes =
      "de              le              the\r\n;c\r\n\r\nhuis            maison          house\r\n";
  for (LangId source : {LangId{0}, LangId{kEnglish}}) {
    Indexed l = LoadIndex(bytes, source, source == 0 ? kDutch : kEnglish, 7);
    EXPECT_TRUE(l.Ok);
    EXPECT_EQ(l.Rows, 2u);
    EXPECT_EQ(DestOf(l.Index, "the"), "-");
  }
  EXPECT_EQ(DestOf(LoadIndex(bytes, kEnglish, kDutch, 7).Index, "house"), "huis");
}

// Memory that runs out while the prefixes of phrases go in, at every block in
// turn and with every count of rows up to a few hundred: the load fails and
// says so, or the index holds every key's prefixes.
TEST(LoadWordIndex, PhrasesWhenMemoryRunsOut) {
  auto name = [](int i) { return std::string{static_cast<char>('a' + i % 26), static_cast<char>('a' + i / 26 % 26)}; };
  for (int count = 1; count < 400; ++count) {
    std::string bytes = ";lexivert: phrases\r\n";
    for (int i = 0; i < count; ++i)
      bytes += "x               y               p" + name(i) + " q" + name(i) + " r" + name(i) + "\r\n";
    bool loaded = false;
    for (long n = 0; !loaded; ++n) {
      MemoryPlatform mem;
      mem.Files["d"].Data = bytes;
      mem.Fail.Alloc = n;
      Platform host = MakeMemoryPlatform(mem);
      File f;
      ASSERT_EQ(host.OpenRead(host.Ctx, "d", false, &f), 0);
      WordIndex index;
      SetIndexBlocks(index, BlocksOf(host));
      uint64_t rows = 0;
      Fault fault;
      loaded = LoadWordIndex(f, kEnglish, kDutch, index, rows, fault);
      f.Ops->Close(f);
      if (!loaded) {
        ASSERT_EQ(fault.Code, kExitNoMemory) << count << " rows, block " << n;
        continue;
      }
      for (int i = 0; i < count; ++i)
        for (const std::string& prefix : {"p" + name(i), "p" + name(i) + " q" + name(i)}) {
          WordKey k(prefix);
          ASSERT_TRUE(FindPhraseKey(index, k.A, k.B, prefix.size()).More) << prefix << ", " << count << " rows";
        }
    }
  }
}

TEST(LoadWordIndex, ReadFailureIsReported) { EXPECT_FALSE(LoadIndex("a b\r\nc d\r\n", kDutch, kFrench, 7, 1).Ok); }
}  // namespace

// With LF line ends taken (the option form), a file of LF lines and the same
// file in CR LF give the rows and terms that CR LF lines give as they always
// did, whatever chunks the reads come in.
TEST(LoadWordIndex, LfLineEndsGiveTheRowsOfCrLfOnes) {
  std::mt19937 rng(20270102);
  const std::string alphabet = "ab/ ;A";
  for (int round = 0; round < 200; ++round) {
    std::string crlf, lf;
    size_t lines = rng() % 40;
    for (size_t l = 0; l < lines; ++l) {
      std::string line(rng() % 72, ' ');
      for (char& c : line) c = rng() % 3 == 0 ? alphabet[rng() % alphabet.size()] : "ab "[rng() % 3];
      crlf += line + "\r\n";
      lf += line + "\n";
    }
    for (LangId source : {kDutch, kFrench, kEnglish}) {
      LangId dest = static_cast<LangId>(source % kLangCount + 1);
      Indexed want = LoadIndex(crlf, source, dest, 0);
      for (const std::string* bytes : {&crlf, &lf}) {
        Indexed got;
        size_t chunk = rng() % 80 + 1;
        got.Ok = LoadFromMemory(*bytes, chunk, -1, [&](File& f, Fault& fault) {
          return LoadWordIndex(f, source, dest, got.Index, got.Rows, fault, nullptr, nullptr, true);
        });
        ASSERT_TRUE(got.Ok);
        ASSERT_EQ(got.Rows, want.Rows) << "round " << round;
        for (const char* word : {"a", "b", "ab", "ba", "aa", "bb", "aab", "abab"})
          ASSERT_EQ(DestOf(got.Index, word), DestOf(want.Index, word)) << "round " << round << " word " << word;
      }
    }
  }
}
