/*
 * Keeps one cursor state per layer and shows the one that m_layers orders last, either through the
 * platform cursor m_impl or through a CCursorObject. A new state is stored, completed from the
 * active preset by FillFromPreset and, if its layer is the current one, put on screen by
 * ApplyCurrent. ApplyCurrent records the outcome in displayMode: 0 for the arrow, 1 for a picture
 * on the platform cursor, 2 for the cursor object. The size, update and visibility methods then
 * choose by that number. Presets and the cursor object are held weakly and may vanish between
 * calls.
 */
#include "input/Cursor.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxRenderer.h"
#include "input/CursorObject.h"
#include "input/CursorPreset.h"
#include "input/NewInput.h"
#include "platform/windows/ICursorImpl.h"

namespace Orvex {
namespace CursorCpp {
namespace {

// The position in this table is the cursor type number, and the text is what FindCursorType
// compares with a layer's name, so the order and the spelling both matter.
const char* const kTypeNames[kCursorTypeCount] = {
    "Default",           "Pointer",   "Hand",     "Dragging",      "Text",      "Wait",        "Help",
    "Close Up",          "Pick Up",   "Use",      "Question Mark", "Nav Back",  "Nav Forward", "Nav Forward Left",
    "Nav Forward Right", "Nav Up",    "Nav Down", "Nav Left",      "Nav Right", "Speech",      "Nav Down Left",
    "Nav Down Right",    "HO Punish", "Gears",
};

// The size of an image as the graphics renderer answers it; false when
// there is no renderer or no such image.
bool MeasureImage(const std::string& name, float& width, float& height) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    // A temporary image is created just to read its size; an empty name or a size of zero counts
    // as not measurable.
    std::shared_ptr<IGfxImage2D> image = renderer ? renderer->CreateImage2D() : nullptr;
    if (name.empty() || !image || !image->SetImage(name))
        return false;
    width = image->GetImageWidth();
    height = image->GetImageHeight();
    return width > 0.0f && height > 0.0f;
}

bool TouchIsSimulated() {
    ILorq* root = GetEngineInterface();
    if (!root)
        return false;
    const int32_t deviceClass = root->GetDeviceClass();
    // These device classes count as touch whatever the input settings say; elsewhere the emulation
    // mode decides.
    if (deviceClass == DEVICE_CLASS_IOS || deviceClass == DEVICE_CLASS_ANDROID || deviceClass == DEVICE_CLASS_METRO)
        return true;
    auto input = std::dynamic_pointer_cast<CNewInput>(root->GetInput());
    return input && input->GetTouchEmulationMode() != 0;
}

} // namespace
} // namespace CursorCpp

const char* GetCursorTypeName(int32_t type) {
    // "Unknown" is not in the table, so FindCursorType turns it into -1 and no preset entry is
    // applied to it.
    if (type < 0 || type >= kCursorTypeCount)
        return "Unknown";
    return CursorCpp::kTypeNames[type];
}

int32_t FindCursorType(const std::string& name) {
    for (int32_t type = 0; type < kCursorTypeCount; ++type) {
        if (name == CursorCpp::kTypeNames[type])
            return type;
    }
    return -1;
}

vec2 ComputeCursorHotspot(int32_t hotspotType, const vec2& explicitHotspot, float width, float height) {
    // Types 2 to 17: (x, y) as multiples of half (types 2-9) or a quarter
    // (types 10-17) of the image's width and height.
    static const int8_t kSigns[8][2] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    if (hotspotType == 1)
        return {0.0f, 0.0f};
    if (hotspotType < 2 || hotspotType > 17)
        return explicitHotspot;
    // Type 14 on a 64 x 32 image: (14 - 2) % 8 = 4 picks (1, -1), the fraction is 0.25 and the
    // result is (16, -8). Type 6 picks the same direction at one half: (32, -16).
    const int32_t index = (hotspotType - 2) % 8;
    const float fraction = hotspotType < 10 ? 0.5f : 0.25f;
    return {kSigns[index][0] * width * fraction, kSigns[index][1] * height * fraction};
}

CCursor::CCursor(ImplFactory factory) : m_factory(std::move(factory)) { CreateImpl(); }

CCursor::~CCursor() = default;

// Without a factory m_impl stays empty, which is why the methods below test it before use.
void CCursor::CreateImpl() {
    m_impl.reset();
    if (m_factory)
        m_impl = m_factory(CursorCpp::TouchIsSimulated());
}

std::shared_ptr<CCursorPreset> CCursor::ActivePreset() const {
    // The option selects one side only: if that preset is gone the result is empty, with no
    // fallback to the other one.
    return (m_customCursorEnabled ? m_customPreset : m_defaultPreset).lock();
}

