// The settings dialogs: COptionsDialog and the difficulty choice it opens,
// CDifficultyLevelDialog.
//
// The options dialog applies and stores every change at once, while it is
// open: the player's settings (music and sound volume, custom cursor,
// difficulty, voice-overs, tutorial, left-handed mode) go to the active
// profile and to the running services, the display settings (full screen,
// aspect correction) to the project. Each opening takes a snapshot of all of
// them; its Cancel button writes the snapshot back everywhere, its OK button
// (and Return) only closes. The base's exit widget and Escape close it as
// cancelled but keep the changes.
//
// A switch may be a CToggleButton or a CCheckbox: the dialog shows values on
// it without events and hears the player through "OnCheckboxToggled".
//
// The difficulty dialog offers three toggles that act as one choice
// (casual 0, advanced 1, expert 3). The choice reaches the profile only on
// acceptance, which also runs "OnAcceptInGame" when the options dialog
// opened it during a game, or "OnAcceptBeforeGameStart" when something else
// opened it before any game; cancelling writes nothing.
#pragma once

#include "gui/dialogs/Dialog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CHierarchyObject2D;
class CScrollBar;
class CToggleButton;

class COptionsDialog : public CDialog {
    ORVEX_CLASS(COptionsDialog, CDialog)
public:
    // The settings as found when the dialog was last loaded or shown.
    struct SSettings {
        float musicVolume = 0.0f;
        float soundVolume = 0.0f;
        bool customCursor = false;
        bool voiceovers = false;
        int32_t difficulty = 1;
        bool fullScreen = false;
        bool aspectCorrection = false;
        bool tutorial = false;
        bool leftHanded = false;
    };

    COptionsDialog();
    ~COptionsDialog() override;

    // --- the dialog's own operations ------------------------------------------------------
    // Writes the snapshot back into the profile, the services and the
    // project; the widgets keep what they show.
    virtual void Cancel();
    // Click sound, Cancel, then closed as cancelled.
    virtual void OnCancelClick();
    // Click sound, then closed as accepted.
    virtual void OnOKClick();
    // Opens the difficulty dialog over this dialog, marked as opened in
    // game, with its "OnAccept" connected to UpdateDifficulty once.
    virtual void OnChangeDifficultyClick();
    // Drops that connection and shows the profile's level on the label.
    virtual void UpdateDifficulty();

    // Takes the snapshot and shows it in the widgets.
    void ReadSettings();
    // Shows "Aspect correction parent" while aspect correction matters (full
    // screen on a display of another aspect), hides it otherwise.
    void UpdateAspectCorrectionParent();

    // The handlers of the player's changes; each applies and stores at once.
    void OnMusicVolumeChange();
    void OnSoundVolumeChange();
    void OnCursorChecked(bool on);
    // Expert (3) when on, casual (0) when off; the label stays.
    void OnDifficultyChecked(bool on);
    void OnVoiceoversChecked(bool on);
    // Off on a desktop too small for a window keeps full screen, opens
    // "CInfoBadScreenSizeDialog" when there is one and turns the switch back
    // on.
    void OnFullscreenChecked(bool on);
    void OnSetAspectCorrectionChecked(bool on);
    void OnTutorialEnabledChecked(bool on);
    void OnLeftHandedChecked(bool on);

    const SSettings& GetSnapshot() const { return m_snapshot; }

    // --- overrides -------------------------------------------------------------------------
    // Outside the editor: the widgets' connections, then ReadSettings.
    void OnLoaded() override;
    using CDialog::Show;
    // Visible, then ReadSettings.
    void Show() override;
    // While visible in a played hierarchy: the full-screen switch and the
    // aspect-correction parent follow the project.
    void Update(float timeStep) override;
    // Leaving the hierarchy hides the dialog.
    void OnLeave() override;
    bool AcceptsOnReturn() const override { return true; }

    // Reflected members.
    reference_ptr<CScrollBar> m_musicVolumeScrollbar;
    reference_ptr<CScrollBar> m_soundVolumeScrollbar;
    reference_ptr<CWidget> m_fullscreenCheckbox;
    reference_ptr<CWidget> m_aspectCorrectionCheckbox;
    reference_ptr<CHierarchyObject2D> m_aspectCorrectionParent;
    reference_ptr<CWidget> m_cursorCheckbox;
    reference_ptr<CWidget> m_expertModeCheckbox;
    reference_ptr<CWidget> m_changeDifficultyButton;
    reference_ptr<CWidget> m_currentDifficultyLabel;
    std::string m_casualText;
    std::string m_advancedText;
    std::string m_expertText;
    reference_ptr<CWidget> m_voiceoversCheckbox;
    reference_ptr<CWidget> m_tutorialEnabledCheckbox;
    reference_ptr<CWidget> m_leftHandedModeCheckbox;
    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;

private:
    SSettings m_snapshot;
    // The difficulty dialog OnChangeDifficultyClick connected to: while it
    // is shown it lies in another hierarchy, where the project's look-up
    // does not find it.
    std::weak_ptr<CDialog> m_connectedDifficulty;
};

class CDifficultyLevelDialog : public CDialog {
    ORVEX_CLASS(CDifficultyLevelDialog, CDialog)
public:
    // The difficulty codes the dialog offers.
    static constexpr int32_t kCasual = 0;
    static constexpr int32_t kAdvanced = 1;
    static constexpr int32_t kExpert = 3;

    CDifficultyLevelDialog();
    ~CDifficultyLevelDialog() override;

    // The options dialog is about to open this one during a game.
    virtual void MarkOpenedInGame();
    // Click sound, then closed as cancelled.
    virtual void OnCancelClick();
    // Click sound; the level into the active profile; "OnAcceptInGame" or
    // "OnAcceptBeforeGameStart" by how the dialog was opened and whether a
    // game runs (neither outside a project); closed as accepted.
    virtual void OnOKClick();

    // Select their level: the toggle of the level on, the other two off,
    // without events. The state argument does not matter, so turning the
    // selected level's toggle off selects it again.
    void OnCasualChecked(bool on);
    void OnAdvancedChecked(bool on);
    void OnExpertChecked(bool on);

    bool IsOpenedInGame() const { return m_openedInGame; }
    int32_t GetSelectedLevel() const { return m_selectedLevel; }

    // --- overrides -------------------------------------------------------------------------
    // The profile's level; outside the editor the connections, and the
    // level's toggle pressed in.
    void OnLoaded() override;
    using CDialog::Show;
    // Visible; with an active profile its level is selected again (a code
    // the dialog does not offer changes no toggle).
    void Show() override;
    // Every close forgets how the dialog was opened.
    void OnCancelled() override;
    void OnAccepted() override;

    // Reflected members.
    reference_ptr<CWidget> m_okWidget;
    reference_ptr<CWidget> m_cancelWidget;
    reference_ptr<CToggleButton> m_casualCheckbox;
    reference_ptr<CToggleButton> m_advancedCheckbox;
    reference_ptr<CToggleButton> m_expertCheckbox;

private:
    void SelectLevel(int32_t level);

    bool m_openedInGame = false;
    int32_t m_selectedLevel = kCasual;
};

} // namespace Orvex
