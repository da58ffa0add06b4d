// The walk graph: places where characters stand (CGraphNode), the ways
// between them (CGraphConnection) and the object that gathers every
// connection below it and finds the shortest route between two nodes
// (CGraph).
//
// A connection names its two nodes by reference; the graph names neither
// nodes nor connections: it collects the connections of its own subtree
// (pre-order, the graph first) into a list, and builds from it an adjacency
// map from node to edges. An edge keeps the connection's length as it was
// at the last rebuild; "Active" of nodes and connections is read when a
// search runs, so switching one on or off needs no rebuild.
//
// Lengths are whole numbers from 0 to 2147483647; -1 marks a connection
// whose node is missing, whose edges are never walked. Route lengths are
// summed in 64 bits, so even the longest fixed distances neither overflow
// nor wrap into shorter-looking routes.
#pragma once

#include "core/rtti/ClassField.h"
#include "core/rtti/Reference.h"
#include "game/conversations/GraphDirection.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGraph;

// Where a character can stand. Its markers (a small diamond), an editor's
// aid, are queued as debug lines on every update while its hierarchy is
// open in the editor or the developer helpers are on, placed where the
// scene's view shows the node: amber, or pink while "No Input" is set;
// opaque while active, faint while not.
class CGraphNode : public CWidget {
    ORVEX_CLASS(CGraphNode, CWidget)
public:
    // The widget's update, then the markers.
    void Update(float timeStep) override;
    // The widget's click, then the current graph character is sent here.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    bool IsActive() const { return m_active; }
    float GetCharacterScale() const { return m_characterScale; }
    // Stores "Active" and raises its property notice, only when it changes;
    // true when it changed.
    bool ChangeActive(bool active);

    // "Active": the node takes part in route searches.
    bool m_active = true;
    // "Character Scale": the scale of a character standing here.
    float m_characterScale = 1.0f;

    // The class-wide handle of "Active", for its change notices.
    static FieldRef s_activeField;
};

// A way between two nodes, walked from the start node to the end node and,
// when "Bidirectional", back. Its markers (drawn as the nodes' are, with
// each end where the scene's view shows its node): the first and last quarters in
// green (the last red for a one-way connection), the middle half in blue;
// each quarter is opaque or faint by the activity of its node, the middle
// by the connection's own.
class CGraphConnection : public CHierarchyObject {
    ORVEX_CLASS(CGraphConnection, CHierarchyObject)
public:
    // The base update, then the markers.
    void Update(float timeStep) override;
    // A connection made new (not read from a file) tells its graph once it
    // has been linked under a parent.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;

    std::shared_ptr<CGraphNode> GetStartNode() const { return m_startNode.lock(); }
    std::shared_ptr<CGraphNode> GetEndNode() const { return m_endNode.lock(); }
    // "Custom Distance" when it is set (at most 2147483647); otherwise the
    // distance between the nodes, in the start node's local units, divided
    // by the mean "Character Scale" of the two nodes and rounded; -1 when a
    // node is missing.
    int32_t GetLength() const;
    // The direction of a walk from the start node to the end node, and of
    // one from the end node to the start node.
    uint32_t GetForwardDirection() const;
    uint32_t GetBackwardDirection() const;
    // Asks the nearest graph above to bring this connection's edges in line.
    void NotifyGraph();

    bool IsActive() const { return m_active; }
    bool IsBidirectional() const { return m_bidirectional; }
    // As CGraphNode::ChangeActive.
    bool ChangeActive(bool active);

    reference_ptr<CGraphNode> m_startNode;
    reference_ptr<CGraphNode> m_endNode;
    bool m_active = true;
    bool m_bidirectional = true;
    // 0: the length is measured.
    uint32_t m_customDistance = 0;
    // The direction code of the walk from start to end; "Auto" by default.
    uint32_t m_animation = GRAPH_DIRECTION_AUTO;
    // The animation file of that walk when "Animation" is "Custom".
    std::string m_customAnimation;

