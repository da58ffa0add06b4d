// Dialogs over the played hierarchy, the in-game menu, the quit question and
// the options dialog, and the fast-forward through hints, on a project of a
// main menu, a dialogs hierarchy and a game content with locations and a
// cut-scene, through the real project, hierarchies, dialogs and input.
#include "GameContentTestSupport.h"

#include "audio/ISoundManager.h"
#include "core/rtti/EventCallInfo.h"
#include "game/conversations/CutsceneInvoker.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/IInventory.h"
#include "game/objects/IGameObject.h"
#include "game/objects/IHUD.h"
#include "game/zoom/IZoomScene.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/dialogs/Dialog.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/ICursor.h"
#include "scene/scenarios/Scenario.h"

#include <functional>

namespace Orvex {

// A plain dialog that counts its cancels and accepts.
class TDlgInfo : public CDialog {
    ORVEX_CLASS(TDlgInfo, CDialog)
public:
    // Neither handler forwards to CDialog; each adds one to a public counter, so a test reads off
    // how many answers really reached the dialog.
    void OnCancelled() override { ++cancels; }
    void OnAccepted() override { ++accepts; }
    int cancels = 0;
    int accepts = 0;
};
ORVEX_REGISTER_CLASS(TDlgInfo, 0) {}

// A dialog closed by Enter as well.
class TDlgConfirm : public TDlgInfo {
    // Inherits the counters, so a test can put both dialogs through the same steps by way of a
    // TDlgInfo pointer and compare them.
    ORVEX_CLASS(TDlgConfirm, TDlgInfo)
public:
    bool AcceptsOnReturn() const override { return true; }
};
ORVEX_REGISTER_CLASS(TDlgConfirm, 0) {}

// A cut-scene invoker that plays until it is finished.
class TDlgInvoker : public CCutsceneInvoker {
    ORVEX_CLASS(TDlgInvoker, CCutsceneInvoker)
public:
    bool IsPlaying() const override { return playing; }
    // Clearing the flag is what a second Back press relies on: IsPlaying then answers false, so
    // nothing more is finished and finishes stays at 1.
    void FinishAnimations() override {
        playing = false;
        ++finishes;
    }
    bool playing = true;
    int finishes = 0;
};
ORVEX_REGISTER_CLASS(TDlgInvoker, 0) {}

// Hears the project's dialog events.
class TDlgListener : public CHierarchyObject {
    ORVEX_CLASS(TDlgListener, CHierarchyObject)
public:
    // A handler gets no event name, so each event has its own method, which writes down the name
    // of the event it is connected to. One list for the three keeps their order.
    void Opened() { heard.push_back("OnOpenDialog"); }
    void Shown() { heard.push_back("OnShowDialog"); }
    void Hidden() { heard.push_back("OnHideDialog"); }
    std::vector<std::string> heard;
};
ORVEX_REGISTER_CLASS(TDlgListener, 0) {
    // ConnectTrigger looks a handler up by these strings, so they must match the names the tests
    // pass when they connect the listener.
    b.Method("Opened", &TDlgListener::Opened);
    b.Method("Shown", &TDlgListener::Shown);
    b.Method("Hidden", &TDlgListener::Hidden);
}

// Counts the answers of the dialogs connected to it.
class TDlgAnswers : public CHierarchyObject {
    ORVEX_CLASS(TDlgAnswers, CHierarchyObject)
public:
    void Accepted() { ++accepted; }
    void Cancelled() { ++cancelled; }
    // Both counters start at zero with each new object; the test that uses them creates a fresh
    // one per case instead of resetting them.
    int accepted = 0;
    int cancelled = 0;
};
ORVEX_REGISTER_CLASS(TDlgAnswers, 0) {
    b.Method("Accepted", &TDlgAnswers::Accepted);
    b.Method("Cancelled", &TDlgAnswers::Cancelled);
}

// A fader whose fade never ends: a switch that starts it stays in progress.
class TDlgFader : public CFaderScenario {
    ORVEX_CLASS(TDlgFader, CFaderScenario)
public:
    // Does nothing on purpose, so the fade never reports its end. A test that leaves entry B must
    // call NotifyOnFadeOutEnd itself to let the switch finish.
    void Play() override {}
};
ORVEX_REGISTER_CLASS(TDlgFader, 0) {}

// A game object that records what the fast-forward does with it.
class TDlgTarget : public CHierarchyObject, public IGameObject {
    ORVEX_CLASS(TDlgTarget, CHierarchyObject)
public:
    void Activate() override { done.push_back("activate"); }
    // Leaves no trace, so a deactivation of the object cannot upset the exact lists the
    // fast-forward tests compare.
    void Deactivate() override {}
    // The entry tells both ways of use apart: with the object named Item it reads "use Item", with
    // a null item it reads "click".
    void Use(const std::shared_ptr<CHierarchyObject>& item) override {
        done.push_back(item ? "use " + item->GetName() : std::string("click"));
    }
    std::vector<std::string> done;
};
ORVEX_REGISTER_CLASS(TDlgTarget, 0) {}

// The action that asked for the fast-forward.
class TDlgRequester : public CHierarchyObject, public IFastForwardRequester {
    ORVEX_CLASS(TDlgRequester, CHierarchyObject)
public:
    bool AreStopConditionsMet() override { return stop; }
    // Set by the test between frames; the next frame of the run sees it and ends, which is also
    // how a test stops a run that would go on.
    bool stop = false;
};
ORVEX_REGISTER_CLASS(TDlgRequester, 0) {}

namespace ProjectDialogsTest_ {

using namespace GameContentTestSupport;

// Keeps the names set on layer 17 and drops those of other layers, so the expected lists hold the
// dialog changes alone.
class RecordingCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        if (layer == 17)
            dialogLayer.push_back(name);
    }
    std::vector<std::string> dialogLayer;
};

