/*
 * Stateless helpers that move, shuffle, create, delete and resize board pieces, screen their
 * clicks and saved numbers, and draw editor outlines. The creating functions form a chain:
 * CreateGridPiece and CreateGeneratedPiece call CreateNamedChild, which narrows the result of
 * CreateGeneratedGroup to a 2-D object. CreateGeneratedGroup makes the object while a scope object
 * holds the engine root's state flag set. Nothing is remembered between calls; lasting effects
 * land on the objects passed in, their hierarchy, the random sequence and the log.
 */
#include "minigames/framework/PieceMoves.h"

#include "core/engine/ILorq.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Widget.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/IMinigame.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Orvex {

bool SavedIndexWithin(int64_t index, int64_t count, const std::string& owner, const char* field) {
    // A count of zero or less lets no index through, so an empty board refuses even index 0. The
    // log line shows a negative count as 0.
    if (index >= 0 && index < count)
        return true;
    LogWarning("%s: \"%s\" %lld is outside the board's %lld places; not used", owner.c_str(), field,
               static_cast<long long>(index), static_cast<long long>(std::max<int64_t>(count, 0)));
    return false;
}

bool CellFloatFits(float value) {
    // The finite test turns away NaN and both infinities. The limit, 1048576, is a power of two
    // and so exact as a float, and it is itself accepted.
    return std::isfinite(value) && std::fabs(value) <= static_cast<float>(kMaxCellReach);
}

bool CellFloatFits(float value, const std::string& owner, const char* field) {
    if (CellFloatFits(value))
        return true;
    LogWarning("%s: \"%s\" %g is no cell of a board; not used", owner.c_str(), field, static_cast<double>(value));
    return false;
}

// Moves the point by the share distance / remaining of the way left. From (0, 0) towards (30, 40)
// with distance 10, remaining is 50 and the share 0.2, so the point goes to (6, 8).
bool GlideTowards(vec2& point, const vec2& target, float distance) {
    const vec2 way{target.x - point.x, target.y - point.y};
    const float remaining = way.Length();
    // Landing on the target here prevents an overshoot. For a distance of zero or more it also
    // catches a point already on its target, which would otherwise divide by zero below.
    if (remaining <= distance) {
        point = target;
        return true;
    }
    const float part = distance / remaining;
    point = vec2{point.x + way.x * part, point.y + way.y * part};
    return false;
}

void ShuffleByPairDraws(size_t n, uint32_t steps, const std::function<void(size_t, size_t)>& exchange) {
    if (n == 0)
        return;
    for (uint32_t step = 0; step < steps; ++step) {
        // Separate statements fix the order of the two draws. Both are taken even when they agree,
        // so a shuffle consumes 2 x steps random numbers whatever comes out; with n = 1 they are
        // consumed and nothing is exchanged.
        const size_t i = static_cast<size_t>(OrvexRand()) % n;
        const size_t j = static_cast<size_t>(OrvexRand()) % n;
        if (i != j)
            exchange(i, j);
    }
}

bool PassesPieceClickGate(const IMinigame* board, int32_t kind) {
    return board && board->IsActive() && !board->IsInHoMode() && (kind == CLICK_LEFT || kind == CLICK_TOUCH);
}

bool IsEngineCursorShown() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    return !cursor || cursor->GetCurrentState().enabled != 0;
}

std::shared_ptr<ICursor> GetEngineCursor() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// The raw pointer carries no share in the manager, and the local shared_ptr ends on return. The
// caller may use the filter only while something else keeps it alive.
CActiveWidgetsFilter* GetEngineWidgetsFilter() {
    std::shared_ptr<CWidgetsInputManager> manager = CNewInput::GetEngineWidgetsInputManager();
    return manager ? &manager->GetFilter() : nullptr;
}

bool PassesPieceClickGate(const IMinigame* board, int32_t kind, const SPieceClickTests& tests) {
    // The cursor is looked up only when the basic gate passes and the test was asked for.
    return PassesPieceClickGate(board, kind) && (!tests.cursorShown || IsEngineCursorShown()) && tests.pieceIdle;
}

namespace {

// The engine root's state flag set for the scope, then given back.
class CStateFlagScope {
public:
    CStateFlagScope() : m_root(GetEngineInterface()) {
        if (!m_root)
            return;
        // The old value is read before the flag is set, which lets scopes nest: inside
        // CreateGridPiece the inner scope gives back true, and the outer one gives back what stood
        // before.
        m_previous = m_root->GetStateFlag();
        m_root->SetStateFlag(true);
    }
    ~CStateFlagScope() {
        if (m_root)
            m_root->SetStateFlag(m_previous);
    }
    // A copy would give the flag back a second time, possibly after someone else had changed it.
    CStateFlagScope(const CStateFlagScope&) = delete;
    CStateFlagScope& operator=(const CStateFlagScope&) = delete;

private:
    // Kept from construction, so the flag goes back to the same root it was taken from; null makes
    // the scope do nothing.
    ILorq* m_root;
    bool m_previous = false;
};

} // namespace

std::shared_ptr<CHierarchyObject> CreateGeneratedGroup(const std::shared_ptr<CHierarchyObject>& parent,
                                                       const std::string& className, const std::string& name) {
    std::shared_ptr<IHierarchy> hierarchy = parent ? parent->GetHierarchy() : nullptr;
    if (!hierarchy)
        return nullptr;
    CStateFlagScope scope;
    return std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->CreateNamedObject(name, className, parent));
}