void CCursor::FillFromPreset(SCursorState& state) const {
    const int32_t type = FindCursorType(state.name);
    // A name outside the type table, such as an image file, keeps the hotspot and hotspot type the
    // caller gave.
    if (type >= 0) {
        if (std::shared_ptr<CCursorPreset> preset = ActivePreset()) {
            const SCursorPresetEntry entry = preset->GetEntry(type);
            state.presetImage = entry.image;
            state.hotspot = entry.hotspot;
            state.hotspotType = entry.hotspotType;
            state.hintContextOffset = entry.hintContextOffset;
        } else {
            // No preset on this side of the custom cursor option: the
            // picture the other preset gave the type no longer applies.
            state.presetImage.clear();
            state.hintContextOffset = {0.0f, 0.0f};
        }
    }
    float width = 0.0f;
    float height = 0.0f;
    // Only types 2 to 17 depend on the image size, so the image is measured for them alone. If
    // that fails, the hotspot stays as it is. Running this again on the same state is harmless,
    // because the computed value does not build on the old hotspot.
    const bool sized =
        state.hotspotType >= 2 && state.hotspotType <= 17 && CursorCpp::MeasureImage(state.presetImage, width, height);
    if (state.hotspotType == 1 || sized)
        state.hotspot = ComputeCursorHotspot(state.hotspotType, state.hotspot, width, height);
}

void CCursor::RefillAll() {
    // Covered layers are refilled too: RemoveLayer can make one of them current without filling it
    // again.
    for (auto& [layer, state] : m_layers)
        FillFromPreset(state);
    ApplyCurrent();
}

// Never returns null: with no layers it first adds layer -1, so even a plain getter can change
// m_layers. The pointer goes into the map and must not be kept past the removal of that layer.
SCursorState* CCursor::GetCurrentStatePointer() {
    if (m_layers.empty()) {
        SCursorState& state = m_layers[-1];
        state.layer = -1;
        FillFromPreset(state);
    }
    return &m_layers.rbegin()->second;
}

SCursorState CCursor::GetCurrentState() { return *GetCurrentStatePointer(); }

SCursorState CCursor::GetLayerState(int32_t layer) {
    auto found = m_layers.find(layer);
    // An unknown layer gives a default state and is not added to the map.
    return found != m_layers.end() ? found->second : SCursorState{};
}

bool CCursor::IsLayerEnabled(int32_t layer) {
    auto found = m_layers.find(layer);
    // A layer that does not exist counts as enabled.
    return found == m_layers.end() || found->second.enabled != 0;
}

void CCursor::SetLayerEnabled(int32_t layer, bool enabled) {
    if (!m_impl)
        return;
    // A missing layer is created with a default state, so that the flag has somewhere to live; it
    // may thereby become the current one.
    auto [entry, added] = m_layers.try_emplace(layer);
    if (added)
        entry->second.layer = layer;
    entry->second.enabled = enabled ? 1 : 0;
    // Other layers are covered, so a change to them needs no redraw.
    if (layer == m_layers.rbegin()->first)
        ApplyCurrent();
}

void CCursor::RemoveLayer(int32_t layer) {
    // Erasing an absent layer does nothing. ApplyCurrent then shows the layer that is now last, or
    // a fresh layer -1 if none is left.
    m_layers.erase(layer);
    ApplyCurrent();
}

bool CCursor::SetLayerState(const SCursorState& state) {
    if (!m_impl)
        return false;
    // An empty name is a request to remove the layer, and it reports success.
    if (state.name.empty()) {
        RemoveLayer(state.layer);
        return true;
    }
    SCursorState& held = m_layers[state.layer];
    held = state;
    // Must follow the copy: for a known type with an active preset, the entry replaces the hotspot
    // and hotspot type just passed in.
    FillFromPreset(held);
    if (state.layer == m_layers.rbegin()->first)
        ApplyCurrent();
    return true;
}

bool CCursor::SetCursor(int32_t layer, const std::string& name, const vec2& scale, const vec2& hotspot,
                        float rotation) {
    SCursorState state;
    state.name = name;
    state.layer = layer;
    state.scale = scale;
    state.hotspot = hotspot;
    state.rotation = rotation;
    // Type 0 is outside 1 to 17, so the explicit hotspot is kept unless a preset entry replaces
    // it.
    state.hotspotType = 0;
    return SetLayerState(state);
}

bool CCursor::SetScaledCursor(int32_t layer, const std::string& name, const vec2& scale) {
    SCursorState state;
    state.name = name;
    state.layer = layer;
    state.scale = scale;
    state.hotspot = {0.0f, 0.0f};
    state.hotspotType = 1;
    return SetLayerState(state);
}

void CCursor::SetNamedCursor(int32_t layer, const std::string& name) { SetScaledCursor(layer, name, {1.0f, 1.0f}); }

bool CCursor::SetTypedCursor(int32_t layer, int32_t type) {
    return SetScaledCursor(layer, GetCursorTypeName(type), {1.0f, 1.0f});
}

void CCursor::SetDefaultPreset(const std::shared_ptr<CCursorPreset>& preset) {
    if (!m_impl)
        return;
    // A preset that is still alive keeps its place; the argument is taken only when none is set or
    // the old one has expired.
    if (m_defaultPreset.expired())
        m_defaultPreset = preset;
    if (!m_customCursorEnabled)
        RefillAll();
}

