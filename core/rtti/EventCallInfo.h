// The record every event hands to its handlers.
//
// A trigger firing builds one SEventCallInfo on the stack and passes its
// address as element 0 of the argument block; a handler method that wants it
// declares const SEventCallInfo& as its first parameter (it is not counted
// as a script argument, so such a method has the same signature as one
// without it).
#pragma once

#include <memory>

namespace Orvex {

class CRttiClass;

struct SEventCallInfo {
    // The object whose trigger fires; handlers use it to tell several
    // connected senders apart.
    std::shared_ptr<CRttiClass> sender;
};

} // namespace Orvex
