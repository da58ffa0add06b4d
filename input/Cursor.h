// The cursor service: cursor states on numbered layers, the state of the
// numerically highest layer shown, either as a native cursor by the
// platform part or, when it is scaled or rotated, by the cursor object
// drawn in the scene.
#pragma once

#include "platform/windows/ICursor.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Orvex {

class ICursorImpl;

// The 24 cursor types.
inline constexpr int32_t kCursorTypeCount = 24;
// The name of a cursor type; "Unknown" for numbers outside 0..23.
const char* GetCursorTypeName(int32_t type);
// The type of a name (compared exactly); -1 when it names none.
int32_t FindCursorType(const std::string& name);

class CCursor final : public ICursor {
public:
    // Makes the platform part; the argument is true when touch is
    // simulated (mobile device classes, touch emulation).
    using ImplFactory = std::function<std::shared_ptr<ICursorImpl>(bool touchSimulation)>;

    explicit CCursor(ImplFactory factory);
    ~CCursor() override;

    void SetLayerEnabled(int32_t layer, bool enabled) override;
    void SetVisible(bool visible) override;
    bool IsLayerEnabled(int32_t layer) override;
    void RemoveLayer(int32_t layer) override;
    SCursorState GetCurrentState() override;
    SCursorState GetLayerState(int32_t layer) override;
    bool SetLayerState(const SCursorState& state) override;
    bool SetCursor(int32_t layer, const std::string& name, const vec2& scale, const vec2& hotspot,
                   float rotation) override;
    bool SetScaledCursor(int32_t layer, const std::string& name, const vec2& scale) override;
    void SetNamedCursor(int32_t layer, const std::string& name) override;
    bool SetTypedCursor(int32_t layer, int32_t type) override;
    void SetDefaultPreset(const std::shared_ptr<CCursorPreset>& preset) override;
    void SetCustomPreset(const std::shared_ptr<CCursorPreset>& preset) override;
    void SetCursorObject(const std::shared_ptr<CCursorObject>& object) override;
    std::string GetPresetImageName(const std::string& name) override;
    vec2 GetCursorSize() override;
    bool IsCustomCursorEnabled() override { return m_customCursorEnabled; }
    void SetCustomCursorEnabled(bool enabled) override;
    void RefreshPlatformCursor() override;
    bool UsesPlatformCursor() override;
    void OnDisplayModeChanged() override;
    void* GetPlatformObject();
    // The current state itself; makes the default state on layer -1 when
    // no layer is set.
    SCursorState* GetCurrentStatePointer();

    // Replaces the platform part (the touch-simulation part on mobile
    // device classes or while touch is emulated).
    void CreateImpl();
    void Update(float step) override;
    bool ApplyCurrent();
    void Refresh() override;
    void HideCursorObject() override;

    const std::shared_ptr<ICursorImpl>& GetImpl() const { return m_impl; }

private:
    std::shared_ptr<CCursorPreset> ActivePreset() const;
    // Takes the preset's entry when the name is a type name, then computes
    // the hot spot.
    void FillFromPreset(SCursorState& state) const;
    void RefillAll();
    void UpdateVisibility(const SCursorState& state);

    ImplFactory m_factory;
    std::shared_ptr<ICursorImpl> m_impl;
    std::weak_ptr<CCursorObject> m_cursorObject;
    std::weak_ptr<CCursorPreset> m_defaultPreset;
    std::weak_ptr<CCursorPreset> m_customPreset;
    std::map<int32_t, SCursorState> m_layers;
    bool m_customCursorEnabled = true;
    bool m_visible = true;
};

// The hot spot of a hot-spot type for an image of width x height pixels
// (measured from the image centre); the explicit hot spot for type 0, 18 and
// above.
vec2 ComputeCursorHotspot(int32_t hotspotType, const vec2& explicitHotspot, float width, float height);

} // namespace Orvex
