#include "run/unknown_list.h"

#include <gtest/gtest.h>

#include <string>

#include "support/reference_lookup.h"

namespace {
std::string ListText(SharedUnknown& words, WorkerPool* pool) {
  std::string text;
  ListSink sink;
  sink.Ctx = &text;
  sink.Write = [](void* ctx, const char* bytes, size_t n) {
    static_cast<std::string*>(ctx)->append(bytes, n);
    return true;
  };
  EXPECT_EQ(WriteUnknownText(words, pool, kEnglish, kDutch, "in\tput.txt", sink), ListResult::kWritten);
  return text;
}

// A list long enough to be formatted in stretches on helpers is the same text,
// line for line, as one formatted here; words with bytes to escape and
// counts of several digits included.
TEST(UnknownList, StretchesOnHelpersGiveTheSameText) {
  SharedUnknown shared;
  PieceUnknown piece;
  std::string want_lines;
  for (int i = 0; i < 5000; ++i) {
    std::string word = (i % 500 == 0 ? "t\\\x01" : "w") + std::to_string(i);
    WordKey k(word);
    int count = i < 10 ? 12 - i : 1;
    for (int c = 0; c < count; ++c) AddUnknown(piece, k.A, k.B, word.size());
    std::string shown = i % 500 == 0 ? "t\\\\\\x01" + std::to_string(i) : word;
    want_lines += shown + "\t" + std::to_string(count) + "\n";
  }
  ShareUnknown(shared, piece, 0);
  const std::string want = "# lexivert unknown words: EN to NL, 5000 distinct, " + std::to_string(5000 - 10 + 75) +
                           " occurrences, 0 longer than 16 bytes not listed, from in\\tput.txt\n" + want_lines;
  EXPECT_EQ(ListText(shared, nullptr), want);
  WorkerPool pool;
  ASSERT_EQ(StartWorkers(pool, 3), 3u);
  EXPECT_EQ(ListText(shared, &pool), want);
  StopWorkers(pool);
}
}  // namespace
