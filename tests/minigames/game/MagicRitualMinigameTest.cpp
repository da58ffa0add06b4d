// The magic-ritual mini-game on the play fixture: pieces of colours clicked
// through the real input, swaps judged when the second piece lands
// (refused swaps clash and fly back, accepted ones rewrite the sequence),
// the arcs of the flights, the finish, and clicks during a swap or a clash.
#include "../MinigamePlay.h"

#include "minigames/framework/ChildScenario.h"
#include "minigames/game/MagicRitualMinigame.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

constexpr float kSide = 60.0f;
const color kSelection{1.0f, 1.0f, 0.0f, 1.0f};
const color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class MagicRitualMinigameTest : public MinigamePlay {
public:
    // A board of pieces A, B, ... of these Types, side by side 120 apart,
    // listed in order; with a clash scenario when asked. Started.
    void Board(const std::vector<int32_t>& types, bool scenario = false) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CMagicRitualMinigame>("CMagicRitualMinigame", "Ritual");
        m_game->SetNoInput(true);
        m_game->m_selectionColor = kSelection;
        m_pieces.clear();
        for (size_t i = 0; i < types.size(); ++i) {
            auto piece = Piece<CMagicRitualMGElement>(std::string(1, static_cast<char>('A' + i)),
                                                      100.0f + 120.0f * static_cast<float>(i), 200.0f, kSide, kSide,
                                                      m_game, "CMagicRitualMGElement");
            piece->m_type = types[i];
            m_game->m_startSequence.emplace_back(piece);
            m_pieces.push_back(piece);
        }
        if (scenario)
            m_game->m_cannotPlaceScenario = MakeScenario("Clash", m_game, 0.3f, m_hierarchy);
        RecordTrigger(m_game, "Minigame finished");
        m_game->Start();
        TakeJournal();
    }
    std::shared_ptr<CMagicRitualMGElement> P(char name) const { return m_pieces[static_cast<size_t>(name - 'A')]; }
    // The middle of the piece where it stands now.
    vec2 At(char name) const {
        const vec2 p = P(name)->GetPosition();
        return vec2{p.x + kSide / 2, p.y + kSide / 2};
    }
    void ClickPiece(char name) { Click(At(name)); }
    // "Current sequence" by names, "-" for an entry that does not resolve.
    std::string Current() const {
        std::string text;
        for (const auto& entry : m_game->m_currentSequence) {
            auto piece = entry.lock();
            text += piece ? piece->GetName() : std::string("-");
        }
        return text;
    }
    // The pieces left to right by where they stand ("ACBD").
    std::string Standing() const {
        std::vector<std::shared_ptr<CMagicRitualMGElement>> order = m_pieces;
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a->GetPosition().x < b->GetPosition().x; });
        std::string text;
        for (const auto& piece : order)
            text += piece->GetName();
        return text;
    }
    bool Home() const {
        for (size_t i = 0; i < m_pieces.size(); ++i)
            if (m_pieces[i]->GetPosition() != vec2{100.0f + 120.0f * static_cast<float>(i), 200.0f})
                return false;
        return true;
    }

    std::shared_ptr<CMagicRitualMinigame> m_game;
    std::vector<std::shared_ptr<CMagicRitualMGElement>> m_pieces;
};

