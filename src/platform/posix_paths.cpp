/*
 * Works on path strings: takes the folder part, builds temporary names, and follows symbolic links
 * to their end.
 */
#include "platform/posix_paths.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string TempNameFor(const std::string& folder, const std::string& base, long pid, unsigned attempt, size_t name_max,
                        size_t path_max) {
  std::string suffix = ".lexivert-" + std::to_string(pid) + "-" + std::to_string(attempt);
  // The whole path must fit too, when the final one only just does.
  const bool short_name =
      base.size() + suffix.size() > name_max || folder.size() + base.size() + suffix.size() >= path_max;
  // Without the base, folder "out/", pid 12 and attempt 0 give "out/.lexivert-12-0".
  return folder + (short_name ? std::string() : base) + suffix;
}

bool FollowLinks(std::string* path) {
  constexpr int kMostLinks = 40;  // Linux's
  char to[PATH_MAX];
  for (int links = 0;; ++links) {
    ssize_t n = readlink(path->c_str(), to, sizeof to - 1);
    // Any readlink failure ends the chain, as for a plain file or a missing name; the path reached
    // so far stands.
    if (n <= 0) return true;
    if (links == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    // A relative target counts from the link's own folder: "a/l" pointing to "b" becomes "a/b".
    std::string target(to, static_cast<size_t>(n));
    *path = target[0] == '/' ? target : FolderOf(*path) + target;
  }
}
