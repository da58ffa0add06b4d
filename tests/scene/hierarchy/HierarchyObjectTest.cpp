// The scene-object base: names and paths, the tree operations, the update
// walk, picking, and the scripting services (action lists, conditions,
// mechanics sounds, game events).
#include "SceneTestSupport.h"

#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "game/objects/LogicObject.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "game/zoom/ZoomContent.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/scenarios/BaseScene2D.h"

namespace SceneTest {

// An object whose class declares the event "OnTest" and the condition list
// "Conditions".
class TSceneEventOwner : public CHierarchyObject {
    ORVEX_CLASS(TSceneEventOwner, CHierarchyObject)
};
ORVEX_REGISTER_CLASS(TSceneEventOwner, 0) {
    // The tests fire "OnTest" and evaluate "Conditions" by these exact names. An undeclared event
    // such as "OnOther" fires nothing and answers false.
    b.Event("Events", "OnTest");
    b.ConditionList("", "Conditions");
}

// An object whose first Update appends a sibling (which spawns nothing).
class TSceneSpawner : public CHierarchyObject {
    ORVEX_CLASS(TSceneSpawner, CHierarchyObject)
public:
    // The journal line is written before the base class update, so the journal shows the order in
    // which the walk reaches the objects.
    void Update(float timeStep) override {
        Journal().push_back("update " + GetName());
        // Only the object named exactly "S" spawns, and only once. Its sibling is called "S+" and
        // fails the name test, so the chain ends after one new object.
        if (!spawned && GetName() == "S") {
            spawned = true;
            auto parent = SceneCast<CHierarchyObject>(GetParent());
            Link(parent, New<TSceneSpawner>(GetName() + "+"));
        }
        CHierarchyObject::Update(timeStep);
    }
    bool spawned = false;
};
ORVEX_REGISTER_CLASS(TSceneSpawner, 0) {}

// An object whose first Update removes the named child of its parent (itself
// or a sibling).
class TSceneRemover : public CHierarchyObject {
    ORVEX_CLASS(TSceneRemover, CHierarchyObject)
public:
    void Update(float timeStep) override {
        Journal().push_back("update " + GetName());
        auto parent = SceneCast<CHierarchyObject>(GetParent());
        // The victim reference ends with this block, before the base class update below. When the
        // object removes itself, it is the caller of Update that has to keep it alive for the rest
        // of the method.
        if (std::shared_ptr<IHierarchyObject> victim =
                parent && !target.empty() ? parent->FindChild(target) : nullptr) {
            // Clearing the name makes the removal happen once; a later Update finds an empty
            // target and only journals.
            target.clear();
            parent->RemoveChild(victim);
        }
        CHierarchyObject::Update(timeStep);
    }
    std::string target;
};
ORVEX_REGISTER_CLASS(TSceneRemover, 0) {}

// An object with a font and two texts, one of them a text key.
class TSceneLabel : public CHierarchyObject {
    ORVEX_CLASS(TSceneLabel, CHierarchyObject)
public:
    std::string m_font = "Arial";
    std::string m_title = "KEY_TITLE";
    std::string m_note = "plain";
    std::string m_subtitle = "KEY_SUB";
};
ORVEX_REGISTER_CLASS(TSceneLabel, 0) {
    // The title is declared before the font, and the note has no text key flag. The font query
    // must therefore pair texts with a font declared after them, and leave "plain" out.
    b.Field("Title", &TSceneLabel::m_title).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Font Name", &TSceneLabel::m_font);
    b.Field("Note", &TSceneLabel::m_note);
    b.Field("Subtitle", &TSceneLabel::m_subtitle).Flags(FIELDFLAG_TEXT_KEY);
}

namespace HierarchyObjectTest_ {

// An action that journals each firing and answers with a preset result. The entry is written even
// when runs is false, so a test can tell an action that was not called from one that declined.
class TAction : public CActionLogic {
public:
    bool DoAction() override {
        Journal().push_back("fire " + GetName());
        return runs;
    }
    bool runs = true;
};

// A condition with a preset answer. Its journal entry shows whether the list evaluation asked it
// at all, which is how the tests see where an evaluation stops.
class TCondition : public CCondition {
public:
    bool Check() override {
        Journal().push_back("check " + GetName());
        return holds;
    }
    bool holds = true;
};

// A widget whose input and enabled answers are plain flags, so a picking test can switch each one
// on its own.
class TWidget : public CWidget {
public:
    bool IsNoInput() const override { return noInput; }
    bool IsEnabled() const override { return enabled; }
    bool noInput = false;
    bool enabled = true;
};

// A 2-D object that is not a widget and may be disabled.
class TBlocker : public CHierarchyObject2D {
public:
    bool IsEnabled() const override { return enabled; }
    bool enabled = true;
};

// A sound part that journals the requests and knows one sound, "Button_Click". Other names are
// journaled too but answer false.
class TSounds : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        Journal().push_back("play " + name);
        return name == "Button_Click";
    }
    void EnsureSound(const std::string& name) override { Journal().push_back("register " + name); }
};

