#include "translate/writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {
// A file that keeps each write apart, and fails the write with a given number.
struct Writes {
  std::vector<std::string> Each;
  long FailAt = -1;
};

bool Take(File& f, const std::string& bytes) {
  Writes& w = *static_cast<Writes*>(f.Ctx);
  if (static_cast<long>(w.Each.size()) == w.FailAt) {
    f.Error = 28;  // ENOSPC
    return false;
  }
  w.Each.push_back(bytes);
  return true;
}

bool WriteOne(File& f, const char* p, size_t n) { return Take(f, std::string(p, n)); }

bool WriteSpans(File& f, const ByteSpan* spans, size_t n) {
  std::string joined;
  for (size_t i = 0; i < n; ++i) joined.append(spans[i].Data, spans[i].Size);
  return Take(f, joined);
}

const FileOps kWritesOps = {nullptr, WriteOne, WriteSpans, nullptr, nullptr, nullptr, nullptr};

// The writes that CHUNKS of TEXT make through a writer of 64 bytes, copied
// in, or lent (some of them copied in afterwards, as a caller that reuses
// its memory does).
struct Written {
  std::vector<std::string> Each;
  uint64_t Count = 0;
  int FaultCode = 0;
};

Written WriteChunks(const std::string& text, const std::vector<size_t>& chunks, bool lend, std::mt19937& rng,
                    long fail_at = -1) {
  Writes writes;
  writes.FailAt = fail_at;
  File file;
  file.Ops = &kWritesOps;
  file.Ctx = &writes;
  file.Name = "out";
  Fault fault;
  OutputWriter w;
  EXPECT_TRUE(StartOutput(w, file, fault, BlockSource{}, 64));
  size_t at = 0;
  for (size_t n : chunks) {
    if (!lend)
      OutAppend(w, text.data() + at, n);
    else if (rng() % 4 == 0)
      OutAppend(w, text.data() + at, n);
    else
      OutLend(w, text.data() + at, n);
    if (lend && rng() % 5 == 0) OutSettle(w);
    EXPECT_LE(OutPending(w), w.Capacity);
    at += n;
  }
  FlushOutput(w);
  return Written{writes.Each, w.Written, fault.Code};
}

// Lent or copied, the bytes go out in the same writes: every one a whole
// buffer but the last, whatever the chunks (more of them to one write than
// the writer keeps apart, and chunks of many buffers).
TEST(OutputWriter, LentBytesGoOutInTheWritesCopiedOnesWould) {
  std::mt19937 rng(5);
  for (int round = 0; round < 200; ++round) {
    std::vector<size_t> chunks(1 + rng() % 60);
    size_t total = 0;
    for (size_t& n : chunks) total += n = rng() % 3 == 0 ? rng() % 300 : rng() % 6;
    std::string text;
    for (size_t i = 0; i < total; ++i) text += static_cast<char>('a' + rng() % 26);
    Written copied = WriteChunks(text, chunks, false, rng);
    Written lent = WriteChunks(text, chunks, true, rng);
    ASSERT_EQ(lent.Each, copied.Each) << "round " << round;
    EXPECT_EQ(lent.Count, total);
    std::string joined;
    for (size_t i = 0; i < lent.Each.size(); ++i) {
      if (i + 1 < lent.Each.size()) {
        EXPECT_EQ(lent.Each[i].size(), 64u) << "round " << round;
      }
      joined += lent.Each[i];
    }
    EXPECT_EQ(joined, text);
  }
}

// A write that fails ends the writing there: the bytes lent after it are
// dropped, and the file holds the whole writes before it.
TEST(OutputWriter, AFailedWriteDropsWhatWasLent) {
  std::mt19937 rng(9);
  std::string text(1000, 'x');
  std::vector<size_t> chunks(10, 100);
  for (long fail_at : {0, 1, 7, 15}) {
    Written w = WriteChunks(text, chunks, true, rng, fail_at);
    EXPECT_EQ(w.FaultCode, 101) << fail_at;
    EXPECT_EQ(w.Each.size(), static_cast<size_t>(fail_at));
    EXPECT_EQ(w.Count, 64u * fail_at);
  }
}
}  // namespace
