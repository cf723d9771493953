// A platform over files held in memory, with knobs that make it fail, for
// driving the run from tests without touching the disk.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

struct MemoryFile {
  std::string Data;
  bool Directory = false;
  bool Regular = true;  // false: a pipe or a device
  bool ReadOnly = false;
  bool OpenWaitsForBreak = false;  // an open waits, as on a pipe, and is broken off
  uint64_t Inode = 0;              // same inode: two names of one file
  // Fault knobs, counted in calls on this file.
  long FailReadAfter = -1;   // reads that succeed before one fails (-1: never)
  long FailWriteAfter = -1;  // writes that succeed before one fails
  bool FailClose = false;
  size_t ReadChunk = 0;  // most bytes one read yields (0: as asked)
  // Run on every read before it is served: lets a test grow or shrink the file.
  void (*BeforeRead)(MemoryFile& self, long read_number) = nullptr;
  // Observed.
  std::vector<size_t> ReadSizes;  // the counts asked for, in order
  long Writes = 0;
  bool Opened = false;
};

// Standard input and output: the files under these names (an empty regular
// file when a test has not put one there).
constexpr const char* kMemoryStdin = "<stdin>";
constexpr const char* kMemoryStdout = "<stdout>";

// Names that begin with "missing/" lie in a folder that does not exist.
struct MemoryPlatform {
  std::map<std::string, MemoryFile> Files;
  std::vector<uint64_t> Ticks;  // clock readings in timer ticks, given out in turn; the last one repeats
  size_t TickIndex = 0;
  std::string Errors;  // what was written to standard error
  bool AllocFails = false;
  size_t Helpers = 0;  // helper threads the run may start
  bool Break = false;  // a keyboard break has come
  long BlocksHeld = 0;
};

// The platform whose files live in MEM.
Platform MakeMemoryPlatform(MemoryPlatform& mem);
