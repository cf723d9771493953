#include "platform/dos_codes.h"

#include <sys/stat.h>

#include <cerrno>

namespace {
// True when the folder part of PATH exists as a folder (a bare name has the
// current folder, which exists).
bool FolderExists(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  std::string folder = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

int DosCodeFromErrno(int err, const std::string& path) {
  switch (err) {
    case ENOENT:
      return FolderExists(path) ? kDosFileNotFound : kDosPathNotFound;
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
      return 1000 + err;
  }
}
