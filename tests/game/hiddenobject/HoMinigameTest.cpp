// The hidden-object mini-game frame on a real round, inventory and project:
// the set-up that copies the background (and a configuration) beside the
// puzzle and re-points references, the launch sequences the launch button
// drives through the round, showing and hiding with and without scenarios,
// and the two finishes with their achievement events.
#include "HoMinigameTestSupport.h"

#include "core/rtti/Function.h"
#include "game/hiddenobject/HoMinigameConfig.h"

#include <algorithm>

namespace HOTest {

// A puzzle that may start; its reference "Lamp" names an object of its board.
class TPuzzle : public CHoMinigameBase {
    ORVEX_CLASS(TPuzzle, CHoMinigameBase)
public:
    // CHoMinigameBase answers false here, so a plain base object stays inactive when started. The
    // yes of this override lets the launch tests run, and "startable" turns it off for the refusal
    // in the last test.
    bool CanStart() override { return startable; }
    bool startable = true;
    reference_ptr<CWidget> lamp;
};

// A configuration whose reference "Lamp" names an object of the board.
class TPuzzleConfig : public CHoMinigameConfig {
    ORVEX_CLASS(TPuzzleConfig, CHoMinigameConfig)
public:
    reference_ptr<CWidget> lamp;
};

// An action aimed at an object ("Aimed At").
class TAimAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TAimAction, CActionLogic)
public:
    bool DoAction() override { return true; }
    reference_ptr<CHierarchyObject> target;
};

ORVEX_REGISTER_CLASS(TPuzzle, 0) { b.Field("Lamp", &TPuzzle::lamp); }
ORVEX_REGISTER_CLASS(TPuzzleConfig, 0) { b.Field("Lamp", &TPuzzleConfig::lamp); }
ORVEX_REGISTER_ACTION(TAimAction) { b.Field("Aimed At", &TAimAction::target); }

namespace {

class HoMinigameTest : public HoMinigameFixture {
public:
    enum EConfigPlace { NO_CONFIG, CONFIG_OUTSIDE, CONFIG_INSIDE };

    // The mini-game hierarchy as the custom map delivers it under the
    // round's target node: the puzzle, its board with a slot (the attach
    // node), a lamp and two actions aimed at them, and a configuration.
    void BuildPuzzle(EConfigPlace configPlace = CONFIG_OUTSIDE) {
        BuildTarget();
        m_puzzle = Make<TPuzzle>("TPuzzle", "Puzzle", m_target);
        auto slot = Make<CWidget>("CWidget", "Slot", m_board);
        auto lamp = Make<CWidget>("CWidget", "Lamp", m_board);
        // Hangs under the lamp, one level deeper than the other two actions, so the re-pointing
        // has to reach nested objects and not just the board's direct children.
        Set(Make<TAimAction>("TAimAction", "AimSlot", lamp), "Aimed At", Id(slot));
        Set(Make<TAimAction>("TAimAction", "AimLamp", m_board), "Aimed At", Id(lamp));
        // Aims at the target node, not at the puzzle its name suggests. The node lies outside the
        // board, so a copy of the board has no counterpart for it and the reference must survive
        // unchanged.
        Set(Make<TAimAction>("TAimAction", "AimPuzzle", m_board), "Aimed At", Id(m_target));
        Set(m_board, "Minigame Attach Node", Id(slot));
        Set(m_puzzle, "Background Object", Id(m_board));
        Set(m_puzzle, "Lamp", Id(lamp));
        // Set away from the origin on purpose: the set-up has to bring the puzzle to (0, 0) on the
        // attach node, which could not be seen if it started there.
        Set(m_puzzle, "Position", "40:50");
        if (configPlace != NO_CONFIG) {
            // Under the board the configuration is part of what is copied with it; under the
            // target node it is a sibling and needs a copy of its own. The lamp it names belongs
            // to the board in both cases.
            m_config =
                Make<TPuzzleConfig>("TPuzzleConfig", "Config", configPlace == CONFIG_INSIDE ? m_board : m_target);
            Set(m_config, "Lamp", Id(lamp));
            Set(m_puzzle, "Config Object", Id(m_config));
        }
    }
    void Load() { LoadFor(m_puzzle); }
    // Three presses: start, pause and cover, reveal and resume.
    void RunLaunchSequence(bool animated);
    int CountOf(const std::shared_ptr<CClassTypeInfo>& cls) {
        return static_cast<int>(m_hierarchy->CollectObjectsOfType(cls).size());
    }
    std::shared_ptr<IHierarchyObject> Target(const std::shared_ptr<IHierarchyObject>& action) {
        return SceneCast<TAimAction>(action)->target.lock();
    }

