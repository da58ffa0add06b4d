// The two combination dials, the door lock and the door puzzle on the play
// fixture. The free dial turned by drags and a two-finger rotation through
// the input queue: a whole code, a corrupted one, the reset spin, the forced
// solution, a turn too short, a jump of half a turn. The mouse dial held
// and carried round: its numbers, the refused direction, the pass over the
// top. The door lock's levers pressed and circled to the finish, the spring
// back, the skip and a save in the middle; the door puzzle's start, its
// clicks and its skip.
#include "../GridPlay.h"

#include "minigames/framework/Angles.h"
#include "minigames/locks/DoorLockMinigame.h"
#include "minigames/locks/DoorPuzzleMinigame.h"
#include "minigames/locks/NewSafeLockMinigame.h"
#include "minigames/locks/SafeLock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace MinigameTest {
namespace {

// The dials' centre and the pointer's distance from it while turning.
const vec2 kCentre{400, 300};
constexpr float kRadius = 80.0f;

class DialLocksTest : public MinigamePlay {
public:
    void SetUp() override {
        MinigamePlay::SetUp();
        m_root.Services().soundManager = std::make_shared<TGridSounds>();
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
    }
    void TearDown() override {
        m_root.Services().soundManager.reset();
        MinigamePlay::TearDown();
    }
    static long CountOf(const Strings& journal, const std::string& line) {
        return std::count(journal.begin(), journal.end(), line);
    }
    // The point at the angle (degrees, clockwise on screen from the right).
    static vec2 At(const vec2& centre, float degrees) {
        const float r = Angles::DegreesToRadians(degrees);
        return vec2{centre.x + kRadius * std::cos(r), centre.y + kRadius * std::sin(r)};
    }
    // A 240 x 240 dial turning about its middle at the centre, with five
    // labels.
    template <class T>
    std::shared_ptr<T> Dial(const std::string& className) {
        auto dial = Piece<T>("Dial", 0, 0, 240, 240, nullptr, className);
        dial->SetPivot(vec2{120, 120});
        dial->SetPosition(kCentre);
        for (size_t i = 0; i < m_labels.size(); ++i) {
            m_labels[i] = Make<CLabel>("CLabel", "Label" + std::to_string(i + 1));
            dial->m_labels[i] = m_labels[i];
        }
        for (const char* event : {"OnCorrectSymbolSet", "OnIncorrectSymbolSet", "OnSequenceCompleted",
                                  "OnWrongSequenceCompleted", "OnSequenceCorrupted", "OnClickWhenAllSet"})
            RecordList(dial, event);
        return dial;
    }
    std::string LabelText(size_t i) const { return m_labels[i]->GetCaption(); }
    // A drag round the centre from 0 degrees by the sweep, in steps of 5
    // degrees with a frame of the game after each, then a second for the
    // snap.
    void Sweep(float degrees, bool settle = true) {
        std::vector<vec2> path;
        const float step = degrees >= 0.0f ? 5.0f : -5.0f;
        path.push_back(At(kCentre, 0.0f));
        for (float a = step; std::fabs(a) < std::fabs(degrees); a += step)
            path.push_back(At(kCentre, a));
        path.push_back(At(kCentre, degrees));
        DragAlongInFrames(path, 0.02f);
        if (settle)
            Step(1.0f, 0.05f);
    }
    float DialDegrees(const CHierarchyObject2D& dial) const { return Angles::RadiansToDegrees(dial.GetRotation()); }

