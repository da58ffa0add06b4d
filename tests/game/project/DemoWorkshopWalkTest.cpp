// The demo's workshop room walked by a player: through the mini-game hall's
// door into the workshop and on into each of its puzzles (the statue, the
// chapel heads, the separate discs), each solved through the input service
// until it finishes, shows its mark in the room and leads back there.
#include "DemoWalkSupport.h"

#include "minigames/framework/MinigameObject.h"
#include "minigames/framework/SegmentGeometry.h"
#include "minigames/tiles/ChapelMinigame.h"
#include "minigames/tiles/SeparateMinigame.h"
#include "minigames/tiles/StatueMinigame.h"

#include <string>

namespace Orvex {
namespace DemoWorkshopWalkTest_ {

using namespace DemoWalk;

class DemoSwitchingWorkshopTest : public DemoSwitchingTest {
protected:
    template <class TGame>
    std::shared_ptr<TGame> EnterTheWorkshopGame(const char* switcher, const char* hierarchy) {
        auto game = EnterTheHallGame<TGame>("ToWorkshopRoom", "WorkshopRoom", switcher, hierarchy);
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return game;
    }
    // The discs dragged out of their clump, the game saved half-way when
    // the case asks for it; the closing scenario's end and the way back.
    void DragTheDiscsApart();
    // Back in the workshop room with the puzzle's mark shown.
    void ExpectBackWithTheMark(const char* mark) {
        ASSERT_TRUE(BackInTheRoom("WorkshopRoom"));
        auto shown =
            SceneCast<CHierarchyObject2D>(m_project->GetCurrentHierarchy()->FindObject(std::string("Scene.") + mark));
        ASSERT_NE(shown, nullptr) << mark;
        EXPECT_TRUE(shown->IsVisibleFlagSet()) << mark;
    }
    std::shared_ptr<CNewInput> m_input;
};

// Each fragment dragged from the tray onto its place on the plinth.
TEST_F(DemoSwitchingWorkshopTest, TheStatueIsPutTogetherByDrags) {
    auto game = EnterTheWorkshopGame<CStatueMinigame>("StatuePuzzle", "Statue");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    EXPECT_TRUE(game->IsActive());
    RoadFrames(project, 2);
    for (const char* name : {"Head", "Torso", "Base"}) {
        auto piece = SceneCast<CStatueObject>(game->FindChild(name));
        auto place = SceneCast<CStatueObjectSlot>(game->FindChild(std::string(name) + "Place"));
        ASSERT_TRUE(piece && place) << name;
        EXPECT_EQ(piece->GetStartSlot(), SceneCast<CStatueObjectSlot>(game->FindChild(std::string(name) + "Home")))
            << name << " lies in the tray";
        ASSERT_FALSE(game->IsFinished());
        RoadDrag(project, *m_input, piece->GetWorldPosition(), place->GetWorldPosition());
        RoadFrames(project, 2);
        EXPECT_EQ(place->GetCurObject(), piece) << name;
    }
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark("StatuePuzzleSolved");
}

// The lost head put into its niche, then every head picked and put by
// clicks onto the niche standing where it belongs.
TEST_F(DemoSwitchingWorkshopTest, TheChapelHeadsAreSetRightByClicks) {
    auto game = EnterTheWorkshopGame<CChapelMinigame>("ChapelPuzzle", "Chapel");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_EQ(game->GetPlaces().size(), 4u);
    EXPECT_FALSE(game->IsAnyCorrect()) << "the first entry mixes the heads";
    auto lost = game->FindElement(game->FindChild("Head4"));
    ASSERT_TRUE(lost);
    EXPECT_TRUE(lost->IsEmpty()) << "one head is missing";
    auto found = CurrentWidget("Scene.FoundHead");
    ASSERT_NE(found, nullptr);
    // The head lies turned on the floor: a click on its picture's middle.
    RoadClick(project, *m_input, found->LocalToWorld(vec2{found->GetWidth() / 2, found->GetHeight() / 2}, true));
    RoadFrames(project, 2);
    EXPECT_FALSE(lost->IsEmpty()) << "the head is in its niche";
    auto middle = [](const CHeadElement& element) {
        auto object = element.GetOwner();
        return object->LocalToWorld(vec2{object->GetWidth() / 2, object->GetHeight() / 2}, true);
    };
    auto standingAt = [&](const vec2& position) -> std::shared_ptr<CHeadElement> {
        for (const auto& element : game->GetPlaces())
            if (DistanceBetween(element->GetPosition(), position) < 1.0f)
                return element;
        return nullptr;
    };
    for (int guard = 0; guard < 20 && !game->IsFinished(); ++guard) {
        std::shared_ptr<CHeadElement> carried = game->GetCarried();
        std::shared_ptr<CHeadElement> target;
        if (!carried) {
            for (const auto& element : game->GetPlaces())
                if (!element->IsCorrect() && !element->IsEmpty()) {
                    target = element;
                    break;
                }
        } else {
            target = standingAt(carried->GetOwner()->GetSavedPosition());
        }
        if (!target)
            break;
        RoadClick(project, *m_input, middle(*target));
        RoadFrames(project, 30);
    }
    RoadFrames(project, 10);
    EXPECT_TRUE(game->IsFinished());
    ExpectBackWithTheMark("ChapelPuzzleSolved");
}

// The discs dragged out of their clump one after another, the topmost
// first, to three places far apart inside the area; the frames then run
// until the closing scenario has ended.
TEST_F(DemoSwitchingWorkshopTest, TheSeparateDiscsAreDraggedApart) { DragTheDiscsApart(); }

// The same with the game saved through the menu after the first disc and
// resumed: the other discs are dragged out, fade and finish the game.
using DemoSeparateHalfWayTest = THalfWaySaved<DemoSwitchingWorkshopTest>;

TEST_P(DemoSeparateHalfWayTest, TheSeparateDiscsSavedAfterTheFirstAreResumedAndDraggedApart) { DragTheDiscsApart(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoSeparateHalfWayTest);

void DemoSwitchingWorkshopTest::DragTheDiscsApart() {
    auto game = EnterTheWorkshopGame<CSeparateMinigame>("SeparatePuzzle", "Separate");
    ASSERT_NE(game, nullptr);
    CProject& project = *m_project;
    ASSERT_EQ(game->m_floatingObjects.size(), 3u);
    EXPECT_EQ(game->m_floatSpeed, 20.0f) << "the demo's discs drift slowly";
    RoadFrames(project, 30);
    for (const auto& entry : game->m_floatingObjects) {
        auto disc = entry.lock();
        ASSERT_TRUE(disc);
        EXPECT_FALSE(disc->IsMarkedSeparated()) << disc->GetName() << " starts in the clump";
        EXPECT_EQ(disc->GetChildCount(), 2) << "its two faders";
    }
    const vec2 places[] = {{490, 390}, {760, 280}, {760, 500}};
    for (int k = 2; k >= 0; --k) {
        if (k == 1 && m_saveHalfWay) {
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        }
        auto disc = game->m_floatingObjects[static_cast<size_t>(k)].lock();
        RoadDragThrough(project, *m_input, {disc->GetWorldPosition(), places[k]});
        RoadFrames(project, 10);
    }
    for (int frame = 0; frame < 600 && !game->IsFinished(); ++frame)
        RoadFrames(project, 1);
    EXPECT_TRUE(game->IsFinished());
    for (const auto& entry : game->m_floatingObjects)
        EXPECT_TRUE(entry.lock()->IsMarkedSeparated());
    ExpectBackWithTheMark("SeparatePuzzleSolved");
}

} // namespace DemoWorkshopWalkTest_
} // namespace Orvex
