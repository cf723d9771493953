// The console text that explains why an open failed.
#pragma once

#include <string>

#include "platform/console.h"

// Writes the explanation of DOS code CODE (never 0), with no line end. Code 2
// names INPUT_FILE_NAME (its control bytes shown as '?'), whichever file failed.
void ExplainDosError(Console& console, int code, const std::string& input_file_name);

// DOS code CODE in the plain words of a one-line diagnostic: "file not found".
std::string DosCodeReason(int code);