class RecordingSound final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    // Keeps every call in order, pause as true and resume as false. A repeated pause would show up
    // as an extra element, which a single flag would hide.
    void PauseAll(bool paused) override { pauses.push_back(paused); }
    std::vector<bool> pauses;
};

class HeldItemInventory final : public IInventory {
public:
    std::shared_ptr<IHierarchyObject> GetSelectedItem() const override { return nullptr; }
    int32_t GetInteractionState() const override { return 0; }
    void SetPlayerCanDropItem(bool) override {}
    // Counts calls, not items: the selected item is null here throughout, and the drop is still
    // expected once when dialog mode begins.
    void DropSelectedItemNow() override { ++drops; }
    int drops = 0;
};

class StubHUD final : public IHUD {
public:
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return nullptr; }
    void ShowHoverText(const std::string&, const color&, const std::string&) override {}
    void HideHoverText() override {}
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    bool CollectLabelFont(std::vector<std::string>&) override { return false; }
    bool IsAvailable() const override { return available; }
    // Switched off by a test to get a HUD that exists but cannot be used, which the fast-forward
    // treats differently from a null HUD instance: the first counts as an empty answer, the second
    // ends the run.
    bool available = true;
};

// Answers one scripted list per question; empty lists once the script ends.
class ScriptedHints final : public IHintSystem {
public:
    bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>&) override { return false; }
    void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>&) override {}
    void CancelHint() override {}
    // Each question uses up the front list, so an answer is given once. When the script is empty
    // the caller's list is left as it came in, yet the question still counts in asked.
    void CollectNextActions(std::vector<SHintAction>& actions) override {
        ++asked;
        if (!script.empty()) {
            actions = script.front();
            script.erase(script.begin());
        }
    }
    std::vector<std::vector<SHintAction>> script;
    int asked = 0;
};

class ZoomStub final : public IZoomScene {
public:
    bool IsContentOpen() const override { return true; }
    std::shared_ptr<IHierarchyObject> GetCurrentOpenContent() const override { return content.lock(); }
    // Weak, so the stub does not keep a scene object alive; once the object is gone
    // GetCurrentOpenContent answers null.
    std::weak_ptr<IHierarchyObject> content;
};

// Counts the frames actually handed to the renderer, which tells a skipped Render from a drawn
// one.
class CountingRenderer final : public TStubGfxRenderer {
public:
    bool RenderFrame() override {
        ++frames;
        return true;
    }
    int frames = 0;
};

// The two using lines make the members public here. Case lambdas reach them through a DialogsTest
// reference, and a test class derived from the fixture could not touch protected members that way.
class DialogsTest : public GameContentFixture {
public:
    using GameContentFixture::EntryOf;
    using GameContentFixture::m_project;

