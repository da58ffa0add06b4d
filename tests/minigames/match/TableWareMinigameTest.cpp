// The tableware game on the play fixture: a scripted player carries plates
// and bowls from the piles by queued clicks, swaps wrong cutlery, brings the
// missing knife by hiding its active element, sees each setting's event
// once per completion and the full table finishes; nothing outside takes a
// click while something is carried. The names' rules as a table; a skip
// lays the table; a saved game runs the complete settings' events once
// more.
#include "../MinigamePlay.h"

#include "game/objects/ActiveElement.h"
#include "minigames/match/TableWareMinigame.h"

#include <algorithm>

namespace MinigameTest {
namespace {

class TableWareMinigameTest : public MinigamePlay {
public:
    // Two settings: plate places at (100, 100) and (400, 100) (120 square),
    // bowl places on them at (130, 130) and (430, 130) (60 square); a fork
    // and a knife per setting, wrong and good on one spot; piles of two
    // plates at (100, 400) and two bowls at (300, 400) under their buttons;
    // the second knife starts missing until the lamp (an active element at
    // (800, 600)) is no longer ready.
    std::shared_ptr<CTableWareMinigame> Table() {
        auto game = Make<CTableWareMinigame>("CTableWareMinigame", "Table");
        game->SetNoInput(true);
        game->SetWidth(1024.0f);
        game->SetHeight(768.0f);
        const auto group = [&](const char* name) { return Make<CHierarchyObject2D>("CHierarchyObject2D", name, game); };
        auto wrong = group("Wrong");
        auto good = group("Good");
        auto plates = group("Plates");
        auto platePile = group("PlatePile");
        auto bowls = group("Bowls");
        auto bowlPile = group("BowlPile");
        const auto piece = [&](const std::string& texture, float x, float y, float w, float h,
                               const std::shared_ptr<IHierarchyObject>& parent) {
            std::string name = texture;
            std::replace(name.begin(), name.end(), '.', '_');
            auto made = Piece(name, x, y, w, h, parent);
            made->SetTexture(texture);
            return made;
        };
        for (int set = 1; set <= 2; ++set) {
            const float x = set == 1 ? 0.0f : 300.0f;
            const std::string n = std::to_string(set);
            piece("plate" + n + ".png", 100.0f + x, 100.0f, 120.0f, 120.0f, plates);
            piece("bowl" + n + ".png", 130.0f + x, 130.0f, 60.0f, 60.0f, bowls);
            for (const char* kind : {"fork", "knife"}) {
                const float cx = (std::string(kind) == "fork" ? 60.0f : 230.0f) + x;
                piece(std::string(kind) + "_wrong" + n + ".png", cx, 100.0f, 30.0f, 100.0f, wrong);
                piece(std::string(kind) + "_good" + n + ".png", cx, 100.0f, 30.0f, 100.0f, good);
            }
        }
        for (int i = 0; i < 2; ++i) {
            piece("pile_plate.png", 100.0f, 400.0f, 120.0f, 60.0f, platePile)->SetNoInput(true);
            piece("pile_bowl.png", 300.0f, 400.0f, 120.0f, 60.0f, bowlPile)->SetNoInput(true);
        }
        game->m_wrongCutlery = wrong;
        game->m_goodCutlery = good;
        game->m_plates = plates;
        game->m_platesPile = platePile;
        game->m_bowls = bowls;
        game->m_bowlsPile = bowlPile;
        game->m_platesPileButton = Piece("PlateButton", 100.0f, 400.0f, 120.0f, 60.0f, game);
        game->m_bowlsPileButton = Piece("BowlButton", 300.0f, 400.0f, 120.0f, 60.0f, game);
        game->m_plateCursor = "plate_cursor.png";
        game->m_bowlCursor = "bowl_cursor.png";
        m_lamp = Piece<CActiveElement>("Lamp", 800.0f, 600.0f, 100.0f, 100.0f, nullptr, "CActiveElement");
        game->m_cutleryElements[0] = m_lamp;
        game->m_cutleryToTurnOn[0] = SceneCast<CMinigameObject>(good->FindChild("knife_good2_png"));
        for (const char* list : {"OnSolvedSet_1", "OnSolvedSet_2", "OnPlateInserted", "OnFinished"})
            RecordList(game, list);
        RecordTrigger(m_lamp, "OnMouseLeftButtonDown");
        Play(m_hierarchy);
        return game;
    }
    // Clicks every wrong piece that shows, so each pair shows its good one.
    void FixCutlery(const CTableWareMinigame& game) {
        for (const auto& piece : game.GetWrongPieces())
            if (piece->IsVisibleInHierarchy() && !piece->HasEmptyTexture())
                Click(vec2{piece->GetPosition().x + 15.0f, 150.0f});
    }
    // One setting laid: a plate and then a bowl from the piles.
    void LaySetting(int set) {
        const vec2 place{set == 1 ? 160.0f : 460.0f, 160.0f};
        Click(vec2{160.0f, 430.0f});
        Click(place);
        Click(vec2{360.0f, 430.0f});
        Click(place);
    }
    // The table saved in the form and read back into a fresh hierarchy,
    // which is played from now on and entered; its game.
    std::shared_ptr<CTableWareMinigame> Reload(SavedForms::EForm form) {
        auto loaded = SaveAndLoadAs(m_hierarchy, form);
        auto again = SceneCast<CTableWareMinigame>(loaded->FindObject("Table"));
        if (!again)
            return nullptr;
        // The notes' lists come back; what each notes is set again.
        for (int i = 0; i < again->GetChildCount(); ++i)
            if (auto note = SceneCast<TPlayNoteAction>(again->GetChild(i))) {
                const std::string name = note->GetName();
                note->event = name.substr(0, name.size() - std::string("_note").size());
            }
        Play(loaded);
        again->OnEnter();
        return again;
    }
    // The rest of the table laid on the reloaded game (setting 1 has its
    // plate), the lamp put out and the cutlery fixed: it finishes once.
    void FinishTheReloadedTable(CTableWareMinigame& game) {
        Click(vec2{360.0f, 430.0f});
        EXPECT_TRUE(game.IsCarryingBowl());
        Click(vec2{160.0f, 160.0f});
        EXPECT_FALSE(game.IsCarryingBowl()) << "the bowl stays down";
        EXPECT_EQ(Count(TakeJournal(), "Table OnPlateInserted"), 1);
        LaySetting(2);
        auto lamp = SceneCast<CActiveElement>(m_hierarchy->FindObject("Lamp"));
        ASSERT_TRUE(lamp);
        lamp->SetVisible(false);
        Step(0.2f);
        FixCutlery(game);
        Step(0.2f);
        EXPECT_TRUE(game.IsFinished());
        const Strings lines = TakeJournal();
        EXPECT_EQ(Count(lines, "Table OnPlateInserted"), 2);
        EXPECT_EQ(Count(lines, "Table OnFinished"), 1);
    }
    static int VisibleOnPile(const std::shared_ptr<IHierarchyObject>& pile) {
        int visible = 0;
        for (int i = 0; pile && i < pile->GetChildCount(); ++i)
            if (auto piece = SceneCast<CMinigameObject>(pile->GetChild(i)))
                visible += piece->IsVisibleInHierarchy() ? 1 : 0;
        return visible;
    }
    static long Count(const Strings& lines, const std::string& line) {
        return std::count(lines.begin(), lines.end(), line);
    }
    std::shared_ptr<CActiveElement> m_lamp;
};

TEST_F(TableWareMinigameTest, NamesGivePairsAndSettings) {
    struct Row {
        const char* name;
        const char* key;
        int set;
    } rows[] = {{"knife_wrong3.png", "knife_3.png", 3},
                {"knife_good3.png", "knife_3.png", 3},
                {"plate.png", "plate.png", 0},
                {"spoon7.png", "spoon7.png", 0},
                {".png", ".png", 0},
                {"fork_wronggood1", "fork_good1", 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(CTableWareMinigame::GetPairKey(row.name), row.key) << row.name;
        EXPECT_EQ(CTableWareMinigame::GetSetOf(row.name), row.set) << row.name;
    }
}

TEST_F(TableWareMinigameTest, APlayerLaysTheTableAndEachSettingReportsOncePerCompletion) {
    auto game = Table();
    game->Start();
    TakeJournal();
    for (const char* place : {"Table.Plates.plate1_png", "Table.Bowls.bowl2_png"})
        EXPECT_TRUE(SceneCast<CMinigameObject>(m_hierarchy->FindObject(place))->HasEmptyTexture()) << place;

    // A plate carried: the cursor shows it and the lamp takes no click.
    Click(vec2{160.0f, 430.0f});
    EXPECT_TRUE(game->IsCarryingPlate());
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "plate_cursor.png");
    Click(vec2{850.0f, 650.0f});
    EXPECT_EQ(Count(TakeJournal(), "Lamp OnMouseLeftButtonDown"), 0);
    Click(vec2{360.0f, 430.0f});
    EXPECT_FALSE(game->IsCarryingBowl()) << "no bowl while a plate is carried";
    // Back on the pile and up again, then onto the first setting.
    Click(vec2{160.0f, 430.0f});
    EXPECT_FALSE(game->IsCarryingPlate());
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    Click(vec2{850.0f, 650.0f});
    EXPECT_EQ(Count(TakeJournal(), "Lamp OnMouseLeftButtonDown"), 1) << "free hands: the lamp takes clicks";

    LaySetting(1);
    LaySetting(2);
    EXPECT_EQ(Count(TakeJournal(), "Table OnPlateInserted"), 4);
    FixCutlery(*game);
    Step(0.2f);
    const Strings before = TakeJournal();
    EXPECT_EQ(Count(before, "Table OnSolvedSet_1"), 1);
    EXPECT_EQ(Count(before, "Table OnSolvedSet_2"), 0) << "its knife is missing";
    // Setting 1 taken apart and laid again reports again.
    Click(vec2{75.0f, 150.0f});
    Step(0.2f);
    Click(vec2{75.0f, 150.0f});
    Step(0.2f);
    EXPECT_EQ(Count(TakeJournal(), "Table OnSolvedSet_1"), 1);
    EXPECT_FALSE(game->IsFinished());

    m_lamp->SetVisible(false);
    Step(0.2f);
    FixCutlery(*game);
    Step(0.2f);
    const Strings after = TakeJournal();
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Count(after, "Table OnSolvedSet_2"), 1);
    EXPECT_EQ(Count(after, "Table OnSolvedSet_1"), 0);
    EXPECT_EQ(Count(after, "Table OnFinished"), 1);
}

TEST_F(TableWareMinigameTest, ASkipLaysTheTableAndTheNextUpdateFinishes) {
    auto game = Table();
    game->Start();
    Click(vec2{160.0f, 430.0f});
    game->Skip();
    EXPECT_FALSE(game->IsFinished());
    Step(0.1f);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->IsCarryingPlate()) << "the finish puts the carried plate back";
    EXPECT_EQ(m_playCursor->At(CBaseMinigame::kCursorKey), "");
    for (const auto& piece : game->GetGoodPieces())
        EXPECT_TRUE(piece->IsVisibleInHierarchy() && !piece->HasEmptyTexture()) << piece->GetName();
}

