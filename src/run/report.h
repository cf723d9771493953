// The closing report: time taken, counts, share translated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

constexpr double TicksPerSecond = 18.204;

// V (>= 0) with one decimal: its first 12 significant digits, rounded half up
// at the first decimal, blanks ahead up to WIDTH characters.
std::string FormatFixed(double v, int width);

struct RunCounts {
  uint16_t StartTick = 0;
  uint16_t EndTick = 0;
  uint64_t LinesProcessed = 0;
  uint64_t WordsProcessed = 0;
  uint64_t WordsFound = 0;
  bool EndNotReached = false;  // the input was not read to its end
};

// Writes the report lines, beginning with a line end.
void WriteRunReport(Console& console, const RunCounts& counts);