    void SetUp() override {
        GameContentFixture::SetUp();
        // The input, cursor and sound services are in place before Build, so whatever the project
        // does while it is built and first run already meets the recording ones.
        m_input = CNewInput::Create();
        ASSERT_NE(m_input, nullptr);
        m_root.Services().input = m_input;
        m_root.Services().cursor = m_cursor;
        m_root.Services().soundManager = m_sound;
        IInventory::SetInstance(m_inventory);
        // The first table gives the project's entries, the second the objects of each map file.
        // Content types matter for the dialog search: Dialogs has none set and serves type 0,
        // BonusDialogs is type 1, and Bonus is type 2 with no dialogs of its own.
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Dialogs", "CProject_Dialogs", {{"Filename", "dialogs.map"}}},
               {"BonusDialogs", "CProject_Dialogs", {{"Filename", "bonusdialogs.map"}, {"Content Type", "1"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}},
               {"Main/B", "CProject_Location", {{"Filename", "b.map"}}},
               {"Main/NoMenu", "CProject_Location", {{"Filename", "nomenu.map"}}},
               {"Main/Cut", "CProject_CutScene", {{"Filename", "cut.map"}}},
               {"Bonus", "CProject_GameContent", {{"Content Type", "2"}}},
               {"Bonus/Extra", "CProject_Location", {{"Filename", "extra.map"}}}},
              {{"menu.map", {{"Scene", "CBaseScene2D", {}}}},
               {"dialogs.map",
                {{"InGameMenu", "CInGameMenuDialog", {}},
                 {"Quit", "CQuestionQuitDialog", {}},
                 {"Options", "COptionsDialog", {}},
                 {"Info", "TDlgInfo", {}},
                 {"Confirm", "TDlgConfirm", {}},
                 {"Message", "CInfoDialog", {}},
                 {"Question", "CQuestionDialog", {}},
                 {"PlayingMode", "CPlayingModeDialog", {}}}},
               {"bonusdialogs.map", {{"BonusOptions", "COptionsDialog", {}}}},
               {"a.map",
                {{"Scene", "CBaseScene2D", {}},
                 {"Target", "TDlgTarget", {}},
                 {"Item", "CHierarchyObject", {}},
                 {"Requester", "TDlgRequester", {}},
                 {"Close", "CHierarchyObject2D", {}}}},
               {"b.map", {{"Scene", "CBaseScene2D", {}}, {"Fader", "TDlgFader", {{"Direction", "1"}}}}},
               {"nomenu.map", {{"Scene", "CBaseScene2D", {}}}},
               {"cut.map", {{"Scene", "CBaseScene2D", {}}, {"Invoker", "TDlgInvoker", {}}}},
               {"extra.map", {{"Scene", "CBaseScene2D", {}}}}});
        m_project->realDialogs = true;
        // The entry differs from A and B by this flag, so the Escape case on it shows the effect
        // of the flag.
        std::dynamic_pointer_cast<CProject_Location>(EntryOf("NoMenu"))->SetInGameMenuDisabled(true);
        // Asking for the hierarchy here also makes sure it exists before a test shows one of its
        // dialogs.
        m_dialogs = m_project->GetDialogHierarchy(0);
        ASSERT_NE(m_dialogs, nullptr);
        // The pointers are taken now, while every dialog still hangs under the root of its own
        // hierarchy. A shown dialog may sit elsewhere, where a search from this root would miss
        // it.
        for (const char* name :
             {"InGameMenu", "Quit", "Options", "Info", "Confirm", "Message", "Question", "PlayingMode"})
            m_byName[name] = In<CDialog>(m_dialogs, name);
    }
    void TearDown() override {
        // These instances are global and would outlive the fixture. They are cleared here and not
        // at the end of a test, so a test that an ASSERT leaves early still leaves nothing behind
        // for the next one.
        IInventory::SetInstance(nullptr);
        IHUD::SetInstance(nullptr);
        IHintSystem::SetInstance(nullptr);
        IZoomScene::SetActive(nullptr);
        GameContentFixture::TearDown();
        // The services go after the base fixture's TearDown, so they are still there while it
        // takes its own objects apart.
        m_root.Services().input.reset();
        m_root.Services().cursor.reset();
        m_root.Services().soundManager.reset();
        m_root.Services().gfxRenderer.reset();
    }

    // The jump is requested, then two frames carry it out. The ASSERT returns from Go alone: the
    // calling test records the failure but runs on.
    void Go(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        Frames(2);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf(entry));
    }
    // With the default step 12 frames make 0.2 s, enough to outlast the 0.125 s fade of a dialog;
    // many waits below are built on this.
    void Frames(int count, double step = 1.0 / 60) {
        for (int i = 0; i < count; ++i)
            m_project->Update(step);
    }
    // One frame in which the key goes down, then one in which it goes up.
    void Press(int32_t key) {
        // The queue merely stores the key; the frame that follows reads it. One press therefore
        // also moves time on by 2/60 s, about 0.033 s, which counts towards a running fade.
        m_input->GetQueue()->OnKeyDown(key, 0);
        Frames(1);
        m_input->GetQueue()->OnKeyUp(key, 0);
        Frames(1);
    }
    // Gives null both for a missing child and for a child of another type, so a typing error in a
    // name shows up as a null pointer.
    template <typename T>
    std::shared_ptr<T> In(const std::shared_ptr<CHierarchy>& h, const std::string& name) {
        return std::dynamic_pointer_cast<T>(h->GetRoot()->FindChild(name));
    }
    // A dialog of the dialogs hierarchy by name, wherever it is shown now.
    std::shared_ptr<CDialog> Dialog(const std::string& name) {
        // Knows the eight names captured in SetUp; any other name, BonusOptions among them, gives
        // null.
        auto found = m_byName.find(name);
        return found == m_byName.end() ? nullptr : found->second;
    }
    std::shared_ptr<CHierarchy> Current() { return m_project->GetCurrentHierarchy(); }
    // Gives an empty string both without a hierarchy and without an open dialog, so "" in the
    // tables means that nothing is on top.
    std::string TopClass() {
        std::shared_ptr<CWidget> top = Current() ? Current()->GetTopDialog() : nullptr;
        return top ? top->GetTypeInfo()->GetName() : std::string();
    }
    CActiveWidgetsFilter& Filter() { return m_input->GetWidgetsInputManager()->GetFilter(); }
    // The result points at an entry of the filter itself, so ask again after the rules may have
    // changed, as the menu test does once the menu is hidden.
    const CActiveWidgetsFilter::SEntry* FilterEntry(int32_t key) {
        for (const CActiveWidgetsFilter::SEntry& entry : Filter().GetEntries())
            if (entry.key == key)
                return &entry;
        return nullptr;
    }

    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<RecordingCursor> m_cursor = std::make_shared<RecordingCursor>();
    std::shared_ptr<RecordingSound> m_sound = std::make_shared<RecordingSound>();
    std::shared_ptr<HeldItemInventory> m_inventory = std::make_shared<HeldItemInventory>();
    std::shared_ptr<CHierarchy> m_dialogs;
    std::map<std::string, std::shared_ptr<CDialog>> m_byName;
};

