// The word of UTF-8 text being gathered: its key (folded, ’ read as '), how
// it is shown when no row has it, and its bytes as they came.
#pragma once

#include <cstdint>

#include "dictionary/table.h"

// Where an apostrophe ends in a word, and what came up to it: a word may be
// split there (an elision), each part with its own capitals.
struct Utf8Apostrophe {
  uint8_t KeyEnd = 0, ShownEnd = 0, OriginalEnd = 0;
  uint8_t Chars = 0, Capitals = 0, Smalls = 0;
};

struct Utf8Word {
  // Each with room for a 4-byte store past its 16th character, so that a
  // character is copied with one fixed-size store.
  static constexpr size_t kRoom = kWideTermBytes + 4;
  char Key[kRoom];
  char Shown[kRoom];
  char Original[kRoom];
  Utf8Apostrophe Apostrophes[kTermCapacity];
  uint8_t KeyBytes = 0, ShownBytes = 0, OriginalBytes = 0;
  uint8_t Chars = 0;  // characters, up to 16; a malformed byte is one
  uint8_t ApostropheCount = 0;
  uint8_t Capitals = 0, Smalls = 0;
  bool FirstCapital = false;
  bool Long = false;     // past 16 characters: written as it comes, matching no term
  uint32_t LongOut = 0;  // what a long word has written in this piece, for its word event
  // The bytes of a character the input has cut short so far, or of a ’ whose
  // next character is still to come.
  uint8_t Held = 0;
  unsigned char HeldBytes[8];

  bool Empty() const { return Chars == 0 && !Long && Held == 0; }

  // Empties the word but for what it holds back (Held), cheaply: its bytes
  // are read only up to the lengths.
  void Clear() {
    KeyBytes = ShownBytes = OriginalBytes = Chars = ApostropheCount = Capitals = Smalls = 0;
    FirstCapital = Long = false;
    LongOut = 0;
  }
};
