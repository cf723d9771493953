// The byte path of UTF-8 text: words that hold a character of two bytes or
// more, the delimiters among those characters, elisions, and Unicode's case.
// ASCII stretches still go through the fast run it is handed.
#pragma once

#include "translate/translation.h"

// A fast run: translates from P while the text is what it handles; gives
// where it stopped.
using FastRunFn = const unsigned char* (*)(Translation&, const unsigned char*, const unsigned char*);

// TranslateBytes for UTF-8 text (T's configuration says so), with FAST_RUN
// for the stretches between the words it must take itself, and LANES (when
// given: the lane run, which stops before the words of most characters of
// two bytes or more) for the stretches between those.
void TranslateUtf8(Translation& t, const unsigned char* p, const unsigned char* end, FastRunFn lanes,
                   FastRunFn fast_run);

// FinishText for UTF-8 text: a CR left waiting, a character cut short by the
// end (its bytes malformed), then the last word.
void FinishUtf8(Translation& t);

// Ends the word of UTF-8 text: its term, its elision's and the rest's, or the
// word itself; counted. Does nothing for an empty word.
void FlushUtf8(Translation& t);
