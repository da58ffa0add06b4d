#include "minigames/gears/RingsMinigame.h"

#include "core/engine/Lorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Random.h"
#include "input/NewInput.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/ShuffleWhileSolved.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/MinigameObject.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace RingsMinigameFile {
namespace {

// The engine key code of the left mouse button.
constexpr int32_t kKeyLeftButton = 1;

// The integer at the position, then the digits and blanks from there on
// skipped and the ';' after them taken; false when it is not there.
bool ReadNumberField(const std::string& text, size_t& at, long& value) {
    value = std::strtol(text.c_str() + at, nullptr, 10);
    while (at < text.size() && (std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == ' '))
        ++at;
    if (at >= text.size() || text[at] != ';')
        return false;
    ++at;
    return true;
}

// atan2 with x first: the angle from the y axis towards the x axis.
float Bearing(const vec2& w) { return std::atan2(w.x, w.y); }

vec2 Unit(const vec2& w) {
    const float length = std::hypot(w.x, w.y);
    return length > 0.0f ? vec2{w.x / length, w.y / length} : vec2{};
}

} // namespace
} // namespace RingsMinigameFile

namespace RMF = RingsMinigameFile;

ORVEX_REGISTER_CLASS(CRingsMinigame, 0) {
    using C = CRingsMinigame;
    b.Field("Rings Parent", &C::m_ringsParent);
    b.Field("Partners description", &C::m_partnersDescription);
    b.Field("Ring Angle Tolerance", &C::m_ringAngleTolerance);
    b.Field("Desired Degrees", &C::m_desiredDegrees).Step(0.1f);
    b.Field("Sound on rotate", &C::m_soundOnRotate).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Time to fire sound", &C::m_timeToFireSound);
    b.Method("OnRingClick", &C::OnRingClick);
    b.Method("DropHoldObject", &C::DropHoldObject);
}

CRingsMinigame::CRingsMinigame() = default;

CRingsMinigame::~CRingsMinigame() = default;

void CRingsMinigame::DetachFromHierarchy() {
    m_rings.clear();
    m_held.reset();
    CBaseMinigame::DetachFromHierarchy();
}

void CRingsMinigame::SetUpGame() {
    std::shared_ptr<IHierarchyObject> parent = m_ringsParent.lock();
    if (!parent)
        parent = GetSelfObject();
    std::vector<Ring> found;
    CollectObjects(parent, found, nullptr, std::string());
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    for (const Ring& ring : found) {
        ring->SetAllowDrag(true);
        // A ring has nothing to click: with a tap possible, the drag would
        // wait until the pointer left a click's reach, and a short turn near
        // the centre would end as a click that turns nothing.
        ring->SetAllowTap(false);
        ring->SetMoveWithDrag(false);
        ring->SetDragDefaultRendergroup(true);
        // Once only: the set-up runs again after every load.
        ring->ConnectTriggerOnce("OnDragStart", self, "OnRingClick");
        ring->ConnectTriggerOnce("OnDragEnd", self, "DropHoldObject");
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Ring& a, const Ring& b) { return a->GetWidth() > b->GetWidth(); });
    m_rings.clear();
    for (const Ring& ring : found)
        m_rings.push_back(RingRecord{ring, {}});
    ParsePartners();
    if (IsFirstTimeInitialized())
        Shuffle(0.0f);
}

bool CRingsMinigame::ParsePartners() {
    const std::string text = m_partnersDescription;
    const long count = static_cast<long>(m_rings.size());
    size_t at = 0;
    while (at < text.size()) {
        long a = 0;
        long b = 0;
        if (!RMF::ReadNumberField(text, at, a) || !RMF::ReadNumberField(text, at, b))
            return false;
        const float factor = std::strtof(text.c_str() + at, nullptr);
        const size_t slash = text.find('\\', at);
        at = slash == std::string::npos ? text.size() : std::min(slash + 2, text.size());
        if (a < 1 || a > count || b < 1 || b > count || a == b)
            return false;
        m_rings[static_cast<size_t>(a - 1)].partners.push_back(
            PartnerLink{m_rings[static_cast<size_t>(b - 1)].ring, factor});
    }
    return true;
}

void CRingsMinigame::RotateSingle(const std::shared_ptr<CHierarchyObject2D>& object, float angle, float duration) {
    if (!object)
        return;
    if (duration > 0.0f)
        RotateObject(object, Angles::RadiansToDegrees(angle), duration, 0.0f);
    else
        object->RotateBy(angle);
}

void CRingsMinigame::RotateRing(const Ring& ring, float angle, float duration) {
    RotateSingle(ring, angle, duration);
    const RingRecord* record = nullptr;
    for (const RingRecord& entry : m_rings)
        if (entry.ring == ring)
            record = &entry;
    if (!record)
        return;
    for (const PartnerLink& link : record->partners)
        RotateSingle(link.partner, link.factor * angle, duration);
}

std::vector<std::pair<CRingsMinigame::Ring, float>> CRingsMinigame::DrawTurns() const {
    // A partner adds up the turns of every ring it is linked to. A delayed
    // turn ends on an angle of its own, so two turns of one ring at once
    // would each undo the other: each ring gets one turn of its sum.
    std::vector<std::pair<Ring, float>> turns;
    auto add = [&](const Ring& ring, float angle) {
        for (auto& entry : turns)
            if (entry.first == ring) {
                entry.second += angle;
                return;
            }
        turns.emplace_back(ring, angle);
    };
    for (const RingRecord& record : m_rings) {
        const float r = static_cast<float>(OrvexRand() % 10000) / 10000.0f;
        const float angle = r * 10.0f * Angles::kTurn;
        add(record.ring, angle);
        for (const PartnerLink& link : record.partners)
            add(link.partner, link.factor * angle);
    }
    return turns;
}

