/*
 * Moves puzzle elements along their own lists of slots and checks whether they stand on their
 * final ones. An element's m_startingPosition is its current slot throughout: drags and arrivals
 * rewrite it, and the check compares it with m_finalPosition. A drag projects the pointer on the
 * segments to the two neighbouring slots, and its end starts a glide that Update completes. The
 * mini-game links its elements once, giving them the reference to it that drags and state textures
 * need. PerformCheck then walks the elements, either in one run or one element per stop of the
 * check effect.
 */
#include "minigames/tiles/PositionsMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/Random.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace PositionsFile {
namespace {

const char* const kSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// Used both to register the method and to connect the effect's trigger to it, so the two cannot
// drift apart.
const char* const kPerformCheck = "PerformCheck";
const char* const kOnStop = "OnStop";
const color kFindingColour{1.0f, 1.0f, 0.0f, 1.0f};
const color kSegmentColour{0.0f, 1.0f, 0.0f, 1.0f};
constexpr float kDragSnap = 5.0f;

float Length(const vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
vec2 Sub(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Scale(const vec2& v, float s) { return vec2{v.x * s, v.y * s}; }
// A zero vector comes back unchanged, which avoids a division by zero for coinciding slots.
vec2 Unit(const vec2& v) {
    const float length = Length(v);
    return length > 0.0f ? Scale(v, 1.0f / length) : v;
}
float Dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }

} // namespace
} // namespace PositionsFile

namespace PSF = PositionsFile;

ORVEX_REGISTER_CLASS(CPositionsMinigameElement, 0) {
    using C = CPositionsMinigameElement;
    // This is also the live position of the element, not just its first one: every completed move
    // or drag to another slot overwrites it.
    b.Field("Starting position", &C::m_startingPosition)
        .Desc("Only used if 'Randomize Starting Positions' is set to false");
    b.Field("Final position", &C::m_finalPosition).Desc("Only used if 'Randomize Solution' is set to false");
    b.Field("Bezier path", &C::m_bezierPath)
        .Desc("If set to true element will move along Bezier curve. In other case straight lines will be used");
    b.Field("Animate move", &C::m_animateMove)
        .Desc("When set to false element will only jump from slot to slot rather than move along path");
    b.Field("Slots", &C::m_slots).Desc("List of slots defining correct positons for this element");
    b.Field("Current texture", &C::m_currentTexture).Flags(FIELDFLAG_MARKED);
    b.Field("Minigame", &C::m_minigame).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnCheckState");
}

ORVEX_REGISTER_CLASS(CPositionsMinigame, 0) {
    using C = CPositionsMinigame;
    b.Field("Elements", &C::m_elements).Desc("List of elements connected with this Minigame");
    b.Field("Randomize Starting Positions", &C::m_randomizeStartingPositions);
    b.Field("Randomize Solution", &C::m_randomizeSolution);
    b.Field("Near Distance", &C::m_nearDistance)
        .Desc("Number of slots where position is considered 'near correct slot'.");
    b.Field("Display Errors", &C::m_displayErrors).Desc("Configuration errors will be shown in editor");
    b.Field("Start Move Sound", &C::m_startMoveSound).Flags(FIELDFLAG_FILE_NAME).Filter(PSF::kSoundFilter);
    b.Field("End Move Sound", &C::m_endMoveSound).Flags(FIELDFLAG_FILE_NAME).Filter(PSF::kSoundFilter);
    b.Field("OnCheck FX", &C::m_onCheckFx).Filter("Effect (*.orvexeffect)");
    // The order matters: the index in this list is the state number that UpdateStateTexture
    // computes, 0 default, 1 correct, 2 near, 3 wrong.
    b.Field("Element textures", &C::m_elementTextures)
        .Desc("Textures used by element to display diffrent states. Default,Correct, Near, Wrong");
    b.Method(PSF::kPerformCheck, &C::PerformCheck);
}

ORVEX_REGISTER_ACTION(CPositionMGCheckStateAction) { b.Field("Minigame", &CPositionMGCheckStateAction::m_minigame); }

