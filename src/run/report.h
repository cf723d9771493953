// The closing report: time taken, counts, share translated.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

// The divisor that turns ticks into seconds: not the timer's true rate of
// about 18.2065 but the figure the report has always used, so that the same
// ticks always read as the same seconds.
constexpr double TicksPerSecond = 18.204;

// The PC timer's rate: 1193182 Hz divided by 65536, about 18.2 ticks a second.
constexpr uint64_t kTimerHz = 1193182;
constexpr uint64_t kTimerDivisor = 65536;

// The count of timer ticks at NANOS on the clock (the report uses its low 16 bits).
inline uint64_t TickAt(uint64_t nanos) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(nanos) * kTimerHz / (kTimerDivisor * 1000000000ull));
}

// The first clock reading at which TickAt gives TICK.
inline uint64_t NanosAtTick(uint64_t tick) {
  unsigned __int128 scaled = static_cast<unsigned __int128>(tick) * kTimerDivisor * 1000000000ull;
  return static_cast<uint64_t>((scaled + kTimerHz - 1) / kTimerHz);
}

// V (>= 0) with one decimal: its first 12 significant digits, rounded half up
// at the first decimal, blanks ahead up to WIDTH characters.
std::string FormatFixed(double v, int width);

// What the closing report tells: the clock at both ends and the counts.
struct RunCounts {
  uint64_t StartNanos = 0;  // clock readings at the start and at the report
  uint64_t EndNanos = 0;
  uint64_t LinesProcessed = 0;
  uint64_t WordsProcessed = 0;
  uint64_t WordsFound = 0;
  bool EndNotReached = false;  // the input was not read to its end
};

// The share of WORDS that were FOUND, in percent, as the report gives it:
// the division first, and 0 for no words.
double TranslatedShare(uint64_t words, uint64_t found);

// Writes the report lines, beginning with a line end.
void WriteRunReport(Console& console, const RunCounts& counts);

// The option form's closing lines: the time in seconds, the counts and the
// share found. Whether the end of the input was reached is told apart.
void WriteModernReport(Console& console, const RunCounts& counts);
