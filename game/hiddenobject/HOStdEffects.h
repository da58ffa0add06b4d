// CHOStdEffects: the word list of a hidden-object inventory. One CLabel
// ("mojLabel") per list name in the inventory's labels area, reused in
// order from one update to the next; items of one name share it and show
// their counts ("name 1/3"); a name fully found takes the found colour and
// plays "Inv Item found scenario", a deactivated item's name plays "Item
// Deactivated label scenario". LayoutLabels sets the labels in columns.
#pragma once

#include "game/hiddenobject/HOEffects.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CLabel;

// The numbers the column layout works with.
struct SHOLabelLayout {
    float areaWidth = 0.0f;
    float areaHeight = 0.0f;
    uint32_t maxColumns = 100;
    float nameSpacing = 0.5f;
    float minLineSpacing = 0.2f;
    float maxLineSpacing = 0.3f;
    bool centre = false;
};

class CHOStdEffects : public CHOEffects {
public:
    using CHOEffects::CHOEffects;

    bool UpdateItemList(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                        const std::shared_ptr<CHOItemBase>& collected, const SHOLabelSettings& settings,
                        const std::string& callback) override;
    // Places the labels (in list order) in columns by the inventory's
    // settings; false when no column count fits (nothing moves then).
    bool LayoutLabels(const std::vector<std::shared_ptr<CLabel>>& labels);
    static bool LayoutLabels(const std::vector<std::shared_ptr<CLabel>>& labels, const SHOLabelLayout& layout);
    // Makes the label take input and report hovering to the inventory, when
    // the image hint is allowed.
    void EnableLabelHover(const std::shared_ptr<CLabel>& label);
};

} // namespace Orvex
