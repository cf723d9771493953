// What the program says about itself when asked.
#pragma once

#include <string_view>

#include "platform/console.h"

constexpr std::string_view kBanner = "Lexivert V1.1";

// True when ARG asks for the usage text.
bool IsHelpArg(std::string_view arg);

// Writes the banner and the usage text.
void WriteUsage(Console& console);
