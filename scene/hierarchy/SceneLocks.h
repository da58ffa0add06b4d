// The process-wide re-entrant locks of the scene model.
//
// The child-list lock guards every change of a children list and the
// assignment of a new name; reading walks (update, refresh, look-ups) do
// not take it.
#pragma once

namespace Orvex {

class CriticalSection;

CriticalSection& GetChildListLock();

} // namespace Orvex