bool CPositionMGCheckStateAction::DoAction() {
    // A mini-game that is gone is passed over, and the action still reports true.
    if (std::shared_ptr<CPositionsMinigame> game = m_minigame.lock())
        game->StartCheck();
    return true;
}

// --- element: paths -----------------------------------------------------------------------------------

vec2 CPositionsMinigameElement::GetSlot(int32_t index) const {
    // An invalid index gives (0, 0), which cannot be told from a real slot there, so callers for
    // whom it matters test IsValidSlot first.
    return IsValidSlot(index) ? m_slots[static_cast<size_t>(index)] : vec2{};
}

// Gives the end points of a straight segment or the four control points of a cubic Bezier curve,
// and nothing when either slot is invalid.
std::vector<vec2> CPositionsMinigameElement::BuildSlotPath(int32_t from, int32_t to) const {
    using namespace PSF;
    if (!IsValidSlot(from) || !IsValidSlot(to))
        return {};
    const vec2 p0 = GetSlot(from);
    const vec2 p3 = GetSlot(to);
    if (!m_bezierPath)
        return {p0, p3};
    const int32_t d = to - from;
    // The slots beyond both ends shape the curve: from 1 to 2 these are slots 0 and 3. At a shared
    // slot the tangents of two adjoining segments lie on one line, so the curve has no kink there,
    // and the path from 2 to 1 is the same curve run backwards. At the end of the list the
    // segment's own end stands in.
    const vec2 a = IsValidSlot(from - d) ? GetSlot(from - d) : p0;
    const vec2 b = IsValidSlot(to + d) ? GetSlot(to + d) : p3;
    const float length = Length(Sub(p3, p0));
    const vec2 c1 = Add(p0, Scale(Unit(Sub(p3, a)), length * kTangentFactor));
    const vec2 c2 = Add(p3, Scale(Unit(Sub(p0, b)), length * kTangentFactor));
    return {p0, c1, c2, p3};
}

vec2 CPositionsMinigameElement::PointOnPath(const std::vector<vec2>& points, float t) const {
    using namespace PSF;
    // An empty path, from an invalid slot, ends here with (0, 0).
    if (points.size() != PathPointCount())
        return vec2{};
    if (!m_bezierPath)
        return Add(points[0], Scale(Sub(points[1], points[0]), t));
    const float u = 1.0f - t;
    return Add(Add(Scale(points[0], u * u * u), Scale(points[1], 3.0f * t * u * u)),
               Add(Scale(points[2], 3.0f * t * t * u), Scale(points[3], t * t * t)));
}

// Measures how far along the way between two slots a point lies: 0 at the first, 1 at the second,
// -1 when a slot is invalid or the point lies outside the segment's span on both axes. The
// straight line between the slots is used even for a Bezier path, so the result is only an
// approximate parameter of the curve.
float CPositionsMinigameElement::ProjectOnSlotPath(int32_t from, int32_t to, const vec2& point) const {
    using namespace PSF;
    const std::vector<vec2> path = BuildSlotPath(from, to);
    if (path.size() != PathPointCount())
        return -1.0f;
    const vec2 a = path.front();
    const vec2 b = path.back();
    // The first slot mirrored away from the second has progress -1, so it serves as the "not on
    // this segment" answer for either axis.
    const vec2 mirrored = Add(a, Sub(a, b));
    vec2 qy = mirrored;
    // Finds the point of the line at the same height as the given one. A level line has no such
    // single point, and the test on a.y and b.y also keeps the division from being by zero.
    if (point.y >= std::min(a.y, b.y) && point.y <= std::max(a.y, b.y) && a.y != b.y)
        qy = Add(a, Scale(Sub(b, a), (point.y - a.y) / (b.y - a.y)));
    vec2 qx = mirrored;
    if (point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) && a.x != b.x)
        qx = Add(a, Scale(Sub(b, a), (point.x - a.x) / (b.x - a.x)));
    const float length = Length(Sub(b, a));
    const vec2 unit = Unit(Sub(b, a));
    float sx = std::clamp(Dot(Sub(qx, a), unit), -length, length);
    float sy = std::clamp(Dot(Sub(qy, a), unit), -length, length);
    if (length > 0.0f) {
        sx /= length;
        sy /= length;
    }
    // When both axes give an answer, the one along which the line runs further wins. From (0, 0)
    // to (100, 50), the point (60, 10) gives 0.6 by x and 0.2 by y, and the result is 0.6.
    if (sx > 0.0f && sy > 0.0f)
        return std::fabs(b.y - a.y) <= std::fabs(b.x - a.x) ? sx : sy;
    // Otherwise the larger value wins, so an axis that missed, at -1, does not hide a hit on the
    // other.
    return std::max(sx, sy);
}

