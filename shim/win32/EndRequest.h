// Requests from outside to end the program: SIGTERM (a logout, a shutdown,
// a service manager) and SIGINT (Ctrl+C in a terminal). While the windowing
// runs they are caught here: each one is counted, and the message queue
// turns it into a close request to every window (WM_CLOSE), so that the
// game ends as it does when its window is closed. A wait that blocks the
// queue (a message box) watches the descriptor below and gives up when a
// request comes.
#pragma once

#include <cstdint>

namespace Orvex::Shim {

// Installs the handlers (again after RemoveEndRequestHandlers); the
// drawing library is told to leave both signals alone.
void InstallEndRequestHandlers();
// Puts back the handling the signals had before.
void RemoveEndRequestHandlers();
bool AreEndRequestHandlersInstalled();

// Whether a request has come since the program started (or since the reset
// below): the program is on its way out, and no box should wait for a
// player. Safe from any thread.
bool IsEndRequested();
// True once for each request the queue has not yet passed on.
bool TakeEndRequest();
// Readable from the first request on; -1 before the handlers were first
// installed.
int GetEndRequestDescriptor();

// Tests: forgets the requests, as if none had come.
void ResetEndRequestForTesting();

} // namespace Orvex::Shim
