// The show, hide, activate and deactivate actions in a real hierarchy,
// fired through the action protocol: which objects each acts on by its
// "Target" list and its owner, the activation by class and its probe
// test, the faded show, and the empty entry of a new action in a
// hierarchy made with the editor flag.
#include "LogicTestSupport.h"

#include "game/hiddenobject/HOItemBase.h"
#include "game/logic/actions/ShowHideActions.h"
#include "game/objects/GameObject.h"
#include "gui/widgets/EditBox.h"

namespace LogicTest {
namespace {

class ShowHideActionsTest : public LogicFixture {
protected:
    // The action of the class in the "OnClick" list of a holder: a logic
    // object when withOwner, else a plain scene object.
    std::shared_ptr<CActionLogic> MakeAction(const std::string& kind, bool withOwner,
                                             const std::shared_ptr<IHierarchy>& hierarchy = nullptr) {
        const std::string n = std::to_string(++m_count);
        holder = withOwner ? Make("TLogicOwner", "Owner" + n) : Make("CHierarchyObject", "Holder" + n);
        return Make<CActionLogic>(kind, kind + n, Make("CHierarchyObject", "OnClick", holder));
    }
    static void SetTargets(const std::shared_ptr<CActionLogic>& action, const std::vector<LORQ_GUID>& ids) {
        std::shared_ptr<IProperty> targets = action->FindProperty("Target", std::string());
        ASSERT_TRUE(targets);
        ASSERT_TRUE(targets->ResizeElements(static_cast<uint32_t>(ids.size())));
        for (uint32_t i = 0; i < ids.size(); ++i)
            ASSERT_TRUE(targets->SetElementId(i, ids[i]));
    }
    // An identity that no live object bears any more.
    LORQ_GUID GoneId() {
        auto gone = Make("CPanel", "Gone" + std::to_string(++m_count));
        const LORQ_GUID id = gone->GetId();
        m_hierarchy->DeleteObject(gone);
        return id;
    }
    // Whether the action's work shows on the object: shown, hidden, taking
    // input, ignoring it.
    static bool Done(const std::string& kind, const std::shared_ptr<CWidget>& object) {
        if (kind == "CShowAction")
            return object->IsVisibleFlagSet();
        if (kind == "CHideAction")
            return !object->IsVisibleFlagSet();
        if (kind == "CActivateAction")
            return !object->IsNoInput();
        return object->IsNoInput();
    }
    // Puts the object where the action has work to do.
    static void Undo(const std::string& kind, const std::shared_ptr<CWidget>& object) {
        object->SetVisible(kind != "CShowAction");
        object->SetNoInput(kind == "CActivateAction");
    }
    static bool Probe(const std::shared_ptr<CActionLogic>& action) {
        CActionLogic::SetProbeMode(true);
        CActionLogic::ResetProbe();
        action->Fire();
        const bool found = CActionLogic::WasActionFound();
        CActionLogic::SetProbeMode(false);
        return found;
    }

