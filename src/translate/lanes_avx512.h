// The fast run built for x86-64 processors with AVX-512 (VBMI2): 64 bytes
// classified at once, and the words of each 64 looked up eight at a time in
// vector lanes through the index's lane table.
#pragma once

#include "translate/word.h"

using LaneRunFn = const unsigned char* (*)(Translation&, const unsigned char*, const unsigned char*);

// The lane run for T's modes, or nullptr when this build or processor has
// none, T's index has no lane table, or T's byte classes are not the ones it
// is made for. Called as FastRun is, with no word pending; stops at the
// same kinds of place, and gives the same bytes.
LaneRunFn PickLaneRun(const Translation& t);
