// Dialogs over real hierarchies, 2D scenes, panels and the dialog stack:
// where a shown dialog goes and where it comes back, its fades, the closing
// protocol, its buttons and its screen background, and the actions that
// show and hide it.
#include "gui/widgets/PanelTestSupport.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Trigger.h"
#include "game/logic/actions/DialogActions.h"
#include "gui/dialogs/Dialog.h"
#include "gui/dialogs/IProfileDialog.h"
#include "gui/dialogs/MessageDialogs.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/WideScene2D.h"

#include <functional>

namespace Orvex {

// A dialog that logs its hooks and whether it was still on its hierarchy's
// dialog stack when they ran.
class TLogDialog : public CQuestionDialog {
    ORVEX_CLASS(TLogDialog, CQuestionDialog)
public:
    void OnCancelled() override { Note("cancelled"); }
    void OnAccepted() override { Note("accepted"); }

private:
    void Note(const char* what) {
        bool onStack = false;
        if (auto stack = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy())) {
            std::vector<std::shared_ptr<CWidget>> open;
            stack->FindInDialogStack(GetClassName(), open);
            for (const auto& entry : open)
                onStack = onStack || entry.get() == this;
        }
        WidgetTest::Log().push_back(GetName() + " " + what + (onStack ? " on the stack" : " off the stack"));
    }
};
ORVEX_REGISTER_CLASS(TLogDialog, 0) {}

// The current profile dialog of the deletion question.
class TProfiles final : public IProfileDialog {
public:
    bool DeleteSelectedProfile(const std::shared_ptr<IHierarchy>& over) override {
        WidgetTest::Log().push_back(std::string("delete profile") + (over ? " over a hierarchy" : ""));
        return true;
    }
    bool RunProfileCheck(const std::shared_ptr<IHierarchy>&) override { return false; }
};

namespace DialogTest_ {

using namespace WidgetTest;

// Image drawables that record what they are given, and a running draw-order
// counter.
class TDialogRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TImage>(); }
    uint32_t NextDrawOrder() override { return ++order; }
    uint32_t order = 0;
};

class DialogFixture : public WidgetFixture {
public:
    void SetUp() override {
        WidgetFixture::SetUp();
        Root().Services().gfxRenderer = renderer;
        other = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(false));
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override {
        other->Unload();
        other.reset();
        WidgetFixture::TearDown();
        Root().Services().gfxRenderer.reset();
        IProfileDialog::SetCurrent(nullptr);
    }

    // A dialog of the class in the hierarchy (under the parent, else the
    // root) at (200, 100), 300 x 200; its "OnCancel", "OnAccept" and
    // "OnDialogHide" triggers and its "OnCancel" and "OnAccept" actions are
    // logged.
    template <class T = CDialog>
    std::shared_ptr<T> MakeDialog(const std::string& name, const std::string& cls,
                                  const std::shared_ptr<CHierarchy>& in,
                                  const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto dialog = std::dynamic_pointer_cast<T>(in->CreateNamedObject(name, cls, parent ? parent : in->GetRoot()));
        EXPECT_NE(dialog, nullptr) << name;
        if (!dialog)
            return dialog;
        dialog->SetPosition(vec2{200.0f, 100.0f});
        dialog->SetWidth(300.0f);
        dialog->SetHeight(200.0f);
        dialog->Hide();
        for (const char* event : {"OnCancel", "OnAccept", "OnDialogHide"}) {
            std::shared_ptr<IHierarchyObject> recorder = hierarchy->GetRoot()->FindChild(event);
            if (!recorder)
                recorder = hierarchy->CreateNamedObject(event, "TRecorder", hierarchy->GetRoot());
            EXPECT_TRUE(dialog->ConnectTrigger(event, recorder, "Heard"));
        }
        for (const char* list : {"OnCancel", "OnAccept"}) {
            auto action = std::make_shared<TRecordingAction>();
            action->owner = name + " " + list;
            action->SetNameSilently(std::string(list) + "_record");
            dialog->AddChild(action);
            action->SetParent(dialog);
        }
        return dialog;
    }
    // A 2D scene whose view starts at the origin and shows the size (the
    // screen without a project is 1024 x 768).
    std::shared_ptr<CBaseScene2D> MakeScene(const std::string& name, const std::shared_ptr<CHierarchy>& in,
                                            const std::shared_ptr<IHierarchyObject>& parent, const vec2& origin,
                                            const vec2& viewSize) {
        auto scene = std::dynamic_pointer_cast<CBaseScene2D>(in->CreateNamedObject(name, "CBaseScene2D", parent));
        EXPECT_NE(scene, nullptr);
        if (scene) {
            scene->SetViewOffset(origin);
            scene->SetViewSize(viewSize);
        }
        return scene;
    }
    static bool OnStack(const std::shared_ptr<CHierarchy>& h, const std::shared_ptr<CDialog>& dialog) {
        std::vector<std::shared_ptr<CWidget>> open;
        h->FindInDialogStack(dialog->GetClassName(), open);
        for (const auto& entry : open)
            if (entry == dialog)
                return true;
        return false;
    }
    void Run(const std::shared_ptr<CHierarchy>& h, float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f)
            h->Update(0.05f);
    }
    static Lines Without(const std::string& prefix) {
        Lines kept;
        for (const std::string& line : Log())
            if (line.rfind(prefix, 0) != 0)
                kept.push_back(line);
        return kept;
    }

    std::shared_ptr<TDialogRenderer> renderer = std::make_shared<TDialogRenderer>();
    std::shared_ptr<CHierarchy> other;
};

