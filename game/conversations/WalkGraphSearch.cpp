// CGraph: the connection list, the adjacency map and the route search.
#include "game/conversations/WalkGraph.h"

#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>

namespace Orvex {

namespace WalkGraphSearchFile {
namespace {

// Whether two handles name the same object by identity (all empty handles
// name one and the same empty node).
template <class A, class B>
bool SameNode(const A& a, const B& b) {
    // Compares owners through owner_before, as the std::owner_less maps do, so shared and weak
    // handles can be mixed and an expired handle still matches others of its object without being
    // locked.
    return !a.owner_before(b) && !b.owner_before(a);
}

// GetEdges hands this out by reference, so it has to outlive the call.
const std::vector<SGraphEdge> kNoEdges;

} // namespace
} // namespace WalkGraphSearchFile

using namespace WalkGraphSearchFile;

// --- building ----------------------------------------------------------------------------------

bool CGraph::IsEditing() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CGraph::OnLoaded() {
    CHierarchyObject::OnLoaded();
    Rebuild();
}

void CGraph::AddChild(const std::shared_ptr<IHierarchyObject>& child) {
    CHierarchyObject::AddChild(child);
    // Follows the base step so that the collection walks the changed subtree. Outside the editor
    // the connection list and the map stay as they were until the next rebuild.
    if (IsEditing())
        Rebuild();
}

void CGraph::RemoveChildAt(int index) {
    CHierarchyObject::RemoveChildAt(index);
    if (IsEditing())
        Rebuild();
}

void CGraph::CollectConnections() {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!self)
        return;
    // The graph itself, then each child's subtree in order.
    std::shared_ptr<IHierarchyObjectCollection> found = self->CollectChildren(CGraphConnection::GetStaticTypeInfo());
    if (!found)
        return;
    for (int i = 0; i < found->GetCount(); ++i) {
        if (std::shared_ptr<CGraphConnection> connection = RttiCast<CGraphConnection>(found->GetAt(i)))
            m_connections.push_back(connection);
    }
}

void CGraph::Rebuild() {
    m_connections.clear();
    m_adjacency.clear();
    CollectConnections();
    // An edge stores its connection's place in m_connections, so an expired entry is skipped but
    // not removed: taking it out would shift the places of those behind it.
    for (size_t i = 0; i < m_connections.size(); ++i) {
        std::shared_ptr<CGraphConnection> connection = m_connections[i].lock();
        if (!connection)
            continue;
        std::shared_ptr<CGraphNode> start = connection->GetStartNode();
        std::shared_ptr<CGraphNode> end = connection->GetEndNode();
        const int32_t length = connection->GetLength();
        const uint32_t index = static_cast<uint32_t>(i);
        std::vector<SGraphEdge>& outgoing = m_adjacency[NodeKey(start)];
        std::vector<SGraphEdge>& incoming = m_adjacency[NodeKey(end)];
        outgoing.push_back(SGraphEdge{end, length, index});
        if (connection->IsBidirectional())
            incoming.push_back(SGraphEdge{start, length, index});
    }
}

void CGraph::RefreshConnection(const std::shared_ptr<CGraphConnection>& connection) {
    if (!connection)
        return;
    // The last place the connection holds in the list.
    auto listed =
        std::find_if(m_connections.rbegin(), m_connections.rend(),
                     [&](const std::weak_ptr<CGraphConnection>& entry) { return SameNode(entry, connection); });
    if (listed == m_connections.rend())
        return;
    // Turns the reverse iterator into a forward index: with 5 entries and a match at place 3,
    // listed is one step past rbegin, rend - listed is 4, and 4 - 1 gives 3.
    const uint32_t index = static_cast<uint32_t>(m_connections.rend() - listed - 1);
    std::shared_ptr<CGraphNode> start = connection->GetStartNode();
    std::shared_ptr<CGraphNode> end = connection->GetEndNode();
    const int32_t length = connection->GetLength();
    std::vector<SGraphEdge>& outgoing = m_adjacency[NodeKey(start)];
    std::vector<SGraphEdge>& incoming = m_adjacency[NodeKey(end)];
    const auto ofConnection = [index](const SGraphEdge& edge) { return edge.connection == index; };
    auto forward = std::find_if(outgoing.begin(), outgoing.end(), ofConnection);
    if (forward != outgoing.end())
        forward->length = length;
    // FindRoute does not ask for "Bidirectional"; an edge in the end node's list is what allows
    // the way back, so a one-way connection has to lose it here.
    if (!connection->IsBidirectional()) {
        auto back = std::find_if(incoming.begin(), incoming.end(), ofConnection);
        if (back != incoming.end())
            incoming.erase(back);
        return;
    }
    bool found = false;
    for (SGraphEdge& edge : incoming) {
        if (edge.connection == index) {
            edge.length = length;
            found = true;
        }
    }
    if (!found)
        incoming.push_back(SGraphEdge{start, length, index});
}

// For a node in the map the reference points into m_adjacency: Rebuild invalidates it, and
// RefreshConnection may change what it shows.
const std::vector<SGraphEdge>& CGraph::GetEdges(const std::shared_ptr<CGraphNode>& node) const {
    auto entry = m_adjacency.find(node);
    return entry == m_adjacency.end() ? kNoEdges : entry->second;
}

std::shared_ptr<CGraphConnection> CGraph::ConnectionAt(uint32_t index) const {
    return index < m_connections.size() ? m_connections[index].lock() : nullptr;
}

