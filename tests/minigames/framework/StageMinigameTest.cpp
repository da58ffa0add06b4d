// The stage and multi-part containers on the play fixture: stages in order
// with their events, waiting without autostart, skips with and without
// starting the rest, a multi-part container with empty references, stage
// lists read from "Minigame <n>" properties, and lists longer than five.
#include "../MinigamePlay.h"

#include "minigames/framework/StageMinigame.h"

namespace MinigameTest {
namespace {

// Each test builds its container with MakeStages, drives it through Start, Finish or Skip, and
// compares the journal with an exact list, so both missing and extra events fail, as does a wrong
// order.
class StageMinigameTest : public MinigamePlay {
public:
    // The container "Stages" with n stages "Stage1" ... (unsolved unless
    // finished or skipped), its events and the stages' triggers recorded.
    std::shared_ptr<CStageMinigame> MakeStages(int count, bool autostart) {
        auto container = Make<CStageMinigame>("CStageMinigame", "Stages");
        container->m_autostartNextStage = autostart;
        for (int i = 1; i <= count; ++i) {
            auto stage = Make<TMgGame>("TMgGame", "Stage" + std::to_string(i));
            // Only a stage's start is recorded on the stage itself; its finish shows up through
            // the container's "OnStageFinished_<n>".
            RecordTrigger(stage, "Minigame started");
            container->m_minigames.push_back(stage);
            m_stages.push_back(stage);
        }
        // These lists are recorded up to kEventStages whatever the count is, so an event run for a
        // stage that does not exist would appear in the journal and fail the comparison.
        for (int i = 1; i <= CStageMinigame::kEventStages; ++i) {
            RecordList(container, "OnStageStarted_" + std::to_string(i));
            RecordList(container, "OnStageFinished_" + std::to_string(i));
        }
        RecordTrigger(container, "Minigame finished");
        return container;
    }
    // The journal without the hooks' notes.
    static Strings Events() {
        // Taking the journal empties it, so each call gives only what happened since the last one.
        // The prefix "Stage" keeps both the container "Stages" and the stages "Stage1", "Stage2"
        // and so on.
        Strings kept;
        for (const std::string& line : TakeJournal())
            if (line.rfind("Stage", 0) == 0)
                kept.push_back(line);
        return kept;
    }
    // Counted from 0 while the names count from 1: m_stages[1] is "Stage2". MakeStages appends, so
    // a test that builds a second container must clear this first.
    std::vector<std::shared_ptr<TMgGame>> m_stages;
};

TEST_F(StageMinigameTest, StagesWithAutostartRunInOrderWithTheirEventsThenTheContainerFinishes) {
    auto container = MakeStages(3, true);
    container->Start();
    EXPECT_EQ(Events(), (Strings{"Stages OnStageStarted_1", "Stage1 Minigame started"}));
    EXPECT_TRUE(m_stages[0]->m_dontTouchHUD) << "the container owns the HUD";
    EXPECT_EQ(container->GetActiveStage(), m_stages[0]);
    m_stages[0]->Finish();
    EXPECT_EQ(Events(), (Strings{"Stages OnStageFinished_1", "Stages OnStageStarted_2", "Stage2 Minigame started"}));
    // Stage 2's finish starts stage 3 within the same call, so stage 3 can be finished on the next
    // line without a frame between; the journal then holds both steps.
    m_stages[1]->Finish();
    m_stages[2]->Finish();
    EXPECT_EQ(Events(), (Strings{"Stages OnStageFinished_2", "Stages OnStageStarted_3", "Stage3 Minigame started",
                                 "Stages OnStageFinished_3", "Stages Minigame finished"}));
    EXPECT_TRUE(container->IsFinished());
}

TEST_F(StageMinigameTest, WithoutAutostartTheContainerWaitsForTheNextStart) {
    auto container = MakeStages(2, false);
    // The first stage starts with the container even without autostart; the switch matters only
    // for the stages after it.
    container->Start();
    m_stages[0]->Finish();
    EXPECT_EQ(Events(), (Strings{"Stages OnStageStarted_1", "Stage1 Minigame started", "Stages OnStageFinished_1"}));
    EXPECT_FALSE(m_stages[1]->IsActive());
    EXPECT_TRUE(container->IsActive());
    EXPECT_FALSE(container->GetActiveStage());
    // The -1 shows that GetNextStage writes the index, which counts from 0: 1 stands for "Stage2".
    int32_t index = -1;
    EXPECT_EQ(container->GetNextStage(index), m_stages[1]);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(container->StartNextStage());
    EXPECT_FALSE(container->StartNextStage()) << "while a stage runs";
    m_stages[1]->Finish();
    EXPECT_TRUE(container->IsFinished());
    EXPECT_FALSE(container->StartNextStage()) << "none left";
}

TEST_F(StageMinigameTest, ASkipInStageTwoFinishesWithOrWithoutStartingTheRest) {
    struct Case {
        bool startAll;
        Strings afterSkip;
        bool thirdFinished;
    };
    // With the switch, stage 3 reports its own start and the container its finish, but
    // "OnStageStarted_3" is absent: a stage started by a skip does not run the container's started
    // event.
    const Case cases[] = {
        {false, {"Stages OnStageFinished_2", "Stages Minigame finished"}, false},
        {true,
         {"Stages OnStageFinished_2", "Stage3 Minigame started", "Stages OnStageFinished_3",
          "Stages Minigame finished"},
         true},
    };
    for (const Case& c : cases) {
        // Each case gets a new hierarchy and an empty m_stages; otherwise m_stages[1] in the
        // second case would still be the first case's stage.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_stages.clear();
        auto container = MakeStages(3, true);
        container->m_startAndFinishAllOnSkip = c.startAll;
        container->Start();
        m_stages[0]->Finish();
        // Drops the events of the start and of stage 1, so that the comparison sees the skip
        // alone.
        TakeJournal();
        container->Skip();
        EXPECT_EQ(Events(), c.afterSkip) << c.startAll;
        EXPECT_TRUE(m_stages[1]->WasSkipped() || m_stages[1]->IsFinished());
        EXPECT_EQ(m_stages[2]->IsFinished(), c.thirdFinished) << c.startAll;
        // IsFirstTimeStarted reads true as long as the stage has not been started, hence the
        // negation.
        EXPECT_EQ(m_stages[2]->IsFirstTimeStarted(), !c.thirdFinished) << "stage 3 started only with the switch";
        EXPECT_TRUE(container->IsFinished());
    }
}

TEST_F(StageMinigameTest, ASkipWithNoStageRunningFinishesTheContainerAtOnce) {
    auto container = MakeStages(2, false);
    container->Start();
    // Without autostart this leaves the container active with no stage running, the state the skip
    // has to handle.
    m_stages[0]->Finish();
    TakeJournal();
    container->Skip();
    EXPECT_TRUE(container->IsFinished());
    EXPECT_FALSE(m_stages[1]->IsFinished());
}

TEST_F(StageMinigameTest, SixStagesFinishTheContainerAlsoByASkip) {
    for (bool skip : {false, true}) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_stages.clear();
        auto container = MakeStages(6, true);
        container->m_startAndFinishAllOnSkip = true;
        container->Start();
        if (skip) {
            // The skip arrives while stage 1 runs, so it must finish that stage and then start and
            // finish the other five.
            container->Skip();
        } else {
            // List order matters: each Finish autostarts the next stage, which is the one finished
            // in the following round.
            for (const auto& stage : m_stages)
                stage->Finish();
        }
        for (const auto& stage : m_stages)
            EXPECT_TRUE(stage->IsFinished()) << stage->GetName() << " skip " << skip;
        EXPECT_TRUE(container->IsFinished()) << "skip " << skip;
    }
}

TEST_F(StageMinigameTest, AStageShowsItsHintAndTheContainerWithoutOneItsOwn) {
    auto container = MakeStages(1, false);
    RecordList(container, "OnShowHint");
    RecordList(container, "OnShowHintWhenMGIsntActive");
    container->ShowHint();
    container->Start();
    // Discards whatever the hint before the start recorded; only the hint shown while the
    // container is active is compared.
    TakeJournal();
    container->ShowHint();
    EXPECT_EQ(TakeJournal(), Strings{"Stages OnShowHint"});
}

TEST_F(StageMinigameTest, StagesStoredAsMinigameNPropertiesLoadIntoTheList) {
    auto container = MakeStages(3, true);
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy, [](std::string& text) {
        // The list written as separate numbered properties, as older files do.
        const size_t at = text.find("NAME=\"Minigames\"");
        ASSERT_NE(at, std::string::npos) << text;
        // Searches back from the name to the start of its tag, then forward to the closing tag, to
        // cut out the whole property. The 11 below is the length of "</PROPERTY>".
        const size_t open = text.rfind('<', at);
        const size_t close = text.find("</PROPERTY>", at);
        ASSERT_NE(close, std::string::npos);
        const std::string whole = text.substr(open, close + 11 - open);
        std::string numbered;
        for (int i = 0; i < 3; ++i) {
            std::string one = whole;
            // 16 is the length of NAME="Minigames" with its quotes. Only the name changes, so each
            // numbered copy still carries the value of the whole list; the size is therefore
            // checked below as at least 3.
            one.replace(one.find("NAME=\"Minigames\""), 16, "NAME=\"Minigame " + std::to_string(i + 1) + "\"");
            numbered += one;
        }
        text.replace(open, whole.size(), numbered);
    });
    auto copy = RttiCast<CStageMinigame>(loaded->FindObject("Stages"));
    ASSERT_TRUE(copy);
    ASSERT_GE(copy->m_minigames.size(), 3u);
    // Compared with the stage of the loaded hierarchy: the reference must resolve to the copy, not
    // to the original.
    EXPECT_EQ(copy->m_minigames.front().lock(), RttiCast<CBaseMinigame>(loaded->FindObject("Stage1")));
}

