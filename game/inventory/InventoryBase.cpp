/*
 * Opening and closing are requests that Update carries out: Open, Close and TimedOpen set a signed
 * speed, the animating flag and a countdown, and Update turns these into progress for the
 * behaviours. SetOpenProgress and the drag handlers set the progress themselves and pass it on
 * straight away. OnLoaded collects the behaviours and derives the speed from them, and OnEnter
 * fills up the strip. The strip code shares m_slots, whose order by x comes from a deferred sort,
 * so code that relies on its first or last entry needs SortSlotsIfNeeded to have run. IsBusy,
 * IsOpenStateLocked and CanCloseNow are the gates that state changes go through.
 */
#include "game/inventory/InventoryBase.h"

#include "core/rtti/ClassRegistration.h"
#include "game/inventory/InvOpenBehavior.h"
#include "game/inventory/InventorySlot.h"
#include "game/project/Project.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/DropDownList.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>
#include <string>

namespace Orvex {

namespace InventoryBaseFile {
namespace {

// Used both to register the list and to collect its objects in OnLoaded, so the two cannot drift
// apart.
constexpr const char* kOpenBehaviorList = "Open Behavior";
// The progress above which the bar counts as open when it is applied.
constexpr float kOpenThreshold = 0.01f;
// A drag released above this progress settles open.
constexpr float kDragSettleOpen = 0.5f;

// The editor's choice of the opening behaviour classes.
const SObjectListHook kOpenBehaviorHook{"CInvOpenBehavior"};

} // namespace
} // namespace InventoryBaseFile

ORVEX_REGISTER_CLASS(CInventoryBase, 0) {
    using C = CInventoryBase;
    b.Field("Slots panel", &C::m_slotsPanel);
    b.Field("Full Hide effect scenario", &C::m_fullHideEffect);
    b.Field("Revert Full Hide effect scenario", &C::m_revertFullHideEffect);
    b.Field("Slots slide speed", &C::m_slotsSlideSpeed);
    b.Field("Slots distance", &C::m_slotsDistance);
    b.Field("Auto hide delay", &C::m_autoHideDelay);
    b.Field("Slide Left Button", &C::m_slideLeftButton);
    b.Field("Slide Right Button", &C::m_slideRightButton);
    // OnLoaded reads the objects of this list back by the same name; with a different name here it
    // would find no behaviours.
    b.Add(MakeObjectListEventField("", InventoryBaseFile::kOpenBehaviorList, InventoryBaseFile::kOpenBehaviorHook))
        .Flags(FIELDFLAG_EDITOR_0x20);
    b.Field("Show effect scenario", &C::m_showEffect);
    b.Field("Hide effect scenario", &C::m_hideEffect);
    b.Field("m_MouseOver", &C::m_mouseOver).Flags(FIELDFLAG_MARKED);
    b.Field("Counter", &C::m_counter).Flags(FIELDFLAG_MARKED);
    b.Field("Slots Offset", &C::m_slotsOffset).Flags(FIELDFLAG_MARKED);
    b.Field("Ref Slot", &C::m_refSlot).Flags(FIELDFLAG_MARKED);
    b.Field("Time to hide", &C::m_timeToHide).Flags(FIELDFLAG_MARKED);
    b.Field("Inventory Hidden", &C::m_inventoryHidden).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnCollected");
    b.Method("SlideForward", &C::SlideForward);
    b.Method("SlideBackward", &C::SlideBackward);
    b.Method("Open", &C::Open);
    b.Method("Close", &C::Close);
    b.Method("TimedOpen", &C::TimedOpen, 1);
    b.Method("NotifyOnMouseEnter", &C::NotifyOnMouseEnter);
    b.Method("NotifyOnMouseLeave", &C::NotifyOnMouseLeave);
}

CInventoryBase::CInventoryBase() = default;
CInventoryBase::~CInventoryBase() = default;

std::shared_ptr<CDropDownList> CInventoryBase::ChooseOpenBehaviorClass() {
    return ChooseClassFamily(InventoryBaseFile::kOpenBehaviorHook.className);
}

std::shared_ptr<CSlotBase> CInventoryBase::GetRefSlot() const { return m_refSlot.lock(); }

bool CInventoryBase::IsInspectionLoad() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Either source alone locks the bar. A hierarchy that is not a CHierarchy, or a missing project,
// does not lock it.
bool CInventoryBase::IsOpenStateLocked() const {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (hierarchy && hierarchy->IsFinishingMotions())
        return true;
    std::shared_ptr<CProject> project = GetProject();
    return project && project->QueryStateFlag();
}

// --- open state ------------------------------------------------------------------------------------

void CInventoryBase::Open() {
    // A bar that is still closing passes this test, because its speed is negative, so Open can
    // turn it round midway from the progress it has reached.
    if (IsOpenStateLocked() || IsBusy() || m_frozen || (m_animating && m_currentSpeed > 0.0f) || m_openProgress >= 1.0f)
        return;
    m_currentSpeed = m_openSpeed;
    m_animating = true;
    // A countdown left from an earlier Close must not shut the bar again once it is open.
    m_timeToHide = 0.0f;
    m_counter = false;
    PlayMechanicsSound(kOpenSound);
}

void CInventoryBase::Close() {
    // A close already under way is left alone, so its sound is not played a second time.
    if (IsOpenStateLocked() || (m_animating && m_currentSpeed < 0.0f))
        return;
    // Being busy overrides the pointer, moving slots and freezing: the bar then closes at once,
    // whatever CanCloseNow says.
    if (IsBusy() || CanCloseNow()) {
        m_counter = false;
        m_timeToHide = 0.0f;
        m_animating = false;
        m_autoOpened = false;
        // A bar already at 0 only has its flags and countdown cleared; there is no motion and no
        // sound.
        if (m_openProgress > 0.0f) {
            m_currentSpeed = -m_openSpeed;
            m_animating = true;
            PlayMechanicsSound(kCloseSound);
        }
        return;
    }
    // Something still holds the bar, so the close is put off. Update counts the delay down only
    // while CanCloseNow holds, then calls Close again, which this time takes the branch above.
    m_autoOpened = true;
    m_timeToHide = m_autoHideDelay;
    m_counter = true;
}

void CInventoryBase::TimedOpen() {
    if (IsOpenStateLocked() || IsBusy() || m_frozen || m_openProgress >= 1.0f)
        return;
    // Open has to come first because it clears the countdown that is set next. If the bar is
    // already opening, Open returns early and the countdown is still armed. A fully open bar never
    // gets here, so its state stays as it is.
    Open();
    m_timeToHide = m_autoHideDelay;
    m_autoOpened = true;
    m_counter = true;
}

// Refused calls answer the current progress unchanged, so a caller can tell from the result
// whether the jump took effect.
float CInventoryBase::SetOpenProgress(float progress) {
    if (IsOpenStateLocked() || IsBusy() || m_frozen)
        return m_openProgress;
    // Stops a running animation even when the target equals the current progress; otherwise the
    // next Update would move the bar away from it.
    m_animating = false;
    const float target = std::clamp(progress, 0.0f, 1.0f);
    if (target == m_openProgress)
        return m_openProgress;
    const float old = m_openProgress;
    // The sign records the direction of the jump for ResumeOpenAnimation: after going from 0.2 to
    // 0.7, resuming carries on up to 1; after 0.7 to 0.2 it carries on down to 0.
    m_currentSpeed = old < target ? m_openSpeed : -m_openSpeed;
    if (old < 0.0f)
        PlayMechanicsSound(kOpenSound);
    else if (old >= 1.0f)
        PlayMechanicsSound(kCloseSound);
    m_openProgress = target;
    m_timeToHide = 0.0f;
    m_counter = false;
    ApplyOpenProgress(m_openProgress);
    return m_openProgress;
}

// Continues from the current progress in the direction of m_currentSpeed, as left by the last
// jump, drag, open or close.
void CInventoryBase::ResumeOpenAnimation() { m_animating = true; }

void CInventoryBase::HandProgressToBehaviours(float progress) {
    auto self = std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject());
    for (const std::shared_ptr<CInvOpenBehavior>& behaviour : m_behaviours)
        behaviour->ApplyProgress(progress, self);
}

void CInventoryBase::ApplyOpenProgress(float progress) {
    // Set before the behaviours run, so that one which calls SetOpenFlag has the last word.
    m_isOpen = progress > InventoryBaseFile::kOpenThreshold;
    HandProgressToBehaviours(progress);
}

void CInventoryBase::NotifyOnMouseEnter() {
    // Set before Open because Open does nothing on a fully open bar; the flag alone then makes
    // CanCloseNow fail, which halts a running countdown.
    m_mouseOver = true;
    Open();
}

void CInventoryBase::NotifyOnMouseLeave() {
    // Must be cleared before Close, which would otherwise find the pointer still over the bar and
    // only arm the countdown.
    m_mouseOver = false;
    Close();
}

// An object registered through AddKeepShown also holds the bar open. Counting those objects first
// drops the ones that no longer exist.
bool CInventoryBase::CanCloseNow() {
    return !m_mouseOver && !IsAnySlotMoving() && !m_frozen && GetKeepShownCount() == 0;
}

// --- dragging the bar ---------------------------------------------------------------------------------

bool CInventoryBase::CanDrag() const { return m_moveBehaviour && !IsOpenStateLocked() && !IsBusy() && !m_frozen; }

// Callers check CanDrag first, since m_moveBehaviour is used here without a test.
float CInventoryBase::DraggedProgress(const SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber) {
    auto self = std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject());
    const vec2 inventoryAt = GetWorldPosition();
    const vec2 grabberAt = grabber ? grabber->GetWorldPosition() : inventoryAt;
    // Adding the distance from grabber to bar turns the grabber's dragged place into the bar's.
    // With the bar at (0, 100), the grabber at (50, 80), a record position of (50, 80) and no
    // offset, the point is (0, 100), so the bar does not jump when it is grabbed.
    const vec2 point{record.position.x + record.offset.x + inventoryAt.x - grabberAt.x,
                     record.position.y + record.offset.y + inventoryAt.y - grabberAt.y};
    return m_moveBehaviour->ProgressForPosition(point, self);
}

