// The word being gathered, its lookup, and what is written in its place.
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/index.h"
#include "dictionary/table.h"
#include "translate/writer.h"

// On the per-word path: the compiler must not leave it out of line.
#define LEXIVERT_HOT inline __attribute__((always_inline))

// A CR that no LF follows: how much output came before it, and the CR LF
// pairs before it. Kept for the console, which shows it in its turn.
struct LoneCr {
  uint32_t OutOffset;
  uint32_t Line;
};

// State of one translation: the word being gathered and the counts.
struct Translation {
  const WordIndex* Index = nullptr;
  OutputWriter* Out = nullptr;

  // The first 16 bytes of the word, folded, zero padded. A longer word can
  // match no term, so from its 17th byte on it goes straight to the output.
  alignas(8) char CurrentWord[kTermCapacity] = {};
  uint64_t WordLength = 0;
  bool CapitalFlag = false;  // an A..Z was folded somewhere in the word
  bool FoundFlag = false;    // the last word looked up had a row

  bool PendingCr = false;  // the bytes so far ended in a CR; what follows decides its kind

  uint64_t LinesProcessed = 0;
  uint64_t WordsProcessed = 0;
  uint64_t WordsFound = 0;
  std::vector<LoneCr>* LoneCrs = nullptr;  // where each CR without an LF is noted
};

// True for A..Z.
inline bool IsCapital(unsigned char c) { return static_cast<unsigned>(c - 'A') < 26u; }

// C with A..Z folded to a..z.
inline unsigned char FoldByte(unsigned char c) { return static_cast<unsigned char>(IsCapital(c) ? c + 32 : c); }

// Adds the N bytes at P to the word, folding A..Z and noting a capital.
inline void AppendWordRun(Translation& t, const unsigned char* p, size_t n) {
  if (t.WordLength + n <= kTermCapacity) {
    char* w = t.CurrentWord + t.WordLength;
    bool capital = false;
    for (size_t i = 0; i < n; ++i) {
      capital |= IsCapital(p[i]);
      w[i] = static_cast<char>(FoldByte(p[i]));
    }
    t.CapitalFlag |= capital;
    t.WordLength += n;
    return;
  }
  // Too long for any term: what is held goes out, and the rest follows as it comes.
  if (t.WordLength <= kTermCapacity) OutWrite(*t.Out, t.CurrentWord, t.WordLength);
  OutputWriter& out = *t.Out;
  for (size_t i = 0; i < n; ++i) OutByte(out, static_cast<char>(FoldByte(p[i])));
  t.WordLength += n;
}

// Adds byte C to the word.
inline void AppendWordChar(Translation& t, unsigned char c) { AppendWordRun(t, &c, 1); }

// Writes the term of LENGTH bytes at D (16 bytes, zero padded) at AT (16
// bytes of room), its first letter raised for a capitalised word; gives the
// end of what it wrote.
LEXIVERT_HOT char* EmitTranslation(char* at, const char* d, size_t length, bool capital) {
  std::memcpy(at, d, kTermCapacity);
  if (capital && d[0] >= 'a' && d[0] <= 'z') at[0] = static_cast<char>(d[0] - 32);
  return at + length;
}

// Writes a word found in no row at AT (16 bytes of room): its LENGTH bytes,
// folded, as the two zero-padded words A and B; gives the end.
LEXIVERT_HOT char* EmitWord(char* at, uint64_t a, uint64_t b, size_t length) {
  std::memcpy(at, &a, 8);
  std::memcpy(at + 8, &b, 8);
  return at + length;
}

// Translates one whole word of LENGTH bytes (1 to 16), folded, given as two
// zero-padded words A and B: writes its term or itself, and counts it.
LEXIVERT_HOT void TranslateWord(Translation& t, uint64_t a, uint64_t b, size_t length, bool capital) {
  ++t.WordsProcessed;
  size_t dest_length = 0;
  const char* dest = FindDest(*t.Index, a, b, length, &dest_length);
  t.FoundFlag = dest != nullptr;
  t.WordsFound += t.FoundFlag;
  char* at = OutReserve16(*t.Out);
  char* end = t.FoundFlag ? EmitTranslation(at, dest, dest_length, capital) : EmitWord(at, a, b, length);
  t.Out->Length += static_cast<size_t>(end - at);
}

// Ends the word: looks it up, writes its translation or the word itself, and
// counts it. Does nothing for an empty word.
inline void FlushWord(Translation& t) {
  if (t.WordLength == 0) return;
  if (t.WordLength <= kTermCapacity) {
    uint64_t a, b;
    std::memcpy(&a, t.CurrentWord, 8);
    std::memcpy(&b, t.CurrentWord + 8, 8);
    TranslateWord(t, a, b, t.WordLength, t.CapitalFlag);
  } else {
    ++t.WordsProcessed;  // already written: it could match no term
    t.FoundFlag = false;
  }
  std::memset(t.CurrentWord, 0, kTermCapacity);  // the next word's key is zero padded
  t.WordLength = 0;
  t.CapitalFlag = false;
}
