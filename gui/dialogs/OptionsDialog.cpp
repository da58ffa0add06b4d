/*
 * Lets the player change settings that take effect at once, and undoes them on Cancel.
 * ReadSettings, run at load and at each Show, stores the current values in a snapshot and then
 * sets the widgets from it; each change handler writes straight to the services, the project or
 * the active profile. OK therefore has nothing left to apply, while Cancel writes the snapshot
 * back. The difficulty dialog works the other way round: it keeps the choice to itself until its
 * OK, and the options dialog listens for that acceptance to refresh its label.
 */
#include "gui/dialogs/OptionsDialog.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/IComment.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"
#include "gui/widgets/Checkbox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ToggleButton.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace OptionsDialogFile {
namespace {

constexpr const char* kDifficultyDialogClass = "CDifficultyLevelDialog";
constexpr const char* kBadScreenSizeDialogClass = "CInfoBadScreenSizeDialog";
// The event names the widgets are connected by; the spaces in the second are part of it.
constexpr const char* kToggledEvent = "OnCheckboxToggled";
constexpr const char* kBarChangedEvent = "On change value";
// The code the label also shows as expert.
constexpr int32_t kLegacyExpert = 2;

// Null when the engine root, the manager or the active profile is missing, so callers need a
// single test. The service getters below fold a missing root into null in the same way.
std::shared_ptr<IProfile> ActiveProfile() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IProfileManager> profiles = root ? root->GetProfileManager() : nullptr;
    return profiles ? profiles->GetActiveProfile() : nullptr;
}

std::shared_ptr<IMusicManager> MusicManager() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetMusicManager() : nullptr;
}

std::shared_ptr<ISoundManager> SoundManager() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetSoundManager() : nullptr;
}

std::shared_ptr<ICursor> Cursor() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// Shows the state on a toggle button or a check box, raising no event.
void ShowSwitch(const reference_ptr<CWidget>& reference, bool on) {
    std::shared_ptr<CWidget> widget = reference.lock();
    // An unresolved reference makes both casts null and nothing happens. Staying silent matters:
    // an event here would run the change handlers as if the player had clicked.
    if (auto toggle = std::dynamic_pointer_cast<CToggleButton>(widget))
        toggle->SetToggledSilently(on);
    else if (auto checkbox = std::dynamic_pointer_cast<CCheckbox>(widget))
        checkbox->SetChecked(on);
}

// Connects the widget's event to the target's method; nothing for an
// unresolved widget.
template <class T>
void Connect(const reference_ptr<T>& reference, const char* event, const std::shared_ptr<CHierarchyObject>& target,
             const char* method) {
    // The widget and the target must both exist. The method is given by its registered name, so it
    // has to match a b.Method entry of the target's class.
    if (std::shared_ptr<T> widget = reference.lock(); widget && target)
        widget->ConnectTriggerOnce(event, target, method);
}

// A volume bar spans 0 to 1 in tenths.
void SetUpVolumeBar(const reference_ptr<CScrollBar>& reference) {
    if (std::shared_ptr<CScrollBar> bar = reference.lock()) {
        bar->SetRange(0.0f, 1.0f);
        bar->SetStep(0.1f);
    }
}

} // namespace
} // namespace OptionsDialogFile

