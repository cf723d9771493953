// Word events: every word of a piece as the byte path (or in UTF-8 text the
// UTF-8 path, an elision and the rest of its word each a word) translated
// it, for an output beside the translation (the review page) to take in
// input order.
//
// Only those paths note them: a translation that has a WordEvents never
// takes the fast run (PickFastRun), so a run without one pays nothing for
// them. The events of a piece are handed on with the piece's output, when
// the piece's turn comes (TextSink::Words), so that a consumer sees the
// words in input order whatever helper translated them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/blocks.h"

// One word: where its output lies among the piece's output bytes, the word
// as it was read, and the row's term when one matched.
struct WordEvent {
  uint32_t OutAt = 0;      // its output's first byte in the piece's output
  uint32_t OutLength = 0;  // its output's bytes: the term as written, or the word
  uint32_t ReadAt = 0;     // the word as read: its first byte in the piece's ReadText
  uint32_t ReadLength = 0;
  const char* Term = nullptr;  // the term as the dictionary holds it; nullptr when no row matched
  uint32_t TermLength = 0;
  bool Long = false;  // longer than any term: it matched nothing, and is not listed as unknown
};

// The events of one piece. A word longer than a term that began in the
// piece before (a piece is cut inside a word only when it found no place
// between words) is told by the part of it in this piece: its output and
// its bytes as read from the piece's start.
struct WordEvents {
  BlockArray<WordEvent> Items;
  BlockArray<char> ReadText;  // the words' bytes as read, one after the other
  size_t LongAt = 0;          // where the long word being read began in ReadText
  bool NoMemory = false;      // an event could not be noted for want of memory
};

// Empties E for the next piece, keeping its room.
inline void ClearWordEvents(WordEvents& e) {
  e.Items.Shrink(0);
  e.ReadText.Shrink(0);
  e.LongAt = 0;
  e.NoMemory = false;
}

// Adds the N bytes at P to E's text as read.
inline void NoteReadBytes(WordEvents& e, const char* p, size_t n) {
  if (n == 0 || e.NoMemory) return;
  size_t at = e.ReadText.size();
  if (at + n > e.ReadText.Capacity && !e.ReadText.Reserve(2 * (at + n))) {
    e.NoMemory = true;
    return;
  }
  std::memcpy(e.ReadText.data() + at, p, n);
  e.ReadText.Count = at + n;
}

// Notes a word whose output is [OUT_AT, OUT_AT + OUT_LENGTH), read as the N
// bytes at READ (not yet in ReadText), its term TERM or none.
inline void NoteWord(WordEvents& e, size_t out_at, size_t out_length, const char* read, size_t n, const char* term,
                     size_t term_length) {
  WordEvent w;
  w.OutAt = static_cast<uint32_t>(out_at);
  w.OutLength = static_cast<uint32_t>(out_length);
  w.ReadAt = static_cast<uint32_t>(e.ReadText.size());
  w.ReadLength = static_cast<uint32_t>(n);
  w.Term = term;
  w.TermLength = static_cast<uint32_t>(term_length);
  NoteReadBytes(e, read, n);
  if (!e.NoMemory && !e.Items.push_back(w)) e.NoMemory = true;
}

// Notes a long word that ends at OUT_END of the output, LENGTH bytes in
// all, whose bytes as read were added to ReadText from LongAt on.
inline void NoteLongWord(WordEvents& e, size_t out_end, uint64_t length) {
  WordEvent w;
  // Its output is its bytes, one for one; a part may be in the piece before.
  size_t out_length = length < out_end ? static_cast<size_t>(length) : out_end;
  w.OutAt = static_cast<uint32_t>(out_end - out_length);
  w.OutLength = static_cast<uint32_t>(out_length);
  w.ReadAt = static_cast<uint32_t>(e.LongAt);
  w.ReadLength = static_cast<uint32_t>(e.ReadText.size() - e.LongAt);
  w.Long = true;
  if (!e.NoMemory && !e.Items.push_back(w)) e.NoMemory = true;
}
