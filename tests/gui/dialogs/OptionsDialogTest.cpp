// The options dialog and the difficulty dialog on a real project: its
// dialogs hierarchy written as a file and loaded, a real profile manager
// with an active profile, the display through a host and a renderer that
// report and take modes, recording sound and music managers, a cursor that
// keeps its custom switch, and the keys through the real input service.
#include "game/project/GameContentTestSupport.h"

#include "gui/dialogs/DialogProjectSupport.h"

#include "audio/RecordingAudio.h"
#include "core/rtti/Guid.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/IComment.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/dialogs/MessageDialogs.h"
#include "gui/dialogs/OptionsDialog.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ToggleButton.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "platform/windows/ICursor.h"
#include "platform/windows/IHost.h"

#include <functional>

namespace Orvex {

namespace OptionsDialogTest_ {

using DialogEar::Heard;
using DialogEar::Notes;

} // namespace OptionsDialogTest_

// Trigger connections name their target method by string, so the two methods become reachable
// here. The registration serves the whole test program: the in-game menu tests create a "TOptEar"
// too and must not register it again.
ORVEX_REGISTER_CLASS(TOptEar, 0) {
    b.Method("Accepted", &TOptEar::Accepted);
    b.Method("Cancelled", &TOptEar::Cancelled);
}
// Notes are created by class name and connected by no method name, so nothing needs to be listed.
ORVEX_REGISTER_CLASS(TOptNote, 0) {}

namespace OptionsDialogTest_ {

using namespace GameContentTestSupport;

// Reports two sizes that the tests change separately: the full screen, whose shape matters for
// aspect correction, and the usable desktop, which decides whether a window fits. The project
// takes new numbers when it queries the display, so a test that changes them calls QueryDisplay()
// afterwards.
class DisplayHost final : public IHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetClientWidth() override { return 0; }
    int32_t GetClientHeight() override { return 0; }
    bool GetDisplayMetrics(int32_t& screenWidth, int32_t& screenHeight, int32_t& usableWidth,
                           int32_t& usableHeight) override {
        screenWidth = screen[0];
        screenHeight = screen[1];
        usableWidth = usable[0];
        usableHeight = usable[1];
        return true;
    }
    bool IsModeChangeInProgress() override { return false; }
    int32_t screen[2] = {1920, 1080};
    // Large enough for a window, so leaving full screen works until a test shrinks it.
    int32_t usable[2] = {1900, 1000};
};

// Takes every mode and aspect switch.
class DisplayRenderer final : public TStubGfxRenderer {
public:
    // Answering true reports the switch as done, which lets the project's full-screen state follow
    // the request without a real display.
    bool SetFullScreen(bool on) override {
        switches.push_back(on);
        return true;
    }
    bool SetKeepAspect(bool keep) override {
        aspects.push_back(keep);
        return true;
    }
    std::vector<bool> switches;
    std::vector<bool> aspects;
};

// Keeps the switch as a plain value. A test can tell a change that reached the cursor from one
// that was stored in the profile alone.
class SwitchCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t, const std::string&) override {}
    bool IsCustomCursorEnabled() override { return custom; }
    void SetCustomCursorEnabled(bool enabled) override { custom = enabled; }
    bool custom = true;
};

// The widget's state, whether it is a toggle button or a check box.
bool IsOn(const std::shared_ptr<IHierarchyObject>& widget) {
    // A null pointer, or a widget of neither kind, fails both casts and reads as off.
    if (auto toggle = std::dynamic_pointer_cast<CToggleButton>(widget))
        return toggle->IsToggled();
    auto checkbox = std::dynamic_pointer_cast<CCheckbox>(widget);
    return checkbox && checkbox->IsChecked();
}

// The player switches it, with its events.
void Flip(const std::shared_ptr<IHierarchyObject>& widget, bool on) {
    // Uses the widget's own setters, whose events are what the dialog listens to. A widget of
    // neither kind is left alone.
    if (auto toggle = std::dynamic_pointer_cast<CToggleButton>(widget))
        toggle->SetToggled(on);
    else if (auto checkbox = std::dynamic_pointer_cast<CCheckbox>(widget))
        on ? checkbox->Check() : checkbox->Uncheck();
}

