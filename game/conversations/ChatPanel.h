// CChatPanel: the on-screen side of a conversation (Chat.h). A panel with
// one header label and a fixed set of option labels: it shows the current
// state's header and the texts of the answers whose conditions pass, one
// per option label in order, and moves to the clicked answer's next state.
//
// A state change on a visible panel disables the answers and fades the
// shown labels out (0.5 s); the update after that countdown shows the new
// state and fades its labels in (0.5 s); the update after that one enables
// the answers. A start on a hidden panel fills the labels and fades them
// and the panel in. An answer without a next state disables the answers,
// fades labels and panel out and fires "OnEndChat" at once; the labels are
// emptied when the panel's fade-out ends.
//
// The panel holds its conversation weakly. When a click finds it gone, the
// panel ends the chat as for an answer without a next state.
//
// One panel is current: the one loaded last. Conversations start there.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CChat;
class CChatOption;
class CChatState;
struct SEventCallInfo;

class CChatPanel : public CPanel {
    ORVEX_CLASS(CChatPanel, CPanel)
public:
    // Every fade the panel starts lasts this long, and so does every
    // pending countdown.
    static constexpr float kFadeTime = 0.5f;

    // What the next countdown's end runs.
    enum EPendingStep : int32_t { PENDING_NONE = 0, PENDING_SHOW_STATE = 1, PENDING_ENABLE_OPTIONS = 2 };

    ~CChatPanel() override;

    // The current chat panel; empty when none was loaded or it is gone.
    static std::shared_ptr<CChatPanel> GetCurrentPanel();

    // Takes the conversation at the state (false, changing nothing, when
    // either is empty) and fires "OnStartChat".
    bool StartChat(const std::shared_ptr<CChat>& chat, const std::shared_ptr<CChatState>& state);
    // Connected to every option label's "OnClick": chooses the answer of
    // the first option label that is the sender.
    void OnOptionLabelClicked(const SEventCallInfo& info);
    // The shown answer at the index goes to the conversation; the panel
    // moves to the state it leads to, or ends the chat.
    void ChooseOption(size_t index);
    // Moves the panel to the state (empty: closes it), by whether the panel
    // is visible; the state becomes the stored one.
    void SetState(const std::shared_ptr<CChatState>& state);
    // Fills the labels with the state (empty: empty texts) and takes its
    // offered answers as the shown ones; no visibility, input or fade
    // changes.
    void ShowState(const std::shared_ptr<CChatState>& state);
    void ShowPendingState();
    // Fade the shown option labels and the header; arming sets the pending
    // step (1 after a fade-out, 2 after a fade-in) and its countdown.
    void FadeOutLabels(float seconds, bool arm);
    void FadeInLabels(float seconds, bool arm);
    // Set or clear "No Input" of the shown option labels.
    void DisableOptionLabels();
    void EnableOptionLabels();
    void FireOnStartChat();
    void FireOnEndChat();

    std::shared_ptr<CChat> GetChat() const { return m_chat.lock(); }
    std::shared_ptr<CChatState> GetStoredState() const { return m_storedState.lock(); }
    // The shown answers, entry k on option label k (entries may be gone).
    std::vector<std::shared_ptr<CChatOption>> GetShownOptions() const;
    size_t GetShownOptionCount() const { return m_shownOptions.size(); }
    int32_t GetPendingStep() const { return m_pendingStep; }
    float GetPendingCountdown() const { return m_pendingCountdown; }
    std::shared_ptr<CLabel> GetOptionLabel(size_t index) const;

    // --- overrides -----------------------------------------------------------------------
    // The panel's update, then the pending step once its countdown ends.
    void Update(float timeStep) override;
    // Outside an editor hierarchy: the option labels wired to
    // "OnOptionLabelClicked", taking no input, hidden with alpha 0, and
    // the header hidden with alpha 0. Always: the panel hidden with alpha 0
    // and made the current chat panel.
    void OnLoaded() override;
    // The panel's own fade-in ended: the shown answers take input.
    void AfterFadeIn() override;
    // The panel's own fade-out ended: the labels are emptied.
    void AfterFadeOut() override;

    reference_ptr<CLabel> m_headerLabel;
    std::vector<reference_ptr<CLabel>> m_optionLabels;

private:
    void Arm(EPendingStep step, float seconds);
    // Fades the shown option labels, then the header, in or out.
    void FadeLabels(bool in, float seconds);
    void SetOptionLabelsNoInput(bool noInput);

    std::weak_ptr<CChat> m_chat;
    std::weak_ptr<CChatState> m_storedState;
    std::vector<std::weak_ptr<CChatOption>> m_shownOptions;
    int32_t m_pendingStep = PENDING_NONE;
    float m_pendingCountdown = 0.0f;
};

} // namespace Orvex
