// Names of files as the list's replacement works them out: the folder of a
// name, the temporary name beside it, and where a name's links lead. Plain
// functions of their arguments (and, for the links, of the file system),
// testable without root.
#pragma once

#include <cstddef>
#include <string>

// The folder part of PATH, up to and with its last '/'; empty for none.
std::string FolderOf(const std::string& path);

// The temporary name for a file BASE in FOLDER (FolderOf's form), made by
// process PID at its ATTEMPT-th try: BASE with a suffix of its own, or the
// suffix alone where BASE and it would pass NAME_MAX bytes, or the whole
// path PATH_MAX.
std::string TempNameFor(const std::string& folder, const std::string& base, long pid, unsigned attempt, size_t name_max,
                        size_t path_max);

// Follows the links that the last part of *PATH names, as an open would, to
// the name of the file they lead to, there or not yet, a relative target
// read from its link's folder; a PATH that is no link stays as it is. False,
// with errno ELOOP, past the most links the system follows.
bool FollowLinks(std::string* path);
