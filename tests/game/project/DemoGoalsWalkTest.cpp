// The demo's goals as a player can see them: the book case shows where each
// book belongs, the pipes show the water's way in green and red, the shed's
// things lie among its junk, and the shed's search gives the crowbar the
// Harbour's crate waits for.
#include "DemoWalkSupport.h"

#include "minigames/paths/PipesMinigame.h"
#include "minigames/tiles/BookCaseMinigame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Orvex {
namespace DemoGoalsWalkTest_ {

using namespace DemoWalk;

std::string TextureOf(const std::shared_ptr<IHierarchyObject>& object)
{
    std::string name;
    object->FindProperty("Texture Name", "")->GetString(name);
    return name;
}

// A widget's rectangle in the scene: left, top, right, bottom.
struct SRect {
    float left, top, right, bottom;
    float Area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
};

SRect RectOf(CWidget& widget)
{
    const vec2 corner = widget.GetWorldPosition();
    const vec2 pivot = widget.GetPivot();
    const float left = corner.x - pivot.x, top = corner.y - pivot.y;
    return {left, top, left + widget.GetWidth(), top + widget.GetHeight()};
}

SRect Overlap(const SRect& a, const SRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// Every book has a look of its own and, once home, stands right above the
// tab of its colour on the shelf board.
TEST_F(DemoSwitchingTest, EveryBookOfTheBookCaseLooksItsOwnAndShowsItsHome)
{
    auto game = EnterTheHallGame<CBookCaseMinigame>("ToTilesRoom", "TilesRoom", "BookCasePuzzle", "BookCase");
    ASSERT_NE(game, nullptr);
    std::shared_ptr<IHierarchyObject> books = game->FindChild("Books");
    ASSERT_NE(books, nullptr);
    ASSERT_EQ(books->GetChildCount(), 8);
    std::set<std::string> looks;
    for (int i = 0; i < books->GetChildCount(); ++i)
        looks.insert(TextureOf(books->GetChild(i)));
    EXPECT_EQ(looks.size(), 8u) << "two books alike";

    SkipThroughTheHud(*m_project);
    for (int frame = 0; frame < 600 && !game->IsFinished(); ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_TRUE(game->IsFinished());
    for (int i = 0; i < books->GetChildCount(); ++i) {
        auto book = SceneCast<CWidget>(books->GetChild(i));
        ASSERT_NE(book, nullptr);
        SCOPED_TRACE(book->GetName());
        std::shared_ptr<CWidget> tab = CurrentWidget(("Scene." + book->GetName() + "Home").c_str());
        ASSERT_NE(tab, nullptr) << "no tab shows where it belongs";
        EXPECT_TRUE(tab->IsVisibleInHierarchy());
        const SRect home = RectOf(*book), mark = RectOf(*tab);
        EXPECT_GE(mark.left, home.left);
        EXPECT_LE(mark.right, home.right);
        EXPECT_NEAR(mark.top, home.bottom, 12.0f) << "on the board under its place";
    }
}

// The water's way shows from the start: the source is tinted, and the tints
// read as green and red on the grey pipes. The skip turns the way's pieces
// home, which solves the board; solved, the way stays green.
TEST_F(DemoSwitchingTest, ThePipesShowTheWatersWayInGreenAndRed)
{
    auto game = EnterTheHallGame<CPipesMinigame>("ToGearsRoom", "GearsRoom", "PipesPuzzle", "Pipes");
    ASSERT_NE(game, nullptr);
    EXPECT_LE(game->m_goodColor.r, 0.5f);
    EXPECT_GE(game->m_goodColor.g, 0.9f);
    EXPECT_GE(game->m_badColor.r, 0.9f);
    EXPECT_LE(game->m_badColor.g, 0.5f);
    std::shared_ptr<CPipesElement> source = game->GetOrigin();
    ASSERT_NE(source, nullptr);
    const color tint = source->GetColor();
    EXPECT_TRUE(tint == game->m_goodColor || tint == game->m_badColor) << "the water is in the source";

    SkipThroughTheHud(*m_project);
    for (int frame = 0; frame < 600 && !game->IsFinished(); ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_TRUE(game->IsFinished());
    for (const auto& object : m_project->GetCurrentHierarchy()->CollectObjectsOfType(CPipesElement::GetStaticTypeInfo()))
        if (auto piece = SceneCast<CPipesElement>(object); piece && piece->m_partOfSolution)
            EXPECT_EQ(piece->GetColor(), game->m_goodColor) << piece->GetName();
}

// The shed's three things lie partly under its junk, which takes no clicks:
// found all three, the search gives the crowbar, and the crowbar taken from
// the bar onto the Harbour's crate opens it.
TEST_F(DemoSwitchingTest, TheShedsThingsLieAmongJunkAndTheirSearchGivesTheCrowbarForTheCrate)
{
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    SItemRoad road;
    ASSERT_TRUE(road.Find(*m_project));
    auto button = SceneCast<CWidget>(m_project->GetCurrentHierarchy()->FindObject("Scene.ToHOSceneButton"));
    ASSERT_NE(button, nullptr);
    button->Show();
    TakeStep({"ToHOScene", nullptr, "HOScene", true});
    ASSERT_EQ(CurrentName(*m_project), "HOScene");
    std::shared_ptr<IHierarchyObject> scene = m_project->GetCurrentHierarchy()->FindObject("Scene");
    std::shared_ptr<IHierarchyObject> round = m_project->GetCurrentHierarchy()->FindObject("Scene.Background.Round");
    ASSERT_TRUE(scene && round);
    const char* items[] = {"Note", "Photo", "Drawer"};
    for (const char* name : items) {
        SCOPED_TRACE(name);
        auto item = SceneCast<CWidget>(round->FindChild(name));
        ASSERT_NE(item, nullptr);
        const SRect place = RectOf(*item);
        float covered = 0.0f;
        for (int i = 0; i < scene->GetChildCount(); ++i) {
            auto junk = SceneCast<CWidget>(scene->GetChild(i));
            if (junk && junk->GetName().rfind("Junk", 0) == 0 && junk->IsVisibleInHierarchy()) {
                EXPECT_TRUE(junk->IsNoInput()) << junk->GetName();
                covered = std::max(covered, Overlap(place, RectOf(*junk)).Area());
            }
        }
        EXPECT_GE(covered, 0.2f * place.Area()) << "in plain sight";
    }
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i]);
        ClickWidgetThroughInput(*m_project, round->FindChild(items[i]));
        RoadFrames(*m_project, 120);
    }
    for (int frame = 0; frame < 300 && CurrentName(*m_project) != "Harbour"; ++frame)
        RoadFrames(*m_project, 1);
    ASSERT_EQ(CurrentName(*m_project), "Harbour");
    RoadFrames(*m_project, 60);

    ASSERT_TRUE(road.Find(*m_project));
    std::shared_ptr<CItem> crowbar = ItemInTheBar(road, "Crowbar");
    ASSERT_NE(crowbar, nullptr) << "the search gave no crowbar";
    TakeItemFromTheBar(*m_project, road, crowbar);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(road.crate->IsVisibleFlagSet());
    RoadClick(*m_project, *road.input, MiddleOf(*road.crate));
    RoadFrames(*m_project, 30);
    EXPECT_FALSE(road.crate->IsVisibleFlagSet()) << "the crate gives way";
    EXPECT_EQ(road.bar->GetHeldItem(), nullptr);
    EXPECT_EQ(crowbar->GetInventorySlot(), nullptr) << "used up";
}

} // namespace DemoGoalsWalkTest_
} // namespace Orvex
