// The word of UTF-8 text being gathered: its key (folded, ’ read as '), how
// it is shown when no row has it, and its bytes as they came.
#pragma once

#include <cstdint>

#include "dictionary/table.h"

// Where an apostrophe ends in a word: after KeyEnd bytes of its key and
// OriginalEnd of its bytes. A word may be split there (an elision).
struct Utf8Apostrophe {
  uint8_t KeyEnd = 0, OriginalEnd = 0;
};

struct Utf8Word {
  char Key[kWideTermBytes];
  char Shown[kWideTermBytes];
  char Original[kWideTermBytes];
  Utf8Apostrophe Apostrophes[kTermCapacity];
  uint8_t KeyBytes = 0, ShownBytes = 0, OriginalBytes = 0;
  uint8_t Chars = 0;  // characters, up to 16; a malformed byte is one
  uint8_t ApostropheCount = 0;
  uint8_t Capitals = 0;  // counted up to 2
  bool FirstCapital = false;
  bool HasSmall = false;
  bool Long = false;  // past 16 characters: written as it comes, matching no term
  // The bytes of a character the input has cut short so far, or of a ’ whose
  // next character is still to come.
  uint8_t Held = 0;
  unsigned char HeldBytes[8];

  bool Empty() const { return Chars == 0 && !Long && Held == 0; }
};
