// The untangle puzzle on the play fixture: four knots joined in a loop by
// four threads, two of them crossing; knots dragged through the real input
// until no thread crosses, the finish at the drag end, the glide of a skip
// onto "Solution", the reset comment, a saved game played on, the editor's
// "Set solution"; and the crossing test as a table.
#include "../MinigamePlay.h"

#include "minigames/framework/SegmentGeometry.h"
#include "minigames/paths/UntangleMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

class UntangleTest : public MinigamePlay {
public:
    // Knots K1 (100, 100), K2 (300, 300), K3 (300, 100), K4 (100, 300),
    // threads K1-K2, K2-K3, K3-K4, K4-K1: K1-K2 and K3-K4 cross. The
    // solution swaps K2 and K3.
    void Board() {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CUntangleMinigame>("CUntangleMinigame", "Game");
        game->SetWidth(600);
        game->SetHeight(500);
        const vec2 at[] = {{100, 100}, {300, 300}, {300, 100}, {100, 300}};
        const vec2 solution[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
        std::vector<std::shared_ptr<CUntangledKnot>> knots;
        for (int i = 0; i < 4; ++i) {
            auto knot =
                Piece<CUntangledKnot>("K" + std::to_string(i + 1), at[i].x, at[i].y, 30, 30, game, "CUntangledKnot");
            knot->SetPivot(vec2{15, 15});
            knot->SetPosition(at[i]);
            knot->m_solution = solution[i];
            knots.push_back(knot);
        }
        for (int i = 0; i < 4; ++i) {
            auto thread = Make<CUntangledThread>("CUntangledThread", "T" + std::to_string(i + 1), game);
            thread->SetWidth(4);
            thread->m_knotA = knots[static_cast<size_t>(i)];
            thread->m_knotB = knots[static_cast<size_t>((i + 1) % 4)];
            thread->m_collisionTexture = "red.png";
            thread->m_freeTexture = "green.png";
        }
    }
    std::shared_ptr<CUntangleMinigame> Enter() {
        std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
        Play(loaded);
        loaded->Enter();
        m_game = SceneCast<CUntangleMinigame>(loaded->GetRoot()->FindChild("Game"));
        if (!m_game)
            return nullptr;
        RecordList(m_game, "OnFinished");
        m_game->Start();
        return m_game;
    }
    std::shared_ptr<CUntangledKnot> Knot(int n) const {
        return SceneCast<CUntangledKnot>(m_game->FindChild("K" + std::to_string(n)));
    }
    std::shared_ptr<CUntangledThread> Thread(int n) const {
        return SceneCast<CUntangledThread>(m_game->FindChild("T" + std::to_string(n)));
    }
    std::string Crossings() const {
        std::string flags;
        for (int n = 1; n <= 4; ++n)
            flags += Thread(n)->IsCrossing() ? 'x' : '-';
        return flags;
    }
    // The knot dragged from where it stands to the point.
    void DragKnot(int n, const vec2& to) {
        const vec2 from = Knot(n)->GetWorldPosition();
        DragAlong({from, vec2{(from.x + to.x) / 2, (from.y + to.y) / 2}, to});
    }

    std::shared_ptr<CUntangleMinigame> m_game;
};

TEST_F(UntangleTest, KnotsDraggedApartFinishAtTheDragEndAndASkipGlidesOntoTheSolution) {
    // Played.
    Board();
    ASSERT_TRUE(Enter());
    EXPECT_EQ(m_game->GetKnots().size(), 4u);
    EXPECT_EQ(m_game->GetThreads().size(), 4u);
    EXPECT_EQ(Crossings(), "x-x-");
    Step(0.1f);
    EXPECT_EQ(Thread(1)->GetTextureName(), "red.png");
    EXPECT_EQ(Thread(2)->GetTextureName(), "green.png");
    // The thread runs from its first knot to its second.
    EXPECT_EQ(Thread(2)->GetPosition(), (vec2{300, 300}));
    EXPECT_FLOAT_EQ(Thread(2)->GetHeight(), 200.0f);
    DragKnot(2, vec2{300, 200});
    EXPECT_EQ(Knot(2)->GetPosition(), (vec2{300, 200}));
    EXPECT_EQ(m_game->GetChild(m_game->GetChildCount() - 1), Knot(2)) << "a dragged knot comes to the front";
    EXPECT_FALSE(m_game->IsFinished());
    // Past the board's edge the knot stays at the last point inside.
    DragKnot(3, vec2{700, 300});
    EXPECT_EQ(Knot(3)->GetPosition(), (vec2{500, 200}));
    EXPECT_EQ(Crossings(), "----");
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_TRUE(Knot(1)->IsNoInput());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

    // Skipped: the knots glide in a second onto their solution.
    Board();
    ASSERT_TRUE(Enter());
    m_game->Skip();
    EXPECT_TRUE(m_game->IsGliding());
    Step(0.5f);
    EXPECT_FALSE(m_game->IsFinished());
    const vec2 midway = Knot(2)->GetPosition();
    EXPECT_GT(midway.y, 100.0f);
    EXPECT_LT(midway.y, 300.0f);
    Step(0.6f);
    EXPECT_TRUE(m_game->IsFinished());
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Knot(n)->GetPosition(), Knot(n)->m_solution) << n;
    EXPECT_EQ(Crossings(), "----");
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);

    // Saved in the middle and played on; the reset only comments.
    Board();
    ASSERT_TRUE(Enter());
    DragKnot(2, vec2{300, 200});
    m_game->Reset();
    EXPECT_EQ(Knot(2)->GetPosition(), (vec2{300, 200}));
    ASSERT_TRUE(Enter());
    EXPECT_EQ(Knot(2)->GetPosition(), (vec2{300, 200}));
    EXPECT_FALSE(m_game->IsFinished());
    DragKnot(3, vec2{700, 300});
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(UntangleTest, AnUntangledStartFinishesOnlyAtADragEndAndSetSolutionStoresThePosition) {
    Board();
    ASSERT_TRUE(Enter());
    Knot(2)->SetPosition(vec2{300, 100});
    Knot(3)->SetPosition(vec2{300, 300});
    m_game->UpdateCrossings();
    EXPECT_TRUE(m_game->IsUntangled());
    Step(0.5f);
    EXPECT_FALSE(m_game->IsFinished());
    DragKnot(1, vec2{120, 110});
    EXPECT_TRUE(m_game->IsFinished());

    auto knot = Knot(4);
    knot->SetPosition(vec2{42, 24});
    EXPECT_TRUE(SetTextProperty(knot, "Set solution", "1"));
    EXPECT_EQ(knot->m_solution, (vec2{42, 24}));
    EXPECT_FALSE(knot->m_setSolution);
}

