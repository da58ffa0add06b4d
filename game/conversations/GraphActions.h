// The script classes that drive the walk graph and its characters: walk a
// character to a node (and there run a list of actions), switch nodes and
// connections on and off, and ask whether a character stands in a node.
//
// Where an action has a "Target Character" that names nothing (unset, or
// gone), it acts on the current graph character; with none of either, and
// wherever a node or connection is missing, it answers false and changes
// nothing.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicClass.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGraphCharacter;
class CGraphConnection;
class CGraphNode;
struct SEventCallInfo;

// The character a "Target Character" names, or else the current graph
// character.
std::shared_ptr<CGraphCharacter> ResolveGraphCharacter(const reference_ptr<CGraphCharacter>& target);

// Sends the character to the node and answers at once: true when a walk or
// a placement was started, false when no route leads there.
class CMoveCharacterToNodeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CMoveCharacterToNodeAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CGraphCharacter> m_targetCharacter;
    reference_ptr<CGraphNode> m_targetNode;
};

// Sends the character to the node and runs its "Actions" there: at once
// when the character need not walk, otherwise when it arrives. A walk
// replaced by another order drops them.
class CInvokeActionInNode : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInvokeActionInNode, CActionLogic)
public:
    bool DoAction() override;
    // The character's "OnMoveEnded": the actions run unless the walk was
    // interrupted; either way the connection goes.
    void OnActionEnded(const SEventCallInfo& info, bool interrupted);
    // Fires every action below this one, depth first, parents before their
    // children.
    void RunActions();
    void CollectActions(std::vector<std::shared_ptr<CActionLogic>>& actions) const;

    reference_ptr<CGraphCharacter> m_targetCharacter;
    reference_ptr<CGraphNode> m_targetNode;
};

// Resolves its character and node and changes nothing: playing an
// animation at a node has no meaning yet, so it answers false.
class CPlayCharacterAnimationAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CPlayCharacterAnimationAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CGraphCharacter> m_targetCharacter;
    reference_ptr<CGraphNode> m_targetNode;
    std::string m_animation;
};

// Switch a node's "Active" on or off (with its change notice only when it
// changes); true whenever the node exists.
class CActivateGraphNodeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CActivateGraphNodeAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CGraphNode> m_targetNode;
};

class CDeactivateGraphNodeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDeactivateGraphNodeAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CGraphNode> m_targetNode;
};

// The same for a connection.
class CActivateGraphConnectionAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CActivateGraphConnectionAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CGraphConnection> m_targetConnection;
};

class CDeactivateGraphConnectionAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDeactivateGraphConnectionAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CGraphConnection> m_targetConnection;
};

// Whether the character stands in the node: false while a step towards a
// node is still pending, even into that node.
class CIsCharacterInNodeCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsCharacterInNodeCondition, CCondition)
public:
    bool Evaluate() override;

    reference_ptr<CGraphCharacter> m_targetCharacter;
    reference_ptr<CGraphNode> m_targetNode;
};

} // namespace Orvex
