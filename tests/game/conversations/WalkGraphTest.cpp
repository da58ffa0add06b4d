// The walk graph: direction codes, connection lengths and directions, the
// route search and its tie-breaking, what a rebuild stores against what a
// search reads, refreshing one connection, loading from a hierarchy
// document, and the markers the nodes and connections queue.
#include "GraphTestSupport.h"

#include "core/engine/XmlNode.h"
#include "scene/scenarios/BaseScene2D.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace GraphTest {
namespace {

// Lengths are signed 32-bit values, and longer fixed distances are cut to this one.
constexpr int32_t kLongest = std::numeric_limits<int32_t>::max();

// --- directions --------------------------------------------------------------------------------

TEST(GraphDirection, OppositesAndNames) {
    // Diagonals turn round in both parts, so "Forward Left" (4) pairs with "Backward Right" (7).
    // Codes 8 to 11 have no opposite and return themselves, as do unknown codes, whose name is
    // empty.
    const struct {
        uint32_t code;
        uint32_t opposite;
        const char* name;
        // clang-format off
    } cases[] = {
        {0, 1, "Forward"},        {1, 0, "Backward"},       {2, 3, "Left"},  {3, 2, "Right"},
        {4, 7, "Forward Left"},   {5, 6, "Forward Right"},  {6, 5, "Backward Left"},
        {7, 4, "Backward Right"}, {8, 8, "None"},           {9, 9, "Idle"},  {10, 10, "Auto"},
        {11, 11, "Custom"},       {12, 12, ""},             {0xFFFFFFFFu, 0xFFFFFFFFu, ""},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(OppositeDirection(c.code), c.opposite) << c.code;
        EXPECT_EQ(DirectionName(c.code), c.name) << c.code;
    }
}

// --- lengths and directions ------------------------------------------------------------------------

TEST_F(GraphFixture, LengthsAreRoundedAndDividedByTheMeanScale) {
    // The nodes are 100.4 apart. The division comes before the rounding: at a mean scale of 0.5
    // the length is 100.4 / 0.5 = 200.8, rounded to 201, whereas rounding first would give 200. A
    // fixed distance replaces the measured one and is capped at the largest int32_t.
    const struct {
        float startScale;
        float endScale;
        uint32_t customDistance;
        int32_t length;
        // clang-format off
    } cases[] = {
        {1.0f, 1.0f, 0, 100},
        {0.5f, 1.5f, 0, 100},
        {0.5f, 0.5f, 0, 201},
        // A mean scale of 0 measures nothing; a negative one never makes a
        // connection shorten a route.
        {-1.0f, 1.0f, 0, 0},
        {-1.0f, -1.0f, 0, 0},
        {1.0f, 1.0f, 5, 5},
        {1.0f, 1.0f, 2147483647u, kLongest},
        {1.0f, 1.0f, 4000000000u, kLongest},
    };
    // clang-format on
    MakeGraph({{"A", {0.0f, 0.0f}}, {"B", {100.4f, 0.0f}}});
    // The graph isn't loaded here: a connection measures itself from its two nodes at the moment
    // of the call.
    auto connection = Connect({"A", "B"});
    for (const auto& c : cases) {
        Node("A")->m_characterScale = c.startScale;
        Node("B")->m_characterScale = c.endScale;
        connection->m_customDistance = c.customDistance;
        EXPECT_EQ(connection->GetLength(), c.length) << c.startScale << " " << c.endScale << " " << c.customDistance;
    }
    // Measured in the start node's own units.
    Node("A")->m_characterScale = 1.0f;
    Node("B")->m_characterScale = 1.0f;
    connection->m_customDistance = 0;
    // This is the node's own scale, not its character scale. At 2 the distance of 100.4 becomes
    // 50.2 in the node's units, rounded to 50.
    Node("A")->SetScale(vec2{2.0f, 2.0f});
    EXPECT_EQ(connection->GetLength(), 50);
    connection->m_endNode = reference_ptr<CGraphNode>();
    // Without both nodes the length is -1, which sets it apart from the valid length 0 of the
    // cases above.
    EXPECT_EQ(connection->GetLength(), -1);
    EXPECT_EQ(connection->GetForwardDirection(), GRAPH_DIRECTION_NONE);
    EXPECT_EQ(connection->GetBackwardDirection(), GRAPH_DIRECTION_NONE);
}

TEST_F(GraphFixture, AutomaticDirectionsFollowTheNodePositions) {
    // The larger part of the offset from A at (100, 100) decides. (130, 110) is 30 across and 10
    // down, so it walks right; (105, 160) is 5 across and 60 down, so it walks "Backward", as y
    // grows downwards.
    const struct {
        vec2 end;
        uint32_t forward;
        uint32_t backward;
        // clang-format off
    } cases[] = {
        {{70.0f, 110.0f}, GRAPH_DIRECTION_LEFT, GRAPH_DIRECTION_RIGHT},
        {{130.0f, 110.0f}, GRAPH_DIRECTION_RIGHT, GRAPH_DIRECTION_LEFT},
        {{100.0f, 60.0f}, GRAPH_DIRECTION_FORWARD, GRAPH_DIRECTION_BACKWARD},
        {{105.0f, 160.0f}, GRAPH_DIRECTION_BACKWARD, GRAPH_DIRECTION_FORWARD},
        // Equal parts count as vertical; one place walks "Backward" there.
        {{110.0f, 90.0f}, GRAPH_DIRECTION_FORWARD, GRAPH_DIRECTION_BACKWARD},
        {{100.0f, 100.0f}, GRAPH_DIRECTION_BACKWARD, GRAPH_DIRECTION_FORWARD},
    };
    // clang-format on
    MakeGraph({{"A", {100.0f, 100.0f}}, {"B", {0.0f, 0.0f}}});
    auto connection = Connect({"A", "B"});
    for (const auto& c : cases) {
        // Directions are worked out when asked for, so moving the node is enough and no rebuild is
        // needed.
        Node("B")->SetPosition(c.end);
        EXPECT_EQ(connection->GetForwardDirection(), c.forward) << c.end.x << ":" << c.end.y;
        EXPECT_EQ(connection->GetBackwardDirection(), c.backward) << c.end.x << ":" << c.end.y;
    }
    // A set code walks as it says, and back the opposite way.
    connection->m_animation = GRAPH_DIRECTION_FORWARD_LEFT;
    EXPECT_EQ(connection->GetForwardDirection(), GRAPH_DIRECTION_FORWARD_LEFT);
    // The stored code is turned round as a diagonal, 4 to 7, whatever the positions of the nodes
    // say.
    EXPECT_EQ(connection->GetBackwardDirection(), GRAPH_DIRECTION_BACKWARD_RIGHT);
}

// --- route search ------------------------------------------------------------------------------------

TEST_F(GraphFixture, RouteSearchCases) {
    // S at the left, G at the right; the short way runs through M, a longer
    // one through X, a long direct connection may be given a fixed length.
    const std::map<std::string, vec2> places = {
        {"S", {0.0f, 0.0f}}, {"M", {50.0f, 0.0f}}, {"G", {100.0f, 0.0f}}, {"X", {50.0f, 80.0f}}};
    // Through M the way is 50 + 50 = 100; through X it is 94 + 94 = 188. An empty route stands for
    // a failed search, which includes a search from a node to itself. Two capped lengths add up to
    // 4294967294, more than an int32_t holds, so the sum must not wrap and make the way look
    // short.
    const struct {
        const char* what;
        std::vector<SLink> links;
        std::vector<std::string> inactive;
        const char* from;
        const char* to;
        const char* route;
        // clang-format off
    } cases[] = {
        {"to itself", {{"S", "M"}}, {}, "S", "S", ""},
        {"one way, forwards", {{"S", "M", false}}, {}, "S", "M", "S>M"},
        {"one way, backwards", {{"S", "M", false}}, {}, "M", "S", ""},
        {"no connection at the start", {{"S", "M"}}, {}, "G", "S", ""},
        {"shortest", {{"S", "M"}, {"M", "G"}, {"S", "X"}, {"X", "G"}}, {}, "S", "G", "S>M>G"},
        {"inactive middle node: detour", {{"S", "M"}, {"M", "G"}, {"S", "X"}, {"X", "G"}}, {"M"}, "S", "G", "S>X>G"},
        {"inactive middle nodes: none", {{"S", "M"}, {"M", "G"}, {"S", "X"}, {"X", "G"}}, {"M", "X"}, "S", "G", ""},
        {"inactive goal", {{"S", "M"}}, {"M"}, "S", "M", ""},
        {"inactive start", {{"S", "M"}}, {"S"}, "S", "M", ""},
        {"a fixed length of 5 beats a shorter-looking way",
         {{"S", "M"}, {"M", "G"}, {"S", "G", true, 5}}, {}, "S", "G", "S>G"},
        {"a huge fixed length loses to an ordinary way",
         {{"S", "G", true, 4000000000u}, {"S", "M"}, {"M", "G"}}, {}, "S", "G", "S>M>G"},
        {"huge fixed lengths add up without overflow",
         {{"S", "M", true, 4000000000u}, {"M", "G", true, 4000000000u}}, {}, "S", "G", "S>M>G"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The places have the same names in each case, so each gets a fresh hierarchy and an empty
        // name map.
        m_scene = NewHierarchy(false);
        m_nodes.clear();
        Build(places, c.links);
        // The nodes are switched off after the graph is built, so these cases pass only if the
        // search itself looks at the activity. An inactive start or goal fails the search just as
        // an inactive node between them blocks it.
        for (const std::string& name : c.inactive)
            Node(name)->m_active = false;
        EXPECT_EQ(Route(c.from, c.to), c.route);
    }
}

TEST_F(GraphFixture, AFailedSearchLeavesTheWaypointsAlone) {
    Build({{"S", {0.0f, 0.0f}}, {"M", {50.0f, 0.0f}}}, {{"S", "M", false}});
    std::vector<SGraphWaypoint> steps(1);
    // A recognisable value in an existing waypoint shows whether a failed search cleared or
    // overwrote the list.
    steps[0].length = 77;
    // From M, S lies against a one-way connection and M is the start itself; both searches fail.
    for (const char* to : {"S", "M"})
        EXPECT_FALSE(m_graph->FindRoute(Node("M"), Node(to), steps)) << to;
    EXPECT_FALSE(m_graph->FindRoute(nullptr, Node("M"), steps));
    EXPECT_FALSE(m_graph->FindRoute(Node("S"), nullptr, steps));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].length, 77);
    // A found route is appended.
    EXPECT_TRUE(m_graph->FindRoute(Node("S"), Node("M"), steps));
    // The old waypoint stays in front of the new one, so a caller that uses its list again has to
    // clear it first.
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1].to, Node("M"));
}

