/*
 * Stores image, hot spot and hint offset for each cursor type in parallel arrays and offers the
 * preset to the cursor service. The class registration exposes each array element as a named
 * field, so the data can be filled before OnLoaded calls Register. DetachFromHierarchy takes the
 * offer back from the slot that the custom flag selects.
 */
#include "input/CursorPreset.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CCursorPreset, 0) {
    using C = CCursorPreset;
    b.Field("Custom Preset", &C::m_customPreset).Desc("When this value is set, the preset will be marked as custom.");
    const uint16_t images = b.OffsetOf(&C::m_images);
    const uint16_t hotspots = b.OffsetOf(&C::m_hotspots);
    const uint16_t offsets = b.OffsetOf(&C::m_hintContextOffsets);
    const uint16_t types = b.OffsetOf(&C::m_hotspotTypes);
    for (int32_t type = 0; type < kCursorTypeCount; ++type) {
        const std::string name = GetCursorTypeName(type);
        // The byte offset of one array element within the object: for type 3 of the int32_t array
        // it is base + 12. The sums are cut to 16 bits, so the arrays must stay within the first
        // 65536 bytes.
        const auto at = [type](uint16_t base, size_t size) {
            return static_cast<uint16_t>(base + static_cast<size_t>(type) * size);
        };
        b.Add(MakeClassField<std::string>("", name.c_str(), at(images, sizeof(std::string)))).Filter("Cur (*.cur)");
        b.Add(MakeClassField<vec2>("", (name + " HotSpot").c_str(), at(hotspots, sizeof(vec2))));
        b.Add(MakeClassField<vec2>("", (name + " Hint Context Offset").c_str(), at(offsets, sizeof(vec2))));
        b.Add(MakeClassField<int32_t>("", (name + " HotSpot Type").c_str(), at(types, sizeof(int32_t))));
    }
    b.Method("Register", &C::Register);
}

SCursorPresetEntry CCursorPreset::GetEntry(int32_t type) const {
    if (type < 0 || type >= kCursorTypeCount)
        return {};
    const auto i = static_cast<size_t>(type);
    // The values must stand in the member order of SCursorPresetEntry.
    return {m_images[i], m_hotspots[i], m_hotspotTypes[i], m_hintContextOffsets[i]};
}

void CCursorPreset::SetEntry(int32_t type, const SCursorPresetEntry& entry) {
    if (type < 0 || type >= kCursorTypeCount)
        return;
    const auto i = static_cast<size_t>(type);
    m_images[i] = entry.image;
    m_hotspots[i] = entry.hotspot;
    m_hotspotTypes[i] = entry.hotspotType;
    m_hintContextOffsets[i] = entry.hintContextOffset;
}

// The service keeps only a weak pointer, so registering does not keep the preset alive. The custom
// flag is read at this moment; changing it later moves nothing until the next call.
void CCursorPreset::Register() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    if (!cursor)
        return;
    auto self = std::dynamic_pointer_cast<CCursorPreset>(GetSelf());
    if (m_customPreset)
        cursor->SetCustomPreset(self);
    else
        cursor->SetDefaultPreset(self);
}

void CCursorPreset::OnLoaded() {
    CHierarchyObject::OnLoaded();
    Register();
}

void CCursorPreset::DetachFromHierarchy() {
    CHierarchyObject::DetachFromHierarchy();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr;
    if (!cursor)
        return;
    // An empty preset changes nothing while a live one of its kind is held.
    if (m_customPreset)
        cursor->SetCustomPreset(nullptr);
    else
        cursor->SetDefaultPreset(nullptr);
}

} // namespace Orvex
