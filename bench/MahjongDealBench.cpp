// The mahjong game's deal and reshuffle on a generated board of 4 full
// layers of 16 x 9 cells (576 pieces, three picture types), next to a plain
// loop filling the same grid cells in order with the same pieces. Both the
// deal and the shuffle run once when a level opens or a player is stuck, so
// each must stay well inside a 16 ms frame.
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

#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

constexpr int kLayers = 4;
constexpr int kColumns = 16;
constexpr int kRows = 9;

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

    SMahjongWorld() {
        // The classes are made by name: the registry must be complete.
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        scene = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        game = Make<CMahjongMinigame>("Game", "CMahjongMinigame", scene->GetRoot());
        pieces = Make<CHierarchyObject>("Pieces", "CWidget", game);
        game->m_pieceParent = std::dynamic_pointer_cast<CHierarchyObject>(pieces);
        std::string row(kColumns, 'X');
        std::string layer = row;
        for (int r = 1; r < kRows; ++r)
            layer += "\\n" + row;
        game->m_levelDescription.assign(kLayers, layer);
        const std::vector<std::vector<std::string>> textures = {
            {"a.png"}, {"b1.png", "b2.png"}, {"c1.png", "c2.png", "c3.png", "c4.png"}};
        for (size_t i = 0; i < textures.size(); ++i)
            Make<CMahjongPieceType>("Type" + std::to_string(i), "CMahjongPieceType", game)->m_textures = textures[i];
        game->CollectPieceTypes();
        game->CheckLevelDescription();
        OrvexSrand(20261216u);
        game->BuildBoard();
        fillGrid.resize(static_cast<size_t>(kLayers * kRows * kColumns));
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
        for (int l = 0; l < kLayers; ++l)
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c < kColumns; ++c, ++next)
                    fillGrid[next] = next < remaining.size() ? remaining[next] : nullptr;
        benchmark::DoNotOptimize(fillGrid.data());
    }
};

void BM_MahjongDealAndReshuffle(benchmark::State& state) {
    SMahjongWorld world;
    PairedRounds::Run(state, {
                                 {"fill", [&] { world.Fill(); }, nullptr, nullptr},
                                 {"deal", [&] { world.game->BuildBoard(); }, [&] { world.ClearPieces(); }, nullptr},
                                 {"reshuffle", [&] { world.game->Reshuffle(); }, nullptr,
                                  [&] { world.SettlePieces(); }},
                             });
    // Every round must have played on the whole board.
    if (world.game->RemainingPieces().size() != size_t(kLayers * kRows * kColumns))
        state.SkipWithError("the board lost pieces between the rounds");
}

} // namespace
} // namespace Orvex

BENCHMARK(Orvex::BM_MahjongDealAndReshuffle)->Iterations(30)->Unit(benchmark::kMillisecond);
