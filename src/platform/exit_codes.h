// Every exit status the program can end with, in one place.
#pragma once

enum ExitCode {
  kExitOk = 0,            // the run did its whole job
  kExitFailure = 1,       // a file could not be opened, or the input was not read to its end
  kExitUsage = 2,         // the command line was refused
  kExitReadError = 100,   // a read (or a close of a file only read) failed
  kExitWriteError = 101,  // a write, or a close that writes out, failed
  kExitNoMemory = 203,    // the input block could not be had
  kExitBreak = 255,       // keyboard break
};
