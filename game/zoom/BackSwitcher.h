// CBackSwitcher: the way back to where the player came from. Its "Target"
// follows the player: whenever the project enters a hierarchy it hands every
// back switcher there the entry the player came from. With "Can back to HO"
// clear a back switcher does not lead back into a hidden-object scene: it
// keeps the target it had when the player comes out of one. While it is
// ready, hovering shows the "Nav Back" cursor.
#pragma once

#include "game/zoom/LocationSwitcher.h"

namespace Orvex {

class CBackSwitcher : public CLocationSwitcher {
    ORVEX_CLASS(CBackSwitcher, CLocationSwitcher)
public:
    CBackSwitcher();
    ~CBackSwitcher() override;

    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // Nothing for an empty entry, nor for a hidden-object scene's entry
    // while "Can back to HO" is clear; otherwise the base's.
    void SetTarget(const std::shared_ptr<IHierarchyObject>& target) override;

    bool CanBackToHO() const { return m_canBackToHO; }

private:
    bool m_canBackToHO = true;
};

} // namespace Orvex