TEST_F(MagicRitualMinigameTest, SwapsAreJudgedWhenTheSecondPieceLands) {
    struct Case {
        const char* what;
        std::vector<int32_t> types;
        std::vector<int32_t> end;
        char first;
        char second;
        bool scenario;
        const char* clashing; // "" when accepted
        const char* after;    // "Current sequence" once everything landed
        bool finished;
    };
    const Case cases[] = {
        {"refused, pulse", {1, 2, 1, 3}, {9}, 'B', 'C', false, "A", "ABCD", false},
        {"refused, scenario", {1, 2, 1, 3}, {9}, 'B', 'C', true, "A", "ABCD", false},
        {"adjacent, same colour: only outer neighbours count", {1, 1, 2, 3}, {9}, 'A', 'B', false, "", "BACD", false},
        {"accepted far apart", {1, 2, 3, 4}, {9}, 'A', 'C', false, "", "CBAD", false},
        {"refused by the second piece's neighbour", {1, 2, 1, 3}, {9}, 'A', 'D', false, "C", "ABCD", false},
        {"no end colours: the first accepted swap finishes", {1, 2, 3, 4}, {}, 'A', 'C', false, "", "CBAD", true},
        {"the end colours reached", {2, 1, 3}, {1, 2, 3}, 'A', 'B', false, "", "BAC", true},
    };
    for (const Case& c : cases) {
        Board(c.types, c.scenario);
        m_game->m_endSequenceColors = c.end;
        ClickPiece(c.first);
        ClickPiece(c.second);
        Step(0.5f);
        EXPECT_EQ(Current(), std::string(m_game->m_startSequence.size() == 3 ? "ABC" : "ABCD"))
            << c.what << ": not yet judged";
        Step(0.55f);
        const bool refused = *c.clashing != '\0';
        if (refused) {
            auto clashing = P(*c.clashing);
            if (c.scenario) {
                auto copy = FindChildScenario(clashing);
                ASSERT_NE(copy, nullptr) << c.what;
                EXPECT_TRUE(copy->IsPlaying()) << c.what;
            } else {
                EXPECT_TRUE(clashing->IsPulsing()) << c.what;
                // The pulse reddens to (1, 0.5, 0.5) halfway and whitens again.
                float deepest = 1.0f;
                for (int frame = 0; frame < 8 && clashing->IsPulsing(); ++frame) {
                    Step(0.05f, 0.05f);
                    EXPECT_EQ(clashing->GetColor().r, 1.0f) << c.what;
                    EXPECT_EQ(clashing->GetColor().g, clashing->GetColor().b) << c.what;
                    deepest = std::min(deepest, clashing->GetColor().g);
                }
                EXPECT_NEAR(deepest, 0.5f, 0.02f) << c.what;
            }
            EXPECT_EQ(std::string(1, c.second) + std::string(1, c.first),
                      std::string() + Standing()[static_cast<size_t>(c.first - 'A')] +
                          Standing()[static_cast<size_t>(c.second - 'A')])
                << c.what << ": landed swapped before the clash";
            Step(2.0f);
            EXPECT_TRUE(Home()) << c.what << ": flown back";
            EXPECT_EQ(clashing->GetColor(), kWhite) << c.what;
            EXPECT_EQ(FindChildScenario(clashing), nullptr) << c.what << ": the copy is gone";
        }
        EXPECT_EQ(Current(), c.after) << c.what;
        EXPECT_EQ(m_game->GetFirstPiece(), nullptr) << c.what;
        EXPECT_EQ(m_game->GetSecondPiece(), nullptr) << c.what;
        EXPECT_FALSE(m_game->IsSwapBusy()) << c.what;
        EXPECT_EQ(m_game->IsFinished(), c.finished) << c.what;
        Strings finishes;
        for (const std::string& line : TakeJournal())
            if (line.find("finished") != std::string::npos)
                finishes.push_back(line);
        EXPECT_EQ(finishes, c.finished ? Strings{"Ritual Minigame finished"} : Strings{}) << c.what;
    }

    // An entry that does not resolve matches no colour.
    Board({1, 2});
    m_game->m_endSequenceColors = {1, 2};
    m_game->m_currentSequence.emplace_back();
    m_game->m_endSequenceColors.push_back(3);
    EXPECT_FALSE(m_game->IsSequenceSolved());
    m_game->m_endSequenceColors.resize(2);
    EXPECT_TRUE(m_game->IsSequenceSolved());
}

