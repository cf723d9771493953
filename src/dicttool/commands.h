// The commands of lexivert-dict, given their parsed operands and the
// platform to read and write files through. Each gives the exit status;
// messages go to standard error, data to standard output or OUTPUT.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dictionary/lang.h"
#include "platform/platform.h"

// The most bytes a file read may hold: each is held whole in memory, and a
// dictionary of 20 million rows is still smaller. An endless one
// (/dev/zero) ends in a message rather than a failed allocation.
constexpr size_t kMostInputBytes = size_t{1} << 30;

struct DictToolFiles {
  Platform& Host;
  std::string Output;  // "" for standard output, else a file written whole and renamed into place
  size_t MostInput = kMostInputBytes;
};

// The dictd folder FreeDict's Debian packages install into.
constexpr const char* kDictdFolder = "/usr/share/dictd";

int RunFromFreedict(DictToolFiles& io, LangId pivot, const std::string& base, const std::vector<std::string>& pairs,
                    bool utf8 = true);
int RunToTsv(DictToolFiles& io, const std::string& dict);
int RunFromTsv(DictToolFiles& io, const std::string& tsv);
int RunAdd(DictToolFiles& io, LangId from, LangId to, const std::string& dict, const std::string& list);

// Writes "lexivert-dict: TEXT\n" to standard error.
void Tell(Platform& host, const std::string& text);
