#include "run/usage.h"

namespace {
constexpr const char* kUsageLines[] = {
    "Usage: lexivert [OPTION]... [SOURCE [DEST [INPUT [OUTPUT]]]]",
    "       lexivert [OPTION]... -f CODE|-t CODE [INPUT [OUTPUT]]",
    "       lexivert --check [-d FILE]",
    "Translates INPUT word by word into OUTPUT with a dictionary of Dutch (NL),",
    "French (FR) and English (EN) terms in fixed columns.",
    "",
    "  SOURCE, DEST            languages, NL, FR or EN in capitals (default EN NL)",
    "  INPUT                   file to translate (default input.txt); - reads standard input",
    "  OUTPUT                  file to write, over anything it held (default output.txt);",
    "                          - writes standard output, and the report goes to standard error",
    "",
    "  -d, --dictionary=FILE   the dictionary (default dictiona.txt)",
    "  -f, --from=CODE         source language, NL, FR or EN in either case (default EN);",
    "                          with -f or -t the operands are [INPUT [OUTPUT]]",
    "  -t, --to=CODE           destination language (default NL)",
    "  -o, --output=FILE       the output; - is standard output",
    "  -q, --quiet             no banner, progress lines or report; errors are still shown",
    "      --eol=crlf|lf       how line ends are read (default crlf); lf keeps LF line ends",
    "      --case=fold|keep    fold words to lower case (default), or keep their capitals",
    "      --text=utf-8|bytes  read the text as UTF-8 letters, or one byte a letter (default",
    "                          utf-8 with -f or -t or a ;lexivert: utf-8 dictionary, else bytes)",
    "      --unknown=FILE      write the words the dictionary lacks, with their counts, to FILE",
    "      --check             check the dictionary and translate nothing",
    "  -h, --help              show this text",
    "      --version           show the version",
    "",
    "Examples:",
    "  lexivert FR EN roman.txt roman.en.txt",
    "  lexivert -q --eol=lf -f en -t nl - - < notes.txt > notes.nl.txt",
    "  lexivert -f FR -t NL --unknown=missing.txt lettre.txt lettre.nl.txt",
    "  lexivert --text=utf-8 FR EN lettre.txt lettre.en.txt",
    "  lexivert --check -d mywords.txt",
    "",
    "Exit status: 0 done; 1 a file could not be opened, the input was not read to",
    "its end, or --check found a warning; 2 command line refused; 100 read error;",
    "101 write error; 203 out of memory; 255 interrupted.",
    "Full documentation: man lexivert",
};
}  // namespace

void WriteUsage(Console& console) {
  SetConsoleAttr(console, BannerAttr);
  ConsoleWrite(console, kBanner);
  SetConsoleAttr(console, NormalAttr);
  ConsoleWrite(console, "\n");
  for (const char* line : kUsageLines) {
    ConsoleWrite(console, line);
    ConsoleWrite(console, "\n");
  }
}

void WriteVersion(Console& console) {
  ConsoleWrite(console, kBanner);
  ConsoleWrite(console, "\n");
}
