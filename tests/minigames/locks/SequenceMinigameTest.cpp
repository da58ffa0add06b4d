// The engine library's sequence mini-game beside the game's twin on the
// play fixture: the same seed and the same clicks through the real input
// give the same journal; a half-entered sequence is busy and starts over
// only in the engine's twin; a game saved mid-play comes back with its
// selection and step and, started again, plays a fresh complete sequence.
#include "../MinigamePlay.h"

#include "minigames/framework/ChildScenario.h"
#include "minigames/game/SequenceMinigame.h"
#include "minigames/locks/SequenceMinigame.h"

namespace JournalTest {
ORVEX_REGISTER_ACTION(TNoteAction) {}
ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
} // namespace JournalTest

namespace MinigameTest {

ORVEX_REGISTER_ACTION(TPlayNoteAction) {}
ORVEX_REGISTER_CLASS(TMgGame, 0) {}
ORVEX_REGISTER_CLASS(TMgPopUp, 0) {}

namespace {

// Seconds a lamp's glow runs one way.
constexpr float kGlow = 0.5f;
// A click in a play script that stands for the HUD's skip.
constexpr int kSkip = -1;

// The twins' class names.
struct STwin {
    const char* game;
    const char* list;
};
constexpr STwin kEngine{"CSequenceMinigame", "CSequenceList"};
constexpr STwin kGame{"CSequenceMinigame2", "CSequenceList2"};

class LocksSequenceMinigameTest : public MinigamePlay {
public:
    // A fresh hierarchy with the twin's mini-game "Seq", its lists and
    // trigger recorded, and the lamps.
    void NewBoard(const STwin& twin, int lamps) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_lamps.clear();
        m_twin = twin;
        m_game = Make<CSequenceBoard>(twin.game, "Seq");
        ASSERT_TRUE(m_game);
        m_game->SetNoInput(true);
        RecordList(m_game, "OnGoodMove");
        RecordList(m_game, "OnWrongMove");
        RecordTrigger(m_game, "Minigame finished");
        for (int i = 0; i < lamps; ++i) {
            const std::string name(1, static_cast<char>('A' + i));
            auto lamp = Piece<CWidget>(name, 200.0f + 100.0f * i, 100, 50, 50, nullptr, "CWidget");
            RecordList(MakeScenario(name + "Glow", lamp, kGlow, m_hierarchy), "OnPlay");
            m_lamps.push_back(lamp);
        }
    }
    std::shared_ptr<CSequenceListBase> Sequence(const std::string& name, const std::vector<int>& order, int used) {
        auto list = Make<CSequenceListBase>(m_twin.list, "Sequences_" + name, m_game);
        for (int i : order)
            list->m_sequence.push_back(m_lamps[static_cast<size_t>(i)]);
        list->m_usedCount = used;
        return list;
    }
    void ClickLamp(int lamp) {
        const vec2 p = m_lamps[static_cast<size_t>(lamp)]->GetPosition();
        Click(vec2{p.x + 25, p.y + 25});
    }
    bool AnyGlowPlaying() const {
        return std::any_of(m_lamps.begin(), m_lamps.end(), [](const std::shared_ptr<CWidget>& lamp) {
            auto glow = FindChildScenario(lamp);
            return glow && glow->IsPlaying();
        });
    }
    // Frames until two frames in a row find nothing playing and the game
    // not busy (at most 20 s).
    void Settle() {
        int quiet = 0;
        for (int i = 0; i < 200 && quiet < 2; ++i) {
            Step(0.1f);
            quiet = !AnyGlowPlaying() && !m_game->IsShowBusy() ? quiet + 1 : 0;
        }
    }
    // The lamp of the drawn sequence at the position.
    int DrawnLamp(size_t position) const {
        auto drawn = m_game->GetSelectedList();
        auto lamp = drawn->m_sequence[position].lock();
        return static_cast<int>(std::find(m_lamps.begin(), m_lamps.end(), lamp) - m_lamps.begin());
    }