// The tests drive two dialogs, options and difficulty, loaded from one dialogs.map, and compare
// three places: the widgets, the services put into m_root, and the active profile. SetUp puts the
// recording services in before the project is built and ends in the main menu, so no game is
// running until a test goes to "A". As in the menu tests, an ear and notes fill Heard() with the
// answers in order.
class OptionsDialogTest : public DialogProjectFixture {
public:
    void SetUp() override {
        DialogProjectFixture::SetUp();
        // The voice switch is static and outlives a test, so it is set here and again in TearDown.
        IComment::SetVoicesEnabled(true);
        m_root.Services().cursor = m_cursor;
        m_root.Services().soundManager = m_sound;
        m_root.Services().musicManager = m_music;
        m_root.Services().gfxRenderer = m_renderer;
        // A plain pointer to a member of this fixture, where the other services are shared.
        // TearDown clears it before m_host is destroyed.
        m_root.Services().host = &m_host;
        // Writes dialogs.map, which the project built next refers to.
        WriteDialogs(true);
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Dialogs", "CProject_Dialogs", {{"Filename", "dialogs.map"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}}},
              {{"menu.map", {{"Scene", "CBaseScene2D", {}}}}, {"a.map", {{"Scene", "CBaseScene2D", {}}}}});
        ASSERT_NE(m_project, nullptr);
        m_project->realDialogs = true;
        m_dialogs = m_project->GetDialogHierarchy(0);
        ASSERT_NE(m_dialogs, nullptr);
        m_options = std::dynamic_pointer_cast<COptionsDialog>(m_dialogs->GetRoot()->FindChild("Options"));
        m_difficulty = std::dynamic_pointer_cast<CDifficultyLevelDialog>(m_dialogs->GetRoot()->FindChild("Level"));
        ASSERT_NE(m_options, nullptr);
        ASSERT_NE(m_difficulty, nullptr);
        std::shared_ptr<IHierarchyObject> ear = m_dialogs->CreateNamedObject("Ear", "TOptEar", m_dialogs->GetRoot());
        // The casts give both dialogs one type, as the braced list needs.
        for (const std::shared_ptr<CDialog>& dialog :
             {std::static_pointer_cast<CDialog>(m_options), std::static_pointer_cast<CDialog>(m_difficulty)}) {
            EXPECT_TRUE(dialog->ConnectTrigger("OnAccept", ear, "Accepted"));
            EXPECT_TRUE(dialog->ConnectTrigger("OnCancel", ear, "Cancelled"));
        }
        // Named after the two lists the difficulty dialog can run on acceptance. The part before
        // the underscore picks the list, and Heard() then shows which of them ran.
        for (const char* list : {"OnAcceptInGame", "OnAcceptBeforeGameStart"})
            m_dialogs->CreateNamedObject(std::string(list) + "_note", "TOptNote", m_difficulty);
        m_profile = Profiles()->CreateProfile("Ann");
        ASSERT_NE(m_profile, nullptr);
        Profiles()->ActivateProfile(m_profile);
        Go("Menu");
    }
    void TearDown() override {
        // The project goes first, while the services it was built with are still in place. After
        // that the services are released.
        DialogProjectFixture::TearDown();
        m_root.Services().cursor.reset();
        m_root.Services().soundManager.reset();
        m_root.Services().musicManager.reset();
        m_root.Services().gfxRenderer.reset();
        m_root.Services().host = nullptr;
        IComment::SetVoicesEnabled(true);
    }

    // The dialogs hierarchy: the options dialog with bars, switches of both
    // kinds, the aspect-correction parent, the difficulty label and button,
    // OK, Cancel and the base's exit widget; the difficulty dialog with its
    // three toggles; the bad-screen-size information when asked for.
    void WriteDialogs(bool withBadScreenSize) {
        MakeIn("Options", "COptionsDialog", "");
        // Check boxes and toggle buttons are mixed on purpose: the dialog has to accept either
        // kind for a switch, and IsOn() and Flip() hide the difference from the tests.
        const std::pair<const char*, const char*> widgets[] = {
            {"Music", "CScrollBar"},     {"Sound", "CScrollBar"},       {"Fullscreen", "CCheckbox"},
            {"Aspect", "CToggleButton"}, {"AspectNote", "CPanel"},      {"Cursor", "CToggleButton"},
            {"Expert", "CCheckbox"},     {"Change", "CButton"},         {"LevelLabel", "CLabel"},
            {"Voice", "CCheckbox"},      {"Tutorial", "CToggleButton"}, {"LeftHanded", "CCheckbox"},
            {"OK", "CButton"},           {"Cancel", "CButton"},         {"Exit", "CButton"}};
        for (const auto& [name, cls] : widgets)
            MakeIn(name, cls, "Options");
        // clang-format off
        const std::pair<const char*, const char*> references[] = {
            {"Music volume scrollbar", "Music"},   {"Sound volume scrollbar", "Sound"},
            {"Fullscreen checkbox", "Fullscreen"}, {"Aspect correction checkbox", "Aspect"},
            {"Aspect correction parent", "AspectNote"}, {"Cursor checkbox", "Cursor"},
            {"Expert mode checkbox", "Expert"},    {"Change difficulty button", "Change"},
            {"Current difficulty label", "LevelLabel"}, {"Voiceovers checkbox", "Voice"},
            {"Tutorial enabled checkbox", "Tutorial"}, {"Left handed mode checkbox", "LeftHanded"},
            {"OK Widget", "OK"},                   {"Cancel Widget", "Cancel"},
            {"Exit Widget", "Exit"}};
        // clang-format on
        for (const auto& [property, to] : references)
            Refer("Options", property, to);
        // A caption the dialog does not write itself, so an opening that left the label alone
        // would show.
        m_made["LevelLabel"]->FindProperty("Caption", "")->SetString("unset");
        MakeIn("Level", "CDifficultyLevelDialog", "");
        // Names must differ between the two dialogs, because m_made and Widget() both go by the
        // bare name. Hence "LevelOK" beside "OK", and "Hard" for the level toggle beside the
        // options' "Expert".
        for (const char* name : {"LevelOK", "LevelCancel"})
            MakeIn(name, "CButton", "Level");
        for (const char* name : {"Casual", "Advanced", "Hard"})
            MakeIn(name, "CToggleButton", "Level");
        Refer("Level", "OK Widget", "LevelOK");
        Refer("Level", "Cancel Widget", "LevelCancel");
        // The property name begins with a space, which is part of the key.
        Refer("Level", " Casual Checkbox", "Casual");
        Refer("Level", "Advanced Checkbox", "Advanced");
        Refer("Level", "Expert Checkbox", "Hard");
        if (withBadScreenSize)
            MakeIn("BadSize", "CInfoBadScreenSizeDialog", "");
        // Hides everything first, and the list below shows the widgets again. What stays hidden in
        // the file is the dialogs themselves: Options, Level and BadSize.
        for (const auto& [name, object] : m_made)
            if (auto visible = std::dynamic_pointer_cast<CVisibleObject>(object))
                visible->Hide();
        // A widget added above has to be named here too, or it loads hidden. A name that was never
        // made would give a null object and crash in Show().
        for (const char* shown : {"Music",  "Sound",      "Fullscreen",  "Aspect",   "AspectNote", "Cursor", "Expert",
                                  "Change", "LevelLabel", "Voice",       "Tutorial", "LeftHanded", "OK",     "Cancel",
                                  "Exit",   "LevelOK",    "LevelCancel", "Casual",   "Advanced",   "Hard"})
            std::dynamic_pointer_cast<CVisibleObject>(m_made[shown])->Show();
        WriteDialogsMap();
    }

    std::shared_ptr<IHierarchyObject> Widget(const std::string& name) {
        // Looks in the options first and then in the difficulty dialog, and gives null when
        // neither has the name. The search starts from the dialogs, so it works whichever
        // hierarchy they are in.
        std::shared_ptr<IHierarchyObject> found = m_options->FindChild(name);
        return found ? found : m_difficulty->FindChild(name);
    }
    void Click(const std::string& name) {
        auto widget = std::dynamic_pointer_cast<CWidget>(Widget(name));
        ASSERT_NE(widget, nullptr) << name;
        // Calls the handler directly with button 0, so neither the position nor a dialog lying
        // above matters.
        widget->OnMouseClick(0, vec2{1.0f, 1.0f});
    }
    std::shared_ptr<CScrollBar> Bar(const std::string& name) {
        return std::dynamic_pointer_cast<CScrollBar>(Widget(name));
    }
    std::string LevelCaption() { return std::dynamic_pointer_cast<CLabel>(Widget("LevelLabel"))->GetCaption(); }
    void OpenOptions() {
        // With a fade of 0 the dialog is complete at once, and the tests can read its widgets
        // without running a frame.
        m_options->ShowDialog(m_project->GetCurrentHierarchy(), 0.0f);
        ASSERT_EQ(m_project->GetCurrentHierarchy()->GetTopDialog(), m_options);
    }
    // Null when no dialog is open, which the tests use to check that everything has closed.
    std::shared_ptr<CWidget> Top() { return m_project->GetCurrentHierarchy()->GetTopDialog(); }

    DisplayHost m_host;
    std::shared_ptr<SwitchCursor> m_cursor = std::make_shared<SwitchCursor>();
    std::shared_ptr<CRecordingSoundManager> m_sound = std::make_shared<CRecordingSoundManager>();
    std::shared_ptr<CRecordingMusicManager> m_music = std::make_shared<CRecordingMusicManager>();
    std::shared_ptr<DisplayRenderer> m_renderer = std::make_shared<DisplayRenderer>();
    std::shared_ptr<CHierarchy> m_dialogs;
    std::shared_ptr<COptionsDialog> m_options;
    std::shared_ptr<CDifficultyLevelDialog> m_difficulty;
    std::shared_ptr<IProfile> m_profile;
};

