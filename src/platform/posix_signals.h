// What a signal does to a run, and the little state a handler may touch:
// a break, the output to cut, the temporary files to remove, and whether the
// run's files are complete. Used by the other POSIX parts only.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

#include "platform/file.h"

// True once a keyboard break has come.
bool BreakCame();

// The read end of the pipe a break writes a byte into, so that a thread that
// takes no signals wakes; -1 when there is none.
int BreakPipe();

// Whether console text is to be given up: after a break, or after a signal
// that came once the run's files were complete.
bool GivingUp();

// Cuts the file FD where its writes ended; false with errno set. Safe in a
// signal handler.
bool CutAtWritten(int fd);

// Marks F as written over (cut where its writes end when it is closed), or
// no longer, with the signal handler's copy of its descriptor kept beside it.
void SetCutAtClose(File& f, bool cut);

// The most temporary files a run has at once: the unknown-word list's and
// the review page's.
constexpr size_t kMostTemps = 2;

// Notes TEMP as a temporary file's name in a free slot, which it gives (-1
// when there is none); HELD when the file is there under that name, for a
// signal that ends the run to remove.
int NoteTemp(const std::string& temp, bool held);

// The slot of the noted temporary file NAME, or -1; whether it is held.
int TempSlot(const std::string& name);
bool TempHeld(int slot);

// The temporary file of SLOT is gone or in its place: nothing for a signal
// to remove, and the slot is free again.
void ReleaseTemp(int slot);

// Whether a noted temporary file is still neither in its place nor removed.
bool TempsLeft();

// The run's files are complete: a break or an ending signal from now on
// only cuts the console short.
void NoteDone();

// Every signal held back while it lives, then taken.
struct BlockedSignals {
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;
  sigset_t Was;
};

// Takes SIGINT as a break, SIGALRM for the repeat timer, and the signals
// that end the process, unless ignored or taken by someone else when the
// run began.
void TakeSignals();