TEST_F(GraphFixture, DeactivatingTakesEffectWithoutARebuild) {
    Build({{"S", {0.0f, 0.0f}}, {"M", {50.0f, 0.0f}}, {"G", {100.0f, 0.0f}}, {"X", {50.0f, 80.0f}}},
          {{"S", "M"}, {"M", "G"}, {"S", "X"}, {"X", "G"}});
    EXPECT_EQ(Route("S", "G"), "S>M>G");
    // Nothing calls Rebuild in this test: the edges stay stored, and the search skips what is
    // inactive when it runs.
    EXPECT_TRUE(Node("M")->ChangeActive(false));
    EXPECT_EQ(Route("S", "G"), "S>X>G");
    // M is active again, so the detour below is due to the connection S-M alone.
    EXPECT_TRUE(Node("M")->ChangeActive(true));
    auto sx = std::dynamic_pointer_cast<CGraphConnection>(m_graph->FindChild("S-X"));
    ASSERT_TRUE(sx);
    auto sm = std::dynamic_pointer_cast<CGraphConnection>(m_graph->FindChild("S-M"));
    EXPECT_TRUE(sm->ChangeActive(false));
    // The result tells whether the state changed, so switching off what is already off gives
    // false.
    EXPECT_FALSE(sm->ChangeActive(false));
    EXPECT_EQ(Route("S", "G"), "S>X>G");
    // With S-M and S-X both off, no way leaves S any more.
    EXPECT_TRUE(sx->ChangeActive(false));
    EXPECT_EQ(Route("S", "G"), "");
}

