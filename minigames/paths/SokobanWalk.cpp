// The Sokoban board's moves: gestures planned into paths of cells (a walk,
// a push, a drag push with its approach), the shortest walk that avoids
// attacked cells, and the walk along the path with its turn, pushes,
// scares and the end of the walk with the solution test.
#include "minigames/paths/SokobanBoard.h"

#include "minigames/framework/Angles.h"
#include "platform/windows/GestureEventInfo.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

namespace Orvex {

namespace SokobanWalkFile {
namespace {

SCellOffset Minus(const SCellOffset& a, const SCellOffset& b) { return SCellOffset{a.x - b.x, a.y - b.y}; }
SCellOffset Plus(const SCellOffset& a, const SCellOffset& b) { return SCellOffset{a.x + b.x, a.y + b.y}; }

vec2 Lerp(const vec2& a, const vec2& b, float t) { return vec2{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
vec2 Add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Sub(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Scale(const vec2& a, float k) { return vec2{a.x * k, a.y * k}; }

} // namespace
} // namespace SokobanWalkFile

// Angle zero points towards negative y and grows towards positive x: (0, -1) gives 0, (1, 0) gives
// pi/2 and (-1, 0) gives -pi/2. Because fmod keeps the sign, callers must expect negative angles.
float CSokobanBoard::DirectionAngle(float x, float y) { return std::fmod(std::atan2(x, -y), Angles::kTurn); }

// --- gestures ------------------------------------------------------------------------------------------

void CSokobanBoard::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_DRAG);
}

void CSokobanBoard::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = INPUT_MODE_DEFAULT;
    if (m_skipRequested || m_solved)
        return;
    // Kept in board coordinates until the drag ends, when both ends are resolved to cells. A
    // locked board leaves the old value, which is harmless since DoDragEnd returns early under the
    // same condition.
    m_dragStart = WorldToLocal(record.position, true);
}

void CSokobanBoard::DoDragUpdate(SDragGestureEventInfo&) {}

void CSokobanBoard::DoDragEnd(SDragGestureEventInfo& record) {
    if (m_skipRequested || m_solved)
        return;
    std::shared_ptr<CSokobanCell> start = GetCellAt(m_dragStart);
    std::shared_ptr<CSokobanCell> end = GetCellAt(WorldToLocal(record.position, true));
    if (!start || !end)
        return;
    if (!start->m_protected && !end->m_protected && PlanMove(start, end))
        BeginWalk();
    // A drag between two different cells that are both not floor acts as a reset of the pieces.
    // Protection of the cells plays no part in it.
    if (start != end && !start->IsFloor() && !end->IsFloor())
        ResetObjects();
}

// A cancelled drag counts as finished at its last reported position, so it can still start a walk.
void CSokobanBoard::DoDragCancel(SDragGestureEventInfo& record) { DoDragEnd(record); }

void CSokobanBoard::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    if (m_skipRequested || m_solved || !m_player)
        return;
    std::shared_ptr<CSokobanCell> from = GetCell(m_player->GetCoordinate());
    std::shared_ptr<CSokobanCell> target = GetCellAt(WorldToLocal(position, true));
    if (target && !target->m_protected && PlanMove(from, target))
        BeginWalk();
}

// --- planning ------------------------------------------------------------------------------------------

