// What the pieces of one translation share: the index and the modes.
#pragma once

#include <cstdint>

#include "dictionary/index.h"
#include "translate/modes.h"

// What the pieces of one translation share and none of them changes.
struct TranslateConfig {
  const WordIndex* Index = nullptr;
  EolMode Eol = EolMode::kCrLf;
  CaseMode Case = CaseMode::kFold;
  TextMode Text = TextMode::kBytes;  // UTF-8 text wants an index built for it (IndexLetters::Utf8)
  bool CollectUnknown = false;       // note every word no row matched
  ScanPath Path = ScanPath::kBest;
  bool Batched = false;  // the fast run reads a few words ahead of their lookups; the same bytes either way
};