// --- showing and hiding ----------------------------------------------------------------------

TEST_F(DialogFixture, ShowingPlacesTheDialogInTheTargetsTopmostSceneAndHidingBringsItHome) {
    struct SCase {
        const char* name;
        // Builds the target; answers it.
        std::function<std::shared_ptr<CHierarchy>(DialogFixture&)> target;
        float fade;
        bool movesAway; // the dialog goes into the other hierarchy
        vec2 shownPosition;
        vec2 shownScale;
    };
    // clang-format off
    const SCase cases[] = {
        {"over its own hierarchy", [](DialogFixture& t) { return t.hierarchy; }, 0.0f, false, {200, 100}, {1, 1}},
        {"over a hierarchy without a 2D scene",
         [](DialogFixture& t) {
             t.other->CreateNamedObject("Plain", "CHierarchyObject2D", t.other->GetRoot());
             return t.other;
         },
         0.25f, false, {200, 100}, {1, 1}},
        {"from outside a 2D scene into the last scene of a zoomed hierarchy",
         [](DialogFixture& t) {
             std::shared_ptr<IHierarchyObject> root = t.other->GetRoot();
             t.MakeScene("First", t.other, root, vec2{0, 0}, vec2{1024, 768});
             std::shared_ptr<IHierarchyObject> group = t.other->CreateNamedObject("Group", "CHierarchyObject2D", root);
             // Twice as large on the screen as in the scene, scrolled.
             t.MakeScene("Last", t.other, group, vec2{40, 20}, vec2{512, 384});
             t.other->CreateNamedObject("Plain", "CHierarchyObject2D", root);
             return t.other;
         },
         0.25f, true, {140, 70}, {0.5f, 0.5f}},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = MakeDialog("D", "CDialog", hierarchy);
        dialog->SetScale(vec2{1, 1});
        std::shared_ptr<CHierarchy> target = c.target(*this);
        const std::shared_ptr<IHierarchyObject> home = dialog->GetParent();

        dialog->ShowDialog(target, c.fade);
        std::shared_ptr<CHierarchy> shownIn = std::dynamic_pointer_cast<CHierarchy>(dialog->GetHierarchy());
        EXPECT_EQ(shownIn, c.movesAway ? other : hierarchy);
        if (c.movesAway) {
            EXPECT_EQ(dialog->GetParent(), other->GetRoot()->FindChild("Group")->FindChild("Last"));
        }
        EXPECT_EQ(dialog->GetHomeHierarchy() != nullptr, target != hierarchy);
        EXPECT_TRUE(OnStack(shownIn, dialog));
        EXPECT_EQ(dialog->GetPosition(), c.shownPosition);
        EXPECT_EQ(dialog->GetScale(), c.shownScale);
        EXPECT_TRUE(dialog->IsVisibleFlagSet());
        // Fade 0: fully there at once; a fade: transparent and disabled
        // until it ends.
        EXPECT_FLOAT_EQ(dialog->GetColor().a, c.fade == 0.0f ? 1.0f : 0.0f);
        EXPECT_EQ(dialog->IsEnabled(), c.fade == 0.0f);

        // Shown again meanwhile, over either hierarchy: nothing changes.
        for (const std::shared_ptr<CHierarchy>& again : {hierarchy, other}) {
            dialog->ShowDialog(again, 0.5f);
            EXPECT_EQ(dialog->GetHierarchy(), std::static_pointer_cast<IHierarchy>(shownIn));
            EXPECT_EQ(dialog->IsFading(), c.fade != 0.0f);
            EXPECT_FLOAT_EQ(dialog->GetColor().a, c.fade == 0.0f ? 1.0f : 0.0f);
        }
        Run(shownIn, c.fade);
        EXPECT_FALSE(dialog->IsFading());
        EXPECT_FLOAT_EQ(dialog->GetColor().a, 1.0f);
        EXPECT_TRUE(dialog->IsEnabled());

        dialog->Hide();
        EXPECT_FALSE(OnStack(shownIn, dialog));
        EXPECT_EQ(dialog->GetHierarchy(), std::static_pointer_cast<IHierarchy>(hierarchy));
        EXPECT_EQ(dialog->GetParent(), home);
        EXPECT_EQ(dialog->GetHomeHierarchy(), nullptr);
        EXPECT_EQ(dialog->GetPosition(), (vec2{200, 100}));
        EXPECT_EQ(dialog->GetScale(), (vec2{1, 1}));

        hierarchy->DeleteObject(dialog);
        other->Unload();
        other = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(false));
    }
}

