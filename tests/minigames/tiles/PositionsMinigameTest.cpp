// The positions on the play fixture: slot paths (lines and Bezier curves)
// and the projection onto their chords, elements dragged along their chains
// with the 55 % rule and animated to the nearer slot, the state textures,
// the check pass of the action (skipping an entry that is gone), skipping,
// the single-slot solution, the editor's findings and a saved game.
#include "../MinigamePlay.h"

#include "effects/ParticleEffect2D.h"
#include "gui/widgets/Button.h"
#include "minigames/tiles/PositionsMinigame.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class PositionsTest : public MinigamePlay {
public:
    // The positions "Positions" with an element per chain (each 40 x 40,
    // pivot in the middle), in "Elements" order, and a check button whose
    // click fires the check action.
    std::shared_ptr<CPositionsMinigame> Board(const std::vector<std::vector<vec2>>& chains) {
        auto game = Make<CPositionsMinigame>("CPositionsMinigame", "Positions");
        game->m_elementTextures = {"default.png", "correct.png", "near.png", "wrong.png"};
        game->m_randomizeStartingPositions = false;
        game->m_randomizeSolution = false;
        for (size_t i = 0; i < chains.size(); ++i) {
            auto element = Piece<CPositionsMinigameElement>("Element" + std::to_string(i), 0.0f, 0.0f, 40.0f, 40.0f,
                                                            game, "CPositionsMinigameElement");
            element->SetPivotInCenter(true);
            element->m_slots = chains[i];
            game->m_elements.emplace_back(element);
        }
        m_check = Piece<CButton>("Check", 900.0f, 600.0f, 100.0f, 50.0f, game, "CButton");
        auto action = Make<CPositionMGCheckStateAction>("CPositionMGCheckStateAction", "OnClick_Check", m_check);
        action->m_minigame = game;
        RecordList(game, "OnFinished");
        return game;
    }
    static std::shared_ptr<CPositionsMinigameElement> ElementOf(const CPositionsMinigame& game, size_t i) {
        return game.m_elements.at(i).lock();
    }
    static std::vector<vec2> Row(float y) { return {{100, y}, {200, y}, {300, y}}; }
    void Check() { Click(vec2{950.0f, 625.0f}); }
    static bool Near(const vec2& a, const vec2& b, float within = 0.01f) {
        return std::fabs(a.x - b.x) < within && std::fabs(a.y - b.y) < within;
    }

    std::shared_ptr<CButton> m_check;
};

