// What code below the game objects asks of a tutorial: showing and hiding
// it, its "Tutorial finished" flag, and whether a tutorial is running now.
// CTutorialObject implements it; callers reach it by cross-casting a scene
// object. The running tutorial registers itself here (weakly) while it
// restricts the input; every caller copes with its absence.
#pragma once

#include <memory>

namespace Orvex {

class ITutorialObject {
public:
    virtual ~ITutorialObject() = default;

    // Shows the tutorial unless it is visible; when the player may not see
    // it (a fast-forward, tutorials switched off and not compulsory) it is
    // marked finished instead, silently.
    virtual void ShowTutorial() = 0;
    // Lets the targets go and fades the tutorial out; with finished it is
    // also marked finished.
    virtual void HideTutorial(bool finished) = 0;
    // The "Tutorial finished" flag.
    virtual bool IsFinished() const = 0;

    // Whether a tutorial is running (registered and alive).
    static bool IsTutorialActive() { return !Running().expired(); }
    static std::shared_ptr<ITutorialObject> GetRunning() { return Running().lock(); }
    // Makes the tutorial the running one (empty: none), replacing any other.
    static void SetRunning(const std::shared_ptr<ITutorialObject>& tutorial) { Running() = tutorial; }

private:
    static std::weak_ptr<ITutorialObject>& Running() {
        static std::weak_ptr<ITutorialObject> running;
        return running;
    }
};

} // namespace Orvex
