// The demo's walk from the mini-game hall into the gears room, where the
// stepped-turn puzzles are solved as a player would, through the input
// queue: the lantern's parts clicked home, the fish rings turned home by
// their four buttons, the starfish clicked until every pair of gem windows
// matches, and the gears clicked until every picture strip tells the story.
// Each finish leads back to the gears room.
#include "DemoWalkSupport.h"

#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/gears/FishMinigame.h"
#include "minigames/gears/GearsAndStoryMinigame.h"
#include "minigames/gears/LanternMinigame.h"
#include "minigames/gears/StarfishMinigame.h"

#include <gtest/gtest.h>

#include <string>

namespace Orvex {
namespace {

using namespace DemoWalk;

// Holds each puzzle's walk as a member function, so that the plain cases and the half-way suite
// derived from this class run the same steps and differ by m_saveHalfWay. A walk enters its game,
// clicks it to the end and hands it to ExpectFinishedAndBackIn. The walks return void because a
// failed ASSERT leaves the function it stands in.
class DemoSwitchingStepTurnsTest : public DemoSwitchingTest {
protected:
    // A failed entry reaches the walk as a null game, so every walk checks the result before using
    // it.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheGearsGame(const char* switcher, const char* hierarchy) {
        return EnterTheGearsRoomGame<TGame>(switcher, hierarchy, m_input);
    }
    // A click at the point, then frames (at most four seconds) until the
    // object has nothing left to animate.
    template <class TObject>
    void ClickAndWait(TObject& object, const vec2& at) {
        // m_input is dereferenced here, so a walk has to enter its game before its first click.
        RoadClick(*m_project, *m_input, at);
        float remaining = 0.0f;
        // The loop stops at the first frame without animation, so a short turn costs few frames.
        // The check below it tells a turn that came to rest from one that ran out of the 240
        // frames.
        for (int frame = 0; frame < 240 && object.IsAnimating(remaining); ++frame)
            RoadFrames(*m_project, 1);
        EXPECT_FALSE(object.IsAnimating(remaining)) << object.GetName();
    }
    // The walks, saved half-way when the case asks for it.
    void ClickTheLanternHome();
    void TurnTheFishRingsHome();
    void MatchTheStarfish();
    void TellTheStory();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingStepTurnsTest, TheLanternsPartsAreClickedHomeAndTheFinishLeadsBack) { ClickTheLanternHome(); }

TEST_F(DemoSwitchingStepTurnsTest, TheFishRingsAreTurnedHomeByTheirButtonsAndTheFinishLeadsBack) {
    TurnTheFishRingsHome();
}

TEST_F(DemoSwitchingStepTurnsTest, TheStarfishAreTurnedUntilEveryPairMatchesAndTheFinishLeadsBack) {
    MatchTheStarfish();
}

TEST_F(DemoSwitchingStepTurnsTest, TheGearsRollTheStripsUntilTheStoryIsToldAndTheFinishLeadsBack) { TellTheStory(); }

// The same with the game saved through the menu part-way and resumed.
using DemoStepTurnsHalfWayTest = THalfWaySaved<DemoSwitchingStepTurnsTest>;

TEST_P(DemoStepTurnsHalfWayTest, TheLanternSavedWithAPartHomeIsResumedAndClickedHome) { ClickTheLanternHome(); }

TEST_P(DemoStepTurnsHalfWayTest, TheFishRingsSavedWithARingHomeAreResumedAndTurnedHome) { TurnTheFishRingsHome(); }

TEST_P(DemoStepTurnsHalfWayTest, TheStarfishSavedAfterTheFirstClickAreResumedAndMatched) { MatchTheStarfish(); }

TEST_P(DemoStepTurnsHalfWayTest, TheStorySavedHalfRolledIsResumedAndTold) { TellTheStory(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoStepTurnsHalfWayTest);

void DemoSwitchingStepTurnsTest::ClickTheLanternHome() {
    auto game = EnterTheGearsGame<CLanternMinigame>("LanternPuzzle", "Lantern");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetParts().size(), 3u);
    // A copy of the list, so that clearing it before the save leaves the game's own list alone.
    std::vector<std::shared_ptr<CLanternPart>> parts = game->GetParts();
    for (const auto& part : parts)
        EXPECT_NE(part->m_currentPosition, 0) << part->GetName() << " starts away from home";
    for (size_t i = 0; i < parts.size(); ++i) {
        // At i == 1 the first part is already home and the other two have not had their own
        // clicks, so the save holds a mixed state.
        if (m_saveHalfWay && i == 1) {
            std::vector<int32_t> positions;
            for (const auto& part : parts)
                positions.push_back(part->m_currentPosition);
            // The test's pointers to the parts are dropped before the game is left; the positions
            // were copied as plain numbers and outlive them.
            parts.clear();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            parts = game->GetParts();
            ASSERT_EQ(parts.size(), positions.size());
            for (size_t j = 0; j < parts.size(); ++j)
                EXPECT_EQ(parts[j]->m_currentPosition, positions[j]) << parts[j]->GetName();
            EXPECT_FALSE(game->IsFinished());
        }
        // Bound after the half-way block, which replaces the contents of the list; a reference
        // taken before it would dangle.
        const auto& part = parts[i];
        // A part that is already home gets no click, and one that never comes home stops after
        // six, so that the check below reports it instead of the loop running on.
        for (int click = 0; click < 6 && part->m_currentPosition != 0; ++click)
            ClickAndWait(*part, part->GetWorldPosition());
    }
    // All parts are checked again at the end, which also catches an earlier part moved by a later
    // one's clicks.
    for (const auto& part : parts)
        EXPECT_EQ(part->m_currentPosition, 0) << part->GetName();
    ExpectFinishedAndBackIn(*game, "GearsRoom", 120);
}

void DemoSwitchingStepTurnsTest::TurnTheFishRingsHome() {
    auto game = EnterTheGearsGame<CFishMinigame>("FishRingsPuzzle", "FishRings");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_FALSE(game->IsSolved());
    const struct {
        CFishMinigame::ERing ring;
        const char* button;
    } rings[] = {{CFishMinigame::kOutmost, "Scene.TurnOutmost"},
                 {CFishMinigame::kOuter, "Scene.TurnOuter"},
                 {CFishMinigame::kInner, "Scene.TurnInner"},
                 {CFishMinigame::kInmost, "Scene.TurnInmost"}};
    for (const auto& step : rings) {
        // The address tells the second entry, which works because step is a reference into the
        // array; a copy would never compare equal and the save would be skipped. By then the
        // outmost ring has been turned home.
        if (m_saveHalfWay && &step == &rings[1]) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            EXPECT_TRUE(game->IsRingHome(game->Ring(CFishMinigame::kOutmost)));
            EXPECT_FALSE(game->IsFinished());
        }
        // Looked up afresh for each ring and after the resume, so that the button belongs to the
        // hierarchy now shown.
        auto button = CurrentWidget(step.button);
        ASSERT_NE(button, nullptr) << step.button;
        // A finished game ends the clicking too, whatever its rings then report. The wait is on
        // the game, not on the button clicked.
        for (int click = 0; click < 8 && !game->IsFinished() && !game->IsRingHome(game->Ring(step.ring)); ++click)
            ClickAndWait(*game, MiddleOf(*button));
        EXPECT_TRUE(game->IsFinished() || game->IsRingHome(game->Ring(step.ring))) << step.button;
    }
    ExpectFinishedAndBackIn(*game, "GearsRoom", 120);
}

