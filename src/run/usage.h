// What the program says about itself when asked.
#pragma once

#include <string_view>

#include "platform/console.h"

// The first line of the positional form's console, as it always was.
constexpr std::string_view kBanner = "Lexivert V1.1";

// The version, from the build (the project's version in CMakeLists.txt).
#ifndef LEXIVERT_VERSION
#error "LEXIVERT_VERSION is set by the build"
#endif
constexpr const char* kVersion = LEXIVERT_VERSION;

constexpr const char* kLicenceLine =
    "Copyright (c) 2027 The Lexivert developers. MIT License: free to use, change and share; no warranty.";

// Writes the usage text, LF lines.
void WriteUsage(Console& console);

// Writes the version in the GNU form: "lexivert VERSION", then the licence; LF lines.
void WriteVersion(Console& console);