TEST_F(StageMinigameTest, AMultiPartContainerWithEmptyReferencesFinishesAfterTheOthers) {
    auto multi = Make<CMultiMinigame>("CMultiMinigame", "Multi");
    std::vector<std::shared_ptr<TMgGame>> parts;
    for (int i : {1, 3, 5})
        parts.push_back(Make<TMgGame>("TMgGame", "Part" + std::to_string(i)));
    // Slots 2 and 4 stay empty, so the container must start and finish without waiting for them.
    multi->m_minigame1 = parts[0];
    multi->m_minigame3 = parts[1];
    multi->m_minigame5 = parts[2];
    for (int i = 1; i <= CMultiMinigame::kParts; ++i)
        RecordList(multi, "OnMGFinished_" + std::to_string(i));
    RecordTrigger(multi, "Minigame finished");
    multi->Start();
    for (const auto& part : parts)
        EXPECT_TRUE(part->IsActive() && part->m_dontTouchHUD) << part->GetName();
    TakeJournal();
    // Finished out of slot order to show that the event number follows the slot and not the order
    // of finishing: slot 5 first, then 1, then 3.
    parts[2]->Finish();
    parts[0]->Finish();
    EXPECT_FALSE(multi->IsFinished());
    parts[1]->Finish();
    EXPECT_TRUE(multi->IsFinished());
    Strings events;
    for (const std::string& line : TakeJournal())
        if (line.rfind("Multi", 0) == 0)
            events.push_back(line);
    EXPECT_EQ(events, (Strings{"Multi OnMGFinished_5", "Multi OnMGFinished_1", "Multi OnMGFinished_3",
                               "Multi Minigame finished"}));

    // A skip starts and skips what is left.
    auto second = Make<CMultiMinigame>("CMultiMinigame", "Second");
    auto waiting = Make<TMgGame>("TMgGame", "Waiting");
    second->m_minigame2 = waiting;
    second->Start();
    // Stopped first, so that the skip meets a part that is no longer running.
    waiting->Stop();
    second->Skip();
    EXPECT_TRUE(waiting->IsFinished());
    EXPECT_TRUE(second->IsFinished());
}

} // namespace
} // namespace MinigameTest
