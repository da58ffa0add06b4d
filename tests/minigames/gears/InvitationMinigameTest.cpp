// The invitation on the play fixture with the game inventory: gears waiting
// in slots are dragged into their pins through the widget input manager;
// the placement and solved tests; the final rotation scaled by width and
// turned each pin's way, then the finish; the skip from a mixed start and
// from a reloaded all-right state; Reset's comment.
#include "../MinigamePlay.h"

#include "game/inventory/Inventory.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "minigames/gears/InvitationMinigame.h"

#include <cmath>
#include <string>

namespace MinigameTest {
namespace {

class InvitationTest : public MinigamePlay {
public:
    static constexpr float kTurn = 6.2831855f;

    std::shared_ptr<CInvitationPin> Box(const std::string& name, const vec2& at,
                                        const std::shared_ptr<IHierarchyObject>& parent) {
        auto box = Make<CInvitationPin>("CInvitationPin", name, parent);
        box->SetWidth(80.0f);
        box->SetHeight(80.0f);
        box->SetPivotInCenter(true);
        box->SetPosition(at);
        box->m_itemPatternName = "G";
        return box;
    }
    std::shared_ptr<CInvitationGear> GearIn(const std::string& name, float width,
                                            const std::shared_ptr<CInvitationPin>& slot) {
        auto gear = Make<CInvitationGear>("CInvitationGear", name, slot);
        gear->SetWidth(width);
        gear->SetHeight(width);
        gear->SetVisible(false);
        return gear;
    }
    // Pins L1 (300, 300) and L2 (300, 420) on the left, R1 (600, 300) on
    // the right; slots S1, S2 on the left and S3 on the right hold G1 (100
    // wide, L1's), G2 (60, L2's) and G3 (80, R1's, turned the other way).
    // A label among the left pins is no pin.
    std::shared_ptr<CInvitationMinigame> Board() {
        MakeHudAndInventory();
        auto game = Make<CInvitationMinigame>("CInvitationMinigame", "Invitation");
        game->SetNoInput(true);
        auto leftPins = Make<CHierarchyObject2D>("CHierarchyObject2D", "LeftPins", game);
        auto rightPins = Make<CHierarchyObject2D>("CHierarchyObject2D", "RightPins", game);
        auto leftSlots = Make<CHierarchyObject2D>("CHierarchyObject2D", "LeftSlots", game);
        auto rightSlots = Make<CHierarchyObject2D>("CHierarchyObject2D", "RightSlots", game);
        m_l1 = Box("L1", vec2{300.0f, 300.0f}, leftPins);
        Make<CHierarchyObject2D>("CHierarchyObject2D", "Label", leftPins);
        m_l2 = Box("L2", vec2{300.0f, 420.0f}, leftPins);
        m_r1 = Box("R1", vec2{600.0f, 300.0f}, rightPins);
        m_r1->m_rotationDirection = false;
        m_s1 = Box("S1", vec2{100.0f, 200.0f}, leftSlots);
        m_s2 = Box("S2", vec2{100.0f, 320.0f}, leftSlots);
        m_s3 = Box("S3", vec2{900.0f, 200.0f}, rightSlots);
        m_g1 = GearIn("G1", 100.0f, m_s1);
        m_g2 = GearIn("G2", 60.0f, m_s2);
        m_g3 = GearIn("G3", 80.0f, m_s3);
        m_l1->m_validGear = std::static_pointer_cast<CItem>(m_g1);
        m_l2->m_validGear = std::static_pointer_cast<CItem>(m_g2);
        m_r1->m_validGear = std::static_pointer_cast<CItem>(m_g3);
        game->m_leftPinGroup = leftPins;
        game->m_rightPinGroup = rightPins;
        game->m_leftContainer = leftSlots;
        game->m_rightContainer = rightSlots;
        RecordTrigger(game, "Minigame finished");
        return game;
    }
    // A full box offers the mouse a grab: a click takes its gear, a second
    // click puts it down.
    void Carry(const std::shared_ptr<CWidget>& from, const std::shared_ptr<CWidget>& to) {
        Grab(from->GetWorldPosition(), to->GetWorldPosition());
        Step(0.1f);
    }
    static long Finishes(const Strings& lines) {
        return std::count(lines.begin(), lines.end(), "Invitation Minigame finished");
    }

