// The match-three game during a cascade on a 30 x 15 board of 25 px tiles,
// next to a plain flood fill over an array of kinds of that size. A cascade
// frame must stay well inside a 16 ms frame on one core.
//
//   Flood: the group of the hovered cell searched over a plain array of
//     kinds (up, left, down, right, with a visited mark per cell).
//   Frame: one frame of the board (1/60 s) with rows 1, 3 and 5 empty, so
//     that every empty tile asks for a refill and the 90 tiles under a gem
//     take it (each hand-over tells the board, and the hovered gem of the
//     240-gem group at the bottom collects its group again each time).
//     The board is set back untimed before each frame.
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "minigames/match/MatchManyMinigame.h"
#include "minigames/match/MatchManyPieces.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

constexpr int kColumns = 30;
constexpr int kRows = 15;
constexpr float kTile = 25.0f;
// Rows from here down hold one kind: the hovered group.
constexpr int kGroupRow = 7;

struct SMatchWorld {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CMatchManyMinigame> game;
    std::vector<std::shared_ptr<CMMGem>> kinds;
    std::vector<std::shared_ptr<CMMTile>> tiles;
    std::array<int, kRows * kColumns> plainKinds{};
    std::array<uint8_t, kRows * kColumns> visited{};
    std::vector<int> stack;
    size_t lastGroup = 0;

    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const char* className,
                            const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(scene->CreateNamedObject(name, className, parent));
    }

    // The kind of the cell in the set-up board: one kind below kGroupRow,
    // the others mixed above it.
    static int KindOf(int row, int column) { return row >= kGroupRow ? 0 : 1 + (row * 7 + column * 3) % 3; }

    SMatchWorld() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        scene = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        game = Make<CMatchManyMinigame>("Game", "CMatchManyMinigame", scene->GetRoot());
        auto templates = Make<CHierarchyObject>("Templates", "CWidget", game);
        for (int k = 0; k < 4; ++k) {
            auto gem = Make<CMMGem>("Kind" + std::to_string(k), "CMMGem", templates);
            gem->m_textureStage[0] = "kind" + std::to_string(k) + ".png";
            gem->m_destructionType = CMMObject::CustomScenario;
            kinds.push_back(gem);
        }
        game->m_gemTemplatesRoot = std::dynamic_pointer_cast<CHierarchyObject>(templates);
        game->m_garbage =
            std::dynamic_pointer_cast<CHierarchyObject>(Make<CHierarchyObject>("Garbage", "CWidget", game));
        auto group = Make<CHierarchyObject>("Tiles", "CWidget", game);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                auto tile = Make<CMMTile>("tile_" + std::to_string(r) + "_" + std::to_string(c), "CMMTile", group);
                tile->SetPosition(vec2{c * kTile, r * kTile});
                tile->SetWidth(kTile);
                tile->SetHeight(kTile);
                tile->m_gemTemplate = kinds[static_cast<size_t>(KindOf(r, c))];
                tiles.push_back(tile);
            }
        OrvexSrand(20261216u);
        game->OnLoaded();
        game->PrepareBoard();
        game->m_isPaused = false;
        for (int i = 0; i < kRows * kColumns; ++i)
            plainKinds[static_cast<size_t>(i)] = KindOf(i / kColumns, i % kColumns);
    }
    ~SMatchWorld() {
        scene->Unload();
        SetEngineRoot(previous);
    }

    // The set-up board again: every tile its own kind, rows 1, 3 and 5
    // empty, the first gem of the group hovered.
    void ResetBoard() {
        for (int i = 0; i < kRows * kColumns; ++i) {
            const std::shared_ptr<CMMTile>& tile = tiles[static_cast<size_t>(i)];
            tile->Clear();
            const int row = i / kColumns;
            if (row == 1 || row == 3 || row == 5)
                continue;
            game->PlaceObjectInTile(tile, kinds[static_cast<size_t>(KindOf(row, i % kColumns))], false);
        }
        std::shared_ptr<CMMGem> hovered =
            std::dynamic_pointer_cast<CMMGem>(tiles[static_cast<size_t>(kGroupRow * kColumns)]->GetCurrentGem());
        hovered->OnHoverStart();
        lastGroup = hovered->m_highlightedGems.size();
    }
    void Frame() { scene->Update(1.0f / 60.0f); }

    // The plain flood from the hovered cell over the array of kinds.
    void Flood() {
        visited.fill(0);
        stack.clear();
        const int start = kGroupRow * kColumns;
        const int kind = plainKinds[static_cast<size_t>(start)];
        size_t count = 0;
        stack.push_back(start);
        visited[static_cast<size_t>(start)] = 1;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++count;
            const int r = at / kColumns;
            const int c = at % kColumns;
            const int next[4] = {r > 0 ? at - kColumns : -1, c > 0 ? at - 1 : -1, r < kRows - 1 ? at + kColumns : -1,
                                 c < kColumns - 1 ? at + 1 : -1};
            for (const int n : next)
                if (n >= 0 && !visited[static_cast<size_t>(n)] && plainKinds[static_cast<size_t>(n)] == kind) {
                    visited[static_cast<size_t>(n)] = 1;
                    stack.push_back(n);
                }
        }
        benchmark::DoNotOptimize(count);
    }
};

void BM_MatchCascadeFrame(benchmark::State& state) {
    SMatchWorld world;
    world.ResetBoard();
    if (world.lastGroup != size_t((kRows - kGroupRow) * kColumns))
        state.SkipWithError("the hovered group is not the whole bottom of the board");
    size_t moved = 0;
    PairedRounds::Run(state, {
                                 {"flood", [&] { world.Flood(); }, nullptr, nullptr},
                                 {"frame", [&] { world.Frame(); }, [&] { world.ResetBoard(); },
                                  [&] {
                                      moved = 0;
                                      for (int c = 0; c < kColumns; ++c)
                                          moved +=
                                              world.tiles[static_cast<size_t>(kColumns + c)]->GetCurrentGem() ? 1 : 0;
                                  }},
                             });
    // The frame must really have moved the gems into the empty rows.
    if (moved != size_t(kColumns))
        state.SkipWithError("the empty tiles did not take the gems above them");
}

} // namespace
} // namespace Orvex

BENCHMARK(Orvex::BM_MatchCascadeFrame)->Iterations(30)->Unit(benchmark::kMillisecond);