TEST(UntangleCrossingTest, SegmentsCrossWhenTheyShareAPointAndOnlyThen) {
    struct Row {
        const char* what;
        vec2 a1, a2, b1, b2;
        bool cross;
    };
    const Row rows[] = {
        {"an X", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"apart", {0, 0}, {10, 0}, {0, 5}, {10, 6}, false},
        {"an end lying on the other", {0, 0}, {10, 0}, {5, 0}, {5, 8}, true},
        {"collinear apart", {0, 0}, {10, 0}, {20, 0}, {30, 0}, false},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {30, 0}, true},
        {"collinear end to end", {0, 0}, {10, 10}, {10, 10}, {20, 20}, true},
        {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {"a point on the segment", {5, 5}, {5, 5}, {0, 0}, {10, 10}, true},
        {"a point off the segment", {5, 6}, {5, 6}, {0, 0}, {10, 10}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SegmentsCross(row.a1, row.a2, row.b1, row.b2), row.cross) << row.what;
}

TEST_F(UntangleTest, ThreadsSharingAKnotNeverCrossAndAKnotOnAThreadDoes) {
    Board();
    ASSERT_TRUE(Enter());
    // T1 (K1-K2) and T2 (K2-K3) share K2, even lying on one line.
    Knot(3)->SetPosition(vec2{400, 400});
    EXPECT_FALSE(Thread(1)->Crosses(*Thread(2)));
    // K4 on T2's line, T3 (K3-K4) and T1 apart on one line.
    Knot(1)->SetPosition(vec2{0, 0});
    Knot(2)->SetPosition(vec2{10, 10});
    Knot(3)->SetPosition(vec2{20, 20});
    Knot(4)->SetPosition(vec2{30, 30});
    EXPECT_FALSE(Thread(1)->Crosses(*Thread(3))) << "on one line, far apart";
    Knot(4)->SetPosition(vec2{5, 5});
    EXPECT_TRUE(Thread(1)->Crosses(*Thread(3))) << "K4 lies on T1";
}

} // namespace
} // namespace MinigameTest