// --- element: moves ---------------------------------------------------------------------------------

void CPositionsMinigameElement::MoveToSlot(int32_t index, bool immediately) {
    if (!IsValidSlot(index))
        return;
    if (immediately || !m_animateMove) {
        SetPosition(GetSlot(index));
        m_progress = 1.0f;
        m_startingPosition = index;
        m_target = index;
        m_moving = false;
        if (std::shared_ptr<CPositionsMinigame> game = m_minigame.lock())
            game->PlayEndMoveSound();
        return;
    }
    m_target = index;
    // The -1 marks a glide whose starting progress is still unknown; the next Update derives it
    // from where the element stands.
    m_progress = -1.0f;
    m_moving = true;
}

void CPositionsMinigameElement::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_moving)
        return;
    const int32_t end = m_target;
    // Both slots must be valid here, because PointOnPath answers an empty path with (0, 0).
    const std::vector<vec2> path = BuildSlotPath(m_startingPosition, end);
    // A glide can begin part of the way along, as after a drag, and goes on from there instead of
    // jumping back to the slot. A position off the segment projects to -1 and is raised to 0.
    const float begun =
        m_progress == -1.0f ? std::max(0.0f, ProjectOnSlotPath(m_startingPosition, end, GetPosition())) : m_progress;
    const float step = timeStep * kStepsPerSecond;
    // Past the end the element lands exactly on the slot: with 0.9 done, any step above 0.1
    // arrives.
    if (step > 1.0f - begun) {
        SetPosition(PointOnPath(path, 1.0f));
        m_startingPosition = end;
        m_moving = false;
        m_progress = 1.0f;
    } else {
        m_progress = begun + step;
        SetPosition(PointOnPath(path, m_progress));
    }
}

void CPositionsMinigameElement::RandomizeStartingPosition() {
    const int32_t n = GetSlotCount();
    // Without slots the index becomes -1, which MoveToSlot refuses, so the element stays put.
    m_startingPosition = n == 0 ? -1 : OrvexRand() % n;
    MoveToSlot(m_startingPosition, true);
}

void CPositionsMinigameElement::RandomizeFinalPosition() {
    const int32_t n = GetSlotCount();
    if (n == 0) {
        m_finalPosition = -1;
        return;
    }
    // A single slot is its own solution: there is no other to draw.
    if (n == 1) {
        m_finalPosition = 0;
        return;
    }
    // Draws again until the solution differs from the start, so the start must be drawn first.
    // With a single slot this loop could never end, hence the return above.
    do {
        m_finalPosition = OrvexRand() % n;
    } while (m_finalPosition == m_startingPosition);
}

// --- element: state ----------------------------------------------------------------------------------

void CPositionsMinigameElement::UpdateStateTexture() {
    std::shared_ptr<CPositionsMinigame> game = m_minigame.lock();
    if (!game)
        return;
    // Widened to 64 bits before subtracting, so extreme index values cannot overflow.
    const int64_t distance = std::llabs(static_cast<int64_t>(m_startingPosition) - m_finalPosition);
    // With a near distance of 1 and the final slot 4, slot 4 gives 1, slot 3 gives 2 and slot 2
    // gives 3.
    const int32_t state = distance == 0 ? 1 : distance <= game->GetNearDistance() ? 2 : 3;
    SetTexture(game->GetStateTexture(state));
    m_currentTexture = state;
}