void CInventoryBase::OnGrabberDragStart(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber) {
    if (!CanDrag())
        return;
    // The drag now owns the progress; an animation left running would change it between two drag
    // events.
    m_animating = false;
    m_counter = false;
    m_timeToHide = 0.0f;
    m_openProgress = DraggedProgress(record, grabber);
    ApplyOpenProgress(m_openProgress);
}

void CInventoryBase::OnGrabberDragUpdate(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber) {
    if (!CanDrag())
        return;
    m_animating = false;
    m_openProgress = DraggedProgress(record, grabber);
    ApplyOpenProgress(m_openProgress);
}

void CInventoryBase::OnGrabberDragEnd(SDragGestureEventInfo& record, const std::shared_ptr<CWidget>& grabber) {
    if (!CanDrag())
        return;
    m_openProgress = DraggedProgress(record, grabber);
    // m_isOpen is not touched here. The settling motion started below makes Update apply the
    // progress and refresh the flag.
    HandProgressToBehaviours(m_openProgress);
    // Released at 0.6 the bar runs on to 1 and then waits out the auto-hide delay; released at
    // exactly 0.5 or lower it runs back to 0. The countdown does not start until the motion ends.
    if (m_openProgress > InventoryBaseFile::kDragSettleOpen) {
        m_autoOpened = true;
        m_timeToHide = m_autoHideDelay;
        m_counter = true;
        m_currentSpeed = m_openSpeed;
    } else {
        m_autoOpened = false;
        m_timeToHide = 0.0f;
        m_counter = false;
        m_currentSpeed = -m_openSpeed;
    }
    m_animating = true;
}

// --- sliding ----------------------------------------------------------------------------------------------

bool CInventoryBase::IsAnySlotMoving() const {
    return std::any_of(m_slots.begin(), m_slots.end(),
                       [](const std::shared_ptr<CSlotBase>& slot) { return slot->IsSlotFlying(); });
}

bool CInventoryBase::CanSlideForward() {
    std::shared_ptr<CPanel> panel = m_slotsPanel.lock();
    if (!panel || m_slots.empty() || IsAnySlotMoving())
        return false;
    std::shared_ptr<CSlotBase> last = GetLastFilledSlot();
    // Slot positions are slot centres in the panel's coordinates. With a panel 400 wide and slots
    // 80 wide, a last filled slot at x = 360 ends at 400 and allows a slide; at x = 320 it ends at
    // 360 and does not. Empty slots beyond it do not count.
    return last && panel->GetWidth() <= last->GetPosition().x + last->GetWidth() / 2.0f;
}

