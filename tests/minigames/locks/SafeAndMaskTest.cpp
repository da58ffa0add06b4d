// The basement safe, the inertial cipher wheel and the digit mask on the
// play fixture: the safe opened by clicks on its turn buttons, a wrong code
// and the new entry at window 0, a refused turn while busy, the reset's
// turn home, the skip, a save in the middle of a code; the inertial wheel's
// fling, clicks, solve the shorter way and the held wheel; the mask's wipe
// as a table, its finish and a rebuild with fewer rows.
#include "../GridPlay.h"

#include "game/logic/actions/GameFlowActions.h"
#include "minigames/framework/Angles.h"
#include "minigames/locks/BasementSafeMinigame.h"
#include "minigames/locks/CipherSlideField.h"
#include "minigames/locks/CipherSlideField2.h"
#include "minigames/locks/CipherSlideRoot.h"
#include "minigames/locks/DigitMask.h"

#include <algorithm>
#include <cmath>

namespace MinigameTest {
namespace {

// Base for the safe, the mask and, by inheritance, the inertial wheel tests. It adds drawables and
// a sound manager whose played sounds appear in the journal as lines beginning with "sound", which
// is how the tests count them.
class SafeAndMaskTest : public MinigamePlay {
public:
    void SetUp() override {
        MinigamePlay::SetUp();
        UseDrawables();
        m_root.Services().soundManager = std::make_shared<TGridSounds>();
    }
    void TearDown() override {
        m_root.Services().soundManager.reset();
        MinigamePlay::TearDown();
    }
    // Matches whole lines, so the text must be exact: the object's name, a space, then the list or
    // trigger, as in "Game OnBadCode".
    static long CountOf(const Strings& journal, const std::string& line) {
        return std::count(journal.begin(), journal.end(), line);
    }

    // --- the safe ------------------------------------------------------------------------------
    // The safe, a wheel, four windows (solutions 2, 5, 9, 0 from 0) and the
    // eight turn buttons, each a widget whose click calls its method.
    void Safe() {
        // Builds without starting, so a test can still change a solution before it calls Start.
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        m_safe = Make<CBasementSafeMinigame>("CBasementSafeMinigame", "Game");
        m_safe->SetNoInput(true);
        RecordList(m_safe, "OnGoodCode");
        RecordList(m_safe, "OnBadCode");
        RecordList(m_safe, "OnFinished");
        // The authored finish: "OnGoodCode" finishes the mini-game.
        auto finish = Make<CFinishMinigameAction>("CFinishMinigameAction", "OnGoodCode_Finish", m_safe);
        ASSERT_TRUE(finish);
        finish->m_target = m_safe;
        m_wheel = Piece<CWidget>("Wheel", 500, 100, 200, 200, nullptr, "CWidget");
        m_safe->m_wheel = m_wheel;
        auto windows = Piece<CHierarchyObject2D>("Windows", 0, 0, 0, 0, nullptr, "CHierarchyObject2D");
        m_safe->m_cipherParent = windows;
        const int32_t solutions[] = {2, 5, 9, 0};
        m_windows.clear();
        for (int i = 0; i < 4; ++i) {
            auto window = Piece<CCipherSlideField>("W" + std::to_string(i), 100 + 70.0f * i, 400, 60, 240, windows,
                                                   "CCipherSlideField");
            for (size_t t = 0; t < CCipherSlideField::kTextureSlots; ++t)
                window->m_textures[t] = "letter_" + std::to_string(t) + ".png";
            window->m_solutionPosition = solutions[i];
            window->m_switchTime = 0.3f;
            // The pieces are made in code, so the loading hook is called by hand, after the
            // textures, solution and switch time it may need are set.
            window->OnLoaded();
            m_windows.push_back(window);
        }
        const char* methods[] = {"Rotate2Right", "Rotate2Left", "Rotate3Right", "Rotate3Left",
                                 "Rotate4Right", "Rotate4Left", "Rotate7Right", "Rotate7Left"};
        m_buttons.clear();
        for (int i = 0; i < 8; ++i) {
            auto button = Piece<CWidget>(methods[i], 100 + 60.0f * i, 700, 50, 40, nullptr, "CWidget");
            // The button carries the name of the method it calls, so one string serves to connect
            // it, to find it in m_buttons and to find it again after a load.
            EXPECT_TRUE(button->ConnectTrigger("OnMouseClick", m_safe, methods[i])) << methods[i];
            m_buttons[methods[i]] = button;
        }
    }
    void Turn(const std::string& method) {
        // The button is 50 x 40, so (25, 20) is its middle. The name must be one of the eight:
        // operator[] would add an empty pointer for another and the call on it would crash.
        const vec2 at = m_buttons[method]->GetPosition();
        Click(vec2{at.x + 25, at.y + 20});
    }
    // Frames until the safe is idle (the wheel stopped, the windows at rest).
    void Settle() {
        // At most 80 frames of 0.1, eight seconds. Running out is not reported here; it shows in
        // the expectations that follow. One more frame is run after the safe reports idle.
        for (int i = 0; i < 80 && m_safe->IsBusy(); ++i)
            Step(0.1f);
        Step(0.1f);
    }
    std::vector<int32_t> Symbols() const {
        std::vector<int32_t> symbols;
        // Reads the windows from the safe itself and not from m_windows, so it stays right when
        // m_safe is replaced by a loaded one.
        for (const auto& window : m_safe->GetWindows())
            symbols.push_back(window->m_current);
        return symbols;
    }

