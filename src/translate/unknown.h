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

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "dictionary/index.h"
#include "platform/blocks.h"
#include "platform/workers.h"

// One word and its count, held in the table itself, so that counting a word
// costs one visit to memory: 32 bytes, two to a cache line and never across
// two. A count takes 59 bits: a word that came 2^59 times would need an input
// of an exbibyte.
struct UnknownWord {
  uint64_t A = 0, B = 0;  // the folded word's 16 bytes, zero padded
  uint64_t Count : 59;    // how often it came
  uint64_t Length : 5;    // 1 to 16; 0 marks a free slot
  uint64_t First = 0;     // where it first came: the piece's number, then its place there
  UnknownWord() : Count(0), Length(0) {}
};
static_assert(sizeof(UnknownWord) == 32, "two words to a cache line");
constexpr uint64_t kMostUnknownCount = (uint64_t{1} << 59) - 1;

// W's bytes, as the text held them (folded); for tests, which compare lists as text.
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

// One word of a piece, and how often it came there.
struct PieceWord {
  uint64_t A = 0, B = 0;  // the folded word's 16 bytes, zero padded
  uint32_t Count = 0;     // a piece holds far fewer than 2^32 words
  uint32_t Length = 0;    // 1 to 16
};
static_assert(sizeof(PieceWord) == 24, "three words");

// Where a probe for a word of hash HASH starts in a table of SIZE slots, a
// power of two: the hash's high bits.
inline size_t FirstSlot(uint64_t hash, size_t size) {
  return hash >> (64 - static_cast<unsigned>(__builtin_ctzll(size)));
}

// A piece's unknown words, kept small so that counting them leaves the
// processor's cache to the dictionary: each distinct word once, in the order
// they first came, found through a table of their numbers.
struct PieceUnknown {
  BlockArray<PieceWord> Words;  // in the order they first came
  BlockArray<uint32_t> Slots;   // open addressing: a word's number + 1, 0 free; a power of two, at most half full
  uint64_t LongWords = 0;       // words too long for any term: counted here, never listed
  bool NoMemory = false;        // a word could not be counted for want of memory
  BlockArray<uint32_t> ByPart;  // room for sharing: the words' numbers, part by part
};

// Doubles U's table; false, with U as it was and NoMemory set, when the memory
// cannot be had.
bool GrowPieceUnknown(PieceUnknown& u);

// Counts one more of the word A, B (hash HASH, LENGTH bytes, 1 to 16, zero
// padded) in a piece. Inline, since the translation calls it for every
// unknown word.
inline void AddUnknown(PieceUnknown& u, uint64_t hash, uint64_t a, uint64_t b, size_t length) {
  if (__builtin_expect(2 * (u.Words.size() + 1) > u.Slots.size(), 0) && !GrowPieceUnknown(u)) return;
  const size_t mask = u.Slots.size() - 1;
  for (size_t slot = FirstSlot(hash, u.Slots.size());; slot = (slot + 1) & mask) {
    const uint32_t n = u.Slots[slot];
    if (n == 0) {
      // Words has room for half the table, which is at most half full.
      u.Slots[slot] = static_cast<uint32_t>(u.Words.size() + 1);
      u.Words.push_back(PieceWord{a, b, 1, static_cast<uint32_t>(length)});
      return;
    }
    PieceWord& w = u.Words[n - 1];
    if (w.A == a && w.B == b && w.Length == length) {
      ++w.Count;
      return;
    }
  }
}
// The same, the hash taken here.
inline void AddUnknown(PieceUnknown& u, uint64_t a, uint64_t b, size_t length) {
  AddUnknown(u, WordHash(a, b, length), a, b, length);
}

// The run's words of one part: open addressing, a power of two, at most half full.
struct UnknownWords {
  BlockArray<UnknownWord> Table;
  BlockArray<uint32_t> Used;  // the slots in use, in the order they were taken
  bool NoMemory = false;      // a word could not be counted for want of memory
  bool Ranked = false;        // its words are at the table's start, in the list's order: no longer a table
};

// Doubles U's table, at most half full afterwards; false, with U as it was
// and NoMemory set, when the memory cannot be had.
bool GrowUnknown(UnknownWords& u);

