// The run from banner to exit status.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"

// Runs the translator on ARGS (the command line without the program name),
// with HOST for files, clock and memory; the console text goes to CONSOLE.
// Gives the exit status.
int RunLexivert(const std::vector<std::string>& args, Platform& host, Console& console);
