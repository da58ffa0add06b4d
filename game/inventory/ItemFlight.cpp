/*
 * Carries a panel through a queue of waypoints, one curved leg at a time. The flying object and
 * the waypoints have to be set before Start, which places the panel and hands over to StartLeg.
 * That plans the curve and its rate, Update walks it step by step, and ArriveAtWaypoint snaps to
 * the stop at its end. NextLeg then drops the front waypoint and either plans another leg or ends
 * the flight, so the front of m_waypoints is the current destination. The flying object, trail and
 * close-up are held weakly and may vanish in mid-flight.
 */
#include "game/inventory/ItemFlight.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "effects/IParticleEffect2D.h"
#include "game/inventory/Item.h"
#include "game/inventory/PlaneVector.h"
#include "game/project/Project.h"
#include "game/zoom/ZoomContent.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace ItemFlightFile {
namespace {

// The float constants of the speed wave and the ease.
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
// The outer control points: P1 - d/3 and P1 + 4d/3.
constexpr float kBackFactor = -0.33333334f;
constexpr float kAheadFactor = 1.3333334f;
// Times the leg's length this is the first sideways push: 1000 for a leg of 400. On a standard
// Catmull-Rom curve the middle moves by an eighth of the outer points' push, here 125.
constexpr float kBulgeFactor = 2.5f;
constexpr float kBulgeShrink = 0.75f;
constexpr float kDefaultLogicalWidth = 1024.0f;
// A target below the bottom limit moves the limit this far below it.
constexpr float kBottomMargin = 20.0f;
constexpr int kCurveSamples = 9;

vec2 Add(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Sub(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
vec2 Scaled(const vec2& v, float factor) { return vec2{v.x * factor, v.y * factor}; }

} // namespace
} // namespace ItemFlightFile

ORVEX_REGISTER_CLASS(CItemFlight, 0) {
    using C = CItemFlight;
    b.Field("m_FinalPos", &C::m_finalPos);
    b.Trigger<void()>(CItemFlight::kOnFinished);
    // Start connects to the close-up's trigger by this name, so the two strings must stay equal.
    b.Method("OnZoomClosed", &C::OnZoomClosed);
}

CItemFlight::CItemFlight() = default;
CItemFlight::~CItemFlight() = default;

std::shared_ptr<CHierarchyObject2D> InstantiateParticleEffect(const std::shared_ptr<CHierarchyObject2D>& particle,
                                                              const std::shared_ptr<IHierarchyObject>& parent) {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(particle ? particle->GetHierarchy() : nullptr);
    if (!hierarchy || !parent)
        return nullptr;
    std::shared_ptr<IHierarchyObject> made = hierarchy->CloneObject(particle, parent);
    auto copy = std::dynamic_pointer_cast<CHierarchyObject2D>(made);
    if (copy && dynamic_cast<IParticleEffect2D*>(made.get()))
        return copy;
    // A copy that is no particle effect would stay under the parent.
    if (auto target = std::dynamic_pointer_cast<CHierarchy>(made ? made->GetHierarchy() : nullptr))
        target->DeleteObject(made);
    return nullptr;
}

// --- binding and set-up ----------------------------------------------------------------------------------

void CItemFlight::SetFlyingObject(const std::shared_ptr<CHierarchyObject2D>& object, bool useItemIcon) {
    m_flyingObject = object;
    SetPivot(vec2{0.0f, 0.0f});
    if (!object)
        return;
    auto item = std::dynamic_pointer_cast<CItem>(object);
    // An object that is no CItem takes the other branch even when the icon is asked for. Half the
    // size as pivot centres the picture: an 80 by 60 icon gets (40, 30).
    if (useItemIcon && item) {
        SetTexture(item->GetInventoryImage());
        const vec2 size = item->GetInventoryImageSize();
        SetWidth(size.x);
        SetHeight(size.y);
        SetPivot(vec2{size.x * 0.5f, size.y * 0.5f});
    } else {
        if (auto panel = std::dynamic_pointer_cast<CPanel>(object))
            SetTexture(panel->GetTextureName());
        SetWidth(object->GetWidth());
        SetHeight(object->GetHeight());
        SetPivot(object->GetPivot());
    }
    SetColor(object->GetColor());
    SetLooped(true);
    CreateImage();
    SetBlendMode(1);
}

void CItemFlight::SetFlyingPanel(const std::shared_ptr<CPanel>& panel) {
    m_flyingObject = panel;
    SetPivot(vec2{0.0f, 0.0f});
    if (!panel)
        return;
    SetTexture(panel->GetTextureName());
    SetWidth(panel->GetWidth());
    SetHeight(panel->GetHeight());
    SetPivot(panel->GetPivot());
    SetBlendMode(1);
}

// The range keeps the speed factor in Update positive: 0 gives an even speed, 1 lets it swing
// between 0.5 and 1.5.
void CItemFlight::SetSpeedSinMultiplier(float value) { m_speedWave = std::clamp(value, 0.0f, 1.0f); }

void CItemFlight::AddWaypointAtObject(const std::shared_ptr<CHierarchyObject2D>& object, float scaleX, float scaleY,
                                      float pause) {
    SFlightWaypoint waypoint;
    waypoint.target = object;
    // A snapshot for the case that the object dies during the flight; CurrentTarget then falls
    // back to this place. The waypoint's rotation keeps its default of 0.
    waypoint.position = object ? object->GetWorldPosition() : vec2{};
    waypoint.scale = vec2{scaleX, scaleY};
    waypoint.pause = pause;
    m_waypoints.push_back(waypoint);
}

void CItemFlight::AddWaypointAtPoint(const vec2& point, float scaleX, float scaleY, float pause) {
    SFlightWaypoint waypoint;
    waypoint.position = point;
    waypoint.scale = vec2{scaleX, scaleY};
    waypoint.pause = pause;
    m_waypoints.push_back(waypoint);
}

bool CItemFlight::CallObjectFunction(const std::shared_ptr<CHierarchyObject2D>& object, const char* name) {
    auto self = std::static_pointer_cast<CItemFlight>(GetSelfObject());
    // The signature that takes the flight is tried first, the one without arguments only when that
    // does not bind, so at most one call is made. The object must not be null.
    Function<void(std::shared_ptr<CItemFlight>)> withFlight;
    if (object->BindFunction(name, withFlight)) {
        withFlight(SEventCallInfo{self}, self);
        return true;
    }
    Function<void()> plain;
    if (object->BindFunction(name, plain)) {
        plain(SEventCallInfo{self});
        return true;
    }
    return false;
}

void CItemFlight::Start() {
    std::shared_ptr<CHierarchyObject2D> object = GetFlyingObject();
    if (!object)
        return;
    if (!m_waypoints.empty()) {
        // Only the last waypoint is looked at, so the waypoints have to be queued before Start for
        // the close-up to be watched.
        std::shared_ptr<CHierarchyObject2D> target = m_waypoints.back().target.lock();
        std::shared_ptr<CZoomContent> zoom = target ? target->GetZoomContent() : nullptr;
        if (zoom) {
            m_watchedZoom = zoom;
            zoom->ConnectTrigger("OnHiding", GetSelfObject(), "OnZoomClosed");
        }
    }
    auto item = std::dynamic_pointer_cast<CItem>(object);
    const vec2 hotspot = item ? item->GetHotspotOffset() : vec2{};
    SetWorldPosition(ItemFlightFile::Sub(m_startPosition, hotspot));
    SetWorldRotation(m_startRotation);
    SetScale(m_startScale);
    // Runs before StartLeg, so a script can still add waypoints or change the speed for the first
    // leg. Place and scale are set earlier because StartLeg reads them back from the panel.
    CallObjectFunction(object, "OnFlightStart");
    StartLeg();
}

// --- legs ----------------------------------------------------------------------------------------------

vec2 CItemFlight::CurrentTarget() const {
    const SFlightWaypoint& waypoint = m_waypoints.front();
    if (std::shared_ptr<CHierarchyObject2D> target = waypoint.target.lock())
        return target->GetWorldPosition();
    return waypoint.position;
}

void CItemFlight::ScreenLimits(const vec2& target, float& bottom, float& right) const {
    bottom = kLogicalHeight;
    right = ItemFlightFile::kDefaultLogicalWidth;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (std::shared_ptr<CProject> project = hierarchy ? hierarchy->GetProject() : nullptr)
        right = static_cast<float>(project->GetLogicalSceneWidth());
    // A target at y 800 would lie outside the limit of 768, and samples near it could reject every
    // bulge; the limit becomes 820 instead.
    if (target.y > bottom)
        bottom = target.y + ItemFlightFile::kBottomMargin;
}

// 1-2. Nothing without a waypoint; the trail starts.
// 3-4. The target and the screen box.
// 5-7. The leg starts here; P0 and P3 lie behind the start and beyond the
//      target on the line between them.
// 8.   Both are pushed sideways by the bulge, shrunk until the nine samples
//      of the curve stay inside the box (ten attempts; the last stands).
// 9-10. The rate from the sampled length, at least the minimum time long.
void CItemFlight::StartLeg() {
    using namespace ItemFlightFile;
    if (m_waypoints.empty())
        return;
    if (m_trailEnabled)
        StartParticle();
    vec2& p0 = m_points[0];
    vec2& p1 = m_points[1];
    vec2& p2 = m_points[2];
    vec2& p3 = m_points[3];
    p2 = CurrentTarget();
    ScreenLimits(p2, m_bottomLimit, m_rightLimit);
    const float bottom = m_bottomLimit;
    const float right = m_rightLimit;
    m_startScale = GetScale();
    p1 = GetWorldPosition();
    const vec2 d = Sub(p2, p1);
    const float length = VectorLength(d);
    const vec2 n = NormalizedOrZero(d);
    // The normal of the flight line, flipped for flights to the left so that its y is never
    // negative. The outer points are pushed against it, so the curve bows the opposite way,
    // towards larger y unless the leg is vertical.
    vec2 side{-n.y, n.x};
    if (p2.x < p1.x)
        side = vec2{-side.x, -side.y};
    const vec2 behind = Add(p1, Scaled(d, kBackFactor));
    const vec2 ahead = Add(p1, Scaled(d, kAheadFactor));
    float bulge = kBulgeFactor * length;
    for (int attempt = 0; attempt < kBulgeAttempts; ++attempt) {
        // The first attempt keeps the full bulge: a leg of 400 tries 1000, 750, 562.5 and so on,
        // down to about 75 at the tenth.
        if (attempt > 0)
            bulge *= kBulgeShrink;
        p0 = Sub(behind, Scaled(side, bulge));
        p3 = Sub(ahead, Scaled(side, bulge));
        m_linear = 0.0f;
        m_eased = 0.0f;
        m_pathLength = 0.0f;
        vec2 previous = p1;
        bool inside = true;
        for (int i = 1; i <= kCurveSamples && inside; ++i) {
            const vec2 q = CatmullRomPoint(p0, p1, p2, p3, 0.1f * static_cast<float>(i));
            if (q.y > bottom || q.x < 0.0f || q.x > right) {
                inside = false;
                break;
            }
            m_pathLength += VectorLength(Sub(q, previous));
            previous = q;
        }
        m_bulge = bulge;
        if (inside)
            break;
    }
    // No speed: the path takes forever; divisions by zero are kept out.
    const float pathTime = m_speed > 0.0f ? m_pathLength / m_speed : INFINITY;
    // The minimum time works by stretching the length, not by changing m_speed. At speed 300 a
    // path of 600 takes 2 seconds; a minimum of 3 raises the length to 900, and the rate falls
    // from 0.5 to a third per second.
    if (m_minFlightTime > pathTime)
        m_pathLength = m_speed * m_minFlightTime;
    m_rate = m_pathLength > 0.0f ? m_speed / m_pathLength : 0.0f;
    // No length (or no speed) to travel: the leg arrives at the next step.
    m_instantLeg = !std::isfinite(m_rate) || !(m_rate > 0.0f);
    if (m_instantLeg)
        m_rate = 0.0f;
    m_startRotation = GetRotation();
    m_flying = true;
}

void CItemFlight::ArriveAtWaypoint() {
    if (!m_flying || !GetFlyingObject() || m_waypoints.empty())
        return;
    const SFlightWaypoint& waypoint = m_waypoints.front();
    // The eased progress is a sum of steps and need not land on exactly 1, so the waypoint's
    // values are set outright.
    SetWorldPosition(m_points[2]);
    SetRotation(waypoint.rotation);
    SetScale(waypoint.scale);
    if (waypoint.pause > 0.0f) {
        m_pausing = true;
        m_pauseRemaining = waypoint.pause;
        return;
    }
    // NextLeg erases the front waypoint, so the reference above must not be used after this call.
    NextLeg();
}

// After the last waypoint, in this order: the object's "OnFlightEnd", the
// trail handed to the flight's parent (renamed, emitters stopped) so that
// it plays out, "OnFinished", the close-up fade, removal.
void CItemFlight::NextLeg() {
    if (!m_waypoints.empty())
        m_waypoints.erase(m_waypoints.begin());
    m_pauseRemaining = 0.0f;
    m_flying = false;
    m_pausing = false;
    if (m_trailEnabled)
        StopParticleEmitters();
    if (!m_waypoints.empty()) {
        StartLeg();
        return;
    }
    // The scripts called below and RemoveSelf can drop the last other reference; this one keeps
    // the flight alive until the function returns.
    std::shared_ptr<CHierarchyObject> keep = GetSelfObject();
    if (std::shared_ptr<CHierarchyObject2D> object = GetFlyingObject())
        CallObjectFunction(object, "OnFlightEnd");
    std::shared_ptr<CHierarchyObject2D> trail = m_trail.lock();
    if (m_trailEnabled && trail) {
        // A flight named "apple" leaves a trail named "apple__particle". The hand-over has to come
        // before RemoveSelf, while the flight still has its parent.
        trail->SetName(GetName() + kTrailSuffix);
        if (auto* effect = dynamic_cast<IParticleEffect2D*>(trail.get()))
            effect->StopEmitters();
        if (std::shared_ptr<IHierarchyObject> parent = GetParent())
            trail->MoveToParent(parent, true);
    }
    FireTrigger(kOnFinished);
    OnZoomClosed();
    RemoveSelf();
}

void CItemFlight::RemoveSelf() {
    if (auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        hierarchy->DeleteObject(GetSelfObject());
}

// --- the step ------------------------------------------------------------------------------------------

// 1-3. The panel's step; a pause counts down; a lost object ends the flight.
// 4-7. The target is followed; the linear progress advances by the rate and
//      the eased one by the speed wave; at 1 the waypoint is reached.
// 8-9. The curve point, the eased scale and rotation.
void CItemFlight::Update(float timeStep) {
    using namespace ItemFlightFile;
    std::shared_ptr<CHierarchyObject> keep = GetSelfObject();
    CPanel::Update(timeStep);
    if (!m_flying)
        return;
    if (m_pausing) {
        m_pauseRemaining -= timeStep;
        // The overshoot is not carried over: a pause of 0.5 in steps of 0.2 ends on the third
        // step, 0.1 late.
        if (m_pauseRemaining <= 0.0f)
            NextLeg();
        return;
    }
    if (!GetFlyingObject()) {
        m_flying = false;
        RemoveSelf();
        return;
    }
    if (m_waypoints.empty())
        return;
    // Only P2 follows a moving target; the other points and the rate stay as StartLeg planned
    // them. The curve still ends on the target, and the leg takes the same time even if the
    // distance has changed.
    m_points[2] = CurrentTarget();
    if (m_instantLeg) {
        m_linear = 1.0f;
        m_eased = 1.0f;
        ArriveAtWaypoint();
        return;
    }
    const float step = timeStep * m_rate;
    m_linear += step;
    // The factor averages 1 over a leg, so the eased progress comes out near 1 when the linear one
    // does. With m_speedWave at 1 it is 0.5 at both ends and 1.5 in the middle.
    const float wave =
        m_speedWave * (std::sin(kTwoPi * m_linear - kHalfPi) + 1.0f) / 2.0f + (2.0f - m_speedWave) / 2.0f;
    m_eased += wave * step;
    // Tested on the linear progress, so the wave does not change the duration: a rate of 0.5 means
    // 2 seconds.
    if (m_linear >= 1.0f) {
        ArriveAtWaypoint();
        return;
    }
    SetWorldPosition(CatmullRomPoint(m_points[0], m_points[1], m_points[2], m_points[3], m_eased));
    // Rises from 0 to 1 over the leg: at a quarter it is about 0.146, so a scale going from 1 to
    // 0.5 stands at about 0.927.
    const float ease = (std::sin(kPi * m_linear - kHalfPi) + 1.0f) / 2.0f;
    const SFlightWaypoint& waypoint = m_waypoints.front();
    SetScale(vec2{m_startScale.x + (waypoint.scale.x - m_startScale.x) * ease,
                  m_startScale.y + (waypoint.scale.y - m_startScale.y) * ease});
    SetRotation(m_startRotation + (waypoint.rotation - m_startRotation) * ease);
}

bool CItemFlight::IsAnimating(float& remaining) {
    if (m_flying && GetFlyingObject())
        return true;
    return CPanel::IsAnimating(remaining);
}

void CItemFlight::FinishAnimations() {
    std::shared_ptr<CHierarchyObject> keep = GetSelfObject();
    CPanel::FinishAnimations();
    if (!m_flying || !GetFlyingObject())
        return;
    if (m_pausing) {
        NextLeg();
        return;
    }
    // Arriving either has moved on already or has begun a pause, which is then skipped. One call
    // ends one leg, so a flight with more waypoints goes on flying.
    ArriveAtWaypoint();
    if (m_pausing)
        NextLeg();
}

// --- the trail and the close-up ----------------------------------------------------------------------

std::shared_ptr<CHierarchyObject2D> CItemFlight::GetParticle() {
    if (std::shared_ptr<CHierarchyObject2D> trail = m_trail.lock())
        return trail;
    auto child = std::dynamic_pointer_cast<CHierarchyObject2D>(FindChild(kTrailName));
    if (child && dynamic_cast<IParticleEffect2D*>(child.get()))
        return child;
    std::shared_ptr<CHierarchyObject2D> copy = InstantiateParticleEffect(m_trailTemplate.lock(), GetSelfObject());
    if (!copy)
        return nullptr;
    // Under this name the FindChild above can find the trail again; the zero position keeps it at
    // the flight's own origin.
    copy->SetName(kTrailName);
    copy->SetPosition(vec2{0.0f, 0.0f});
    dynamic_cast<IParticleEffect2D*>(copy.get())->SetAutoDelete(true);
    m_trail = copy;
    return copy;
}

void CItemFlight::StartParticle() {
    std::shared_ptr<CHierarchyObject2D> trail = GetParticle();
    if (auto* effect = dynamic_cast<IParticleEffect2D*>(trail.get()))
        effect->ResumeEmitters();
}

void CItemFlight::StopParticleEmitters() {
    std::shared_ptr<CHierarchyObject2D> trail = GetParticle();
    if (auto* effect = dynamic_cast<IParticleEffect2D*>(trail.get()))
        effect->StopEmitters();
}

void CItemFlight::OnZoomClosed() {
    FadeOut(kZoomCloseFade);
    // Trigger and method names must match those in Start, or the connection made there would not
    // be undone.
    if (std::shared_ptr<CZoomContent> zoom = m_watchedZoom.lock())
        zoom->DisconnectTrigger("OnHiding", GetSelfObject(), "OnZoomClosed");
    m_watchedZoom.reset();
}

} // namespace Orvex