    std::shared_ptr<CSequenceBoard> m_game;
    std::vector<std::shared_ptr<CWidget>> m_lamps;
    STwin m_twin = kEngine;
};

// Each row plays one twin, then the other, from the same seed: a board of
// lamps with two sequences, the delay, the clicks (positions in the drawn
// sequence, kSkip for a skip), a settled pause after each; the journals
// match, and the row's own expectations hold.
TEST_F(LocksSequenceMinigameTest, BothTwinsPlayTheSameJournalFromTheSameSeedAndClicks) {
    struct Row {
        const char* what;
        int lamps;
        int used;
        float delay;
        std::vector<int> clicks;
        Strings moves; // the journal's mini-game lines
        size_t shown;  // glows played forward before the first click
        bool finished;
    };
    const Strings threeGood = {"OnGoodMove", "OnGoodMove", "OnGoodMove", "Minigame finished"};
    const Strings rewound = {"OnGoodMove", "OnWrongMove", "OnGoodMove",
                             "OnGoodMove", "OnGoodMove",  "Minigame finished"};
    const Row rows[] = {
        {"used count 3 of 5", 5, 3, 0.0f, {0, 1, 2}, threeGood, 3, true},
        {"used count 0", 3, 0, 0.0f, {}, {"Minigame finished"}, 1, true},
        {"a 1.5 s delay", 3, 3, 1.5f, {0, 1, 2}, threeGood, 3, true},
        {"a wrong click rewinds and shows again", 3, 3, 0.0f, {0, 2, 0, 1, 2}, rewound, 3, true},
        {"a skip", 3, 3, 0.0f, {0, kSkip}, {"OnGoodMove", "Minigame finished"}, 3, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Strings journals[2];
        const STwin twins[2] = {kEngine, kGame};
        for (int t = 0; t < 2; ++t) {
            OrvexSrand(kSeed);
            NewBoard(twins[t], row.lamps);
            std::vector<int> forward, backward;
            for (int i = 0; i < row.lamps; ++i) {
                forward.push_back(i);
                backward.push_back(row.lamps - 1 - i);
            }
            Sequence("forward", forward, row.used);
            Sequence("backward", backward, row.used);
            m_game->m_sequenceShowDelay = row.delay;
            TakeJournal();
            m_game->Start();
            if (row.delay > 0.0f) {
                Step(row.delay - 0.1f);
                EXPECT_FALSE(AnyGlowPlaying()) << "nothing shows before the delay";
            }
            Settle();
            Strings journal = TakeJournal();
            const size_t shown = std::count_if(journal.begin(), journal.end(), [](const std::string& line) {
                return line.find("Glow OnPlay") != std::string::npos;
            });
            EXPECT_EQ(shown, row.shown) << twins[t].game;
            for (int click : row.clicks) {
                if (click == kSkip) {
                    m_game->Skip();
                    continue;
                }
                ClickLamp(DrawnLamp(static_cast<size_t>(click)));
                Settle();
            }
            Strings rest = TakeJournal();
            journal.insert(journal.end(), rest.begin(), rest.end());
            Strings moves;
            for (const std::string& line : journal)
                if (line.rfind("Seq ", 0) == 0)
                    moves.push_back(line.substr(4));
            EXPECT_EQ(moves, row.moves) << twins[t].game;
            EXPECT_EQ(m_game->IsFinished(), row.finished) << twins[t].game;
            journals[t] = journal;
        }
        EXPECT_EQ(journals[0], journals[1]);
    }
}

// The engine's twin counts a half-entered sequence as busy and, when its
// animations are finished, starts it over; the game's keeps the step.
TEST_F(LocksSequenceMinigameTest, AHalfEnteredSequenceIsBusyAndStartsOverOnlyInTheEnginesTwin) {
    struct Row {
        STwin twin;
        bool busy;
        int32_t stepAfter;
    };
    for (const Row& row : {Row{kEngine, true, 0}, Row{kGame, false, 2}}) {
        SCOPED_TRACE(row.twin.game);
        NewBoard(row.twin, 3);
        Sequence("abc", {0, 1, 2}, 3);
        m_game->Start();
        Settle();
        ClickLamp(0);
        ClickLamp(1);
        Settle();
        ASSERT_EQ(m_game->m_sequenceStep, 2);
        float remaining = 0.0f;
        EXPECT_EQ(m_game->IsAnimating(remaining), row.busy);
        m_game->FinishAnimations();
        EXPECT_EQ(m_game->m_sequenceStep, row.stepAfter);
        Settle();
        EXPECT_FALSE(m_game->IsFinished());
    }
}

// Left after its show and entered again, a running game shows its
// sequence once more after the show delay, and only once, in both twins;
// the game's twin left half-entered keeps its step and shows nothing.
TEST_F(LocksSequenceMinigameTest, AGameEnteredAgainAtItsFirstStepShowsItsSequenceOnceMore) {
    struct Row {
        const char* what;
        STwin twin;
        float delay;
        int clicks;
        size_t shownAgain;
    };
    const Row rows[] = {{"the engine's twin, shown at once", kEngine, 0.0f, 0, 3},
                        {"the engine's twin after its delay", kEngine, 1.5f, 0, 3},
                        {"the engine's twin left half-entered", kEngine, 0.0f, 1, 3},
                        {"the game's twin after its delay", kGame, 1.5f, 0, 3},
                        {"the game's twin left half-entered", kGame, 0.0f, 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NewBoard(row.twin, 3);
        Sequence("abc", {0, 1, 2}, 3);
        m_game->m_sequenceShowDelay = row.delay;
        m_hierarchy->Enter();
        m_game->Start();
        Step(row.delay);
        Settle();
        for (int i = 0; i < row.clicks; ++i) {
            ClickLamp(DrawnLamp(static_cast<size_t>(i)));
            Settle();
        }
        // Left: the motions finished; entered again.
        m_hierarchy->FinishAllMotions(0);
        m_hierarchy->Leave();
        TakeJournal();
        m_hierarchy->Enter();
        if (row.delay > 0.0f) {
            Step(row.delay - 0.1f);
            EXPECT_FALSE(AnyGlowPlaying()) << "nothing shows before the delay";
        }
        Step(0.2f);
        Settle();
        Settle();
        const Strings journal = TakeJournal();
        EXPECT_EQ(static_cast<size_t>(std::count_if(
                      journal.begin(), journal.end(),
                      [](const std::string& line) { return line.find("Glow OnPlay") != std::string::npos; })),
                  row.shownAgain);
        const int from = m_game->m_sequenceStep;
        for (int i = from; i < 3; ++i) {
            ClickLamp(DrawnLamp(static_cast<size_t>(i)));
            Settle();
        }
        EXPECT_TRUE(m_game->IsFinished());
        m_hierarchy->Leave();
    }
}

TEST_F(LocksSequenceMinigameTest, AGameSavedMidPlayKeepsItsSequenceAndStepAndStartedAgainIsSolvable) {
    NewBoard(kEngine, 3);
    Sequence("abc", {0, 1, 2}, 3);
    Sequence("cab", {2, 0, 1}, 3);
    m_game->Start();
    Settle();
    ClickLamp(DrawnLamp(0));
    Settle();
    const std::string drawn = m_game->GetSelectedList()->GetName();

    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    auto game = RttiCast<CSequenceMinigame>(loaded->GetRoot()->FindChild("Seq"));
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->GetSelectedSequence());
    EXPECT_EQ(game->GetSelectedSequence()->GetName(), drawn);
    EXPECT_EQ(game->m_sequenceStep, 1);
    EXPECT_EQ(game->GetObjects().size(), 3u);
    m_game = game;
    m_lamps.clear();
    for (const char* name : {"A", "B", "C"})
        m_lamps.push_back(SceneCast<CWidget>(loaded->GetRoot()->FindChild(name)));
    // The loaded game goes on from its step.
    ClickLamp(DrawnLamp(1));
    Settle();
    EXPECT_EQ(game->m_sequenceStep, 2);

    // Stopped and started again: one fresh draw, each object listed once.
    game->Stop();
    game->Start();
    EXPECT_EQ(game->m_sequenceStep, 0);
    ASSERT_EQ(game->GetObjects().size(), 3u);
    Strings names;
    for (const auto& object : game->GetObjects())
        names.push_back(object.lock()->GetName());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"A", "B", "C"}));
    Settle();
    for (size_t i = 0; i < 3; ++i) {
        ClickLamp(DrawnLamp(i));
        Settle();
    }
    EXPECT_TRUE(game->IsFinished());
}

