// What code below the conversations asks of a cut-scene invoker: whether
// its cut-scene has been played or plays now, starting it and finishing it
// at once. CCutsceneInvoker implements it; callers reach it by
// cross-casting a scene object.
#pragma once

namespace Orvex {

class ICutsceneInvoker {
public:
    virtual ~ICutsceneInvoker() = default;

    // The "Already played" flag.
    virtual bool WasPlayed() const = 0;
    // Whether its cut-scene plays now.
    virtual bool IsPlaying() const = 0;
    // Starts the cut-scene from its first step.
    virtual void Play() = 0;
    // Finishes what the object animates; a playing cut-scene is skipped.
    virtual void FinishAnimations() = 0;
};

} // namespace Orvex
