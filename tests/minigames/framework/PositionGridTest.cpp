// The grid of freely placed pieces: column and row values from positions
// within the tolerance, the single gaps filled (columns and rows by their
// own thresholds), shared cells, the board bound, a grid built from a
// mini-game's subtree in its own coordinates, and the identity search in a
// ragged grid.
#include "MinigameTestSupport.h"

#include "minigames/framework/PositionGrid.h"

#include <limits>
#include <string>
#include <vector>

namespace MinigameTest {
namespace {

using Values = std::vector<float>;

TEST(PositionGridAxesTest, ValuesAreMergedWithinTheToleranceAndSingleGapsFilled) {
    struct Case {
        const char* what;
        std::vector<vec2> points;
        Values columns;
        Values rows;
    };
    const std::vector<Case> cases = {
        {"columns 0, 50, 150: the gap exceeds 2 x 50 - 20, 100 is inserted",
         {{0, 0}, {50, 0}, {150, 0}},
         {0, 50, 100, 150},
         {0}},
        {"rows 0, 50, 150: 100 is not above 2 x 50 + 20, none inserted",
         {{0, 0}, {0, 50}, {0, 150}},
         {0},
         {0, 50, 150}},
        {"columns 0, 100, 300", {{0, 0}, {100, 0}, {300, 0}}, {0, 100, 200, 300}, {0}},
        {"rows 0, 100, 300", {{0, 0}, {0, 100}, {0, 300}}, {0}, {0, 100, 300}},
        {"rows 0, 100, 350", {{0, 0}, {0, 100}, {0, 350}}, {0}, {0, 100, 200, 350}},
        {"a wide gap gets one value only", {{0, 0}, {50, 0}, {300, 0}}, {0, 50, 100, 300}, {0}},
        {"within the tolerance: the first listed value stays", {{3, 0}, {12.9f, 9}, {-30, 20}}, {-30, 3}, {0, 20}},
        {"unsorted input comes out sorted", {{200, 40}, {0, 0}, {100, 20}}, {0, 100, 200}, {0, 20, 40}},
        {"one piece", {{7, 8}}, {7}, {8}},
        {"no piece", {}, {}, {}},
        {"a point that is no number is left out",
         {{std::numeric_limits<float>::quiet_NaN(), 0}, {0, std::numeric_limits<float>::infinity()}, {5, 5}},
         {5},
         {5}},
    };
    for (const Case& row : cases) {
        const SPositionGridAxes axes = BuildPositionGridAxes(row.points, kPositionGridTolerance);
        EXPECT_EQ(axes.columns, row.columns) << row.what;
        EXPECT_EQ(axes.rows, row.rows) << row.what;
    }
}

TEST(PositionGridAxesTest, PiecesTakeTheFirstCellWithinTheToleranceAndTheLaterWinsASharedCell) {
    const std::vector<std::shared_ptr<std::string>> pieces = {
        std::make_shared<std::string>("a"), std::make_shared<std::string>("b"), std::make_shared<std::string>("c"),
        std::make_shared<std::string>("d")};
    // c lies within 10 px of a in both axes and takes its cell; the column
    // at 100 is inserted and stays empty.
    const std::vector<vec2> points = {{0, 0}, {150, 0}, {6, -4}, {50, 60}};
    const PositionGrid<std::string> grid = ArrangeInPositionGrid(pieces, points, kPositionGridTolerance, "Test");
    ASSERT_EQ(grid.size(), 2u);
    std::vector<std::string> cells;
    for (const auto& line : grid) {
        std::string text;
        for (const auto& cell : line)
            text += cell ? *cell : "-";
        cells.push_back(text);
    }
    EXPECT_EQ(cells, (std::vector<std::string>{"c--b", "-d--"}));
}

TEST(PositionGridAxesTest, AGridBeyondTheBoardBoundIsRefused) {
    std::vector<vec2> points;
    std::vector<std::shared_ptr<int>> pieces;
    // 70 columns on a diagonal: 70 x 70 cells, above the bound.
    for (int i = 0; i < 70; ++i) {
        points.push_back(vec2{i * 50.0f, i * 50.0f});
        pieces.push_back(std::make_shared<int>(i));
    }
    EXPECT_TRUE(ArrangeInPositionGrid(pieces, points, kPositionGridTolerance, "Huge").empty());
    points.resize(60);
    pieces.resize(60);
    EXPECT_EQ(ArrangeInPositionGrid(pieces, points, kPositionGridTolerance, "Fits").size(), 60u);
}

class PositionGridTest : public MinigameFixture {};

TEST_F(PositionGridTest, TheOwnersSubtreeIsArrangedInItsOwnCoordinates) {
    auto board = Make<CHierarchyObject2D>("CHierarchyObject2D", "Board");
    board->SetPosition(vec2{300, 200});
    auto group = Make<CHierarchyObject2D>("CHierarchyObject2D", "Group", board);
    // Board-local points: A (0, 0), B (60, 0) inside the group, C (0, 60).
    auto b = Make<CHierarchyObject2D>("CHierarchyObject2D", "B", group);
    b->SetPosition(vec2{60, 0});
    auto a = Make<CHierarchyObject2D>("CHierarchyObject2D", "A", board);
    auto c = Make<CHierarchyObject2D>("CHierarchyObject2D", "C", board);
    c->SetPosition(vec2{0, 60});
    const PositionGrid<CHierarchyObject2D> grid = BuildPositionGrid<CHierarchyObject2D>(*board);
    // The board and the group are 2-D objects at (0, 0) too, collected
    // before A, which takes the shared cell.
    ASSERT_EQ(grid.size(), 2u);
    ASSERT_EQ(grid[0].size(), 2u);
    EXPECT_EQ(grid[0][0], a);
    EXPECT_EQ(grid[0][1], b);
    EXPECT_EQ(grid[1][0], c);
    EXPECT_EQ(grid[1][1], nullptr);
    EXPECT_EQ(FindObjectGroup(b, grid), (vec2{1, 0}));
    EXPECT_EQ(FindObjectGroup(c, grid), (vec2{0, 1}));
}

struct TIdentified {
    LORQ_GUID id;
    const LORQ_GUID& GetId() const { return id; }
};

TEST(FindObjectGroupTest, FindsByIdentityInRaggedGroupsWithEmptyEntries) {
    auto make = [](uint32_t n) {
        auto object = std::make_shared<TIdentified>();
        object->id.data1 = n;
        return object;
    };
    auto a = make(1), b = make(2), c = make(3), stray = make(9);
    const std::vector<std::vector<std::shared_ptr<TIdentified>>> groups = {{nullptr, a}, {}, {nullptr, nullptr, b, c}};
    EXPECT_EQ(FindObjectGroup(a, groups), (vec2{1, 0}));
    EXPECT_EQ(FindObjectGroup(c, groups), (vec2{3, 2}));
    EXPECT_EQ(FindObjectGroup(make(2), groups), (vec2{2, 2})) << "a copy with the same identity is found";
    EXPECT_EQ(FindObjectGroup(stray, groups), (vec2{-1, -1}));
    EXPECT_EQ(FindObjectGroup(std::shared_ptr<TIdentified>(), groups), (vec2{-1, -1}));
    EXPECT_EQ(FindObjectGroup(a, std::vector<std::vector<std::shared_ptr<TIdentified>>>{}), (vec2{-1, -1}));
}

} // namespace
} // namespace MinigameTest
