#include "gui/dialogs/ProfileDialog.h"

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "core/rtti/NumberText.h"
#include "effects/IParticleEffect2D.h"
#include "game/project/IProfileManager.h"
#include "gui/dialogs/NewProfileDialog.h"
#include "gui/widgets/Label.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

namespace ProfileDialogFile {
namespace {

constexpr const char* kCharsetProperty = "Valid charset for profile name";

std::shared_ptr<ISoundInstance> StartSound(const std::string& name) {
    if (name.empty())
        return nullptr;
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ISoundManager> sounds = root ? root->GetSoundManager() : nullptr;
    return sounds ? sounds->PlaySound(name).lock() : nullptr;
}

// A copy of the effect template under the label at (0, 0); empty when the
// copy is no particle effect (it is then removed again).
std::shared_ptr<CHierarchyObject2D> CopyEffectUnder(const std::shared_ptr<CHierarchyObject2D>& source,
                                                    const std::shared_ptr<CLabel>& label) {
    auto from = std::dynamic_pointer_cast<CHierarchy>(source->GetHierarchy());
    if (!from)
        return nullptr;
    std::shared_ptr<IHierarchyObject> made = from->CloneObject(source, label);
    auto copy = std::dynamic_pointer_cast<CHierarchyObject2D>(made);
    if (!copy || !dynamic_cast<IParticleEffect2D*>(made.get())) {
        if (auto into = std::dynamic_pointer_cast<CHierarchy>(label->GetHierarchy()); into && made)
            into->DeleteObject(made);
        return nullptr;
    }
    copy->SetPosition(vec2{0.0f, 0.0f});
    return copy;
}

bool IsSender(const SEventCallInfo& info, const std::shared_ptr<CHierarchyObject>& object) {
    return object && info.sender && static_cast<const CRttiClass*>(object.get()) == info.sender.get();
}

} // namespace
} // namespace ProfileDialogFile

using namespace ProfileDialogFile;

std::shared_ptr<IProfileManager> GetDialogProfileManager() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetProfileManager() : nullptr;
}

std::string GetDialogText(const std::string& key) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    return locale ? locale->TranslateText(key.c_str()) : key;
}

const char* const CProfileDialog::kDefaultNameCharset =
    "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM1234567890";

ORVEX_REGISTER_CLASS(CProfileDialog, 0) {
    using C = CProfileDialog;
    b.Field("Label with active profile name", &C::m_activeNameLabel);
    b.Field("Profile Labels", &C::m_profileLabels);
    b.Field("New Profile Button", &C::m_newProfileButton);
    b.Field("Delete Profile Button", &C::m_deleteProfileButton);
    b.Field("Select Profile Button", &C::m_selectProfileButton);
    b.Field("Selected Panel", &C::m_selectedPanel);
    b.Field("Over Effect", &C::m_overEffect);
    b.Field("Profile Over Sound", &C::m_profileOverSound);
    b.Field("Profile Click Sound", &C::m_profileClickSound);
    b.Field(kCharsetProperty, &C::m_nameCharset).Flags(FIELDFLAG_TEXT_KEY);
    b.Method("OnProfileLabelClick", &C::OnProfileLabelClick);
    b.Method("OnProfileLabelEnter", &C::OnProfileLabelEnter);
    b.Method("OnProfileLabelLeave", &C::OnProfileLabelLeave);
    b.Method("OnNewProfileClick", &C::OnNewProfileClick);
    b.Method("OnDeleteProfileClick", &C::OnDeleteProfileClick);
    b.Method("OnSelectProfileClick", &C::OnSelectProfileClick);
    b.Method("OnCorruptedProfilesHide", &C::OnCorruptedProfilesHide);
    b.Method("OnNewProfileDialogHide", &C::OnNewProfileDialogHide);
}

ORVEX_REGISTER_CLASS(CInfoCorruptedProfilesDialog, 0) {
    b.Field("Profile Labels", &CInfoCorruptedProfilesDialog::m_profileLabels)
        .Desc("A list of Label objects, which will display profile names.");
}

CProfileDialog::CProfileDialog() : m_nameCharset(kDefaultNameCharset) {}
CProfileDialog::~CProfileDialog() = default;

std::shared_ptr<CProfileDialog> CProfileDialog::GetCurrentProfileDialog() {
    return std::dynamic_pointer_cast<CProfileDialog>(IProfileDialog::GetCurrent());
}

// --- attach, load, fonts -----------------------------------------------------------------------

void CProfileDialog::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CDialog::AttachToHierarchy(hierarchy);
    IProfileDialog::SetCurrent(std::dynamic_pointer_cast<CProfileDialog>(GetSelfObject()));
}

