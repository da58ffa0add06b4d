// The hierarchy switcher as the project sees it, and the project as the
// switcher sees it.
//
// A switcher does not leave its hierarchy itself: it raises its "Active"
// flag. The project collects the switchers of the hierarchy it entered (by
// the class handle below), reads each one's "Active" through the property
// interface every update, clears it on the first one found set, leaves for
// the switcher's target and, once there, fires the switcher's trigger
// "AfterEnterTarget". Its tap handling removes the touch effects of the
// other switchers. CHierarchySwitcher implements IHierarchySwitcher; the
// project implements ISwitcherProject, which switchers reach by casting
// their project (or the project object above their target).
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>

namespace Orvex {

class CClassTypeInfo;
class IHierarchy;
class IHierarchyObject;

class IHierarchySwitcher {
public:
    virtual ~IHierarchySwitcher() = default;

    // The class handle of CHierarchySwitcher, by which the switchers of a
    // hierarchy are collected (its subclasses included).
    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo();

    // How the project leaves for a switcher of these kinds: end the game,
    // start a new game, go back.
    virtual bool IsForceNewGameSwitcher() = 0;
    virtual bool IsExitGameSwitcher() = 0;
    virtual bool IsBackSwitcher() = 0;
    // The project switches without its fade.
    virtual bool IsNoFade() = 0;
    // The touch effect is the switcher's highlight: shown anew (unless the
    // player holds an item; the comments hide first), true when it shows;
    // removed.
    virtual bool ShowTouchEffect() = 0;
    virtual void RemoveTouchEffect() = 0;
    virtual bool IsTouchEffectShown() = 0;
    // Visible, enabled and taking input.
    virtual bool IsSwitcherReady() = 0;
    // The resolved "Target" (a project-hierarchy object), or empty.
    virtual std::shared_ptr<IHierarchyObject> GetSwitchTarget() = 0;
    // Points "Target" at the entry (the project hands back switchers the
    // entry the player came from); an empty entry changes nothing, and a
    // switcher may refuse an entry it does not lead back to.
    virtual void SetTarget(const std::shared_ptr<IHierarchyObject>& target) = 0;
};

class ISwitcherProject {
public:
    virtual ~ISwitcherProject() = default;

    // The loaded hierarchy the project keeps for one of its project
    // hierarchies; empty when it keeps none.
    virtual std::shared_ptr<IHierarchy> FindHierarchyEntry(const std::shared_ptr<IHierarchyObject>& entry) = 0;
    // The tap settings' "Enable Touch Effects On Switchers"; true when the
    // project has no tap settings.
    virtual bool AreSwitcherTouchEffectsEnabled() = 0;
    // The duration of the screen transition of that kind and index, in
    // seconds.
    virtual float GetTransitionDuration(int kind, int index) = 0;
    // The screen size the host chose, in pixels.
    virtual vec2 GetScreenSize() = 0;
};

} // namespace Orvex
