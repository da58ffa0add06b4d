// The content filter and the extras widget of the game's own library in a
// real hierarchy owned by a project whose current game content is chosen
// per case: visibility and input by content type, when each is evaluated,
// and what they leave alone.
#include "core/engine/Lorq.h"
#include "core/engine/ObjectLibrary.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/objects/ContentFilterWidgets.h"
#include "game/project/Project.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Orvex {

// A project whose current game content is set directly (no files).
class TContentProject : public CProject {
    ORVEX_CLASS(TContentProject, CProject)
public:
    // A null content closes whatever is open, so one call covers both switching content and
    // playing none.
    void Play(const std::shared_ptr<CProject_GameContent>& content) {
        if (content)
            OpenGameContent(content);
        else
            CloseGameContent();
    }

protected:
    // Left empty so that opening a content changes which one is current without loading anything
    // for it.
    void LoadGameContent(const std::shared_ptr<CProject_GameContent>&) override {}
};
ORVEX_REGISTER_CLASS(TContentProject, 0) {}

namespace {

class ContentFilterWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects are created by class name below, so the registrations have to be complete before
        // the first CreateNamedObject.
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The previous root is kept and put back in TearDown, so the replacement does not leak
        // into other tests.
        m_previous = SetEngineRoot(&m_root);
        m_projectHierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_project = std::dynamic_pointer_cast<TContentProject>(
            m_projectHierarchy->CreateNamedObject("Project", "TContentProject", nullptr));
        ASSERT_TRUE(m_project);
        for (int32_t type : {0, 1, 2}) {
            auto content = std::dynamic_pointer_cast<CProject_GameContent>(m_projectHierarchy->CreateNamedObject(
                "Content" + std::to_string(type), "CProject_GameContent", m_project));
            ASSERT_TRUE(content);
            content->m_contentType = type;
            // Stored under its own type number, which lets PlayType use the type directly as the
            // index.
            m_contents[type] = content;
        }
        m_hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_hierarchy->SetProject(m_project);
    }
    void TearDown() override {
        // The content is closed while its project still exists, then the hierarchies are unloaded.
        // The engine root is restored last, so the unloading still runs against m_root.
        m_project->Play(nullptr);
        m_hierarchy->Unload();
        m_projectHierarchy->Unload();
        m_project.reset();
        SetEngineRoot(m_previous);
    }
    // Plays the content of the type; 4 plays none.
    void PlayType(int32_t type) { m_project->Play(type == 4 ? nullptr : m_contents[type]); }
    template <class T = CWidget>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto object = std::dynamic_pointer_cast<T>(m_hierarchy->CreateNamedObject(name, className, parent));
        // A fatal assertion cannot be used in a function that returns a value, so a wrong class
        // name is reported here and the caller gets null.
        EXPECT_TRUE(object) << className;
        return object;
    }

    // Declared first and therefore destroyed last, after the hierarchies and objects declared
    // below it.
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_projectHierarchy;
    std::shared_ptr<TContentProject> m_project;
    std::shared_ptr<CProject_GameContent> m_contents[3];
    std::shared_ptr<CHierarchy> m_hierarchy;
};

TEST_F(ContentFilterWidgetsTest, AFilterForTheCEContentPlainAndInverted) {
    struct SCase {
        int32_t playing;
        bool shown;
    };
    // The filter below is set to type 1, so only that row matches; 4 stands for no content
    // playing, which counts as no match.
    const SCase cases[] = {{0, false}, {1, true}, {2, false}, {4, false}};
    for (bool invert : {false, true}) {
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(invert ? "inverted, " : "") + "content type " + std::to_string(c.playing));
            PlayType(c.playing);
            auto filter = Make<CGameContentFilter>("CGameContentFilter", "Filter");
            auto child = Make("CPanel", "Child", filter);
            filter->m_contentType = 1;
            filter->m_invert = invert;
            // Starts from the opposite of the expected flag, so a filter that does nothing on
            // Enter fails. With type 1 playing and no inversion, shown is expected and the flag
            // starts hidden.
            filter->SetVisible(!(c.shown != invert));
            m_hierarchy->Enter();
            EXPECT_EQ(filter->IsVisibleFlagSet(), c.shown != invert);
            EXPECT_EQ(child->IsVisibleInHierarchy(), c.shown != invert);
            // The child's own flag is not touched.
            EXPECT_TRUE(child->IsVisibleFlagSet());
            // Leaving ends the entered state; without it the next round's Enter would evaluate
            // nothing. Deleting the filter then frees its name for the next round.
            m_hierarchy->Leave();
            m_hierarchy->DeleteObject(filter);
        }
    }
}

TEST_F(ContentFilterWidgetsTest, AFilterIsEvaluatedOnEveryEnterAndOnlyThen) {
    auto filter = Make<CGameContentFilter>("CGameContentFilter", "Filter");
    filter->m_contentType = 2;
    PlayType(2);
    m_hierarchy->Enter();
    EXPECT_TRUE(filter->IsVisibleFlagSet());
    // Entered again without leaving, or the content changing meanwhile:
    // nothing is re-evaluated.
    PlayType(0);
    // The content no longer matches, so the flag would turn false if this second Enter evaluated
    // the filter again.
    m_hierarchy->Enter();
    EXPECT_TRUE(filter->IsVisibleFlagSet());
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    // Type 0 is playing against a filter for type 2, and the Leave in between made this Enter
    // count.
    EXPECT_FALSE(filter->IsVisibleFlagSet());
    m_hierarchy->Leave();
    // Without a project: a plain filter hides, an inverted one shows.
    m_hierarchy->SetProject(nullptr);
    // The last evaluation left the filter hidden, so it is shown again first; otherwise the hiding
    // expected below would prove nothing.
    filter->SetVisible(true);
    m_hierarchy->Enter();
    EXPECT_FALSE(filter->IsVisibleFlagSet());
    m_hierarchy->Leave();
    filter->m_invert = true;
    // With no project the match is false and inversion turns it into true. The flag was false
    // before, so this Enter really changes it.
    m_hierarchy->Enter();
    EXPECT_TRUE(filter->IsVisibleFlagSet());
}

TEST_F(ContentFilterWidgetsTest, AnExtrasWidgetSetsItselfAndItsDirectChildWidgetsOnceWhenLoaded) {
    for (int32_t type : {2, 0}) {
        SCOPED_TRACE(type);
        const bool extras = type == 2;
        PlayType(type);
        // Held as a CWidget pointer so that the braced lists below, which need a single element
        // type, can mix it with the panels.
        std::shared_ptr<CWidget> widget = Make<CExtrasWidget>("CExtrasWidget", "Extras");
        auto child = Make("CPanel", "Child", widget);
        auto grandchild = Make("CPanel", "Grandchild", child);
        auto plain = m_hierarchy->CreateNamedObject("Plain", "CVisibleObject", widget);
        auto plainObject = std::dynamic_pointer_cast<CVisibleObject>(plain);
        ASSERT_TRUE(plainObject);
        for (const auto& w : {widget, child, grandchild}) {
            // Visibility and input start as the reverse of what loading should set. For type 2 the
            // widgets begin hidden and without input, and must end visible and accepting it.
            w->SetVisible(!extras);
            w->SetNoInput(extras);
        }
        if (extras)
            plainObject->Hide();
        // The objects are built by hand, so the loaded call is made by hand too, and only after
        // the children are attached, because it reaches those present at that moment.
        widget->OnLoaded();
        for (const auto& w : {widget, child}) {
            EXPECT_EQ(w->IsVisibleFlagSet(), extras) << w->GetName();
            EXPECT_EQ(w->IsNoInput(), !extras) << w->GetName();
        }
        // Deeper descendants and objects that are no widgets keep theirs.
        EXPECT_EQ(grandchild->IsVisibleFlagSet(), !extras);
        EXPECT_EQ(grandchild->IsNoInput(), extras);
        EXPECT_EQ(plainObject->IsVisibleFlagSet(), !extras);
        // Evaluated once: entering or a change of content does nothing.
        PlayType(extras ? 0 : 2);
        m_hierarchy->Enter();
        EXPECT_EQ(widget->IsVisibleFlagSet(), extras);
        m_hierarchy->Leave();
        m_hierarchy->DeleteObject(widget);
    }
}

TEST_F(ContentFilterWidgetsTest, AnExtrasWidgetWithoutAProjectKeepsWhatItWasLoadedWith) {
    m_hierarchy->SetProject(nullptr);
    auto widget = Make<CExtrasWidget>("CExtrasWidget", "Extras");
    auto child = Make("CPanel", "Child", widget);
    // Widget and child start with different mixed states, so neither a forced show nor a forced
    // hide could leave all four checks below intact.
    child->SetNoInput(true);
    widget->SetVisible(false);
    widget->OnLoaded();
    EXPECT_FALSE(widget->IsVisibleFlagSet());
    EXPECT_FALSE(widget->IsNoInput());
    EXPECT_TRUE(child->IsVisibleFlagSet());
    EXPECT_TRUE(child->IsNoInput());
}

TEST_F(ContentFilterWidgetsTest, TheGameLibraryRegistersTheGameClasses) {
    // Called before the lookups, so that the library's classes are there to be found by name.
    ExternalObjectsLibrary::Initialize();
    for (const char* name : {"CGameContentFilter", "CExtrasWidget", "CSetButtonStateAction"}) {
        std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(name);
        ASSERT_TRUE(cls) << name;
    }
    auto filter = Make<CGameContentFilter>("CGameContentFilter", "Fields");
    // A fresh filter stands at type 0 without inversion. The properties are looked up by these
    // exact names with an empty second argument.
    EXPECT_EQ(filter->FindProperty("Content Type", std::string())->GetIntValue(), 0);
    EXPECT_FALSE(filter->FindProperty("Invert function", std::string())->GetBoolValue());
    EXPECT_TRUE(filter->IsKindOf(CWidget::GetStaticTypeInfo().get()));
}

} // namespace
} // namespace Orvex
