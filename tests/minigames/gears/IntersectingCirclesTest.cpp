// The intersecting circles on the play fixture: two circles of six pieces
// touching at one slot, one step from solved; a synthetic drag along the
// first circle's ring and its release turn it by a slot, the crossing takes
// its type, and the game finishes with every slot of its own type. A reload
// comes back as the set-up builds it; the skip, Reset and the refused
// element values.
#include "../MinigamePlay.h"
#include "ArcPath.h"

#include "core/rtti/Random.h"
#include "minigames/framework/Angles.h"
#include "minigames/gears/IntersectingCircles.h"

#include <cmath>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class CirclesTest : public MinigamePlay {
public:
    static constexpr float kRadius = 60.0f;
    static constexpr float kPiece = 20.0f;
    const vec2 kA{200.0f, 300.0f};

    std::shared_ptr<CCirclesMinigameElement> Circle(const std::string& name, const vec2& at,
                                                    const std::shared_ptr<IHierarchyObject>& parent) {
        auto circle = Make<CCirclesMinigameElement>("CCirclesMinigameElement", name, parent);
        circle->m_circleRadius = kRadius;
        circle->SetWidth(2.0f * (kRadius + kPiece));
        circle->SetHeight(2.0f * (kRadius + kPiece));
        circle->SetPivotInCenter(true);
        circle->SetPosition(at);
        return circle;
    }
    // Circle A (type 0) and circle B (type 1) touch where A's slot 1 and
    // B's slot 4 lie; A's slot 1 is excluded. A holds a 1 in slot 0 and B a
    // 0 in slot 4 (the crossing): one clockwise step of A solves both.
    std::shared_ptr<CIntersectingCirclesMinigame> Board() {
        UseDrawables();
        auto game = Make<CIntersectingCirclesMinigame>("CIntersectingCirclesMinigame", "Circles");
        game->SetNoInput(true);
        game->m_randomizeOnStart = false;
        game->m_pieceRadius = kPiece;
        game->m_pieceTypeTextures = {"red.png", "blue.png"};
        const float dx = 2.0f * kRadius * std::sin(Orvex::Angles::kPi / 3.0f);
        const float dy = -2.0f * kRadius * std::cos(Orvex::Angles::kPi / 3.0f);
        m_a = Circle("A", kA, game);
        m_b = Circle("B", vec2{kA.x + dx, kA.y + dy}, game);
        m_a->m_pieceType = 0;
        m_a->m_excludedPieces = {1};
        m_a->m_startingPieceTypes = {1, 1, 0, 0, 0, 0};
        m_b->m_pieceType = 1;
        m_b->m_startingPieceTypes = {1, 1, 1, 1, 0, 1};
        game->m_connectedElements = {reference_ptr<CCirclesMinigameElement>(m_a),
                                     reference_ptr<CCirclesMinigameElement>(m_b)};
        RecordTrigger(game, "Minigame finished");
        return game;
    }
    static std::vector<int32_t> Types(const CCirclesMinigameElement& circle) {
        return std::vector<int32_t>(circle.GetSlotTypes().begin(), circle.GetSlotTypes().end());
    }
    static std::string Texture(const CCirclesMinigameElement& circle, size_t slot) {
        auto* image = dynamic_cast<TPlayImage*>(circle.GetPieceImages().at(slot).get());
        return image ? image->imageName : std::string("?");
    }
    // A drag along the circle's ring from the bearing (clockwise from the
    // top) by the angle, in steps of at most 0.1 rad, then its release.
    void DragRing(CCirclesMinigameElement& circle, float from, float angle) {
        std::vector<vec2> path = GearsTest::ArcPath(circle.GetWorldPosition(), kRadius, from, angle, 0.1f);
        path.insert(path.begin(), path.front());
        DragAlongInFrames(path, 0.02f);
        Frame();
    }
    long Finishes() {
        const Strings notes = TakeJournal();
        return std::count(notes.begin(), notes.end(), "Circles Minigame finished");
    }

    std::shared_ptr<CCirclesMinigameElement> m_a;
    std::shared_ptr<CCirclesMinigameElement> m_b;
};

