// The player-profile dialogs.
//
// CProfileDialog lists the profile manager's players on its "Profile Labels"
// (one label per list position; their number is the most profiles the game
// keeps), marks the selected name with "Selected Panel", plays a copy of
// "Over Effect" and "Profile Over Sound" while the pointer is over a name,
// and opens the dialogs that create a profile (CCreateNewProfileDialog),
// confirm a deletion (CQuestionDeleteProfileDialog) or refuse a request
// (CInfoListFullDialog, CInfoNoProfileSelectedDialog). A first click on a
// name selects it, a second one plays that player and closes the dialog.
//
// It also owns the profile check of the game's start (RunProfileCheck): at
// its first show, or when the start-up action runs it, corrupted profiles
// leave the list and are named in CInfoCorruptedProfilesDialog, and with no
// profile left the new-profile dialog opens in the list's place. A
// corrupted profile's files are renamed aside, never deleted: the damage
// may lie in one saved game alone.
//
// The dialog attached to a hierarchy is the current profile dialog
// (IProfileDialog), through which the other profile dialogs reach it.
//
// The profile manager is asked only from the main thread: the loader may run
// OnLoaded on its worker, so the labels are filled by the first show or
// check, not by loading.
#pragma once

#include "core/rtti/Reference.h"
#include "gui/dialogs/IProfileDialog.h"
#include "gui/dialogs/MessageDialogs.h"
#include "gui/widgets/Label.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class IParticleEffect2D;
class IProfileManager;
class ISoundInstance;
struct SEventCallInfo;

// The engine root's profile manager; empty without one.
std::shared_ptr<IProfileManager> GetDialogProfileManager();
// The current language's text of the key; the key itself when the
// dictionary has no such key or there is no locale.
std::string GetDialogText(const std::string& key);

class CProfileDialog : public CDialog, public IProfileDialog {
    ORVEX_CLASS(CProfileDialog, CDialog)
public:
    // The characters a profile name may hold: the letters in keyboard row
    // order, lower case then upper case, then the digits.
    static const char* const kDefaultNameCharset;
    // The text key of a corrupted profile's line ("%s %d" with its position).
    static constexpr const char* kCorruptedNameKey = "CORRUPTED_PROFILE_NAME";

    CProfileDialog();
    ~CProfileDialog() override;

    // The current profile dialog; empty when none is attached.
    static std::shared_ptr<CProfileDialog> GetCurrentProfileDialog();

    // --- overrides -------------------------------------------------------------------------
    // "Valid charset for profile name": the fonts of the profile labels, the
    // active-name label and the new-profile dialog's edit box.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void DetachFromHierarchy() override;
    // Outside the editor: the labels' click and hover connections, one copy
    // of "Over Effect" under each label, the buttons' connections.
    void OnLoaded() override;
    // The name charset in each font that shows a profile name.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    // The first show runs the profile check; when the check opened another
    // dialog in the list's place, the list does not show.
    void ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime) override;

    // --- operations of the other profile dialogs ---------------------------------------------
    // Creates, activates and lists a profile of that name; false when the
    // labels are all in use or the manager refuses the name.
    bool AddProfile(const std::shared_ptr<IHierarchy>& over, const std::string& name);
    bool DeleteSelectedProfile(const std::shared_ptr<IHierarchy>& over) override;
    bool RunProfileCheck(const std::shared_ptr<IHierarchy>& over) override;
    // Shows the new-profile dialog over the hierarchy and listens for its
    // hiding.
    void OpenNewProfileDialog(const std::shared_ptr<IHierarchy>& over);

    // --- script methods ------------------------------------------------------------------------
    void OnProfileLabelClick(const SEventCallInfo& info);
    void OnProfileLabelEnter(const SEventCallInfo& info);
    void OnProfileLabelLeave(const SEventCallInfo& info);
    void OnNewProfileClick(const SEventCallInfo& info);
    void OnDeleteProfileClick(const SEventCallInfo& info);
    void OnSelectProfileClick(const SEventCallInfo& info);
    void OnCorruptedProfilesHide(const SEventCallInfo& info);
    void OnNewProfileDialogHide(const SEventCallInfo& info);

    // --- state -----------------------------------------------------------------------------------
    // -1 when no name is selected.
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    // The number of profiles the labels showed at the last refresh.
    int32_t GetShownCount() const { return m_shownCount; }
    bool IsCorruptedListOpen() const { return m_corruptedListOpen; }
    bool IsStartCheckDone() const { return m_startCheckDone; }
    // The copy of "Over Effect" under each label; empty where there is none.
    const std::vector<std::shared_ptr<CHierarchyObject2D>>& GetHoverEffects() const { return m_hoverEffects; }

    // Reflected members.
    reference_ptr<CLabel> m_activeNameLabel;
    std::vector<reference_ptr<CLabel>> m_profileLabels;
    reference_ptr<CWidget> m_newProfileButton;
    reference_ptr<CWidget> m_deleteProfileButton;
    reference_ptr<CWidget> m_selectProfileButton;
    reference_ptr<CPanel> m_selectedPanel;
    reference_ptr<CHierarchyObject2D> m_overEffect;
    std::string m_profileOverSound;
    std::string m_profileClickSound;
    std::string m_nameCharset;

private:
    std::shared_ptr<CLabel> LabelAt(int32_t index) const;
    int32_t LabelCount() const { return static_cast<int32_t>(m_profileLabels.size()); }
    // The hover effect of the position as its play interface; null when none.
    IParticleEffect2D* HoverEffectAt(int32_t index) const;
    // Whether the label at the position shows a name.
    bool LabelHasText(int32_t index) const;

    void RefreshProfileLabels();
    void SelectProfileLabel(int32_t index);
    void ActivateProfileAt(int32_t index);
    void ChooseProfileLabel(int32_t index);
    int32_t IndexOfProfileLabel(const SEventCallInfo& info) const;
    bool ShowCorruptedProfiles(const std::shared_ptr<IHierarchy>& over);
    // Shows the project's dialog of that class over the hierarchy; answers
    // it, empty when the project has none.
    std::shared_ptr<CDialog> OpenSubDialog(const char* className, const std::shared_ptr<IHierarchy>& over);
    // Closes the dialog as accepted with the default fade.
    void CloseAccepted() { CloseDialog(false, kDefaultFade); }
    // The profile manager's log-in request of the default service.
    static void NotifyAchievementService();
    // The fonts of the labels that show names and of the new-profile
    // dialog's edit box.
    std::vector<std::string> NameFonts() const;

    int32_t m_selectedIndex = -1;
    int32_t m_shownCount = 0;
    bool m_corruptedListOpen = false;
    bool m_startCheckDone = false;
    std::shared_ptr<ISoundInstance> m_hoverSound;
    std::vector<std::shared_ptr<CHierarchyObject2D>> m_hoverEffects;
};

// Names the corrupted profiles the check set aside, one per label.
class CInfoCorruptedProfilesDialog : public CInfoDialog {
    ORVEX_CLASS(CInfoCorruptedProfilesDialog, CInfoDialog)
public:
    // The next label shows the text (nothing once every label has one).
    void AddProfileName(const std::string& text);
    // Hidden: the labels are emptied for the next check.
    void Hide() override;
    // The digits and the key's text in each label's font.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    int32_t GetPlacedCount() const { return m_placed; }

    std::vector<reference_ptr<CLabel>> m_profileLabels;

private:
    int32_t m_placed = 0;
};

} // namespace Orvex
