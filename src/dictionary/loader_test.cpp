#include "dictionary/loader.h"

#include <gtest/gtest.h>

#include "support/memory_platform.h"

namespace {
struct Loaded {
  bool Ok;
  Dictionary Dict;
};

Loaded Load(const std::string& bytes, long fail_read_after = -1) {
  MemoryPlatform mem;
  mem.Files["d"].Data = bytes;
  mem.Files["d"].ReadChunk = 7;  // lines cross chunk edges
  mem.Files["d"].FailReadAfter = fail_read_after;
  Platform host = MakeMemoryPlatform(mem);
  File f;
  EXPECT_EQ(host.OpenRead(host.Ctx, "d", false, &f), 0);
  Loaded l;
  Fault fault;
  l.Ok = LoadDictionary(f, l.Dict, fault);
  f.Ops->Close(f);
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
      {"oneword", "||"},                                   // no blank in the first 16: no Dutch term
      {k16 + "fr", "|fr|"},                                // Dutch word fills its column
      {k16.substr(0, 15) + " fr", "abcdefghijklmno|fr|"},  // 15 bytes, the blank in the 16th: kept whole
      {"two words       x", "two|x|"},                     // only the first word is Dutch
      {" ;x", "||"},                                       // leading blank: empty Dutch term
      {"a\tb c", "a\tb||"},                                // a tab is no blank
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
      {"c               fr\x1a"
       "xx          en\r\nd b\r\n",
       "[c|fr|]"},                         // a Ctrl-Z inside a line ends the file there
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

TEST(LoadDictionary, ReadFailureIsReported) { EXPECT_FALSE(Load("a b\r\nc d\r\n", 1).Ok); }

// Rows whose room cannot be had end the load with runtime error 203, first
// for the buffer the file is read into, then when the rows grow.
TEST(LoadDictionary, RowsWithoutMemoryAreAFault) {
  std::string bytes;
  for (int i = 0; i < 100; ++i) bytes += "w" + std::to_string(i) + " x\r\n";
  for (long blocks = 0; blocks < 3; ++blocks) {
    MemoryPlatform mem;
    mem.Files["d"].Data = bytes;
    mem.Fail.Alloc = blocks;
    Platform host = MakeMemoryPlatform(mem);
    File f;
    ASSERT_EQ(host.OpenRead(host.Ctx, "d", false, &f), 0);
    Fault fault;
    {
      Dictionary dict;
      dict.Rows.Source = BlocksOf(host);
      EXPECT_FALSE(LoadDictionary(f, dict, fault)) << blocks;
      const uint64_t kept[] = {0, 0, 16};  // the rows had before stay
      EXPECT_EQ(dict.DictCount(), kept[blocks]) << blocks;
    }
    EXPECT_EQ(fault.Code, 203);
    EXPECT_EQ(fault.Location, "allocation of the dictionary");
    EXPECT_EQ(mem.BlocksHeld, 0);
    f.Ops->Close(f);
  }
}
}  // namespace
