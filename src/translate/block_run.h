// The scanner's fast runs: each translates from a place between words for as
// long as the input is plain (short words, delimiters, line ends) and leaves
// anything unusual to the byte path.
#pragma once

#include "translate/word.h"

// Translates from P (no word pending, no CR waiting) towards END; gives where
// it stopped, between words: P itself when it could do nothing there.
using FastRunFn = const unsigned char* (*)(Translation& t, const unsigned char* p, const unsigned char* end);

// The run that classifies 64 bytes at a time with vector instructions, built
// for the modes given and for this processor; nullptr when this build has none.
FastRunFn BlockFastRun(EolMode eol, CaseMode case_mode, bool collect);
