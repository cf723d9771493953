// The command line's options, in one table: getopt's short and long lists,
// the refusal of --check beside a translation option, and the option lines
// of the usage text are all made from it.
#pragma once

#include <cstddef>

// What getopt gives for each option; the short ones are their own letter.
enum OptionId : int {
  kOptDictionary = 'd',
  kOptFrom = 'f',
  kOptTo = 't',
  kOptOutput = 'o',
  kOptQuiet = 'q',
  kOptHelp = 'h',
  kOptEol = 1000,
  kOptCase,
  kOptUnknown,
  kOptCheck,
  kOptVersion,
  kOptText,
  kOptReview,
};

struct OptionSpec {
  OptionId Id;
  char Short;            // its letter, or 0 for a long option alone
  const char* Long;      // its long name
  const char* Argument;  // the name of its argument in the usage text, or nullptr when it takes none
  bool TranslationOnly;  // only a translation uses it: refused beside --check
  const char* Help;      // its usage lines; a '\n' starts a line under the first; nullptr: not shown
};

// In the order the usage text shows them.
constexpr OptionSpec kOptionTable[] = {
    {kOptDictionary, 'd', "dictionary", "FILE", false,
     "the dictionary (default dictiona.txt; with -f or -t, see above)"},
    {kOptFrom, 'f', "from", "CODE", true, "source language, NL, FR or EN in either case (default EN)"},
    {kOptTo, 't', "to", "CODE", true, "destination language (default NL)"},
    {kOptOutput, 'o', "output", "FILE", true, "the output; - is standard output"},
    {kOptQuiet, 'q', "quiet", nullptr, false, "no banner, progress lines or report; errors are still shown"},
    {kOptEol, 0, "eol", "auto|crlf|lf", true,
     "how line ends are read: auto takes the input's first one (the\ndefault with -f or -t), crlf (the default "
     "without), lf"},
    {kOptCase, 0, "case", "fold|keep", true, "fold words to lower case (default), or keep their capitals"},
    {kOptText, 0, "text", "utf-8|bytes", true,
     "read the text as UTF-8 letters, or one byte a letter (default\nutf-8 with -f or -t or a ;lexivert: utf-8 "
     "dictionary, else bytes)"},
    {kOptUnknown, 0, "unknown", "FILE", true, "write the words the dictionary lacks, with their counts, to FILE"},
    {kOptReview, 0, "review", "FILE", true, "write an HTML page of the translation, its unknown words marked"},
    {kOptCheck, 0, "check", nullptr, false, "check the dictionary and translate nothing"},
    {kOptHelp, 'h', "help", nullptr, false, "show this text"},
    {kOptVersion, 0, "version", nullptr, false, "show the version and the licence"},
    // "--t" abbreviated --to before --text came, and still does: an exact
    // name wins over an abbreviation. Not shown; FindOption gives --to.
    {kOptTo, 0, "t", "CODE", true, nullptr},
};

constexpr size_t kOptionCount = sizeof kOptionTable / sizeof kOptionTable[0];

// The entry for ID, or nullptr.
inline const OptionSpec* FindOption(int id) {
  for (const OptionSpec& o : kOptionTable)
    if (o.Id == id) return &o;
  return nullptr;
}