// --- the options dialog ------------------------------------------------------------------------

TEST_F(OptionsDialogTest, ChangesApplyAtOnceCancelRestoresTheLastOpeningAndEveryOtherWayOutKeepsThem) {
    // The answer and the restoring are separate columns because they do not go together. The exit
    // widget and Escape answer "OnCancel" as the cancel widget does, yet they keep the changes.
    struct SCase {
        const char* name;
        std::function<void(OptionsDialogTest&)> close;
        const char* answer;
        bool restored;
    };
    // clang-format off
    const SCase cases[] = {
        {"the cancel widget", [](OptionsDialogTest& t) { t.Click("Cancel"); }, "Options OnCancel", true},
        {"the OK widget", [](OptionsDialogTest& t) { t.Click("OK"); }, "Options OnAccept", false},
        {"the exit widget", [](OptionsDialogTest& t) { t.Click("Exit"); }, "Options OnCancel", false},
        {"Escape", [](OptionsDialogTest& t) { t.Press(23); }, "Options OnCancel", false},
        {"Return", [](OptionsDialogTest& t) { t.Press(19); }, "Options OnAccept", false},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every value is set anew, since the case before may have ended with the changed ones.
        m_music->SetVolume(0.8f);
        m_sound->SetVolume(0.6f);
        m_cursor->custom = true;
        // Differs from the manager's 0.8 on purpose. The opening takes the manager's value and
        // writes it to the profile, so a cancel later brings back 0.8 and not this 0.5.
        m_profile->SetMusicVolume(0.5f);
        m_profile->SetDifficulty(1);
        m_profile->SetVoiceoversEnabled(true);
        m_profile->SetTutorialEnabled(true);
        m_profile->SetLeftHandedMode(false);
        IComment::SetVoicesEnabled(true);
        Heard().clear();

        OpenOptions();
        // The opening shows what it found: the bars the managers' volumes,
        // which reach the profile as the bars take them.
        EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.8f);
        EXPECT_FLOAT_EQ(Bar("Sound")->GetValue(), 0.6f);
        EXPECT_FLOAT_EQ(m_profile->GetMusicVolume(), 0.8f);
        EXPECT_TRUE(IsOn(Widget("Cursor")));
        EXPECT_TRUE(IsOn(Widget("Voice")));
        EXPECT_TRUE(IsOn(Widget("Tutorial")));
        EXPECT_FALSE(IsOn(Widget("LeftHanded")));
        EXPECT_FALSE(IsOn(Widget("Expert")));
        // The name for the stored level 1.
        EXPECT_EQ(LevelCaption(), "Advanced");

        // Each setting moves away from its starting value, so that below a restored one cannot be
        // mistaken for a kept one.
        Bar("Music")->SetValue(0.3f);
        Bar("Sound")->SetValue(0.2f);
        Flip(Widget("Cursor"), false);
        Flip(Widget("Voice"), false);
        Flip(Widget("Tutorial"), false);
        Flip(Widget("LeftHanded"), true);
        // Stores level 3 in place of 1, while the label goes on naming the level found at the
        // opening.
        Flip(Widget("Expert"), true);
        // Applied and stored at once.
        EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.3f);
        EXPECT_FLOAT_EQ(m_profile->GetMusicVolume(), 0.3f);
        EXPECT_FLOAT_EQ(m_sound->GetVolume(), 0.2f);
        EXPECT_FLOAT_EQ(m_profile->GetSoundVolume(), 0.2f);
        EXPECT_FALSE(m_cursor->custom);
        EXPECT_FALSE(m_profile->IsCustomCursor());
        EXPECT_FALSE(m_profile->AreVoiceoversEnabled());
        EXPECT_FALSE(IComment::AreVoicesEnabled());
        EXPECT_FALSE(m_profile->IsTutorialEnabled());
        EXPECT_TRUE(m_profile->IsLeftHandedMode());
        EXPECT_EQ(m_profile->GetDifficulty(), 3);
        // The expert switch leaves the label alone.
        EXPECT_EQ(LevelCaption(), "Advanced");

        c.close(*this);
        // Lets the closing fade run out, after which the dialog must be off the stack and hidden.
        Frames(20);
        EXPECT_EQ(Top(), nullptr);
        EXPECT_FALSE(m_options->IsVisibleFlagSet());
        EXPECT_EQ(Heard(), Notes{c.answer});
        // Picks between the values at the opening and the changed ones. For the music, the cancel
        // widget gives 0.8 and the other four ways give 0.3.
        const bool r = c.restored;
        EXPECT_FLOAT_EQ(m_music->GetVolume(), r ? 0.8f : 0.3f);
        EXPECT_FLOAT_EQ(m_profile->GetMusicVolume(), r ? 0.8f : 0.3f);
        EXPECT_FLOAT_EQ(m_sound->GetVolume(), r ? 0.6f : 0.2f);
        EXPECT_FLOAT_EQ(m_profile->GetSoundVolume(), r ? 0.6f : 0.2f);
        EXPECT_EQ(m_cursor->custom, r);
        // The test never set this in the profile. After a cancel it is true because the cursor's
        // own state was true at the opening.
        EXPECT_EQ(m_profile->IsCustomCursor(), r);
        EXPECT_EQ(m_profile->AreVoiceoversEnabled(), r);
        EXPECT_EQ(IComment::AreVoicesEnabled(), r);
        EXPECT_EQ(m_profile->IsTutorialEnabled(), r);
        // Negated because this switch started off and was turned on, the reverse of the others.
        EXPECT_EQ(m_profile->IsLeftHandedMode(), !r);
        EXPECT_EQ(m_profile->GetDifficulty(), r ? 1 : 3);
    }
}