    std::shared_ptr<CBasementSafeMinigame> m_safe;
    std::shared_ptr<CWidget> m_wheel;
    // Filled by Safe() and not renewed after a load, unlike m_buttons.
    std::vector<std::shared_ptr<CCipherSlideField>> m_windows;
    std::map<std::string, std::shared_ptr<CWidget>> m_buttons;
};

TEST_F(SafeAndMaskTest, TheSafeOpensByItsTurnButtonsAndItsGoodCodeFinishesIt) {
    Safe();
    m_safe->Start();
    ASSERT_EQ(m_safe->GetWindows().size(), 4u);
    Step(0.1f);
    for (const auto& window : m_windows)
        EXPECT_FALSE(window->IsVisibleFlagSet()) << "the windows are hidden at the first set-up";
    TakeJournal();
    // 2 right: every window at 2; 3 right: windows 1 to 3 at 5; 4 right:
    // windows 2 and 3 at 9; 7 left: window 3 down to 2, where the code
    // wants 0.
    Turn("Rotate2Right");
    // Called directly because the refusal is read from the return value; the symbols checked below
    // prove that the extra 3 was not added.
    EXPECT_FALSE(m_safe->RotateBy(3, true)) << "a turn while the wheel turns is refused";
    Settle();
    // The dial has twelve steps to a full turn, so 2 right is a sixth of a turn.
    EXPECT_NEAR(m_wheel->GetRotation(), Angles::kTurn / 12.0f * 2.0f, 1e-3f);
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 2, 2, 2}));
    EXPECT_TRUE(m_windows[0]->IsVisibleFlagSet()) << "the set window fades in";
    Turn("Rotate3Right");
    Settle();
    Turn("Rotate4Right");
    Settle();
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 5, 9, 9}));
    Turn("Rotate7Left");
    Settle();
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 5, 9, 2}));
    Strings journal = TakeJournal();
    // The code is judged once, after the fourth turn, and not at each window.
    EXPECT_EQ(CountOf(journal, "Game OnBadCode"), 1);
    // The turn sound is chosen by the size of the turn, so the single 7 gives exactly one such
    // line.
    EXPECT_EQ(CountOf(journal, "sound minigame_BasementSafe_RotateWheel_7.snd"), 1);
    EXPECT_EQ(m_safe->m_currentDigitIndex, 0u) << "a new entry starts at window 0";
    EXPECT_FALSE(m_safe->IsFinished());
    // The next entry turns every window again, from window 0 on.
    Turn("Rotate2Right");
    Settle();
    // From 2, 5, 9, 2 each window goes up by 2, and 9 wraps over ten symbols to 1. All four move
    // because the entry is back at window 0.
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{4, 7, 1, 4}));
    EXPECT_TRUE(m_windows[3]->IsVisibleFlagSet()) << "a new entry leaves the windows shown";
}