// Keeps the posted records in order instead of handling them, so a test can compare them field by
// field.
class TAchievements : public CProject_Achievements {
public:
    void QueueGameEvent(const SProjectEventRecord& record) override { posted.push_back(record); }
    std::vector<SProjectEventRecord> posted;
};

// A project with a switchable fast-forward state and a recording achievements part that exists
// from construction.
class TProject : public CProject {
public:
    bool IsFastForwarding() const override { return fastForward; }
    std::shared_ptr<CProject_Achievements> GetAchievements() const override { return achievements; }
    bool fastForward = false;
    std::shared_ptr<TAchievements> achievements = std::make_shared<TAchievements>();
};

// Creates an object of the given class and links it under the parent. The parent holds a reference
// as well, so callers may drop the result and the child stays alive.
template <class T = CHierarchyObject>
std::shared_ptr<T> Child(const std::shared_ptr<CHierarchyObject>& parent, const std::string& name) {
    auto child = New<T>(name);
    Link(parent, child);
    return child;
}

// Reads the names by index, so a comparison checks the order of the children as well as which ones
// are there.
std::vector<std::string> Names(const std::shared_ptr<CHierarchyObject>& parent) {
    std::vector<std::string> names;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        names.push_back(parent->GetChild(i)->GetName());
    return names;
}

using Strings = std::vector<std::string>;

class HierarchyObjectTest : public SceneTest {};

// --- names and paths -----------------------------------------------------------------------

TEST_F(HierarchyObjectTest, FullNamesJoinTheHierarchyNameAndTheObjectNames) {
    auto root = MakeHierarchy("Loc");
    auto a = Child(root, "A");
    auto b = Child(a, "B");
    AttachSubtree(root, hierarchy);

    // The first part of the path comes from the hierarchy's name, not from the root object's own
    // name; clearing the hierarchy's name below turns "Loc" into "root".
    EXPECT_EQ(b->GetFullName(), "Loc.A.B");
    EXPECT_EQ(root->GetName(), "Loc");
    EXPECT_EQ(hierarchy->FindObject("Loc.A.B"), b);

    // Without a hierarchy name the root answers its own name.
    hierarchy->name.clear();
    EXPECT_EQ(b->GetFullName(), "root.A.B");
    // A detached object is its own top.
    EXPECT_EQ(New<CHierarchyObject>("Lone")->GetFullName(), "Lone");
}

TEST_F(HierarchyObjectTest, RenamesAreCheckedAgainstSiblingsOnly) {
    auto listener = std::make_shared<RecordingEditorListener>();
    Root().AddEditorModeListener(listener);
    auto root = MakeHierarchy("Loc");
    auto a = Child(root, "A");
    auto b = Child(root, "B");
    auto deep = Child(a, "C");
    AttachSubtree(root, hierarchy);
    // Drops the notices from building the tree, so the final comparison sees renames only.
    listener->notices.clear();

    // A refused rename keeps the old name and sends no notice, which is why the list checked below
    // starts with "rename a".
    EXPECT_FALSE(b->SetName("A"));
    EXPECT_EQ(b->GetName(), "B");
    EXPECT_TRUE(b->SetName("a")) << "names compare with case";
    EXPECT_TRUE(deep->SetName("B")) << "a cousin's name is free";
    // The current name is always accepted, even when a sibling shares it.
    b->SetNameSilently("A");
    // B already carries the name "A" here, so this call succeeds without a notice. The silent
    // rename before it sends none either, which leaves two notices for five calls.
    EXPECT_TRUE(b->SetName("A"));
    EXPECT_EQ(listener->notices, (Strings{"rename a", "rename B"}));

    // An object without parent is checked against the hierarchy's paths.
    auto loose = New<CHierarchyObject>("Loose");
    // The object is attached but has no parent, so there are no siblings to compare with. "Loc" is
    // refused because the root already answers to that path.
    loose->AttachToHierarchy(hierarchy);
    EXPECT_FALSE(loose->SetName("Loc"));
    EXPECT_TRUE(loose->SetName("Other"));
    Root().RemoveEditorModeListener(listener);
}

// --- the tree ---------------------------------------------------------------------------------

