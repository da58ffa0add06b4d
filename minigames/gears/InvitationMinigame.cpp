/*
 * Runs a puzzle in which gears are moved from slots onto two groups of pins, each pin asking the
 * game whether a gear fits between its neighbours. SetUpGame has to list the pins first, since
 * fitting, checking, skipping and the final rotation walk those lists. Play and the flights
 * started by Solve both end in one shared flag, m_solved. Update sees that flag, starts the
 * rotation of the listed pins once and finishes the game when the rotation time is over. The
 * widest gear, measured at the start or after a load, sets how far the others turn.
 */
#include "minigames/gears/InvitationMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "core/rtti/Geometry.h"
#include "game/inventory/Inventory.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/DelayedActions.h"
#include "minigames/framework/MinigameHelpers.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace InvitationMinigameFile {
namespace {

// The ease runs a hair beyond both ends so that it starts and stops softly.
constexpr float kEaseMargin = 0.02f;

float Distance(const vec2& a, const vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The box the item sits in, when it is a pin or slot of this game.
std::shared_ptr<CInvitationPin> HoldingPin(const CItem& item) { return SceneCast<CInvitationPin>(item.GetHolder()); }

} // namespace
} // namespace InvitationMinigameFile

namespace IMF = InvitationMinigameFile;

ORVEX_REGISTER_CLASS(CInvitationGear, 0) {}

ORVEX_REGISTER_CLASS(CInvitationPin, 0) {
    using C = CInvitationPin;
    b.Field("Valid gear", &C::m_validGear);
    // True adds the turn to the pin's start angle, false subtracts it, so meshing neighbours need
    // opposite values.
    b.Field("Rotation direction", &C::m_rotationDirection);
}

ORVEX_REGISTER_CLASS(CInvitationMinigame, 0) {
    using C = CInvitationMinigame;
    b.Field("Left pin Group", &C::m_leftPinGroup).Desc("The object whose children are the left pins");
    b.Field("Right pin Group", &C::m_rightPinGroup).Desc("The object whose children are the right pins");
    b.Field("Left container", &C::m_leftContainer)
        .Desc("The object whose children are the left slots, each holding its gear as its first child");
    b.Field("Right container", &C::m_rightContainer)
        .Desc("The object whose children are the right slots, each holding its gear as its first child");
    // In the units of the gears' widths and the pins' positions. It counts only against a
    // neighbour that holds a gear; see CanPlace.
    b.Field("Tolerance", &C::m_tolerance).Desc("How far a gear may overlap the gear of a neighbouring pin");
    b.Field("Rotation time", &C::m_rotationTime).Desc("Seconds of the final rotation");
    // A narrower gear turns by its share of the widest width: with 2 here, a gear half as wide as
    // the widest makes one turn.
    b.Field("Rotation length", &C::m_rotationLength).Desc("Full turns of the widest gear in the final rotation");
    b.Field("Skip flight time", &C::m_skipFlightTime).Desc("Seconds of the gears' flights when skipped");
}

// --- the gear --------------------------------------------------------------------------------------

CInvitationGear::CInvitationGear() = default;

CInvitationGear::~CInvitationGear() = default;

// A used-up gear reports nothing. For the others the event's actions run first, and only then is
// the holder looked up and its "ItemFlightEnd" called by name, if it has one.
void CInvitationGear::OnReturnedToMap() {
    if (m_objectState == ITEMSTATE_USED_UP)
        return;
    FireEventActions("OnReturnedToMap");
    std::shared_ptr<CHierarchyObject2D> holder = GetHolder();
    if (!holder)
        return;
    std::shared_ptr<CItem> self = GetSelfItem();
    Function<void(std::shared_ptr<CItem>)> call;
    if (holder->BindFunction("ItemFlightEnd", call))
        call(SEventCallInfo{self}, self);
}

// --- the pin ---------------------------------------------------------------------------------------

CInvitationPin::CInvitationPin() = default;

CInvitationPin::~CInvitationPin() = default;

// Compares the objects themselves, so an equal-looking gear does not count. An empty pin whose
// "Valid gear" does not resolve compares empty with empty and is right.
bool CInvitationPin::IsCorrect() const { return GetInsertedCItem() == m_validGear.lock(); }

void CInvitationPin::FillFromFirstChild() {
    if (GetChildCount() == 0)
        return;
    if (std::shared_ptr<CItem> item = SceneCast<CItem>(GetChild(0)))
        InsertItem(item);
}

// Called once per pin by the game's Update. After a skip the gear has only flown to the pin's
// place; it is the insertion here that puts it into the pin, and Update needs a held gear to turn
// anything.
void CInvitationPin::StartRotation(float duration, float turns) {
    if (std::shared_ptr<CItem> gear = m_validGear.lock())
        CItemBox::InsertItem(gear);
    SetNoInput(true);
    m_rotationTimer = 0.0f;
    m_rotationDuration = duration;
    m_startAngle = GetRotation();
    const float way = turns * Angles::kTurn;
    m_endAngle = m_rotationDirection ? m_startAngle + way : m_startAngle - way;
}

