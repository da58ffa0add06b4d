// The battery: links (CBatteryLink) each watch up to four item boxes; every
// item carries its value and tint in its "Tag" as "value:red:green:blue"
// (parts after the fourth ignored; a "0x" or "x" prefix reads hexadecimal).
// A link adds up the values of the items in its boxes whenever a box's
// content changes, tints each box with its item's colour (white when
// empty), shows the total in its "Label" and is "On" while every resolved
// box holds an item and the total is "Required Val"; turning on or off
// plays its scenario. Links work whether or not the mini-game runs.
//
// The mini-game (CBatteryMinigame) gathers the links of its subtree in its
// first running frame and finishes once all are on; without links it never
// finishes by play. Solve and skip finish at once.
//
// A tag with fewer than four parts reads as value 0, white. An empty part
// reads 0; a part that is no number, or a colour outside 0 to 255, makes
// the tag unreadable: it is read as value 0, white, with a log line.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CItemBox;
class CLabel;
class CScenario;

class CBatteryLink : public CPanel {
    ORVEX_CLASS(CBatteryLink, CPanel)
public:
    static constexpr size_t kBoxes = 4;

    struct STag {
        int32_t value = 0;
        color tint{1.0f, 1.0f, 1.0f, 1.0f};
    };
    // The item's tag read; the defaults without an item or a readable tag.
    virtual STag ParseItemTag(const std::shared_ptr<IHierarchyObject>& item) const;
    // The panel's update, then the link recomputed when a box changed.
    void Update(float timeStep) override;

    int32_t m_requiredValue = 0;
    reference_ptr<CItemBox> m_box1;
    reference_ptr<CItemBox> m_box2;
    reference_ptr<CItemBox> m_box3;
    reference_ptr<CItemBox> m_box4;
    reference_ptr<CLabel> m_label;
    reference_ptr<CScenario> m_onScenario;
    reference_ptr<CScenario> m_offScenario;
    bool m_on = false;
    int32_t m_sum = 0;

private:
    std::array<std::weak_ptr<IHierarchyObject>, kBoxes> m_lastItems;
};

class CBatteryMinigame : public CBaseMinigame {
    ORVEX_CLASS(CBatteryMinigame, CBaseMinigame)
public:
    void Update(float timeStep) override;
    void DetachFromHierarchy() override;

    // Appends every link of the mini-game's subtree, pre-order.
    void CollectLinks(std::vector<std::shared_ptr<CBatteryLink>>& links);
    const std::vector<std::shared_ptr<CBatteryLink>>& GetLinks() const { return m_links; }

private:
    bool m_linksCollected = false;
    std::vector<std::shared_ptr<CBatteryLink>> m_links;
};

} // namespace Orvex