// Runs each case in two looks: right after the action, and 0.2 s later when a closing fade is
// over. A dialog that is closing still counts as the top one at the first look.
TEST_F(DialogsTest, EscapeBackAndMenuOpenOrCloseTheRightDialog) {
    enum EAction { ESCAPE, BACK, MENU, FOCUS_LOSS };
    struct SCase {
        const char* name;
        const char* entry;
        // A null function means nothing to prepare; the loop tests it before the call, since
        // calling an empty std::function throws.
        std::function<void(DialogsTest&)> prepare;
        EAction action;
        std::string topAfter; // the top dialog's class after the action
        std::string topLater; // and after a further 0.2 s
    };
    // A fade time of zero has the dialog fully open at once. With a fade-in the key would come too
    // early and be ignored.
    auto openInfo = [](DialogsTest& t) { t.Dialog("Info")->ShowDialog(t.Current(), 0.0f); };
    const SCase cases[] = {
        {"escape in a location opens the menu", "A", nullptr, ESCAPE, "CInGameMenuDialog", "CInGameMenuDialog"},
        {"a location with Disable InGameMenu", "NoMenu", nullptr, ESCAPE, "", ""},
        {"a switch in progress", "B",
         [](DialogsTest& t) {
             // Go has already settled on B, whose fader never ends its fade, so this jump to A
             // stays halfway. The ASSERT leaves just the lambda, not the test.
             t.m_project->JumpTo(t.EntryOf("A"));
             t.Frames(1);
             ASSERT_TRUE(t.m_project->IsSwitchInProgress());
         },
         ESCAPE, "", ""},
        {"escape closes a cancellable dialog after 0.125 s and opens no menu", "A", openInfo, ESCAPE, "TDlgInfo", ""},
        {"back closes a cancellable dialog", "A", openInfo, BACK, "TDlgInfo", ""},
        {"menu over an open dialog does nothing", "A", openInfo, MENU, "TDlgInfo", "TDlgInfo"},
        {"back in the main menu asks to quit", "Menu", nullptr, BACK, "CQuestionQuitDialog", "CQuestionQuitDialog"},
        {"menu in the main menu opens the options", "Menu", nullptr, MENU, "COptionsDialog", "COptionsDialog"},
        {"escape in the main menu opens nothing", "Menu", nullptr, ESCAPE, "", ""},
        {"a focus loss in a location opens the menu at once", "A", nullptr, FOCUS_LOSS, "CInGameMenuDialog",
         "CInGameMenuDialog"},
        {"a focus loss over an open dialog opens no menu", "A", openInfo, FOCUS_LOSS, "TDlgInfo", "TDlgInfo"},
        {"back in a cut-scene opens nothing", "Cut", nullptr, BACK, "", ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Go(c.entry);
        if (c.prepare)
            c.prepare(*this);
        switch (c.action) {
        case ESCAPE:
            // Escape takes the whole way through the input queue and two frames. Back and Menu are
            // handed straight to the project's handler with no frame between, so their first look
            // is immediate.
            Press(23);
            break;
        case BACK:
            m_project->OnInputKeyDown(132, 0);
            break;
        case MENU:
            m_project->OnInputKeyDown(133, 0);
            break;
        case FOCUS_LOSS:
            // Passing true shows the menu without a fade, which the IsFading check relies on. Over
            // an open Info dialog the same call must change nothing.
            m_project->ShowInGameMenu(true);
            m_project->SetActive(false);
            break;
        }
        EXPECT_EQ(TopClass(), c.topAfter);
        if (c.action == FOCUS_LOSS && !c.topAfter.empty()) {
            EXPECT_FALSE(Current()->GetTopDialog()->IsFading());
        }
        // Takes back the focus loss before time moves on; for the other cases it repeats the state
        // they are already in.
        m_project->SetActive(true);
        Frames(12);
        EXPECT_EQ(TopClass(), c.topLater);
        // Back to a clean state for the next case.
        if (Current())
            Current()->CloseDialogsDownTo(nullptr, true, 0.0f);
        Frames(1);
        // Needed after the B case: its fader will not report an end, so the test does, and the
        // switch to A completes. Otherwise the next Go would begin with a switch still pending.
        if (m_project->IsSwitchInProgress())
            m_project->NotifyOnFadeOutEnd();
        Frames(2);
        ASSERT_EQ(TopClass(), "");
    }
    // The cancels reached the dialog with the result 1 (a cancel), once per
    // key, and the confirmation key does nothing to a plain dialog.
    auto info = std::dynamic_pointer_cast<TDlgInfo>(Dialog("Info"));
    // A lower bound, because one Info object serves all cases: the Escape case and the Back case
    // give one cancel each, and the counter is not reset in between.
    EXPECT_GE(info->cancels, 2);
    EXPECT_EQ(info->accepts, 0);
}

TEST_F(DialogsTest, EnterConfirmsOnlyADialogThatAcceptsItAndBackFinishesAPlayingCutScene) {
    Go("A");
    // Both dialogs get the same steps, and the expectation comes from AcceptsOnReturn: Info stays
    // open with 0 accepts, Confirm has 1 accept and is gone after 12 frames.
    for (const char* name : {"Info", "Confirm"}) {
        auto dialog = std::dynamic_pointer_cast<TDlgInfo>(Dialog(name));
        dialog->ShowDialog(Current(), 0.0f);
        Press(19);
        Frames(12);
        const bool confirms = dialog->AcceptsOnReturn();
        EXPECT_EQ(dialog->accepts, confirms ? 1 : 0) << name;
        EXPECT_EQ(TopClass(), confirms ? "" : "TDlgInfo") << name;
        // Info is still open at this point and would lie under Confirm in the next round.
        Current()->CloseDialogsDownTo(nullptr, true, 0.0f);
        Frames(1);
    }

    Go("Cut");
    auto invoker = In<TDlgInvoker>(Current(), "Invoker");
    m_project->OnInputKeyDown(132, 0);
    // Checked without a frame in between, so the animations must be finished inside the key
    // handler itself, not in a later update.
    EXPECT_EQ(invoker->finishes, 1);
    m_project->OnInputKeyDown(132, 0); // no longer playing
    EXPECT_EQ(invoker->finishes, 1);
    EXPECT_EQ(TopClass(), "");
}

// Presses each key three times: during the fade-in, when the dialog is fully open, and during the
// fade-out. Exactly the middle press may be answered.
TEST_F(DialogsTest, ReturnAcceptsMessageDialogsOnceEscapeCancelsThemAndPlayingModeIgnoresReturn) {
    Go("A");
    struct SCase {
        const char* dialog;
        int32_t key;
        int accepted;
        int cancelled;
    };
    // Key 23 is Escape and 19 is Return, as in the tests above. PlayingMode with 19 expects no
    // answer at all, so that dialog must still be open at the end.
    const SCase cases[] = {
        {"Message", 23, 0, 1},  {"Message", 19, 1, 0},     {"Question", 19, 1, 0},
        {"Question", 23, 0, 1}, {"PlayingMode", 19, 0, 0}, {"PlayingMode", 23, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + " " + std::to_string(c.key));
        // A new object per case starts from zero and takes the place of a reset. It lives in the
        // dialogs hierarchy, beside the dialogs it listens to.
        auto answers =
            std::dynamic_pointer_cast<TDlgAnswers>(m_dialogs->CreateNamedObject("Answers", "TDlgAnswers", nullptr));
        ASSERT_NE(answers, nullptr);
        std::shared_ptr<CDialog> dialog = Dialog(c.dialog);
        ASSERT_NE(dialog, nullptr);
        dialog->ConnectTrigger("OnAccept", answers, "Accepted");
        dialog->ConnectTrigger("OnCancel", answers, "Cancelled");
        dialog->ShowDialog(Current(), 0.125f);
        // Nothing while it fades in.
        Press(c.key);
        EXPECT_EQ(answers->accepted + answers->cancelled, 0);
        // The early press used 0.033 s of the 0.125 s fade; these 12 frames bring the total to
        // about 0.233 s, so the dialog is certainly open before the next key.
        Frames(12);
        ASSERT_FALSE(dialog->IsFading());
        // The key, and again while the dialog fades out.
        Press(c.key);
        // Just 0.033 s of the closing fade has passed, so this key meets a dialog on its way out.
        // A second answer would make the counts 2 instead of 1.
        Press(c.key);
        EXPECT_EQ(answers->accepted, c.accepted);
        EXPECT_EQ(answers->cancelled, c.cancelled);
        Frames(12);
        // The sum is taken first, then the choice: an answered dialog must be gone, one without an
        // answer must still be on top.
        EXPECT_EQ(TopClass(), c.accepted + c.cancelled ? "" : dialog->GetClassName());
        Current()->CloseDialogsDownTo(nullptr, true, 0.0f);
        Frames(1);
        // The dialogs outlive the case, and Message and the others are used again, so the
        // connections go before their target is deleted.
        dialog->DisconnectTrigger("OnAccept", answers, "Accepted");
        dialog->DisconnectTrigger("OnCancel", answers, "Cancelled");
        m_dialogs->DeleteObject(answers);
    }
}

// Follows the number of open dialogs from 0 to 2 and back. The side effects belong to the steps 0
// to 1 and 1 to 0; the second dialog must add nothing.
TEST_F(DialogsTest, TheFirstDialogInAGameEntersDialogModeAndTheLastLeavesIt) {
    auto listener =
        std::dynamic_pointer_cast<TDlgListener>(m_dialogs->CreateNamedObject("Listener", "TDlgListener", nullptr));
    ASSERT_NE(listener, nullptr);
    m_project->ConnectTrigger("OnOpenDialog", listener, "Opened");
    m_project->ConnectTrigger("OnShowDialog", listener, "Shown");
    m_project->ConnectTrigger("OnHideDialog", listener, "Hidden");

    Go("A");
    Dialog("Info")->ShowDialog(Current(), 0.0f);
    Dialog("Options")->ShowDialog(Current(), 0.0f);
    // Two dialogs are open by now, yet each list has a single element, which shows that Options
    // did not enter dialog mode a second time.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"OnOpenDialog"}));
    EXPECT_EQ(m_cursor->dialogLayer, (std::vector<std::string>{"Default"}));
    EXPECT_EQ(m_sound->pauses, (std::vector<bool>{true}));
    EXPECT_EQ(m_inventory->drops, 1);
    EXPECT_TRUE(Filter().GetDialogFlag());

    // With Info still open underneath, the flag must survive; it falls when the last dialog goes.
    Dialog("Options")->Hide();
    EXPECT_TRUE(Filter().GetDialogFlag());
    Dialog("Info")->Hide();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"OnOpenDialog", "OnHideDialog"}));
    EXPECT_EQ(m_cursor->dialogLayer, (std::vector<std::string>{"Default", ""}));
    EXPECT_EQ(m_sound->pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Filter().GetDialogFlag());

    // Outside a game only the events fire (the game saved on the way out
    // paused every sound once).
    listener->heard.clear();
    // The listener's list was emptied but the sound list was not, so the pause made on leaving the
    // game stays visible as the third element.
    Go("Menu");
    EXPECT_EQ(m_sound->pauses, (std::vector<bool>{true, false, true}));
    Dialog("Quit")->ShowDialog(Current(), 0.0f);
    Dialog("Quit")->Hide();
    // The opening event differs by place: OnShowDialog in the menu, OnOpenDialog in a location.
    // The closing event is the same in both.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"OnShowDialog", "OnHideDialog"}));
    EXPECT_EQ(m_sound->pauses.size(), 3u);
    EXPECT_EQ(m_inventory->drops, 1);
}

