// The ways a text can be read and written, chosen for a whole run.
#pragma once

#include <cstdint>

// How line ends are read: CR LF (a CR alone is reported, LF is a letter), or
// LF (CR is a delimiter).
enum class EolMode : uint8_t { kCrLf, kLf };

// What is done with capitals: folded away, or kept as the word had them.
enum class CaseMode : uint8_t { kFold, kKeep };

// How the text's bytes are read: one byte a character, or UTF-8.
enum class TextMode : uint8_t { kBytes, kUtf8 };

// Which fast run the scanner takes; all give the same bytes.
enum class ScanPath : uint8_t {
  kBest,        // the fastest this build and processor have
  kAvx2,        // the best without AVX-512: the AVX2 lane run, else the fast run built for AVX2 and BMI2
  kAvx2Scalar,  // the fast run built for AVX2 and BMI2 where the processor has them, no lane run
  kPortable,    // eight bytes at a time in plain C++, as on any processor
};
