// The hidden-object mini-game base played by a real round and a real
// hidden-object inventory: the mini-game hierarchy is written out, read back
// (as a file comes in) and handed to the round's target node the way the
// custom map delivers it. Pausing and resuming with their scenarios, the
// achievement visits, the round's click test, a save reloaded mid-round, the
// round's end when all items are found, a left round, and what skip, solve,
// finish, reset and the hint button do.
#include "HORoundPlay.h"

#include "core/rtti/Guid.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOInventoryTestSupport.h"
#include "game/hiddenobject/HOItem.h"
#include "game/objects/Comment.h"
#include "game/project/ProjectCustomMap.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/match/HOMinigame.h"

#include <algorithm>

namespace JournalTest {
ORVEX_REGISTER_ACTION(TNoteAction) {}
ORVEX_REGISTER_CLASS(TListener, 0) { b.Method("Note", &TListener::Note); }
} // namespace JournalTest

namespace MinigameTest {

ORVEX_REGISTER_ACTION(TPlayNoteAction) {}
ORVEX_REGISTER_CLASS(TMgGame, 0) {}
ORVEX_REGISTER_CLASS(TMgPopUp, 0) {}

namespace {

std::string Id(const std::shared_ptr<IHierarchyObject>& object) { return GuidToString(object->GetId()); }

// Which of the mini-game's four scenarios exist (each a second long).
struct SScenarios {
    bool activate = true;
    bool deactivate = true;
    bool start = true;
    bool win = true;
};

class HOMinigameTest : public HORoundPlay {
public:
    // The scene: a hidden-object inventory and a started two-item round
    // whose mini-game hierarchy goes to the node "Target".
    void SetUp() override {
        HORoundPlay::SetUp();
        m_project->part = std::make_shared<JournalTest::TAchievements>(HOTest::EventText);
        MakeRound({"Cup", "Key"});
        ASSERT_TRUE(m_round->IsMinigameLoadRequested());
        TakeJournal();
    }

    // The mini-game "Game" with a hidden hint screen and the scenarios asked
    // for, read from its document and delivered below the target; the
    // round's next frame follows the load.
    void LoadGame(const SScenarios& with = {}) {
        auto source = NewHierarchy(false);
        auto game = Make<CHOMinigame>("CHOMinigame", "Game", nullptr, source);
        auto hint = Make<CWidget>("CWidget", "Hint", game, source);
        hint->SetVisible(false);
        Set(game, "Hint screen", Id(hint));
        const std::pair<bool, const char*> scenarios[] = {{with.activate, "Activate"},
                                                          {with.deactivate, "Deactivate"},
                                                          {with.start, "Start game"},
                                                          {with.win, "Win game"}};
        for (const auto& [made, name] : scenarios)
            if (made)
                Set(game, std::string(name) + " scenario", Id(MakeScenario(name, game, 1.0f, source)));
        DeliverBelowTarget(source);
        m_game = SceneCast<CHOMinigame>(m_target->FindChild("Game"));
        ASSERT_TRUE(m_game);
        ASSERT_EQ(m_round->GetMinigame(), std::dynamic_pointer_cast<IMinigame>(m_game));
        Step(0.1f);
    }
    std::shared_ptr<CScenario> Scenario(const std::string& name) const {
        return SceneCast<CScenario>(m_game->FindChild(name));
    }
    // The scenarios of the game that play, by name.
    Strings Playing() const {
        Strings names;
        for (const char* name : {"Activate", "Deactivate", "Start game", "Win game"})
            if (std::shared_ptr<CScenario> scenario = Scenario(name); scenario && scenario->IsPlaying())
                names.push_back(name);
        return names;
    }
    // The achievement events since the last look.
    Strings Events() {
        Strings events;
        for (const std::string& line : TakeJournal())
            if (line.ends_with(" Game") || line.ends_with(" Round"))
                events.push_back(line);
        return events;
    }
    // Where the HO inventory's fade heads: 1 shown, 0 hidden.
    float InventoryHeading() {
        m_hoInventory->Update(5.0f);
        return m_hoInventory->GetOpenProgress();
    }
    void Front(bool front) { m_round->ShowMinigame(front); }
    void FindAll() {
        for (const char* name : {"Cup", "Key"})
            SceneCast<CHOItemBase>(m_round->FindChild(name))->PickItem();
    }
    bool RoundPlays() const { return m_hoInventory->GetCurrentRound() == m_round; }

