// Code locks made of scene widgets: the player presses symbols (any
// widgets) in a fixed order, and the authored lists "OnCorrectSymbolPressed",
// "OnSequenceReset" and "OnSequenceSolved" carry out the feedback. They are
// game objects, not mini-games.
//
// CSequenceObject holds "Symbol 0" to "Symbol 9" and uses the first "Symbol
// count" of them; with "Reset After Mistake" off it judges silently: a
// wrong press looks like a right one ("Failed" is set) and the code starts
// again only after the last press. A press while the player holds an
// inventory item does nothing. Presses past the tenth symbol have no symbol
// to compare with and are wrong.
// CSequenceObject2 holds a list of any length and starts again at every
// wrong press, held item or not.
//
// Both wire every symbol's "OnClick" to "OnSymbolPressed" once after load,
// are hint targets while "Can show hint" is set and the code is unsolved,
// and after every press move onto the next symbol to press (or onto "Hint
// target"), so that the hint points there. Using the object presses the
// expected symbol. A saved "current_symbol" that lies beyond the symbols
// makes the next press wrong and starts the code again, with a log line.
// The rules live in the unregistered base CSymbolCodeObject.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "game/objects/GameObject.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CWidget;

class CSymbolCodeObject : public CGameObject {
public:
    // The font family of the hint text (with the edition suffix).
    static constexpr const char* kHintFont = "BlackBar";

    // "Can show hint" on; nothing turns it off.
    void SetCanShowHint() { m_canShowHint = true; }

    // --- overrides -----------------------------------------------------------------------------
    // The game object's step, then each resolvable symbol's "OnClick"
    // wired to "OnSymbolPressed" (once), then the move onto the expected
    // symbol.
    void OnLoaded() override;
    // "Can show hint" while unsolved.
    bool IsHintTarget() override { return m_canShowHint && !m_resolved; }
    const std::string& GetHintText() const override { return m_hintText; }
    // The game object's use, then a click on the expected symbol.
    void Use(const std::shared_ptr<CHierarchyObject>& item) override;
    // "Hint text" in the black-bar font of the edition.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // The hint text in the font of the minor comments.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    bool m_resolved = false;
    bool m_canShowHint = false;
    std::string m_hintText;
    reference_ptr<CHierarchyObject2D> m_hintTarget;

protected:
    // How many symbol places there are (for the wiring).
    virtual size_t SymbolPlaces() const = 0;
    // The symbol at the place; empty beyond the places or when it does not
    // resolve.
    virtual std::shared_ptr<CWidget> SymbolAt(int64_t index) const = 0;
    // The code's length.
    virtual int64_t CodeLength() const = 0;
    virtual int64_t ExpectedIndex() const = 0;
    // Whether the expected index lies beyond the symbols; logged once per
    // finding, and the press is then wrong.
    bool IsExpectedBeyond(int64_t places) const;
    // Fires the event's action list.
    void Fire(const char* event) { FireEventActions(event); }
    // Cancels the hint on screen and moves onto the next place to press
    // (only places below the limit count).
    void AfterPress(int64_t limit);
    // Onto "Hint target" when it resolves, else onto the expected symbol
    // when it lies below the limit and resolves; else nowhere.
    void MoveOntoNext(int64_t limit);
};

class CSequenceObject : public CSymbolCodeObject {
    ORVEX_CLASS(CSequenceObject, CGameObject)
public:
    static constexpr size_t kSymbolPlaces = 10;

    // Judges a press; the sender is the pressed widget.
    void OnSymbolPressed(const SEventCallInfo& info);
    // Back to the first symbol ("OnSequenceReset") when unsolved and ready;
    // "Failed" is kept.
    void ResetSequence();

    std::array<reference_ptr<CWidget>, kSymbolPlaces> m_symbols;
    int32_t m_symbolCount = static_cast<int32_t>(kSymbolPlaces);
    bool m_resetAfterMistake = true;
    int32_t m_currentSymbol = 0;
    bool m_failed = false;

protected:
    size_t SymbolPlaces() const override { return kSymbolPlaces; }
    std::shared_ptr<CWidget> SymbolAt(int64_t index) const override;
    int64_t CodeLength() const override { return m_symbolCount; }
    int64_t ExpectedIndex() const override { return m_currentSymbol; }
};

class CSequenceObject2 : public CSymbolCodeObject {
    ORVEX_CLASS(CSequenceObject2, CGameObject)
public:
    // Judges a press; the sender is the pressed widget.
    void OnSymbolPressed(const SEventCallInfo& info);

    std::vector<reference_ptr<CWidget>> m_symbolList;
    uint32_t m_currentSymbol = 0;

protected:
    size_t SymbolPlaces() const override { return m_symbolList.size(); }
    std::shared_ptr<CWidget> SymbolAt(int64_t index) const override;
    int64_t CodeLength() const override { return static_cast<int64_t>(m_symbolList.size()); }
    int64_t ExpectedIndex() const override { return m_currentSymbol; }
};

} // namespace Orvex