ORVEX_REGISTER_CLASS(COptionsDialog, 0) {
    using C = COptionsDialog;
    b.Field("Music volume scrollbar", &C::m_musicVolumeScrollbar);
    b.Field("Sound volume scrollbar", &C::m_soundVolumeScrollbar);
    b.Field("Fullscreen checkbox", &C::m_fullscreenCheckbox);
    b.Field("Aspect correction checkbox", &C::m_aspectCorrectionCheckbox);
    b.Field("Aspect correction parent", &C::m_aspectCorrectionParent);
    b.Field("Cursor checkbox", &C::m_cursorCheckbox);
    // Still connected and shown for dialogs that have it; it can set only expert or casual.
    b.Field("Expert mode checkbox", &C::m_expertModeCheckbox).Desc("DEPRECATED");
    b.Field("Change difficulty button", &C::m_changeDifficultyButton);
    b.Field("Current difficulty label", &C::m_currentDifficultyLabel);
    b.Field("Casual", &C::m_casualText).Group("Difficulty level texts").Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Advanced", &C::m_advancedText).Group("Difficulty level texts").Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Expert", &C::m_expertText).Group("Difficulty level texts").Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Voiceovers checkbox", &C::m_voiceoversCheckbox);
    b.Field("Tutorial enabled checkbox", &C::m_tutorialEnabledCheckbox);
    b.Field("Left handed mode checkbox", &C::m_leftHandedModeCheckbox);
    b.Field("OK Widget", &C::m_okWidget);
    b.Field("Cancel Widget", &C::m_cancelWidget);
    b.Method("OnCancelClick", &C::OnCancelClick);
    b.Method("OnOKClick", &C::OnOKClick);
    b.Method("OnChangeDifficultyClick", &C::OnChangeDifficultyClick);
    b.Method("Cancel", &C::Cancel);
    b.Method("OnMusicVolumeChange", &C::OnMusicVolumeChange);
    b.Method("OnSoundVolumeChange", &C::OnSoundVolumeChange);
    b.Method("OnCursorChecked", &C::OnCursorChecked);
    b.Method("OnDifficultyChecked", &C::OnDifficultyChecked);
    b.Method("OnVoiceoversChecked", &C::OnVoiceoversChecked);
    b.Method("OnFullscreenChecked", &C::OnFullscreenChecked);
    b.Method("OnSetAspectCorrectionChecked", &C::OnSetAspectCorrectionChecked);
    b.Method("OnTutorialEnabledChecked", &C::OnTutorialEnabledChecked);
    b.Method("OnLeftHandedChecked", &C::OnLeftHandedChecked);
    // Registered because the difficulty dialog's "OnAccept" is connected to it by name.
    b.Method("UpdateDifficulty", &C::UpdateDifficulty);
}

ORVEX_REGISTER_CLASS(CDifficultyLevelDialog, 0) {
    using C = CDifficultyLevelDialog;
    b.Field("OK Widget", &C::m_okWidget);
    b.Field("Cancel Widget", &C::m_cancelWidget);
    // The leading space is part of the registered name, so trimming it would change the name.
    b.Field(" Casual Checkbox", &C::m_casualCheckbox);
    b.Field("Advanced Checkbox", &C::m_advancedCheckbox);
    b.Field("Expert Checkbox", &C::m_expertCheckbox);
    // Fired by OnOKClick, at most one of the two for an accepted choice.
    b.Event("Events", "OnAcceptInGame");
    b.Event("Events", "OnAcceptBeforeGameStart");
    b.Method("OnCancelClick", &C::OnCancelClick);
    b.Method("OnOKClick", &C::OnOKClick);
    b.Method("OnCasualChecked", &C::OnCasualChecked);
    b.Method("OnAdvancedChecked", &C::OnAdvancedChecked);
    b.Method("OnExpertChecked", &C::OnExpertChecked);
}

// --- the options dialog ---------------------------------------------------------------------

COptionsDialog::COptionsDialog() = default;
COptionsDialog::~COptionsDialog() = default;

void COptionsDialog::OnLoaded() {
    CDialog::OnLoaded();
    if (InEditorHierarchy())
        return;
    namespace F = OptionsDialogFile;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    ConnectWidget(m_okWidget.lock(), "OnOKClick");
    ConnectWidget(m_cancelWidget.lock(), "OnCancelClick");
    // The range is set before the handler is connected and before ReadSettings gives the bar a
    // value, so the volume is placed on the 0 to 1 scale.
    F::SetUpVolumeBar(m_musicVolumeScrollbar);
    F::Connect(m_musicVolumeScrollbar, F::kBarChangedEvent, self, "OnMusicVolumeChange");
    F::SetUpVolumeBar(m_soundVolumeScrollbar);
    F::Connect(m_soundVolumeScrollbar, F::kBarChangedEvent, self, "OnSoundVolumeChange");
    F::Connect(m_cursorCheckbox, F::kToggledEvent, self, "OnCursorChecked");
    F::Connect(m_expertModeCheckbox, F::kToggledEvent, self, "OnDifficultyChecked");
    ConnectWidget(m_changeDifficultyButton.lock(), "OnChangeDifficultyClick");
    F::Connect(m_voiceoversCheckbox, F::kToggledEvent, self, "OnVoiceoversChecked");
    F::Connect(m_fullscreenCheckbox, F::kToggledEvent, self, "OnFullscreenChecked");
    F::Connect(m_aspectCorrectionCheckbox, F::kToggledEvent, self, "OnSetAspectCorrectionChecked");
    F::Connect(m_tutorialEnabledCheckbox, F::kToggledEvent, self, "OnTutorialEnabledChecked");
    F::Connect(m_leftHandedModeCheckbox, F::kToggledEvent, self, "OnLeftHandedChecked");
    // Last, when the bars have their range and the handlers are connected.
    ReadSettings();
}