    std::shared_ptr<CInvitationPin> m_l1, m_l2, m_r1, m_s1, m_s2, m_s3;
    std::shared_ptr<CInvitationGear> m_g1, m_g2, m_g3;
};

TEST_F(InvitationTest, GearsDraggedIntoTheirPinsSolveItTurnTheWidestTheFullLengthAndFinish) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    ASSERT_EQ(game->GetLeftPins().size(), 2u);
    ASSERT_EQ(game->GetRightPins().size(), 1u);
    EXPECT_EQ(m_s1->GetInsertedCItem(), m_g1);
    EXPECT_EQ(m_s3->GetInsertedCItem(), m_g3);
    EXPECT_EQ(game->GetWidestGear(), 100.0f);
    m_g1->SetHitmapFile("gear1_hit.png");

    Carry(m_s1, m_l1);
    EXPECT_EQ(m_l1->GetInsertedCItem(), m_g1);
    EXPECT_EQ(m_s1->GetInsertedCItem(), nullptr);
    // The pin reacts in the shape of the gear it holds; its own hit map
    // file stays its own.
    EXPECT_EQ(m_l1->GetHitmapFile(), "");
    Carry(m_s3, m_r1);
    EXPECT_EQ(m_r1->GetInsertedCItem(), m_g3);
    EXPECT_FALSE(game->IsSolved());
    Carry(m_s2, m_l2);
    EXPECT_EQ(m_l2->GetInsertedCItem(), m_g2);
    EXPECT_TRUE(game->IsSolved() || game->IsRotationStarted());

    Step(1.0f, 0.01f);
    EXPECT_TRUE(game->IsRotationStarted());
    EXPECT_TRUE(m_l1->IsNoInput());
    EXPECT_FALSE(game->IsFinished());
    Step(1.2f, 0.01f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Finishes(TakeJournal()), 1);
    // The widest gear turned its full turn, less the last frame's ease; the
    // others in proportion to their width, R1 the other way.
    EXPECT_NEAR(m_l1->GetRotation(), kTurn, 0.1f);
    EXPECT_NEAR(m_l2->GetRotation(), 0.6f * m_l1->GetRotation(), 1e-4f);
    EXPECT_NEAR(m_r1->GetRotation(), -0.8f * m_l1->GetRotation(), 1e-4f);
    const float stopped = m_l1->GetRotation();
    Step(0.5f);
    EXPECT_EQ(m_l1->GetRotation(), stopped);
}

TEST_F(InvitationTest, PlacementKeepsNeighbourPinsFreeWithinTheToleranceAndTheLastGearSolvesEvenInAWrongPin) {
    auto game = Board();
    // R1 wants G4, which waits in a fourth slot: G3 is wrong there.
    auto s4 = Box("S4", vec2{900.0f, 320.0f}, m_s3->GetParent());
    auto g4 = GearIn("G4", 80.0f, s4);
    m_r1->m_validGear = std::static_pointer_cast<CItem>(g4);
    Play(m_hierarchy);
    game->Start();
    // G1 (half width 50) at a pin 50 from L2's centre: touching is allowed,
    // a hair closer is not.
    m_l1->SetPosition(vec2{300.0f, 370.0f});
    EXPECT_TRUE(game->CanPlace(*m_l1, *m_g1));
    m_l1->SetPosition(vec2{300.0f, 370.1f});
    EXPECT_FALSE(game->CanPlace(*m_l1, *m_g1));
    // With a gear in L2 (half width 30) the distance shrinks by its half
    // width less the tolerance.
    m_l1->SetPosition(vec2{300.0f, 300.0f});
    Carry(m_s2, m_l2);
    ASSERT_EQ(m_l2->GetInsertedCItem(), m_g2);
    EXPECT_TRUE(game->CanPlace(*m_l1, *m_g1));
    m_l1->SetPosition(vec2{300.0f, 340.1f});
    EXPECT_FALSE(game->CanPlace(*m_l1, *m_g1));
    game->m_tolerance = 10.0f;
    EXPECT_TRUE(game->CanPlace(*m_l1, *m_g1));
    game->m_tolerance = 0.0f;

    // A refused gear stays out of the pin, in the player's hand; offered
    // where it fits, it goes in.
    Carry(m_s1, m_l1);
    EXPECT_EQ(m_l1->GetInsertedCItem(), nullptr);
    EXPECT_EQ(m_inventory->GetHeldItem(), m_g1);
    m_l1->SetPosition(vec2{300.0f, 300.0f});
    m_l1->UseOnObject(m_g1);
    Step(0.1f);
    ASSERT_EQ(m_l1->GetInsertedCItem(), m_g1);
    EXPECT_FALSE(game->IsSolved());
    // The last gear goes into a pin that accepts it but is not its own: the
    // pin being filled counts as right, so the game is solved.
    Grab(m_s3->GetWorldPosition(), m_r1->GetWorldPosition());
    EXPECT_EQ(m_r1->GetInsertedCItem(), m_g3);
    EXPECT_TRUE(game->IsSolved());
}

TEST_F(InvitationTest, ASkipFromAMixedStartFliesEveryGearToItsPlaceAndFinishes) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    // G2 in L1, the wrong pin; L2 empty; G3 in R1, right.
    Carry(m_s2, m_l1);
    ASSERT_EQ(m_l1->GetInsertedCItem(), m_g2);
    Carry(m_s3, m_r1);
    ASSERT_EQ(m_r1->GetInsertedCItem(), m_g3);
    TakeJournal();
    game->Skip();
    EXPECT_TRUE(game->IsNoInput());
    EXPECT_EQ(game->GetFlights().size(), 2u);
    EXPECT_TRUE(m_g1->IsVisibleFlagSet());
    EXPECT_EQ(m_inventory->GetHeldItem(), nullptr);
    Step(1.1f);
    EXPECT_TRUE(game->GetFlights().empty());
    EXPECT_TRUE(game->IsRotationStarted());
    EXPECT_FALSE(m_g1->IsVisibleFlagSet());
    EXPECT_EQ(m_l1->GetInsertedCItem(), m_g1);
    EXPECT_EQ(m_l2->GetInsertedCItem(), m_g2);
    EXPECT_EQ(m_r1->GetInsertedCItem(), m_g3);
    Step(2.2f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Finishes(TakeJournal()), 1);
    EXPECT_EQ(m_inventory->GetHeldItem(), nullptr);
}