    std::array<std::shared_ptr<CLabel>, 5> m_labels;
};

// --- the free dial -------------------------------------------------------------------------------

class FreeDialTest : public DialLocksTest {
public:
    void SetUp() override {
        DialLocksTest::SetUp();
        m_dial = Dial<CNewSafeLockMinigame>("CNewSafeLockMinigame");
        m_dial->m_solutions = {"L3", "R7", "L1", "R5", "L9"};
        m_dial->m_leftTexts[3] = "three";
        m_dial->m_stepSound = "step";
        m_dial->m_resetSound = "reset";
        m_dial->OnLoaded();
        TakeJournal();
    }
    std::shared_ptr<CNewSafeLockMinigame> m_dial;
};

TEST_F(FreeDialTest, DragsEnterTheWholeCodeAndTheDialLocks) {
    EXPECT_EQ(m_dial->m_stepCounts, (std::array<int32_t, 5>{3, -6, 4, -6, 4}));
    // Down 3 (L3), up 6 (R7), down 4 (L1), up 6 (R5), down 4 (L9).
    for (float sweep : {-110.0f, 216.0f, -144.0f, 216.0f, -144.0f})
        Sweep(sweep);
    EXPECT_EQ(m_dial->m_currentStep, 9);
    EXPECT_NEAR(DialDegrees(*m_dial), 36.0f, 0.01f);
    EXPECT_EQ(LabelText(0), "three") << "a text of its own for L3";
    EXPECT_EQ(LabelText(1), "R7");
    EXPECT_EQ(LabelText(4), "L9");
    const Strings notes = PlayNotes(TakeJournal());
    EXPECT_EQ(CountOf(notes, "Dial OnCorrectSymbolSet"), 5);
    EXPECT_EQ(notes.back(), "Dial OnSequenceCompleted");
    EXPECT_EQ(CountOf(notes, "Dial OnSequenceCorrupted"), 0);
    EXPECT_TRUE(m_dial->m_locked);
    // Locked: no more turns, clicks answered, no reset after an intact code.
    Sweep(-110.0f);
    EXPECT_EQ(m_dial->m_currentStep, 9);
    Click(At(kCentre, 0.0f));
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Dial OnClickWhenAllSet"});
    m_dial->Reset();
    Step(1.0f);
    EXPECT_TRUE(m_dial->m_locked);
    EXPECT_EQ(m_dial->m_enteredLength, 5);
}

TEST_F(FreeDialTest, AWrongSymbolCorruptsOnceAndTheResetSpinsBack) {
    Sweep(-110.0f); // L3
    Sweep(-75.0f);  // down 2 more: L5 where R7 was due
    Sweep(216.0f);
    Sweep(-144.0f);
    const Strings early = PlayNotes(TakeJournal());
    EXPECT_EQ(CountOf(early, "Dial OnSequenceCorrupted"), 1);
    Sweep(216.0f);
    const Strings notes = PlayNotes(TakeJournal());
    EXPECT_EQ(CountOf(notes, "Dial OnSequenceCorrupted"), 0) << "only the first wrong symbol";
    EXPECT_EQ(notes.back(), "Dial OnWrongSequenceCompleted");
    EXPECT_TRUE(m_dial->m_locked);
    // The reset: a spin back home at half a turn a second, the code gone.
    m_dial->Reset();
    EXPECT_TRUE(m_dial->IsResetting());
    EXPECT_EQ(CountOf(TakeJournal(), "sound reset"), 1);
    EXPECT_FALSE(m_dial->m_locked);
    EXPECT_EQ(LabelText(0), "");
    Step(2.0f, 0.05f);
    EXPECT_FALSE(m_dial->IsResetting());
    EXPECT_NEAR(DialDegrees(*m_dial), 0.0f, 0.01f);
    Sweep(-110.0f);
    EXPECT_EQ(LabelText(0), "three");
}

TEST_F(FreeDialTest, ShortTurnsJumpsAndTheForcedSolution) {
    Sweep(10.0f);
    EXPECT_NEAR(DialDegrees(*m_dial), 0.0f, 0.01f) << "10 degrees snap back";
    EXPECT_EQ(m_dial->m_enteredLength, 0);
    EXPECT_EQ(CountOf(TakeJournal(), "sound step"), 0) << "a short turn snaps back silently";
    // A jump of half a turn between two events is no turn.
    m_dial->ApplyTurn(Angles::kPi);
    m_dial->ApplyTurn(-3.2f);
    EXPECT_NEAR(DialDegrees(*m_dial), 0.0f, 0.01f);
    m_dial->ForceSolve();
    EXPECT_NEAR(DialDegrees(*m_dial), 0.0f, 0.01f) << "the forced solution turns nothing";
    const Strings notes = PlayNotes(TakeJournal());
    EXPECT_EQ(CountOf(notes, "Dial OnCorrectSymbolSet"), 5);
    EXPECT_EQ(notes.back(), "Dial OnSequenceCompleted");
}

TEST_F(FreeDialTest, ATwoFingerRotationEntersASymbolAsADragDoes) {
    m_input->SetTouchEmulationMode(2);
    TwoFingerTurn(kCentre, kRadius, 0.0f, -110.0f);
    Step(1.0f, 0.05f);
    EXPECT_EQ(m_dial->m_enteredLength, 1);
    EXPECT_EQ(m_dial->m_currentStep, 3);
    EXPECT_EQ(LabelText(0), "three");
}

TEST_F(FreeDialTest, ASavedCodeComesBackWithItsDial) {
    Sweep(-110.0f);
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    auto dial = SceneCast<CNewSafeLockMinigame>(loaded->FindObject("Dial"));
    ASSERT_TRUE(dial);
    EXPECT_EQ(dial->m_enteredLength, 1);
    EXPECT_EQ(dial->m_currentStep, 3);
    EXPECT_NEAR(DialDegrees(*dial), -108.0f, 0.01f);
    EXPECT_EQ(dial->m_stepCounts[1], -6);
}

// A saved last symbol off the dial, or an entered length outside 0 to 5,
// is set back with a log line as the dial loads: the dial takes symbols
// again and counts its steps from position 0.
TEST_F(FreeDialTest, SavedSymbolsAndLengthsOffTheCodeAreSetBackWithALogLine) {
    struct SCase {
        const char* field;
        int32_t lastSymbol, enteredLength;
        int32_t lengthAfterLoad;
    } cases[] = {
        {"LastSymbol", std::numeric_limits<int32_t>::min(), 1, 1},
        {"LastSymbol", std::numeric_limits<int32_t>::max(), 1, 1},
        {"Entered Length", 3, 7, 0},
        {"Entered Length", 3, -1, 0},
    };
    Sweep(-110.0f);
    const std::shared_ptr<CHierarchy> original = m_hierarchy;
    for (const SCase& test : cases) {
        SCOPED_TRACE(std::string(test.field) + " " + std::to_string(test.lastSymbol) + " " +
                     std::to_string(test.enteredLength));
        m_dial->m_lastSymbol = test.lastSymbol;
        m_dial->m_enteredLength = test.enteredLength;
        ScopedLogCapture log;
        std::shared_ptr<CHierarchy> loaded = SaveAndLoad(original);
        auto dial = SceneCast<CNewSafeLockMinigame>(loaded->FindObject("Dial"));
        ASSERT_TRUE(dial);
        EXPECT_NE(log.Text().find(std::string("\"") + test.field + "\""), std::string::npos) << log.Text();
        EXPECT_EQ(dial->m_enteredLength, test.lengthAfterLoad);
        EXPECT_EQ(dial->m_lastSymbol, 0);
        // Played on: a turn up by 4 enters one more symbol.
        Play(loaded);
        Sweep(144.0f);
        EXPECT_EQ(dial->m_enteredLength, test.lengthAfterLoad + 1);
        Play(original);
    }
}

// --- the mouse dial ------------------------------------------------------------------------------

class MouseDialTest : public DialLocksTest {
public:
    void SetUp() override {
        DialLocksTest::SetUp();
        m_dial = Dial<CSafeLock>("CSafeLock");
        m_dial->m_solutions = {7, 2, 9, 5, 4};
        m_dial->m_stepSound = "click";
        m_dial->OnLoaded();
        TakeJournal();
    }
    // Held at 0 degrees and carried round by the sweep; let go unless told.
    void Turn(float degrees, bool release = true) {
        std::vector<vec2> path{At(kCentre, 0.0f)};
        const float step = degrees >= 0.0f ? 5.0f : -5.0f;
        for (float a = step; std::fabs(a) <= std::fabs(degrees) + 0.01f; a += step)
            path.push_back(At(kCentre, a));
        DragAlongInFrames(path, 0.02f, release);
        Step(0.1f);
    }
    std::shared_ptr<CSafeLock> m_dial;
};

TEST_F(MouseDialTest, TheWholeCodeTurnedWithTheMouse) {
    // Up 3: R7; down 5: L2; up 3: R9; down 6: L5; up 1: R4.
    for (float sweep : {108.0f, -180.0f, 108.0f, -216.0f, 36.0f})
        Turn(sweep);
    EXPECT_EQ(LabelText(0), "R7");
    EXPECT_EQ(LabelText(1), "L2");
    EXPECT_EQ(LabelText(4), "R4");
    const Strings notes = PlayNotes(TakeJournal());
    EXPECT_EQ(CountOf(notes, "Dial OnCorrectSymbolSet"), 5);
    EXPECT_EQ(notes.back(), "Dial OnSequenceCompleted");
    // A sixth release changes nothing.
    Turn(-36.0f);
    EXPECT_EQ(m_dial->GetEnteredCount(), 5);
    EXPECT_TRUE(PlayNotes(TakeJournal()).empty());
}

// A dial saved after two symbols comes back with them (in each saved form)
// and takes the other three; an entered count or direction it cannot have
// is set back with a log line.
TEST_F(MouseDialTest, ADialSavedAfterTwoSymbolsTakesTheRestAfterTheLoadInBothSavedForms) {
    Turn(108.0f);
    Turn(-180.0f);
    ASSERT_EQ(m_dial->GetEnteredCount(), 2);
    const std::shared_ptr<CHierarchy> original = m_hierarchy;
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        std::shared_ptr<CHierarchy> loaded = SaveAndLoadAs(original, form);
        Play(loaded);
        m_dial = SceneCast<CSafeLock>(loaded->FindObject("Dial"));
        ASSERT_TRUE(m_dial);
        EXPECT_EQ(m_dial->GetEnteredCount(), 2);
        EXPECT_EQ(m_dial->GetTurnDirection(), DialCode::kRight);
        TakeJournal();
        for (float sweep : {108.0f, -216.0f, 36.0f})
            Turn(sweep);
        EXPECT_EQ(m_dial->GetEnteredCount(), 5);
        EXPECT_FALSE(m_dial->IsCorrupted());
    }
    auto dial = SceneCast<CSafeLock>(original->FindObject("Dial"));
    ASSERT_TRUE(dial);
    SetTextProperty(dial, "Entered Count", "9");
    SetTextProperty(dial, "Turn Direction", "7");
    ScopedLogCapture log;
    auto damaged = SceneCast<CSafeLock>(SaveAndLoad(original)->FindObject("Dial"));
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->GetEnteredCount(), 0);
    EXPECT_EQ(damaged->GetTurnDirection(), 0);
    EXPECT_NE(log.Text().find("\"Entered Count\" 9"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("\"Turn Direction\" 7"), std::string::npos) << log.Text();
}

