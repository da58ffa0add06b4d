/*
 * Runs a puzzle of crossing rings of typed pieces, where turning one ring hands its types to the
 * slots it shares with the others. A drag moves a circle's target angle; Update lets the displayed
 * angle follow and, after a whole step, calls Shift, which rotates types and pictures together and
 * has the game copy the types across the crossings. Circles need the game for textures and
 * crossings, so SetUpCircles links, sizes and builds them before shared types are matched. When a
 * turn has ended, the game tests whether the circles are solved. In the editor the same crossings
 * drive the wireframe and the excluded slots.
 */
#include "minigames/gears/IntersectingCircles.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Random.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/ShuffleWhileSolved.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace IntersectingCirclesFile {
namespace {

constexpr int32_t kPieceBlendMode = 2;
// The slots closer than this share a point (in world lengths of one local
// unit of the first circle).
constexpr float kSharedSlotUnits = 2.0f;
// Crossings are looked for only with pieces larger than this.
constexpr float kMinPieceRadius = 0.1f;
const color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const color kRed{1.0f, 0.0f, 0.0f, 1.0f};

// Bound to their fields by the Ref calls in the registrations below, so that a change notice can
// name a field and OnPropertyChanged can recognise one without its display name.
FieldRef s_circleRadiusField;
FieldRef s_excludedPiecesField;
FieldRef s_startingPieceTypesField;
FieldRef s_numberOfPiecesField;
FieldRef s_pieceTypeField;
FieldRef s_pieceRadiusField;

float Distance(const vec2& a, const vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The angle of a local point as the drag measures it.
float DragAngle(const vec2& p) {
    // The result runs from -270 to 90 degrees: (1, 1) gives 45 and (-1, 1) gives -45 - 180 = -225.
    // It is continuous except across the positive y axis, where it jumps by a full turn;
    // DoDragUpdate drops steps above kMaxDragStep. The branch for x = 0 keeps the division away
    // from zero, and the centre itself counts as -90 degrees.
    float angle = p.x != 0.0f ? std::atan(p.y / p.x) : (p.y > 0.0f ? Angles::kPi / 2.0f : -Angles::kPi / 2.0f);
    if (p.x < 0.0f)
        angle -= Angles::kPi;
    return angle;
}

// The circle's type at the slot; 0 past its slots.
int32_t TypeAt(const CCirclesMinigameElement& circle, int32_t slot) {
    const std::deque<int32_t>& types = circle.GetSlotTypes();
    return slot >= 0 && static_cast<size_t>(slot) < types.size() ? types[static_cast<size_t>(slot)] : 0;
}

} // namespace
} // namespace IntersectingCirclesFile

namespace ICF = IntersectingCirclesFile;

ORVEX_REGISTER_CLASS(CCirclesMinigameElement, 0) {
    using C = CCirclesMinigameElement;
    b.Field("Number of pieces", &C::m_numberOfPieces).Ref(ICF::s_numberOfPiecesField);
    b.Field("Circle Radius", &C::m_circleRadius).Ref(ICF::s_circleRadiusField);
    b.Field("Excluded Pieces", &C::m_excludedPieces).Ref(ICF::s_excludedPiecesField);
    b.Field("PieceType", &C::m_pieceType).Ref(ICF::s_pieceTypeField);
    b.Field("Starting Piece Types", &C::m_startingPieceTypes).Ref(ICF::s_startingPieceTypesField);
    b.Field("Played Piece Types", &C::m_playedPieceTypes).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CIntersectingCirclesMinigame, 0) {
    using C = CIntersectingCirclesMinigame;
    b.Field("Piece Radius", &C::m_pieceRadius).Ref(ICF::s_pieceRadiusField);
    b.Field("Randomize On Start", &C::m_randomizeOnStart);
    b.Field("Show Textures/Wireframe", &C::m_showTextures);
    b.Field("Move Sound", &C::m_moveSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Piece Type Textures", &C::m_pieceTypeTextures).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Connected Elements", &C::m_connectedElements);
}

// --- the circle ------------------------------------------------------------------------------------

CCirclesMinigameElement::CCirclesMinigameElement() = default;

CCirclesMinigameElement::~CCirclesMinigameElement() = default;

// A circle without a hierarchy counts as being in the game, not in the editor.
bool CCirclesMinigameElement::InEditor() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// The gate in front of building, turning, hit testing and drawing: it keeps zero pieces, a count
// above kMaxPieces and a zero, negative or non-finite radius out of the divisions and loops there.
bool CCirclesMinigameElement::HasValidShape() const {
    return m_numberOfPieces > 0 && m_numberOfPieces <= kMaxPieces && std::isfinite(m_circleRadius) &&
           m_circleRadius > 0.0f;
}

// The angle between neighbouring slots, 45 degrees with 8 pieces. Without pieces it is a full
// turn, so callers may still divide by it.
float CCirclesMinigameElement::Step() const {
    return m_numberOfPieces > 0 ? Angles::kTurn / static_cast<float>(m_numberOfPieces) : Angles::kTurn;
}

// Angle 0 lies at (0, -r) and a quarter turn at (r, 0). The angle grows in the same sense as
// DragAngle, only counted from another axis, which is why differences of drag angles can be added
// to the target angle unchanged.
vec2 CCirclesMinigameElement::PointAtAngle(float angle) const {
    const float r = GetCircleRadius();
    return vec2{r * std::sin(angle), -r * std::cos(angle)};
}

