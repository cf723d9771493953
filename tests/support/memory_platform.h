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
  bool Unseen = false;             // Identify does not find it, as when it was put there after the run looked
  // Fault knobs, counted in calls on this file.
  long FailReadAfter = -1;   // reads that succeed before one fails (-1: never)
  long FailWriteAfter = -1;  // writes that succeed before one fails
  bool FailClose = false;
  bool FailSize = false;      // the size cannot be had (as when fstat fails)
  bool FailPosition = false;  // nor the read position
  size_t Room = SIZE_MAX;     // bytes the file takes in all: a write past them stores what fits and fails
  size_t ReadChunk = 0;       // most bytes one read yields (0: as asked)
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
// Calls of one kind on every file, in the order the run makes them.
struct CallFaults {
  long Alloc = -1;  // the block asked for with this number (from 0) and every later one fail (-1: none)
  long Read = -1;   // the read with this number fails
  long Write = -1;
  long Close = -1;
};

// Names that begin with "missing/" lie in a folder that does not exist.
struct MemoryPlatform {
  std::map<std::string, MemoryFile> Files;
  std::vector<uint64_t> Ticks;  // clock readings in timer ticks, given out in turn; the last one repeats
  size_t TickIndex = 0;
  std::string Errors;  // what was written to standard error
  // Every block asked for once a file is opened for writing fails: the
  // dictionary, the index and the output buffer are had, the pieces are not.
  bool AllocFails = false;
  CallFaults Fail;               // faults by call number, over every file
  CallFaults Calls{0, 0, 0, 0};  // observed: the calls made so far of each kind
  size_t Processors = 1;         // the run starts helpers for those beyond one
  bool Break = false;            // a keyboard break has come
  long BlocksHeld = 0;
  bool OutputOpened = false;
};

// The platform whose files live in MEM.
Platform MakeMemoryPlatform(MemoryPlatform& mem);