void CCursor::SetCustomPreset(const std::shared_ptr<CCursorPreset>& preset) {
    if (!m_impl)
        return;
    if (m_customPreset.expired())
        m_customPreset = preset;
    if (m_customCursorEnabled)
        RefillAll();
}

void CCursor::SetCursorObject(const std::shared_ptr<CCursorObject>& object) {
    if (!m_impl)
        return;
    m_cursorObject = object;
    // The new object has no picture from this cursor yet, so the current state is applied again.
    RefillAll();
}

std::string CCursor::GetPresetImageName(const std::string& name) {
    const int32_t type = FindCursorType(name);
    std::shared_ptr<CCursorPreset> preset = ActivePreset();
    return type >= 0 && preset ? preset->GetEntry(type).image : std::string();
}

vec2 CCursor::GetCursorSize() {
    if (!m_impl)
        return {0.0f, 0.0f};
    // If the cursor object has vanished meanwhile, the platform cursor's size is the answer.
    if (GetCurrentStatePointer()->displayMode == 2) {
        if (std::shared_ptr<CCursorObject> object = m_cursorObject.lock())
            return object->GetImageSize();
    }
    return {static_cast<float>(m_impl->GetWidth()), static_cast<float>(m_impl->GetHeight())};
}

void CCursor::SetCustomCursorEnabled(bool enabled) {
    m_customCursorEnabled = enabled;
    RefillAll();
}

void CCursor::RefreshPlatformCursor() {
    if (m_impl && GetCurrentStatePointer()->displayMode != 2)
        m_impl->ApplyCursor();
}

bool CCursor::UsesPlatformCursor() { return GetCurrentStatePointer()->displayMode != 2; }

void CCursor::OnDisplayModeChanged() {
    if (m_impl)
        m_impl->OnDisplayModeChanged();
}

void* CCursor::GetPlatformObject() { return m_impl ? m_impl->GetPlatformObject() : nullptr; }

void CCursor::SetVisible(bool visible) {
    m_visible = visible;
    // The wish is stored even without m_impl.
    if (m_impl)
        UpdateVisibility(*GetCurrentStatePointer());
}

// Tries the platform cursor first, then the cursor object, and falls back to the arrow. An empty
// name or "system" goes straight to the arrow.
bool CCursor::ApplyCurrent() {
    if (!m_impl)
        return false;
    std::shared_ptr<CCursorObject> object = m_cursorObject.lock();
    // A detached object is let go here, so that it is not chosen to show the picture below.
    if (object && object->IsDetached()) {
        m_cursorObject.reset();
        object.reset();
    }
    SCursorState& state = *GetCurrentStatePointer();
    // Reset first, so that a failed attempt does not leave the mode of an earlier success.
    state.displayMode = 0;
    if (!state.name.empty() && state.name != "system") {
        // Only an unscaled, unrotated state is offered to the platform cursor. With scale (2, 2)
        // SetImage on m_impl is skipped and the cursor object has to draw it.
        const bool plain = state.scale == vec2{1.0f, 1.0f} && state.rotation == 0.0f;
        if (plain && m_impl->SetImage(state)) {
            state.displayMode = 1;
        } else if (object) {
            // A name without a preset picture is itself taken as the image to show.
            const std::string& file = state.presetImage.empty() ? state.name : state.presetImage;
            if (object->SetImage(file, state.hotspot, state.scale, state.rotation, state.tint))
                state.displayMode = 2;
        }
    }
    // Nothing of the state's own is shown: the platform cursor becomes the
    // arrow again, never the picture of a state that is no longer current
    // (the held item's, once it is used, returned or dropped).
    if (state.displayMode == 0)
        m_impl->ResetToArrow();
    UpdateVisibility(state);
    return true;
}

// Shows at most one of the two cursors, hiding the other each time. Callers must have checked
// m_impl, which is used here without a test.
void CCursor::UpdateVisibility(const SCursorState& state) {
    const bool show = state.enabled != 0 && m_visible;
    std::shared_ptr<CCursorObject> object = m_cursorObject.lock();
    if (state.displayMode == 2) {
        m_impl->Hide();
        if (object)
            object->SetShown(show);
        return;
    }
    if (show)
        m_impl->Show();
    else
        m_impl->Hide();
    if (object)
        object->SetShown(false);
}

void CCursor::Update(float step) {
    // Time steps go to the platform cursor only while it shows a state's own picture.
    if (m_impl && GetCurrentStatePointer()->displayMode == 1)
        m_impl->Update(step);
}

void CCursor::Refresh() {
    if (m_impl)
        ApplyCurrent();
}

// Leaves m_visible and the state alone, so the next UpdateVisibility in mode 2 can show the object
// again.
void CCursor::HideCursorObject() {
    if (std::shared_ptr<CCursorObject> object = m_cursorObject.lock())
        object->SetShown(false);
}

} // namespace Orvex
