/*
 * Gives the Sokoban pieces their layouts, coordinates, activity and attacks. A piece parses its
 * layout, takes its initial coordinate and registers with the board; a later edit of layout or
 * coordinate makes the board reset its objects. Traps run a longer cycle: a trigger stores a cell,
 * an attack searches the line towards that cell for a target, an optional effect flies there, and
 * the strike deactivates the target unless it is immune. A triggered trap ignores further triggers
 * until the current one ends.
 */
#include "minigames/paths/SokobanBoard.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Property.h"
#include "effects/ParticleEffect2D.h"
#include "minigames/framework/MinigameEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace SokobanPiecesFile {
namespace {

// Filled by the Ref calls during class registration and compared in OnPropertyChanged, so an
// edited field is recognised without comparing its name.
FieldRef s_objectLayoutField;
FieldRef s_initialXField;
FieldRef s_initialYField;
FieldRef s_initiallyActiveField;
FieldRef s_trapLayoutField;

} // namespace
} // namespace SokobanPiecesFile

const char* const CSokobanObject::kDefaultLayout =
    "O\\n\\n; Legend:\\n;   O - Pivot\\n;   X - Influence field\\n;   <space> - Empty space\\n;\\n"
    "; Use ; at the beginning of the line for comments.\\n;\\n; Pivot is used to express position of the object.\\n;\\n";

const char* const CSokobanTrap::kDefaultTrapLayout =
    "; Example trap:\\n\\n   X\\n  XOX\\n   X\\n\\n; Legend:\\n;   O - Pivot\\n;   X - Influence field\\n;\\n"
    "; Use ; at the beginning of the line for comments.\\n;\\n; Pivot is used to express position of the trap.\\n;\\n";

ORVEX_REGISTER_CLASS(CSokobanObject, CLASSFLAG_NOT_LISTED) {
    using C = CSokobanObject;
    namespace F = SokobanPiecesFile;
    b.Field("Initial coordinate (X)", &C::m_initialX)
        .Desc("Column of the pivot cell after a reset.")
        .Ref(F::s_initialXField);
    b.Field("Initial coordinate (Y)", &C::m_initialY)
        .Desc("Row of the pivot cell after a reset.")
        .Ref(F::s_initialYField);
    b.Field("Object Layout", &C::m_objectLayout)
        .Desc("Cells the piece covers: O its pivot, X further cells; ; starts a comment line.")
        .Ref(F::s_objectLayoutField);
    b.Field("Is Initially Active", &C::m_initiallyActive).Ref(F::s_initiallyActiveField);
    b.Field("Is Movable", &C::m_movable).Desc("The piece can be pushed and can trigger traps.");
    b.Field("Is Immune", &C::m_immune).Desc("An attack does not deactivate the piece.");
    b.Field("Is Blocker", &C::m_blocker).Desc("The piece stops a trap's line of attack and can be its target.");
    b.Field("Show While Activating", &C::m_showWhileActivating);
    b.Field("Show Duration", &C::m_showDuration);
    b.Field("Hide While Deactivating", &C::m_hideWhileDeactivating);
    b.Field("Hide Duration", &C::m_hideDuration);
    DeclareBoardEvents(b, {"OnPushBegin", "OnPushEnd", "OnActivate", "OnDeactivate", "OnAttacked"});
    b.Method("Activate", &C::Activate);
    b.Method("Deactivate", &C::Deactivate);
}

ORVEX_REGISTER_CLASS(CSokobanPlayer, 0) { DeclareBoardEvents(b, {"OnMoveBegin", "OnMoveEnd", "OnEscape"}); }

ORVEX_REGISTER_CLASS(CSokobanBlock, 0) {}

ORVEX_REGISTER_CLASS(CSokobanCell, 0) {
    using C = CSokobanCell;
    b.Field("Is Final", &C::m_final).Desc("The player walks to this cell once the board is solved.");
    b.Field("Is Player Target", &C::m_playerTarget).Desc("The player must stand on a cell of this kind.");
    b.Field("Is Block Target", &C::m_blockTarget).Desc("A block must stand on this cell.");
    b.Field("Is Protected", &C::m_protected).Desc("The player cannot choose this cell in a gesture.");
}

ORVEX_REGISTER_CLASS(CSokobanTrap, 0) {
    using C = CSokobanTrap;
    namespace F = SokobanPiecesFile;
    b.Field("Trap Layout", &C::m_trapLayout)
        .Desc("Attack zone around the trap's pivot: O the pivot, X zone cells; ; starts a comment line.")
        .Ref(F::s_trapLayoutField);
    b.Field("Attack Particle Effect", &C::m_attackEffect).Desc("Effect that flies from the trap to its target.");
    b.Field("Attack Speed", &C::m_attackSpeed).Desc("Speed of the attack's flight in cells per second.");
    DeclareBoardEvents(b, {"OnTriggerBegin", "OnTriggerEnd", "OnAttackBegin", "OnAttackEnd", "OnScarePlayer"});
    // Registered under the same constant that Attack passes to ConnectTrigger; the two must stay
    // equal for the end of a flight to reach the trap.
    b.Method(C::kFlightEndMethod, &C::OnAttactEffectFlightEnd);
}