void CProfileDialog::DetachFromHierarchy() {
    IProfileDialog::SetCurrent(nullptr);
    CDialog::DetachFromHierarchy();
}

void CProfileDialog::OnLoaded() {
    CDialog::OnLoaded();
    if (InEditorHierarchy())
        return;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    const std::shared_ptr<CHierarchyObject2D> effect = m_overEffect.lock();
    m_hoverEffects.assign(m_profileLabels.size(), nullptr);
    for (int32_t i = 0; i < LabelCount(); ++i) {
        std::shared_ptr<CLabel> label = LabelAt(i);
        if (!label)
            continue;
        label->ConnectTriggerOnce("OnClick", self, "OnProfileLabelClick");
        label->ConnectTriggerOnce("OnMouseEnter", self, "OnProfileLabelEnter");
        label->ConnectTriggerOnce("OnMouseLeave", self, "OnProfileLabelLeave");
        if (effect)
            m_hoverEffects[static_cast<size_t>(i)] = CopyEffectUnder(effect, label);
    }
    ConnectWidget(m_newProfileButton.lock(), "OnNewProfileClick");
    ConnectWidget(m_deleteProfileButton.lock(), "OnDeleteProfileClick");
    ConnectWidget(m_selectProfileButton.lock(), "OnSelectProfileClick");
}

std::vector<std::string> CProfileDialog::NameFonts() const {
    std::vector<std::string> fonts;
    for (int32_t i = 0; i < LabelCount(); ++i)
        if (std::shared_ptr<CLabel> label = LabelAt(i))
            fonts.push_back(label->GetFontName());
    if (std::shared_ptr<CLabel> active = m_activeNameLabel.lock())
        fonts.push_back(active->GetFontName());
    if (auto create = std::dynamic_pointer_cast<CCreateNewProfileDialog>(GetContentObject("CCreateNewProfileDialog")))
        fonts.push_back(create->GetEditBoxFontName());
    return fonts;
}

bool CProfileDialog::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                      const std::string& extra) {
    if (property != kCharsetProperty)
        return CDialog::CollectUsedFonts(property, contentType, fonts, extra);
    for (std::string& font : NameFonts())
        fonts.push_back(std::move(font));
    return true;
}

void CProfileDialog::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CDialog::CollectFontTexts(texts);
    for (std::string& font : NameFonts())
        texts.emplace_back(std::move(font), m_nameCharset);
}

// --- the labels ------------------------------------------------------------------------------------

std::shared_ptr<CLabel> CProfileDialog::LabelAt(int32_t index) const {
    if (index < 0 || index >= LabelCount())
        return nullptr;
    return m_profileLabels[static_cast<size_t>(index)].lock();
}

bool CProfileDialog::LabelHasText(int32_t index) const {
    std::shared_ptr<CLabel> label = LabelAt(index);
    return label && !label->GetCaption().empty();
}

IParticleEffect2D* CProfileDialog::HoverEffectAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_hoverEffects.size())
        return nullptr;
    return dynamic_cast<IParticleEffect2D*>(m_hoverEffects[static_cast<size_t>(index)].get());
}

int32_t CProfileDialog::IndexOfProfileLabel(const SEventCallInfo& info) const {
    for (int32_t i = 0; i < LabelCount(); ++i)
        if (IsSender(info, LabelAt(i)))
            return i;
    return -1;
}

void CProfileDialog::RefreshProfileLabels() {
    std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager();
    if (!profiles)
        return;
    const int32_t count = profiles->GetProfileCount();
    // More players than labels: the list is left as it was.
    if (count > LabelCount())
        return;
    m_shownCount = count;
    for (int32_t i = 0; i < LabelCount(); ++i) {
        std::shared_ptr<CLabel> label = LabelAt(i);
        if (!label)
            continue;
        std::shared_ptr<IProfile> profile = i < count ? profiles->GetProfile(i) : nullptr;
        // A player's name is shown as typed, never looked up as a text key.
        label->SetText(profile ? profile->GetName() : std::string());
    }
    const int32_t active = profiles->GetActiveProfileIndex();
    SelectProfileLabel(active);
    ActivateProfileAt(active);
    profiles->SaveProfiles();
}

void CProfileDialog::SelectProfileLabel(int32_t index) {
    m_selectedIndex = index < 0 ? -1 : index;
    std::shared_ptr<CPanel> panel = m_selectedPanel.lock();
    if (!panel)
        return;
    std::shared_ptr<CLabel> label = LabelAt(m_selectedIndex);
    if (!label) {
        panel->Hide();
        return;
    }
    const vec2 to = label->GetWorldPosition();
    const vec2 from = panel->GetWorldPosition();
    const vec2 delta = panel->WorldToParentVector(vec2{to.x - from.x, to.y - from.y});
    const vec2 at = panel->GetPosition();
    panel->SetPosition(vec2{at.x + delta.x, at.y + delta.y});
    panel->Show();
}

