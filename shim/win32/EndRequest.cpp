// SIGTERM and SIGINT as requests to end the program.
#include "shim/win32/EndRequest.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace Orvex::Shim {
namespace EndRequestCpp {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Requests counted by the handler, and those the queue has passed on.
std::atomic<uint32_t> g_requests{0};
std::atomic<uint32_t> g_taken{0};
// A pipe whose read end becomes readable at the first request; made once,
// kept for the life of the process (the handler may write at any time).
int g_pipe[2] = {-1, -1};
bool g_installed = false;
struct sigaction g_previous[2];

void OnEndSignal(int) {
    const int saved = errno;
    g_requests.fetch_add(1);
    if (g_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
    }
    errno = saved;
}

void MakePipe() {
    if (g_pipe[0] >= 0)
        return;
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_pipe[0] = g_pipe[1] = -1;
}

void DrainPipe() {
    char bytes[64];
    while (g_pipe[0] >= 0 && read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

} // namespace
} // namespace EndRequestCpp

namespace ERq = EndRequestCpp;

void InstallEndRequestHandlers() {
    // The library's own handlers would turn the signals into its quit
    // event, which nothing sees while a box blocks the queue.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (ERq::g_installed)
        return;
    ERq::MakePipe();
    struct sigaction action {};
    action.sa_handler = &ERq::OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(ERq::kSignals); ++i)
        sigaction(ERq::kSignals[i], &action, &ERq::g_previous[i]);
    ERq::g_installed = true;
}

void RemoveEndRequestHandlers() {
    if (!ERq::g_installed)
        return;
    for (size_t i = 0; i < std::size(ERq::kSignals); ++i)
        sigaction(ERq::kSignals[i], &ERq::g_previous[i], nullptr);
    ERq::g_installed = false;
}

bool AreEndRequestHandlersInstalled() { return ERq::g_installed; }

bool IsEndRequested() { return ERq::g_requests.load() != 0; }

bool TakeEndRequest() {
    uint32_t taken = ERq::g_taken.load();
    while (taken != ERq::g_requests.load()) {
        if (ERq::g_taken.compare_exchange_weak(taken, taken + 1))
            return true;
    }
    return false;
}

int GetEndRequestDescriptor() { return ERq::g_pipe[0]; }

void ResetEndRequestForTesting() {
    ERq::DrainPipe();
    ERq::g_requests = 0;
    ERq::g_taken = 0;
}

} // namespace Orvex::Shim
