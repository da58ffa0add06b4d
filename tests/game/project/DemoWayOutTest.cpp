// The demo walked where a player got stuck or could not see: the diary's
// ways out of every tab and Escape over it, the similar tiles' starts (each
// one can be played back) with the moment of the solve and the room's mark,
// the hint's answer where nothing is left, the sign's words waiting for the
// visitor on each visit, and what the raised inventory bar and the HUD's
// buttons leave free.
#include "DemoWalkSupport.h"
#include "../../minigames/SwapSimilarSearch.h"

#include "core/engine/ILocaleSystem.h"
#include "core/rtti/Random.h"
#include "game/conversations/GraphCharacter.h"
#include "game/conversations/WalkGraph.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryTab.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Button.h"
#include "minigames/game/SwapSimilarMinigame.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace DemoWayOutTest_ {

using namespace DemoWalk;

struct SRect {
    float left, top, right, bottom;
};

SRect RectOf(CWidget& widget) {
    const vec2 corner = widget.GetWorldPosition();
    const vec2 pivot = widget.GetPivot();
    const float left = corner.x - pivot.x;
    const float top = corner.y - pivot.y;
    return SRect{left, top, left + widget.GetWidth(), top + widget.GetHeight()};
}

bool Overlap(const SRect& a, const SRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the object lies in the subtree of the root.
bool IsInside(const IHierarchyObject& object, const IHierarchyObject& root) {
    for (std::shared_ptr<IHierarchyObject> up = object.GetParent(); up; up = up->GetParent())
        if (up.get() == &root)
            return true;
    return false;
}

std::ostream& operator<<(std::ostream& out, const SRect& r) {
    return out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

// The left button down and up at the point through the input, with a frame
// for the pointer to get there, and frames for what follows.
void ClickAt(CProject& project, const vec2& at, int framesAfter = 10) {
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    RoadClick(project, *input, at);
    RoadFrames(project, framesAfter);
}

// --- the diary ------------------------------------------------------------------------------------

// Every tab of the open diary has a way to the others that leaves the diary
// open, the diary has a close button of its own, and Escape over it closes
// the diary: only the next Escape opens the in-game menu.
TEST_F(DemoSwitchingTest, TheDiaryTurnsBetweenItsTabsClosesByItsButtonAndEscapeClosesItBeforeTheMenu) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    CProject& project = *m_project;
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    auto button = SceneCast<CDiaryButton>(hud->FindChild("DiaryButton"));
    auto diary = SceneCast<CDiary>(hud->FindChild("Diary"));
    ASSERT_TRUE(button && diary);
    auto journal = SceneCast<CDiaryTab>(diary->FindChild("Journal"));
    auto objectives = SceneCast<CDiaryTab>(diary->FindChild("Objectives"));
    auto map = SceneCast<CDiaryTab>(diary->FindChild("Map"));
    auto close = SceneCast<CWidget>(diary->FindChild("Close"));
    ASSERT_TRUE(journal && objectives && map && close);
    const auto open = [&] {
        ClickAt(project, MiddleOf(*button), 30);
        ASSERT_TRUE(diary->IsFullyShown());
        ASSERT_TRUE(journal->IsVisibleInHierarchy());
    };

    open();
    struct STurn {
        std::shared_ptr<CDiaryTab> from;
        const char* button;
        std::shared_ptr<CDiaryTab> to;
    };
    const STurn turns[] = {
        {journal, "ToObjectives", objectives},
        {objectives, "ToJournal", journal},
        {journal, "MapButton", map},
        {map, "Back", journal},
    };
    for (const STurn& turn : turns) {
        SCOPED_TRACE(turn.button);
        ASSERT_TRUE(turn.from->IsVisibleInHierarchy());
        auto way = SceneCast<CWidget>(turn.from->FindChild(turn.button));
        ASSERT_TRUE(way);
        ClickAt(project, MiddleOf(*way));
        EXPECT_TRUE(diary->IsFullyShown()) << "the diary stays open";
        EXPECT_TRUE(turn.to->IsVisibleInHierarchy());
        EXPECT_FALSE(turn.from->IsVisibleFlagSet());
        // The close button lies clear of the tab's own buttons, on every tab.
        EXPECT_FALSE(Overlap(RectOf(*close), RectOf(*way))) << RectOf(*close) << " " << RectOf(*way);
    }

    ClickAt(project, MiddleOf(*close));
    EXPECT_FALSE(diary->IsVisibleFlagSet()) << "its own button closes it";
    EXPECT_EQ(project.GetCurrentHierarchy()->GetTopDialog(), nullptr);

    open();
    PressEscape(project);
    EXPECT_FALSE(diary->IsVisibleFlagSet()) << "Escape closes the diary first";
    EXPECT_EQ(project.GetCurrentHierarchy()->GetTopDialog(), nullptr) << "and opens no menu over it";
    PressEscape(project);
    std::shared_ptr<CWidget> menu = project.GetCurrentHierarchy()->GetTopDialog();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetClassName(), "CInGameMenuDialog");
}

