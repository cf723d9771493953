// Splits the input into words, delimiters and line ends, and writes the
// translated text.
#pragma once

#include <array>
#include <cstdint>

#include "dictionary/letters.h"
#include "translate/word.h"

// The class of every byte value read as CR LF text (ByteClassTable): 27
// delimiters (blank, punctuation, digits), CR, and word characters for all
// the rest, LF included.
extern const std::array<ByteClass, 256> kByteClass;

// The same read as LF text: LF ends a line and CR is a delimiter.
extern const std::array<ByteClass, 256> kByteClassLf;

// The classes for MODE.
inline const std::array<ByteClass, 256>& ByteClasses(EolMode mode) {
  return mode == EolMode::kLf ? kByteClassLf : kByteClass;
}

// True when words are best looked up in INDEX in batches
// (TranslateConfig::Batched): when it is too big for a core's cache.
bool BatchesPay(const WordIndex& index);

// Translates the bytes [P, END), which follow those T has seen, into T's
// output. A word or a CR that END cuts off waits in T for the next bytes; each
// CR that no LF follows is noted in T's LoneCrs.
void TranslateBytes(Translation& t, const unsigned char* p, const unsigned char* end);

// Ends the text after the last bytes: a CR left waiting, then the last word.
void FinishText(Translation& t);