void CInvitationPin::Update(float timeStep) {
    CItemBox::Update(timeStep);
    // Nothing turns while the duration is no longer than the frame's step, which also keeps a
    // duration of 0 away from the divisions below.
    if (!(timeStep < m_rotationDuration))
        return;
    m_rotationTimer += timeStep;
    std::shared_ptr<CInvitationMinigame> game = GetMinigame();
    std::shared_ptr<CItem> held = GetInsertedCItem();
    // The frame that reaches the duration sets no angle, so the pin rests where the frame before
    // it left it.
    if (!(m_rotationTimer < m_rotationDuration) || !game || !held)
        return;
    // Without a gear found at the start nothing gives the scale: no turn.
    const float widest = game->GetWidestGear();
    if (widest <= 0.0f)
        return;
    const float d = m_rotationDuration;
    // The curve passes through 0 and d, with the margins as its outer control points; halfway
    // through the time it gives d / 2. Dividing by d below makes that a share from 0 to 1.
    const float eased = CatmullRomInterpolate(-IMF::kEaseMargin, 0.0f, d, d + IMF::kEaseMargin, m_rotationTimer / d);
    // With a held gear 50 wide, a widest gear of 100 and a way of two turns, the pin makes one
    // full turn.
    const float full = held->GetWidth() / widest * (m_endAngle - m_startAngle);
    SetRotation(m_startAngle + eased / d * full);
}

void CInvitationPin::LendHeldGearsShape() {
    std::shared_ptr<CItem> item = GetInsertedCItem();
    if (!item)
        return;
    // The gear's map is taken for the active area only: "Hitmap file"
    // stays the pin's own, as a save then keeps it.
    const std::string own = GetHitmapFile();
    SetHitmapFile(item->GetHitmapFile());
    LoadHitMap();
    SetHitmapFile(own);
}

// Reloads the holding pin's own active area before the base class handles the grab, while the item
// can still be asked for its holder. This works because LendHeldGearsShape leaves the pin's own
// name in "Hitmap file".
void CInvitationPin::DoGrabStart(SGrabGestureEventInfo& record) {
    if (std::shared_ptr<CItem> item = GetInsertedCItem())
        if (std::shared_ptr<CInvitationPin> holder = IMF::HoldingPin(*item))
            holder->LoadHitMap();
    CItemBox::DoGrabStart(record);
}

bool CInvitationPin::InsertItem(const std::shared_ptr<CItem>& item) {
    if (!CItemBox::InsertItem(item))
        return false;
    // Only after the base class has taken the item, since the shape is read from the gear the pin
    // now holds.
    LendHeldGearsShape();
    return true;
}

// The base class's refusal comes first, then the room between the gears. A box without a game, as
// a slot that ListPins never linked, goes by the base class alone.
bool CInvitationPin::AcceptsItem(const std::shared_ptr<CItem>& item) const {
    if (!CItemBox::AcceptsItem(item))
        return false;
    if (std::shared_ptr<CInvitationMinigame> game = GetMinigame()) {
        if (!game->CanPlace(*this, *item))
            return false;
        game->CheckSolved(*this);
    }
    return true;
}

// --- the mini-game ---------------------------------------------------------------------------------

CInvitationMinigame::CInvitationMinigame() = default;

CInvitationMinigame::~CInvitationMinigame() = default;

template <class F>
void CInvitationMinigame::ForEachPin(F&& visit) const {
    for (const Pin& pin : m_leftPins)
        visit(pin);
    for (const Pin& pin : m_rightPins)
        visit(pin);
}

// The slots are not stored: the containers are resolved and their children walked anew on each
// call. A container that does not resolve is passed over, as are children of another class.
template <class F>
void CInvitationMinigame::ForEachSlot(F&& visit) const {
    for (const reference_ptr<CHierarchyObject>* container : {&m_leftContainer, &m_rightContainer}) {
        std::shared_ptr<CHierarchyObject> parent = container->lock();
        for (int i = 0; parent && i < parent->GetChildCount(); ++i)
            if (Pin slot = SceneCast<CInvitationPin>(parent->GetChild(i)))
                visit(slot);
    }
}

