// The memory gate: loose gems shown on slots, kicked out by "release", and
// carried home by the player.
//
// CMemoGateMinigame makes its gems under "Objects Root" (copies of
// "Reference Gem", else plain CMemoGem panels named "Gem <t>"), deals them
// onto random slots (every other widget child of "Objects Root") with
// random textures, and shows them. Authored actions send "release" (the
// gems take input and fall out of their slots), "check" (judge every gem
// at once) or "reset" (a new deal) to the bound method "ReceiveCustomValue".
// A gem dropped on its own slot glows; once all are home the gate finishes.
//
// Everything timed runs through a queue of named commands, each entry's
// delay counted from the one before it; several entries may run in one
// frame, and what is left of a frame's step carries into the next entry.
// A value that arrives while entries wait is dropped.
//
// CMemoGem is the gem: a panel taking drag and grab, with a small physics
// of its own (gravity, bounces off the edges of its boundary that keep
// "Speed Hit Multipler" of the speed, a throw with the pointer's speed,
// resting on an edge). It remembers its home slot and tells its owner of
// drops and of its first bounce.
//
// Saved: each gem's home slot, whether it sits on it and whether it flies,
// so a restored gate relinks its gems and keeps the player's progress.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CMemoGateMinigame;
class CParticleEffect2D;
class CWidget;

class CMemoGem : public CPanel {
    ORVEX_CLASS(CMemoGem, CPanel)
public:
    // The boundary without "Boundry": corners (128, 128) to (896, 640).
    static constexpr float kDefaultLeft = 128.0f;
    static constexpr float kDefaultTop = 128.0f;
    static constexpr float kDefaultRight = 896.0f;
    static constexpr float kDefaultBottom = 640.0f;
    // Seconds between two hit sounds at least.
    static constexpr float kHitSoundInterval = 0.3f;
    // Edge tests of one physics step at most.
    static constexpr int kMaxEdgeTests = 50;
    // A bounce slower than this many frames of gravity lets the gem rest.
    static constexpr float kRestingFrames = 2.5f;

    // --- physics ---------------------------------------------------------------------------------
    virtual void SimplePhysicsStep(float dt);
    virtual void SetUseSimplePhysics(bool on) { m_useSimplePhysics = on; }
    // The slot becomes home; the gem is no longer counted as on it.
    virtual void SetHomeSlot(const std::shared_ptr<CWidget>& slot);
    virtual void SetBoundary(const reference_ptr<CWidget>& boundary) { m_boundary = boundary; }
    virtual void AddSpeed(float x, float y);
    virtual void SetOwner(const std::shared_ptr<CMemoGateMinigame>& owner) { m_owner = owner; }
    virtual std::shared_ptr<CWidget> GetHomeSlot() const { return m_homeSlot.lock(); }
    // The slot becomes home; the gem stands on it, physics off, no input.
    virtual void InsertIntoSlot(const std::shared_ptr<CWidget>& slot);
    virtual void StartGrabFX();
    virtual void StopGrabFX();

    // The point moved into the boundary: projected onto every edge it lies
    // on or beyond, edges in order, each once.
    vec2 ClampToBoundary(vec2 point);
    // The boundary's corners in loop order (top-left, top-right,
    // bottom-right, bottom-left).
    std::array<vec2, 4> GetBoundaryCorners();

    bool IsCarried() const { return m_carried; }
    bool IsFree() const { return m_free; }
    bool IsOnHome() const { return m_onHome; }
    const vec2& GetVelocity() const { return m_velocity; }
    void SetVelocity(const vec2& velocity) { m_velocity = velocity; }
    bool UsesSimplePhysics() const { return m_useSimplePhysics; }

    // --- overrides ---------------------------------------------------------------------------------
    // The panel's update, then the physics step while it is on.
    void Update(float timeStep) override;
    // Drag and grab (no tap: the gem fires no click).
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabUpdate(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;

    bool m_useSimplePhysics = false;
    bool m_addMouseSpeed = true;
    vec2 m_gravity{0.0f, 2000.0f};
    float m_speedHitMultiplier = 0.75f;
    reference_ptr<CWidget> m_boundary;
    std::string m_hitSound;
    std::string m_pickSound;
    std::string m_insertSound;
    reference_ptr<CParticleEffect2D> m_grabFx;
    // Saved play state.
    reference_ptr<CWidget> m_homeSlot;
    bool m_onHome = false;
    bool m_free = true;

private:
    void PickUp();
    // Let go: thrown with the pointer's speed.
    void Release();
    // Let go over the target: seated when it is one of the owner's slots.
    void Drop(const std::shared_ptr<CWidget>& target);
    // The line of edge i: normal n and c with n·p + c = 0 (negative inside).
    static void EdgeLine(const std::array<vec2, 4>& corners, int i, vec2& n, float& c);

    bool m_carried = false;
    bool m_firstHit = true;
    float m_sinceHitSound = 0.0f;
    vec2 m_velocity;
    vec2 m_pointerSpeed;
    vec2 m_lastPosition;
    std::weak_ptr<CMemoGateMinigame> m_owner;
};

class CMemoGateMinigame : public CBaseMinigame {
    ORVEX_CLASS(CMemoGateMinigame, CBaseMinigame)
public:
    // The busy answer while gems are in play.
    static constexpr float kBusySeconds = 1000.0f;

