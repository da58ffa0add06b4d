// The trap door on the play fixture: sickles dragged round their pictures'
// centres through the real input until they dock, the re-basing of a turn
// the wrong way and the docking thresholds (drags handed to the pieces as
// the input service hands them), the spring back of a dropped sickle, the
// skip, a save and reload with docked sickles, and the defaults.
#include "../MinigamePlay.h"

#include "minigames/framework/Angles.h"
#include "minigames/locks/TrapDoorMinigame.h"
#include "platform/windows/GestureEventInfo.h"

#include <cmath>

namespace MinigameTest {
namespace {

// The pointer's distance from a sickle's centre while it turns it.
constexpr float kSickleRadius = 80.0f;

class TrapDoorMinigameTest : public MinigamePlay {
public:
    // Sickles round centres (200 + 300 n, 300): a picture (20 x 100,
    // pivot in its middle) under "Images" and a 240 x 240 piece around it
    // under "Pieces"; a stone lies on the first one's way.
    void Board(int sickles, const std::vector<float>& finals = {}) {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_game = Make<CTrapDoorMinigame>("CTrapDoorMinigame", "Game");
        m_game->SetNoInput(true);
        for (const char* event : {"OnFinished", "OnSickleDrop", "OnSickleInserted"})
            RecordList(m_game, event);
        for (size_t n = 0; n < finals.size(); ++n)
            m_game->m_finalAngles[n] = finals[n];
        auto images = Make<CHierarchyObject2D>("CHierarchyObject2D", "Images");
        auto pieces = Make<CHierarchyObject2D>("CHierarchyObject2D", "Pieces");
        for (int n = 0; n < sickles; ++n) {
            const vec2 centre = Centre(n);
            auto image = Piece("Image" + std::to_string(n), centre.x, centre.y, 20, 100, images);
            // The pivot first: the position then places it.
            image->SetPivot(vec2{10, 50});
            image->SetPosition(centre);
            image->SetNoInput(true);
            const vec2 pivot = image->GetWorldPosition();
            EXPECT_TRUE(std::fabs(pivot.x - centre.x) < 0.01f && std::fabs(pivot.y - centre.y) < 0.01f)
                << "the picture turns about (" << pivot.x << ", " << pivot.y << ")";
            Piece("Sickle" + std::to_string(n), centre.x - 120, centre.y - 120, 240, 240, pieces);
        }
        auto stone = Piece("Stone", Centre(0).x + 40, Centre(0).y + 40, 30, 30);
        m_game->m_sickleObjects = pieces;
        m_game->m_sickleImages = images;
        m_game->Start();
        TakeJournal();
    }
    static vec2 Centre(int n) { return vec2{200.0f + 300.0f * static_cast<float>(n), 300.0f}; }
    // The point at the angle (degrees, clockwise on screen from the right).
    static vec2 At(int n, float degrees) {
        const float r = Angles::DegreesToRadians(degrees);
        return vec2{Centre(n).x + kSickleRadius * std::cos(r), Centre(n).y + kSickleRadius * std::sin(r)};
    }
    // Through the real input: pressed at 0 degrees, carried round to the
    // angle in steps of 5 degrees, a frame of the game after each, and let
    // go there (or still held).
    void Turn(int n, float degrees, bool release = true) {
        MoveTo(At(n, 0.0f));
        m_input->GetQueue()->OnButtonDown(At(n, 0.0f), 0, 0);
        Frame();
        const float step = degrees >= 0.0f ? 5.0f : -5.0f;
        for (float a = step; std::fabs(a) <= std::fabs(degrees) + 0.01f; a += step) {
            MoveTo(At(n, a));
            Step(0.02f, 0.02f);
        }
        if (release) {
            m_input->GetQueue()->OnButtonUp(At(n, degrees), 0, 0);
            Frame();
        }
    }
    // The drag handed to the piece as the input service hands it.
    void DragPiece(int n, const std::vector<float>& degrees) {
        auto piece = m_game->GetSickles()[static_cast<size_t>(n)];
        SDragGestureEventInfo record;
        record.position = At(n, degrees.front());
        piece->DragStart(record);
        for (size_t i = 1; i < degrees.size(); ++i) {
            record.position = At(n, degrees[i]);
            piece->DragUpdate(record);
            m_game->Update(0.01f);
        }
    }
    float Degrees(int n) const {
        return Angles::RadiansToDegrees(m_game->GetSickleImages()[static_cast<size_t>(n)]->GetWorldRotation());
    }

