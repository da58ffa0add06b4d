// The demo's solved moments walked room by room: every game behind a
// room's doors is entered, shows its name at the top and nothing of its
// board under the HUD's help line, and is played to its end as a player
// would: a mini-game skipped through the HUD, a hidden-object round's
// things clicked in its scene. It shows "Solved!" under its name, clear of
// its board, for the same readable time before its way back leaves, and
// back in the room its door wears the "Solved" mark. A mini-game's skip
// button leaves sliding to the right edge, as it came. An achievement
// presented as the game opens and as it ends hides neither its name, its
// help line nor its "Solved!". Every room with a game door is walked, and
// every text shown on the way is one of the game's texts.
#include "DemoSolvedMoment.h"
#include "DemoWalkSupport.h"

#include "core/rtti/Log.h"
#include "game/hiddenobject/HOItem.h"
#include "game/project/ProjectGameContent.h"
#include "game/project/ProjectParts.h"
#include "game/zoom/HOSwitcher.h"
#include "game/zoom/MinigameSwitcher.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Label.h"
#include "minigames/framework/BaseMinigame.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The rooms walked, with their ways from the hall.
const std::vector<SRoomWalk>& RoomWalks() {
    static const std::vector<SRoomWalk> walks = {
        {"PuzzleRoom", {}},
        {"TilesRoom", {{"ToTilesRoom", "TilesRoom"}}},
        {"TilesRoom2", {{"ToTilesRoom2", "TilesRoom2"}}},
        {"LockRoom", {{"ToLockRoom", "LockRoom"}}},
        {"CodeRoom", {{"ToLockRoom", "LockRoom"}, {"ToCodeRoom", "CodeRoom"}}},
        {"PathsRoom", {{"ToPathsRoom", "PathsRoom"}}},
        {"GamesRoom", {{"ToGamesRoom", "GamesRoom"}}},
        {"GamesRoom2", {{"ToGamesRoom", "GamesRoom"}, {"ToGamesRoom2", "GamesRoom2"}}},
        {"GearsRoom", {{"ToGearsRoom", "GearsRoom"}}},
        {"GearsRoom2", {{"ToGearsRoom", "GearsRoom"}, {"ToGearsRoom2", "GearsRoom2"}}},
        {"SafeRoom", {{"ToSafeRoom", "SafeRoom"}}},
        {"WiresRoom", {{"ToWiresRoom", "WiresRoom"}}},
        {"BoardsRoom", {{"ToBoardsRoom", "BoardsRoom"}}},
        {"WorkshopRoom", {{"ToWorkshopRoom", "WorkshopRoom"}}}};
    return walks;
}

// A game's door: a mini-game switcher or a hidden-object switcher.
bool IsGameDoor(const std::shared_ptr<IHierarchyObject>& object) {
    return std::dynamic_pointer_cast<CMinigameSwitcher>(object) || std::dynamic_pointer_cast<CHOSwitcher>(object);
}

// The names of the hierarchy's game doors, in its order.
std::vector<std::string> GameDoorsOf(CHierarchy& hierarchy) {
    std::vector<std::string> doors;
    for (const auto& object : hierarchy.CollectObjectsOfType(IHierarchySwitcher::GetClassInfo()))
        if (IsGameDoor(object))
            doors.push_back(object->GetName());
    return doors;
}

using DemoSolvedMoment::kReadableFrames;
using DemoSolvedMoment::kReadableSlackFrames;
using DemoSolvedMoment::Shown;