// The search starts at the type of the current content and goes down to 0, and the first dialog of
// the class wins. From type 2 that gives BonusOptions of type 1 before Options of type 0.
TEST_F(DialogsTest, DialogsAreFoundForTheContentTypeOrBelow) {
    // Without a content: type 0.
    EXPECT_EQ(m_project->GetDialogByClass("COptionsDialog"), Dialog("Options"));
    EXPECT_EQ(m_project->GetDialogByClass("NoSuchClass"), nullptr);
    // Type 2 has no dialogs: type 1's options dialog comes first, the quit
    // question from type 0.
    Go("Extra");
    // Fetched by its own type, because the captured names cover just the dialogs of type 0.
    std::shared_ptr<CHierarchy> bonus = m_project->GetDialogHierarchy(1);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(m_project->GetDialogByClass("COptionsDialog"), In<CDialog>(bonus, "BonusOptions"));
    EXPECT_EQ(m_project->GetDialogByClass("CQuestionQuitDialog"), Dialog("Quit"));
    EXPECT_EQ(m_project->GetInGameMenuDialog(), Dialog("InGameMenu"));
}

TEST_F(DialogsTest, TheMenuFreezesTheSceneWhileDialogsAnimateAndHidingItClearsTheFilter) {
    Go("A");
    std::shared_ptr<CDialog> menu = Dialog("InGameMenu");
    // Passing false lets the menu fade in, which the alpha check further down needs.
    m_project->ShowInGameMenu(false);
    ASSERT_EQ(TopClass(), "CInGameMenuDialog");
    const CActiveWidgetsFilter::SEntry* entry = FilterEntry(WIDGET_CATEGORY_INGAMEDIALOG);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->allowedClasses, (std::vector<std::string>{"CHierarchyObject"}));

    // The menu fades in over 0.125 s while the scene gets step 0.
    m_project->Update(0.05);
    EXPECT_TRUE(m_project->IsPausedByDialog());
    EXPECT_FLOAT_EQ(Current()->GetLastStep(), 0.0f);
    // After one step of 0.05 s out of 0.125 s the alpha is 0.05 / 0.125 = 0.4. The dialog thus
    // gets the real step while the scene's last step is 0.
    EXPECT_NEAR(menu->GetColor().a, 0.4f, 0.01f);
    // Three more steps bring the total to 0.2 s, past the end of the fade.
    Frames(3, 0.05);
    EXPECT_FALSE(menu->IsFading());

    // Another dialog over the menu; hiding the menu clears the in-game
    // dialog rules although a dialog stays open, and drops the connection.
    Dialog("Info")->ShowDialog(Current(), 0.0f);
    menu->Hide();
    EXPECT_EQ(TopClass(), "TDlgInfo");
    entry = FilterEntry(WIDGET_CATEGORY_INGAMEDIALOG);
    // A removed entry and an entry with no allowed classes both count as cleared, so the check
    // accepts either.
    EXPECT_TRUE(entry == nullptr || entry->allowedClasses.empty());
    EXPECT_EQ(menu->GetTrigger("OnHide")->GetHandlerCount(), 0u);

    // Any other dialog leaves the scene running.
    m_project->Update(0.05);
    EXPECT_FALSE(m_project->IsPausedByDialog());
    EXPECT_FLOAT_EQ(Current()->GetLastStep(), 0.05f);
}

