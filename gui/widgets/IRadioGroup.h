// A group of toggle buttons and check boxes, each kind mutually exclusive,
// as its members reach it: a toggle button activated by the pointer or a
// touch asks its group to select it instead of switching itself, and a
// check box about to be checked asks it to uncheck the other member boxes.
#pragma once

#include <memory>

namespace Orvex {

class CCheckbox;
class CToggleButton;

class IRadioGroup {
public:
    virtual ~IRadioGroup() = default;
    // Switches the member in and every other member out.
    virtual void Select(const std::shared_ptr<CToggleButton>& member) = 0;
    // Unchecks every member check box but the one about to be checked.
    virtual void CheckboxSelected(const std::shared_ptr<CCheckbox>& member) {}
};

} // namespace Orvex