TEST_F(CirclesTest, OneDragAndReleaseTurnTheCircleASlotTheCrossingFollowsAndTheGameFinishes) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    ASSERT_TRUE(m_a->IsBuilt() && m_b->IsBuilt());
    const std::vector<SCircleConnection> all = game->GetAllConnections();
    ASSERT_EQ(all.size(), 2u) << "the crossing, once from each side";
    EXPECT_EQ(all[0].firstCircle, 0);
    EXPECT_EQ(all[0].firstSlot, 1);
    EXPECT_EQ(all[0].secondSlot, 4);
    // The excluded side took the other's type at set-up.
    EXPECT_EQ(Types(*m_a), (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Types(*m_b), (std::vector<int32_t>{1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(Texture(*m_a, 0), "blue.png");
    EXPECT_FALSE(m_a->IsSolved());
    EXPECT_FALSE(m_b->IsSolved());
    TakeJournal();

    // Less than half a step snaps back without a step.
    DragRing(*m_a, Orvex::Angles::kPi, 0.3f);
    Step(0.2f);
    EXPECT_EQ(Types(*m_a), (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(m_a->IsTurning());

    // A drag of most of a step clockwise, released: one step.
    DragRing(*m_a, Orvex::Angles::kPi, 0.8f);
    EXPECT_EQ(m_a->GetTargetAngle(), Orvex::Angles::kTurn / 6.0f);
    Step(0.5f);
    EXPECT_FALSE(m_a->IsTurning());
    EXPECT_EQ(Types(*m_a), (std::vector<int32_t>{0, 1, 0, 0, 0, 0}));
    // The crossing keeps equal types.
    EXPECT_EQ(Types(*m_a)[1], Types(*m_b)[4]);
    EXPECT_TRUE(m_a->IsSolved());
    EXPECT_TRUE(m_b->IsSolved());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Finishes(), 1);
    // The final fill: the later circle's type at the crossing.
    EXPECT_EQ(Types(*m_b), (std::vector<int32_t>(6, 1)));
    EXPECT_EQ(Types(*m_a)[1], 1);
    // A finished game takes no drags.
    DragRing(*m_a, Orvex::Angles::kPi, 0.8f);
    EXPECT_EQ(m_a->GetTargetAngle(), 0.0f);
}

TEST_F(CirclesTest, AReloadComesBackAsTheSetUpBuildsItAndIsSolvedThen) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CIntersectingCirclesMinigame>(loaded->FindObject("Circles"));
    ASSERT_TRUE(again);
    Play(loaded);
    loaded->Enter();
    again->OnEnter();
    // The first refresh builds the circles.
    again->RefreshGraphics();
    auto a = again->CircleAt(0);
    auto b = again->CircleAt(1);
    ASSERT_TRUE(a && b && a->IsBuilt());
    EXPECT_EQ(Types(*a), (std::vector<int32_t>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Types(*b), (std::vector<int32_t>{1, 1, 1, 1, 0, 1}));
    TakeJournal();
    DragRing(*a, Orvex::Angles::kPi, 0.8f);
    Step(0.5f);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(Finishes(), 1);
}

// A shuffled board saved in either form comes back built by its set-up,
// before any frame is drawn, with every piece where the shuffle and the
// turns left it; the turn that solves it then finishes it.
TEST_F(CirclesTest, AShuffledBoardSavedInEitherFormComesBackBuiltWithItsPieces) {
    for (const SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(form == SavedForms::EForm::Document ? "document" : "binary");
        PlayFresh();
        auto game = Board();
        game->m_randomizeOnStart = true;
        Play(m_hierarchy);
        game->Start();
        DragRing(*m_b, Orvex::Angles::kPi, 0.8f);
        Step(0.5f);
        ASSERT_FALSE(game->IsFinished());
        const std::vector<int32_t> a = Types(*m_a);
        const std::vector<int32_t> b = Types(*m_b);
        auto loaded = SaveAndLoadAs(m_hierarchy, form);
        auto again = SceneCast<CIntersectingCirclesMinigame>(loaded->FindObject("Circles"));
        ASSERT_TRUE(again);
        Play(loaded);
        loaded->Enter();
        auto ra = again->CircleAt(0);
        auto rb = again->CircleAt(1);
        ASSERT_TRUE(ra && rb);
        ASSERT_TRUE(ra->IsBuilt() && rb->IsBuilt()) << "built without a drawn frame";
        EXPECT_EQ(Types(*ra), a);
        EXPECT_EQ(Types(*rb), b);
        EXPECT_EQ(Texture(*rb, 0), b[0] == 0 ? "red.png" : "blue.png");
        EXPECT_FALSE(again->IsFinished());
    }
}

TEST_F(CirclesTest, SkipFinishesOnlyWhileActiveAndResetRestoresTheStartingTypes) {
    auto game = Board();
    Play(m_hierarchy);
    game->RefreshGraphics();
    ASSERT_TRUE(m_a->IsBuilt());
    game->Solve();
    EXPECT_FALSE(game->IsFinished());
    game->Start();
    m_a->Shift(2);
    m_b->Shift(-1);
    ASSERT_NE(Types(*m_b), (std::vector<int32_t>{1, 1, 1, 1, 0, 1}));
    game->Reset();
    EXPECT_EQ(Types(*m_a), (std::vector<int32_t>{1, 1, 0, 0, 0, 0}));
    EXPECT_EQ(Types(*m_b), (std::vector<int32_t>{1, 1, 1, 1, 0, 1}));
    EXPECT_EQ(Texture(*m_b, 4), "red.png");
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Finishes(), 1);
    EXPECT_TRUE(m_a->IsSolved() && m_b->IsSolved());
}

TEST_F(CirclesTest, ARandomStartBuildsOwnTypesAndShufflesThemAcrossTheCrossing) {
    auto game = Board();
    game->m_randomizeOnStart = true;
    Play(m_hierarchy);
    game->Start();
    std::vector<int32_t> a = Types(*m_a);
    std::vector<int32_t> b = Types(*m_b);
    EXPECT_EQ(a[1], b[4]);
    // Thirty turns moved the two types across the crossing.
    EXPECT_FALSE(m_a->IsSolved() && m_b->IsSolved());
    EXPECT_EQ(std::count(a.begin(), a.end(), 1) + std::count(b.begin(), b.end(), 1) > 0, true);
}

// A random start begins from every slot of its own type, and thirty turns
// can bring the types back there: the player would face a board already
// done. No seed leaves it so.
TEST_F(CirclesTest, NoRandomStartIsTheSolvedBoard) {
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        PlayFresh();
        auto game = Board();
        game->m_randomizeOnStart = true;
        Play(m_hierarchy);
        Orvex::OrvexSrand(seed);
        game->Start();
        ASSERT_FALSE(m_a->IsSolved() && m_b->IsSolved()) << "seed " << seed;
        ASSERT_FALSE(game->IsFinished()) << "seed " << seed;
    }
}

TEST_F(CirclesTest, ElementsThatCannotBeLaidOutBuildNoPiecesAndRefuseDrags) {
    const struct {
        uint32_t pieces;
        float radius;
        std::vector<int32_t> excluded;
        bool built;
    } cases[] = {
        {6, kRadius, {}, true},        {0, kRadius, {}, false},
        {6, 0.0f, {}, false},          {6, -5.0f, {}, false},
        {6, std::nanf(""), {}, false}, {CCirclesMinigameElement::kMaxPieces + 1, kRadius, {}, false},
        {6, kRadius, {7, -1}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pieces << " pieces on " << c.radius);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board();
        m_b->m_numberOfPieces = c.pieces;
        m_b->m_circleRadius = c.radius;
        m_b->m_excludedPieces = c.excluded;
        m_b->m_startingPieceTypes.clear();
        Play(m_hierarchy);
        game->Start();
        EXPECT_EQ(m_b->IsBuilt(), c.built);
        if (!c.built) {
            EXPECT_TRUE(m_b->GetSlotTypes().empty());
            m_b->Update(0.1f);
            DragRing(*m_b, Orvex::Angles::kPi, 0.8f);
            EXPECT_EQ(m_b->GetTargetAngle(), 0.0f);
            EXPECT_FALSE(m_b->HitTest(m_b->GetWorldPosition().x, m_b->GetWorldPosition().y + kRadius));
        } else {
            // Out-of-range exclusions are left out: every slot counts.
            EXPECT_EQ(m_b->IsSolved(), true);
        }
    }
}

TEST_F(CirclesTest, UnresolvedEntriesAreSkippedAndAnEmptyListIsNotShuffled) {
    auto game = Board();
    game->m_connectedElements.push_back(reference_ptr<CCirclesMinigameElement>());
    Play(m_hierarchy);
    game->Start();
    game->Shuffle();
    game->FillAllWithOwnTypes();
    EXPECT_TRUE(m_a->IsSolved());
    game->CheckSolved();
    EXPECT_TRUE(game->IsFinished());

    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto empty = Make<CIntersectingCirclesMinigame>("CIntersectingCirclesMinigame", "Empty");
    Play(m_hierarchy);
    empty->Start();
    empty->Shuffle();
    empty->CheckSolved();
    EXPECT_TRUE(empty->IsFinished());
}

} // namespace
} // namespace MinigameTest

