// The profile dialog as the deletion question and the start-up check see
// it: the dialog that is attached to a hierarchy registers itself as the
// current one (held weakly), deletes its selected profile when the question
// is accepted, and runs the profile check when the game starts.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchy;

class IProfileDialog {
public:
    virtual ~IProfileDialog() = default;
    // Deletes the selected profile, if any; when none remains the dialog
    // closes and opens the new-profile dialog over the hierarchy. False when
    // nothing was deleted.
    virtual bool DeleteSelectedProfile(const std::shared_ptr<IHierarchy>& over) = 0;
    // Lists and sets aside the corrupted profiles, then opens the
    // new-profile dialog over the hierarchy when no profile is left. True
    // when a dialog opened in the profile list's place.
    virtual bool RunProfileCheck(const std::shared_ptr<IHierarchy>& over) = 0;

    // The current profile dialog; empty when none is attached.
    static std::shared_ptr<IProfileDialog> GetCurrent() { return Slot().lock(); }
    static void SetCurrent(const std::shared_ptr<IProfileDialog>& dialog) { Slot() = dialog; }

private:
    static std::weak_ptr<IProfileDialog>& Slot() {
        static std::weak_ptr<IProfileDialog> current;
        return current;
    }
};

} // namespace Orvex
