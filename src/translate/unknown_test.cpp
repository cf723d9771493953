#include "translate/unknown.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/reference_lookup.h"

namespace {
void Add(UnknownWords& u, const std::string& word) {
  WordKey k(word);
  AddUnknown(u, k.A, k.B, word.size());
}

std::string Listed(const SharedUnknown& shared, bool by_count) {
  BlockArray<UnknownWord> all;
  if (!(by_count ? UnknownByCount(shared, all) : UnknownInOrder(shared, all))) return "<no memory>";
  std::string d;
  for (const UnknownWord& w : all) {
    d += UnknownText(w) + "=" + std::to_string(w.Count) + " ";
  }
  return d;
}

// Pieces shared in any order give the order of first appearance in the
// input, and counts summed over them; ties by count keep that order.
TEST(SharedUnknown, PiecesInAnyOrderKeepTheInputsOrder) {
  const std::vector<std::vector<std::string>> pieces = {
      {"yak", "zebra", "yak"}, {"emu", "zebra"}, {"gnu", "emu", "yak", "zebra"}};
  for (const std::vector<size_t>& order : std::vector<std::vector<size_t>>{{0, 1, 2}, {2, 1, 0}, {1, 2, 0}}) {
    SharedUnknown shared;
    for (size_t k : order) {
      UnknownWords piece;
      for (const std::string& w : pieces[k]) Add(piece, w);
      ShareUnknown(shared, piece, k);
    }
    EXPECT_EQ(Listed(shared, false), "yak=3 zebra=3 emu=2 gnu=1 ");
    EXPECT_EQ(Listed(shared, true), "yak=3 zebra=3 emu=2 gnu=1 ");
  }
}

// Many words make the tables grow; each is still counted once.
TEST(SharedUnknown, GrowingKeepsEveryWord) {
  UnknownWords piece;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 5000; ++i) Add(piece, "w" + std::to_string(i));
  SharedUnknown shared;
  ShareUnknown(shared, piece, 0);
  BlockArray<UnknownWord> all;
  ASSERT_TRUE(UnknownInOrder(shared, all));
  ASSERT_EQ(all.size(), 5000u);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Count, 2u);
}

// A table that cannot grow says so, and the list is refused rather than short.
TEST(SharedUnknown, NoMemoryIsToldNotHidden) {
  UnknownWords piece;
  piece.Table.Source.Alloc = [](void*, size_t) -> char* { return nullptr; };
  Add(piece, "yak");
  EXPECT_TRUE(piece.NoMemory);
  SharedUnknown shared;
  ShareUnknown(shared, piece, 0);
  EXPECT_TRUE(shared.NoMemory);
  ClearUnknown(piece);
  EXPECT_FALSE(piece.NoMemory);
}
}  // namespace
