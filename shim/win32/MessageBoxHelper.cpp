// Message boxes shown by a helper process. See MessageBoxHelper.h.
//
// The helper is this same program started again with kHelperVariable set to
// its parent's process id; a constructor that runs before any other of the
// program's own finds the variable, shows the box and leaves. Parent and
// helper talk over one socket pair, at descriptor kChannel in the helper:
// the parent writes the request and shuts its side for writing; the helper
// answers with records of one letter and one 32-bit number:
//   'S' pid   the box shows, drawn by that process
//   'A' id    the button chosen
//   'C' 0     closed without a button
//   'F' 0     no box could be shown
#include "shim/win32/MessageBoxHelper.h"

#include "shim/win32/EndRequest.h"

#include <SDL.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Orvex::Shim {
namespace MessageBoxHelperCpp {
namespace {

constexpr char kHelperVariable[] = "ORVEX_MESSAGE_BOX_HELPER";
// The helper's end of the socket pair.
constexpr int kChannel = 3;
// A request is a few texts: anything larger is not one.
constexpr size_t kMaxRequestBytes = 1u << 20;
constexpr uint32_t kRequestMark = 0x4F584258u;
// How often the parent looks at the end request while it waits, besides
// being woken by it.
constexpr int kWaitSliceMs = 200;

std::atomic<bool> g_standIn{false};
std::atomic<bool> g_showing{false};
std::atomic<int32_t> g_lastHelper{0};
std::atomic<int32_t> g_lastBox{0};

// --- the request on the wire -----------------------------------------------------------------

void PutWord(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutText(std::string& out, const std::string& text) {
    PutWord(out, static_cast<uint32_t>(text.size()));
    out += text;
}

struct SReader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    uint32_t Word() {
        if (bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
        at += 4;
        return value;
    }
    std::string Text() {
        const uint32_t size = Word();
        if (!ok || bytes.size() - at < size) {
            ok = false;
            return {};
        }
        std::string text = bytes.substr(at, size);
        at += size;
        return text;
    }
};

std::string Encode(const SBoxRequest& request, bool standIn) {
    std::string out;
    PutWord(out, kRequestMark);
    PutWord(out, standIn ? 1 : 0);
    PutWord(out, request.kind);
    PutText(out, request.title);
    PutText(out, request.message);
    PutWord(out, static_cast<uint32_t>(request.buttons.size()));
    for (const SBoxButton& button : request.buttons) {
        PutWord(out, static_cast<uint32_t>(button.id));
        PutWord(out, button.flags);
        PutText(out, button.text);
    }
    return out;
}

bool Decode(const std::string& bytes, SBoxRequest& request, bool& standIn) {
    SReader in{bytes};
    if (in.Word() != kRequestMark)
        return false;
    standIn = in.Word() != 0;
    request.kind = in.Word();
    request.title = in.Text();
    request.message = in.Text();
    const uint32_t count = in.Word();
    // Each button takes at least twelve bytes.
    if (!in.ok || count > (bytes.size() - in.at) / 12)
        return false;
    for (uint32_t i = 0; i < count && in.ok; ++i) {
        SBoxButton button;
        button.id = static_cast<int32_t>(in.Word());
        button.flags = in.Word();
        button.text = in.Text();
        request.buttons.push_back(std::move(button));
    }
    return in.ok && in.at == bytes.size();
}

bool SendRecord(int fd, char kind, int32_t value) {
    char record[5];
    record[0] = kind;
    std::memcpy(record + 1, &value, 4);
    return send(fd, record, sizeof record, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof record);
}

// --- the helper --------------------------------------------------------------------------------

// The library's box, in this process: only the player ends the wait.
SBoxAnswer ShowBoxHere(const SBoxRequest& request) {
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (const SBoxButton& button : request.buttons)
        buttons.push_back(SDL_MessageBoxButtonData{button.flags, button.id, button.text.c_str()});
    SDL_MessageBoxData data{};
    data.flags = request.kind;
    data.title = request.title.c_str();
    data.message = request.message.c_str();
    data.numbuttons = static_cast<int>(buttons.size());
    data.buttons = buttons.data();
    SBoxAnswer answer;
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) {
        std::fprintf(stderr, "%s: %s (no box: %s)\n", data.title, data.message, SDL_GetError());
        answer.outcome = EBoxOutcome::NOT_SHOWN;
        return answer;
    }
    answer.outcome = chosen < 0 ? EBoxOutcome::CLOSED : EBoxOutcome::ANSWERED;
    answer.id = chosen;
    return answer;
}

// Ends the helper and everything it started: they are one process group.
void EndGroup(int) { kill(0, SIGKILL); }

int RunHelper(pid_t parent) {
    struct sigaction action {};
    action.sa_handler = &EndGroup;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
    // The parent may have gone before the handler was there to hear it.
    if (getppid() != parent)
        return 1;

    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t got = read(kChannel, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(chunk, static_cast<size_t>(got));
        if (bytes.size() > kMaxRequestBytes)
            return 1;
    }
    SBoxRequest request;
    bool standIn = false;
    if (!Decode(bytes, request, standIn)) {
        SendRecord(kChannel, 'F', 0);
        return 1;
    }

    if (standIn) {
        // A box process that never answers.
        const pid_t box = fork();
        if (box == 0) {
            for (;;)
                pause();
        }
        if (box < 0) {
            SendRecord(kChannel, 'F', 0);
            return 1;
        }
        SendRecord(kChannel, 'S', box);
        int status = 0;
        while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
        }
        SendRecord(kChannel, 'C', 0);
        return 0;
    }

