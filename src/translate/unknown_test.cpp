#include "translate/unknown.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "support/reference_lookup.h"

namespace {
void Add(PieceUnknown& u, const std::string& word) {
  WordKey k(word);
  AddUnknown(u, k.A, k.B, word.size());
}

std::string InOrder(const SharedUnknown& shared) {
  BlockArray<UnknownWord> all;
  if (!UnknownInOrder(shared, all)) return "<no memory>";
  std::string d;
  for (const UnknownWord& w : all) d += UnknownText(w) + "=" + std::to_string(w.Count) + " ";
  return d;
}

// The list's order, ranked on POOL's threads when it has any, and read in
// as many stretches as they would take, one after another.
std::string Ranked(SharedUnknown& shared, WorkerPool* pool = nullptr) {
  RankParts(shared, pool);
  const size_t n = DistinctUnknown(shared);
  UnknownStretch cuts[kMostStretches];
  const size_t stretches = StretchesFor(n, pool);
  CutRanked(shared, stretches, cuts);
  std::string d;
  for (size_t j = 0; j < stretches; ++j) {
    RankedCursor c = StartRanked(shared, cuts[j]);
    while (const UnknownWord* w = NextRanked(c)) d += UnknownText(*w) + "=" + std::to_string(w->Count) + " ";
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
      PieceUnknown piece;
      for (const std::string& w : pieces[k]) Add(piece, w);
      ShareUnknown(shared, piece, k);
    }
    EXPECT_EQ(InOrder(shared), "yak=3 zebra=3 emu=2 gnu=1 ");
    EXPECT_EQ(Ranked(shared), "yak=3 zebra=3 emu=2 gnu=1 ");
  }
}

// Many words make the tables grow; each is still counted once.
TEST(SharedUnknown, GrowingKeepsEveryWord) {
  PieceUnknown piece;
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 5000; ++i) Add(piece, "w" + std::to_string(i));
  SharedUnknown shared;
  ShareUnknown(shared, piece, 0);
  BlockArray<UnknownWord> all;
  ASSERT_TRUE(UnknownInOrder(shared, all));
  ASSERT_EQ(all.size(), 5000u);
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].Count, 2u);
}

// Words of every part, with counts that tie across parts, and enough of them
// to be ranked in several stretches: side by side on helpers or one part
// after another, the ranking gives counts highest first and equal counts in
// the order the words first came. So does an empty list.
TEST(SharedUnknown, RankedByCountThenFirstCameOnAnyThreads) {
  SharedUnknown shared;
  EXPECT_EQ(Ranked(shared), "");
  std::string want_high, want_low;
  for (size_t k = 0; k < 3; ++k) {
    PieceUnknown piece;
    for (int i = 0; i < 2000; ++i) {
      std::string w = "p" + std::to_string(k) + "w" + std::to_string(i);
      Add(piece, w);
      // Every seventh word comes twice: it ranks above the others.
      if (i % 7 == 0) Add(piece, w);
      (i % 7 == 0 ? want_high : want_low) += w + (i % 7 == 0 ? "=2 " : "=1 ");
    }
    ShareUnknown(shared, piece, k);
  }
  EXPECT_EQ(Ranked(shared), want_high + want_low);
  WorkerPool pool;
  ASSERT_EQ(StartWorkers(pool, 4), 4u);
  ASSERT_EQ(StretchesFor(6000, &pool), 4u);
  EXPECT_EQ(Ranked(shared, &pool), want_high + want_low);
  StopWorkers(pool);
}

// Random words over random pieces shared in a random order: ranked on any
// number of threads, the list is the words in the order they first came,
// sorted by count and kept in that order among equal counts.
TEST(SharedUnknown, RankingIsTheStableSortOfTheFirstComeOrder) {
  std::mt19937 rng(7);
  for (size_t threads : {0, 1, 3, 7}) {
    SharedUnknown shared;
    const size_t pieces = 12;
    std::vector<size_t> order(pieces);
    for (size_t k = 0; k < pieces; ++k) order[k] = k;
    std::shuffle(order.begin(), order.end(), rng);
    for (size_t k : order) {
      PieceUnknown piece;
      std::mt19937 words(static_cast<unsigned>(k));  // the same words whatever the order
      for (int i = 0; i < 1500; ++i) Add(piece, "w" + std::to_string(words() % 4000));
      ShareUnknown(shared, piece, k);
    }
    BlockArray<UnknownWord> first_come;
    ASSERT_TRUE(UnknownInOrder(shared, first_come));
    std::vector<UnknownWord> want(first_come.begin(), first_come.end());
    std::stable_sort(want.begin(), want.end(),
                     [](const UnknownWord& x, const UnknownWord& y) { return x.Count > y.Count; });
    std::string expected;
    for (const UnknownWord& w : want) expected += UnknownText(w) + "=" + std::to_string(w.Count) + " ";
    WorkerPool pool;
    ASSERT_EQ(StartWorkers(pool, threads), threads);
    EXPECT_EQ(Ranked(shared, threads != 0 ? &pool : nullptr), expected) << threads << " threads";
    StopWorkers(pool);
  }
}

// A table that cannot grow says so, and the list is refused rather than short.
TEST(SharedUnknown, NoMemoryIsToldNotHidden) {
  PieceUnknown piece;
  piece.Slots.Source.Alloc = [](void*, size_t) -> char* { return nullptr; };
  Add(piece, "yak");
  EXPECT_TRUE(piece.NoMemory);
  SharedUnknown shared;
  ShareUnknown(shared, piece, 0);
  EXPECT_TRUE(shared.NoMemory);
  ClearUnknown(piece);
  EXPECT_FALSE(piece.NoMemory);
}
}  // namespace