void DemoSwitchingStepTurnsTest::MatchTheStarfish() {
    auto game = EnterTheGearsGame<CStarfishMinigame>("StarfishPuzzle", "Starfish");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    // Captures game by reference, so after HalfWay has replaced it the same lambda finds the
    // starfish of the resumed game.
    auto star = [&](const char* name) { return SceneCast<CStarfishObject>(game->FindChild(name)); };
    ASSERT_TRUE(star("Left") && star("Middle") && star("Right"));
    EXPECT_EQ(star("Left")->m_currentGem, 2);
    EXPECT_EQ(star("Middle")->m_currentGem, 4);
    EXPECT_EQ(star("Right")->m_currentGem, 1);
    // Each click lowers a starfish's state by one: all three to state 1.
    ClickAndWait(*star("Left"), star("Left")->GetWorldPosition());
    if (m_saveHalfWay) {
        // Copied as numbers before the game is replaced: with Left clicked once from 2, they
        // should be 1, 4 and 1.
        const int32_t gems[] = {star("Left")->m_currentGem, star("Middle")->m_currentGem, star("Right")->m_currentGem};
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(star("Left") && star("Middle") && star("Right"));
        EXPECT_EQ(star("Left")->m_currentGem, gems[0]);
        EXPECT_EQ(star("Middle")->m_currentGem, gems[1]);
        EXPECT_EQ(star("Right")->m_currentGem, gems[2]);
    }
    // Middle goes 4, 3, 2, 1, while Right starts at 1 and needs no click. The check before each
    // click shows that the game does not finish early.
    for (int click = 0; click < 3; ++click) {
        EXPECT_FALSE(game->IsFinished());
        ClickAndWait(*star("Middle"), star("Middle")->GetWorldPosition());
    }
    // The windows are read before the walk back to the gears room, while the game's scene is still
    // the current one.
    for (const char* name : {"N1a", "N1b", "N2a", "N2b", "N3a", "N3b"}) {
        auto window = SceneCast<CStarfishNotifier>(game->FindChild(name));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(window->IsMatched()) << name;
    }
    ExpectFinishedAndBackIn(*game, "GearsRoom", 120);
}

