/*
 * Reveals a label's captured lines over time and optionally hides the label afterwards. Start
 * copies the laid-out lines, and Advance then rewrites the drawables from that copy on each
 * Update, so the copy must be taken before any text is cut. Typing and the hide countdown run side
 * by side, and the effect is finished once both are over.
 */
#include "gui/widgets/LabelTypingEffect.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/engine/TextRoutines.h"
#include "graphics/IGfxText2D.h"
#include "gui/widgets/BaseLabel.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace LabelTypingEffectFile {
namespace {

// The text of the key in the current language, always translated (the key
// itself without a locale service or when the dictionary lacks it).
std::string TranslatedText(const std::string& key) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    return locale ? locale->TranslateText(key.c_str()) : key;
}

} // namespace
} // namespace LabelTypingEffectFile

CLabelTypingEffect::CLabelTypingEffect(const std::string& textKey, float typingTime, float hideDelay)
    : m_textKey(textKey), m_typingTime(typingTime), m_hideDelay(hideDelay), m_typing(true), m_remaining(hideDelay) {}

CLabelTypingEffect::~CLabelTypingEffect() = default;

void CLabelTypingEffect::Start(CBaseLabel& label) {
    m_lines.clear();
    const auto& texts = label.GetLineTexts();
    const size_t count = std::min(texts.size(), static_cast<size_t>(std::max(0, label.GetLineCount())));
    for (size_t i = 0; i < count; ++i)
        m_lines.push_back(texts[i]->GetText());
    // A zero step blanks the lines for a positive typing time; otherwise it shows them whole and
    // ends typing here.
    Advance(label, 0.0f);
}

void CLabelTypingEffect::Advance(CBaseLabel& label, float seconds) {
    if (!m_typing)
        return;
    const size_t total = Utf8Length(LabelTypingEffectFile::TranslatedText(m_textKey));
    m_elapsed += seconds;
    size_t shown = total;
    if (m_typingTime > 0.0f) {
        // With 40 characters, a typing time of 2 and 0.5 elapsed, the share is 10. It is capped at
        // the total before the cast, so a long frame cannot overshoot.
        const double share = std::floor(static_cast<double>(total) * m_elapsed / m_typingTime);
        // A step that is not a number shows nothing rather than converting it.
        shown = share > 0.0 ? static_cast<size_t>(std::min(share, static_cast<double>(total))) : 0;
    }
    // Lines of 6, 8 and 5 characters with 10 to show give 6, then 4, then an empty line. Counting
    // in UTF-8 characters keeps a multi-byte one from being split.
    size_t left = shown;
    const auto& texts = label.GetLineTexts();
    for (size_t i = 0; i < m_lines.size() && i < texts.size(); ++i) {
        const size_t length = Utf8Length(m_lines[i]);
        if (left >= length) {
            texts[i]->SetText(m_lines[i]);
            left -= length;
        } else if (left > 0) {
            texts[i]->SetText(Utf8Substr(m_lines[i], 0, left));
            left = 0;
        } else {
            texts[i]->SetText(std::string());
        }
    }
    if (shown >= total)
        m_typing = false;
}

void CLabelTypingEffect::Update(CBaseLabel& label, float seconds) {
    Advance(label, seconds);
    // A delay of 0 or less stops here on every update, so such a label is never hidden by the
    // effect.
    if (m_remaining <= 0.0f)
        return;
    m_remaining -= seconds;
    if (m_remaining > 0.0f)
        return;
    m_remaining = 0.0f;
    m_typing = false;
    // Last: the hide notice may run scripts that replace (and so delete)
    // this effect.
    label.Hide();
}

bool CLabelTypingEffect::IsFinished(CBaseLabel& label) { return !m_typing && m_remaining <= 0.0f; }

void CLabelTypingEffect::Finish(CBaseLabel& label) {
    const auto& texts = label.GetLineTexts();
    for (size_t i = 0; i < m_lines.size() && i < texts.size(); ++i)
        texts[i]->SetText(m_lines[i]);
    m_remaining = 0.0f;
    m_typing = false;
}

} // namespace Orvex