// With notify the texture is updated before the event fires, so its actions run after the new
// state is shown. Without it this is a plain comparison.
bool CPositionsMinigameElement::CheckState(bool notify) {
    if (notify) {
        UpdateStateTexture();
        FireEventActions("OnCheckState");
    }
    return m_startingPosition == m_finalPosition;
}

// --- element: dragging -------------------------------------------------------------------------------

std::shared_ptr<CPositionsMinigame> CPositionsMinigameElement::PlayingMinigame() const {
    std::shared_ptr<CPositionsMinigame> game = m_minigame.lock();
    // Elements cannot be dragged while a check runs, so the slots being compared are not changed
    // by the player halfway through.
    return game && game->IsActive() && !game->IsChecking() ? game : nullptr;
}

void CPositionsMinigameElement::RegisterGestureKinds(std::set<int32_t>& kinds) const { kinds.insert(GESTURE_DRAG); }

void CPositionsMinigameElement::DoDragStart(SDragGestureEventInfo&) {
    std::shared_ptr<CPositionsMinigame> game = PlayingMinigame();
    if (!game)
        return;
    // Picking an element up takes away the verdict of the last check. The number is kept as well,
    // since LinkElements restores the texture from it.
    SetTexture(game->GetStateTexture(0));
    m_currentTexture = 0;
    game->PlayStartMoveSound();
}

CPositionsMinigameElement::SNeighbours CPositionsMinigameElement::MeasureNeighbours(int32_t c,
                                                                                    const vec2& point) const {
    using namespace PSF;
    SNeighbours n;
    // A missing neighbour, such as the one before slot 0, yields progress -1.
    n.tp = ProjectOnSlotPath(c, c - 1, point);
    n.tn = ProjectOnSlotPath(c, c + 1, point);
    n.previous = PointOnSlotPath(c, c - 1, n.tp);
    n.next = PointOnSlotPath(c, c + 1, n.tn);
    // Near the element's place the pointer decides.
    const vec2 position = GetPosition();
    n.dp = Length(Sub(n.previous, position));
    n.dn = Length(Sub(n.next, position));
    // The difference is signed: the distances from the element stand only if the next path is
    // nearer by 5 or more. With dp 20 and dn 10 they are kept; with 12 and 10, or 3 and 40, both
    // are measured again from the pointer.
    if (n.dp - n.dn < kDragSnap) {
        n.dp = Length(Sub(n.previous, point));
        n.dn = Length(Sub(n.next, point));
    }
    return n;
}

void CPositionsMinigameElement::DoDragUpdate(SDragGestureEventInfo& record) {
    // A drag from no slot (a position set from outside) moves nothing.
    if (!PlayingMinigame() || !IsValidSlot(m_startingPosition))
        return;
    const int32_t c = m_startingPosition;
    // Slots are kept in the parent's space, so the pointer has to be converted before it is
    // compared with them. The record itself is changed.
    record.position = WorldToParent(record.position, false);
    SNeighbours n = MeasureNeighbours(c, record.position);
    vec2 placed;
    if (n.dn < n.dp && n.tn >= 0.0f) {
        // Without animation the progress is rounded to a whole slot: 0.4 stays on the current one,
        // 0.5 jumps to the next.
        if (!m_animateMove) {
            n.tn = std::floor(n.tn + 0.5f);
            n.next = PointOnSlotPath(c, c + 1, n.tn);
        }
        placed = n.next;
        // From here on the drag is measured from the new slot, which lets one gesture run along
        // many slots. The slot c + 1 exists, because a progress of 0 or more is only given for a
        // valid one.
        if (n.tn >= kTakeOver)
            m_startingPosition = c + 1;
    } else {
        // Neither side offers a place on its path, so the element goes back to its current slot.
        if (n.tp < 0.0f) {
            MoveToSlot(c, true);
            return;
        }
        if (!m_animateMove) {
            n.tp = std::floor(n.tp + 0.5f);
            n.previous = PointOnSlotPath(c, c - 1, n.tp);
        }
        placed = n.previous;
        if (n.tp >= kTakeOver)
            m_startingPosition = c - 1;
    }
    SetPosition(placed);
}