TEST_F(TableWareMinigameTest, ASavedGameRunsTheCompleteSettingsEventsOnceMore) {
    auto game = Table();
    game->Start();
    LaySetting(1);
    FixCutlery(*game);
    Step(0.2f);
    ASSERT_EQ(Count(TakeJournal(), "Table OnSolvedSet_1"), 1);

    auto again = Reload(SavedForms::EForm::Document);
    ASSERT_TRUE(again);
    auto loaded = m_hierarchy;
    TakeJournal();
    Step(0.3f);
    EXPECT_EQ(TakeJournal(), (Strings{"Table OnSolvedSet_1"}));
    EXPECT_FALSE(again->IsFinished());
    // The loaded pieces still swap once per click.
    const auto& wrong = again->GetWrongPieces();
    ASSERT_FALSE(wrong.empty());
    auto fork = SceneCast<CMinigameObject>(loaded->FindObject("Table.Good.fork_good1_png"));
    ASSERT_TRUE(fork && fork->IsVisibleInHierarchy());
    Click(vec2{75.0f, 150.0f});
    EXPECT_FALSE(fork->IsVisibleInHierarchy());
}

// A game saved half-laid comes back in either saved form with each place
// connected once: a press runs once ("OnPlateInserted" once, the bowl put
// down stays down) and the table is laid to its finish.
TEST_F(TableWareMinigameTest, AReloadedTableTakesEachPressOnceInBothSavedForms) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Table();
        game->Start();
        Click(vec2{160.0f, 430.0f});
        Click(vec2{160.0f, 160.0f});
        ASSERT_FALSE(game->IsCarryingPlate());

        auto again = Reload(form);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->IsActive());
        EXPECT_EQ(SavedForms::DoubledHandlers(m_hierarchy->GetRoot()), Strings{});
        TakeJournal();
        FinishTheReloadedTable(*again);
    }
}