TEST_F(MouseDialTest, APressWithoutMovementEntersL0AndCorrupts) {
    Click(At(kCentre, 0.0f));
    Step(0.1f);
    EXPECT_EQ(LabelText(0), "L0");
    EXPECT_EQ(PlayNotes(TakeJournal()), (Strings{"Dial OnSequenceCorrupted", "Dial OnIncorrectSymbolSet"}));
    // The next turn must go up: down moves nothing and plays nothing.
    Turn(-72.0f, false);
    EXPECT_EQ(m_dial->GetDialPosition(), 0);
    EXPECT_NEAR(DialDegrees(*m_dial), 0.0f, 0.01f);
    EXPECT_EQ(CountOf(TakeJournal(), "sound click"), 0);
    ReleaseAt(At(kCentre, -72.0f));
    Step(0.1f);
    EXPECT_EQ(PlayNotes(TakeJournal()), Strings{"Dial OnIncorrectSymbolSet"});
}

TEST_F(MouseDialTest, StepsClickOncePerPositionAndThePassOverTheTopMovesLittle) {
    // Up three positions: a click for each.
    Turn(108.0f, false);
    EXPECT_EQ(m_dial->GetDialPosition(), 3);
    EXPECT_EQ(CountOf(TakeJournal(), "sound click"), 3);
    ReleaseAt(At(kCentre, 108.0f));
    Step(0.1f);
    EXPECT_EQ(LabelText(0), "R7");
    // Down, across the line straight above the centre (270 degrees on
    // screen): the frame there moves the dial by its small true amount.
    m_dial->Reset();
    std::vector<vec2> path;
    for (float a = 300.0f; a >= 240.0f; a -= 4.0f)
        path.push_back(At(kCentre, a));
    DragAlongInFrames(path, 0.02f, false);
    EXPECT_EQ(m_dial->GetDialPosition(), 8) << "60 degrees down from 0";
    EXPECT_NEAR(DialDegrees(*m_dial), 288.0f, 0.01f);
}

