// The rings on the play fixture: three rings listed widest first, turned
// from their shuffle by synthetic drags round their centres until they snap
// home and finish; partners turning by their factor; the partner text; the
// angle test; Reset's shuffle over a second (and none while snapping); a
// reload in the middle of play; the skip.
#include "../MinigamePlay.h"
#include "ArcPath.h"

#include "core/rtti/Random.h"
#include "minigames/framework/Angles.h"
#include "minigames/gears/RingsMinigame.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

class RingsTest : public MinigamePlay {
public:
    const vec2 kCentre{400.0f, 300.0f};

    // Rings of widths 300, 200 and 100 (listed in the order given; the
    // later lie on top) round one centre; desired angles 1.0, 2.0 and 3.0
    // for the 300, 200 and 100 wide.
    std::shared_ptr<CRingsMinigame> Board(const std::string& partners = "1;2;-1",
                                          std::vector<float> widths = {300.0f, 200.0f, 100.0f}) {
        auto game = Make<CRingsMinigame>("CRingsMinigame", "Rings");
        game->SetNoInput(true);
        for (float width : widths) {
            auto ring = Piece("Ring" + std::to_string(static_cast<int>(width)), 0.0f, 0.0f, width, width, game);
            ring->SetPivotInCenter(true);
            ring->SetPosition(kCentre);
        }
        game->m_partnersDescription = partners;
        game->m_desiredDegrees = {1.0f, 2.0f, 3.0f};
        RecordTrigger(game, "Minigame finished");
        return game;
    }
    // The pointer carried round the centre at the radius, from the ring's
    // bearing (clockwise from the top) by the angle, in steps of at most
    // 0.1 rad, with a frame after each move.
    void TurnBy(float radius, float from, float angle) {
        std::vector<vec2> path = GearsTest::ArcPath(kCentre, radius, from, angle, 0.1f);
        // A first move along the ring lets the drag begin where the pointer
        // went down.
        path.insert(path.begin(), path.front());
        DragAlongInFrames(path, 0.05f);
        Frame();
    }
    // The ring's turn the short way to its desired angle.
    static float Remaining(const CRingsMinigame& game, size_t index) {
        return Orvex::Angles::WrapHalfTurn(game.m_desiredDegrees[index] - game.GetRings()[index].ring->GetRotation());
    }
};

TEST_F(RingsTest, ThreeRingsAreDraggedHomeFromTheirShuffleSnapAndFinish) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    ASSERT_EQ(game->GetRings().size(), 3u);
    // Widest first: ring 1 is the 300 wide one.
    EXPECT_EQ(game->GetRings()[0].ring->GetName(), "Ring300");
    EXPECT_EQ(game->GetRings()[1].ring->GetName(), "Ring200");
    EXPECT_EQ(game->GetRings()[2].ring->GetName(), "Ring100");
    ASSERT_EQ(game->GetRings()[0].partners.size(), 1u);
    EXPECT_EQ(game->GetRings()[0].partners[0].factor, -1.0f);
    EXPECT_FALSE(game->CheckAngles(game->m_ringAngleTolerance)) << "the shuffle turned them away";
    EXPECT_EQ(m_playCursor->At(8), "");
    TakeJournal();

    // The widest ring carries ring 2 the other way; ring 2 and 3 turn alone.
    const float ring2Before = game->GetRings()[1].ring->GetRotation();
    const float first = Remaining(*game, 0);
    const float turned0 = game->GetRings()[0].ring->GetRotation();
    TurnBy(140.0f, 0.3f, first);
    const float done = game->GetRings()[0].ring->GetRotation() - turned0;
    EXPECT_NEAR(done, first, 0.02f);
    EXPECT_NEAR(game->GetRings()[1].ring->GetRotation() - ring2Before, -done, 1e-4f);
    EXPECT_EQ(game->GetHeldRing(), nullptr) << "the release lets the ring go";
    const float ring1 = game->GetRings()[0].ring->GetRotation();
    TurnBy(85.0f, 2.0f, Remaining(*game, 1));
    EXPECT_EQ(game->GetRings()[0].ring->GetRotation(), ring1) << "ring 2 has no partner";
    EXPECT_FALSE(game->IsFinished());
    TurnBy(40.0f, 4.0f, Remaining(*game, 2));
    Step(0.1f);
    EXPECT_TRUE(game->IsSnapping() || game->IsFinished());
    Step(1.2f);
    EXPECT_TRUE(game->IsFinished());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(std::fabs(Remaining(*game, i)), 0.0f, Orvex::Angles::DegreesToRadians(0.5f)) << i;
    const Strings notes = TakeJournal();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Rings Minigame finished"), 1);
}