TEST_F(SafeAndMaskTest, TheSafesCodeSetRightRunsOnGoodCodeWhoseActionFinishesIt) {
    Safe();
    // 2, 3, 4 and 7 right from 0 set the windows to 2, 5, 9 and 6 (16 of
    // ten symbols).
    m_windows[3]->m_solutionPosition = 6;
    m_safe->Start();
    for (const char* turn : {"Rotate2Right", "Rotate3Right", "Rotate4Right", "Rotate7Right"}) {
        // Each turn needs its Settle: a click while the wheel still moves would be refused and the
        // code would come out short.
        Turn(turn);
        Settle();
    }
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 5, 9, 6}));
    const Strings journal = TakeJournal();
    EXPECT_EQ(CountOf(journal, "Game OnGoodCode"), 1);
    EXPECT_TRUE(m_safe->IsFinished());
    Step(1.0f);
    // The journal was emptied above, so a second judgement during this second would show up here.
    EXPECT_EQ(CountOf(TakeJournal(), "Game OnGoodCode"), 0) << "a finished safe judges no more";
}

TEST_F(SafeAndMaskTest, ResetTurnsTheWheelHomeTheShortWayAndTheSkipSetsTheSolutions) {
    Safe();
    m_safe->Start();
    Turn("Rotate2Right");
    Settle();
    // 4.0 is more than half a turn (about 3.14), so the way home leads forward: 2 pi - 4.0 is
    // 2.2831853, shorter than 4.0 back. The wheel therefore ends at a full turn, not at 0.
    m_wheel->SetRotation(4.0f);
    m_safe->Reset();
    // The entry index is cleared at once, before the wheel and the windows have come to rest.
    EXPECT_EQ(m_safe->m_currentDigitIndex, 0u);
    Settle();
    EXPECT_NEAR(m_wheel->GetRotation(), 4.0f + 2.2831853f, 1e-3f);
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{0, 0, 0, 0}));
    TakeJournal();
    m_safe->Skip();
    // The skip sets the windows moving, so the symbols, the good code and the finish are checked
    // after they have settled.
    Settle();
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 5, 9, 0}));
    EXPECT_EQ(CountOf(TakeJournal(), "Game OnGoodCode"), 1);
    EXPECT_TRUE(m_safe->IsFinished());
}

TEST_F(SafeAndMaskTest, ASafeSavedMidCodeReloadsItsWindowsAndWheelAndTakesTheRemainingTurns) {
    Safe();
    // From 9 a turn of 2, 3, 4 or 7 either way does not reach 0, so the last window is given 6,
    // which 7 right reaches.
    m_windows[3]->m_solutionPosition = 6;
    m_safe->Start();
    Turn("Rotate2Right");
    Settle();
    Turn("Rotate3Right");
    Settle();
    const float rotation = m_wheel->GetRotation();
    std::shared_ptr<CHierarchy> loaded = SaveAndLoad(m_hierarchy);
    Play(loaded);
    m_safe = SceneCast<CBasementSafeMinigame>(loaded->GetRoot()->FindChild("Game"));
    ASSERT_TRUE(m_safe);
    // Two turns are done, so the next one belongs to window 2 and those after it.
    EXPECT_EQ(m_safe->m_currentDigitIndex, 2u);
    m_wheel = SceneCast<CWidget>(loaded->GetRoot()->FindChild("Wheel"));
    ASSERT_TRUE(m_wheel);
    EXPECT_NEAR(m_wheel->GetRotation(), rotation, 1e-4f);
    // Turn clicks where these widgets stand, so they are swapped for the loaded ones. Their
    // connections to the safe must have come back with the save, as nothing connects them again
    // here.
    for (auto& [name, button] : m_buttons)
        button = SceneCast<CWidget>(loaded->GetRoot()->FindChild(name));
    // Entering the location sets the running safe up again.
    EXPECT_TRUE(m_safe->IsActive());
    // Setting up again must keep the half-entered code: windows 0 and 1 stay on 2 and 5, and the
    // last two stay on the 5 that the second turn gave them.
    m_safe->OnEnter();
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 5, 5, 5}));
    TakeJournal();
    Turn("Rotate4Right");
    Settle();
    Turn("Rotate7Right");
    Settle();
    // The good code's authored finish ends the game.
    EXPECT_EQ(Symbols(), (std::vector<int32_t>{2, 5, 9, 6}));
    EXPECT_TRUE(m_safe->IsFinished());
}