    std::shared_ptr<CHOMinigame> m_game;
};

TEST_F(HOMinigameTest, ALoadedGameWaitsPausedAndEachResumeReplaysTheStartScenarioUntilItIsMarkedPlayed) {
    LoadGame();
    EXPECT_TRUE(m_game->IsPaused());
    EXPECT_TRUE(m_game->IsLoadedFromSave());
    EXPECT_TRUE(m_game->m_dontTouchHUD) << "a loaded game keeps off the HUD";
    EXPECT_FALSE(m_game->IsActive());
    EXPECT_TRUE(m_game->IsInHoMode());
    EXPECT_FALSE(m_round->IsMinigameActive());
    EXPECT_FALSE(m_game->CanInteract());
    EXPECT_EQ(Events(), Strings{}) << "no visit yet";
    Step(1.5f);

    // Brought to the front: started, the visit opened by the start itself,
    // the start scenario plays and the round's click test refuses meanwhile.
    Front(true);
    EXPECT_TRUE(m_game->IsActive());
    EXPECT_FALSE(m_game->IsPaused());
    EXPECT_EQ(Events(), (Strings{"Enter Minigame Game", "Start Minigame Game"}));
    EXPECT_EQ(Playing(), Strings{"Start game"});
    EXPECT_FALSE(m_round->IsMinigameActive());
    EXPECT_FALSE(PassesPieceClickGate(m_game.get(), CLICK_LEFT));
    EXPECT_FALSE(m_hoInventory->m_showVisualsOnItemFound);
    EXPECT_EQ(InventoryHeading(), 0.0f);
    // A second resume while it plays: the scenario again, no second visit.
    Front(true);
    EXPECT_EQ(Events(), Strings{});
    Step(1.5f);
    EXPECT_TRUE(m_round->IsMinigameActive());
    EXPECT_TRUE(PassesPieceClickGate(m_game.get(), CLICK_LEFT));

    // Each pause closes the visit as stopped; a pause with none open posts
    // nothing.
    Front(false);
    EXPECT_EQ(Events(), (Strings{"Finish/Cancel Minigame Game", "Leave Minigame Game"}));
    EXPECT_EQ(Playing(), Strings{"Deactivate"});
    EXPECT_TRUE(m_hoInventory->m_showVisualsOnItemFound);
    EXPECT_EQ(InventoryHeading(), 1.0f);
    Front(false);
    EXPECT_EQ(Events(), Strings{});
    Step(1.5f);
    Front(true);
    EXPECT_EQ(Events(), (Strings{"Enter Minigame Game", "Start Minigame Game"}));
    EXPECT_EQ(Playing(), Strings{"Start game"}) << "not yet marked played";
    Step(1.5f);

    // Marked played by data: the resumes play the activate scenario.
    Front(false);
    Step(1.5f);
    Set(m_game, "start_scenario_played", "1");
    Front(true);
    EXPECT_EQ(Playing(), Strings{"Activate"});
    Step(1.5f);

    // "Show HO visuals" leaves the inventory's visuals switch alone.
    Set(m_game, "Show HO visuals", "1");
    m_hoInventory->SetShowVisualsOnHoItemFound(false);
    Front(false);
    EXPECT_FALSE(m_hoInventory->m_showVisualsOnItemFound);
    Step(1.5f);
    m_hoInventory->SetShowVisualsOnHoItemFound(true);
    Front(true);
    EXPECT_TRUE(m_hoInventory->m_showVisualsOnItemFound);
}

TEST_F(HOMinigameTest, WithoutBothPauseScenariosThePauseHidesTheGameAndTheResumeOnlyShowsIt) {
    LoadGame({.activate = false, .deactivate = true, .start = false, .win = false});
    EXPECT_FALSE(m_game->IsVisibleFlagSet()) << "hidden by the pause of the load";
    EXPECT_EQ(Playing(), Strings{});
    Front(true);
    EXPECT_TRUE(m_game->IsStartScenarioPlayed()) << "no start scenario to play";
    EXPECT_TRUE(m_game->IsVisibleFlagSet());
    EXPECT_EQ(Playing(), Strings{});
    EXPECT_TRUE(m_round->IsMinigameActive()) << "in front and idle at once";
    Front(false);
    EXPECT_FALSE(m_game->IsVisibleFlagSet());
    EXPECT_EQ(Playing(), Strings{}) << "the deactivate scenario alone is not played";
}

TEST_F(HOMinigameTest, ASaveReloadedMidRoundKeepsThePauseAndTheActiveFlag) {
    LoadGame();
    Front(true);
    Step(1.5f);
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "saved behind the scene" : "saved in front");
        Front(!paused);
        Step(1.5f);
        std::shared_ptr<CHierarchy> restored = SaveAndLoad(m_hierarchy);
        std::shared_ptr<IHierarchyObject> target = restored->GetRoot()->FindChild("Target");
        ASSERT_TRUE(target);
        auto game = SceneCast<CHOMinigame>(target->FindChild("Game"));
        ASSERT_TRUE(game);
        EXPECT_EQ(game->IsPaused(), paused);
        EXPECT_EQ(game->IsInHoMode(), paused);
        EXPECT_TRUE(game->IsActive());
        EXPECT_TRUE(game->IsLoadedFromSave());
        EXPECT_EQ(game->IsStartScenarioPlayed(), m_game->IsStartScenarioPlayed());
        restored->Unload();
        std::erase(m_hierarchies, restored);
    }
}

