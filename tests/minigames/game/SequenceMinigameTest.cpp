// The sequence mini-game on the play fixture: lamps (widgets with a glow
// scenario) clicked through the real input, the show with its delays and
// counts, good and wrong moves, the reset and the show again, skips, loads
// in the middle of the puzzle, and the mended cases (a click after the last
// correct one, an object listed twice, a second start, a save made during
// the show).
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "minigames/framework/ChildScenario.h"
#include "minigames/game/SequenceMinigame.h"

#include <functional>

namespace JournalTest {
ORVEX_REGISTER_ACTION(TNoteAction) {}
// The braces are the body of the registration function: TListener binds its Note method under the
// string "Note", while the types registered with empty braces bind nothing here.
ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
} // namespace JournalTest

namespace MinigameTest {

ORVEX_REGISTER_ACTION(TPlayNoteAction) {}
ORVEX_REGISTER_CLASS(TMgGame, 0) {}
ORVEX_REGISTER_CLASS(TMgPopUp, 0) {}

namespace {

// Seconds a lamp's glow runs one way.
constexpr float kGlow = 0.5f;

// A test builds its scene in a fixed order: the game, then the lamps, then the sequences that
// point at those lamps, then Start. After that it drives frames with Step or Settle and clicks
// with Click, and reads results from the game or the journal. Tests that loop over cases rebuild
// the scene by clearing m_lamps, replacing m_hierarchy, giving it the project and calling
// SetUp_Game again, so m_game and m_lamps match the current hierarchy.
class SequenceMinigameTest : public MinigamePlay {
public:
    void SetUp() override {
        MinigamePlay::SetUp();
        SetUp_Game();
    }
    // The mini-game "Seq" of the current hierarchy, its lists and trigger
    // recorded.
    void SetUp_Game() {
        m_game = Make<CSequenceMinigame2>("CSequenceMinigame2", "Seq");
        // The game object itself takes no input, so the clicks are left to the lamps.
        m_game->SetNoInput(true);
        RecordList(m_game, "OnGoodMove");
        RecordList(m_game, "OnWrongMove");
        // The journal lines of these three recordings begin with the object's name, as in "Seq
        // OnGoodMove". Moves relies on that prefix, so renaming the game means changing Moves too.
        RecordTrigger(m_game, "Minigame finished");
    }
    // Lamp n at (200 + 100 n, 100), 50 x 50, with its glow scenario (none
    // when glow is false).
    std::shared_ptr<CWidget> Lamp(const std::string& name, bool glow = true) {
        // The place comes from the number of lamps already listed: the first stands at x 200, the
        // third at x 400. A rebuild that kept old entries in m_lamps would shift the new lamps to
        // the right and break the indices.
        const float x = 200.0f + 100.0f * static_cast<float>(m_lamps.size());
        auto lamp = Piece<CWidget>(name, x, 100, 50, 50, nullptr, "CWidget");
        if (glow)
            MakeScenario(name + "Glow", lamp, kGlow, m_hierarchy);
        m_lamps.push_back(lamp);
        return lamp;
    }
    // Names run from "A" upwards, one letter for each lamp, so lamp index 2 is "C" in the expected
    // lists.
    void Lamps(int count) {
        for (int i = 0; i < count; ++i)
            Lamp(std::string(1, static_cast<char>('A' + i)));
    }
    // A sequence of the lamps by index.
    std::shared_ptr<CSequenceList2> Sequence(const std::string& name, const std::vector<int>& order, int used) {
        auto list = Make<CSequenceList2>("CSequenceList2", "Sequences_" + name, m_game);
        // The indices must already exist in m_lamps, so the lamps are made first. An index may
        // appear twice, which lists the same widget twice.
        for (int i : order)
            list->m_sequence.push_back(m_lamps[static_cast<size_t>(i)]);
        // The count is stored as given, even 0 or more than the list holds, so that the tests can
        // see how the game treats such values.
        list->m_usedCount = used;
        return list;
    }
    vec2 At(int lamp) const {
        // The centre of a 50 x 50 lamp is 25 units in from its corner: lamp 0 at (200, 100) is
        // clicked at (225, 125).
        const vec2 p = m_lamps[static_cast<size_t>(lamp)]->GetPosition();
        return vec2{p.x + 25, p.y + 25};
    }
    // The names of the lamps whose glow plays now.
    Strings Playing() const {
        Strings names;
        // A lamp made without a glow has no child scenario and is passed over, so it can never
        // appear in the result.
        for (const auto& lamp : m_lamps)
            if (auto scenario = FindChildScenario(lamp); scenario && scenario->IsPlaying())
                names.push_back(lamp->GetName());
        return names;
    }
    // Frames until two frames in a row find nothing playing and the game
    // not busy (at most 20 s): the game judges in the frame after an end.
    void Settle() {
        // One quiet frame is not enough, because the next frame may start a reset or another show.
        // A busy frame sets the count back to 0. Running out of the 200 frames raises no failure
        // here, so the caller's own checks have to notice it.
        int quiet = 0;
        for (int i = 0; i < 200 && quiet < 2; ++i) {
            Step(0.1f);
            quiet = Playing().empty() && !m_game->IsShowBusy() ? quiet + 1 : 0;
        }
    }
    // The lamps that glowed forward, in order, from the journal.
    static Strings Shown(const Strings& journal) {
        Strings shown;
        // The suffix "Glow OnPlay" is 11 characters long, and a line must be longer than that to
        // hold a lamp name. "AGlow OnPlay" gives "A". Lines of the game itself do not match and
        // are dropped.
        for (const std::string& line : journal)
            if (line.size() > 11 && line.compare(line.size() - 11, 11, "Glow OnPlay") == 0)
                shown.push_back(line.substr(0, line.find("Glow")));
        return shown;
    }
    // Call this once the lamps exist and have their glows, and before the Start whose show is to
    // be read with Shown. It also records glows set off by clicks, so a test that wants the show
    // alone takes the journal before clicking.
    void WatchGlows() {
        for (const auto& lamp : m_lamps)
            RecordList(FindChildScenario(lamp), "OnPlay");
    }
    static Strings Moves(const Strings& journal) {
        Strings moves;
        // The prefix "Seq " is 4 characters, so "Seq OnWrongMove" becomes "OnWrongMove". Glow
        // lines start with a lamp name and are left out.
        for (const std::string& line : journal)
            if (line.rfind("Seq ", 0) == 0)
                moves.push_back(line.substr(4));
        return moves;
    }
    std::shared_ptr<CSequenceMinigame2> m_game;
    // Kept in order of creation, since At and Sequence address lamps by index.
    std::vector<std::shared_ptr<CWidget>> m_lamps;
};

TEST_F(SequenceMinigameTest, TheShowDelayDecidesWhenTheFirstLampGlows) {
    struct Case {
        float delay;
        float quietFor; // seconds of frames with nothing playing
    };
    // A quietFor of -1 marks the case where the lamp must glow before Start returns. With a delay
    // of 1.5 s nothing plays after 1.4 s and A plays 0.1 s later. A delay of -1 shows nothing
    // within Start, but A plays after the first 0.1 s frame.
    for (const Case& c : {Case{0.0f, -1.0f}, Case{1.5f, 1.4f}, Case{-1.0f, 0.0f}}) {
        m_lamps.clear();
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        SetUp_Game();
        Lamps(2);
        Sequence("one", {0, 1}, 2);
        m_game->m_sequenceShowDelay = c.delay;
        m_game->Start();
        if (c.quietFor < 0.0f) {
            EXPECT_EQ(Playing(), Strings{"A"}) << "shown within the start";
            continue;
        }
        EXPECT_EQ(Playing(), Strings{}) << c.delay;
        Step(c.quietFor);
        EXPECT_EQ(Playing(), Strings{}) << c.delay;
        Step(0.1f);
        EXPECT_EQ(Playing(), Strings{"A"}) << c.delay;
    }
}

TEST_F(SequenceMinigameTest, TheShowPlaysTheUsedLampsAndTheClicksFinishIt) {
    struct Case {
        int lamps;
        int used;
        Strings shown;
        int clicksNeeded;
    };
    // The used count limits both the show and the clicks. Of five lamps with a count of 3, D and E
    // stay out; a count of 7 on two lamps stops at the two listed. A count of 0 still shows A,
    // then finishes without a click.
    const Case cases[] = {
        {3, 3, {"A", "B", "C"}, 3},
        {2, 0, {"A"}, 0},
        {2, 7, {"A", "B"}, 2},
        {5, 3, {"A", "B", "C"}, 3},
    };
    for (const Case& c : cases) {
        m_lamps.clear();
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        SetUp_Game();
        Lamps(c.lamps);
        std::vector<int> order;
        for (int i = 0; i < c.lamps; ++i)
            order.push_back(i);
        Sequence("all", order, c.used);
        WatchGlows();
        m_game->Start();
        EXPECT_TRUE(m_lamps[0]->IsNoInput()) << "deaf during the show";
        Settle();
        // Taking the journal here also empties it of the show, so the later check on the moves
        // sees what the clicks caused.
        EXPECT_EQ(Shown(TakeJournal()), c.shown) << c.used;
        if (c.clicksNeeded == 0) {
            EXPECT_TRUE(m_game->IsFinished()) << "used count 0 finishes once the first lamp has played";
            continue;
        }
        EXPECT_FALSE(m_lamps[0]->IsNoInput());
        for (int i = 0; i < c.clicksNeeded; ++i) {
            EXPECT_FALSE(m_game->IsFinished()) << c.used << " click " << i;
            Click(At(i));
            Settle();
        }
        // One good move is expected for each click and the finish trigger once, after the last of
        // them: a count of 2 gives OnGoodMove, OnGoodMove, Minigame finished.
        Strings expected(static_cast<size_t>(c.clicksNeeded), "OnGoodMove");
        expected.push_back("Minigame finished");
        EXPECT_EQ(Moves(TakeJournal()), expected) << c.used;
        EXPECT_TRUE(m_game->IsFinished()) << c.used;
    }
}

TEST_F(SequenceMinigameTest, AWrongSecondClickRewindsAndShowsAgainUnlessTold) {
    for (bool showAgain : {true, false}) {
        m_lamps.clear();
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        SetUp_Game();
        Lamps(3);
        Sequence("abc", {0, 1, 2}, 3);
        m_game->m_showSequenceAfterReset = showAgain;
        WatchGlows();
        m_game->Start();
        Settle();
        TakeJournal();
        Click(At(0));
        // C is wrong because B comes second. The step is already 1 from the click on A and goes
        // back to 0 with the reset, not with the wrong click.
        Click(At(2));
        EXPECT_EQ(Moves(TakeJournal()), (Strings{"OnGoodMove", "OnWrongMove"}));
        EXPECT_EQ(m_game->m_sequenceStep, 1) << "the step waits for the reset";
        // B would be the right lamp at step 1, so an empty journal shows that the pending reset
        // blocks even a correct click.
        Click(At(1));
        EXPECT_EQ(Moves(TakeJournal()), Strings{}) << "no click before the reset";
        Settle();
        EXPECT_EQ(m_game->m_sequenceStep, 0);
        // The journal was emptied before this wait, so the glows found here can belong to a
        // repeated show but not to the first one.
        EXPECT_EQ(Shown(TakeJournal()), showAgain ? (Strings{"A", "B", "C"}) : Strings{}) << showAgain;
        for (int i = 0; i < 3; ++i) {
            Click(At(i));
            Settle();
        }
        EXPECT_TRUE(m_game->IsFinished()) << showAgain;
    }
}

TEST_F(SequenceMinigameTest, ClicksDuringTheShowFireNothing) {
    Lamps(2);
    Sequence("ab", {0, 1}, 2);
    m_game->Start();
    // After 0.3 s lamp A is still inside its 0.5 s glow, so the click falls in the show.
    Step(0.3f);
    Click(At(0));
    EXPECT_EQ(Moves(TakeJournal()), Strings{});
    EXPECT_EQ(m_game->m_sequenceStep, 0);
}

// Before a delayed show the lamps take clicks, and the game judges them
// while it waits: a player who clicks the sequence right finishes without
// the show, one who clicks wrong has the lamps rewound at once.
TEST_F(SequenceMinigameTest, ClicksBeforeADelayedShowAreJudgedWhileItWaits) {
    for (bool right : {true, false}) {
        m_lamps.clear();
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        SetUp_Game();
        Lamps(2);
        Sequence("ab", {0, 1}, 2);
        m_game->m_sequenceShowDelay = 3.0f;
        m_game->Start();
        TakeJournal();
        Click(At(right ? 0 : 1));
        if (right)
            Click(At(1));
        EXPECT_EQ(Moves(TakeJournal()), right ? (Strings{"OnGoodMove", "OnGoodMove"}) : (Strings{"OnWrongMove"}));
        // With kGlow at 0.5 this waits 0.8 s: long enough for a clicked lamp's glow to end, and
        // well short of the 3 s delay, so the show cannot be the cause of what follows.
        Step(kGlow + 0.3f);
        if (right) {
            EXPECT_TRUE(m_game->IsFinished()) << "finished before the show was due";
            continue;
        }
        EXPECT_FALSE(m_game->IsFinished());
        EXPECT_TRUE(m_game->IsShowBusy()) << "the wrong click's reset runs back the lamps";
        EXPECT_EQ(m_game->m_sequenceStep, 0);
    }
}

TEST_F(SequenceMinigameTest, NoSequencesFinishAtTheFirstUpdateAndALampWithoutGlowBlocksTheShow) {
    m_game->Start();
    EXPECT_FALSE(m_game->IsFinished());
    // Start alone does not finish a game without sequences; the first frame after it does.
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished());

    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    SetUp_Game();
    Lamp("A");
    Lamp("Dark", false);
    Sequence("dark", {0, 1}, 2);
    m_game->Start();
    Step(0.5f);
    EXPECT_EQ(Playing(), Strings{}) << "no automatic show";
    EXPECT_FALSE(m_game->IsShowBusy());
    // The automatic show is refused because of the dark lamp, but a direct call plays the sequence
    // up to it.
    m_game->ShowSequence();
    EXPECT_EQ(Playing(), Strings{"A"}) << "a script's show plays the lamps before the dark one";
    Settle();
    Click(At(0));
    Click(At(1));
    Settle();
    EXPECT_TRUE(m_game->IsFinished()) << "clicks are still judged";
}

TEST_F(SequenceMinigameTest, ASkipFinishesAtOnceRewindingWhenSet) {
    Lamps(2);
    Sequence("ab", {0, 1}, 2);
    m_game->m_rewindObjectsAfterFinish = true;
    m_game->Start();
    Settle();
    Click(At(0));
    // The glow takes 0.5 s, so after 0.2 s it is still running forward when the skip comes. The
    // finish does not wait for the rewind, which is why both are checked right after Skip.
    Step(0.2f);
    auto glow = FindChildScenario(m_lamps[0]);
    ASSERT_TRUE(glow->IsPlaying() && glow->IsForward());
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_TRUE(glow->IsPlaying() && !glow->IsForward()) << "the clicked lamp runs back";
}

TEST_F(SequenceMinigameTest, AGameLoadedMidPuzzleWaitsAtTheSavedStepAndASaveDuringTheShowTakesClicks) {
    Lamps(3);
    Sequence("abc", {0, 1, 2}, 3);
    m_game->Start();
    // Saved during the show: the lamps were deaf.
    Step(0.2f);
    ASSERT_TRUE(m_lamps[1]->IsNoInput());
    // This copy is taken first, at step 0 with deaf lamps. The original is then played on by one
    // correct click, which puts the second copy at step 1.
    std::shared_ptr<CHierarchy> duringShow = SaveAndLoad(m_hierarchy);
    Settle();
    Click(At(0));
    Settle();
    std::shared_ptr<CHierarchy> midPuzzle = SaveAndLoad(m_hierarchy);

    for (const auto& loaded : {midPuzzle, duringShow}) {
        Play(loaded);
        TakeJournal();
        // The loaded hierarchy has its own objects, so the game and the lamps are looked up again
        // by name; the pointers held so far belong to the scene that was saved.
        auto game = RttiCast<CSequenceMinigame2>(loaded->GetRoot()->FindChild("Seq"));
        ASSERT_TRUE(game);
        m_lamps.clear();
        for (const char* name : {"A", "B", "C"})
            m_lamps.push_back(SceneCast<CWidget>(loaded->GetRoot()->FindChild(name)));
        m_game = game;
        const int32_t step = game->m_sequenceStep;
        EXPECT_TRUE(game->IsActive());
        EXPECT_EQ(game->GetObjects().size(), 3u);
        for (const auto& lamp : m_lamps)
            EXPECT_FALSE(lamp->IsNoInput()) << lamp->GetName();
        // A glow saved while it played ends; no show follows.
        Step(1.0f);
        EXPECT_EQ(Playing(), Strings{}) << "no show after a load";
        EXPECT_FALSE(game->IsShowBusy());
        // Clicking goes on from the saved step: B and C for the copy saved in the middle of the
        // puzzle, all three lamps for the one saved during the show.
        for (int i = step; i < 3; ++i) {
            Click(At(i));
            Step(1.0f);
        }
        EXPECT_TRUE(game->IsFinished()) << "step " << step;
    }
}

// A damaged save whose "Sequence Step" is negative would leave every click
// ignored and the puzzle never complete: it comes back at the first step.
TEST_F(SequenceMinigameTest, ANegativeSavedStepComesBackAsTheFirstStep) {
    Lamps(2);
    Sequence("ab", {0, 1}, 2);
    m_game->Start();
    Settle();
    m_game->m_sequenceStep = -3;
    // The capture has to be in place before the load, because the message naming the bad property
    // is expected from it.
    ScopedLogCapture log;
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    m_game = RttiCast<CSequenceMinigame2>(loaded->GetRoot()->FindChild("Seq"));
    ASSERT_TRUE(m_game);
    EXPECT_EQ(m_game->m_sequenceStep, 0);
    EXPECT_NE(log.Text().find("\"Sequence Step\""), std::string::npos) << log.Text();
    m_lamps.clear();
    for (const char* name : {"A", "B"})
        m_lamps.push_back(SceneCast<CWidget>(loaded->GetRoot()->FindChild(name)));
    for (int i = 0; i < 2; ++i) {
        Click(At(i));
        Step(1.0f);
    }
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SequenceMinigameTest, AClickAfterTheLastCorrectOneFiresNothing) {
    Lamps(2);
    Sequence("ab", {0, 1}, 2);
    m_game->Start();
    Settle();
    Click(At(0));
    Click(At(1));
    // The repeated click comes before Settle, so the sequence is complete but the game has not yet
    // been given time to finish. Two good moves and no wrong one are expected.
    Click(At(1));
    EXPECT_EQ(Moves(TakeJournal()), (Strings{"OnGoodMove", "OnGoodMove"}));
    Settle();
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SequenceMinigameTest, ASequenceListingALampTwiceEndsItsShow) {
    Lamps(2);
    Sequence("aba", {0, 1, 0}, 3);
    WatchGlows();
    m_game->Start();
    Settle();
    EXPECT_FALSE(m_game->IsShowBusy());
    EXPECT_EQ(Shown(TakeJournal()), (Strings{"A", "B", "A"}));
    for (int i : {0, 1, 0}) {
        Click(At(i));
        Settle();
    }
    EXPECT_TRUE(m_game->IsFinished());
}

TEST_F(SequenceMinigameTest, AStopAndASecondStartPlayOneFreshCompleteSequence) {
    Lamps(3);
    Sequence("abc", {0, 1, 2}, 3);
    Sequence("cba", {2, 1, 0}, 3);
    m_game->Start();
    Settle();
    // The game draws one of the two sequences, so the right first lamp depends on the draw: A for
    // "abc", C for "cba".
    Click(At(m_game->GetSelectedSequence()->GetName() == "Sequences_abc" ? 0 : 2));
    Settle();
    EXPECT_EQ(m_game->m_sequenceStep, 1);
    m_game->Stop();
    // Recording starts after the stop, so the glows of the first round cannot mix with those of
    // the second show.
    WatchGlows();
    m_game->Start();
    EXPECT_EQ(m_game->m_sequenceStep, 0);
    EXPECT_EQ(m_game->GetObjects().size(), 3u) << "the lists hold the new draw only";
    Settle();
    // Asked again after the second start, since the new draw may differ from the first. The
    // expected show and the clicks both come from this list, so the test holds for either result.
    std::shared_ptr<CSequenceList2> drawn = m_game->GetSelectedSequence();
    Strings expected;
    for (const auto& entry : drawn->m_sequence)
        expected.push_back(entry.lock()->GetName());
    EXPECT_EQ(Shown(TakeJournal()), expected);
    for (const auto& entry : drawn->m_sequence) {
        const vec2 p = entry.lock()->GetPosition();
        Click(vec2{p.x + 25, p.y + 25});
        Settle();
    }
    EXPECT_TRUE(m_game->IsFinished());
}

} // namespace
} // namespace MinigameTest
