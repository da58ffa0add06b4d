// The map walk on the play fixture: a 5 x 4 field of 100-pixel cells with
// two destinations, walked by clicks on the move tiles through the input
// queue; the step budget and the walk back, the footprints, reset, skip,
// saved walks coming back, and saved walks that name what is not there.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "minigames/paths/MapMinigame.h"

#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class MapWalkTest : public MinigamePlay {
public:
    // Builds the board and returns the started game of its loaded copy, not the one filled in
    // here. Each call makes a new hierarchy, so a loop can call it once per case.
    std::shared_ptr<CMapMinigame> Board() {
        UseDrawables();
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CMapMinigame>("CMapMinigame", "Game");
        game->SetPosition(vec2{100.0f, 100.0f});
        game->SetWidth(500.0f);
        game->SetHeight(400.0f);
        game->SetNoInput(false);
        // 500 pixels over 5 columns and 400 over 4 rows give the 100-pixel cells that TokenField
        // divides by; a change here has to be made there too.
        game->m_fieldsX = 5;
        game->m_fieldsY = 4;
        game->m_moveTileTexture = "tile.png";
        game->m_trailTexture = "foot.png";
        auto token = Piece<CPanel>("Token", 0.0f, 0.0f, 40.0f, 40.0f, nullptr, "CPanel");
        // The token lies on top of the field, so it must not take the clicks meant for the game
        // underneath.
        token->SetNoInput(true);
        // With the pivot in its middle, the token's position is its middle, which TokenField
        // relies on.
        token->SetPivotInCenter(true);
        game->m_playerPanel = SceneCast<CWidget>(token);
        struct Spot {
            const char* name;
            int32_t x, y;
        };
        for (const Spot& spot : {Spot{"Destinations_1", 2, 1}, Spot{"Destinations_2", 4, 3}}) {
            auto destination = Make<CMapMGDestination>("CMapMGDestination", spot.name, game);
            destination->m_x = spot.x;
            destination->m_y = spot.y;
        }
        return Enter(SaveAndLoad(m_hierarchy));
    }
    std::shared_ptr<CMapMinigame> Enter(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        hierarchy->Enter();
        auto game = SceneCast<CMapMinigame>(hierarchy->GetRoot()->FindChild("Game"));
        if (!game)
            return nullptr;
        // The notes' events are not saved: recorded afresh on each copy.
        for (const char* event : {"OnReachedPoint", "OnMove", "OnReturn", "OnFinished"})
            RecordList(game, event);
        // The destinations' own events are recorded next to the game's, so the journal shows the
        // order in which the two fire.
        for (const char* name : {"Destinations_1", "Destinations_2"})
            if (auto destination = game->FindChild(name))
                RecordList(destination, "OnReachedPoint");
        game->Start();
        return game;
    }
    // A click on the field, then frames until the token rests.
    void Walk(CMapMinigame& game, int32_t x, int32_t y) {
        Click(game.FieldToWorld(x, y));
        // Returns as well when the click is refused, since the token then never leaves its rest.
        // Tests use that to try clicks that must do nothing.
        StepUntilIdle(game);
    }
    static std::string Field(const vec2& field) {
        return std::to_string(static_cast<int>(field.x)) + ":" + std::to_string(static_cast<int>(field.y));
    }
    // The token's middle, in fields.
    static std::string TokenField(CMapMinigame& game) {
        auto token = game.m_playerPanel.lock();
        const vec2 local = game.WorldToLocal(token->GetWorldPosition(), true);
        // The cast drops the part inside the cell: a token in the middle of field (4, 3) stands at
        // (450, 350), which gives 4 and 3.
        return std::to_string(static_cast<int>(local.x / 100.0f)) + ":" +
               std::to_string(static_cast<int>(local.y / 100.0f));
    }
};

