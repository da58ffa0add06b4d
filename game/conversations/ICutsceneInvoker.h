// What code below the conversations asks of a cut-scene invoker: whether
// its cut-scene has been played. CCutsceneInvoker implements it; callers
// reach it by cross-casting a scene object.
#pragma once

namespace Orvex {

class ICutsceneInvoker {
public:
    virtual ~ICutsceneInvoker() = default;

    // The "Already played" flag.
    virtual bool WasPlayed() const = 0;
    // Whether its cut-scene plays now, and stopping it there.
    virtual bool IsPlaying() const { return false; }
    virtual void Finish() {}
};

} // namespace Orvex
