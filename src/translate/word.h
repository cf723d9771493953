// The word being gathered, its lookup, and what is written in its place.
#pragma once

#include <cstdint>

#include "dictionary/index.h"
#include "dictionary/table.h"
#include "translate/writer.h"

// State of one translation: the word being gathered and the counts.
struct Translation {
  const Dictionary* Dict = nullptr;
  const WordIndex* Index = nullptr;
  LangId DestLang = kDutch;
  OutputWriter* Out = nullptr;

  // The first 16 bytes of the word, folded, zero padded. A longer word can
  // match no term, so from its 17th byte on it goes straight to the output.
  alignas(8) char CurrentWord[kTermCapacity] = {};
  uint64_t WordLength = 0;
  bool CapitalFlag = false;  // an A..Z was folded somewhere in the word
  bool FoundFlag = false;    // the last word looked up had a row

  uint64_t LinesProcessed = 0;
  uint64_t WordsProcessed = 0;
  uint64_t WordsFound = 0;
};

// Adds byte C to the word, folding A..Z to a..z and noting the capital.
inline void AppendWordChar(Translation& t, unsigned char c) {
  if (c >= 'A' && c <= 'Z') {
    c = static_cast<unsigned char>(c + 32);
    t.CapitalFlag = true;
  }
  if (t.WordLength < kTermCapacity) {
    t.CurrentWord[t.WordLength++] = static_cast<char>(c);
    return;
  }
  if (t.WordLength == kTermCapacity) OutWrite(*t.Out, t.CurrentWord, kTermCapacity);
  OutByte(*t.Out, static_cast<char>(c));
  ++t.WordLength;
}

// Writes ROW's destination term, its first letter raised for a capitalised word.
void EmitTranslation(Translation& t, const DictEntry& row);

// Ends the word: looks it up, writes its translation or the word itself, and
// counts it. Does nothing for an empty word.
void FlushWord(Translation& t);
