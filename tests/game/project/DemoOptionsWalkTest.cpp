// The demo's options as the player reads them: every switch is a box that
// shows a tick while its setting is on, the tick follows a click, and
// Cancel puts the settings and the ticks back. The in-game menu's question
// before the main menu keeps its words off its box's edges.
#include "DemoWalkSupport.h"

#include "gui/widgets/Checkbox.h"
#include "game/project/IProfileManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Orvex {
namespace DemoOptionsWalkTest_ {

using namespace DemoWalk;

TEST_F(DemoSwitchingTest, TheOptionsSwitchesShowTheirSettingByATickThatFollowsAClick) {
    ASSERT_TRUE(StartDemo());
    std::shared_ptr<IProfile> profile = GetProfileManager()->GetActiveProfile();
    ASSERT_NE(profile, nullptr);
    profile->SetVoiceoversEnabled(true);
    profile->SetTutorialEnabled(false);
    profile->SetLeftHandedMode(false);
    std::shared_ptr<CHierarchy> menu = m_project->GetCurrentHierarchy();
    const auto frames = [this] { RoadFrames(*m_project, 20); };
    ClickWidgetThroughInput(*m_project, menu->FindObject("Scene.OptionsButton"));
    frames();
    std::shared_ptr<CWidget> options = menu->GetTopDialog();
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->GetClassName(), "COptionsDialog");

    struct SSwitch {
        const char* name;
        std::function<bool()> setting;
    };
    const SSwitch switches[] = {
        {"Cursor", [&] { return profile->IsCustomCursor(); }},
        {"Voiceovers", [&] { return profile->AreVoiceoversEnabled(); }},
        {"Tutorial", [&] { return profile->IsTutorialEnabled(); }},
        {"LeftHanded", [&] { return profile->IsLeftHandedMode(); }},
    };
    // Full screen shows the project's mode; it is not switched here, where
    // there is no window.
    auto fullscreen = std::dynamic_pointer_cast<CCheckbox>(options->FindChild("Fullscreen"));
    ASSERT_NE(fullscreen, nullptr) << "a box with a tick";
    EXPECT_EQ(fullscreen->IsChecked(), m_project->IsFullscreen());
    for (const SSwitch& entry : switches) {
        SCOPED_TRACE(entry.name);
        auto box = std::dynamic_pointer_cast<CCheckbox>(options->FindChild(entry.name));
        ASSERT_NE(box, nullptr) << "a box with a tick";
        std::string tick;
        box->FindProperty("Mark Enabled Texture", "")->GetString(tick);
        EXPECT_FALSE(tick.empty());
        const bool before = entry.setting();
        EXPECT_EQ(box->IsChecked(), before);
        ClickWidgetThroughInput(*m_project, box);
        frames();
        EXPECT_EQ(box->IsChecked(), !before);
        EXPECT_EQ(entry.setting(), !before);
    }
    ClickWidgetThroughInput(*m_project, options->FindChild("Cancel"));
    frames();
    EXPECT_EQ(menu->GetTopDialog(), nullptr);
    EXPECT_TRUE(profile->AreVoiceoversEnabled());
    EXPECT_FALSE(profile->IsTutorialEnabled());
    EXPECT_FALSE(profile->IsLeftHandedMode());
    // Opened again, the ticks show the settings as they are.
    ClickWidgetThroughInput(*m_project, menu->FindObject("Scene.OptionsButton"));
    frames();
    ASSERT_EQ(menu->GetTopDialog(), options);
    for (const SSwitch& entry : switches) {
        auto box = std::dynamic_pointer_cast<CCheckbox>(options->FindChild(entry.name));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->IsChecked(), entry.setting()) << entry.name;
    }
}

// The back-to-menu question keeps its words inside a margin of its box, where
// they wrap.
TEST_F(DemoSwitchingTest, TheBackToMenuQuestionKeepsAMarginInsideItsBox) {
    ASSERT_TRUE(StartDemo());
    std::shared_ptr<CHierarchy> dialogs = m_project->GetDialogHierarchy(0);
    ASSERT_NE(dialogs, nullptr);
    auto box = SceneCast<CWidget>(dialogs->FindObject("Scene.BackToMenu"));
    auto text = SceneCast<CWidget>(dialogs->FindObject("Scene.BackToMenu.Text"));
    ASSERT_TRUE(box && text);
    const float margin = 24.0f;
    EXPECT_GE(text->GetPosition().x, margin);
    EXPECT_LE(text->GetPosition().x + text->GetWidth(), box->GetWidth() - margin);
    EXPECT_GE(text->GetPosition().y, margin / 2);
}

} // namespace DemoOptionsWalkTest_
} // namespace Orvex