TEST_F(HierarchyObjectTest, ChildrenKeepTheirOrderThroughMovesAndRemovals) {
    auto listener = std::make_shared<RecordingEditorListener>();
    Root().AddEditorModeListener(listener);
    auto root = MakeHierarchy("Loc");
    auto a = Child(root, "A");
    auto b = Child(root, "B");
    auto c = Child(root, "C");
    listener->notices.clear();

    // Each of these moves has nowhere to go: the first child up, the last child down, an object
    // without children, and a stranger. They change nothing and send no notice.
    EXPECT_FALSE(root->MoveChildUp(a));
    EXPECT_FALSE(root->MoveChildDown(c));
    EXPECT_FALSE(a->MoveChildDown(b)) << "no children";
    EXPECT_FALSE(root->MoveChildUp(New<CHierarchyObject>("Stranger")));
    EXPECT_EQ(Names(root), (Strings{"A", "B", "C"}));

    // Moving C up turns A, B, C into A, C, B; moving A down then swaps it with C and gives C, A,
    // B.
    EXPECT_TRUE(c->MoveUp());
    EXPECT_TRUE(a->MoveDown());
    EXPECT_EQ(Names(root), (Strings{"C", "A", "B"}));
    EXPECT_FALSE(root->MoveUp()) << "the root has no parent";
    EXPECT_EQ(listener->notices, (Strings{"up C", "down A"}));

    EXPECT_EQ(root->GetChildIndex(b), 2);
    // An object that is not among the children gets -1; an object is not its own child.
    EXPECT_EQ(root->GetChildIndex(root), -1);
    // The sibling index is looked up in the parent's list, so B finds itself at 2. The root has no
    // such list: it answers 0 for itself and -1 for others, its own child A included.
    EXPECT_EQ(b->GetSiblingIndex(b), 2);
    EXPECT_EQ(root->GetSiblingIndex(root), 0) << "the hierarchy's root";
    EXPECT_EQ(root->GetSiblingIndex(a), -1);
    EXPECT_EQ(root->FindChild("B"), b);
    EXPECT_EQ(root->FindChild("b"), nullptr);
    // The valid indexes are 0 to 2; the index one past the end gives null instead of reading
    // beyond the list.
    EXPECT_EQ(root->GetChild(3), nullptr);

    auto grandchild = Child(b, "D");
    EXPECT_TRUE(grandchild->IsParent(b));
    EXPECT_FALSE(grandchild->IsParent(root));
    EXPECT_TRUE(grandchild->IsAncestor(root));
    EXPECT_FALSE(root->IsAncestor(grandchild));

    std::weak_ptr<CHierarchyObject> gone = a;
    // The test's own reference has to go first, or the weak pointer could not expire. After the
    // moves above A stands at index 1, the one removed next.
    a.reset();
    root->RemoveChildAt(1);
    EXPECT_TRUE(gone.expired()) << "the parent held the last reference";
    root->RemoveChild(c);
    // Removing an object that is no longer a child changes nothing, so B stays in the list.
    root->RemoveChild(c);
    EXPECT_EQ(Names(root), (Strings{"B"}));
    EXPECT_EQ(c->GetParent(), root) << "removal leaves the parent link to the hierarchy";
    Root().RemoveEditorModeListener(listener);
}

TEST_F(HierarchyObjectTest, ParentChangesAreReportedWithTheParentsHierarchy) {
    auto listener = std::make_shared<RecordingEditorListener>();
    Root().AddEditorModeListener(listener);
    auto root = MakeHierarchy("Loc");
    auto a = New<CHierarchyObject>("A");
    // The parent is set directly, without adding A to the root's children. Clearing it again is
    // reported too, with "-" in both places where the hierarchy's name stood.
    a->SetParent(root);
    a->SetParent(nullptr);
    EXPECT_EQ(listener->notices, (Strings{"parent A Loc Loc", "parent A - -"}));
    Root().RemoveEditorModeListener(listener);
}

TEST_F(HierarchyObjectTest, AnUpdateWalkReachesChildrenAddedDuringTheWalk) {
    auto root = MakeHierarchy("Loc");
    Child<TSceneSpawner>(root, "S");
    Child(root, "Plain");
    // The walk starts with two children and S+ is appended at index 2, so a child count taken at
    // the start would miss it. Plain is updated as well, but its class writes nothing to the
    // journal.
    root->Update(0.1f);
    EXPECT_EQ(Journal(), (Strings{"update S", "update S+"})) << "the new sibling is updated in the same walk";
    EXPECT_EQ(Names(root), (Strings{"S", "Plain", "S+"}));
}