TEST_F(RingsTest, PartnerEntriesLinkRingsByNumberAndStopAtTheFirstFaultyOne) {
    const struct {
        const char* text;
        bool ok;
        std::vector<std::vector<std::pair<int, float>>> links;
    } cases[] = {
        {"", true, {{}, {}, {}}},
        {"1;2;-1", true, {{{2, -1.0f}}, {}, {}}},
        {"1;2;-1\\n2;3;0.5", true, {{{2, -1.0f}}, {{3, 0.5f}}, {}}},
        {" 1 ; 3 ;2", true, {{{3, 2.0f}}, {}, {}}},
        {"1;1;2", false, {{}, {}, {}}},
        {"1;5;2", false, {{}, {}, {}}},
        {"1;2;3\\n2;x;1\\n3;1;1", false, {{{2, 3.0f}}, {}, {}}},
        {"-1;2;1", false, {{}, {}, {}}},
        {"0x1;2;1", false, {{}, {}, {}}},
        {"1;2", false, {{}, {}, {}}},
        {"2;1;abc", true, {{}, {{1, 0.0f}}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board("", {100.0f, 300.0f, 200.0f});
        game->EnsureSetUp();
        // Widest first whatever the child order.
        EXPECT_EQ(game->GetRings()[0].ring->GetName(), "Ring300");
        EXPECT_EQ(game->GetRings()[2].ring->GetName(), "Ring100");
        for (auto& record : const_cast<std::vector<CRingsMinigame::RingRecord>&>(game->GetRings()))
            record.partners.clear();
        game->m_partnersDescription = c.text;
        EXPECT_EQ(game->ParsePartners(), c.ok);
        for (size_t i = 0; i < 3; ++i) {
            const auto& partners = game->GetRings()[i].partners;
            ASSERT_EQ(partners.size(), c.links[i].size()) << i;
            for (size_t k = 0; k < partners.size(); ++k) {
                EXPECT_EQ(partners[k].partner, game->GetRings()[static_cast<size_t>(c.links[i][k].first - 1)].ring);
                EXPECT_EQ(partners[k].factor, c.links[i][k].second);
            }
        }
    }
}

TEST_F(RingsTest, TheAngleTestComparesWithinAWholeTurnAndTheSnapTakesTheShortWay) {
    auto game = Board("");
    game->EnsureSetUp();
    const struct {
        float angle;
        float desired;
        float tolerance;
        bool passes;
    } cases[] = {
        {Orvex::Angles::kTurn + 0.1f, 0.1f, 0.5f, true},
        {0.2f, 0.0f, 12.0f, true},
        {0.2f, 0.0f, 11.0f, false},
        {6.2f, 0.1f, 11.0f, true},
        {6.2f, 0.1f, 10.0f, false},
        {-0.1f, 6.2f, 1.0f, true},
        {3.0f, 0.0f, 10.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " against " << c.desired);
        game->m_desiredDegrees = {c.desired, 0.0f, 0.0f};
        for (size_t i = 0; i < 3; ++i)
            game->GetRings()[i].ring->SetRotation(i == 0 ? c.angle : 0.0f);
        EXPECT_EQ(game->CheckAngles(c.tolerance), c.passes);
    }
    // 6.0 against 0: the snap turns by +0.2832 over a second.
    Play(m_hierarchy);
    game->m_desiredDegrees = {0.0f, 0.0f, 0.0f};
    game->GetRings()[0].ring->SetRotation(6.0f);
    game->SnapToSolution();
    Step(1.1f);
    EXPECT_NEAR(game->GetRings()[0].ring->GetRotation(), Orvex::Angles::kTurn, 1e-4f);
}

TEST_F(RingsTest, ResetShufflesOverASecondWithNoTestAndNothingWhileSnappingOrFinished) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    const float before = game->GetRings()[2].ring->GetRotation();
    game->Reset();
    EXPECT_FLOAT_EQ(game->GetShuffleTimeLeft(), 1.0f);
    // The rings turn over the second: half way they stand between.
    Step(0.5f);
    const float half = game->GetRings()[2].ring->GetRotation();
    EXPECT_NE(half, before);
    EXPECT_GT(game->GetShuffleTimeLeft(), 0.0f);
    Step(0.6f);
    const float after = game->GetRings()[2].ring->GetRotation();
    EXPECT_NEAR(half - before, (after - before) / 2.0f, std::fabs(after - before) * 0.15f + 1e-3f);
    EXPECT_LE(game->GetShuffleTimeLeft(), 0.0f);
    // Ring 2, the partner of ring 1, took one turn of the sum of its own and
    // its partner's: it came to rest with the others.
    EXPECT_TRUE(game->AreDelayedActionsDone());

    // While the rings snap home a reset changes nothing, so the game ends.
    game->SnapToSolution();
    game->Reset();
    EXPECT_LE(game->GetShuffleTimeLeft(), 0.0f);
    Step(1.3f);
    EXPECT_TRUE(game->IsFinished());
    const float finished = game->GetRings()[0].ring->GetRotation();
    game->Reset();
    Step(1.1f);
    EXPECT_EQ(game->GetRings()[0].ring->GetRotation(), finished);
}

// Random angles can all land within the tolerance (seeds 5998 and 9694 of
// the first ten thousand do on this board, rings from rest): the rings
// would snap home and finish with no turn of the player's. Neither the
// fresh game's shuffle nor a reset's leaves them so; the reset's shows it
// once its turns have ended.
TEST_F(RingsTest, NoShuffleLeavesEveryRingWithinTheTolerance) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    ASSERT_EQ(game->GetRings().size(), 3u);
    const auto fromRest = [&](uint32_t seed) {
        for (const auto& record : game->GetRings())
            record.ring->SetRotation(0.0f);
        Orvex::OrvexSrand(seed);
    };
    for (uint32_t seed = 1; seed <= 10000; ++seed) {
        fromRest(seed);
        game->Shuffle(0.0f);
        ASSERT_FALSE(game->CheckAngles(game->m_ringAngleTolerance)) << "seed " << seed;
    }
    for (uint32_t seed : {5998u, 9694u}) {
        fromRest(seed);
        game->Reset();
        Step(1.5f);
        EXPECT_FALSE(game->IsSnapping()) << "seed " << seed;
        EXPECT_FALSE(game->IsFinished()) << "seed " << seed;
        EXPECT_FALSE(game->CheckAngles(game->m_ringAngleTolerance)) << "seed " << seed;
    }
    // A tolerance that takes in every angle leaves each draw within it: the
    // shuffle still ends, and the game then snaps home.
    game->m_ringAngleTolerance = 180.0f;
    fromRest(1);
    game->Shuffle(0.0f);
    EXPECT_TRUE(game->CheckAngles(game->m_ringAngleTolerance));
}