// --- the piece -----------------------------------------------------------------------------------------

CSokobanObject::CSokobanObject() : m_objectLayout(kDefaultLayout) {}

CSokobanObject::~CSokobanObject() = default;

// The set is rebuilt from the offsets whether or not parsing succeeded, so the list and the lookup
// set stay in step.
bool CSokobanObject::ParseLayout() {
    const bool parsed = ParsePivotShape(m_objectLayout, ';', EShapeRows::kEveryLine, m_offsets, GetName());
    m_offsetSet.Assign(m_offsets);
    return parsed;
}

// An index, when there is one, is told the old coordinate after the new one is stored. The cast
// holds only as long as m_indexedBy is set on cells and on no other kind of piece.
void CSokobanObject::SetCoordinate(const SCellOffset& at) {
    if (at == m_current)
        return;
    const SCellOffset from = m_current;
    m_current = at;
    if (m_indexedBy)
        m_indexedBy->CellMoved(static_cast<CSokobanCell&>(*this), from);
}

// Layout and coordinate are set before registration, so the board receives a piece that already
// knows its place.
void CSokobanObject::Initialize() {
    MarkJoined();
    ParseLayout();
    SetCoordinate(GetInitialCoordinate());
    RegisterWithBoard();
}

void CSokobanObject::RegisterWithBoard() {
    if (std::shared_ptr<CSokobanBoard> board = FindBoard())
        board->RegisterObject(SceneCast<CSokobanObject>(GetSelfObject()));
}

void CSokobanObject::UnregisterFromBoard() {
    if (std::shared_ptr<CSokobanBoard> board = FindBoard())
        board->UnregisterObject(SceneCast<CSokobanObject>(GetSelfObject()));
}

void CSokobanObject::NotifyBoard() {
    if (std::shared_ptr<CSokobanBoard> board = FindBoard())
        board->ResetObjects();
}

// A layout that fails to parse leaves the piece with no offsets at all rather than with partial
// ones. The board is reset in both cases.
void CSokobanObject::ReloadLayout() {
    if (!ParseLayout()) {
        m_offsets.clear();
        m_offsetSet.Assign(m_offsets);
    }
    NotifyBoard();
}

// Besides moving the piece this restores its stored rotation and a scale of 1. The stored position
// is what walks and attack flights measure from, so it must be the resting place and not a point
// in mid-movement.
void CSokobanObject::Place(const vec2& position) {
    m_storedPosition = position;
    SetPosition(position);
    SetRotation(m_storedRotation);
    SetScale(vec2{1.0f, 1.0f});
}

void CSokobanObject::SetStoredRotation(float radians) {
    m_storedRotation = radians;
    SetRotation(radians);
}

// Asks the board's traps in turn and stops at the first active one that reaches the pivot cell.
// Walk planning calls this on cells, so the answer depends on where blockers stand at that moment.
bool CSokobanObject::IsUnderAttack() const {
    std::shared_ptr<CSokobanBoard> board = FindBoard();
    if (!board)
        return false;
    for (const std::shared_ptr<CSokobanTrap>& trap : board->GetTraps())
        if (trap->IsActiveOnBoard() && trap->CanAttackCell(m_current))
            return true;
    return false;
}

// Declared for every piece, but only a trap can answer true. The offset is taken from the trap's
// pivot, and cells the trap itself covers are excluded even when its zone lists them.
bool CSokobanObject::CanAttackCell(const SCellOffset& at) const {
    const auto* trap = dynamic_cast<const CSokobanTrap*>(this);
    if (!trap)
        return false;
    const SCellOffset d{at.x - m_current.x, at.y - m_current.y};
    if (m_offsetSet.Contains(d) || !trap->ZoneHas(d))
        return false;
    std::shared_ptr<CSokobanBoard> board = FindBoard();
    // Only cells straight along a row or column get the line-of-sight test. A zone cell at (1, 2)
    // counts as attacked whatever stands between.
    if (!board || (d.x != 0 && d.y != 0) || (d.x == 0 && d.y == 0))
        return true;
    const int32_t reach = std::max(std::abs(d.x), std::abs(d.y));
    const SCellOffset step{d.x / reach, d.y / reach};
    // For an offset of (3, 0) the reach is 3 and the step (1, 0), so the cells at 1 and 2 are
    // tested. The far cell is left out, which lets a blocker standing there be attacked itself. A
    // gap without a cell does not block.
    for (int32_t k = 1; k < reach; ++k) {
        const CSokobanCell* cell = board->CellAt(m_current.x + k * step.x, m_current.y + k * step.y);
        if (cell && cell->GetOccupant() && cell->GetOccupant()->m_blocker)
            return false;
    }
    return true;
}

