// The console: text gathered in memory and handed over in pieces.
// Console output never stops the run: a failed write loses only console text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The two colours the console shows: bright white for the banner, the usual grey.
enum : uint8_t { BannerAttr = 15, NormalAttr = 7 };

// The console: its text held until handed over, in its colour.
struct Console {
  std::string Pending;  // bytes not yet handed over
  // Where the text goes (the platform's ConsoleOut); null keeps everything
  // in Pending, which is how tests read it.
  bool (*Out)(void* ctx, const char* text, size_t n) = nullptr;
  void* OutCtx = nullptr;
  bool Color = false;      // turn attributes into ANSI colours
  bool LineFlush = false;  // hand every line over at once (a terminal)
  bool Lf = false;         // lines end in LF alone, not CR LF
  bool Broken = false;     // the console refused text: drop further text
};

// Later console text uses ATTR (PC text attribute; only 15 and 7 are used).
void SetConsoleAttr(Console& c, uint8_t attr);

// Writes TEXT as it is, nothing added.
void ConsoleWrite(Console& c, std::string_view text);

// Writes a number in decimal, no padding.
void ConsoleWriteNumber(Console& c, uint64_t n);

// Writes CR LF, or LF when the console has LF lines.
void ConsoleEndLine(Console& c);

// Hands the pending text over; a refusal only marks the console broken.
void ConsoleFlush(Console& c);

// Ends the console's use: the colours reset, everything handed over.
void ConsoleClose(Console& c);
