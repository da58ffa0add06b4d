// The grid boards' play fixture: the play fixture with a sound manager that
// notes "sound <name>" in the journal, a renderer that records the overlay's
// texts and lines, and the geometry of a board made by class name at
// (100, 100): a 3 x 3 grid of 50-pixel cells whose pieces keep their corner
// at (c x 50, r x 50) when their pivot goes to their centre, so that a
// piece's position, its cell's centre, is half a cell further.
#pragma once

#include "MinigamePlay.h"

#include "audio/ISoundManager.h"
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
    // A drag from the point out by (30, 30) and onto the drop point (so
    // that a drop where it began is a drag too).
    void DragOut(const vec2& from, const vec2& drop) { DragAlong({from, vec2{from.x + 30, from.y + 30}, drop}); }
};

} // namespace MinigameTest
