// A failure that ends the run: the exit code and where it happened.
#pragma once

#include <string>

#include "platform/file.h"

struct Fault {
  int Code = 0;          // 0 while nothing has failed
  std::string Location;  // operation and file, for "Runtime error NNN at LOCATION."
};

// Records a fault unless one is already recorded: the first failure is the one reported.
void SetFault(Fault& fault, int code, const std::string& location);

// Records the failure of operation OP on F: a keyboard break when F's error says
// so, else CODE with the operation, the file name and the system's reason.
void SetIoFault(Fault& fault, const File& f, int code, const char* op);