TEST_F(MapWalkTest, ClicksOnTheMoveTilesWalkThroughEveryDestinationToTheFinish) {
    auto game = Board();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetDestinations().size(), 2u);
    // The budget is the shortest way to the next destination: from (0, 0) to (2, 1) that is 2 + 1
    // = 3 steps.
    EXPECT_EQ(game->m_stepsLeft, 3);
    EXPECT_FALSE(game->IsMoveTileShown(0)) << "no field left of the start";
    EXPECT_TRUE(game->IsMoveTileShown(2));
    TakeJournal();
    Walk(*game, 1, 0);
    Walk(*game, 2, 0);
    Walk(*game, 2, 1);
    // The third step is noted as a move before the arrival, and the game tells of the arrival
    // before the destination does.
    EXPECT_EQ(TakeJournal(), (Strings{"Game OnMove", "Game OnMove", "Game OnMove", "Game OnReachedPoint",
                                      "Destinations_1 OnReachedPoint"}));
    EXPECT_EQ(game->m_destNum, 1);
    // A new budget for the second leg: from (2, 1) to (4, 3) it is 2 + 2 = 4.
    EXPECT_EQ(game->m_stepsLeft, 4);
    EXPECT_EQ(game->GetShownFootprintCount(), 3u);
    for (auto [x, y] : {std::pair{3, 1}, {4, 1}, {4, 2}, {4, 3}})
        Walk(*game, x, y);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    EXPECT_EQ(TokenField(*game), "4:3");
    // Three steps of the first leg and four of the second; footprints of a finished leg stay.
    EXPECT_EQ(game->GetShownFootprintCount(), 7u);
    // Turns are radians clockwise from up: the first step goes right, a quarter turn, and the
    // third goes down, half a turn.
    EXPECT_EQ(game->m_footRot[0], 1.5707964f) << "a step right";
    EXPECT_EQ(game->m_footRot[2], 3.1415927f) << "a step down";
}

// A "Start Position" that is no field (not a number, or far beyond any
// grid) starts the walk on (0, 0) with a log line; the token stands on a
// field and walks on.
TEST_F(MapWalkTest, AStartPositionThatIsNoFieldStartsOnTheFirstFieldWithALogLine) {
    // A NaN fails every ordinary comparison and the two huge values fit no int, so these catch a
    // check that converts first or tests only one end of the range.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f}) {
        SCOPED_TRACE(bad);
        auto game = Board();
        ASSERT_TRUE(game);
        game->m_startPosition = vec2{bad, bad};
        ScopedLogCapture log;
        // The bad value is written into a running game, and Reset is what reads the start position
        // again. The log capture has to be in place before it.
        game->Reset();
        EXPECT_NE(log.Text().find("\"Start Position\""), std::string::npos) << log.Text();
        EXPECT_EQ(Field(game->m_curPos), "0:0");
        EXPECT_EQ(TokenField(*game), "0:0");
        Walk(*game, 1, 0);
        EXPECT_EQ(Field(game->m_curPos), "1:0");
    }
}

TEST_F(MapWalkTest, OnlyAnOrthogonalNeighbourTakesAClick) {
    auto game = Board();
    ASSERT_TRUE(game);
    Walk(*game, 1, 0);
    TakeJournal();
    // From (1, 0) these are the token's own field, a diagonal one, and two that lie two fields
    // away, across and down.
    for (auto [x, y] : {std::pair{1, 0}, {2, 1}, {3, 0}, {1, 2}})
        Walk(*game, x, y);
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_EQ(Field(game->m_curPos), "1:0");
    // Only the one real step was paid for: 3 - 1 = 2. Refused clicks cost nothing.
    EXPECT_EQ(game->m_stepsLeft, 2);
    // The right border of the field counts as its last column.
    Walk(*game, 2, 0);
    // 500 / 100 would be column 5, one past the last. Counted as column 4 it is two fields from
    // the token at 2, so the click is refused.
    Click(game->LocalToWorld(vec2{500.0f, 50.0f}, true));
    StepUntilIdle(*game);
    EXPECT_EQ(Field(game->m_curPos), "2:0") << "two fields away";
}

