#include "translate/eol_guess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/memory_platform.h"

namespace {
struct Guessed {
  EolFound Found;
  std::string Bytes;          // everything read through the file afterwards
  std::vector<int64_t> Seen;  // its position before each read
  size_t HeadReads = 0;       // reads of the file the guess made
};

// Guesses the line ends of DATA read CHUNK bytes at a time (0: as asked),
// looking no further than LIMIT, then reads it all back in reads of 5.
Guessed Guess(const std::string& data, size_t chunk = 0, size_t limit = kEolGuessBytes) {
  MemoryPlatform mem;
  mem.Files["in"].Data = data;
  mem.Files["in"].ReadChunk = chunk;
  Platform host = MakeMemoryPlatform(mem);
  File f;
  EXPECT_EQ(host.OpenRead(host.Ctx, "in", false, &f), 0);
  PeekedInput peek;
  Guessed g;
  g.Found = GuessEol(f, peek, limit);
  g.HeadReads = mem.Files["in"].ReadSizes.size();
  char buf[5];
  for (;;) {
    g.Seen.push_back(f.Ops->Position(f));
    long got = f.Ops->Read(f, buf, sizeof buf);
    EXPECT_GE(got, 0) << "the end of the file is no failure";
    if (got <= 0) break;
    g.Bytes.append(buf, static_cast<size_t>(got));
  }
  EXPECT_TRUE(f.Ops->Close(f));
  EXPECT_FALSE(IsOpen(f));
  return g;
}

TEST(GuessEol, TheFirstLineEndDecides) {
  struct Case {
    std::string Data;
    size_t Chunk;
    EolFound Want;
  } cases[] = {
      {"the house\nthe street\r\n", 0, EolFound::kLf},
      {"the house\r\nthe street\n", 0, EolFound::kCrLf},
      {"\n", 0, EolFound::kLf},
      {"\r\n", 0, EolFound::kCrLf},
      {"a\rb\rc", 0, EolFound::kNone},  // a CR alone is no line end here
      {"", 0, EolFound::kNone},
      // The CR and its LF in two reads.
      {"the house\r\nx", 10, EolFound::kCrLf},
      {"the house\r\nx", 3, EolFound::kCrLf},
  };
  for (const Case& c : cases) {
    Guessed g = Guess(c.Data, c.Chunk);
    EXPECT_EQ(g.Found, c.Want) << c.Data;
    EXPECT_EQ(g.Bytes, c.Data) << c.Data;  // every byte read ahead is given back, in order
  }
}

// The guess stops at its limit, and at the read that finds the LF.
TEST(GuessEol, ReadsNoFurtherThanItMust) {
  std::string long_line(100, 'a');
  Guessed g = Guess(long_line + "\r\n", 0, 50);
  EXPECT_EQ(g.Found, EolFound::kNone);
  EXPECT_EQ(g.Bytes, long_line + "\r\n");
  // Never further than its own bound, whatever it is asked.
  MemoryPlatform mem;
  mem.Files["in"].Data = std::string(kEolGuessBytes + 1000, 'a');
  Platform host = MakeMemoryPlatform(mem);
  File f;
  ASSERT_EQ(host.OpenRead(host.Ctx, "in", false, &f), 0);
  PeekedInput peek;
  EXPECT_EQ(GuessEol(f, peek, 4 * kEolGuessBytes), EolFound::kNone);
  EXPECT_EQ(f.Ops->Position(f), 0);
  EXPECT_EQ(peek.HeadSize, kEolGuessBytes);
  f.Ops->Close(f);
  g = Guess("one\ntwo\nthree\n", 4);
  EXPECT_EQ(g.HeadReads, 1u);
  EXPECT_EQ(g.Bytes, "one\ntwo\nthree\n");
}

// The position is where the run has read to, the bytes held back not counted.
TEST(GuessEol, ThePositionCountsOnlyWhatWasGivenBack) {
  Guessed g = Guess("abcdefgh\nij");
  EXPECT_EQ(g.Seen, (std::vector<int64_t>{0, 5, 10, 11}));
}

// A read that fails while the start is read ahead fails the first read after
// the bytes that came before it.
TEST(GuessEol, AFailedReadIsToldWhenItsPlaceIsReached) {
  MemoryPlatform mem;
  mem.Files["in"].Data = "abcdefgh";
  mem.Files["in"].ReadChunk = 3;
  mem.Files["in"].FailReadAfter = 1;
  Platform host = MakeMemoryPlatform(mem);
  File f;
  ASSERT_EQ(host.OpenRead(host.Ctx, "in", false, &f), 0);
  PeekedInput peek;
  EXPECT_EQ(GuessEol(f, peek, kEolGuessBytes), EolFound::kNone);
  char buf[8];
  EXPECT_EQ(f.Ops->Read(f, buf, sizeof buf), 3);
  EXPECT_EQ(f.Ops->Read(f, buf, sizeof buf), -1);
  EXPECT_NE(f.Error, 0);
  f.Ops->Close(f);
}

// A terminal's reads: each one gives the next of its lines, an empty one
// being the end that Ctrl-D makes, after which the terminal can be read again.
struct TypedLines {
  std::vector<std::string> Reads;
  size_t Next = 0;
};

long ReadTyped(File& f, char* buf, size_t n) {
  TypedLines& t = *static_cast<TypedLines*>(f.Ctx);
  if (t.Next == t.Reads.size()) return 0;
  const std::string& line = t.Reads[t.Next++];
  size_t take = line.size() < n ? line.size() : n;
  std::memcpy(buf, line.data(), take);
  return static_cast<long>(take);
}

// The end met while the start is read ahead is the end of the input, given
// once where it came: a terminal's Ctrl-D is not lost to the read ahead.
TEST(GuessEol, AnEndMetAheadIsTheEndOfTheInput) {
  struct Case {
    std::vector<std::string> Reads;
    std::string Want;  // what is read until the first end
  } cases[] = {
      {{"", "typed after the end"}, ""},
      {{"the", "", "typed after the end"}, "the"},
      {{"the house\n", "", "more"}, "the house\n"},  // the guess stops at the LF: more is read
  };
  for (const Case& c : cases) {
    TypedLines typed{c.Reads};
    const FileOps ops = {ReadTyped, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    File f;
    f.Ops = &ops;
    f.Ctx = &typed;
    PeekedInput peek;
    GuessEol(f, peek, kEolGuessBytes);
    std::string got;
    char buf[64];
    for (long n; (n = f.Ops->Read(f, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    EXPECT_EQ(got, c.Want) << c.Want;
  }
}
}  // namespace
