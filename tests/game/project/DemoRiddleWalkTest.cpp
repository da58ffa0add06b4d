// The demo's letter riddle walked by a player who reads the game's English
// texts: through the hall, the lock room and the code room into the
// riddle, whose letters are clicked until the row spells the answer.
#include "DemoWalkSupport.h"

#include "minigames/locks/RiddleMinigame.h"

#include <algorithm>

namespace Orvex {
namespace DemoRiddleWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingRiddleTest : public DemoSwitchingTest {
protected:
    // The walk, saved half-way when the case asks for it.
    void SpellTheAnswer();
};

TEST_F(DemoSwitchingRiddleTest, EachLetterIsClickedUntilTheRowSpellsTheAnswer) { SpellTheAnswer(); }

// The same with the game saved through the menu after the first letters
// and resumed: the letters come back as they were shown and the row is
// spelled to its end. A deal may show all but one letter right already;
// the click that rights that letter solves the riddle and leads away, so
// the game is saved before it at the latest.
using DemoRiddleHalfWayTest = THalfWaySaved<DemoSwitchingRiddleTest>;

TEST_P(DemoRiddleHalfWayTest, TheRiddleSavedHalfSpelledIsResumedAndSpelled) { SpellTheAnswer(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoRiddleHalfWayTest);

void DemoSwitchingRiddleTest::SpellTheAnswer() {
    UseTheGameTexts();
    auto game = EnterTheHallGame<CRiddleMinigame>({{"ToLockRoom", "LockRoom"}, {"ToCodeRoom", "CodeRoom"}},
                                                  "RiddlePuzzle", "Riddle");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    CProject& project = *m_project;
    // The question as the player reads it, and the answer it asks for.
    auto question = SceneCast<CLabel>(project.GetCurrentHierarchy()->FindObject("Scene.Question"));
    ASSERT_NE(question, nullptr);
    const std::string asked = GetEngineRoot()->GetLocaleSystem()->TranslateText(question->GetCaption().c_str());
    const bool clock = asked.find("hands and a face") != std::string::npos;
    EXPECT_TRUE(clock || asked.find("many keys") != std::string::npos) << asked;
    const std::string answer = clock ? "CLOCK" : "PIANO";
    std::string spelled;
    // The letters by name: a resumed game has letters of its own.
    std::vector<std::string> names;
    for (const auto& letter : game->GetLetters())
        if (letter->IsVisibleFlagSet())
            names.push_back(letter->GetName());
    ASSERT_EQ(names.size(), answer.size());
    const auto isWrong = [](const std::shared_ptr<CRiddleLetter>& letter) {
        return letter->Shown() != letter->m_letters[0];
    };
    bool saved = false;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::vector<std::shared_ptr<CRiddleLetter>> letters = game->GetLetters();
        const bool lastWrong = std::count_if(letters.begin(), letters.end(), isWrong) == 1 &&
                               std::any_of(letters.begin(), letters.end(),
                                           [&](const auto& each) { return each->GetName() == name && isWrong(each); });
        if (m_saveHalfWay && !saved && (spelled.size() == 2 || lastWrong)) {
            saved = true;
            std::vector<std::string> shown;
            for (const auto& letter : game->GetLetters())
                shown.push_back(letter->Shown());
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            std::vector<std::string> resumed;
            for (const auto& letter : game->GetLetters())
                resumed.push_back(letter->Shown());
            EXPECT_EQ(resumed, shown);
            EXPECT_FALSE(game->IsFinished());
        }
        std::shared_ptr<CRiddleLetter> letter;
        for (const auto& each : game->GetLetters())
            if (each->GetName() == name)
                letter = each;
        ASSERT_NE(letter, nullptr);
        const std::string right = letter->m_letters[0];
        for (int click = 0; click < CRiddleLetter::kCandidates && letter->Shown() != right; ++click) {
            EXPECT_FALSE(letter->m_locked);
            ClickWidgetThroughInput(project, letter);
            RoadFrames(project, 5);
        }
        EXPECT_EQ(letter->Shown(), right);
        spelled += letter->Shown();
    }
    EXPECT_EQ(spelled, answer);
    EXPECT_EQ(saved, m_saveHalfWay);
    RoadFrames(project, 30);
    EXPECT_TRUE(game->IsFinished());
    for (int frame = 0; frame < 300 && CurrentName(project) != "CodeRoom"; ++frame)
        project.Update(1.0 / 60);
    EXPECT_EQ(CurrentName(project), "CodeRoom");
}

} // namespace DemoRiddleWalkTest_
} // namespace Orvex
