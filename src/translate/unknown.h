// The words that no row matched, each with how often it came, in the order
// they first came: what a translator adds to the dictionary next.
//
// Each piece counts its own words (UnknownWords, filled on the thread that
// translates it). A piece then adds its words to the run's SharedUnknown,
// whichever thread it is on and in whatever order the pieces finish: every
// word carries the place where it first came (the piece's number, then its
// place in the piece), and the merge keeps the earliest, so the order needs
// no waiting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "dictionary/index.h"
#include "platform/blocks.h"
#include "platform/workers.h"

// One word and its count, held in the table itself, so that counting a word
// costs one visit to memory.
struct UnknownWord {
  uint64_t A = 0, B = 0;  // the folded word's 16 bytes, zero padded
  uint64_t Count = 0;
  uint64_t First = 0;   // where it first came: the piece's number, then its place there
  uint32_t Length = 0;  // 1 to 16; 0 marks a free slot
};

// W's bytes, as the text held them (folded).
inline std::string UnknownText(const UnknownWord& w) {
  char bytes[16];
  std::memcpy(bytes, &w.A, 8);
  std::memcpy(bytes + 8, &w.B, 8);
  return std::string(bytes, w.Length);
}

// A word noted by the fast run, to be counted once it stops.
struct PendingWord {
  uint64_t A, B, Length;
};

struct UnknownWords {
  BlockArray<UnknownWord> Table;  // open addressing, a power of two, at most half full
  BlockArray<uint32_t> Used;      // the slots in use, in the order they were taken
  uint64_t LongWords = 0;         // words too long for any term: counted here, never listed
  bool NoMemory = false;          // a word could not be counted for want of memory
  BlockArray<uint32_t> ByPart;    // room for sharing: the slots in use, part by part
};

// Doubles U's table, at most half full afterwards; false, with U as it was
// and NoMemory set, when the memory cannot be had.
bool GrowUnknown(UnknownWords& u);

// The slot of the word A, B in U's table: where it is, or the free one where
// it goes; nullptr when the table cannot grow to take it.
inline UnknownWord* UnknownSlot(UnknownWords& u, uint64_t a, uint64_t b, size_t length) {
  if (__builtin_expect(2 * (u.Used.size() + 1) > u.Table.size(), 0) && !GrowUnknown(u)) return nullptr;
  size_t mask = u.Table.size() - 1;
  unsigned shift = 64 - static_cast<unsigned>(__builtin_ctzll(u.Table.size()));
  for (size_t slot = WordHash(a, b, length) >> shift;; slot = (slot + 1) & mask) {
    UnknownWord& w = u.Table[slot];
    if (w.Length == 0) {
      w.A = a;
      w.B = b;
      w.Length = static_cast<uint32_t>(length);
      w.First = UINT64_MAX;
      // Used has room for half the table, which is at most half full.
      u.Used.push_back(static_cast<uint32_t>(slot));
      return &w;
    }
    if (w.A == a && w.B == b && w.Length == length) return &w;
  }
}

// Counts one more of the word A, B (LENGTH bytes, 1 to 16, zero padded) in a
// piece. Inline, since the translation calls it for every unknown word: a call
// out of line would make the caller keep its state in memory around each one.
inline void AddUnknown(UnknownWords& u, uint64_t a, uint64_t b, size_t length) {
  size_t place = u.Used.size();
  UnknownWord* w = UnknownSlot(u, a, b, length);
  if (w != nullptr && w->Count++ == 0) w->First = place;
}

// Counts the N words at WORDS that the fast run noted, in their order.
void CountPendingUnknown(UnknownWords& u, const PendingWord* words, size_t n);

// Empties U, keeping its room.
void ClearUnknown(UnknownWords& u);

// The run's unknown words, shared by the threads that translate pieces; each
// part holds the words whose hash falls to it, behind its own lock, so that
// pieces can be added side by side.
struct SharedUnknown {
  static constexpr size_t kParts = 16;
  UnknownWords Parts[kParts];
  std::mutex Locks[kParts];
  std::mutex LongLock;
  uint64_t LongWords = 0;
  bool NoMemory = false;  // a piece's words could not all be counted
};

// Adds the words of PIECE, the piece numbered PIECE_NUMBER in input order, to SHARED.
void ShareUnknown(SharedUnknown& shared, UnknownWords& piece, uint64_t piece_number);

// All of SHARED's words in the order they first came, in ALL; false when
// the memory for them cannot be had.
bool UnknownInOrder(const SharedUnknown& shared, BlockArray<UnknownWord>& all);

// The order of the list: by count, highest first; equal counts in the order
// they first came. No two words came first at the same place, so it is total.
inline bool RanksBefore(const UnknownWord& x, const UnknownWord& y) {
  return x.Count != y.Count ? x.Count > y.Count : x.First < y.First;
}

// SHARED's words in the list's order, in RANKED: each part is sorted, and the
// parts are then merged two by two, side by side on POOL's threads when it
// is started, else one after another. False when the memory cannot be had.
bool RankUnknown(const SharedUnknown& shared, WorkerPool* pool, BlockArray<UnknownWord>& ranked);