// Events fire only on a real change. The flag is stored before the board and the handlers run, so
// they already see the new state.
void CSokobanObject::SetActive(bool active) {
    if (active == m_active)
        return;
    m_active = active;
    if (std::shared_ptr<CSokobanBoard> board = FindBoard())
        board->OnObjectActivityChanged(SceneCast<CSokobanObject>(GetSelfObject()));
    if (active) {
        FireBoardEvent(*this, "OnActivate");
        if (m_showWhileActivating) {
            // Ends a fade still in progress so that it does not compete with the new one. A
            // duration of zero or less switches visibility at once.
            StopFade();
            if (m_showDuration > 0.0f)
                FadeIn(m_showDuration);
            else
                Show();
        }
        return;
    }
    FireBoardEvent(*this, "OnDeactivate");
    if (m_hideWhileDeactivating) {
        StopFade();
        if (m_hideDuration > 0.0f)
            FadeOut(m_hideDuration);
        else
            Hide();
    }
}

// Sets the flag directly, unlike SetActive: no event fires, the board is not notified and
// visibility changes without a fade.
void CSokobanObject::ResetActivity() {
    m_active = m_initiallyActive;
    if (m_active && m_showWhileActivating) {
        StopFade();
        Show();
    } else if (!m_active && !m_showWhileActivating) {
        StopFade();
        Hide();
    }
}

void CSokobanObject::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    using namespace SokobanPiecesFile;
    TBoardPiece<CSokobanBoard>::OnPropertyChanged(property);
    if (!property)
        return;
    const std::shared_ptr<CClassField> field = property->GetField();
    if (s_objectLayoutField.Matches(field))
        ReloadLayout();
    else if (s_initiallyActiveField.Matches(field))
        m_active = m_initiallyActive;
    else if (s_initialXField.Matches(field) || s_initialYField.Matches(field))
        NotifyBoard();
}

// --- player, block, cell -------------------------------------------------------------------------------

CSokobanPlayer::CSokobanPlayer() = default;
CSokobanPlayer::~CSokobanPlayer() = default;

CSokobanBlock::CSokobanBlock() = default;
CSokobanBlock::~CSokobanBlock() = default;

void CSokobanBlock::JoinCreated() {
    Initialize();
    m_movable = false;
}

CSokobanCell::CSokobanCell() = default;
CSokobanCell::~CSokobanCell() = default;

void CSokobanCell::JoinCreated() {
    Initialize();
    m_movable = false;
}

bool CSokobanCell::HasMovableOccupant() const { return m_occupant && m_occupant->m_movable; }

bool CSokobanCell::HasOccupantOfKind(int32_t kind) const { return m_occupant && m_occupant->GetKind() == kind; }

// The sum of both distances must be exactly 1, so a diagonal cell (1 + 1 = 2) and the cell itself
// (0) are not neighbours.
bool CSokobanCell::IsNeighbourOf(const CSokobanCell& other) const {
    return std::abs(m_current.x - other.m_current.x) + std::abs(m_current.y - other.m_current.y) == 1;
}

// --- the trap ------------------------------------------------------------------------------------------

CSokobanTrap::CSokobanTrap() : m_trapLayout(kDefaultTrapLayout) {}

CSokobanTrap::~CSokobanTrap() = default;

// The base step registers the trap before its zone is parsed; the reload then resets the board's
// objects once the zone is known.
void CSokobanTrap::Initialize() {
    CSokobanObject::Initialize();
    ReloadTrapLayout();
}

// A failed parse empties the zone, and the set is assigned after that so both agree.
void CSokobanTrap::ReloadTrapLayout() {
    if (!ParsePivotShape(m_trapLayout, ';', EShapeRows::kKeptLines, m_zone, GetName()))
        m_zone.clear();
    m_zoneSet.Assign(m_zone);
    NotifyBoard();
}

void CSokobanTrap::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CSokobanObject::OnPropertyChanged(property);
    if (property && SokobanPiecesFile::s_trapLayoutField.Matches(property->GetField()))
        ReloadTrapLayout();
}

// A cell whose occupant cannot be moved does not trigger the trap. A null or empty cell does, but
// Attack then finds nothing to hit and ends the trigger.
void CSokobanTrap::TriggerBegin(const std::shared_ptr<CSokobanCell>& cell) {
    if (m_triggered || (cell && cell->GetOccupant() && !cell->GetOccupant()->m_movable))
        return;
    m_triggered = true;
    m_triggerCell = cell;
    FireBoardEvent(*this, "OnTriggerBegin");
}

