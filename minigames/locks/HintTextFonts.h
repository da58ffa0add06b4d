// The fonts of a lock's "Hint text" (the code objects, the cipher root):
// the editor's used-fonts report names the black-bar font of the edition,
// and the font-text pairs give the text in the font of the minor comments.
#pragma once

#include "game/objects/Comment.h"
#include "scene/hierarchy/HierarchyCompaction.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace HintTextFonts {

inline constexpr const char* kHintTextField = "Hint text";
inline constexpr const char* kHintFont = "BlackBar";

// For "Hint text": its font added, true; false for every other property.
inline bool Report(const std::string& property, int contentType, std::vector<std::string>& fonts) {
    if (property != kHintTextField)
        return false;
    fonts.push_back(kHintFont + GetEditionSuffix(contentType));
    return true;
}

// (the minor comments' font, the hint text) when that font is found.
inline void AddText(std::vector<std::pair<std::string, std::string>>& texts, const std::string& hintText) {
    std::string font;
    if (CollectCommentPresetFonts(font))
        texts.emplace_back(font, hintText);
}

} // namespace HintTextFonts
} // namespace Orvex
