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
    std::shared_ptr<CInventory> Bar()
    {
        std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
        return hud ? std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory")) : nullptr;
    }
    std::shared_ptr<CNewInput> Input() { return std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput()); }
};

// In the telescope's view: the bar raised, a click on its empty left end,
// the pointer away: the bar goes down, and the next click, on "Back", takes
// the way back rather than opening the in-game menu.
TEST_F(DemoItemBarTest, AClickOnAnEmptyPartOfTheBarIsNothing)
{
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

} // namespace
} // namespace Orvex
