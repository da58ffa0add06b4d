// What code below the mini-games asks of them: the life-cycle operations
// the actions call (start, finish, the next stage of a staged mini-game),
// the "Finished" flag the conditions read, and the HUD's skip and guidelines
// buttons. CBaseMinigame and
// CStageMinigame implement these; callers reach them by cross-casting a
// scene object.
#pragma once

#include <memory>

namespace Orvex {

class IHierarchyObject;

class IMinigame {
public:
    virtual ~IMinigame() = default;

    // Starts the mini-game; nothing when it is already active or finished.
    virtual void Start() = 0;
    // Finishes the mini-game; acts only while it is active and unfinished.
    virtual void Finish() = 0;
    // The "Finished" flag.
    virtual bool IsFinished() const = 0;
    // The HUD's skip button: skips when the mini-game allows it.
    virtual void TrySkip() {}
    // The HUD's guidelines button: hides the guidelines pop-up when it is
    // visible, otherwise opens it through the switcher.
    virtual void ToggleGuidelines(const std::shared_ptr<IHierarchyObject>& popupSwitcher) {}
};

class IStageMinigame {
public:
    virtual ~IStageMinigame() = default;

    // False while a stage runs or when no unfinished stage is left;
    // otherwise starts the next stage and answers true.
    virtual bool StartNextStage() = 0;
};

} // namespace Orvex
