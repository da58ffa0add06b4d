/*
 * Registers the conversation classes for authored data and implements the steps from a script
 * action to the next state shown. An invoking action resolves its chat, and Start hands that chat
 * and its first state to the current panel. ChooseOption then turns a picked answer into the
 * following state. Links between the objects are references locked at each use, so one that does
 * not resolve reads as null.
 */
#include "game/conversations/Chat.h"

#include "core/rtti/ClassRegistration.h"
#include "game/conversations/ChatPanel.h"

namespace Orvex {

namespace ChatFile {
namespace {

// Registration and firing share these constants, so the two sides cannot differ in spelling.
constexpr const char* kOnStart = "OnStart";
constexpr const char* kOnEnd = "OnEnd";

} // namespace
} // namespace ChatFile

namespace CF = ChatFile;

ORVEX_REGISTER_CLASS(CChat, 0) {
    b.Field("Starting State", &CChat::m_startingState);
    b.Event("Events", CF::kOnStart);
    b.Event("Events", CF::kOnEnd);
    b.Trigger<void()>(CF::kOnStart);
    b.Trigger<void()>(CF::kOnEnd);
}

ORVEX_REGISTER_CLASS(CChatState, 0) {
    b.Field("Header Text", &CChatState::m_headerText);
    b.Field("Options", &CChatState::m_options);
    b.Field("Reached", &CChatState::m_reached);
    b.Event("Events", "OnShow");
    b.Event("Events", "OnFirstShow");
    b.Trigger<void()>("OnShow");
    b.Trigger<void()>("OnFirstShow");
}

ORVEX_REGISTER_CLASS(CChatOption, 0) {
    b.Flag("All conditions must be true", &CChatOption::m_customWord, CChatOption::kAllConditionsBit)
        .Desc("Indicates that all of the conditions must be true to fire the action.");
    b.ConditionList("", CChatOption::kConditionsList);
    b.Field("Text", &CChatOption::m_text);
    b.Field("Next State", &CChatOption::m_nextState);
}

ORVEX_REGISTER_ACTION(CInvokeChatAction) { b.Field("Target Chat", &CInvokeChatAction::m_targetChat); }

ORVEX_REGISTER_CONDITION(CIsChatStateReachedCondition) {
    b.Field("Target State", &CIsChatStateReachedCondition::m_targetState);
}

// --- conversation ------------------------------------------------------------------------------

bool CChat::Start() {
    std::shared_ptr<CChatPanel> panel = CChatPanel::GetCurrentPanel();
    if (!panel)
        return false;
    // The cast is unchecked: it relies on GetSelfObject returning this same object.
    const bool taken = panel->StartChat(std::static_pointer_cast<CChat>(GetSelfObject()), GetStartingState());
    if (taken)
        FireOnStart();
    return taken;
}

std::shared_ptr<CChatState> CChat::ChooseOption(const std::shared_ptr<CChatOption>& option) {
    if (!option)
        return nullptr;
    // A "Next State" that is set but does not resolve also locks to null, and so ends the
    // conversation. Since a null option returns earlier without "OnEnd", a null result alone does
    // not prove that the event fired.
    std::shared_ptr<CChatState> next = option->GetNextState();
    if (!next)
        FireOnEnd();
    return next;
}

void FireChatEvent(CHierarchyObject& object, const char* event) {
    object.FireTrigger(event);
    object.FireEventActions(event);
}

void CChat::FireOnStart() { FireChatEvent(*this, CF::kOnStart); }

void CChat::FireOnEnd() { FireChatEvent(*this, CF::kOnEnd); }

// --- states and answers --------------------------------------------------------------------------

std::shared_ptr<CChatOption> CChatState::GetOption(size_t index) const {
    // With three options, index 2 is the last one looked up and 3 gives null. Callers looping up
    // to GetOptionCount must still check each result, as an unresolved entry keeps its place.
    return index < m_options.size() ? m_options[index].lock() : nullptr;
}

void CChatOption::SetAllConditionsMustHold(bool on) { SetFlagBit(m_customWord, kAllConditionsBit, on); }

bool CChatOption::ConditionsPass() { return EvaluateConditions(kConditionsList, AllConditionsMustHold()); }

// --- script classes --------------------------------------------------------------------------------

bool CInvokeChatAction::DoAction() {
    std::shared_ptr<CChat> chat = m_targetChat.lock();
    // Also false when the chat resolves but Start fails, for example with no current panel.
    return chat && chat->Start();
}

bool CIsChatStateReachedCondition::Evaluate() {
    std::shared_ptr<CChatState> state = m_targetState.lock();
    return state && state->IsReached();
}

} // namespace Orvex
