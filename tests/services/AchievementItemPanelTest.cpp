// The achievement item panel in a location of a real project, showing an
// achievement of the project's achievements hierarchy: the progress text as
// a table of progress and maximum, hidden and completed achievements, the
// refresh on showing, the font report, and an editor hierarchy that keeps
// its panel as authored.
#include "AchievementProjectFixture.h"

#include "gui/widgets/Label.h"
#include "gui/widgets/ProgressBar.h"
#include "scene/hierarchy/Hierarchy.h"
#include "services/AchievementItemPanel.h"
#include "services/RecordingAchievement.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace AchievementItemPanelTest_ {

using namespace GameContentTestSupport;
using namespace AchievementTestSupport;

// Shared by the panel tests: the fixture supplies the project and the recording achievement, and
// MakePanel wires a fresh panel to its parts, so a test only drives the achievement and calls
// GenerateList or Show.
class ItemPanelTest : public AchievementTestSupport::AchievementProjectFixture {
protected:
    struct SPanel {
        std::shared_ptr<CAchievementItemPanel> panel;
        std::shared_ptr<CProgressBar> bar;
        std::shared_ptr<CLabel> label;
        std::shared_ptr<CHierarchyObject2D> locked;
        std::shared_ptr<CHierarchyObject2D> unlocked;
    };
    // A panel with all its parts in h; the achievement is set last.
    SPanel MakePanel(CHierarchy& h, const std::shared_ptr<CAchievement>& achievement, int32_t maximum) {
        SPanel p;
        p.panel = std::dynamic_pointer_cast<CAchievementItemPanel>(
            h.CreateNamedObject("Panel", "CAchievementItemPanel", h.GetRoot()));
        p.bar = std::dynamic_pointer_cast<CProgressBar>(h.CreateNamedObject("Bar", "CProgressBar", p.panel));
        p.label = std::dynamic_pointer_cast<CLabel>(h.CreateNamedObject("Count", "CLabel", p.panel));
        p.locked = std::dynamic_pointer_cast<CHierarchyObject2D>(h.CreateNamedObject("Locked", "CPanel", p.panel));
        p.unlocked = std::dynamic_pointer_cast<CHierarchyObject2D>(h.CreateNamedObject("Unlocked", "CPanel", p.panel));
        EXPECT_TRUE(p.panel && p.bar && p.label && p.locked && p.unlocked);
        // The panel's font report has to name the font of its label; the test of the hidden
        // achievement reads "Digits" back from it.
        p.label->FindProperty("Font Name", "")->SetString("Digits");
        p.panel->m_progressBar = p.bar;
        p.panel->m_progressLabel = p.label;
        p.panel->m_lockedContent = p.locked;
        p.panel->m_unlockedContent = p.unlocked;
        p.panel->m_progressMaxValue = maximum;
        p.panel->m_achievement = achievement;
        return p;
    }
};

