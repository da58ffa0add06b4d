/*
 * Runs a conversation on screen as a small timed state machine. StartChat and ChooseOption hand a
 * state to SetState, which starts the fades and arms at most one pending step; Update counts that
 * step down and then shows the stored state or lets the answers take clicks. The list of shown
 * answers is what the parts share: its length decides how many labels fade and change their input,
 * and a clicked label's index picks the answer. ShowState replaces that list, so a fade-out of old
 * labels has to start before it and a fade-in of new ones after it.
 */
#include "game/conversations/ChatPanel.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "game/conversations/Chat.h"
#include "scene/hierarchy/IHierarchy.h"

#include <atomic>
#include <utility>

namespace Orvex {

namespace ChatPanelFile {
namespace {

// Set by the panel's load, on whichever thread loads it.
std::atomic<std::weak_ptr<CChatPanel>> g_currentChatPanel;

constexpr const char* kOnStartChat = "OnStartChat";
constexpr const char* kOnEndChat = "OnEndChat";
constexpr const char* kOnOptionLabelClicked = "OnOptionLabelClicked";

// Hidden and fully transparent, as the panel's parts wait after loading.
void HideTransparent(CHierarchyObject2D& object) {
    object.Hide();
    object.SetAlpha(0.0f);
}

} // namespace
} // namespace ChatPanelFile

using namespace ChatPanelFile;

ORVEX_REGISTER_CLASS(CChatPanel, 0) {
    b.Field("Header Label", &CChatPanel::m_headerLabel);
    b.Field("Option Labels", &CChatPanel::m_optionLabels);
    b.Event("Events", kOnStartChat);
    b.Event("Events", kOnEndChat);
    b.Trigger<void()>(kOnStartChat);
    b.Trigger<void()>(kOnEndChat);
    b.Method(kOnOptionLabelClicked, &CChatPanel::OnOptionLabelClicked);
}

CChatPanel::~CChatPanel() = default;

// Locking turns an expired panel into an empty result, and a caller that gets a panel keeps it
// alive for as long as it holds the pointer.
std::shared_ptr<CChatPanel> CChatPanel::GetCurrentPanel() { return g_currentChatPanel.load().lock(); }

std::shared_ptr<CLabel> CChatPanel::GetOptionLabel(size_t index) const {
    return index < m_optionLabels.size() ? m_optionLabels[index].lock() : nullptr;
}

// Expired answers stay in the result as empty entries; dropping them would shift the later ones
// off their labels.
std::vector<std::shared_ptr<CChatOption>> CChatPanel::GetShownOptions() const {
    std::vector<std::shared_ptr<CChatOption>> shown;
    shown.reserve(m_shownOptions.size());
    for (const auto& option : m_shownOptions)
        shown.push_back(option.lock());
    return shown;
}

// --- loading ---------------------------------------------------------------------------------------

void CChatPanel::OnLoaded() {
    CPanel::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // A panel without a hierarchy is treated like one outside the editor, so its labels are wired
    // and hidden too.
    if (!hierarchy || !hierarchy->IsEditorHierarchy()) {
        std::shared_ptr<CHierarchyObject> self = GetSelfObject();
        for (const reference_ptr<CLabel>& reference : m_optionLabels) {
            std::shared_ptr<CLabel> label = reference.lock();
            if (!label)
                continue;
            label->ConnectTriggerOnce("OnClick", self, kOnOptionLabelClicked);
            label->SetNoInput(true);
            HideTransparent(*label);
        }
        if (std::shared_ptr<CLabel> header = m_headerLabel.lock())
            HideTransparent(*header);
    }
    HideTransparent(*this);
    g_currentChatPanel = std::static_pointer_cast<CChatPanel>(GetSelfObject());
}

// --- conversation ---------------------------------------------------------------------------------

bool CChatPanel::StartChat(const std::shared_ptr<CChat>& chat, const std::shared_ptr<CChatState>& state) {
    if (!chat || !state)
        return false;
    m_chat = chat;
    SetState(state);
    // Fired after SetState, so actions on the event already find the new conversation and stored
    // state, although a visible panel still shows the old texts at that moment.
    FireOnStartChat();
    return true;
}

void CChatPanel::SetState(const std::shared_ptr<CChatState>& state) {
    const bool visible = IsVisibleInHierarchy();
    if (state && visible) {
        // Both calls work on the old list of shown answers, the labels still on screen. The new
        // state waits in m_storedState: 0.5 s of fade-out, then 0.5 s of fade-in, so the answers
        // take clicks again after about one second.
        DisableOptionLabels();
        FadeOutLabels(kFadeTime, true);
    } else if (state) {
        // Must come before FadeInLabels, which fades only as many option labels as there are shown
        // answers.
        ShowState(state);
        FadeInLabels(kFadeTime, true);
        FadeIn(kFadeTime);
    } else if (visible) {
        // No step is armed here, because the end of the panel's own fade-out empties the labels
        // through AfterFadeOut.
        DisableOptionLabels();
        FadeOutLabels(kFadeTime, false);
        FadeOut(kFadeTime);
    }
    // Read again when the countdown ends, so a later SetState during the fade-out replaces what
    // will appear. The reference is weak: if the state is gone by then, the labels are filled with
    // empty texts.
    m_storedState = state;
}

void CChatPanel::ShowPendingState() {
    ShowState(m_storedState.lock());
    FadeInLabels(kFadeTime, true);
}

void CChatPanel::ShowState(const std::shared_ptr<CChatState>& state) {
    if (std::shared_ptr<CLabel> header = m_headerLabel.lock())
        header->SetCaption(state ? state->GetHeaderText() : std::string());
    // The offered answers in "Options" order, no more than there are labels.
    std::vector<std::weak_ptr<CChatOption>> selected;
    if (state) {
        // Answers whose conditions fail leave no gap. With three labels and four answers of which
        // the second fails, the labels get answers 0, 2 and 3.
        for (size_t i = 0; i < state->GetOptionCount() && selected.size() < m_optionLabels.size(); ++i) {
            std::shared_ptr<CChatOption> option = state->GetOption(i);
            if (option && option->ConditionsPass())
                selected.push_back(option);
        }
    }
    for (size_t k = 0; k < m_optionLabels.size(); ++k) {
        std::shared_ptr<CLabel> label = m_optionLabels[k].lock();
        if (!label)
            continue;
        // Labels past the last selected answer get an empty text, which removes what the previous
        // state left there.
        std::shared_ptr<CChatOption> option = k < selected.size() ? selected[k].lock() : nullptr;
        label->SetCaption(option ? option->GetText() : std::string());
    }
    // An empty state leaves this list empty, and ChooseOption then refuses every index.
    m_shownOptions = std::move(selected);
}

void CChatPanel::OnOptionLabelClicked(const SEventCallInfo& info) {
    if (!info.sender)
        return;
    for (size_t k = 0; k < m_optionLabels.size(); ++k) {
        std::shared_ptr<CLabel> label = m_optionLabels[k].lock();
        // Both sides are compared as CRttiClass pointers, so the test is one of object identity,
        // not of name or caption.
        if (label && static_cast<CRttiClass*>(label.get()) == info.sender.get()) {
            ChooseOption(k);
            return;
        }
    }
}

void CChatPanel::ChooseOption(size_t index) {
    if (index >= m_shownOptions.size())
        return;
    // A conversation that is gone ends the chat as an answer without a
    // next state would.
    std::shared_ptr<CChat> chat = m_chat.lock();
    std::shared_ptr<CChatOption> option = m_shownOptions[index].lock();
    std::shared_ptr<CChatState> next = chat ? chat->ChooseOption(option) : nullptr;
    SetState(next);
    if (!next) {
        // Dropped before the event fires: an "OnEndChat" action may start another chat, and a
        // reset after it would erase that new conversation.
        m_chat.reset();
        FireOnEndChat();
    }
}

void CChatPanel::FireOnStartChat() { FireChatEvent(*this, kOnStartChat); }

void CChatPanel::FireOnEndChat() { FireChatEvent(*this, kOnEndChat); }

// --- fades and input -------------------------------------------------------------------------------

void CChatPanel::Arm(EPendingStep step, float seconds) {
    // There is one slot only, so arming a step replaces the one that was waiting.
    m_pendingStep = step;
    m_pendingCountdown = seconds;
}

void CChatPanel::FadeLabels(bool in, float seconds) {
    const auto fade = [in, seconds](CLabel& label) { in ? label.FadeIn(seconds) : label.FadeOut(seconds); };
    for (size_t k = 0; k < m_shownOptions.size(); ++k)
        if (std::shared_ptr<CLabel> label = GetOptionLabel(k))
            fade(*label);
    // The header fades even when no answer is shown.
    if (std::shared_ptr<CLabel> header = m_headerLabel.lock())
        fade(*header);
}

void CChatPanel::FadeOutLabels(float seconds, bool arm) {
    FadeLabels(false, seconds);
    if (arm)
        Arm(PENDING_SHOW_STATE, seconds);
}

void CChatPanel::FadeInLabels(float seconds, bool arm) {
    FadeLabels(true, seconds);
    if (arm)
        Arm(PENDING_ENABLE_OPTIONS, seconds);
}

void CChatPanel::SetOptionLabelsNoInput(bool noInput) {
    for (size_t k = 0; k < m_shownOptions.size(); ++k)
        if (std::shared_ptr<CLabel> label = GetOptionLabel(k))
            label->SetNoInput(noInput);
}

void CChatPanel::DisableOptionLabels() { SetOptionLabelsNoInput(true); }

void CChatPanel::EnableOptionLabels() { SetOptionLabelsNoInput(false); }

void CChatPanel::AfterFadeIn() { EnableOptionLabels(); }

// Clears the captions and the shown answers together, so nothing can be chosen on the closed
// panel.
void CChatPanel::AfterFadeOut() { ShowState(nullptr); }

void CChatPanel::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (m_pendingStep == PENDING_NONE)
        return;
    // With 0.5 s armed and updates of 0.2 s the countdown goes 0.3, 0.1, -0.1, and the step runs
    // in the third update. The overshoot is not taken off the next countdown.
    m_pendingCountdown -= timeStep;
    if (m_pendingCountdown > 0.0f)
        return;
    const int32_t step = m_pendingStep;
    // Cleared before the step runs, because ShowPendingState arms the next one; clearing
    // afterwards would wipe out the step that enables the answers.
    m_pendingStep = PENDING_NONE;
    if (step == PENDING_ENABLE_OPTIONS)
        EnableOptionLabels();
    else if (step == PENDING_SHOW_STATE)
        ShowPendingState();
}

} // namespace Orvex
