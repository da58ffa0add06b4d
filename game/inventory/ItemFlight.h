// CItemFlight: a short-lived panel that carries the picture of an item (or
// of any panel) along a curved path through its waypoints, with eased speed,
// scale and rotation, optional pauses at waypoints and an optional particle
// trail. The inventory creates and configures flights (Inventory.h); a
// flight tells its flying object when it starts and ends ("OnFlightStart",
// "OnFlightEnd", called only when the object declares them), fires
// "OnFinished" on arrival and then removes itself from its hierarchy.
//
// Positions are world positions in pixels of the project's base resolution,
// times are seconds; rotations follow the engine (radians).
//
// Each leg runs from the flight's place to the first waypoint on a
// Catmull-Rom curve whose outer control points bulge sideways; a bulge that
// takes the curve off the screen (below the logical height, left of 0 or
// right of the logical width) is shrunk by a quarter, up to ten attempts.
// The leg's rate comes from the speed over the sampled path length (at
// least "minimum leg time" long). A speed wave makes the leg slow at both
// ends; scale and rotation ease towards the waypoint's.
//
// A leg without length (or without speed) and without a minimum time
// arrives at the next step. A flight whose flying object disappears removes
// itself at the next step without telling anybody. Closing the close-up that
// holds the final target fades the flight out while it goes on flying.
#pragma once

#include "gui/widgets/Panel.h"
#include "scene/scenarios/KeyBlending.h"

#include <memory>
#include <vector>

namespace Orvex {

class CZoomContent;

// The Catmull-Rom point between p1 and p2 at t, in single precision with
// the weighted points summed in order.
inline vec2 CatmullRomPoint(const vec2& p0, const vec2& p1, const vec2& p2, const vec2& p3, float t) {
    return CatmullRomBlend(p0, p1, p2, p3, t);
}

// One stop of a flight.
struct SFlightWaypoint {
    // Followed while alive; the position stands otherwise.
    std::weak_ptr<CHierarchyObject2D> target;
    vec2 position;
    vec2 scale{1.0f, 1.0f};
    float rotation = 0.0f;
    // Seconds to wait at the waypoint.
    float pause = 0.0f;
};

class CItemFlight : public CPanel {
    ORVEX_CLASS(CItemFlight, CPanel)
public:
    static constexpr const char* kOnFinished = "OnFinished";
    static constexpr const char* kTrailName = "____ITEM__PARTCLE";
    static constexpr const char* kTrailSuffix = "__particle";
    // The logical scene height, the bottom limit of a leg's curve.
    static constexpr float kLogicalHeight = 768.0f;
    static constexpr int kBulgeAttempts = 10;
    static constexpr float kZoomCloseFade = 0.25f;

    CItemFlight();
    ~CItemFlight() override;

    // --- new operations ------------------------------------------------------------------
    // Binds the flight to its object: with the item icon the item's
    // inventory picture flies (centred pivot), else the object's own
    // texture, size and pivot are copied. The colour is copied, the image
    // loops and blends additively (mode 1).
    virtual void SetFlyingObject(const std::shared_ptr<CHierarchyObject2D>& object, bool useItemIcon);
    virtual void SetFlyingPanel(const std::shared_ptr<CPanel>& panel);
    virtual void SetStartPosition(float x, float y) { m_startPosition = vec2{x, y}; }
    virtual void SetStartScale(float x, float y) { m_startScale = vec2{x, y}; }
    virtual void SetStartRotation(float rotation) { m_startRotation = rotation; }
    virtual void SetSpeed(float pixelsPerSecond) { m_speed = pixelsPerSecond; }
    // Clamped to 0..1.
    virtual void SetSpeedSinMultiplier(float value);
    virtual void SetMinFlightTime(float seconds) { m_minFlightTime = seconds; }
    virtual void SetParticleEnabled(bool enabled) { m_trailEnabled = enabled; }
    virtual void SetParticleTemplate(const std::shared_ptr<CHierarchyObject2D>& particle) {
        m_trailTemplate = particle;
    }
    // Only while the flying object is alive: watches the close-up of the
    // last waypoint's target, places the flight at the start (minus an
    // item's hot spot), calls the object's "OnFlightStart", starts a leg.
    virtual void Start();
    // A waypoint following the object (its world position now; (0,0)
    // without object).
    virtual void AddWaypointAtObject(const std::shared_ptr<CHierarchyObject2D>& object, float scaleX, float scaleY,
                                     float pause);
    virtual void AddWaypointAtPoint(const vec2& point, float scaleX, float scaleY, float pause);
    virtual std::shared_ptr<CHierarchyObject2D> GetFlyingObject() const { return m_flyingObject.lock(); }
    virtual void StartLeg();
    virtual void ArriveAtWaypoint();
    virtual void NextLeg();
    // The living trail, else a child trail, else a fresh copy of the
    // template under the flight; empty without any.
    virtual std::shared_ptr<CHierarchyObject2D> GetParticle();
    virtual void StartParticle();
    virtual void StopParticleEmitters();
    // Fades the flight out and stops watching the close-up.
    virtual void OnZoomClosed();

