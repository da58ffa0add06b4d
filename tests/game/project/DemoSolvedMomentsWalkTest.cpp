// The demo's solved moments walked room by room: every mini-game behind a
// room's switchers is entered, shows its name at the top and nothing of its
// board under the HUD's help line, and is skipped through the HUD as a
// player would; it shows "Solved!" under its name, clear of its board, for
// the same readable time before its way back leaves, and back in the room
// its switcher wears the "Solved" mark. Every text shown on the way is one
// of the game's texts.
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "core/rtti/Log.h"
#include "game/zoom/MinigameSwitcher.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Label.h"
#include "minigames/framework/BaseMinigame.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace DemoSolvedMomentsWalkTest_ {

using namespace DemoWalk;

// A room of the demo and the ways that lead there from the mini-game hall
// (none for the puzzle room, which lies before it).
struct SRoomWalk {
    const char* room;
    // Each way: the switcher clicked and the room it leads to.
    std::vector<std::pair<const char*, const char*>> ways;
};

void PrintTo(const SRoomWalk& walk, std::ostream* out) { *out << walk.room; }

using DemoSolvedMoment::kReadableFrames;
using DemoSolvedMoment::kReadableSlackFrames;
using DemoSolvedMoment::Shown;

class DemoSolvedMomentsTest : public DemoSwitchingTest, public ::testing::WithParamInterface<SRoomWalk> {
protected:
    bool EnterTheRoom(const SRoomWalk& walk)
    {
        if (!EnterTheLighthouse())
            return false;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        if (std::string(walk.room) != "PuzzleRoom")
            TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        for (const auto& [click, room] : walk.ways)
            TakeStep({click, nullptr, room, true});
        return !::testing::Test::HasFatalFailure() && CurrentName(*m_project) == walk.room;
    }
    // Frames until the current hierarchy is another than the one named and
    // its fade-in is over; whether it changed.
    bool FollowTheSwitchFrom(const std::string& left)
    {
        int frame = 0;
        for (; frame < 300 && CurrentName(*m_project) == left; ++frame)
            m_project->Update(1.0 / 60);
        RoadFrames(*m_project, 60);
        return CurrentName(*m_project) != left;
    }
    // Reads every shown label of the current hierarchy (the location's and
    // the HUD's) as drawing it does, each text through the game's texts.
    void ReadTheShownLabels()
    {
        for (const auto& object : m_project->GetCurrentHierarchy()->CollectObjectsOfType(CBaseLabel::GetStaticTypeInfo()))
            if (auto label = SceneCast<CBaseLabel>(object); label && label->IsVisibleInHierarchy())
                (void)label->BuildShownText();
    }
    // The shown pieces of the game's scene that the HUD's help line at the
    // top covers by more than a few pixels; what spreads over the whole
    // picture (the scene's backdrop, a game as large as the screen), its
    // name above the line and "Solved!" aside.
    std::vector<std::string> UnderTheHelpLine()
    {
        auto help = SceneCast<CWidget>(m_project->GetHUDScene()->FindChild("MgHelp"));
        if (!help)
            return {"(no help line)"};
        return DemoSolvedMoment::CoveredBy(*m_project, DemoSolvedMoment::BoxOf(*help),
                                           m_project->GetCurrentHierarchy()->FindObject("Scene.Solved"));
    }
};