// --- search --------------------------------------------------------------------------------------

void CGraph::ClearSearch() {
    m_records.clear();
    m_open.clear();
}

void CGraph::InsertOpen(const std::shared_ptr<CGraphNode>& node, int64_t distance) {
    // Stopping at a strictly greater distance places a new entry behind its equals: with 3, 5, 5,
    // 8 in the list, a new 5 goes just before the 8.
    auto before = std::find_if(m_open.begin(), m_open.end(),
                               [distance](const SGraphOpenEntry& entry) { return entry.distance > distance; });
    m_open.insert(before, SGraphOpenEntry{node, distance});
}

bool CGraph::FindRoute(const std::shared_ptr<CGraphNode>& start, const std::shared_ptr<CGraphNode>& goal,
                       std::vector<SGraphWaypoint>& waypoints) {
    if (!start || !goal || start == goal || !start->IsActive() || !goal->IsActive())
        return false;
    // A search that finds no route returns with its records still in place, and the test for the
    // goal's record below would take them for its own, so they are cleared first.
    ClearSearch();
    // No edge can replace this record, since walked lengths are not negative and 0 cannot be
    // undercut; the chain of predecessors therefore ends at the start.
    m_records.emplace(NodeKey(start), SGraphSearchRecord{NodeKey(), -1, 0});
    m_open.push_back(SGraphOpenEntry{start, 0});
    while (!m_open.empty()) {
        const SGraphOpenEntry current = m_open.front();
        m_open.pop_front();
        // The goal is settled when it leaves the front of the list, not when it is first reached:
        // with lengths A to B 10, A to C 3 and C to B 4, B is first recorded at 10, then C leaves
        // at 3 and brings B down to 7.
        if (SameNode(current.node, goal)) {
            m_open.clear();
            break;
        }
        auto edges = m_adjacency.find(current.node);
        if (edges == m_adjacency.end())
            continue;
        for (const SGraphEdge& edge : edges->second) {
            std::shared_ptr<CGraphNode> next = edge.neighbour.lock();
            if (!next || !next->IsActive())
                continue;
            std::shared_ptr<CGraphConnection> connection = ConnectionAt(edge.connection);
            if (!connection || !connection->IsActive())
                continue;
            // A length of -1 belongs to a connection that had lost a node.
            if (edge.length < 0)
                continue;
            const int64_t distance = current.distance + edge.length;
            const SGraphSearchRecord reached{current.node, static_cast<int32_t>(edge.connection), distance};
            auto record = m_records.find(next);
            if (record == m_records.end()) {
                m_records.emplace(NodeKey(next), reached);
                InsertOpen(next, distance);
                continue;
            }
            if (record->second.distance <= distance)
                continue;
            record->second = reached;
            // An outdated entry is dropped only at the very front; one further back is taken later
            // with its old, larger distance. It changes nothing then, because the shorter entry
            // left the list before it and the neighbours' records are already as short or shorter.
            if (!m_open.empty() && SameNode(m_open.front().node, next))
                m_open.pop_front();
            InsertOpen(next, distance);
        }
    }
    if (m_records.find(goal) == m_records.end())
        return false;
    // The route is built aside, so a failure halfway adds nothing to the caller's list.
    // BuildWaypoints reads the records, hence they are cleared only after it.
    std::vector<SGraphWaypoint> steps;
    const bool built = BuildWaypoints(start, goal, steps);
    ClearSearch();
    if (!built)
        return false;
    waypoints.insert(waypoints.end(), std::make_move_iterator(steps.begin()), std::make_move_iterator(steps.end()));
    return true;
}

bool CGraph::BuildWaypoints(const std::shared_ptr<CGraphNode>& start, const std::shared_ptr<CGraphNode>& goal,
                            std::vector<SGraphWaypoint>& steps) const {
    std::shared_ptr<CGraphNode> current = goal;
    // Every step leads to a node with a record of its own, so a route has
    // fewer steps than there are records.
    while (current != start) {
        auto record = m_records.find(current);
        if (record == m_records.end() || steps.size() >= m_records.size())
            return false;
        std::shared_ptr<CGraphConnection> connection =
            record->second.connection < 0 ? nullptr : ConnectionAt(static_cast<uint32_t>(record->second.connection));
        std::shared_ptr<CGraphNode> from = record->second.predecessor.lock();
        if (!connection || !from)
            return false;
        SGraphWaypoint step;
        step.from = from;
        step.to = current;
        // Measured anew, whereas the search summed the lengths stored in the edges; the two can
        // differ when a node has moved since the last rebuild or refresh.
        step.length = connection->GetLength();
        // Arriving at the connection's end node means walking it forwards. For a connection from A
        // to B, a step to B takes the forward direction and the custom animation; a step to A
        // swaps the directions and puts the animation on the way back.
        if (current == connection->GetEndNode()) {
            step.direction = connection->GetForwardDirection();
            step.backDirection = connection->GetBackwardDirection();
            step.customAnimation = connection->m_customAnimation;
        } else {
            step.direction = connection->GetBackwardDirection();
            step.backDirection = connection->GetForwardDirection();
            step.backCustomAnimation = connection->m_customAnimation;
        }
        steps.push_back(std::move(step));
        current = std::move(from);
    }
    std::reverse(steps.begin(), steps.end());
    return true;
}

} // namespace Orvex
