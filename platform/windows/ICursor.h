// The mouse-cursor service: cursor states on numbered layers, the state of
// the highest layer shown.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CCursorObject;
class CCursorPreset;

// One layer's cursor.
struct SCursorState {
    std::string name;           // a cursor type name, an image file name, or "system"
    std::string presetImage;    // the active preset's image for the type named by name
    vec2 hotspot{-1.0f, -1.0f}; // in image pixels; replaced by the computed hot spot
    int32_t hotspotType = 0;    // how the hot spot is computed
    vec2 hintContextOffset{0.0f, 0.0f};
    vec2 scale{1.0f, 1.0f};
    int32_t layer = -1;
    float rotation = 0.0f;
    color tint{1.0f, 1.0f, 1.0f, 1.0f};
    uint8_t enabled = 1;      // a disabled state hides the cursor while current
    uint32_t displayMode = 0; // 0 nothing of its own, 1 platform cursor, 2 cursor object
};

class ICursor {
public:
    virtual ~ICursor() = default;
    virtual void SetLayerEnabled(int32_t layer, bool enabled) {}
    // Shows or hides every cursor.
    virtual void SetVisible(bool visible) {}
    virtual bool IsLayerEnabled(int32_t layer) { return true; }
    virtual void RemoveLayer(int32_t layer) {}
    virtual SCursorState GetCurrentState() { return {}; }
    // The layer's state, or a default state on layer -1 when absent.
    virtual SCursorState GetLayerState(int32_t layer) { return {}; }
    // Puts a whole state on its layer; an empty name clears the layer.
    virtual bool SetLayerState(const SCursorState& state) { return false; }
    virtual bool SetCursor(int32_t layer, const std::string& name, const vec2& scale, const vec2& hotspot,
                           float rotation) {
        return false;
    }
    virtual bool SetScaledCursor(int32_t layer, const std::string& name, const vec2& scale) { return false; }
    // Shows the named cursor on a layer (the highest layer wins); an empty
    // name clears the layer.
    virtual void SetNamedCursor(int32_t layer, const std::string& name) = 0;
    virtual bool SetTypedCursor(int32_t layer, int32_t type) { return false; }
    virtual void SetDefaultPreset(const std::shared_ptr<CCursorPreset>& preset) {}
    virtual void SetCustomPreset(const std::shared_ptr<CCursorPreset>& preset) {}
    virtual void SetCursorObject(const std::shared_ptr<CCursorObject>& object) {}
    // The active preset's image for a cursor type name; empty otherwise.
    virtual std::string GetPresetImageName(const std::string& name) { return {}; }
    virtual vec2 GetCursorSize() { return {}; }
    virtual bool IsCustomCursorEnabled() { return true; }
    virtual void SetCustomCursorEnabled(bool enabled) {}
    // Sets the platform cursor again unless the cursor object draws it.
    virtual void RefreshPlatformCursor() {}
    virtual bool UsesPlatformCursor() { return true; }
    virtual void OnDisplayModeChanged() {}

    // The pointer entered the window: show the cursor again.
    virtual void Refresh() {}
    // The pointer left the window: hide the cursor's scene object.
    virtual void HideCursorObject() {}
    // The frame step (seconds): plays animated cursors.
    virtual void Update(float step) {}
};

} // namespace Orvex
