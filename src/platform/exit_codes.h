// Every exit status the program can end with, in one place.
#pragma once

enum ExitCode {
  kExitOk = 0,            // the run did its whole job
  kExitFailure = 1,       // a file could not be opened, the input was not read to its end, or --check found a warning
  kExitUsage = 2,         // the command line was refused, an output or list is the input or the dictionary, or
                          // --check could not read the dictionary
  kExitReadError = 100,   // a read (or a close of a file only read, or the input's size or position) failed
  kExitWriteError = 101,  // a write, or a close that writes out, failed
  kExitNoMemory = 203,    // memory could not be had: the dictionary, the index, a buffer, the input block, the list
  kExitBreak = 255,       // keyboard break
};