vec2 CCirclesMinigameElement::Lerp(const vec2& a, const vec2& b, float t) const {
    return vec2{a.x * (1.0f - t) + b.x * t, a.y * (1.0f - t) + b.y * t};
}

// The cache is checked by its number of slots alone. After a change of the radius with the same
// count, a caller has to pass recompute to get the new positions. The returned reference is to the
// cache, whose content the next recomputation replaces.
const std::vector<vec2>& CCirclesMinigameElement::GetSlotPositions(bool recompute) {
    const uint32_t n = std::min(m_numberOfPieces, kMaxPieces);
    if (!recompute && m_slotCache.size() == n)
        return m_slotCache;
    m_slotCache.clear();
    for (uint32_t i = 0; i < n; ++i)
        m_slotCache.push_back(PointAtAngle(static_cast<float>(i) * Step()));
    return m_slotCache;
}

vec2 CCirclesMinigameElement::GetSlotPosition(uint32_t index, bool compute) {
    if (m_numberOfPieces == 0)
        return vec2{};
    // Numbers past the last slot wrap round the circle: with 8 pieces, index 9 means slot 1.
    index %= m_numberOfPieces;
    if (compute)
        return PointAtAngle(static_cast<float>(index) * Step());
    const std::vector<vec2>& slots = GetSlotPositions(false);
    return index < slots.size() ? slots[index] : vec2{};
}

std::vector<int32_t> CCirclesMinigameElement::ValidExcluded() const {
    std::vector<int32_t> valid;
    for (int32_t slot : m_excludedPieces)
        if (slot >= 0 && static_cast<uint32_t>(slot) < m_numberOfPieces)
            valid.push_back(slot);
    return valid;
}

// The notice names the circle radius because the least radius and the panel's side, which
// OnPropertyChanged works out in the editor, depend on the piece radius too.
void CCirclesMinigameElement::SetPieceRadius(float radius) {
    m_pieceRadius = radius;
    for (const std::shared_ptr<IGfxObject2D>& image : m_images)
        if (IGfxImage2D* picture = DrawableViewOf(image.get(), &IGfxObject2D::AsImage2D))
            picture->SetSize(2.0f * radius, 2.0f * radius);
    NotifyPropertyChanged(ICF::s_circleRadiusField);
}

void CCirclesMinigameElement::PaintPiece(size_t slot, int32_t type) {
    if (slot >= m_images.size() || !m_images[slot])
        return;
    std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
    // A negative type turns into a very large unsigned number, lies past the texture list and so
    // gets an empty name, as does a circle without a game.
    if (IGfxImage2D* picture = DrawableViewOf(m_images[slot].get(), &IGfxObject2D::AsImage2D))
        picture->SetImage(game ? game->GetPieceTexture(static_cast<uint32_t>(type)) : std::string());
    m_images[slot]->SetColor(GetWorldColor());
}

// Builds once: m_built stops further calls, and whoever wants a rebuild clears it first. A circle
// without a game or with an invalid shape stays unbuilt, so a later call tries again.
void CCirclesMinigameElement::BuildPieces() {
    std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
    if (m_built || !game)
        return;
    if (!HasValidShape()) {
        LogWarning("Circle '%s': %u pieces on a radius of %g cannot be laid out; no pieces built", GetName().c_str(),
                   m_numberOfPieces, static_cast<double>(m_circleRadius));
        return;
    }
    for (const std::shared_ptr<IGfxObject2D>& image : m_images)
        if (image)
            RemoveGfxItem(image);
    m_images.clear();
    m_slotTypes.clear();
    // With randomizing on, a game outside the editor begins with each slot holding the circle's
    // own type, and Shuffle then mixes the circles by turns alone.
    const bool fromStart = !game->IsRandomizeOnStart() || InEditor();
    // Types noted during play take precedence over both other sources, but just when their number
    // equals the number of slots; a list of another length belongs to a different layout and is
    // ignored.
    const bool resumed = !InEditor() && m_playedPieceTypes.size() == m_numberOfPieces;
    for (uint32_t slot = 0; slot < m_numberOfPieces; ++slot) {
        std::shared_ptr<IGfxObject2D> image = CreateGfxImage();
        // A null picture is stored as well, so that index i means the same slot in m_images and
        // m_slotTypes; Shift relies on the two lists having equal length.
        m_images.push_back(image);
        int32_t type = m_pieceType;
        if (slot < m_startingPieceTypes.size()) {
            if (fromStart)
                type = m_startingPieceTypes[slot];
        } else {
            // Slots the authored list does not reach are filled in with the circle's own type, so
            // that RestoreStartingTypes later has an entry for them.
            m_startingPieceTypes.push_back(type);
        }
        if (resumed)
            type = m_playedPieceTypes[slot];
        m_slotTypes.push_back(type);
        if (!image)
            continue;
        image->SetBlendMode(ICF::kPieceBlendMode);
        if (IGfxImage2D* picture = DrawableViewOf(image.get(), &IGfxObject2D::AsImage2D))
            picture->SetSize(2.0f * m_pieceRadius, 2.0f * m_pieceRadius);
        PaintPiece(slot, type);
        image->SetVisible(true);
        image->SetTransform(nullptr);
    }
    // An excluded slot is one whose piece is shown by the crossing circle, so its picture here is
    // hidden while its type is still kept. Numbers outside the slots are reported and skipped
    // before they can index m_images.
    for (int32_t slot : m_excludedPieces) {
        if (slot < 0 || static_cast<uint32_t>(slot) >= m_numberOfPieces) {
            LogWarning("Circle '%s': excluded piece %d is not one of its %u slots; left out", GetName().c_str(), slot,
                       m_numberOfPieces);
            continue;
        }
        if (m_images[static_cast<size_t>(slot)])
            m_images[static_cast<size_t>(slot)]->SetVisible(false);
    }
    m_built = true;
    NotePlayedTypes();
    PlacePieces(m_displayedAngle);
}

