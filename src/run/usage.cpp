#include "run/usage.h"

namespace {
constexpr const char* kUsageLines[] = {
    "Usage: lexivert [SOURCE [DEST [INPUT [OUTPUT]]]]",
    "Translates INPUT word by word into OUTPUT with the dictionary file",
    "dictiona.txt in the current folder.",
    "  SOURCE  language of INPUT: NL, FR or EN (default EN)",
    "  DEST    language of OUTPUT: NL, FR or EN (default NL)",
    "  INPUT   file to translate (default input.txt)",
    "  OUTPUT  file to write, emptied first (default output.txt)",
    "Exit status: 0 done; 1 a file could not be opened, or the input was not",
    "read to its end; 2 command line refused; 100 read error; 101 write error;",
    "203 out of memory; 255 interrupted.",
};
}  // namespace

bool IsHelpArg(std::string_view arg) { return arg == "-h" || arg == "--help" || arg == "/?"; }

void WriteUsage(Console& console) {
  SetConsoleAttr(console, BannerAttr);
  ConsoleWrite(console, kBanner);
  ConsoleEndLine(console);
  SetConsoleAttr(console, NormalAttr);
  for (const char* line : kUsageLines) {
    ConsoleWrite(console, line);
    ConsoleEndLine(console);
  }
}