bool CInventoryBase::CanSlideBackward() {
    std::shared_ptr<CPanel> panel = m_slotsPanel.lock();
    if (!panel || m_slots.empty() || IsAnySlotMoving())
        return false;
    const std::shared_ptr<CSlotBase>& first = m_slots.front();
    // True once the first slot's left edge is past the panel's left side: 80 wide at x = 40 starts
    // at 0 and gives false, at x = -40 it starts at -80 and gives true.
    return first->GetPosition().x - first->GetWidth() / 2.0f < 0.0f;
}

void CInventoryBase::ShiftSlotsForward(uint32_t first, uint32_t last, uint32_t steps) {
    if (last < first)
        return;
    // Copies: a slot's flight may re-parent nothing, but the list may change.
    const std::vector<std::shared_ptr<CSlotBase>> slots = m_slots;
    // Distance and speed both grow with the steps, so the duration stays the same: with the
    // defaults, one step is 80 at speed 100 and three steps are 240 at speed 300, 0.8 seconds
    // each. A last index past the end is cut off at the strip's size.
    for (size_t i = first; i <= last && i < slots.size(); ++i)
        slots[i]->MoveTo(vec2{-static_cast<float>(steps) * m_slotsDistance, 0.0f},
                         static_cast<float>(steps) * m_slotsSlideSpeed, true);
}

void CInventoryBase::ShiftSlotsBackward(uint32_t first, uint32_t last, uint32_t steps) {
    if (last < first)
        return;
    const std::vector<std::shared_ptr<CSlotBase>> slots = m_slots;
    for (size_t i = first; i <= last && i < slots.size(); ++i)
        slots[i]->MoveTo(vec2{static_cast<float>(steps) * m_slotsDistance, 0.0f},
                         static_cast<float>(steps) * m_slotsSlideSpeed, true);
}

void CInventoryBase::SlideForward() {
    if (IsAnySlotMoving()) {
        // A request that arrives when the queue is full is dropped. Negative stands for forward,
        // positive for backward.
        if (m_pendingSlides.size() < kMaxPendingSlides)
            m_pendingSlides.push_back(-1);
        return;
    }
    // The limit is tested when the slide starts, so a queued request that no longer fits is simply
    // lost. CanSlideForward also rejects an empty strip, which keeps size() - 1 from wrapping
    // around.
    if (CanSlideForward())
        ShiftSlotsForward(0, static_cast<uint32_t>(m_slots.size() - 1), 1);
}

void CInventoryBase::SlideBackward() {
    if (IsAnySlotMoving()) {
        if (m_pendingSlides.size() < kMaxPendingSlides)
            m_pendingSlides.push_back(1);
        return;
    }
    if (CanSlideBackward())
        ShiftSlotsBackward(0, static_cast<uint32_t>(m_slots.size() - 1), 1);
}

void CInventoryBase::RunQueuedSlide() {
    if (m_pendingSlides.empty())
        return;
    const int32_t request = m_pendingSlides.front();
    // Taken off before it runs, because the slide functions may add to this same queue.
    m_pendingSlides.erase(m_pendingSlides.begin());
    if (request <= 0)
        SlideForward();
    else
        SlideBackward();
}

// --- the strip ----------------------------------------------------------------------------------------------

void CInventoryBase::AddSlot(const std::shared_ptr<CSlotBase>& slot) {
    // The template is kept out of the strip once m_refSlot points to it; it would otherwise be
    // counted, sorted and slid like a real slot.
    if (!slot || slot == m_refSlot.lock())
        return;
    m_slots.push_back(slot);
    // Sorting waits until the order is needed: a copy made by CreateSlot gets its place only after
    // cloning, so its x may not be final yet. Removing a slot keeps the order and needs no sort.
    m_slotsNeedSort = true;
}

void CInventoryBase::RemoveSlot(const std::shared_ptr<CSlotBase>& slot) {
    auto it = std::find(m_slots.begin(), m_slots.end(), slot);
    if (it != m_slots.end())
        m_slots.erase(it);
}

