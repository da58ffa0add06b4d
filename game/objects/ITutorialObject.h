// What code below the game objects asks of a tutorial step: showing and
// hiding it, and its "Tutorial finished" flag. CTutorialObject implements
// it; callers reach it by cross-casting a scene object.
#pragma once

namespace Orvex {

class ITutorialObject {
public:
    virtual ~ITutorialObject() = default;

    // Shows the step unless it is visible; while the project fast-forwards
    // it is marked finished instead.
    virtual void ShowStep() = 0;
    // Hides the step; with finish it is also marked finished.
    virtual void HideStep(bool finish) = 0;
    // The "Tutorial finished" flag.
    virtual bool IsFinished() const = 0;
};

} // namespace Orvex