void COptionsDialog::Show() {
    CDialog::Show();
    // Takes a new snapshot at each showing, so Cancel goes back to the values of this opening and
    // not to those of the first load.
    ReadSettings();
}

// Fills the snapshot first and the widgets second. The order matters because setting a bar can
// call its change handler, which writes the service and the profile; a value read after that might
// no longer be the one to restore.
void COptionsDialog::ReadSettings() {
    namespace F = OptionsDialogFile;
    const std::shared_ptr<IProfile> profile = F::ActiveProfile();
    // Without a manager (or a cursor service) the profile's value stands in:
    // the bars write what they show back into the profile, and Cancel the
    // snapshot.
    if (std::shared_ptr<IMusicManager> music = F::MusicManager())
        m_snapshot.musicVolume = music->GetVolume();
    else if (profile)
        m_snapshot.musicVolume = profile->GetMusicVolume();
    if (std::shared_ptr<ISoundManager> sound = F::SoundManager())
        m_snapshot.soundVolume = sound->GetVolume();
    else if (profile)
        m_snapshot.soundVolume = profile->GetSoundVolume();
    if (std::shared_ptr<ICursor> cursor = F::Cursor())
        m_snapshot.customCursor = cursor->IsCustomCursorEnabled();
    else if (profile)
        m_snapshot.customCursor = profile->IsCustomCursor();
    // Zero, like the three switch values below, stands in when there is no active profile. Cancel
    // then skips the profile but still passes the voiceover value to IComment, so without a
    // profile it turns voices on.
    m_snapshot.difficulty = profile ? profile->GetDifficulty() : 0;
    m_snapshot.voiceovers = true;
    const std::shared_ptr<IProject> project = AsProjectInterface(GetProject());
    m_snapshot.fullScreen = project && project->IsFullscreen();
    m_snapshot.aspectCorrection = project && project->IsAspectCorrectionOn();
    m_snapshot.tutorial = true;
    m_snapshot.leftHanded = false;

    if (std::shared_ptr<CScrollBar> bar = m_musicVolumeScrollbar.lock())
        bar->SetValue(m_snapshot.musicVolume);
    if (std::shared_ptr<CScrollBar> bar = m_soundVolumeScrollbar.lock())
        bar->SetValue(m_snapshot.soundVolume);
    F::ShowSwitch(m_cursorCheckbox, m_snapshot.customCursor);
    F::ShowSwitch(m_fullscreenCheckbox, m_snapshot.fullScreen);
    F::ShowSwitch(m_aspectCorrectionCheckbox, m_snapshot.aspectCorrection);
    // These settings live in the profile alone. Without one their widgets keep the state they had.
    if (profile) {
        UpdateDifficulty();
        F::ShowSwitch(m_expertModeCheckbox, m_snapshot.difficulty == CDifficultyLevelDialog::kExpert);
        m_snapshot.voiceovers = profile->AreVoiceoversEnabled();
        F::ShowSwitch(m_voiceoversCheckbox, m_snapshot.voiceovers);
        m_snapshot.tutorial = profile->IsTutorialEnabled();
        F::ShowSwitch(m_tutorialEnabledCheckbox, m_snapshot.tutorial);
        m_snapshot.leftHanded = profile->IsLeftHandedMode();
        F::ShowSwitch(m_leftHandedModeCheckbox, m_snapshot.leftHanded);
    }
    // Outside the profile block, since whether the control is offered depends on the project only.
    UpdateAspectCorrectionParent();
}

void COptionsDialog::Update(float timeStep) {
    CDialog::Update(timeStep);
    // A hidden dialog needs no refresh, because Show reads everything again.
    if (!IsVisibleInHierarchy() || InEditorHierarchy())
        return;
    const std::shared_ptr<IProject> project = AsProjectInterface(GetProject());
    if (!project)
        return;
    // The project is asked at every step, so a mode change made outside the dialog shows on the
    // switch. The switch is set silently; otherwise this refresh would itself call
    // OnFullscreenChecked.
    OptionsDialogFile::ShowSwitch(m_fullscreenCheckbox, project->IsFullscreen());
    UpdateAspectCorrectionParent();
}

