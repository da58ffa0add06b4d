// The demo's walk from the mini-game hall into the wires room, where each
// puzzle is solved by synthetic input as a player would: the adder's tiles
// turned by clicks, the dice rolled by clicks, the battery's cells taken
// from the inventory bar into its sockets, the switches clicked to light
// the lamps (after one over-lit lamp has reset the board). Each finish
// leads back to the wires room.
#include "DemoWalkSupport.h"

#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/inventory/Item.h"
#include "game/inventory/ItemBox.h"
#include "game/logic/actions/ItemActions.h"
#include "game/project/Project.h"
#include "input/NewInput.h"
#include "minigames/locks/AdderMinigame.h"
#include "minigames/paths/BatteryMinigame.h"
#include "minigames/paths/CheckSolutionMinigame.h"
#include "minigames/paths/CrossedWiresMinigame.h"
#include "minigames/paths/DiceMinigame.h"
#include "minigames/paths/UntangleMinigame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Orvex {
namespace {

using namespace DemoWalk;

// Each walk enters one puzzle, solves it through m_input and checks the state of the pieces on the
// way. EnterTheWiresGame must come first: it sets m_input and returns the game object that the
// walk goes on asking. The plain and the half-way cases share the same five walks; m_saveHalfWay,
// read inside them, decides whether the game is saved, resumed and checked again before the rest
// is solved. HalfWay returns the game to go on with, so widgets needed after it are looked up
// again. BackInTheWiresRoom comes last, once the game reports that it has finished.
class DemoSwitchingWiresTest : public DemoSwitchingTest {
protected:
    // Through the wires room's switcher into the mini-game; its "Scene.Game"
    // of the class.
    template <class TGame>
    std::shared_ptr<TGame> EnterTheWiresGame(const char* switcher, const char* hierarchy) {
        // Null here or below tells the walk that it never reached its puzzle; every walk asserts
        // on the result before touching the game or m_input.
        if (!EnterTheLighthouse())
            return nullptr;
        TakeStep({"Door", nullptr, "PuzzleRoom", true});
        TakeStep({"ToMinigameHall", nullptr, "MinigameHall", true});
        TakeStep({"ToWiresRoom", nullptr, "WiresRoom", true});
        TakeStep({switcher, nullptr, hierarchy, true});
        // The steps return nothing that is read here, so the arrival is judged by the current
        // hierarchy's name. Without this check a failed step would show up only as a missing
        // "Scene.Game".
        if (CurrentName(*m_project) != hierarchy)
            return nullptr;
        m_input = std::dynamic_pointer_cast<CNewInput>(GetEngineRoot()->GetInput());
        return SceneCast<TGame>(m_project->GetCurrentHierarchy()->FindObject("Scene.Game"));
    }
    // Frames (at most four seconds) until the way back has led to the wires
    // room; whether it did.
    bool BackInTheWiresRoom() {
        // The loop ends on arrival or when its frames run out, so the name is compared once more
        // below to tell the two apart.
        for (int frame = 0; frame < 240 && CurrentName(*m_project) != "WiresRoom"; ++frame)
            m_project->Update(1.0 / 60);
        return CurrentName(*m_project) == "WiresRoom";
    }
    template <class T>
    std::shared_ptr<T> Widget(const std::string& path) {
        // The path is resolved in whatever hierarchy is current at the call. A pointer kept from
        // before a resume or a room change is not refreshed by it; call again to get the present
        // widget.
        return SceneCast<T>(m_project->GetCurrentHierarchy()->FindObject(path));
    }
    // The walks, saved half-way when the case asks for it.
    void TurnTheAdder();
    void RollTheDice();
    void FillTheBattery();
    void LightTheLamps();
    void UntangleTheKnots();
    std::shared_ptr<CNewInput> m_input;
};

TEST_F(DemoSwitchingWiresTest, TheAdderTilesAreTurnedByClicksToTheirSumAndTheFinishLeadsBack) { TurnTheAdder(); }

TEST_F(DemoSwitchingWiresTest, TheDiceAreRolledByClicksToEverySumAndTheFinishLeadsBack) { RollTheDice(); }

TEST_F(DemoSwitchingWiresTest, TheBatteryIsFilledWithTheCellsGivenOnEntryAndTheFinishLeadsBack) { FillTheBattery(); }

TEST_F(DemoSwitchingWiresTest, TheSwitchesLightTheLampsAfterAnOverLitLampResetTheBoardAndTheFinishLeadsBack) {
    LightTheLamps();
}

TEST_F(DemoSwitchingWiresTest, TheKnotsAreDraggedApartUntilNoThreadCrossesAndTheFinishLeadsBack) { UntangleTheKnots(); }

// The same with the game saved through the menu part-way and resumed.
using DemoWiresHalfWayTest = THalfWaySaved<DemoSwitchingWiresTest>;

TEST_P(DemoWiresHalfWayTest, TheAdderSavedAfterTheFirstTurnIsResumedAndSummed) { TurnTheAdder(); }

TEST_P(DemoWiresHalfWayTest, TheDiceSavedHalfRolledAreResumedAndRolled) { RollTheDice(); }

TEST_P(DemoWiresHalfWayTest, TheBatterySavedHalfFilledIsResumedAndFilled) { FillTheBattery(); }

TEST_P(DemoWiresHalfWayTest, TheLampsSavedAfterTheResetAreResumedAndLit) { LightTheLamps(); }

TEST_P(DemoWiresHalfWayTest, TheKnotsSavedHalfApartAreResumedAndUntangled) { UntangleTheKnots(); }

ORVEX_HALF_WAY_IN_BOTH_FORMS(DemoWiresHalfWayTest);

// T1 needs one turn and T2 two before the sum comes out; the other tiles are left as the scene
// starts them. The counts depend on those starting rotations, so a change to the scene's tiles
// changes them too. The walks return void because gtest's ASSERT macros need that.
void DemoSwitchingWiresTest::TurnTheAdder() {
    auto game = EnterTheWiresGame<CCheckSolutionMinigame>("AdderPuzzle", "Adder");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    auto sum = Widget<CAdderConnector>("Scene.Game.Sum");
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->m_elements.size(), 4u);
    // A failed ASSERT in here leaves only the lambda, not the walk, so later checks still run and
    // may fail as well.
    auto turn = [&](const char* tile) {
        auto piece = Widget<CAdderElement>(std::string("Scene.Game.") + tile);
        ASSERT_TRUE(piece) << tile;
        RoadClick(*m_project, *m_input, piece->GetWorldPosition());
        RoadFrames(*m_project, 40);
    };
    turn("T1");
    EXPECT_EQ(Widget<CAdderElement>("Scene.Game.T1")->m_rotationState, 1);
    EXPECT_FALSE(game->IsFinished());
    if (m_saveHalfWay) {
        // The connector is let go before the resume so that the test does not keep the old one
        // alive, and is then fetched from the resumed scene. Its four elements must be joined
        // again and T1 must still stand at rotation 1, with the sum not yet reached.
        sum.reset();
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        sum = Widget<CAdderConnector>("Scene.Game.Sum");
        ASSERT_TRUE(sum);
        EXPECT_EQ(sum->m_elements.size(), 4u);
        EXPECT_EQ(Widget<CAdderElement>("Scene.Game.T1")->m_rotationState, 1);
        EXPECT_FALSE(sum->m_combinationSet);
    }
    // These two turns complete the sum only if T1 kept its single turn, so after a resume they
    // also prove that the restored rotation counts in play.
    turn("T2");
    turn("T2");
    EXPECT_TRUE(sum->m_combinationSet);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheWiresRoom());
}

