// Actions that switch scene objects on and off: show and hide (at once or
// with a fade of the widget), activate and deactivate (by the kind of the
// object). Each acts on its "Target" list, read in order, an object named
// twice being processed twice; an entry that no longer resolves is passed
// over. Where the list names nothing, the action acts on its owning logic
// object instead:
//   show:                   when every entry is empty (or there are none);
//                           an entry that names a missing object keeps it
//                           from falling back;
//   hide:                   when no entry resolves, whatever they hold;
//   activate, deactivate:   when no entry is non-empty; with an entry given
//                           they answer true even when nothing resolved.
// Created new (not read from a file) in a hierarchy made with the editor
// flag, each gives itself one empty "Target" entry, so a fresh action acts
// on its owner.
//
// Activation by class, the first that fits: a game object runs its own
// activation, an edit box gets "Active", a hidden-object item its active
// mark, any other widget "No Input" off (deactivation: the opposite). A
// probe counts an activate or deactivate action only for game objects and
// hidden-object items.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CWidget;

using WidgetTargets = std::vector<reference_ptr<CWidget>>;

class CShowAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CShowAction, CActionLogic)
public:
    // "Do fade": a bit of the flags word.
    static constexpr uint32_t kDoFadeBit = 0x2;

    bool DoAction() override;
    // True when there is something to show.
    bool IsAvailable() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    bool GetDoFade() const { return (GetCustomWord() & kDoFadeBit) != 0; }

    WidgetTargets m_targets;
    float m_fadeTime = 1.0f;

private:
    std::vector<std::shared_ptr<CWidget>> CollectObjects();
};

class CHideAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CHideAction, CActionLogic)
public:
    static constexpr uint32_t kDoFadeBit = 0x2;

    bool DoAction() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    bool GetDoFade() const { return (GetCustomWord() & kDoFadeBit) != 0; }

    WidgetTargets m_targets;
    float m_fadeTime = 1.0f;
};

class CActivateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CActivateAction, CActionLogic)
public:
    bool DoAction() override;
    // Whether some target (or, without one, the owner) is a game object or
    // a hidden-object item.
    bool IsAvailable() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    WidgetTargets m_targets;
};

class CDeactivateAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDeactivateAction, CActionLogic)
public:
    bool DoAction() override;
    bool IsAvailable() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;

    WidgetTargets m_targets;
};

} // namespace Orvex
