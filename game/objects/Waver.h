// Wavers: scene objects that sway other objects without keyframes.
//
// Every frame a waver computes one wave value from a sum of three sines,
//   W = (sin θ + r·sin(φ2 + θ/2) + r²·sin(φ3 + θ·0.33333)) · M · A + offset,
// θ = 2π·("Phase shift" + time), r = "Randomize", M = "Ampl Multipler"
// (1 / (r² + r + 1) once "Amplitude" or "Randomize" changed, so the sum
// never exceeds A), and adds it to the chosen channels ("Affect": position,
// rotation in degrees, size, scale, alpha) of its objects, on top of the
// rest values they had when the location was loaded.
//
// Scripts change amplitude and frequency over time through queued changes
// (QueueChange: after a delay, a linear blend from the values at the start
// to the targets over a duration). An amplitude change while waving blends
// the new wave in from the last value instead of jumping.
//
// CWaver drives its CWaverElement children (found under "Objects"), each
// of which names one object and keeps its rest values; CWaver2 keeps a
// plain list of object references ("Objects List") and their rest records
// itself, and returns them to rest when the hierarchy finishes every motion.
//
// The random phases of the second and third sine come from the engine's
// seeded generator.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/IWaver.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CDropDownList;
class CHierarchyObject2D;

// One queued change of a waver's frequency and amplitude.
struct SWaverChange {
    static constexpr int32_t kFrequencyMask = IWaver::kChangeFrequency;
    static constexpr int32_t kAmplitudeMask = IWaver::kChangeAmplitude;

    float durationLeft = 0.0f;
    float targetFrequency = 0.0f;
    float targetAmplitude = 0.0f;
    int32_t mask = 0;
    // Before the start the delay left; from the start the duration.
    float delayLeft = 0.0f;
    float startFrequency = 0.0f;
    float startAmplitude = 0.0f;
    bool started = false;
};

// The values a waved object rests at.
struct SWaverRest {
    vec2 position;
    float width = 0.0f;
    float height = 0.0f;
    vec2 scale;
    float rotation = 0.0f;
    color tint{0.0f, 0.0f, 0.0f, 0.0f};
};

// The object's current position, size, scale, rotation and colour.
SWaverRest CaptureWaverRest(CHierarchyObject2D& object);
// Puts the wave value on the channels of mask, from the rest values.
void ApplyWaverValue(CHierarchyObject2D& object, const SWaverRest& rest, float value, uint32_t mask);

// The wave and its change queue, shared by both wavers. Not a class of its
// own in files: each waver registers these members itself.
class CWaverBase : public CHierarchyObject, public IWaver {
public:
    // Flags-word bits.
    static constexpr uint32_t kActiveBit = 1u << 13;
    static constexpr uint32_t kAffectXBit = 1u << 14;
    static constexpr uint32_t kAffectYBit = 1u << 15;
    static constexpr uint32_t kAffectRotationBit = 1u << 16;
    static constexpr uint32_t kAffectWidthBit = 1u << 17;
    static constexpr uint32_t kAffectHeightBit = 1u << 18;
    static constexpr uint32_t kAffectScaleXBit = 1u << 19;
    static constexpr uint32_t kAffectScaleYBit = 1u << 20;
    static constexpr uint32_t kAffectAlphaBit = 1u << 21;
    static constexpr uint32_t kRotationFixedBit = 1u << 23;
    // Channel bits of "Affect".
    static constexpr uint32_t kChannelX = 1;
    static constexpr uint32_t kChannelY = 2;
    static constexpr uint32_t kChannelRotation = 4;
    static constexpr uint32_t kChannelWidth = 8;
    static constexpr uint32_t kChannelHeight = 16;
    static constexpr uint32_t kChannelScaleX = 32;
    static constexpr uint32_t kChannelScaleY = 64;
    static constexpr uint32_t kChannelAlpha = 128;
    // "Affect" bit of a CWaver2 that has displaced its objects.
    static constexpr uint32_t kWavingBit = 1u << 28;

    CWaverBase();

    // --- scene object --------------------------------------------------------
    // The children's update, then the wave step.
    void Update(float timeStep) override;
    void OnEnter() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // --- waver operations --------------------------------------------------------
    void SetActive(bool active) override;
    virtual void SetAmplitude(float amplitude) { m_amplitude = amplitude; }
    virtual void SetFrequency(float frequency) { m_frequency = frequency; }
    // Appends a change; mask: 1 frequency, 2 amplitude.
    void QueueChange(float duration, float frequency, float amplitude, int32_t mask, float delay) override;
    void ClearChanges() override { m_changes.clear(); }

