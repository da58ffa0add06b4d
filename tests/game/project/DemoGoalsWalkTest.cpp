// The demo's goals as a player can see them: the book case shows where each
// book belongs, the pipes show the water's way in green and red, the shed's
// things lie among its junk, and the shed's search gives the crowbar the
// Harbour's crate waits for. The book case and the pipes are also saved
// after their first move and resumed.
#include "DemoWalkSupport.h"

#include "minigames/paths/PipesMinigame.h"
#include "minigames/tiles/BookCaseMinigame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

namespace Orvex {
namespace DemoGoalsWalkTest_ {

using namespace DemoWalk;

std::string TextureOf(const std::shared_ptr<IHierarchyObject>& object) {
    std::string name;
    object->FindProperty("Texture Name", "")->GetString(name);
    return name;
}

// A widget's rectangle in the scene: left, top, right, bottom.
struct SRect {
    float left, top, right, bottom;
    float Area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
};

SRect RectOf(CWidget& widget) {
    const vec2 corner = widget.GetWorldPosition();
    const vec2 pivot = widget.GetPivot();
    const float left = corner.x - pivot.x, top = corner.y - pivot.y;
    return {left, top, left + widget.GetWidth(), top + widget.GetHeight()};
}

SRect Overlap(const SRect& a, const SRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

class DemoGoalsTest : public DemoSwitchingTest {
protected:
    // The walks, saved half-way when the case asks for it.
    void MoveTheBooksHome();
    void TurnThePipesHome();
};

TEST_F(DemoGoalsTest, EveryBookOfTheBookCaseLooksItsOwnAndShowsItsHome) { MoveTheBooksHome(); }

TEST_F(DemoGoalsTest, ThePipesShowTheWatersWayInGreenAndRed) { TurnThePipesHome(); }

// The same with the game saved through the menu after the first book's
// move or the first pipe's turn, and resumed.
using DemoGoalsHalfWayTest = THalfWaySaved<DemoGoalsTest>;

TEST_P(DemoGoalsHalfWayTest, TheBookCaseSavedAfterAMoveKeepsItsBooksAndShowsTheirHomes) { MoveTheBooksHome(); }

TEST_P(DemoGoalsHalfWayTest, ThePipesSavedAfterATurnKeepTheirTurnsAndColours) { TurnThePipesHome(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoGoalsHalfWayTest);

// The books' positions by name.
std::map<std::string, vec2> BookPositions(IHierarchyObject& books) {
    std::map<std::string, vec2> positions;
    for (int i = 0; i < books.GetChildCount(); ++i)
        if (auto book = SceneCast<CWidget>(books.GetChild(i)))
            positions[book->GetName()] = book->GetPosition();
    return positions;
}

// A book that can move now is clicked through the input; frames until its
// move has ended. The book moved, its way one cell long; none when no book
// could move.
std::shared_ptr<CWidget> MoveABook(CProject& project, CBookCaseMinigame& game, IHierarchyObject& books) {
    for (const auto& row : game.GetGrid())
        for (const CBookCaseMinigame::Block& block : row) {
            if (!block || block->IsEmpty() || block->m_fixed)
                continue;
            int32_t dx = 0, dy = 0;
            if (!game.CanMove(block, dx, dy, true))
                continue;
            auto book = SceneCast<CWidget>(block->GetOwner());
            if (!book || book->GetParent().get() != &books)
                continue;
            const std::map<std::string, vec2> before = BookPositions(books);
            // The click is taken in the next frame; the move is the game's
            // delayed action.
            ClickWidgetThroughInput(project, book);
            project.Update(1.0 / 60);
            for (int frame = 0; frame < 120 && !game.AreDelayedActionsDone(); ++frame)
                project.Update(1.0 / 60);
            EXPECT_TRUE(game.AreDelayedActionsDone());
            EXPECT_FALSE(block->IsMoving());
            const std::map<std::string, vec2> after = BookPositions(books);
            int moved = 0;
            for (const auto& [name, at] : after)
                moved += at == before.at(name) ? 0 : 1;
            EXPECT_EQ(moved, 1) << "one click, one book moved";
            const vec2 from = before.at(book->GetName()), to = book->GetPosition();
            EXPECT_NE(std::fabs(from.x - to.x) < 0.5f, std::fabs(from.y - to.y) < 0.5f) << "along a row or a column";
            return book;
        }
    ADD_FAILURE() << "no book can move";
    return nullptr;
}

// Every book has a look of its own; a book moves a cell at a click, and,
// once the skip has brought each home, it stands right above the tab of
// its colour on the shelf board.
void DemoGoalsTest::MoveTheBooksHome() {
    auto game = EnterTheHallGame<CBookCaseMinigame>("ToTilesRoom", "TilesRoom", "BookCasePuzzle", "BookCase");
    ASSERT_NE(game, nullptr);
    std::shared_ptr<IHierarchyObject> books = game->FindChild("Books");
    ASSERT_NE(books, nullptr);
    ASSERT_EQ(books->GetChildCount(), 8);
    std::set<std::string> looks;
    for (int i = 0; i < books->GetChildCount(); ++i)
        looks.insert(TextureOf(books->GetChild(i)));
    EXPECT_EQ(looks.size(), 8u) << "two books alike";
    // The key slides into its place at the start.
    for (int frame = 0; frame < 300 && !game->AreDelayedActionsDone(); ++frame)
        m_project->Update(1.0 / 60);

    ASSERT_NE(MoveABook(*m_project, *game, *books), nullptr);
    if (m_saveHalfWay) {
        const std::map<std::string, vec2> saved = BookPositions(*books);
        books.reset();
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        books = game->FindChild("Books");
        ASSERT_NE(books, nullptr);
        const std::map<std::string, vec2> resumed = BookPositions(*books);
        ASSERT_EQ(resumed.size(), saved.size());
        for (const auto& [name, at] : saved) {
            EXPECT_NEAR(resumed.at(name).x, at.x, 0.01f) << name << " stands where it was saved";
            EXPECT_NEAR(resumed.at(name).y, at.y, 0.01f) << name << " stands where it was saved";
        }
        // The resumed case takes moves as before: one book at a click.
        ASSERT_NE(MoveABook(*m_project, *game, *books), nullptr);
    }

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

// The pieces' turns by name.
std::map<std::string, int32_t> PipeStates(const CPipesMinigame& game) {
    std::map<std::string, int32_t> states;
    for (const auto& row : game.GetGrid())
        for (const std::shared_ptr<CPipesElement>& piece : row)
            if (piece)
                states[piece->GetName()] = piece->m_rotationState;
    return states;
}

// A loose piece off the water's way turned once by a click through the
// input; frames until its turn has ended. Its name; empty when none.
std::string TurnAPipeOffTheWay(CProject& project, CPipesMinigame& game) {
    for (const auto& row : game.GetGrid())
        for (const std::shared_ptr<CPipesElement>& piece : row) {
            if (!piece || piece->m_fixed || piece->m_partOfSolution)
                continue;
            const std::map<std::string, int32_t> before = PipeStates(game);
            // At the piece's middle (its pivot); the click is taken in the
            // next frame.
            RoadClick(project, *std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput()),
                      piece->GetWorldPosition());
            EXPECT_TRUE(piece->IsTurning()) << piece->GetName();
            for (int frame = 0; frame < 120 && piece->IsTurning(); ++frame)
                project.Update(1.0 / 60);
            EXPECT_FALSE(piece->IsTurning());
            std::map<std::string, int32_t> expected = before;
            expected[piece->GetName()] = (before.at(piece->GetName()) + 1) % 4;
            EXPECT_EQ(PipeStates(game), expected) << "one click, one quarter turn";
            return piece->GetName();
        }
    ADD_FAILURE() << "no loose piece off the way";
    return {};
}

// The water's way shows from the start: the source is tinted, and the tints
// read as green and red on the grey pipes. A piece off the way turns a
// quarter at a click. The skip turns the way's pieces home, which solves
// the board; solved, the way stays green.
void DemoGoalsTest::TurnThePipesHome() {
    auto game = EnterTheHallGame<CPipesMinigame>("ToGearsRoom", "GearsRoom", "PipesPuzzle", "Pipes");
    ASSERT_NE(game, nullptr);
    EXPECT_LE(game->m_goodColor.r, 0.5f);
    EXPECT_GE(game->m_goodColor.g, 0.9f);
    EXPECT_GE(game->m_badColor.r, 0.9f);
    EXPECT_LE(game->m_badColor.g, 0.5f);
    EXPECT_FALSE(game->IsFinishPending()) << "the player meets a puzzle";
    std::shared_ptr<CPipesElement> source = game->GetOrigin();
    ASSERT_NE(source, nullptr);
    const color tint = source->GetColor();
    EXPECT_TRUE(tint == game->m_goodColor || tint == game->m_badColor) << "the water is in the source";

    EXPECT_FALSE(TurnAPipeOffTheWay(*m_project, *game).empty());
    if (m_saveHalfWay) {
        const std::map<std::string, int32_t> saved = PipeStates(*game);
        std::map<std::string, color> colours;
        for (const auto& row : game->GetGrid())
            for (const std::shared_ptr<CPipesElement>& piece : row)
                if (piece)
                    colours[piece->GetName()] = piece->GetColor();
        source.reset();
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(PipeStates(*game), saved) << "no piece turned or scrambled again";
        for (const auto& row : game->GetGrid())
            for (const std::shared_ptr<CPipesElement>& piece : row)
                if (piece) {
                    EXPECT_EQ(piece->GetColor(), colours[piece->GetName()]) << piece->GetName();
                }
        EXPECT_FALSE(TurnAPipeOffTheWay(*m_project, *game).empty());
    }

    // A turn off the way can complete the water's way: then the board
    // finishes by itself.
    if (!game->IsFinishPending())
        SkipThroughTheHud(*m_project);
    for (int frame = 0; frame < 600 && !game->IsFinished(); ++frame)
        m_project->Update(1.0 / 60);
    ASSERT_TRUE(game->IsFinished());
    for (const auto& object :
         m_project->GetCurrentHierarchy()->CollectObjectsOfType(CPipesElement::GetStaticTypeInfo()))
        if (auto piece = SceneCast<CPipesElement>(object); piece && piece->m_partOfSolution)
            EXPECT_EQ(piece->GetColor(), game->m_goodColor) << piece->GetName();
}

// The shed's three things lie partly under its junk, which takes no clicks:
// found all three, the search gives the crowbar, and the crowbar taken from
// the bar onto the Harbour's crate opens it.
TEST_F(DemoGoalsTest, TheShedsThingsLieAmongJunkAndTheirSearchGivesTheCrowbarForTheCrate) {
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
