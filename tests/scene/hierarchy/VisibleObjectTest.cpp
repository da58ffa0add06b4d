// Visibility through ancestors, Show and Hide with their notices and
// events, and the hierarchy root's location events.
#include "SceneTestSupport.h"

namespace SceneTest {

// Receives events: writes "<own name> <method> <sender name>".
class TSceneHandler : public CHierarchyObject {
    ORVEX_CLASS(TSceneHandler, CHierarchyObject)
public:
    void Note(const SEventCallInfo& info) { Write("note", info); }
    void NoteFirst(const SEventCallInfo& info) { Write("first", info); }
    void NoteLeave(const SEventCallInfo& info) { Write("leave", info); }

private:
    void Write(const char* what, const SEventCallInfo& info) {
        // An event without a sender is journaled as "?", so the line keeps its three words and no
        // empty pointer is followed.
        const std::string sender = info.sender ? std::string(info.sender->GetName()) : "?";
        Journal().push_back(GetName() + " " + what + " " + sender);
    }
};
ORVEX_REGISTER_CLASS(TSceneHandler, 0) {
    b.Method("Note", &TSceneHandler::Note);
    b.Method("NoteFirst", &TSceneHandler::NoteFirst);
    b.Method("NoteLeave", &TSceneHandler::NoteLeave);
}

namespace VisibleObjectTest_ {

using Strings = std::vector<std::string>;

// Journals its property notices and its drawable-visibility pushes.
class TVisible : public CVisibleObject {
public:
    // The entry is written before the base class handles the change. Drawable pushes made by the
    // base handler therefore come after "notice Visible" in the journal.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        Journal().push_back("notice " + property->GetName());
        CVisibleObject::OnPropertyChanged(property);
    }
    // Writes an entry and does not call the base. The visibility is read at the moment of the
    // push, so "gfx Top hidden" also shows that the flag had already changed by then.
    void UpdateGfxVisibility() override {
        Journal().push_back("gfx " + GetName() + (IsVisibleInHierarchy() ? " shown" : " hidden"));
    }
};

template <class T>
std::shared_ptr<T> Child(const std::shared_ptr<CHierarchyObject>& parent, const std::string& name) {
    auto child = New<T>(name);
    Link(parent, child);
    return child;
}

class VisibleObjectTest : public SceneTest {
protected:
    std::shared_ptr<TSceneHandler> Handler(const std::string& name) { return objects.Add(New<TSceneHandler>(name)); }
};

TEST_F(VisibleObjectTest, ShowRaisesTheNoticeThenFiresOnShowConnectionsInOrder) {
    auto top = New<TVisible>("Top");
    auto below = Child<TVisible>(top, "Below");
    auto first = Handler("H1");
    auto second = Handler("H2");
    ASSERT_TRUE(top->ConnectTrigger("OnShow", first, "Note"));
    ASSERT_TRUE(top->ConnectTrigger("OnShow", second, "Note"));
    ASSERT_TRUE(top->ConnectTrigger("OnHide", second, "Note"));
    // Linking "Below" under "Top" can already push visibility into the journal, so it is emptied
    // before the part that is compared.
    Journal().clear();

    top->Show();
    EXPECT_TRUE(Journal().empty()) << "showing a visible object does nothing";

    top->Hide();
    top->Hide();
    // Two calls to Hide leave one notice and one trigger entry, because the second finds the flag
    // already clear. "Top" is pushed twice and "Below" once, all before the trigger fires. H1 is
    // absent since it listens to "OnShow" alone.
    EXPECT_EQ(Journal(),
              (Strings{"notice Visible", "gfx Top hidden", "gfx Top hidden", "gfx Below hidden", "H2 note Top"}));
    EXPECT_FALSE(top->IsVisibleFlagSet());
    EXPECT_TRUE(below->IsVisibleFlagSet());
    EXPECT_FALSE(below->IsVisibleInHierarchy());

    Journal().clear();
    top->Show();
    EXPECT_EQ(Journal(), (Strings{"notice Visible", "gfx Top shown", "gfx Top shown", "gfx Below shown", "H1 note Top",
                                  "H2 note Top"}));
}

TEST_F(VisibleObjectTest, TheScriptMethodShowBehavesAsShow) {
    auto sender = New<CVisibleObject>("Sender");
    auto shown = objects.Add(New<TVisible>("Shown"));
    // "Shown" has to start hidden. Otherwise the Show reached through the trigger would change
    // nothing, the journal would stay empty, and reading its front entry below would be undefined.
    shown->Hide();
    Journal().clear();
    ASSERT_TRUE(sender->ConnectTrigger("OnHide", shown, "Show"));
    // The connections are crossed: hiding the sender shows the target and showing the sender hides
    // it. A target that merely copied the sender's state would fail both checks.
    ASSERT_TRUE(sender->ConnectTrigger("OnShow", shown, "Hide"));

    sender->Hide();
    EXPECT_TRUE(shown->IsVisibleFlagSet());
    EXPECT_EQ(Journal().front(), "notice Visible");
    sender->Show();
    EXPECT_FALSE(shown->IsVisibleFlagSet());
}

TEST_F(VisibleObjectTest, VisibilityFollowsTheNearestVisibleAncestors) {
    auto top = New<CVisibleObject>("Top");
    auto plain = Child<CHierarchyObject>(top, "Plain");
    auto middle = Child<CVisibleObject>(plain, "Middle");
    auto leaf = Child<CVisibleObject>(middle, "Leaf");

    EXPECT_TRUE(leaf->IsVisibleInHierarchy());
    top->Hide();
    EXPECT_FALSE(leaf->IsVisibleInHierarchy()) << "a plain object does not interrupt the chain";
    EXPECT_FALSE(middle->IsVisibleInHierarchy());
    EXPECT_TRUE(plain->IsVisibleInHierarchy()) << "plain objects are always visible";
    // The leaf's own flag is cleared while "Top" is still hidden. Once "Top" is shown again,
    // "Middle" recovers but the leaf does not, which separates the inherited state from the
    // object's own.
    leaf->Hide();
    top->Show();
    EXPECT_TRUE(middle->IsVisibleInHierarchy());
    EXPECT_FALSE(leaf->IsVisibleInHierarchy()) << "its own flag keeps it hidden";

    // A property handle that clears "Visible" has the same effect.
    ASSERT_TRUE(top->FindProperty("Visible", "")->SetBool(false));
    EXPECT_FALSE(middle->IsVisibleInHierarchy());
}

TEST_F(VisibleObjectTest, ReparentingAndLoadingPushTheInheritedVisibility) {
    auto hidden = New<CVisibleObject>("Hidden");
    hidden->Hide();
    auto moved = New<TVisible>("Moved");
    Link(hidden, moved);
    moved->OnChildrenChanged();
    moved->OnLoaded();
    // Three entries for three steps: the link, the children notice and the load. The object's own
    // flag is never cleared here, so "hidden" comes from the parent.
    EXPECT_EQ(Journal(), (Strings{"gfx Moved hidden", "gfx Moved hidden", "gfx Moved hidden"}));
}

TEST_F(VisibleObjectTest, TheFirstEnterIsReportedOnceAfterTheEnterEvent) {
    auto root = MakeHierarchy("Loc");
    auto inside = New<CHierarchyObject>("Inside");
    Link(root, inside);
    inside->AttachToHierarchy(hierarchy);
    auto handler = Handler("H");
    ASSERT_TRUE(root->ConnectTrigger("OnEnterLocation", handler, "Note"));
    ASSERT_TRUE(root->ConnectTrigger("OnFirstEnterLocation", handler, "NoteFirst"));
    ASSERT_TRUE(root->ConnectTrigger("OnLeaveLocation", handler, "NoteLeave"));

    struct Visit {
        Strings events;
        bool firstEnter, passed;
    };
    // The passed state is already true during the first visit while the first-enter flag is still
    // set. The two differ only there: visit 0 gives true and true, visits 1 and 2 give false and
    // true.
    const Visit visits[] = {
        {{"H note Loc", "H first Loc"}, true, true},
        {{"H note Loc"}, false, true},
        {{"H note Loc"}, false, true},
    };
    EXPECT_TRUE(root->IsFirstEnterFlagSet());
    EXPECT_FALSE(root->IsFirstEnterPassed());
    for (size_t i = 0; i < std::size(visits); ++i) {
        SCOPED_TRACE(i);
        Journal().clear();
        root->OnEnter();
        EXPECT_EQ(Journal(), visits[i].events);
        // The flag stays set for the whole first visit.
        EXPECT_EQ(root->IsFirstEnterFlagSet(), visits[i].firstEnter);
        // "Inside" is an ordinary child, not the root. It has to give the root's answer, which it
        // can reach because it was attached to the hierarchy above.
        EXPECT_EQ(inside->IsFirstEnter(), visits[i].firstEnter);
        EXPECT_EQ(root->IsFirstEnterPassed(), visits[i].passed);
        Journal().clear();
        root->OnLeave();
        EXPECT_EQ(Journal(), (Strings{"H leave Loc"}));
    }
}

} // namespace VisibleObjectTest_
} // namespace SceneTest