void CRingsMinigame::Shuffle(float duration) {
    m_shuffleLeft = duration;
    // Random angles may all land within the tolerance, and the rings would
    // snap home and finish with no turn of the player's. A tolerance of half
    // a turn or more leaves every draw there.
    std::vector<std::pair<Ring, float>> turns;
    ShuffleWhileSolved([&](int) { turns = DrawTurns(); },
                       [&] { return CheckAnglesAfter(turns, m_ringAngleTolerance); });
    for (const auto& [ring, angle] : turns)
        RotateSingle(ring, angle, duration);
}

float CRingsMinigame::DesiredAngle(size_t index) const {
    return index < m_desiredDegrees.size() ? m_desiredDegrees[index] : 0.0f;
}

bool CRingsMinigame::CheckAngles(float toleranceDegrees) const { return CheckAnglesAfter({}, toleranceDegrees); }

bool CRingsMinigame::CheckAnglesAfter(const std::vector<std::pair<Ring, float>>& turns, float toleranceDegrees) const {
    const float tolerance = Angles::DegreesToRadians(toleranceDegrees);
    for (size_t i = 0; i < m_rings.size(); ++i) {
        float angle = m_rings[i].ring->GetRotation();
        for (const auto& [ring, turn] : turns)
            if (ring == m_rings[i].ring)
                angle += turn;
        float diff = std::fabs(Angles::WrapTurn(angle) - Angles::WrapTurn(DesiredAngle(i)));
        if (diff > Angles::kPi)
            diff = Angles::kTurn - diff;
        if (tolerance < diff)
            return false;
    }
    return true;
}

void CRingsMinigame::SnapToSolution() {
    // Turns still running (a reset's shuffle) would end on their own
    // angles after the snap: they end first.
    if (!AreDelayedActionsDone())
        CBaseMinigame::FinishAnimations();
    m_snapping = true;
    for (size_t i = 0; i < m_rings.size(); ++i) {
        const Ring& ring = m_rings[i].ring;
        const float desired = Angles::WrapTurn(DesiredAngle(i));
        const float angle = Angles::WrapTurn(ring->GetWorldRotation());
        const float diff = std::fmod(angle - desired + Angles::kTurn, Angles::kTurn);
        const float turn = diff > Angles::kPi ? Angles::kTurn - diff : -diff;
        RotateObject(ring, Angles::RadiansToDegrees(turn), kSnapSeconds, 0.0f);
    }
}

void CRingsMinigame::OnRingClick(const SEventCallInfo& info) {
    if (!IsActive() || m_snapping)
        return;
    Ring ring = CastToMinigameObject(std::dynamic_pointer_cast<IHierarchyObject>(info.sender));
    if (!ring)
        return;
    m_held = ring;
    m_lastDragPoint = ring->GetLastDragPoint();
}

void CRingsMinigame::DropHoldObject() {
    CBaseMinigame::DropHoldObject();
    m_held.reset();
}

void CRingsMinigame::SetRingsHover(bool on) {
    std::vector<Ring> rings;
    for (const RingRecord& record : m_rings)
        rings.push_back(record.ring);
    SetObjectsHover(rings, on);
}

void CRingsMinigame::Finish() {
    CBaseMinigame::Finish();
    SetRingsHover(false);
}

void CRingsMinigame::StartGame() { SetRingsHover(true); }

void CRingsMinigame::Reset() {
    // While the rings snap home a shuffle would leave them off their
    // angles with no ring to take: the game could never end.
    if (IsFinished() || m_snapping)
        return;
    Shuffle(kResetShuffleSeconds);
}

void CRingsMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!IsActive() || IsFinished() || (hierarchy && hierarchy->IsEditorHierarchy()))
        return;
    if (!m_held) {
        if (m_shuffleLeft > 0.0f) {
            m_shuffleLeft -= timeStep;
            return;
        }
        m_soundTimer = 0.0f;
        if (CheckAngles(kFinishTolerance))
            Finish();
        else if (!m_snapping && CheckAngles(m_ringAngleTolerance))
            SnapToSolution();
        return;
    }
    const vec2 centre = m_held->GetWorldPosition();
    const vec2 point = m_held->GetLastDragPoint();
    const vec2 u = RMF::Unit(vec2{m_lastDragPoint.x - centre.x, m_lastDragPoint.y - centre.y});
    const vec2 v = RMF::Unit(vec2{point.x - centre.x, point.y - centre.y});
    m_lastDragPoint = point;
    float turn = RMF::Bearing(u) - RMF::Bearing(v);
    if (std::fabs(turn) > Angles::kPi)
        turn += turn > 0.0f ? -Angles::kTurn : Angles::kTurn;
    RotateRing(m_held, turn, 0.0f);
    if (turn != 0.0f)
        m_soundTimer += timeStep;
    if (m_soundTimer >= m_timeToFireSound) {
        m_soundTimer = 0.0f;
        PlaySoundByName(m_soundOnRotate);
    }
    CLorq* root = GetEngineRoot();
    auto input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    if (input && input->WasReleased(RMF::kKeyLeftButton))
        DropHoldObject();
}

} // namespace Orvex
