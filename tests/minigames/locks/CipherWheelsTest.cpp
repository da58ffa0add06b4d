// The cipher wheels and their root on the play fixture: stepping slide
// fields and rotate fields clicked round through the real input under a
// mini-game, the root's "OnSolve" once when the last wheel rests, its solve,
// hints and fonts, a wheel beside the root, a solved wheel sliding on, a
// save in the middle of play (and an editor hierarchy starting afresh), and
// the wheels' edge cases: wraps, step timing, the divider, the plain-
// difference slide to the solution, the second solution, the roll's
// images halfway and the symbol counts of damaged data.
#include "../GridPlay.h"

#include "core/rtti/Log.h"
#include "minigames/locks/CipherRotateField.h"
#include "minigames/locks/CipherSlideField.h"
#include "minigames/locks/CipherSlideRoot.h"
#include "minigames/locks/CipherWheel.h"

#include <algorithm>

namespace MinigameTest {
namespace {

// Slide fields are 60 x 240 (cells of 60); rotate fields 60 x 200.
constexpr float kSlideWidth = 60.0f;
// Four cells of 60; the divider lies 90 below the top of a field at rest, between the two click
// heights of ClickSlide.
constexpr float kSlideHeight = 240.0f;
constexpr float kRotateHeight = 200.0f;

std::string Digit(int32_t symbol) { return "digit_" + std::to_string(symbol) + ".png"; }

// Slide and Rotate only build and record a wheel. It takes up its initial position when OnLoaded
// runs, called by hand through LoadAll or in the case, or by a real load, so its settings must be
// made before that. What the recorded lists, triggers and sounds do lands in the journal, and
// TakeJournal empties it, which lets a case count just the lines of one step.
class CipherWheelsTest : public MinigamePlay {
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
    // A stepping slide field at (x, y) with digit pictures, its lists and
    // triggers recorded; not yet loaded.
    std::shared_ptr<CCipherSlideField> Slide(const std::string& name, float x, float y, int32_t initial,
                                             int32_t solution, const std::shared_ptr<IHierarchyObject>& parent,
                                             int32_t count = 10) {
        auto field = Piece<CCipherSlideField>(name, x, y, kSlideWidth, kSlideHeight, parent, "CCipherSlideField");
        // Each slot holds the picture named after its index, so a cell's texture name tells which
        // symbol it shows.
        for (size_t i = 0; i < CCipherSlideField::kTextureSlots; ++i)
            field->m_textures[i] = Digit(static_cast<int32_t>(i));
        field->m_initialPosition = initial;
        field->m_solutionPosition = solution;
        field->m_symbolCount = count;
        field->m_switchTime = 0.5f;
        Record(field, {"OnCorrectSymbolSet", "OnWrongSymbolSet", "OnSlideUp", "OnSlideDown"},
               {"OnSlideEnd", "OnSolved"});
        return field;
    }
    std::shared_ptr<CCipherRotateField> Rotate(const std::string& name, float x, float y, int32_t initial,
                                               int32_t solution, const std::shared_ptr<IHierarchyObject>& parent) {
        auto field = Piece<CCipherRotateField>(name, x, y, kSlideWidth, kRotateHeight, parent, "CCipherRotateField");
        for (size_t i = 0; i < CCipherRotateField::kTextureSlots; ++i)
            field->m_textures[i] = Digit(static_cast<int32_t>(i));
        field->m_initialPosition = initial;
        field->m_solutionPosition = solution;
        field->m_switchTime = 0.5f;
        field->m_switchSound = "roll";
        Record(field, {"OnCorrectSymbolSet", "OnWrongSymbolSet"}, {"OnSolved"});
        return field;
    }
    void Record(const std::shared_ptr<IHierarchyObject>& object, std::initializer_list<const char*> lists,
                std::initializer_list<const char*> triggers) {
        for (const char* list : lists)
            RecordList(object, list);
        for (const char* trigger : triggers)
            RecordTrigger(object, trigger);
    }
    // The puzzle of the first cases: under a mini-game, a root over two
    // slide fields (3 → 4 by a slide up, 5 → 4 by a slide down) and a
    // rotate field (0 → 2 by two rolls); a slide field beside the root.
    void Puzzle() {
        m_game = MakeGame();
        m_cipher = Piece<CCipherSlideRoot>("Root", 0, 0, 0, 0, m_game, "CCipherSlideRoot");
        RecordList(m_cipher, "OnSolve");
        m_up = Slide("Up", 100, 100, 3, 4, m_cipher);
        m_down = Slide("Down", 200, 100, 5, 4, m_cipher);
        m_rotate = Rotate("Roll", 300, 100, 0, 2, m_cipher);
        m_beside = Slide("Beside", 500, 100, 0, 7, m_game);
        LoadAll();
    }
    void LoadAll() {
        // The root comes last, so its wheels are already loaded when its own OnLoaded runs. Wheels
        // a case has not made are null and skipped.
        for (const auto& wheel :
             std::vector<std::shared_ptr<CHierarchyObject>>{m_up, m_down, m_rotate, m_beside, m_cipher})
            if (wheel)
                wheel->OnLoaded();
    }
    // A click below (up) or above (down) the slide field's divider.
    void ClickSlide(const std::shared_ptr<CCipherSlideField>& field, bool up) {
        const vec2 at = field->GetWorldPosition();
        // For a field at y = 100 the clicks fall at 244 and 124, on either side of its divider at
        // 190.
        Click(vec2{at.x + kSlideWidth / 2, at.y + (up ? kSlideHeight * 0.6f : kSlideHeight * 0.1f)});
    }
    void ClickRotate(const std::shared_ptr<CCipherRotateField>& field) {
        const vec2 at = field->GetWorldPosition();
        Click(vec2{at.x + kSlideWidth / 2, at.y + kRotateHeight / 2});
    }
    static long CountOf(const Strings& journal, const std::string& line) {
        return std::count(journal.begin(), journal.end(), line);
    }
    static std::string Texture(const std::shared_ptr<IGfxObject2D>& cell) { return CipherWheel::CellTexture(cell); }
    // The reference cast throws std::bad_cast if the cell is not a TPlayImage, so a wrong kind of
    // cell ends the case at once.
    static TPlayImage& Image(const std::shared_ptr<IGfxObject2D>& cell) { return dynamic_cast<TPlayImage&>(*cell); }