TEST_F(GraphFixture, EqualRoutesGoThroughTheConnectionThatComesFirstBelowTheGraph) {
    // S-A and S-B, A-G and B-G all of one length; S-B stands first below
    // the graph, inside a folder before S-A.
    MakeGraph({{"S", {0.0f, 0.0f}}, {"A", {50.0f, -50.0f}}, {"B", {50.0f, 50.0f}}, {"G", {100.0f, 0.0f}}});
    // The folder is made before S-A, so it comes first below the graph. Connections are collected
    // from inside folders too, in the order of the tree, which puts S-B in front.
    auto folder = Make<CHierarchyObject>("CHierarchyObject", "Folder", m_graph);
    Connect({"S", "B"}, folder);
    Connect({"S", "A"});
    Connect({"A", "G"});
    Connect({"B", "G"});
    m_graph->OnLoaded();
    // All four connections measure 71 (70.7 rounded), so both ways cost 142 and the order alone
    // decides.
    ASSERT_EQ(m_graph->GetConnections().size(), 4u);
    EXPECT_EQ(m_graph->GetConnections()[0].lock()->GetName(), "S-B");
    EXPECT_EQ(Route("S", "G"), "S>B>G");
    // The choice isn't tied to one node: from G the connection met first is A-G, so the route back
    // runs through A.
    EXPECT_EQ(Route("G", "S"), "G>A>S") << "from G, A-G comes before B-G";
    // The same search again finds the same route: nothing carries over.
    EXPECT_EQ(Route("S", "G"), "S>B>G");
}

