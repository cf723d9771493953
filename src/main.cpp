// Lexivert: translates a text file word by word with a three-language dictionary.
#include <string>
#include <vector>

#include "platform/exit_codes.h"
#include "platform/posix_platform.h"
#include "run/run.h"
#include "run/settings.h"
#include "run/streams.h"

int main(int argc, char** argv) {
  unsigned closed = StartPosixProcess();
  RunSettings settings = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  PosixHost state;
  state.ClosedAtStart = closed;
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
  return status;
}
