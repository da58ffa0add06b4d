/*
 * Registers the fields of the effect actions and carries out the one change each of them makes to
 * a scene object. A body that holds a general object reference resolves it through a shared
 * helper, which may test the class by name and then casts to the interface that does the work;
 * typed references to the wide scene and the fader are locked directly. When the target cannot be
 * had, the run ends with false before anything has changed. Options are bits of the action's
 * custom word, exposed as flags by the registration and read back when the action runs.
 */
#include "game/logic/actions/EffectActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "effects/ICloth2D.h"
#include "effects/IPhysicsObject2D.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/IGameObject.h"
#include "game/objects/ILogicObject.h"
#include "game/objects/IWaver.h"
#include "gui/widgets/Fader.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/WideScene2D.h"

#include <cmath>

namespace Orvex {

namespace EffectActionsFile {
namespace {

// A full circle in radians, so that a unit draw times this value covers all directions evenly.
constexpr float kFullTurn = 6.2831855f;

// The object the reference names as the interface I, or empty when it
// names nothing, an object of another class (className, when given) or one
// that does not offer I. keep holds the object while the caller uses it.
template <class I>
I* ResolveAs(const base_reference_ptr& reference, const char* className, std::shared_ptr<IHierarchyObject>& keep) {
    // Filled before the tests below, so it may hold an object even when the result is null. The
    // raw pointer returned does not own anything: keep must outlive its use.
    keep = ResolveObject(reference);
    if (!keep || (className && !IsOfClassNamed(keep.get(), className)))
        return nullptr;
    // A cast across to an interface that need not be related to IHierarchyObject, hence
    // dynamic_cast; it gives null when the object does not implement I.
    return dynamic_cast<I*>(keep.get());
}

// False as soon as either component is infinite or NaN.
bool IsFinite(const vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace
} // namespace EffectActionsFile

using namespace EffectActionsFile;

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_ACTION(CChangeAETypeAction) {
    b.Field("Active Element", &CChangeAETypeAction::m_activeElement);
    b.Field("Cursor type", &CChangeAETypeAction::m_cursorType);
}

ORVEX_REGISTER_ACTION(CSwapBackgroundAction) { b.Field("Target", &CSwapBackgroundAction::m_target); }

ORVEX_REGISTER_ACTION(CRenderToTextureAction) {
    b.Field("Render Texture Downscale", &CRenderToTextureAction::m_downscale);
    b.Field("Texture Name", &CRenderToTextureAction::m_textureName);
}

// All flags of an action share one custom word, so its bit constants must not overlap; a shared
// bit would make one option switch the other.
ORVEX_REGISTER_ACTION(CToggleGlimmeringAction) {
    using C = CToggleGlimmeringAction;
    b.Flag("Enable Glimmering", &C::m_customWord, C::kEnableGlimmeringBit);
    b.Field("Target Object", &C::m_targetObject);
}

ORVEX_REGISTER_ACTION(CTriggerWaverAction) {
    using C = CTriggerWaverAction;
    b.Field("Waver", &C::m_waver);
    b.Flag("Activate", &C::m_customWord, C::kActivateBit);
    b.Flag("Change Amplitude", &C::m_customWord, C::kChangeAmplitudeBit);
    b.Flag("Change Frequency", &C::m_customWord, C::kChangeFrequencyBit);
    b.Flag("Clear waver changes", &C::m_customWord, C::kClearChangesBit);
    b.Field("Amplitude", &C::m_amplitude);
    b.Field("Frequency", &C::m_frequency);
    b.Field("Change Time", &C::m_changeTime);
    b.Field("Change Delay", &C::m_changeDelay);
}

ORVEX_REGISTER_ACTION(CTriggerFaderAction) {
    using C = CTriggerFaderAction;
    b.Flag("Activate", &C::m_customWord, C::kActivateBit);
    b.Field("Fader", &C::m_fader);
    b.Flag("Set Damping", &C::m_customWord, C::kSetDampingBit);
    b.Field("Damping Time", &C::m_dampingTime);
    b.Flag("Set Fade", &C::m_customWord, C::kSetFadeBit);
    b.Field("Minimum Fade", &C::m_minimumFade);
    b.Field("Maximum Fade", &C::m_maximumFade);
}

ORVEX_REGISTER_ACTION(CForceImpulseAction) {
    using C = CForceImpulseAction;
    b.Field("Target", &C::m_target).Desc("The force will be applied to target PhysicsObject.");
    b.Flag("Randomize value", &C::m_customWord, C::kRandomizeValueBit)
        .Desc("Toggles randomization of the impulse force vector value.");
    b.Field("Min value", &C::m_minValue).Desc("Lower bound of the random force value.");
    b.Field("Max value", &C::m_maxValue).Desc("Upper bound of the random force value.");
    b.Field("Value", &C::m_value).Desc("Fixed value of the generated impulse.");
    b.Flag("Randomize direction", &C::m_customWord, C::kRandomizeDirectionBit)
        .Desc("Toggles randomization of the impulse force vector direction.");
    b.Field("Direction", &C::m_direction).Desc("Direction vector of the generated impulse.");
}

ORVEX_REGISTER_ACTION(CChangeClothParams) {
    b.Field("Target", &CChangeClothParams::m_target);
    b.Field("Points Description Relative", &CChangeClothParams::m_pointsDescription);
}

ORVEX_REGISTER_ACTION(CDestroyLorqObjectAction) { b.Field("Target", &CDestroyLorqObjectAction::m_target); }

// --- bodies ---------------------------------------------------------------------------------------

bool CChangeAETypeAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IActiveElement* element = ResolveAs<IActiveElement>(m_activeElement, "CActiveElement", keep);
    if (!element)
        return false;
    element->SetCursorType(m_cursorType);
    return true;
}

// The change is relative: a second run on the same scene brings the earlier background back.
bool CSwapBackgroundAction::DoAction() {
    std::shared_ptr<CWideScene2D> scene = m_target.lock();
    if (!scene)
        return false;
    scene->ToggleBackground();
    return true;
}

bool CRenderToTextureAction::DoAction() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // An action outside any hierarchy has no scene to ask, which counts like finding no match.
    if (!hierarchy)
        return true;
    for (const std::shared_ptr<IHierarchyObject>& object :
         hierarchy->CollectObjectsOfType(CBaseScene2D::GetStaticTypeInfo())) {
        auto scene = SceneCast<CBaseScene2D>(object);
        if (scene && scene->GetRenderTextureName() == m_textureName) {
            scene->RequestRenderTexture(m_downscale);
            // Only one scene is asked per run: when several carry the same texture name, the first
            // one collected wins.
            break;
        }
    }
    return true;
}

bool CToggleGlimmeringAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IGameObject* object = ResolveAs<IGameObject>(m_targetObject, "CGameObject", keep);
    if (!object)
        return false;
    // A cleared flag is an order too: it forbids the glimmer instead of leaving the object's
    // setting as it was.
    object->SetGlimmering((GetCustomWord() & kEnableGlimmeringBit) != 0);
    return true;
}

