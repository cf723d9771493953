/*
 * Folds errno values into the few DOS codes shown to the user, several causes often sharing one
 * code.
 */
#include "platform/dos_codes.h"

#include <cerrno>

int DosCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kDosAccessDenied;
    case ENOMEM:
      return kDosNotEnoughMemory;
    case EROFS:
      return kDosWriteProtected;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return kDosDriveNotReady;
    default:
      // Keeps the errno recoverable: EIO, 5 on Linux, gives 1005.
      return kDosUnknownBase + err;
  }
}