TEST_F(DialogFixture, ADialogInsideASceneKeepsItsPlaceOnTheScreenInAnotherScene) {
    std::shared_ptr<CBaseScene2D> own = MakeScene("Own", hierarchy, hierarchy->GetRoot(), vec2{0, 0}, vec2{1024, 768});
    auto dialog = MakeDialog("D", "CDialog", hierarchy, own);
    MakeScene("Target", other, other->GetRoot(), vec2{100, 0}, vec2{2048, 1536});
    dialog->ShowDialog(other, 0.0f);
    // Half as large in a scene that shows twice as much: the same pixels.
    EXPECT_EQ(dialog->GetScale(), (vec2{2, 2}));
    EXPECT_EQ(dialog->GetPosition(), (vec2{100 + 400, 200}));
    EXPECT_EQ(dialog->GetWorldPosition(), (vec2{200, 100}));
    dialog->Hide();
    EXPECT_EQ(dialog->GetHierarchy(), std::static_pointer_cast<IHierarchy>(hierarchy));
    // Home again inside its own scene, where its drawables live, so a second
    // showing looks as the first.
    EXPECT_EQ(dialog->GetParent(), std::static_pointer_cast<IHierarchyObject>(own));
    dialog->ShowDialog(other, 0.0f);
    EXPECT_EQ(dialog->GetWorldPosition(), (vec2{200, 100}));
    dialog->Hide();
    EXPECT_EQ(dialog->GetParent(), std::static_pointer_cast<IHierarchyObject>(own));
    EXPECT_EQ(dialog->GetPosition(), (vec2{200, 100}));
}