// --- the door lock -------------------------------------------------------------------------------

class DoorLockTest : public DialLocksTest {
public:
    // Levers round centres (200 + 300 n, 300): a picture turning about its
    // end under "Images", a 200 x 200 lever piece around it under "Levers".
    void Board(int levers, const std::vector<float>& finals = {}) {
        m_game = Make<CDoorLockMinigame>("CDoorLockMinigame", "Game");
        m_game->SetNoInput(true);
        RecordList(m_game, "OnFinished");
        for (size_t n = 0; n < finals.size(); ++n)
            m_game->m_finalAngles[n] = finals[n];
        auto images = Make<CHierarchyObject2D>("CHierarchyObject2D", "Images");
        auto pieces = Make<CHierarchyObject2D>("CHierarchyObject2D", "Levers");
        for (int n = 0; n < levers; ++n) {
            auto image = Piece("Image" + std::to_string(n), 0, 0, 100, 20, images);
            image->SetPivot(vec2{10, 10});
            image->SetPosition(Centre(n));
            image->SetNoInput(true);
            Piece("Lever" + std::to_string(n), Centre(n).x - 100, Centre(n).y - 100, 200, 200, pieces);
        }
        m_game->m_leverObjects = pieces;
        m_game->m_leverImages = images;
        m_game->Start();
        TakeJournal();
    }
    static vec2 Centre(int n) { return vec2{200.0f + 300.0f * static_cast<float>(n), 300.0f}; }
    // Pressed at 0 degrees round the lever, carried round (clockwise on
    // screen is the positive way) to the angle in steps of 4 degrees, a
    // frame of the game after each; let go unless told.
    void Circle(int n, float degrees, bool release = true) {
        std::vector<vec2> path;
        const float step = degrees >= 0.0f ? 4.0f : -4.0f;
        for (float a = 0.0f; std::fabs(a) <= std::fabs(degrees) + 0.01f; a += step)
            path.push_back(At(Centre(n), a));
        DragAlongInFrames(path, 0.02f, release);
    }
    float Degrees(int n) const {
        return Angles::RadiansToDegrees(m_game->GetLeverImages()[static_cast<size_t>(n)]->GetWorldRotation());
    }
    std::shared_ptr<CDoorLockMinigame> m_game;
};