TEST_F(GraphFixture, WaypointsCarryTheWayEachStepIsWalked) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}, {"C", {100.0f, 60.0f}}},
          {{"A", "B", true, 0, GRAPH_DIRECTION_CUSTOM, "stairs.png"}, {"C", "B"}});
    std::vector<SGraphWaypoint> steps;
    ASSERT_TRUE(m_graph->FindRoute(Node("C"), Node("A"), steps));
    ASSERT_EQ(steps.size(), 2u);
    // C to B walks the connection C-B from start to end, upwards.
    EXPECT_EQ(steps[0].from, Node("C"));
    EXPECT_EQ(steps[0].to, Node("B"));
    EXPECT_EQ(steps[0].length, 60);
    // C lies below B, so this step goes up, which is "Forward", and turning round would be
    // "Backward".
    EXPECT_EQ(steps[0].direction, GRAPH_DIRECTION_FORWARD);
    EXPECT_EQ(steps[0].backDirection, GRAPH_DIRECTION_BACKWARD);
    // B to A walks A-B from its end to its start: the custom animation is
    // the back one.
    EXPECT_EQ(steps[1].from, Node("B"));
    EXPECT_EQ(steps[1].to, Node("A"));
    EXPECT_EQ(steps[1].length, 100);
    EXPECT_EQ(steps[1].direction, GRAPH_DIRECTION_CUSTOM);
    EXPECT_EQ(steps[1].backDirection, GRAPH_DIRECTION_CUSTOM);
    // Walked from its end, a connection swaps its two animations. The forward name is then empty,
    // and a character on this step keeps the image it has.
    EXPECT_EQ(steps[1].customAnimation, "");
    EXPECT_EQ(steps[1].backCustomAnimation, "stairs.png");
    // A search appends to the list, so without this the old steps would still stand in front.
    steps.clear();
    ASSERT_TRUE(m_graph->FindRoute(Node("A"), Node("B"), steps));
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].customAnimation, "stairs.png");
    EXPECT_EQ(steps[0].backCustomAnimation, "");
}