    SendRecord(kChannel, 'S', static_cast<int32_t>(getpid()));
    const SBoxAnswer answer = ShowBoxHere(request);
    switch (answer.outcome) {
    case EBoxOutcome::ANSWERED:
        SendRecord(kChannel, 'A', answer.id);
        return 0;
    case EBoxOutcome::CLOSED:
        SendRecord(kChannel, 'C', 0);
        return 0;
    default:
        SendRecord(kChannel, 'F', 0);
        return 1;
    }
}

// Runs before the program's own start-up: a helper shows its box and
// leaves without running anything of the program.
__attribute__((constructor(101))) void RunAsHelperWhenAsked() {
    const char* parent = std::getenv(kHelperVariable);
    if (!parent || !*parent)
        return;
    const pid_t parentId = static_cast<pid_t>(std::strtol(parent, nullptr, 10));
    _exit(parentId > 0 ? RunHelper(parentId) : 1);
}

// --- the parent --------------------------------------------------------------------------------

struct SStarted {
    pid_t pid = -1;
    int channel = -1;
};

// Starts the helper; pid -1 when it cannot be started. Everything the child
// does between fork and exec is safe in a child of a program with threads.
SStarted StartHelper() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return {};
    // Made before the fork: the child may not allocate.
    const std::string variable = std::string(kHelperVariable) + "=" + std::to_string(getpid());
    std::vector<char*> environment;
    const size_t prefix = sizeof kHelperVariable - 1;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, kHelperVariable, prefix) != 0 || (*entry)[prefix] != '=')
            environment.push_back(*entry);
    environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);
    char name[] = "orvex-message-box";
    char* arguments[] = {name, nullptr};
    const pid_t parent = getpid();

    const pid_t pid = fork();
    if (pid == 0) {
        // A group of its own, so that the helper can end whatever it starts
        // (the library draws the box in a child of its own).
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int channel = pair[1] == kChannel ? kChannel : dup2(pair[1], kChannel);
        if (channel != kChannel)
            _exit(1);
        // dup2 clears close-on-exec; nothing else of the game's passes on.
        if (close_range(kChannel + 1, ~0u, 0) != 0)
            for (int fd = kChannel + 1; fd < 4096; ++fd)
                close(fd);
        if (pair[1] == kChannel)
            fcntl(kChannel, F_SETFD, 0);
        execve("/proc/self/exe", arguments, environment.data());
        _exit(127);
    }
    close(pair[1]);
    if (pid < 0) {
        close(pair[0]);
        return {};
    }
    // Also from this side, so that the group exists before anything here
    // may end it (the child may not have run yet).
    setpgid(pid, pid);
    return {pid, pair[0]};
}

void Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace
} // namespace MessageBoxHelperCpp

namespace MBH = MessageBoxHelperCpp;

SBoxAnswer ShowBoxInHelper(const SBoxRequest& request) {
    SBoxAnswer answer;
    if (IsEndRequested()) {
        answer.outcome = EBoxOutcome::ENDED;
        return answer;
    }
    const MBH::SStarted helper = MBH::StartHelper();
    answer.outcome = EBoxOutcome::NO_HELPER;
    if (helper.pid < 0)
        return MBH::g_standIn.load() ? answer : MBH::ShowBoxHere(request);
    MBH::g_lastHelper = helper.pid;
    MBH::g_lastBox = 0;
    const std::string bytes = MBH::Encode(request, MBH::g_standIn.load());
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t put = send(helper.channel, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            break;
        sent += static_cast<size_t>(put);
    }
    shutdown(helper.channel, SHUT_WR);

    bool ended = false;
    bool done = false;
    std::string pending;
    while (!done) {
        if (IsEndRequested()) {
            ended = true;
            break;
        }
        pollfd waits[2] = {{helper.channel, POLLIN, 0}, {GetEndRequestDescriptor(), POLLIN, 0}};
        const int ready = poll(waits, waits[1].fd >= 0 ? 2 : 1, MBH::kWaitSliceMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0 || !(waits[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        char chunk[64];
        const ssize_t got = read(helper.channel, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        pending.append(chunk, static_cast<size_t>(got));
        while (pending.size() >= 5 && !done) {
            int32_t value = 0;
            std::memcpy(&value, pending.data() + 1, 4);
            const char kind = pending[0];
            pending.erase(0, 5);
            if (kind == 'S') {
                MBH::g_lastBox = value;
                MBH::g_showing = true;
                answer.outcome = EBoxOutcome::NOT_SHOWN;
            } else {
                done = true;
                answer.id = value;
                answer.outcome = kind == 'A'   ? EBoxOutcome::ANSWERED
                                 : kind == 'C' ? EBoxOutcome::CLOSED
                                               : EBoxOutcome::NOT_SHOWN;
            }
        }
    }
    if (ended) {
        // The helper's whole group: the helper and the box it shows.
        kill(-helper.pid, SIGKILL);
        kill(helper.pid, SIGKILL);
        answer.outcome = EBoxOutcome::ENDED;
        answer.id = 0;
    }
    close(helper.channel);
    MBH::Reap(helper.pid);
    MBH::g_showing = false;
    // A helper that ended before a word (its program could not be started
    // again): the box is shown here.
    if (answer.outcome == EBoxOutcome::NO_HELPER && !MBH::g_standIn.load())
        return MBH::ShowBoxHere(request);
    return answer;
}

void SetBoxStandInForTesting(bool standIn) { MBH::g_standIn = standIn; }

bool IsBoxStandInForTesting() { return MBH::g_standIn.load(); }

bool IsBoxShowingForTesting() { return MBH::g_showing.load(); }

SBoxProcesses GetLastBoxProcessesForTesting() { return {MBH::g_lastHelper.load(), MBH::g_lastBox.load()}; }

} // namespace Orvex::Shim
