// The typed subtree collection a mini-game runs on a root that may be
// empty, and the grid order of the tile boards: rows by their first
// object's y, the objects of a row by x, in own or scene-root positions,
// with exact float keys, and a stable sort.
#include "MinigameTestSupport.h"

#include "minigames/framework/GridOrder.h"
#include "minigames/framework/MinigameObject.h"

#include <cmath>
#include <limits>
#include <map>

namespace MinigameTest {
namespace {

using Objects = std::vector<std::shared_ptr<CHierarchyObject2D>>;

// Builds small trees of named 2-D objects and checks two things on them: which objects of a class
// a subtree walk collects, and how rows and their objects are ordered. At creates an object and
// files it in m_named, so the case tables can speak in names and Row or a lookup turns them back
// into objects. The comparator is first asked pair by pair in both directions, then
// SortIntoGridOrder runs it over whole boards. An object has to be made through At before a table
// names it.
class GridOrderTest : public MinigameFixture {
public:
    // A 2-D object of the class at its own position under the parent.
    std::shared_ptr<CHierarchyObject2D> At(const std::string& name, const vec2& position,
                                           const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                           const std::string& className = "CHierarchyObject2D") {
        // The position is set once the parent is known and is relative to it, so two objects with
        // equal own positions can still lie apart in the scene. A repeated name replaces the
        // earlier entry in the map.
        auto object = Make<CHierarchyObject2D>(className, name, parent);
        object->SetPosition(position);
        m_named[name] = object;
        return object;
    }
    Objects Row(const Strings& names) {
        Objects row;
        // The lookup with at() throws on a name that was not made, so a mistyped table entry fails
        // loudly instead of putting a null object into the row. No names give an empty row, which
        // the comparator cases use.
        for (const std::string& name : names)
            row.push_back(m_named.at(name));
        return row;
    }
    static Strings Names(const std::vector<std::shared_ptr<CWidget>>& found) {
        Strings names;
        for (const auto& object : found)
            names.push_back(object->GetName());
        return names;
    }