void COptionsDialog::UpdateAspectCorrectionParent() {
    std::shared_ptr<CHierarchyObject2D> parent = m_aspectCorrectionParent.lock();
    if (!parent || InEditorHierarchy())
        return;
    const std::shared_ptr<IProject> project = AsProjectInterface(GetProject());
    // The aspect correction control is offered only while the project needs a letterbox. With no
    // project it is hidden.
    if (project && project->NeedsLetterbox())
        parent->Show();
    else
        parent->Hide();
}

// Hides the dialog without calling Cancel, so changes already applied are not taken back here.
void COptionsDialog::OnLeave() { Hide(); }

// --- the player's changes -----------------------------------------------------------------------

void COptionsDialog::OnMusicVolumeChange() {
    std::shared_ptr<CScrollBar> bar = m_musicVolumeScrollbar.lock();
    if (!bar)
        return;
    // The value goes to the manager, to be heard at once, and to the profile, to be kept. Either
    // may be missing without stopping the other.
    const float value = bar->GetValue();
    if (std::shared_ptr<IMusicManager> music = OptionsDialogFile::MusicManager())
        music->SetVolume(value);
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetMusicVolume(value);
}

void COptionsDialog::OnSoundVolumeChange() {
    std::shared_ptr<CScrollBar> bar = m_soundVolumeScrollbar.lock();
    if (!bar)
        return;
    const float value = bar->GetValue();
    if (std::shared_ptr<ISoundManager> sound = OptionsDialogFile::SoundManager())
        sound->SetVolume(value);
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetSoundVolume(value);
}

void COptionsDialog::OnCursorChecked(bool on) {
    if (std::shared_ptr<ICursor> cursor = OptionsDialogFile::Cursor())
        cursor->SetCustomCursorEnabled(on);
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetCustomCursor(on);
}

void COptionsDialog::OnDifficultyChecked(bool on) {
    // The single switch knows two levels, so turning it off from any level gives casual.
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetDifficulty(on ? CDifficultyLevelDialog::kExpert : CDifficultyLevelDialog::kCasual);
}

void COptionsDialog::OnVoiceoversChecked(bool on) {
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetVoiceoversEnabled(on);
    // Outside the profile test, so the voices follow the switch even with no active profile.
    IComment::SetVoicesEnabled(on);
}

void COptionsDialog::OnFullscreenChecked(bool on) {
    const std::shared_ptr<IProject> project = AsProjectInterface(GetProject());
    if (!project)
        return;
    // Going to full screen is never refused; only leaving it asks whether a window is possible.
    // With on false and no windowed mode, the message is shown and nothing is applied.
    if (on || project->IsWindowedModeAvailable()) {
        project->ApplyFullscreen(on);
        return;
    }
    auto info = std::dynamic_pointer_cast<CDialog>(GetContentObject(OptionsDialogFile::kBadScreenSizeDialogClass));
    if (info)
        info->ShowDialog(GetHierarchy(), kDefaultFade);
    // The player's click has already turned the switch off, so it is set back to on. Being silent,
    // this does not call the handler again. It happens even when the message dialog is not found.
    OptionsDialogFile::ShowSwitch(m_fullscreenCheckbox, true);
}

void COptionsDialog::OnSetAspectCorrectionChecked(bool on) {
    if (const std::shared_ptr<IProject> project = AsProjectInterface(GetProject()))
        project->ApplyAspectCorrection(on);
}

void COptionsDialog::OnTutorialEnabledChecked(bool on) {
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetTutorialEnabled(on);
}

void COptionsDialog::OnLeftHandedChecked(bool on) {
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetLeftHandedMode(on);
}

// --- closing and the difficulty ------------------------------------------------------------------