// A new action activates its waver unless told otherwise. The bit is ORed in so that bits set by
// the base constructor stay.
CTriggerWaverAction::CTriggerWaverAction() { m_customWord |= kActivateBit; }

bool CTriggerWaverAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    IWaver* waver = ResolveAs<IWaver>(m_waver, "CWaver", keep);
    if (!waver)
        return false;
    const uint32_t word = GetCustomWord();
    // Written on every run that finds the waver, so an action meant only to change the amplitude
    // must still carry the right "Activate" value.
    waver->SetActive((word & kActivateBit) != 0);
    // The mask tells the waver which of the two values count. With only "Change Frequency" set and
    // a frequency of 2.5, the call below passes 2.5, an amplitude of 0 and a mask holding just the
    // frequency bit, so that 0 is not taken as a wanted amplitude.
    int32_t mask = 0;
    float amplitude = 0.0f;
    float frequency = 0.0f;
    if (word & kChangeAmplitudeBit) {
        amplitude = m_amplitude;
        mask |= IWaver::kChangeAmplitude;
    }
    if (word & kChangeFrequencyBit) {
        frequency = m_frequency;
        mask |= IWaver::kChangeFrequency;
    }
    // Must come before the queueing: the other way round, the change just queued would be dropped
    // with the pending ones.
    if (word & kClearChangesBit)
        waver->ClearChanges();
    // With neither change asked for, nothing is queued, whatever the time and delay say. Frequency
    // goes before amplitude here; both are floats, so the compiler would not notice a swap.
    if (mask != 0)
        waver->QueueChange(m_changeTime, frequency, amplitude, mask, m_changeDelay);
    return true;
}