// Keeps the copy from which BuildPieces resumes a game. Code that changes m_slotTypes has to end
// with this call, or a resumed game shows older types. In the editor nothing is noted, so that
// designing leaves no played state behind.
void CCirclesMinigameElement::NotePlayedTypes() {
    if (!InEditor())
        m_playedPieceTypes.assign(m_slotTypes.begin(), m_slotTypes.end());
}

// Changes this circle alone and does not pass the type on to crossing circles. PropagateFrom
// relies on that: it calls this on the others, and a copy back would never end. Slots out of range
// are ignored, which also covers circles not yet built.
void CCirclesMinigameElement::SetPieceType(int32_t slot, int32_t type) {
    if (slot < 0 || static_cast<size_t>(slot) >= m_slotTypes.size())
        return;
    m_slotTypes[static_cast<size_t>(slot)] = type;
    PaintPiece(static_cast<size_t>(slot), type);
    NotePlayedTypes();
}

// Positive k moves the pieces to higher slots, the last one going to slot 0: types 1 2 3 4 become
// 4 1 2 3 for k = 1 and 2 3 4 1 for k = -1. Pictures travel with their types, so nothing is
// repainted, but a hidden picture also takes its hidden state to the new slot. With k = 0 nothing
// moves, yet the types are still passed on to the crossing circles.
void CCirclesMinigameElement::Shift(int32_t k) {
    const int32_t steps = std::abs(k);
    if (!m_slotTypes.empty()) {
        for (int32_t i = 0; i < steps; ++i) {
            if (k < 1) {
                m_slotTypes.push_back(m_slotTypes.front());
                m_slotTypes.pop_front();
                m_images.push_back(m_images.front());
                m_images.pop_front();
            } else {
                m_slotTypes.push_front(m_slotTypes.back());
                m_slotTypes.pop_back();
                m_images.push_front(m_images.back());
                m_images.pop_back();
            }
        }
        NotePlayedTypes();
    }
    if (std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame())
        game->PropagateFrom(std::static_pointer_cast<CCirclesMinigameElement>(GetSelfObject()));
}

void CCirclesMinigameElement::AddExcludedPiece(int32_t slot) {
    if (std::find(m_excludedPieces.begin(), m_excludedPieces.end(), slot) != m_excludedPieces.end())
        return;
    m_excludedPieces.push_back(slot);
    NotifyPropertyChanged(ICF::s_excludedPiecesField);
}

// Drops exclusions that no longer lie on a crossing, and repeated entries, keeping the order of
// the rest. It needs the link to the game, which LinkElements sets just before.
void CCirclesMinigameElement::PruneExcludedPieces() {
    std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
    if (!game)
        return;
    const std::vector<SCircleConnection> connections =
        game->GetConnectionsOf(std::static_pointer_cast<CCirclesMinigameElement>(GetSelfObject()));
    std::vector<int32_t> kept;
    for (int32_t slot : m_excludedPieces) {
        const bool shared = std::any_of(connections.begin(), connections.end(),
                                        [&](const SCircleConnection& c) { return c.firstSlot == slot; });
        if (shared && std::find(kept.begin(), kept.end(), slot) == kept.end())
            kept.push_back(slot);
    }
    m_excludedPieces = kept;
    NotifyPropertyChanged(ICF::s_excludedPiecesField);
}

// Rounds the target to the nearest whole step, halves upwards: with steps of 45 degrees, 70 gives
// q = 1.56 and becomes 90, while -67.5 gives q = -1.5 and becomes -45. Without this the turn would
// come to rest between two slots.
void CCirclesMinigameElement::SnapAngle() {
    const float step = Step();
    const float q = m_targetAngle / step;
    const float whole = q - std::floor(q) >= 0.5f ? std::ceil(q) : std::floor(q);
    m_targetAngle = whole * step;
}

// The grabbed circle has to show its full ring while it turns, so its own excluded pieces come
// into view first and the pieces of the others at the shared slots are hidden after that.
// Otherwise two pictures would lie on one crossing, or none.
void CCirclesMinigameElement::OnGrab() {
    for (const std::shared_ptr<IGfxObject2D>& image : m_images)
        if (image)
            image->SetVisible(true);
    if (std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame())
        game->HideCoveredPieces(std::static_pointer_cast<CCirclesMinigameElement>(GetSelfObject()));
}

