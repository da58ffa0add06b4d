// CObjectHighlightSettings: the project-wide record of how strongly and how
// fast interactive objects glimmer, one group of four values per kind:
// "ActiveElement", "PasiveElement" (spelt so in the files), "ZoomSwitcher"
// and "MinigameObject", each with "Enabled", "Intensity", "FadeIn Time" and
// "FadeOut Time" (addressed "ActiveElement.Intensity" and so on).
//
// The settings object attached last is the current one (GetInstance, a weak
// reference: the hierarchy owns the object); detaching any settings object
// clears the current settings, whichever it was. The values are read at
// each use, never cached.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

// One kind's glimmer values.
struct SGlimmerGroup {
    bool enabled = false;
    float intensity = 0.5f;
    float fadeInTime = 0.25f;
    float fadeOutTime = 0.25f;
};

// The kinds of glimmering objects, in the settings' group order.
enum EGlimmerKind : int {
    GLIMMER_ACTIVE_ELEMENT = 0,
    GLIMMER_PASSIVE_ELEMENT = 1,
    GLIMMER_ZOOM_SWITCHER = 2,
    GLIMMER_MINIGAME_OBJECT = 3,
};

class CObjectHighlightSettings : public CHierarchyObject {
    ORVEX_CLASS(CObjectHighlightSettings, CHierarchyObject)
public:
    CObjectHighlightSettings();
    ~CObjectHighlightSettings() override;

    // The base step first, then this object becomes the current settings.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The base step first, then no settings are current.
    void DetachFromHierarchy() override;

    // The current settings; empty when none is attached or it is gone.
    static std::shared_ptr<CObjectHighlightSettings> GetInstance();

    // The kind's four values as they are now.
    SGlimmerGroup GetGroup(EGlimmerKind kind) const;

    bool m_activeEnabled = false;
    float m_activeIntensity = 0.5f;
    float m_activeFadeIn = 0.25f;
    float m_activeFadeOut = 0.25f;
    bool m_passiveEnabled = false;
    float m_passiveIntensity = 0.5f;
    float m_passiveFadeIn = 0.25f;
    float m_passiveFadeOut = 0.25f;
    bool m_zoomEnabled = false;
    float m_zoomIntensity = 0.5f;
    float m_zoomFadeIn = 0.25f;
    float m_zoomFadeOut = 0.25f;
    bool m_minigameEnabled = true;
    float m_minigameIntensity = 1.0f;
    float m_minigameFadeIn = 0.25f;
    float m_minigameFadeOut = 0.25f;
};

} // namespace Orvex