// The last find: in front with a win scenario the round ends once it has
// played, without one at once; behind the scene at once, the win scenario
// never playing.
struct SLastFind {
    const char* what;
    bool win;
    bool inFront;
    // The events of the last find, and those after the win scenario's end.
    Strings atFind;
    Strings afterWin;
};

void PrintTo(const SLastFind& c, std::ostream* os) { *os << c.what; }

class HOMinigameLastFindTest : public HOMinigameTest, public ::testing::WithParamInterface<SLastFind> {};

TEST_P(HOMinigameLastFindTest, EndsTheRoundAfterTheWinScenarioOrAtOnce) {
    const SLastFind& c = GetParam();
    LoadGame({.activate = true, .deactivate = true, .start = false, .win = c.win});
    Front(true);
    Step(1.5f);
    if (!c.inFront) {
        Front(false);
        Step(1.5f);
    }
    std::shared_ptr<CScenario> win = Scenario("Win game");
    Events();
    FindAll();
    Strings found = Events();
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.front(), "Move/Good Action Round") << "the first find";
    EXPECT_EQ(Strings(found.begin() + 1, found.end()), c.atFind);
    EXPECT_EQ(RoundPlays(), !c.afterWin.empty());
    if (win) {
        EXPECT_EQ(win->IsPlaying(), c.inFront) << "the win scenario plays only in front";
    }
    Step(0.5f);
    EXPECT_EQ(Events(), Strings{}) << "the round waits for the win scenario";
    Step(1.0f);
    EXPECT_EQ(Events(), c.afterWin);
    EXPECT_FALSE(RoundPlays());
    EXPECT_TRUE(m_game->IsDetached()) << "the finished round unloads its mini-game";
    EXPECT_EQ(m_game->IsWinReached(), c.inFront);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HOMinigameLastFindTest,
    ::testing::Values(SLastFind{"InFrontWithAWinScenario",
                                true,
                                true,
                                {"Finish Minigame Game", "Leave Minigame Game", "Move/Good Action Round"},
                                {"Finish/Skip HiddenObject Round", "Leave HiddenObject Round"}},
                      SLastFind{"InFrontWithoutOne",
                                false,
                                true,
                                {"Finish Minigame Game", "Leave Minigame Game", "Finish HiddenObject Round",
                                 "Leave HiddenObject Round", "Move/Good Action Round"},
                                {}},
                      SLastFind{"BehindTheScene",
                                true,
                                false,
                                {"Finish HiddenObject Round", "Leave HiddenObject Round", "Move/Good Action Round"},
                                {}}),
    [](const ::testing::TestParamInfo<SLastFind>& info) { return std::string(info.param.what); });