TEST_F(PositionsTest, PathsAreLinesOrCurvesAndPointsProjectOntoTheirChords) {
    auto game = Board({{{0, 0}, {100, 0}, {200, 100}, {200, 100}}});
    auto element = ElementOf(*game, 0);
    // Lines.
    EXPECT_EQ(element->BuildSlotPath(0, 1), (std::vector<vec2>{{0, 0}, {100, 0}}));
    EXPECT_EQ(element->PointOnSlotPath(0, 1, 0.25f), (vec2{25, 0}));
    EXPECT_TRUE(element->BuildSlotPath(0, 4).empty());
    EXPECT_EQ(element->PointOnSlotPath(-1, 0, 0.5f), (vec2{0, 0}));
    const struct {
        int32_t from, to;
        vec2 point;
        float progress;
    } projections[] = {
        {0, 1, {60, 5}, 0.6f},                            // along a level chord: by x
        {0, 1, {-20, 0}, -1.0f},                          // beyond its start
        {0, 1, {150, 40}, -1.0f},                         // beyond its extent in both coordinates
        {1, 2, {150, 50}, 0.5f},                          // a diagonal: both coordinates agree
        {1, 2, {120, 90}, 0.2f},                          // no higher than wide: x counts
        {2, 1, {150, 50}, 0.5f},                          // the other way
        {1, 0, {60, 5}, 0.4f},    {0, 5, {60, 5}, -1.0f}, // no such slot
    };
    for (const auto& p : projections)
        EXPECT_NEAR(element->ProjectOnSlotPath(p.from, p.to, p.point), p.progress, 1e-5f)
            << p.from << "->" << p.to << " " << p.point.x << "," << p.point.y;

    // Curves: the tangents come from the slots beyond, or the end itself.
    element->m_bezierPath = true;
    const std::vector<vec2> curve = element->BuildSlotPath(1, 2);
    ASSERT_EQ(curve.size(), 4u);
    const float length = std::sqrt(2.0f) * 100.0f;
    // C1 = P1 + unit(P2 - P0) x L x 0.4; C2 = P2 + unit(P1 - P3) x L x 0.4.
    const vec2 towards{200.0f / std::sqrt(200.0f * 200.0f + 100.0f * 100.0f),
                       100.0f / std::sqrt(200.0f * 200.0f + 100.0f * 100.0f)};
    EXPECT_TRUE(Near(curve[1], vec2{100 + towards.x * length * 0.4f, towards.y * length * 0.4f}));
    EXPECT_TRUE(Near(curve[2], vec2{200 - 0.4f * length / std::sqrt(2.0f), 100 - 0.4f * length / std::sqrt(2.0f)}));
    const std::vector<vec2> first = element->BuildSlotPath(0, 1);
    EXPECT_TRUE(Near(first[1], vec2{40, 0})); // no slot before the first: its own point
    EXPECT_TRUE(Near(element->PointOnPath(curve, 0.0f), vec2{100, 0}));
    EXPECT_TRUE(Near(element->PointOnPath(curve, 1.0f), vec2{200, 100}));
    const vec2 half = element->PointOnPath(curve, 0.5f);
    EXPECT_TRUE(Near(half, vec2{0.125f * 100 + 0.375f * curve[1].x + 0.375f * curve[2].x + 0.125f * 200,
                                0.375f * curve[1].y + 0.375f * curve[2].y + 0.125f * 100}));
    // A path of the other kind gives nothing.
    EXPECT_EQ(element->PointOnPath({{0, 0}, {10, 0}}, 0.5f), (vec2{0, 0}));
}

TEST_F(PositionsTest, StateTexturesSayCorrectNearOrWrongByTheDistanceToTheSolution) {
    auto game = Board({{{0, 0}, {50, 0}, {100, 0}, {150, 0}, {200, 0}}});
    Play(m_hierarchy);
    game->Start();
    auto element = ElementOf(*game, 0);
    element->m_finalPosition = 2;
    const struct {
        int32_t near, slot;
        const char* texture;
        int32_t state;
    } cases[] = {
        {1, 2, "correct.png", 1}, {1, 1, "near.png", 2}, {1, 3, "near.png", 2},
        {1, 0, "wrong.png", 3},   {2, 0, "near.png", 2}, {0, 1, "wrong.png", 3},
    };
    for (const auto& c : cases) {
        game->m_nearDistance = c.near;
        element->MoveToSlot(c.slot, true);
        EXPECT_EQ(element->CheckState(true), c.slot == 2);
        EXPECT_EQ(element->GetTextureName(), c.texture) << c.near << " " << c.slot;
        EXPECT_EQ(element->m_currentTexture, c.state);
    }
    EXPECT_EQ(game->GetStateTexture(4), "");
    EXPECT_EQ(game->GetStateTexture(-1), "");
}