void DemoSwitchingWiresTest::RollTheDice() {
    auto game = EnterTheWiresGame<CDiceMinigame>("DicePuzzle", "Dice");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetLinks().size(), 2u);
    // The die is looked up by name on each call, so the same lambda serves the dice of the resumed
    // scene.
    auto roll = [&](const char* die, int times) {
        auto piece = Widget<CDiceObject>(std::string("Scene.") + die);
        ASSERT_TRUE(piece) << die;
        for (int i = 0; i < times; ++i) {
            RoadClick(*m_project, *m_input, MiddleOf(*piece));
            RoadFrames(*m_project, 5);
        }
    };
    // One click on D1 and two on D2 satisfy the link between them, seen by its picture. That
    // settles one of the two links, so the game must not finish yet.
    roll("D1", 1);
    roll("D2", 2);
    EXPECT_EQ(Widget<CDiceLink>("Scene.L12")->GetTextureName(), "link_good.png");
    EXPECT_FALSE(game->IsFinished());
    if (m_saveHalfWay) {
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetLinks().size(), 2u);
        EXPECT_EQ(Widget<CDiceLink>("Scene.L12")->GetTextureName(), "link_good.png");
    }
    roll("D3", 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheWiresRoom());
}

void DemoSwitchingWiresTest::FillTheBattery() {
    auto game = EnterTheWiresGame<CBatteryMinigame>("BatteryPuzzle", "Battery");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    std::shared_ptr<IHierarchyObject> hud = m_project->GetHUDScene();
    ASSERT_TRUE(hud);
    auto bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
    ASSERT_TRUE(bar);
    // The cells are given on entry; these frames let that happen before the loop asserts that each
    // one is present in the inventory.
    RoadFrames(*m_project, 120);
    auto link = Widget<CBatteryLink>("Scene.Game.Link");
    ASSERT_TRUE(link);
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        // At n == 3 the first two cells are in their sockets and two are still in the bar, so the
        // save covers both places. The loop then goes on with cell 3 in the resumed game.
        if (m_saveHalfWay && n == 3) {
            // The sum is remembered as a number because the link itself is released before the
            // resume; the new link must show the same partial sum.
            const int32_t sum = link->m_sum;
            link.reset();
            bar.reset();
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            hud = m_project->GetHUDScene();
            ASSERT_TRUE(hud);
            bar = std::dynamic_pointer_cast<CInventory>(hud->FindChild("Inventory"));
            ASSERT_TRUE(bar);
            link = Widget<CBatteryLink>("Scene.Game.Link");
            ASSERT_TRUE(link);
            EXPECT_EQ(link->m_sum, sum);
            for (int k = 1; k < 3; ++k) {
                auto socket = Widget<CItemBox>("Scene.Game.Socket" + std::to_string(k));
                ASSERT_TRUE(socket);
                EXPECT_TRUE(socket->GetInsertedItem()) << "socket " << k << " keeps its cell";
            }
        }
        // The cell is reached through the target of the action that gives it, so the test follows
        // the item itself and needs no scene path for it.
        auto give = Widget<CAddItemAction>("Scene.Game.OnEnter_Cell" + std::to_string(n));
        ASSERT_TRUE(give);
        auto cell = SceneCast<CItem>(give->m_target.lock());
        ASSERT_TRUE(cell);
        std::shared_ptr<CInventorySlot> slot = cell->GetInventorySlot();
        ASSERT_TRUE(slot);
        ASSERT_TRUE(cell->IsPresentInInventory());
        // The bar opens under the pointer; a click on the cell's slot takes
        // it into the hand.
        m_input->GetQueue()->OnMove(vec2{640.0f, 760.0f}, 0);
        // The bar needs frames to open after the pointer moves; it is asserted open before the
        // click, which is aimed at a slot inside it.
        RoadFrames(*m_project, 60);
        ASSERT_TRUE(bar->IsOpen());
        RoadClick(*m_project, *m_input, MiddleOf(*slot));
        RoadFrames(*m_project, 30);
        // The held item is compared with this very cell, since a click on a wrong slot could also
        // fill the hand.
        ASSERT_EQ(bar->GetHeldItem(), cell);
        auto socket = Widget<CItemBox>("Scene.Game.Socket" + std::to_string(n));
        ASSERT_TRUE(socket);
        // A click on its socket puts it in.
        RoadClick(*m_project, *m_input, MiddleOf(*socket));
        RoadFrames(*m_project, 30);
        EXPECT_FALSE(bar->GetHeldItem());
        EXPECT_EQ(socket->GetInsertedItem(), cell);
        // Only the fourth cell may finish the game; after cells 1 to 3 it must still be running.
        if (n < 4) {
            EXPECT_FALSE(game->IsFinished());
        }
    }
    // The total is checked after the loop, on the link fetched before it or, with a half-way save,
    // on the one fetched again at n == 3.
    EXPECT_EQ(link->m_sum, 10);
    EXPECT_TRUE(link->m_on);
    EXPECT_EQ(link->GetTextureName(), "link_good.png") << "the link shows its power";
    EXPECT_EQ(Widget<CItemBox>("Scene.Game.Socket3")->GetColor().b, 1.0f) << "tinted by the cell's tag";
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheWiresRoom());
}

