// The single-instance guard of the Linux platform layer: an exclusive lock
// on a file in the user's runtime folder ($XDG_RUNTIME_DIR, else the
// temporary folder), named after the guard's name. The system drops the
// lock when the process ends, however it ends. The holder also listens for
// later copies (below).
#pragma once

#include <string>

namespace Orvex::Shim {

struct InstanceLock;

// Claims the guard. Null with alreadyRunning set when another process holds
// it; null with alreadyRunning clear when the lock file cannot be made.
InstanceLock* ClaimInstanceLock(const std::u16string& name, bool& alreadyRunning);
// Gives the guard up; null is accepted.
void ReleaseInstanceLock(InstanceLock* lock);

// The holder of a guard listens on a local socket beside the lock file
// (private to the user), so that a later copy can ask it to come forward.
// Asks the holder of the guard of that name; false when none listens.
bool NotifyInstanceHolder(const std::u16string& name);
// Whether a later copy has asked since the last call (never waits); every
// request waiting is taken at once. False for null.
bool TakeRaiseRequest(InstanceLock* lock);
// The socket a name maps to: the lock file's folder and a hash of the name.
std::string InstanceSocketPath(const std::u16string& name);

// The lock file a name maps to: only letters, digits, "-", "_" and "." of
// the name are kept (others become "_"), with a hash of the whole name, so
// that no name reaches outside the folder.
std::string InstanceLockPath(const std::u16string& name);

} // namespace Orvex::Shim
