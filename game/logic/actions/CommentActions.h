// Actions that put a character's remark on screen: a short one on one of
// the comment panels (CInvokeCommentAction, the harder levels' variant for
// players above Casual), a longer one typed into a label in a comment
// preset's font and colour (CInvokeMajorCommentAction), and the same with a
// lip-sync mouth following the voice (CInvokeLipsyncMajorCommentAction).
// Each starts the remark's voice and returns at once. The panels and the
// presets live in the game objects above this layer and are reached through
// game/objects/IComment.h. No comment action counts in a probe.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "scene/hierarchy/HierarchyCompaction.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CLabel;
class CLipsync;

// Shows "Comment" (or "Expert Comment" for a profile above Casual) on the
// first live panel whose "Comment Type" is "type", styled by the preset
// "Minor Comment Type", for "Fade out delay" seconds. A "type" of exactly
// "DEFAULT" becomes "Minor" for good.
class CInvokeCommentAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInvokeCommentAction, CActionLogic)
public:
    static constexpr const char* kCommentProperty = "Comment";
    static constexpr const char* kExpertCommentProperty = "Expert Comment";

    // False when no panel has the type.
    bool DoAction() override;
    bool IsAvailable() override { return false; }
    // For "Comment" and "Expert Comment": the preset's font, else "BlackBar"
    // with the edition's suffix.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // Both texts in the font the panel would show them in.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    // The text key the active profile sees.
    std::string ChooseText() const;

    std::string m_comment;
    std::string m_minorCommentType = "Default";
    std::string m_expertComment;
    std::string m_type = "Minor";
    float m_fadeOutDelay = 10.0f;

private:
    void NormalizeType();
};

// Types "Comment" into "Label" over "Typing time"; the label hides itself
// "Fade out delay" seconds after the start. The preset "Major Comment Type"
// gives font and colour; without them a CCommentLabel goes back to its
// look at load time and any other label keeps its own. False when "Label"
// does not resolve.
class CInvokeMajorCommentAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInvokeMajorCommentAction, CActionLogic)
public:
    static constexpr const char* kCommentProperty = "Comment";

    bool DoAction() override;
    bool IsAvailable() override { return false; }
    // For "Comment": the label's current font; false without the label.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // "Comment" in the font the label would show it in.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    reference_ptr<CLabel> m_label;
    std::string m_comment;
    float m_typingTime = 1.0f;
    float m_fadeOutDelay = 10.0f;
    std::string m_majorCommentType;

private:
    // The preset's font when it names one, else the label's own.
    std::string FontFor(const CLabel& label) const;
};

// The major comment, then the "Lipsync" mouth follows the voice just
// started.
class CInvokeLipsyncMajorCommentAction : public CInvokeMajorCommentAction, public ILipsyncFileLoader {
    ORVEX_LOGIC_CLASS(CInvokeLipsyncMajorCommentAction, CInvokeMajorCommentAction)
public:
    bool DoAction() override;
    // The mouth's timeline of "Comment", when "Lipsync" resolves.
    void LoadLipsyncFiles() override;

    reference_ptr<CLipsync> m_lipsync;
};

} // namespace Orvex
