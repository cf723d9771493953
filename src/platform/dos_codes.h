// DOS error codes, the numbers a failed open reports and the user is shown.
#pragma once

#include <string>

enum DosCode {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosNotEnoughMemory = 8,
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
};

// The DOS code for an open of PATH that failed with ERR. A missing file whose
// folder is missing too is a missing path. Errors without a DOS meaning give
// a code outside the table (1000 + ERR), so they read as "Unknown".
int DosCodeFromErrno(int err, const std::string& path);