void DemoSwitchingWiresTest::LightTheLamps() {
    auto game = EnterTheWiresGame<CCrossedWiresMinigame>("CrossedWiresPuzzle", "CrossedWires");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetSwitches().size(), 3u);
    EXPECT_EQ(game->GetLamps().size(), 3u);
    auto toggle = [&](int n) {
        auto button = Widget<CCrossedWiresMGButton>("Scene.Game.Switch" + std::to_string(n));
        ASSERT_TRUE(button) << n;
        RoadClick(*m_project, *m_input, MiddleOf(*button));
        RoadFrames(*m_project, 40);
    };
    // The second switch with the first lights the middle lamp twice: the
    // board resets.
    toggle(2);
    toggle(1);
    // The reset is seen in three places: both switches are off again and the middle lamp counts no
    // connections, where two had over-lit it.
    EXPECT_FALSE(Widget<CCrossedWiresMGButton>("Scene.Game.Switch1")->IsChecked());
    EXPECT_FALSE(Widget<CCrossedWiresMGButton>("Scene.Game.Switch2")->IsChecked());
    EXPECT_EQ(Widget<CCrossedWiresMGElement>("Scene.Game.Lamp2")->m_activeConnections, 0u);
    EXPECT_FALSE(game->IsFinished());
    // The reset left switch 1 off, so this click turns it on; had the board kept its state, the
    // same click would turn it off. Switches 1 and 3 on with 2 off is the solution reached below.
    toggle(1);
    if (m_saveHalfWay) {
        game = HalfWay(game);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetSwitches().size(), 3u);
        EXPECT_EQ(game->GetLamps().size(), 3u);
        EXPECT_TRUE(Widget<CCrossedWiresMGButton>("Scene.Game.Switch1")->IsChecked());
        EXPECT_FALSE(Widget<CCrossedWiresMGButton>("Scene.Game.Switch3")->IsChecked());
        EXPECT_FALSE(game->IsFinished());
    }
    toggle(3);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheWiresRoom());
}

