// The presentation of completed achievements by the container of a real
// project: a template scenario (with a title label inside it) under a target
// panel of the location "A", the template labels and panels, the queue, the
// waiting for the target's hierarchy and for an "Enter" event, and a
// presentation that never plays over the one on screen.
#include "AchievementProjectFixture.h"

#include "core/engine/ProjectEventRecord.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "scene/scenarios/Scenario.h"
#include "services/AchievementContainer.h"
#include "services/RecordingAchievement.h"

#include <string>
#include <vector>

namespace Orvex {
namespace AchievementPresentationTest_ {

using namespace GameContentTestSupport;
using namespace AchievementTestSupport;

class PresentationTest : public AchievementTestSupport::AchievementProjectFixture {
protected:
    // The location "A" holds the target panel, the template scenario (half a
    // second long, with the title label inside it) and the other templates.
    void BuildPresentation() {
        BuildGame();
        Recorder()->m_title = "First";
        Recorder()->m_description = "Desc1";
        Recorder()->m_iconName = "icon1.png";
        Recorder("Container.Group.Second")->m_title = "Second";
        Enter("A");
        std::shared_ptr<CHierarchy> h = m_project->GetCurrentHierarchy();
        m_target = std::dynamic_pointer_cast<CPanel>(h->CreateNamedObject("Target", "CPanel", h->GetRoot()));
        m_scenario = std::dynamic_pointer_cast<CScenario>(h->CreateNamedObject("Show", "CScenario", h->GetRoot()));
        ASSERT_TRUE(m_target && m_scenario);
        m_scenario->FindProperty("Force scenario time", "")->SetBool(true);
        m_scenario->FindProperty("Forced scenario time", "")->SetFloat(0.5f);
        m_scenario->SetLooping(true);
        m_title = std::dynamic_pointer_cast<CLabel>(h->CreateNamedObject("Title", "CLabel", m_scenario));
        m_description = std::dynamic_pointer_cast<CLabel>(h->CreateNamedObject("Desc", "CLabel", h->GetRoot()));
        m_iconPanel = std::dynamic_pointer_cast<CPanel>(h->CreateNamedObject("Icon", "CPanel", h->GetRoot()));
        ASSERT_TRUE(m_title && m_description && m_iconPanel);
        std::shared_ptr<CAchievementContainer> c = Container();
        c->m_scenarioTarget = m_target;
        c->m_scenario = m_scenario;
        c->m_titleLabel = m_title;
        c->m_descriptionLabel = m_description;
        c->m_icon = m_iconPanel;
    }
    // The titles shown by the copies under the target, in child order.
    std::vector<std::string> Copies() {
        std::vector<std::string> titles;
        for (int i = 0; i < m_target->GetChildCount(); ++i) {
            auto copy = std::dynamic_pointer_cast<CScenario>(m_target->GetChild(i));
            if (!copy)
                continue;
            auto label = copy->GetChildCount() > 0 ? std::dynamic_pointer_cast<CLabel>(copy->GetChild(0)) : nullptr;
            titles.push_back(label ? label->GetCaption() : "?");
        }
        return titles;
    }
    std::shared_ptr<CScenario> Copy(int index = 0) {
        return std::dynamic_pointer_cast<CScenario>(m_target->GetChild(index));
    }
    void ExpectTemplatesEmpty() {
        EXPECT_EQ(m_title->GetCaption(), "");
        EXPECT_EQ(m_description->GetCaption(), "");
        EXPECT_EQ(m_iconPanel->GetTextureName(), "");
    }