// Slots left out of the test are taken from both sides of the comparison. With 8 slots of which 2
// are excluded, 6 own pieces must remain: if one excluded slot holds a foreign type, 7 own pieces
// less the 1 in the other excluded slot still give 6.
bool CCirclesMinigameElement::IsSolved() const {
    // Excluded numbers outside the slots are left out; a slot listed twice
    // counts twice, as the designer wrote it.
    const std::vector<int32_t> excluded = ValidExcluded();
    long own = std::count(m_slotTypes.begin(), m_slotTypes.end(), m_pieceType);
    for (int32_t slot : excluded)
        if (static_cast<size_t>(slot) < m_slotTypes.size() && m_slotTypes[static_cast<size_t>(slot)] == m_pieceType)
            --own;
    return own == static_cast<long>(m_numberOfPieces) - static_cast<long>(excluded.size());
}

// Excluded slots are filled too. The types are written directly and noted once at the end, and
// passing them on is left to the caller.
void CCirclesMinigameElement::FillWithOwnType() {
    for (size_t slot = 0; slot < m_slotTypes.size(); ++slot) {
        m_slotTypes[slot] = m_pieceType;
        PaintPiece(slot, m_pieceType);
    }
    NotePlayedTypes();
}

// Goes through SetPieceType, so pictures and noted types follow. Slots beyond the shorter of the
// two lists keep what they have.
void CCirclesMinigameElement::RestoreStartingTypes() {
    for (size_t slot = 0; slot < m_slotTypes.size() && slot < m_startingPieceTypes.size(); ++slot)
        SetPieceType(static_cast<int32_t>(slot), m_startingPieceTypes[slot]);
}

// Asked again at each stage of a drag, so a game that finishes in the middle of one stops the
// turning at once.
bool CCirclesMinigameElement::AcceptsDrag() const {
    if (!m_built || !HasValidShape())
        return false;
    std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
    return !(game && game->IsFinished());
}

vec2 CCirclesMinigameElement::LocalPoint(const vec2& world) { return WorldToLocal(world, false); }

void CCirclesMinigameElement::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_DRAG); }

void CCirclesMinigameElement::DoDragStart(SDragGestureEventInfo& record) {
    if (!AcceptsDrag())
        return;
    m_lastDragPoint = LocalPoint(record.position);
    OnGrab();
}

void CCirclesMinigameElement::DoDragUpdate(SDragGestureEventInfo& record) {
    if (!AcceptsDrag())
        return;
    const vec2 point = LocalPoint(record.position);
    const float turn = ICF::DragAngle(point) - ICF::DragAngle(m_lastDragPoint);
    // A larger step, such as the full-turn jump of DragAngle, is left out, but the point is still
    // remembered, so the next update measures from the new place and the drag goes on without a
    // leap. Just the target moves here; Update makes the pieces follow.
    if (std::fabs(turn) <= kMaxDragStep)
        m_targetAngle += turn;
    m_lastDragPoint = point;
}

void CCirclesMinigameElement::DoDragEnd(SDragGestureEventInfo&) {
    if (AcceptsDrag())
        SnapAngle();
}

// In the game the circle is hit on its ring alone, which leaves the inside free for other widgets:
// with a radius of 100 and a piece radius of 20, distances between 80 and 120 count, the bounds
// themselves not. Gaps between pieces belong to the ring. The editor takes the whole panel.
bool CCirclesMinigameElement::HitTest(float x, float y) {
    if (InEditor())
        return CPanel::HitTest(x, y);
    if (!HasValidShape())
        return false;
    const vec2 local = WorldToLocal(vec2{x, y}, false);
    const float distance = std::hypot(local.x, local.y);
    const float radius = GetCircleRadius();
    return radius - m_pieceRadius < distance && distance < radius + m_pieceRadius;
}

// Expects a displayed angle within one step of zero; whole steps are already contained in the
// order of the lists.
void CCirclesMinigameElement::PlacePieces(float displayed) {
    const float step = Step();
    const vec2 pivot = GetPivot();
    const Matrix4 centre = Matrix4::Translation(-m_pieceRadius, -m_pieceRadius, 0.0f);
    const Matrix4 upright = Matrix4::RotationZ(-GetRotation());
    for (size_t o = 0; o < m_images.size(); ++o) {
        if (!m_images[o])
            continue;
        const vec2 at = PointAtAngle(displayed + step * static_cast<float>(o));
        const Matrix4 place = Matrix4::Translation(at.x + pivot.x, at.y + pivot.y, 0.0f);
        // Applied from left to right: the picture's middle comes to the origin, the panel's
        // rotation is taken back so that pieces stay upright, and then the piece moves to its
        // place. Rotating after the move would swing the piece round the pivot instead.
        const Matrix4 transform = centre * upright * place;
        m_images[o]->SetTransform(&transform);
    }
}