int CInventoryBase::FindSlotIndex(const std::shared_ptr<CSlotBase>& slot) const {
    auto it = std::find(m_slots.begin(), m_slots.end(), slot);
    return it == m_slots.end() ? -1 : static_cast<int>(it - m_slots.begin());
}

void CInventoryBase::SortSlotsIfNeeded() {
    if (!m_slotsNeedSort)
        return;
    // Ordering by target x keeps the order tied to where slots are heading during a slide. Slots
    // with equal x keep their relative order.
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [](const std::shared_ptr<CSlotBase>& a, const std::shared_ptr<CSlotBase>& b) {
                         return a->GetTargetPosition().x < b->GetTargetPosition().x;
                     });
    m_slotsNeedSort = false;
}

// Counting a missing panel as inside means that, without one, UpdateSlotsVisibility hides no slot
// and ShowSlot moves nothing.
bool CInventoryBase::IsSlotInsidePanel(const std::shared_ptr<CSlotBase>& slot, bool whole) {
    std::shared_ptr<CPanel> panel = m_slotsPanel.lock();
    if (!panel || !slot)
        return true;
    return panel->Overlaps(slot, whole);
}

void CInventoryBase::UpdateSlotsVisibility(bool whole) {
    const std::vector<std::shared_ptr<CSlotBase>> slots = m_slots;
    for (const std::shared_ptr<CSlotBase>& slot : slots) {
        const bool inside = IsSlotInsidePanel(slot, whole);
        if (inside && !slot->IsVisibleFlagSet())
            slot->Show();
        else if (!inside && slot->IsVisibleFlagSet())
            slot->Hide();
    }
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastFilledSlot() {
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
        if ((*it)->HoldsContent())
            return *it;
    }
    return nullptr;
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastEmptySlot() {
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
        if (!(*it)->HoldsContent())
            return *it;
    }
    return nullptr;
}

std::shared_ptr<CSlotBase> CInventoryBase::GetLastSlotInsidePanel(bool whole) {
    SortSlotsIfNeeded();
    for (auto it = m_slots.rbegin(); it != m_slots.rend(); ++it) {
        if (IsSlotInsidePanel(*it, whole))
            return *it;
    }
    return nullptr;
}

void CInventoryBase::ShowSlot(const std::shared_ptr<CSlotBase>& slot, float keepOpenSeconds) {
    TimedOpen();
    // The index is used below as a place along the strip, so the sort has to come before the
    // lookup.
    SortSlotsIfNeeded();
    const int index = FindSlotIndex(slot);
    if (index < 0)
        return;
    m_keepOpenTime = keepOpenSeconds;
    if (IsSlotInsidePanel(slot, true))
        return;
    const uint32_t last = static_cast<uint32_t>(m_slots.size() - 1);
    // Looks for the nearest slot to the left that is inside the panel and moves the whole strip by
    // the gap. If slot 7 is wanted and slot 5 is the nearest inside, the strip shifts forward by 2
    // steps. The loop after it does the same to the right, shifting backward. With no slot inside,
    // nothing moves.
    for (int i = index - 1; i >= 0; --i) {
        if (IsSlotInsidePanel(m_slots[static_cast<size_t>(i)], true)) {
            ShiftSlotsForward(0, last, static_cast<uint32_t>(index - i));
            return;
        }
    }
    for (int j = index + 1; j < static_cast<int>(m_slots.size()); ++j) {
        if (IsSlotInsidePanel(m_slots[static_cast<size_t>(j)], true)) {
            ShiftSlotsBackward(0, last, static_cast<uint32_t>(j - index));
            return;
        }
    }
}