TEST_F(SafeAndMaskTest, ASafeWithoutWindowsNeverJudgesACode) {
    m_safe = Make<CBasementSafeMinigame>("CBasementSafeMinigame", "Game");
    RecordList(m_safe, "OnGoodCode");
    m_safe->Start();
    Step(0.5f);
    // With no windows there is no wrong digit either, so an unguarded check would take the empty
    // code for a good one.
    EXPECT_EQ(CountOf(TakeJournal(), "Game OnGoodCode"), 0);
}

// --- the inertial wheel --------------------------------------------------------------------------

class InertialWheelTest : public SafeAndMaskTest {
public:
    // A vertical wheel of ten symbols in stretch mode, 1 + 1 + 1 cells on
    // 60 x 300: cells of 100.
    std::shared_ptr<CCipherSlideField2> Wheel(int32_t current, int32_t valid,
                                              const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                              const vec2& at = vec2{100, 100}) {
        auto wheel = Piece<CCipherSlideField2>("Spin", at.x, at.y, 60, 300, parent, "CCipherSlideField2");
        for (int i = 0; i < 10; ++i)
            wheel->m_symbolTextures[static_cast<size_t>(i)] = "s" + std::to_string(i) + ".png";
        wheel->m_stretchImages = true;
        // A single valid symbol, which decides when IsSolved can be true; the tests choose it to
        // lie on or away from the starting one.
        wheel->m_validPositions = {valid};
        wheel->m_currentPosition = current;
        wheel->m_changeSound = "tick";
        // Called once the textures, mode and position are set, so that the wheel is laid out from
        // them.
        wheel->OnLoaded();
        RecordTrigger(wheel, "OnSolved");
        return wheel;
    }
    // At rest means no speed and no automatic slide. A frame is run before the first check, so a
    // click just made can take effect. False after 200 frames of 0.05, ten seconds, which the
    // callers turn into a failed test.
    bool RestOf(CCipherSlideField2& wheel, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            m_hierarchy->Update(0.05f);
            if (wheel.GetScrollSpeed() == 0.0f && !wheel.IsAutoSliding())
                return true;
        }
        return false;
    }
};

// The first visit of the wheel's location puts it on its initial symbol; a
// later visit, and a saved game coming back in either form, find it where
// the player left it.
TEST_F(InertialWheelTest, TheFirstVisitPutsTheWheelOnItsInitialSymbolAndASavedGameKeepsItsSymbol) {
    for (const SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(form == SavedForms::EForm::Document ? "document" : "binary");
        // Each form starts from a fresh scene, so the second round's first Enter is a first visit
        // again.
        PlayFresh();
        auto wheel = Wheel(7, 5);
        // Three different symbols keep the cases apart: 7 is set at loading, 2 is where the first
        // visit puts the wheel, 5 is the solution.
        wheel->m_initialPosition = 2;
        m_hierarchy->Enter();
        EXPECT_EQ(wheel->m_currentPosition, 2);
        // Down by one raises the index, from 2 to 3.
        wheel->SlideDownBy(1);
        ASSERT_TRUE(RestOf(*wheel));
        EXPECT_EQ(wheel->m_currentPosition, 3);
        m_hierarchy->Leave();
        m_hierarchy->Enter();
        EXPECT_EQ(wheel->m_currentPosition, 3) << "a second visit";
        m_hierarchy->Leave();
        std::shared_ptr<CHierarchy> loaded = SaveAndLoadAs(m_hierarchy, form);
        Play(loaded);
        auto back = SceneCast<CCipherSlideField2>(loaded->GetRoot()->FindChild("Spin"));
        ASSERT_TRUE(back);
        // This is the first Enter of the loaded scene but not the wheel's first visit. The saved
        // state has to say so, or the wheel would jump back to 2.
        loaded->Enter();
        EXPECT_EQ(back->m_currentPosition, 3);
        EXPECT_FLOAT_EQ(back->GetScrollOffset(), back->OffsetOfSymbol(3));
        EXPECT_FALSE(back->IsSolved());
    }
}

