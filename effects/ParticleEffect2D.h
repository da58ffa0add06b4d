// CParticleEffect2D: the scene object that plays a particle effect. It
// names an effect file ("Effect File"), takes the shared CEffectInstance2D
// of that file from the effect cache, keeps its own play state, advances it
// every frame by the frame step times "Time Multiplier" (0 or below
// pauses) and shows the particles through one particle-emitter drawable per
// emitter.
//
// Switches and state are bits of the object's flag word: "Autostart Once"
// (bit 6, on by default), "Looped" (7), "Autostart" (8), "Playing" (14),
// "Auto Delete" (19), "Offset Start" (28), "On Top" (29). Events "OnPlay",
// "OnStop" and "OnLoop" fire their trigger, then their action list. Bound
// methods: "Play", "Stop", "StopEmitters".
//
// Playing: Play (nothing while playing) resets the run, optionally
// fast-forwards to the effect's start offset, puts the drawables into
// render group 15 with "On Top" (else 7), sets "Playing" and fires "OnPlay".
// When a run ends, a looped object whose emitters are not stopped restarts
// and fires "OnLoop"; otherwise it stops. Stop (nothing while stopped)
// empties the drawables, fires "OnStop" and, with "Auto Delete", deletes the
// object from its hierarchy. Without an effect Play and Stop still switch
// "Playing" and fire their events, and the object draws nothing.
//
// Scenarios wait for a playing, unlooped, finite effect (no emitter with a
// negative "Duration") as for a running motion; finishing the motion stops
// it. The pick area is "Width" x "Height" centred on the origin.
//
// Drawables: one per emitter state, made through the 2D base; when the
// renderer makes fewer, only those that exist are configured and fed. Each
// reads its emitter's particles from the play state when a frame is drawn
// (the state outlives no drawable's reading: once the object is gone its
// drawables draw nothing), so that a start, whose fast-forward and first
// frame both change every particle, copies none of them.
#pragma once

#include "effects/EffectInstance2D.h"
#include "effects/IParticleEffect2D.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/DeveloperMarker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class IGfxObject2D;

class CParticleEffect2D : public CHierarchyObject2D, public IParticleEffect2D {
    ORVEX_CLASS(CParticleEffect2D, CHierarchyObject2D)
public:
    static constexpr uint32_t kAutostartOnceBit = 1u << 6;
    static constexpr uint32_t kLoopedBit = 1u << 7;
    static constexpr uint32_t kAutostartBit = 1u << 8;
    static constexpr uint32_t kPlayingBit = 1u << 14;
    static constexpr uint32_t kAutoDeleteBit = 1u << 19;
    static constexpr uint32_t kOffsetStartBit = 1u << 28;
    static constexpr uint32_t kOnTopBit = 1u << 29;
    static constexpr int32_t kOnTopRenderGroup = 15;

    CParticleEffect2D();
    ~CParticleEffect2D() override;

    // --- IParticleEffect2D and the bound methods ---------------------------------------
    void Play() override;
    void Stop() override;
    void StopEmitters() override;
    void ResumeEmitters() override;
    void SetAutoDelete(bool on) override { SetFlagBit(kAutoDeleteBit, on); }
    bool IsAutoDelete() const override { return HasFlagBit(kAutoDeleteBit); }
    bool IsPlaying() const override { return HasFlagBit(kPlayingBit); }
    bool IsEmitting() const override { return IsPlaying() && !AreEmittersStopped(); }
    bool AreEmittersStopped() const override { return m_state.stopEmitters; }
    void SetGenMapSize(const vec2& size) override { m_state.genMapSizeOverride = size; }
    void SetGenMapName(const std::string& name) override { m_state.genMapNameOverride = name; }

    // Sets "Looped" through its property handle.
    void SetLooped(bool on);
    bool IsLooped() const { return HasFlagBit(kLoopedBit); }
    // No emitter with a negative "Duration" (true without an effect).
    bool IsFinite() const;
    // Takes the cached effect of "Effect File" (load on) and resets the run.
    void LoadEffect();
    // Drawables to the emitter states (see the header comment), forced or
    // only when their count changed; every call tells them the particles
    // changed.
    void SyncDrawables(bool force);

    const std::shared_ptr<CEffectInstance2D>& GetEffect() const { return m_effect; }
    // The run as it stands (the colours and sizes a start left due drawn first).
    const SEffectPlayState& GetPlayState() {
        DrawDueLooks();
        return m_state;
    }
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDrawables() const { return m_drawables; }
    float GetTimeMultiplier() const { return m_timeMultiplier; }
    const std::string& GetEffectFile() const { return m_effectFile; }

    // --- base operations ------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    bool IsPickable(const vec2& point) override;
    int GetEditHitCode(const vec2& point) override;
    void Update(float timeStep) override;
    void OnEnter() override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void ReleaseGfxItems() override;
    void OnTransformChanged() override;
    void PushColorToGfx() override;

    // The editor's icon over the effect; empty in the game or with the
    // developers' helpers off.
    const std::shared_ptr<IGfxObject2D>& GetEditorIcon() const { return m_icon.GetItem(); }
    // The picture of that icon.
    static constexpr const char* kIconImage = "particle_icon.png";

    float m_timeMultiplier = 1.0f;
    std::string m_effectFile;

private:
    bool HasFlagBit(uint32_t bit) const { return (GetCustomWord() & bit) != 0; }
    void SetFlagBit(uint32_t bit, bool on) { SetCustomWord(on ? (GetCustomWord() | bit) : (GetCustomWord() & ~bit)); }
    // A fresh run: reset, emitters on, active; with "Offset Start" advanced
    // to the effect's start offset; the render group as "On Top" asks.
    void StartRun();
    // Draws the particles' colours and sizes a start from the offset left due, before
    // they are read (a frame's update draws them anyway).
    void DrawDueLooks() {
        if (m_effect)
            m_effect->DrawColoursAndSizes(m_state);
    }
    // The same for the particles of one emitter.
    void DrawDueLooks(size_t emitter) {
        if (m_effect)
            m_effect->DrawColoursAndSizes(m_state, emitter);
    }
    // The trigger, then the action list.
    void FireEvent(const char* name);
    const Matrix4& WorldMatrix();
    bool InPickArea(const vec2& point);

    std::shared_ptr<CEffectInstance2D> m_effect;
    SEffectPlayState m_state;
    std::vector<std::shared_ptr<IGfxObject2D>> m_drawables;
    CDeveloperMarker m_icon{kIconImage};
};

} // namespace Orvex