    static FieldRef s_activeField;

private:
    // "Animation", or the direction from the node positions; back: the way
    // from the end node to the start node.
    uint32_t GetDirection(bool back) const;

    // Set for a connection made new until its first parent link.
    bool m_notifyOnLink = false;
};

// One step of a found route.
struct SGraphWaypoint {
    std::shared_ptr<CGraphNode> from;
    std::shared_ptr<CGraphNode> to;
    // The connection's length when the route was built.
    int32_t length = 0;
    // The direction for walking this step, and for walking it the other way
    // (a character turning back halfway).
    uint32_t direction = GRAPH_DIRECTION_NONE;
    uint32_t backDirection = GRAPH_DIRECTION_NONE;
    // The connection's custom animation on the side that walks from its
    // start node to its end node; empty on the other.
    std::string customAnimation;
    std::string backCustomAnimation;
};

// An edge of the adjacency map: the neighbour, the connection's length at
// the last rebuild and the connection's place in the connection list.
struct SGraphEdge {
    std::weak_ptr<CGraphNode> neighbour;
    int32_t length = 0;
    uint32_t connection = 0;
};

// What a search knows of a node it reached.
struct SGraphSearchRecord {
    std::weak_ptr<CGraphNode> predecessor;
    // The connection used to get here; -1 for the start.
    int32_t connection = -1;
    int64_t distance = 0;
};

struct SGraphOpenEntry {
    std::weak_ptr<CGraphNode> node;
    int64_t distance = 0;
};

class CGraph : public CHierarchyObject {
    ORVEX_CLASS(CGraph, CHierarchyObject)
public:
    // Nodes by identity; an empty node is a key of its own.
    using NodeKey = std::weak_ptr<CGraphNode>;
    using AdjacencyMap = std::map<NodeKey, std::vector<SGraphEdge>, std::owner_less<>>;

    // The graph is rebuilt after every load, and in an editor hierarchy
    // whenever a direct child is added or removed.
    void OnLoaded() override;
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;
    void RemoveChildAt(int index) override;

    // The shortest route from start to goal over active nodes and active
    // connections, appended to waypoints from start to goal. False (and
    // waypoints untouched) when either node is empty or inactive, when both
    // are the same node, or when no route leads there. Of routes of equal
    // length the first found wins: equal distances leave the open list in
    // insertion order, edges are tried in connection-list order and a node's
    // record is only replaced by a strictly shorter distance.
    bool FindRoute(const std::shared_ptr<CGraphNode>& start, const std::shared_ptr<CGraphNode>& goal,
                   std::vector<SGraphWaypoint>& waypoints);
    // Collects the connections again and rebuilds the adjacency map with
    // their current lengths.
    void Rebuild();
    // Brings the edges of one listed connection in line with its current
    // length and "Bidirectional"; nothing for a connection not in the list.
    void RefreshConnection(const std::shared_ptr<CGraphConnection>& connection);

    const std::vector<std::weak_ptr<CGraphConnection>>& GetConnections() const { return m_connections; }
    // The edges leaving a node (empty for a node without any).
    const std::vector<SGraphEdge>& GetEdges(const std::shared_ptr<CGraphNode>& node) const;

private:
    bool IsEditing() const;
    void CollectConnections();
    std::shared_ptr<CGraphConnection> ConnectionAt(uint32_t index) const;
    // Puts the entry before the first one of a strictly greater distance.
    void InsertOpen(const std::shared_ptr<CGraphNode>& node, int64_t distance);
    // The steps from start to goal by the records; false when a record or
    // connection on the way is gone.
    bool BuildWaypoints(const std::shared_ptr<CGraphNode>& start, const std::shared_ptr<CGraphNode>& goal,
                        std::vector<SGraphWaypoint>& steps) const;
    void ClearSearch();

    std::vector<std::weak_ptr<CGraphConnection>> m_connections;
    AdjacencyMap m_adjacency;
    // The search storage, reused by every search.
    std::map<NodeKey, SGraphSearchRecord, std::owner_less<>> m_records;
    std::list<SGraphOpenEntry> m_open;
};

} // namespace Orvex