// Checks the gear against the pins of both groups except the one asked about, and one that is too
// near is enough to refuse it.
bool CInvitationMinigame::CanPlace(const CInvitationPin& pin, const CItem& item) const {
    const float reach = item.GetWidth() * 0.5f;
    bool fits = true;
    ForEachPin([&](const Pin& other) {
        if (!fits || other.get() == &pin)
            return;
        float d = IMF::Distance(other->GetPosition(), pin.GetPosition());
        // Takes the neighbour's radius off the distance and gives the tolerance back. Pins 100
        // apart, a neighbour 120 wide and a tolerance of 5 leave 100 - 60 + 5 = 45, so a gear 90
        // wide just fits and one 92 wide does not. An empty neighbour leaves the whole distance,
        // without the tolerance.
        if (std::shared_ptr<CItem> inside = other->GetInsertedCItem())
            d -= inside->GetWidth() * 0.5f - m_tolerance;
        if (reach > d)
            fits = false;
    });
    return fits;
}

void CInvitationMinigame::CheckSolved(const CInvitationPin& pin) {
    bool all = true;
    ForEachPin([&](const Pin& other) { all = all && (other.get() == &pin || other->IsCorrect()); });
    if (all)
        m_solved = true;
}

void CInvitationMinigame::ListPins(const reference_ptr<CHierarchyObject>& group, std::vector<Pin>& pins) {
    std::shared_ptr<CHierarchyObject> parent = group.lock();
    if (!parent)
        return;
    auto self = std::static_pointer_cast<CInvitationMinigame>(GetSelfObject());
    // Children that are not pins are left out of the list.
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        if (Pin pin = SceneCast<CInvitationPin>(parent->GetChild(i))) {
            // The link lets the pin ask CanPlace and, while it rotates, read the widest gear;
            // without it the pin would not turn.
            pin->SetMinigame(self);
            // Appends to what is there; DetachFromHierarchy empties the lists.
            pins.push_back(pin);
        }
    }
}

void CInvitationMinigame::SetUpGame() {
    ListPins(m_leftPinGroup, m_leftPins);
    ListPins(m_rightPinGroup, m_rightPins);
    // The shapes of the gears the pins and slots hold, which a load does
    // not bring back.
    ForEachPin([](const Pin& pin) { pin->LendHeldGearsShape(); });
    ForEachSlot([](const Pin& slot) { slot->LendHeldGearsShape(); });
    // A game saved while it ran comes back active, and Start does nothing
    // for it: the widest gear is measured where the gears now are.
    if (!IsActive() || IsFinished())
        return;
    MeasureGears();
    // Saved with every pin right, before the rotation: it turns now.
    bool all = !m_leftPins.empty() || !m_rightPins.empty();
    // The flag starts false when no pin is listed, as otherwise a game without pins would count as
    // solved here.
    ForEachPin([&](const Pin& pin) { all = all && pin->IsCorrect(); });
    if (all)
        m_solved = true;
}

// Only ever raises the stored width. A gear that lies in no slot or pin, for example in the hand,
// is found only through the "Valid gear" of its pin.
void CInvitationMinigame::MeasureGears() {
    const auto measure = [this](const std::shared_ptr<CItem>& gear) {
        if (gear)
            m_widestGear = std::max(m_widestGear, gear->GetWidth());
    };
    ForEachSlot([&](const Pin& slot) { measure(slot->GetInsertedCItem()); });
    ForEachPin([&](const Pin& pin) {
        measure(pin->GetInsertedCItem());
        measure(pin->m_validGear.lock());
    });
}

void CInvitationMinigame::FillSlots(const reference_ptr<CHierarchyObject>& container) {
    std::shared_ptr<CHierarchyObject> parent = container.lock();
    if (!parent)
        return;
    for (int i = 0; i < parent->GetChildCount(); ++i) {
        Pin slot = SceneCast<CInvitationPin>(parent->GetChild(i));
        if (!slot)
            continue;
        slot->FillFromFirstChild();
        // The count is asked again because filling the slot may have changed its children.
        if (slot->GetChildCount() == 0)
            continue;
        if (std::shared_ptr<CItem> gear = SceneCast<CItem>(slot->GetChild(0)))
            m_widestGear = std::max(m_widestGear, gear->GetWidth());
    }
}

void CInvitationMinigame::StartGame() {
    FillSlots(m_leftContainer);
    FillSlots(m_rightContainer);
}

void CInvitationMinigame::FinishFlights(bool force) {
    // Without this return an empty list would pass as "all ended" below and the game would be
    // solved on its first Update.
    if (m_flights.empty())
        return;
    bool allEnded = true;
    for (const std::shared_ptr<CPathWalker>& flight : m_flights) {
        if (force)
            flight->FinishNow();
        if (!flight->IsFinished())
            allEnded = false;
    }
    if (!allEnded)
        return;
    // The flown gears are hidden until StartRotation inserts them into their pins. Update calls
    // that right after this method, so it happens in the same frame.
    ForEachPin([](const Pin& pin) {
        if (std::shared_ptr<CItem> gear = pin->m_validGear.lock())
            gear->SetVisible(false);
    });
    m_flights.clear();
    m_solved = true;
}

void CInvitationMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    FinishFlights(false);
    if (!m_solved)
        return;
    m_rotationTimer += timeStep;
    // The pins are started only once; starting them again each frame would put their timers back
    // to 0.
    if (!m_rotationStarted) {
        ForEachPin([&](const Pin& pin) { pin->StartRotation(m_rotationTime, m_rotationLength); });
        m_rotationStarted = true;
    }
    if (m_rotationTimer > m_rotationTime)
        Finish();
}

bool CInvitationMinigame::IsAnimating(float& remaining) {
    if (m_solved)
        return true;
    return CBaseMinigame::IsAnimating(remaining);
}

void CInvitationMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    if (!m_solved)
        return;
    FinishFlights(true);
    // Cleared after FinishFlights, which may set it again; left set, it would make the next Update
    // go on with the rotation.
    m_solved = false;
    Finish();
}

void CInvitationMinigame::DetachFromHierarchy() {
    CBaseMinigame::DetachFromHierarchy();
    m_leftPins.clear();
    m_rightPins.clear();
    m_flights.clear();
}

// Works in three passes: empty the wrong pins, send each missing gear to its pin, then send the
// gears left over to free slots. The gears only fly here; none is inserted.
void CInvitationMinigame::SkipSide(const std::vector<Pin>& pins, const reference_ptr<CHierarchyObject>& container) {
    std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    auto releaseFromHand = [&](const std::shared_ptr<CItem>& item) {
        if (inventory && item)
            inventory->ReleaseHeldItem(item);
    };
    // The gears that sit in the wrong pins, taken out into the hand.
    std::vector<std::shared_ptr<CItem>> wrong;
    for (const Pin& pin : pins) {
        if (pin->IsCorrect())
            continue;
        std::shared_ptr<CItem> inside = pin->GetInsertedCItem();
        // An empty pin adds an empty entry, which the last pass skips.
        wrong.push_back(inside);
        if (inside) {
            pin->HandleClick();
            // The taken gear leaves the hand too: it flies to a slot below.
            releaseFromHand(inside);
            releaseFromHand(pin->m_validGear.lock());
        }
    }
    // Every pin's own gear flies to it.
    for (const Pin& pin : pins) {
        if (pin->IsCorrect())
            continue;
        std::shared_ptr<CItem> gear = pin->m_validGear.lock();
        if (!gear)
            continue;
        // The gear may still sit in a slot or another pin. It is taken out and set at that box's
        // place, so that the flight starts from there.
        if (std::shared_ptr<CItemBox> box = SceneCast<CItemBox>(gear->GetHolder())) {
            box->HandleClick();
            releaseFromHand(gear);
            gear->SetWorldPosition(box->GetWorldPosition());
        }
        gear->SetVisible(true);
        if (std::shared_ptr<CPathWalker> flight = MoveObjectLocal(gear, pin->GetWorldPosition(), m_skipFlightTime))
            m_flights.push_back(flight);
        // A gear taken from a wrong pin that has just been sent to its own must not be sent to a
        // slot as well.
        auto it = std::find(wrong.begin(), wrong.end(), gear);
        if (it != wrong.end())
            wrong.erase(it);
    }
    // The misplaced gears fly to the free slots, in order.
    std::shared_ptr<CHierarchyObject> slots = container.lock();
    if (!slots)
        return;
    std::vector<bool> used(static_cast<size_t>(std::max(slots->GetChildCount(), 0)), false);
    for (const std::shared_ptr<CItem>& gear : wrong) {
        if (!gear)
            continue;
        for (int j = 0; j < slots->GetChildCount(); ++j) {
            std::shared_ptr<CItemBox> slot = SceneCast<CItemBox>(slots->GetChild(j));
            // A gear in flight is not yet in its slot, so the slot still looks empty; "used" keeps
            // the next gear away. With slot 0 filled and 1 and 2 free, two gears go to 1 and 2.
            if (!slot || slot->GetInsertedCItem() || used[static_cast<size_t>(j)])
                continue;
            used[static_cast<size_t>(j)] = true;
            gear->SetVisible(true);
            if (std::shared_ptr<CPathWalker> flight = MoveObjectLocal(gear, slot->GetWorldPosition(), m_skipFlightTime))
                m_flights.push_back(flight);
            break;
        }
    }
}

// Both sides are sent off before the list of flights is looked at. While any flight is under way,
// FinishFlights sets the flag later, when the last one has ended.
void CInvitationMinigame::Solve() {
    SetNoInput(true);
    SkipSide(m_leftPins, m_leftContainer);
    SkipSide(m_rightPins, m_rightContainer);
    // Every pin already right (as after a load, which keeps no "solved"):
    // no flight ends to set it, so the skip sets it here.
    if (m_flights.empty())
        m_solved = true;
}

} // namespace Orvex