    std::shared_ptr<TMgGame> m_game;
    std::shared_ptr<CCipherSlideRoot> m_cipher;
    std::shared_ptr<CCipherSlideField> m_up;
    std::shared_ptr<CCipherSlideField> m_down;
    std::shared_ptr<CCipherRotateField> m_rotate;
    std::shared_ptr<CCipherSlideField> m_beside;
};

TEST_F(CipherWheelsTest, FreshWheelsHoldTheirDefaults) {
    auto slide = Make<CCipherSlideField>("CCipherSlideField", "FreshSlide");
    EXPECT_EQ(slide->m_symbolCount, 10);
    // -1 means there is no second solution; it can match no symbol, since positions wrap into 0 to
    // count - 1.
    EXPECT_EQ(slide->m_solutionPosition2, -1);
    EXPECT_FLOAT_EQ(slide->m_switchTime, 1.0f);
    EXPECT_FALSE(slide->m_loadedFromSave);
    auto rotate = Make<CCipherRotateField>("CCipherRotateField", "FreshRotate");
    EXPECT_EQ(rotate->m_symbolCount, 4);
    EXPECT_EQ(rotate->m_imageColor, (color{1, 1, 1, 1}));
    auto root = Make<CCipherSlideRoot>("CCipherSlideRoot", "FreshRoot");
    EXPECT_FALSE(root->m_canShowHint);
    EXPECT_TRUE(root->IsSolved()) << "a root without wheels is solved";
}

TEST_F(CipherWheelsTest, ClicksSolveThePuzzleAndTheRootRunsOnSolveOnceWhenTheLastWheelRests) {
    Puzzle();
    ASSERT_EQ(m_cipher->GetSlideFields().size(), 2u) << "the wheel beside the root is not collected";
    ASSERT_EQ(m_cipher->GetRotateFields().size(), 1u);
    EXPECT_EQ(Texture(m_up->GetCell(1)), Digit(3)) << "each wheel starts on its initial position";
    m_cipher->m_canShowHint = true;
    EXPECT_TRUE(m_cipher->IsHintTarget());
    EXPECT_FALSE(m_cipher->CountsHint());

    ClickSlide(m_up, true);
    // 0.6 s outlasts the switch time of 0.5 s set by Slide and Rotate, so the wheel is at rest
    // afterwards.
    Step(0.6f);
    EXPECT_EQ(m_up->m_current, 4);
    ClickSlide(m_down, false);
    Step(0.6f);
    EXPECT_EQ(m_down->m_current, 4);
    // The first roll goes from 0 to 1, one wrong symbol to another, so OnWrongSymbolSet does not
    // run: it tells of leaving the solution, as Down's does in the next case.
    ClickRotate(m_rotate);
    Step(0.6f);
    Strings journal = TakeJournal();
    EXPECT_EQ(CountOf(journal, "Root OnSolve"), 0) << "the rotate wheel is not there yet";
    EXPECT_EQ(CountOf(journal, "Roll OnWrongSymbolSet"), 0);
    ClickRotate(m_rotate);
    // Two waits of 0.3 s part the 0.5 s roll: the first ends inside it, the second past its end,
    // which shows that OnSolve waits for the wheel to rest.
    Step(0.3f);
    EXPECT_EQ(CountOf(TakeJournal(), "Root OnSolve"), 0) << "the last wheel still rolls";
    Step(0.3f);
    journal = TakeJournal();
    EXPECT_EQ(CountOf(journal, "Root OnSolve"), 1);
    EXPECT_EQ(CountOf(journal, "Roll OnSolved"), 1);
    EXPECT_TRUE(m_cipher->IsSolved());
    EXPECT_FALSE(m_cipher->IsHintTarget()) << "a solved puzzle needs no hint";
    EXPECT_EQ(m_beside->m_current, 0) << "the wheel beside the root is left alone";
}

TEST_F(CipherWheelsTest, TheRootsSolveRunsOnSolveOnceAndASolvedWheelSlidesOn) {
    Puzzle();
    m_cipher->Solve();
    Strings journal = TakeJournal();
    // The slide fields are solved before the rotate field. While Roll still shows 0 the root is
    // not complete, so only Roll's announcement runs OnSolve.
    EXPECT_EQ(CountOf(journal, "Root OnSolve"), 1);
    for (const char* wheel : {"Up", "Down", "Roll"}) {
        EXPECT_EQ(CountOf(journal, std::string(wheel) + " OnSolved"), 1) << wheel;
        EXPECT_EQ(CountOf(journal, std::string(wheel) + " OnCorrectSymbolSet"), 1) << wheel;
    }
    EXPECT_EQ(m_down->m_target, 4) << "the solve sets the target too";
    EXPECT_EQ(Texture(m_down->GetCell(1)), Digit(4));
    // Solved from 5, the wheel still slides: a click on it is wrong and
    // moves it away.
    ClickSlide(m_down, true);
    Step(0.6f);
    journal = TakeJournal();
    EXPECT_EQ(CountOf(journal, "Down OnWrongSymbolSet"), 1);
    EXPECT_EQ(m_down->m_current, 5);
    EXPECT_FALSE(m_cipher->IsSolved());
    // The use of the root solves everything again. The root keeps no flag:
    // the down wheel's announcement completes the puzzle, and the rotate
    // wheel's, after it, finds it complete too.
    m_cipher->Use(nullptr);
    // Up's announcement comes while Down still shows 5 and runs nothing; Down's and Roll's make
    // the two.
    EXPECT_EQ(CountOf(TakeJournal(), "Root OnSolve"), 2);
}

TEST_F(CipherWheelsTest, ASavedGameKeepsEveryWheelsSymbolAndPlaysOnToTheSolve) {
    Puzzle();
    ClickSlide(m_up, true);
    Step(0.6f);
    ClickRotate(m_rotate);
    Step(0.6f);
    ASSERT_EQ(m_up->m_current, 4);
    ASSERT_EQ(m_rotate->m_current, 1);
    TakeJournal();

    std::shared_ptr<CHierarchy> loaded = SaveLeaveAndLoad(m_hierarchy);
    Play(loaded);
    // The members are pointed at the loaded wheels, since the click helpers read their positions;
    // m_beside keeps the old wheel and must not be used from here on.
    m_cipher = SceneCast<CCipherSlideRoot>(loaded->GetRoot()->FindChild("Game")->FindChild("Root"));
    ASSERT_TRUE(m_cipher);
    m_up = SceneCast<CCipherSlideField>(m_cipher->FindChild("Up"));
    m_down = SceneCast<CCipherSlideField>(m_cipher->FindChild("Down"));
    m_rotate = SceneCast<CCipherRotateField>(m_cipher->FindChild("Roll"));
    ASSERT_TRUE(m_up && m_down && m_rotate);
    EXPECT_EQ(m_up->m_current, 4) << "the saved symbol, not the initial one";
    EXPECT_EQ(m_rotate->m_current, 1);
    EXPECT_EQ(m_down->m_current, 5);
    EXPECT_EQ(Texture(m_up->GetCell(1)), Digit(4));
    ASSERT_EQ(m_cipher->GetSlideFields().size(), 2u) << "the loaded root is wired again";
    ClickSlide(m_down, false);
    Step(0.6f);
    // One click is enough: the saved roll stands on 1, and its solution is 2.
    ClickRotate(m_rotate);
    Step(0.6f);
    const Strings journal = TakeJournal();
    EXPECT_EQ(CountOf(journal, "Roll OnSolved"), 1);
    // The loaded note action keeps no list name: it notes "Root ".
    EXPECT_EQ(CountOf(journal, "Root "), 1) << ::testing::PrintToString(journal);
}

TEST_F(CipherWheelsTest, InTheEditorTheWheelsRestartOnTheirInitialPositionsAndNothingIsWired) {
    // Swapped before Puzzle runs, because the pieces are made in m_hierarchy; true makes it an
    // editor hierarchy.
    m_hierarchy = NewHierarchy(true);
    Puzzle();
    EXPECT_TRUE(m_cipher->GetSlideFields().empty());
    EXPECT_FALSE(m_up->m_loadedFromSave);
    // Moves the wheel off its start, from 3 to 5, so that the load below can be seen to drop the
    // current symbol.
    m_up->SlideUpBy(2);
    m_up->FinishAnimations();
    ASSERT_EQ(m_up->m_current, 5);
    std::vector<uint8_t> bytes;
    m_hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    auto editor = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(true));
    m_hierarchies.push_back(editor);
    editor->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
    auto edited = SceneCast<CCipherSlideRoot>(editor->GetRoot()->FindChild("Game")->FindChild("Root"));
    ASSERT_TRUE(edited);
    auto editedUp = SceneCast<CCipherSlideField>(edited->FindChild("Up"));
    ASSERT_TRUE(editedUp);
    // Back on m_initialPosition: an editor load does not take up the saved 5.
    EXPECT_EQ(editedUp->m_current, 3);
    EXPECT_TRUE(edited->GetSlideFields().empty());
    // Solving an unwired wheel changes nothing in the root, whose IsSolved is true for an empty
    // list even though Down is not on its solution.
    editedUp->Solve();
    EXPECT_TRUE(edited->IsSolved()) << "no wheels collected";
}

TEST_F(CipherWheelsTest, SlideFieldEdgeCases) {
    // One request on a fresh field per row. steps matters only for actions 1 and -1; the other two
    // find their own distance and leave it 0.
    struct Row {
        const char* what;
        int32_t count, current, solution, solution2;
        // 1 up by steps, −1 down by steps, 2 to the solution, 3 a click on
        // the divider line.
        int action, steps;
        int32_t target;     // right after the request
        int32_t endCurrent; // once at rest
        bool solved;
    };
    // SlideToSolution goes by the plain difference and not by the shorter way round: from 9 to 1
    // it is 1 - 9 = -8, eight steps down, where two steps up over the wrap would also arrive. The
    // wrap itself shows in the first two rows, 9 + 1 = 10 giving 0 and 0 - 1 giving 9.
    const Row rows[] = {
        {"wrap 9 to 0 of 10", 10, 9, 5, -1, 1, 1, 0, 0, false},
        {"down from 0 wraps to 9", 10, 0, 9, -1, -1, 1, 9, 9, true},
        {"three steps up", 10, 2, 5, -1, 1, 3, 5, 5, true},
        {"9 to solution 1 slides down 8", 10, 9, 1, -1, 2, 0, 1, 1, true},
        {"a click on the divider slides down", 10, 4, 3, -1, 3, 0, 3, 3, true},
        {"the second solution counts", 10, 1, 7, 2, 1, 1, 2, 2, true},
        {"solution 2 of -1 is none", 10, 0, 7, -1, 1, 1, 1, 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto field = Slide("F", 100, 100, row.current, row.solution, nullptr, row.count);
        field->m_solutionPosition2 = row.solution2;
        field->m_switchTime = 1.0f;
        field->OnLoaded();
        TakeJournal();
        switch (row.action) {
        case 1:
            field->SlideUpBy(row.steps);
            break;
        case -1:
            field->SlideDownBy(row.steps);
            break;
        case 2:
            field->SlideToSolution();
            break;
        default: {
            // x = 130 is the middle of the field, and y is exactly the divider: the line itself
            // belongs to the upper part, so the click slides down, 4 to 3.
            MoveTo(vec2{130.0f, field->GetDividerY()});
            m_input->GetQueue()->OnButtonDown(vec2{130.0f, field->GetDividerY()}, 0, 0);
            Frame();
            m_input->GetQueue()->OnButtonUp(vec2{130.0f, field->GetDividerY()}, 0, 0);
            Frame();
        }
        }
        EXPECT_EQ(field->m_target, row.target);
        EXPECT_TRUE(field->IsSliding());
        // The bound of 40 makes a slide that never ends fail the case instead of hanging it.
        EXPECT_TRUE(StepUntilIdle(*field, 40));
        EXPECT_EQ(field->m_current, row.endCurrent);
        EXPECT_EQ(Texture(field->GetCell(1)), Digit(row.endCurrent));
        EXPECT_EQ(field->GetPosition(), (vec2{100.0f, 100.0f})) << "the field rests where it began";
        const Strings journal = TakeJournal();
        // A slide of several steps counts as one: one start event and one end, whether it takes
        // one step or eight.
        EXPECT_EQ(CountOf(journal, "F OnSlideEnd"), 1);
        EXPECT_EQ(CountOf(journal, "F OnSolved"), row.solved ? 1 : 0);
        EXPECT_EQ(CountOf(journal, "F OnSlideUp") + CountOf(journal, "F OnSlideDown"), 1);
    }
}

TEST_F(CipherWheelsTest, AThreeStepSlideTakesTheSwitchTimeInThreeEvenSteps) {
    auto field = Slide("F", 100, 100, 2, 5, nullptr);
    field->m_switchTime = 1.0f;
    field->OnLoaded();
    // The 1 s is shared by the three steps, a third of a second each.
    field->SlideUpBy(3);
    EXPECT_EQ(field->m_current, 2) << "current moves when the first step ends";
    // 0.1 s is 0.3 of a step, and a step moves the field by one cell of 60: 18 up, to y = 82.
    m_hierarchy->Update(0.1f);
    EXPECT_NEAR(field->GetPosition().y, 100.0f - 60.0f * 0.3f, 0.01f) << "a step's share of a quarter";
    // 0.35 s in all passes the first step's end at 0.333 s. The field stands at exactly 100 again,
    // so the surplus does not move the second step; the 0.34 s updates that follow each have to
    // cover a whole step alone.
    m_hierarchy->Update(0.25f);
    EXPECT_EQ(field->m_current, 3);
    EXPECT_EQ(field->GetPosition(), (vec2{100.0f, 100.0f}));
    m_hierarchy->Update(0.34f);
    EXPECT_EQ(field->m_current, 4);
    EXPECT_TRUE(field->IsSliding());
    m_hierarchy->Update(0.34f);
    EXPECT_EQ(field->m_current, 5);
    EXPECT_FALSE(field->IsSliding());
    // Downwards the strip shows the lower symbol at once, a quarter higher.
    field->SlideDownBy(1);
    // Unlike a slide up, a slide down changes m_current with the request. The field first jumps up
    // by one cell, 100 - 60 = 40, and then moves back down to 100.
    EXPECT_EQ(field->m_current, 4);
    EXPECT_EQ(field->GetPosition(), (vec2{100.0f, 40.0f}));
    // A divider that moved with the field would read 130 here.
    EXPECT_NEAR(field->GetDividerY(), 190.0f, 0.01f) << "the divider of the field at rest";
    field->FinishAnimations();
    EXPECT_EQ(field->GetPosition(), (vec2{100.0f, 100.0f}));
    EXPECT_FALSE(field->IsSliding());
    // A request while a slide runs, or a right click, does nothing.
    field->SlideUpBy(1);
    field->SlideDownBy(1);
    EXPECT_EQ(field->m_target, 5);
    field->FinishAnimations();
    TakeJournal();
    // The field is at rest by now, so only the button can be the reason for the refusal.
    field->OnMouseClick(CLICK_RIGHT, vec2{});
    EXPECT_FALSE(field->IsSliding());
}

TEST_F(CipherWheelsTest, TheRollSqueezesTheCurrentImageAndGrowsTheNext) {
    auto field = Rotate("R", 100, 100, 3, 1, nullptr);
    field->m_switchTime = 1.0f;
    field->OnLoaded();
    EXPECT_EQ(Texture(field->GetImage(0)), Digit(3));
    EXPECT_EQ(Texture(field->GetImage(1)), Digit(0)) << "count 4: the next of 3 is 0";
    ClickRotate(field);
    EXPECT_EQ(field->m_target, 0);
    // Only the target changes at the click; m_current stays on 3 while the roll runs.
    EXPECT_EQ(field->m_current, 3);
    // Half of the 1 s roll: both images are 200 / 2 = 100 high, and the next one begins at y =
    // 100, so together they fill the field.
    m_hierarchy->Update(0.5f);
    EXPECT_EQ(Image(field->GetImage(0)).size, (vec2{kSlideWidth, 100.0f}));
    EXPECT_EQ(Image(field->GetImage(1)).size, (vec2{kSlideWidth, 100.0f}));
    EXPECT_EQ(field->GetImage(1)->GetTransform()->GetTranslation(), (vec2{0.0f, 100.0f}));
    // Solved during the roll: shown at once, and announced again at its end.
    field->Solve();
    EXPECT_EQ(field->m_current, 1);
    // 0.5 + 0.6 = 1.1 s, past the end of the roll that Solve did not stop.
    m_hierarchy->Update(0.6f);
    EXPECT_FALSE(field->IsRolling());
    // At rest image 0 has the whole height and image 1 has none, ready to grow in the next roll.
    EXPECT_EQ(Image(field->GetImage(0)).size, (vec2{kSlideWidth, kRotateHeight}));
    EXPECT_EQ(Image(field->GetImage(1)).size, (vec2{kSlideWidth, 0.0f}));
    const Strings journal = TakeJournal();
    EXPECT_EQ(CountOf(journal, "R OnSolved"), 2);
    EXPECT_EQ(CountOf(journal, "sound roll"), 1);
}

TEST_F(CipherWheelsTest, SymbolCountsOutsideTheSlotsAreKeptWithinThemWithALogLine) {
    // kept is the count after the load: at least 1, at most 12 for a slide field and 5 for a
    // rotate field, so -4 gives 1 and 40 gives 12.
    struct Row {
        const char* className;
        int32_t count, kept;
    };
    const Row rows[] = {{"CCipherSlideField", 0, 1},
                        {"CCipherSlideField", -4, 1},
                        {"CCipherSlideField", 40, 12},
                        {"CCipherRotateField", 0, 1},
                        {"CCipherRotateField", 9, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.className) + " " + std::to_string(row.count));
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        std::shared_ptr<CHierarchyObject> wheel;
        if (std::string(row.className) == "CCipherSlideField") {
            auto field = Slide("F", 100, 100, 0, 0, nullptr);
            field->m_symbolCount = row.count;
            wheel = field;
        } else {
            auto field = Rotate("F", 100, 100, 0, 0, nullptr);
            field->m_symbolCount = row.count;
            wheel = field;
        }
        // Saved with the count and loaded: the load keeps it in range.
        std::shared_ptr<CHierarchy> loaded;
        {
            ScopedLogCapture log;
            loaded = SaveAndLoad(m_hierarchy);
            EXPECT_NE(log.Text().find("Symbol count"), std::string::npos) << log.Text();
        }
        Play(loaded);
        std::shared_ptr<IHierarchyObject> found = loaded->GetRoot()->FindChild("F");
        if (auto field = SceneCast<CCipherSlideField>(found)) {
            EXPECT_EQ(field->m_symbolCount, row.kept);
            // With a count of 1 the only symbol is 0, so the step up wraps back to 0; the slide
            // still has to end.
            field->SlideUpBy(1);
            EXPECT_TRUE(StepUntilIdle(*field, 20)) << "the wrap ends";
            EXPECT_LT(field->m_current, row.kept);
        } else {
            auto rotate = SceneCast<CCipherRotateField>(found);
            ASSERT_TRUE(rotate);
            EXPECT_EQ(rotate->m_symbolCount, row.kept);
            ClickRotate(rotate);
            EXPECT_TRUE(StepUntilIdle(*rotate, 20));
            EXPECT_LT(rotate->m_current, row.kept);
        }
    }
}

TEST_F(CipherWheelsTest, TheRootReportsItsHintFontAndText) {
    auto root = Make<CCipherSlideRoot>("CCipherSlideRoot", "Root2");
    root->m_hintText = "HINT";
    std::vector<std::string> fonts;
    EXPECT_TRUE(root->CollectUsedFonts("Hint text", 0, fonts, ""));
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].rfind("BlackBar", 0), 0u);
    // Not a target for two reasons: m_canShowHint is false by default, and a root without wheels
    // counts as solved.
    EXPECT_FALSE(root->IsHintTarget());
    Function<void()> call;
    ASSERT_TRUE(root->BindFunction("SetCanShowHint", call));
    call(SEventCallInfo{});
    EXPECT_TRUE(root->m_canShowHint);
    EXPECT_EQ(root->GetHintText(), "HINT");
}

TEST_F(CipherWheelsTest, TheCoreWrapsBothWaysAndTakesTheShorterWay) {
    struct Row {
        int64_t index;
        int32_t count, wrapped;
    };
    // Negative indexes wrap upwards: -21 + 30 = 9, where the % operator alone would give -1. A
    // count of 0 gives 0 instead of a division by zero.
    for (const Row& row : {Row{10, 10, 0}, Row{-1, 10, 9}, Row{-21, 10, 9}, Row{3, 0, 0}, Row{7, 1, 0}})
        EXPECT_EQ(CipherWheel::Wrap(row.index, row.count), row.wrapped) << row.index << " of " << row.count;
    // The sign is the direction. From 2 to 9 it is 7 up or 3 down, hence -3; from 0 to 5 both ways
    // are 5 long and the tie goes up.
    EXPECT_EQ(CipherWheel::ShorterWay(2, 9, 10), -3);
    EXPECT_EQ(CipherWheel::ShorterWay(9, 1, 10), 2);
    EXPECT_EQ(CipherWheel::ShorterWay(0, 5, 10), 5);
    EXPECT_EQ(CipherWheel::ShorterWay(4, 3, 10), -1);
}

} // namespace
} // namespace MinigameTest