// A child that removes itself or a sibling while it updates: the walk goes
// on with the next child not yet updated, each updated once; a child removed
// while it updates lives until its update ends.
TEST_F(HierarchyObjectTest, AnUpdateWalkGoesOnAfterAChildRemovesItselfOrASibling) {
    // One row per victim: the name R removes, the updates expected in the journal, and the
    // children left afterwards. R is always the middle one of A, R, B.
    struct Case {
        const char* removed;
        Strings updates, after;
    };
    // Removing R or A shifts B from index 2 to index 1. A walk that simply went on from R's index
    // 1 to index 2 would skip B. In the last row B goes before its turn and must not be updated at
    // all.
    const Case cases[] = {
        {"R", {"update A", "update R", "update B"}, {"A", "B"}},
        {"A", {"update A", "update R", "update B"}, {"R", "B"}},
        {"B", {"update A", "update R"}, {"A", "R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        auto root = MakeHierarchy("Loc");
        Child<TSceneSpawner>(root, "A");
        // The returned reference is dropped at the end of this statement, so the test does not
        // keep R alive when R removes itself.
        Child<TSceneRemover>(root, "R")->target = c.removed;
        Child<TSceneSpawner>(root, "B");
        // Each row builds a new tree but shares the journal, so the entries of the row before have
        // to go first.
        Journal().clear();
        root->Update(0.1f);
        EXPECT_EQ(Journal(), c.updates);
        EXPECT_EQ(Names(root), c.after);
    }
}

TEST_F(HierarchyObjectTest, CollectionsListTheSubtreeDepthFirst) {
    auto root = MakeHierarchy("Loc");
    auto a = Child<CVisibleObject>(root, "A");
    // Plain is not a visible object and is not listed, but the search must still go down through
    // it to reach B.
    auto plain = Child(a, "Plain");
    auto b = Child<CHierarchyObject2D>(plain, "B");
    auto c = Child<CVisibleObject>(root, "C");

    // The type test accepts derived classes: B is a 2-D object and counts as a visible one. The
    // root does not match, so three objects remain.
    auto found = root->CollectChildren(CVisibleObject::GetStaticTypeInfo());
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->GetCount(), 3);
    EXPECT_EQ(found->GetAt(0), a);
    EXPECT_EQ(found->GetAt(1), b);
    EXPECT_EQ(found->GetAt(2), c);
    EXPECT_EQ(a->CollectChildren(CVisibleObject::GetStaticTypeInfo())->GetAt(0), a) << "the object itself first";
    // Without a type the answer is null, not an empty collection, so a caller has to check it
    // before asking for the count.
    EXPECT_EQ(root->CollectChildren(nullptr), nullptr);
    EXPECT_EQ(CHierarchyObjectCollection().GetCount(), 0);

    // The relation goes one way: B's class derives from A's, but not the other way round. A null
    // object is of no kind.
    EXPECT_TRUE(b->IsKindOfObject(a));
    EXPECT_FALSE(a->IsKindOfObject(b));
    EXPECT_FALSE(a->IsKindOfObject(nullptr));
}

TEST_F(HierarchyObjectTest, HierarchyMembershipAndQueriesGoThroughTheHierarchy) {
    auto root = MakeHierarchy("Loc");
    auto zoom = Child<CZoomContent>(root, "Zoom");
    auto scene = Child<CBaseScene2D>(zoom, "Scene");
    auto inner = Child(scene, "Inner");
    AttachSubtree(root, hierarchy);

    // The zoom content search begins at the object itself, so Zoom finds itself. The 2D scene
    // search further down begins at the parent, so Scene finds none.
    EXPECT_EQ(inner->GetZoomContent(), zoom);
    EXPECT_EQ(zoom->GetZoomContent(), zoom);
    EXPECT_EQ(root->GetZoomContent(), nullptr);
    EXPECT_EQ(inner->GetScene2D(), scene);
    EXPECT_EQ(scene->GetScene2D(), nullptr) << "the object itself is not searched";
    EXPECT_TRUE(inner->IsFirstEnter());
    EXPECT_TRUE(inner->IsAttached());
    EXPECT_EQ(inner->GetSchema().get(), static_cast<ISchema*>(inner.get()));

    hierarchy->tag = 7;
    EXPECT_EQ(inner->GetPropertyTag(), 7u);

    // Creation and moves are the hierarchy's; a move to the current parent
    // needs nothing.
    inner->CreateChild("New", "CVisibleObject");
    // Scene is already the parent, so this call succeeds without reaching the hierarchy and leaves
    // no entry in its calls. The next call has a new parent and is passed on.
    EXPECT_TRUE(inner->MoveToParent(scene, false));
    EXPECT_TRUE(inner->MoveToParent(zoom, true));
    EXPECT_EQ(hierarchy->calls, (Strings{"create New CVisibleObject under Inner", "move Inner to Zoom keep"}));

    // Detaching releases the children and clears the attachment.
    std::weak_ptr<CHierarchyObject> gone = inner;
    // With the test's reference gone, Inner lives only through Scene's list of children, so its
    // end proves that detaching releases that list.
    inner.reset();
    scene->DetachFromHierarchy();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(scene->GetChildCount(), 0);
    EXPECT_TRUE(scene->IsDetached());
    EXPECT_EQ(scene->GetHierarchy(), nullptr);
    EXPECT_EQ(scene->GetParent(), nullptr);
    // Creating a child is passed on to the hierarchy, so a detached object has nobody to ask and
    // returns null.
    EXPECT_EQ(scene->CreateChild("X", "CVisibleObject"), nullptr);
}

// The walks up the tree (visibility, 2D scene, ancestors, the nearest 2-D
// object) read the parents in place: they follow a move to another parent
// and end at a parent that has died while a caller kept its child.
TEST_F(HierarchyObjectTest, WalksUpTheTreeFollowMovesAndEndAtAParentThatDied) {
    auto root = MakeHierarchy("Loc");
    auto sceneA = Child<CBaseScene2D>(root, "SceneA");
    auto frameA = Child<CHierarchyObject2D>(sceneA, "FrameA");
    auto hidden = Child<CVisibleObject>(frameA, "Hidden");
    hidden->Hide();
    auto leaf = Child<CHierarchyObject2D>(hidden, "Leaf");
    auto sceneB = Child<CBaseScene2D>(root, "SceneB");
    auto frameB = Child<CHierarchyObject2D>(sceneB, "FrameB");

    // Where the leaf stands, as every walk up from it sees it.
    auto expectPlace = [&leaf](const std::shared_ptr<CBaseScene2D>& scene,
                               const std::shared_ptr<CHierarchyObject2D>& link, bool visible,
                               const std::shared_ptr<IHierarchyObject>& parent,
                               const std::shared_ptr<IHierarchyObject>& ancestor,
                               const std::shared_ptr<IHierarchyObject>& notAncestor) {
        // Link is the nearest 2-D object above the leaf, which need not be its parent.
        EXPECT_EQ(leaf->GetScene2D(), scene);
        EXPECT_EQ(leaf->GetParentLink(), link);
        EXPECT_EQ(leaf->IsVisibleInHierarchy(), visible);
        EXPECT_TRUE(leaf->IsParent(parent));
        EXPECT_TRUE(leaf->IsAncestor(ancestor));
        EXPECT_FALSE(leaf->IsAncestor(notAncestor));
    };
    // Hidden is the parent but no 2-D object, so the parent link skips it and gives FrameA. The
    // leaf itself is not hidden; its parent makes it invisible.
    expectPlace(sceneA, frameA, false, hidden, root, sceneB);

    // Removal takes the leaf out of the list but leaves its parent pointer, as the removal test
    // above shows. Linking it to FrameB replaces that pointer, and then every walk must answer
    // from the new branch.
    hidden->RemoveChild(leaf);
    Link(frameB, leaf);
    expectPlace(sceneB, frameB, true, frameB, sceneB, hidden);
    frameB->Hide();
    EXPECT_FALSE(leaf->IsVisibleInHierarchy()) << "the new ancestors answer";

    // One child among the dying parent's children, one only linked to it.
    auto doomed = Child<CHierarchyObject2D>(sceneA, "Doomed");
    // The hidden flag and the half transparent forced color are markers: an orphan that still read
    // this parent would be invisible or have an alpha of 0.5 instead of 1.
    doomed->Hide();
    doomed->SetColor(color{1.0f, 1.0f, 1.0f, 0.5f});
    doomed->SetForceColor(true);
    auto kept = Child<CHierarchyObject2D>(doomed, "Kept");
    auto linked = New<CHierarchyObject2D>("Linked");
    // Only the upward link is set here, so Doomed does not know this object and could not clear
    // its link by going through its own children.
    linked->SetParent(doomed);
    EXPECT_EQ(kept->GetParentLink(), doomed);
    EXPECT_EQ(linked->GetScene2D(), sceneA);
    // The scene and the local variable both hold Doomed, so both references must go. The assertion
    // below confirms that it died, because the checks on the orphans mean nothing while it lives.
    sceneA->RemoveChild(doomed);
    std::weak_ptr<CHierarchyObject2D> gone = doomed;
    doomed.reset();
    ASSERT_TRUE(gone.expired());
    for (const auto& orphan : {kept, linked}) {
        SCOPED_TRACE(orphan->GetName());
        EXPECT_EQ(orphan->GetParent(), nullptr);
        EXPECT_EQ(orphan->GetParentInPlace(), nullptr);
        EXPECT_EQ(orphan->GetParentLink(), nullptr);
        EXPECT_EQ(orphan->GetParentLinkInPlace(), nullptr);
        EXPECT_TRUE(orphan->IsVisibleInHierarchy()) << "the dead parent's hidden flag is not read";
        EXPECT_EQ(orphan->GetScene2D(), nullptr);
        EXPECT_FALSE(orphan->IsAncestor(sceneA));
        EXPECT_EQ(orphan->GetFullName(), orphan->GetName());
        EXPECT_FLOAT_EQ(orphan->GetWorldColor().a, 1.0f) << "the dead parent's tint is not read";
        // Calling this on an orphan must not bring a parent link back.
        orphan->RelinkHelper();
        EXPECT_EQ(orphan->GetParentLink(), nullptr);
    }

    // Detaching clears the walks' parent as it clears the parent.
    leaf->DetachFromHierarchy();
    EXPECT_EQ(leaf->GetScene2D(), nullptr);
    EXPECT_FALSE(leaf->IsAncestor(root));
    EXPECT_TRUE(leaf->IsVisibleInHierarchy());
}

TEST_F(HierarchyObjectTest, AttachingWithoutAnEngineRootLeavesTheObjectDetached) {
    auto root = MakeHierarchy("Loc");
    // The call returns the root published before, which is kept so that it can be put back below.
    CLorq* published = SetEngineRoot(nullptr);
    auto object = New<CHierarchyObject>("A");
    object->AttachToHierarchy(hierarchy);
    EXPECT_EQ(object->GetHierarchy(), hierarchy);
    EXPECT_FALSE(object->IsAttached());
    SetEngineRoot(published);
    // The object already has this hierarchy, yet the second call still has to complete the
    // attachment that the first one could not.
    object->AttachToHierarchy(hierarchy);
    EXPECT_TRUE(object->IsAttached());
    object->AttachToHierarchy(nullptr);
    EXPECT_FALSE(object->IsAttached());
}

// --- picking -------------------------------------------------------------------------------------

class PickTest : public HierarchyObjectTest {
protected:
    // Two overlapping 100 x 100 widgets at (0, 0) and (50, 0) under a
    // plain root; the later one is drawn on top.
    void SetUp() override {
        root = MakeHierarchy("Loc");
        below = Child<TWidget>(root, "Below");
        above = Child<TWidget>(root, "Above");
        above->SetPosition(vec2{50.0f, 0.0f});
    }
    // Two answers come back. Null with found set means that something blocked the search; null
    // with found clear means that nothing was hit. The flag is cleared before each call so that an
    // earlier hit cannot show through.
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) {
        found = false;
        return root->Pick(point, force, found);
    }

    std::shared_ptr<CHierarchyRoot> root;
    std::shared_ptr<TWidget> below;
    std::shared_ptr<TWidget> above;
};

