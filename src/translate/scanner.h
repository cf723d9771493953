// Splits the input into words, delimiters and line ends, and writes the
// translated text.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console.h"
#include "translate/reader.h"
#include "translate/word.h"

enum ByteClass : uint8_t { kWordChar, kDelimiter, kLineEnd };

// The class of every byte value: 27 delimiters (blank, punctuation, digits),
// CR, and word characters for all the rest, LF included.
extern const std::array<ByteClass, 256> kByteClass;

// Translates every byte the reader delivers into T's output, reporting each CR
// that no LF follows on CONSOLE. Stops early when a fault is recorded.
void TranslateText(Translation& t, InputReader& r, Console& console);
