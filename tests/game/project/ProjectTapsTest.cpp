// Taps through the real project: the tap settings node registering with the
// project, the feedback by context, the count of misses in a row and the
// tap indicators made from the project's templates.
#include "GameContentTestSupport.h"

#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/objects/TutorialObject.h"
#include "game/project/ProjectSettings.h"
#include "game/zoom/LocationSwitcher.h"
#include "scene/scenarios/TapIndicator.h"

namespace Orvex {

// Builds a small project from in-memory node and map lists, taps in it and reads the result back
// from the scene's children. A test calls BuildGame, then Enter, then taps and checks the feedback
// or the counters on the "Door" switcher. The lookup helpers search the current hierarchy on each
// call, so they follow the project from one entry to the next. Reading the feedback also advances
// the project by a frame, which keeps one tap's indicators out of the next check.
ORVEX_REGISTER_CLASS(TCountingLocSwitcher, 0) {}

namespace ProjectTapsTest_ {

using namespace GameContentTestSupport;

class TapsTest : public GameContentFixture {
protected:
    // firstCount reaches only the "Tap" node, while "Tap2" is fixed at 3. With a count of 10 the
    // two limits differ, so highlights that start at the tenth miss, not the third, show that the
    // first node's value is in force.
    void BuildGame(int32_t firstCount = 10) {
        // Menu, A and H load this same scene, so a difference in feedback between them comes from
        // the kind of entry and not from the map.
        const std::vector<SMapObject> scene = {
            {"Scene", "CBaseScene2D", {}}, {"Scene/Thing", "CWidget", {}}, {"Scene/Door", "TCountingLocSwitcher", {}}};
        // Each indicator template has a child with its own name. Feedback relies on this, because
        // it looks for indicators under the one name "TapIndicator" and can tell the templates
        // apart only by that child.
        Build({{"Templates", "CProject_Templates", {{"Filename", "templates.map"}}},
               {"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Tap", "CProject_TapSettings", {{"Miss Tap Count In Game", std::to_string(firstCount)}}},
               {"Tap2", "CProject_TapSettings", {{"Miss Tap Count In Game", "3"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}},
               {"Main/H", "CProject_HOGame", {{"Filename", "h.map"}}},
               {"Main/HO", "CProject_HOGame", {{"Filename", "ho.map"}}}},
              {{"templates.map",
                {{"OnTap", "CTapIndicator", {}},
                 {"OnTap/HitMark", "CHierarchyObject", {}},
                 {"OnMissTap", "CTapIndicator", {}},
                 {"OnMissTap/MissMark", "CHierarchyObject", {}},
                 {"OnHOMissTap", "CTapIndicator", {}},
                 {"OnHOMissTap/HOMissMark", "CHierarchyObject", {}},
                 {"Plain", "CHierarchyObject2D", {}}}},
               {"menu.map", scene},
               {"a.map", scene},
               {"h.map", scene},
               {"ho.map", HiddenObjectSceneMap()}});
    }
    void Enter(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        // The frames run before the check so that a switch finished during an update is complete.
        // A failed assertion ends this helper only, not the test that called it.
        for (int i = 0; i < 3; ++i)
            m_project->Update(1.0 / 60);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf(entry));
    }
    std::shared_ptr<IHierarchyObject> Scene() {
        return m_project->GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    }
    std::shared_ptr<IHierarchyObject> Thing() { return Scene()->FindChild("Thing"); }
    // What the last tap left in the scene: "hit", "miss" or "" (no
    // indicator); the indicators go again at the next frame.
    std::string Feedback() {
        // The words are joined without a separator, so two indicators would give "hithit" and fail
        // the comparison. A match with "hit" therefore also proves there was exactly one.
        std::string shown;
        std::shared_ptr<IHierarchyObject> scene = Scene();
        for (int i = 0; i < scene->GetChildCount(); ++i) {
            auto indicator = std::dynamic_pointer_cast<CTapIndicator>(scene->GetChild(i));
            if (!indicator || indicator->GetName() != "TapIndicator")
                continue;
            // The point is the one Tap uses. A test that shows an indicator by another route must
            // place it at 40, 30 before calling Feedback.
            EXPECT_EQ(indicator->GetWorldPosition(), (vec2{40.0f, 30.0f}));
            shown += indicator->FindChild("HitMark")      ? "hit"
                     : indicator->FindChild("MissMark")   ? "miss"
                     : indicator->FindChild("HOMissMark") ? "ho miss"
                                                          : "?";
        }
        // The frame must come after the loop, since it clears what the loop reads. A second call
        // without a new tap would return "".
        m_project->Update(1.0 / 60);
        return shown;
    }
    void Tap(bool onObject) { m_project->OnTap(onObject ? Thing() : nullptr, vec2{40.0f, 30.0f}); }
    std::shared_ptr<TCountingLocSwitcher> Door() {
        return std::dynamic_pointer_cast<TCountingLocSwitcher>(Scene()->FindChild("Door"));
    }
};

TEST_F(TapsTest, FeedbackFollowsTheContextAndTheFirstTapSettingsNodeStays) {
    BuildGame();
    std::shared_ptr<CProject_TapSettings> settings = m_project->GetTapSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetName(), "Tap") << "a second node does not replace the first";
    EXPECT_TRUE(m_project->AreSwitcherTouchEffectsEnabled());