TEST_F(MagicRitualMinigameTest, ClicksHoldReleaseAndWaitForTheSwap) {
    Board({1, 2, 1, 3});
    m_game->m_endSequenceColors = {9};
    // The first piece takes the selection colour; clicked again, it is let go.
    ClickPiece('A');
    EXPECT_EQ(m_game->GetFirstPiece(), P('A'));
    EXPECT_EQ(P('A')->GetColor(), kSelection);
    ClickPiece('A');
    EXPECT_EQ(m_game->GetFirstPiece(), nullptr);
    EXPECT_EQ(P('A')->GetColor(), kWhite);

    // A piece only in "Current sequence" has no board and takes no part.
    auto stray = Piece<CMagicRitualMGElement>("Stray", 100, 400, kSide, kSide, m_game, "CMagicRitualMGElement");
    m_game->m_currentSequence.emplace_back(stray);
    Click(vec2{130, 430});
    EXPECT_EQ(m_game->GetFirstPiece(), nullptr);
    EXPECT_EQ(stray->GetBoard(), nullptr);
    m_game->m_currentSequence.pop_back();

    // During a swap a click on a third piece changes nothing.
    ClickPiece('B');
    ClickPiece('D');
    Step(0.3f);
    ClickPiece('A');
    EXPECT_EQ(m_game->GetFirstPiece(), P('B'));
    EXPECT_EQ(m_game->GetSecondPiece(), P('D'));
    EXPECT_EQ(P('A')->GetColor(), kWhite);
    Step(0.8f);
    EXPECT_EQ(Current(), "ADCB");

    // During a clash (D and C refused: C would stand beside A, both of
    // colour 1, so A pulses) and the flight back, clicks change nothing;
    // then play goes on.
    ClickPiece('D');
    ClickPiece('C');
    Step(1.05f);
    ASSERT_TRUE(P('A')->IsPulsing());
    ClickPiece('D');
    ClickPiece('B');
    EXPECT_EQ(m_game->GetFirstPiece(), P('D'));
    EXPECT_EQ(m_game->GetSecondPiece(), P('C'));
    Step(0.6f);
    EXPECT_TRUE(m_game->IsSwapBusy()) << "flying back";
    ClickPiece('B');
    EXPECT_EQ(m_game->GetFirstPiece(), nullptr);
    Step(1.2f);
    EXPECT_FALSE(m_game->IsSwapBusy());
    EXPECT_EQ(Current(), "ADCB");
    ClickPiece('B');
    EXPECT_EQ(m_game->GetFirstPiece(), P('B'));
}

TEST_F(MagicRitualMinigameTest, PiecesArcToOppositeSidesAndEachSwapIsJudgedOnce) {
    Board({1, 2, 3});
    m_game->m_endSequenceColors = {9};
    m_game->m_swapFlightAmplitude = 40.0f;
    ClickPiece('A');
    ClickPiece('B');
    Step(0.5f);
    // A flies right: its side is (0, -1); B flies left: (0, 1).
    EXPECT_NEAR(P('A')->GetPosition().x, 160.0f, 0.5f);
    EXPECT_NEAR(P('A')->GetPosition().y, 160.0f, 0.5f);
    EXPECT_NEAR(P('B')->GetPosition().x, 160.0f, 0.5f);
    EXPECT_NEAR(P('B')->GetPosition().y, 240.0f, 0.5f);
    Step(0.55f);
    EXPECT_EQ(Current(), "BAC");

    // Ten swaps of the two, taken in turns from either side: each is judged
    // once, when its second piece lands.
    for (int round = 0; round < 10; ++round) {
        const bool aFirst = round % 2 == 0;
        const std::string before = Current();
        ClickPiece(aFirst ? 'A' : 'B');
        ClickPiece(aFirst ? 'B' : 'A');
        Step(0.9f);
        EXPECT_EQ(Current(), before) << round << ": judged before landing";
        Step(0.25f);
        EXPECT_EQ(Current(), std::string(1, before[1]) + before[0] + before[2]) << round;
        EXPECT_FALSE(m_game->IsSwapBusy()) << round;
    }
}

} // namespace
} // namespace MinigameTest
