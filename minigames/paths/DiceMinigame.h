// The dice: dice (CDiceObject) showing one face image each, turned to the
// next face by a left click or a tap, and links (CDiceLink) between two
// dice that show their good image while the two face values add up to the
// link's "Dice sum", their bad image otherwise. A face value is the index of
// the face's image in "Dice Textures". The mini-game (CDiceMinigame)
// evaluates every link each frame while it runs and finishes once all are
// good; after the finish the dice take no input.
//
// The set-up gathers every link and every die of the whole hierarchy (not
// only below the mini-game), in hierarchy order. Out-of-range face values
// are set back to 0 at the die's next property change; until then such a
// die keeps its image. A link whose dice do not both resolve is never good.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CDiceObject : public CPanel {
    ORVEX_CLASS(CDiceObject, CPanel)
public:
    // The image of "Dice value" when there is one.
    void ShowFace();
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The widget's click first; then a left click or tap turns an unlocked
    // die to its next face.
    void OnMouseClick(int32_t kind, const vec2& position) override;

    std::vector<std::string> m_textures;
    uint32_t m_value = 0;
    uint32_t m_valueOnSkip = 0;
    bool m_locked = false;
};

class CDiceLink : public CPanel {
    ORVEX_CLASS(CDiceLink, CPanel)
public:
    // Good (true, good image) when both dice resolve and their values add up
    // to "Dice sum"; bad image otherwise; no change when a die is missing.
    bool Evaluate();
    void OnLoaded() override;

    std::string m_goodTexture;
    std::string m_badTexture;
    reference_ptr<CDiceObject> m_firstDice;
    reference_ptr<CDiceObject> m_secondDice;
    uint32_t m_diceSum = 0;
};

class CDiceMinigame : public CBaseMinigame {
    ORVEX_CLASS(CDiceMinigame, CBaseMinigame)
public:
    void SetUpGame() override;
    void Update(float timeStep) override;
    // "No Input" on every die, then the framework's finish.
    void Finish() override;
    // Every die shows "Dice value to show on skip", the links follow, and
    // the mini-game finishes.
    void Solve() override;
    void DetachFromHierarchy() override;

    const std::vector<std::weak_ptr<CDiceLink>>& GetLinks() const { return m_links; }
    const std::vector<std::weak_ptr<CDiceObject>>& GetDice() const { return m_dice; }

private:
    std::vector<std::weak_ptr<CDiceLink>> m_links;
    std::vector<std::weak_ptr<CDiceObject>> m_dice;
};

} // namespace Orvex
