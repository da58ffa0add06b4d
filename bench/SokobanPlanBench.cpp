// The Sokoban board's move planning, which a player waits for on every
// click: a plan across a 40 x 40 board whose floor is one winding corridor
// (every other row a wall with a gap at alternate ends) with traps in the
// walls attacking corridor cells, next to a plain breadth-first walk over the
// same grid of characters. Both must stay well inside a 16 ms frame.
//
//   BFS: the shortest walk from the top-left to the far end of the corridor
//     over the board text's floor cells, four neighbours, no costs.
//   PlanMove: the board's plan between the same cells (Dijkstra over the
//     cells, attacked cells costing rows x columns + 1); the path is dropped
//     untimed.
#include "PairedRounds.h"

#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "minigames/paths/SokobanBoard.h"
#include "scene/hierarchy/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

constexpr int kSide = 40;

struct SSokobanWorld {
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CSokobanBoard> board;
    std::vector<std::string> grid;
    std::vector<int> distance;

    template <class T>
    std::shared_ptr<T> Make(const std::string& name, const char* className,
                            const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(scene->CreateNamedObject(name, className, parent));
    }

    SSokobanWorld() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        scene = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        board = Make<CSokobanBoard>("Board", "CSokobanBoard", scene->GetRoot());
        // Odd rows are walls with a gap at the right end, then the left.
        for (int r = 0; r < kSide; ++r) {
            std::string row(kSide, ' ');
            if (r % 2 == 1) {
                row.assign(kSide, '#');
                row[(r / 2) % 2 == 0 ? kSide - 1 : 0] = ' ';
            }
            grid.push_back(row);
        }
        std::string text = std::string(kSide + 2, '#');
        for (const std::string& row : grid)
            text += "\\n#" + row + "#";
        text += "\\n" + std::string(kSide + 2, '#');
        board->m_boardLayout = text;
        board->SetWidth(kSide * 10.0f);
        board->SetHeight(kSide * 10.0f);
        auto player = Make<CSokobanObject>("Player", "CSokobanPlayer", board);
        // A trap in every wall row, attacking the corridor cells above and
        // below it.
        for (int r = 1; r < kSide; r += 2) {
            auto trap = Make<CSokobanTrap>("Trap" + std::to_string(r), "CSokobanTrap", board);
            trap->m_initialX = kSide / 2;
            trap->m_initialY = r;
            trap->m_trapLayout = "X\\nO\\nX";
            trap->ReloadTrapLayout();
        }
        board->Update(0.0f);
        distance.resize(static_cast<size_t>(kSide * kSide));
    }
    ~SSokobanWorld() {
        scene->Unload();
        SetEngineRoot(previous);
    }

    // The far end of the last corridor row, away from its entrance.
    SCellOffset Goal() const { return SCellOffset{((kSide - 3) / 2) % 2 == 0 ? 0 : kSide - 1, kSide - 2}; }

    void BreadthFirst() {
        std::fill(distance.begin(), distance.end(), -1);
        std::deque<SCellOffset> open{SCellOffset{0, 0}};
        distance[0] = 0;
        const SCellOffset steps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        while (!open.empty()) {
            const SCellOffset at = open.front();
            open.pop_front();
            if (at == Goal())
                break;
            for (const SCellOffset& step : steps) {
                const int x = at.x + step.x;
                const int y = at.y + step.y;
                if (x < 0 || y < 0 || x >= kSide || y >= kSide || grid[y][x] != ' ' ||
                    distance[static_cast<size_t>(y * kSide + x)] >= 0)
                    continue;
                distance[static_cast<size_t>(y * kSide + x)] = distance[static_cast<size_t>(at.y * kSide + at.x)] + 1;
                open.push_back(SCellOffset{x, y});
            }
        }
        benchmark::DoNotOptimize(distance.data());
    }
    void Plan() {
        const bool planned = board->PlanMove(board->GetCell(0, 0), board->GetCell(Goal()));
        benchmark::DoNotOptimize(planned);
    }
};

void BM_SokobanPlanMove(benchmark::State& state) {
    SSokobanWorld world;
    world.Plan();
    state.counters["path_cells"] = static_cast<double>(world.board->GetPath().size());
    PairedRounds::Run(state, {
                                 {"bfs", [&] { world.BreadthFirst(); }, nullptr, nullptr},
                                 {"plan", [&] { world.Plan(); }, [&] { world.board->ResetObjects(); }, nullptr},
                             });
}

// A game maker's large open board: 62 x 62 floor cells (a 64 x 64 text),
// the player in the top-left corner. Its cells are made by the board from
// its text on its first frame.
struct SOpenBoardWorld {
    static constexpr int kOpenSide = 62;
    CLorq root;
    CLorq* previous = nullptr;
    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<CSokobanBoard> board;
    std::string text;
    std::vector<std::string> grid;

