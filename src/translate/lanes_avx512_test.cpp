#include "translate/lanes_avx512.h"

#include <gtest/gtest.h>

#include "support/memory_run.h"
#include "support/memory_translate.h"

namespace {
bool HasLaneFeatures() {
#if defined(__x86_64__) && !defined(LEXIVERT_SCALAR)
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
         __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
         __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
         __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("avx512vpopcntdq") &&
         __builtin_cpu_supports("bmi2");
#else
  return false;
#endif
}

// The lane run is taken for the best scanner wherever this build and
// processor have it, and never when another scanner is asked for, the
// lookups go in batches, or the index has no lane table.
TEST(PickLaneRun, TakenOnlyWhereItIsMadeFor) {
  const WordIndex plain = BuildWordIndex(DictFrom(DictRow("huis", "", "house")), kEnglish, kDutch);
  const WordIndex nul = BuildWordIndex(DictFrom(DictRow("nul", "", std::string("n\0l", 3))), kEnglish, kDutch);
  struct Case {
    const WordIndex* Index;
    ScanPath Path;
    bool Batched, Taken;
  } cases[] = {
      {&plain, ScanPath::kBest, false, HasLaneFeatures()},
      {&plain, ScanPath::kAvx2, false, false},
      {&plain, ScanPath::kPortable, false, false},
      {&plain, ScanPath::kBest, true, false},
      {&nul, ScanPath::kBest, false, false},
  };
  for (const Case& c : cases) {
    for (EolMode eol : {EolMode::kCrLf, EolMode::kLf}) {
      TranslateConfig config;
      config.Index = c.Index;
      config.Path = c.Path;
      config.Batched = c.Batched;
      config.Eol = eol;
      Translation t;
      t.Config = &config;
      EXPECT_EQ(PickLaneRun(t) != nullptr, c.Taken)
          << static_cast<int>(c.Path) << " batched " << c.Batched << " nul " << (c.Index == &nul);
    }
  }
}
}  // namespace
