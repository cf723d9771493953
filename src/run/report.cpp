#include "run/report.h"

#include <cstdio>

std::string FormatFixed(double v, int width) {
  // glibc writes a double's exact decimal expansion when asked for enough digits.
  char exact[512];
  std::snprintf(exact, sizeof exact, "%.320f", v);
  std::string digits;  // every digit, the point left out
  size_t point = 0;
  for (const char* p = exact; *p; ++p) {
    if (*p == '.')
      point = digits.size();
    else
      digits += *p;
  }
  // Keep 12 significant digits; the ones after them count as zero.
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) first = digits.size();
  for (size_t i = first + 12; i < digits.size(); ++i) digits[i] = '0';
  // Round half up at the first decimal, carrying as far as needed.
  std::string kept = digits.substr(0, point + 1);
  if (digits[point + 1] >= '5') {
    size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(kept.begin(), '1'), ++point;
    else
      ++kept[i - 1];
  }
  std::string whole = kept.substr(0, point);
  size_t lead = whole.find_first_not_of('0');
  whole = lead == std::string::npos ? "0" : whole.substr(lead);
  std::string text = whole + "." + kept.back();
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

double TranslatedShare(uint64_t words, uint64_t found) {
  // No words: nothing was left untranslated, but nothing was translated either.
  return words == 0 ? 0.0 : static_cast<double>(found) / static_cast<double>(words) * 100;
}

void WriteRunReport(Console& console, const RunCounts& counts) {
  // Two 16-bit tick counts, as the PC timer gives them: the difference wraps.
  uint16_t ticks = static_cast<uint16_t>(static_cast<uint16_t>(TickAt(counts.EndNanos)) -
                                         static_cast<uint16_t>(TickAt(counts.StartNanos)));
  ConsoleEndLine(console);
  ConsoleWrite(console, "Time elapsed: ");
  ConsoleWrite(console, FormatFixed(ticks / TicksPerSecond, 4));
  ConsoleWrite(console, " sec");
  ConsoleEndLine(console);
  ConsoleWrite(console, "Lines processed: ");
  ConsoleWriteNumber(console, counts.LinesProcessed);
  ConsoleWrite(console, ", Words: ");
  ConsoleWriteNumber(console, counts.WordsProcessed);
  ConsoleWrite(console, " found: ");
  ConsoleWriteNumber(console, counts.WordsFound);
  ConsoleEndLine(console);
  ConsoleWrite(console, "Translated %");
  ConsoleWrite(console, FormatFixed(TranslatedShare(counts.WordsProcessed, counts.WordsFound), 2));
  ConsoleEndLine(console);
  if (counts.EndNotReached) {
    ConsoleWrite(console, "End of file not reached");
    ConsoleEndLine(console);
  }
}

void WriteModernReport(Console& console, const RunCounts& counts) {
  uint64_t nanos = counts.EndNanos - counts.StartNanos;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(nanos) / 1e9);
  ConsoleWrite(console, std::string("Time elapsed: ") + seconds + " sec");
  ConsoleEndLine(console);
  double share = counts.WordsProcessed == 0
                     ? 0.0
                     : static_cast<double>(counts.WordsFound) / static_cast<double>(counts.WordsProcessed) * 100;
  ConsoleWrite(console, "Lines: " + std::to_string(counts.LinesProcessed) +
                            ", words: " + std::to_string(counts.WordsProcessed) +
                            ", found: " + std::to_string(counts.WordsFound) + " (" + FormatFixed(share, 0) + "%)");
  ConsoleEndLine(console);
}