TEST_F(MapWalkTest, AnOverBudgetLegWalksBackNewestFirstOnceAndStartsOver) {
    auto game = Board();
    ASSERT_TRUE(game);
    TakeJournal();
    Walk(*game, 1, 0);
    Walk(*game, 0, 0);
    // The third step uses up the budget away from the destination and sets off the walk back.
    // Click is used in place of Walk, which would only return once the walk back was over.
    Click(game->FieldToWorld(1, 0));
    // The walk back visits the left fields newest first.
    std::vector<std::string> visited;
    // The visited.empty() part keeps the loop going until the walk back has begun, and 200 frames
    // of 0.05 s are the limit if it never does. The short frames are there to catch each field on
    // the way.
    for (int frame = 0; frame < 200 && (game->m_moving || visited.empty()); ++frame) {
        Frame();
        m_hierarchy->Update(0.05f);
        if (game->m_returning && (visited.empty() || visited.back() != Field(game->m_curPos)))
            visited.push_back(Field(game->m_curPos));
    }
    // The token overran at 1:0. It goes back over the fields it left, the last one first: 0:0,
    // then 1:0, then the start at 0:0.
    EXPECT_EQ(visited, (std::vector<std::string>{"0:0", "1:0", "0:0"}));
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnReturn"), 1);
    EXPECT_FALSE(game->m_moving);
    EXPECT_FALSE(game->m_returning);
    EXPECT_EQ(Field(game->m_curPos), "0:0");
    EXPECT_EQ(game->m_stepsLeft, 3);
    EXPECT_TRUE(game->m_lastSteps.empty());
    EXPECT_EQ(TokenField(*game), "0:0");
    EXPECT_TRUE(game->IsMoveTileShown(2));
    // The leg walked right now reaches its destination.
    for (auto [x, y] : {std::pair{1, 0}, {1, 1}, {2, 1}})
        Walk(*game, x, y);
    // Reached by another way of three steps, which shows that the leg's budget and its list of
    // steps were really made new.
    EXPECT_EQ(game->m_destNum, 1);
}

TEST_F(MapWalkTest, FinishingAnimationsBringsAWalkBackToTheLegsStart) {
    auto game = Board();
    ASSERT_TRUE(game);
    Walk(*game, 1, 0);
    Walk(*game, 0, 0);
    Click(game->FieldToWorld(1, 0));
    // No time is stepped between the click and the checks, so this one call has to end both the
    // last step and the whole walk back it causes.
    game->FinishAnimations();
    EXPECT_FALSE(game->m_moving);
    EXPECT_EQ(Field(game->m_curPos), "0:0");
    EXPECT_EQ(game->m_stepsLeft, 3);
}

TEST_F(MapWalkTest, ResetAndSkip) {
    struct Case {
        const char* name;
        bool skip;
    };
    for (const Case& row : {Case{"reset", false}, Case{"skip", true}}) {
        auto game = Board();
        ASSERT_TRUE(game) << row.name;
        TakeJournal();
        // The whole first leg and one step of the second, so both cases begin with a reached
        // destination and an open leg.
        for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 1}})
            Walk(*game, x, y);
        if (row.skip) {
            game->Skip();
            EXPECT_TRUE(game->IsFinished()) << row.name;
            EXPECT_EQ(OnFinishedCount(TakeJournal()), 1) << row.name;
            EXPECT_EQ(TokenField(*game), "4:3") << row.name;
            continue;
        }
        game->Reset();
        EXPECT_EQ(Field(game->m_curPos), "0:0");
        EXPECT_EQ(game->m_destNum, 0);
        EXPECT_EQ(game->m_stepsLeft, 3);
        EXPECT_EQ(TokenField(*game), "0:0");
        EXPECT_EQ(game->GetShownFootprintCount(), 0u);
        // A different way from the one above, with the same 3 + 4 steps, so nothing left from the
        // first walk could make it succeed.
        for (auto [x, y] : {std::pair{0, 1}, {1, 1}, {2, 1}, {3, 1}, {3, 2}, {4, 2}, {4, 3}})
            Walk(*game, x, y);
        EXPECT_TRUE(game->IsFinished()) << row.name;
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1) << row.name;
    }
}

