// The lane run built for x86-64 processors with AVX2 and BMI2 but no
// AVX-512: 64 bytes classified at once by nibble tables, word starts and ends
// walked by bit scans, and the words looked up eight at a time, four a
// vector, through the index's lane table.
#pragma once

#include "translate/lanes_avx512.h"

// The AVX2 lane run for T's modes, or nullptr when this build or processor
// lacks AVX2 and BMI2, T's index has no lane table, T asks for the portable
// run or the AVX2 build of the fast run, its lookups go in batches, it reads
// phrases or UTF-8, or its byte classes are not the ones it is made for.
// Called as FastRun is, with no word pending; stops at the same kinds of
// place as the AVX-512 lane run, and gives the same bytes.
LaneRunFn PickAvx2LaneRun(const Translation& t);