void CPositionsMinigameElement::DoDragEnd(SDragGestureEventInfo& record) {
    if (!PlayingMinigame() || !IsValidSlot(m_startingPosition))
        return;
    const int32_t c = m_startingPosition;
    record.position = WorldToParent(record.position, false);
    const vec2 point = record.position;
    const SNeighbours n = MeasureNeighbours(c, point);
    // No progress towards either neighbour leaves nothing to glide.
    if (n.tn <= 0.0f && n.tp <= 0.0f)
        return;
    // The same two segments measured from their far ends, so that the drop can be compared by
    // nearness to each slot.
    const float tpb = ProjectOnSlotPath(c - 1, c, point);
    const float tnb = ProjectOnSlotPath(c + 1, c, point);
    if (n.dp <= n.dn || n.tn < 0.0f) {
        // Decides which end of the segment is closer. With tp 0.3 and tpb 0.7 the element returns
        // to c, and naming c - 1 as the start makes Update run the segment towards c from where
        // the element stands. With 0.6 and 0.4 it goes on to c - 1 with c as the start.
        if (n.tp <= tpb) {
            m_startingPosition = c - 1;
            MoveToSlot(c, false);
        } else {
            MoveToSlot(c - 1, false);
        }
    } else if (n.tn <= tnb) {
        // The mirror case for the next slot. Without animation MoveToSlot overwrites the temporary
        // start at once.
        m_startingPosition = c + 1;
        MoveToSlot(c, false);
    } else {
        MoveToSlot(c + 1, false);
    }
}

// --- element: editor ---------------------------------------------------------------------------------

bool CPositionsMinigameElement::IsEdited() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CPositionsMinigameElement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property || !IsEdited())
        return;
    const std::string& name = property->GetName();
    if (name == "Position") {
        // Moving the element in the editor carries its whole path along: if its slot is at (100,
        // 50) and it is moved to (120, 50), all slots gain 20 in x. Its slot then equals its
        // position, so a second notice would add nothing.
        const vec2 offset =
            IsValidSlot(m_startingPosition) ? PSF::Sub(GetPosition(), GetSlot(m_startingPosition)) : vec2{};
        for (vec2& slot : m_slots)
            slot = PSF::Add(slot, offset);
    } else if (name == "Starting position" || name == "Slots") {
        // A current slot at exactly (0, 0) does not pull the element there.
        if (IsValidSlot(m_startingPosition) && !(GetSlot(m_startingPosition) == vec2{}))
            SetPosition(GetSlot(m_startingPosition));
    }
}

void CPositionsMinigameElement::RefreshGraphics() {
    CPanel::RefreshGraphics();
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    const color cross = PSF::kFindingColour;
    for (int32_t i = 0; i + 1 < GetSlotCount(); ++i) {
        const std::vector<vec2> path = BuildSlotPath(i, i + 1);
        if (path.size() != PathPointCount())
            return;
        std::vector<vec2> screen;
        for (const vec2& point : path)
            screen.push_back(ParentToWorld(point, false));
        for (const vec2& end : {screen.front(), screen.back()}) {
            renderer->AddDebugLine(vec2{end.x - 5.0f, end.y - 5.0f}, vec2{end.x + 5.0f, end.y + 5.0f}, cross);
            renderer->AddDebugLine(vec2{end.x - 5.0f, end.y + 5.0f}, vec2{end.x + 5.0f, end.y - 5.0f}, cross);
        }
        if (!m_bezierPath) {
            renderer->AddDebugLine(screen.front(), screen.back(), PSF::kSegmentColour);
            continue;
        }
        // Cuts the curve into pieces of about 10 units of the straight distance: 95 gives 10
        // pieces. At least one is drawn even for coinciding ends.
        const int32_t pieces =
            std::max(1, static_cast<int32_t>(std::ceil(PSF::Length(PSF::Sub(screen.back(), screen.front())) / 10.0f)));
        vec2 from = screen.front();
        for (int32_t k = 1; k <= pieces; ++k) {
            // The last piece ends on the slot itself, free of rounding.
            const vec2 to =
                k == pieces ? screen.back() : ParentToWorld(PointOnPath(path, static_cast<float>(k) / pieces), false);
            renderer->AddDebugLine(from, to, PSF::kSegmentColour);
            from = to;
        }
    }
}

