/*
 * Gathers text and colour codes in one buffer, in order, and passes it on in large pieces. Writes
 * and line ends check whether a piece is due; a colour change does not, so its code waits for
 * later text or a flush.
 */
#include "platform/console.h"

namespace {
constexpr size_t kConsoleChunk = 8192;

void MaybeFlush(Console& c, bool line_end) {
  if (c.Out == nullptr) return;
  if ((line_end && c.LineFlush) || c.Pending.size() >= kConsoleChunk) ConsoleFlush(c);
}
}  // namespace

void SetConsoleAttr(Console& c, uint8_t attr) {
  if (!c.Color) return;
  c.Pending += attr == BannerAttr ? "\x1b[0;1;97m" : "\x1b[0;37m";
}

void ConsoleWrite(Console& c, std::string_view text) {
  c.Pending.append(text.data(), text.size());
  MaybeFlush(c, false);
}

void ConsoleWriteNumber(Console& c, uint64_t n) { ConsoleWrite(c, std::to_string(n)); }

void ConsoleEndLine(Console& c) {
  c.Pending += c.Lf ? "\n" : "\r\n";
  MaybeFlush(c, true);
}

void ConsoleClose(Console& c) {
  // The terminal is given back in its own colours.
  if (c.Color) c.Pending += "\x1b[0m";
  ConsoleFlush(c);
}

void ConsoleFlush(Console& c) {
  if (c.Out == nullptr) return;
  if (!c.Broken && !c.Pending.empty() && !c.Out(c.OutCtx, c.Pending.data(), c.Pending.size())) c.Broken = true;
  // Cleared after a refusal too, so a broken console drops its text instead of letting Pending
  // grow.
  c.Pending.clear();
}