bool CSokobanBoard::PlanMove(std::shared_ptr<CSokobanCell> start, const std::shared_ptr<CSokobanCell>& end) {
    using namespace SokobanWalkFile;
    // Refusing while a walk runs keeps m_path unchanged under UpdateWalk, which indexes into it.
    if (m_walking || !start || !end || !m_player)
        return false;
    std::shared_ptr<CSokobanCell> player = GetCell(m_player->GetCoordinate());
    // A drag that begins and ends on one cell is treated like a click: the player walks there,
    // provided the cell is free floor.
    if (start == end) {
        if (!start->IsFreeFloor())
            return false;
        start = player;
    }
    if (!start)
        return false;
    if (start == player) {
        // A movable piece right beside the player is pushed by a two-cell path: the player's cell
        // and the piece's cell. Otherwise the route must avoid occupied cells, so FindPath
        // decides.
        if (end->IsNeighbourOf(*start) && end->HasMovableOccupant() && CanPush(player, end)) {
            m_path = {start, end};
            return true;
        }
        return FindPath(start, end, m_path, true);
    }
    const SCellOffset from = start->GetCoordinate();
    const SCellOffset to = end->GetCoordinate();
    // The drag must keep either the row or the column, not both and not neither: (2, 3) to (5, 3)
    // passes, (2, 3) to (4, 5) does not.
    if (!start->HasMovableOccupant() || ((from.x == to.x) == (from.y == to.y)))
        return false;
    const SCellOffset d = Minus(to, from);
    const int32_t n0 = std::abs(d.x) + std::abs(d.y);
    const SCellOffset u{d.x / n0, d.y / n0};
    // To push from (2, 3) to (5, 3) the unit step is (1, 0), so the player must first stand at (1,
    // 3). CanPush also rejects a missing cell there, which makes the later uses of it valid.
    std::shared_ptr<CSokobanCell> behind = GetCell(Minus(from, u));
    if (!CanPush(behind, start))
        return false;
    // The route is collected apart from m_path, so a plan that fails halfway leaves the member
    // untouched.
    std::vector<std::shared_ptr<CSokobanCell>> approach;
    if (behind == player)
        approach.push_back(behind);
    else if (!behind->IsFreeFloor() || !FindPath(player, behind, approach, true))
        return false;
    int32_t n = n0;
    // Each cell the piece will enter must be free floor or hold the player, who leaves it during
    // the approach. The first attacked cell ends the push early: the piece is pushed onto it but
    // no further.
    for (int32_t j = 1; j <= n0; ++j) {
        std::shared_ptr<CSokobanCell> cell = GetCell(from.x + j * u.x, from.y + j * u.y);
        if (!cell || (!cell->IsFreeFloor() && !cell->HasOccupantOfKind(kPlayer)))
            return false;
        if (cell->IsUnderAttack()) {
            n = j;
            break;
        }
    }
    // The player stops one cell short of the piece. From (2, 3) to (5, 3) it walks (2, 3), (3, 3),
    // (4, 3) while the piece ends at (5, 3). If (4, 3) is attacked, n becomes 2 and the player
    // stops at (3, 3).
    for (int32_t k = 0; k < n; ++k)
        approach.push_back(GetCell(from.x + k * u.x, from.y + k * u.y));
    m_path = std::move(approach);
    return true;
}

// Tests whether a step from a to b can push what stands on b into the next cell on the same line.
// Null cells, equal coordinates and a missing next cell all give false.
bool CSokobanBoard::CanPush(const std::shared_ptr<CSokobanCell>& a, const std::shared_ptr<CSokobanCell>& b) {
    if (!a || !b)
        return false;
    if (!b->GetOccupant() && b->IsUnderAttack())
        return false;
    const SCellOffset pa = a->GetCoordinate();
    const SCellOffset pb = b->GetCoordinate();
    const int32_t n = std::abs(pb.x - pa.x) + std::abs(pb.y - pa.y);
    if (n == 0)
        return false;
    const SCellOffset s{(pb.x - pa.x) / n, (pb.y - pa.y) / n};
    std::shared_ptr<CSokobanCell> next = GetCell(pb.x + s.x, pb.y + s.y);
    if (!next)
        return false;
    // The next cell must be empty floor, except that the player may stand there, since a drag push
    // first walks it round to the other side.
    if ((!next->IsFloor() || next->GetOccupant()) && !next->HasOccupantOfKind(kPlayer))
        return false;
    if (b->GetOccupant() && b->m_movable && b->IsUnderAttack()) {
        // The push tried without showing it.
        const std::shared_ptr<CSokobanObject> piece = b->GetOccupant();
        const std::shared_ptr<CSokobanObject> nextOccupant = next->GetOccupant();
        b->SetOccupant(nullptr);
        next->SetOccupant(piece);
        const bool stillAttacked = b->IsUnderAttack();
        next->SetOccupant(nextOccupant);
        b->SetOccupant(piece);
        if (!stillAttacked)
            return false;
    }
    return true;
}

