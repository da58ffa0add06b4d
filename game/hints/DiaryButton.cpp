/*
 * Keeps what is wanted of the button apart from what it currently looks like. For the looks,
 * clicks, pointer moves and content notices just record wishes in m_openRequested, m_hovered,
 * m_queue and m_unreadMark. A timed step in Update then lets ApplyFinishedScenario turn a scenario
 * that has ended into a look flag, and UpdateLook compares looks with wishes and starts the next
 * scenario. A wish may therefore change in the middle of a scenario, and the looks catch up one
 * scenario at a time.
 */
#include "game/hints/DiaryButton.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/Diary.h"
#include "game/hints/DiaryHelpers.h"
#include "game/hints/DiaryTab.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/IInventory.h"
#include "scene/hierarchy/HierarchyObjectCollection.h"
#include "scene/scenarios/Scenario.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CDiaryButton, 0) {
    using C = CDiaryButton;
    b.Field("Open diary scenario", &C::m_openScenario)
        .Desc("A Scenario that will be used to animate the opening of the DiaryButton.");
    b.Field("Close diary scenario", &C::m_closeScenario)
        .Desc("A Scenario that will be used to animate the closing of the DiaryButton.");
    b.Field("Highlight enable scenario", &C::m_highlightEnableScenario)
        .Desc("A Scenario that will be used to show the highlight of the DiaryButton.");
    b.Field("Highlight disable scenario", &C::m_highlightDisableScenario)
        .Desc("A Scenario that will be used to show the highlight of the DiaryButton.");
    b.Field("New content enable scenario", &C::m_newContentEnableScenario)
        .Desc("A Scenario that will be used to show the notification about new content available.");
    b.Field("New content disable scenario", &C::m_newContentDisableScenario)
        .Desc("A Scenario that will be used to hide the notification about new content available.");
    // Stops clicks alone from closing a fully shown diary; a direct call of CloseDiary still
    // closes it.
    b.Field("Block closing with button", &C::m_blockClosing);
    // The two event names must stay equal to the strings OpenDiary and CloseDiary pass to
    // FireEventActions.
    b.Event("Events", "OnDiaryShow");
    b.Event("Events", "OnDiaryHide");
}

CDiaryButton::CDiaryButton() = default;

CDiaryButton::~CDiaryButton() = default;

// The diary is held weakly, so the button does not keep it alive. Once it is gone, or was never
// set, the hierarchy is searched from its root; a search that finds nothing leaves m_diary empty
// and is repeated on the next call.
std::shared_ptr<CDiary> CDiaryButton::GetDiary() {
    if (std::shared_ptr<CDiary> kept = m_diary.lock())
        return kept;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    std::shared_ptr<CHierarchyObject> root =
        hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    std::shared_ptr<IHierarchyObjectCollection> found =
        root ? root->CollectChildren(CDiary::GetStaticTypeInfo()) : nullptr;
    std::shared_ptr<CDiary> diary = found && found->GetCount() > 0 ? RttiCast<CDiary>(found->GetAt(0)) : nullptr;
    m_diary = diary;
    return diary;
}

// A reference that does not resolve empties the kept diary, which sends the next GetDiary back to
// the search.
void CDiaryButton::SetDiary(const reference_ptr<CDiary>& diary) { m_diary = diary.lock(); }

bool CDiaryButton::IsDiaryUnread() {
    std::shared_ptr<CDiary> diary = GetDiary();
    return diary && diary->IsContentUnread();
}

// Without a diary the mark keeps its last value instead of being cleared.
void CDiaryButton::FollowDiaryUnread() {
    std::shared_ptr<CDiary> diary = GetDiary();
    if (diary && diary->IsContentUnread() != m_unreadMark)
        m_unreadMark = diary->IsContentUnread();
}

// --- opening and closing -----------------------------------------------------------------------------

void CDiaryButton::OpenDiary() {
    // Whether the diary was on screen is taken before the show list runs:
    // a show without a fade brings it fully on screen at once, and the
    // inventory must still be kept up while it is open.
    std::shared_ptr<CDiary> diary = GetDiary();
    const bool wasFullyShown = diary && diary->IsFullyShown();
    FireEventActions("OnDiaryShow");
    m_openRequested = true;
    // Fetched again because the show actions have just run and may have changed which diary is
    // found.
    diary = GetDiary();
    // Opening a diary that was already fully shown adds no second keep request. The request goes
    // in before HideIfUnneeded, so the inventory already knows of it when it decides.
    if (diary && !wasFullyShown) {
        if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance()) {
            inventory->AddKeepShown(GetSelfObject());
            inventory->HideIfUnneeded();
        }
    }
    if (diary)
        CDiaryTab::RefreshPageNumbers(diary);
    PlayMechanicsSound(kOpenSound);
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
}

