// Runs the whole translator on files held in memory.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "run/run.h"
#include "support/memory_platform.h"

struct MemoryRun {
  int Status = -1;
  std::string Console;  // every console byte
  std::string Output;   // output.txt afterwards, or "<none>"
};

// Runs with ARGS on MEM (dictiona.txt, input.txt ... as the test put them).
inline MemoryRun RunInMemory(MemoryPlatform& mem, const std::vector<std::string>& args = {},
                             const std::string& output_name = "output.txt") {
  Platform host = MakeMemoryPlatform(mem);
  ::Console console;
  MemoryRun r;
  r.Status = RunLexivert(args, host, console);
  r.Console = console.Pending;
  auto it = mem.Files.find(output_name);
  r.Output = it == mem.Files.end() ? "<none>" : it->second.Data;
  return r;
}

// A platform holding DICT as dictiona.txt and INPUT as input.txt.
inline MemoryPlatform TwoFiles(const std::string& dict, const std::string& input) {
  MemoryPlatform mem;
  mem.Files["dictiona.txt"].Data = dict;
  mem.Files["input.txt"].Data = input;
  return mem;
}

// One dictionary line with the Dutch, French and English terms in their columns.
inline std::string DictRow(const std::string& nl, const std::string& fr, const std::string& en) {
  std::string line = nl + " ";
  line.resize(16, ' ');
  line += fr;
  line.resize(32, ' ');
  return line + en + "\r\n";
}

// The same for a dictionary of UTF-8 columns: each column 16 characters.
inline std::string DictRowChars(const std::string& nl, const std::string& fr, const std::string& en) {
  auto pad = [](const std::string& term) {
    size_t chars = 0;
    for (unsigned char c : term) chars += (c & 0xC0) != 0x80;
    return term + std::string(chars < 16 ? 16 - chars : 0, ' ');
  };
  return pad(nl) + pad(fr) + en + "\r\n";
}