// Dijkstra's search over the four neighbours of each cell. The route is appended to the output and
// only on success, so callers pass an empty list unless they want to extend one.
bool CSokobanBoard::FindPath(const std::shared_ptr<CSokobanCell>& from, const std::shared_ptr<CSokobanCell>& to,
                             std::vector<std::shared_ptr<CSokobanCell>>& output, bool includeStart) const {
    if (!from || !to || m_grid.columns <= 0 || m_grid.rows <= 0)
        return false;
    // The grid's cells by coordinate (the first registered wins), each with
    // its distance and predecessor.
    const size_t columns = static_cast<size_t>(m_grid.columns);
    const size_t count = columns * static_cast<size_t>(m_grid.rows);
    // Maps row * columns + column to a place in the cell list; -1 marks a coordinate without a
    // cell.
    std::vector<int32_t> slot(count, -1);
    std::vector<const CSokobanCell*> cells;
    cells.reserve(m_cells.size());
    for (const std::shared_ptr<CSokobanCell>& cell : m_cells) {
        const SCellOffset at = cell->GetCoordinate();
        if (!m_grid.Contains(at.x, at.y))
            continue;
        int32_t& entry = slot[static_cast<size_t>(at.y) * columns + static_cast<size_t>(at.x)];
        if (entry < 0) {
            entry = static_cast<int32_t>(cells.size());
            cells.push_back(cell.get());
        }
    }
    auto indexOf = [&](const CSokobanCell& cell) -> int32_t {
        const SCellOffset at = cell.GetCoordinate();
        if (!m_grid.Contains(at.x, at.y))
            return -1;
        const int32_t entry = slot[static_cast<size_t>(at.y) * columns + static_cast<size_t>(at.x)];
        // A cell whose coordinate was already claimed by another one has no index of its own, so a
        // search from or to it fails.
        return entry >= 0 && cells[static_cast<size_t>(entry)] == &cell ? entry : -1;
    };
    const int32_t start = indexOf(*from);
    const int32_t goal = indexOf(*to);
    if (start < 0 || goal < 0)
        return false;
    // Entering an attacked cell costs more than any route over unattacked ones. On a 10 by 8 grid
    // it costs 81, while a route without repeats has at most 79 steps, so danger is crossed only
    // when there is no other way.
    const float attacked = static_cast<float>(m_grid.rows) * static_cast<float>(m_grid.columns) + 1.0f;
    std::vector<float> distance(cells.size(), FLT_MAX);
    std::vector<int32_t> previous(cells.size(), -1);
    std::vector<char> visited(cells.size(), 0);
    // The unvisited cells with a finite distance, by distance and then by
    // identity (the cell's place in the list).
    std::set<std::pair<float, int32_t>> open;
    distance[static_cast<size_t>(start)] = 0.0f;
    open.insert({0.0f, start});
    const SCellOffset steps[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    while (!open.empty()) {
        const int32_t current = open.begin()->second;
        open.erase(open.begin());
        if (current == goal)
            break;
        visited[static_cast<size_t>(current)] = 1;
        const SCellOffset at = cells[static_cast<size_t>(current)]->GetCoordinate();
        for (const SCellOffset& step : steps) {
            const int32_t x = at.x + step.x;
            const int32_t y = at.y + step.y;
            if (!m_grid.Contains(x, y))
                continue;
            const int32_t next = slot[static_cast<size_t>(y) * columns + static_cast<size_t>(x)];
            if (next < 0)
                continue;
            const CSokobanCell& cell = *cells[static_cast<size_t>(next)];
            // This applies to the goal too, so an occupied goal is never reached. The start is not
            // tested, which lets the search begin on the player's own cell.
            if (!cell.IsFloor() || cell.GetOccupant())
                continue;
            const float cost = cell.IsUnderAttack() ? attacked : 1.0f;
            const float through = distance[static_cast<size_t>(current)] + cost;
            if (through < distance[static_cast<size_t>(next)]) {
                // The set is ordered by distance, so the old entry must be erased while its old
                // distance is still known. For a cell not yet queued the erase finds nothing.
                if (!visited[static_cast<size_t>(next)])
                    open.erase({distance[static_cast<size_t>(next)], next});
                distance[static_cast<size_t>(next)] = through;
                previous[static_cast<size_t>(next)] = current;
                if (!visited[static_cast<size_t>(next)])
                    open.insert({through, next});
            }
        }
    }
    if (distance[static_cast<size_t>(goal)] == FLT_MAX)
        return false;
    std::vector<std::shared_ptr<CSokobanCell>> walk;
    // Follows the predecessors back from the goal and stops before the start, which is added only
    // on request. The reversed copy below puts the route in walking order.
    for (int32_t at = goal; at != start; at = previous[static_cast<size_t>(at)])
        walk.push_back(SceneCast<CSokobanCell>(cells[static_cast<size_t>(at)]->GetSelfObject()));
    if (includeStart)
        walk.push_back(from);
    output.insert(output.end(), walk.rbegin(), walk.rend());
    return true;
}

// --- the walk ------------------------------------------------------------------------------------------

void CSokobanBoard::FirePush(const char* event) {
    // With nothing being pushed no event fires, so callers need not check before ending a push.
    if (!m_pushed)
        return;
    FireBoardEvent(*m_pushed, event);
    if (m_player)
        FireBoardEvent(*m_player, event);
}

void CSokobanBoard::BeginWalk() {
    using namespace SokobanWalkFile;
    if (m_path.empty() || m_walking || !m_player)
        return;
    // The player is put on the first path cell, so interpolation starts from a known place.
    MoveObjectToCell(m_player, m_path[0], false);
    m_walking = true;
    m_turning = false;
    m_stepProgress = 0.0f;
    m_turnProgress = 0.0f;
    m_pathIndex = 0;
    m_dangerTestDone = false;
    if (m_path.size() >= 2) {
        m_stepDirection = Minus(m_path[1]->GetCoordinate(), m_path[0]->GetCoordinate());
        // Only a change of direction needs a turn before the first step. A path of a single cell
        // has no direction and ends at the next update that has walking distance.
        m_turning = !(m_stepDirection == m_facingDirection);
    } else {
        m_stepDirection = SCellOffset{};
    }
    m_facingAngle = DirectionAngle(static_cast<float>(m_facingDirection.x), static_cast<float>(m_facingDirection.y));
    FireBoardEvent(*m_player, "OnMoveBegin");
}

void CSokobanBoard::TakePushedPiece(const std::shared_ptr<CSokobanCell>& cell) {
    // One piece is held for the whole straight push; reaching further cells does not replace it or
    // repeat the begin events.
    if (m_pushed || !cell)
        return;
    const std::shared_ptr<CSokobanObject>& occupant = cell->GetOccupant();
    if (occupant && occupant->m_movable && occupant != m_player) {
        m_pushed = occupant;
        FireBoardEvent(*m_pushed, "OnPushBegin");
        FireBoardEvent(*m_player, "OnPushBegin");
    }
}

void CSokobanBoard::UpdateWalk(float timeStep) {
    using namespace SokobanWalkFile;
    if (!m_walking || !m_player || m_path.empty())
        return;
    float dt = timeStep;
    if (m_turning) {
        const float r = dt * m_rotationSpeed;
        // Leaves the turn pending when no progress is possible, and thereby keeps the division by
        // the rotation speed below away from zero.
        if (!(r > 0.0f))
            return;
        const float from =
            DirectionAngle(static_cast<float>(m_facingDirection.x), static_cast<float>(m_facingDirection.y));
        const float to = DirectionAngle(static_cast<float>(m_stepDirection.x), static_cast<float>(m_stepDirection.y));
        const float p = m_turnProgress + r;
        if (p < 1.0f) {
            m_turnProgress = p;
            const float d = Angles::WrapTurn(to - from);
            // Turns the shorter way round. From 0 to -pi/2 the wrapped difference is 3pi/2, which
            // becomes -pi/2 after subtracting a full turn. Every turn takes the same time,
            // whatever its angle.
            m_facingAngle = from + (d >= Angles::kPi ? d - Angles::kTurn : d) * p;
            MoveObjectToGrid(m_player, m_path[0]->GetCoordinate(), false);
            return;
        }
        m_facingDirection = m_stepDirection;
        m_turning = false;
        m_turnProgress = 1.0f;
        m_facingAngle = to;
        MoveObjectToGrid(m_player, m_path[0]->GetCoordinate(), false);
        // Time left over from the turn goes into walking. At speed 4, progress 0.8 and a step of
        // 0.1 s, p is 1.2 and 0.05 s remain.
        dt = (p - 1.0f) / m_rotationSpeed;
    }
    // The distance is counted in cells, and the loop consumes it cell by cell so that a long frame
    // can cross several.
    float e = m_walkSpeed * dt;
    while (e > 0.0f && m_walking) {
        const size_t i = static_cast<size_t>(m_pathIndex);
        if (i + 1 >= m_path.size()) {
            EndWalk();
            return;
        }
        // Held by value because TestDanger may resize m_path, which would leave a reference
        // dangling.
        const std::shared_ptr<CSokobanCell> c = m_path[i];
        // Runs before the step onto an attacked cell is drawn. It may replace the rest of the
        // path, so the path's size is read again further down.
        if (!m_dangerTestDone && m_path[i + 1]->IsUnderAttack())
            TestDanger(i);
        const float s = m_stepProgress + e;
        if (s >= 1.0f) {
            m_pathIndex = static_cast<int32_t>(i + 1);
            if (i + 1 == m_path.size() - 1) {
                // The player has arrived: it stands on the last cell, even
                // when the frame's step passed the cell's edge unseen.
                MoveObjectToCell(m_player, m_path[i + 1], false);
                EndWalk();
                return;
            }
            // Progress 0.7 plus 0.5 gives 1.2: one cell is completed and 0.2 is carried into the
            // next.
            e = s - 1.0f;
            m_stepProgress = 0.0f;
            const std::shared_ptr<CSokobanCell> g = m_path[i + 1];
            m_stepDirection = Minus(g->GetCoordinate(), c->GetCoordinate());
            TakePushedPiece(g);
            const SWalkPoint point = GetWalkPoint(m_pathIndex, 0.0f);
            m_facingAngle = DirectionAngle(point.tangent.x, point.tangent.y);
            MoveObjectToPosition(m_player, point.point, false);
            if (m_pushed)
                MoveObjectToGrid(m_pushed, Plus(g->GetCoordinate(), m_stepDirection), false);
            const SCellOffset next = Minus(m_path[i + 2]->GetCoordinate(), g->GetCoordinate());
            // Pushing works only straight ahead, so at a corner the piece is released where it
            // stands. The entry at i + 2 exists because arrival at the last cell was handled
            // above.
            if (!(next == m_stepDirection)) {
                FirePush("OnPushEnd");
                m_pushed.reset();
                // A reversal after the danger test is the player jumping back. The first active
                // trap that reaches the cell does the scaring, then the escape is reported.
                if (next == SCellOffset{-m_stepDirection.x, -m_stepDirection.y} && m_dangerTestDone) {
                    for (const std::shared_ptr<CSokobanTrap>& trap : m_traps)
                        if (trap->IsActiveOnBoard() && trap->CanAttackCell(g->GetCoordinate())) {
                            trap->FireScarePlayer();
                            break;
                        }
                    FireBoardEvent(*m_player, "OnEscape");
                }
            }
            continue;
        }
        m_stepProgress = s;
        const std::shared_ptr<CSokobanCell> f = m_path[i + 1];
        m_stepDirection = Minus(f->GetCoordinate(), c->GetCoordinate());
        TakePushedPiece(f);
        SWalkPoint point = GetWalkPoint(static_cast<int32_t>(i), s);
        const float length = std::sqrt(point.tangent.x * point.tangent.x + point.tangent.y * point.tangent.y);
        if (length > 0.0f)
            point.tangent = Scale(point.tangent, 1.0f / length);
        m_facingAngle = DirectionAngle(point.tangent.x * m_grid.cellWidth, point.tangent.y * m_grid.cellHeight);
        MoveObjectToPosition(m_player, point.point, false);
        // The factor s + 1 keeps the piece one cell in front: at s = 0.25 it is 1.25 cells from
        // the cell being left. It moves in a straight line, while the player follows the curve.
        if (m_pushed)
            MoveObjectToPosition(
                m_pushed,
                Add(c->GetStoredPosition(), Scale(Sub(f->GetStoredPosition(), c->GetStoredPosition()), s + 1.0f)),
                false);
        return;
    }
}

// Decides whether the step from cell i would leave the player under attack, and if so turns the
// walk into a step forward and back.
void CSokobanBoard::TestDanger(size_t i) {
    using namespace SokobanWalkFile;
    const std::shared_ptr<CSokobanCell> c = m_path[i];
    const std::shared_ptr<CSokobanCell> n = m_path[i + 1];
    const SCellOffset s = Minus(n->GetCoordinate(), c->GetCoordinate());
    std::shared_ptr<CSokobanCell> beyond = GetCell(Plus(n->GetCoordinate(), s));
    bool escape = true;
    const std::shared_ptr<CSokobanObject> moving = n->GetOccupant();
    if (moving && moving->m_movable && moving != m_player && beyond) {
        const std::shared_ptr<CSokobanObject> there = beyond->GetOccupant();
        if (there)
            VacateCells(there);
        // The push is tried on the board itself, because the piece may shield the cell once it has
        // moved. Afterwards the occupants are put back in reverse order, the moving piece first,
        // so that the cell beyond is empty for its former occupant.
        VacateCells(moving);
        MoveObjectToCell(moving, beyond, true);
        escape = n->IsUnderAttack();
        VacateCells(moving);
        MoveObjectToCell(moving, n, true);
        if (there)
            MoveObjectToCell(there, beyond, false);
    }
    if (escape) {
        // With i = 2 the entries 0 to 3 are kept and cell 2 is appended, so the player enters cell
        // 3 and returns. The caller guarantees that entry i + 1 exists, so the resize never
        // lengthens the path.
        m_path.resize(i + 2);
        m_path.push_back(c);
        m_dangerTestDone = true;
    }
}

// Samples a smooth curve made of cubic Bezier pieces that join at the midpoints between cells. A
// path shorter than two cells or an index out of range returns the default point.
CSokobanBoard::SWalkPoint CSokobanBoard::GetWalkPoint(int32_t index, float t) const {
    using namespace SokobanWalkFile;
    SWalkPoint result;
    if (m_path.size() < 2 || index < 0 || static_cast<size_t>(index) >= m_path.size())
        return result;
    const size_t i = static_cast<size_t>(index);
    auto at = [&](size_t k) { return m_path[k]->GetStoredPosition(); };
    const vec2 p1 = at(i);
    // Neighbours missing at either end of the path are mirrored from the nearest step, so the
    // curve starts and ends straight.
    const vec2 p0 = i > 0 ? at(i - 1) : Sub(Scale(p1, 2.0f), at(1));
    const vec2 p2 = i + 1 < m_path.size() ? at(i + 1) : Add(p1, Sub(p1, p0));
    const vec2 p3 = i + 2 < m_path.size() ? at(i + 2) : Add(p2, Sub(p2, p1));
    vec2 b[4];
    float w = 0.0f;
    // Each piece runs from one midpoint to the next, so t = 0 falls in the middle of a piece and t
    // = 0.5 at a joint. Corners are rounded: coming from (-1, 0) through (0, 0) to (0, 1), t = 0
    // gives (-0.125, 0.125). On a reversal the curve turns a quarter of a cell before the centre.
    if (t < 0.5f) {
        b[0] = Lerp(p0, p1, 0.5f);
        b[3] = Lerp(p1, p2, 0.5f);
        b[1] = Add(b[0], Scale(Sub(p1, p0), 1.0f / 3.0f));
        b[2] = Sub(b[3], Scale(Sub(p2, p1), 1.0f / 3.0f));
        w = t + 0.5f;
    } else {
        b[0] = Lerp(p1, p2, 0.5f);
        b[3] = Lerp(p2, p3, 0.5f);
        b[1] = Add(b[0], Scale(Sub(p2, p1), 1.0f / 3.0f));
        b[2] = Sub(b[3], Scale(Sub(p3, p2), 1.0f / 3.0f));
        w = t - 0.5f;
    }
    const float v = 1.0f - w;
    result.point = Add(Add(Scale(b[0], v * v * v), Scale(b[1], 3.0f * v * v * w)),
                       Add(Scale(b[2], 3.0f * v * w * w), Scale(b[3], w * w * w)));
    result.tangent = Add(Add(Scale(Sub(b[1], b[0]), 3.0f * v * v), Scale(Sub(b[2], b[1]), 6.0f * v * w)),
                         Scale(Sub(b[3], b[2]), 3.0f * w * w));
    return result;
}

void CSokobanBoard::EndWalk() {
    using namespace SokobanWalkFile;
    if (!m_walking)
        return;
    if (m_player) {
        std::shared_ptr<CSokobanCell> cell = GetCell(m_player->GetCoordinate());
        MoveObjectToCell(m_player, cell, false);
        if (m_pushed && cell)
            MoveObjectToGrid(m_pushed, Plus(cell->GetCoordinate(), m_stepDirection), false);
    }
    // Must be read before the path is cleared. The next BeginWalk compares its first step with
    // this direction to decide on a turn.
    if (m_path.size() >= 2)
        m_facingDirection = Minus(m_path.back()->GetCoordinate(), m_path[m_path.size() - 2]->GetCoordinate());
    m_facingAngle = DirectionAngle(static_cast<float>(m_facingDirection.x), static_cast<float>(m_facingDirection.y));
    // FindPath appends to the path, so it has to be empty before the final walk is planned below.
    m_path.clear();
    FirePush("OnPushEnd");
    m_pushed.reset();
    // Remembered so that only the walk that solves the board leads on to the final cell. When that
    // second walk ends the board is already locked, and the code goes on to the closing events.
    const bool lockedBefore = m_skipRequested || m_solved;
    if (!m_solved && !m_pieces.empty() && !m_cells.empty())
        m_solved = CheckSolved();
    // Cleared before planning again, since PlanMove and BeginWalk both refuse while a walk is
    // running.
    m_walking = false;
    m_turning = false;
    m_dangerTestDone = false;
    if ((m_skipRequested || m_solved) && !lockedBefore && m_player) {
        for (const std::shared_ptr<CSokobanCell>& cell : m_cells) {
            if (!cell->m_final)
                continue;
            m_pathIndex = 0;
            m_stepProgress = 0.0f;
            m_turnProgress = 0.0f;
            if (PlanMove(GetCell(m_player->GetCoordinate()), cell)) {
                // Returning here postpones the end event, the trap attacks and the solved report
                // until the final walk is over. Only the first final cell is tried; if it cannot
                // be reached, the closing events follow at once.
                BeginWalk();
                return;
            }
            break;
        }
    }
    if (m_player)
        FireBoardEvent(*m_player, "OnMoveEnd");
    // The loop uses a copy because attacks fire events, and a handler that changes the board's
    // traps would otherwise disturb the iteration.
    const std::vector<std::shared_ptr<CSokobanTrap>> traps = m_traps;
    for (const std::shared_ptr<CSokobanTrap>& trap : traps)
        if (trap->IsActiveOnBoard())
            trap->Attack();
    if (m_solved && !m_solvedReported) {
        m_solvedReported = true;
        FireEvent("OnSolved");
    }
}

// Every block target needs a block, but a single occupied player target is enough however many
// there are. A board without targets counts as solved, which is why callers first check that
// pieces and cells exist.
bool CSokobanBoard::CheckSolved() const {
    bool playerTargets = false;
    bool onTarget = false;
    for (const std::shared_ptr<CSokobanCell>& cell : m_cells) {
        if (cell->m_blockTarget && !cell->HasOccupantOfKind(kBlock))
            return false;
        if (cell->m_playerTarget) {
            playerTargets = true;
            if (cell->HasOccupantOfKind(kPlayer))
                onTarget = true;
        }
    }
    return !playerTargets || onTarget;
}

void CSokobanBoard::Skip() {
    // Locks gestures even if the board turns out unsolved. A walk in progress is not stopped, and
    // it will not be followed by a walk to the final cell.
    m_skipRequested = true;
    if (!m_solved) {
        if (!m_pieces.empty() && !m_cells.empty())
            m_solved = CheckSolved();
        if (!m_solved)
            return;
    }
    // The flag is shared with EndWalk, so whichever comes first reports the solution and the other
    // stays silent.
    if (!m_solvedReported) {
        m_solvedReported = true;
        FireEvent("OnSolved");
    }
}

// The event comes last, so its handlers run after the pieces have been reset.
void CSokobanBoard::Reset() {
    Unlock();
    ResetObjects();
    FireEvent("OnReset");
}

} // namespace Orvex