TEST_F(ItemPanelTest, TheProgressTextRoundsHalfUpAndTheContentsFollowTheCompletion) {
    BuildGame();
    Enter("A");
    std::shared_ptr<TRecordingAchievement> achievement = Recorder();
    // The count shown is the progress times the maximum, rounded: 0.35 of 20 gives 7, 0.5 of 7
    // gives 3.5 and shows as 4. With a maximum of 0 both numbers are 0, whatever the progress.
    struct SCase {
        float progress;
        int32_t maximum;
        const char* text;
        bool completed;
    };
    // A completed achievement keeps its progress: the completion comes last.
    const SCase cases[] = {
        {0.35f, 20, "7/20", false}, {0.5f, 7, "4/7", false}, {0.6f, 0, "0/0", false}, {1.0f, 20, "20/20", true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::shared_ptr<CHierarchy> h = m_project->GetCurrentHierarchy();
        // The cases share one hierarchy, so the panel of the case before has to go before another
        // "Panel" is created. On the first pass there is none and nothing is deleted.
        if (std::shared_ptr<IHierarchyObject> old = h->GetRoot()->FindChild("Panel"))
            h->DeleteObject(old);
        achievement->SetProgress(c.progress);
        SPanel p = MakePanel(*h, achievement, c.maximum);
        p.panel->GenerateList();
        EXPECT_EQ(p.label->GetCaption(), c.text);
        // The bar takes the unrounded progress: at 0.5 of 7 the label says 4/7 while the bar stays
        // at 0.5, and with a maximum of 0 it still shows 0.6.
        EXPECT_FLOAT_EQ(p.bar->GetValue(), c.progress);
        EXPECT_EQ(achievement->IsCompleted(), c.completed);
        EXPECT_EQ(p.unlocked->IsVisibleFlagSet(), c.completed);
        EXPECT_EQ(p.locked->IsVisibleFlagSet(), !c.completed);
        EXPECT_TRUE(p.panel->IsVisibleFlagSet());
    }
}

TEST_F(ItemPanelTest, AHiddenAchievementHidesThePanelAndLeavesItsPartsAsTheyWere) {
    BuildGame();
    Enter("A");
    std::shared_ptr<TRecordingAchievement> achievement = Recorder();
    achievement->SetProgress(0.25f);
    SPanel p = MakePanel(*m_project->GetCurrentHierarchy(), achievement, 4);
    p.panel->GenerateList();
    // The baseline for the checks below: 0.25 of 4 is 1.
    ASSERT_EQ(p.label->GetCaption(), "1/4");
    // Completing the achievement in the same step as hiding it makes a stray refresh visible: the
    // label would turn to 4/4 and the two contents would swap.
    achievement->SetProgress(1.0f);
    achievement->m_hidden = true;
    p.panel->GenerateList();
    EXPECT_FALSE(p.panel->IsVisibleFlagSet());
    EXPECT_EQ(p.label->GetCaption(), "1/4");
    EXPECT_FLOAT_EQ(p.bar->GetValue(), 0.25f);
    EXPECT_TRUE(p.locked->IsVisibleFlagSet());
    EXPECT_FALSE(p.unlocked->IsVisibleFlagSet());

    // Shown again, the panel refreshes itself.
    achievement->m_hidden = false;
    // No GenerateList here: the completion made while hidden must reach the label through Show
    // alone, as 1.0 of 4.
    p.panel->Show();
    EXPECT_TRUE(p.panel->IsVisibleFlagSet());
    EXPECT_EQ(p.label->GetCaption(), "4/4");
    EXPECT_TRUE(p.unlocked->IsVisibleFlagSet());
    EXPECT_FALSE(p.locked->IsVisibleFlagSet());

    std::vector<std::pair<std::string, std::string>> texts;
    p.panel->CollectFontTexts(texts);
    // Fatal on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(texts.empty());
    // The panel's own entry comes last: its font with the characters a progress text can be made
    // of, the ten digits and the slash.
    EXPECT_EQ(texts.back(), (std::pair<std::string, std::string>{"Digits", "0123456789/"}));
}

TEST_F(ItemPanelTest, InAnEditorHierarchyNothingChanges) {
    BuildGame();
    std::shared_ptr<TRecordingAchievement> achievement = Recorder();
    // Complete, so that a refresh could not go unnoticed: it would write 5/5, fill the bar and
    // hide the locked content.
    achievement->SetProgress(1.0f);
    auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
    ASSERT_NE(h, nullptr);
    SPanel p = MakePanel(*h, achievement, 5);
    p.panel->GenerateList();
    p.panel->Show();
    EXPECT_EQ(p.label->GetCaption(), "");
    EXPECT_FLOAT_EQ(p.bar->GetValue(), 0.0f);
    // Both contents are still visible, the state they were created in; a refreshed panel shows one
    // of the two.
    EXPECT_TRUE(p.locked->IsVisibleFlagSet());
    EXPECT_TRUE(p.unlocked->IsVisibleFlagSet());
}

} // namespace AchievementItemPanelTest_
} // namespace Orvex
