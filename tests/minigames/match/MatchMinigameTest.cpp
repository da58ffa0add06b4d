// The pair-matching game on the play fixture: four board widgets clicked
// by queued pointer events. Wrong pairs play the wrong-match scenario on
// copies aimed at the two objects, the right pair (in either order) plays
// the proper scenario and finishes at its end; reset, skip, a stop and
// restart, and a saved game with one object selected.
#include "../MinigamePlay.h"

#include "gui/widgets/Panel.h"
#include "minigames/match/MatchMinigame.h"
#include "scene/scenarios/Track.h"

namespace MinigameTest {
namespace {

class MatchMinigameTest : public MinigamePlay {
public:
    // "Pairs" with the board A B C D (A and C the right pair), the marker
    // and, when asked, the two scenarios (a second long).
    std::shared_ptr<CMatchMinigame> Board(bool scenarios) {
        auto game = Make<CMatchMinigame>("CMatchMinigame", "Pairs");
        auto board = Make<CHierarchyObject2D>("CHierarchyObject2D", "Board", game);
        const char* names[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            m_pieces[i] = Piece(names[i], 100.0f + 100.0f * i, 100.0f, 60.0f, 60.0f, board);
        m_marker = Make<CPanel>("CPanel", "Marker", game);
        m_marker->SetNoInput(true);
        game->m_objectsRoot = board;
        game->m_selectPanel = m_marker;
        game->m_pairElement1 = m_pieces[0];
        game->m_pairElement2 = m_pieces[2];
        if (scenarios) {
            game->m_properMatchScenario = MakeScenario("Proper", game, 1.0f, nullptr);
            game->m_wrongMatchScenario = MakeScenario("Wrong", game, 1.0f, nullptr);
            auto effect = Make<CPanel>("CPanel", "Effect", game);
            effect->SetNoInput(true);
            MakeScenario("Pulse", effect, 0.5f, nullptr);
            game->m_selectEffectPanel = effect;
        }
        RecordTrigger(game, "Minigame finished");
        RecordList(game, "OnFinished");
        Play(m_hierarchy);
        return game;
    }
    void ClickPiece(int index) { Click(vec2{130.0f + 100.0f * index, 130.0f}); }
    static std::string SelectedName(const CMatchMinigame& game) {
        auto selected = game.m_selected.lock();
        return selected ? selected->GetName() : std::string();
    }
    // The targets of the scenario copies now under the game, in child order.
    static std::string CopyTargets(const std::shared_ptr<CMatchMinigame>& game) {
        std::string text;
        for (int i = 0; i < game->GetChildCount(); ++i) {
            auto scenario = SceneCast<CScenario>(game->GetChild(i));
            if (!scenario || scenario->GetName() == "Proper" || scenario->GetName() == "Wrong")
                continue;
            for (unsigned t = 0; t < scenario->GetTrackCount(); ++t) {
                auto target = scenario->GetTrack(t)->GetTarget();
                text += (text.empty() ? "" : " ") + (target ? target->GetName() : std::string("?"));
            }
        }
        return text;
    }
    std::shared_ptr<CMinigameObject> m_pieces[4];
    std::shared_ptr<CPanel> m_marker;
};

TEST_F(MatchMinigameTest, AWrongPairPlaysCopiesAndTheRightPairFinishesAtTheProperScenariosEnd) {
    auto game = Board(true);
    game->Start();
    TakeJournal();

    ClickPiece(1);
    EXPECT_EQ(SelectedName(*game), "B");
    EXPECT_EQ(m_marker->GetWorldPosition().x, m_pieces[1]->GetWorldPosition().x);
    ClickPiece(3);
    EXPECT_EQ(SelectedName(*game), "");
    EXPECT_EQ(m_marker->GetWorldPosition().x, -1000.0f);
    EXPECT_EQ(CopyTargets(game), "B D") << "the first selected first; the authored scenario is not played";
    EXPECT_FALSE(game->m_wrongMatchScenario.lock()->IsPlaying());
    Step(1.5f);
    EXPECT_EQ(CopyTargets(game), "") << "the copies delete themselves";

    // Clicking the selected object again only deselects it.
    ClickPiece(2);
    ClickPiece(2);
    EXPECT_EQ(SelectedName(*game), "");
    EXPECT_EQ(CopyTargets(game), "");

    ClickPiece(2);
    ClickPiece(0);
    EXPECT_TRUE(game->m_properMatchScenario.lock()->IsPlaying());
    EXPECT_FALSE(game->IsFinished()) << "still active until the scenario ends";
    EXPECT_TRUE(TakeJournal().empty());
    // C was selected twice: its effect was copied once, and replayed.
    int effects = 0;
    for (int i = 0; i < m_pieces[2]->GetChildCount(); ++i)
        effects += m_pieces[2]->GetChild(i)->GetName() == CMatchMinigame::kSelectEffectName;
    EXPECT_EQ(effects, 1);
    auto copied = m_pieces[2]->FindChild(CMatchMinigame::kSelectEffectName);
    ASSERT_TRUE(copied);
    auto pulse = SceneCast<CScenario>(copied->GetChild(0));
    ASSERT_TRUE(pulse);
    EXPECT_TRUE(pulse->IsPlaying());
    Step(1.5f);
    EXPECT_TRUE(game->IsFinished());
    const Strings journal = TakeJournal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(Strings(journal.begin(), journal.begin() + 2), (Strings{"Pairs Minigame finished", "Pairs OnFinished"}));
}

TEST_F(MatchMinigameTest, ResetSkipRestartAndASavedSelection) {
    auto game = Board(false);
    game->Start();
    ClickPiece(0);
    game->Reset();
    EXPECT_EQ(SelectedName(*game), "");
    EXPECT_EQ(m_marker->GetWorldPosition(), (vec2{-1000.0f, -1000.0f}));

    // A stop and a new start wire the board again, but each click still
    // runs once: one click each forms the pair (no scenario: at once).
    game->Stop();
    game->Start();
    ClickPiece(0);
    EXPECT_EQ(SelectedName(*game), "A");
    ClickPiece(2);
    EXPECT_TRUE(game->IsFinished());

    // A saved game keeps a selection in progress; the pair completes after it.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    game = Board(false);
    game->Start();
    ClickPiece(2);
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CMatchMinigame>(loaded->GetRoot()->FindChild("Pairs"));
    ASSERT_TRUE(again);
    EXPECT_EQ(SelectedName(*again), "C");
    Play(loaded);
    again->OnEnter();
    ClickPiece(0);
    EXPECT_TRUE(again->IsFinished());

    // A skip finishes at once, without showing the pair.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    game = Board(true);
    game->Start();
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->m_properMatchScenario.lock()->IsPlaying());
}

} // namespace
} // namespace MinigameTest