// A running game saved before any correct click stands, in both saved
// forms, comes back showing its sequence once more and plays on to its
// finish, each move's list run once: saved during the delay before its
// first show, or after leaving (the motions finished) started the engine
// twin's half-entered sequence over.
TEST_F(LocksSequenceMinigameTest, AGameSavedBeforeItsFirstCorrectClickShowsItsSequenceAgainWhenLoaded) {
    struct Row {
        const char* what;
        STwin twin;
        float delay;
        bool clickFirst;
    };
    const Row rows[] = {{"saved during the delay before the show", kEngine, 5.0f, false},
                        {"saved after a half-entered sequence was started over", kEngine, 0.0f, true},
                        {"the game's twin saved during the delay before the show", kGame, 5.0f, false}};
    for (const Row& row : rows)
        for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
            SCOPED_TRACE(std::string(row.what) + ", " + SavedForms::NameOf(form));
            NewBoard(row.twin, 3);
            Sequence("abc", {0, 1, 2}, 3);
            Sequence("cab", {2, 0, 1}, 3);
            m_game->m_sequenceShowDelay = row.delay;
            m_game->Start();
            if (row.clickFirst) {
                Settle();
                ClickLamp(DrawnLamp(0));
                Settle();
                ASSERT_EQ(m_game->m_sequenceStep, 1);
            } else {
                Step(1.0f);
            }
            // Leaving the location finishes its motions before it is saved.
            m_hierarchy->FinishAllMotions(0);
            ASSERT_EQ(m_game->m_sequenceStep, 0);
            ASSERT_FALSE(AnyGlowPlaying());

            // Left and unloaded: the objects keep their identifiers.
            std::shared_ptr<CHierarchy> loaded = LeaveAndLoadAs(m_hierarchy, form);
            Play(loaded);
            auto game = std::dynamic_pointer_cast<CSequenceBoard>(loaded->GetRoot()->FindChild("Seq"));
            ASSERT_TRUE(game);
            ASSERT_EQ(game->GetObjects().size(), 3u);
            m_game = game;
            m_lamps.clear();
            for (const char* name : {"A", "B", "C"})
                m_lamps.push_back(SceneCast<CWidget>(loaded->GetRoot()->FindChild(name)));
            for (const auto& lamp : m_lamps)
                RecordList(FindChildScenario(lamp), "OnPlay");
            RecordList(game, "OnGoodMove");
            RecordList(game, "OnWrongMove");
            TakeJournal();
            // The wait before the show, then the show.
            Step(row.delay);
            Settle();
            Strings journal = TakeJournal();
            EXPECT_EQ(
                std::count_if(journal.begin(), journal.end(),
                              [](const std::string& line) { return line.find("Glow OnPlay") != std::string::npos; }),
                3)
                << "the sequence is shown again";
            for (size_t i = 0; i < 3; ++i) {
                ClickLamp(DrawnLamp(i));
                Settle();
            }
            Strings moves;
            for (const std::string& line : TakeJournal())
                if (line.rfind("Seq On", 0) == 0)
                    moves.push_back(line.substr(4));
            EXPECT_EQ(moves, (Strings{"OnGoodMove", "OnGoodMove", "OnGoodMove"}));
            EXPECT_TRUE(game->IsFinished());
        }
}

} // namespace
} // namespace MinigameTest
