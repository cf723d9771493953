// What a translation will do, worked out once from its settings before
// anything is opened, so that no step asks the settings the same thing again.
#pragma once

#include <cstdint>
#include <string>

#include "dictionary/lang.h"
#include "run/settings.h"
#include "translate/text.h"

struct RunPlan {
  bool Modern = false;  // the option form: GNU messages, a LF report on standard error

  // The languages the dictionary is read for; 0 when a positional code names
  // none, and then the dictionary's rows are only counted. The positional
  // form tells a bad code, or the same language twice, only once "Number of
  // words" is shown: LangRefusal is that refusal (nullptr when there is
  // none), and LangRefusalEndsLine says whether it ends its line.
  LangId SourceLang = 0;
  LangId DestLang = 0;
  const char* LangRefusal = nullptr;
  bool LangRefusalEndsLine = false;

  std::string InputName;   // as given; "-" is standard input
  std::string OutputName;  // as given; "-" is standard output
  bool InputIsStdin = false;
  bool OutputIsStdout = false;
  bool EolAuto = false;    // the input's first line end decides how its line ends are read
  bool HasList = false;    // the unknown-word list is asked for
  bool HasReview = false;  // the review page is asked for
  std::string ListName;    // its name, when it is

  size_t Processors = 1;  // that the run may use, for its helpers
};

// The plan for SETTINGS (a translation), on a machine of PROCESSORS.
RunPlan PlanRun(const RunSettings& settings, size_t processors);

// The pieces and the helpers for an input of INPUT_SIZE bytes
// (kUnknownInputSize when it has none): helpers only pay for themselves on an
// input of several pieces, and one of unknown size may well have them.
TextPlan PiecesFor(const RunPlan& plan, int64_t input_size);
