// CLabelTypingEffect: reveals a label's text character by character and can
// hide the label after a delay (the game's major comments use it through
// CBaseLabel::ShowTypedText).
//
// Start captures the texts of the label's line drawables (the full text as
// laid out) and empties them; each frame the effect shows the share of the
// characters that the time elapsed allows, line after line, so a line is
// complete before the next one begins. The speed is the number of
// characters of the translated text over the typing time; a typing time of
// 0 or less shows everything at once. After the hide delay (0 or less:
// never) the label is hidden and typing stops; Finish puts the full lines
// back, visible or not.
#pragma once

#include "gui/widgets/LabelEffect.h"

#include <string>
#include <vector>

namespace Orvex {

class CLabelTypingEffect : public CLabelEffect {
public:
    CLabelTypingEffect() = default;
    CLabelTypingEffect(const std::string& textKey, float typingTime, float hideDelay);
    ~CLabelTypingEffect() override;

    // Every captured line gets its full text; typing stops and the hide
    // delay is dropped.
    void Finish(CBaseLabel& label) override;
    // Typing has stopped and the hide delay has run out (or was never set).
    bool IsFinished(CBaseLabel& label) override;
    // Reveals by the frame's time, then counts the hide delay down; when it
    // runs out the label is hidden.
    void Update(CBaseLabel& label, float seconds) override;
    // Captures the label's line texts and shows the first share (none at
    // all for a positive typing time).
    virtual void Start(CBaseLabel& label);

    bool IsTyping() const { return m_typing; }
    float GetRemaining() const { return m_remaining; }
    float GetElapsed() const { return m_elapsed; }
    const std::vector<std::string>& GetCapturedLines() const { return m_lines; }

private:
    // Only while typing: elapsed += seconds, then the lines get their share.
    void Advance(CBaseLabel& label, float seconds);

    std::string m_textKey;
    float m_typingTime = 1.0f;
    float m_hideDelay = 10.0f;
    bool m_typing = false;
    float m_remaining = 0.0f;
    float m_elapsed = 0.0f;
    std::vector<std::string> m_lines;
};

} // namespace Orvex