TEST_F(GraphFixture, SearchesWeighStoredLengthsWhileWaypointsMeasureAnew) {
    Build({{"S", {0.0f, 0.0f}}, {"A", {50.0f, 0.0f}}, {"G", {100.0f, 0.0f}}, {"B", {50.0f, 100.0f}}},
          {{"S", "A"}, {"A", "G"}, {"S", "B"}, {"B", "G"}});
    // The stored edges still say 50 + 50 = 100 through A against 112 + 112 = 224 through B.
    // Measured anew, each step through A is about 403, but the search doesn't see that before a
    // rebuild.
    Node("A")->SetPosition(vec2{50.0f, 400.0f});
    std::vector<SGraphWaypoint> steps;
    ASSERT_TRUE(m_graph->FindRoute(Node("S"), Node("G"), steps));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].to, Node("A")) << "the stored lengths still make A the short way";
    // The waypoint gives the length as the nodes stand now, so a walk is timed correctly even when
    // the route was chosen by older lengths.
    EXPECT_EQ(steps[0].length, 403);
    EXPECT_EQ(steps[1].length, 403);
    m_graph->Rebuild();
    // The rebuild stores 403 + 403 = 806 for the way through A, so the 224 through B wins.
    EXPECT_EQ(Route("S", "G"), "S>B>G");
}

TEST_F(GraphFixture, RefreshingAConnectionBringsItsEdgesInLine) {
    Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}}, {{"A", "B", false}});
    auto connection = std::dynamic_pointer_cast<CGraphConnection>(m_graph->FindChild("A-B"));
    // A one-way connection leaves an edge at its start node and none at its end.
    EXPECT_TRUE(m_graph->GetEdges(Node("B")).empty());
    // Moved and made two-way: the forward edge takes the new length and the
    // way back appears.
    Node("B")->SetPosition(vec2{0.0f, 30.0f});
    connection->m_bidirectional = true;
    // Changing the fields or moving a node doesn't touch the stored edges; the connection has to
    // tell its graph.
    connection->NotifyGraph();
    // Still one edge: the refresh replaces the old forward edge instead of adding a second one
    // beside it.
    ASSERT_EQ(m_graph->GetEdges(Node("A")).size(), 1u);
    EXPECT_EQ(m_graph->GetEdges(Node("A"))[0].length, 30);
    ASSERT_EQ(m_graph->GetEdges(Node("B")).size(), 1u);
    EXPECT_EQ(m_graph->GetEdges(Node("B"))[0].length, 30);
    EXPECT_EQ(m_graph->GetEdges(Node("B"))[0].neighbour.lock(), Node("A"));
    EXPECT_EQ(Route("B", "A"), "B>A");
    // One-way again: the way back goes.
    connection->m_bidirectional = false;
    // The same refresh called on the graph directly. It also has to take away the edge that a
    // two-way connection had left at B.
    m_graph->RefreshConnection(connection);
    EXPECT_TRUE(m_graph->GetEdges(Node("B")).empty());
    EXPECT_EQ(Route("B", "A"), "");
    // A connection made while the game runs is not listed by a game
    // hierarchy's graph, so nothing changes for it.
    auto late = Connect({"B", "A"});
    // The graph ignores a connection that isn't in its list, so B to A stays closed although this
    // one would open it.
    late->NotifyGraph();
    EXPECT_EQ(m_graph->GetConnections().size(), 1u);
    EXPECT_EQ(Route("B", "A"), "");
}