// Lets the displayed angle follow the target and turns a full step into a change of the lists.
// Both angles are counted from the current order of the lists, not from the start of the game.
void CCirclesMinigameElement::Update(float timeStep) {
    // The pieces' own turn takes the place of the panel's frame.
    if (InEditor() || !m_built || !HasValidShape())
        return;
    const float step = Step();
    const int sign = Angles::Sign(m_targetAngle - m_displayedAngle);
    // The angular speed falls as the radius grows, so the rim moves equally fast on all circles:
    // 200 degrees per second at radius 100, 100 degrees at radius 200, with timeStep in seconds.
    const float speed = Angles::DegreesToRadians(200.0f) / GetCircleRadius() * 100.0f;
    const float next = m_displayedAngle + speed * timeStep * static_cast<float>(sign);
    // Stops at the target instead of running past it. A target drawn back on the same side is also
    // taken over at once: with a target of 10 and 20 displayed, the next value of, say, 18 already
    // lies beyond 10. A target across zero is approached at normal speed.
    if ((m_targetAngle <= 0.0f && m_targetAngle > next) || (m_targetAngle >= 0.0f && m_targetAngle < next))
        m_displayedAngle = m_targetAngle;
    else
        m_displayedAngle = next;
    // Moving the lists by one and setting the angle to 0 leaves the picture as it was, since slot
    // 2 plus a full step is the place of slot 3. The target gives up the same step: with steps of
    // 45 degrees and a target of 90, the first shift leaves 45 and the second 0. At most one step
    // is taken per frame, so a long turn passes through its crossings one by one.
    if (std::fabs(m_displayedAngle) >= step) {
        Shift(sign > 0 ? 1 : -1);
        m_displayedAngle = 0.0f;
        m_targetAngle -= static_cast<float>(sign) * step;
        // Whole steps taken off one by one leave a rounding crumb: the last
        // step ends the turn exactly.
        if (std::fabs(m_targetAngle) < step * 1e-3f)
            m_targetAngle = 0.0f;
        std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
        // The test waits for the target to be used up, so a circle that merely passes through a
        // solved position on its way does not finish the game. Shift has already passed the types
        // on, so the crossing circles are up to date.
        if (game && m_targetAngle == 0.0f)
            game->CheckSolved();
        if (game)
            game->PlayMoveSound();
    }
    PlacePieces(m_displayedAngle);
}

// Draws the slot ring in green, each piece as a blue ten-sided outline, the slot number in red and
// a red cross where the slot is shared. The pictures are hidden first so they do not cover the
// lines.
void CCirclesMinigameElement::DrawWireframe() {
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer || !(GetCircleRadius() > 0.0f) || !HasValidShape())
        return;
    for (const std::shared_ptr<IGfxObject2D>& image : m_images)
        if (image)
            image->SetVisible(false);
    const std::vector<vec2> slots = GetSlotPositions(false);
    std::vector<SCircleConnection> connections;
    if (std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame())
        connections = game->GetConnectionsOf(std::static_pointer_cast<CCirclesMinigameElement>(GetSelfObject()));
    auto world = [&](const vec2& local) { return LocalToWorld(local, false); };
    for (size_t t = 0; t < slots.size(); ++t) {
        const vec2 at = slots[t];
        renderer->AddDebugLine(world(at), world(slots[(t + 1) % slots.size()]), ICF::kGreen);
        for (int k = 0; k < 10; ++k) {
            const float a0 = Angles::kTurn * static_cast<float>(k) / 10.0f;
            const float a1 = Angles::kTurn * static_cast<float>((k + 1) % 10) / 10.0f;
            renderer->AddDebugLine(
                world(vec2{at.x + m_pieceRadius * std::sin(a0), at.y + m_pieceRadius * std::cos(a0)}),
                world(vec2{at.x + m_pieceRadius * std::sin(a1), at.y + m_pieceRadius * std::cos(a1)}), ICF::kBlue);
        }
        const vec2 label = world(at);
        // The coordinates are clamped before the cast because converting a float outside the range
        // of uint16_t is undefined, and a circle may well lie partly off the screen.
        renderer->DrawDebugText(std::to_string(t), ICF::kRed,
                                static_cast<uint16_t>(std::clamp(label.x, 0.0f, 65535.0f)),
                                static_cast<uint16_t>(std::clamp(label.y, 0.0f, 65535.0f)));
        for (const SCircleConnection& c : connections) {
            if (c.firstSlot != static_cast<int32_t>(t))
                continue;
            renderer->AddDebugLine(world(vec2{at.x + 5, at.y + 5}), world(vec2{at.x - 5, at.y - 5}), ICF::kRed);
            renderer->AddDebugLine(world(vec2{at.x + 5, at.y - 5}), world(vec2{at.x - 5, at.y + 5}), ICF::kRed);
        }
    }
}

// Outside the editor this is the panel's refresh alone; there the pieces are built by the game's
// SetUpCircles.
void CCirclesMinigameElement::RefreshGraphics() {
    CPanel::RefreshGraphics();
    if (!InEditor())
        return;
    if (!m_built)
        BuildPieces();
    const size_t n = std::min(m_numberOfPieces, kMaxPieces);
    // Keeps one starting type per slot after the number of pieces changed: new slots get the
    // circle's own type, surplus entries are cut off. The notice goes out just on a real change.
    if (m_startingPieceTypes.size() != n) {
        m_startingPieceTypes.resize(n, m_pieceType);
        NotifyPropertyChanged(ICF::s_startingPieceTypesField);
    }
    std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
    if (game && game->IsTexturedView()) {
        PlacePieces(0.0f);
        for (const std::shared_ptr<IGfxObject2D>& image : m_images)
            if (image)
                image->SetVisible(true);
        return;
    }
    DrawWireframe();
}

