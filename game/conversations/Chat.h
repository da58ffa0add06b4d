// Conversations: a CChat names its first state; each CChatState holds a
// header text and an ordered list of answers (CChatOption), and each
// answer names the state that follows it, or none to end the
// conversation. The chat panel (ChatPanel.h) shows the running
// conversation; the objects here keep no run-time state of their own.
//
// Firing one of their events means its trigger first, then the action list
// of the same name. Scripts start a conversation with CInvokeChatAction and
// ask for a state's "Reached" with CIsChatStateReachedCondition. "Reached",
// "OnShow" and "OnFirstShow" of a state belong to authors and scripts: the
// conversation code never sets, clears or fires them.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicClass.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CChatOption;
class CChatState;

// Fires a conversation event of the object: the trigger of that name, then
// the action list of that name.
void FireChatEvent(CHierarchyObject& object, const char* event);

class CChat : public CHierarchyObject {
    ORVEX_CLASS(CChat, CHierarchyObject)
public:
    // Starts the conversation at "Starting State" in the current chat
    // panel: false, with nothing fired, when there is no panel or the panel
    // refuses (no starting state). A conversation running there is
    // replaced without its "OnEnd". "OnStart" fires after the panel's
    // "OnStartChat".
    bool Start();
    // The state the option leads to (empty for an empty option, and for one
    // without "Next State", which fires "OnEnd" first).
    std::shared_ptr<CChatState> ChooseOption(const std::shared_ptr<CChatOption>& option);
    std::shared_ptr<CChatState> GetStartingState() const { return m_startingState.lock(); }

    void FireOnStart();
    void FireOnEnd();

    reference_ptr<CChatState> m_startingState;
};

class CChatState : public CHierarchyObject {
    ORVEX_CLASS(CChatState, CHierarchyObject)
public:
    // Entry index of "Options"; empty when it is out of range or does not
    // resolve.
    std::shared_ptr<CChatOption> GetOption(size_t index) const;
    size_t GetOptionCount() const { return m_options.size(); }
    const std::string& GetHeaderText() const { return m_headerText; }
    bool IsReached() const { return m_reached; }

    std::string m_headerText;
    std::vector<reference_ptr<CChatOption>> m_options;
    bool m_reached = false;
};

class CChatOption : public CHierarchyObject {
    ORVEX_CLASS(CChatOption, CHierarchyObject)
public:
    // "All conditions must be true": bit 29 of the flags word.
    static constexpr uint32_t kAllConditionsBit = 1u << 29;
    static constexpr const char* kConditionsList = "Conditions";

    bool AllConditionsMustHold() const { return (GetCustomWord() & kAllConditionsBit) != 0; }
    void SetAllConditionsMustHold(bool on);
    // Whether the answer is offered now: its "Conditions" under "All
    // conditions must be true" (an empty list passes).
    bool ConditionsPass();
    std::shared_ptr<CChatState> GetNextState() const { return m_nextState.lock(); }
    const std::string& GetText() const { return m_text; }

    std::string m_text;
    reference_ptr<CChatState> m_nextState;
};

// Starts "Target Chat" (CChat::Start); false when it names nothing.
class CInvokeChatAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CInvokeChatAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CChat> m_targetChat;
};

// "Reached" of "Target State"; false when it names nothing.
class CIsChatStateReachedCondition : public CCondition {
    ORVEX_LOGIC_CLASS(CIsChatStateReachedCondition, CCondition)
public:
    bool Evaluate() override;

    reference_ptr<CChatState> m_targetState;
};

} // namespace Orvex
