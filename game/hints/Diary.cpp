/*
 * Keeps one diary panel current, shows one of its child tabs at a time and tracks whether added
 * content is still unread. New content turns its tab to the page, raises the unread mark and
 * notifies the linked button; the mark drops when a change of "Visible" finds the panel visible in
 * the hierarchy. Opening and closing belong to the button, so a click here only asks it to close.
 * The button link may be empty, and each use of it checks for that.
 */
#include "game/hints/Diary.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Property.h"
#include "game/hints/DiaryButton.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryPage.h"
#include "game/hints/DiaryTab.h"
#include "game/inventory/IInventory.h"

namespace Orvex {

namespace DiaryFile {
namespace {

constexpr const char* kButtonField = "Diary button";
constexpr const char* kUnreadField = "unread_content";
constexpr const char* kContentRead = "OnContentRead";

} // namespace
} // namespace DiaryFile

ORVEX_REGISTER_CLASS(CDiary, 0) {
    using C = CDiary;
    b.Field(DiaryFile::kButtonField, &C::m_diaryButton).Desc("Select a DiaryButton object which will open the Diary.");
    b.Field(DiaryFile::kUnreadField, &C::m_unreadContent).Flags(FIELDFLAG_MARKED);
    b.Field("GameInitialized", &C::m_gameInitialized).Flags(FIELDFLAG_MARKED);
    b.Event("Events", DiaryFile::kContentRead);
}

CDiary::CDiary() = default;

CDiary::~CDiary() = default;

std::shared_ptr<CDiary> CDiary::GetInstance() { return std::dynamic_pointer_cast<CDiary>(IDiary::GetCurrent()); }

std::shared_ptr<CDiaryButton> CDiary::GetButton() const {
    return m_diaryButton.IsNull() ? nullptr : m_diaryButton.lock();
}

std::shared_ptr<CWidget> CDiary::GetDiaryButton() const { return GetButton(); }

// --- loading and new diaries -------------------------------------------------------------------------

void CDiary::OnLoaded() {
    CPanel::OnLoaded();
    IDiary::SetCurrent(RttiCast<CDiary>(GetSelfObject()));
    // The flag limits the hiding to the first load outside the editor; later loads with it set
    // leave the visibility as it stands.
    if (!m_gameInitialized && !InEditorHierarchy(*this)) {
        SetVisible(false);
        m_gameInitialized = true;
    }
}

void CDiary::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    // The defaults below are for a newly made panel; one read from a file returns here so that its
    // own values are not overwritten.
    if (loadedFromFile)
        return;
    SetAlpha(0.5f);
    SetPosition(vec2{0.0f, 0.0f});
    SetWidth(1024.0f);
    SetHeight(768.0f);
    SetBlendMode(1);
    SetTexture("_blackTex.png");
}

// --- content -----------------------------------------------------------------------------------------

void CDiary::OnContentAdded(const std::shared_ptr<CDiaryTab>& tab, const std::shared_ptr<CDiaryPage>& page) {
    if (tab && page) {
        tab->ShowPage(page);
        ShowTab(tab);
    }
    if (std::shared_ptr<CDiaryButton> button = GetButton())
        button->NotifyNewContent(tab);
    // Written through the property, and only on the change from read to unread, so further
    // additions don't repeat the write.
    if (!m_unreadContent)
        SetBoolProperty(*this, DiaryFile::kUnreadField, true);
}

void CDiary::MarkContentRead() {
    // Without this return, "OnContentRead" would run each time the diary is shown, not once per
    // unread spell.
    if (!m_unreadContent)
        return;
    SetBoolProperty(*this, DiaryFile::kUnreadField, false);
    FireEventActions(DiaryFile::kContentRead);
    if (std::shared_ptr<CDiaryButton> button = GetButton())
        button->ClearUnread();
}

void CDiary::SetDiaryButton(const reference_ptr<CDiaryButton>& button) {
    m_diaryButton = button;
    // A reference that doesn't resolve is still kept in the member, but the property text is left
    // as it was.
    if (std::shared_ptr<CDiaryButton> resolved = button.lock())
        if (std::shared_ptr<IProperty> property = FindProperty(DiaryFile::kButtonField, std::string()))
            property->SetString(GuidToString(resolved->GetId()));
}

// --- tabs and showing --------------------------------------------------------------------------------

void CDiary::ShowTab(const std::shared_ptr<CDiaryTab>& tab) {
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<CDiaryTab> child = RttiCast<CDiaryTab>(GetChild(i));
        if (!child)
            continue;
        // Tabs are matched by identifier, not by pointer. An empty tab matches none, so every tab
        // is hidden; children that are not tabs are left alone.
        if (tab && child->GetId() == tab->GetId()) {
            child->SetVisible(true);
            child->ShowTemplatePage();
            child->SetAlpha(1.0f);
        } else {
            child->SetVisible(false);
        }
    }
}

bool CDiary::IsFullyShown() { return IsVisibleInHierarchy() && GetWorldColor().a >= 1.0f; }

// During a fade at alpha 0.5 this is true while IsFullyShown is false; at exactly 0.01 both are
// false.
bool CDiary::IsShown() { return IsVisibleInHierarchy() && GetWorldColor().a > 0.01f; }

// --- clicks and property changes ---------------------------------------------------------------------

void CDiary::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (std::shared_ptr<CDiaryButton> button = GetButton())
        button->CloseDiary();
}

void CDiary::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == DiaryFile::kButtonField) {
        if (std::shared_ptr<CDiaryButton> button = GetButton())
            button->SetDiary(RttiCast<CDiary>(GetSelfObject()));
    } else if (name == "Visible") {
        // Tests the whole hierarchy, not the panel's own flag: a panel made visible under a hidden
        // parent takes the other branch and stays unread.
        if (IsVisibleInHierarchy()) {
            MarkContentRead();
        } else if (std::shared_ptr<CDiaryButton> button = GetButton()) {
            if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance()) {
                // The button's hold is removed first, so that it no longer counts when the
                // inventory decides whether to hide.
                inventory->RemoveKeepShown(button);
                inventory->HideIfUnneeded();
            }
        }
    }
}

} // namespace Orvex