void CCirclesMinigameElement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!InEditor() || !property)
        return;
    const std::shared_ptr<CClassField> field = property->GetField();
    const float n = static_cast<float>(m_numberOfPieces);
    // The pieces' diameters, 2 * r * n together, must fit on the circumference 2 * pi * R, so R
    // has to be at least r * n / pi. Twelve pieces of radius 20 need about 76.4; a smaller circle
    // is widened to that.
    const float least = m_pieceRadius * n / Angles::kPi;
    if (least > m_circleRadius) {
        m_circleRadius = least;
        NotifyPropertyChanged(ICF::s_circleRadiusField);
    }
    // The panel encloses the ring with its pieces: radius 100 and piece radius 20 give a side of
    // 240. The setters are called just on a difference, so a fitting panel is left alone.
    const float side = 2.0f * (m_circleRadius + m_pieceRadius);
    if (GetWidth() != side)
        SetWidth(side);
    if (GetHeight() != side)
        SetHeight(side);
    SetPivotInCenter(true);
    std::shared_ptr<CIntersectingCirclesMinigame> game = GetMinigame();
    if (!game)
        return;
    if (s_rotationField.Matches(field)) {
        // Turning the panel by a whole step yields the same layout, so half a step either way
        // covers every distinct one: 22.5 degrees with 8 pieces.
        const float bound = m_numberOfPieces > 0 ? Angles::kPi / n : 1.0f;
        const float clamped = std::clamp(GetRotation(), -bound, bound);
        if (clamped != GetRotation())
            SetRotation(clamped);
    } else if (ICF::s_startingPieceTypesField.Matches(field)) {
        for (size_t i = 0; i < m_startingPieceTypes.size(); ++i)
            SetPieceType(static_cast<int32_t>(i), m_startingPieceTypes[i]);
    } else if (ICF::s_numberOfPiecesField.Matches(field)) {
        // BuildPieces returns at once for a built circle, so the mark is cleared to get pictures
        // and types for the new count.
        m_built = false;
        BuildPieces();
    }
}

// --- the mini-game ---------------------------------------------------------------------------------

CIntersectingCirclesMinigame::CIntersectingCirclesMinigame() = default;

CIntersectingCirclesMinigame::~CIntersectingCirclesMinigame() = default;

bool CIntersectingCirclesMinigame::InEditor() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Gives null for a circle that no longer exists and for an index out of range. The -1 of an unset
// connection becomes a huge index through the cast and gives null as well, so callers need just
// the null test.
CIntersectingCirclesMinigame::Circle CIntersectingCirclesMinigame::CircleAt(size_t index) const {
    return index < m_connectedElements.size() ? m_connectedElements[index].lock() : nullptr;
}

int32_t CIntersectingCirclesMinigame::IndexOf(const Circle& circle) const {
    for (size_t i = 0; i < m_connectedElements.size(); ++i)
        if (CircleAt(i) == circle)
            return static_cast<int32_t>(i);
    return -1;
}

// A quick test by distance before the slots are compared pair by pair. It also accepts a circle
// lying wholly inside another; whether slots really meet is decided by FindSharedSlots. Radii of
// 100 and piece radius 20 pass up to a distance of 240.
bool CIntersectingCirclesMinigame::CirclesIntersect(const Circle& a, const Circle& b) const {
    if (!a || !b)
        return false;
    const float d = ICF::Distance(a->GetPosition(), b->GetPosition());
    return d <= a->GetCircleRadius() + b->GetCircleRadius() + 2.0f * m_pieceRadius;
}

std::vector<SCircleConnection> CIntersectingCirclesMinigame::FindSharedSlots(const Circle& a, const Circle& b) {
    std::vector<SCircleConnection> found;
    if (!a || !b || !(m_pieceRadius > ICF::kMinPieceRadius))
        return found;
    // In the editor a radius can change while the number of slots stays the same, which the slot
    // cache does not notice, so positions are computed anew there.
    const bool recompute = InEditor();
    const std::vector<vec2> slotsA = a->GetSlotPositions(recompute);
    const std::vector<vec2> slotsB = b->GetSlotPositions(recompute);
    // Measures how long one local unit of the first circle is in the world, so the tolerance
    // follows its scale: at a scale of 1.5 slots closer than 3 world units are shared. With
    // differently scaled circles a pair may therefore be found from one side and not from the
    // other.
    const float unit = ICF::Distance(a->LocalToWorld(vec2{1.0f, 0.0f}, true), a->LocalToWorld(vec2{}, true));
    const float tolerance = ICF::kSharedSlotUnits * unit;
    for (size_t i = 0; i < slotsA.size(); ++i) {
        const vec2 pa = a->LocalToWorld(slotsA[i], false);
        for (size_t j = 0; j < slotsB.size(); ++j) {
            // The circle numbers stay -1 because this method knows just the two circles; the
            // callers enter the indices they need.
            if (ICF::Distance(pa, b->LocalToWorld(slotsB[j], false)) < tolerance)
                found.push_back(SCircleConnection{-1, static_cast<int32_t>(i), -1, static_cast<int32_t>(j), slotsB[j].x,
                                                  slotsB[j].y});
        }
    }
    return found;
}

