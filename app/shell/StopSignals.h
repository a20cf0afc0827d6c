#pragma once
// The signals that ask the program to stop: SIGHUP (a closed terminal or
// session), SIGINT and SIGTERM. They are caught from the program's first step
// and only noted there; the window and the batch look at the note at their
// safe points, so that no write is cut off halfway and no temporary file is
// left behind.
#include <csignal>

#include "app/core/BoundedWriter.h"
#include "base/WorkerThread.h"

// Installs the noting handler. A signal the process was started with ignored
// (a background job's SIGINT, SIGHUP under nohup) stays ignored.
void CatchStopSignals();
// The stop itself, a signal's or the window's, is base/StopState.h.