// --- fast-forward ------------------------------------------------------------------------------

class FastForwardTest : public DialogsTest {
protected:
    // The HUD and the hints go in before the jump to A, and the target and the requester are
    // looked up after it, since they are objects of A's own map. The base TearDown clears both
    // global instances.
    void SetUp() override {
        DialogsTest::SetUp();
        IHUD::SetInstance(m_hud);
        IHintSystem::SetInstance(m_hints);
        Go("A");
        m_target = In<TDlgTarget>(Current(), "Target");
        m_requester = In<TDlgRequester>(Current(), "Requester");
    }
    // The object is the target throughout; the item is the child named Item, or null when the
    // action needs none.
    SHintAction Action(int32_t kind, bool withItem = false) {
        return SHintAction{kind, m_target, withItem ? Current()->GetRoot()->FindChild("Item") : nullptr};
    }
    void Start(bool withResources = true) { m_project->RequestFastForward(m_requester, withResources); }
    // Frames until the run ends (at most limit); the frames it took.
    int RunOut(int limit = 100) {
        // Counts from 1, so a run that ends in its first frame gives 1. A run still going after
        // the limit gives -1, which keeps a broken stop rule from hanging the test.
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (!m_project->IsFastForwarding())
                return i;
        }
        return -1;
    }

    std::shared_ptr<StubHUD> m_hud = std::make_shared<StubHUD>();
    std::shared_ptr<ScriptedHints> m_hints = std::make_shared<ScriptedHints>();
    std::shared_ptr<TDlgTarget> m_target;
    std::shared_ptr<TDlgRequester> m_requester;
};

