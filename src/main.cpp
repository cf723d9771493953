// Lexivert: translates a text file word by word with a three-language dictionary.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/exit_codes.h"
#include "platform/posix_platform.h"
#include "run/run.h"
#include "run/settings.h"

int main(int argc, char** argv) {
  unsigned closed = StartPosixProcess();
  RunSettings settings =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv("POSIXLY_CORRECT") != nullptr);
  SearchDictionary(settings, [](const char* name) -> const char* { return std::getenv(name); });
  PosixHost state;
  state.ClosedAtStart = closed;
  // Standard output holds the translation and nothing else; the option form
  // keeps its report on standard error wherever the translation goes.
  const bool modern = settings.Action == RunAction::kTranslate && settings.OptionForm;
  if (TranslatesToStdout(settings) || modern) state.ConsoleFd = STDERR_FILENO;
  Platform host = PosixPlatform(state);
  Console console = PosixConsole(host, state);
  int status = RunLexivert(settings, host, console);
  ConsoleClose(console);
  // A break that only a console write met still ends the run as a break,
  // unless a fault was reported first.
  if (host.BreakRequested(host.Ctx) && status != kExitReadError && status != kExitWriteError && status != kExitNoMemory)
    status = kExitBreak;
  // The option form, once its output is cut, ends as an interrupted process does.
  if (modern && status == kExitBreak) EndByBreak();
  return status;
}