    // W(time) with the given amplitude (see the file comment).
    float WaveValue(float time, float amplitude) const;
    bool IsActive() const { return (GetCustomWord() & kActiveBit) != 0; }
    bool IsRotationFixed() const { return (GetCustomWord() & kRotationFixedBit) != 0; }
    bool IsInitialised() const { return m_initialised; }
    float GetTime() const { return m_time; }
    float GetCurrentAmplitude() const { return m_currentAmplitude; }
    float GetBlendWeight() const { return m_blendWeight; }
    const std::vector<SWaverChange>& GetChanges() const { return m_changes; }

    // Wave members, in declaration order.
    float m_amplitude = 0.0f;
    float m_currentAmplitude = 0.0f;
    float m_lastValue = 0.0f;
    float m_blendWeight = 0.0f;
    float m_randomize = 0.0f;
    float m_phaseShift = 0.0f;
    float m_frequency = 0.0f;
    float m_secondPhase = 0.0f;
    float m_thirdPhase = 0.0f;
    float m_autoChangeTime = 0.0f;
    float m_newFrequency = 0.0f;
    float m_newAmplitude = 0.0f;
    bool m_initialised = false;
    uint32_t m_affect = 0;
    float m_time = 0.0f;
    float m_amplitudeMultiplier = 0.0f;
    float m_amplitudeOffset = 0.0f;

protected:
    // Whether the waver has objects to move (the queue waits without).
    virtual bool HasWaveObjects() const = 0;
    // Puts the frame's wave value on the objects.
    virtual void ApplyWave(float value) = 0;
    // The common end of both loads: the automatic change, the random
    // phases, initialised and the current amplitude.
    void FinishLoad();
    // One frame of the change queue.
    void ProcessChanges(float timeStep);

    std::vector<SWaverChange> m_changes;

private:
    bool IsInEditor() const;
    void SetFlagBit(uint32_t bit, bool on) { m_customWord = on ? (m_customWord | bit) : (m_customWord & ~bit); }
};

class CWaverElement;

// Drives the CWaverElement children listed under "Objects".
class CWaver : public CWaverBase {
    ORVEX_CLASS(CWaver, CHierarchyObject)
public:
    // The editor's choice for "Objects": "..." then the wave element
    // classes.
    static std::shared_ptr<CDropDownList> ChooseWaverElementClass();

    // The one-time conversion of a rotation amplitude stored in radians,
    // then the common load and the element list.
    void OnLoaded() override;
    // Fills the list with the children found under "Objects" (an empty
    // entry for each one that is no element).
    virtual void CollectElements(std::vector<std::weak_ptr<CWaverElement>>& elements);

    const std::vector<std::weak_ptr<CWaverElement>>& GetElements() const { return m_elements; }

protected:
    bool HasWaveObjects() const override { return !m_elements.empty(); }
    void ApplyWave(float value) override;

private:
    std::vector<std::weak_ptr<CWaverElement>> m_elements;
};

// Waves the objects of "Objects List" from rest records it keeps itself.
class CWaver2 : public CWaverBase {
    ORVEX_CLASS(CWaver2, CHierarchyObject)
public:
    // Busy while the objects are displaced (bit 28 of "Affect").
    bool IsAnimating(float& remaining) override;
    // Returns the objects to rest.
    void FinishAnimations() override;
    // Rest records from the listed objects, then the common load.
    void OnLoaded() override;

    const std::vector<SWaverRest>& GetRestRecords() const { return m_rest; }

    std::vector<SWaverRest> m_rest;
    std::vector<reference_ptr<CHierarchyObject2D>> m_objects;

protected:
    bool HasWaveObjects() const override { return !m_objects.empty(); }
    void ApplyWave(float value) override;

private:
    void ApplyToObjects(float value);
};

// One object of a CWaver and its rest values ("Saved" once taken; stored,
// so that a reload keeps them).
class CWaverElement : public CHierarchyObject {
    ORVEX_CLASS(CWaverElement, CHierarchyObject)
public:
    // Outside the editor, takes the object's current values once.
    void OnLoaded() override;
    // Puts the wave value on the object's channels of mask.
    virtual void Apply(float value, uint32_t mask);

    SWaverRest GetRest() const;
    bool IsSaved() const { return m_saved; }

    reference_ptr<CHierarchyObject2D> m_object;
    vec2 m_savedPosition;
    vec2 m_savedSize;
    vec2 m_savedScale{1.0f, 1.0f};
    float m_savedRotation = 0.0f;
    color m_savedColor{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_saved = false;
};

} // namespace Orvex