    // Owning pointer: the puzzle can still be asked for its state after its board, and the puzzle
    // with it, has been removed from the hierarchy.
    std::shared_ptr<TPuzzle> m_puzzle;
    std::shared_ptr<TPuzzleConfig> m_config;
};

// --- the classes ---------------------------------------------------------------------------------------------

TEST_F(HoMinigameTest, TheClassesDeclareTheirPropertiesInOrderAndTheEndsOfTheTransitionsByName) {
    const std::vector<std::pair<const char*, Strings>> rows = {
        {"CHoMinigameBase",
         {"Minigame Active", "Minigame Paused", "First Enter", "Finished", "Background Object", "Config Object",
          "HO Instance"}},
        {"CHoMinigameBackground", {"Minigame Attach Node", "Show Scenario", "Hide Scenario", "Minigame"}},
    };
    for (const auto& [className, names] : rows) {
        SCOPED_TRACE(className);
        auto object = Make<CWidget>(className, std::string("A") + className);
        auto widget = Make<CWidget>("CWidget", std::string("W") + className);
        // Inherited properties come first, so the widget's count is where the class's own begin:
        // "Show Scenario", second in its row, sits at the widget's count plus 1. The assertion on
        // the total stops the test before the loop could ask for an index past the end.
        ASSERT_EQ(object->GetPropertyCount(), widget->GetPropertyCount() + static_cast<int>(names.size()));
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(object->GetProperty(widget->GetPropertyCount() + static_cast<int>(i))->GetName(), names[i]);
    }
    auto config = Make<CHierarchyObject>("CHoMinigameConfig", "Config");
    EXPECT_EQ(config->GetPropertyCount(), Make<CHierarchyObject>("CHierarchyObject", "Plain")->GetPropertyCount());
    for (const char* method : {"ShowMinigameEnd", "HideMinigameEnd"}) {
        // Trigger connections name their function as text, so both ends have to be found by name
        // and take no arguments.
        std::shared_ptr<CFunctionDef> bound = CHoMinigameBackground::GetStaticTypeInfo()->FindFunction(method);
        ASSERT_TRUE(bound) << method;
        EXPECT_EQ(bound->GetArgumentCount(), 0);
    }
    auto base = Make<CHoMinigameBase>("CHoMinigameBase", "Base");
    EXPECT_FALSE(base->CanStart());
    EXPECT_TRUE(base->CanPause() && base->CanResume() && base->OnBeforeFinish());
    EXPECT_FALSE(base->ReservedQuery());
    base->StartForRound();
    EXPECT_FALSE(base->m_active) << "the base cannot start";
}

// --- the set-up ----------------------------------------------------------------------------------------------

TEST_F(HoMinigameTest, TheSetUpCopiesTheBoardMovesThePuzzleOntoItHiddenAndAimsItsActions) {
    BuildPuzzle(CONFIG_OUTSIDE);
    const int boards = CountOf(CHoMinigameBackground::GetStaticTypeInfo());
    Load();
    // An ASSERT inside LoadFor() leaves just that helper, so the copy is checked again here before
    // the lines below use it.
    ASSERT_TRUE(m_copy);
    EXPECT_NE(m_copy, m_board);
    EXPECT_EQ(CountOf(CHoMinigameBackground::GetStaticTypeInfo()), boards + 1);
    EXPECT_EQ(m_copy->GetParent(), m_target) << "beside the puzzle's place";
    EXPECT_EQ(m_puzzle->m_round.lock(), m_round);
    EXPECT_EQ(m_copy->GetMinigame(), m_puzzle);
    EXPECT_EQ(m_board->GetMinigame(), nullptr) << "the source stays as it was";

    // The puzzle sits on the copy's attach node, at (0, 0), hidden; the
    // hide at once ends with the board taking input again.
    auto slot = m_copy->FindChild("Slot");
    EXPECT_EQ(m_puzzle->GetParent(), slot);
    EXPECT_EQ(m_puzzle->GetPosition(), (vec2{0.0f, 0.0f}));
    EXPECT_TRUE(m_copy->IsHidden());
    EXPECT_TRUE(m_board->IsShown());
    EXPECT_TRUE(m_copy->IsEnabled());
    EXPECT_FALSE(m_puzzle->m_paused) << "an inactive puzzle is not paused";
    EXPECT_FALSE(m_round->IsHoMinigameRevealed());

    // References: the puzzle's own follow the copies; the actions that named
    // the attach node name the puzzle, the others the copies, and one that
    // names an object outside the board keeps it.
    auto lamp = m_copy->FindChild("Lamp");
    EXPECT_EQ(m_puzzle->lamp.lock(), lamp);
    // AimSlot named the source's slot. A plain mapping would give the copied slot; the attach node
    // is the exception, mapped to the puzzle that now sits on it.
    EXPECT_EQ(Target(lamp->FindChild("AimSlot")), m_puzzle);
    EXPECT_EQ(Target(m_copy->FindChild("AimLamp")), lamp);
    EXPECT_EQ(Target(m_copy->FindChild("AimPuzzle")), m_target);
    EXPECT_EQ(Target(m_board->FindChild("Lamp")->FindChild("AimSlot")), m_board->FindChild("Slot"));

    // The configuration outside the board: copied under the board copy and
    // re-pointed through the board's map.
    auto config = SceneCast<TPuzzleConfig>(m_puzzle->GetConfig());
    ASSERT_TRUE(config);
    EXPECT_NE(config, m_config);
    EXPECT_EQ(config->GetParent(), m_copy);
    EXPECT_EQ(config->lamp.lock(), lamp);
    EXPECT_EQ(m_config->lamp.lock(), m_board->FindChild("Lamp")) << "the source keeps its references";
}

TEST_F(HoMinigameTest, AConfigurationInsideTheBoardIsCopiedOnceWithIt) {
    BuildPuzzle(CONFIG_INSIDE);
    const int configs = CountOf(CHoMinigameConfig::GetStaticTypeInfo());
    Load();
    ASSERT_TRUE(m_copy);
    // One more, not two: the copy of the board already brings a configuration, so the set-up has
    // to take that one and not copy the source again.
    EXPECT_EQ(CountOf(CHoMinigameConfig::GetStaticTypeInfo()), configs + 1);
    auto config = SceneCast<TPuzzleConfig>(m_puzzle->GetConfig());
    ASSERT_TRUE(config);
    EXPECT_EQ(config, m_copy->FindChild("Config"));
    EXPECT_EQ(config->lamp.lock(), m_copy->FindChild("Lamp"));
}

TEST_F(HoMinigameTest, WithoutConfigurationTheSetUpLeavesTheReferenceEmpty) {
    BuildPuzzle(NO_CONFIG);
    Load();
    ASSERT_TRUE(m_copy);
    EXPECT_TRUE(m_puzzle->m_config.IsNull());
    EXPECT_EQ(CountOf(CHoMinigameConfig::GetStaticTypeInfo()), 0);
}

TEST_F(HoMinigameTest, ASetUpWithoutParentOrBoardAnswersFalseAndChangesNothing) {
    BuildPuzzle(CONFIG_OUTSIDE);
    Set(m_puzzle, "Background Object", GuidToString(LORQ_GUID{}));
    const int children = m_target->GetChildCount();
    EXPECT_FALSE(m_puzzle->SetUpForRound(m_round));
    EXPECT_EQ(m_target->GetChildCount(), children);
    EXPECT_EQ(m_puzzle->GetParent(), m_target);
    EXPECT_TRUE(m_puzzle->m_round.IsNull());
    EXPECT_EQ(m_puzzle->GetConfig(), m_config);
    EXPECT_EQ(m_puzzle->lamp.lock(), m_board->FindChild("Lamp"));

    // A puzzle taken out of the tree has no parent.
    auto loose = Make<TPuzzle>("TPuzzle", "Loose", m_target);
    Set(loose, "Background Object", Id(m_board));
    // The local pointer keeps the deleted object alive, so the set-up can still be called on a
    // puzzle that has a board but no parent.
    m_hierarchy->DeleteObject(loose);
    ASSERT_EQ(loose->GetParent(), nullptr);
    EXPECT_FALSE(loose->SetUpForRound(m_round));
    EXPECT_TRUE(loose->m_round.IsNull());
    EXPECT_EQ(m_board->GetMinigame(), nullptr);
    EXPECT_EQ(m_target->GetChildCount(), children);

    // A board that carries a puzzle refuses another.
    EXPECT_TRUE(m_board->AttachMinigame(m_puzzle));
    EXPECT_FALSE(m_board->AttachMinigame(loose));
    EXPECT_FALSE(m_board->AttachMinigame(nullptr));
    EXPECT_EQ(m_board->GetMinigame(), m_puzzle);
}

// --- the launch sequences ---------------------------------------------------------------------------------------

void HoMinigameTest::RunLaunchSequence(bool animated) {
    {
        BuildPuzzle();
        if (animated) {
            // Created under the source board before the load, so both scenarios are copied with it
            // and move the copy. Show runs from y = 300 to 0 and Hide from 0 to 300, so one starts
            // where the other ends.
            Set(m_board, "Show Scenario", Id(NewSlide("Show", {0.0f, 300.0f}, {0.0f, 0.0f})));
            Set(m_board, "Hide Scenario", Id(NewSlide("Hide", {0.0f, 0.0f}, {0.0f, 300.0f})));
        }
        Load();
        // The set-up hides at once, which puts the hide scenario at its last key: y = 300 with
        // scenarios. Without them nothing moves the board and it stays at 0.
        EXPECT_EQ(m_copy->GetPosition(), animated ? (vec2{0.0f, 300.0f}) : (vec2{0.0f, 0.0f}))
            << "hidden at its end state";
        // While a scenario runs the board takes no input; its end gives it back.
        const auto settle = [&] {
            // With scenarios the board must be disabled right after the press and enabled after 5
            // frames of 0.25 s, 1.25 s in all, which outlasts the one-second slide. Without them
            // it is enabled at both checks.
            EXPECT_EQ(m_copy->IsEnabled(), !animated);
            Frames(5, 0.25f);
            EXPECT_TRUE(m_copy->IsEnabled());
        };

        // The round is neither revealed nor active, so Press() takes its start branch. The first
        // two entries come from the puzzle's events, "activated" from Press() itself.
        Press();
        EXPECT_EQ(TakeJournal(), (Strings{"Enter Minigame -", "Start Minigame -", "activated"}));
        EXPECT_TRUE(m_round->IsHoMinigameRevealed());
        EXPECT_TRUE(m_round->IsHoMinigameActive());
        settle();
        EXPECT_EQ(m_copy->GetPosition(), (vec2{0.0f, 0.0f}));

        Press();
        EXPECT_EQ(TakeJournal(), Strings{"deactivated"});
        EXPECT_FALSE(m_round->IsHoMinigameRevealed());
        // Checked before the hide has run out as well as after: the pause takes effect when the
        // board starts to go, not when it is gone.
        EXPECT_TRUE(m_puzzle->m_paused);
        settle();
        EXPECT_TRUE(m_puzzle->m_paused);

        Press();
        EXPECT_EQ(TakeJournal(), Strings{"activated"}) << "resumed, not started again";
        EXPECT_TRUE(m_round->IsHoMinigameRevealed());
        settle();
        EXPECT_FALSE(m_puzzle->m_paused);
        EXPECT_TRUE(m_round->IsHoMinigameActive());
    }
}

TEST_F(HoMinigameTest, LaunchPressesStartPauseAndResumeThePuzzle) { RunLaunchSequence(false); }

TEST_F(HoMinigameTest, LaunchPressesStartPauseAndResumeThePuzzleThroughItsScenarios) { RunLaunchSequence(true); }

TEST_F(HoMinigameTest, AStoredActivePuzzleIsPausedByItsSetUpAndTheFirstPressResumesIt) {
    BuildPuzzle();
    // Written before the load, the way a stored state arrives. The hide at the end of the set-up
    // pauses an active puzzle, so it begins paused without a press.
    Set(m_puzzle, "Minigame Active", "1");
    Load();
    EXPECT_TRUE(m_puzzle->m_paused);
    EXPECT_FALSE(m_round->IsHoMinigameRevealed());
    Press();
    EXPECT_EQ(TakeJournal(), Strings{"activated"});
    EXPECT_FALSE(m_puzzle->m_paused);
    EXPECT_TRUE(m_round->IsHoMinigameRevealed());
    EXPECT_TRUE(m_round->IsHoMinigameActive());
}

// --- showing and hiding -----------------------------------------------------------------------------------------

TEST_F(HoMinigameTest, ShowingAShownOrHidingAHiddenBoardChangesNothing) {
    BuildPuzzle();
    Set(m_board, "Show Scenario", Id(NewSlide("Show", {0.0f, 300.0f}, {0.0f, 0.0f})));
    Set(m_board, "Hide Scenario", Id(NewSlide("Hide", {0.0f, 0.0f}, {0.0f, 300.0f})));
    // Hiding and showing change the pause of an active puzzle; on an inactive one the m_paused
    // checks below would hold for the wrong reason.
    Set(m_puzzle, "Minigame Active", "1");
    Load();
    auto show = SceneCast<CScenario>(m_copy->FindChild("Show"));
    auto hide = SceneCast<CScenario>(m_copy->FindChild("Hide"));
    ASSERT_TRUE(show && hide);

    // The load has already hidden the copy, so this second hide has to return before it plays the
    // scenario or takes the input away.
    m_copy->HideMinigame(false);
    EXPECT_FALSE(hide->IsPlaying());
    EXPECT_TRUE(m_copy->IsEnabled());
    m_puzzle->m_paused = false;
    m_copy->HideMinigameAnimated();
    EXPECT_FALSE(m_puzzle->m_paused) << "a hidden board pauses nothing";

    m_copy->ShowMinigame();
    Frames(5);
    EXPECT_TRUE(m_copy->IsShown());
    m_puzzle->m_paused = true;
    m_copy->ShowMinigame();
    EXPECT_FALSE(show->IsPlaying());
    EXPECT_TRUE(m_copy->IsEnabled());
    EXPECT_TRUE(m_puzzle->m_paused) << "a shown board resumes nothing";

    // An inactive puzzle is neither paused by hiding nor resumed by showing.
    m_puzzle->m_active = false;
    m_puzzle->m_paused = false;
    m_copy->HideMinigame(true);
    EXPECT_FALSE(m_puzzle->m_paused);
    m_puzzle->m_paused = true;
    m_copy->ShowMinigame();
    Frames(5);
    EXPECT_TRUE(m_puzzle->m_paused);
}

TEST_F(HoMinigameTest, HidingAtOnceLeavesTheHideScenarioAtItsEndAndCallsTheEndDirectly) {
    BuildPuzzle();
    Set(m_board, "Hide Scenario", Id(NewSlide("Hide", {0.0f, 0.0f}, {0.0f, 300.0f})));
    Load();
    auto hide = SceneCast<CScenario>(m_copy->FindChild("Hide"));
    ASSERT_TRUE(hide);
    EXPECT_FALSE(hide->IsPlaying());
    // The last key of a slide is at 1 second, so a time of 1.0 with the scenario not playing means
    // it was set to its end without running.
    EXPECT_FLOAT_EQ(hide->GetTime(), 1.0f);
    EXPECT_EQ(m_copy->GetPosition(), (vec2{0.0f, 300.0f}));
    EXPECT_TRUE(m_copy->IsEnabled());
    // Its "OnEnd" is not connected to the board.
    m_copy->SetEnabled(false);
    // The board was disabled by hand on the step before. The end of a hide enables it, so its
    // staying disabled shows that this trigger reaches no such function of the board.
    hide->FireTrigger("OnEnd");
    EXPECT_FALSE(m_copy->IsEnabled());

    // An animated hide leaves the connection; a later hide at once of a
    // finished puzzle runs the end through it and then directly: the board
    // goes once.
    m_copy->ShowMinigame();
    m_copy->HideMinigameAnimated();
    EXPECT_TRUE(hide->IsPlaying());
    // Breaks into the running hide to make the board shown again; on a board that counts as hidden
    // the next hide would do nothing.
    m_copy->ShowMinigame();
    // Set by hand to skip the round and its events: the end of a hide removes the board if its
    // puzzle is finished, while an unfinished one leaves it in place.
    m_puzzle->m_finished = true;
    m_copy->HideMinigame(true);
    EXPECT_EQ(m_copy->GetHierarchy(), nullptr) << "removed";
    EXPECT_EQ(m_puzzle->GetHierarchy(), nullptr) << "with the puzzle on it";
    EXPECT_EQ(m_board->GetParent(), m_target);
}

// --- finishing ----------------------------------------------------------------------------------------------------

TEST_F(HoMinigameTest, TheRoundsLastFindFinishesThePuzzleWithCancel) {
    BuildPuzzle();
    Load();
    Press();
    TakeJournal();
    Item(m_round, "Cup")->PickItem();
    Item(m_round, "Key")->PickItem();
    EXPECT_TRUE(m_puzzle->IsActive());
    // Two of the three items are found and the puzzle is still active. Emptying the journal here
    // leaves the entries of the last find alone in the record.
    TakeJournal();
    Item(m_round, "Map")->PickItem();
    const Strings record = TakeJournal();
    const auto finish = std::find(record.begin(), record.end(), "Finish/Cancel Minigame -");
    ASSERT_NE(finish, record.end());
    ASSERT_NE(finish + 1, record.end());
    EXPECT_EQ(*(finish + 1), "Leave Minigame -");
    EXPECT_EQ(std::find(record.begin(), record.end(), "Finish Minigame -"), record.end());
    EXPECT_TRUE(m_puzzle->IsFinished());
    EXPECT_FALSE(m_puzzle->IsActive());
    EXPECT_EQ(m_copy->GetHierarchy(), nullptr);
    EXPECT_EQ(m_puzzle->GetHierarchy(), nullptr);
}

TEST_F(HoMinigameTest, AFinishedPuzzlesBoardLeavesAtTheEndOfItsHideAndThePuzzleNeverStartsAgain) {
    BuildPuzzle();
    Set(m_board, "Hide Scenario", Id(NewSlide("Hide", {0.0f, 0.0f}, {0.0f, 300.0f})));
    Load();
    Press();
    TakeJournal();
    // Called on the puzzle alone, without a find, so the journal holds nothing but its two entries
    // and the round's items stay as they were.
    m_puzzle->FinishForRound();
    EXPECT_EQ(TakeJournal(), (Strings{"Finish/Cancel Minigame -", "Leave Minigame -"}));
    EXPECT_TRUE(m_puzzle->IsFinished());
    EXPECT_FALSE(m_round->IsHoMinigameRevealed());
    EXPECT_NE(m_copy->GetHierarchy(), nullptr) << "while its hide plays";
    Frames(5);
    EXPECT_EQ(m_copy->GetHierarchy(), nullptr) << "gone with everything under it";
    EXPECT_EQ(m_puzzle->GetHierarchy(), nullptr);
    EXPECT_EQ(m_board->GetParent(), m_target) << "the source stays";
    EXPECT_FALSE(Item(m_round, "Cup")->IsItemFound()) << "the round's finish finds nothing";

    // The finished state bars a new start, and both finishes want an active puzzle, so the three
    // calls leave the journal empty.
    m_puzzle->StartForRound();
    m_puzzle->FinishBySolving();
    m_puzzle->FinishForRound();
    EXPECT_FALSE(m_puzzle->IsActive());
    EXPECT_TRUE(TakeJournal().empty());
}

TEST_F(HoMinigameTest, SolvingFinishesWithoutResultAndTheRoundFindsItsRemainingItems) {
    BuildPuzzle();
    Load();
    Press();
    Press(); // paused and covered: solving resumes it first
    // One item is picked by hand, so the solving has Key and Map left to find and must cope with
    // one found already.
    Item(m_round, "Cup")->PickItem();
    TakeJournal();
    m_puzzle->FinishBySolving();
    const Strings record = TakeJournal();
    ASSERT_GE(record.size(), 2u);
    EXPECT_EQ(record[0], "Finish Minigame -");
    EXPECT_EQ(record[1], "Leave Minigame -");
    EXPECT_FALSE(m_puzzle->m_paused);
    EXPECT_TRUE(m_puzzle->IsFinished());
    for (const char* name : {"Cup", "Key", "Map"})
        EXPECT_TRUE(Item(m_round, name)->IsItemFound()) << name;
    EXPECT_FALSE(m_round->IsStarted()) << "the round is over";
    EXPECT_EQ(m_copy->GetHierarchy(), nullptr);
}

TEST_F(HoMinigameTest, AnInactivePuzzleFinishesInNeitherWayAndOneThatMayNotStartStaysInactive) {
    BuildPuzzle();
    Load();
    // No press has come yet, so the puzzle is inactive and both calls must return before they
    // write an event, remove the board or find an item.
    m_puzzle->FinishForRound();
    m_puzzle->FinishBySolving();
    EXPECT_TRUE(TakeJournal().empty());
    EXPECT_FALSE(m_puzzle->IsFinished());
    EXPECT_NE(m_copy->GetHierarchy(), nullptr);
    EXPECT_FALSE(Item(m_round, "Cup")->IsItemFound());

    // The round still reveals the board when the puzzle refuses to start. "activated" is written
    // by Press(), so the missing enter and start entries are what shows the refusal.
    m_puzzle->startable = false;
    Press();
    EXPECT_EQ(TakeJournal(), Strings{"activated"});
    EXPECT_FALSE(m_puzzle->IsActive());
    EXPECT_TRUE(m_round->IsHoMinigameRevealed());
}

} // namespace
} // namespace HOTest
