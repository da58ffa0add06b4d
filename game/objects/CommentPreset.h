// Comment presets: named text styles (font and colour) for the character
// comments, held by the project part CProject_CommentPresets under
// "Presets". The part attached last is the current one.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <string>

namespace Orvex {

class CCommentPreset : public CHierarchyObject {
    ORVEX_CLASS(CCommentPreset, CHierarchyObject)
public:
    // A colour of all zeros: the comment keeps its own colour.
    bool HasColor() const {
        return m_fontColor.r != 0.0f || m_fontColor.g != 0.0f || m_fontColor.b != 0.0f || m_fontColor.a != 0.0f;
    }

    std::string m_presetName;
    std::string m_fontName;
    color m_fontColor{0.0f, 0.0f, 0.0f, 0.0f};
};

class CProject_CommentPresets : public CHierarchyObject {
    ORVEX_CLASS(CProject_CommentPresets, CHierarchyObject)
public:
    static constexpr const char* kPresetsList = "Presets";

    // The current part's first preset whose "Preset Name" is exactly the
    // name; empty without a current part or a match.
    static std::shared_ptr<CCommentPreset> FindPreset(const std::string& name);
    static std::shared_ptr<CProject_CommentPresets> GetCurrent();

    // Becomes the current part.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Stops being the current part.
    void DetachFromHierarchy() override;
};

} // namespace Orvex