TEST_F(PickTest, TheLastDrawnWidgetUnderThePointIsPicked) {
    bool found = false;
    // Below spans x from 0 to 100 and Above from 50 to 150. The point at 75 lies in both and the
    // later child wins; 25 lies in Below only.
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), above);
    EXPECT_TRUE(found);
    EXPECT_EQ(Pick(vec2{25.0f, 50.0f}, false, found), below);
    EXPECT_EQ(Pick(vec2{500.0f, 50.0f}, false, found), nullptr) << "a plain root is never the result";
    EXPECT_FALSE(found);
}

TEST_F(PickTest, HiddenAndDisabledObjectsAreSkippedOrBlockAsTheyShould) {
    bool found = false;
    above->Hide();
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), below);
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, true, found), above) << "force searches hidden objects too";
    above->Show();

    // A disabled widget that takes input blocks the search.
    above->enabled = false;
    // Above covers the point but cannot be used, and the search must not fall through to Below.
    // The answer is null with found set.
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, true, found), above) << "force searches disabled objects too";
    // ... unless it takes no input or the input filter refuses it.
    above->noInput = true;
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), below);
    above->noInput = false;
    // The filter refuses this one widget by its address. Above is still disabled here, so the
    // refusal is what lifts the block.
    input->refused.insert(above.get());
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), below);
    input->refused.clear();
    above->enabled = true;

    // A visible, disabled object that is no widget always blocks.
    auto blocker = Child<TBlocker>(root, "Blocker");
    blocker->enabled = false;
    EXPECT_EQ(Pick(vec2{25.0f, 50.0f}, false, found), nullptr);
    EXPECT_TRUE(found);
    blocker->Hide();
    EXPECT_EQ(Pick(vec2{25.0f, 50.0f}, false, found), below);
}

