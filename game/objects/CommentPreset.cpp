/*
 * Publishes the attached presets part through one atomic weak pointer, so that the pointer can be
 * read while another thread loads presets. Attaching stores the part, detaching takes it out, and
 * a lookup by name asks for the current part anew at each call.
 */
#include "game/objects/CommentPreset.h"

#include "core/rtti/ClassRegistration.h"

#include <atomic>

namespace Orvex {

namespace CommentPresetFile {
namespace {

// Set when the presets attach, on whichever thread loads them.
std::atomic<std::weak_ptr<CProject_CommentPresets>> g_current;

} // namespace
} // namespace CommentPresetFile

ORVEX_REGISTER_CLASS(CCommentPreset, 0x8) {
    using C = CCommentPreset;
    b.Field("Preset Name", &C::m_presetName);
    b.Field("Font Name", &C::m_fontName).Flags(FIELDFLAG_FONT_NAME);
    b.Field("Font Color", &C::m_fontColor);
}

ORVEX_REGISTER_CLASS(CProject_CommentPresets, CLASSFLAG_MARK_FIELDS) {
    b.EditorEvent("", CProject_CommentPresets::kPresetsList).Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
}

std::shared_ptr<CProject_CommentPresets> CProject_CommentPresets::GetCurrent() {
    return CommentPresetFile::g_current.load().lock();
}

std::shared_ptr<CCommentPreset> CProject_CommentPresets::FindPreset(const std::string& name) {
    std::shared_ptr<CProject_CommentPresets> part = GetCurrent();
    if (!part)
        return nullptr;
    // Of two presets with the same name the earlier entry wins; entries that are no CCommentPreset
    // are passed over.
    for (const auto& entry : CollectNamedObjects(*part, kPresetsList))
        if (std::shared_ptr<CCommentPreset> preset = SceneCast<CCommentPreset>(entry);
            preset && preset->m_presetName == name)
            return preset;
    return nullptr;
}

void CProject_CommentPresets::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject::AttachToHierarchy(hierarchy);
    if (hierarchy)
        CommentPresetFile::g_current = std::static_pointer_cast<CProject_CommentPresets>(GetSelfObject());
}

void CProject_CommentPresets::DetachFromHierarchy() {
    std::weak_ptr<CProject_CommentPresets> current = CommentPresetFile::g_current.load();
    // If a second part attached before this one detaches, the pointer names the second and stays.
    // The exchange covers a store made between the load above and this point: it then fails and
    // the newer part remains current.
    if (current.lock().get() == this)
        CommentPresetFile::g_current.compare_exchange_strong(current, {});
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex
