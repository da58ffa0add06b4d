// The content filters in a hierarchy owned by a project: each condition as
// a table, hidden filters, no project, the pick, and the cheat-profile
// filter following profile activation.
#include "ObjectsTestSupport.h"

#include "core/engine/JSONManager.h"
#include "game/objects/ContentFilter.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "input/LowLevelInput.h"

namespace ObjectsTest {

// A child that writes each visibility it pushes to its drawables.
class TVisibilityProbe : public CWidget {
    ORVEX_CLASS(TVisibilityProbe, CWidget)
public:
    void UpdateGfxVisibility() override {
        // The base push runs first, so the entry is written once the widget has taken over the new
        // state.
        CWidget::UpdateGfxVisibility();
        Journal().push_back(IsVisibleInHierarchy() ? "shown" : "hidden");
    }
};
ORVEX_REGISTER_CLASS(TVisibilityProbe, 0) {}

namespace {

// The project lives in a hierarchy of its own and is only linked to m_hierarchy, where the filters
// are made. A test can therefore cut the link with SetProject(nullptr) while the project itself
// stays alive.
class ContentFilterTest : public ObjectsFixture {
public:
    void SetUp() override {
        ObjectsFixture::SetUp();
        m_projectHierarchy = NewHierarchy();
        m_project = MakeIn<CProject>(*m_projectHierarchy, "CProject", "Project");
        m_hierarchy->SetProject(m_project);
    }
    void TearDown() override {
        // A test that turns the cheat profile on also turns it off, but an ASSERT that ends it
        // early would skip that, so the switch is put back here as well.
        SetCheatProfileActive(false);
        m_root.Services().profileManager.reset();
        m_root.Services().jsonManager.reset();
        m_project.reset();
        ObjectsFixture::TearDown();
    }
    // Replaces the whole manager instead of merging, so variables of an earlier call are gone:
    // after {"flag": "1"}, a call with {} leaves no flag. If the text does not parse, the helper
    // returns before the swap and the earlier manager stays.
    void SetVariables(const std::string& json) {
        auto variables = std::make_shared<CJSONManager>([] { return std::string("en"); });
        ASSERT_TRUE(variables->LoadText(json));
        m_root.Services().jsonManager = variables;
    }
    // A filter of the class with one widget child; answers the child.
    std::shared_ptr<CWidget> Filtered(const std::string& className, std::shared_ptr<CVisibleObject>& filter) {
        // The loops leave their filters in the hierarchy, so the running number keeps the names
        // apart: CVarFilter1, then CVarFilter2. The child can keep one name because its parent
        // differs.
        filter = Make<CVisibleObject>(className, className + std::to_string(++m_count));
        return Make<CWidget>("CWidget", "Child", filter);
    }

