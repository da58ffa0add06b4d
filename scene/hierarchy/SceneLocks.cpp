#include "scene/hierarchy/SceneLocks.h"

#include "core/files/CriticalSection.h"

namespace Orvex {

CriticalSection& GetChildListLock() {
    // Never destroyed: objects released during static teardown may still
    // take it.
    static CriticalSection* lock = new CriticalSection();
    return *lock;
}

} // namespace Orvex