// A bowl in the hand when the game is saved is on its pile again after the
// load, in either saved form, and the table can still be laid.
TEST_F(TableWareMinigameTest, ABowlCarriedWhenTheGameIsSavedIsBackOnItsPileAfterTheLoad) {
    for (SavedForms::EForm form : {SavedForms::EForm::Document, SavedForms::EForm::Binary}) {
        SCOPED_TRACE(SavedForms::NameOf(form));
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Table();
        game->Start();
        Click(vec2{160.0f, 430.0f});
        Click(vec2{160.0f, 160.0f});
        Click(vec2{360.0f, 430.0f});
        ASSERT_TRUE(game->IsCarryingBowl());
        ASSERT_EQ(VisibleOnPile(m_hierarchy->FindObject("Table.BowlPile")), 1);

        auto again = Reload(form);
        ASSERT_TRUE(again);
        EXPECT_FALSE(again->IsCarryingBowl());
        EXPECT_EQ(VisibleOnPile(m_hierarchy->FindObject("Table.BowlPile")), 2);
        EXPECT_EQ(VisibleOnPile(m_hierarchy->FindObject("Table.PlatePile")), 1) << "the placed plate stays placed";
        auto button = SceneCast<CMinigameObject>(m_hierarchy->FindObject("Table.BowlButton"));
        ASSERT_TRUE(button);
        EXPECT_FALSE(button->IsNoInput());
        TakeJournal();
        FinishTheReloadedTable(*again);
    }
}

} // namespace
} // namespace MinigameTest