    SOpenBoardWorld() {
        CompleteTypeRegistration();
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        previous = SetEngineRoot(&root);
        scene = std::dynamic_pointer_cast<CHierarchy>(root.CreateHierarchy(false));
        text = std::string(kOpenSide + 2, '#');
        for (int r = 0; r < kOpenSide; ++r)
            text += "\\n#" + std::string(kOpenSide, ' ') + "#";
        text += "\\n" + std::string(kOpenSide + 2, '#');
    }
    ~SOpenBoardWorld() {
        DeleteBoard();
        scene->Unload();
        SetEngineRoot(previous);
    }
    // A new board with its player, not built yet.
    void MakeBoard() {
        board = std::dynamic_pointer_cast<CSokobanBoard>(
            scene->CreateNamedObject("Board", "CSokobanBoard", scene->GetRoot()));
        board->m_boardLayout = text;
        board->SetWidth(kOpenSide * 10.0f);
        board->SetHeight(kOpenSide * 10.0f);
        scene->CreateNamedObject("Player", "CSokobanPlayer", board);
    }
    void DeleteBoard() {
        if (board)
            scene->DeleteObject(board);
        board.reset();
    }
    // A trap in the middle of the board whose zone is a square of side
    // cells around it.
    void AddTrap(int side) {
        auto trap = std::dynamic_pointer_cast<CSokobanTrap>(scene->CreateNamedObject("Trap", "CSokobanTrap", board));
        trap->m_initialX = kOpenSide / 2;
        trap->m_initialY = kOpenSide / 2;
        std::string zone;
        for (int r = 0; r < side; ++r) {
            std::string line(static_cast<size_t>(side), 'X');
            if (r == side / 2)
                line[static_cast<size_t>(side / 2)] = 'O';
            zone += (r ? "\\n" : "") + line;
        }
        trap->m_trapLayout = zone;
        trap->ReloadTrapLayout();
    }
    // The board text read into rows of characters, as a plain reference.
    void ReadText() {
        grid.clear();
        size_t start = 0;
        for (size_t at; (at = text.find("\\n", start)) != std::string::npos; start = at + 2)
            grid.push_back(text.substr(start, at - start));
        grid.push_back(text.substr(start));
        benchmark::DoNotOptimize(grid.data());
    }
    void Plan() {
        const bool planned = board->PlanMove(board->GetCell(0, 0), board->GetCell(kOpenSide - 1, kOpenSide - 1));
        benchmark::DoNotOptimize(planned);
    }
};

// The first frame of a new 62 x 62 board: every cell created, named, placed
// and registered (a game maker's board: well inside a few frames). Next to
// it, the board's text read into rows.
void BM_SokobanFirstBuild(benchmark::State& state) {
    SOpenBoardWorld world;
    PairedRounds::Run(state, {
                                 {"text", [&] { world.ReadText(); }, nullptr, nullptr},
                                 {"build", [&] { world.board->Update(0.0f); }, [&] { world.MakeBoard(); },
                                  [&] { world.DeleteBoard(); }},
                             });
}

// Deleting a built 62 x 62 board (a script's delete, the editor's): every
// cell and piece let go. Next to it, the board's text read into rows.
void BM_SokobanDeleteBuilt(benchmark::State& state) {
    SOpenBoardWorld world;
    PairedRounds::Run(state, {
                                 {"text", [&] { world.ReadText(); }, nullptr, nullptr},
                                 {"delete", [&] { world.DeleteBoard(); },
                                  [&] {
                                      world.MakeBoard();
                                      world.board->Update(0.0f);
                                  },
                                  nullptr},
                             });
}

// A corner-to-corner plan across the built 62 x 62 board under a trap
// whose 61 x 61 zone covers nearly every cell: every neighbour looked at
// asks whether the trap can attack it.
void BM_SokobanPlanUnderTrapZone(benchmark::State& state) {
    SOpenBoardWorld world;
    world.MakeBoard();
    world.AddTrap(61);
    world.board->Update(0.0f);
    world.Plan();
    state.counters["path_cells"] = static_cast<double>(world.board->GetPath().size());
    PairedRounds::Run(state, {
                                 {"text", [&] { world.ReadText(); }, nullptr, nullptr},
                                 {"plan", [&] { world.Plan(); }, [&] { world.board->ResetObjects(); }, nullptr},
                             });
}

} // namespace
} // namespace Orvex

BENCHMARK(Orvex::BM_SokobanPlanMove)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(Orvex::BM_SokobanFirstBuild)->Iterations(PairedRounds::Rounds(20))->Unit(benchmark::kMillisecond);
BENCHMARK(Orvex::BM_SokobanDeleteBuilt)->Iterations(PairedRounds::Rounds(10))->Unit(benchmark::kMillisecond);
BENCHMARK(Orvex::BM_SokobanPlanUnderTrapZone)->Iterations(PairedRounds::Rounds(30))->Unit(benchmark::kMillisecond);
