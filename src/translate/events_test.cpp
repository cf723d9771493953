#include "translate/events.h"

#include <gtest/gtest.h>

namespace {
// Without memory a word is not noted, and the events say so: the consumer
// must not take a page with words missing for a whole one.
TEST(WordEvents, NoMemoryIsTold) {
  const BlockSource none{nullptr, [](void*, size_t) -> char* { return nullptr; }, HeapFree};
  for (bool text_fails : {true, false}) {
    WordEvents e;
    if (text_fails) e.ReadText.Source = none;
    if (!text_fails) e.Items.Source = none;
    NoteWord(e, 0, 3, "cat", 3, nullptr, 0);
    EXPECT_TRUE(e.NoMemory) << text_fails;
    EXPECT_TRUE(e.Items.empty()) << text_fails;
    e.LongAt = 0;
    NoteLongWord(e, 20, 20);
    EXPECT_TRUE(e.Items.empty()) << text_fails;
    ClearWordEvents(e);
    EXPECT_FALSE(e.NoMemory);
  }
}

// A long word that began in the piece before is told by its part in this one.
TEST(WordEvents, ALongWordFromThePieceBefore) {
  WordEvents e;
  NoteReadBytes(e, "ghijkl", 6);  // its bytes read in this piece, from its start
  NoteLongWord(e, 6, 40);
  ASSERT_EQ(e.Items.size(), 1u);
  EXPECT_EQ(e.Items[0].OutAt, 0u);
  EXPECT_EQ(e.Items[0].OutLength, 6u);
  EXPECT_EQ(e.Items[0].ReadLength, 6u);
  EXPECT_TRUE(e.Items[0].Long);
}
}  // namespace