TEST_F(PickTest, AWidgetThatTakesNoInputIsNotPickedButTheSearchGoesOn) {
    bool found = false;
    above->noInput = true;
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), below);
    // Now neither widget takes input. Unlike the disabled case, this ends with found clear,
    // because refusing input lets the search pass instead of stopping it.
    input->refused.insert(below.get());
    EXPECT_EQ(Pick(vec2{75.0f, 50.0f}, false, found), nullptr);
    EXPECT_FALSE(found);
    // Children of a widget are searched first.
    input->refused.clear();
    auto inner = Child<TWidget>(below, "Inner");
    // Inner is 10 wide at Below's left edge: x = 5 hits it, while x = 15 is past it and falls back
    // to its parent Below.
    inner->SetWidth(10.0f);
    EXPECT_EQ(Pick(vec2{5.0f, 5.0f}, false, found), inner);
    EXPECT_EQ(Pick(vec2{15.0f, 5.0f}, false, found), below);
}

// --- action lists and conditions ---------------------------------------------------------------

TEST_F(HierarchyObjectTest, AnEventsActionListFiresTheListedActionsThenTheNamedOnes) {
    auto owner = New<TSceneEventOwner>("Owner");
    // Actions come from two places: the children of a child named like the event, then the owner's
    // own children whose names begin with the event's name and an underscore. "OnTestX" lacks the
    // underscore and is left out.
    auto holder = Child(owner, "OnTest");
    Child<TAction>(holder, "1");
    Child(holder, "not an action");
    Child<TAction>(holder, "2");
    Child<TAction>(holder, "3");
    Child<TAction>(owner, "OnTest_first");
    Child<TAction>(owner, "OnTestX");
    Child<TAction>(owner, "OnTest_second");

    EXPECT_TRUE(owner->FireEventActions("OnTest"));
    EXPECT_EQ(Journal(), (Strings{"fire 1", "fire 2", "fire 3", "fire OnTest_first", "fire OnTest_second"}));

    Journal().clear();
    EXPECT_FALSE(owner->FireEventActions("OnOther")) << "the class declares no such event";
    EXPECT_TRUE(Journal().empty());
    // The event is declared but has no actions, and firing it also answers false.
    auto empty = New<TSceneEventOwner>("Empty");
    EXPECT_FALSE(empty->FireEventActions("OnTest"));

    // Actions that do not run make the answer false.
    auto quiet = New<TSceneEventOwner>("Quiet");
    Child<TAction>(quiet, "OnTest_only")->runs = false;
    EXPECT_FALSE(quiet->FireEventActions("OnTest"));
}