void CDiaryButton::CloseDiary() {
    FireEventActions("OnDiaryHide");
    m_openRequested = false;
    std::shared_ptr<CDiary> diary = GetDiary();
    if (diary && diary->IsFullyShown())
        if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance())
            inventory->RemoveKeepShown(GetSelfObject());
    PlayMechanicsSound(kCloseSound);
}

// A notice that arrives while one is queued is dropped whole, so the queue holds one entry at
// most. A null tab queues an empty reference: nothing will play for it, but the unread mark is
// still set.
void CDiaryButton::NotifyNewContent(const std::shared_ptr<CDiaryTab>& tab) {
    if (!m_queue.empty())
        return;
    m_queue.push_back(tab ? reference_ptr<CScenario>(tab->GetContentChangedScenario()) : reference_ptr<CScenario>());
    m_unreadMark = true;
}

// --- the pointer and clicks --------------------------------------------------------------------------

void CDiaryButton::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CButton::OnMouseEnter(previous, position);
    SetHovered();
}

void CDiaryButton::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CButton::OnMouseLeave(next, position);
    ClearHovered();
}

// The base button sees every click before the diary rules apply. Only a fully shown diary counts
// as open here, so a click while it is partly shown goes to OpenDiary, and m_blockClosing does not
// hinder opening.
void CDiaryButton::OnMouseClick(int32_t kind, const vec2& position) {
    CButton::OnMouseClick(kind, position);
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    // While an inventory item is selected, a click neither opens nor closes the diary.
    if (inventory && inventory->GetSelectedItem())
        return;
    std::shared_ptr<CDiary> diary = GetDiary();
    if (m_blockClosing && diary && diary->IsFullyShown())
        return;
    if (kind != CLICK_LEFT && kind != CLICK_TOUCH)
        return;
    if (!diary)
        return;
    if (diary->IsFullyShown())
        CloseDiary();
    else
        OpenDiary();
}

// --- the looks ---------------------------------------------------------------------------------------

bool CDiaryButton::IsCurrentPlaying() const {
    std::shared_ptr<CScenario> current = m_currentScenario.lock();
    return current && current->IsPlaying();
}

bool CDiaryButton::PlayScenario(const std::shared_ptr<CScenario>& scenario) {
    if (!scenario || IsCurrentPlaying())
        return false;
    m_currentScenario = scenario;
    scenario->Play();
    return true;
}

// With a scenario the look flag is left alone here; ApplyFinishedScenario flips it when the
// scenario has ended. A false result means the look has already changed, so the caller can go on
// to its next look in the same step.
bool CDiaryButton::SwitchLook(const reference_ptr<CScenario>& scenario, bool& look, bool on) {
    if (std::shared_ptr<CScenario> resolved = scenario.lock()) {
        PlayScenario(resolved);
        return true;
    }
    look = on;
    return false;
}

void CDiaryButton::ApplyFinishedScenario() {
    std::shared_ptr<CScenario> current = m_currentScenario.lock();
    // Still playing means the look has not been reached yet; nothing current means there is no
    // result to apply, and the unread mark is not refreshed either.
    if (!current || current->IsPlaying())
        return;
    const LORQ_GUID id = current->GetId();
    // The null check keeps an unset look scenario from ever matching. A tab's content scenario
    // that matches none of the six changes no look and merely frees the slot.
    const auto is = [&id](const reference_ptr<CScenario>& look) { return !look.IsNull() && look.GetGuid() == id; };
    if (is(m_openScenario))
        m_openLook = true;
    if (is(m_closeScenario))
        m_openLook = false;
    if (is(m_highlightDisableScenario))
        m_highlightLook = false;
    if (is(m_highlightEnableScenario))
        m_highlightLook = true;
    if (is(m_newContentEnableScenario))
        m_notificationLook = true;
    if (is(m_newContentDisableScenario))
        m_notificationLook = false;
    m_currentScenario = reference_ptr<CScenario>();
    FollowDiaryUnread();
}