TEST_F(FastForwardTest, ElevenEmptyAnswersInARowEndTheRunAndAnAnswerRestartsTheCount) {
    Start();
    // One question is asked per frame, so the number of frames and the number of questions agree.
    EXPECT_EQ(RunOut(), 11);
    EXPECT_EQ(m_hints->asked, 11);

    // Ten empty answers, one action, then eleven more empty answers.
    m_hints->script.assign(10, {});
    m_hints->script.push_back({Action(0)});
    m_hints->asked = 0;
    Start();
    // Ten empty answers do not end the run, the action sets the count back to zero, and eleven
    // more do: 10 + 1 + 11 = 22 frames.
    EXPECT_EQ(RunOut(), 22);
    EXPECT_EQ(m_target->done, (std::vector<std::string>{"click"}));

    // A HUD that is not available counts as an empty answer.
    m_hud->available = false;
    m_hints->script.assign(3, {Action(0)});
    Start();
    EXPECT_EQ(RunOut(), 11);
    // Three actions were ready in the script, but the list still holds just the click from the run
    // before.
    EXPECT_EQ(m_target->done.size(), 1u);
}

TEST_F(FastForwardTest, StopConditionsAMissingHUDOrLeavingTheContentEndTheRunBeforeAnyAction) {
    // Gives each run an action it could perform, so an empty record proves that it stopped first
    // and not that there was nothing to do.
    m_hints->script.assign(5, {Action(0)});
    m_requester->stop = true;
    Start();
    EXPECT_EQ(RunOut(), 1);
    EXPECT_TRUE(m_target->done.empty());

    m_requester->stop = false;
    IHUD::SetInstance(nullptr);
    Start();
    EXPECT_EQ(RunOut(), 1);
    EXPECT_TRUE(m_target->done.empty());

    IHUD::SetInstance(m_hud);
    Start();
    // Released after the request and before the first frame, so it is the running fast-forward
    // that has to notice the missing content.
    m_project->ReleaseGameContent();
    EXPECT_EQ(RunOut(), 1);
    EXPECT_TRUE(m_target->done.empty());
    // Covers the three runs together: every one of them ended before the hint system was asked.
    EXPECT_EQ(m_hints->asked, 0);
}

