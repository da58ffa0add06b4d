// The process-wide re-entrant locks of the scene model.
//
// The child-list lock guards every change of a children list and the
// assignment of a new name; reading walks (update, refresh, look-ups) do
// not take it. The structure lock guards document and binary reading,
// creation by class, deletion, class change and moves within a hierarchy;
// it is taken before the child-list lock and the object-map lock. The update
// and render locks are held around the update walk and the render step.
#pragma once

namespace Orvex {

class CriticalSection;

CriticalSection& GetChildListLock();
CriticalSection& GetStructureLock();
CriticalSection& GetUpdateLock();
CriticalSection& GetRenderLock();

} // namespace Orvex