// As with the waver, a new action switches its target on by default.
CTriggerFaderAction::CTriggerFaderAction() { m_customWord |= kActivateBit; }

bool CTriggerFaderAction::DoAction() {
    std::shared_ptr<CFader> fader = m_fader.lock();
    if (!fader)
        return false;
    const uint32_t word = GetCustomWord();
    fader->SetActive((word & kActivateBit) != 0);
    // One flag covers both bounds, so changing one means filling in the other as well: a maximum
    // left at its default is written as 0.
    if (word & kSetFadeBit) {
        fader->SetMinFade(m_minimumFade);
        fader->SetMaxFade(m_maximumFade);
    }
    if (word & kSetDampingBit)
        fader->SetDampingTime(m_dampingTime);
    return true;
}

// Works out the push without touching the target. With direction (3, 4) and a fixed value of 100,
// the length is 5, the unit direction (0.6, 0.8) and the result (60, 80).
vec2 CForceImpulseAction::ComputeImpulse() const {
    const uint32_t word = GetCustomWord();
    // A number is drawn only when the flag is set; otherwise the two bounds are ignored. Since a
    // draw advances the generator, moving this below the angle would change which number serves
    // which purpose.
    const float magnitude = (word & kRandomizeValueBit) ? RandomRange(m_minValue, m_maxValue) : m_value;
    vec2 direction = m_direction;
    if (word & kRandomizeDirectionBit) {
        // The drawn direction replaces "Direction" altogether, so a zero field value does not
        // matter in this case.
        const float angle = kFullTurn * OrvexRandUnit();
        direction = vec2{std::cos(angle), std::sin(angle)};
    }
    // The length in double: huge components do not overflow it. A zero (or
    // undefined) direction pushes nowhere.
    const double length = std::hypot(static_cast<double>(direction.x), static_cast<double>(direction.y));
    // Written as a negated comparison because a NaN length fails every comparison and so lands
    // here; the second test catches an infinite length, which would otherwise divide infinity by
    // infinity.
    if (!(length > 0.0) || !std::isfinite(length))
        return vec2{0.0f, 0.0f};
    // Divided in double and narrowed afterwards: each unit component lies within -1 to 1, so it
    // fits a float however long the direction was.
    const float unitX = static_cast<float>(direction.x / length);
    const float unitY = static_cast<float>(direction.y / length);
    return vec2{unitX * magnitude, unitY * magnitude};
}

bool CForceImpulseAction::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    // No class name is given, so an object of any class that offers the physics interface is
    // accepted.
    IPhysicsObject2D* object = ResolveAs<IPhysicsObject2D>(m_target, nullptr, keep);
    if (!object)
        return false;
    const vec2 impulse = ComputeImpulse();
    // A body given an infinite or undefined push would never settle again.
    if (IsFinite(impulse))
        object->ApplyImpulse(impulse);
    // The answer says that the target was found, not that it was pushed: a zero or withheld push
    // also ends in true.
    return true;
}

bool CChangeClothParams::DoAction() {
    std::shared_ptr<IHierarchyObject> keep;
    ICloth2D* cloth = ResolveAs<ICloth2D>(m_target, nullptr, keep);
    if (!cloth)
        return false;
    // The text is handed on as it stands; the true below does not depend on what the cloth makes
    // of it.
    cloth->SetRelativePoints(m_pointsDescription);
    return true;
}

} // namespace Orvex
