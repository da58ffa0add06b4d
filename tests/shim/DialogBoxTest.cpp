// Modal dialogs of the platform layer, run unattended: the procedure's
// messages in order, the scripted and the template's own answers, and the
// runs that cannot end.
#include "shim/win32/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::Shim {
namespace DialogBoxTest_ {

struct SSeen {
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
};

// RecordingProc is a free function that captures nothing, so it reports through this list and
// obeys g_endOnCommand; SetUp resets both before each test.
std::vector<SSeen> g_seen;
bool g_endOnCommand = true;

intptr_t RecordingProc(ShimDialog* dialog, uint32_t message, uint64_t wParam, int64_t lParam) {
    g_seen.push_back({message, wParam, lParam});
    if (message == WM_INITDIALOG) {
        // These texts replace the template's before the watcher is told of the box, which is why
        // the test expects this caption and body there.
        EXPECT_TRUE(SetWindowText(dialog, u"Caption \u00e9"));
        EXPECT_TRUE(SetDlgItemText(dialog, 7, u"Body"));
        EXPECT_FALSE(SetDlgItemText(dialog, 8, u"no such control"));
        return 1;
    }
    // The added 100 tells a result that went through EndDialog from a bare button id: command 11
    // must come back as 111.
    if (message == WM_COMMAND && g_endOnCommand)
        EndDialog(dialog, static_cast<intptr_t>(wParam) + 100);
    return 1;
}

class DialogBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        g_endOnCommand = true;
        // The lambda captures the fixture, so TearDown has to put the previous watcher back before
        // the fixture is destroyed.
        m_previousWatcher = SetMessageBoxWatcher([this](const std::string& text, const std::string& caption, uint32_t) {
            m_boxes.push_back(caption + "|" + text);
        });
        // Zero scripts no answer and leaves the choice to the template's unattendedAnswer, here
        // 11.
        m_previousAnswer = SetScriptedDialogAnswer(0);
        SDialogTemplate shape;
        shape.caption = u"Template caption";
        shape.textId = 7;
        shape.text = u"Template text";
        shape.buttons = {{10, u"Yes"}, {11, u"Later"}, {IDCANCEL, u"Never"}};
        shape.unattendedAnswer = 11;
        RegisterDialogTemplate(4242, shape);
    }
    void TearDown() override {
        SetScriptedDialogAnswer(m_previousAnswer);
        SetMessageBoxWatcher(std::move(m_previousWatcher));
    }

    std::vector<std::string> m_boxes;
    MessageBoxWatcher m_previousWatcher;
    int32_t m_previousAnswer = 0;
};

TEST_F(DialogBoxTest, TheProcedureSeesInitThenTheAnswerAndTheWatcherSeesTheTextsItSet) {
    struct SCase {
        int32_t scripted;
        uint64_t command;
    };
    // With 0 scripted the template's 11 is sent and the result is 111; a scripted 10 overrides it
    // and gives 110.
    for (const SCase& c : {SCase{0, 11}, SCase{10, 10}, SCase{IDCANCEL, IDCANCEL}}) {
        SCOPED_TRACE(c.scripted);
        g_seen.clear();
        m_boxes.clear();
        SetScriptedDialogAnswer(c.scripted);
        EXPECT_EQ(DialogBoxParam(4242, nullptr, RecordingProc, 99), static_cast<intptr_t>(c.command) + 100);
        ASSERT_EQ(g_seen.size(), 2u);
        EXPECT_EQ(g_seen[0].message, uint32_t(WM_INITDIALOG));
        EXPECT_EQ(g_seen[0].lParam, 99);
        EXPECT_EQ(g_seen[1].message, uint32_t(WM_COMMAND));
        EXPECT_EQ(g_seen[1].wParam, c.command);
        EXPECT_EQ(m_boxes, std::vector<std::string>{"Caption \xC3\xA9|Body"});
    }
}

TEST_F(DialogBoxTest, AnUnknownTemplateOrAnAnswerThatNeverEndsTheDialogGivesMinusOne) {
    EXPECT_EQ(DialogBoxParam(4243, nullptr, RecordingProc, 0), -1);
    // The lookup fails before the procedure is called, so not even WM_INITDIALOG is recorded.
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(DialogBoxParam(4242, nullptr, nullptr, 0), -1);
    // The procedure now gets both messages but does not call EndDialog; the run must still return,
    // with -1, instead of waiting forever.
    g_endOnCommand = false;
    EXPECT_EQ(DialogBoxParam(4242, nullptr, RecordingProc, 0), -1);
    EXPECT_EQ(g_seen.size(), 2u);
    EXPECT_FALSE(EndDialog(nullptr, 1));
    EXPECT_FALSE(SetWindowText(static_cast<ShimDialog*>(nullptr), u"x"));
}

} // namespace DialogBoxTest_
} // namespace Orvex::Shim