std::shared_ptr<CSlotBase> CInventoryBase::CreateSlot() {
    std::shared_ptr<CSlotBase> reference = m_refSlot.lock();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(reference ? reference->GetHierarchy() : nullptr);
    std::shared_ptr<IHierarchyObject> parent = reference ? reference->GetParent() : nullptr;
    if (!hierarchy || !parent)
        return nullptr;
    vec2 position{0.0f, 0.0f};
    if (!m_slots.empty()) {
        const vec2 last = m_slots.back()->GetPosition();
        position = vec2{last.x + m_slotsOffset.x, last.y + m_slotsOffset.y};
    }
    // Both the number and the position are taken before cloning, as the copy may join m_slots
    // while it is made. With three slots in the strip the copy is named "__INV_SLOT_3_".
    const size_t number = m_slots.size();
    auto copy = std::dynamic_pointer_cast<CSlotBase>(hierarchy->CloneObject(reference, parent));
    if (!copy)
        return nullptr;
    copy->SetPosition(position);
    copy->SetName(kSlotNamePrefix + std::to_string(number) + "_");
    return copy;
}

// Needs at least one slot, which OnEnter checks.
void CInventoryBase::CompleteStrip() {
    std::shared_ptr<CSlotBase> first = m_slots.front();
    // The first two slots set the spacing for the copies: at (40, 0) and (120, 0) the offset is
    // (80, 0). A single slot is spaced by its own width.
    if (m_slots.size() > 1) {
        const vec2 a = m_slots[0]->GetPosition();
        const vec2 b = m_slots[1]->GetPosition();
        m_slotsOffset = vec2{b.x - a.x, b.y - a.y};
    } else {
        m_slotsOffset = vec2{first->GetWidth(), 0.0f};
    }
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(first->GetHierarchy());
    std::shared_ptr<IHierarchyObject> parent = first->GetParent();
    if (hierarchy && parent)
        m_refSlot = std::dynamic_pointer_cast<CSlotBase>(hierarchy->CloneObject(first, parent));
    if (std::shared_ptr<CSlotBase> reference = m_refSlot.lock()) {
        // The first slot may already hold an item: the template, and so
        // every slot made from it, starts empty.
        reference->ForgetContent();
        reference->SetName(kRefSlotName);
        reference->SetPosition(vec2{10000.0f, 10000.0f});
        while (reference->MoveUp()) {
        }
        // m_refSlot is assigned only after the clone exists, so AddSlot cannot recognise a
        // template that joins during cloning. It is taken out here, before the slots are counted.
        RemoveSlot(reference);
    }
    while (m_slots.size() < kStripSlots) {
        const size_t before = m_slots.size();
        CreateSlot();
        // The strip grows only when a copy registers itself through AddSlot. If none did, another
        // round would change nothing and the loop would never end.
        if (m_slots.size() <= before)
            break;
    }
}

// --- freezing, full hide, blockers ---------------------------------------------------------------------------

void CInventoryBase::SetFrozen(bool freeze, bool open) {
    // While the bar is busy the frozen state cannot change either way, so a call made then has to
    // be repeated later.
    if (freeze == m_frozen || IsBusy())
        return;
    // Lifted for the moment because TimedOpen refuses on a frozen bar and CanCloseNow fails on
    // one. The new state is set only after the request has gone through; from then on the
    // countdown is held while frozen.
    m_frozen = false;
    if (freeze && open)
        TimedOpen();
    else
        Close();
    m_frozen = freeze;
}

void CInventoryBase::PlayEffectScenario(const std::shared_ptr<CScenario>& scenario) {
    if (!scenario)
        return;
    // One effect runs at a time, so hide and revert do not play over each other. Passing the
    // current scenario again stops it and starts it afresh.
    if (m_currentEffect)
        m_currentEffect->Stop();
    scenario->ResetTrackActions();
    scenario->Play();
    m_currentEffect = scenario;
}

void CInventoryBase::FullHide() {
    Close();
    std::shared_ptr<CScenario> effect = m_fullHideEffect.lock();
    // Without an effect the bar is only closed and does not count as hidden. A repeated call does
    // not replay the effect.
    if (!m_inventoryHidden && effect) {
        PlayEffectScenario(effect);
        m_inventoryHidden = true;
    }
}

void CInventoryBase::RevertFullHide() {
    // Called while the hidden flag is still set, so a hidden bar is busy and closes at once even
    // under the pointer. Clearing the flag first would put it under the ordinary closing rules.
    Close();
    if (!m_inventoryHidden)
        return;
    if (std::shared_ptr<CScenario> effect = m_revertFullHideEffect.lock())
        PlayEffectScenario(effect);
    // Cleared even when there is no revert effect, or the bar would stay busy and refuse to open.
    m_inventoryHidden = false;
}