// --- the similar tiles ----------------------------------------------------------------------------

// Every start of the puzzle room's similar tiles can be played back to the
// solution by legal swaps: the one met on entry and those of many more
// shuffles. The search's answer played by clicks solves it; "Solved!" shows
// over the board for a moment before the way back, and the room then marks
// this puzzle's door, and no other.
TEST_F(DemoSwitchingTest, TheSimilarTilesStartSolvableAndTheirSolveShowsItselfAndMarksTheirDoor) {
    auto game = EnterThePuzzleGame<CZPSwapSimilarMinigame>("SwapSimilarPuzzle", "SwapSimilar");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(SwapSimilarSearch::Solve(*game).has_value()) << "the start met on entry";
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        OrvexSrand(seed);
        game->Reset();
        ASSERT_TRUE(SwapSimilarSearch::Solve(*game).has_value()) << "the start of seed " << seed;
    }
    for (uint32_t seed = 61; game->IsSolved() && seed < 100; ++seed) {
        OrvexSrand(seed);
        game->Reset();
    }
    const auto swaps = SwapSimilarSearch::Solve(*game);
    ASSERT_TRUE(swaps.has_value());
    ASSERT_FALSE(swaps->empty());

    auto solved = SceneCast<CWidget>(project.GetCurrentHierarchy()->FindObject("Scene.Solved"));
    ASSERT_TRUE(solved);
    EXPECT_FLOAT_EQ(solved->GetColor().a, 0.0f);
    // The words fade with their panel: hidden until the solve.
    auto words = SceneCast<CHierarchyObject2D>(solved->FindChild("Text"));
    ASSERT_TRUE(words);
    EXPECT_FLOAT_EQ(words->GetWorldColor().a, 0.0f);
    for (const auto& [a, b] : *swaps) {
        ASSERT_FALSE(game->IsFinished());
        ClickAt(project, a->GetWorldPosition(), 1);
        ClickAt(project, b->GetWorldPosition(), 1);
        for (int frame = 0; frame < 120 && (a->IsMoving() || b->IsMoving()); ++frame)
            project.Update(1.0 / 60);
    }
    EXPECT_TRUE(game->IsSolved());
    EXPECT_TRUE(game->IsFinished());

    RoadFrames(project, 30);
    EXPECT_EQ(CurrentName(project), "SwapSimilar") << "the moment of the solve comes first";
    EXPECT_GT(solved->GetColor().a, 0.5f);
    EXPECT_GT(words->GetWorldColor().a, 0.5f);
    ASSERT_TRUE(BackInThePuzzleRoom());
    std::shared_ptr<IHierarchyObject> room = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
    ASSERT_NE(room, nullptr);
    for (const std::string door : {"DoorPuzzle", "SequencePuzzle", "RitualPuzzle", "SwapSimilarPuzzle",
                                   "SwapNeighboursPuzzle", "MagicSquarePuzzle"}) {
        auto mark = SceneCast<CWidget>(room->FindChild(door + "Solved"));
        ASSERT_TRUE(mark) << door;
        EXPECT_EQ(mark->IsVisibleFlagSet(), door == "SwapSimilarPuzzle") << door;
        auto way = SceneCast<CWidget>(room->FindChild(door));
        ASSERT_TRUE(way) << door;
        EXPECT_TRUE(mark->IsNoInput()) << "the door under the mark still leads in";
    }
}

