// The mahjong game's deal and reshuffle on a generated board of 4 full
// layers of 16 x 9 cells (576 pieces, three picture types), next to a plain
// loop filling the same grid cells in order with the same pieces. Both the
// deal and the shuffle run once when a level opens or a player is stuck, so
// each must stay well inside a 16 ms frame.
//
// The same on a game maker's larger boards (576, 2,528 and 5,184 pieces),
// with the whole shuffle a player's click runs when the board is stuck:
// new cells, the grid and the drawing order rebuilt, the counter updated.
//
//   Fill: every cell of the grid given its piece, layer by layer.
//   Deal: the pieces created under "Piece parent", placed and given their
//     pictures pair by pair on cells free in simulation (the pieces of the
//     previous round are deleted untimed).
//   Reshuffle: new target cells for all 576 pieces, pair by pair, and their
//     moves started (the moves are finished and the grid rebuilt from the
//     targets untimed, after it: a dealt board has no targets of its own).
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/rtti/Random.h"
#include "core/rtti/RttiSystem.h"
#include "minigames/match/MahjongMinigame.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// A board of layers whose cells are all pieces, each layer shrink cells
// narrower on every side than the one below it.
struct SBoardShape {
    int layers;
    int columns;
    int rows;
    int shrink;
    int Pieces() const {
        int count = 0;
        for (int l = 0; l < layers; ++l)
            count += std::max(columns - 2 * shrink * l, 0) * std::max(rows - 2 * shrink * l, 0);
        return count;
    }
};

constexpr SBoardShape kDemoShape{4, 16, 9, 0};
constexpr SBoardShape kShapes[] = {kDemoShape, {4, 36, 22, 1}, {4, 36, 36, 0}};

struct SMahjongWorld {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CMahjongMinigame> game;
    std::shared_ptr<IHierarchyObject> pieces;
    std::vector<std::shared_ptr<CMahjongPiece>> fillGrid;

    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const char* className,
                            const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(scene->CreateNamedObject(name, className, parent));
    }

    SBoardShape shape;

    explicit SMahjongWorld(const SBoardShape& board) : shape(board) {
        // The classes are made by name: the registry must be complete.
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        scene = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        game = Make<CMahjongMinigame>("Game", "CMahjongMinigame", scene->GetRoot());
        pieces = Make<CHierarchyObject>("Pieces", "CWidget", game);
        game->m_pieceParent = std::dynamic_pointer_cast<CHierarchyObject>(pieces);
        for (int l = 0; l < shape.layers; ++l) {
            std::string layer;
            const int inset = shape.shrink * l;
            for (int r = 0; r < shape.rows; ++r) {
                std::string row(static_cast<size_t>(shape.columns), '.');
                for (int c = inset; c < shape.columns - inset; ++c)
                    if (r >= inset && r < shape.rows - inset)
                        row[static_cast<size_t>(c)] = 'X';
                layer += (r ? "\\n" : "") + row;
            }
            game->m_levelDescription.push_back(layer);
        }
        const std::vector<std::vector<std::string>> textures = {
            {"a.png"}, {"b1.png", "b2.png"}, {"c1.png", "c2.png", "c3.png", "c4.png"}};
        for (size_t i = 0; i < textures.size(); ++i)
            Make<CMahjongPieceType>("Type" + std::to_string(i), "CMahjongPieceType", game)->m_textures = textures[i];
        game->CollectPieceTypes();
        game->CheckLevelDescription();
        OrvexSrand(20261216u);
        game->BuildBoard();
        fillGrid.resize(static_cast<size_t>(shape.layers * shape.rows * shape.columns));
    }
    ~SMahjongWorld() {
        scene->Unload();
        SetEngineRoot(previous);
    }

    void ClearPieces() {
        while (pieces->GetChildCount() > 0)
            scene->DeleteObject(pieces->GetChild(pieces->GetChildCount() - 1));
    }
    // The pieces on the cells the last reshuffle gave them.
    void SettlePieces() {
        for (const std::shared_ptr<CMahjongPiece>& piece : game->RemainingPieces())
            piece->FinishAnimations();
        game->RebuildBoardFromTargets();
    }
    void Fill() {
        const CMahjongMinigame::PieceList remaining = game->RemainingPieces();
        size_t next = 0;
        for (int l = 0; l < shape.layers; ++l)
            for (int r = 0; r < shape.rows; ++r)
                for (int c = 0; c < shape.columns; ++c, ++next)
                    fillGrid[next] = next < remaining.size() ? remaining[next] : nullptr;
        benchmark::DoNotOptimize(fillGrid.data());
    }
};

void BM_MahjongDealAndReshuffle(benchmark::State& state) {
    SMahjongWorld world(kDemoShape);
    PairedRounds::Run(state,
                      {
                          {"fill", [&] { world.Fill(); }, nullptr, nullptr},
                          {"deal", [&] { world.game->BuildBoard(); }, [&] { world.ClearPieces(); }, nullptr},
                          {"reshuffle", [&] { world.game->Reshuffle(); }, nullptr, [&] { world.SettlePieces(); }},
                      });
    // Every round must have played on the whole board.
    if (world.game->RemainingPieces().size() != size_t(kDemoShape.Pieces()))
        state.SkipWithError("the board lost pieces between the rounds");
}

// The deal and the whole shuffle on the board of shape range(0): 576, 2,528
// or 5,184 pieces. The shuffle is refused while pieces move: their glides
// are finished untimed after each.
void BM_MahjongLargeBoards(benchmark::State& state) {
    SMahjongWorld world(kShapes[state.range(0)]);
    state.counters["pieces"] = world.shape.Pieces();
    PairedRounds::Run(state, {
                                 {"fill", [&] { world.Fill(); }, nullptr, nullptr},
                                 {"deal", [&] { world.game->BuildBoard(); }, [&] { world.ClearPieces(); }, nullptr},
                                 {"shuffle", [&] { world.game->Shuffle(); }, nullptr,
                                  [&] {
                                      for (const std::shared_ptr<CMahjongPiece>& piece : world.game->RemainingPieces())
                                          piece->FinishAnimations();
                                  }},
                             });
    if (world.game->RemainingPieces().size() != size_t(world.shape.Pieces()))
        state.SkipWithError("the board lost pieces between the rounds");
}

} // namespace
} // namespace Orvex

BENCHMARK(Orvex::BM_MahjongDealAndReshuffle)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(Orvex::BM_MahjongLargeBoards)
    ->DenseRange(0, 2)
    ->Iterations(PairedRounds::Rounds(20))
    ->Unit(benchmark::kMillisecond);
