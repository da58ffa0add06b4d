// The demo's item bar at the foot of the screen, as a player uses it with
// the mouse: the bar rises under the pointer and goes down when the pointer
// leaves; a click on a part of the bar that holds nothing does nothing, and
// the first click on a slot while the bar still slides takes the item.
#include "DemoWalkSupport.h"

#include "gui/dialogs/Dialog.h"

#include <gtest/gtest.h>

namespace Orvex {
namespace {

using namespace DemoWalk;

class DemoItemBarTest : public DemoSwitchingTest {
protected:
    void Frames(int count) { RoadFrames(*m_project, count); }
    std::shared_ptr<CInventory> Bar() {
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        return hud ? std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory")) : nullptr;
    }
    std::shared_ptr<CNewInput> Input() { return std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput()); }
};

// In the telescope's view: the bar raised, a click on its empty left end,
// the pointer away: the bar goes down, and the next click, on "Back", takes
// the way back rather than opening the in-game menu.
TEST_F(DemoItemBarTest, AClickOnAnEmptyPartOfTheBarIsNothing) {
    ASSERT_NE(EnterTheLighthouse(), nullptr);
    TakeStep({"Telescope", nullptr, "Telescope", true});
    ASSERT_EQ(CurrentName(*m_project), "Telescope");
    CProject& project = *m_project;
    std::shared_ptr<CInventory> bar = Bar();
    std::shared_ptr<CNewInput> input = Input();
    ASSERT_TRUE(bar && input);
    input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
    Frames(60);
    ASSERT_TRUE(bar->IsOpen());
    RoadClick(project, *input, vec2{40.0f, 720.0f});
    input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    Frames(120);
    EXPECT_FALSE(bar->IsOpen()) << "the bar goes down once the pointer has left";
    EXPECT_EQ(project.GetCurrentHierarchy()->GetTopDialog(), nullptr);
    TakeStep({"Back", nullptr, "Lighthouse", true});
    EXPECT_EQ(CurrentName(project), "Lighthouse");
    std::shared_ptr<CWidget> top = project.GetCurrentHierarchy()->GetTopDialog();
    EXPECT_EQ(top, nullptr) << (top ? top->GetClassName() : std::string());
}

// In the Harbour with the key in the bar and the bar down: the pointer at
// the screen's foot, on the peeking slot, raises the bar; a moment into the
// rise the player presses there and lets go a few frames later, while the
// slot slides up from under the resting pointer. That first click takes the
// key.
TEST_F(DemoItemBarTest, TheFirstClickOnASlotWhileTheBarRisesTakesTheItem) {
    ASSERT_TRUE(StartDemo());
    TakeStep({"Play", "Loading", "Harbour", true});
    CProject& project = *m_project;
    SItemRoad road;
    ASSERT_TRUE(road.Find(project));
    RoadClick(project, *road.input, MiddleOf(*road.keyObject));
    for (int frame = 0; frame < 60 * 10 && road.key->IsFlying(); ++frame)
        Frames(1);
    std::shared_ptr<CInventorySlot> slot = road.key->GetInventorySlot();
    ASSERT_NE(slot, nullptr);
    road.input->GetQueue()->OnMove(vec2{640.0f, 300.0f}, 0);
    for (int frame = 0; frame < 60 * 5 && road.bar->GetOpenProgress() > 0.0f; ++frame)
        Frames(1);
    ASSERT_LE(road.bar->GetOpenProgress(), 0.0f) << "the bar is down before the walk raises it";
    const vec2 edge{MiddleOf(*slot).x, 767.0f};
    const auto onTheSlot = [&] {
        const vec2 middle = MiddleOf(*slot);
        return std::fabs(edge.y - middle.y) <= slot->GetHeight() / 2;
    };
    road.input->GetQueue()->OnMove(edge, 0);
    Frames(2);
    const float pressedAt = road.bar->GetOpenProgress();
    EXPECT_GT(pressedAt, 0.0f);
    EXPECT_LT(pressedAt, 0.5f);
    EXPECT_TRUE(onTheSlot()) << "the press lands on the rising slot";
    road.input->GetQueue()->OnButtonDown(edge, 0, 0);
    Frames(14);
    EXPECT_LT(road.bar->GetOpenProgress(), 1.0f) << "the bar still rises as the button comes up";
    EXPECT_FALSE(onTheSlot()) << "the slot has slid up from under the pointer: " << MiddleOf(*slot).y << " "
                              << road.bar->GetOpenProgress();
    road.input->GetQueue()->OnButtonUp(edge, 0, 0);
    Frames(10);
    EXPECT_EQ(road.bar->GetHeldItem(), road.key) << "pressed at " << pressedAt;
}

} // namespace
} // namespace Orvex
