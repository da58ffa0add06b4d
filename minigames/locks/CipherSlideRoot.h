// The cipher root: a game object that turns the cipher wheels below it
// (stepping slide fields, rotate fields and inertial slide fields, in any
// mix) into one puzzle. After load it collects them (itself and its
// subtree, depth first, each parent before its children) and connects each
// wheel's "OnSolved" to "CiphersHasBeenSolved", which runs "OnSolve" when
// every wheel still there is solved; a wheel beside the root does not
// count. A hierarchy open in the editor is not wired. "Solve" (and using
// the root) solves every wheel. While "Can show hint" is set and the puzzle
// is unsolved the root is a hint target with "Hint text"; a hint on it does
// not start the hint recharge.
#pragma once

#include "game/objects/GameObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CCipherSlideField;
class CCipherRotateField;
class CCipherSlideField2;

class CCipherSlideRoot : public CGameObject {
    ORVEX_CLASS(CCipherSlideRoot, CGameObject)
public:
    CCipherSlideRoot();
    ~CCipherSlideRoot() override;

    // Every collected wheel that still exists is solved (no wheels: true).
    bool IsSolved() const;
    // "OnSolve" when every wheel is solved.
    void CiphersHasBeenSolved();
    virtual void Solve();
    void SetCanShowHint() { m_canShowHint = true; }

    const std::vector<std::weak_ptr<CCipherSlideField>>& GetSlideFields() const { return m_slideFields; }
    const std::vector<std::weak_ptr<CCipherRotateField>>& GetRotateFields() const { return m_rotateFields; }
    const std::vector<std::weak_ptr<CCipherSlideField2>>& GetSlideFields2() const { return m_slideFields2; }

    // --- overrides -------------------------------------------------------------------------------
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // The game object's step; then, outside the editor, the wheels are
    // collected and wired.
    void OnLoaded() override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    bool IsHintTarget() override { return m_canShowHint && !IsSolved(); }
    bool CountsHint() override { return false; }
    const std::string& GetHintText() const override { return m_hintText; }
    // Solves every wheel; the item is not looked at.
    void Use(const std::shared_ptr<CHierarchyObject>& item) override;

    std::string m_hintText;
    bool m_canShowHint = false;

private:
    std::vector<std::weak_ptr<CCipherSlideField>> m_slideFields;
    std::vector<std::weak_ptr<CCipherRotateField>> m_rotateFields;
    std::vector<std::weak_ptr<CCipherSlideField2>> m_slideFields2;
};

} // namespace Orvex