// The crossings as seen from one circle: firstSlot is always its own slot, and firstCircle stays
// -1.
std::vector<SCircleConnection> CIntersectingCirclesMinigame::GetConnectionsOf(const Circle& circle) {
    std::vector<SCircleConnection> found;
    if (!circle)
        return found;
    for (size_t k = 0; k < m_connectedElements.size(); ++k) {
        Circle other = CircleAt(k);
        if (!other || other == circle || !CirclesIntersect(circle, other))
            continue;
        for (SCircleConnection c : FindSharedSlots(circle, other)) {
            c.secondCircle = static_cast<int32_t>(k);
            found.push_back(c);
        }
    }
    return found;
}

// Visits ordered pairs, so a crossing normally appears twice, once from either side, and the side
// with the lower index comes first. SetUpCircles and AutoExcludeSharedSlots build on that order.
std::vector<SCircleConnection> CIntersectingCirclesMinigame::GetAllConnections() {
    std::vector<SCircleConnection> found;
    for (size_t i = 0; i < m_connectedElements.size(); ++i) {
        for (size_t j = 0; j < m_connectedElements.size(); ++j) {
            Circle a = CircleAt(i);
            Circle b = CircleAt(j);
            if (i == j || !a || !b || !CirclesIntersect(a, b))
                continue;
            for (SCircleConnection c : FindSharedSlots(a, b)) {
                c.firstCircle = static_cast<int32_t>(i);
                c.secondCircle = static_cast<int32_t>(j);
                found.push_back(c);
            }
        }
    }
    return found;
}

std::string CIntersectingCirclesMinigame::GetPieceTexture(uint32_t type) const {
    return type < m_pieceTypeTextures.size() ? m_pieceTypeTextures[type] : std::string();
}

// One hop is enough, as a circle is compared directly with every other one; the receivers do not
// pass the type on.
void CIntersectingCirclesMinigame::PropagateFrom(const Circle& circle) {
    for (const SCircleConnection& c : GetConnectionsOf(circle))
        if (Circle other = CircleAt(static_cast<size_t>(c.secondCircle)))
            other->SetPieceType(c.secondSlot, ICF::TypeAt(*circle, c.firstSlot));
}

void CIntersectingCirclesMinigame::HideCoveredPieces(const Circle& circle) {
    for (const SCircleConnection& c : GetConnectionsOf(circle)) {
        Circle other = CircleAt(static_cast<size_t>(c.secondCircle));
        if (!other || c.secondSlot < 0 || static_cast<size_t>(c.secondSlot) >= other->GetPieceImages().size())
            continue;
        if (const std::shared_ptr<IGfxObject2D>& image = other->GetPieceImages()[static_cast<size_t>(c.secondSlot)])
            image->SetVisible(false);
    }
}

// May run repeatedly: built circles keep their pieces, and just links, radius and shared types are
// renewed.
void CIntersectingCirclesMinigame::SetUpCircles() {
    auto self = std::static_pointer_cast<CIntersectingCirclesMinigame>(GetSelfObject());
    bool any = false;
    for (size_t k = 0; k < m_connectedElements.size(); ++k) {
        Circle circle = CircleAt(k);
        if (!circle)
            continue;
        // The order matters: BuildPieces does nothing without the game, and it sizes the pictures
        // by the piece radius set before. The crossings are handled in a loop of their own, since
        // types exist only once both circles are built.
        circle->SetMinigame(self);
        circle->SetPieceRadius(m_pieceRadius);
        circle->BuildPieces();
        any = true;
    }
    for (const SCircleConnection& c : GetAllConnections()) {
        Circle a = CircleAt(static_cast<size_t>(c.firstCircle));
        Circle b = CircleAt(static_cast<size_t>(c.secondCircle));
        if (!a || !b)
            continue;
        const bool excluded =
            std::find(a->m_excludedPieces.begin(), a->m_excludedPieces.end(), c.firstSlot) != a->m_excludedPieces.end();
        // The circle that excludes the shared slot takes the type of the other. If neither
        // excludes it, the lower index wins: with type 1 in circle 0 and type 2 in circle 1, the
        // first visit writes 1 into circle 1 and the reverse visit copies the same 1 back.
        if (excluded)
            a->SetPieceType(c.firstSlot, ICF::TypeAt(*b, c.secondSlot));
        else
            b->SetPieceType(c.secondSlot, ICF::TypeAt(*a, c.firstSlot));
    }
    // Without a living circle the set-up stays open, and RefreshGraphics tries again.
    if (any)
        m_setUpDone = true;
}

void CIntersectingCirclesMinigame::Shuffle() {
    const size_t count = m_connectedElements.size();
    // Nothing to turn in an empty list.
    if (count == 0)
        return;
    // Turns can bring every type back to its own circle. Circles that no
    // turn can mix (one type in all) never leave it.
    ShuffleWhileSolved([&](int) { ShiftAtRandom(kShuffleTurns); }, [&] { return IsEveryCircleSolved(); });
    // The turns have carried hidden pictures to other slots, so visibility is set afresh. The
    // circles go in list order, and the later one of a crossing pair ends up showing the shared
    // piece.
    for (size_t i = 0; i < count; ++i)
        if (Circle circle = CircleAt(i))
            circle->OnGrab();
}