void COptionsDialog::Cancel() {
    namespace F = OptionsDialogFile;
    if (std::shared_ptr<IProfile> profile = F::ActiveProfile()) {
        profile->SetMusicVolume(m_snapshot.musicVolume);
        profile->SetSoundVolume(m_snapshot.soundVolume);
        profile->SetCustomCursor(m_snapshot.customCursor);
        profile->SetDifficulty(m_snapshot.difficulty);
        profile->SetTutorialEnabled(m_snapshot.tutorial);
        profile->SetLeftHandedMode(m_snapshot.leftHanded);
        profile->SetVoiceoversEnabled(m_snapshot.voiceovers);
    }
    if (std::shared_ptr<IMusicManager> music = F::MusicManager())
        music->SetVolume(m_snapshot.musicVolume);
    if (std::shared_ptr<ISoundManager> sound = F::SoundManager())
        sound->SetVolume(m_snapshot.soundVolume);
    if (std::shared_ptr<ICursor> cursor = F::Cursor())
        cursor->SetCustomCursorEnabled(m_snapshot.customCursor);
    if (const std::shared_ptr<IProject> project = AsProjectInterface(GetProject())) {
        project->ApplyAspectCorrection(m_snapshot.aspectCorrection);
        project->ApplyFullscreen(m_snapshot.fullScreen);
    }
    IComment::SetVoicesEnabled(m_snapshot.voiceovers);
}

void COptionsDialog::OnCancelClick() {
    PlayClickSound();
    // Restores before closing, so the old values are back by the time the close takes effect.
    Cancel();
    CloseDialog(true, kDefaultFade);
}

// Every change is already in force, so accepting only closes.
void COptionsDialog::OnOKClick() { CloseByClick(false); }

void COptionsDialog::OnChangeDifficultyClick() {
    PlayClickSound();
    auto difficulty =
        std::dynamic_pointer_cast<CDifficultyLevelDialog>(GetContentObject(OptionsDialogFile::kDifficultyDialogClass));
    if (!difficulty)
        return;
    // Set before the dialog is shown: its OK uses the mark to choose between the two events.
    difficulty->MarkOpenedInGame();
    // Must come before the show, so that the acceptance finds the connection. UpdateDifficulty
    // drops it again.
    difficulty->ConnectTriggerOnce("OnAccept", GetSelfObject(), "UpdateDifficulty");
    // Remembers which dialog holds the connection, so UpdateDifficulty disconnects that one rather
    // than looking it up again.
    m_connectedDifficulty = difficulty;
    difficulty->ShowDialog(GetHierarchy(), kDefaultFade);
}

// Serves two callers: the difficulty dialog's "OnAccept", and ReadSettings when there is a
// profile. Both times it first drops the connection and then sets the label from the profile.
// After a difficulty dialog that was cancelled, the connection is still there, and the next Show
// of the options removes it through ReadSettings.
void COptionsDialog::UpdateDifficulty() {
    namespace F = OptionsDialogFile;
    std::shared_ptr<IHierarchyObject> difficulty = m_connectedDifficulty.lock();
    m_connectedDifficulty.reset();
    // With no remembered dialog, or one that is gone, the dialog is looked up by class.
    if (!difficulty)
        difficulty = GetContentObject(F::kDifficultyDialogClass);
    if (difficulty)
        difficulty->DisconnectTrigger("OnAccept", GetSelfObject(), "UpdateDifficulty");
    const std::shared_ptr<IProfile> profile = F::ActiveProfile();
    auto label = std::dynamic_pointer_cast<CLabel>(m_currentDifficultyLabel.lock());
    // Comes after the disconnect on purpose: a missing label or profile must not leave the
    // connection standing.
    if (!profile || !label)
        return;
    switch (profile->GetDifficulty()) {
    case CDifficultyLevelDialog::kCasual:
        label->SetCaption("Casual");
        break;
    case CDifficultyLevelDialog::kAdvanced:
        label->SetCaption("Advanced");
        break;
    // A stored 2 and kExpert both give the expert caption. A code that matches no case leaves the
    // caption as it was.
    case F::kLegacyExpert:
    case CDifficultyLevelDialog::kExpert:
        label->SetCaption("Expert");
        break;
    default:
        break;
    }
}

// --- the difficulty dialog -------------------------------------------------------------------------

CDifficultyLevelDialog::CDifficultyLevelDialog() = default;
CDifficultyLevelDialog::~CDifficultyLevelDialog() = default;

// The mark lasts for one opening: OK, acceptance and cancelling all clear it, so a later opening
// from elsewhere starts without it.
void CDifficultyLevelDialog::MarkOpenedInGame() { m_openedInGame = true; }

