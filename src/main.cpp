// Lexivert: translates a text file word by word with a three-language dictionary.
#include <string>
#include <vector>

#include "platform/posix_platform.h"
#include "run/run.h"

int main(int argc, char** argv) {
  Console console;
  StartPosixProcess(console);
  Platform host = PosixPlatform();
  int status = RunLexivert(std::vector<std::string>(argv + 1, argv + argc), host, console);
  ConsoleClose(console);
  return status;
}
