#include "platform/fault.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/exit_codes.h"

namespace {
File Named(const char* name, int error) {
  File f;
  f.Name = name;
  f.Error = error;
  return f;
}

// A file's fault keeps its name and the system's reason apart, for messages
// that give them as "NAME: reason"; with no reason, the operation that failed.
TEST(SetIoFault, NamesTheFileAndTheReason) {
  Fault f;
  SetIoFault(f, Named("out.txt", ENOSPC), kExitWriteError, "write");
  EXPECT_EQ(f.Code, kExitWriteError);
  EXPECT_EQ(f.Location, "write of out.txt (No space left on device)");
  EXPECT_EQ(f.Name, "out.txt");
  EXPECT_EQ(f.Reason, "No space left on device");
  Fault none;
  SetIoFault(none, Named("out.txt", 0), kExitWriteError, "close");
  EXPECT_EQ(none.Location, "close of out.txt");
  EXPECT_EQ(none.Reason, "close failed");
  Fault perm;
  SetIoFault(perm, Named("in.txt", EPERM), kExitReadError, "read");
  EXPECT_EQ(perm.Reason, "Operation not permitted");
  // The first fault is the one kept, its name and reason with it.
  SetIoFault(f, Named("other.txt", EIO), kExitReadError, "read");
  EXPECT_EQ(f.Name, "out.txt");
  EXPECT_EQ(f.Reason, "No space left on device");
  // A break is no file's fault.
  Fault brk;
  SetIoFault(brk, Named("in.txt", EINTR), kExitReadError, "read");
  EXPECT_EQ(brk.Code, kExitBreak);
  EXPECT_EQ(brk.Name, "");
}
}  // namespace