TEST_F(PositionsTest, ElementsDraggedAlongTheirChainsAndTheCheckActionFinishTheGame) {
    auto game = Board({Row(100), Row(200), Row(300)});
    for (int32_t i = 0; i < 3; ++i) {
        ElementOf(*game, i)->m_startingPosition = 1;
        ElementOf(*game, i)->m_finalPosition = i == 1 ? 1 : 2;
    }
    ElementOf(*game, 2)->m_finalPosition = 0;
    Play(m_hierarchy);
    game->Start();
    TakeJournal();
    auto first = ElementOf(*game, 0);
    EXPECT_EQ(first->GetPosition(), (vec2{200, 100}));

    // 60 px towards the third slot takes it over during the drag; the
    // release carries the element on to it.
    DragAlong({{200, 100}, {230, 100}, {260, 100}});
    EXPECT_EQ(first->GetCurrentSlot(), 1);
    EXPECT_TRUE(first->IsMoving());
    Step(2.1f);
    EXPECT_FALSE(first->IsMoving());
    EXPECT_EQ(first->GetCurrentSlot(), 2);
    EXPECT_EQ(first->GetPosition(), (vec2{300, 100}));
    // 30 px from the middle slot: back along the same segment.
    auto third = ElementOf(*game, 2);
    DragAlong({{200, 300}, {215, 300}, {230, 300}});
    Step(2.1f);
    EXPECT_EQ(third->GetCurrentSlot(), 1);
    EXPECT_EQ(third->GetPosition(), (vec2{200, 300}));
    // Backwards from the first slot it stays.
    DragAlong({{200, 300}, {150, 300}, {100, 300}});
    Step(2.1f);
    ASSERT_EQ(third->GetCurrentSlot(), 0);
    DragAlong({{100, 300}, {80, 300}, {60, 300}});
    EXPECT_EQ(third->GetPosition(), (vec2{100, 300}));

    Check();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(first->GetTextureName(), "correct.png");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(PositionsTest, AWrongPassLeavesTheDraggingFreeAndAnEntryThatIsGoneIsPassedOver) {
    auto game = Board({Row(100), Row(200)});
    ElementOf(*game, 0)->m_finalPosition = 0;
    ElementOf(*game, 1)->m_finalPosition = 2;
    game->m_elements.insert(game->m_elements.begin() + 1, reference_ptr<CPositionsMinigameElement>());
    Play(m_hierarchy);
    game->Start();
    Check();
    EXPECT_FALSE(game->IsFinished());
    EXPECT_FALSE(game->IsChecking());
    EXPECT_EQ(ElementOf(*game, 2)->GetTextureName(), "wrong.png");
    // The element on its solution, the next pass finishes.
    DragAlong({{100, 200}, {160, 200}, {200, 200}});
    Step(2.1f);
    DragAlong({{200, 200}, {260, 200}, {300, 200}});
    Step(2.1f);
    ASSERT_EQ(ElementOf(*game, 2)->GetCurrentSlot(), 2);
    Check();
    EXPECT_TRUE(game->IsFinished());
}

TEST_F(PositionsTest, TheCheckEffectsEndMovesThePassOnAndNoElementIsDraggedMeanwhile) {
    auto game = Board({Row(100), Row(200)});
    auto effect = Make<CParticleEffect2D>("CParticleEffect2D", "Sparkle", game);
    game->m_onCheckFx = effect;
    Play(m_hierarchy);
    game->Start();
    Check();
    EXPECT_TRUE(game->IsChecking());
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(effect->GetPosition(), ElementOf(*game, 0)->GetPosition());
    EXPECT_EQ(ElementOf(*game, 0)->GetTextureName(), "correct.png");
    EXPECT_EQ(ElementOf(*game, 1)->GetTextureName(), "default.png");
    // A drag while the pass runs does nothing.
    DragAlong({{100, 200}, {160, 200}, {200, 200}});
    EXPECT_EQ(ElementOf(*game, 1)->GetPosition(), (vec2{100, 200}));
    effect->Stop();
    EXPECT_EQ(effect->GetPosition(), ElementOf(*game, 1)->GetPosition());
    EXPECT_FALSE(game->IsFinished());
    effect->Stop();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsChecking());
}

TEST_F(PositionsTest, SkipPlacesEveryElementOnItsSolutionAndASingleSlotIsItsOwnSolution) {
    auto game = Board({Row(100), {{500, 500}}, {}});
    game->m_randomizeStartingPositions = true;
    game->m_randomizeSolution = true;
    Play(m_hierarchy);
    game->Start();
    auto first = ElementOf(*game, 0);
    EXPECT_NE(first->GetCurrentSlot(), first->GetFinalSlot());
    EXPECT_EQ(ElementOf(*game, 1)->GetFinalSlot(), 0);
    EXPECT_EQ(ElementOf(*game, 2)->GetFinalSlot(), -1);
    EXPECT_EQ(ElementOf(*game, 2)->GetCurrentSlot(), -1);
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(first->GetCurrentSlot(), first->GetFinalSlot());
    EXPECT_EQ(first->GetPosition(), first->GetSlot(first->GetFinalSlot()));
    EXPECT_EQ(first->GetTextureName(), "correct.png");
}

