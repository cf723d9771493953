#include "platform/console.h"

#include <unistd.h>

#include <cerrno>

namespace {
constexpr size_t kConsoleChunk = 8192;

void MaybeFlush(Console& c, bool line_end) {
  if (c.Fd < 0) return;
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
  c.Pending += "\r\n";
  MaybeFlush(c, true);
}

void ConsoleClose(Console& c) {
  // The terminal is given back in its own colours.
  if (c.Color) c.Pending += "\x1b[0m";
  ConsoleFlush(c);
}

void ConsoleFlush(Console& c) {
  if (c.Fd < 0) return;
  size_t done = 0;
  while (!c.Broken && done < c.Pending.size()) {
    ssize_t n = write(c.Fd, c.Pending.data() + done, c.Pending.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      c.Broken = true;  // closed or gone: the translation goes on without it
    }
  }
  c.Pending.clear();
}