// --- the hint's answer ------------------------------------------------------------------------------

// The words under the Hint button say when nothing is left to do where the
// player is: not in the Harbour at the start (the key lies there), but in
// the view through the telescope, and no longer once back at the
// Lighthouse. The mini-game hall and its rooms lead to puzzles loaded only
// when entered, which the hint's search cannot see: no group of the
// indicator names them, and the words never claim there that nothing is
// left.
TEST_F(DemoSwitchingTest, WhereNothingIsLeftToDoTheHintSaysSo) {
    ASSERT_NE(EnterTheLighthouse(), nullptr);
    CProject& project = *m_project;
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    auto words = SceneCast<CWidget>(hud->FindChild("NoHint"));
    ASSERT_TRUE(words);
    RoadFrames(project, 90);
    EXPECT_FALSE(words->IsVisibleFlagSet()) << "the lamp and the coin wait at the Lighthouse";
    TakeStep({"Telescope", nullptr, "Telescope", true});
    RoadFrames(project, 90);
    EXPECT_TRUE(words->IsVisibleFlagSet()) << "nothing to do in the view";
    TakeStep({"Back", nullptr, "Lighthouse", true});
    RoadFrames(project, 90);
    EXPECT_FALSE(words->IsVisibleFlagSet());

    TakeStep({"Door", nullptr, "PuzzleRoom", true});
    const std::pair<const char*, const char*> ways[] = {{"ToMinigameHall", "MinigameHall"},
                                                        {"ToTilesRoom", "TilesRoom"},
                                                        {"Back", "MinigameHall"},
                                                        {"ToGearsRoom", "GearsRoom"}};
    for (const auto& [door, room] : ways) {
        TakeStep({door, nullptr, room, true});
        ASSERT_EQ(CurrentName(project), room);
        for (int frame = 0; frame < 150; ++frame) {
            project.Update(1.0 / 60);
            ASSERT_FALSE(words->IsVisibleFlagSet()) << room << ", frame " << frame;
        }
    }
}

// --- the Lookout sign -------------------------------------------------------------------------------

// The sign's words show once the visitor stands at the lookout, and on a
// later visit they wait for the visitor's walk again.
TEST_F(DemoSwitchingTest, TheLookoutSignsWordsWaitForTheVisitorOnEveryVisit) {
    std::shared_ptr<IHierarchyObject> scene = EnterTheLighthouse();
    ASSERT_NE(scene, nullptr);
    CProject& project = *m_project;
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        auto visitor = SceneCast<CGraphCharacter>(scene->FindChild("Visitor"));
        auto door = SceneCast<CGraphNode>(scene->FindChild("WalkDoor"));
        auto lookout = SceneCast<CGraphNode>(scene->FindChild("WalkLookout"));
        auto sign = SceneCast<CWidget>(scene->FindChild("Sign"));
        auto words = SceneCast<CWidget>(scene->FindChild("SignWords"));
        ASSERT_TRUE(visitor && door && lookout && sign && words);
        EXPECT_FALSE(words->IsVisibleFlagSet()) << "not before the visitor has walked there";
        // Each visit begins with the visitor walking to the door.
        for (int frame = 0; frame < 900 && !visitor->IsInNode(door); ++frame)
            project.Update(1.0 / 60);
        ASSERT_TRUE(visitor->IsInNode(door));
        EXPECT_FALSE(words->IsVisibleFlagSet());
        ClickAt(project, MiddleOf(*sign), 1);
        EXPECT_FALSE(words->IsVisibleFlagSet());
        for (int frame = 0; frame < 900 && !visitor->IsInNode(lookout); ++frame)
            project.Update(1.0 / 60);
        EXPECT_TRUE(words->IsVisibleFlagSet());
        TakeStep({"ToHarbour", nullptr, "Harbour", true});
        TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
        scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        ASSERT_NE(scene, nullptr);
    }
}