    struct SCommand {
        std::string name;
        float delay = 0.0f;
    };

    // --- the scripts' channel and the queue --------------------------------------------------------
    // "release", "check" or "reset"; dropped while commands wait.
    virtual void ReceiveCustomValue(const std::string& text);
    void ReceiveCustomValueBound(const SEventCallInfo&, const std::string& text) { ReceiveCustomValue(text); }
    virtual bool IsSlot(const std::shared_ptr<IHierarchyObject>& object) const;
    // Runs the entries whose delays fit into the step, in order.
    virtual void AdvanceCommands(float step);
    void AddCommand(float delay, const std::string& command);
    // Runs one command of the table; other names do nothing.
    void ExecuteCommand(const std::string& command);

    // --- gems --------------------------------------------------------------------------------------
    // Builds the slot list and the gems; true when gems exist afterwards.
    virtual bool CreateGems();
    // Textures and home slots handed out at random; every gem put home.
    virtual void ShuffleGems();
    // Fades the gems in or out over "Appear Effect Time" (at once for 0).
    virtual void ShowGems(bool show);
    // "No Input" the opposite of active; physics as active.
    void SetGemsActive(bool active);
    // A gem was dropped on a slot.
    void EvaluateDrop(const std::shared_ptr<CMemoGem>& gem);
    void PlayGemHitEffect(const std::shared_ptr<CMemoGem>& gem);
    void PlayEffectOnGem(const std::shared_ptr<CMemoGem>& gem, const reference_ptr<CParticleEffect2D>& effect);
    void PlayEffectOnGems(const reference_ptr<CParticleEffect2D>& effect);

    const std::vector<std::shared_ptr<CMemoGem>>& GetGems() const { return m_gems; }
    std::vector<std::shared_ptr<CWidget>> GetSlots() const;
    const std::vector<SCommand>& GetCommands() const { return m_commands; }

    // --- framework hooks ---------------------------------------------------------------------------
    void StartGame() override;
    void Update(float timeStep) override;
    // Busy while a running gate's gems wait for queued commands.
    bool IsAnimating(float& remaining) override;
    // Every gem deleted, the queue emptied, "InCodeReset" fired; while the
    // hierarchy finishes its motions a running gate instead runs its queued
    // commands at once and keeps its gems.
    void FinishAnimations() override;
    // Relinks the saved gems and their slots.
    void OnLoaded() override;
    // While active, a new deal and the intro, except on the first entry
    // after a restore, which keeps the saved gems where they are.
    void OnEnter() override;
    void Solve() override;
    void Reset() override;
    void Finish() override;
    void DetachFromHierarchy() override;

    std::vector<std::string> m_textures;
    reference_ptr<CHierarchyObject> m_objectsRoot;
    float m_gemRadius = 0.0f;
    reference_ptr<CWidget> m_boundary;
    bool m_useSimplePhysics = true;
    reference_ptr<CParticleEffect2D> m_appearEffect;
    reference_ptr<CParticleEffect2D> m_appearEffect2;
    reference_ptr<CParticleEffect2D> m_disappearEffect;
    reference_ptr<CParticleEffect2D> m_goodEffect;
    reference_ptr<CParticleEffect2D> m_badEffect;
    reference_ptr<CMemoGem> m_referenceGem;
    int32_t m_numOfGems = 1;
    reference_ptr<CParticleEffect2D> m_gemHitEffect;
    std::string m_appearSound;
    std::string m_disappearSound;
    std::string m_goodSound;
    std::string m_badSound;
    bool m_clearGemsOnEnd = false;
    float m_appearEffectTime = 2.0f;

private:
    // The widget children of "Objects Root" other than gems, in order.
    void RebuildSlots(const std::shared_ptr<IHierarchyObject>& root);
    void RemoveGems();
    void QueueIntro();
    void QueueCompletion();

    std::vector<std::shared_ptr<CMemoGem>> m_gems;
    std::vector<std::weak_ptr<CWidget>> m_slots;
    std::vector<SCommand> m_commands;
    bool m_restored = false;
};

} // namespace Orvex