TEST_F(HOMinigameTest, LeavingTheRoundInFrontClosesTheVisitAsStoppedAndEnteringHidesTheInventoryAgain) {
    LoadGame();
    Front(true);
    Step(1.5f);
    Events();
    m_round->Leave();
    EXPECT_EQ(Events(), (Strings{"Finish/Cancel Minigame Game", "Leave/Cancel Minigame Game",
                                 "Finish/Cancel HiddenObject Round", "Leave HiddenObject Round"}));
    EXPECT_FALSE(m_game->IsVisitOpen());
    EXPECT_TRUE(m_hoInventory->IsOpenAnimating() && m_hoInventory->GetOpenProgress() < 1.0f)
        << "the inventory fades in again";
    EXPECT_EQ(InventoryHeading(), 1.0f);

    // Back in the scene the round plays again and the game, still in front,
    // hides the inventory once more when it is entered.
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    EXPECT_TRUE(RoundPlays());
    EXPECT_FALSE(m_game->IsInHoMode());
    EXPECT_EQ(InventoryHeading(), 0.0f);
}

TEST_F(HOMinigameTest, TheScenesLeaveAndEnterCloseAndOpenTheGamesVisitOnce) {
    LoadGame();
    Front(true);
    Step(1.5f);
    auto gameEvents = [this] {
        Strings game;
        for (const std::string& line : Events())
            if (line.ends_with(" Game"))
                game.push_back(line);
        return game;
    };
    gameEvents();
    // In front: the scene's leave ends the visit once, as stopped.
    m_hierarchy->Leave();
    EXPECT_EQ(gameEvents(), (Strings{"Finish/Cancel Minigame Game", "Leave/Cancel Minigame Game"}));
    EXPECT_FALSE(m_game->IsVisitOpen());
    // Back with the game still in front: one visit opens.
    m_hierarchy->Enter();
    Step(0.1f);
    EXPECT_EQ(gameEvents(), (Strings{"Enter Minigame Game", "Start Minigame Game"}));
    EXPECT_TRUE(m_game->IsVisitOpen());
    // Behind the scene the visit is closed by the pause; the scene's leave
    // and enter post none.
    Front(false);
    EXPECT_EQ(gameEvents(), (Strings{"Finish/Cancel Minigame Game", "Leave Minigame Game"}));
    m_hierarchy->Leave();
    m_hierarchy->Enter();
    Step(0.1f);
    EXPECT_EQ(gameEvents(), Strings{});
    EXPECT_FALSE(m_game->IsVisitOpen());
}

TEST_F(HOMinigameTest, SkipSolveFinishAndResetPostNothingAndTheHintButtonTogglesTheHintScreen) {
    // A minor comment panel shows what Reset says.
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    LoadGame();
    Front(true);
    Step(1.5f);
    RecordTrigger(m_game, "Minigame finished");
    RecordList(m_game, "OnFinished");
    Events();

    m_game->TrySkip();
    EXPECT_EQ(InventoryHeading(), 1.0f) << "the skip shows the HO inventory";
    EXPECT_TRUE(m_game->IsActive());
    m_game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    m_game->Finish();
    EXPECT_FALSE(m_game->IsActive());
    EXPECT_FALSE(m_game->IsFinished());
    const Strings journal = TakeJournal();
    EXPECT_EQ(
        std::count_if(journal.begin(), journal.end(),
                      [](const std::string& line) { return line.ends_with(" Game") || line.starts_with("Game "); }),
        0)
        << "neither events nor \"Minigame finished\" nor \"OnFinished\"";

    auto hint = SceneCast<CWidget>(m_game->FindChild("Hint"));
    ASSERT_TRUE(hint);
    m_game->ShowHint();
    EXPECT_TRUE(m_game->IsHintScreenShown());
    m_game->ShowHint();
    EXPECT_FALSE(hint->IsVisibleFlagSet());
    Set(m_game, "Hint screen", "");
    m_game->ShowHint();
    EXPECT_FALSE(hint->IsVisibleFlagSet()) << "no hint screen, nothing happens";
}

} // namespace
} // namespace MinigameTest