    std::shared_ptr<CHierarchyObject> holder;
    int m_count = 0;
};

const char* const kKinds[] = {"CShowAction", "CHideAction", "CActivateAction", "CDeactivateAction"};

enum ETargets { NO_ENTRIES, ONE_GONE, EMPTY_AND_LIVE };

struct STargetCase {
    ETargets targets;
    bool withOwner;
    const char* kind;
    bool answer;
    bool ownerDone;
    bool targetDone;
};

TEST_F(ShowHideActionsTest, EachActionActsOnItsTargetsOrFallsBackToItsOwnerByItsOwnRule) {
    const STargetCase cases[] = {
        // No entries: the owner, or nothing without one.
        {NO_ENTRIES, true, "CShowAction", true, true, false},
        {NO_ENTRIES, true, "CHideAction", true, true, false},
        {NO_ENTRIES, true, "CActivateAction", true, true, false},
        {NO_ENTRIES, true, "CDeactivateAction", true, true, false},
        {NO_ENTRIES, false, "CShowAction", false, false, false},
        {NO_ENTRIES, false, "CHideAction", false, false, false},
        {NO_ENTRIES, false, "CActivateAction", false, false, false},
        {NO_ENTRIES, false, "CDeactivateAction", false, false, false},
        // An identity that is not loaded: show does nothing, hide falls back,
        // activation answers true without doing anything.
        {ONE_GONE, true, "CShowAction", false, false, false},
        {ONE_GONE, true, "CHideAction", true, true, false},
        {ONE_GONE, true, "CActivateAction", true, false, false},
        {ONE_GONE, true, "CDeactivateAction", true, false, false},
        {ONE_GONE, false, "CShowAction", false, false, false},
        {ONE_GONE, false, "CHideAction", false, false, false},
        {ONE_GONE, false, "CActivateAction", true, false, false},
        {ONE_GONE, false, "CDeactivateAction", true, false, false},
        // An empty and a live entry: only the live one.
        {EMPTY_AND_LIVE, true, "CShowAction", true, false, true},
        {EMPTY_AND_LIVE, true, "CHideAction", true, false, true},
        {EMPTY_AND_LIVE, true, "CActivateAction", true, false, true},
        {EMPTY_AND_LIVE, true, "CDeactivateAction", true, false, true},
        {EMPTY_AND_LIVE, false, "CShowAction", true, false, true},
        {EMPTY_AND_LIVE, false, "CHideAction", true, false, true},
        {EMPTY_AND_LIVE, false, "CActivateAction", true, false, true},
        {EMPTY_AND_LIVE, false, "CDeactivateAction", true, false, true},
    };
    for (const STargetCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " targets " + std::to_string(c.targets) +
                     (c.withOwner ? " with owner" : " without owner"));
        std::shared_ptr<CActionLogic> action = MakeAction(c.kind, c.withOwner);
        auto target = Make<CWidget>("CPanel", "Target" + std::to_string(m_count));
        Undo(c.kind, target);
        auto owner = std::dynamic_pointer_cast<CWidget>(holder);
        if (owner)
            Undo(c.kind, owner);
        if (c.targets == ONE_GONE)
            SetTargets(action, {GoneId()});
        if (c.targets == EMPTY_AND_LIVE)
            SetTargets(action, {LORQ_GUID(), target->GetId()});
        EXPECT_EQ(action->Fire(), c.answer);
        EXPECT_EQ(Done(c.kind, target), c.targetDone);
        if (owner) {
            EXPECT_EQ(Done(c.kind, owner), c.ownerDone);
        }
        // Show counts for a probe exactly when it has something to show.
        if (std::string(c.kind) == "CShowAction") {
            Undo(c.kind, target);
            if (owner)
                Undo(c.kind, owner);
            EXPECT_EQ(Probe(action), c.answer);
        }
    }
}

TEST_F(ShowHideActionsTest, ActivationGoesByClassAndCountsForAProbeOnlyForGameObjectsAndItems) {
    auto game = Make<CGameObject>("CGameObject", "Game");
    auto edit = Make<CEditBox>("CEditBox", "Edit");
    auto item = Make<CHOItemBase>("CHOItemBase", "Item");
    auto plain = Make<CWidget>("CPanel", "Plain");
    for (bool activate : {true, false}) {
        const std::string kind = activate ? "CActivateAction" : "CDeactivateAction";
        SCOPED_TRACE(kind);
        game->SetNoInput(activate);
        edit->SetActive(!activate);
        edit->SetNoInput(activate);
        plain->SetNoInput(activate);
        // The default activation of a game object is that of a plain widget.
        std::shared_ptr<CActionLogic> onGame = MakeAction(kind, false);
        SetTargets(onGame, {game->GetId()});
        EXPECT_TRUE(Probe(onGame));
        EXPECT_TRUE(onGame->Fire());
        EXPECT_EQ(game->IsNoInput(), !activate);
        // An edit box gets "Active" and keeps its input switch.
        std::shared_ptr<CActionLogic> onEdit = MakeAction(kind, false);
        SetTargets(onEdit, {edit->GetId()});
        EXPECT_FALSE(Probe(onEdit));
        EXPECT_TRUE(onEdit->Fire());
        EXPECT_EQ(edit->IsActive(), activate);
        EXPECT_EQ(edit->IsNoInput(), activate);
        // A hidden-object item gets its mark.
        std::shared_ptr<CActionLogic> onItem = MakeAction(kind, false);
        SetTargets(onItem, {item->GetId()});
        EXPECT_TRUE(Probe(onItem));
        EXPECT_TRUE(onItem->Fire());
        EXPECT_EQ(item->IsItemActive(), activate);
        // A plain widget: no probe, yet the body switches "No Input".
        std::shared_ptr<CActionLogic> onPlain = MakeAction(kind, false);
        SetTargets(onPlain, {plain->GetId()});
        EXPECT_FALSE(Probe(onPlain));
        EXPECT_EQ(plain->IsNoInput(), activate);
        EXPECT_TRUE(onPlain->Fire());
        EXPECT_EQ(plain->IsNoInput(), !activate);
        // A target that is not loaded counts for nothing, also with a game
        // object as owner.
        std::shared_ptr<CActionLogic> onGone = MakeAction(kind, false);
        SetTargets(onGone, {GoneId()});
        EXPECT_FALSE(Probe(onGone));
    }
    // Without targets the owner decides: a game object counts, a plain logic
    // object does not.
    auto gameOwner = Make("CGameObject", "GameOwner");
    auto action = Make<CActionLogic>("CActivateAction", "Activate", Make("CHierarchyObject", "OnClick", gameOwner));
    EXPECT_TRUE(Probe(action));
    EXPECT_FALSE(Probe(MakeAction("CActivateAction", true)));
    EXPECT_FALSE(Probe(MakeAction("CDeactivateAction", false)));
}

TEST_F(ShowHideActionsTest, AFoundItemKeepsItsMark) {
    auto item = Make<CHOItemBase>("CHOItemBase", "Item");
    item->SetItemFound(true);
    for (const char* kind : {"CDeactivateAction", "CActivateAction"}) {
        std::shared_ptr<CActionLogic> action = MakeAction(kind, false);
        SetTargets(action, {item->GetId()});
        EXPECT_TRUE(action->Fire());
        EXPECT_TRUE(item->IsItemActive()) << kind;
    }
}

TEST_F(ShowHideActionsTest, AFadedShowStartsFromTransparentOnlyWhatIsNotSeenAndNotFading) {
    auto parent = Make<CWidget>("CPanel", "Parent");
    auto underHidden = Make<CWidget>("CPanel", "UnderHidden", parent);
    auto seen = Make<CWidget>("CPanel", "Seen");
    auto fading = Make<CWidget>("CPanel", "Fading", parent);
    parent->SetVisible(false);
    underHidden->SetVisible(false);
    seen->SetColor(color{1, 1, 1, 0.5f});
    fading->SetColor(color{1, 1, 1, 0.4f});
    fading->FadeIn(2.0f);
    ASSERT_TRUE(fading->IsFading());
    ASSERT_FALSE(fading->IsVisibleInHierarchy());

    std::shared_ptr<CActionLogic> action = MakeAction("CShowAction", false);
    SetTargets(action, {underHidden->GetId(), seen->GetId(), fading->GetId()});
    ASSERT_TRUE(action->FindProperty("Do fade", std::string())->SetBool(true));
    EXPECT_TRUE(action->Fire());
    // Not seen: from alpha 0, its own flag set at once.
    EXPECT_EQ(underHidden->GetColor().a, 0.0f);
    EXPECT_TRUE(underHidden->IsVisibleFlagSet());
    EXPECT_TRUE(underHidden->IsFading());
    // Seen: the alpha stays.
    EXPECT_FLOAT_EQ(seen->GetColor().a, 0.5f);
    // Fading: not reset; the running fade ended with its effects first.
    EXPECT_FLOAT_EQ(fading->GetColor().a, 1.0f);
    EXPECT_TRUE(fading->IsFading());

    m_hierarchy->Update(0.5f);
    EXPECT_FLOAT_EQ(underHidden->GetColor().a, 0.5f);
    EXPECT_FLOAT_EQ(seen->GetColor().a, 0.75f);
    m_hierarchy->Update(0.6f);
    EXPECT_FLOAT_EQ(underHidden->GetColor().a, 1.0f);
    EXPECT_FALSE(underHidden->IsFading());
    EXPECT_TRUE(underHidden->IsVisibleFlagSet());
    EXPECT_FALSE(underHidden->IsVisibleInHierarchy());
    parent->SetVisible(true);
    EXPECT_TRUE(underHidden->IsVisibleInHierarchy());
}

TEST_F(ShowHideActionsTest, AFadedHideHidesAtTheEndAndAnInstantOneOfAHiddenObjectAnswersTrue) {
    auto panel = Make<CWidget>("CPanel", "Panel");
    std::shared_ptr<CActionLogic> action = MakeAction("CHideAction", false);
    SetTargets(action, {panel->GetId()});
    ASSERT_TRUE(action->FindProperty("Fade time", std::string())->SetFloat(0.5f));
    ASSERT_TRUE(action->FindProperty("Do fade", std::string())->SetBool(true));
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(panel->IsVisibleFlagSet());
    m_hierarchy->Update(0.6f);
    EXPECT_FALSE(panel->IsVisibleFlagSet());
    EXPECT_EQ(panel->GetColor().a, 0.0f);

    Make<TRecordingAction>("TRecordingAction", "Hidden", Make("CHierarchyObject", "OnHide", panel));
    ASSERT_TRUE(action->FindProperty("Do fade", std::string())->SetBool(false));
    Journal().clear();
    EXPECT_TRUE(action->Fire());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(ShowHideActionsTest, ANewActionInAnEditorHierarchyGetsOneEmptyTargetAndActsOnItsOwner) {
    auto editor = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
    ASSERT_TRUE(editor);
    auto owner = std::dynamic_pointer_cast<CWidget>(editor->CreateNamedObject("Owner", "TLogicOwner", nullptr));
    ASSERT_TRUE(owner);
    auto list = editor->CreateNamedObject("OnClick", "CHierarchyObject", owner);
    for (const char* kind : kKinds) {
        SCOPED_TRACE(kind);
        auto action = std::dynamic_pointer_cast<CActionLogic>(editor->CreateNamedObject(kind, kind, list));
        ASSERT_TRUE(action);
        std::shared_ptr<IProperty> targets = action->FindProperty("Target", std::string());
        ASSERT_EQ(targets->GetElementCount(), 1);
        LORQ_GUID id;
        targets->GetElementId(0, id);
        EXPECT_EQ(id, LORQ_GUID());
        Undo(kind, owner);
        EXPECT_TRUE(action->Fire());
        EXPECT_TRUE(Done(kind, owner));
        editor->DeleteObject(action);
    }
    // Outside the editor a new action has no entries.
    EXPECT_EQ(MakeAction("CShowAction", true)->FindProperty("Target", std::string())->GetElementCount(), 0);
    editor->Unload();
}

TEST_F(ShowHideActionsTest, FieldsAndDefaults) {
    for (const char* kind : {"CShowAction", "CHideAction"}) {
        SCOPED_TRACE(kind);
        auto action = Make<CActionLogic>(kind, kind);
        EXPECT_FALSE(action->FindProperty("Do fade", std::string())->GetBoolValue());
        EXPECT_FLOAT_EQ(action->FindProperty("Fade time", std::string())->GetFloatValue(), 1.0f);
    }
    for (const char* kind : kKinds) {
        auto action = Make<CActionLogic>(kind, std::string(kind) + "Fields");
        std::shared_ptr<IProperty> targets = action->FindProperty("Target", std::string());
        ASSERT_TRUE(targets) << kind;
        EXPECT_TRUE(targets->IsList());
        EXPECT_EQ(targets->GetElementCount(), 0);
    }
}

} // namespace
} // namespace LogicTest