    std::shared_ptr<CPanel> m_target;
    std::shared_ptr<CScenario> m_scenario;
    std::shared_ptr<CLabel> m_title;
    std::shared_ptr<CLabel> m_description;
    std::shared_ptr<CPanel> m_iconPanel;
};

TEST_F(PresentationTest, TwoCompletionsOfOneEventPlayOneAfterTheOtherEvenWhileFurtherEventsArrive) {
    BuildPresentation();
    Recorder("Container.Group.Second")->answer = nullptr; // completes on items too
    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    ASSERT_EQ(Copies(), (std::vector<std::string>{"First"}));
    std::shared_ptr<CScenario> first = Copy();
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_FALSE(first->IsLooping()) << "the copy ends instead of looping";
    EXPECT_TRUE(m_scenario->IsLooping()) << "the template keeps its loop bit";
    EXPECT_TRUE(Container()->IsPresenting());
    EXPECT_EQ(Container()->GetPresentationQueue().size(), 1u);
    ExpectTemplatesEmpty();

    // Events while the first copy plays start nothing over it.
    for (int i = 0; i < 3; ++i) {
        Post(GAME_EVENT_USE, GAME_SUBJECT_ITEM);
        m_part->ProcessGameEvents();
    }
    EXPECT_EQ(Copies(), (std::vector<std::string>{"First"}));
    EXPECT_EQ(Container()->GetPresentationQueue().size(), 1u);

    Frames(40);
    ASSERT_EQ(Copies(), (std::vector<std::string>{"Second"}));
    EXPECT_NE(Copy(), first);
    Frames(40);
    EXPECT_TRUE(Copies().empty()) << "the copy removes itself at its end";
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
    EXPECT_FALSE(Container()->IsPresenting());
    EXPECT_FALSE(Container()->HasSeenEnter()) << "cleared when the queue ran empty";
    ExpectTemplatesEmpty();
}

TEST_F(PresentationTest, ACopyGoneWithoutEndingLetsTheQueueGoOn) {
    BuildPresentation();
    Recorder("Container.Group.Second")->answer = nullptr;
    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    ASSERT_EQ(Copies(), (std::vector<std::string>{"First"}));
    Copy()->Stop();
    Post(GAME_EVENT_USE, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    // Step 1 clears the flag, the next event presents the second one.
    Post(GAME_EVENT_USE, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    EXPECT_EQ(Copies(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
}

TEST_F(PresentationTest, OneMarkedForTheNextEnterWaitsWhileUnmarkedOnesGoFirst) {
    BuildPresentation();
    std::shared_ptr<TRecordingAchievement> marked = Recorder();
    marked->m_presentOnNextEnter = true;
    Recorder("Container.Group.Second")->answer = nullptr;
    // The "Enter" of "A" was seen and then cleared by an empty queue's end.
    Post(GAME_EVENT_USE, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    ASSERT_FALSE(Container()->HasSeenEnter());

    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    EXPECT_EQ(Copies(), (std::vector<std::string>{"Second"}));
    Frames(40);
    EXPECT_TRUE(Copies().empty());
    ASSERT_EQ(Container()->GetPresentationQueue().size(), 1u);
    EXPECT_EQ(Container()->GetPresentationQueue().front(), marked);

    Post(GAME_EVENT_ENTER, GAME_SUBJECT_ITEM, GAME_RESULT_NONE, Scene("OtherA"));
    m_part->ProcessGameEvents();
    EXPECT_EQ(Copies(), (std::vector<std::string>{"First"}));
    Frames(40);
    EXPECT_TRUE(Copies().empty());
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
}

TEST_F(PresentationTest, DebugPresentsTheFirstTrackedOneAndEdgeCasesLeaveTheContainerIntact) {
    BuildPresentation();
    ASSERT_FALSE(Recorder()->IsCompleted());
    Container()->DebugPresentFirstAchievement();
    EXPECT_EQ(Copies(), (std::vector<std::string>{"First"}));
    Frames(40);
    EXPECT_TRUE(Copies().empty());

    // A tracked list without achievements leaves queue and flags alone.
    Container()->RemoveAchievement(Recorder());
    Container()->RemoveAchievement(Recorder("Container.Group.Second"));
    ASSERT_TRUE(Container()->GetTrackedAchievements().empty());
    Container()->DebugPresentFirstAchievement();
    EXPECT_TRUE(Copies().empty());
    EXPECT_FALSE(Container()->IsPresenting());
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
    ExpectTemplatesEmpty();
    Container()->AddAchievement(Recorder());

    // A missing target drops the whole queue.
    Container()->m_scenarioTarget.Reset();
    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    EXPECT_TRUE(Container()->GetPresentationQueue().empty());
}

TEST_F(PresentationTest, ACompletionWhileTheTargetIsNotCurrentWaitsForItsHierarchy) {
    BuildPresentation();
    // The target in the achievements hierarchy, never the current one.
    std::shared_ptr<CHierarchy> ach = Achievements();
    auto away = std::dynamic_pointer_cast<CPanel>(ach->CreateNamedObject("Away", "CPanel", ach->GetRoot()));
    ASSERT_NE(away, nullptr);
    Container()->m_scenarioTarget = away;
    Post(GAME_EVENT_COLLECT, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    Frames(3);
    EXPECT_EQ(away->GetChildCount(), 0);
    EXPECT_EQ(Presented(Recorder()), 1u);
    EXPECT_FALSE(Container()->IsPresenting());
    // The first event that finds the target current presents it.
    Container()->m_scenarioTarget = m_target;
    Post(GAME_EVENT_USE, GAME_SUBJECT_ITEM);
    m_part->ProcessGameEvents();
    EXPECT_EQ(Copies(), (std::vector<std::string>{"First"}));
}

} // namespace AchievementPresentationTest_
} // namespace Orvex
