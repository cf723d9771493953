/*
 * Pins down the numbers and the text of the run report. The one-decimal rounding and the
 * conversion between clock nanoseconds and timer ticks are checked alone; the other tests fill a
 * RunCounts by hand, write it to a Console and compare the text held in Pending. Start and end
 * times are built with NanosAtTick, so the expected seconds rest on the round trip checked in the
 * last test.
 */
#include "run/report.h"

#include <gtest/gtest.h>

// 1.0 / 16 * 100 is exactly 6.25 and must give 6.3, where rounding half to even would give 6.2.
// The value is cut to 12 digits before it is rounded: 0.04999999999999 loses its 13th digit, stays
// under 0.05 and gives 0.0.
TEST(FormatFixed, RoundsHalfUpOnTwelveDigits) {
  struct Case {
    double Value;
    // The least width: shorter results are padded on the left, longer ones such as 109.9 are kept
    // whole.
    int Width;
    const char* Want;
  } cases[] = {
      {0, 4, " 0.0"},
      {63 / TicksPerSecond, 4, " 3.5"},
      {218 / TicksPerSecond, 4, "12.0"},
      {2000 / TicksPerSecond, 4, "109.9"},
      {65535 / TicksPerSecond, 4, "3600.0"},
      {26 / TicksPerSecond, 4, " 1.4"},
      {64.0 / 75 * 100, 2, "85.3"},
      {1.0 / 16 * 100, 2, "6.3"},
      {1.0 / 8 * 100, 2, "12.5"},
      {2.0 / 3 * 100, 2, "66.7"},
      {9999.0 / 10000 * 100, 2, "100.0"},
      {16.0 / 16 * 100, 2, "100.0"},
      {0.0 / 7 * 100, 2, "0.0"},
      {9.96, 2, "10.0"},
      {0.05, 2, "0.1"},
      {0.04999999999999, 2, "0.0"},
      {1234567890123.45, 2, "1234567890120.0"},  // digits past the 12th count as zero
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.Value, c.Width), c.Want) << c.Value;
}

TEST(WriteRunReport, Lines) {
  Console c;
  RunCounts counts;
  counts.StartNanos = NanosAtTick(65530);
  counts.EndNanos = NanosAtTick(65536 + 57);  // 63 ticks across the wrap
  counts.LinesProcessed = 12;
  counts.WordsProcessed = 75;
  counts.WordsFound = 64;
  WriteRunReport(c, counts);
  EXPECT_EQ(c.Pending,
            "\r\nTime elapsed:  3.5 sec\r\nLines processed: 12, Words: 75 found: 64\r\nTranslated %85.3\r\n");

  // Counts left at their defaults hold no words, and the share must then be 0.0 although there is
  // nothing to divide by.
  Console empty;
  RunCounts none;
  none.EndNotReached = true;
  WriteRunReport(empty, none);
  EXPECT_EQ(empty.Pending,
            "\r\nTime elapsed:  0.0 sec\r\nLines processed: 0, Words: 0 found: 0\r\nTranslated %0.0\r\n"
            "End of file not reached\r\n");
}

// The seconds shown are ticks over 18.204, not over the timer's true 18.2065:
// the two part on long runs.
TEST(WriteRunReport, SecondsAreTicksOver18204) {
  struct Case {
    uint64_t Ticks;
    const char* Want;
  } cases[] = {
      {40000, "Time elapsed: 2197.3 sec\r\n"},  // 2197.0 over 18.2065
      {65535, "Time elapsed: 3600.0 sec\r\n"},  // 3599.5
  };
  for (const Case& c : cases) {
    Console console;
    RunCounts counts;
    counts.StartNanos = NanosAtTick(100);
    counts.EndNanos = NanosAtTick(100 + c.Ticks);
    WriteRunReport(console, counts);
    // Pending starts with CR LF, so the line begins at 2; a length of the newline's index minus 1
    // takes in the newline itself.
    EXPECT_EQ(console.Pending.substr(2, console.Pending.find('\n', 2) - 1), c.Want) << c.Ticks;
  }
}

// The share is found / words * 100, rounded: taken in the other order some
// shares differ in their last digit.
TEST(WriteRunReport, TheShareDividesFirst) {
  struct Case {
    uint64_t Found, Words;
    const char* Want;
  } cases[] = {
      {23, 80, "Translated %28.7\r\n"},  // 23 * 100 / 80 would give 28.8
      {1, 3, "Translated %33.3\r\n"},
      {80, 80, "Translated %100.0\r\n"},
  };
  for (const Case& c : cases) {
    Console console;
    RunCounts counts;
    counts.WordsProcessed = c.Words;
    counts.WordsFound = c.Found;
    WriteRunReport(console, counts);
    std::string last = console.Pending.substr(console.Pending.rfind("Translated"));
    EXPECT_EQ(last, c.Want) << c.Found << " of " << c.Words;
  }
}

TEST(TickAt, CountsTheTimerAndInvertsNanosAtTick) {
  EXPECT_EQ(TickAt(0), 0u);
  EXPECT_EQ(TickAt(1000000000ull), 18u);  // 18.2 ticks a second
  EXPECT_EQ(TickAt(3600ull * 1000000000ull), 65543u);
  for (uint64_t t : {0ull, 1ull, 27ull, 65535ull, 65536ull + 27, 1ull << 30}) {
    EXPECT_EQ(TickAt(NanosAtTick(t)), t);
    // NanosAtTick gives the first nanosecond of a tick, so one nanosecond less belongs to the tick
    // before. Tick 0 has none before it, and the unsigned subtraction would wrap.
    if (t > 0) {
      EXPECT_EQ(TickAt(NanosAtTick(t) - 1), t - 1);
    }
  }
}
