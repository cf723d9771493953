/*
 * Checks the input reader against files held in memory, by the bytes it delivers and by the sizes
 * it asks for. A test sets up a file's bytes and, where it matters, how its reads behave (short,
 * failing, or changing the file), then hands it to Drain, which reads blocks until one comes back
 * empty. The size told to the reader is fixed before the first read, which is what lets a file
 * shrink or grow under it.
 */
#include "translate/reader.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/exit_codes.h"
#include "support/memory_platform.h"

namespace {
struct ReadAll {
  std::string Bytes;
  std::vector<size_t> Asked;
  bool EndedShort = false;
  int FaultCode = 0;
};

// SIZE: the size told to the reader; by default the file's own. ROOM: the
// room each read is offered.
ReadAll Drain(MemoryFile file, std::optional<int64_t> size = std::nullopt, size_t room = InputBlockSize) {
  MemoryPlatform mem;
  mem.Files["in"] = file;
  Platform host = MakeMemoryPlatform(mem);
  File f;
  EXPECT_EQ(host.OpenRead(host.Ctx, "in", false, &f), 0);
  Fault fault;
  InputReader r;
  ReadAll out;
  StartInputReader(r, f, size.value_or(static_cast<int64_t>(file.Data.size())));
  // ROOM must be at least InputBlockSize when the size is known: the reader then ignores it and
  // may write 32768 bytes here.
  std::vector<char> block(room);
  while (uint32_t got = ReadInputBlock(r, block.data(), fault, room)) out.Bytes.append(block.data(), got);
  EXPECT_EQ(mem.BlocksHeld, 0);
  // Taken from the map's entry, since FILE is only the copy it was made from.
  out.Asked = mem.Files["in"].ReadSizes;
  out.EndedShort = r.EndedShort;
  out.FaultCode = fault.Code;
  f.Ops->Close(f);
  return out;
}

// A byte depends on its position alone, so a shorter result is a prefix of a longer one; the tests
// of shrinking, growing and failing files compare against that.
MemoryFile Bytes(size_t n) {
  MemoryFile m;
  for (size_t i = 0; i < n; ++i) m.Data += static_cast<char>(i * 7 % 256);
  return m;
}

// A file of known size keeps to its blocks whatever room there is; one of
// unknown size (a pipe) is asked for all the room at once.
TEST(InputReader, OnlyAnUnknownSizeTakesTheWholeRoom) {
  MemoryFile m = Bytes(150000);
  ReadAll known = Drain(m, std::nullopt, 100000);
  EXPECT_EQ(known.Bytes, m.Data);
  // 4 * 32768 + 18928 = 150000; the count is then used up, so no further read is made to find the
  // end.
  EXPECT_EQ(known.Asked, (std::vector<size_t>{32768, 32768, 32768, 32768, 18928}));
  ReadAll unknown = Drain(m, kUnknownInputSize, 100000);
  EXPECT_EQ(unknown.Bytes, m.Data);
  // The reads give 100000, 50000 and nothing; only the empty one ends the input.
  EXPECT_EQ(unknown.Asked, (std::vector<size_t>{100000, 100000, 100000}));
}

TEST(InputReader, ReadsInBlocksOf32768) {
  struct Case {
    size_t Size;
    std::vector<size_t> Asked;
  } cases[] = {
      {0, {}}, {1, {1}}, {32767, {32767}}, {32768, {32768}}, {32769, {32768, 1}}, {65541, {32768, 32768, 5}},
  };
  for (const Case& c : cases) {
    MemoryFile m = Bytes(c.Size);
    ReadAll got = Drain(m);
    EXPECT_EQ(got.Bytes, m.Data) << c.Size;
    EXPECT_EQ(got.Asked, c.Asked) << c.Size;
    EXPECT_FALSE(got.EndedShort);
  }
}

TEST(InputReader, EveryByteValueComesThroughUnchanged) {
  MemoryFile m;
  for (int i = 0; i < 256; ++i) m.Data += static_cast<char>(i);
  EXPECT_EQ(Drain(m).Bytes, m.Data);
}

TEST(InputReader, ShortReadsAskAgainForTheRest) {
  MemoryFile m = Bytes(100);
  m.ReadChunk = 30;
  ReadAll got = Drain(m);
  EXPECT_EQ(got.Bytes, m.Data);
  // Each read gives 30 bytes at most, and the next asks for what is left of the 100.
  EXPECT_EQ(got.Asked, (std::vector<size_t>{100, 70, 40, 10}));
}

TEST(InputReader, AFileThatShrankEndsWithoutStaleBytes) {
  MemoryFile m = Bytes(40000);
  m.BeforeRead = [](MemoryFile& self, long n) {
    if (n == 1) self.Data.resize(32768 + 10);
  };
  // The reads give 32768 bytes, then 10, then nothing while 7222 of the 40000 are still expected,
  // which sets EndedShort but no fault.
  ReadAll got = Drain(m);
  EXPECT_EQ(got.Bytes, Bytes(32778).Data);
  EXPECT_TRUE(got.EndedShort);
  EXPECT_EQ(got.FaultCode, 0);
}

TEST(InputReader, AFileThatGrewIsReadOnlyToItsFirstSize) {
  MemoryFile m = Bytes(10);
  // The file grows before every read, yet the reader asks for the 10 bytes it was told of and
  // stops.
  m.BeforeRead = [](MemoryFile& self, long) { self.Data += "more"; };
  ReadAll got = Drain(m);
  EXPECT_EQ(got.Bytes, Bytes(10).Data);
}

TEST(InputReader, AnUnknownSizeIsReadInFullBlocksUntilAReadGivesNothing) {
  struct Case {
    size_t Size, Chunk;
    std::vector<size_t> Asked;
  } cases[] = {
      {0, 0, {32768}},
      {5, 0, {32768, 32768}},
      {32768, 0, {32768, 32768}},
      {65541, 0, {32768, 32768, 32768, 32768}},
      {70000, 4096, std::vector<size_t>(19, 32768)},  // a pipe hands over what it holds
  };
  // With 4096 bytes a read, 70000 takes 17 full reads, one of 368 and an empty one: 19, each
  // asking for a whole block.
  for (const Case& c : cases) {
    MemoryFile m = Bytes(c.Size);
    m.Regular = false;
    m.ReadChunk = c.Chunk;
    ReadAll got = Drain(m, kUnknownInputSize);
    EXPECT_EQ(got.Bytes, m.Data) << c.Size;
    EXPECT_EQ(got.Asked, c.Asked) << c.Size;
    EXPECT_FALSE(got.EndedShort) << c.Size;
  }
}

TEST(InputReader, AnUnknownSizeStopsAtAFailedRead) {
  MemoryFile m = Bytes(70000);
  // The first read succeeds and the second fails, so one block arrives before the fault.
  m.FailReadAfter = 1;
  ReadAll got = Drain(m, kUnknownInputSize);
  EXPECT_EQ(got.Bytes, Bytes(32768).Data);
  EXPECT_EQ(got.FaultCode, kExitReadError);
}

// The same failure with a known size, which takes the reader's other path: the loop ends on the
// fault although 37232 bytes are still counted as remaining.
TEST(InputReader, AFailedReadDeliversNothingOfItsBlock) {
  MemoryFile m = Bytes(70000);
  m.FailReadAfter = 1;
  ReadAll got = Drain(m);
  EXPECT_EQ(got.Bytes, Bytes(32768).Data);
  EXPECT_EQ(got.FaultCode, kExitReadError);
}
}  // namespace
