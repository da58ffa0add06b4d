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

namespace Orvex::Shim {

// Installs the signal handlers (once; later calls do nothing).
void InstallCrashHandlers();

// Writes the calling thread's stack trace to standard error.
void WriteStackTrace(const char* reason);

// True when the routine returned normally; false after a crash inside it
// (the trace is written by then). Guards nest.
bool RunGuarded(void (*routine)(void* context), void* context);

} // namespace Orvex::Shim
