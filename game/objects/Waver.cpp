/*
 * Sways scene objects by adding one time-based value per frame to the rest values recorded for
 * them at load. Loading must come first: it records the rest values, draws the random phases and
 * marks the waver initialised. From then on each update advances the wave clock, runs the queue of
 * amplitude and frequency changes, works out the value and hands it to the concrete waver, which
 * writes it to its objects. The two wavers share the clock, queue and blend state of their base
 * and differ in where the rest values live. The channel mask built from the editor flags decides
 * which values of an object move.
 */
#include "game/objects/Waver.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "scene/hierarchy/DropDownList.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Orvex {

namespace WaverFile {
namespace {

constexpr float kPi = 3.1415927f;
// Slows the third sine to about a third of the first. With the second at half speed, the mixed
// pattern repeats after roughly 6 units of wave time, while a pure sine (Randomize 0) repeats
// after 1.
constexpr float kThirdHarmonic = 0.3333300054073334f;
// This is 3.14 / 180, the same rounded pi that CWaver::OnLoaded uses to turn old radians into
// degrees. The two cancel out: 0.5 rad is loaded as about 28.66 degrees and applied as 0.5 rad
// again.
constexpr float kDegreesToRadians = 0.017444444820284843f;
// The amplitude blend after a change: the weight shrinks by this factor
// while the blended value moves toward the new wave, and ends below the
// threshold or once the value is that close to the wave.
constexpr float kBlendDecay = 0.9995f;
constexpr float kBlendEnd = 0.01f;

// The channel flags and the "Affect" bit each one stands for.
struct SChannelFlag {
    const char* name;
    uint32_t flagBit;
    uint32_t channel;
};
// Registration and OnPropertyChanged both walk this table, so a new channel needs its row here as
// well as a branch in ApplyWaverValue.
constexpr SChannelFlag kChannelFlags[] = {
    {"X", CWaverBase::kAffectXBit, CWaverBase::kChannelX},
    {"Y", CWaverBase::kAffectYBit, CWaverBase::kChannelY},
    {"Rotation", CWaverBase::kAffectRotationBit, CWaverBase::kChannelRotation},
    {"Width", CWaverBase::kAffectWidthBit, CWaverBase::kChannelWidth},
    {"Height", CWaverBase::kAffectHeightBit, CWaverBase::kChannelHeight},
    {"Scale X", CWaverBase::kAffectScaleXBit, CWaverBase::kChannelScaleX},
    {"Scale Y", CWaverBase::kAffectScaleYBit, CWaverBase::kChannelScaleY},
    {"Alpha", CWaverBase::kAffectAlphaBit, CWaverBase::kChannelAlpha},
};

// 1 / (r² + r + 1): the sum of the three sines never exceeds 1 in size.
float AmplitudeMultiplier(float r) { return 1.0f / (r * r + (r + 1.0f)); }

float RandomPhase() { return OrvexRandUnit() * 2.0f * kPi; }

// The wave members from "Amplitude" to "Affect", as both wavers list them.
template <class C, class Word>
void RegisterWaveMembers(ClassBuilder<C>& b, Word word) {
    b.Field("Amplitude", &C::m_amplitude);
    b.Field("Randomize", &C::m_randomize);
    b.Field("Frequency", &C::m_frequency);
    b.Field("Phase shift", &C::m_phaseShift);
    b.Flag("Active", word, C::kActiveBit);
    b.Field("Ampl Multipler", &C::m_amplitudeMultiplier).Flags(FIELDFLAG_MARKED);
    b.Field("Auto Change Time", &C::m_autoChangeTime);
    b.Field("New Frequency", &C::m_newFrequency);
    b.Field("New Amplitude", &C::m_newAmplitude);
    b.Field("Amplitude Offset", &C::m_amplitudeOffset);
    b.CurrentGroup("Affect");
    for (const SChannelFlag& flag : kChannelFlags)
        b.Flag(flag.name, word, flag.flagBit);
    b.CurrentGroup("");
    // The wave reads this mask, not the single flags above; OnPropertyChanged folds the flags into
    // it.
    b.Field("Affect", &C::m_affect).Flags(FIELDFLAG_MARKED);
}

} // namespace
} // namespace WaverFile