class DemoSolvedMomentsTest : public DemoSwitchingTest, public ::testing::WithParamInterface<SRoomWalk> {
protected:
    bool EnterTheRoom(const SRoomWalk& walk) {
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
    bool FollowTheSwitchFrom(const std::string& left) {
        int frame = 0;
        for (; frame < 300 && CurrentName(*m_project) == left; ++frame)
            m_project->Update(1.0 / 60);
        RoadFrames(*m_project, 60);
        return CurrentName(*m_project) != left;
    }
    // Reads every shown label of the current hierarchy (the location's and
    // the HUD's) as drawing it does, each text through the game's texts.
    void ReadTheShownLabels() {
        for (const auto& object :
             m_project->GetCurrentHierarchy()->CollectObjectsOfType(CBaseLabel::GetStaticTypeInfo()))
            if (auto label = SceneCast<CBaseLabel>(object); label && label->IsVisibleInHierarchy())
                (void)label->BuildShownText();
    }
    // The shown pieces of the game's scene that the HUD's help line at the
    // top covers by more than a few pixels; what spreads over the whole
    // picture (the scene's backdrop, a game as large as the screen), its
    // name above the line and "Solved!" aside.
    std::vector<std::string> UnderTheHelpLine() {
        auto help = SceneCast<CWidget>(m_project->GetHUDScene()->FindChild("MgHelp"));
        if (!help)
            return {"(no help line)"};
        return DemoSolvedMoment::CoveredBy(*m_project, DemoSolvedMoment::BoxOf(*help),
                                           m_project->GetCurrentHierarchy()->FindObject("Scene.Solved"));
    }
};

TEST_P(DemoSolvedMomentsTest, EveryGameShowsSolvedAsLongAndMarksItsDoor) {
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
    const std::vector<std::string> doors = GameDoorsOf(*m_project->GetCurrentHierarchy());
    ASSERT_FALSE(doors.empty());
    std::shared_ptr<CAchievementContainer> achievements = DemoSolvedMoment::Achievements(*m_project);
    ASSERT_NE(achievements, nullptr);
    ReadTheShownLabels();
    for (const std::string& name : doors) {
        SCOPED_TRACE(name);
        const bool round = std::dynamic_pointer_cast<CHOSwitcher>(FindSwitcher(*m_project, name)) != nullptr;
        ClickThroughInput(*m_project, name);
        ASSERT_TRUE(FollowTheSwitchFrom(walk.room));
        const std::string game = CurrentName(*m_project);
        SCOPED_TRACE(game);
        std::shared_ptr<CWidget> solved = CurrentWidget("Scene.Solved");
        ASSERT_NE(solved, nullptr) << "no \"Solved!\" in " << game;
        EXPECT_EQ(Shown(*solved), 0.0f);
        ReadTheShownLabels();
        // Its name stands at the top.
        auto title = SceneCast<CLabel>(m_project->GetCurrentHierarchy()->FindObject("Scene.Name"));
        ASSERT_NE(title, nullptr) << "no title in " << game;
        EXPECT_TRUE(title->IsVisibleInHierarchy());
        EXPECT_FALSE(title->GetCaption().empty());
        // An achievement earned as the game opens comes in beside its name
        // and its help line.
        DemoSolvedMoment::SPresentationWatch opening;
        achievements->DebugPresentFirstAchievement();
        for (int frame = 0; frame < 60; ++frame) {
            m_project->Update(1.0 / 60);
            opening.Look(*m_project);
        }
        EXPECT_GT(opening.framesPresented, 0) << "the achievement shows";
        EXPECT_EQ(opening.hidden, std::vector<std::string>{});

        std::shared_ptr<CBaseMinigame> minigame;
        std::shared_ptr<CHOInventory> inventory;
        if (round) {
            // The round's things clicked in its scene, a moment apart.
            inventory = SceneCast<CHOInventory>(CurrentWidget("Scene.Inventory"));
            ASSERT_NE(inventory, nullptr);
            std::shared_ptr<CHierarchy> scene = m_project->GetCurrentHierarchy();
            for (const auto& object : scene->CollectObjectsOfType(CHOItem::GetStaticTypeInfo())) {
                auto item = SceneCast<CHOItem>(object);
                if (!item || item->IsItemFound() || !item->IsVisibleInHierarchy())
                    continue;
                ClickWidgetThroughInput(*m_project, item);
                RoadFrames(*m_project, 20);
            }
        } else {
            minigame = SceneCast<CBaseMinigame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
            ASSERT_NE(minigame, nullptr);
            EXPECT_EQ(UnderTheHelpLine(), std::vector<std::string>{});
            SkipThroughTheHud(*m_project);
            for (int frame = 0; frame < 600 && !minigame->IsFinished(); ++frame)
                m_project->Update(1.0 / 60);
            // A game whose skip leaves the solving to the player (the
            // telescope's), or that starts only once the player has brought
            // its missing pieces (the typewriter's keys, the chapel's head),
            // is finished as its solving would finish it.
            if (!minigame->IsFinished()) {
                if (!minigame->IsActive())
                    minigame->Start();
                minigame->Finish();
            }
            ASSERT_TRUE(minigame->IsFinished());
        }
        // An achievement earned as the game ends: it hides nothing of its
        // end while both show.
        DemoSolvedMoment::SPresentationWatch ending;
        achievements->DebugPresentFirstAchievement();
        DemoSolvedMoment::SSkipWatch skip;
        const auto look = [&] {
            ending.Look(*m_project);
            skip.Look(*m_project);
        };
        // From the finish until the way back starts to fade the game out.
        const int shownFrames =
            round ? DemoSolvedMoment::FramesShownAfterTheRoundEnds(*m_project, *inventory, *solved, game, look)
                  : DemoSolvedMoment::FramesShownBeforeTheWayBack(*m_project, *solved, game, look);
        EXPECT_GE(shownFrames, kReadableFrames);
        EXPECT_LE(shownFrames, kReadableFrames + kReadableSlackFrames);
        EXPECT_GT(ending.framesPresented, 0) << "the achievement shows";
        EXPECT_EQ(ending.hidden, std::vector<std::string>{});
        if (!round)
            skip.ExpectASlideOut();
        // "Solved!" darkens nothing of the finished board: it stands clear
        // of every piece, button and label the game shows.
        EXPECT_EQ(DemoSolvedMoment::CoveredBy(*m_project, DemoSolvedMoment::BoxOf(*solved), solved),
                  std::vector<std::string>{});
        solved.reset();
        minigame.reset();
        inventory.reset();
        ASSERT_TRUE(FollowTheSwitchFrom(game));
        ASSERT_EQ(CurrentName(*m_project), walk.room);
        std::shared_ptr<CWidget> mark = CurrentWidget(("Scene." + name + "Solved").c_str());
        ASSERT_NE(mark, nullptr) << "no mark for " << name;
        EXPECT_TRUE(mark->IsVisibleFlagSet());
    }
    EXPECT_EQ(missingTexts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rooms, DemoSolvedMomentsTest, ::testing::ValuesIn(RoomWalks()),
                         [](const ::testing::TestParamInfo<SRoomWalk>& info) { return std::string(info.param.room); });

// Every location of the demo's game content that holds a game door is one
// of the rooms walked above, so that a new room's games show their end too.
TEST_F(DemoSwitchingTest, EveryRoomWithAGameDoorIsWalkedForItsSolvedMoments) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::shared_ptr<CProject_Location>> locations;
    std::vector<std::shared_ptr<IHierarchyObject>> open = {m_project->GetGameContent()};
    while (!open.empty()) {
        std::shared_ptr<IHierarchyObject> node = open.back();
        open.pop_back();
        if (!node)
            continue;
        if (auto location = std::dynamic_pointer_cast<CProject_Location>(node))
            locations.push_back(location);
        for (int i = 0; i < node->GetChildCount(); ++i)
            open.push_back(node->GetChild(i));
    }
    ASSERT_GE(locations.size(), RoomWalks().size());
    int doors = 0;
    for (const auto& location : locations) {
        SCOPED_TRACE(location->GetName());
        std::shared_ptr<CHierarchy> hierarchy = m_project->GetHierarchyForEntry(location);
        ASSERT_NE(hierarchy, nullptr);
        const size_t found = GameDoorsOf(*hierarchy).size();
        doors += static_cast<int>(found);
        const bool walked = std::any_of(RoomWalks().begin(), RoomWalks().end(),
                                        [&](const SRoomWalk& walk) { return walk.room == location->GetName(); });
        EXPECT_TRUE(found == 0 || walked) << found << " game doors in a room no walk enters";
    }
    EXPECT_GE(doors, 74);
}

} // namespace DemoSolvedMomentsWalkTest_
} // namespace Orvex
