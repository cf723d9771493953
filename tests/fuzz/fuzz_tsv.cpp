// Arbitrary bytes as a dictionary and as tab-separated text: a dictionary
// must come back from its tab-separated text byte for byte, and a text that
// gives a dictionary must give the same one again once written out.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "dicttool/tsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string back;
  std::vector<TextProblem> problems;
  const std::string tsv = DictToTsv(bytes);
  if (!TsvToDict(tsv, back, problems) || back != bytes) std::abort();

  std::string dict;
  if (!TsvToDict(bytes, dict, problems)) {
    if (problems.empty()) std::abort();
    for (const TextProblem& p : problems)
      if (p.Line == 0 || p.Column == 0 || p.Message.empty()) std::abort();
    return 0;
  }
  if (!problems.empty()) std::abort();
  std::string again;
  if (!TsvToDict(DictToTsv(dict), again, problems) || again != dict) std::abort();
  return 0;
}