void CDiaryButton::UpdateLook() {
    if (IsCurrentPlaying())
        return;
    // 1. The open look goes when the open request has.
    if (m_openLook) {
        if (m_openRequested)
            return;
        // Without a close scenario the open look drops at once, provided a diary can be found;
        // otherwise it stays for a later step.
        if (std::shared_ptr<CScenario> close = m_closeScenario.lock())
            PlayScenario(close);
        else if (GetDiary())
            m_openLook = false;
        return;
    }
    // 2. An open request takes the other looks down, then shows itself.
    if (m_openRequested) {
        // Each line returns once a scenario starts. With the notification on and both scenarios
        // set, one step plays the disabling scenario and a later step the opening one; with no
        // disabling scenario, the opening one starts in this same step.
        if (m_notificationLook && SwitchLook(m_newContentDisableScenario, m_notificationLook, false))
            return;
        if (m_highlightLook && SwitchLook(m_highlightDisableScenario, m_highlightLook, false))
            return;
        SwitchLook(m_openScenario, m_openLook, true);
        return;
    }
    // 3a. A tab's content scenario.
    if (!m_queue.empty()) {
        if (m_notificationLook && SwitchLook(m_newContentDisableScenario, m_notificationLook, false))
            return;
        if (m_highlightLook && SwitchLook(m_highlightDisableScenario, m_highlightLook, false))
            return;
        // Copied because the erase below destroys the element. The entry leaves the queue even
        // when its scenario no longer resolves, so it cannot hold up the looks after it.
        const reference_ptr<CScenario> first = m_queue.front();
        m_queue.erase(m_queue.begin());
        if (std::shared_ptr<CScenario> scenario = first.lock())
            PlayScenario(scenario);
        return;
    }
    // 3b. The highlight follows the pointer; the notification the mark.
    if (m_highlightLook == m_hovered) {
        // With the pointer over the button and the highlight on, the notification waits, whatever
        // the mark says.
        if (m_notificationLook == m_unreadMark || m_highlightLook)
            return;
        SwitchLook(m_unreadMark ? m_newContentEnableScenario : m_newContentDisableScenario, m_notificationLook,
                   m_unreadMark);
        return;
    }
    // 3c.
    if (m_notificationLook && SwitchLook(m_newContentDisableScenario, m_notificationLook, false))
        return;
    SwitchLook(m_hovered ? m_highlightEnableScenario : m_highlightDisableScenario, m_highlightLook, m_hovered);
}

void CDiaryButton::Update(float timeStep) {
    CButton::Update(timeStep);
    m_stepTimer += timeStep;
    if (m_stepTimer < kStepSeconds)
        return;
    // The surplus is dropped, not carried over: a frame of 0.2 s gives one look step, not four.
    m_stepTimer = 0.0;
    // Must come before UpdateLook: PlayScenario overwrites m_currentScenario, and a finished
    // scenario that was not applied first would never change its look flag.
    ApplyFinishedScenario();
    UpdateLook();
}

// --- busy, loading, the editor -----------------------------------------------------------------------

bool CDiaryButton::NeedsSettling() const { return !IsCurrentPlaying() && (m_openLook || m_highlightLook); }

bool CDiaryButton::IsAnimating(float& remaining) {
    if (NeedsSettling())
        return true;
    return CButton::IsAnimating(remaining);
}

// Withdraws the open and hover wishes so that the look step heads for the plain button. It starts
// one scenario at most; the look flag follows once that has ended.
void CDiaryButton::FinishAnimations() {
    CButton::FinishAnimations();
    if (!NeedsSettling())
        return;
    m_hovered = false;
    m_openRequested = false;
    ApplyFinishedScenario();
    UpdateLook();
}

// The mark is not a registered field, so it starts false and is taken from the diary here.
void CDiaryButton::OnLoaded() {
    CButton::OnLoaded();
    FollowDiaryUnread();
}

void CDiaryButton::OnCreatedInHierarchy(bool loadedFromFile) {
    CButton::OnCreatedInHierarchy(loadedFromFile);
    if (InEditorHierarchy(*this)) {
        RegisterMechanicsSound(kOpenSound);
        RegisterMechanicsSound(kCloseSound);
    }
}

} // namespace Orvex