TEST_F(InvitationTest, ASkipOfAReloadedAllRightGameFinishesAndFinishAnimationsSkipsTheRotation) {
    auto game = Board();
    Play(m_hierarchy);
    game->Start();
    Carry(m_s1, m_l1);
    Carry(m_s2, m_l2);
    ASSERT_TRUE(m_r1->InsertItem(std::static_pointer_cast<CItem>(m_g3)));
    ASSERT_TRUE(game->IsSolved());

    // A saved game keeps the pins' gears but not "solved": the restore
    // finds every pin right and solves it again.
    auto loaded = SaveAndLoad(m_hierarchy);
    auto again = SceneCast<CInvitationMinigame>(loaded->FindObject("Invitation"));
    ASSERT_TRUE(again);
    Play(loaded);
    again->OnEnter();
    ASSERT_EQ(again->GetLeftPins().size(), 2u);
    EXPECT_TRUE(again->IsActive());
    EXPECT_TRUE(again->IsSolved());
    for (const auto& pin : again->GetLeftPins())
        EXPECT_TRUE(pin->IsCorrect()) << pin->GetName();
    TakeJournal();
    again->Skip();
    EXPECT_TRUE(again->GetFlights().empty());
    EXPECT_TRUE(again->IsSolved());
    Step(2.2f);
    EXPECT_TRUE(again->IsFinished());
    EXPECT_EQ(Finishes(TakeJournal()), 1);

    // Finishing the animations while solved ends at once, without turning.
    m_hierarchy = NewHierarchy(false);
    m_hierarchy->SetProject(m_project);
    auto quick = Board();
    Play(m_hierarchy);
    quick->Start();
    quick->Skip();
    Step(1.1f);
    ASSERT_TRUE(quick->IsRotationStarted());
    float remaining = 0.0f;
    EXPECT_TRUE(quick->IsAnimating(remaining));
    quick->FinishAnimations();
    EXPECT_TRUE(quick->IsFinished());
    EXPECT_LT(std::fabs(m_l1->GetRotation()), 1.0f);
}

TEST_F(InvitationTest, ResetShowsTheFrameworksCommentAndChangesNothing) {
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    auto game = Board();
    Play(m_hierarchy);
    m_hierarchy->Enter();
    game->Start();
    game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    EXPECT_EQ(m_s1->GetInsertedCItem(), m_g1);
}

} // namespace
} // namespace MinigameTest