TEST_F(InertialWheelTest, TheGeometryOfAStretchedWheel) {
    auto wheel = Wheel(0, 3);
    EXPECT_FLOAT_EQ(wheel->GetCellSize().x, 60.0f);
    EXPECT_FLOAT_EQ(wheel->GetCellSize().y, 100.0f);
    EXPECT_FLOAT_EQ(wheel->OffsetOfSymbol(3), 300.0f);
    // Offsets wrap: symbol 9 covers the 100 units before 0, so -50 falls in it.
    EXPECT_EQ(wheel->SymbolAtOffset(-50.0f), 9);
    // 260 lies in the cell of symbol 2, but 300 is 40 away and 200 is 60 away, so the nearest is
    // 3.
    EXPECT_EQ(wheel->NearestSymbolAt(260.0f), 3);
    ASSERT_EQ(wheel->GetCells().size(), 3u);
}

TEST_F(InertialWheelTest, EachClickBesideTheMiddleOfAStretchedWheelMovesOneSymbol) {
    // 100 x 300, three cells, ten symbols, on 2.
    auto wheel = Wheel(2, 0);
    // The cells stay 100 high and the wheel spans x 100 to 200, so the clicks at x 150 hit its
    // middle.
    wheel->SetWidth(100.0f);
    const struct {
        float y;
        int32_t symbol;
    } clicks[] = {{250, 2}, {150, 1}, {150, 0}, {350, 1}, {350, 2}, {350, 3}};
    // The positions carry over from click to click: 250 is in the middle cell and does nothing,
    // 150 steps down through 1 to 0, 350 steps up to 3. Each step has to come to rest before the
    // next click.
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.y);
        Click(vec2{150, click.y});
        ASSERT_TRUE(RestOf(*wheel));
        EXPECT_EQ(wheel->m_currentPosition, click.symbol);
    }
}

TEST_F(InertialWheelTest, EverySymbolOfAStretchedWheelReadsBackAtItsOwnOffset) {
    const struct {
        float width, height;
        int32_t before, after, symbols;
        bool horizontal;
    } fields[] = {
        {100, 300, 1, 1, 10, false}, {60, 250, 1, 1, 10, false}, {60, 100, 1, 1, 7, false},
        {700, 90, 3, 3, 26, true},   {333, 40, 2, 0, 36, true},  {80, 1000, 0, 4, 12, false},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(std::to_string(f.width) + " x " + std::to_string(f.height) + " of " + std::to_string(f.symbols));
        auto wheel = Piece<CCipherSlideField2>("Spin", 100, 100, f.width, f.height, nullptr, "CCipherSlideField2");
        // Only the number of symbols matters here, so they share one texture.
        wheel->m_symbolTextures.assign(static_cast<size_t>(f.symbols), "s.png");
        wheel->m_stretchImages = true;
        wheel->m_horizontal = f.horizontal;
        wheel->m_visibleBefore = f.before;
        wheel->m_visibleAfter = f.after;
        wheel->OnLoaded();
        // The visible cells are those before, those after and the middle one; 250 over three gives
        // 83.33, which is no whole number, hence the tolerance below.
        const float share = (f.horizontal ? f.width : f.height) / static_cast<float>(f.before + f.after + 1);
        const vec2 cell = wheel->GetCellSize();
        EXPECT_NEAR(f.horizontal ? cell.x : cell.y, share, 0.2f);
        EXPECT_EQ(f.horizontal ? cell.y : cell.x, f.horizontal ? f.height : f.width) << "the full size across";
        for (int32_t i = 0; i < f.symbols; ++i) {
            // A symbol's own offset lies exactly on the border to the one before it. A small
            // rounding error in the cell size would read it back as i - 1, and that error grows
            // with the index.
            EXPECT_EQ(wheel->SymbolAtOffset(wheel->OffsetOfSymbol(i)), i);
            EXPECT_EQ(wheel->NearestSymbolAt(wheel->OffsetOfSymbol(i)), i);
        }
        // The next field builds another "Spin", so this one is removed first.
        m_hierarchy->DeleteObject(wheel);
    }
}