    std::map<std::string, std::shared_ptr<CHierarchyObject2D>> m_named;
};

TEST_F(GridOrderTest, FindObjectsOfClassAppendsTheRootsSubtreePreOrderAndLeavesTheListAloneForNoRoot) {
    // Board (widget)
    //   Row (plain 2-D object)
    //     Cell (widget)
    //   Piece (mini-game piece, a widget)
    //     Mark (label, a widget)
    auto board = At("Board", {}, nullptr, "CWidget");
    // Row is no widget, so it is missing from the expected lists while Cell below it is listed: an
    // object of another class is passed over, but its children are still visited.
    auto row = At("Row", {}, board);
    At("Cell", {}, row, "CWidget");
    auto piece = At("Piece", {}, board, "CMinigameObject");
    At("Mark", {}, piece, "CLabel");
    // Loose stands outside the board's subtree. It serves as an entry the list already holds, and
    // it would turn up in the first case if the walk left its root.
    At("Loose", {}, nullptr, "CWidget");
    struct SCase {
        const char* what;
        std::shared_ptr<IHierarchyObject> root;
        Strings before;
        Strings expected;
    };
    const SCase cases[] = {
        {"a widget root comes first, every subtree before the next child",
         board,
         {},
         {"Board", "Cell", "Piece", "Mark"}},
        {"below a root that is no widget the widgets are still found", row, {}, {"Cell"}},
        {"earlier entries stay in front", piece, {"Loose"}, {"Loose", "Piece", "Mark"}},
        {"no root: the list stays as it was", nullptr, {"Loose", "Board"}, {"Loose", "Board"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<CWidget>> found;
        for (const std::string& name : c.before)
            found.push_back(SceneCast<CWidget>(m_named.at(name)));
        CBaseMinigame::FindObjectsOfClass<CWidget>(found, c.root);
        EXPECT_EQ(Names(found), c.expected);
    }
    // The same subtree twice lists its objects twice.
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    // The element type is the filter: of the five objects under and including the board only Piece
    // is a CMinigameObject, so each call appends one entry and two calls give two.
    CBaseMinigame::FindObjectsOfClass<CMinigameObject>(pieces, board);
    CBaseMinigame::FindObjectsOfClass<CMinigameObject>(pieces, board);
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], pieces[1]);
    EXPECT_EQ(std::static_pointer_cast<CHierarchyObject2D>(pieces[0]), piece);
}

TEST_F(GridOrderTest, RowsCompareByTheirFirstObjectsYAndObjectsByXWithExactKeysAndTheFlagsPositions) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The names give the y values. y5 and y-5 share x 0, which the object table below uses as its
    // equal-x pair.
    At("y5", {0.0f, 5.0f});
    At("y-5", {0.0f, -5.0f});
    At("y10", {3.0f, 10.0f});
    At("y0", {-3.0f, 0.0f});
    At("nan", {nan, nan});
    // Equal own positions, different scene-root ones.
    At("near", {10.0f, 20.0f}, At("NearHolder", {0.0f, 0.0f}));
    // In scene-root positions near stays at (10, 20) while far comes to (10 + 50, 20 - 40) = (60,
    // -20). So far's row sorts first by y, but near sorts first by x.
    At("far", {10.0f, 20.0f}, At("FarHolder", {50.0f, -40.0f}));
    // This is the smallest float above 0. A comparison with any tolerance would call it equal to
    // 0, so the case holds only with exact keys.
    At("close", {std::nextafter(0.0f, 1.0f), 7.0f});
    struct SCase {
        const char* what;
        Strings a;
        Strings b;
        bool sceneRoot;
        bool aBeforeB;
        bool bBeforeA;
    };
    // In the first-object case the row's keys are 10 and 0 against 5. Its first object decides, so
    // it comes after; taking the lowest y of the row would put it before.
    const SCase rows[] = {
        {"an empty row's key is 0: below 5", {}, {"y5"}, false, true, false},
        {"an empty row's key is 0: above -5", {}, {"y-5"}, false, false, true},
        {"two empty rows are equal", {}, {}, false, false, false},
        {"only the first object counts", {"y10", "y0"}, {"y5"}, false, false, true},
        {"a NaN key is never before or after", {"nan"}, {"y5"}, false, false, false},
        {"own y equal", {"near"}, {"far"}, false, false, false},
        {"scene-root y differ", {"near"}, {"far"}, true, false, true},
    };
    for (const SCase& c : rows) {
        SCOPED_TRACE(c.what);
        const CGridOrderComparator order(c.sceneRoot);
        EXPECT_EQ(order.CompareRowsByY(Row(c.a), Row(c.b)), c.aBeforeB);
        // Asking the other way round tells equal from after: both answer false in the first
        // direction, and only a row that comes after answers true here.
        EXPECT_EQ(order.CompareRowsByY(Row(c.b), Row(c.a)), c.bBeforeA);
        EXPECT_EQ(order(Row(c.a), Row(c.b)), c.aBeforeB) << "the call form for the rows' sort";
    }
    // These cases name single objects; only the front name of each list is read, so neither list
    // may be empty here.
    const SCase objects[] = {
        {"equal x both ways false", {"y5"}, {"y-5"}, false, false, false},
        {"x 0 before the smallest positive x", {"y5"}, {"close"}, false, true, false},
        {"a NaN key is never before or after", {"nan"}, {"y5"}, true, false, false},
        {"own x equal", {"near"}, {"far"}, false, false, false},
        {"scene-root x differ", {"near"}, {"far"}, true, true, false},
    };
    for (const SCase& c : objects) {
        SCOPED_TRACE(c.what);
        const CGridOrderComparator order(c.sceneRoot);
        const auto a = m_named.at(c.a.front());
        const auto b = m_named.at(c.b.front());
        EXPECT_EQ(order.CompareObjectsByX(a, b), c.aBeforeB);
        EXPECT_EQ(order.CompareObjectsByX(b, a), c.bBeforeA);
        EXPECT_EQ(order(a, b), c.aBeforeB) << "the call form for the objects' sort";
    }
}

TEST_F(GridOrderTest, SortingPutsRowsAndTheirObjectsInGridOrderKeepingTiesInTheirCollectedOrder) {
    // Two rows of a board under a holder that moves them in the scene.
    auto holder = At("Holder", {100.0f, 300.0f});
    // The digit in the name sets x: b2 lies at 20, b0 at 0 and b1 at 10, so the creation order
    // differs from the grid order.
    for (const char* name : {"b2", "b0", "b1"})
        At(name, {static_cast<float>(name[1] - '0') * 10.0f, 40.0f}, holder);
    for (const char* name : {"a1", "a0"})
        At(name, {static_cast<float>(name[1] - '0') * 10.0f, 20.0f}, holder);
    // The rows go in bottom row first, the empty one last and the objects unsorted, so both levels
    // of the sort have work to do. With the holder's 300 added the keys are 340, 320 and 0.
    std::vector<Objects> rows = {Row({"b2", "b0", "b1"}), Row({"a1", "a0"}), {}};
    SortIntoGridOrder(rows, CGridOrderComparator(true));
    std::vector<Strings> names;
    for (const Objects& row : rows) {
        names.emplace_back();
        for (const auto& object : row)
            names.back().push_back(object->GetName());
    }
    EXPECT_EQ(names, (std::vector<Strings>{{}, {"a0", "a1"}, {"b0", "b1", "b2"}}))
        << "the empty row's 0 is above the scene-root rows at 320 and 340";

    // Pieces of equal x keep the order they were collected in.
    Objects ties;
    // x runs 0, 2, 1, 0, 2, 1 and so on, which puts ten pieces on each of three values. A very
    // short list could keep its ties even under a sort that does not promise to.
    for (int i = 0; i < 30; ++i)
        ties.push_back(At("t" + std::to_string(i), {static_cast<float>((i * 2) % 3), 0.0f}));
    std::vector<Objects> tied = {ties};
    SortIntoGridOrder(tied, CGridOrderComparator(false));
    Objects expected;
    // One pass over the collected pieces per x value gives the stable result without using a sort.
    // Comparing with == is sound because these small whole numbers are exact in a float.
    for (float x : {0.0f, 1.0f, 2.0f})
        for (const auto& piece : ties)
            if (piece->GetPosition().x == x)
                expected.push_back(piece);
    EXPECT_EQ(tied.front(), expected);

    // A piece whose position went NaN: every object stays in the row once.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Objects row;
    // Every third piece, 14 of the 40, has a NaN x; the others get distinct values, since 7 and 40
    // share no factor. NaN compares equal to everything here, which is no consistent ordering, so
    // no particular order is expected below.
    for (int i = 0; i < 40; ++i)
        row.push_back(At("p" + std::to_string(i), {i % 3 == 0 ? nan : static_cast<float>((i * 7) % 40), 0.0f}));
    std::vector<Objects> one = {row};
    SortIntoGridOrder(one, CGridOrderComparator(false));
    ASSERT_EQ(one.size(), 1u);
    Objects sorted = one.front();
    // Ordering both lists by address makes the comparison one of contents only: a piece that was
    // lost or doubled by the sort would show as a difference.
    auto byPointer = [](const auto& a, const auto& b) { return a.get() < b.get(); };
    std::sort(sorted.begin(), sorted.end(), byPointer);
    std::sort(row.begin(), row.end(), byPointer);
    EXPECT_EQ(sorted, row);
}

} // namespace
} // namespace MinigameTest
