// The grid boards' play fixture: the play fixture with a sound manager that
// notes "sound <name>" in the journal, a renderer that records the overlay's
// texts and lines, and the geometry of a board made by class name at
// (100, 100): a 3 x 3 grid of 50-pixel cells whose pieces keep their corner
// at (c x 50, r x 50) when their pivot goes to their centre, so that a
// piece's position, its cell's centre, is half a cell further.
#pragma once

#include "MinigamePlay.h"

#include "audio/ISoundManager.h"
#include "core/rtti/Log.h"
#include "graphics/StubGfxRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace MinigameTest {

class TGridSounds final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    std::weak_ptr<ISoundInstance> PlaySound(const std::string& name) override {
        Journal().push_back("sound " + name);
        return {};
    }
};

struct SOverlayText {
    vec2 at;
    std::string text;
    color colour;
};
struct SOverlayLine {
    vec2 from, to;
    color colour;
};

class TOverlayRenderer final : public TStubGfxRenderer {
public:
    void DrawDebugItem(const vec2& position, const std::string& text, const color& colour) override {
        texts.push_back({position, text, colour});
    }
    void AddDebugLine(const vec2& from, const vec2& to, const color& colour) override {
        lines.push_back({from, to, colour});
    }
    std::vector<SOverlayText> texts;
    std::vector<SOverlayLine> lines;
};

class GridPlay : public MinigamePlay {
public:
    static constexpr float kOrigin = 100.0f;
    static constexpr float kCell = 50.0f;

    void SetUp() override {
        MinigamePlay::SetUp();
        m_root.Services().soundManager = std::make_shared<TGridSounds>();
    }
    void TearDown() override {
        m_root.Services().soundManager.reset();
        m_root.Services().gfxRenderer.reset();
        MinigamePlay::TearDown();
    }
    // A new hierarchy (read for the editor when asked) holding the board
    // "Swap" of the class at (100, 100), taking no input itself, with the
    // sounds "select" and "swap".
    template <class Board>
    std::shared_ptr<Board> MakeBoard(const std::string& className, bool editor) {
        m_hierarchy = NewHierarchy(editor);
        m_hierarchy->SetProject(m_project);
        auto board = Make<Board>(className, "Swap");
        if (!board)
            return nullptr;
        board->SetNoInput(true);
        board->SetPosition(vec2{kOrigin, kOrigin});
        board->m_selectSound = "select";
        board->m_swapSound = "swap";
        return board;
    }
    std::shared_ptr<TOverlayRenderer> UseOverlayRenderer() {
        auto renderer = std::make_shared<TOverlayRenderer>();
        m_root.Services().gfxRenderer = renderer;
        return renderer;
    }
    // The board position of a cell's centre, and its world point.
    static vec2 Cell(uint32_t c, uint32_t r) {
        return vec2{kCell * (static_cast<float>(c) + 0.5f), kCell * (static_cast<float>(r) + 0.5f)};
    }
    static vec2 At(uint32_t c, uint32_t r) { return vec2{kOrigin + Cell(c, r).x, kOrigin + Cell(c, r).y}; }
    // The sounds noted since the journal was last taken.
    static Strings Sounds() {
        Strings sounds;
        for (const std::string& line : TakeJournal())
            if (line.rfind("sound ", 0) == 0)
                sounds.push_back(line);
        return sounds;
    }
    // The board "Swap" of the hierarchy, saved with "Board Columns" and
    // "Board Rows" of 4000000000, comes back from the saved game: it loads,
    // enters and starts with its nine pieces, a log line and a grid within
    // the bound, and then takes the editor's new sizes at once (a grid
    // claiming 4000000000 rows is never walked). Answers the loaded board.
    template <class Board>
    std::shared_ptr<Board> ExpectHostileSavedSizeRefused(const std::shared_ptr<Board>& board) {
        board->m_boardColumns = 4000000000u;
        board->m_boardRows = 4000000000u;
        Orvex::ScopedLogCapture log;
        Play(SaveAndLoad(m_hierarchy));
        auto loaded = Orvex::SceneCast<Board>(m_hierarchy->GetRoot()->FindChild("Swap"));
        EXPECT_TRUE(loaded);
        if (!loaded)
            return nullptr;
        EXPECT_NE(log.Text().find("4000000000 x 4000000000 pieces is refused"), std::string::npos) << log.Text();
        loaded->Start();
        EXPECT_TRUE(loaded->IsActive());
        EXPECT_EQ(loaded->GetElements().size(), 9u);
        const uint64_t cells = uint64_t(loaded->GetBuiltRows()) * loaded->GetBuiltColumns();
        EXPECT_LE(cells, Board::kMaxCells);
        EXPECT_LE(uint64_t(loaded->m_boardRows) * loaded->m_boardColumns, Board::kMaxCells);
        // A grid left claiming more would be walked cell by cell below.
        if (cells > Board::kMaxCells)
            return nullptr;
        Set(loaded, "Board Columns", "2");
        Set(loaded, "Board Rows", "2");
        EXPECT_EQ(loaded->GetElements().size(), 4u);
        EXPECT_EQ(loaded->GetBuiltRows(), 2u);
        EXPECT_EQ(loaded->GetBuiltColumns(), 2u);
        // The editor's hostile size is refused, and the fields keep the grid.
        Set(loaded, "Board Rows", "4000000000");
        EXPECT_EQ(loaded->m_boardRows, 2u);
        EXPECT_EQ(loaded->GetElements().size(), 4u);
        return loaded;
    }

    // A drag from the point out by (30, 30) and onto the drop point (so
    // that a drop where it began is a drag too).
    void DragOut(const vec2& from, const vec2& drop) { DragAlong({from, vec2{from.x + 30, from.y + 30}, drop}); }
};

} // namespace MinigameTest
