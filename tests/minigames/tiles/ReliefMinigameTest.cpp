// The relief on the play fixture: a 3 x 3 picture of 300 x 300 pixels at
// (100, 100), read back from its document as a game reads it; its geometry,
// glide speeds and "Save String", and the picture put whole again by clicks
// and by drags, skipped, reset and saved mid-play.
#include "../MinigamePlay.h"

#include "core/rtti/Log.h"
#include "game/objects/Comment.h"
#include "gui/widgets/Label.h"
#include "minigames/tiles/ReliefMinigame.h"

#include <string>
#include <vector>

namespace MinigameTest {
namespace {

// A renderer whose draw-order numbers count up, as the real one's do.
class TCountingRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TPlayImage>(); }
    uint32_t NextDrawOrder() override { return ++m_next; }

private:
    uint32_t m_next = 100;
};

class ReliefMinigameTest : public MinigamePlay {
public:
    static constexpr float kOrigin = 100.0f;

    void SetUp() override {
        MinigamePlay::SetUp();
        UseDrawables();
    }
    // The relief of the grid and size, written out and read back.
    std::shared_ptr<CReliefMinigame> NewRelief(int32_t columns = 3, int32_t rows = 3, vec2 size = {300.0f, 300.0f},
                                               int32_t space = 2, const std::string& save = "") {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
        auto game = Make<CReliefMinigame>("CReliefMinigame", "Relief");
        game->SetNoInput(false);
        game->SetPosition(vec2{kOrigin, kOrigin});
        game->SetWidth(size.x);
        game->SetHeight(size.y);
        game->m_columns = columns;
        game->m_rows = rows;
        game->m_space = space;
        game->m_reliefImage = "relief.png";
        game->m_selectImage = "relief_select.png";
        game->m_selectColor = color{1.0f, 0.8f, 0.4f, 1.0f};
        game->m_saveString = save;
        return Reload();
    }
    // The hierarchy saved and read back; the relief of the new one.
    std::shared_ptr<CReliefMinigame> Reload() {
        Play(SaveAndLoad(m_hierarchy));
        m_game = SceneCast<CReliefMinigame>(m_hierarchy->GetRoot()->FindChild("Relief"));
        EXPECT_TRUE(m_game);
        if (m_game)
            for (const char* event : {"OnSelect", "OnDeselect", "OnSwap", "OnFinished"})
                RecordList(m_game, event);
        return m_game;
    }
    // The world point of the centre of a cell.
    vec2 At(int32_t c, int32_t r) const {
        return vec2{kOrigin + (static_cast<float>(c) + 0.5f) * m_game->CellWidth(),
                    kOrigin + (static_cast<float>(r) + 0.5f) * m_game->CellHeight()};
    }
    // "c r" of the cell each piece stands in, in board order.
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (const auto& piece : m_game->GetPieces())
            cells.push_back(std::to_string(ReliefCellIndex(piece->position.x, m_game->CellWidth())) + " " +
                            std::to_string(ReliefCellIndex(piece->position.y, m_game->CellHeight())));
        return cells;
    }
    // The piece that belongs in (c, r) is brought there by one exchange, by
    // two clicks or a drag; false when it already stands there.
    bool BringHome(int32_t c, int32_t r, bool byDrag) {
        auto home = m_game->GetPieces()[static_cast<size_t>(r * m_game->m_columns + c)];
        const int32_t hc = ReliefCellIndex(home->position.x, m_game->CellWidth());
        const int32_t hr = ReliefCellIndex(home->position.y, m_game->CellHeight());
        if (hc == c && hr == r)
            return false;
        if (byDrag) {
            DragAlong({At(hc, hr), vec2{At(hc, hr).x + 20, At(hc, hr).y + 20}, At(c, r)});
        } else {
            Click(At(c, r));
            Click(At(hc, hr));
        }
        EXPECT_TRUE(StepUntilIdle(*m_game));
        Step(0.1f);
        return true;
    }
    // Every cell filled with its own piece; answers the exchanges.
    int PlayBack(bool byDrag) {
        int exchanges = 0;
        for (int32_t r = 0; r < m_game->m_rows; ++r)
            for (int32_t c = 0; c < m_game->m_columns; ++c)
                exchanges += BringHome(c, r, byDrag) ? 1 : 0;
        return exchanges;
    }
    void StartMixed() {
        m_game->Start();
        ASSERT_TRUE(m_game->IsActive());
        ASSERT_TRUE(StepUntilIdle(*m_game));
        ASSERT_FALSE(m_game->IsSolved());
        TakeJournal();
    }

    std::shared_ptr<CReliefMinigame> m_game;
};