// --- what covers what ----------------------------------------------------------------------------

// In every place of the game, what the player clicks (buttons and ways out)
// lies clear of the raised inventory bar and of the HUD's buttons, and of
// the other things to click.
TEST_F(DemoSwitchingTest, NothingToClickLiesUnderTheRaisedBarTheHudsButtonsOrAnotherOne) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    CProject& project = *m_project;
    auto input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
    ASSERT_NE(input, nullptr);
    std::shared_ptr<IHierarchyObject> hud = project.GetHUDScene();
    ASSERT_NE(hud, nullptr);
    auto bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
    ASSERT_NE(bar, nullptr);
    input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
    RoadFrames(project, 60);
    ASSERT_TRUE(bar->IsOpen());
    const SRect raised = RectOf(*bar);
    input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    RoadFrames(project, 60);
    std::vector<std::pair<std::string, SRect>> hudButtons;
    for (const char* name : {"DiaryButton", "HintButton", "NoHint"}) {
        auto widget = SceneCast<CWidget>(hud->FindChild(name));
        ASSERT_TRUE(widget) << name;
        hudButtons.emplace_back(name, RectOf(*widget));
    }

    const auto check = [&](const char* place) {
        SCOPED_TRACE(place);
        std::shared_ptr<IHierarchyObject> scene = project.GetCurrentHierarchy()->GetRoot()->FindChild("Scene");
        ASSERT_NE(scene, nullptr);
        std::vector<std::pair<std::string, SRect>> clicked;
        const auto gather = [&](const std::shared_ptr<CClassTypeInfo>& type) {
            for (const auto& object : project.GetCurrentHierarchy()->CollectObjectsOfType(type)) {
                auto widget = SceneCast<CWidget>(object);
                if (widget && widget->IsVisibleInHierarchy() && !widget->IsNoInput() &&
                    widget->GetHierarchy() == project.GetCurrentHierarchy() && !IsInside(*widget, *hud))
                    clicked.emplace_back(widget->GetName(), RectOf(*widget));
            }
        };
        gather(CButton::GetStaticTypeInfo());
        gather(IHierarchySwitcher::GetClassInfo());
        gather(CGraphNode::GetStaticTypeInfo());
        EXPECT_FALSE(clicked.empty());
        for (size_t i = 0; i < clicked.size(); ++i) {
            const auto& [name, rect] = clicked[i];
            EXPECT_FALSE(Overlap(rect, raised)) << name << " " << rect << " under the raised bar " << raised;
            for (const auto& [other, box] : hudButtons)
                EXPECT_FALSE(Overlap(rect, box)) << name << " " << rect << " under the HUD's " << other;
            // A way's button lies over the very switcher it asks to switch:
            // one way, whichever takes the click.
            for (size_t j = i + 1; j < clicked.size(); ++j)
                if (clicked[j].first != name + "Button" && name != clicked[j].first + "Button")
                    EXPECT_FALSE(Overlap(rect, clicked[j].second)) << name << " and " << clicked[j].first;
        }
    };
    check("Harbour");
    TakeStep({"ToLighthouse", nullptr, "Lighthouse", true});
    check("Lighthouse");
    TakeStep({"Telescope", nullptr, "Telescope", true});
    check("Telescope");
    TakeStep({"Back", nullptr, "Lighthouse", true});
    TakeStep({"Door", nullptr, "PuzzleRoom", true});
    check("PuzzleRoom");
    for (const auto& [way, puzzle] :
         std::vector<std::pair<const char*, const char*>>{{"DoorPuzzle", "DoorPuzzle"},
                                                          {"SwapSimilarPuzzle", "SwapSimilar"},
                                                          {"MagicSquarePuzzle", "MagicSquare"}}) {
        TakeStep({way, nullptr, puzzle, true});
        check(puzzle);
        TakeStep({"Back", nullptr, "PuzzleRoom", true});
    }
}

} // namespace DemoWayOutTest_
} // namespace Orvex