TEST_F(GraphFixture, TheConnectionListIsRebuiltOnLoadAndOnEditsOnlyInTheEditor) {
    // The same edits run in both kinds of hierarchy. Loading fills the list in both, but later
    // additions and removals change it only in the editor.
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        m_scene = NewHierarchy(editor);
        m_nodes.clear();
        Build({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 0.0f}}}, {{"A", "B"}});
        ASSERT_EQ(m_graph->GetConnections().size(), 1u);
        // This pointer keeps the connection alive after its removal, so a list that still names it
        // can be told from one that dropped it.
        auto original = m_graph->GetConnections()[0].lock();
        Connect({"B", "A"});
        EXPECT_EQ(m_graph->GetConnections().size(), editor ? 2u : 1u);
        m_graph->RemoveChild(original);
        // The size is 1 in both cases for different reasons: the editor listed two and dropped
        // one, while the game still lists the removed one. The name checked next tells them apart.
        ASSERT_EQ(m_graph->GetConnections().size(), 1u);
        auto listed = m_graph->GetConnections()[0].lock();
        EXPECT_EQ(listed && listed->GetName() == "B-A", editor);
    }
}

TEST_F(GraphFixture, AGraphReadFromADocumentFindsItsRoutes) {
    std::shared_ptr<IXMLNode> document = ParseXML(std::string(R"(<HIERARCHY>
  <OBJECT CLASSNAME="CHierarchyRoot" GUID="32:1:1:1:1:1:1:1:1:1:1" NAME="Scene">
    <OBJECT CLASSNAME="CGraphNode" GUID="32:1:1:1:1:1:1:1:1:1:2" NAME="Door">
      <SCHEMA><PROPERTY NAME="Position">100:500</PROPERTY></SCHEMA>
    </OBJECT>
    <OBJECT CLASSNAME="CGraphNode" GUID="32:1:1:1:1:1:1:1:1:1:3" NAME="Stairs">
      <SCHEMA>
        <PROPERTY NAME="Position">400:500</PROPERTY>
        <PROPERTY NAME="Character Scale">0.5</PROPERTY>
      </SCHEMA>
    </OBJECT>
    <OBJECT CLASSNAME="CGraph" GUID="32:1:1:1:1:1:1:1:1:1:4" NAME="Graph">
      <OBJECT CLASSNAME="CGraphConnection" GUID="32:1:1:1:1:1:1:1:1:1:5" NAME="Way">
        <SCHEMA>
          <PROPERTY NAME="Start Node">32:1:1:1:1:1:1:1:1:1:2</PROPERTY>
          <PROPERTY NAME="End Node">32:1:1:1:1:1:1:1:1:1:3</PROPERTY>
          <PROPERTY NAME="Bidirectional">0</PROPERTY>
          <PROPERTY NAME="Animation">11</PROPERTY>
          <PROPERTY NAME="Custom Animation">climb.png</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)"));
    ASSERT_TRUE(document);
    std::shared_ptr<CHierarchy> loaded = NewHierarchy(false);
    // The connection names its nodes by GUID, and they stand outside the graph. The test doesn't
    // call OnLoaded itself, so loading must resolve the references and build the graph before the
    // search below.
    loaded->LoadFromXML(document, true);
    ASSERT_TRUE(loaded->GetRoot());
    auto graph = std::dynamic_pointer_cast<CGraph>(loaded->GetRoot()->FindChild("Graph"));
    auto door = std::dynamic_pointer_cast<CGraphNode>(loaded->GetRoot()->FindChild("Door"));
    auto stairs = std::dynamic_pointer_cast<CGraphNode>(loaded->GetRoot()->FindChild("Stairs"));
    ASSERT_TRUE(graph && door && stairs);
    std::vector<SGraphWaypoint> steps;
    ASSERT_TRUE(graph->FindRoute(door, stairs, steps));
    ASSERT_EQ(steps.size(), 1u);
    // The door has the default scale of 1 and the stairs have 0.5, a mean of 0.75, so the length
    // is 300 / 0.75 = 400.
    EXPECT_EQ(steps[0].length, 400) << "300 pixels at a mean scale of 0.75";
    EXPECT_EQ(steps[0].direction, GRAPH_DIRECTION_CUSTOM);
    EXPECT_EQ(steps[0].customAnimation, "climb.png");
    // The document makes the connection one-way, so there is no route back.
    EXPECT_FALSE(graph->FindRoute(stairs, door, steps));
}

// --- markers -----------------------------------------------------------------------------------------

constexpr float kByte = 1.0f / 255.0f;

// Red, green and blue are given as bytes and scaled to 0..1; alpha is already a fraction and is
// compared as it is.
void ExpectColour(const color& actual, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(actual.r, r * kByte);
    EXPECT_FLOAT_EQ(actual.g, g * kByte);
    EXPECT_FLOAT_EQ(actual.b, b * kByte);
    EXPECT_FLOAT_EQ(actual.a, a);
}

TEST_F(GraphFixture, NodesDrawADiamondInTheirStateColours) {
    // The markers are drawn while the hierarchy is open in the editor.
    m_scene = NewHierarchy(true);
    MakeGraph({{"A", {99.6f, 50.4f}}});
    // Being inactive fades the colour to an alpha of 0.3, while refusing input changes the colour
    // itself.
    const struct {
        bool active;
        bool noInput;
        float r, g, b, a;
        // clang-format off
    } cases[] = {
        {true, false, 251, 185, 23, 1.0f},
        {false, false, 251, 185, 23, 0.3f},
        {true, true, 246, 101, 171, 1.0f},
    };
    // clang-format on
    for (const auto& c : cases) {
        Node("A")->m_active = c.active;
        Node("A")->SetNoInput(c.noInput);
        // The renderer collects lines across updates, so the list is emptied before each case;
        // otherwise the count of 4 would hold for the first case alone.
        m_renderer->lines.clear();
        Node("A")->Update(0.01f);
        ASSERT_EQ(m_renderer->lines.size(), 4u);
        // Around the rounded position (100, 50): right to below, left to
        // below, right to above, left to above.
        const vec2 expected[4][2] = {
            {{110, 50}, {100, 60}}, {{90, 50}, {100, 60}}, {{110, 50}, {100, 40}}, {{90, 50}, {100, 40}}};
        // The order of the four lines is checked too, not just the shape. The corners lie 10 from
        // the centre.
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(m_renderer->lines[i].from, expected[i][0]) << i;
            EXPECT_EQ(m_renderer->lines[i].to, expected[i][1]) << i;
            ExpectColour(m_renderer->lines[i].colour, c.r, c.g, c.b, c.a);
        }
    }
}