TEST_F(OptionsDialogTest, WithoutManagersOrCursorTheDialogShowsAndRestoresTheProfilesValues) {
    // Taken away after SetUp. With nothing to ask, the dialog has to fall back on the profile's
    // values, both for the widgets and for what a cancel restores.
    m_root.Services().soundManager.reset();
    m_root.Services().musicManager.reset();
    m_root.Services().cursor.reset();
    m_profile->SetMusicVolume(0.7f);
    m_profile->SetSoundVolume(0.4f);
    m_profile->SetCustomCursor(false);
    OpenOptions();
    EXPECT_FLOAT_EQ(Bar("Music")->GetValue(), 0.7f);
    EXPECT_FLOAT_EQ(Bar("Sound")->GetValue(), 0.4f);
    // Opening must not write anything else over the profile when no manager supplied a value.
    EXPECT_FLOAT_EQ(m_profile->GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(m_profile->GetSoundVolume(), 0.4f);
    EXPECT_FALSE(IsOn(Widget("Cursor")));
    Bar("Music")->SetValue(0.2f);
    // There is no cursor to switch, but the choice still reaches the profile.
    Flip(Widget("Cursor"), true);
    EXPECT_FLOAT_EQ(m_profile->GetMusicVolume(), 0.2f);
    EXPECT_TRUE(m_profile->IsCustomCursor());
    Click("Cancel");
    // Read with no frame in between: the click itself restores the values, not the end of the
    // fade.
    EXPECT_FLOAT_EQ(m_profile->GetMusicVolume(), 0.7f);
    EXPECT_FLOAT_EQ(m_profile->GetSoundVolume(), 0.4f);
    EXPECT_FALSE(m_profile->IsCustomCursor());
}

TEST_F(OptionsDialogTest, TheFullScreenSwitchChangesTheModeUnlessTheDesktopIsTooSmallForAWindow) {
    // The first four flags set the scene and the request, the last two are the result. In the
    // third case a full-screen game on an 800x600 desktop is asked for a window: it stays in full
    // screen and the information opens. The fourth is the same without an information dialog to
    // open.
    struct SCase {
        const char* name;
        bool startFull;
        bool smallDesktop;
        bool infoDialog;
        bool switchTo;
        bool fullAfter;
        bool infoOpen;
    };
    // clang-format off
    const SCase cases[] = {
        {"on from a window", false, false, true, true, true, false},
        {"off on a large desktop", true, false, true, false, false, false},
        {"off on a small desktop", true, true, true, false, true, true},
        {"off on a small desktop without the information", true, true, false, false, true, false},
    };
    // clang-format on
    std::shared_ptr<IHierarchyObject> info = m_dialogs->GetRoot()->FindChild("BadSize");
    ASSERT_NE(info, nullptr);
    // Where the information waits while the project has none.
    std::shared_ptr<CHierarchy> aside = Make();
    // Gives the spare hierarchy a root, the parent under which the moved dialog is kept.
    std::shared_ptr<IHierarchyObject> shelf = aside->CreateNamedObject("root", "CHierarchyRoot", nullptr);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the large desktop, since an earlier case may have left 800x600.
        m_host.usable[0] = 1900;
        m_host.usable[1] = 1000;
        m_project->ApplyFullscreen(c.startFull);
        ASSERT_EQ(m_project->IsFullscreen(), c.startFull);
        // The desktop shrinks once the starting mode is in place. QueryDisplay() then makes the
        // project read the new size, which it would otherwise not know when the switch is flipped.
        if (c.smallDesktop) {
            m_host.usable[0] = 800;
            m_host.usable[1] = 600;
            m_project->QueryDisplay();
        }
        if (!c.infoDialog)
            m_dialogs->MoveObject(info, shelf, false);
        OpenOptions();
        EXPECT_EQ(IsOn(Widget("Fullscreen")), c.startFull);

        Flip(Widget("Fullscreen"), c.switchTo);
        EXPECT_EQ(m_project->IsFullscreen(), c.fullAfter);
        // A refused switch springs back at once. In the third case it was turned off and must read
        // as on again, matching the mode that did not change.
        EXPECT_EQ(IsOn(Widget("Fullscreen")), c.fullAfter);
        EXPECT_EQ(Top() == info, c.infoOpen);
        Frames(20);
        // Still the same after 20 frames, so the dialog's own refreshing does not undo the result.
        EXPECT_EQ(IsOn(Widget("Fullscreen")), c.fullAfter);

        // Null as the lower limit empties the whole stack, the options together with any
        // information above them.
        m_project->GetCurrentHierarchy()->CloseDialogsDownTo(nullptr, true, 0.0f);
        Frames(2);
        EXPECT_EQ(Top(), nullptr);
        if (!c.infoDialog)
            aside->MoveObject(info, m_dialogs->GetRoot(), false);
    }
}