// A 4 x 3 relief of 400 x 300 with "Space" 2: cells of 100 x 100, pieces
// drawn 98 x 98 a pixel inside their cells, each showing its cell of the
// picture less a pixel each way.
TEST_F(ReliefMinigameTest, TheGeometryOfTheCells) {
    NewRelief(4, 3, vec2{400.0f, 300.0f}, 2);
    ASSERT_EQ(m_game->GetPieces().size(), 12u);
    const struct {
        size_t index;
        vec2 at;
        SReliefTexturePart part;
    } rows[] = {
        {0, {1.0f, 1.0f}, {1.0f / 400, 1.0f / 300, 0.25f - 1.0f / 400, 1.0f / 3 - 1.0f / 300}},
        {1, {101.0f, 1.0f}, {0.25f + 1.0f / 400, 1.0f / 300, 0.5f - 1.0f / 400, 1.0f / 3 - 1.0f / 300}},
        {11, {301.0f, 201.0f}, {0.75f + 1.0f / 400, 2.0f / 3 + 1.0f / 300, 1.0f - 1.0f / 400, 1.0f - 1.0f / 300}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        const auto& piece = m_game->GetPieces()[row.index];
        EXPECT_EQ(piece->position, row.at);
        auto image = std::dynamic_pointer_cast<TPlayImage>(piece->image);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size, (vec2{98.0f, 98.0f}));
        EXPECT_EQ(image->imageName, "relief.png");
        const SReliefTexturePart part = ReliefTexturePart(*piece, 4, 3, 2, 400.0f, 300.0f);
        EXPECT_FLOAT_EQ(part.left, row.part.left);
        EXPECT_FLOAT_EQ(part.top, row.part.top);
        EXPECT_FLOAT_EQ(part.right, row.part.right);
        EXPECT_FLOAT_EQ(part.bottom, row.part.bottom);
    }
    EXPECT_EQ(m_game->GetDrawList().size(), 12u) << "the highlight joins the list when it shows";
    EXPECT_EQ(m_game->m_saveString, "") << "nothing saved before a move";
}

// The pieces and the highlight take a block of draw-order numbers after
// every number handed out before the relief's refresh (the scene's
// background among them), in the draw list's order.
TEST_F(ReliefMinigameTest, ThePiecesAreDrawnAfterWhatCameBefore) {
    auto renderer = std::make_shared<TCountingRenderer>();
    m_root.Services().gfxRenderer = renderer;
    NewRelief();
    m_game->Start();
    ASSERT_TRUE(StepUntilIdle(*m_game));
    Click(At(1, 1));
    ASSERT_EQ(m_game->GetDrawList().size(), 10u) << "the highlight joins the pieces";
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        const uint32_t before = renderer->NextDrawOrder();
        m_game->RefreshGraphics();
        uint32_t last = before;
        for (const auto& image : m_game->GetDrawList()) {
            EXPECT_GT(image->GetOrder(), last);
            last = image->GetOrder();
        }
    }
}

// A glide is never slower than "Piece Move Speed" nor longer than "Max Move
// Time"; the relief keeps its limits apart from the hidden-object relief's.
TEST_F(ReliefMinigameTest, GlideSpeedsKeepTheReliefsOwnLimits) {
    const struct {
        float moveSpeed, maxTime, distance, speed;
    } rows[] = {{200.0f, 1.5f, 300.0f, 200.0f}, {200.0f, 1.5f, 600.0f, 400.0f}, {0.0f, 0.0f, 1.0f, 10.0f}};
    CHOReliefPiece::HiddenObjectLimits().Set(5000.0f, 100.0f);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.distance);
        CReliefMinigame::MotionLimits().Set(row.moveSpeed, row.maxTime);
        CReliefPiece piece;
        piece.PlaceAt(0.0f, 0.0f);
        piece.MoveTo(row.distance, 0.0f);
        EXPECT_FLOAT_EQ(piece.speed, row.speed);
        // Halfway the piece swells to 1.25 times its size.
        EXPECT_TRUE(piece.moving);
    }
    CHOReliefPiece::HiddenObjectLimits().Set(200.0f, 1.5f);
    CReliefMinigame::MotionLimits().Set(200.0f, 1.5f);
}

