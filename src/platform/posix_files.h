// Files over POSIX descriptors: the operations on an open file, and the
// opens of named files and of the standard streams. Used by the POSIX
// platform and the list's replacement.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/file.h"
#include "platform/platform.h"

// The identity of the file of status ST.
FileId IdOf(const struct stat& st);

// Makes OUT the open file FD, whose status is ST, known by NAME.
void BindFile(int fd, const struct stat& st, const std::string& name, File* out);

// Binds FD to OUT, or closes it and gives the DOS code: a folder is no file,
// and REGULAR_ONLY refuses anything but a regular file.
int Adopt(int fd, const std::string& name, bool read, bool regular_only, File* out);

// The DOS code of an open of PATH that failed with ERR: a missing file whose
// folder is missing too is a missing path.
int OpenFailure(int err, const std::string& path);

// open(2), tried again when a signal other than a break interrupts it; a
// file it makes has MODE, less the umask.
int OpenFile(const std::string& name, int flags, mode_t mode = 0666);

// The platform's opens and identities (see platform.h).
int PosixOpenRead(void* ctx, const std::string& name, bool regular_only, File* out);
int PosixOpenWrite(void* ctx, const std::string& name, File* out);
int PosixOpenStandard(void* ctx, int stream, const std::string& name, File* out);
StreamKind PosixStream(void* ctx, int stream, FileId* id);
bool PosixIdentify(void* ctx, const std::string& name, FileId* id);