TEST_F(OptionsDialogTest, AModeChangeElsewhereShowsOnTheNextFrameAndTheAspectParentFollowsTheMode) {
    // The parent shows when two things hold together: full screen, and a display wider than 4:3.
    // 1920/1080 is about 1.78 and qualifies, 1600/1200 is 1.33 and does not. The first case has
    // the wide display but a window, so it stays hidden.
    struct SCase {
        const char* name;
        int32_t screen[2];
        bool full;
        bool parentShown;
    };
    // clang-format off
    const SCase cases[] = {
        {"windowed", {1920, 1080}, false, false},
        {"full screen on a wide display", {1920, 1080}, true, true},
        {"full screen on a 4:3 display", {1600, 1200}, true, false},
    };
    // clang-format on
    auto parent = std::dynamic_pointer_cast<CVisibleObject>(Widget("AspectNote"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.screen[0] = c.screen[0];
        m_host.screen[1] = c.screen[1];
        // Starts in the opposite mode, so that the single switch below arrives at the one the case
        // names.
        m_project->ApplyFullscreen(!c.full);
        m_project->QueryDisplay();
        OpenOptions();
        EXPECT_EQ(IsOn(Widget("Fullscreen")), !c.full);
        // The host switches the mode (Alt+Enter) while the dialog is open.
        m_project->OnWindowModeChanged(m_project->SwitchDisplayMode());
        ASSERT_EQ(m_project->IsFullscreen(), c.full);
        // The dialog notices the new mode while updating, so the check box may lag behind until
        // this frame has run.
        Frames(1);
        EXPECT_EQ(IsOn(Widget("Fullscreen")), c.full);
        EXPECT_EQ(parent->IsVisibleFlagSet(), c.parentShown);
        Click("OK");
        Frames(20);
    }
}

TEST_F(OptionsDialogTest, TheLabelNamesTheProfilesLevelAndTheExpertSwitchSetsThreeOrZero) {
    // Levels 2 and 3 share the caption "Expert", but the switch is on for 3 alone. The order of
    // the cases matters: the last one expects the caption left by the one before it.
    struct SCase {
        int32_t stored;
        const char* caption;
        bool expertShown;
    };
    // clang-format off
    const SCase cases[] = {
        {0, "Casual", false}, {1, "Advanced", false}, {2, "Expert", false}, {3, "Expert", true},
        // An unknown code leaves the label as the last opening left it.
        {4, "Expert", false},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored);
        m_profile->SetDifficulty(c.stored);
        OpenOptions();
        EXPECT_EQ(LevelCaption(), c.caption);
        EXPECT_EQ(IsOn(Widget("Expert")), c.expertShown);
        // When 3 is stored the switch is already on, and the level simply stays 3.
        Flip(Widget("Expert"), true);
        EXPECT_EQ(m_profile->GetDifficulty(), 3);
        Flip(Widget("Expert"), false);
        // Turning the switch off gives 0 and not the level from before. Stored 1 goes to 3 and
        // then to 0, while the label still reads "Advanced".
        EXPECT_EQ(m_profile->GetDifficulty(), 0);
        EXPECT_EQ(LevelCaption(), c.caption);
        Click("OK");
        Frames(20);
    }
}