// --- the mini-game -----------------------------------------------------------------------------------

CPositionsMinigame::CPositionsMinigame() = default;

CPositionsMinigame::~CPositionsMinigame() = default;

std::string CPositionsMinigame::GetStateTexture(int32_t state) const {
    if (state < 0 || static_cast<size_t>(state) >= m_elementTextures.size())
        return std::string();
    return m_elementTextures[static_cast<size_t>(state)];
}

void CPositionsMinigame::PlayStartMoveSound() {
    if (!m_startMoveSound.empty())
        PlaySoundByName(m_startMoveSound);
}

void CPositionsMinigame::PlayEndMoveSound() {
    if (!m_endMoveSound.empty())
        PlaySoundByName(m_endMoveSound);
}

void CPositionsMinigame::PlayCheckEffectAt(const vec2& point) {
    if (std::shared_ptr<CParticleEffect2D> effect = m_onCheckFx.lock()) {
        effect->SetPosition(point);
        effect->Play();
    }
}

// Ties the elements and the check effect to this mini-game, once only. Later calls, from StartGame
// or from drawing, return at once.
void CPositionsMinigame::LinkElements() {
    if (m_linked)
        return;
    std::shared_ptr<CPositionsMinigame> self = SceneCast<CPositionsMinigame>(GetSelfObject());
    for (const auto& entry : m_elements) {
        std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
        if (!element)
            continue;
        // Set before the move and the texture below, since MoveToSlot reaches the mini-game
        // through it.
        element->m_minigame = self;
        // A saved slot off the path starts on the first slot.
        int32_t slot = element->GetCurrentSlot();
        if (element->GetSlotCount() > 0 &&
            !SavedIndexWithin(slot, element->GetSlotCount(), element->GetName(), "Starting position"))
            slot = 0;
        element->MoveToSlot(slot, true);
        element->SetTexture(GetStateTexture(element->m_currentTexture));
    }
    if (std::shared_ptr<CParticleEffect2D> effect = m_onCheckFx.lock()) {
        // Removes every earlier connection first, so that exactly one remains. With two, each stop
        // of the effect would advance the check by two elements.
        while (effect->DisconnectTrigger(PSF::kOnStop, self, PSF::kPerformCheck)) {
        }
        effect->ConnectTrigger(PSF::kOnStop, self, PSF::kPerformCheck);
    }
    m_linked = true;
}

void CPositionsMinigame::StartGame() {
    for (const auto& entry : m_elements) {
        std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
        if (!element)
            continue;
        // The start is drawn before the solution, which must differ from it, and both before
        // linking, which places the element on its current slot.
        if (m_randomizeStartingPositions)
            element->RandomizeStartingPosition();
        if (m_randomizeSolution)
            element->RandomizeFinalPosition();
    }
    LinkElements();
}

void CPositionsMinigame::StartCheck() {
    if (!IsActive())
        return;
    // Starting again during a check restarts it from the first element. The flag is set before the
    // walk because it blocks dragging.
    m_allCorrect = true;
    m_checking = true;
    m_checkIndex = 0;
    PerformCheck();
}

// One step of the check, written so that it can be left and resumed: m_checkIndex and m_allCorrect
// carry the state between calls. With an effect and three elements it takes four calls, three that
// show one element each and a last one that concludes.
void CPositionsMinigame::PerformCheck() {
    while (true) {
        if (m_checkIndex < 0 || static_cast<size_t>(m_checkIndex) >= m_elements.size()) {
            // An empty list, or one with only lost entries, also counts as all correct. The
            // checking flag falls only after Finish, so dragging stays blocked until then.
            if (m_allCorrect)
                Finish();
            m_checking = false;
            return;
        }
        std::shared_ptr<CPositionsMinigameElement> element = m_elements[static_cast<size_t>(m_checkIndex)].lock();
        ++m_checkIndex;
        // An entry that no longer names an element is passed over.
        if (!element)
            continue;
        if (!element->CheckState(true))
            m_allCorrect = false;
        // With an effect the walk pauses here, and its OnStop trigger calls this method again for
        // the next element. Without one the loop goes straight on.
        if (m_onCheckFx.lock()) {
            PlayCheckEffectAt(element->GetPosition());
            return;
        }
    }
}