void DemoSwitchingStepTurnsTest::TellTheStory() {
    auto game = EnterTheGearsGame<CGearsAndStoryMinigame>("StoryPuzzle", "GearsAndStory");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    ASSERT_EQ(game->GetStoryParts().size(), 3u);
    auto gear = [&](const char* name) { return SceneCast<CGearGAS>(game->FindChild(name)); };
    ASSERT_TRUE(gear("Gear1") && gear("Gear2") && gear("Gear3"));
    // The first gear rolls all three strips, the second the last two, the
    // third its own: twice, once and once.
    int clicks = 0;
    // With the last click on Gear3 below, the first strip rolls 2 times, the second 2 + 1 = 3 and
    // the third 2 + 1 + 1 = 4.
    for (const char* name : {"Gear1", "Gear1", "Gear2"}) {
        // The counter reads 0, 1, 2 over the three passes, so the save comes after both clicks on
        // Gear1 and before Gear2. Without a half-way save the short circuit leaves it at 0.
        if (m_saveHalfWay && clicks++ == 2) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetStoryParts().size(), 3u);
            ASSERT_TRUE(gear("Gear1") && gear("Gear2") && gear("Gear3"));
        }
        EXPECT_FALSE(game->IsFinished()) << name;
        auto turned = gear(name);
        ClickAndWait(*turned, turned->GetWorldPosition());
        // The gear may come to rest before the strips do. Story3 is waited for as well, at most
        // two seconds, so that the next click does not meet a rolling strip.
        auto last = SceneCast<CStoryPartGAS>(game->FindChild("Story3"));
        float remaining = 0.0f;
        for (int frame = 0; frame < 120 && last->IsAnimating(remaining); ++frame)
            RoadFrames(*m_project, 1);
    }
    // Gear3 stands outside the loop because its click is the one that finishes the game; up to
    // here the story must still be untold.
    EXPECT_FALSE(game->IsFinished());
    ClickAndWait(*gear("Gear3"), gear("Gear3")->GetWorldPosition());
    ExpectFinishedAndBackIn(*game, "GearsRoom", 120);
}

} // namespace
} // namespace Orvex