using namespace WaverFile;

namespace WaverFile {
namespace {
// The editor's choice of the wave element classes.
const SObjectListHook kWaverElementHook{"CWaverElement"};
} // namespace
} // namespace WaverFile

std::shared_ptr<CDropDownList> CWaver::ChooseWaverElementClass() {
    return ChooseClassFamily(WaverFile::kWaverElementHook.className);
}

ORVEX_REGISTER_CLASS(CWaver, 0) {
    // The editor lists the elements here; they live under the "Objects"
    // child the way an action list does, but hold no actions.
    b.Add(MakeObjectListEventField("", "Objects", kWaverElementHook)).Flags(FIELDFLAG_EDITOR_0x20);
    RegisterWaveMembers(b, &CWaver::m_customWord);
    // Stored so that a rotation amplitude already converted to degrees is not converted again at
    // the next load. CWaver2 has no such conversion and does not register the flag.
    b.Flag("Rotation Fixed", &CWaver::m_customWord, CWaver::kRotationFixedBit).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CWaver2, 0) {
    b.Field("Objects List", &CWaver2::m_objects);
    RegisterWaveMembers(b, &CWaver2::m_customWord);
}

ORVEX_REGISTER_CLASS(CWaverElement, 0x8) {
    using C = CWaverElement;
    b.Field("Object", &C::m_object);
    b.Field("Saved Pos", &C::m_savedPosition).Flags(FIELDFLAG_MARKED);
    b.Field("Saved Size", &C::m_savedSize).Flags(FIELDFLAG_MARKED);
    b.Field("Saved Rot", &C::m_savedRotation).Flags(FIELDFLAG_MARKED);
    b.Field("Saved Scale", &C::m_savedScale).Flags(FIELDFLAG_MARKED);
    b.Field("Saved Color", &C::m_savedColor).Flags(FIELDFLAG_MARKED);
    // Stored with the rest values, so that a location saved while its
    // objects are displaced keeps the rest values it took at its first load
    // instead of taking the displaced ones as new rest values.
    b.Field("Saved", &C::m_saved).Flags(FIELDFLAG_MARKED | FIELDFLAG_READ_ONLY);
}

// --- rest values ------------------------------------------------------------------------------

SWaverRest CaptureWaverRest(CHierarchyObject2D& object) {
    SWaverRest rest;
    rest.position = object.GetPosition();
    rest.width = object.GetWidth();
    rest.height = object.GetHeight();
    rest.scale = object.GetScale();
    rest.rotation = object.GetRotation();
    rest.tint = object.GetColor();
    return rest;
}

// Writes rest plus value instead of adding to the current state, so nothing accumulates over the
// frames and a value of 0 puts the masked channels back at rest. The same number goes to each
// chosen channel: 5 means 5 position units, 5 degrees and 5 added to the scale.
void ApplyWaverValue(CHierarchyObject2D& object, const SWaverRest& rest, float value, uint32_t mask) {
    const bool x = (mask & CWaverBase::kChannelX) != 0;
    const bool y = (mask & CWaverBase::kChannelY) != 0;
    // Both axes go out in one call; with a single axis the other keeps its current coordinate, so
    // something else may still move the object along it.
    if (x && y)
        object.SetPosition(vec2{rest.position.x + value, rest.position.y + value});
    else if (x)
        object.SetPosition(vec2{rest.position.x + value, object.GetPosition().y});
    else if (y)
        object.SetPosition(vec2{object.GetPosition().x, rest.position.y + value});
    if (mask & CWaverBase::kChannelRotation)
        object.SetRotation(rest.rotation + value * kDegreesToRadians);
    if (mask & CWaverBase::kChannelWidth)
        object.SetWidth(rest.width + value);
    if (mask & CWaverBase::kChannelHeight)
        object.SetHeight(rest.height + value);
    if (mask & CWaverBase::kChannelAlpha) {
        // Starts from the current colour so that only alpha is driven and a tint set meanwhile
        // survives. A rest alpha of 1 with a value of -0.3 gives 0.7.
        color tint = object.GetColor();
        tint.a = rest.tint.a + value;
        object.SetColor(tint);
    }
    const bool scaleX = (mask & CWaverBase::kChannelScaleX) != 0;
    const bool scaleY = (mask & CWaverBase::kChannelScaleY) != 0;
    if (scaleX && scaleY)
        object.SetScale(vec2{rest.scale.x + value, rest.scale.y + value});
    else if (scaleX)
        object.SetScale(vec2{rest.scale.x + value, object.GetScale().y});
    else if (scaleY)
        object.SetScale(vec2{object.GetScale().x, rest.scale.y + value});
}