namespace MinigameTest {
namespace {

TEST_F(InvitationTest, WithoutGearsInTheSlotsNothingTurnsAndTheSkipStillFinishes) {
    MakeHudAndInventory();
    auto game = Make<CInvitationMinigame>("CInvitationMinigame", "Invitation");
    auto pins = Make<CHierarchyObject2D>("CHierarchyObject2D", "Pins", game);
    auto pin = Box("Lone", vec2{300.0f, 300.0f}, pins);
    game->m_leftPinGroup = pins;
    RecordTrigger(game, "Minigame finished");
    Play(m_hierarchy);
    game->Start();
    EXPECT_EQ(game->GetWidestGear(), 0.0f);
    ASSERT_EQ(game->GetLeftPins().size(), 1u);
    game->Skip();
    EXPECT_TRUE(game->IsSolved());
    Step(2.2f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(pin->GetRotation(), 0.0f);
    EXPECT_EQ(Finishes(TakeJournal()), 1);
}

// A game saved with two gears in their pins comes back in either saved
// form with its widest gear measured where the gears now are: the last gear
// put in starts the final rotation, which turns the widest the full length,
// and the game finishes once. So does a game saved in the middle of the
// rotation, which turns from where it stood.
TEST_F(InvitationTest, AGameSavedMidPlayTurnsItsGearsAfterTheLoadInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        for (const bool midRotation : {false, true}) {
            SCOPED_TRACE(::testing::Message() << SavedForms::NameOf(form) << (midRotation ? " mid-rotation" : ""));
            m_hierarchy = NewHierarchy(false);
            m_hierarchy->SetProject(m_project);
            auto game = Board();
            Play(m_hierarchy);
            game->Start();
            Carry(m_s1, m_l1);
            Carry(m_s3, m_r1);
            if (midRotation) {
                Carry(m_s2, m_l2);
                Step(0.5f, 0.01f);
                ASSERT_TRUE(game->IsRotationStarted());
            }
            auto loaded = SaveAndLoadAs(m_hierarchy, form);
            auto again = SceneCast<CInvitationMinigame>(loaded->FindObject("Invitation"));
            ASSERT_TRUE(again);
            Play(loaded);
            again->OnEnter();
            ASSERT_TRUE(again->IsActive());
            EXPECT_EQ(again->GetWidestGear(), 100.0f);
            EXPECT_EQ(SavedForms::DoubledHandlers(again), Strings{});
            const auto pin = [&](const char* path) {
                return SceneCast<CInvitationPin>(loaded->FindObject(std::string("Invitation.") + path));
            };
            auto l1 = pin("LeftPins.L1"), l2 = pin("LeftPins.L2"), r1 = pin("RightPins.R1");
            ASSERT_TRUE(l1 && l2 && r1);
            const float from = l1->GetRotation();
            if (!midRotation) {
                auto s2 = pin("LeftSlots.S2");
                ASSERT_TRUE(s2);
                Carry(s2, l2);
                EXPECT_TRUE(l2->IsCorrect());
            }
            TakeJournal();
            Step(2.5f, 0.01f);
            EXPECT_TRUE(again->IsFinished());
            EXPECT_EQ(Finishes(TakeJournal()), 1);
            EXPECT_NEAR(l1->GetRotation() - from, kTurn, 0.1f) << "the widest gear turns the full length";
            EXPECT_GT(std::fabs(r1->GetRotation()), 1.0f);
        }
    }
}

// A pin saved while it holds a gear keeps its own hit map: after the load,
// in both forms, the gear taken out leaves the pin with its own map, not the
// gear's, and a gear put in does not change it either.
TEST_F(InvitationTest, APinSavedHoldingAGearKeepsItsOwnHitMapAfterTheLoadInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Board();
        m_l1->SetHitmapFile("pin_hit.png");
        m_g1->SetHitmapFile("gear1_hit.png");
        Play(m_hierarchy);
        game->Start();
        Carry(m_s1, m_l1);
        ASSERT_EQ(m_l1->GetInsertedCItem(), m_g1);

        auto loaded = SaveAndLoadAs(m_hierarchy, form);
        auto again = SceneCast<CInvitationMinigame>(loaded->FindObject("Invitation"));
        ASSERT_TRUE(again);
        Play(loaded);
        again->OnEnter();
        const auto pin = [&](const char* path) {
            return SceneCast<CInvitationPin>(loaded->FindObject(std::string("Invitation.") + path));
        };
        auto l1 = pin("LeftPins.L1"), s1 = pin("LeftSlots.S1");
        ASSERT_TRUE(l1 && s1);
        ASSERT_NE(l1->GetInsertedCItem(), nullptr);
        EXPECT_EQ(l1->GetHitmapFile(), "pin_hit.png");
        Carry(l1, s1);
        EXPECT_EQ(l1->GetInsertedCItem(), nullptr);
        EXPECT_NE(s1->GetInsertedCItem(), nullptr);
        EXPECT_EQ(l1->GetHitmapFile(), "pin_hit.png") << "the pin's own map";
        EXPECT_EQ(s1->GetHitmapFile(), "");
    }
}

} // namespace
} // namespace MinigameTest