// "Save String" round trip: every exchange writes where the pieces go; a
// reload puts them there; a damaged string is refused whole with a log line.
TEST_F(ReliefMinigameTest, SaveStringRoundTripAndDamagedStrings) {
    NewRelief(3, 1, vec2{300.0f, 100.0f}, 0, "2:1:0");
    EXPECT_EQ(Cells(), (std::vector<std::string>{"2 0", "1 0", "0 0"})) << "restored at once";
    const struct {
        const char* text;
        bool taken;
        const char* logged;
    } rows[] = {{"0:1:2", true, ""},
                {":1:2", true, ""},
                {"0x2:1:0", true, ""},
                {"0:1", false, ""},
                {"0::2", false, "twice"},
                {"0:1:3", false, "outside"},
                {"0:256:2", false, "outside"},
                {"0:x:2", false, "twice"}, // a word reads as 0
                {"-1:1:2", false, "names no cell"},
                {"1:1:2", false, "twice"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        ScopedLogCapture log;
        std::vector<int32_t> cells;
        EXPECT_EQ(ReadReliefSaveString(row.text, 3, 3, 1, cells, "Relief"), row.taken);
        if (*row.logged) {
            EXPECT_NE(log.Text().find(row.logged), std::string::npos) << log.Text();
        }
    }
    // A damaged string at loading leaves the pieces home; the start mixes.
    NewRelief(3, 1, vec2{300.0f, 100.0f}, 0, "0:0:0");
    EXPECT_EQ(Cells(), (std::vector<std::string>{"0 0", "1 0", "2 0"}));
    // Two pieces gliding are saved at their destinations.
    m_game->Start();
    m_game->SaveState();
    const std::string whileGliding = m_game->m_saveString;
    ASSERT_TRUE(StepUntilIdle(*m_game));
    m_game->SaveState();
    EXPECT_EQ(m_game->m_saveString, whileGliding);
    EXPECT_NE(whileGliding, "0:1:2");
}

TEST_F(ReliefMinigameTest, ClicksSelectDeselectAndExchange) {
    NewRelief();
    m_game->Start();
    ASSERT_TRUE(StepUntilIdle(*m_game));
    TakeJournal();
    const std::vector<std::string> before = Cells();
    Click(At(0, 0));
    auto selected = m_game->GetSelected();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->image->GetColor()->g, 0.8f) << "tinted with \"Select Color\"";
    Click(At(0, 0));
    EXPECT_FALSE(m_game->GetSelected());
    EXPECT_EQ(selected->image->GetColor()->g, 1.0f);
    Click(At(0, 0));
    Click(At(2, 2));
    ASSERT_TRUE(StepUntilIdle(*m_game));
    EXPECT_EQ(TakeJournal(), (Strings{"Relief OnSelect", "Relief OnDeselect", "Relief OnSelect", "Relief OnSwap"}));
    std::vector<std::string> after = Cells();
    EXPECT_NE(after, before) << "any two pieces exchange, near or far";
    EXPECT_EQ(m_game->m_saveString.empty(), false);
    // A right click does nothing.
    m_input->GetQueue()->OnButtonDown(At(1, 1), 1, 0);
    Frame();
    m_input->GetQueue()->OnButtonUp(At(1, 1), 1, 0);
    Frame();
    EXPECT_FALSE(m_game->GetSelected());
}

// From a seeded start, by clicks and (on another board) by drags, to one
// "OnFinished".
TEST_F(ReliefMinigameTest, PutWholeByClicksAndByDrags) {
    for (bool byDrag : {false, true}) {
        SCOPED_TRACE(byDrag ? "drags" : "clicks");
        OrvexSrand(kSeed);
        NewRelief();
        StartMixed();
        EXPECT_GT(PlayBack(byDrag), 0);
        EXPECT_TRUE(m_game->IsFinished());
        EXPECT_TRUE(m_game->m_reliefFinished);
        const Strings journal = TakeJournal();
        EXPECT_EQ(OnFinishedCount(journal), 1) << "the framework's finish alone";
        EXPECT_EQ(m_game->m_saveString, "0:1:2:256:257:258:512:513:514");
    }
}