std::shared_ptr<CHierarchyObject2D> CreateNamedChild(const std::shared_ptr<CHierarchyObject>& parent,
                                                     const std::string& className, const std::string& name) {
    return std::dynamic_pointer_cast<CHierarchyObject2D>(CreateGeneratedGroup(parent, className, name));
}

std::shared_ptr<CHierarchyObject2D> CreateGridPiece(const std::shared_ptr<CHierarchyObject>& board,
                                                    const std::string& className, const std::string& prefix,
                                                    uint32_t column, uint32_t row, const vec2& size) {
    // This outer scope keeps the flag set through the size, position and pivot calls too. In
    // CreateGeneratedPiece those setters run after the flag has been given back.
    CStateFlagScope scope;
    const std::string name = prefix + std::to_string(column) + " " + std::to_string(row);
    auto piece = CreateNamedChild(board, className, name);
    if (piece) {
        piece->SetWidth(size.x);
        piece->SetHeight(size.y);
        // Column 3, row 2 with a size of 50 x 40 gives (150, 80).
        piece->SetPosition(vec2{static_cast<float>(column) * size.x, static_cast<float>(row) * size.y});
        piece->SetPivotInCenter(true);
    }
    return piece;
}

void DeleteGridPiece(const std::shared_ptr<CHierarchyObject>& piece) {
    // A missing piece, or one in no hierarchy, casts to null and nothing happens.
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(piece ? piece->GetHierarchy() : nullptr))
        hierarchy->DeleteObject(piece);
}

void DeleteGeneratedGroups(const std::shared_ptr<CHierarchyObject>& parent, const std::vector<std::string>& names) {
    if (!parent)
        return;
    for (const std::string& name : names) {
        // Each entry of the list deletes at most one child, the first that bears the name. Leaving
        // the loop at once means the walk does not go on with indices the deletion may have
        // shifted; the next name starts again from child 0.
        for (int i = 0; i < parent->GetChildCount(); ++i) {
            std::shared_ptr<IHierarchyObject> child = parent->GetChild(i);
            if (child && child->GetName() == name) {
                DeleteGridPiece(std::dynamic_pointer_cast<CHierarchyObject>(child));
                break;
            }
        }
    }
}

std::shared_ptr<CHierarchyObject2D> CreateGeneratedPiece(const std::shared_ptr<CHierarchyObject>& parent,
                                                         const std::string& className, const std::string& name,
                                                         const vec2& size, const vec2& position) {
    auto piece = CreateNamedChild(parent, className, name);
    if (piece) {
        piece->SetWidth(size.x);
        piece->SetHeight(size.y);
        piece->SetPosition(position);
    }
    return piece;
}

// Works out the cell from the old measures, then places the piece by the new ones. With width 50,
// pivot 25 and position 175 the column is floor(150 / 50) = 3; at width 80 and pivot 40 the piece
// goes to 3 x 80 + 40 = 280.
void ResizeKeepingGridCell(CHierarchyObject2D& piece, const vec2& size) {
    // Size, pivot and position must be read before the setters below, since the cell can only be
    // found from the old values.
    const vec2 oldSize{piece.GetWidth(), piece.GetHeight()};
    const vec2 pivot = piece.GetPivot();
    const vec2 at = piece.GetPosition();
    // An old size of zero has no cells to count, so the piece is taken to be in cell 0 instead of
    // dividing by zero.
    const float column = oldSize.x != 0.0f ? std::floor((at.x - pivot.x) / oldSize.x) : 0.0f;
    const float row = oldSize.y != 0.0f ? std::floor((at.y - pivot.y) / oldSize.y) : 0.0f;
    piece.SetWidth(size.x);
    piece.SetHeight(size.y);
    // Read again because the pivot may have changed with the size.
    const vec2 newPivot = piece.GetPivot();
    piece.SetPosition(vec2{column * size.x + newPivot.x, row * size.y + newPivot.y});
}

std::shared_ptr<IGfxRenderer> GetEditorOverlayRenderer(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return nullptr;
    ILorq* root = GetEngineInterface();
    return root ? root->GetGfxRenderer() : nullptr;
}

void DrawPivotLoop(IGfxRenderer& renderer, CHierarchyObject2D& object, const vec2& radii, int32_t segments,
                   const color& colour) {
    std::vector<vec2> points;
    if (segments <= 0) {
        // The first corner is repeated at the end to close the loop; a negative segment count also
        // takes this branch.
        points = {vec2{-radii.x, -radii.y}, vec2{radii.x, -radii.y}, vec2{radii.x, radii.y}, vec2{-radii.x, radii.y},
                  vec2{-radii.x, -radii.y}};
    } else {
        // The last step, k = segments, comes back to the starting angle and closes the loop: 4
        // segments give 5 points and 4 lines.
        for (int32_t k = 0; k <= segments; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / segments;
            points.push_back(
                vec2{static_cast<float>(radii.x * std::cos(angle)), static_cast<float>(radii.y * std::sin(angle))});
        }
    }
    // Both branches leave at least two points, so front() has a value to read.
    vec2 previous = object.LocalToWorld(points.front(), false);
    for (size_t i = 1; i < points.size(); ++i) {
        const vec2 next = object.LocalToWorld(points[i], false);
        renderer.AddDebugLine(previous, next, colour);
        previous = next;
    }
}

} // namespace Orvex