namespace InventoryBaseFile {
namespace {

// Registered objects, each counted once, forgotten when they go.
void PruneGone(std::vector<std::weak_ptr<IHierarchyObject>>& list) {
    std::erase_if(list, [](const std::weak_ptr<IHierarchyObject>& entry) { return entry.expired(); });
}

// The list holds weak pointers, so registering an object does not keep it alive.
void AddOnce(std::vector<std::weak_ptr<IHierarchyObject>>& list, const std::shared_ptr<IHierarchyObject>& object) {
    if (!object)
        return;
    PruneGone(list);
    for (const auto& entry : list)
        if (entry.lock() == object)
            return;
    list.push_back(object);
}

// Also sweeps out entries whose object is gone, whatever object is passed.
void RemoveFrom(std::vector<std::weak_ptr<IHierarchyObject>>& list, const std::shared_ptr<IHierarchyObject>& object) {
    std::erase_if(list, [&](const std::weak_ptr<IHierarchyObject>& entry) {
        std::shared_ptr<IHierarchyObject> live = entry.lock();
        return !live || live == object;
    });
}

} // namespace
} // namespace InventoryBaseFile

void CInventoryBase::AddBlocker(const std::shared_ptr<IHierarchyObject>& object) {
    InventoryBaseFile::AddOnce(m_blockers, object);
    m_blockerCount = static_cast<int32_t>(m_blockers.size());
}

void CInventoryBase::RemoveBlocker(const std::shared_ptr<IHierarchyObject>& object) {
    InventoryBaseFile::RemoveFrom(m_blockers, object);
    m_blockerCount = static_cast<int32_t>(m_blockers.size());
}

// An object destroyed without unregistering would keep the bar shut for
// good: it stops counting when it goes.
void CInventoryBase::PruneBlockers() const {
    InventoryBaseFile::PruneGone(m_blockers);
    m_blockerCount = static_cast<int32_t>(m_blockers.size());
}

void CInventoryBase::AddKeepShown(const std::shared_ptr<IHierarchyObject>& object) {
    InventoryBaseFile::AddOnce(m_keepShown, object);
}

void CInventoryBase::RemoveKeepShown(const std::shared_ptr<IHierarchyObject>& object) {
    InventoryBaseFile::RemoveFrom(m_keepShown, object);
}

size_t CInventoryBase::GetKeepShownCount() const {
    InventoryBaseFile::PruneGone(m_keepShown);
    return m_keepShown.size();
}

void CInventoryBase::HideIfUnneeded() {
    if (GetKeepShownCount() == 0 && GetOpenProgress() > 0.0f)
        Close();
}

size_t CInventoryBase::GetBlockerCount() const {
    PruneBlockers();
    return m_blockers.size();
}

// Asking this also prunes the blockers, so one that has been destroyed stops counting at the next
// question.
bool CInventoryBase::IsBusy() const { return GetBlockerCount() > 0 || m_inventoryHidden; }

// --- frame, enter, load, detach -----------------------------------------------------------------------------------