TEST_F(GraphFixture, ConnectionsDrawTheirQuartersByActivityAndDirection) {
    m_scene = NewHierarchy(true);
    MakeGraph({{"A", {0.0f, 0.0f}}, {"B", {100.0f, 200.0f}}});
    auto connection = Connect({"A", "B", false});
    // The line is cut at a quarter and three quarters, (25, 50) and (75, 150). The outer parts
    // take the activity of the node they touch, so switching B off fades the last part alone.
    Node("B")->m_active = false;
    m_renderer->lines.clear();
    connection->Update(0.01f);
    ASSERT_EQ(m_renderer->lines.size(), 3u);
    EXPECT_EQ(m_renderer->lines[0].from, (vec2{0, 0}));
    EXPECT_EQ(m_renderer->lines[0].to, (vec2{25, 50}));
    ExpectColour(m_renderer->lines[0].colour, 76, 196, 23, 1.0f);
    EXPECT_EQ(m_renderer->lines[1].to, (vec2{75, 150}));
    // The middle part shows the connection's own state and stays at full strength while the
    // connection is active.
    ExpectColour(m_renderer->lines[1].colour, 21, 137, 255, 1.0f);
    EXPECT_EQ(m_renderer->lines[2].to, (vec2{100, 200}));
    // The colour of the last part tells the direction: red where the connection can't be entered
    // from B, green once it is two-way.
    ExpectColour(m_renderer->lines[2].colour, 246, 34, 23, 0.3f);
    // Two-way and inactive: a faint middle, a green end.
    connection->m_bidirectional = true;
    connection->m_active = false;
    Node("B")->m_active = true;
    m_renderer->lines.clear();
    connection->Update(0.01f);
    ASSERT_EQ(m_renderer->lines.size(), 3u);
    ExpectColour(m_renderer->lines[1].colour, 21, 137, 255, 0.3f);
    ExpectColour(m_renderer->lines[2].colour, 76, 196, 23, 1.0f);
    // Without both nodes, or without a renderer, nothing is drawn.
    connection->m_endNode = reference_ptr<CGraphNode>();
    m_renderer->lines.clear();
    connection->Update(0.01f);
    EXPECT_TRUE(m_renderer->lines.empty());
    // This drops the published renderer; the fixture still holds the object, so its lines can be
    // read afterwards.
    m_root.Services().gfxRenderer.reset();
    Node("A")->Update(0.01f);
    EXPECT_TRUE(m_renderer->lines.empty());
}

