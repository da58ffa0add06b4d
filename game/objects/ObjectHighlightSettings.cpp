/*
 * Publishes the glimmer values of four kinds of objects as reflected fields and hands them out as
 * one group per kind. Attaching makes a settings object current through an atomic weak reference,
 * and detaching clears it. Readers call GetInstance, test the result, then ask GetGroup for the
 * kind they need.
 */
#include "game/objects/ObjectHighlightSettings.h"

#include "core/rtti/ClassRegistration.h"

#include <atomic>

namespace Orvex {

namespace ObjectHighlightSettingsFile {
namespace {

// Set when the settings attach, on whichever thread loads them.
std::atomic<std::weak_ptr<CObjectHighlightSettings>> g_current;

} // namespace
} // namespace ObjectHighlightSettingsFile

ORVEX_REGISTER_CLASS(CObjectHighlightSettings, CLASSFLAG_MARK_FIELDS) {
    using C = CObjectHighlightSettings;
    // The group and field names form the property addresses, so renaming one breaks the files and
    // lookups that use it. By default only the minigame group is enabled, at intensity 1; the
    // other three start disabled at 0.5.
    b.Field("ActiveElement", "Enabled", &C::m_activeEnabled);
    b.Field("ActiveElement", "Intensity", &C::m_activeIntensity);
    b.Field("ActiveElement", "FadeIn Time", &C::m_activeFadeIn);
    b.Field("ActiveElement", "FadeOut Time", &C::m_activeFadeOut);
    b.Field("PasiveElement", "Enabled", &C::m_passiveEnabled);
    b.Field("PasiveElement", "Intensity", &C::m_passiveIntensity);
    b.Field("PasiveElement", "FadeIn Time", &C::m_passiveFadeIn);
    b.Field("PasiveElement", "FadeOut Time", &C::m_passiveFadeOut);
    b.Field("ZoomSwitcher", "Enabled", &C::m_zoomEnabled);
    b.Field("ZoomSwitcher", "Intensity", &C::m_zoomIntensity);
    b.Field("ZoomSwitcher", "FadeIn Time", &C::m_zoomFadeIn);
    b.Field("ZoomSwitcher", "FadeOut Time", &C::m_zoomFadeOut);
    b.Field("MinigameObject", "Enabled", &C::m_minigameEnabled);
    b.Field("MinigameObject", "Intensity", &C::m_minigameIntensity);
    b.Field("MinigameObject", "FadeIn Time", &C::m_minigameFadeIn);
    b.Field("MinigameObject", "FadeOut Time", &C::m_minigameFadeOut);
}

CObjectHighlightSettings::CObjectHighlightSettings() = default;

CObjectHighlightSettings::~CObjectHighlightSettings() = default;

// Returns a copy in the member order of SGlimmerGroup: enabled, intensity, fade-in, fade-out. A
// later change to the settings shows only in a new call.
SGlimmerGroup CObjectHighlightSettings::GetGroup(EGlimmerKind kind) const {
    switch (kind) {
    case GLIMMER_ACTIVE_ELEMENT:
        return {m_activeEnabled, m_activeIntensity, m_activeFadeIn, m_activeFadeOut};
    case GLIMMER_PASSIVE_ELEMENT:
        return {m_passiveEnabled, m_passiveIntensity, m_passiveFadeIn, m_passiveFadeOut};
    case GLIMMER_ZOOM_SWITCHER:
        return {m_zoomEnabled, m_zoomIntensity, m_zoomFadeIn, m_zoomFadeOut};
    default:
        // Serves GLIMMER_MINIGAME_OBJECT and also a value outside the enum, so a new kind needs
        // its own case above.
        return {m_minigameEnabled, m_minigameIntensity, m_minigameFadeIn, m_minigameFadeOut};
    }
}

std::shared_ptr<CObjectHighlightSettings> CObjectHighlightSettings::GetInstance() {
    // The lock gives the caller shared ownership for as long as it holds the result; the stored
    // reference keeps nothing alive.
    return ObjectHighlightSettingsFile::g_current.load().lock();
}

void CObjectHighlightSettings::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject::AttachToHierarchy(hierarchy);
    // Being a weak reference, this does not delay the object's destruction.
    ObjectHighlightSettingsFile::g_current = std::dynamic_pointer_cast<CObjectHighlightSettings>(GetSelfObject());
}

void CObjectHighlightSettings::DetachFromHierarchy() {
    CHierarchyObject::DetachFromHierarchy();
    ObjectHighlightSettingsFile::g_current = std::weak_ptr<CObjectHighlightSettings>();
}

} // namespace Orvex