TEST_F(HierarchyObjectTest, ConditionListsAnswerForAllOrForAny) {
    auto owner = New<TSceneEventOwner>("Owner");
    EXPECT_TRUE(owner->EvaluateConditions("Conditions", true)) << "an empty list holds";
    // An empty list holds in the "any" mode too, although no condition in it is true.
    EXPECT_TRUE(owner->EvaluateConditions("Conditions", false));
    EXPECT_TRUE(owner->EvaluateConditions("Missing", false)) << "a missing list holds";

    auto holder = Child(owner, "Conditions");
    Child<TCondition>(holder, "yes");
    Child<TCondition>(holder, "no")->holds = false;
    Child<TCondition>(holder, "later");
    // Asking for all stops at the first condition that fails, so "later" is not checked. Asking
    // for any stops at the first that holds, so only "yes" is checked.
    EXPECT_FALSE(owner->EvaluateConditions("Conditions", true));
    EXPECT_EQ(Journal(), (Strings{"check yes", "check no"}));
    Journal().clear();
    EXPECT_TRUE(owner->EvaluateConditions("Conditions", false));
    EXPECT_EQ(Journal(), (Strings{"check yes"}));

    auto none = New<TSceneEventOwner>("None");
    // A condition placed directly under the owner counts through its name prefix, as the named
    // actions do. With this one failing entry the list is no longer empty, and both modes answer
    // false.
    Child<TCondition>(none, "Conditions_a")->holds = false;
    EXPECT_FALSE(none->EvaluateConditions("Conditions", false));
    EXPECT_FALSE(none->EvaluateConditions("Conditions", true));
}

// --- sounds and game events -------------------------------------------------------------------

