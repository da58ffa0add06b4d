// The word riddle: a description label asks, a row of letter labels spells
// the answer. Each letter offers four candidate characters (candidate 0 is
// the right one) and a click steps to the next; revealed letters are
// locked from the start in their own colour. Solved when every letter is
// locked or shows its right character.
//
// At every start one riddle (a CWordRiddle listed under "Riddles") is
// chosen at random; its localised answer is dealt, centred, over the
// CRiddleLetter labels under "Letters Root". Letters outside the answer are
// hidden and cleared, so a left-over wrong candidate never blocks the
// solution. A row that comes out solved is drawn again a bounded number of
// times (a one-letter answer cannot be unsolved).
//
// Saved: "Letters" and each letter's candidates, index and lock; an index
// out of 0 to 3 loads as 0 with a log line.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "gui/widgets/Label.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

class CRiddleLetter : public CLabel {
    ORVEX_CLASS(CRiddleLetter, CLabel)
public:
    static constexpr int32_t kCandidates = 4;

    // Cycles to the next candidate whose first byte differs from the one
    // shown, shows it, then clicks as a widget; a locked letter does
    // nothing at all.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void OnLoaded() override;

    // Shows the candidate at the index.
    void ShowIndex(int32_t index);
    // Not locked, index 0, no candidates.
    void Clear();
    const std::string& Shown() const { return m_letters[static_cast<size_t>(m_index)]; }

    std::array<std::string, kCandidates> m_letters;
    int32_t m_index = 0;
    bool m_locked = false;
};

class CWordRiddle : public CHierarchyObject {
    ORVEX_CLASS(CWordRiddle, CHierarchyObject)
public:
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    // How many of an answer of that many characters start revealed.
    int32_t RevealedCount(int32_t length) const;

    std::string m_description;
    std::string m_descriptionFont = "DEFAULT";
    std::string m_answer;
    std::string m_answerFont = "DEFAULT";
    int32_t m_percent = 0;
    bool m_startFromFirst = true;
};

class CRiddleMinigame : public CBaseMinigame {
    ORVEX_CLASS(CRiddleMinigame, CBaseMinigame)
public:
    // Draws of the start's re-draw of a row that came out solved.
    static constexpr int kRedraws = 64;

    void OnLabelClicked(const SEventCallInfo& info);
    // Every letter locked, showing candidate 0 or a candidate equal to it.
    bool IsRiddleSolved() const;

    void StartGame() override;
    // Every letter shows its right character; then Finish.
    void Solve() override;
    // Every unlocked letter shows a random candidate.
    void Reset() override;

    std::vector<std::shared_ptr<CRiddleLetter>> GetLetters() const;

    reference_ptr<CHierarchyObject> m_lettersRoot;
    reference_ptr<CLabel> m_descriptionLabel;
    color m_lockColor{0.0f, 0.0f, 0.0f, 0.0f};
    color m_normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_disableLettersOnFinish = true;
    std::string m_letterClickSound;
    std::vector<reference_ptr<CRiddleLetter>> m_letters;
};

} // namespace Orvex
