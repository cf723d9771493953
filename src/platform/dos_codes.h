// DOS error codes, the numbers a failed open reports and the user is shown.
#pragma once

enum DosCode {
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyOpenFiles = 4,
  kDosAccessDenied = 5,
  kDosInvalidHandle = 6,
  kDosNotEnoughMemory = 8,
  kDosWriteProtected = 150,
  kDosDriveNotReady = 152,
};

// Codes from here on have no DOS meaning: the system's error number is added
// to it, so that they read as "Unknown" with a number that can be looked up.
constexpr int kDosUnknownBase = 1000;

// The DOS code for an open that failed with ERR. A missing file (ENOENT) is
// "file not found"; the open itself tells a missing folder apart, since only
// it knows the path.
int DosCodeFromErrno(int err);