TEST_F(PositionsTest, ASavedGameKeepsItsSlotsAndPlaysOnToTheFinish) {
    auto game = Board({Row(100)});
    ElementOf(*game, 0)->m_finalPosition = 2;
    Play(m_hierarchy);
    game->Start();
    DragAlong({{100, 100}, {140, 100}, {180, 100}});
    Step(2.1f);
    ASSERT_EQ(ElementOf(*game, 0)->GetCurrentSlot(), 1);
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CPositionsMinigame>(loaded->GetRoot()->FindChild("Positions"));
    ASSERT_TRUE(again);
    auto element = ElementOf(*again, 0);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetCurrentSlot(), 1);
    EXPECT_EQ(element->GetPosition(), (vec2{200, 100}));
    Play(loaded);
    again->LinkElements();
    DragAlong({{200, 100}, {240, 100}, {280, 100}});
    Step(2.1f);
    EXPECT_EQ(element->GetCurrentSlot(), 2);
    Click(vec2{950.0f, 625.0f});
    EXPECT_TRUE(again->IsFinished());
}

// A saved slot off the element's path (either end of the ints) starts the
// element on its first slot with a log line; dragged, it moves along its
// path as any other.
TEST_F(PositionsTest, ASavedSlotOffThePathStartsOnTheFirstSlotWithALogLine) {
    for (int32_t slot : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 3}) {
        SCOPED_TRACE(slot);
        PlayFresh();
        auto game = Board({Row(100)});
        ElementOf(*game, 0)->m_finalPosition = 1;
        Play(m_hierarchy);
        game->Start();
        ElementOf(*game, 0)->m_startingPosition = slot;
        auto loaded = SaveAndLoad(m_hierarchy);
        auto again = SceneCast<CPositionsMinigame>(loaded->GetRoot()->FindChild("Positions"));
        ASSERT_TRUE(again);
        auto element = ElementOf(*again, 0);
        ASSERT_TRUE(element);
        Play(loaded);
        // A drag before the board has linked its elements again.
        DragAlong({{100, 100}, {140, 100}, {180, 100}});
        Step(2.1f);
        ScopedLogCapture log;
        again->LinkElements();
        EXPECT_NE(log.Text().find("\"Starting position\""), std::string::npos) << log.Text();
        EXPECT_EQ(element->GetCurrentSlot(), 0);
        EXPECT_EQ(element->GetPosition(), (vec2{100, 100}));
        DragAlong({{100, 100}, {140, 100}, {180, 100}});
        Step(2.1f);
        EXPECT_EQ(element->GetCurrentSlot(), 1);
        Click(vec2{950.0f, 625.0f});
        EXPECT_TRUE(again->IsFinished());
    }
}

TEST_F(PositionsTest, TheEditorListsWhatIsWrongWithTheConfiguration) {
    m_hierarchy = NewHierarchy(true);
    m_hierarchy->SetProject(m_project);
    auto game = Board({{{0, 0}, {10, 0}, {10, 0}}, Row(100)});
    game->m_elements.erase(game->m_elements.begin() + 1);
    game->m_elements.push_back(reference_ptr<CPositionsMinigameElement>());
    game->m_elements.push_back(reference_ptr<CPositionsMinigameElement>());
    game->m_elementTextures[2] = "";
    EXPECT_EQ(game->CheckConfiguration(),
              (std::vector<std::string>{"Minigame contains empty place for elements",
                                        "Minigame contains empty place for elements",
                                        "Element1 not connected to minigame", "Element0: slots have identical position",
                                        "One of state textures has not been defined"}));
    // Moving an element in the editor carries its chain.
    auto element = ElementOf(*game, 0);
    element->SetPosition(vec2{5.0f, 7.0f});
    EXPECT_EQ(element->m_slots[1], (vec2{15.0f, 7.0f}));
}

} // namespace
} // namespace MinigameTest