// A wide scene painted at 1280 x 768 on a 4:3 screen shows its middle,
// from x 128: an information dialog inside it, shown and closed again and
// again, sits in the same place each time and gets its authored "Position"
// and "Scale" back exactly each time it closes.
TEST_F(DialogFixture, ADialogInAWideSceneKeepsItsPlaceAndScaleOverRepeatedShowings) {
    struct TWideProject final : public ISceneProject {
        vec2 GetBaseResolution() const override { return vec2{1280, 768}; }
        vec2 GetScreenSize() const override { return vec2{1024, 768}; }
        bool IsWidescreen() const override { return false; }
        bool IsWidescreenProject() const override { return true; }
        bool QueryStateFlag() const override { return false; }
    };
    auto project = std::make_shared<TWideProject>();
    SetSceneProject(project);
    auto scene = std::dynamic_pointer_cast<CWideScene2D>(
        hierarchy->CreateNamedObject("Wide", "CWideScene2D", hierarchy->GetRoot()));
    ASSERT_NE(scene, nullptr);
    scene->OnLoaded();
    ASSERT_EQ(scene->GetViewOrigin(), (vec2{128, 0})) << "the middle of the painting";
    auto dialog = MakeDialog<CInfoDialog>("Info", "CInfoDialog", hierarchy, scene);
    ASSERT_NE(dialog, nullptr);
    const vec2 authoredScale{0.5f, 0.5f};
    dialog->SetPosition(vec2{100, 50});
    dialog->SetScale(authoredScale);
    vec2 firstShown;
    for (int showing = 0; showing < 3; ++showing) {
        SCOPED_TRACE(showing);
        dialog->ShowDialog(hierarchy, 0.0f);
        EXPECT_TRUE(OnStack(hierarchy, dialog));
        if (showing == 0)
            firstShown = dialog->GetPosition();
        EXPECT_EQ(dialog->GetPosition(), firstShown) << "the same place at every showing";
        dialog->CloseDialog(false, 0.0f);
        EXPECT_FALSE(OnStack(hierarchy, dialog));
        EXPECT_EQ(dialog->GetParent(), std::static_pointer_cast<IHierarchyObject>(scene));
        EXPECT_EQ(dialog->GetPosition(), (vec2{100, 50}));
        EXPECT_EQ(dialog->GetScale(), authoredScale);
    }
    SetSceneProject(nullptr);
}

// --- closing ---------------------------------------------------------------------------------

// Closing the bottom of three closes the two above first, each answering
// after it left the stack; a fade reaches a dialog only when it is the top,
// so all three close at once and only the bottom reports its hiding.
TEST_F(DialogFixture, ClosingTheBottomOfThreeHidesTheOthersFirstAndFadesOnlyTheTop) {
    std::vector<std::shared_ptr<TLogDialog>> open;
    for (const char* name : {"A", "B", "C"}) {
        open.push_back(MakeDialog<TLogDialog>(name, "TLogDialog", hierarchy));
        open.back()->ShowDialog(hierarchy, 0.0f);
    }
    ASSERT_EQ(hierarchy->GetDialogStackSize(), 3u);
    Log().clear();
    open[0]->CloseDialog(true, 0.5f);
    EXPECT_EQ(Log(), (Lines{"C OnCancel", "C cancelled off the stack", "C OnCancel action", //
                            "B OnCancel", "B cancelled off the stack", "B OnCancel action", //
                            "A OnCancel", "A cancelled off the stack", "A OnCancel action", //
                            "A OnDialogHide"}));
    for (const std::shared_ptr<TLogDialog>& dialog : open) {
        EXPECT_FALSE(dialog->IsVisibleFlagSet()) << dialog->GetName();
        EXPECT_FALSE(dialog->IsFading()) << dialog->GetName();
    }
    EXPECT_EQ(hierarchy->GetDialogStackSize(), 0u);

    // The top one alone fades out, on the stack until its fade ends; closed
    // again meanwhile it answers nothing a second time.
    open[0]->ShowDialog(hierarchy, 0.0f);
    Log().clear();
    open[0]->CloseDialog(true, 0.5f);
    EXPECT_EQ(Log(), (Lines{"A OnCancel", "A cancelled on the stack", "A OnCancel action", "A OnDialogHide"}));
    EXPECT_TRUE(open[0]->IsFading());
    EXPECT_EQ(hierarchy->GetTopDialog(), open[0]);
    Log().clear();
    open[0]->CloseDialog(false, 0.125f);
    EXPECT_EQ(Without("A OnDialogHide"), Lines{});
    Run(hierarchy, 0.5f);
    EXPECT_EQ(hierarchy->GetDialogStackSize(), 0u);
    EXPECT_FALSE(open[0]->IsVisibleFlagSet());
}