void CProfileDialog::ActivateProfileAt(int32_t index) {
    if (std::shared_ptr<CLabel> active = m_activeNameLabel.lock()) {
        std::shared_ptr<CLabel> label = index < 0 ? nullptr : LabelAt(index);
        active->SetText(label ? label->GetCaption() : std::string());
    }
    if (std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager())
        profiles->ActivateProfile(index < 0 ? nullptr : profiles->GetProfile(index));
}

void CProfileDialog::ChooseProfileLabel(int32_t index) {
    if (index == m_selectedIndex) {
        ActivateProfileAt(index);
        CloseAccepted();
    } else {
        SelectProfileLabel(index);
    }
}

// --- label events ---------------------------------------------------------------------------------

void CProfileDialog::OnProfileLabelClick(const SEventCallInfo& info) {
    const int32_t index = IndexOfProfileLabel(info);
    if (index < 0 || !LabelHasText(index))
        return;
    ChooseProfileLabel(index);
    PlaySoundByName(m_profileClickSound);
}

void CProfileDialog::OnProfileLabelEnter(const SEventCallInfo& info) {
    const int32_t index = IndexOfProfileLabel(info);
    if (index < 0 || !LabelHasText(index))
        return;
    if (IParticleEffect2D* effect = HoverEffectAt(index))
        effect->ResumeEmitters();
    m_hoverSound = StartSound(m_profileOverSound);
}

void CProfileDialog::OnProfileLabelLeave(const SEventCallInfo& info) {
    if (std::shared_ptr<ISoundInstance> sound = std::move(m_hoverSound)) {
        m_hoverSound.reset();
        sound->Stop();
    }
    const int32_t index = IndexOfProfileLabel(info);
    if (index < 0 || !LabelHasText(index))
        return;
    if (IParticleEffect2D* effect = HoverEffectAt(index))
        effect->StopEmitters();
}

// --- buttons ---------------------------------------------------------------------------------------

void CProfileDialog::OnNewProfileClick(const SEventCallInfo&) {
    PlayClickSound();
    if (m_shownCount < LabelCount()) {
        CloseAccepted();
        OpenNewProfileDialog(GetHierarchy());
    } else {
        OpenSubDialog("CInfoListFullDialog", GetHierarchy());
    }
}

void CProfileDialog::OnDeleteProfileClick(const SEventCallInfo&) {
    PlayClickSound();
    OpenSubDialog(m_selectedIndex < 0 ? "CInfoNoProfileSelectedDialog" : "CQuestionDeleteProfileDialog",
                  GetHierarchy());
}

void CProfileDialog::OnSelectProfileClick(const SEventCallInfo&) {
    PlayClickSound();
    if (m_selectedIndex < 0) {
        OpenSubDialog("CInfoNoProfileSelectedDialog", GetHierarchy());
        return;
    }
    CloseAccepted();
    ActivateProfileAt(m_selectedIndex);
}

// --- sub-dialogs -------------------------------------------------------------------------------------

std::shared_ptr<CDialog> CProfileDialog::OpenSubDialog(const char* className, const std::shared_ptr<IHierarchy>& over) {
    auto dialog = std::dynamic_pointer_cast<CDialog>(GetContentObject(className));
    if (dialog)
        dialog->ShowDialog(over, kDefaultFade);
    return dialog;
}

void CProfileDialog::OpenNewProfileDialog(const std::shared_ptr<IHierarchy>& over) {
    auto dialog = std::dynamic_pointer_cast<CDialog>(GetContentObject("CCreateNewProfileDialog"));
    if (!dialog)
        return;
    dialog->ConnectTrigger("OnHide", GetSelfObject(), "OnNewProfileDialogHide");
    dialog->ShowDialog(over, kDefaultFade);
}

void CProfileDialog::OnNewProfileDialogHide(const SEventCallInfo& info) {
    auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
    if (!sender)
        return;
    sender->DisconnectTrigger("OnHide", GetSelfObject(), "OnNewProfileDialogHide");
    auto create = std::dynamic_pointer_cast<CCreateNewProfileDialog>(sender);
    if (create && create->IsCreated() && m_shownCount == 1)
        NotifyAchievementService();
}

void CProfileDialog::NotifyAchievementService() {
    if (std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager())
        profiles->LoginDefaultService();
}

// --- adding and deleting -------------------------------------------------------------------------------

