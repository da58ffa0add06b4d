// The demo's mini-games saved while they run and read back: the game loaded
// through the menu, every mini-game location of the content started where
// it lies, played a moment, saved in each form (document and binary), let
// go, and read into a fresh hierarchy of the project, entered there as a
// saved game is: it runs on as it was left, each of its handlers connected
// once, and its skip finishes it.
#include "DemoWalkSupport.h"

#include "game/project/ProjectGameContent.h"
#include "game/project/ProjectParts.h"
#include "minigames/framework/BaseMinigame.h"
#include "scene/hierarchy/SavedForms.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Orvex {
namespace DemoReloadWalkTest_ {

using namespace DemoWalk;

class DemoReloadWalkTest : public DemoSwitchingTest {
protected:
    // The content's mini-game entries, in the content's order.
    static void CollectMiniGames(const std::shared_ptr<IHierarchyObject>& node,
                                 std::vector<std::shared_ptr<CProject_MiniGame>>& found) {
        if (!node)
            return;
        if (auto entry = std::dynamic_pointer_cast<CProject_MiniGame>(node))
            found.push_back(entry);
        for (int i = 0; i < node->GetChildCount(); ++i)
            CollectMiniGames(node->GetChild(i), found);
    }
    static std::shared_ptr<CBaseMinigame> GameOf(CHierarchy& hierarchy) {
        return SceneCast<CBaseMinigame>(hierarchy.FindObject("Scene.Game"));
    }
    void Frames(CHierarchy& hierarchy, int count) {
        for (int frame = 0; frame < count; ++frame)
            hierarchy.Update(1.0f / 60.0f);
    }
};

TEST_F(DemoReloadWalkTest, EveryMiniGameSavedWhileItRunsPlaysOnAfterTheLoadInBothSavedForms) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    ASSERT_FALSE(HasFatalFailure());
    CProject& project = *m_project;
    std::vector<std::shared_ptr<CProject_MiniGame>> entries;
    CollectMiniGames(project.GetGameContent(), entries);
    ASSERT_GE(entries.size(), 60u);

    // The games whose skip ends only in the current location (the view's
    // pan, the heads' walk): they are let go unfinished here.
    const std::vector<std::string> skipNeedsTheLocation = {"TelescopeGame", "Chapel"};
    int played = 0;
    int running = 0;
    for (const std::shared_ptr<CProject_MiniGame>& entry : entries) {
        SCOPED_TRACE(entry->GetName());
        std::shared_ptr<CHierarchy> hierarchy = project.GetHierarchyForEntry(entry);
        ASSERT_NE(hierarchy, nullptr);
        std::shared_ptr<CBaseMinigame> game = GameOf(*hierarchy);
        if (!game)
            continue;
        ++played;
        // Started where it lies, as the game's start action starts it, and
        // played a moment.
        game->Start();
        Frames(*hierarchy, 30);
        // (A board laid solved by its level finishes as it starts.)
        if (!game->IsActive()) {
            EXPECT_TRUE(game->IsFinished());
            continue;
        }
        ++running;
        EXPECT_EQ(SavedForms::DoubledHandlers(hierarchy->GetRoot()), std::vector<std::string>{});

        // Saved in both forms; the location is let go before a save is
        // read, as when the game is loaded again.
        const std::vector<uint8_t> saved[] = {SavedForms::Save(*hierarchy, SavedForms::EForm::Document),
                                              SavedForms::Save(*hierarchy, SavedForms::EForm::Binary)};
        hierarchy->Deactivate();
        hierarchy->Unload();
        for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
            SCOPED_TRACE(SavedForms::NameOf(form));
            const std::vector<uint8_t>& bytes = saved[form == SavedForms::EForm::Document ? 0 : 1];
            auto fresh = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
            ASSERT_NE(fresh, nullptr);
            fresh->SetProject(m_project);
            SavedForms::Load(*fresh, bytes, form);
            std::shared_ptr<CBaseMinigame> again = GameOf(*fresh);
            ASSERT_NE(again, nullptr);
            EXPECT_TRUE(again->IsActive());
            EXPECT_FALSE(again->IsFinished());
            // Entered as a saved game's location is: set up again as a
            // restore, running without a new start.
            fresh->Activate();
            fresh->Enter();
            EXPECT_FALSE(again->IsFirstTimeInitialized());
            EXPECT_TRUE(again->IsActive());
            Frames(*fresh, 30);
            EXPECT_EQ(SavedForms::DoubledHandlers(fresh->GetRoot()), std::vector<std::string>{});
            // Its skip finishes it.
            again->Skip();
            for (int frame = 0; frame < 600 && !again->IsFinished(); ++frame)
                Frames(*fresh, 1);
            if (std::find(skipNeedsTheLocation.begin(), skipNeedsTheLocation.end(), entry->GetName()) ==
                skipNeedsTheLocation.end()) {
                EXPECT_TRUE(again->IsFinished());
            }
            fresh->Leave();
            fresh->Deactivate();
            fresh->Unload();
        }
    }
    EXPECT_GE(played, 60);
    EXPECT_GE(running, 60);
}

} // namespace DemoReloadWalkTest_
} // namespace Orvex