TEST_F(DialogFixture, ButtonsAnswerOnceAndConnectOnlyOutsideTheEditor) {
    auto question = MakeDialog<CQuestionDialog>("Q", "CQuestionDialog", hierarchy);
    auto ok = Add<CWidget>("OK", 10, 150, 100, 40, question);
    auto cancel = Add<CWidget>("Cancel", 190, 150, 100, 40, question);
    auto exit = Add<CWidget>("Exit", 280, 0, 20, 20, question);
    question->m_okWidget = ok;
    question->m_cancelWidget = cancel;
    question->m_exitWidget = exit;
    question->OnLoaded();
    question->OnLoaded(); // a second load connects nothing twice
    EXPECT_EQ(ok->GetTrigger("OnClick")->GetHandlerCount(), 1u);

    struct SCase {
        std::shared_ptr<CWidget> widget;
        Lines heard;
    };
    // clang-format off
    const SCase cases[] = {
        {ok, {"Q OnAccept", "Q OnAccept action", "Q OnDialogHide"}},
        {cancel, {"Q OnCancel", "Q OnCancel action", "Q OnDialogHide"}},
        {exit, {"Q OnCancel", "Q OnCancel action", "Q OnDialogHide"}},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.widget->GetName());
        question->ShowDialog(hierarchy, 0.0f);
        Log().clear();
        c.widget->OnMouseClick(CLICK_LEFT, vec2{});
        c.widget->OnMouseClick(CLICK_LEFT, vec2{});
        EXPECT_EQ(Without("Q OnDialogHide"), Lines(c.heard.begin(), c.heard.end() - 1));
        Run(hierarchy, 0.15f);
        EXPECT_EQ(hierarchy->GetDialogStackSize(), 0u);
    }

    // An information dialog in a hierarchy opened for editing makes no
    // connection.
    auto editor = std::dynamic_pointer_cast<CHierarchy>(Root().CreateHierarchy(true));
    auto info =
        std::dynamic_pointer_cast<CInfoDialog>(editor->CreateNamedObject("I", "CInfoDialog", editor->GetRoot()));
    ASSERT_NE(info, nullptr);
    auto button = std::dynamic_pointer_cast<CWidget>(editor->CreateNamedObject("OK", "CWidget", info));
    info->m_okWidget = button;
    info->OnLoaded();
    std::shared_ptr<CTrigger> click = button->GetTrigger("OnClick");
    EXPECT_TRUE(click == nullptr || click->GetHandlerCount() == 0u);
    editor->Unload();
}

TEST_F(DialogFixture, KeysAndHooksOfTheMessageDialogs) {
    struct SCase {
        const char* cls;
        bool acceptsOnReturn;
    };
    // clang-format off
    const SCase cases[] = {
        {"CInfoDialog", true},        {"CQuestionDialog", true},           {"CPlayingModeDialog", false},
        {"CInfoNoSoundCardDialog", true}, {"CQuestionQuitDialog", true}, {"CQuestionBackToMenuDialog", true},
        {"CDialog", false},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.cls);
        auto dialog = MakeDialog(c.cls, c.cls, hierarchy);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->AcceptsOnReturn(), c.acceptsOnReturn);
        EXPECT_TRUE(dialog->CancelsOnEscape());
    }

    // Accepting the deletion question asks the current profile dialog,
    // between the trigger and the actions; without one it only closes.
    auto question = MakeDialog<CDialog>("Delete", "CQuestionDeleteProfileDialog", hierarchy);
    question->ShowDialog(hierarchy, 0.0f);
    Log().clear();
    question->CloseDialog(false, 0.125f);
    EXPECT_EQ(Log(), (Lines{"Delete OnAccept", "Delete OnAccept action", "Delete OnDialogHide"}));
    Run(hierarchy, 0.2f);
    auto profiles = std::make_shared<TProfiles>();
    IProfileDialog::SetCurrent(profiles);
    question->ShowDialog(hierarchy, 0.0f);
    Log().clear();
    question->CloseDialog(false, 0.125f);
    EXPECT_EQ(Log(), (Lines{"Delete OnAccept", "delete profile over a hierarchy", "Delete OnAccept action",
                            "Delete OnDialogHide"}));
}

// --- the screen background ------------------------------------------------------------------