bool CProfileDialog::AddProfile(const std::shared_ptr<IHierarchy>&, const std::string& name) {
    std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager();
    if (!profiles || m_shownCount >= LabelCount())
        return false;
    std::shared_ptr<IProfile> made = profiles->CreateProfile(name);
    if (!made)
        return false;
    profiles->ActivateProfile(made);
    RefreshProfileLabels();
    return true;
}

bool CProfileDialog::DeleteSelectedProfile(const std::shared_ptr<IHierarchy>& over) {
    std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager();
    std::shared_ptr<IProfile> selected =
        profiles && m_selectedIndex >= 0 ? profiles->GetProfile(m_selectedIndex) : nullptr;
    if (!selected)
        return false;
    const bool deleted = profiles->DeleteProfile(selected);
    RefreshProfileLabels();
    if (m_shownCount == 0) {
        CloseAccepted();
        OpenNewProfileDialog(over);
    }
    return deleted;
}

// --- the start check ------------------------------------------------------------------------------------

void CProfileDialog::ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime) {
    if (!m_startCheckDone && RunProfileCheck(target))
        return;
    CDialog::ShowDialog(target, fadeTime);
}

bool CProfileDialog::RunProfileCheck(const std::shared_ptr<IHierarchy>& over) {
    ShowCorruptedProfiles(over);
    m_startCheckDone = true;
    RefreshProfileLabels();
    if (!m_corruptedListOpen && m_shownCount == 0) {
        OpenNewProfileDialog(over);
        return true;
    }
    NotifyAchievementService();
    return m_corruptedListOpen;
}

bool CProfileDialog::ShowCorruptedProfiles(const std::shared_ptr<IHierarchy>& over) {
    auto list =
        std::dynamic_pointer_cast<CInfoCorruptedProfilesDialog>(GetContentObject("CInfoCorruptedProfilesDialog"));
    std::shared_ptr<IProfileManager> profiles = GetDialogProfileManager();
    std::vector<std::shared_ptr<IProfile>> corrupted;
    if (profiles) {
        const std::string word = GetDialogText(kCorruptedNameKey);
        for (int32_t i = 0, n = profiles->GetProfileCount(); i < n; ++i) {
            std::shared_ptr<IProfile> profile = profiles->GetProfile(i);
            if (!profile || !profile->IsCorrupted())
                continue;
            corrupted.push_back(profile);
            if (list)
                list->AddProfileName(OrvexFormat("%s %d", word.c_str(), i + 1));
        }
        // Set aside, not deleted: the files stay in the profile folder.
        for (const std::shared_ptr<IProfile>& profile : corrupted)
            profiles->SetAsideProfile(profile);
    }
    if (list && !corrupted.empty()) {
        list->ShowDialog(over, kDefaultFade);
        list->ConnectTriggerOnce("OnHide", GetSelfObject(), "OnCorruptedProfilesHide");
        m_corruptedListOpen = true;
        return true;
    }
    m_corruptedListOpen = false;
    return false;
}

void CProfileDialog::OnCorruptedProfilesHide(const SEventCallInfo& info) {
    auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
    if (sender)
        sender->DisconnectTrigger("OnHide", GetSelfObject(), "OnCorruptedProfilesHide");
    m_corruptedListOpen = false;
    RefreshProfileLabels();
    if (m_shownCount > 0)
        NotifyAchievementService();
    else
        OpenNewProfileDialog(sender ? sender->GetHierarchy() : nullptr);
}

// --- the corrupted-profiles list --------------------------------------------------------------------------

void CInfoCorruptedProfilesDialog::AddProfileName(const std::string& text) {
    if (m_placed >= static_cast<int32_t>(m_profileLabels.size()))
        return;
    if (std::shared_ptr<CLabel> label = m_profileLabels[static_cast<size_t>(m_placed)].lock())
        label->SetText(text);
    ++m_placed;
}

void CInfoCorruptedProfilesDialog::Hide() {
    CInfoDialog::Hide();
    m_placed = 0;
    for (const reference_ptr<CLabel>& reference : m_profileLabels)
        if (std::shared_ptr<CLabel> label = reference.lock())
            label->SetCaption(std::string());
}

void CInfoCorruptedProfilesDialog::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CInfoDialog::CollectFontTexts(texts);
    for (const reference_ptr<CLabel>& reference : m_profileLabels) {
        if (std::shared_ptr<CLabel> label = reference.lock()) {
            texts.emplace_back(label->GetFontName(), " 0123456789");
            texts.emplace_back(label->GetFontName(), CProfileDialog::kCorruptedNameKey);
        }
    }
}

} // namespace Orvex