TEST_F(DoorLockTest, EveryLeverCircledPastItsFactorDocksAndTheLockFinishes) {
    Board(3, {120.0f, 90.0f, -120.0f});
    ASSERT_EQ(m_game->GetLevers().size(), 3u);
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(m_game->IsFinished());
        Circle(n, n == 2 ? -100.0f : 100.0f);
        EXPECT_TRUE(m_game->GetLevers()[static_cast<size_t>(n)]->IsNoInput()) << "a docked lever takes no input";
        Step(0.6f);
    }
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_NEAR(Degrees(2), -120.0f, 0.01f);
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

TEST_F(DoorLockTest, ALeverDocksAt96DegreesAndGlidesTheRestInHalfASecond) {
    Board(1);
    Circle(0, 92.0f, false);
    EXPECT_EQ(m_game->GetHeldLever(), m_game->GetLevers()[0]);
    EXPECT_NEAR(Degrees(0), 92.0f, 0.5f);
    MoveTo(At(Centre(0), 100.0f));
    Step(0.02f, 0.02f);
    EXPECT_FALSE(m_game->GetHeldLever()) << "docked past 96 degrees";
    Step(0.24f, 0.02f);
    EXPECT_GT(Degrees(0), 100.0f);
    EXPECT_LT(Degrees(0), 119.0f) << "still gliding";
    Step(0.3f, 0.02f);
    EXPECT_NEAR(Degrees(0), 120.0f, 0.01f);
}

TEST_F(DoorLockTest, ALeverLetGoEarlySpringsBackInATenthOfASecond) {
    Board(2);
    Circle(0, 60.0f);
    EXPECT_FALSE(m_game->GetHeldLever());
    Step(0.12f, 0.02f);
    EXPECT_NEAR(Degrees(0), 0.0f, 0.01f);
    EXPECT_FALSE(m_game->GetLevers()[0]->IsNoInput());
}

