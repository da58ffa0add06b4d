// Message boxes that wait for a player, through the real helper process and
// its stand-in box (one no one answers): a request to end the program
// closes them and ends their processes; a game killed outright takes them
// with it.
#include "shim/BoxStandInSupport.h"

#include "shim/win32/EndRequest.h"
#include "shim/win32/MessageBox.h"
#include "shim/win32/MessageBoxHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orvex::Shim {
namespace MessageBoxHelperTest_ {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

intptr_t EndingProc(ShimDialog* dialog, uint32_t message, uint64_t wParam, int64_t) {
    if (message == WM_COMMAND)
        EndDialog(dialog, static_cast<intptr_t>(wParam) + 100);
    return 1;
}

class BoxEndRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handlers the windowing installs while it runs.
        m_hadHandlers = AreEndRequestHandlersInstalled();
        InstallEndRequestHandlers();
        ResetEndRequestForTesting();
    }
    void TearDown() override {
        ResetEndRequestForTesting();
        if (!m_hadHandlers)
            RemoveEndRequestHandlers();
    }
    bool m_hadHandlers = false;
};

// SIGTERM (a logout) or SIGINT (Ctrl+C) while a box waits: the box closes
// as its OK would within a second, its helper and the process drawing it
// are gone, and the request is left for the queue to close the windows with.
// From then on no box waits: a message is answered at once and a dialog
// takes its unattended answer.
TEST_F(BoxEndRequestTest, AnEndRequestClosesTheBoxEndsItsProcessesAndNoLaterBoxWaits) {
    SDialogTemplate shape;
    shape.caption = u"Rate";
    shape.textId = 7;
    shape.text = u"Rate the game?";
    shape.buttons = {{10, u"Yes"}, {IDCANCEL, u"Never"}};
    shape.unattendedAnswer = IDCANCEL;
    RegisterDialogTemplate(4343, shape);

    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        OrvexTest::ScopedBoxStandIn standIn;
        OrvexTest::SignalWhenABoxShows sender(signal);
        EXPECT_EQ(MessageBox(nullptr, u"Your progress could not be saved.", u"Game", MB_ICONWARNING), IDOK);
        const Clock::time_point closedAt = Clock::now();
        sender.Join();
        ASSERT_TRUE(sender.Sent()) << "no box showed";
        EXPECT_LT(closedAt - sender.SentAt(), 1s);
        const SBoxProcesses shown = GetLastBoxProcessesForTesting();
        EXPECT_NE(shown.helper, shown.box);
        EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.helper));
        EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.box));
        EXPECT_FALSE(IsBoxShowingForTesting());
        EXPECT_TRUE(IsEndRequested());
        EXPECT_TRUE(TakeEndRequest());
        EXPECT_FALSE(TakeEndRequest());

        const Clock::time_point before = Clock::now();
        EXPECT_EQ(MessageBox(nullptr, u"Another.", u"Game", MB_ICONWARNING), IDOK);
        EXPECT_EQ(DialogBoxParam(4343, nullptr, EndingProc, 0), IDCANCEL + 100);
        EXPECT_LT(Clock::now() - before, 500ms);
        EXPECT_EQ(GetLastBoxProcessesForTesting().helper, shown.helper) << "no helper was started";
    }
}

// The game killed outright (kill -9) while its box waits: the helper is told
// its parent went and ends itself and the box. It holds none of the game's
// files meanwhile (no lock of the game's, no socket): only the standard
// three and its channel to the game.
TEST(BoxHelperTest, TheBoxsProcessesEndWithAGameKilledOutright) {
    std::fflush(stdout);
    std::fflush(stderr);
    // The game's side starts no thread of its own: a child of a program
    // with threads may only run what is safe there, and the box's wait is.
    const pid_t game = fork();
    if (game == 0) {
        SetBoxStandInForTesting(true);
        MessageBox(nullptr, u"Waiting for a player.", u"Game", MB_ICONINFORMATION);
        _exit(1);
    }
    ASSERT_GT(game, 0);
    // The helper is the game's child, and the stand-in box the helper's.
    SBoxProcesses shown;
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while ((shown.helper == 0 || shown.box == 0) && std::chrono::steady_clock::now() < limit) {
        const std::vector<int> helpers = OrvexTest::ChildrenOf(game);
        if (helpers.size() == 1) {
            shown.helper = helpers[0];
            const std::vector<int> boxes = OrvexTest::ChildrenOf(shown.helper);
            if (boxes.size() == 1)
                shown.box = boxes[0];
        }
        if (shown.box == 0)
            std::this_thread::sleep_for(5ms);
    }
    if (shown.box == 0) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        FAIL() << "no box showed";
    }
    EXPECT_FALSE(OrvexTest::HasProcessEnded(shown.helper, 0ms));
    EXPECT_FALSE(OrvexTest::HasProcessEnded(shown.box, 0ms));
    std::set<int> open;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(shown.helper) + "/fd", error))
        open.insert(std::stoi(entry.path().filename().string()));
    EXPECT_EQ(open, (std::set<int>{0, 1, 2, 3}));

    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
    EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.helper));
    EXPECT_TRUE(OrvexTest::HasProcessEnded(shown.box));
}

} // namespace MessageBoxHelperTest_
} // namespace Orvex::Shim
