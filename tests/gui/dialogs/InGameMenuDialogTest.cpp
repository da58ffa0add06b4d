// The in-game menu on a real project: its dialogs hierarchy written as a file
// and loaded, a location of the main game being played, the keys through the
// real input service, and the options, help and back-to-menu dialogs found by
// class name.
#include "game/project/GameContentTestSupport.h"

#include "gui/dialogs/DialogProjectSupport.h"

#include "core/rtti/Guid.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/actions/DialogActions.h"
#include "gui/dialogs/InGameMenuDialog.h"
#include "gui/dialogs/MessageDialogs.h"
#include "gui/widgets/Button.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"

#include <functional>

namespace Orvex {

namespace InGameMenuDialogTest_ {

using DialogEar::Heard;
using DialogEar::Notes;
using namespace GameContentTestSupport;

// Each test plays location "A" of a freshly built project, with four dialogs loaded from
// dialogs.map. A dialog being shown moves into the played hierarchy and goes back to m_dialogs
// once it closes, so the tests check which hierarchy holds it as well as its visible flag. One ear
// object is connected to the accept and cancel triggers of all four dialogs. Together with the
// notes inside the dialogs it fills Heard(), whose order shows which answer ran first.
class InGameMenuTest : public DialogProjectFixture {
public:
    void SetUp() override {
        DialogProjectFixture::SetUp();
        // Has to come before Build: the project's "Dialogs" entry names dialogs.map, and this call
        // writes that file.
        WriteDialogs();
        // First the project's own objects, "Main/A" lying under "Main" by its path, then the
        // contents of each map. The "Show" action in a.map is there for the last test.
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Dialogs", "CProject_Dialogs", {{"Filename", "dialogs.map"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}}},
              {{"menu.map", {{"Scene", "CBaseScene2D", {}}}},
               {"a.map", {{"Scene", "CBaseScene2D", {}}, {"Show", "CShowInGameMenuAction", {}}}}});
        // A failed ASSERT in SetUp also keeps the test body from running, so the tests use
        // m_project and the dialogs without checking them again.
        ASSERT_NE(m_project, nullptr);
        m_project->realDialogs = true;
        m_dialogs = m_project->GetDialogHierarchy(0);
        ASSERT_NE(m_dialogs, nullptr);
        for (const char* name : {"Menu", "Options", "Help", "Question"}) {
            // Kept by name because a shown dialog leaves m_dialogs for the played hierarchy, where
            // a search from this root would no longer find it.
            m_byName[name] = std::dynamic_pointer_cast<CDialog>(m_dialogs->GetRoot()->FindChild(name));
            ASSERT_NE(m_byName[name], nullptr) << name;
        }
        // Created after loading, so the ear is not part of the file. "Accepted" and "Cancelled"
        // are looked up by name and must match the methods registered for TOptEar in
        // OptionsDialogTest.cpp.
        std::shared_ptr<IHierarchyObject> ear = m_dialogs->CreateNamedObject("Ear", "TOptEar", m_dialogs->GetRoot());
        for (const auto& [name, dialog] : m_byName) {
            EXPECT_TRUE(dialog->ConnectTrigger("OnAccept", ear, "Accepted"));
            EXPECT_TRUE(dialog->ConnectTrigger("OnCancel", ear, "Cancelled"));
        }
        m_profile = Profiles()->CreateProfile("Ann");
        ASSERT_NE(m_profile, nullptr);
        Profiles()->ActivateProfile(m_profile);
        Go("A");
    }
    void TearDown() override { DialogProjectFixture::TearDown(); }

