#include "minigames/locks/VendingMachineMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>

namespace Orvex {

namespace VendingMachineFile {
namespace {

const char* const kReceive = "ReceiveCustomValue";
const char* const kOnSlide = "On Slide";
const char* const kSlotPrefix = "Slot";
const char* const kPointer = "Pointer";

// The slot's x: its selected look's, else its normal look's.
float SlotX(const CVendingMachineShelf::SSlot& slot) {
    if (slot.selected)
        return slot.selected->GetPosition().x;
    return slot.normal ? slot.normal->GetPosition().x : 0.0f;
}

void ShowLook(const std::shared_ptr<CWidget>& show, const std::shared_ptr<CWidget>& hide) {
    if (show)
        show->FadeIn(CVendingMachineShelf::kFadeSeconds);
    if (hide)
        hide->FadeOut(CVendingMachineShelf::kFadeSeconds);
}

} // namespace
} // namespace VendingMachineFile

namespace VMF = VendingMachineFile;

ORVEX_REGISTER_CLASS(CVendingMachineShelf, 0) {
    using C = CVendingMachineShelf;
    b.Field("Selected Slot", &C::m_savedIndex).Flags(FIELDFLAG_MARKED);
    b.Method(VMF::kReceive, &C::ReceiveCustomValueBound);
}

ORVEX_REGISTER_CLASS(CVendingMachineMinigame, 0) {
    using C = CVendingMachineMinigame;
    b.Field("Sequence", &C::m_sequence);
    b.Field("Up Shift", &C::m_upShift);
    b.Field("Low Shift", &C::m_lowShift);
    b.Event("Events", VMF::kOnSlide);
    b.Method(VMF::kReceive, &C::ReceiveCustomValueBound);
}

// --- the shelf ---------------------------------------------------------------------------------------

void CVendingMachineShelf::OnLoaded() {
    CGameObject::OnLoaded();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    m_slots.clear();
    m_pointer.reset();
    for (int i = 0; i < GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = GetChild(i);
        if (!child)
            continue;
        const std::string& name = child->GetName();
        if (name.compare(0, std::string(VMF::kSlotPrefix).size(), VMF::kSlotPrefix) == 0 &&
            child->GetChildCount() >= 2) {
            SSlot slot{SceneCast<CWidget>(child->GetChild(0)), SceneCast<CWidget>(child->GetChild(1))};
            if (slot.normal && slot.selected)
                m_slots.push_back(slot);
        } else if (name == VMF::kPointer) {
            m_pointer = SceneCast<CWidget>(child);
        }
    }
    std::shared_ptr<CVendingMachineMinigame> owner = FindAncestorOfClass<CVendingMachineMinigame>(*this);
    m_owner = owner;
    const auto count = static_cast<int32_t>(m_slots.size());
    m_selected = count / 2;
    if (m_savedIndex >= count) {
        LogWarning("Vending machine shelf \"%s\": the saved slot %d is past its %d slots; it starts on the middle one",
                   GetName().c_str(), m_savedIndex, count);
    } else if (m_savedIndex >= 0) {
        m_selected = m_savedIndex;
    }
    m_savedIndex = m_selected;
    PlacePointer(false);
    if (owner)
        owner->RegisterShelf(SceneCast<CVendingMachineShelf>(GetSelfObject()));
}

void CVendingMachineShelf::DetachFromHierarchy() {
    m_pointer.reset();
    m_slots.clear();
    CGameObject::DetachFromHierarchy();
}

void CVendingMachineShelf::PlacePointer(bool slide) {
    if (!m_pointer || m_selected < 0 || m_selected >= static_cast<int32_t>(m_slots.size()))
        return;
    const vec2 from = m_pointer->GetPosition();
    const vec2 to{VMF::SlotX(m_slots[static_cast<size_t>(m_selected)]), from.y};
    // A slide takes as long as the looks' fades; a running slide is
    // replaced from where the pointer stands.
    if (!slide || !m_pointer->StartFlight(from, to, kFadeSeconds, false, 0))
        m_pointer->SetPosition(to);
}

void CVendingMachineShelf::ReceiveCustomValue(const std::string& text) {
    std::shared_ptr<CVendingMachineMinigame> owner = m_owner.lock();
    if (!owner || !owner->IsActive())
        return;
    const int32_t direction = text == "left" ? -1 : text == "right" ? 1 : 0;
    Move(direction);
    owner->OnShelfMoved(SceneCast<CVendingMachineShelf>(GetSelfObject()), direction);
}

void CVendingMachineShelf::Move(int32_t steps) {
    const auto count = static_cast<int32_t>(m_slots.size());
    if (count < 1 || steps == 0)
        return;
    // Wraps both ways whatever the size of the steps.
    Select(((m_selected + steps) % count + count) % count);
}

void CVendingMachineShelf::Select(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_slots.size()))
        return;
    if (m_selected >= 0 && m_selected < static_cast<int32_t>(m_slots.size())) {
        const SSlot& old = m_slots[static_cast<size_t>(m_selected)];
        VMF::ShowLook(old.normal, old.selected);
    }
    m_selected = index;
    m_savedIndex = index;
    const SSlot& now = m_slots[static_cast<size_t>(index)];
    VMF::ShowLook(now.selected, now.normal);
    PlacePointer(true);
}

