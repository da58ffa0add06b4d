// The separate mini-game on the play fixture, stepped at a fixed dt: three
// discs in a round area around two attracting points, built, saved and
// loaded, started from a seed and played through the real input: the drift,
// containment, the separation test, the cross-fades and the marks, the
// scenario played forward and backward, Skip, Reset, a reload, the repeat
// of a seeded game, and the mends (scatter without attracting points, a
// start after Stop, one "Separated" per separation).
#include "../MinigamePlay.h"

#include "minigames/framework/SegmentGeometry.h"
#include "minigames/tiles/SeparateMinigame.h"
#include "scene/scenarios/Scenario.h"

#include <cmath>
#include <functional>

namespace MinigameTest {
namespace {

constexpr float kFrame = 0.05f;

class SeparateMinigameTest : public MinigamePlay {
public:
    // The area (radius 200) at (400, 300); G1 (strength 1) at (350, 300) and
    // G2 (strength 2) at (450, 300); discs F1..F3 of radius 30; the closing
    // scenario (6 s) unless told not to. edit may change the board before
    // it is saved and loaded.
    void Board(const std::function<void()>& edit = nullptr, bool withScenario = true) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CSeparateMinigame>("CSeparateMinigame", "Separate");
        m_game = game;
        auto area = Piece<CSeparateMGGameArea>("Area", 400, 300, 400, 400, game, "CSeparateMGGameArea");
        area->m_radius = 200;
        area->SetWorldPosition(vec2{400, 300});
        game->m_areaObject = area;
        const float strengths[] = {1, 2};
        for (int i = 0; i < 2; ++i) {
            auto point = Piece<CSeparateMGGroupingObject>("G" + std::to_string(i + 1), 350.0f + 100.0f * i, 300, 20, 20,
                                                          game, "CSeparateMGGroupingObject");
            point->m_attractionStrength = strengths[i];
            point->SetWorldPosition(vec2{350.0f + 100.0f * i, 300});
            game->m_groupingObjects.push_back(point);
        }
        for (int i = 0; i < 3; ++i) {
            auto disc = Piece<CSeparateMGFloatingObject>("F" + std::to_string(i + 1), 400, 300, 60, 60, game,
                                                         "CSeparateMGFloatingObject");
            disc->m_radius = 30;
            disc->SetWorldPosition(vec2{400, 300});
            disc->m_groupedTexture = "grouped.png";
            disc->m_separatedTexture = "separated.png";
            game->m_floatingObjects.push_back(disc);
        }
        if (withScenario)
            game->m_separatedScenario = MakeScenario("Closing", game, 6.0f, m_hierarchy);
        if (edit)
            edit();
        Load(SaveAndLoad(m_hierarchy));
    }
    void Load(const std::shared_ptr<CHierarchy>& hierarchy) {
        Play(hierarchy);
        m_game = SceneCast<CSeparateMinigame>(m_hierarchy->GetRoot()->FindChild("Separate"));
        ASSERT_TRUE(m_game);
        RecordList(m_game, "OnFinished");
    }
    std::shared_ptr<CSeparateMGFloatingObject> Disc(int n) const {
        return SceneCast<CSeparateMGFloatingObject>(m_game->FindChild("F" + std::to_string(n)));
    }
    std::shared_ptr<CScenario> Scenario() const { return m_game->m_separatedScenario.lock(); }
    // Drags the disc to the point and holds it there until it arrives.
    void DragDisc(int n, const vec2& to) {
        const vec2 from = Disc(n)->GetWorldPosition();
        std::vector<vec2> path;
        for (int k = 0; k <= 10; ++k)
            path.push_back(vec2{from.x + (to.x - from.x) * k / 10.0f, from.y + (to.y - from.y) * k / 10.0f});
        DragAlongInFrames(path, kFrame, false);
        for (int k = 0; k < 40 && DistanceBetween(Disc(n)->GetWorldPosition(), to) > 0.5f; ++k) {
            MoveTo(to);
            m_hierarchy->Update(kFrame);
        }
        ReleaseAt(to);
    }
    // Started, with the discs clumped around G2 (the topmost, F3, on the
    // right) and drifting slowly, so the drags below stay ahead of them.
    void StartClumped() {
        m_game->m_floatSpeed = 5;
        m_game->Start();
        for (int n = 1; n <= 3; ++n)
            Disc(n)->SetWorldPosition(vec2{430.0f + 10.0f * n, 300});
        Step(0.2f, kFrame);
    }
    // F3 and F2 pulled out of the clump, the topmost first; F1 stays on
    // G2, apart from them.
    void PullApart() {
        DragDisc(3, vec2{540, 400});
        DragDisc(2, vec2{540, 200});
    }
    std::string Positions() const {
        std::string text;
        for (int n = 1; n <= 3; ++n) {
            const vec2 p = Disc(n)->GetWorldPosition();
            text += std::to_string(std::lround(p.x * 10)) + ":" + std::to_string(std::lround(p.y * 10)) + " ";
        }
        return text;
    }
    static int FaderCount(const std::shared_ptr<CSeparateMGFloatingObject>& disc) {
        int count = 0;
        for (int i = 0; i < disc->GetChildCount(); ++i) {
            const std::string name = disc->GetChild(i)->GetName();
            count += name == "SeparatedFader" || name == "GroupedFader" ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<CSeparateMinigame> m_game;
};

TEST_F(SeparateMinigameTest, TheDriftGoesTowardsTheStrongestPull) {
    Board();
    m_game->m_floatSpeed = 40;
    const struct {
        vec2 from;
        vec2 way;  // the strongest pull's vector
        vec2 step; // one drift step of 0.5 s
    } cases[] = {
        {{300, 300}, {50, 0}, {320, 300}}, // G1: 1/50 beats G2: 2/150
        {{420, 300}, {30, 0}, {440, 300}}, // G2: 2/30 beats G1: 1/70
        {{400, 300}, {50, 0}, {420, 300}}, // G2: 2/50 beats G1: 1/50
        {{450, 260}, {0, 40}, {450, 280}}, // straight down onto G2
        {{450, 300}, {0, 0}, {450, 300}},  // on G2 itself: stays
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_game->FindStrongestAttraction(c.from), c.way) << c.from.x << "," << c.from.y;
        const vec2 step = m_game->GetDriftPosition(c.from, 0.5f);
        EXPECT_NEAR(step.x, c.step.x, 1e-3f);
        EXPECT_NEAR(step.y, c.step.y, 1e-3f);
    }
    // Equal pulls keep the earlier point; none at all drifts nowhere.
    m_game->m_groupingObjects[1].lock()->m_attractionStrength = 1;
    EXPECT_EQ(m_game->FindStrongestAttraction(vec2{400, 300}), (vec2{-50, 0}));
    m_game->m_groupingObjects.clear();
    EXPECT_EQ(m_game->GetDriftPosition(vec2{10, 10}, 1.0f), (vec2{10, 10}));
}

TEST_F(SeparateMinigameTest, TheAreaHoldsCirclesInsideAndTouchingCirclesAreApart) {
    Board();
    auto area = m_game->m_areaObject.lock();
    const struct {
        float x;
        float r;
        bool inside;
    } circles[] = {{570, 30, true}, {570.5f, 30, false}, {400, 200, true}, {400, 201, false}};
    for (const auto& c : circles)
        EXPECT_EQ(area->ContainsCircle(c.x, 300, c.r), c.inside) << c.x << " " << c.r;
    auto disc = Disc(1);
    disc->SetWorldPosition(vec2{650, 300});
    m_game->KeepInsideArea(*disc);
    EXPECT_NEAR(disc->GetWorldPosition().x, 570, 1e-3f) << "touching the rim from inside";
    EXPECT_NEAR(disc->GetWorldPosition().y, 300, 1e-3f);
    m_game->m_areaObject.Reset();
    disc->SetWorldPosition(vec2{900, 300});
    m_game->KeepInsideArea(*disc);
    EXPECT_EQ(disc->GetWorldPosition(), (vec2{900, 300})) << "no area, no containment";

    const struct {
        float distance;
        bool apart;
    } pairs[] = {{60, true}, {59.9f, false}, {61, true}, {0, false}};
    Disc(3)->SetWorldPosition(vec2{100, 600});
    for (const auto& p : pairs) {
        Disc(1)->SetWorldPosition(vec2{300, 300});
        Disc(2)->SetWorldPosition(vec2{300 + p.distance, 300});
        EXPECT_EQ(m_game->IsObjectSeparated(*Disc(1)), p.apart) << p.distance;
        EXPECT_EQ(m_game->IsObjectSeparated(*Disc(2)), p.apart) << p.distance;
    }
}

TEST_F(SeparateMinigameTest, TheScatterMendsAndTheStartAfterAStop) {
    // No attracting points, or an unresolved one drawn: the disc stays.
    Board([&] { m_game->m_groupingObjects.clear(); });
    const vec2 before = Disc(1)->GetWorldPosition();
    m_game->ScatterObjects();
    EXPECT_EQ(Disc(1)->GetWorldPosition(), before);
    Board([&] {
        m_game->m_groupingObjects.clear();
        m_game->m_groupingObjects.emplace_back();
    });
    m_game->ScatterObjects();
    EXPECT_EQ(Disc(2)->GetWorldPosition(), before);

    // A start after a Stop keeps two faders per disc.
    Board();
    m_game->Start();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(FaderCount(Disc(n)), 2);
    EXPECT_TRUE(Disc(1)->GetTextureName().empty()) << "the disc shows only its faders";
    EXPECT_EQ(Disc(1)->GetSeparatedFader()->GetTextureName(), "separated.png");
    EXPECT_EQ(Disc(1)->GetSeparatedFader()->GetColor().a, 0.0f);
    m_game->Stop();
    m_game->Start();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(FaderCount(Disc(n)), 2);
    EXPECT_EQ(Disc(1)->GetSeparatedFader(), SceneCast<CPanel>(Disc(1)->FindChild("SeparatedFader")));
}

TEST_F(SeparateMinigameTest, DiscsDraggedApartFinishThroughTheScenarioAndOneDriftingBackPlaysItBackward) {
    Board();
    StartClumped();
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(Disc(n)->IsMarkedSeparated()) << "clumped at the start";
    PullApart();
    Step(1.2f, kFrame);
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(Disc(n)->IsMarkedSeparated()) << n << " marked once its fade is over";
    EXPECT_EQ(Disc(1)->GetSeparatedFader()->GetColor().a, 1.0f);
    EXPECT_EQ(Disc(1)->GetGroupedFader()->GetColor().a, 0.0f);
    auto scenario = Scenario();
    ASSERT_TRUE(scenario->IsPlaying());
    EXPECT_TRUE(scenario->IsForward());
    // F2 let go near F1 drifts back, quicker now, towards G2 until it
    // touches F1: both lose their mark and the scenario turns back.
    DragDisc(2, vec2{520, 300});
    EXPECT_TRUE(Disc(2)->IsMarkedSeparated()) << "not yet in contact";
    m_game->m_floatSpeed = 80;
    for (int k = 0; k < 400 && Disc(2)->IsMarkedSeparated(); ++k)
        Step(kFrame, kFrame);
    m_game->m_floatSpeed = 5;
    EXPECT_FALSE(Disc(2)->IsMarkedSeparated());
    Step(kFrame, kFrame);
    EXPECT_FALSE(Disc(1)->IsMarkedSeparated()) << "F1 sees the contact at its next update";
    EXPECT_FALSE(scenario->IsForward()) << "backward from where it stood";
    EXPECT_FALSE(m_game->IsFinished());
    // Its end reached backward finishes nothing.
    Step(6.5f, kFrame);
    EXPECT_FALSE(m_game->IsFinished());
    // Pulled apart again (F3 has drifted in meanwhile): the scenario plays
    // to its end.
    PullApart();
    for (int k = 0; k < 200 && !m_game->IsFinished(); ++k)
        Step(kFrame, kFrame);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(SeparateMinigameTest, EachSeparationConnectsSeparatedOnce) {
    Board(nullptr, false);
    StartClumped();
    // F3 pulled out, brought back into contact and pulled out again, twice.
    DragDisc(3, vec2{540, 400});
    for (int round = 0; round < 2; ++round) {
        DragDisc(3, Disc(2)->GetWorldPosition());
        Step(0.2f, kFrame);
        EXPECT_FALSE(Disc(3)->IsShownSeparated());
        DragDisc(3, vec2{540, 400});
        EXPECT_TRUE(Disc(3)->IsShownSeparated());
    }
    // One connection to take away, not three.
    auto fader = Disc(3)->GetSeparatedFader();
    EXPECT_TRUE(fader->DisconnectTrigger("OnFadeInFinished", Disc(3), "Separated"));
    EXPECT_FALSE(fader->DisconnectTrigger("OnFadeInFinished", Disc(3), "Separated"));
    fader->ConnectTriggerOnce("OnFadeInFinished", Disc(3), "Separated");
    // Without a scenario the last mark finishes at once.
    DragDisc(2, vec2{540, 200});
    Step(1.2f, kFrame);
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SeparateMinigameTest, SkipResetAReloadAndTheSameSeedAgain) {
    Board();
    m_game->Start();
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_NEAR(Scenario()->GetTime(), Scenario()->GetDuration(), 1e-4f) << "the scenario's end is shown";

    Board();
    m_game->Start();
    const std::string scattered = Positions();
    m_game->Reset();
    EXPECT_NE(Positions(), scattered) << "scattered again";
    Board();
    StartClumped();
    PullApart();
    const std::string pulled = Positions();
    Load(SaveAndLoad(m_hierarchy));
    EXPECT_EQ(Positions(), pulled);
    ASSERT_TRUE(m_game->IsActive()) << "the running game comes back running";
    m_game->StartGame();
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(FaderCount(Disc(n)), 2) << "a restored disc keeps its faders";
    m_game->m_floatSpeed = 5;
    for (int n = 1; n <= 3; ++n)
        Disc(n)->SetWorldPosition(vec2{430.0f + 10.0f * n, 300});
    PullApart();
    for (int k = 0; k < 200 && !m_game->IsFinished(); ++k)
        Step(kFrame, kFrame);
    EXPECT_TRUE(m_game->IsFinished());

    // The same seed and input give the same end state.
    std::string ends[2];
    for (std::string& end : ends) {
        OrvexSrand(kSeed);
        Board();
        m_game->Start();
        Step(0.5f, kFrame);
        DragDisc(1, vec2{260, 300});
        Step(2.0f, kFrame);
        end = Positions();
    }
    EXPECT_EQ(ends[0], ends[1]);
}

// A game saved while it runs, with one disc pulled out, comes back in
// either saved form running as it was left: the other discs are dragged
// out, each fades, and the scenario finishes the game once.
TEST_F(SeparateMinigameTest, AGameSavedMidPlayIsPlayedToItsFinishAfterTheLoadInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        Board();
        StartClumped();
        DragDisc(3, vec2{540, 400});
        Load(SaveAndLoadAs(m_hierarchy, form));
        m_game->OnEnter();
        ASSERT_TRUE(m_game->IsActive());
        EXPECT_EQ(SavedForms::DoubledHandlers(m_hierarchy->GetRoot()), Strings{});
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(FaderCount(Disc(n)), 2) << "a restored disc keeps its faders";
        TakeJournal();
        const vec2 before = Disc(2)->GetWorldPosition();
        DragDisc(2, vec2{540, 200});
        // (The point lies just outside the area: the rim holds the disc.)
        EXPECT_LT(DistanceBetween(Disc(2)->GetWorldPosition(), vec2{540, 200}), 3.0f)
            << "dragged from " << before.x << ":" << before.y;
        for (int k = 0; k < 200 && !m_game->IsFinished(); ++k)
            Step(kFrame, kFrame);
        EXPECT_TRUE(m_game->IsFinished());
        for (int n = 1; n <= 3; ++n)
            EXPECT_TRUE(Disc(n)->IsMarkedSeparated()) << n;
        EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    }
}

} // namespace
} // namespace MinigameTest