void CSokobanTrap::TriggerEnd() {
    if (!m_triggered)
        return;
    m_triggered = false;
    m_triggerCell.reset();
    FireBoardEvent(*this, "OnTriggerEnd");
}

// The target is moved out first, so m_target is already empty when handlers run and a repeated
// call cannot hit it twice. An immune target is still told of the attack. The end events fire even
// without a target.
void CSokobanTrap::Strike() {
    if (std::shared_ptr<CSokobanObject> target = std::move(m_target)) {
        target->FireAttacked();
        if (!target->m_immune)
            target->Deactivate();
    }
    FireBoardEvent(*this, "OnAttackEnd");
    TriggerEnd();
}

void CSokobanTrap::Attack() {
    if (!m_triggered)
        return;
    std::shared_ptr<CSokobanBoard> board = FindBoard();
    std::shared_ptr<CSokobanCell> trigger = m_triggerCell;
    const SCellOffset d =
        trigger ? SCellOffset{trigger->GetCoordinate().x - m_current.x, trigger->GetCoordinate().y - m_current.y}
                : SCellOffset{};
    // Integer division yields a unit step only on a straight line: (3, 0) gives n = 3 and (1, 0),
    // while (2, 1) also gives n = 3 but (0, 0), which means no target.
    const int32_t n = std::abs(d.x) + std::abs(d.y);
    const SCellOffset s = n != 0 ? SCellOffset{d.x / n, d.y / n} : SCellOffset{};
    std::shared_ptr<CSokobanObject> target;
    int32_t steps = 0;
    if (board && n != 0 && (s.x != 0 || s.y != 0) && board->GetCell(m_current)) {
        // Walks outwards from the trap until the cells run out or a blocker appears. The target is
        // therefore the first blocker on the line, which may stand before or beyond the trigger
        // cell.
        for (int32_t k = 1;; ++k) {
            std::shared_ptr<CSokobanCell> cell = board->GetCell(m_current.x + k * s.x, m_current.y + k * s.y);
            if (!cell)
                break;
            if (cell->GetOccupant() && cell->GetOccupant()->m_blocker) {
                target = cell->GetOccupant();
                steps = k;
                break;
            }
        }
    }
    // The trigger cell must still be occupied; if the piece that set off the trap has gone, the
    // trigger ends without an attack.
    if (!target || !trigger || !trigger->GetOccupant() || target.get() == this) {
        TriggerEnd();
        return;
    }
    m_target = target;
    FireBoardEvent(*this, "OnAttackBegin");
    // Without an effect there is no flight to wait for, so the strike lands immediately.
    std::shared_ptr<CParticleEffect2D> copy = InstantiateParticleEffect(m_attackEffect.lock(), GetSelfObject());
    if (!copy) {
        Strike();
        return;
    }
    copy->ConnectTrigger("OnFlightFinished", GetSelfObject(), kFlightEndMethod);
    // Counted before the flight starts, because the end handler decrements it and may run inside
    // this call.
    ++m_flights;
    copy->Play();
    vec2 v{trigger->GetStoredPosition().x - m_storedPosition.x, trigger->GetStoredPosition().y - m_storedPosition.y};
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    if (length > 0.0f)
        v = vec2{v.x / length, v.y / length};
    const STextBoardGrid& grid = board->GetGrid();
    const float a = std::fabs(v.y * grid.cellHeight + v.x * grid.cellWidth);
    const float k = static_cast<float>(steps);
    // The number of steps cancels out, so the speed does not depend on distance. With cells 64
    // wide, 3 steps along x and an attack speed of 2, the flight covers 192 units at 3 * 64 * 2 /
    // 3 = 128 per second.
    const float speed = (std::fabs(k * static_cast<float>(s.y)) * grid.cellHeight +
                         std::fabs(k * static_cast<float>(s.x)) * grid.cellWidth) *
                        m_attackSpeed / k;
    // If the flight does not start, its finish is reported by hand so that the attack does not
    // stay pending.
    if (!copy->StartFlight(vec2{}, vec2{v.x * a * k, v.y * a * k}, speed, false, 1))
        copy->OnFlightFinished();
}

void CSokobanTrap::OnAttactEffectFlightEnd(const SEventCallInfo& info) {
    --m_flights;
    if (auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(info.sender)) {
        effect->SetAutoDelete(true);
        effect->StopEmitters();
    }
    // The strike waits until no flight is left, and the count is kept from going below zero.
    if (m_flights <= 0) {
        m_flights = 0;
        Strike();
    }
}

} // namespace Orvex
