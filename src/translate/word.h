// The word being gathered, its lookup, and what is written in its place.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "dictionary/index.h"
#include "dictionary/letters.h"
#include "dictionary/table.h"
#include "translate/config.h"
#include "translate/counts.h"
#include "translate/events.h"
#include "translate/lone_cr.h"
#include "translate/output_bound.h"
#include "translate/swar.h"
#include "translate/translation.h"
#include "translate/unknown.h"
#include "translate/writer.h"

// On the per-word path: the compiler must not leave it out of line.
#define LEXIVERT_HOT inline __attribute__((always_inline))

// Adds the N bytes at P to the word, folding A..Z and noting a capital.
inline void AppendWordRun(Translation& t, const unsigned char* p, size_t n) {
  WordState& word = t.Word;
  bool keep = t.Config->Case == CaseMode::kKeep;
  WordEvents* events = t.Events;
  if (word.WordLength + n <= kTermCapacity) {
    char* w = word.CurrentWord + word.WordLength;
    unsigned capitals = 0;
    for (size_t i = 0; i < n; ++i) {
      capitals += IsCapital(p[i]);
      w[i] = static_cast<char>(FoldByte(p[i]));
    }
    if (keep || events != nullptr) std::memcpy(word.Original + word.WordLength, p, n);
    if (keep)
      for (size_t i = 0; i < n; ++i) word.HasSmall |= IsSmall(p[i]);
    word.Capitals = static_cast<uint8_t>(word.Capitals + capitals < 2 ? word.Capitals + capitals : 2);
    word.WordLength += n;
    return;
  }
  // Too long for any term: what is held goes out, and the rest follows as it comes.
  if (word.WordLength <= kTermCapacity) {
    OutWrite(*t.Out, keep ? word.Original : word.CurrentWord, word.WordLength);
    if (events != nullptr) {
      events->LongAt = events->ReadText.size();
      NoteReadBytes(*events, word.Original, word.WordLength);
    }
  }
  if (events != nullptr) NoteReadBytes(*events, reinterpret_cast<const char*>(p), n);
  OutputWriter& out = *t.Out;
  for (size_t i = 0; i < n; ++i) OutByte(out, static_cast<char>(keep ? p[i] : FoldByte(p[i])));
  word.WordLength += n;
}

// Adds byte C to the word.
inline void AppendWordChar(Translation& t, unsigned char c) { AppendWordRun(t, &c, 1); }

// Writes the term of LENGTH bytes at D (16 bytes, zero padded) at AT (16
// bytes of room) in STYLE; gives the end of what it wrote.
LEXIVERT_HOT char* EmitTranslation(char* at, const char* d, size_t length, TermStyle style) {
  if (style == TermStyle::kAllRaised) {
    uint64_t a = RaiseBytes(Load8(reinterpret_cast<const unsigned char*>(d)));
    uint64_t b = RaiseBytes(Load8(reinterpret_cast<const unsigned char*>(d) + 8));
    std::memcpy(at, &a, 8);
    std::memcpy(at + 8, &b, 8);
    return at + length;
  }
  std::memcpy(at, d, kTermCapacity);
  if (style == TermStyle::kFirstRaised) at[0] = static_cast<char>(RaiseByte(static_cast<unsigned char>(d[0])));
  return at + length;
}

// Writes a word found in no row at AT (16 bytes of room): its LENGTH bytes,
// as the two zero-padded words A and B; gives the end.
LEXIVERT_HOT char* EmitWord(char* at, uint64_t a, uint64_t b, size_t length) {
  std::memcpy(at, &a, 8);
  std::memcpy(at + 8, &b, 8);
  return at + length;
}

// Translates one whole word of LENGTH bytes (1 to 16), folded, given as two
// zero-padded words A and B, ORIGINAL as it came: writes its term in STYLE or
// the word itself, and counts it.
LEXIVERT_HOT void TranslateWord(Translation& t, uint64_t a, uint64_t b, size_t length, TermStyle style,
                                const char* original) {
  ++t.Counts.WordsProcessed;
  size_t dest_length = 0;
  const char* dest = FindDest(*t.Config->Index, a, b, length, &dest_length);
  t.Counts.WordsFound += dest != nullptr;
  char* at = OutReserve16(*t.Out);
  char* end;
  if (dest != nullptr) {
    end = EmitTranslation(at, dest, dest_length, style);
  } else {
    if (t.Unknown != nullptr) AddUnknown(*t.Unknown, a, b, length);
    if (t.Config->Case == CaseMode::kKeep) {
      std::memcpy(at, original, kTermCapacity);
      end = at + length;
    } else {
      end = EmitWord(at, a, b, length);
    }
  }
  if (t.Events != nullptr)
    NoteWord(*t.Events, t.Out->Length, static_cast<size_t>(end - at), original, length, dest, dest_length);
  t.Out->Length += static_cast<size_t>(end - at);
}

// Ends the word: looks it up, writes its translation or the word itself, and
// counts it. Does nothing for an empty word.
inline void FlushWord(Translation& t) {
  WordState& word = t.Word;
  if (word.WordLength == 0) return;
  if (word.WordLength <= kTermCapacity) {
    uint64_t a, b;
    std::memcpy(&a, word.CurrentWord, 8);
    std::memcpy(&b, word.CurrentWord + 8, 8);
    TermStyle style =
        t.Config->Case == CaseMode::kKeep
            ? KeptStyle(IsCapital(static_cast<unsigned char>(word.Original[0])), word.Capitals, word.HasSmall)
            : FoldedStyle(word.Capitals != 0);
    TranslateWord(t, a, b, word.WordLength, style, word.Original);
  } else {
    ++t.Counts.WordsProcessed;  // already written: it could match no term
    if (t.Unknown != nullptr) ++t.Unknown->LongWords;
    if (t.Events != nullptr) NoteLongWord(*t.Events, t.Out->Length, word.WordLength);
  }
  // No CR waits while a word is flushed: the next word's key starts zero padded.
  assert(!word.PendingCr);
  word = WordState{};
}
