// The translation of a text whose dictionary has phrases: at each word, the
// longest run of words that is a source term wins.
#pragma once

#include <array>

#include "translate/scanner.h"

// A fast run over [P, END) that stops at every word a phrase may start with
// (FastRun's kind): gives where it stopped.
using PhraseFastRun = const unsigned char* (*)(Translation&, const unsigned char*, const unsigned char*);

// True when no longer key can begin with the word at P, LENGTH bytes folded
// into A and B (its slot marked as one that may), as far as the bytes before
// LAST + 16 tell: what follows it is a line end or a delimiter no phrase
// holds, or a delimiter and a word that make no key. False when a phrase may
// begin there, or the next bytes do not say: the phrase matcher decides
// then. The fast run calls it, out of line, for the marked words only, so
// that its loop stays as it is for the others; the word comes by value, so
// that the loop keeps it in registers.
__attribute__((noinline)) bool NoPhraseAfter(const WordIndex& index, const std::array<ByteClass, 256>& classes,
                                             const unsigned char* p, uint64_t a, uint64_t b, size_t length,
                                             const unsigned char* last);

// What follows a word of UTF-8 text that a longer key may begin with, as
// far as the fast run can tell.
struct Utf8PhraseAhead {
  enum Kind : uint8_t {
    kMatcher,  // a phrase may begin there, or the bytes do not say: the UTF-8 path's matcher decides
    kNone,     // no phrase begins with the word: it is translated as any word
    kPair,     // the word, its delimiter and the next word (Length bytes) are the longest key there, of
               // the term Dest (16 readable, zero padded; DestLength bytes, at most 16)
  };
  Kind What = kMatcher;
  const char* Dest = nullptr;
  size_t DestLength = 0;
  size_t Length = 0;
};

// NoPhraseAfter for UTF-8 text, for a word the fast run has read and folded
// (A and B its key, LENGTH its bytes in the text): decided when the
// delimiter after it is ASCII and the next word is one the fast run folds
// (ASCII and Latin-1 letters), the matcher's for any other. Out of line, as
// NoPhraseAfter is.
__attribute__((noinline)) Utf8PhraseAhead LookUtf8PhraseAfter(const WordIndex& index,
                                                              const std::array<ByteClass, 256>& classes,
                                                              const unsigned char* p, uint64_t a, uint64_t b,
                                                              size_t length, const unsigned char* last);

// TranslateBytes for an index with phrases, FAST taking the stretches of
// words that begin no phrase. A run of words whose match needs bytes past
// END waits in T's Hold for the next bytes.
void TranslatePhraseBytes(Translation& t, const unsigned char* p, const unsigned char* end, PhraseFastRun fast);

// FinishText for an index with phrases: what waits is matched with no more
// bytes to come.
void FinishPhraseText(Translation& t);
