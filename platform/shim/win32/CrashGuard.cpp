// Crash traces from the C library's backtrace; the guard over sigsetjmp.
#include "platform/shim/win32/CrashGuard.h"

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <execinfo.h>
#include <unistd.h>

namespace Orvex::Shim {
namespace CrashGuardCpp {
namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// The innermost guard of the main thread.
thread_local sigjmp_buf* t_guard = nullptr;
bool g_installed = false;

void WriteText(const char* text) { (void)!write(STDERR_FILENO, text, std::strlen(text)); }

void WriteTrace(const char* reason)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    WriteText("Crash: ");
    WriteText(reason);
    WriteText("\nStack trace:\n");
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void OnFatalSignal(int signal)
{
    WriteTrace(strsignal(signal));
    if (sigjmp_buf* guard = t_guard) {
        t_guard = nullptr;
        siglongjmp(*guard, signal);
    }
    // Outside a guard: end with the signal's own action.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace
} // namespace CrashGuardCpp

void InstallCrashHandlers()
{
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

bool RunGuarded(void (*routine)(void* context), void* context)
{
    sigjmp_buf guard;
    sigjmp_buf* const outer = CrashGuardCpp::t_guard;
    if (sigsetjmp(guard, 1) != 0) {
        CrashGuardCpp::t_guard = outer;
        return false;
    }
    CrashGuardCpp::t_guard = &guard;
    bool ok = true;
    try {
        routine(context);
    } catch (...) {
        CrashGuardCpp::WriteTrace("an exception escaped");
        ok = false;
    }
    CrashGuardCpp::t_guard = outer;
    return ok;
}

} // namespace Orvex::Shim