    struct SCase {
        const char* entry;
        bool onObject;
        const char* feedback;
    };
    // BuildGame sets nothing but the miss count, so these rows pin down the default flags:
    // feedback in a location, none in the menu or in H.
    const SCase cases[] = {
        {"Menu", true, ""},   {"Menu", false, ""}, {"A", true, "hit"},
        {"A", false, "miss"}, {"H", false, ""},    {"H", true, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + (c.onObject ? " hit" : " miss"));
        Enter(c.entry);
        Tap(c.onObject);
        EXPECT_EQ(Feedback(), c.feedback);
    }

    // The menu flags switched on; the touch effects off.
    settings->m_tapInMenu = true;
    settings->m_missTapInMenu = true;
    settings->m_touchEffectsOnSwitchers = false;
    EXPECT_FALSE(m_project->AreSwitcherTouchEffectsEnabled());
    Enter("Menu");
    Tap(true);
    EXPECT_EQ(Feedback(), "hit");
    Tap(false);
    EXPECT_EQ(Feedback(), "miss");
}

TEST_F(TapsTest, TheLimitOfMissesInARowHighlightsTheLocationSwitchersOnceAndAHitStartsAfresh) {
    BuildGame(10);
    Enter("A");
    ASSERT_NE(Door(), nullptr);
    // The second round proves that a hit lets the highlight fire again: shown stays 1 for misses 1
    // to 9, becomes 2 at the tenth and is still 2 at the eleventh.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        for (int i = 1; i <= 11; ++i) {
            // Read before each tap because the counter keeps growing; only its change over this
            // one tap is compared.
            const int removed = Door()->removed;
            Tap(false);
            EXPECT_EQ(m_project->GetMissedTaps(), i);
            // Below the limit each miss stops the highlights; at it they
            // start, once; above it nothing happens.
            EXPECT_EQ(Door()->shown, i < 10 ? round - 1 : round);
            EXPECT_EQ(Door()->removed, i < 10 ? removed + 1 : removed);
        }
        Tap(true);
        EXPECT_EQ(m_project->GetMissedTaps(), 0);
    }
    // Two misses in A bring the count to 2. The miss in H would make it 3 and the hit would make
    // it 0, so a final 2 shows that neither was counted.
    Tap(false);
    Tap(false);
    Enter("H");
    Tap(false);
    Tap(true);
    EXPECT_EQ(m_project->GetMissedTaps(), 2) << "a hidden-object scene counts nothing";
}

TEST_F(TapsTest, NoLocationSwitcherIsHighlightedWhileATutorialRuns) {
    BuildGame(3);
    Enter("A");
    ASSERT_NE(Door(), nullptr);
    auto tutorial = std::make_shared<CTutorialObject>();
    ITutorialObject::SetRunning(tutorial);
    for (int i = 0; i < 3; ++i)
        Tap(false);
    EXPECT_EQ(Door()->shown, 0);
    // The running tutorial is set on the class, not on this project, so it has to be cleared here
    // or it would stay set beyond this test.
    ITutorialObject::SetRunning(nullptr);
    // The hit resets the count. Without it the next misses would be the fourth to sixth, already
    // past the limit of 3, and no highlight would start.
    Tap(true);
    for (int i = 0; i < 3; ++i)
        Tap(false);
    EXPECT_EQ(Door()->shown, 1);
}

