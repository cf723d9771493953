// The translation of the whole input: read in blocks, gathered into pieces
// that are translated side by side when helper threads are at hand, and
// written out in order, so that the result is the same with any number.
#pragma once

#include <cstddef>

#include "platform/console.h"
#include "platform/platform.h"
#include "translate/reader.h"
#include "translate/word.h"

struct TextPlan {
  size_t PieceBytes = 8 * InputBlockSize;  // input gathered before a piece is handed on
  size_t CutWindow = 4096;                 // how far back from its end a piece looks for a word's end
  size_t Workers = 0;                      // helper threads; with none the caller does all the work
};

// Translates every byte R reads into T's output and adds to T's counts,
// writing each CR that no LF follows on CONSOLE in its place among the output
// writes. The pieces' blocks come from HOST. Stops at the first fault, a
// failed read included, after the output of the bytes before it.
void TranslateText(Translation& t, InputReader& r, Platform& host, Console& console, const TextPlan& plan = {});
