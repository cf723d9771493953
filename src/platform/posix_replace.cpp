#include "platform/posix_replace.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "platform/posix_files.h"
#include "platform/posix_paths.h"
#include "platform/posix_signals.h"

namespace {
// Each unnamed temporary file (O_TMPFILE), by the slot of its noted name,
// or -1, kept open past the run's close of it (g_unnamed_closed) until the
// rename links it into place, or until it is removed; its name to be is the
// noted temporary name.
int g_unnamed_fd[kMostTemps] = {-1, -1};
bool g_unnamed_closed[kMostTemps] = {};
static_assert(kMostTemps == 2, "every unnamed slot starts at -1");

// Whether the temporary file of SLOT is unnamed still.
bool Unnamed(int slot) { return slot >= 0 && g_unnamed_fd[slot] >= 0; }

// Lets the unnamed temporary file of SLOT go: closed now when the run has
// closed it, else by the run's close.
void DropUnnamed(int slot) {
  if (g_unnamed_closed[slot]) close(g_unnamed_fd[slot]);
  g_unnamed_fd[slot] = -1;
  g_unnamed_closed[slot] = false;
}

// Links the complete unnamed temporary file FD to NAME; false with errno set
// (EEXIST when NAME is taken).
bool LinkUnnamed(int fd, const char* name) {
  char proc[64];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) return true;
  // Without /proc, only a process that may search anything may link by descriptor.
  return errno == ENOENT && linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0;
}

