// The single-instance guard of the Linux platform layer: an exclusive lock
// on a file in the user's runtime folder ($XDG_RUNTIME_DIR, else the
// temporary folder), named after the guard's name. The system drops the
// lock when the process ends, however it ends.
#pragma once

#include <string>

namespace Orvex::Shim {

struct InstanceLock;

// Claims the guard. Null with alreadyRunning set when another process holds
// it; null with alreadyRunning clear when the lock file cannot be made.
InstanceLock* ClaimInstanceLock(const std::u16string& name, bool& alreadyRunning);
// Gives the guard up; null is accepted.
void ReleaseInstanceLock(InstanceLock* lock);

// The lock file a name maps to: only letters, digits, "-", "_" and "." of
// the name are kept (others become "_"), with a hash of the whole name, so
// that no name reaches outside the folder.
std::string InstanceLockPath(const std::u16string& name);

} // namespace Orvex::Shim