    // The dialogs hierarchy: the menu with its four buttons and "OnAccept"
    // and "OnCancel" notes, the options, the help and the back-to-menu
    // question with OK and Cancel.
    void WriteDialogs() {
        MakeIn("Menu", "CInGameMenuDialog", "");
        for (const char* name : {"Continue", "OptionsButton", "HelpButton", "Back"})
            MakeIn(name, "CButton", "Menu");
        // The menu knows its buttons through these reference properties, not through their names.
        // The property strings are keys and have to match letter for letter, the doubled word in
        // the fourth one included.
        Refer("Menu", "Continue Widget", "Continue");
        Refer("Menu", "Options Widget", "OptionsButton");
        Refer("Menu", "Help Widget", "HelpButton");
        Refer("Menu", "Back To Menu Widget Widget", "Back");
        // A note is heard under its own name when its parent's list runs. Accepting the menu
        // therefore gives two entries, "Menu OnAccept" from the ear and then "OnAccept_menu".
        MakeIn("OnAccept_menu", "TOptNote", "Menu");
        MakeIn("OnCancel_menu", "TOptNote", "Menu");
        MakeIn("Options", "COptionsDialog", "");
        MakeIn("Help", "CHelpDialog", "");
        MakeIn("Question", "CQuestionBackToMenuDialog", "");
        MakeIn("OK", "CButton", "Question");
        MakeIn("Cancel", "CButton", "Question");
        Refer("Question", "OK Widget", "OK");
        Refer("Question", "Cancel Widget", "Cancel");
        MakeIn("OnAccept_question", "TOptNote", "Question");
        // Hidden before the map is written, so that the dialogs load hidden and Open() starts out
        // empty.
        for (const char* dialog : {"Menu", "Options", "Help", "Question"})
            std::dynamic_pointer_cast<CVisibleObject>(m_made[dialog])->Hide();
        WriteDialogsMap();
    }

    // Long enough for any fade of the dialogs to end.
    void Settle() { Frames(12); }
    void Click(const std::string& dialog, const std::string& button) {
        // Calls the widget's handler directly, without the input service or a hit test. The button
        // is found under its dialog, wherever that dialog is at the moment.
        auto widget = std::dynamic_pointer_cast<CWidget>(Dialog(dialog)->FindChild(button));
        ASSERT_NE(widget, nullptr) << button;
        widget->OnMouseClick(0, vec2{1.0f, 1.0f});
    }
    std::shared_ptr<CDialog> Dialog(const std::string& name) { return m_byName[name]; }
    std::shared_ptr<CHierarchy> Current() { return m_project->GetCurrentHierarchy(); }
    // The names of the dialogs shown in the played hierarchy.
    std::vector<std::string> Open() {
        std::vector<std::string> names;
        // Cast to the interface so that it compares with what GetHierarchy() returns. The fixed
        // order of the names below, not the order of opening, is the order a case has to list them
        // in.
        const auto played = std::static_pointer_cast<IHierarchy>(Current());
        for (const char* name : {"Menu", "Options", "Help", "Question"})
            if (Dialog(name)->IsVisibleFlagSet() && Dialog(name)->GetHierarchy() == played)
                names.push_back(name);
        return names;
    }
    // The key that opens the menu also cancels it when it is already open, so this needs an empty
    // dialog stack. Heard() is cleared last, which leaves a case with just the answers it causes
    // itself.
    void OpenMenu() {
        Press(23);
        Settle();
        ASSERT_EQ(Current()->GetTopDialog(), Dialog("Menu"));
        Heard().clear();
    }

