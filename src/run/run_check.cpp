#include "run/run_check.h"

#include <algorithm>

#include "dictionary/check.h"
#include "platform/blocks.h"
#include "platform/exit_codes.h"
#include "platform/fault.h"
#include "run/explain.h"
#include "run/printable.h"
#include "run/run_state.h"

int EndDataWritten(Platform& host, Console& console) {
  ConsoleFlush(console);
  if (!console.Broken) return 0;
  // A break gives up the text it cuts short: the status is the break's.
  if (host.BreakRequested(host.Ctx)) return kExitBreak;
  Diagnose(host, "write error: standard output did not take the text");
  return kExitWriteError;
}

int RunCheck(const RunSettings& settings, Platform& host, Console& console) {
  const std::string& name = settings.DictFileName;
  File file;
  int code = host.OpenRead(host.Ctx, name, false, &file);
  if (code != 0) {
    Diagnose(host, "cannot read " + name + ": " + DosCodeReason(code));
    return kExitUsage;
  }
  // In blocks that say when memory runs out, so that a file with no end
  // (/dev/zero) ends the check with its runtime error.
  BlockArray<char> text(BlocksOf(host));
  constexpr size_t kChunk = 1 << 20;
  for (;;) {
    size_t have = text.size();
    if (have + kChunk > text.Capacity && !text.Reserve(std::max(2 * text.Capacity, have + kChunk))) {
      file.Ops->Close(file);
      Diagnose(host, "cannot read " + name + ": not enough memory");
      return kExitNoMemory;
    }
    long got = file.Ops->Read(file, text.data() + have, kChunk);
    if (got <= 0) {
      if (got < 0) {
        Fault fault;
        SetIoFault(fault, file, kExitReadError, "read");
        file.Ops->Close(file);
        if (fault.Code == kExitBreak) return kExitBreak;
        Diagnose(host, "cannot read " + name + ": " + fault.Location);
        return kExitUsage;
      }
      break;
    }
    text.Count = have + static_cast<size_t>(got);
  }
  file.Ops->Close(file);
  std::string report;
  CheckSummary summary = CheckDictionary(std::string_view(text.data(), text.size()), PrintableName(name), &report);
  // A break during the check ends it as one during the read does: no findings.
  if (host.BreakRequested(host.Ctx)) return kExitBreak;
  ConsoleWrite(console, report);
  if (int status = EndDataWritten(host, console)) return status;
  return summary.Warnings == 0 ? kExitOk : kExitFailure;
}