void CVendingMachineShelf::ResetSelection() {
    m_selected = static_cast<int32_t>(m_slots.size()) / 2;
    m_savedIndex = m_selected;
    PlacePointer(true);
    RefreshImages();
}

void CVendingMachineShelf::RefreshImages() {
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (static_cast<int32_t>(i) == m_selected)
            VMF::ShowLook(m_slots[i].selected, m_slots[i].normal);
        else
            VMF::ShowLook(m_slots[i].normal, m_slots[i].selected);
    }
}

// --- the machine -------------------------------------------------------------------------------------

void CVendingMachineMinigame::RegisterShelf(const std::shared_ptr<CVendingMachineShelf>& shelf) {
    if (!shelf)
        return;
    // A shelf loaded again keeps its place.
    for (const std::weak_ptr<CVendingMachineShelf>& listed : m_shelves)
        if (listed.lock() == shelf)
            return;
    m_shelves.push_back(shelf);
}

std::vector<std::shared_ptr<CVendingMachineShelf>> CVendingMachineMinigame::GetShelves() const {
    std::vector<std::shared_ptr<CVendingMachineShelf>> shelves;
    for (const std::weak_ptr<CVendingMachineShelf>& shelf : m_shelves)
        if (std::shared_ptr<CVendingMachineShelf> alive = shelf.lock())
            shelves.push_back(alive);
    return shelves;
}

std::string CVendingMachineMinigame::GetCode() const {
    std::string code;
    for (const std::shared_ptr<CVendingMachineShelf>& shelf : GetShelves())
        code += std::to_string(shelf->GetSelectedIndex());
    return code;
}

void CVendingMachineMinigame::ResetAllShelves() {
    for (const std::shared_ptr<CVendingMachineShelf>& shelf : GetShelves())
        shelf->ResetSelection();
}

void CVendingMachineMinigame::RefreshAllShelves() {
    for (const std::shared_ptr<CVendingMachineShelf>& shelf : GetShelves())
        shelf->RefreshImages();
}

void CVendingMachineMinigame::ReceiveCustomValue(const std::string& text) {
    if (text == "reset")
        ResetAllShelves();
    else if (text == "launch")
        RefreshAllShelves();
}

void CVendingMachineMinigame::OnShelfMoved(const std::shared_ptr<CVendingMachineShelf>& shelf, int32_t direction) {
    if (!m_active)
        return;
    const int32_t sign = direction < 1 ? -1 : 1;
    auto at = std::find_if(m_shelves.begin(), m_shelves.end(),
                           [&](const std::weak_ptr<CVendingMachineShelf>& listed) { return listed.lock() == shelf; });
    if (!shelf || at == m_shelves.end())
        return;
    const auto i = static_cast<size_t>(at - m_shelves.begin());
    if (i > 0)
        if (std::shared_ptr<CVendingMachineShelf> above = m_shelves[i - 1].lock())
            above->Move(m_upShift * sign);
    if (i + 1 < m_shelves.size())
        if (std::shared_ptr<CVendingMachineShelf> below = m_shelves[i + 1].lock())
            below->Move(m_lowShift * sign);
    FireEventActions(VMF::kOnSlide);
    if (GetCode() == m_sequence)
        Finish();
}

void CVendingMachineMinigame::Solve() {
    for (size_t i = 0; i < m_sequence.size() && i < m_shelves.size(); ++i) {
        std::shared_ptr<CVendingMachineShelf> shelf = m_shelves[i].lock();
        const char digit = m_sequence[i];
        // Select itself ignores a digit past the shelf's slots.
        if (shelf && digit >= '0' && digit <= '9')
            shelf->Select(digit - '0');
    }
    Finish();
}

void CVendingMachineMinigame::DetachFromHierarchy() {
    m_shelves.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
