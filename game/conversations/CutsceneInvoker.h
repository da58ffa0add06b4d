// CCutsceneInvoker: the least of the cut-scene invoker that the actions and
// conditions use: its script method "Invoke" and its "Already played" flag.
// Playing the cut-scene itself comes with the conversations.
#pragma once

#include "game/conversations/ICutsceneInvoker.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CCutsceneInvoker : public CHierarchyObject, public ICutsceneInvoker {
    ORVEX_CLASS(CCutsceneInvoker, CHierarchyObject)
public:
    bool WasPlayed() const override { return m_alreadyPlayed; }
    // Starts the cut-scene; without the player here it counts as played.
    virtual void Invoke();

    bool m_alreadyPlayed = false;
};

} // namespace Orvex