TEST_F(MapWalkTest, ASavedWalkComesBackWithItsFootprintsAndPlaysOn) {
    auto game = Board();
    ASSERT_TRUE(game);
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 1}})
        Walk(*game, x, y);
    // Copied before the save, to compare with the turns that come back from the document.
    const std::vector<float> turns = game->m_footRot;
    auto again = Enter(SaveAndLoad(m_hierarchy));
    ASSERT_TRUE(again);
    EXPECT_EQ(Field(again->m_curPos), "3:1");
    EXPECT_EQ(again->m_destNum, 1);
    EXPECT_EQ(again->m_stepsLeft, 3);
    // The finished leg's three steps and the open leg's one are kept in separate lists, and both
    // have to come back: the first for the footprints, the second also for a walk back.
    EXPECT_EQ(again->m_goodSteps.size(), 3u);
    EXPECT_EQ(again->m_lastSteps.size(), 1u);
    ASSERT_EQ(again->m_footRot.size(), turns.size());
    for (size_t i = 0; i < turns.size(); ++i)
        EXPECT_NEAR(again->m_footRot[i], turns[i], 1e-5f) << i;
    EXPECT_EQ(again->GetShownFootprintCount(), 4u);
    EXPECT_EQ(TokenField(*again), "3:1");
    TakeJournal();
    for (auto [x, y] : {std::pair{4, 1}, {4, 2}, {4, 3}})
        Walk(*again, x, y);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(MapWalkTest, ASavedWalkNamingWhatIsNotThereIsRefusedAndStartsOver) {
    struct Case {
        const char* property;
        std::string value;
    };
    std::string many;
    // 101 zeros joined by "|", more turns than the walk accepts. Each zero is a valid turn by
    // itself, so only the length is wrong.
    for (int i = 0; i < 101; ++i)
        many += (i ? "|" : "") + std::string("0");
    // One bad value per case, on the 5 x 4 field with two destinations: a column past the last, a
    // good field followed by a bad one, a negative column, a destination number beyond the two,
    // and the overlong list.
    const Case cases[] = {
        {"Cur Pos", "9:1"}, {"Last Steps", "0:0|7:7"}, {"Good Steps", "-1:0"}, {"Dest Num", "5"}, {"Foot Rot", many},
    };
    for (const Case& row : cases) {
        auto game = Board();
        ASSERT_TRUE(game);
        for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 1}})
            Walk(*game, x, y);
        // Opened after the first walk, so that the single line counted below comes from loading
        // and starting the altered save.
        ScopedLogCapture log;
        auto again = Enter(
            SaveAndLoad(m_hierarchy, [&](std::string& document) { ReplaceValue(document, row.property, row.value); }));
        ASSERT_TRUE(again) << row.property;
        EXPECT_EQ(log.Count(), 1) << row.property << log.Text();
        // The other saved values were good, yet they are dropped too: a walk is taken back whole
        // or not at all, so position, destination and footprints cannot disagree.
        EXPECT_EQ(Field(again->m_curPos), "0:0") << row.property;
        EXPECT_EQ(again->m_destNum, 0) << row.property;
        EXPECT_EQ(again->m_footRot.size(), CMapMinigame::kFootprints) << row.property;
        EXPECT_EQ(again->GetShownFootprintCount(), 0u) << row.property;
        for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}})
            Walk(*again, x, y);
        EXPECT_TRUE(again->IsFinished()) << row.property;
    }
}

} // namespace
} // namespace MinigameTest
