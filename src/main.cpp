// Lexivert: translates a text file word by word with a three-language dictionary.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/exit_codes.h"
#include "platform/posix_platform.h"
#include "run/run.h"
#include "run/settings.h"
#include "run/streams.h"

namespace {
// The fast run LEXIVERT_SCAN names: avx512 (the default, the fastest this
// processor has), avx2 (the lane run for AVX2), avx2-scalar (the fast run
// built for AVX2) or portable. Every one gives the same bytes; the variable
// is there so that tests and the benchmark can take each in turn.
ScanPath ScanPathOf(const char* name) {
  if (name != nullptr && std::strcmp(name, "avx2") == 0) return ScanPath::kAvx2;
  if (name != nullptr && std::strcmp(name, "avx2-scalar") == 0) return ScanPath::kAvx2Scalar;
  if (name != nullptr && std::strcmp(name, "portable") == 0) return ScanPath::kPortable;
  return ScanPath::kBest;
}
}  // namespace

int main(int argc, char** argv) {
  unsigned closed = StartPosixProcess();
  RunSettings settings =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::getenv("POSIXLY_CORRECT") != nullptr);
  SearchDictionary(settings, [](const char* name) -> const char* { return std::getenv(name); });
  settings.Scan = ScanPathOf(std::getenv("LEXIVERT_SCAN"));
  PosixHost state;
  state.ClosedAtStart = closed;
  // The option form ends by SIGINT after a break.
  const bool modern = settings.Action == RunAction::kTranslate && settings.OptionForm;
  Platform host = PosixPlatform(state);
  // A stream that holds the translation or the list holds nothing else.
  StreamPlan plan = PlanStreams(settings, host);
  state.ConsoleFd = plan.Console;
  state.MessageFd = plan.Messages;
  Console console = PosixConsole(host, state);
  int status = RunLexivert(settings, plan, host, console);
  ConsoleClose(console);
  // A break that only a console write met still ends the run as a break,
  // unless a fault was reported first.
  if (host.BreakRequested(host.Ctx) && status != kExitReadError && status != kExitWriteError && status != kExitNoMemory)
    status = kExitBreak;
  // The option form, once its output is cut, ends as an interrupted process does.
  if (modern && status == kExitBreak) EndByBreak();
  return status;
}