TEST_F(FastForwardTest, TheLastActionIsPerformedByItsKind) {
    auto zoom = std::make_shared<ZoomStub>();
    IZoomScene::SetActive(zoom);
    auto close = std::dynamic_pointer_cast<CVisibleObject>(Current()->GetRoot()->FindChild("Close"));
    ASSERT_NE(close, nullptr);
    zoom->content = close;
    struct SCase {
        int32_t kind;
        bool withItem;
        std::vector<std::string> done;
        int zoomHides;
        bool goesOn;
    };
    // Kinds 0, 2, 5 and 7 click, 1, 3 and 6 use the item, 4 activates, 8 hides the open zoom
    // content and leaves the target alone, and 10 ends the run without an action.
    const SCase cases[] = {
        {0, false, {"click"}, 0, true},   {1, true, {"use Item"}, 0, true},  {2, false, {"click"}, 0, true},
        {3, true, {"use Item"}, 0, true}, {4, false, {"activate"}, 0, true}, {5, false, {"click"}, 0, true},
        {6, true, {"use Item"}, 0, true}, {7, false, {"click"}, 0, true},    {8, false, {}, 1, true},
        {10, false, {}, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.kind);
        m_target->done.clear();
        // Kind 8 hides this object, so it is shown again before each case; otherwise the next
        // visibility check would fail for the wrong reason.
        close->Show();
        // The first action of the list is passed over.
        m_hints->script = {{Action(4), Action(c.kind, c.withItem)}};
        Start();
        Frames(1);
        // The leading kind 4 would have left "activate" in the list. Kind 0 expects "click" alone,
        // and kind 4 expects a single "activate", so just the last action ran.
        EXPECT_EQ(m_target->done, c.done);
        EXPECT_EQ(close->IsVisibleFlagSet(), c.zoomHides == 0);
        EXPECT_EQ(m_project->IsFastForwarding(), c.goesOn);
        // Ends the runs that go on, since every case has to start a new one; for kind 10 the run
        // is over already.
        m_requester->stop = true;
        Frames(1);
        m_requester->stop = false;
        ASSERT_FALSE(m_project->IsFastForwarding());
    }
}

TEST_F(FastForwardTest, WithoutResourcesNothingIsDrawnUntilTheEndWhenTheHierarchyIsActivated) {
    auto renderer = std::make_shared<CountingRenderer>();
    m_root.Services().gfxRenderer = renderer;
    // Switched off first, so that the activation at the end of the run can be seen as a change.
    Current()->Deactivate();
    Start(false);
    // Neither the input reset nor the dialog step runs: Escape opens no menu.
    for (int i = 0; i < 5; ++i) {
        m_input->GetQueue()->OnKeyDown(23, 0);
        Frames(1);
        m_input->GetQueue()->OnKeyUp(23, 0);
        // Render is called after each frame, as a main loop would, and the count of zero below
        // shows that it drew nothing while the run went on.
        m_project->Render();
    }
    EXPECT_EQ(renderer->frames, 0);
    EXPECT_FALSE(Current()->IsActive());
    EXPECT_EQ(TopClass(), "");
    // Any positive result means the run ended within the limit; a run that does not end would give
    // -1.
    EXPECT_GT(RunOut(), 0);
    EXPECT_TRUE(Current()->IsActive());
    m_project->Render();
    // The run is over, so the same call that drew nothing before now reaches the renderer once.
    EXPECT_EQ(renderer->frames, 1);

    // With resources the frames are drawn throughout.
    Start(true);
    m_project->Render();
    EXPECT_EQ(renderer->frames, 2);
    // Saves are refused while the run goes on.
    m_project->RequestSave();
    EXPECT_FALSE(m_project->IsSaveRequested());
    m_root.Services().gfxRenderer.reset();
}

} // namespace ProjectDialogsTest_
} // namespace Orvex
