// Runs a part of a test in a child process: one that may be killed at any
// instant, or that runs as another user or under a file size limit, with the
// parent looking at what it left on disk.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace OrvexTest {

// The exit code of the body run in a forked child, or minus the signal that
// ended it. The child never returns into the test: it leaves with _exit, so
// that nothing of the parent's state is torn down twice.
inline int RunInChild(const std::function<int()>& body)
{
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
inline bool DropRootInChild()
{
    if (geteuid() != 0)
        return true;
    return setgid(65534) == 0 && setuid(65534) == 0;
}

// In a child: files grow to at most this many bytes; a write beyond fails
// (instead of ending the process).
inline void LimitFileSize(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Lets every user read and write the tree (and pass through the folder it
// lies in), so that a child that gave up root still reaches it.
inline void OpenToEveryone(const std::filesystem::path& root)
{
    namespace fs = std::filesystem;
    std::error_code ignored;
    chmod(root.c_str(), 0777);
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        chmod(it->path().c_str(), it->is_directory() ? 0777 : 0666);
}

} // namespace OrvexTest
