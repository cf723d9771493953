/*
 * Prints the help text and the version to a console, one line at a time. The help is two fixed
 * blocks with the option lines between them, built from kOptionTable as they are printed, so an
 * option added there with a help text appears without a change here. The synopsis, examples and
 * exit statuses are plain text, to be kept in step by hand.
 */
#include "run/usage.h"

#include <string>

#include "run/options.h"

namespace {
// Before the option lines.
constexpr const char* kUsageHead[] = {
    "Usage: lexivert [OPTION]... -f CODE|-t CODE [INPUT [OUTPUT]]",
    "       lexivert [OPTION]... [SOURCE [DEST [INPUT [OUTPUT]]]]",
    "       lexivert --check [-d FILE]",
    "Translates INPUT word by word into OUTPUT with a dictionary of Dutch (NL),",
    "French (FR) and English (EN) terms in fixed columns.",
    "",
    "With -f or -t: INPUT and OUTPUT default to standard input and output, the line",
    "ends to the input's own, and the report goes to standard error. The dictionary",
    "is -d FILE, else $LEXIVERT_DICTIONARY, else the first of ./dictiona.txt,",
    "$XDG_DATA_HOME/lexivert/dictiona.txt and lexivert/dictiona.txt in each folder",
    "of $XDG_DATA_DIRS (/usr/local/share:/usr/share).",
    "",
    "Without them, the positional form, as it always was:",
    "  SOURCE, DEST            languages, NL, FR or EN in capitals (default EN NL)",
    "  INPUT                   file to translate (default input.txt); - reads standard input",
    "  OUTPUT                  file to write, over anything it held (default output.txt);",
    "                          - writes standard output, and the report goes to standard error",
    "",
    "Options, which may follow the operands (-- ends them):",
};

// After them.
constexpr const char* kUsageTail[] = {
    "",
    "Examples:",
    "  lexivert -f en -t nl < notes.txt > notes.nl.txt",
    "  lexivert -t fr notes.txt -o notes.fr.txt",
    "  lexivert FR EN roman.txt roman.en.txt",
    "  lexivert -f FR -t NL --unknown=missing.txt lettre.txt lettre.nl.txt",
    "  lexivert --text=utf-8 FR EN lettre.txt lettre.en.txt",
    "  lexivert -f FR -t EN --review=lettre.html lettre.txt lettre.en.txt",
    "  lexivert --check -d mywords.txt",
    "",
    "Exit status: 0 done; 1 a file could not be opened, the input was not read to",
    "its end, or --check found a warning; 2 command line refused; 100 read error;",
    "101 write error; 203 out of memory; 255 interrupted (with -f or -t, killed",
    "by SIGINT instead).",
    "Full documentation: man lexivert",
};

// The column where an option's help begins.
constexpr size_t kHelpColumn = 26;

// An option's usage lines, the last without its line end.
std::string OptionLines(const OptionSpec& o) {
  // Both forms are 8 characters wide, so the long names line up whether or not an option has a
  // letter.
  std::string text = o.Short != 0 ? std::string("  -") + o.Short + ", --" : std::string("      --");
  text += o.Long;
  if (o.Argument != nullptr) text += std::string("=") + o.Argument;
  // Pads to the help column: 17 characters so far get 9 spaces. At 26 or more a single space still
  // parts the name from its help, which then starts further right.
  text.append(text.size() < kHelpColumn ? kHelpColumn - text.size() : 1, ' ');
  for (const char* c = o.Help; *c != '\0'; ++c) {
    text += *c;
    // Later help lines start at the same column. A help that ended in a line end would leave a
    // line of spaces.
    if (*c == '\n') text.append(kHelpColumn, ' ');
  }
  return text;
}

void WriteLine(Console& console, std::string_view line) {
  ConsoleWrite(console, line);
  ConsoleWrite(console, "\n");
}
}  // namespace

void WriteUsage(Console& console) {
  for (const char* line : kUsageHead) WriteLine(console, line);
  // A null Help keeps an option out of the text; OptionLines reads through the pointer unchecked.
  for (const OptionSpec& o : kOptionTable)
    if (o.Help != nullptr) WriteLine(console, OptionLines(o));
  for (const char* line : kUsageTail) WriteLine(console, line);
}

void WriteVersion(Console& console) {
  // The std::string is needed, as + cannot join two C strings.
  WriteLine(console, std::string("lexivert ") + kVersion);
  WriteLine(console, kLicenceLine);
}