    std::shared_ptr<CTrapDoorMinigame> m_game;
};

TEST_F(TrapDoorMinigameTest, AFreshTrapDoorHasItsDefaults) {
    m_game = Make<CTrapDoorMinigame>("CTrapDoorMinigame", "Fresh");
    for (size_t n = 0; n < CTrapDoorMinigame::kSickles; ++n) {
        std::shared_ptr<IProperty> property = m_game->FindProperty("Sickle Final Angle " + std::to_string(n + 1), "");
        ASSERT_TRUE(property) << n;
        float value = 0.0f;
        property->GetFloat(value);
        EXPECT_EQ(value, 120.0f);
    }
    EXPECT_FLOAT_EQ(m_game->m_minimumAngleFactor, 0.8f);
    EXPECT_FLOAT_EQ(m_game->m_dockTime, 0.5f);
    EXPECT_FLOAT_EQ(m_game->m_soundInterval, 0.2f);
    EXPECT_TRUE(m_game->m_rotateSound.empty());
    EXPECT_FALSE(m_game->m_sickleObjects.lock() || m_game->m_sickleImages.lock());
    EXPECT_TRUE(m_game->GetSickles().empty());
}

TEST_F(TrapDoorMinigameTest, EverySickleDraggedPastItsFactorDocksAndTheDoorFinishes) {
    Board(3);
    ASSERT_EQ(m_game->GetSickles().size(), 3u);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(m_game->IsFinished());
        Turn(n, 110.0f);
        EXPECT_TRUE(m_game->IsDocked(static_cast<size_t>(n)));
        EXPECT_TRUE(m_game->GetSickles()[static_cast<size_t>(n)]->IsNoInput()) << "a docked piece is locked";
        Step(0.6f);
        EXPECT_NEAR(Degrees(n), 120.0f, 0.01f);
    }
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished());
    const Strings journal = TakeJournal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Game OnSickleInserted"), 3);
    EXPECT_EQ(OnFinishedCount(journal), 1);
}