// --- the wave ---------------------------------------------------------------------------------

CWaverBase::CWaverBase() { m_customWord |= kActiveBit; }

// Time is counted in cycles of the first sine. With amplitude 10, no shift or offset, Randomize 0
// and multiplier 1, time 0.25 gives sin(π/2) · 10 = 10. With Randomize 0.5, multiplier 1/1.75 and
// both random phases 0, it gives about 1.479 · 0.571 · 10 = 8.45. The offset is added after the
// scaling, so amplitude 0 yields the offset, not 0.
float CWaverBase::WaveValue(float time, float amplitude) const {
    const float theta = (m_phaseShift + time) * kPi * 2.0f;
    const float r = m_randomize;
    const float sum = std::sin(theta) + r * std::sin(m_secondPhase + theta * 0.5f) +
                      r * r * std::sin(m_thirdPhase + theta * kThirdHarmonic);
    return sum * m_amplitudeMultiplier * amplitude + m_amplitudeOffset;
}

bool CWaverBase::IsInEditor() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CWaverBase::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    // An inactive waver keeps its clock and its queue where they are, so it resumes at the same
    // point of the wave.
    if (IsInEditor() || !IsActive())
        return;
    const float previousTime = m_time;
    // Frequency scales the clock step rather than the finished time, so changing it alters the
    // speed from here on without a jump in phase. The clock also runs while there are no objects.
    m_time += timeStep * m_frequency;
    if (!HasWaveObjects())
        return;
    // Must run before the amplitude comparison below, so that a step made by the queue is noticed
    // in the same frame.
    ProcessChanges(timeStep);
    // Any new amplitude, set directly or by the queue, shows up as a difference here and starts a
    // blend. A blend already under way keeps its weight, so a queued change that moves the
    // amplitude frame after frame does not restart it.
    if (m_currentAmplitude != m_amplitude && m_initialised) {
        m_currentAmplitude = m_amplitude;
        if (m_blendWeight == 0.0f)
            m_blendWeight = 1.0f;
    }
    // Still different only when the load has not finished; nothing is applied until then.
    if (m_currentAmplitude != m_amplitude)
        return;
    float value;
    if (m_blendWeight == 0.0f) {
        value = WaveValue(m_time, m_amplitude);
    } else {
        // Continue from the last value with the new wave's step, and let
        // the wave itself take over as the weight falls.
        const float previous = WaveValue(previousTime, m_amplitude);
        const float current = WaveValue(m_time, m_amplitude);
        const float b = m_blendWeight;
        // At weight 1 the value takes the new wave's step from where it stood: last 4, previous 8
        // and current 9 give 5. At weight 0.5 the same numbers give 0.5 · 5 + 0.5 · 9 = 7.
        value = b * (current - previous + m_lastValue) + (1.0f - b) * current;
        if (b <= kBlendEnd || std::fabs(value - current) < kBlendEnd) {
            m_blendWeight = 0.0f;
        } else {
            // The weight falls only in frames where the value really moved toward the wave without
            // passing it. It falls per frame, not per second: about 9200 such frames take it from
            // 1 to the 0.01 threshold.
            const bool between = (m_lastValue < value && value < current) || (current < value && value < m_lastValue);
            if (between)
                m_blendWeight = b * kBlendDecay;
        }
    }
    // Kept in frames without a blend too, since the next amplitude change continues from it.
    m_lastValue = value;
    ApplyWave(value);
}

