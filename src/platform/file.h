// Files as the rest of the program sees them: a handle with a small table of
// operations, backed by a real descriptor or by memory in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What identifies a file whatever path names it.
struct FileId {
  uint64_t Device = 0;
  uint64_t Inode = 0;
  bool operator==(const FileId& o) const { return Device == o.Device && Inode == o.Inode; }
};

struct File;

// A stretch of bytes, one of several handed to one write.
struct ByteSpan {
  const char* Data;
  size_t Size;
};

// What can be done with an open file; tests put in their own.
struct FileOps {
  // Reads up to n bytes; the count read, 0 at the end, -1 with File::Error set.
  long (*Read)(File& f, char* buf, size_t n);
  // Writes all n bytes; false with File::Error set.
  bool (*Write)(File& f, const char* buf, size_t n);
  // Writes the N spans one after the other, all of them, as one write would;
  // false with File::Error set.
  bool (*WriteSpans)(File& f, const ByteSpan* spans, size_t n);
  // Makes a regular file hold only what is written from now on, from its
  // start: at once, or by cutting it where the writes end when it is closed
  // (CutAtClose). A DOS code, 0 on success.
  int (*Truncate)(File& f);
  // The file's current size in bytes; -1 with File::Error set.
  int64_t (*Size)(File& f);
  // The current read position in bytes; -1 with File::Error set.
  int64_t (*Position)(File& f);
  // Releases the file, cut first when CutAtClose is set; false with
  // File::Error set.
  bool (*Close)(File& f);
};

// An open file, the operations on it and its first error.
struct File {
  const FileOps* Ops = nullptr;
  void* Ctx = nullptr;  // state of the backing, owned by Ops
  int Fd = -1;
  int Error = 0;  // errno of the last failure; EINTR means a keyboard break
  FileId Id;
  std::string Name;
  bool Regular = false;  // a regular file: its size and position mean something
  bool Pipe = false;     // a pipe or FIFO: what is written into it goes to whoever reads it
  // Its reads may be made by a helper thread, which takes no signals: a
  // keyboard break still cuts them short. A terminal is read by the thread
  // that takes them, so that a run in the background stops when it reads.
  bool ReadsAnywhere = false;
  // Written over from its start rather than emptied first, and so cut where
  // the writes ended when it is closed.
  bool CutAtClose = false;
};

// File::Error of an open refused because the file is no regular file (an
// input that must have a size to count down).
constexpr int kErrorNotRegular = -1;

// True while the file is open.
inline bool IsOpen(const File& f) { return f.Ops != nullptr; }