namespace MinigameTest {
namespace {

class CirclesEditorTest : public CirclesTest {};

TEST_F(CirclesEditorTest, TheEditorExcludesTheLowerCirclesSharedSlotPrunesTheRestAndSizesTheCircles) {
    m_hierarchy = NewHierarchy(true);
    m_hierarchy->SetProject(m_project);
    auto game = Board();
    m_a->m_excludedPieces = {3, 3, 9};
    game->RefreshGraphics();
    // Built in the editor from "Starting Piece Types"; the stray and
    // doubled exclusions pruned, the shared slot of the lower circle added.
    EXPECT_TRUE(m_a->IsBuilt());
    EXPECT_EQ(m_a->m_excludedPieces, (std::vector<int32_t>{1}));
    EXPECT_TRUE(m_b->m_excludedPieces.empty());
    m_a->RefreshGraphics();
    EXPECT_EQ(m_a->m_startingPieceTypes.size(), 6u);

    // A property change sizes the circle round its ring and clamps the
    // rotation to half a step.
    ASSERT_TRUE(SetTextProperty(m_a, "Number of pieces", "12"));
    EXPECT_FLOAT_EQ(m_a->m_circleRadius, std::max(kRadius, kPiece * 12.0f / Orvex::Angles::kPi));
    EXPECT_FLOAT_EQ(m_a->GetWidth(), 2.0f * (m_a->m_circleRadius + kPiece));
    EXPECT_TRUE(m_a->IsPivotInCenter());
    EXPECT_EQ(m_a->GetSlotTypes().size(), 12u);
    ASSERT_TRUE(SetTextProperty(m_a, "Rotation", "1"));
    EXPECT_FLOAT_EQ(m_a->GetRotation(), Orvex::Angles::kPi / 12.0f);
    // In the editor the whole widget takes the pointer.
    EXPECT_TRUE(m_a->HitTest(m_a->GetWorldPosition().x, m_a->GetWorldPosition().y));
}

} // namespace
} // namespace MinigameTest
