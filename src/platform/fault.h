// How failures travel, in one place:
// - An open gives a DOS code (0 on success): the run explains it on the
//   console and goes on to its end with status 1 (platform/dos_codes.h).
// - Every other failure of the system (a read, a write, a close, memory) is
//   recorded in a Fault, which is sticky: the first one recorded is the one
//   reported, as "Runtime error NNN at LOCATION.", and its code is the exit
//   status. Code paths that meet a fault stop doing work and return.
// - A bool from an operation says only whether it worked; when it did not,
//   the Fault (or File::Error, for the file operations) says why.
#pragma once

#include <string>

#include "platform/file.h"

// The first failure of a run, its exit code and where it happened.
struct Fault {
  int Code = 0;          // 0 while nothing has failed; else an exit code
  std::string Location;  // operation and file, for "Runtime error NNN at LOCATION."
  std::string Name;      // for a file's fault: the file's name, and the system's reason (may be empty)
  std::string Reason;
};

// Records a fault unless one is already recorded: the first failure is the one reported.
void SetFault(Fault& fault, int code, const std::string& location);

// Records the failure of operation OP on F: a keyboard break when F's error says
// so, else CODE with the operation, the file name and the system's reason.
void SetIoFault(Fault& fault, const File& f, int code, const char* op);