TEST_F(InertialWheelTest, AFlingOverThreeSymbolsInOneFrameKeeps0343OfItsSpeedAndTicksOnce) {
    auto wheel = Wheel(0, 7);
    // Used just to get a speed large enough to carry the wheel over several symbols.
    wheel->SlideDownBy(4);
    const float speed = wheel->GetScrollSpeed();
    TakeJournal();
    // One frame long enough to pass three boundaries (from 0 to 3.x).
    m_hierarchy->Update(310.0f / speed);
    // The frame covers 310 units, past the borders at 100, 200 and 300. Each border leaves 0.7 of
    // the speed, and 0.7 x 0.7 x 0.7 is 0.343, so a long frame slows the wheel as much as three
    // short ones would.
    EXPECT_NEAR(wheel->GetScrollSpeed(), speed * 0.343f, std::fabs(speed) * 1e-4f);
    // Three borders in one frame still give a single tick.
    EXPECT_EQ(CountOf(TakeJournal(), "sound tick"), 1);
}

TEST_F(InertialWheelTest, SolveGoesTheShorterWayAndAnnouncesOnce) {
    auto wheel = Wheel(2, 9);
    TakeJournal();
    wheel->Solve();
    EXPECT_TRUE(wheel->IsAutoSliding());
    // From 2 up to 9 is seven symbols, down past 0 it is three, so the speed must be negative.
    EXPECT_LT(wheel->GetScrollSpeed(), 0.0f) << "2 to 9 of 10 goes down past 0";
    EXPECT_FALSE(wheel->IsSolved());
    ASSERT_TRUE(RestOf(*wheel));
    // Two more frames at rest, so that an OnSolved repeated on every frame would be counted.
    m_hierarchy->Update(0.05f);
    m_hierarchy->Update(0.05f);
    EXPECT_EQ(wheel->m_currentPosition, 9);
    EXPECT_TRUE(wheel->IsSolved());
    EXPECT_EQ(CountOf(TakeJournal(), "Spin OnSolved"), 1);
}