TEST_F(DialogFixture, TheScreenBackgroundFillsTheScreenBeneathTheDialogAndFollowsItsAlpha) {
    auto source = std::make_shared<TSource>();
    source->size = vec2{800, 600};
    input->SetSource(source);
    auto dialog = MakeDialog("D", "CDialog", hierarchy);
    dialog->SetTexture("panel.png");
    dialog->m_screenBackground = true;
    dialog->m_screenBackgroundColor = color{0.0f, 0.0f, 0.0f, 0.5f};
    dialog->OnLoaded();
    auto background = std::dynamic_pointer_cast<TImage>(dialog->GetScreenBackground());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->imageName, "_whiteTex.png");
    EXPECT_EQ(background->GetBlendMode(), 1);
    EXPECT_TRUE(background->IsAbsolute());
    EXPECT_FALSE(background->GetVisible());
    EXPECT_EQ(background->size, (vec2{800, 600})) << "the client area at creation";

    // Shown: the screen's size (1280 x 768 without a project), drawn first.
    dialog->ShowDialog(hierarchy, 0.0f);
    EXPECT_EQ(background->size, (vec2{1280, 768}));
    EXPECT_TRUE(background->GetVisible());
    dialog->RestampDrawOrder();
    auto own = std::dynamic_pointer_cast<TImage>(dialog->GetImage());
    ASSERT_NE(own, nullptr);
    EXPECT_LT(background->GetOrder(), own->GetOrder());
    // Its colour times the dialog's world colour.
    dialog->SetAlpha(0.5f);
    dialog->PushColorToGfx();
    EXPECT_FLOAT_EQ(background->GetColor()->a, 0.25f);
    EXPECT_FLOAT_EQ(own->GetColor()->a, 0.5f);

    dialog->Hide();
    EXPECT_FALSE(background->GetVisible());

    // Off: gone from the dialog's drawables; on again: a new one.
    dialog->FindProperty("Screen Background", "")->SetBool(false);
    EXPECT_EQ(dialog->GetScreenBackground(), nullptr);
    for (const auto& item : dialog->GetGfxItems())
        EXPECT_NE(item, std::static_pointer_cast<IGfxObject2D>(background));
    dialog->FindProperty("Screen Background", "")->SetBool(true);
    ASSERT_NE(dialog->GetScreenBackground(), nullptr);
    EXPECT_NE(dialog->GetScreenBackground(), std::static_pointer_cast<IGfxObject2D>(background));
    input->SetSource(nullptr);
}

// --- the actions -------------------------------------------------------------------------------

TEST_F(DialogFixture, TheActionsShowOverTheirOwnHierarchyAndCloseAsTold) {
    MakeScene("Scene", other, other->GetRoot(), vec2{0, 0}, vec2{1024, 768});
    auto dialog = MakeDialog("D", "CDialog", hierarchy);
    auto show = std::dynamic_pointer_cast<CShowDialogAction>(
        other->CreateNamedObject("Show", "CShowDialogAction", other->GetRoot()));
    auto hide = std::dynamic_pointer_cast<CHideDialogAction>(
        other->CreateNamedObject("Hide", "CHideDialogAction", other->GetRoot()));
    ASSERT_TRUE(show && hide);
    EXPECT_FALSE(show->DoAction());
    EXPECT_FALSE(hide->DoAction());

    show->m_dialog = dialog;
    hide->m_dialog = dialog;
    EXPECT_TRUE(show->DoAction());
    EXPECT_EQ(dialog->GetHierarchy(), std::static_pointer_cast<IHierarchy>(other));
    EXPECT_TRUE(dialog->IsFading());
    Run(other, 0.125f);
    EXPECT_FALSE(dialog->IsFading());

    for (bool cancel : {true, false}) {
        Log().clear();
        hide->m_isCancel = cancel;
        EXPECT_TRUE(hide->DoAction());
        const std::string answer = cancel ? "OnCancel" : "OnAccept";
        EXPECT_EQ(Log(), (Lines{"D " + answer, "D " + answer + " action", "D OnDialogHide"}));
        Run(other, 0.125f);
        EXPECT_EQ(dialog->GetHierarchy(), std::static_pointer_cast<IHierarchy>(hierarchy));
        EXPECT_TRUE(show->DoAction());
        Run(other, 0.125f);
    }
}

} // namespace DialogTest_
} // namespace Orvex