// The slot of the word A, B (hash HASH) in U's table: where it is, or the
// free one where it goes; nullptr when the table cannot grow to take it.
inline UnknownWord* UnknownSlot(UnknownWords& u, uint64_t hash, uint64_t a, uint64_t b, size_t length) {
  assert(!u.Ranked);
  if (__builtin_expect(2 * (u.Used.size() + 1) > u.Table.size(), 0) && !GrowUnknown(u)) return nullptr;
  size_t mask = u.Table.size() - 1;
  for (size_t slot = FirstSlot(hash, u.Table.size());; slot = (slot + 1) & mask) {
    UnknownWord& w = u.Table[slot];
    if (w.Length == 0) {
      w.A = a;
      w.B = b;
      w.Length = length;
      w.First = UINT64_MAX;
      // Used has room for half the table, which is at most half full.
      u.Used.push_back(static_cast<uint32_t>(slot));
      return &w;
    }
    if (w.A == a && w.B == b && w.Length == length) return &w;
  }
}

// The most words the fast run notes before it stops to count them.
constexpr size_t kMostPendingWords = 1024;

// Counts the N words at WORDS that the fast run noted, in their order.
void CountPendingUnknown(PieceUnknown& u, const PendingWord* words, size_t n);

// Empties U, keeping its room.
void ClearUnknown(PieceUnknown& u);

// The run's unknown words, shared by the threads that translate pieces; each
// part holds the words whose hash falls to it, behind its own lock, so that
// pieces can be added side by side.
struct SharedUnknown {
  static constexpr size_t kParts = 16;
  UnknownWords Parts[kParts];
  std::mutex Locks[kParts];
  std::mutex LongLock;
  uint64_t LongWords = 0;
  std::atomic<bool> NoMemory{false};  // a piece's words could not all be counted; set by any helper
};

// Adds the words of PIECE, the piece numbered PIECE_NUMBER in input order, to SHARED.
void ShareUnknown(SharedUnknown& shared, PieceUnknown& piece, uint64_t piece_number);

// All of SHARED's words in the order they first came, in ALL; false when
// the memory for them cannot be had.
bool UnknownInOrder(const SharedUnknown& shared, BlockArray<UnknownWord>& all);

// The order of the list: by count, highest first; equal counts in the order
// they first came. No two words came first at the same place, so it is total.
inline bool RanksBefore(const UnknownWord& x, const UnknownWord& y) {
  return x.Count != y.Count ? x.Count > y.Count : x.First < y.First;
}

// Ranks SHARED's words part by part, in place: each part's words move to the
// start of its table, in the list's order, and the part takes no more words.
// Side by side on POOL's threads when it is started. Ranking again changes
// nothing; an empty part stays a table that may take words.
void RankParts(SharedUnknown& shared, WorkerPool* pool);

// The distinct words SHARED holds, over all its parts.
inline size_t DistinctUnknown(const SharedUnknown& shared) {
  size_t n = 0;
  for (const UnknownWords& part : shared.Parts) n += part.Used.size();
  return n;
}

// The words of ranked part K of SHARED, in the list's order.
inline const UnknownWord* RankedPart(const SharedUnknown& shared, size_t k) { return shared.Parts[k].Table.data(); }

// A stretch of the ranked list: the words [Lo[K], Hi[K]) of each part K.
struct UnknownStretch {
  size_t Lo[SharedUnknown::kParts] = {}, Hi[SharedUnknown::kParts] = {};
};

// The most stretches a list is cut into.
constexpr size_t kMostStretches = SharedUnknown::kParts;

// Cuts SHARED's ranked list into N stretches (1 to kMostStretches), about
// even, that follow each other in the list's order, at STRETCHES.
void CutRanked(const SharedUnknown& shared, size_t n, UnknownStretch* stretches);

// How many stretches a list of WORDS words is handled in on POOL's threads
// (POOL may be nullptr): one each, when the list is long enough to pay.
size_t StretchesFor(size_t words, const WorkerPool* pool);

// Walks a stretch of the ranked list in the list's order, merging its parts.
struct RankedCursor {
  struct Run {
    const UnknownWord *At, *End;
  };
  Run Heap[SharedUnknown::kParts];  // the parts not yet done, the next word at the top
  size_t Count = 0;
};

// A cursor at the start of STRETCH of SHARED's ranked list.
RankedCursor StartRanked(const SharedUnknown& shared, const UnknownStretch& stretch);

// The cursor's next word, or nullptr at the stretch's end.
const UnknownWord* NextRanked(RankedCursor& c);