// Started changes all act in the same frame in queue order, so the later one wins where two drive
// the same value. The reference to the current entry is held across the setters, so an override of
// them must not add to or clear the queue.
void CWaverBase::ProcessChanges(float timeStep) {
    for (size_t i = 0; i < m_changes.size();) {
        SWaverChange& change = m_changes[i];
        if (!change.started) {
            change.delayLeft -= timeStep;
            if (change.delayLeft <= 0.0f) {
                // Taken at the start, not when queued, so a change that follows another blends on
                // from what that one reached.
                change.startAmplitude = m_amplitude;
                change.startFrequency = m_frequency;
                change.started = true;
                // From here the field holds the full duration, the divisor for the progress below.
                // The starting frame already counts: with duration 2 and a step of 0.5, the first
                // progress is 1 - 1.5 / 2 = 0.25, and an amplitude going from 10 to 20 becomes
                // 12.5.
                change.delayLeft = change.durationLeft;
            }
            if (!change.started) {
                ++i;
                continue;
            }
        }
        change.durationLeft -= timeStep;
        // A zero duration counts as complete, which avoids the division and jumps straight to the
        // target.
        float progress = change.delayLeft != 0.0f ? 1.0f - change.durationLeft / change.delayLeft : 1.0f;
        // The last step usually overshoots: 0.1 past a duration of 2 would be 1.05. The clamp
        // makes the change end exactly on its target.
        if (progress > 1.0f)
            progress = 1.0f;
        if (change.mask & SWaverChange::kAmplitudeMask)
            SetAmplitude((1.0f - progress) * change.startAmplitude + progress * change.targetAmplitude);
        if (change.mask & SWaverChange::kFrequencyMask)
            SetFrequency((1.0f - progress) * change.startFrequency + progress * change.targetFrequency);
        if (change.durationLeft > 0.0f)
            ++i;
        else
            m_changes.erase(m_changes.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CWaverBase::OnEnter() {
    // Accepts the present amplitude as current, so entering a hierarchy starts no blend.
    m_currentAmplitude = m_amplitude;
    m_blendWeight = 0.0f;
}

void CWaverBase::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Amplitude") {
        m_amplitudeMultiplier = AmplitudeMultiplier(m_randomize);
    } else if (name == "Randomize") {
        // The multiplier is derived from the clamped value, so it stays between 1/3 (Randomize 1)
        // and 1 (Randomize 0).
        if (m_randomize < 0.0f)
            m_randomize = 0.0f;
        else if (m_randomize > 1.0f)
            m_randomize = 1.0f;
        m_amplitudeMultiplier = AmplitudeMultiplier(m_randomize);
    }
    // Rebuilt from nothing after a change of any property, which also drops the waving bit that
    // CWaver2 keeps in the same word.
    uint32_t affect = 0;
    for (const SChannelFlag& flag : kChannelFlags)
        if (GetCustomWord() & flag.flagBit)
            affect |= flag.channel;
    m_affect = affect;
    // An amplitude edited now is in degrees, so the load must not convert it.
    SetFlagBit(kRotationFixedBit, true);
}

void CWaverBase::SetActive(bool active) { SetFlagBit(kActiveBit, active); }

// Entries are not merged, and the delays of waiting entries run side by side, each counted from
// its own queuing rather than from the end of the one before.
void CWaverBase::QueueChange(float duration, float frequency, float amplitude, int32_t mask, float delay) {
    SWaverChange change;
    change.durationLeft = duration;
    change.targetFrequency = frequency;
    change.targetAmplitude = amplitude;
    change.mask = mask;
    change.delayLeft = delay;
    m_changes.push_back(change);
}

void CWaverBase::FinishLoad() {
    // Queued at the first load only. The time serves as both delay and duration: with 5, the waver
    // holds its values for 5, then blends for 5 and reaches the new ones at 10.
    if (!m_initialised && m_autoChangeTime != 0.0f)
        QueueChange(m_autoChangeTime, m_newFrequency, m_newAmplitude,
                    SWaverChange::kFrequencyMask | SWaverChange::kAmplitudeMask, m_autoChangeTime);
    m_secondPhase = RandomPhase();
    m_thirdPhase = RandomPhase();
    m_initialised = true;
    // Must follow any conversion of the amplitude, or the first update would take the difference
    // for a change and blend.
    m_currentAmplitude = m_amplitude;
}

// --- CWaver -------------------------------------------------------------------------------------

void CWaver::OnLoaded() {
    constexpr uint32_t kOtherChannels =
        kAffectXBit | kAffectYBit | kAffectWidthBit | kAffectHeightBit | kAffectScaleXBit | kAffectScaleYBit;
    const uint32_t word = GetCustomWord();
    // Older data kept a rotation-only amplitude in radians.
    if (!(word & kRotationFixedBit) && (word & kAffectRotationBit) && !(word & kOtherChannels))
        m_amplitude = m_amplitude / 3.14f * 180.0f;
    // Set whether or not a conversion took place, so that later loads leave the amplitude alone.
    m_customWord |= kRotationFixedBit;
    FinishLoad();
    // Emptied first because CollectElements appends; a second load would otherwise list the
    // elements twice and apply each one twice per frame.
    m_elements.clear();
    CollectElements(m_elements);
}

void CWaver::CollectElements(std::vector<std::weak_ptr<CWaverElement>>& elements) {
    for (const std::shared_ptr<IHierarchyObject>& object : CollectNamedObjects(*this, "Objects"))
        elements.push_back(RttiCast<CWaverElement>(object));
}

void CWaver::ApplyWave(float value) {
    // The list holds weak references: an element that has gone is skipped but keeps its entry,
    // which still counts in HasWaveObjects.
    for (const std::weak_ptr<CWaverElement>& weak : m_elements)
        if (std::shared_ptr<CWaverElement> element = weak.lock())
            element->Apply(value, m_affect);
}

// --- CWaver2 ------------------------------------------------------------------------------------

bool CWaver2::IsAnimating(float& /*remaining*/) { return (m_affect & kWavingBit) != 0; }

void CWaver2::FinishAnimations() {
    if (!(m_affect & kWavingBit))
        return;
    // The bit goes first so that IsAnimating reports idle. The 0 passed next stands for the whole
    // wave value, so the amplitude offset is taken off the objects too.
    m_affect &= ~kWavingBit;
    ApplyToObjects(0.0f);
}

void CWaver2::OnLoaded() {
    m_rest.clear();
    m_rest.reserve(m_objects.size());
    for (const reference_ptr<CHierarchyObject2D>& reference : m_objects) {
        // A reference that does not resolve still gets a record, because ApplyToObjects pairs
        // objects and records by index.
        std::shared_ptr<CHierarchyObject2D> object = reference.lock();
        m_rest.push_back(object ? CaptureWaverRest(*object) : SWaverRest{});
    }
    FinishLoad();
}

void CWaver2::ApplyWave(float value) {
    std::shared_ptr<IHierarchy> owner = GetHierarchy();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(owner);
    // Without this an update during the finishing would displace the objects again and set the
    // waving bit just cleared.
    if (hierarchy && hierarchy->IsFinishingMotions())
        return;
    m_affect |= kWavingBit;
    ApplyToObjects(value);
}

void CWaver2::ApplyToObjects(float value) {
    // Objects listed after the load have no rest record and stay still.
    const size_t count = std::min(m_objects.size(), m_rest.size());
    for (size_t i = 0; i < count; ++i)
        if (std::shared_ptr<CHierarchyObject2D> object = m_objects[i].lock())
            ApplyWaverValue(*object, m_rest[i], value, m_affect);
}

// --- CWaverElement ---------------------------------------------------------------------------------

void CWaverElement::OnLoaded() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || m_saved)
        return;
    std::shared_ptr<CHierarchyObject2D> object = m_object.lock();
    // Saved stays false here, so a later load can still take the rest values.
    if (!object)
        return;
    const SWaverRest rest = CaptureWaverRest(*object);
    m_savedPosition = rest.position;
    m_savedSize = vec2{rest.width, rest.height};
    m_savedRotation = rest.rotation;
    m_savedScale = rest.scale;
    m_savedColor = rest.tint;
    m_saved = true;
}

SWaverRest CWaverElement::GetRest() const {
    SWaverRest rest;
    rest.position = m_savedPosition;
    rest.width = m_savedSize.x;
    rest.height = m_savedSize.y;
    rest.scale = m_savedScale;
    rest.rotation = m_savedRotation;
    rest.tint = m_savedColor;
    return rest;
}

void CWaverElement::Apply(float value, uint32_t mask) {
    if (std::shared_ptr<CHierarchyObject2D> object = m_object.lock())
        ApplyWaverValue(*object, GetRest(), value, mask);
}

} // namespace Orvex
