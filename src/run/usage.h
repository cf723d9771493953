// What the program says about itself when asked.
#pragma once

#include <string_view>

#include "platform/console.h"

// The first line of the console, and of --help and --version.
constexpr std::string_view kBanner = "Lexivert V1.1";

// Writes the banner and the usage text, LF lines.
void WriteUsage(Console& console);

// Writes the version line, LF ended.
void WriteVersion(Console& console);
