// Inside the run: --check, and the end of a command whose text is its data.
#pragma once

#include "platform/console.h"
#include "platform/platform.h"
#include "run/settings.h"

// Hands over the console text that is the command's data (help, version, a
// dictionary's check): 0 when all of it was taken, else the exit status,
// told on standard error (255 after a break, not told).
int EndDataWritten(Platform& host, Console& console);

// Checks the dictionary and writes what it finds to the console: status 0
// when nothing was found, 1 when something was, 2 when it cannot be read,
// 203 when it does not fit in memory, 101 when the findings cannot be
// written, 255 after a break.
int RunCheck(const RunSettings& settings, Platform& host, Console& console);