TEST_F(DoorLockTest, ASkipTurnsEveryPictureHomeAndASaveKeepsTheDockedLevers) {
    Board(2);
    Circle(0, 100.0f);
    Step(0.6f);
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    auto game = SceneCast<CDoorLockMinigame>(loaded->FindObject("Game"));
    ASSERT_TRUE(game);
    m_game = game;
    // Entering the location sets the loaded game up.
    game->EnsureSetUp();
    Step(0.1f);
    ASSERT_EQ(game->GetLevers().size(), 2u);
    EXPECT_TRUE(game->GetLevers()[0]->IsNoInput());
    EXPECT_NEAR(Degrees(0), 120.0f, 0.01f);
    EXPECT_FALSE(game->IsFinished());
    Circle(1, 100.0f);
    Step(0.7f);
    EXPECT_TRUE(game->IsFinished()) << "the reloaded lock plays on to its finish";

    Board(2);
    m_game->Skip();
    Step(3.2f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_NEAR(Degrees(1), 120.0f, 0.01f);
}

// --- the door puzzle -----------------------------------------------------------------------------

class DoorPuzzleTest : public DialLocksTest {
public:
    void Board() {
        m_game = Make<CDoorPuzzleMinigame>("CDoorPuzzleMinigame", "Game");
        RecordList(m_game, "OnFinished");
        m_handle = Piece<CPanel>("Handle", 300, 200, 200, 200, nullptr, "CPanel");
        m_game->m_handle = m_handle;
        const char* names[] = {"TL", "TR", "BL", "BR"};
        for (size_t i = 0; i < 4; ++i) {
            m_panels[i] = Piece<CPanel>(names[i], 100.0f * i, 500, 80, 80, nullptr, "CPanel");
            m_panels[i]->SetColor(color{1, 1, 1, 0});
        }
        m_game->m_topLeft = m_panels[0];
        m_game->m_topRight = m_panels[1];
        m_game->m_bottomLeft = m_panels[2];
        m_game->m_bottomRight = m_panels[3];
        m_game->Start();
    }
    // Each panel lit (shown, alpha 1) or dark, "TL TR BL BR" as 1 and 0.
    std::string Lit() const {
        std::string lit;
        for (const auto& panel : m_panels)
            lit += panel->IsVisibleFlagSet() && panel->GetColor().a > 0.99f ? '1' : '0';
        return lit;
    }
    std::shared_ptr<CDoorPuzzleMinigame> m_game;
    std::shared_ptr<CPanel> m_handle;
    std::array<std::shared_ptr<CPanel>, 4> m_panels;
};

TEST_F(DoorPuzzleTest, TheStartSpinsTheHandleAndEachClickTurnsAQuarter) {
    Board();
    Step(1.6f);
    EXPECT_NEAR(Angles::RadiansToDegrees(m_handle->GetWorldRotation()), 540.0f, 0.05f);
    EXPECT_EQ(Lit(), "0101") << "the last fade of each panel stays";
    // The handle at 540 degrees: s = 0, c = −1: the bottom left lit, the
    // top right out; then 630 (s = −1), 720 (c = 1), 810 (s = 1), and round.
    const char* after[] = {"0011", "1010", "1100", "0101", "0011"};
    for (const char* lit : after) {
        SCOPED_TRACE(lit);
        m_game->HandleClicked();
        Step(2.1f);
        EXPECT_EQ(Lit(), lit);
    }
}

TEST_F(DoorPuzzleTest, AMissingPanelLeavesTheHandleAloneAndASkipFinishes) {
    m_game = Make<CDoorPuzzleMinigame>("CDoorPuzzleMinigame", "Game");
    RecordList(m_game, "OnFinished");
    m_handle = Piece<CPanel>("Handle", 300, 200, 200, 200, nullptr, "CPanel");
    m_game->m_handle = m_handle;
    m_game->Start();
    m_game->HandleClicked();
    Step(2.0f);
    EXPECT_EQ(m_handle->GetWorldRotation(), 0.0f);
    m_game->Skip();
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
}

} // namespace
} // namespace MinigameTest
