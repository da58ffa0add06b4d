// Gears put on pins: the player takes loose gears (CGear2Object) and puts
// them down, as a rule on pins (CGear2Pin), so that a train of meshing gears
// links the locked motor gears to the "Finish Gears". Two gears mesh when
// their circles overlap on the screen. Every frame each motor drives the
// train it reaches: a driven gear turns against its driver by the driver's
// step times the ratio of their radii. A train where one gear would need
// two speeds (two motors, an odd loop) jams and nothing in it turns. The
// game finishes in the first frame in which every finish gear turns.
//
// A gear's and a pin's position is its centre ("Pivot In Center" is set as
// they load). A gear in the hand is left out of the other gears'
// connections, so taking a gear out of a train stops the gears behind it.
// A put-down is refused ("OnAttachFailed", the gear goes back) off a pin
// that accepts the gear's kind, on a pin whose neighbour pin the gear
// covers, or where it covers another gear by more than a quarter of the
// smaller radius.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Orvex {

class CGears2Minigame;
class CParticleEffect2D;

class CGear2Pin : public CPanel {
    ORVEX_CLASS(CGear2Pin, CPanel)
public:
    CGear2Pin();
    ~CGear2Pin() override;

    // Centred, then the panel's.
    void OnLoaded() override;

    int32_t m_allowedGearsMask = 1;
};

class CGear2Object : public CPanel {
    ORVEX_CLASS(CGear2Object, CPanel)
public:
    // The name of the highlight copies the mini-game makes under a gear.
    static constexpr const char* kHighlightName = "SelectedGearFx";
    // The cursor request level of the hand over a loose gear.
    static constexpr int32_t kCursorLevel = 8;

    CGear2Object();
    ~CGear2Object() override;

    // --- the train solver ------------------------------------------------------------------
    // The gear and every gear it reaches take the chain number (none twice).
    void MarkChain(int32_t chain);
    // On a motor: its step, handed to the gears it meshes with; false when
    // the train jams.
    bool Drive(float timeStep);
    // The driver's step and radius reach this gear; false when it would
    // need another speed than it already has.
    bool Propagate(float driverStep, float driverRadius);

    // "attached Pin" set; a pin moves the gear onto it and hears
    // "OnGearAttached".
    void AttachToPin(const std::shared_ptr<CGear2Pin>& pin);
    // The "SelectedGearFx" children started anew, or stopped.
    void PlayHighlight();
    void StopHighlight();

    bool IsMotor() const { return m_locked && m_rotationSpeed != 0.0f; }
    bool IsHeld() const { return m_held; }
    float GetStep() const { return m_step; }
    int32_t GetChain() const { return m_chain; }
    void ClearStep() {
        m_step = 0.0f;
        m_chain = 0;
    }
    const std::vector<std::weak_ptr<CGear2Object>>& GetConnections() const { return m_connections; }
    std::vector<std::weak_ptr<CGear2Object>>& Connections() { return m_connections; }
    std::shared_ptr<CGears2Minigame> GetOwner() const { return m_owner.lock(); }
    void SetOwner(const std::weak_ptr<CGears2Minigame>& owner) { m_owner = owner; }

    // --- overrides -------------------------------------------------------------------------
    // The 2-D refresh; in an editor hierarchy the meshing circles.
    void RefreshGraphics() override;
    // Centred, then the panel's.
    void OnLoaded() override;
    // The panel's; a new size keeps "Radius" at half the smaller side.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // A loose gear of a running game: grab, and drag on mobile devices.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override { DoDragEnd(record); }
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabUpdate(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override { DoGrabEnd(record); }
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;

    bool m_locked = false;
    float m_rotationSpeed = 0.0f;
    int32_t m_gearBitMask = 1;
    reference_ptr<CGear2Pin> m_skipAttachPin;
    float m_radius = 50.0f;
    reference_ptr<CGear2Pin> m_attachedPin;

private:
    // A gear taken: its place kept, in the hand, the connections anew and
    // its pin told.
    void Take();
    // A put-down refused: back to where it was taken, its pin told again.
    void PutBack();

    bool m_held = false;
    vec2 m_startPosition;
    float m_step = 0.0f;
    int32_t m_chain = 0;
    std::vector<std::weak_ptr<CGear2Object>> m_connections;
    std::weak_ptr<CGears2Minigame> m_owner;
};

class CGears2Minigame : public CBaseMinigame {
    ORVEX_CLASS(CGears2Minigame, CBaseMinigame)
public:
    using Gear = std::shared_ptr<CGear2Object>;
    using Pin = std::shared_ptr<CGear2Pin>;

    // The tolerance of two speeds met in one gear.
    static constexpr float kSpeedAgreement = 0.01f;
    // The share of the smaller radius by which two gears may overlap.
    static constexpr float kOverlapShare = 0.25f;

    CGears2Minigame();
    ~CGears2Minigame() override;

    // Appends the object when it is a gear (a pin), then its subtree.
    static void CollectGears(const std::shared_ptr<IHierarchyObject>& object, std::vector<Gear>& gears);
    static void CollectPins(const std::shared_ptr<IHierarchyObject>& object, std::vector<Pin>& pins);
    // Every gear's connections anew, on the screen, held gears left out.
    void RebuildConnections();
    // The gears of that chain lose their step and chain.
    void ClearChain(int32_t chain);
    // A gear put down at the scene point; false (and the gear's
    // "OnAttachFailed", unless there is no scene) when it may not lie there.
    bool TryDropGear(const Gear& gear, const vec2& point);
    // The "Selection" marker on the gear, or hidden.
    void ShowSelection(const Gear& gear);
    void HideSelection();

    const std::vector<Gear>& GetMotors() const { return m_motors; }
    const std::vector<Gear>& GetGears() const { return m_gears; }
    const std::vector<Pin>& GetPins() const { return m_pins; }

    // --- overrides -------------------------------------------------------------------------
    // The framework's; then, outside the editor, the gears, motors and pins
    // collected and connected.
    void OnLoaded() override;
    void DetachFromHierarchy() override;
    // The framework's, then the trains driven and the finish test.
    void Update(float timeStep) override;
    // Every gear locked, then the framework's finish.
    void Finish() override;
    // The highlight template copied under every gear.
    void StartGame() override;
    // Every gear onto its "Skip Attach Pin", then the finish.
    void Solve() override;
    // Nothing: the gears stay where the player put them.
    void Reset() override {}

    bool m_usePins = true;
    std::vector<reference_ptr<CGear2Object>> m_finishGears;
    reference_ptr<CWidget> m_selection;
    bool m_scaleSelection = true;
    reference_ptr<CParticleEffect2D> m_selectedGearHighlight;

private:
    void Collect();

    std::vector<Gear> m_motors;
    std::vector<Gear> m_gears;
    std::vector<Pin> m_pins;
};

} // namespace Orvex