// Whether the run holds CAP_FOWNER, which lets it replace another user's
// file in a sticky folder.
bool MayActAsOwner() {
  __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &head, data) != 0) return false;
  return (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

// Whether the statx attributes of PATH hold any of ATTRS.
bool HasAttributes(const char* path, uint64_t attrs) {
  struct statx sx;
  return statx(AT_FDCWD, path, 0, STATX_BASIC_STATS, &sx) == 0 &&
         (sx.stx_attributes & sx.stx_attributes_mask & attrs) != 0;
}

// Whether the rename of a new file to FINAL_NAME in FOLDER (its folder, "."
// for none; a regular file of status ST when REPLACES) would be refused,
// told before anything is written: a folder that is append-only (its
// temporary file could not be renamed nor removed), an immutable or
// append-only file, a file mounted over, or another user's file in a sticky
// folder. False with errno set then.
bool MayReplace(const std::string& final_name, const char* folder, bool replaces, const struct stat& st) {
  bool may = !HasAttributes(folder, STATX_ATTR_APPEND);
  if (may && replaces) {
    may = !HasAttributes(final_name.c_str(), STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND | STATX_ATTR_MOUNT_ROOT);
    struct stat dir;  // one that cannot be had is told by the temporary file's open
    if (may && stat(folder, &dir) == 0 && (dir.st_mode & S_ISVTX) != 0)
      may = st.st_uid == geteuid() || dir.st_uid == geteuid() || MayActAsOwner();
  }
  if (!may) errno = EPERM;
  return may;
}

constexpr const char* kAccessList = "system.posix_acl_access";

// Reads the access list (ACL) of PATH, whatever its size, into *ACL: empty
// when it has none or its file system keeps none. False with errno set.
bool ReadAccessList(const std::string& path, std::vector<char>* acl) {
  acl->clear();
  for (;;) {
    ssize_t size = getxattr(path.c_str(), kAccessList, nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP;
    acl->resize(static_cast<size_t>(size));
    if (size == 0) return true;
    ssize_t got = getxattr(path.c_str(), kAccessList, acl->data(), acl->size());
    if (got >= 0) {
      acl->resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // it grew in between: asked again
  }
}

}  // namespace

int PosixOpenTemp(void*, const std::string& name, File* out, std::string* temp_name, std::string* final_name) {
  *final_name = name;
  temp_name->clear();
  struct stat st;
  bool replaces = false;  // a regular file is there, whose owner and mode the new one takes
  if (stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe is written as it is: a rename would put a regular
      // file in place of the node itself.
      int fd = OpenFile(name, O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return OpenFailure(errno, name);
      return Adopt(fd, name, false, false, out);
    }
    replaces = true;
  } else if (errno != ENOENT) {
    // A loop of links, a link through a file or into a folder not to be
    // searched: the list fails as an open of it would, and no link is
    // replaced by a file.
    return OpenFailure(errno, name);
  }
  // The file a link names takes the new one's place, made when it is not
  // there yet, and the links stay.
  if (!FollowLinks(final_name)) return OpenFailure(errno, name);
  // Beside the final name, so that the rename stays on one file system; a
  // name too long for a suffix gets a short one of its own.
  const std::string folder = FolderOf(*final_name);
  const char* const folder_name = folder.empty() ? "." : folder.c_str();
  const std::string base = final_name->substr(folder.size());
  // A name longer than its folder takes, or a path longer than the system
  // takes, would fail only at the rename, once the output is written: it
  // fails here, as an open of it would.
  const long most = pathconf(folder_name, _PC_NAME_MAX);
  const size_t name_max = most > 0 ? static_cast<size_t>(most) : NAME_MAX;
  if (base.size() > name_max || final_name->size() >= PATH_MAX) return OpenFailure(ENAMETOOLONG, name);
  if (!MayReplace(*final_name, folder_name, replaces, st)) return OpenFailure(errno, name);
  // An access list (ACL) of the old list is set on the new one before its
  // mode, which is made owner-only until then: a group the list denied does
  // not gain it through the mode's group bits, which hold only the list's mask.
  std::vector<char> acl;
  if (replaces && !ReadAccessList(*final_name, &acl)) return OpenFailure(errno, name);
  // Made with no more permissions than the old list's, so that nobody
  // opens a private one's successor before fchmod below.
  const mode_t first_mode = !acl.empty() ? st.st_mode & 0700 : replaces ? st.st_mode & 0777 : 0666;
  // Unnamed until it is complete (O_TMPFILE), so that no signal, not even
  // SIGKILL, leaves it behind; named from the start only where the file
  // system refuses that.
  int fd = OpenFile(folder_name, O_TMPFILE | O_WRONLY | O_CLOEXEC, first_mode);
  const bool unnamed = fd >= 0;
  if (!unnamed && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return OpenFailure(errno, name);
  std::string temp;
  int slot = -1;
  for (unsigned attempt = 0;; ++attempt) {
    temp = TempNameFor(folder, base, getpid(), attempt, name_max, PATH_MAX);
    struct stat there;
    if (unnamed) {
      // The name it takes once complete: one that is free now.
      if (lstat(temp.c_str(), &there) == 0 && attempt < 100) continue;
      break;
    }
    // A signal that lands between the open and the note would leave the file.
    BlockedSignals held;
    fd = OpenFile(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, first_mode);
    if (fd < 0 && errno == EEXIST && attempt < 100) continue;
    if (fd < 0) return OpenFailure(errno, name);
    slot = NoteTemp(temp, true);  // a signal from now on removes it
    if (slot < 0) {
      unlink(temp.c_str());
      close(fd);
      return OpenFailure(EMFILE, name);
    }
    break;
  }
  if (unnamed) {
    slot = NoteTemp(temp, false);  // named only as it takes its place
    if (slot < 0) {
      close(fd);
      return OpenFailure(EMFILE, name);
    }
    g_unnamed_fd[slot] = fd;
    g_unnamed_closed[slot] = false;
  }
  *temp_name = temp;
  if (replaces) {
    // A list kept private (0600) stays so once replaced. An owner that
    // cannot be given (not root) leaves the group to try.
    if (fchown(fd, st.st_uid, st.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
      // Neither may be given: the list is the user's own, as a new one is.
    }
    // An access list that cannot be set fails the list before the output
    // is made: without it the mode alone would widen what the list allowed.
    if (!acl.empty() && fsetxattr(fd, kAccessList, acl.data(), acl.size(), 0) != 0) {
      int err = errno;
      PosixRemove(nullptr, temp);
      close(fd);
      temp_name->clear();
      return OpenFailure(err, name);
    }
    fchmod(fd, st.st_mode & 0777);
  }
  return Adopt(fd, temp, false, false, out);
}

bool PosixRename(void*, const std::string& from, const std::string& to, int* err) {
  const int slot = TempSlot(from);
  const bool unnamed = Unnamed(slot) && g_unnamed_closed[slot];
  const int fd = unnamed ? g_unnamed_fd[slot] : -1;
  const bool held = unnamed || TempHeld(slot);
  // The last temporary file put in place is the run's last change to its
  // files: no signal lands between a break's check, the rename and the note
  // that the run is done. One that comes meanwhile is taken after it, and
  // changes nothing; a break before it leaves the old file.
  sigset_t all, was;
  sigfillset(&all);
  if (held) pthread_sigmask(SIG_BLOCK, &all, &was);  // a BlockedSignals would hold them for every rename
  bool renamed = false;
  if (held && BreakCame()) {
    *err = EINTR;
  } else if (unnamed && LinkUnnamed(fd, to.c_str())) {
    renamed = true;  // a new file: linked straight into place, never named otherwise
  } else if (unnamed && errno != EEXIST) {
    *err = errno;
  } else if (unnamed && !LinkUnnamed(fd, from.c_str())) {
    *err = errno;
  } else if (rename(from.c_str(), to.c_str()) != 0) {
    // Only SIGKILL between the link and here leaves the temporary name.
    *err = errno;
    if (unnamed) unlink(from.c_str());
  } else {
    renamed = true;
  }
  if (unnamed) DropUnnamed(slot);
  if (renamed) {
    ReleaseTemp(slot);
    // Done once no other temporary file waits for its place.
    if (!TempsLeft()) NoteDone();
  }
  if (held) pthread_sigmask(SIG_SETMASK, &was, nullptr);
  return renamed;
}

void PosixRemove(void*, const std::string& name) {
  // Still unnamed, it goes with its descriptor; the name may be another's.
  const int slot = TempSlot(name);
  if (Unnamed(slot)) {
    DropUnnamed(slot);
    ReleaseTemp(slot);
    return;
  }
  unlink(name.c_str());
  ReleaseTemp(slot);
}

bool KeptForRename(File& f) {
  if (f.Fd < 0) return false;
  for (size_t i = 0; i < kMostTemps; ++i) {
    if (f.Fd != g_unnamed_fd[i]) continue;
    g_unnamed_closed[i] = true;
    f.Fd = -1;
    f.Ops = nullptr;
    return true;
  }
  return false;
}
