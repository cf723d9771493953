// One translation at work: the word being gathered, where it writes, what it counts.
#pragma once

#include <cstdint>

#include "dictionary/table.h"
#include "translate/config.h"
#include "translate/counts.h"
#include "translate/events.h"
#include "translate/lone_cr.h"
#include "translate/unknown.h"
#include "translate/utf8_word.h"
#include "translate/writer.h"

// The word being gathered: all that one stretch of input hands on to the next.
struct WordState {
  // The first 16 bytes of the word, folded, zero padded. A longer word can
  // match no term, so from its 17th byte on it goes straight to the output.
  alignas(8) char CurrentWord[kTermCapacity] = {};
  // The same bytes as they came, kept only when capitals are kept.
  alignas(8) char Original[kTermCapacity] = {};
  uint64_t WordLength = 0;
  uint8_t Capitals = 0;    // A..Z among the first 16 bytes, counted up to 2: a word with one has a capital
  bool HasSmall = false;   // an a..z is among the first 16 bytes (only when capitals are kept)
  bool PendingCr = false;  // the bytes so far ended in a CR; what follows decides its kind
};

// The most bytes a run of words of UTF-8 text waits with: a key of 16
// characters of up to 4 bytes each, and the ’ and character after it that
// tell where its last word ends.
constexpr size_t kUtf8PhraseHold = kMostCharBytes * (kTermCapacity + 2);

// The bytes from the start of a run of words whose match needs more input
// than a stretch held (only with phrases): at most a key's length in bytes
// text, since any more decide it, and kUtf8PhraseHold in UTF-8 text.
struct PhraseHold {
  unsigned char Bytes[kUtf8PhraseHold] = {};
  uint8_t Length = 0;
};
static_assert(kUtf8PhraseHold >= kTermCapacity && kUtf8PhraseHold < 256, "a byte's count");

// One translation at work, over a piece or the whole text: what it reads
// (Config), where it writes (Out, LoneCrs, Unknown) and what it owns (Word,
// Counts, BareLf).
struct Translation {
  const TranslateConfig* Config = nullptr;
  OutputWriter* Out = nullptr;
  LoneCrList* LoneCrs = nullptr;    // where each CR without an LF is noted
  PieceUnknown* Unknown = nullptr;  // where unknown words are noted, when they are
  WordEvents* Events =
      nullptr;  // where every word is noted, when a second output takes them (byte and UTF-8 paths only)
  WordState Word;
  PhraseHold Hold;  // with phrases: bytes that wait for the next stretch
  Utf8Word U8;      // the word, in UTF-8 text (Word holds only its pending CR there)
  TextCounts Counts;
  bool BareLf = false;  // read as CR LF text, an LF came without a CR before it
  // Where the first such LF came, so that its hint takes its place among the
  // lone CRs' lines: the output bytes before its word, and the lone CRs before it.
  size_t BareLfOutOffset = 0;
  size_t BareLfAfterCrs = 0;
};
