// SIGTERM, SIGINT and SIGHUP end a program on this layer the way closing its
// windows does: the message loop asks every window to close (WM_CLOSE), so
// the program releases what it holds and returns normally.
#pragma once

// Blocks the three signals in the calling thread (and so in every thread it
// starts later) and takes them in a watcher thread of their own. Call once,
// at the start of main, before any other thread exists.
void WatchTerminationSignals();

// Called from the watcher thread after a signal, so a backend blocked in its
// wait wakes up; it must be safe to call from any thread. Null for none.
void SetTerminationWake(void (*wake)());

// True once for each signal taken since the last call.
bool TakeTerminationRequest();
