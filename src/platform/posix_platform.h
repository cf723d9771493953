// The real platform: POSIX files, the monotonic clock, the heap, signals.
#pragma once

#include "platform/console.h"
#include "platform/platform.h"

// The platform over the operating system.
Platform PosixPlatform();

// Makes the process ready: SIGPIPE ignored, SIGINT turned into a break that
// file operations report with EINTR. Sets up CONSOLE on standard output.
void StartPosixProcess(Console& console);