TEST_F(InertialWheelTest, ClicksBesideTheMiddleMoveOneSymbolAndADragHeldStillLeavesNoFling) {
    auto wheel = Wheel(5, 0);
    Click(vec2{130, 150}); // above the middle cell: towards lower indices
    ASSERT_TRUE(RestOf(*wheel));
    EXPECT_EQ(wheel->m_currentPosition, 4);
    Click(vec2{130, 350}); // below it
    ASSERT_TRUE(RestOf(*wheel));
    EXPECT_EQ(wheel->m_currentPosition, 5);
    Click(vec2{130, 250}); // on it: nothing
    ASSERT_TRUE(RestOf(*wheel));
    EXPECT_EQ(wheel->m_currentPosition, 5);
    // Dragged up, held still, let go: the symbols follow the pointer, and
    // the row snaps to the nearest symbol without a fling.
    DragAlongInFrames({vec2{130, 300}, vec2{130, 270}, vec2{130, 240}, vec2{130, 210}, vec2{130, 180}, vec2{130, 180},
                       vec2{130, 180}, vec2{130, 180}, vec2{130, 180}, vec2{130, 180}},
                      0.05f, false);
    const float held = wheel->GetScrollOffset();
    // The pointer rose 120 from where symbol 5 stands at 500, and the check asks for more than
    // half of that.
    EXPECT_GT(held, 560.0f) << "the row moved with the pointer";
    // The pointer stays at 180 for five further frames of 0.05, 0.25 s in all, long enough for the
    // measured speed to fall to 0.
    EXPECT_EQ(wheel->GetScrollSpeed(), 0.0f) << "held still for more than 0.15 s";
    ReleaseAt(vec2{130, 180});
    EXPECT_FALSE(wheel->IsPressed());
    ASSERT_TRUE(RestOf(*wheel));
    // Compared with the offset held just before the release: a leftover fling would carry the row
    // past that symbol.
    EXPECT_EQ(wheel->m_currentPosition, wheel->NearestSymbolAt(held));
}

TEST_F(InertialWheelTest, ClicksFindTheMiddleOfAWheelInAScaledScene) {
    // A zoomed scene: the wheel's 60 x 300 at half size from (100, 100), so
    // its cells stand 50 high on screen, the middle one from 150 to 200.
    auto zoom = Make<CHierarchyObject2D>("CHierarchyObject2D", "Zoom", nullptr);
    zoom->SetPosition(vec2{100, 100});
    zoom->SetScale(vec2{0.5f, 0.5f});
    auto wheel = Wheel(5, 0, zoom, vec2{});
    // On screen the cells end at 150, 200 and 250. Without the scale the middle cell would seem to
    // run from 200 to 300, so 205 would do nothing and 175 and 195 would turn the wheel back; the
    // points are chosen to tell the two apart.
    const struct {
        float y;
        int32_t symbol;
    } clicks[] = {
        {225.0f, 6}, // the lower cell: towards higher indices
        {175.0f, 6}, // the middle cell: nothing
        {125.0f, 5}, // the upper cell: back
        {195.0f, 5}, // the middle cell's lower edge: nothing
        {205.0f, 6}, // just below it
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.y);
        Click(vec2{115, click.y});
        ASSERT_TRUE(RestOf(*wheel));
        EXPECT_EQ(wheel->m_currentPosition, click.symbol);
    }
}

TEST_F(InertialWheelTest, AWheelHeldIsNeverSolved) {
    auto wheel = Wheel(0, 0);
    // One frame lets the wheel notice that it already stands on its valid symbol.
    m_hierarchy->Update(0.05f);
    EXPECT_TRUE(wheel->IsSolved());
    SDragGestureEventInfo record;
    record.position = vec2{130, 250};
    // The drag is started and ended by direct calls at one point, so the symbol does not change.
    // Being held is enough to make the wheel unsolved, and letting go makes it solved again
    // without another frame.
    wheel->DoDragStart(record);
    EXPECT_TRUE(wheel->IsPressed());
    EXPECT_FALSE(wheel->IsSolved());
    wheel->DoDragEnd(record);
    EXPECT_TRUE(wheel->IsSolved());
}

TEST_F(InertialWheelTest, TheCipherRootCountsTheInertialWheel) {
    auto root = Piece<CCipherSlideRoot>("Root", 0, 0, 0, 0, nullptr, "CCipherSlideRoot");
    auto wheel = Piece<CCipherSlideField2>("Spin", 100, 100, 60, 300, root, "CCipherSlideField2");
    for (int i = 0; i < 10; ++i)
        wheel->m_symbolTextures[static_cast<size_t>(i)] = "s" + std::to_string(i) + ".png";
    wheel->m_stretchImages = true;
    wheel->m_validPositions = {4};
    wheel->OnLoaded();
    // The root is loaded after its child, so the wheel is ready when the root gathers its fields.
    root->OnLoaded();
    RecordList(root, "OnSolve");
    ASSERT_EQ(root->GetSlideFields2().size(), 1u);
    EXPECT_FALSE(root->IsSolved());
    root->Solve();
    // The journal is emptied by this check, so the count below is for what happens after the slide
    // alone.
    EXPECT_EQ(CountOf(TakeJournal(), "Root OnSolve"), 0) << "the inertial wheel slides first";
    ASSERT_TRUE(RestOf(*wheel));
    // One more frame after the wheel has come to rest, in which the root can see it solved.
    m_hierarchy->Update(0.05f);
    EXPECT_EQ(CountOf(TakeJournal(), "Root OnSolve"), 1);
}

