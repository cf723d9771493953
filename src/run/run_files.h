// Inside the run: the opens of the input, the output and the unknown-word
// list, and the refusals of an output or a list that would be the input, the
// dictionary or each other.
#pragma once

#include "run/run_state.h"

// Opens the input and creates the output (and begins the unknown-word list,
// when there is one), refusing an output that is the input or the
// dictionary. Gives 0 to go on, else the exit status.
int OpenFiles(RunState& s);
