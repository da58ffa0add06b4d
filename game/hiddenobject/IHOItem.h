// What code below the hidden-object scenes asks of a hidden-object item:
// its active mark. CHOItemBase implements it; callers reach it by
// cross-casting a scene object.
#pragma once

namespace Orvex {

class IHOItem {
public:
    virtual ~IHOItem() = default;

    // Marks the item active, unless it is active already or found.
    virtual void Activate() = 0;
    // Clears the mark, when it is set and the item is not found.
    virtual void Deactivate() = 0;
};

} // namespace Orvex