TEST_F(OptionsDialogTest, AnEditorLoadConnectsNothingAndTakesNoSnapshot) {
    m_music->SetVolume(0.8f);
    // The flag makes this an editor hierarchy. It loads a second copy of the dialogs, apart from
    // the one the project uses.
    std::shared_ptr<CHierarchy> editor = Make(true);
    editor->Load("dialogs.map", true);
    auto options = std::dynamic_pointer_cast<COptionsDialog>(editor->GetRoot()->FindChild("Options"));
    ASSERT_NE(options, nullptr);
    // The snapshot still has its initial values. One taken on loading would hold the manager's 0.8
    // here.
    EXPECT_FLOAT_EQ(options->GetSnapshot().musicVolume, 0.0f);
    EXPECT_EQ(options->GetSnapshot().difficulty, 1);
    // The bar is connected to nothing, so the manager keeps 0.8 instead of going to 0.1.
    std::dynamic_pointer_cast<CScrollBar>(options->FindChild("Music"))->SetValue(0.1f);
    std::dynamic_pointer_cast<CButton>(options->FindChild("Cancel"))->OnMouseClick(0, vec2{1.0f, 1.0f});
    EXPECT_FLOAT_EQ(m_music->GetVolume(), 0.8f);
    EXPECT_EQ(Heard(), Notes{});
}

