// Crash traces from the C library's backtrace; the guard over sigsetjmp.
#include "shim/win32/CrashGuard.h"

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace Orvex::Shim {
namespace CrashGuardCpp {
namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The innermost guard of the main thread.
thread_local sigjmp_buf* t_guard = nullptr;
// Where the innermost guard wants the frames of a crash.
thread_local SCrashTrace* t_trace = nullptr;
bool g_installed = false;

// Uses write() and not stdio because this runs inside signal handlers, where a stream's lock or
// buffer may be caught half-way.
void WriteText(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

void WriteTrace(const char* reason) {
    void* frames[SCrashTrace::kMaxFrames];
    const int count = backtrace(frames, SCrashTrace::kMaxFrames);
    WriteText("Crash: ");
    WriteText(reason);
    WriteText("\nStack trace:\n");
    // Prints without using the heap, which the crash may have left damaged.
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    // Null outside a guard and in a guard that asked for no frames. WriteStackTrace called inside
    // a guard with a trace fills it too; a later trace replaces an earlier one.
    if (SCrashTrace* trace = t_trace) {
        for (int i = 0; i < count; ++i)
            trace->frames[i] = frames[i];
        trace->count = count;
    }
}

void OnFatalSignal(int signal) {
    WriteTrace(strsignal(signal));
    // The pointer is per thread, so a crash on a thread without a guard ends the process even
    // while another thread is inside RunGuarded.
    if (sigjmp_buf* guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, signal);
    }
    // Outside a guard: end with the signal's own action.
    std::signal(signal, SIG_DFL);
    // SA_NODEFER leaves the signal unblocked here, so the default action strikes at once and not
    // after the handler returns.
    raise(signal);
}

} // namespace
} // namespace CrashGuardCpp

void InstallCrashHandlers() {
    if (CrashGuardCpp::g_installed)
        return;
    CrashGuardCpp::g_installed = true;
    // The first backtrace loads what it needs; do it now, not in a handler.
    void* frame[1];
    backtrace(frame, 1);
    struct sigaction action {};
    action.sa_handler = &CrashGuardCpp::OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    for (int signal : CrashGuardCpp::kSignals)
        sigaction(signal, &action, nullptr);
}

void WriteStackTrace(const char* reason) { CrashGuardCpp::WriteTrace(reason); }

bool RunGuarded(void (*routine)(void* context), void* context) { return RunGuarded(routine, context, nullptr); }

bool RunGuarded(void (*routine)(void* context), void* context, SCrashTrace* trace) {
    sigjmp_buf guard;
    sigjmp_buf* const outer = CrashGuardCpp::t_guard;
    SCrashTrace* const outerTrace = CrashGuardCpp::t_trace;
    if (trace)
        trace->count = 0;
    // The 1 saves the signal mask, which siglongjmp restores. A crash returns here a second time
    // with the signal's number, never 0; outer and outerTrace are unchanged since the first
    // return, so they still hold good.
    if (sigsetjmp(guard, 1) != 0) {
        CrashGuardCpp::t_guard = outer;
        CrashGuardCpp::t_trace = outerTrace;
        return false;
    }
    CrashGuardCpp::t_guard = &guard;
    CrashGuardCpp::t_trace = trace;
    bool ok = true;
    try {
        routine(context);
    } catch (...) {
        // The stack is already unwound to this frame, so the trace shows the guard and its
        // callers, not the throw.
        CrashGuardCpp::WriteTrace("an exception escaped");
        ok = false;
    }
    CrashGuardCpp::t_guard = outer;
    CrashGuardCpp::t_trace = outerTrace;
    return ok;
}

void WriteCrashTraceLines(const SCrashTrace& trace, std::FILE* file) {
    if (!file || trace.count <= 0)
        return;
    // This one allocates, so it belongs after the guard has returned, not in the handler. On null
    // the raw addresses are printed.
    char** lines = backtrace_symbols(trace.frames, trace.count);
    for (int i = 0; i < trace.count; ++i) {
        if (lines)
            std::fprintf(file, "%s\n", lines[i]);
        else
            std::fprintf(file, "%p\n", trace.frames[i]);
    }
    // The lines share one block, so a single free releases them all.
    std::free(lines);
}

} // namespace Orvex::Shim
