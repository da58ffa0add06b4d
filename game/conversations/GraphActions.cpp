/*
 * Registers the script classes of the walk graph and carries out their work. The walking and
 * switching actions lock their references when they run, answer false if a needed object is gone,
 * and otherwise pass the order to the character, node or connection. A walk only starts here and
 * advances in the character's own updates. CInvokeActionInNode therefore connects to the
 * character's "OnMoveEnded" and fires its child actions from that handler.
 */
#include "game/conversations/GraphActions.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "game/conversations/GraphCharacter.h"
#include "game/conversations/WalkGraph.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"

namespace Orvex {

namespace GraphActionsFile {
namespace {

// "Target Character" and "Target Node": the walking actions and the
// condition register these two alike.
template <class C>
void RegisterCharacterAndNode(ClassBuilder<C>& b) {
    b.Field("Target Character", &C::m_targetCharacter);
    b.Field("Target Node", &C::m_targetNode);
}

template <class C>
void RegisterNode(ClassBuilder<C>& b) {
    b.Field("Target Node", &C::m_targetNode);
}

template <class C>
void RegisterConnection(ClassBuilder<C>& b) {
    b.Field("Target Connection", &C::m_targetConnection);
}

// Stores the wanted "Active" (with its notice only on a change); true when
// the target exists.
template <class T>
bool SwitchActive(const reference_ptr<T>& target, bool active) {
    // The lock keeps the target alive through the change notice, even if a handler releases other
    // references to it.
    std::shared_ptr<T> object = target.lock();
    if (!object)
        return false;
    object->ChangeActive(active);
    return true;
}

// Connections are made by name, so these must match the trigger CGraphCharacter registers and the
// method registered below.
constexpr const char* kOnMoveEnded = "OnMoveEnded";
constexpr const char* kOnActionEnded = "OnActionEnded";

} // namespace
} // namespace GraphActionsFile

using namespace GraphActionsFile;

ORVEX_REGISTER_ACTION(CMoveCharacterToNodeAction) { RegisterCharacterAndNode(b); }

ORVEX_REGISTER_ACTION(CInvokeActionInNode) {
    RegisterCharacterAndNode(b);
    b.Event("", "Actions");
    b.Method(kOnActionEnded, &CInvokeActionInNode::OnActionEnded);
}

ORVEX_REGISTER_ACTION(CPlayCharacterAnimationAction) {
    RegisterCharacterAndNode(b);
    b.Field("Animation", &CPlayCharacterAnimationAction::m_animation);
}

ORVEX_REGISTER_ACTION(CActivateGraphNodeAction) { RegisterNode(b); }
ORVEX_REGISTER_ACTION(CDeactivateGraphNodeAction) { RegisterNode(b); }
ORVEX_REGISTER_ACTION(CActivateGraphConnectionAction) { RegisterConnection(b); }
ORVEX_REGISTER_ACTION(CDeactivateGraphConnectionAction) { RegisterConnection(b); }
ORVEX_REGISTER_CONDITION(CIsCharacterInNodeCondition) { RegisterCharacterAndNode(b); }

std::shared_ptr<CGraphCharacter> ResolveGraphCharacter(const reference_ptr<CGraphCharacter>& target) {
    std::shared_ptr<CGraphCharacter> character = target.lock();
    // The fallback is looked up on each call, so an action without its own character follows
    // whichever one is current when it fires.
    return character ? character : CGraphCharacter::GetCurrentCharacter();
}

// --- walking ---------------------------------------------------------------------------------------

bool CMoveCharacterToNodeAction::DoAction() {
    std::shared_ptr<CGraphCharacter> character = ResolveGraphCharacter(m_targetCharacter);
    std::shared_ptr<CGraphNode> node = m_targetNode.lock();
    if (!character || !node)
        return false;
    return character->MoveToNode(node);
}

bool CInvokeActionInNode::DoAction() {
    std::shared_ptr<CGraphCharacter> character = ResolveGraphCharacter(m_targetCharacter);
    std::shared_ptr<CGraphNode> node = m_targetNode.lock();
    if (!character || !node)
        return false;
    bool mustWait = false;
    if (!character->GoToNode(node, mustWait))
        return false;
    if (mustWait) {
        // Connect only after GoToNode: replacing a running walk fires "OnMoveEnded" with true
        // inside that call, and a connection made earlier would take that notice for its own walk
        // and lose the actions.
        character->ConnectTriggerOnce(kOnMoveEnded, GetSelfObject(), kOnActionEnded);
        return true;
    }
    // A placement leaves nothing to wait for, so the actions run now, before the next update puts
    // the character on the node.
    RunActions();
    return true;
}

void CInvokeActionInNode::OnActionEnded(const SEventCallInfo& info, bool interrupted) {
    // Disconnect before running the actions: one of them may start this same action again, and a
    // later disconnect would remove its new connection.
    if (info.sender)
        info.sender->DisconnectTrigger(kOnMoveEnded, GetSelfObject(), kOnActionEnded);
    if (!interrupted)
        RunActions();
}

void CInvokeActionInNode::CollectActions(std::vector<std::shared_ptr<CActionLogic>>& actions) const {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!self)
        return;
    std::shared_ptr<IHierarchyObjectCollection> found = self->CollectChildren(CActionLogic::GetStaticTypeInfo());
    if (!found)
        return;
    // The collection starts with the action itself.
    for (int i = 0; i < found->GetCount(); ++i) {
        std::shared_ptr<CActionLogic> action = RttiCast<CActionLogic>(found->GetAt(i));
        // Firing the action itself from its own list would send the character again and recurse.
        if (action && action != self)
            actions.push_back(std::move(action));
    }
}

void CInvokeActionInNode::RunActions() {
    // The list is complete and holds strong references before the first Fire, so an action that
    // changes the hierarchy does not disturb the loop.
    std::vector<std::shared_ptr<CActionLogic>> actions;
    CollectActions(actions);
    for (const auto& action : actions)
        action->Fire();
}

bool CPlayCharacterAnimationAction::DoAction() {
    (void)ResolveGraphCharacter(m_targetCharacter);
    (void)m_targetNode.lock();
    return false;
}

// --- switches ----------------------------------------------------------------------------------------

bool CActivateGraphNodeAction::DoAction() { return SwitchActive(m_targetNode, true); }
bool CDeactivateGraphNodeAction::DoAction() { return SwitchActive(m_targetNode, false); }
bool CActivateGraphConnectionAction::DoAction() { return SwitchActive(m_targetConnection, true); }
bool CDeactivateGraphConnectionAction::DoAction() { return SwitchActive(m_targetConnection, false); }

// --- condition ------------------------------------------------------------------------------------------

bool CIsCharacterInNodeCondition::Evaluate() {
    std::shared_ptr<CGraphCharacter> character = ResolveGraphCharacter(m_targetCharacter);
    std::shared_ptr<CGraphNode> node = m_targetNode.lock();
    return character && node && character->IsInNode(node);
}

} // namespace Orvex