void CPositionsMinigame::PlaceElementsAtSolution() {
    for (const auto& entry : m_elements) {
        std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
        if (!element)
            return;
        if (element->GetCurrentSlot() != element->GetFinalSlot())
            element->MoveToSlot(element->GetFinalSlot(), true);
        // Comes after the move, because the texture is chosen from the current slot.
        element->UpdateStateTexture();
    }
}

void CPositionsMinigame::Finish() {
    if (!IsActive())
        return;
    // The elements are placed while the game is still active, before the base class ends it. A
    // Finish outside play changes nothing, so it does no harm to call it twice.
    PlaceElementsAtSolution();
    CBaseMinigame::Finish();
}

void CPositionsMinigame::Solve() {
    // Goes through Finish, which puts the elements on their final slots.
    if (IsActive())
        Finish();
}

void CPositionsMinigame::Reset() {
    if (IsActive())
        CBaseMinigame::Reset();
}

void CPositionsMinigame::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseMinigame::OnPropertyChanged(property);
    if (!property || property->GetName() != "Element textures" || m_elementTextures.empty())
        return;
    // Shows the first texture, the default state, on the elements as soon as the list is edited.
    for (const auto& entry : m_elements)
        if (std::shared_ptr<CPositionsMinigameElement> element = entry.lock())
            element->SetTexture(m_elementTextures.front());
}

void CPositionsMinigame::RefreshGraphics() {
    CBaseMinigame::RefreshGraphics();
    // Links on the first drawing if StartGame has not done so, so that elements have their
    // mini-game and their stored slot and texture either way.
    if (!m_linked)
        LinkElements();
    CheckConfiguration();
}

void CPositionsMinigame::CollectElements(std::vector<std::shared_ptr<CPositionsMinigameElement>>& found) {
    CollectSubtreeOfClass<CPositionsMinigameElement>(GetSelfObject(), found);
}

// Collects the configuration errors in the editor and draws them if there is an overlay renderer.
// The list is returned even without one, and outside the editor it is empty.
std::vector<std::string> CPositionsMinigame::CheckConfiguration() {
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return {};
    std::vector<std::string> findings;
    std::vector<std::shared_ptr<CPositionsMinigameElement>> found;
    CollectElements(found);
    if (found.empty())
        findings.push_back(kFindingNoElements);
    for (size_t i = 0; i < found.size(); ++i) {
        bool connected = false;
        for (const auto& entry : m_elements) {
            std::shared_ptr<CPositionsMinigameElement> element = entry.lock();
            // Lost entries are reported only during the first pass: with three elements found and
            // one lost entry there is one finding, not three.
            if (!element && i == 0)
                findings.push_back(kFindingEmptyPlace);
            if (element == found[i])
                connected = true;
        }
        if (!connected)
            findings.push_back(found[i]->GetName() + kFindingNotConnected);
    }
    for (const auto& element : found) {
        vec2 previous{-100.0f, -100.0f};
        for (const vec2& slot : element->m_slots) {
            // Only slots next to each other in the list are compared, so a path may come back to
            // an earlier place. One finding per element is enough, hence the break.
            if (slot == previous) {
                findings.push_back(element->GetName() + kFindingSameSlots);
                break;
            }
            previous = slot;
        }
    }
    if (std::any_of(m_elementTextures.begin(), m_elementTextures.end(),
                    [](const std::string& texture) { return texture.empty(); }))
        findings.push_back(kFindingNoTexture);
    if (renderer)
        for (const std::string& finding : findings)
            renderer->DrawDebugTextAuto(finding, PSF::kFindingColour);
    return findings;
}

} // namespace Orvex
