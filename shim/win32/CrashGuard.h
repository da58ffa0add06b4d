// Crash traces and the crash guard of the Linux platform layer.
//
// A guarded call runs a routine; when the routine crashes (a fatal signal:
// invalid memory access, bus error, illegal instruction, arithmetic fault,
// abort) or lets an exception escape, the stack trace of the crash is
// written to standard error and the guarded call answers false, so that
// its caller can end the program in order. A fatal signal outside any
// guard writes the trace and ends the process through the signal's
// default action.
#pragma once

#include <cstdio>

namespace Orvex::Shim {

// The frames of a crash that a guard caught.
struct SCrashTrace {
    static constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames] = {};
    int count = 0;
};

// Installs the signal handlers (once; later calls do nothing).
void InstallCrashHandlers();

// Writes the calling thread's stack trace to standard error.
void WriteStackTrace(const char* reason);

// True when the routine returned normally; false after a crash inside it
// (the trace is written by then). Guards nest.
bool RunGuarded(void (*routine)(void* context), void* context);
// The same, and after a crash trace holds its frames (trace may be null),
// so that the caller can send them to a file of its own as well.
bool RunGuarded(void (*routine)(void* context), void* context, SCrashTrace* trace);
// One line per frame of the trace, each ended by "\n".
void WriteCrashTraceLines(const SCrashTrace& trace, std::FILE* file);

} // namespace Orvex::Shim