    std::shared_ptr<CHierarchy> m_dialogs;
    std::map<std::string, std::shared_ptr<CDialog>> m_byName;
    std::shared_ptr<IProfile> m_profile;
};

TEST_F(InGameMenuTest, TheButtonsKeysAndQuestionCloseTheMenuAsTheyShould) {
    struct SCase {
        const char* name;
        std::function<void(InGameMenuTest&)> act;
        Notes heard;                   // the answers, in order
        std::vector<std::string> open; // the dialogs still shown afterwards
    };
    // All cases run on one fixture, so each has to end with the menu closed and back in its own
    // hierarchy before the next can open it.
    const SCase cases[] = {
        {"Continue", [](InGameMenuTest& t) { t.Click("Menu", "Continue"); }, {"Menu OnAccept", "OnAccept_menu"}, {}},
        {"Escape", [](InGameMenuTest& t) { t.Press(23); }, {"Menu OnCancel", "OnCancel_menu"}, {}},
        {"Return does nothing", [](InGameMenuTest& t) { t.Press(19); }, {}, {"Menu"}},
        {"the accepted back-to-menu question",
         [](InGameMenuTest& t) {
             t.Click("Menu", "Back");
             t.Settle();
             EXPECT_EQ(t.Current()->GetTopDialog(), t.Dialog("Question"));
             // The menu closes inside the question's acceptance. The ear hears the question first,
             // then the menu's handler closes the menu with both of its entries, and the
             // question's own note comes last.
             t.Click("Question", "OK");
         },
         {"Question OnAccept", "Menu OnAccept", "OnAccept_menu", "OnAccept_question"},
         {}},
        {"the options open over the menu; closing them leaves the menu",
         [](InGameMenuTest& t) {
             t.Click("Menu", "OptionsButton");
             t.Settle();
             EXPECT_EQ(t.Current()->GetTopDialog(), t.Dialog("Options"));
             // Faded in although the menu holds the scene still.
             EXPECT_FALSE(t.Dialog("Options")->IsFading());
             EXPECT_FLOAT_EQ(t.Dialog("Options")->GetColor().a, 1.0f);
             // The first argument picks the answer: true closes as a cancel, false as an
             // acceptance. No note hangs under the options, so the ear's entry stands alone.
             t.Dialog("Options")->CloseDialog(true, CDialog::kDefaultFade);
         },
         {"Options OnCancel"},
         {"Menu"}},
        {"the help opens over the menu",
         [](InGameMenuTest& t) { t.Click("Menu", "HelpButton"); },
         {},
         {"Menu", "Help"}},
        {"closing the menu hides the options above it at once",
         [](InGameMenuTest& t) {
             t.Click("Menu", "OptionsButton");
             t.Settle();
             // The options above answer first, then the menu, both as accepted. The check that
             // follows runs before any frame, so the options must be hidden by the call itself and
             // not by the end of a fade.
             t.Dialog("Menu")->CloseDialog(false, CDialog::kDefaultFade);
             EXPECT_FALSE(t.Dialog("Options")->IsVisibleFlagSet());
         },
         {"Options OnAccept", "Menu OnAccept", "OnAccept_menu"},
         {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMenu();
        c.act(*this);
        Settle();
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_EQ(Open(), c.open);
        // Whatever is left closes, and the menu goes home.
        if (Current()->GetTopDialog())
            Dialog("Menu")->CloseDialog(true, 0.0f);
        // Closing the menu also takes down what lies above it. After the help case both dialogs
        // are still open, and this one close has to bring the stack to 0.
        Settle();
        EXPECT_EQ(Current()->GetDialogStackSize(), 0u);
        // A menu left behind in the played hierarchy would no longer be where the next opening
        // looks for it.
        EXPECT_EQ(Dialog("Menu")->GetHierarchy(), std::static_pointer_cast<IHierarchy>(m_dialogs));
        EXPECT_FALSE(m_project->IsPausedByDialog());
    }
}

TEST_F(InGameMenuTest, ACancelledQuestionKeepsItsConnectionAndALaterAcceptanceClosesTheMenuOnce) {
    OpenMenu();
    std::shared_ptr<CDialog> question = Dialog("Question");
    // Each click on "Back" asks for the question's acceptance to be connected to the menu.
    // Cancelling leaves that connection in place, and the second round must not add another.
    for (int round = 0; round < 2; ++round) {
        Click("Menu", "Back");
        Settle();
        Click("Question", "Cancel");
        Settle();
        EXPECT_EQ(Current()->GetTopDialog(), Dialog("Menu"));
        EXPECT_EQ(question->GetTrigger("OnAccept")->IsConnected(Dialog("Menu"), "OnQuitToMenu"), true);
    }
    // Two earlier clicks, one connection: the menu closes once.
    Heard().clear();
    Click("Menu", "Back");
    Settle();
    Click("Question", "OK");
    Settle();
    EXPECT_EQ(Heard(), (Notes{"Question OnAccept", "Menu OnAccept", "OnAccept_menu", "OnAccept_question"}));
    // The acceptance uses the connection up, unlike the two cancels before it.
    EXPECT_FALSE(question->GetTrigger("OnAccept")->IsConnected(Dialog("Menu"), "OnQuitToMenu"));
    EXPECT_EQ(Current()->GetDialogStackSize(), 0u);
}

TEST_F(InGameMenuTest, ShowingTheMenuAgainWhileItIsShownDoesNothingAndAChildsHidingBringsItBack) {
    m_project->ShowInGameMenu(false);
    // Two frames are enough for the fade to have started and too few for it to end, which the two
    // checks on fading and alpha rely on.
    Frames(2);
    std::shared_ptr<CDialog> menu = Dialog("Menu");
    ASSERT_TRUE(menu->IsFading());
    const float alpha = menu->GetColor().a;
    EXPECT_GT(alpha, 0.0f);
    // Again over the played hierarchy, and over its own: the fade runs on.
    menu->ShowDialog(Current(), CDialog::kDefaultFade);
    // If this call were obeyed, the menu would move back to m_dialogs. No frame runs between the
    // two calls and the checks, so the alpha must be exactly the one read before.
    menu->ShowDialog(m_dialogs, CDialog::kDefaultFade);
    EXPECT_FLOAT_EQ(menu->GetColor().a, alpha);
    EXPECT_EQ(menu->GetHierarchy(), std::static_pointer_cast<IHierarchy>(Current()));
    Settle();

    // A child dialog whose hiding is connected to "OnChildHide": the menu
    // closes under it and comes back when it hides, once.
    std::shared_ptr<CDialog> help = Dialog("Help");
    help->ShowDialog(Current(), 0.0f);
    ASSERT_TRUE(help->ConnectTrigger("OnDialogHide", menu, "OnChildHide"));
    // Takes the help down together with the menu. The empty stack shows that this hiding did not
    // bring the menu back.
    menu->CloseDialog(false, 0.0f);
    EXPECT_EQ(Current()->GetDialogStackSize(), 0u);
    // This time the help closes by itself with no menu below it, and its hiding reopens the menu
    // through the connection made above.
    help->ShowDialog(Current(), 0.0f);
    help->CloseDialog(true, CDialog::kDefaultFade);
    Settle();
    EXPECT_EQ(Current()->GetTopDialog(), menu);
    // The connection removed itself after one use, so a later hiding of the help does not open the
    // menu again.
    EXPECT_EQ(help->GetTrigger("OnDialogHide")->GetHandlerCount(), 0u);
}

TEST_F(InGameMenuTest, TheShowMenuActionNeedsTheProjectsMenu) {
    auto action = std::dynamic_pointer_cast<CShowInGameMenuAction>(Current()->GetRoot()->FindChild("Show"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->DoAction());
    EXPECT_EQ(Current()->GetTopDialog(), Dialog("Menu"));
    EXPECT_TRUE(Dialog("Menu")->IsFading());
    Settle();
    // Closed before the next step, so that the stack size of 0 checked there can be put down to
    // the refused action.
    Dialog("Menu")->CloseDialog(true, 0.0f);
    Settle();

    // No dialog of the named class: false, nothing opens.
    m_project->FindProperty("In Game Menu Class Name", "")->SetString("CExtrasDialog");
    EXPECT_FALSE(action->DoAction());
    EXPECT_EQ(Current()->GetDialogStackSize(), 0u);
    // Outside a project: false.
    std::shared_ptr<CHierarchy> loose = Make();
    // A hierarchy from Make() has no root yet, and the action needs one as its parent.
    std::shared_ptr<IHierarchyObject> looseRoot = loose->CreateNamedObject("root", "CHierarchyRoot", nullptr);
    auto alone = loose->CreateNamedObject("Show", "CShowInGameMenuAction", looseRoot);
    ASSERT_NE(alone, nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<CShowInGameMenuAction>(alone)->DoAction());
    loose->Unload();
}

} // namespace InGameMenuDialogTest_
} // namespace Orvex
