// A cursor preset: for each of the 24 cursor types an image file with its
// hot spot, hot-spot type and hint context offset. A preset placed in the
// project's data offers itself to the cursor service when it is loaded, as
// the custom preset or the default one.
#pragma once

#include "input/Cursor.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

struct SCursorPresetEntry {
    std::string image;
    vec2 hotspot{0.0f, 0.0f};
    int32_t hotspotType = 0;
    vec2 hintContextOffset{0.0f, 0.0f};
};

class CCursorPreset : public CHierarchyObject {
    ORVEX_CLASS(CCursorPreset, CHierarchyObject)
public:
    // The entry of a type 0..23; an empty entry for any other number.
    SCursorPresetEntry GetEntry(int32_t type) const;
    void SetEntry(int32_t type, const SCursorPresetEntry& entry);
    bool IsCustomPreset() const { return m_customPreset; }
    void SetCustomPreset(bool custom) { m_customPreset = custom; }

    void OnLoaded() override;
    void DetachFromHierarchy() override;

    // Offers the preset to the engine's cursor service.
    void Register();

    bool m_customPreset = false;
    std::string m_images[kCursorTypeCount];
    vec2 m_hotspots[kCursorTypeCount];
    vec2 m_hintContextOffsets[kCursorTypeCount];
    int32_t m_hotspotTypes[kCursorTypeCount] = {};
};

} // namespace Orvex