TEST_F(RingsTest, AGameReloadedInMidPlayKeepsItsAnglesAndTheSkipSnapsAndFinishes) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    TurnBy(140.0f, 0.3f, 0.5f);
    std::vector<float> angles;
    for (const auto& record : game->GetRings())
        angles.push_back(record.ring->GetRotation());

    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CRingsMinigame>(loaded->FindObject("Rings"));
    ASSERT_TRUE(again);
    Play(loaded);
    again->OnEnter();
    ASSERT_EQ(again->GetRings().size(), 3u);
    // Written as text, the angles keep their first six figures.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(again->GetRings()[i].ring->GetRotation(), angles[i], 1e-3f) << i;
    // The reloaded rings still turn by drags, each connection made once.
    const float turned = again->GetRings()[2].ring->GetRotation();
    TurnBy(40.0f, 1.0f, 0.4f);
    EXPECT_NEAR(again->GetRings()[2].ring->GetRotation() - turned, 0.4f, 0.02f);

    TakeJournal();
    again->Skip();
    EXPECT_TRUE(again->IsSnapping());
    Step(1.2f);
    EXPECT_TRUE(again->IsFinished());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(std::fabs(Remaining(*again, i)), 0.0f, 1e-3f) << i;
    const Strings notes = TakeJournal();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "Rings Minigame finished"), 1);
}

} // namespace
} // namespace MinigameTest