    std::shared_ptr<CHierarchy> m_projectHierarchy;
    std::shared_ptr<CProject> m_project;
    int m_count = 0;
};

TEST_F(ContentFilterTest, AVariableFilterComparesTheVariableReadAsABoolWithItsSetting) {
    struct SCase {
        const char* json; // the variable "flag"
        bool value;
    };
    // A missing or empty variable reads as false. Of the texts here only "1" and "true" read as
    // true, and case matters: "True" is false.
    const SCase cases[] = {{"{}", false},
                           {R"({"flag": ""})", false},
                           {R"({"flag": "0"})", false},
                           {R"({"flag": "false"})", false},
                           {R"({"flag": "1"})", true},
                           {R"({"flag": "true"})", true},
                           {R"({"flag": "True"})", false},
                           {R"({"flag": "yes"})", false}};
    for (const SCase& c : cases) {
        SetVariables(c.json);
        for (bool showIfTrue : {true, false}) {
            SCOPED_TRACE(std::string(c.json) + (showIfTrue ? " show if true" : " show if false"));
            std::shared_ptr<CVisibleObject> filter;
            auto child = Filtered("CVarFilter", filter);
            ASSERT_TRUE(Property(filter, "Var name")->SetString("flag"));
            ASSERT_TRUE(Property(filter, "Show children if var is true")->SetBool(showIfTrue));
            // Shown when value and setting agree, so a false variable with the setting off also
            // shows the child: false == false.
            EXPECT_EQ(child->IsVisibleInHierarchy(), c.value == showIfTrue);
            // The child is hidden through its parent; its own flag stays set, so it reappears as
            // soon as the condition holds again.
            EXPECT_TRUE(child->IsVisibleFlagSet());
        }
    }
}

TEST_F(ContentFilterTest, EditionExternalLinksAndDebugFilters) {
    for (bool ce : {false, true}) {
        m_project->m_isCE = ce;
        for (int32_t type : {0, 1, 2}) {
            SCOPED_TRACE(std::string(ce ? "CE" : "SE") + ", content type " + std::to_string(type));
            std::shared_ptr<CVisibleObject> filter;
            auto child = Filtered("CContentFilter", filter);
            ASSERT_TRUE(Property(filter, "Content Type")->SetInt(type));
            // Type 0 shows without the CE flag and type 1 with it. Type 2 matches neither, so its
            // children stay hidden in both rounds.
            EXPECT_EQ(child->IsVisibleInHierarchy(), (type == 1 && ce) || (type == 0 && !ce));
        }
    }
    for (const char* json : {"{}", R"({"allow_external_links": "1"})"}) {
        SetVariables(json);
        // An absent variable counts as not allowed, so the {} round must show the child exactly
        // when the setting is off.
        const bool allowed = std::string(json) != "{}";
        for (bool show : {true, false}) {
            SCOPED_TRACE(std::string(json) + (show ? " show if allowed" : " show if not allowed"));
            std::shared_ptr<CVisibleObject> filter;
            auto child = Filtered("CExternalLinksFilter", filter);
            ASSERT_TRUE(Property(filter, "Show children if external links allowed")->SetBool(show));
            EXPECT_EQ(child->IsVisibleInHierarchy(), allowed == show);
        }
    }
    for (bool flag : {true, false}) {
        std::shared_ptr<CVisibleObject> filter;
        auto child = Filtered("CDebugFilter", filter);
        ASSERT_TRUE(Property(filter, "Show children if debug is enabled")->SetBool(flag));
        // The result is the opposite of the setting, which is what a filter gives while debug
        // counts as disabled.
        EXPECT_EQ(child->IsVisibleInHierarchy(), !flag);
    }
}

TEST_F(ContentFilterTest, AHiddenFilterHidesItsSubtreeAndWithoutAProjectOnlyTheBaseCounts) {
    SetVariables(R"({"flag": "1", "allow_external_links": "1"})");
    SetCheatProfileActive(true);
    m_project->m_isCE = false;
    struct SSetup {
        const char* className;
        const char* property; // set to the value that shows the children
        bool showing;
    };
    // Each row makes its filter's condition hold under the state set up above, so a hidden
    // grandchild can later be blamed on Hide() alone. A null property means the defaults already
    // show the children; the debug row needs false because debug is off.
    const SSetup setups[] = {{"CContentFilter", nullptr, false},
                             {"CVarFilter", "Show children if var is true", true},
                             {"CExternalLinksFilter", "Show children if external links allowed", true},
                             {"CDebugFilter", "Show children if debug is enabled", false},
                             {"CCheatProfileFilter", nullptr, false}};
    for (const SSetup& s : setups) {
        SCOPED_TRACE(s.className);
        std::shared_ptr<CVisibleObject> filter;
        auto child = Filtered(s.className, filter);
        // Two levels below the filter, to prove that hiding reaches past the direct children.
        auto grandchild = Make<CWidget>("CWidget", "Grandchild", child);
        if (s.property) {
            ASSERT_TRUE(Property(filter, s.property)->SetBool(s.showing));
        }
        if (std::string(s.className) == "CVarFilter") {
            ASSERT_TRUE(Property(filter, "Var name")->SetString("flag"));
        }
        EXPECT_TRUE(grandchild->IsVisibleInHierarchy());
        // The condition still holds here, so the filter's own visibility and its condition must
        // both be true for the subtree to show.
        filter->Hide();
        EXPECT_FALSE(grandchild->IsVisibleInHierarchy());
        filter->Show();
    }

    // Conditions that hide, without a project: the base visibility alone.
    m_hierarchy->SetProject(nullptr);
    SetCheatProfileActive(false);
    // The filters keep their default settings. With a project they would hide the child; without
    // one, Hide() is still obeyed.
    for (const char* className : {"CVarFilter", "CDebugFilter", "CCheatProfileFilter"}) {
        SCOPED_TRACE(className);
        std::shared_ptr<CVisibleObject> filter;
        auto child = Filtered(className, filter);
        EXPECT_TRUE(child->IsVisibleInHierarchy());
        filter->Hide();
        EXPECT_FALSE(child->IsVisibleInHierarchy());
    }
}

TEST_F(ContentFilterTest, ThePickSkipsTheSubtreeOfAFilterThatHides) {
    SetVariables(R"({"flag": "1"})");
    // Made before the filter, so it lies underneath and can be picked only once the child above it
    // drops out.
    auto behind = Make<CWidget>("CWidget", "Behind");
    std::shared_ptr<CVisibleObject> filter;
    auto child = Filtered("CVarFilter", filter); // drawn over "Behind"
    ASSERT_TRUE(Property(filter, "Var name")->SetString("flag"));
    auto root = std::dynamic_pointer_cast<CHierarchyObject>(m_hierarchy->GetRoot());
    bool found = false;
    EXPECT_EQ(root->Pick(vec2{50.0f, 50.0f}, false, found), child);
    // The variable is still true, so turning the setting off makes the condition fail. The same
    // point then falls through to the widget behind.
    ASSERT_TRUE(Property(filter, "Show children if var is true")->SetBool(false));
    EXPECT_EQ(root->Pick(vec2{50.0f, 50.0f}, false, found), behind);
}

TEST_F(ContentFilterTest, ActivatingTheCheatProfileShowsTheChildrenAtOnceAndAnotherHidesThem) {
    auto profiles = std::make_shared<CProfileManager>();
    // Installed before the filter is made, so that the filter has a manager to listen to from the
    // moment it is attached.
    m_root.Services().profileManager = profiles;
    auto filter = Make<CVisibleObject>("CCheatProfileFilter", "Cheats");
    auto probe = Make<TVisibilityProbe>("TVisibilityProbe", "Probe", filter);
    EXPECT_TRUE(GetBool(filter, "Only Cheat Profile"));
    auto player = profiles->CreateProfile("Anna");
    // The cheat profile is an ordinary profile told apart by its name, so it has to be created
    // under exactly this one.
    auto cheat = profiles->CreateProfile(CProfileManager::CheatProfileName());
    ASSERT_TRUE(player && cheat);
    // Creating the cheat profile is not enough: until it is activated, the children stay hidden.
    EXPECT_FALSE(probe->IsVisibleInHierarchy());

    // Building the objects may already have pushed visibilities; clearing leaves just the pushes
    // caused by activation.
    Journal().clear();
    profiles->ActivateProfile(cheat);
    EXPECT_EQ(Journal(), Strings{"shown"});
    profiles->ActivateProfile(player);
    // The journal was not cleared in between, so this also proves that each activation pushed once
    // and without an Update call.
    EXPECT_EQ(Journal(), (Strings{"shown", "hidden"}));

    // Once detached it no longer listens.
    m_hierarchy->DeleteObject(filter);
    Journal().clear();
    // The local pointers still hold filter and probe, so an empty journal means the filter stopped
    // listening, not that the objects are gone.
    profiles->ActivateProfile(cheat);
    EXPECT_TRUE(Journal().empty());
}

} // namespace
} // namespace ObjectsTest