// Each row: a final angle and a drag (degrees, clockwise on screen); the
// picture's angle while held and whether the sickle docked.
TEST_F(TrapDoorMinigameTest, TurnsTheWrongWayReBaseAndDockingWaitsForTheFactor) {
    struct Row {
        const char* what;
        float finalAngle;
        std::vector<float> drag;
        float held; // the picture's angle after the drag (before any dock turn)
        bool docked;
    };
    const Row rows[] = {
        {"short of 96 degrees", 120.0f, {0, 40, 95}, 95.0f, false},
        {"past 96 degrees", 120.0f, {0, 40, 97}, 97.0f, true},
        {"the wrong way stays at 0", 120.0f, {0, -20, -40}, 0.0f, false},
        {"back from the wrong way counts from the turning point", 120.0f, {0, -40, 0, 50}, 90.0f, false},
        {"a negative final angle turns the other way", -90.0f, {0, -30, -73}, -73.0f, true},
        {"a negative final angle short of its factor", -90.0f, {0, -30, -71}, -71.0f, false},
        {"a negative final angle dragged forward", -90.0f, {0, 30}, 0.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Board(1, {row.finalAngle});
        DragPiece(0, row.drag);
        EXPECT_NEAR(Degrees(0), row.held, 0.01f);
        EXPECT_EQ(m_game->IsDocked(0), row.docked);
        EXPECT_EQ(m_game->GetHeldSickle() == nullptr, row.docked);
        if (row.docked) {
            Step(0.6f);
            EXPECT_NEAR(Degrees(0), row.finalAngle, 0.01f) << "the dock turns the rest of the way";
        }
    }
}

// The dock's turn runs in degrees and may end a rounding short of the
// final angle in radians; such a sickle stands home all the same.
TEST_F(TrapDoorMinigameTest, SicklesDockedAtRightAnglesFinishTheDoor) {
    struct Row {
        float finalAngle;
        std::vector<float> drag;
    };
    for (const Row& row : {Row{90.0f, {0, 20, 74}}, Row{-90.0f, {0, -20, -75}}}) {
        SCOPED_TRACE(row.finalAngle);
        Board(1, {row.finalAngle});
        DragPiece(0, row.drag);
        ASSERT_TRUE(m_game->IsDocked(0));
        Step(0.7f);
        EXPECT_TRUE(m_game->IsFinished());
    }
}

TEST_F(TrapDoorMinigameTest, ASickleLetGoSpringsBackAndAStoneOnTheWayLeavesItHeld) {
    Board(2);
    // The stone lies on the first sickle's way, at 45 degrees.
    Turn(0, 60.0f, false);
    EXPECT_EQ(m_game->GetHeldSickle(), m_game->GetSickles()[0]) << "an object that is no sickle drops nothing";
    EXPECT_NEAR(Degrees(0), 60.0f, 11.0f);
    m_input->GetQueue()->OnButtonUp(At(0, 60.0f), 0, 0);
    Frame();
    EXPECT_FALSE(m_game->GetHeldSickle());
    Step(0.2f);
    EXPECT_NEAR(Degrees(0), 0.0f, 0.01f);
    EXPECT_EQ(TakeJournal(), Strings{"Game OnSickleDrop"});
    EXPECT_FALSE(m_game->IsDocked(0));
}

TEST_F(TrapDoorMinigameTest, ASkipTurnsTheSicklesHomeAndTheDoorFinishes) {
    Board(2);
    m_game->Skip();
    EXPECT_FALSE(m_game->IsFinished()) << "the pictures still turn";
    Step(2.0f);
    EXPECT_FALSE(m_game->IsFinished());
    Step(1.2f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_NEAR(Degrees(1), 120.0f, 0.01f);
}

// In each saved form: the docked sickle comes back docked (and takes no
// input), and the rest can still be turned to the finish.
TEST_F(TrapDoorMinigameTest, ASaveWithADockedSickleKeepsItAndTheRestCanStillBeTurned) {
    Board(2);
    Turn(0, 110.0f);
    Step(0.6f);
    ASSERT_TRUE(m_game->IsDocked(0));
    const std::shared_ptr<CHierarchy> original = m_hierarchy;
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        std::shared_ptr<CHierarchy> loaded = SaveAndLoadAs(original, form);
        Play(loaded);
        m_game = RttiCast<CTrapDoorMinigame>(loaded->GetRoot()->FindChild("Game"));
        ASSERT_TRUE(m_game);
        // Entering the location sets the loaded game up.
        m_game->EnsureSetUp();
        Step(0.1f);
        ASSERT_EQ(m_game->GetSickles().size(), 2u);
        EXPECT_NEAR(Degrees(0), 120.0f, 0.01f);
        EXPECT_TRUE(m_game->IsDocked(0)) << "docked as saved";
        EXPECT_FALSE(m_game->IsDocked(1));
        EXPECT_TRUE(m_game->GetSickles()[0]->IsNoInput());
        EXPECT_FALSE(m_game->GetSickles()[1]->IsNoInput());
        EXPECT_FALSE(m_game->IsFinished());
        Turn(1, 110.0f);
        Step(0.7f);
        EXPECT_TRUE(m_game->IsFinished());
    }
}

TEST_F(TrapDoorMinigameTest, LeavingTheHierarchyEmptiesTheLists) {
    Board(2);
    ASSERT_EQ(m_game->GetSickles().size(), 2u);
    m_game->DetachFromHierarchy();
    EXPECT_TRUE(m_game->GetSickles().empty());
    EXPECT_TRUE(m_game->GetSickleImages().empty());
}

} // namespace
} // namespace MinigameTest