// The last exchange, by a drag (its partner glides back across the board
// and lies in its home cell after the first step) or by clicks: the
// finished picture is whole at once, every piece at rest on its home.
TEST_F(ReliefMinigameTest, AFinishedReliefHasEveryPieceAtRestOnItsHome) {
    for (bool byDrag : {true, false}) {
        SCOPED_TRACE(byDrag ? "drag" : "clicks");
        NewRelief(2, 1, vec2{300.0f, 300.0f}, 2, "1:0");
        m_game->m_randomizeOnCreate = true; // the restored arrangement stays
        m_game->Start();
        ASSERT_EQ(Cells(), (std::vector<std::string>{"1 0", "0 0"}));
        if (byDrag) {
            DragAlong({At(0, 0), vec2{At(0, 0).x + 20, At(0, 0).y}, At(1, 0)});
        } else {
            Click(At(1, 0));
            Click(At(0, 0));
        }
        for (int frame = 0; frame < 30 && !m_game->IsFinished(); ++frame)
            Step(0.1f);
        ASSERT_TRUE(m_game->IsFinished());
        for (const auto& piece : m_game->GetPieces()) {
            const vec2 home{static_cast<float>(piece->column) * m_game->CellWidth() + 1.0f, 1.0f};
            EXPECT_EQ(piece->position, home) << piece->column;
            EXPECT_EQ(piece->target, home) << piece->column;
            EXPECT_FALSE(piece->moving) << piece->column;
        }
        float remaining = 0.0f;
        EXPECT_FALSE(m_game->IsAnimating(remaining));
        EXPECT_EQ(m_game->m_saveString, "0:1");
    }
}

// A drop on its own cell or off the board sends the piece back to where the
// drag began.
TEST_F(ReliefMinigameTest, ADropWithoutAnExchangeGoesBack) {
    NewRelief();
    StartMixed();
    const std::vector<std::string> before = Cells();
    DragAlong({At(1, 1), vec2{At(1, 1).x + 20, At(1, 1).y}, At(1, 1)});
    ASSERT_TRUE(StepUntilIdle(*m_game));
    DragAlong({At(1, 1), vec2{At(1, 1).x + 20, At(1, 1).y}, vec2{900.0f, 900.0f}});
    ASSERT_TRUE(StepUntilIdle(*m_game));
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(TakeJournal(), (Strings{"Relief OnSelect", "Relief OnDeselect", "Relief OnSelect", "Relief OnDeselect"}));
}

TEST_F(ReliefMinigameTest, SkipResetAndASavedGame) {
    // Reset is the framework's comment.
    NewRelief();
    auto comment = Make<CComment>("CComment", "Comment");
    auto text = Make<CLabel>("CLabel", "Text", comment);
    comment->m_textLabel = text;
    comment->SetVisible(false);
    comment->OnLoaded();
    StartMixed();
    const std::vector<std::string> mixed = Cells();
    m_game->Reset();
    EXPECT_EQ(text->GetCaption(), "Reset function not implemented in this minigame");
    EXPECT_EQ(Cells(), mixed);
    // Saved after one exchange, it comes back as it was and plays on.
    ASSERT_TRUE(BringHome(0, 0, false));
    const std::vector<std::string> saved = Cells();
    Reload();
    EXPECT_EQ(Cells(), saved);
    m_game->EnsureSetUp();
    if (!m_game->IsActive())
        m_game->Start();
    ASSERT_TRUE(StepUntilIdle(*m_game));
    EXPECT_EQ(Cells(), saved) << "the start of a saved game does not mix again";
    TakeJournal();
    PlayBack(false);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(OnFinishedCount(TakeJournal()), 1);
    // A skip glides every piece home, locks input and finishes.
    OrvexSrand(kSeed);
    NewRelief();
    StartMixed();
    m_game->Skip();
    EXPECT_TRUE(m_game->IsSolving());
    Click(At(0, 0));
    EXPECT_FALSE(m_game->GetSelected()) << "input is locked";
    ASSERT_TRUE(StepUntilIdle(*m_game));
    Step(0.1f);
    EXPECT_TRUE(m_game->IsFinished());
    EXPECT_EQ(Cells(), (std::vector<std::string>{"0 0", "1 0", "2 0", "0 1", "1 1", "2 1", "0 2", "1 2", "2 2"}));
    // A finished relief reloaded shows no pieces.
    Reload();
    EXPECT_TRUE(m_game->GetPieces().empty());
}

// A relief that builds no board (no columns) is not taken for solved: it
// runs until a skip finishes it.
TEST_F(ReliefMinigameTest, ABoardThatCouldNotBeBuiltWaitsForASkip) {
    NewRelief(0, 3);
    ASSERT_TRUE(m_game->GetPieces().empty());
    m_game->Start();
    Step(0.5f);
    EXPECT_FALSE(m_game->IsFinished());
    EXPECT_TRUE(m_game->IsActive());
    m_game->Skip();
    EXPECT_TRUE(m_game->IsFinished());
}

} // namespace
} // namespace MinigameTest