// The list must not be empty, because its size is the divisor; Shuffle has checked that. The steps
// run from 0 to kShuffleMaxSteps - 1, always in the positive direction, and Shift passes the types
// on after each turn, so the mix arises from moves a player can make.
void CIntersectingCirclesMinigame::ShiftAtRandom(int32_t turns) {
    const size_t count = m_connectedElements.size();
    for (int32_t turn = 0; turn < turns; ++turn) {
        const size_t i = static_cast<size_t>(OrvexRand()) % count;
        const int32_t k = static_cast<int32_t>(OrvexRand() % kShuffleMaxSteps);
        if (Circle circle = CircleAt(i))
            circle->Shift(k);
    }
}

// Each circle passes its types on before the next is filled, so a shared slot ends with the type
// of the later circle in the list. That fits AutoExcludeSharedSlots, which leaves the slot out of
// the test for the earlier one.
void CIntersectingCirclesMinigame::FillAllWithOwnTypes() {
    for (size_t i = 0; i < m_connectedElements.size(); ++i) {
        Circle circle = CircleAt(i);
        if (!circle)
            continue;
        circle->FillWithOwnType();
        PropagateFrom(circle);
    }
}

// Entries whose circle is gone do not stand in the way, and a list without circles counts as
// solved.
bool CIntersectingCirclesMinigame::IsEveryCircleSolved() const {
    for (size_t i = 0; i < m_connectedElements.size(); ++i) {
        Circle circle = CircleAt(i);
        if (circle && !circle->IsSolved())
            return false;
    }
    return true;
}

void CIntersectingCirclesMinigame::CheckSolved() {
    if (IsEveryCircleSolved())
        Finish();
}

void CIntersectingCirclesMinigame::PlayMoveSound() {
    if (!m_moveSound.empty())
        PlaySoundByName(m_moveSound);
}

// The link must come first, as pruning asks the game for the crossings.
void CIntersectingCirclesMinigame::LinkElements() {
    auto self = std::static_pointer_cast<CIntersectingCirclesMinigame>(GetSelfObject());
    for (size_t i = 0; i < m_connectedElements.size(); ++i) {
        if (Circle circle = CircleAt(i)) {
            circle->SetMinigame(self);
            circle->PruneExcludedPieces();
        }
    }
}

void CIntersectingCirclesMinigame::AutoExcludeSharedSlots() {
    auto listed = [](const Circle& circle, int32_t slot) {
        return std::find(circle->m_excludedPieces.begin(), circle->m_excludedPieces.end(), slot) !=
               circle->m_excludedPieces.end();
    };
    for (const SCircleConnection& c : GetAllConnections()) {
        Circle a = CircleAt(static_cast<size_t>(c.firstCircle));
        Circle b = CircleAt(static_cast<size_t>(c.secondCircle));
        // One exclusion per crossing is enough. For slot 3 of circle 0 on slot 7 of circle 1, the
        // first visit lists 3 in circle 0, and the reverse visit finds it listed and passes on. A
        // choice the designer made on either side is kept in the same way.
        if (!a || !b || listed(a, c.firstSlot) || listed(b, c.secondSlot))
            continue;
        if (c.firstCircle < c.secondCircle)
            a->AddExcludedPiece(c.firstSlot);
        else
            b->AddExcludedPiece(c.secondSlot);
    }
}

void CIntersectingCirclesMinigame::RefreshGraphics() {
    CBaseMinigame::RefreshGraphics();
    if (!m_setUpDone)
        SetUpCircles();
    if (InEditor()) {
        // Outdated exclusions are pruned before new ones are added, so that a slot which no longer
        // lies on a crossing does not stay listed after a circle was moved.
        LinkElements();
        AutoExcludeSharedSlots();
    }
}

void CIntersectingCirclesMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!InEditor() || !property || !ICF::s_pieceRadiusField.Matches(property->GetField()))
        return;
    auto self = std::static_pointer_cast<CIntersectingCirclesMinigame>(GetSelfObject());
    for (size_t i = 0; i < m_connectedElements.size(); ++i) {
        if (Circle circle = CircleAt(i)) {
            circle->SetMinigame(self);
            circle->SetPieceRadius(m_pieceRadius);
        }
    }
}

// The circles are filled before the framework's finish, so the solved picture stands when that
// begins. The test for an active game keeps a second call from filling and finishing again once
// the game is no longer active.
void CIntersectingCirclesMinigame::Finish() {
    if (!IsActive())
        return;
    FillAllWithOwnTypes();
    CBaseMinigame::Finish();
}

void CIntersectingCirclesMinigame::SetUpGame() {
    CBaseMinigame::SetUpGame();
    SetUpCircles();
}

// The set-up is repeated before the shuffle because the turns need built circles with matching
// types at the crossings.
void CIntersectingCirclesMinigame::StartGame() {
    SetUpCircles();
    if (m_randomizeOnStart)
        Shuffle();
}

// Skipping the puzzle takes the same way as solving it, so both end with the same picture.
void CIntersectingCirclesMinigame::Solve() {
    if (IsActive())
        Finish();
}

void CIntersectingCirclesMinigame::Reset() {
    if (!IsActive())
        return;
    for (size_t i = 0; i < m_connectedElements.size(); ++i)
        if (Circle circle = CircleAt(i))
            circle->RestoreStartingTypes();
}

} // namespace Orvex