// --- the difficulty dialog ------------------------------------------------------------------------

TEST_F(OptionsDialogTest, TheLevelTogglesActAsOneChoice) {
    // The selected level is a stored code and not a position among the toggles: "Casual" is 0,
    // "Advanced" 1 and "Hard" 3.
    struct SCase {
        const char* name;
        int32_t stored;
        const char* toggle;
        bool turnOn;
        int32_t selected;
    };
    // clang-format off
    const SCase cases[] = {
        {"expert turned on while casual is selected", 0, "Hard", true, 3},
        {"the selected level's toggle turned off", 1, "Advanced", false, 1},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_profile->SetDifficulty(c.stored);
        m_difficulty->ShowDialog(m_project->GetCurrentHierarchy(), 0.0f);
        // Turning one level on turns the others off. Turning the selected one off is refused,
        // since no other level has been chosen, so one toggle stays on either way.
        Flip(Widget(c.toggle), c.turnOn);
        EXPECT_EQ(m_difficulty->GetSelectedLevel(), c.selected);
        EXPECT_EQ(IsOn(Widget("Casual")), c.selected == 0);
        EXPECT_EQ(IsOn(Widget("Advanced")), c.selected == 1);
        EXPECT_EQ(IsOn(Widget("Hard")), c.selected == 3);
        // Nothing is stored before acceptance.
        EXPECT_EQ(m_profile->GetDifficulty(), c.stored);
        // Cancelled, so the choice is dropped and the next case starts from its own stored level.
        Click("LevelCancel");
        Frames(20);
    }
}

TEST_F(OptionsDialogTest, AcceptanceStoresTheLevelAndRunsTheListOfHowTheDialogWasOpened) {
    // Two facts decide which list runs: whether a game is being played and whether the options
    // opened the dialog. "OnAcceptInGame" needs both, "OnAcceptBeforeGameStart" needs neither, and
    // with just one of them no list runs. The list comes before the dialog's own "OnAccept", and a
    // cancel runs neither list.
    struct SCase {
        const char* name;
        bool inGame;
        bool fromOptions;
        int32_t stored;
        const char* toggle; // turned on before the answer; none keeps the level
        bool accept;
        int32_t storedAfter;
        Notes heard;
    };
    // clang-format off
    const SCase cases[] = {
        {"from the options during a game", true, true, 0, "Hard", true, 3,
         {"OnAcceptInGame_note", "Level OnAccept", "Options OnAccept"}},
        {"by an action before a game", false, false, 0, "Advanced", true, 1,
         {"OnAcceptBeforeGameStart_note", "Level OnAccept"}},
        {"from the options before a game", false, true, 0, "Hard", true, 3, {"Level OnAccept", "Options OnAccept"}},
        {"by an action during a game", true, false, 0, "Hard", true, 3, {"Level OnAccept"}},
        {"a stored 2 accepted untouched", false, false, 2, nullptr, true, 2,
         {"OnAcceptBeforeGameStart_note", "Level OnAccept"}},
        {"cancelled after another choice", true, true, 1, "Hard", false, 1, {"Level OnCancel", "Options OnAccept"}},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Location "A" counts as game content and the main menu does not, which the next line
        // makes sure of.
        Go(c.inGame ? "A" : "Menu");
        ASSERT_EQ(m_project->HasGameContent(), c.inGame);
        m_profile->SetDifficulty(c.stored);
        // Read before the opening. A stored 2 has no toggle of its own, so the opening has to
        // leave the three as the last one did, and this is what they are compared with.
        const bool toggles[] = {IsOn(Widget("Casual")), IsOn(Widget("Advanced")), IsOn(Widget("Hard"))};
        if (c.fromOptions) {
            OpenOptions();
            Click("Change");
        } else {
            m_difficulty->ShowDialog(m_project->GetCurrentHierarchy(), 0.0f);
        }
        Frames(20);
        ASSERT_EQ(Top(), m_difficulty);
        if (!c.toggle) {
            EXPECT_EQ(IsOn(Widget("Casual")), toggles[0]);
            EXPECT_EQ(IsOn(Widget("Advanced")), toggles[1]);
            EXPECT_EQ(IsOn(Widget("Hard")), toggles[2]);
        } else {
            Flip(Widget(c.toggle), true);
        }
        // Cleared after the opening, so the list holds the answer and what follows from it.
        Heard().clear();
        Click(c.accept ? "LevelOK" : "LevelCancel");
        Frames(20);
        EXPECT_EQ(m_profile->GetDifficulty(), c.storedAfter);
        if (c.fromOptions) {
            // The options stayed open underneath and come back to the top.
            EXPECT_EQ(Top(), m_options);
            // The label follows an acceptance at once.
            EXPECT_EQ(LevelCaption(), c.storedAfter == 3 ? "Expert" : "Advanced");
            // Adds the "Options OnAccept" that ends the expected list of these cases.
            Click("OK");
            Frames(20);
        }
        EXPECT_EQ(Heard(), c.heard);
        EXPECT_EQ(Top(), nullptr);
    }
}