TEST_F(HierarchyObjectTest, MechanicsSoundsPlayByNameUnlessTheProjectFastForwards) {
    auto root = MakeHierarchy("Loc");
    auto object = Child(root, "A");
    AttachSubtree(root, hierarchy);
    auto project = std::make_shared<TProject>();
    hierarchy->project = project;

    EXPECT_FALSE(object->PlayMechanicsSound("Button_Click")) << "no sound part";
    auto sounds = std::make_shared<TSounds>();
    // The current sound part is shared static state. The earlier one is kept and put back at the
    // end, so that later tests do not play into this recorder.
    auto previous = CProject_MechanicsSounds::SetCurrent(sounds);
    EXPECT_TRUE(object->PlayMechanicsSound("Button_Click"));
    EXPECT_FALSE(object->PlayMechanicsSound("Missing"));
    project->fastForward = true;
    // While the project fast-forwards, the call answers true without playing; the journal holds
    // "play Button_Click" once for two successful calls. Registering a sound is not held back.
    EXPECT_TRUE(object->PlayMechanicsSound("Button_Click"));
    object->RegisterMechanicsSound("HO_Finding");
    EXPECT_EQ(Journal(), (Strings{"play Button_Click", "play Missing", "register HO_Finding"}));
    CProject_MechanicsSounds::SetCurrent(previous);
}

TEST_F(HierarchyObjectTest, GameEventsReachTheAchievementsWithOrWithoutTheirOwnDelay) {
    auto root = MakeHierarchy("Loc");
    auto object = Child(root, "A");
    auto logic = Child<CLogicObject>(root, "Logic");
    AttachSubtree(root, hierarchy);
    object->PostProjectEvent(5, 1, 0.0f);
    EXPECT_TRUE(object->GetProject() == nullptr) << "without a project nothing is posted";

    auto project = std::make_shared<TProject>();
    hierarchy->project = project;
    // A negative delay means that none was given: the record has hasDelay clear and a delay of 0.
    // A delay of 0, as in the next call, is a real one and sets hasDelay.
    object->PostProjectEvent(5, 1, -1.0f);
    object->PostProjectEvent(5, 2, 0.0f);
    // With two values, the first one passed lands in value2 and the second in value1: 9 and 3 are
    // stored as value1 = 3 and value2 = 9. The last call below does the same with 10 and 5.
    object->PostProjectEvent3(6, 9, 3, 1.5f);
    object->PostProjectEventTo(7, 4, logic, -1.0f);
    logic->PostProjectEventTo(8, 10, 5, object, 2.0f);

    const auto& posted = project->achievements->posted;
    // The call made before there was a project left no record, so five remain. Stopping here on
    // another count keeps the loop from reading past the five expected rows.
    ASSERT_EQ(posted.size(), 5u);
    struct Expected {
        int32_t code, value1, value2;
        bool hasDelay;
        float delay;
        std::shared_ptr<CHierarchyObject> target;
    };
    const Expected expected[] = {{5, 1, 0, false, 0.0f, nullptr},
                                 {5, 2, 0, true, 0.0f, nullptr},
                                 {6, 3, 9, true, 1.5f, nullptr},
                                 {7, 4, 0, false, 0.0f, logic},
                                 {8, 5, 10, true, 2.0f, object}};
    for (size_t i = 0; i < posted.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(posted[i].code, expected[i].code);
        EXPECT_EQ(posted[i].value1, expected[i].value1);
        EXPECT_EQ(posted[i].value2, expected[i].value2);
        EXPECT_EQ(posted[i].hasDelay != 0, expected[i].hasDelay);
        // An exact comparison is fine here, since 0, 1.5 and 2 have exact float values.
        EXPECT_EQ(posted[i].delay, expected[i].delay);
        EXPECT_EQ(posted[i].target, expected[i].target);
    }
}

TEST_F(HierarchyObjectTest, FontQueriesReportTheFontAndTheTextKeysShownInIt) {
    auto label = New<TSceneLabel>("Label");
    Strings fonts;
    EXPECT_TRUE(label->CollectUsedFonts("ignored", 0, fonts, ""));
    EXPECT_EQ(fonts, (Strings{"Arial"}));
    std::vector<std::pair<std::string, std::string>> texts;
    label->CollectFontTexts(texts);
    // Each flagged text is paired with the object's font, in the order of declaration. The note is
    // missing because its field is not marked as a text key.
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"Arial", "KEY_TITLE"}, {"Arial", "KEY_SUB"}}));

    auto plain = New<CHierarchyObject2D>("Plain");
    // An object without a font field answers false and leaves the lists as they were: the one font
    // and two texts found before are still there.
    EXPECT_FALSE(plain->CollectUsedFonts("", 0, fonts, ""));
    plain->CollectFontTexts(texts);
    EXPECT_EQ(fonts.size(), 1u);
    EXPECT_EQ(texts.size(), 2u);
}

} // namespace HierarchyObjectTest_
} // namespace SceneTest
