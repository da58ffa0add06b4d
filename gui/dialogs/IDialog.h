// What code below the dialogs knows of a dialog: that an object is one.
// Widgets that behave differently inside a dialog (an edit box takes keys
// only inside the top open dialog) look for an ancestor of this kind.
#pragma once

namespace Orvex {

class IDialog {
public:
    virtual ~IDialog() = default;
};

} // namespace Orvex