TEST_F(OptionsDialogTest, ACancelledOpeningFromTheOptionsLeavesNoMarkForTheNextAcceptance) {
    OpenOptions();
    Click("Change");
    Frames(20);
    // No game is running here. The mark records that the "Change" button opened the dialog,
    // whatever the project is playing.
    EXPECT_TRUE(m_difficulty->IsOpenedInGame());
    Click("LevelCancel");
    Frames(20);
    // The cancel has to clear the mark. If it stayed, the next acceptance would count as one from
    // the options and skip the list for before a game.
    EXPECT_FALSE(m_difficulty->IsOpenedInGame());
    Click("OK");
    Frames(20);
    // Opened by an action before a game: its own list runs.
    m_difficulty->ShowDialog(m_project->GetCurrentHierarchy(), 0.0f);
    Heard().clear();
    Click("LevelOK");
    EXPECT_EQ(Heard(), (Notes{"OnAcceptBeforeGameStart_note", "Level OnAccept"}));
    // A second difficulty opening from the options connects once: one
    // acceptance updates the label, the next one (not from the options)
    // does not reach it.
    Frames(20);
    OpenOptions();
    Click("Change");
    Frames(20);
    Click("LevelCancel");
    Frames(20);
    // The second press after a cancel, which must not leave two connections between the dialogs.
    Click("Change");
    Frames(20);
    Flip(Widget("Casual"), true);
    Click("LevelOK");
    Frames(20);
    EXPECT_EQ(LevelCaption(), "Casual");
    Click("OK");
    Frames(20);
    // A text the dialog would not write by itself. Storing level 3 below would turn it into
    // "Expert" if the acceptance still reached the label.
    std::dynamic_pointer_cast<CLabel>(Widget("LevelLabel"))->SetCaption("kept");
    m_difficulty->ShowDialog(m_project->GetCurrentHierarchy(), 0.0f);
    Flip(Widget("Hard"), true);
    Click("LevelOK");
    Frames(20);
    EXPECT_EQ(LevelCaption(), "kept");
}

TEST_F(OptionsDialogTest, AcceptanceOutsideAProjectRunsNeitherListAndStillCloses) {
    std::shared_ptr<CHierarchy> loose = Make();
    // A second copy from the same file in a hierarchy without a project, so the dialog cannot
    // learn whether a game is being played.
    loose->Load("dialogs.map", true);
    auto difficulty = std::dynamic_pointer_cast<CDifficultyLevelDialog>(loose->GetRoot()->FindChild("Level"));
    ASSERT_NE(difficulty, nullptr);
    // The notes made in SetUp belong to the project's copy, so this one needs its own to show
    // whether a list ran.
    for (const char* list : {"OnAcceptInGame", "OnAcceptBeforeGameStart"})
        loose->CreateNamedObject(std::string(list) + "_note", "TOptNote", difficulty);
    difficulty->ShowDialog(loose, 0.0f);
    ASSERT_EQ(loose->GetTopDialog(), difficulty);
    Heard().clear();
    // Called directly, because Click() looks for widgets in the project's dialogs and not in this
    // copy.
    difficulty->OnOKClick();
    EXPECT_EQ(Heard(), Notes{});
    // This hierarchy is updated by hand, apart from the project's frames. Twenty steps of 1/60
    // make about a third of a second, enough for the closing fade.
    for (int frame = 0; frame < 20; ++frame)
        loose->Update(1.0f / 60);
    EXPECT_EQ(loose->GetTopDialog(), nullptr);
    // The level still reaches the active profile: storing it does not depend on a project, unlike
    // the choice of the list.
    EXPECT_EQ(m_profile->GetDifficulty(), difficulty->GetSelectedLevel());
}

} // namespace OptionsDialogTest_
} // namespace Orvex
