/*
 * Shows remarks, each named by a text key, and reports the fonts they need. The minor action
 * settles the type and the text, then leaves panel, style and duration to IComment::ShowOnPanel.
 * The major action styles its own label from a preset, types the text into it and starts the
 * voice; the lip-sync action runs that first and then hands the voice to a mouth. CollectFontTexts
 * repeats the preset lookup without showing anything, so a change to how presets are applied has
 * to be made there too.
 */
#include "game/logic/actions/CommentActions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/logic/GameQueries.h"
#include "game/objects/IComment.h"
#include "game/project/IProfileManager.h"
#include "gui/widgets/CommentLabel.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Lipsync.h"

namespace Orvex {

namespace CommentActionsFile {
namespace {

// The "type" that stands for "Minor" in older scenes.
const char* const kDefaultTypeWord = "DEFAULT";
const char* const kMinorType = "Minor";
// The font of the minor comments when the project has no preset.
const char* const kFallbackFont = "BlackBar";

bool HasColor(const color& colour) {
    // All four at zero counts as no colour in the preset. Opaque black (0, 0, 0, 1) still counts
    // as a colour because its alpha is set.
    return colour.r != 0.0f || colour.g != 0.0f || colour.b != 0.0f || colour.a != 0.0f;
}

// Difficulty levels that see the expert text: Advanced (1) and the two
// expert values (2, 3).
bool IsAboveCasual(int32_t difficulty) { return difficulty >= 1 && difficulty <= 3; }

} // namespace
} // namespace CommentActionsFile

using namespace CommentActionsFile;

ORVEX_REGISTER_ACTION(CInvokeCommentAction) {
    using C = CInvokeCommentAction;
    b.Field(C::kCommentProperty, &C::m_comment).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Minor Comment Type", &C::m_minorCommentType);
    b.Field(C::kExpertCommentProperty, &C::m_expertComment).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("type", &C::m_type);
    b.Field("Fade out delay", &C::m_fadeOutDelay);
}

ORVEX_REGISTER_ACTION(CInvokeMajorCommentAction) {
    using C = CInvokeMajorCommentAction;
    b.Field("Label", &C::m_label);
    b.Field(C::kCommentProperty, &C::m_comment).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Typing time", &C::m_typingTime);
    b.Field("Fade out delay", &C::m_fadeOutDelay);
    b.Field("Major Comment Type", &C::m_majorCommentType);
}

ORVEX_REGISTER_ACTION(CInvokeLipsyncMajorCommentAction) {
    b.Field("Lipsync", &CInvokeLipsyncMajorCommentAction::m_lipsync);
}

// --- minor comments ------------------------------------------------------------------------------

void CInvokeCommentAction::NormalizeType() {
    if (m_type == kDefaultTypeWord)
        m_type = kMinorType;
}

std::string CInvokeCommentAction::ChooseText() const {
    if (m_expertComment.empty())
        return m_comment;
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    // Without an active profile the plain comment is used. With both texts filled in, difficulty 0
    // gives the plain one, 1 to 3 the expert one and 4 the plain one again, as the test has an
    // upper bound.
    return profile && IsAboveCasual(profile->GetDifficulty()) ? m_expertComment : m_comment;
}

bool CInvokeCommentAction::DoAction() {
    NormalizeType();
    return IComment::ShowOnPanel(m_type, m_minorCommentType, ChooseText(), m_fadeOutDelay);
}

bool CInvokeCommentAction::CollectUsedFonts(const std::string& property, int contentType,
                                            std::vector<std::string>& fonts, const std::string& extra) {
    if (property != kCommentProperty && property != kExpertCommentProperty)
        return CActionLogic::CollectUsedFonts(property, contentType, fonts, extra);
    std::string font;
    color colour{};
    if (IComment::FindPresetLook(m_minorCommentType, font, colour))
        fonts.push_back(font);
    else
        fonts.push_back(kFallbackFont + GetEditionSuffix(contentType));
    return true;
}

void CInvokeCommentAction::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CActionLogic::CollectFontTexts(texts);
    // DoAction may not have run yet, so the old type word is replaced here as well; otherwise the
    // lookup would use a type that DoAction never passes on.
    NormalizeType();
    std::string font;
    if (!IComment::FindPresetFont(m_type, m_minorCommentType, font))
        return;
    // Both texts are listed because the profile's difficulty decides only at play time which one
    // is shown.
    texts.emplace_back(font, m_comment);
    texts.emplace_back(font, m_expertComment);
}

// --- major comments ------------------------------------------------------------------------------

std::string CInvokeMajorCommentAction::FontFor(const CLabel& label) const {
    // Repeats DoAction's font choice without touching the label, so the two have to change
    // together. A preset that is found but names no font falls through to the label.
    std::string font;
    color colour{};
    if (IComment::FindPresetLook(m_majorCommentType, font, colour) && !font.empty())
        return font;
    if (const auto* comment = dynamic_cast<const CCommentLabel*>(&label))
        return comment->GetDefaultFont();
    return label.GetFontName();
}

bool CInvokeMajorCommentAction::DoAction() {
    std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return false;
    std::string font;
    color colour{};
    // Font and colour are judged apart: a preset with a font and an all-zero colour sets the font
    // and leaves the colour to the label's own rule below.
    const bool preset = IComment::FindPresetLook(m_majorCommentType, font, colour);
    const bool presetFont = preset && !font.empty();
    const bool presetColor = preset && HasColor(colour);
    if (auto comment = std::dynamic_pointer_cast<CCommentLabel>(label)) {
        // A comment label goes back to its look at load time where the
        // preset says nothing.
        label->SetFontName(presetFont ? font : comment->GetDefaultFont());
        label->SetColor(presetColor ? colour : comment->GetDefaultColor());
    } else {
        // Nothing is reset here, so a font or colour set by an earlier preset stays on a plain
        // label.
        if (presetFont)
            label->SetFontName(font);
        if (presetColor)
            label->SetColor(colour);
    }
    // Emptied before Show, so that the label does not appear with its previous text.
    label->SetCaption(std::string());
    label->Show();
    label->ShowTypedText(m_comment, m_typingTime, m_fadeOutDelay);
    IComment::PlayVoice(m_comment);
    return true;
}

bool CInvokeMajorCommentAction::CollectUsedFonts(const std::string& property, int contentType,
                                                 std::vector<std::string>& fonts, const std::string& extra) {
    if (property != kCommentProperty)
        return CActionLogic::CollectUsedFonts(property, contentType, fonts, extra);
    std::shared_ptr<CLabel> label = m_label.lock();
    if (!label)
        return false;
    fonts.push_back(label->GetFontName());
    return true;
}

void CInvokeMajorCommentAction::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CActionLogic::CollectFontTexts(texts);
    if (std::shared_ptr<CLabel> label = m_label.lock())
        texts.emplace_back(FontFor(*label), m_comment);
}

bool CInvokeLipsyncMajorCommentAction::DoAction() {
    if (!CInvokeMajorCommentAction::DoAction())
        return false;
    // The base action has to run first: it starts the voice that is fetched here. A mouth that
    // does not resolve is no failure, as the comment is already showing.
    if (std::shared_ptr<CLipsync> lipsync = m_lipsync.lock())
        lipsync->Play(m_comment, IComment::GetCurrentVoice());
    return true;
}

void CInvokeLipsyncMajorCommentAction::LoadLipsyncFiles() {
    if (std::shared_ptr<CLipsync> lipsync = m_lipsync.lock())
        lipsync->LoadTimeline(m_comment);
}

} // namespace Orvex