// --- the digit mask ------------------------------------------------------------------------------

TEST_F(SafeAndMaskTest, TheMasksDiagonalWipe) {
    struct Row {
        float width, height, at;
        size_t hidden;
        bool maskShown;
    };
    // On ten by ten cells, half of the square's one-second wipe clears the first ten diagonals: 1
    // + 2 + ... + 10 = 55. On the wide mask the last corner cell goes between 0.67 and 0.68, yet
    // the mask itself is still shown then: the cells can all be gone before the wipe has ended.
    const Row rows[] = {
        {100, 100, 0.5f, 55, true},   {100, 100, 1.0f, 100, false}, {200, 100, 0.67f, 99, true},
        {200, 100, 0.68f, 100, true}, {200, 100, 0.0f, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.width) + " at " + std::to_string(row.at));
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto mask = Piece<CDigitMask>("Mask", 0, 0, row.width, row.height, nullptr, "CDigitMask");
        mask->m_textureName = "mask.png";
        mask->OnLoaded();
        ASSERT_EQ(mask->GetCells().size(), 100u);
        mask->StartAnimation();
        // For time 0 no Update is made, which checks that starting the wipe alone hides nothing.
        if (row.at > 0.0f)
            mask->Update(row.at);
        const size_t hidden = static_cast<size_t>(std::count_if(mask->GetCells().begin(), mask->GetCells().end(),
                                                                [](const auto& cell) { return !cell->GetVisible(); }));
        EXPECT_EQ(hidden, row.hidden);
        EXPECT_EQ(mask->IsVisibleFlagSet(), row.maskShown);
    }
}

TEST_F(SafeAndMaskTest, TheMaskFinishedDuringAWipeHidesAndFewerRowsLeaveNoStrayImages) {
    auto mask = Piece<CDigitMask>("Mask", 0, 0, 100, 100, nullptr, "CDigitMask");
    mask->OnLoaded();
    mask->StartAnimation();
    mask->Update(0.2f);
    float remaining = 0.0f;
    // The argument is an output for the time left; the return value is what is checked here.
    EXPECT_TRUE(mask->IsAnimating(remaining));
    mask->FinishAnimations();
    EXPECT_FALSE(mask->IsVisibleFlagSet());
    EXPECT_FALSE(mask->IsAnimating(remaining));

    // The item count is compared as a difference, because the mask may hold other images besides
    // its cells.
    const size_t before = mask->GetGfxItems().size();
    // Four rows of the ten columns are 40 cells, so 60 of the 100 images have to go. The property
    // is set as text, and the cells are rebuilt without another OnLoaded.
    EXPECT_TRUE(SetTextProperty(mask, "Rows count", "4"));
    EXPECT_EQ(mask->GetCells().size(), 40u);
    EXPECT_EQ(mask->GetGfxItems().size(), before - 60u) << "the surplus images are removed";
    EXPECT_TRUE(SetTextProperty(mask, "Rows count", "0"));
    // Zero rows are raised to one, so the mask keeps at least one row of cells.
    EXPECT_EQ(mask->m_rows, 1u);
    EXPECT_TRUE(SetTextProperty(mask, "Columns count", "50"));
    // Columns stop at 20, and with the one row left above that makes 20 cells.
    EXPECT_EQ(mask->m_columns, 20u);
    EXPECT_EQ(mask->GetCells().size(), 20u);
}

} // namespace
} // namespace MinigameTest
