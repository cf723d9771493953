/*
 * Records a run's first failure and words it from the file's name and errno.
 */
#include "platform/fault.h"

#include <cerrno>
#include <cstring>

#include "platform/exit_codes.h"

void SetFault(Fault& fault, int code, const std::string& location) {
  if (fault.Code != 0) return;
  fault.Code = code;
  fault.Location = location;
}

void SetIoFault(Fault& fault, const File& f, int code, const char* op) {
  if (f.Error == EINTR) {
    SetFault(fault, kExitBreak, "");
    return;
  }
  std::string where = std::string(op) + " of " + f.Name;
  if (f.Error != 0) where += std::string(" (") + std::strerror(f.Error) + ")";
  // SetFault guards only Code and Location; without this return a later fault would overwrite the
  // first one's Name and Reason.
  if (fault.Code != 0) return;
  SetFault(fault, code, where);
  fault.Name = f.Name;
  fault.Reason = f.Error != 0 ? std::strerror(f.Error) : std::string(op) + " failed";
}
