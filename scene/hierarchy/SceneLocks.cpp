#include "scene/hierarchy/SceneLocks.h"

#include "core/files/CriticalSection.h"

namespace Orvex {

// Never destroyed: objects released during static teardown may still take
// them.
CriticalSection& GetChildListLock() {
    static CriticalSection* lock = new CriticalSection();
    return *lock;
}

CriticalSection& GetStructureLock() {
    static CriticalSection* lock = new CriticalSection();
    return *lock;
}

CriticalSection& GetUpdateLock() {
    static CriticalSection* lock = new CriticalSection();
    return *lock;
}

CriticalSection& GetRenderLock() {
    static CriticalSection* lock = new CriticalSection();
    return *lock;
}

} // namespace Orvex
