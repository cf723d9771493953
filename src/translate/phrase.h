// The translation of a text whose dictionary has phrases: at each word, the
// longest run of words that is a source term wins.
#pragma once

#include "translate/word.h"

// A fast run over [P, END) that stops at every word a phrase may start with
// (FastRun's kind): gives where it stopped.
using PhraseFastRun = const unsigned char* (*)(Translation&, const unsigned char*, const unsigned char*);

// TranslateBytes for an index with phrases, FAST taking the stretches of
// words that begin no phrase. A run of words whose match needs bytes past
// END waits in T's Hold for the next bytes.
void TranslatePhraseBytes(Translation& t, const unsigned char* p, const unsigned char* end, PhraseFastRun fast);

// FinishText for an index with phrases: what waits is matched with no more
// bytes to come.
void FinishPhraseText(Translation& t);
