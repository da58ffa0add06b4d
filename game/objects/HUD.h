// CHUD: the in-game head-up display, one panel of the HUD hierarchy that
// every location shares. It places the cursor context text beside the
// hovered object or the cursor every frame, shows the mini-game buttons (a
// skip button usable once its progress scenario has run out, a guidelines
// button) and the help label, shows and hides the cut-scene black bars,
// takes or refuses input as a whole, and starts the hidden-object games
// whose conditions hold.
//
// The HUD loaded last is the current one (IHUD::GetInstance, weakly);
// every caller copes with its absence.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/IHUD.h"
#include "gui/widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CBaseLabel;
class CCustomAction;
class CHierarchyObject2D;
class CLabel;
class CPopupSwitcher;
class CScenario;
class CWidget;
class IMinigame;

class CHUD : public CPanel, public IHUD {
    ORVEX_CLASS(CHUD, CPanel)
public:
    // Pixels between the cursor context text and its anchor after a move to
    // the other side.
    static constexpr float kHoverGap = 10.0f;
    // Seconds of the guidelines button's fade.
    static constexpr float kButtonFadeSeconds = 0.5f;

    CHUD();
    ~CHUD() override;

    // The current HUD; empty when none is loaded.
    static std::shared_ptr<CHUD> GetInstance();

    // --- activation --------------------------------------------------------------------------
    // Input on ("No Input" off, "Enabled" on).
    virtual void Activate();
    virtual void Deactivate();
    virtual bool IsActive() const;
    virtual void SetActive(bool active);

    // --- IHUD --------------------------------------------------------------------------------
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return GetSelfObject(); }
    void ShowHoverText(const std::string& textKey, const color& colour, const std::string& background) override;
    void HideHoverText() override;
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override;
    // Appends the cursor-context label's font name; false without the label.
    bool CollectLabelFont(std::vector<std::string>& fonts) override;
    // Deactivates the HUD and plays the bars' "ShowScenario" from its start
    // (or shows the bars); nothing without "Blackbars widget".
    void ShowBlackBars() override;

    // --- cursor context text -------------------------------------------------------------------
    // The object beside which the text is placed; empty: beside the cursor.
    void SetHoveredObject(const std::shared_ptr<IHierarchyObject>& object) override { m_hoveredObject = object; }
    // Places the shown text beside its anchor (hidden while the pointer is
    // outside the window).
    void PositionHoverText();
    bool IsHoverTextShown() const { return m_hoverTextShown; }

    // --- black bars ----------------------------------------------------------------------------
    // Activates the HUD and plays the bars' "HideScenario" from its start
    // (or hides the bars); at its end the target's method runs once. Every
    // label under the bars is emptied. True when the target's method was
    // connected; false without "Blackbars widget".
    bool HideBlackBars(const std::shared_ptr<IHierarchyObject>& target, const std::string& method);
    // The script form: no target.
    void HideBlackBarsScript() { HideBlackBars(nullptr, std::string()); }
    // The end of a hide: forgets every connection of the hide scenario's end.
    void OnBlackbarsHidden();

    // --- mini-game buttons and help ------------------------------------------------------------
    // Shows or hides "MG Skip parent" and fades the guidelines button; the
    // hint button gives way while they show.
    void SetMgButtonsShown(bool show);
    void HideMgButtons() { SetMgButtonsShown(false); }
    // The mini-game's buttons slide in; the skip button takes input once
    // the progress scenario has run for the skip time.
    void ShowMinigameButtons(float skipTime, const std::weak_ptr<IMinigame>& minigame);
    // The buttons slide out, or are hidden before the call returns.
    void HideMinigameButtons(bool immediately);
    // The mini-game that holds the buttons; empty when none (or it is gone).
    std::shared_ptr<IMinigame> GetCurrentMinigame() const { return m_minigame.lock(); }
    // The skip button takes no input until its time has run out again.
    void ResetSkipButton();
    // The progress scenario's time, resumed by the next ShowMinigameButtons.
    void RememberSkipMinigameTime();
    void EnableSkipMinigameButton();
    void PlayerPushedSkipButton();
    void PlayerPushedMgGuidelines();
    // Plays "Show Help Scenario" forwards (with the text in "Help Label")
    // or backwards; false when the scenario or, for show, the label is
    // missing.
    bool SetHelpShown(bool show, const std::string& text);
    bool ShowMinigameHelp(const std::string& text) { return SetHelpShown(true, text); }
    bool HideMinigameHelp() { return SetHelpShown(false, std::string()); }
    // The help label's font name; nothing without the label.
    void GetHelpLabelFont(std::string& font);

    // --- what other parts read -------------------------------------------------------------------
    std::shared_ptr<CHierarchyObject2D> GetMgSkipParent() const;
    std::shared_ptr<CWidget> GetMgSkipButton() const;
    std::shared_ptr<CScenario> GetMgProgressBarScenario() const;
    std::shared_ptr<CWidget> GetCutsceneSkipButton() const;
    std::shared_ptr<IHierarchyObject> GetCutsceneParent() const { return m_cutsceneParent.lock(); }
    std::shared_ptr<CCustomAction> GetBadUseItemAction() const;
    // "Highlight parent", or the HUD itself.
    std::shared_ptr<IHierarchyObject> GetHighlightParent() const;
    float GetSkipTime() const { return m_skipTime; }

    // --- overrides -----------------------------------------------------------------------------
    // The panel's update; outside the editor the text placement and the
    // hidden-object auto-start.
    void Update(float timeStep) override;
    // Becomes the current HUD; outside the editor hides the label and the
    // mini-game buttons and connects the buttons' clicks.
    void OnLoaded() override;

    reference_ptr<CWidget> m_blackbarsWidget;
    reference_ptr<CLabel> m_cursorContextLabel;
    reference_ptr<IHierarchyObject> m_highlightParent;
    reference_ptr<CCustomAction> m_badUseItemAction;
    reference_ptr<CHierarchyObject2D> m_mgSkipParent;
    reference_ptr<CWidget> m_mgSkipButton;
    reference_ptr<CScenario> m_mgProgressBarScenario;
    reference_ptr<CScenario> m_showSkipScenario;
    reference_ptr<CWidget> m_cutsceneSkipButton;
    reference_ptr<CScenario> m_showHelpScenario;
    reference_ptr<CLabel> m_helpLabel;
    reference_ptr<CScenario> m_noteWriteScenario;
    reference_ptr<IHierarchyObject> m_cutsceneParent;
    reference_ptr<CWidget> m_mgGuidelinesButton;
    // Its class lies in a later layer: resolved by class name, never by lock().
    reference_ptr<CPopupSwitcher> m_mgGuidelinesPopupSwitcher;
    reference_ptr<CScenario> m_touchSwitcherScenario;
    bool m_tutorialSkipped = false;

private:
    bool IsEditing() const;
    // The bars' child scenario of that name, or empty.
    std::shared_ptr<CScenario> BarsScenario(const std::shared_ptr<CWidget>& bars, const char* name) const;
    // The anchor point, the anchor's size and whether the text goes on the
    // right side.
    void FindHoverAnchor(vec2& anchor, vec2& size, bool& rightSide);

    bool m_hoverTextShown = false;
    std::weak_ptr<IHierarchyObject> m_hoveredObject;
    std::string m_savedBackground;
    bool m_hasSavedBackground = false;
    float m_skipTime = 0.0f;
    bool m_skipTimeRemembered = false;
    float m_rememberedProgressTime = 0.0f;
    std::weak_ptr<IMinigame> m_minigame;
};

} // namespace Orvex