TEST_P(DemoSolvedMomentsTest, EveryGameShowsSolvedAsLongAndMarksItsDoor)
{
    const SRoomWalk& walk = GetParam();
    // The player reads the game's texts: every text the walk shows has one.
    UseTheGameTexts();
    ScopedLogCapture log;
    const auto missingTexts = [&log] {
        std::vector<std::string> missing;
        std::istringstream lines(log.Text());
        for (std::string line; std::getline(lines, line);)
            if (line.find("No text for the key") != std::string::npos)
                missing.push_back(line);
        return missing;
    };
    ASSERT_TRUE(EnterTheRoom(walk));
    std::vector<std::string> switchers;
    for (const auto& object :
         m_project->GetCurrentHierarchy()->CollectObjectsOfType(CMinigameSwitcher::GetStaticTypeInfo()))
        if (std::dynamic_pointer_cast<CMinigameSwitcher>(object))
            switchers.push_back(object->GetName());
    ASSERT_FALSE(switchers.empty());
    ReadTheShownLabels();
    for (const std::string& name : switchers) {
        SCOPED_TRACE(name);
        ClickThroughInput(*m_project, name);
        ASSERT_TRUE(FollowTheSwitchFrom(walk.room));
        const std::string game = CurrentName(*m_project);
        SCOPED_TRACE(game);
        auto minigame = SceneCast<CBaseMinigame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
        ASSERT_NE(minigame, nullptr);
        std::shared_ptr<CWidget> solved = CurrentWidget("Scene.Solved");
        ASSERT_NE(solved, nullptr) << "no \"Solved!\" in " << game;
        EXPECT_EQ(Shown(*solved), 0.0f);
        EXPECT_EQ(UnderTheHelpLine(), std::vector<std::string>{});
        ReadTheShownLabels();
        // Its name stands at the top.
        auto title = SceneCast<CLabel>(m_project->GetCurrentHierarchy()->FindObject("Scene.Name"));
        ASSERT_NE(title, nullptr) << "no title in " << game;
        EXPECT_TRUE(title->IsVisibleInHierarchy());
        EXPECT_FALSE(title->GetCaption().empty());

        SkipThroughTheHud(*m_project);
        for (int frame = 0; frame < 600 && !minigame->IsFinished(); ++frame)
            m_project->Update(1.0 / 60);
        // A game whose skip leaves the solving to the player (the
        // telescope's), or that starts only once the player has brought its
        // missing pieces (the typewriter's keys, the chapel's head), is
        // finished as its solving would finish it.
        if (!minigame->IsFinished()) {
            if (!minigame->IsActive())
                minigame->Start();
            minigame->Finish();
        }
        ASSERT_TRUE(minigame->IsFinished());
        // "Solved!" darkens nothing of the finished board: it stands clear
        // of every piece, button and label the game shows.
        EXPECT_EQ(DemoSolvedMoment::CoveredBy(*m_project, DemoSolvedMoment::BoxOf(*solved), solved),
                  std::vector<std::string>{});
        // From the finish until the way back starts to fade the game out.
        const int shownFrames = DemoSolvedMoment::FramesShownBeforeTheWayBack(*m_project, *solved, game);
        EXPECT_GE(shownFrames, kReadableFrames);
        EXPECT_LE(shownFrames, kReadableFrames + kReadableSlackFrames);
        solved.reset();
        minigame.reset();
        ASSERT_TRUE(FollowTheSwitchFrom(game));
        ASSERT_EQ(CurrentName(*m_project), walk.room);
        std::shared_ptr<CWidget> mark = CurrentWidget(("Scene." + name + "Solved").c_str());
        ASSERT_NE(mark, nullptr) << "no mark for " << name;
        EXPECT_TRUE(mark->IsVisibleFlagSet());
    }
    EXPECT_EQ(missingTexts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, DemoSolvedMomentsTest,
    ::testing::Values(SRoomWalk{"PuzzleRoom", {}}, SRoomWalk{"TilesRoom", {{"ToTilesRoom", "TilesRoom"}}},
                      SRoomWalk{"TilesRoom2", {{"ToTilesRoom2", "TilesRoom2"}}},
                      SRoomWalk{"LockRoom", {{"ToLockRoom", "LockRoom"}}},
                      SRoomWalk{"CodeRoom", {{"ToLockRoom", "LockRoom"}, {"ToCodeRoom", "CodeRoom"}}},
                      SRoomWalk{"PathsRoom", {{"ToPathsRoom", "PathsRoom"}}},
                      SRoomWalk{"GamesRoom", {{"ToGamesRoom", "GamesRoom"}}},
                      SRoomWalk{"GearsRoom", {{"ToGearsRoom", "GearsRoom"}}},
                      SRoomWalk{"GearsRoom2", {{"ToGearsRoom", "GearsRoom"}, {"ToGearsRoom2", "GearsRoom2"}}},
                      SRoomWalk{"SafeRoom", {{"ToSafeRoom", "SafeRoom"}}},
                      SRoomWalk{"WiresRoom", {{"ToWiresRoom", "WiresRoom"}}},
                      SRoomWalk{"BoardsRoom", {{"ToBoardsRoom", "BoardsRoom"}}},
                      SRoomWalk{"WorkshopRoom", {{"ToWorkshopRoom", "WorkshopRoom"}}}),
    [](const ::testing::TestParamInfo<SRoomWalk>& info) { return std::string(info.param.room); });

} // namespace DemoSolvedMomentsWalkTest_
} // namespace Orvex
