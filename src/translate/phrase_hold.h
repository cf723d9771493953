// The bytes a run of phrases leaves waiting at a stretch's end (Translation's
// Hold), shared by the phrase matchers of bytes text and of UTF-8 text: the
// next stretch is matched from them first, and the text's end matches them
// as they are.
#pragma once

#include <cstdlib>
#include <cstring>

#include "translate/translation.h"

// Keeps the bytes from P to END waiting in T (at most kMost of them: a match
// is decided by no more, so more never wait).
template <size_t kMost>
inline void HoldPhraseBytes(Translation& t, const unsigned char* p, const unsigned char* end) {
  static_assert(kMost <= sizeof t.Hold.Bytes, "room to hold them");
  const size_t n = static_cast<size_t>(end - p);
  if (n > kMost) std::abort();
  std::memcpy(t.Hold.Bytes, p, n);
  t.Hold.Length = static_cast<uint8_t>(n);
}

// Matches P..END after what waits in T: the held bytes are joined with the
// first new ones in a room of kJoin and matched there (RUN(from, to, false)
// gives where it stopped); once they are all taken, the new bytes are matched
// where they are (RUN(from, to, true), which may take a fast run). What a run
// leaves undecided waits again.
template <size_t kMost, size_t kJoin, typename Run>
inline void RunAfterHeld(Translation& t, const unsigned char* p, const unsigned char* end, Run&& run) {
  static_assert(kJoin >= 2 * kMost + 1, "a held run and the bytes that decide it");
  while (t.Hold.Length != 0 && p < end) {
    unsigned char joined[kJoin];
    const size_t held = t.Hold.Length;
    const size_t take = static_cast<size_t>(end - p) < kJoin - held ? static_cast<size_t>(end - p) : kJoin - held;
    std::memcpy(joined, t.Hold.Bytes, held);
    std::memcpy(joined + held, p, take);
    t.Hold.Length = 0;
    const unsigned char* stop = run(joined, joined + held + take, false);
    const size_t done = static_cast<size_t>(stop - joined);
    if (done >= held) {
      p += done - held;
      break;
    }
    HoldPhraseBytes<kMost>(t, stop, joined + held + take);
    p += take;
  }
  if (p < end) {
    const unsigned char* stop = run(p, end, true);
    if (stop != end) HoldPhraseBytes<kMost>(t, stop, end);
  }
}

// At the text's end: what waits in T is matched with no more bytes to come
// (FINISH(from, to)).
template <size_t kMost, typename Finish>
inline void FinishHeld(Translation& t, Finish&& finish) {
  if (t.Hold.Length == 0) return;
  unsigned char held[kMost];
  const size_t n = t.Hold.Length;
  std::memcpy(held, t.Hold.Bytes, n);
  t.Hold.Length = 0;
  finish(held, held + n);
}