void CInventoryBase::Update(float timeStep) {
    CLogicObject::Update(timeStep);
    if (IsInspectionLoad())
        return;
    // Comes first because the button tests and the slide back below rely on the first and last
    // slots being in order.
    SortSlotsIfNeeded();
    if (std::shared_ptr<CWidget> left = m_slideLeftButton.lock())
        left->SetVisible(CanSlideForward());
    if (std::shared_ptr<CWidget> right = m_slideRightButton.lock())
        right->SetVisible(CanSlideBackward());
    if (m_counter && !m_animating && CanCloseNow()) {
        m_timeToHide -= timeStep;
        if (m_timeToHide <= 0.0f) {
            Close();
            m_counter = false;
        }
    }
    if (m_keepOpenTime > 0.0f)
        m_keepOpenTime = std::max(0.0f, m_keepOpenTime - timeStep);
    const bool moving = IsAnySlotMoving();
    // At rest a slot has to pass the panel's test for the whole slot to be shown; during a slide
    // the looser test applies.
    UpdateSlotsVisibility(!moving);
    if (!moving) {
        RunQueuedSlide();
        // Runs when the strip has been slid forward and its last visible slot is empty, for
        // example after an item was used. It moves one step, and later idle frames repeat it until
        // either condition fails.
        if (!m_slots.empty() && !IsSlotInsidePanel(m_slots.front(), true)) {
            std::shared_ptr<CSlotBase> lastInside = GetLastSlotInsidePanel(true);
            if (lastInside && !lastInside->HoldsContent())
                SlideBackward();
        }
        // If the bar is still held, by freezing or a registered object, Close arms a new countdown
        // instead. That sets m_counter, so this branch does not fire every frame.
        if (m_autoOpened && !m_mouseOver && !m_counter)
            Close();
    }
    if (!m_animating)
        return;
    // The step is not clamped, so the last one may pass the end: 0.95 plus 0.1 gives 1.05. Tests
    // for a fully open bar therefore need >= 1, not equality.
    m_openProgress += timeStep * m_currentSpeed;
    m_animating = m_currentSpeed > 0.0f ? m_openProgress < 1.0f : m_openProgress > 0.0f;
    std::shared_ptr<CScenario> show = m_showEffect.lock();
    std::shared_ptr<CScenario> hide = m_hideEffect.lock();
    if (show && hide) {
        // The scenarios are posed, not played through: a show effect of 2 seconds at progress 0.25
        // is set to 0.5 seconds and stopped. Once the progress is down to 0 the hide effect is
        // posed at its start. Both must be set for either to be used.
        const std::shared_ptr<CScenario>& posed = m_openProgress > 0.0f ? show : hide;
        const float at = m_openProgress > 0.0f ? posed->GetDuration() * m_openProgress : 0.0f;
        posed->Play();
        posed->SetTime(at);
        posed->Stop();
    }
    ApplyOpenProgress(m_openProgress);
}

void CInventoryBase::OnEnter() {
    CLogicObject::OnEnter();
    if (IsInspectionLoad())
        return;
    m_mouseOver = false;
    // A strip that already has its template is left alone, so entering again does not add more
    // copies.
    if (!m_refSlot.lock() && !m_slots.empty())
        CompleteStrip();
}

void CInventoryBase::OnLoaded() {
    CLogicObject::OnLoaded();
    // Cleared first so that loading again does not list a behaviour twice.
    m_behaviours.clear();
    m_moveBehaviour.reset();
    float longest = 0.0f;
    for (const std::shared_ptr<IHierarchyObject>& object :
         CollectNamedObjects(*this, InventoryBaseFile::kOpenBehaviorList)) {
        auto behaviour = std::dynamic_pointer_cast<CInvOpenBehavior>(object);
        if (!behaviour || !behaviour->IsActive())
            continue;
        m_behaviours.push_back(behaviour);
        longest = std::max(longest, behaviour->GetDuration());
        // With several move behaviours, the last active one serves the drag; with none, CanDrag
        // fails.
        if (auto move = std::dynamic_pointer_cast<CInvOpenBehaviorMove>(behaviour))
            m_moveBehaviour = move;
    }
    if (m_behaviours.empty())
        return;
    if (longest == 0.0f)
        longest = 1.0f;
    m_animating = false;
    // The longest behaviour sets the pace: with durations of 0.5 and 2 seconds the speed is 0.5
    // per second and a full opening takes 2 seconds. If all durations are 0, one second is used,
    // which also avoids dividing by zero.
    m_openSpeed = 1.0f / longest;
    m_openProgress = 0.0f;
    m_currentSpeed = -m_openSpeed;
    HandProgressToBehaviours(0.0f);
}

void CInventoryBase::OnCreatedInHierarchy(bool loadedFromFile) {
    CLogicObject::OnCreatedInHierarchy(loadedFromFile);
    if (IsInspectionLoad()) {
        RegisterMechanicsSound(kOpenSound);
        RegisterMechanicsSound(kCloseSound);
    }
}

void CInventoryBase::DetachFromHierarchy() {
    // The shared pointers are dropped before the base class detaches, so the bar no longer keeps
    // slots or behaviours alive. A slot that unregisters afterwards is simply not found by
    // RemoveSlot.
    m_slots.clear();
    m_behaviours.clear();
    m_moveBehaviour.reset();
    CLogicObject::DetachFromHierarchy();
}

} // namespace Orvex