void DemoSwitchingWiresTest::UntangleTheKnots() {
    auto game = EnterTheWiresGame<CUntangleMinigame>("UntanglePuzzle", "Untangle");
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsActive());
    EXPECT_EQ(game->GetKnots().size(), 5u);
    EXPECT_EQ(game->GetThreads().size(), 6u);
    EXPECT_FALSE(game->IsUntangled());
    // The knots by name: a drag draws its knot over the others, which
    // changes their order.
    auto knotNamed = [&](const std::string& name) {
        for (const auto& knot : game->GetKnots())
            if (knot->GetName() == name)
                return knot;
        return std::shared_ptr<CUntangledKnot>();
    };
    // The names are copied before the first drag. Walking GetKnots() by index while drags reorder
    // it could visit one knot twice and miss another.
    std::vector<std::string> names;
    for (const auto& knot : game->GetKnots())
        names.push_back(knot->GetName());
    for (size_t i = 0; i < names.size(); ++i) {
        // Two knots have been dragged by now. All five positions are noted by name and must come
        // back exactly equal, the moved knots and the untouched ones alike.
        if (m_saveHalfWay && i == 2) {
            std::vector<vec2> at;
            for (const std::string& name : names)
                at.push_back(knotNamed(name)->GetPosition());
            game = HalfWay(game);
            ASSERT_NE(game, nullptr);
            ASSERT_EQ(game->GetKnots().size(), 5u);
            EXPECT_EQ(game->GetThreads().size(), 6u);
            for (size_t k = 0; k < names.size(); ++k) {
                ASSERT_TRUE(knotNamed(names[k])) << names[k];
                EXPECT_EQ(knotNamed(names[k])->GetPosition(), at[k]) << names[k];
            }
        }
        // The threads may come apart before every knot has been moved; the remaining knots are
        // then left alone, as the game has already finished.
        if (game->IsFinished())
            break;
        const std::shared_ptr<CUntangledKnot> knot = knotNamed(names[i]);
        ASSERT_TRUE(knot) << names[i];
        const vec2 from = knot->GetWorldPosition();
        // m_solution is in the same local space as GetPosition, while the drag needs world points,
        // so the local offset is added to the world position. A knot at local (100, 50) and world
        // (300, 150) with solution (140, 90) is dragged to (340, 190). This holds as long as the
        // parents neither scale nor turn the knot.
        const vec2 to{from.x + knot->m_solution.x - knot->GetPosition().x,
                      from.y + knot->m_solution.y - knot->GetPosition().y};
        RoadDragThrough(*m_project, *m_input, {from, to});
        RoadFrames(*m_project, 5);
    }
    EXPECT_TRUE(game->IsUntangled());
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(BackInTheWiresRoom());
}

} // namespace
} // namespace Orvex
