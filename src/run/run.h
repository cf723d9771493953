// The run from banner to exit status.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"
#include "run/settings.h"
#include "run/streams.h"

// Carries out SETTINGS with HOST for files, clock and memory; the console
// text goes to CONSOLE. Gives the exit status.
int RunLexivert(const RunSettings& settings, Platform& host, Console& console);

// The same with the standard streams already planned (PlanStreams), the
// console and the messages sent where PLAN says.
int RunLexivert(const RunSettings& settings, const StreamPlan& plan, Platform& host, Console& console);

// The same with the standard streams already planned (PlanStreams), the
// console and the messages sent where PLAN says.
int RunLexivert(const RunSettings& settings, const StreamPlan& plan, Platform& host, Console& console);

// The same for the command line ARGS (without the program name).
int RunLexivert(const std::vector<std::string>& args, Platform& host, Console& console);
