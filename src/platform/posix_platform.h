// The real platform: POSIX files, the monotonic clock, the heap, signals.
#pragma once

#include <unistd.h>

#include "platform/console.h"
#include "platform/platform.h"

// What the real platform keeps between calls.
struct PosixHost {
  int ConsoleFd = STDOUT_FILENO;  // where console text goes
  unsigned ClosedAtStart = 0;     // bit FD for a descriptor 0 to 2 that was closed (StartPosixProcess)
};

// The platform over the operating system, keeping its state in STATE.
Platform PosixPlatform(PosixHost& state);

// Makes the process ready: descriptors 0 to 2 open, SIGPIPE, SIGHUP and
// SIGXFSZ ignored, SIGINT turned into a break that file operations report
// with EINTR, within milliseconds whatever call they are blocked in. Gives
// bit FD set for each descriptor 0 to 2 that was closed (now /dev/null).
unsigned StartPosixProcess();

// A console that writes through HOST to STATE's console descriptor, in
// colour only on a terminal and when NO_COLOR is not set.
Console PosixConsole(Platform& host, const PosixHost& state);

// Ends the process by SIGINT with its default action, so that whoever waits
// for it sees an interrupted run; returns only if the signal did not end it.
void EndByBreak();