// In a hidden-object scene the inventory gives the feedback, for gesture taps
// only: a miss shows "OnHOMissTap" when "Miss Tap In HO" is set, any other
// gesture tap "OnTap" when "Tap In Game" is set.
TEST_F(TapsTest, InAHiddenObjectSceneTheInventoryShowsFeedbackForGestureTaps) {
    BuildGame();
    Enter("HO");
    std::shared_ptr<IHierarchyObject> background = Scene()->FindChild("Background");
    std::shared_ptr<IHierarchyObject> round = background->FindChild("Round");
    auto inventory = std::dynamic_pointer_cast<CHOInventory>(Scene()->FindChild("Inventory"));
    ASSERT_TRUE(round && inventory);
    // The round is given its scene root as the text of an id, and this must be in place before the
    // rounds are started.
    round->FindProperty("HO Scene Root", "")->SetString(GuidToString(background->GetId()));
    // The round starts as a HUD starts it each frame.
    IHOInstance::AutoStartRounds();
    ASSERT_TRUE(inventory->IsActive());
    std::shared_ptr<CProject_TapSettings> settings = m_project->GetTapSettings();

    struct SCase {
        const char* name;
        bool gesture;
        bool onItem;
        bool missInHO;
        bool tapInGame;
        const char* feedback;
    };
    // In the second row the miss falls back to the ordinary tap indicator, hence "hit". The last
    // row has both flags on, so only the missing gesture explains its empty result.
    const SCase cases[] = {
        {"a missed gesture tap", true, false, true, true, "ho miss"},
        {"a missed gesture tap without miss feedback", true, false, false, true, "hit"},
        {"a missed gesture tap without any feedback", true, false, false, false, ""},
        {"a gesture tap on the item", true, true, true, true, "hit"},
        {"a gesture tap on the item without tap feedback", true, true, true, false, ""},
        {"a missed click", false, false, true, true, ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are written for each row, so no row depends on the one before it.
        settings->m_missTapInHO = c.missInHO;
        settings->m_tapInGame = c.tapInGame;
        // A miss here passes the background widget, not null as Tap does.
        auto widget = std::dynamic_pointer_cast<CWidget>(c.onItem ? round->FindChild("Cup") : background);
        if (c.gesture)
            inventory->NoteGestureTap(widget, vec2{40.0f, 30.0f});
        else
            inventory->NoteTap(widget, vec2{40.0f, 30.0f});
        // The inventory's own frame step: in the hierarchy's walk these
        // templates' indicators, which have no end source, would go again
        // in the same walk.
        inventory->Update(1.0f / 60);
        EXPECT_EQ(Feedback(), c.feedback);
    }
}

TEST_F(TapsTest, AnIndicatorNeedsATapIndicatorTemplateAScene2DAndNoDialogPause) {
    BuildGame();
    Enter("A");
    EXPECT_FALSE(m_project->ShowTapIndicator("Missing", vec2{1.0f, 1.0f}));
    // The child count is compared as well as the return value, to catch an object that was
    // created, refused and left in the scene.
    const int before = Scene()->GetChildCount();
    EXPECT_FALSE(m_project->ShowTapIndicator("Plain", vec2{1.0f, 1.0f}));
    EXPECT_EQ(Scene()->GetChildCount(), before) << "a template of another kind leaves nothing behind";
    // This success shows that the refusals around it come from their own conditions and not from
    // the setup. Feedback then clears the indicator.
    EXPECT_TRUE(m_project->ShowTapIndicator("OnTap", vec2{40.0f, 30.0f}));
    EXPECT_EQ(Feedback(), "hit");

    m_project->dialogPause = true;
    m_project->Update(1.0 / 60);
    EXPECT_FALSE(m_project->ShowTapIndicator("OnTap", vec2{40.0f, 30.0f}));
    // The pause is lifted and a frame run, so that the last refusal can only come from the missing
    // scene.
    m_project->dialogPause = false;
    m_project->Update(1.0 / 60);

    // No 2D scene in the hierarchy.
    std::shared_ptr<IHierarchyObject> scene = Scene();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_project->GetCurrentHierarchy());
    // This has to stay the last step, as Scene and the helpers built on it have nothing to find
    // afterwards. The local pointer still holds the object, so the null below reflects its removal
    // from the hierarchy, not its destruction.
    hierarchy->DeleteObject(scene);
    EXPECT_EQ(m_project->FindTopScene(), nullptr);
    EXPECT_FALSE(m_project->ShowTapIndicator("OnTap", vec2{40.0f, 30.0f}));
}

} // namespace ProjectTapsTest_
} // namespace Orvex