    // --- overrides -----------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    // Finishes the current leg at once (a pause is skipped).
    void FinishAnimations() override;
    void Update(float timeStep) override;

    // --- state -----------------------------------------------------------------------------
    bool IsFlying() const { return m_flying; }
    bool IsPausing() const { return m_pausing; }
    bool IsParticleEnabled() const { return m_trailEnabled; }
    float GetSpeedSinMultiplier() const { return m_speedWave; }
    float GetSpeed() const { return m_speed; }
    float GetMinFlightTime() const { return m_minFlightTime; }
    float GetRate() const { return m_rate; }
    float GetLinearProgress() const { return m_linear; }
    float GetEasedProgress() const { return m_eased; }
    float GetPauseRemaining() const { return m_pauseRemaining; }
    // The planned path length of the current leg (after the minimum time).
    float GetPathLength() const { return m_pathLength; }
    // The side bulge of the current leg's accepted (or last) attempt.
    float GetBulge() const { return m_bulge; }
    // The current leg's screen box: its bottom and right limits.
    float GetBottomLimit() const { return m_bottomLimit; }
    float GetRightLimit() const { return m_rightLimit; }
    const vec2& GetControlPoint(int index) const { return m_points[static_cast<size_t>(index & 3)]; }
    const std::vector<SFlightWaypoint>& GetWaypoints() const { return m_waypoints; }
    std::shared_ptr<CZoomContent> GetWatchedZoom() const { return m_watchedZoom.lock(); }
    std::shared_ptr<CHierarchyObject2D> GetParticleTemplate() const { return m_trailTemplate.lock(); }

    vec2 m_finalPos;

private:
    // The first waypoint's target position (followed while alive).
    vec2 CurrentTarget() const;
    void RemoveSelf();
    // The object's script function of that name, called with the flight
    // (or without arguments); false when it declares none.
    bool CallObjectFunction(const std::shared_ptr<CHierarchyObject2D>& object, const char* name);
    // The bottom and right limits of a leg ending at the target.
    void ScreenLimits(const vec2& target, float& bottom, float& right) const;

    bool m_flying = false;
    bool m_pausing = false;
    bool m_trailEnabled = false;
    // The leg has no length to travel: it arrives at the next step.
    bool m_instantLeg = false;
    // P0, P1, P2, P3.
    vec2 m_points[4];
    float m_linear = 0.0f;
    float m_eased = 0.0f;
    float m_rate = 0.0f;
    float m_speedWave = 1.5f;
    float m_speed = 300.0f;
    float m_minFlightTime = 0.0f;
    float m_pathLength = 0.0f;
    float m_bulge = 0.0f;
    float m_bottomLimit = kLogicalHeight;
    float m_rightLimit = 0.0f;
    vec2 m_startScale{1.0f, 1.0f};
    vec2 m_startPosition{1.0f, 1.0f};
    float m_startRotation = 0.0f;
    float m_pauseRemaining = 0.0f;
    std::weak_ptr<CHierarchyObject2D> m_flyingObject;
    std::weak_ptr<CHierarchyObject2D> m_trail;
    std::weak_ptr<CHierarchyObject2D> m_trailTemplate;
    std::weak_ptr<CZoomContent> m_watchedZoom;
    std::vector<SFlightWaypoint> m_waypoints;
};

// A copy of the particle-effect template made under the parent through the
// template's hierarchy; empty when either is missing or the copy is no
// particle effect (such a copy is deleted again).
std::shared_ptr<CHierarchyObject2D> InstantiateParticleEffect(const std::shared_ptr<CHierarchyObject2D>& particle,
                                                              const std::shared_ptr<IHierarchyObject>& parent);

} // namespace Orvex