// The markers are an editor's aid: the running game draws none. In the
// editor they stand where the scene's view shows the nodes, as every other
// object of the scene does (here a view zoomed in and moved aside).
TEST_F(GraphFixture, MarkersAreAnEditorsAidPlacedThroughTheScenesView) {
    // SetUp made this scene as a game hierarchy, so an update must queue no lines for the node or
    // the connection.
    MakeGraph({{"A", {150.0f, 50.0f}}, {"B", {250.0f, 50.0f}}});
    auto played = Connect({"A", "B"});
    Node("A")->Update(0.01f);
    played->Update(0.01f);
    EXPECT_TRUE(m_renderer->lines.empty()) << "drawn in the running game";

    m_scene = NewHierarchy(true);
    auto scene = Make<CBaseScene2D>("CBaseScene2D", "Scene");
    ASSERT_NE(scene, nullptr);
    scene->SetViewOffset(vec2{100.0f, 0.0f});
    scene->SetViewSize(vec2{512.0f, 384.0f});
    // The nodes and the connection are made below the scene object, since its view is what their
    // markers have to follow.
    auto start = Make<CGraphNode>("CGraphNode", "Start", scene);
    auto end = Make<CGraphNode>("CGraphNode", "End", scene);
    auto way = Make<CGraphConnection>("CGraphConnection", "Way", scene);
    ASSERT_TRUE(start && end && way);
    start->SetPosition(vec2{150.0f, 50.0f});
    end->SetPosition(vec2{250.0f, 50.0f});
    way->m_startNode = start;
    way->m_endNode = end;
    // The expected points come from the scene's own conversion, so the test doesn't repeat how a
    // view is calculated.
    const vec2 s = scene->SceneToScreen(start->GetWorldPosition());
    const vec2 e = scene->SceneToScreen(end->GetWorldPosition());
    // These two checks guard the test itself. With a view that neither moved nor scaled anything,
    // markers drawn at plain world positions would pass as well. The second compares distances,
    // which a mere shift would leave equal.
    ASSERT_NE(s, start->GetWorldPosition()) << "the view moves and scales the scene";
    ASSERT_NE(e.x - s.x, end->GetWorldPosition().x - start->GetWorldPosition().x);
    start->Update(0.01f);
    ASSERT_EQ(m_renderer->lines.size(), 4u);
    // A node's diamond is centred on whole pixels, rounded after the conversion to the screen.
    const float x = std::trunc(s.x + 0.5f);
    const float y = std::trunc(s.y + 0.5f);
    EXPECT_EQ(m_renderer->lines[0].from, (vec2{x + 10.0f, y}));
    EXPECT_EQ(m_renderer->lines[0].to, (vec2{x, y + 10.0f}));
    m_renderer->lines.clear();
    way->Update(0.01f);
    ASSERT_EQ(m_renderer->lines.size(), 3u);
    // The ends of a connection are not rounded, so they are compared with the converted points
    // directly.
    EXPECT_EQ(m_renderer->lines[0].from, s);
    EXPECT_EQ(m_renderer->lines[2].to, e);
}

} // namespace
} // namespace GraphTest
