// Test helpers for message boxes that wait for a player: the helper's
// stand-in box (one no one answers) for the length of a scope, a signal sent
// to this process once such a box shows, and whether a process has ended.
#pragma once

#include "shim/win32/EndRequest.h"
#include "shim/win32/MessageBoxHelper.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace OrvexTest {

// While it lives, boxes go to the stand-in; afterwards the requests to end
// that came meanwhile are forgotten.
class ScopedBoxStandIn {
public:
    ScopedBoxStandIn() { Orvex::Shim::SetBoxStandInForTesting(true); }
    ~ScopedBoxStandIn() {
        Orvex::Shim::SetBoxStandInForTesting(false);
        Orvex::Shim::ResetEndRequestForTesting();
    }
    ScopedBoxStandIn(const ScopedBoxStandIn&) = delete;
    ScopedBoxStandIn& operator=(const ScopedBoxStandIn&) = delete;
};

// Sends the signal to this process as soon as a box shows (within ten
// seconds), from a thread of its own; joined at its end. Whether it was
// sent, and when.
class SignalWhenABoxShows {
public:
    using Clock = std::chrono::steady_clock;

    explicit SignalWhenABoxShows(int signal)
        : m_thread([this, signal] {
              const Clock::time_point limit = Clock::now() + std::chrono::seconds(10);
              while (!Orvex::Shim::IsBoxShowingForTesting() && Clock::now() < limit)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              if (!Orvex::Shim::IsBoxShowingForTesting())
                  return;
              // A moment for the wait to settle in, as a player's box would.
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              m_sentAt = Clock::now();
              m_sent = kill(getpid(), signal) == 0;
          }) {}
    ~SignalWhenABoxShows() { Join(); }
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Sent() const { return m_sent; }
    Clock::time_point SentAt() const { return m_sentAt; }

private:
    bool m_sent = false;
    Clock::time_point m_sentAt;
    std::thread m_thread;
};

// True when the process has ended (gone, or a zombie no one has reaped yet)
// within the time given.
inline bool HasProcessEnded(int pid, std::chrono::milliseconds within = std::chrono::milliseconds(1000)) {
    if (pid <= 0)
        return false;
    const auto limit = std::chrono::steady_clock::now() + within;
    for (;;) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text;
        std::getline(stat, text);
        const size_t close = text.rfind(')');
        if (!stat || text.empty() || (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z'))
            return true;
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The processes whose parent is the one given, alive or not yet reaped.
inline std::vector<int> ChildrenOf(int parent) {
    std::vector<int> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // "pid (name) state ppid ...": the name may hold blanks and brackets.
        const size_t close = text.rfind(')');
        if (close == std::string::npos || close + 4 > text.size())
            continue;
        const size_t ppidAt = text.find(' ', close + 3);
        if (ppidAt == std::string::npos)
            continue;
        if (std::atoi(text.c_str() + ppidAt + 1) == parent)
            children.push_back(std::stoi(name));
    }
    return children;
}

} // namespace OrvexTest
