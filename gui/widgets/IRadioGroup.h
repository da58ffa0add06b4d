// A group of toggle buttons of which at most one is in, as the toggle
// buttons reach it: a member activated by the pointer or a touch asks its
// group to select it instead of switching itself.
#pragma once

#include <memory>

namespace Orvex {

class CToggleButton;

class IRadioGroup {
public:
    virtual ~IRadioGroup() = default;
    // Switches the member in and every other member out.
    virtual void Select(const std::shared_ptr<CToggleButton>& member) = 0;
};

} // namespace Orvex
