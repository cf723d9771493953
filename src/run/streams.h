// Where a run's data, console and messages go, settled before it writes a
// byte: a name that leads to one of the run's own standard streams is that
// stream, whatever path names it.
#pragma once

#include <string>

#include "platform/platform.h"
#include "run/settings.h"

struct StreamPlan {
  int Output = 0;       // the standard stream (1 or 2) that is the output; 0 for a file of its own
  int List = 0;         // the same for the unknown-word list
  int Review = 0;       // the same for the review page
  int Console = 1;      // the stream the console text goes to
  int Messages = 2;     // the stream messages go to; -1 for nowhere
  std::string Refusal;  // when set, the run is refused with it before anything is written
};

// The plan for SETTINGS, from what HOST's standard streams are. The option
// form keeps its report on standard error unless data goes there.
StreamPlan PlanStreams(const RunSettings& settings, Platform& host);
