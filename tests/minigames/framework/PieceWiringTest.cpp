// The helpers of the boards authored in rows: the grid collection (lines
// within 20 px in y, then grid order), an authored scenario played on a
// piece as a copy that deletes itself, and an event re-wired to one bound
// method.
#include "../MinigamePlay.h"

#include "minigames/framework/GridLines.h"
#include "minigames/framework/PieceWiring.h"

namespace MinigameTest {
namespace {

// Adds a text form of a grid to the mini-game fixture, so that a whole arrangement can be compared
// with one short literal per case.
class PieceWiringTest : public MinigamePlay {
public:
    // Names within a line run together and a slash goes between lines, so the pieces need
    // one-letter names to stay readable: lines {A, B} and {C} give "AB/C". The separator depends
    // on text already being there, so an empty leading line would leave no mark.
    static std::string Names(const GridLines<CMinigameObject>& lines) {
        std::string text;
        for (const auto& line : lines) {
            if (!text.empty())
                text += "/";
            for (const auto& object : line)
                text += object->GetName();
        }
        return text;
    }
};

TEST_F(PieceWiringTest, PiecesFormLinesWithinTwentyPixelsAndComeInGridOrder) {
    // The third row shows that closeness does not chain: C at y 130 is 15 px from B at 115 but 30
    // px from A at 100, whose y counts, so C opens a new line. In the last row C at y 15 is 15 px
    // from both A and B and joins A's line.
    const struct {
        const char* what;
        std::vector<std::pair<const char*, vec2>> pieces;
        const char* lines;
    } cases[] = {
        {"19 px apart share a line", {{"A", {0, 100}}, {"B", {50, 119}}}, "AB"},
        {"20 px apart do not", {{"A", {0, 100}}, {"B", {50, 120}}}, "A/B"},
        {"a line is joined by its first piece's y only",
         {{"A", {0, 100}}, {"B", {50, 115}}, {"C", {100, 130}}},
         "AB/C"},
        {"authored in any order", {{"D", {50, 60}}, {"C", {0, 60}}, {"B", {50, 0}}, {"A", {0, 5}}}, "AB/CD"},
        {"the first line that fits takes a piece", {{"A", {0, 0}}, {"B", {0, 30}}, {"C", {50, 15}}}, "AC/B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto board = Make<CHierarchyObject2D>("CHierarchyObject2D", "Board");
        // Pieces are made in the table's order, which is what lets a row test authoring order
        // apart from position.
        for (const auto& [name, at] : c.pieces)
            Piece(name, at.x, at.y, 10.0f, 10.0f, board);
        EXPECT_EQ(Names(CollectGridLines<CMinigameObject>(board)), c.lines);
        m_hierarchy->DeleteObject(board);
    }
    EXPECT_TRUE(CollectGridLines<CMinigameObject>(nullptr).empty());
}

TEST_F(PieceWiringTest, AScenarioPlaysOnAPieceAsACopyThatDeletesItselfWhenItEnds) {
    auto parent = Make<CHierarchyObject2D>("CHierarchyObject2D", "Parent");
    auto piece = Piece("Piece", 0, 0, 10, 10);
    auto scenario = MakeScenario("Glow", parent, 0.5f, m_hierarchy);
    auto copy = PlayScenarioOn(scenario, parent, piece, false);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, scenario);
    EXPECT_EQ(copy->GetParent(), parent);
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_FALSE(scenario->IsPlaying());
    EXPECT_EQ(copy->GetTrack(0)->GetTarget(), piece);
    // Only a weak pointer is kept, so the test's own reference cannot hold the copy alive. The
    // checks below accept either a destroyed copy or one that has left its hierarchy.
    std::weak_ptr<CScenario> watch = copy;
    copy.reset();
    // The scenario lasts 0.5: after 0.3 the copy is still running, and the second 0.3 brings it to
    // 0.6, past the end.
    m_hierarchy->Update(0.3f);
    EXPECT_TRUE(watch.lock() && watch.lock()->GetHierarchy());
    m_hierarchy->Update(0.3f);
    EXPECT_FALSE(watch.lock() && watch.lock()->GetHierarchy());

    // Finished at once, the copy is gone before the call returns.
    const int children = parent->GetChildCount();
    auto instant = PlayScenarioOn(scenario, parent, piece, true);
    ASSERT_TRUE(instant);
    // The returned pointer still holds the object, so removal shows as a missing hierarchy and not
    // as null.
    EXPECT_FALSE(instant->GetHierarchy());
    EXPECT_EQ(parent->GetChildCount(), children);
    // Nothing to copy, nowhere to put it, nothing to aim at, or no track.
    auto bare = Make<CScenario>("CScenario", "Bare", parent);
    EXPECT_FALSE(PlayScenarioOn(nullptr, parent, piece, false));
    EXPECT_FALSE(PlayScenarioOn(scenario, nullptr, piece, false));
    EXPECT_FALSE(PlayScenarioOn(scenario, parent, nullptr, false));
    EXPECT_FALSE(PlayScenarioOn(bare, parent, piece, false));
    // The one extra child is the trackless scenario itself, made after the count was taken; the
    // four refused calls leave no copy behind.
    EXPECT_EQ(parent->GetChildCount(), children + 1);
}

TEST_F(PieceWiringTest, ReWiringLeavesTheEventWithTheOneNewConnection) {
    auto piece = Piece("Piece", 0, 0, 10, 10);
    auto first = Make<TListener>("TListener", "first");
    auto second = Make<TListener>("TListener", "second");
    ASSERT_TRUE(piece->ConnectTrigger("OnMouseEnter", first, "Note"));
    // The same connection is made twice, so a re-wiring that dropped just one would still let
    // "first" into the journal.
    ASSERT_TRUE(piece->ConnectTrigger("OnMouseEnter", first, "Note"));
    EXPECT_TRUE(RewireEvent(piece, "OnMouseEnter", second, "Note"));
    // Empties the journal so that the comparison sees only what the trigger writes.
    TakeJournal();
    piece->FireTrigger("OnMouseEnter");
    EXPECT_EQ(TakeJournal(), (Strings{"second"}));
    EXPECT_FALSE(RewireEvent(piece, "OnMouseEnter", nullptr, "Note"));
    EXPECT_FALSE(RewireEvent(nullptr, "OnMouseEnter", second, "Note"));
}

} // namespace
} // namespace MinigameTest
