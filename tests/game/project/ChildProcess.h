// Runs a part of a test in a child process (one that may be killed at any
// instant or that runs as another user), with the parent looking at what it
// left on disk; or in this process, as another user or under a file size
// limit, where the part starts threads.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace OrvexTest {

// The exit code of the body run in a forked child, or minus the signal that
// ended it. The child never returns into the test: it leaves with _exit, so
// that nothing of the parent's state is torn down twice.
inline int RunInChild(const std::function<int()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int code = body();
        std::fflush(stdout);
        std::fflush(stderr);
        _exit(::testing::Test::HasFailure() ? 100 : code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1000;
    return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

// In a child: permissions apply to the rest of the run, as they do for a
// player. A test run as root gives them up by becoming "nobody"; false when
// that fails.
inline bool DropRootInChild() {
    if (geteuid() != 0)
        return true;
    return setgid(65534) == 0 && setuid(65534) == 0;
}

// While it lives, a test run as root reaches files as "nobody" does (the
// effective user and group; root stays the saved user, so it comes back at
// its end). Like the limit below it needs no child: the game's threads run
// as they do for a player. False when the switch fails; a test not run as
// root keeps its own user.
class ScopedOtherUser {
public:
    ScopedOtherUser() {
        if (geteuid() != 0)
            return;
        m_group = getegid();
        m_switched = setegid(65534) == 0 && seteuid(65534) == 0;
        m_failed = !m_switched;
    }
    ~ScopedOtherUser() {
        if (m_switched || m_failed) {
            [[maybe_unused]] const int user = seteuid(0);
            [[maybe_unused]] const int group = setegid(m_group);
        }
    }
    ScopedOtherUser(const ScopedOtherUser&) = delete;
    ScopedOtherUser& operator=(const ScopedOtherUser&) = delete;

    bool Ok() const { return !m_failed; }

private:
    gid_t m_group = 0;
    bool m_switched = false;
    bool m_failed = false;
};

// While it lives, files of this process grow to at most this many bytes; a
// write beyond fails (instead of ending the process). It needs no child of
// its own, so it works in a process that runs threads: a fork of such a
// process may start none under the thread sanitizer. The hard limit stays,
// so the old limit and the signal's old handling come back at its end.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        m_limited = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = m_previous.rlim_max == RLIM_INFINITY ? bytes : std::min(bytes, m_previous.rlim_max);
        m_limited = m_limited && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool Limited() const { return m_limited; }

private:
    rlimit m_previous{};
    bool m_limited = false;
    void (*m_previousHandler)(int) = SIG_DFL;
};

// Lets every user read and write the tree (and pass through the folder it
// lies in), so that a child that gave up root still reaches it.
inline void OpenToEveryone(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    chmod(root.c_str(), 0777);
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        chmod(it->path().c_str(), it->is_directory() ? 0777 : 0666);
}

} // namespace OrvexTest
