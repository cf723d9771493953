// One run's settings, as the command line gives them; the run only reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/lang.h"
#include "translate/modes.h"

// What --text asked for.
enum class TextSetting : uint8_t { kDefault, kBytes, kUtf8 };

enum class RunAction : uint8_t {
  kTranslate,   // the translation, positional form or option form
  kHelp,        // the usage text
  kVersion,     // the version line
  kCheck,       // the dictionary checked, nothing translated
  kUsageError,  // the command line was refused before anything was opened
};

// The name that stands for standard input or standard output.
constexpr const char* kStdStreamName = "-";

// What the command line asks of a run.
struct RunSettings {
  RunAction Action = RunAction::kTranslate;
  std::string UsageError;  // for kUsageError: what was wrong, one line

  // The positional form takes the codes as given and checks them only after
  // the dictionary is loaded; empty means the default. With -f or -t (the
  // option form) the codes are checked at once and set the languages.
  bool OptionForm = false;
  std::string SourceCode, DestCode;
  LangId SourceLang = ColumnLangTable[2];  // English
  LangId DestLang = ColumnLangTable[0];    // Dutch

  std::string DictFileName = "dictiona.txt";
  bool DictGiven = false;  // -d named it
  // The option form's places to look for a dictionary, in turn, when none
  // was named: the first that exists is the one. Empty: DictFileName.
  std::vector<std::string> DictSearch;
  std::string InputFileName = "input.txt";
  std::string OutputFileName = "output.txt";
  std::string UnknownFileName;  // where the unknown words go; empty: nowhere
  std::string ReviewFileName;   // where the review page goes; empty: nowhere

  bool Quiet = false;  // no banner, progress lines or report
  EolMode Eol = EolMode::kCrLf;
  // The input's first line end decides Eol (LF when it has none): the option
  // form's default, and --eol=auto.
  bool EolAuto = false;
  CaseMode Case = CaseMode::kFold;
  // How the text is read, when --text says: else UTF-8 in the option form
  // and for a dictionary that declares ";lexivert: utf-8", bytes otherwise.
  TextSetting Text = TextSetting::kDefault;
  ScanPath Scan = ScanPath::kBest;  // from LEXIVERT_SCAN, for tests and the benchmark
};

// True when NAME stands for standard input or output.
inline bool IsStdStream(const std::string& name) { return name == kStdStreamName; }

// True when the translation goes to standard output, so that the console
// text has to go to standard error.
inline bool TranslatesToStdout(const RunSettings& s) {
  return s.Action == RunAction::kTranslate && IsStdStream(s.OutputFileName);
}

// Reads ARGS (the command line without the program name), GNU style: options
// may follow operands and "--" ends them; STRICT_ORDER (POSIXLY_CORRECT) makes
// the first operand end them. Never opens a file.
RunSettings ParseCommandLine(const std::vector<std::string>& args, bool strict_order = false);

// Adds to S, for the option form with no -d, where its dictionary is looked
// for, as ENV (getenv) tells: $LEXIVERT_DICTIONARY alone when set, else
// ./dictiona.txt, $XDG_DATA_HOME/lexivert/ (~/.local/share by default) and
// each $XDG_DATA_DIRS folder's lexivert/ (/usr/local/share:/usr/share).
void SearchDictionary(RunSettings& s, const char* (*env)(const char*));