void CDifficultyLevelDialog::OnLoaded() {
    CDialog::OnLoaded();
    // Read in the editor too; without a profile the member keeps its initial value.
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        m_selectedLevel = profile->GetDifficulty();
    if (InEditorHierarchy())
        return;
    ConnectWidget(m_okWidget.lock(), "OnOKClick");
    ConnectWidget(m_cancelWidget.lock(), "OnCancelClick");
    struct SLevel {
        const reference_ptr<CToggleButton>& toggle;
        const char* method;
        int32_t level;
    };
    // Ties each toggle to its handler and level, so one loop can connect it and switch on the one
    // that matches the profile. An unresolved toggle is skipped without affecting the rest.
    const SLevel levels[] = {{m_casualCheckbox, "OnCasualChecked", kCasual},
                             {m_advancedCheckbox, "OnAdvancedChecked", kAdvanced},
                             {m_expertCheckbox, "OnExpertChecked", kExpert}};
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    for (const SLevel& entry : levels) {
        std::shared_ptr<CToggleButton> toggle = entry.toggle.lock();
        if (!toggle)
            continue;
        if (self)
            toggle->ConnectTriggerOnce(OptionsDialogFile::kToggledEvent, self, entry.method);
        if (m_selectedLevel == entry.level)
            toggle->ToggleOn();
    }
}

void CDifficultyLevelDialog::Show() {
    CDialog::Show();
    std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile();
    if (!profile)
        return;
    // Taken from the profile again at each showing, so a choice left by an earlier cancel is
    // forgotten.
    m_selectedLevel = profile->GetDifficulty();
    // Another code, such as the 2 that the label shows as expert, changes no toggle. It stays in
    // m_selectedLevel, and an OK without a new choice writes the same 2 back.
    if (m_selectedLevel == kCasual || m_selectedLevel == kAdvanced || m_selectedLevel == kExpert)
        SelectLevel(m_selectedLevel);
}

// Makes the three toggles act as one choice by setting each from the level. The profile is not
// touched until OK. The click sound is also heard when Show applies a known level.
void CDifficultyLevelDialog::SelectLevel(int32_t level) {
    PlayClickSound();
    m_selectedLevel = level;
    // Set silently, since the toggled event of one button would call its handler and select again.
    if (std::shared_ptr<CToggleButton> toggle = m_casualCheckbox.lock())
        toggle->SetToggledSilently(level == kCasual);
    if (std::shared_ptr<CToggleButton> toggle = m_advancedCheckbox.lock())
        toggle->SetToggledSilently(level == kAdvanced);
    if (std::shared_ptr<CToggleButton> toggle = m_expertCheckbox.lock())
        toggle->SetToggledSilently(level == kExpert);
}

// The new state is ignored in all three handlers. If a click turns the selected Advanced toggle
// off, SelectLevel(kAdvanced) turns it on again, so the choice cannot be emptied.
void CDifficultyLevelDialog::OnCasualChecked(bool) { SelectLevel(kCasual); }
void CDifficultyLevelDialog::OnAdvancedChecked(bool) { SelectLevel(kAdvanced); }
void CDifficultyLevelDialog::OnExpertChecked(bool) { SelectLevel(kExpert); }

void CDifficultyLevelDialog::OnCancelClick() { CloseByClick(true); }

void CDifficultyLevelDialog::OnOKClick() {
    PlayClickSound();
    // Written before the events and the close, so the authored actions and the options dialog's
    // label see the new level.
    if (std::shared_ptr<IProfile> profile = OptionsDialogFile::ActiveProfile())
        profile->SetDifficulty(m_selectedLevel);
    if (const std::shared_ptr<IProject> project = AsProjectInterface(GetProject())) {
        const bool inGame = project->HasGameContent();
        // The mark and the project's state must agree. Marked with game content fires the in-game
        // event, unmarked without content the one before the start; the two mixed cases fire
        // neither, and the level is still stored.
        if (m_openedInGame && inGame)
            FireEventActions("OnAcceptInGame");
        else if (!m_openedInGame && !inGame)
            FireEventActions("OnAcceptBeforeGameStart");
    }
    // Cleared only after the events were chosen by it.
    m_openedInGame = false;
    CloseDialog(false, kDefaultFade);
}

// Cancelling does not pass through OnOKClick, so the mark is cleared here as well; otherwise the
// next opening would still count as one from the options dialog.
void CDifficultyLevelDialog::OnCancelled() { m_openedInGame = false; }
void CDifficultyLevelDialog::OnAccepted() { m_openedInGame = false; }

} // namespace Orvex
