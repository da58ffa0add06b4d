/*
 * Turns clicks and drags on ships into voyages between linked harbours, and checks the puzzle
 * after each arrival. A voyage starts in OnMouseClick or EndDrag, which move the ship's entry from
 * one harbour's m_curShip to another's; CHarborMGShip::Update then glides the ship along and hands
 * the arrival to CHarbor::OnShipDocked. That call fires the events and asks the mini-game to check
 * the solution. Occupancy lives in m_curShip on the harbours, while each ship keeps its own
 * m_currentHarbor, m_target and m_sailing, so both sides have to be changed together.
 * CollectHarbors must have run before dockings count, because OnShipDocked reaches the mini-game
 * only through the pointer set there.
 */
#include "minigames/paths/HarborMinigame.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/MutualLinks.h"
#include "minigames/framework/PieceMoves.h"
#include "minigames/framework/SegmentGeometry.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/ICursor.h"

#include <cmath>

namespace Orvex {

namespace HarborFile {
namespace {

FieldRef s_linksField;
FieldRef s_currentHarborField;

// Null when there is no engine interface, so callers test the result before using it.
std::shared_ptr<ICursor> ShipCursor() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// The harbours' links kept two-way, without self links; each change noticed.
SLinkUpkeep<CHarbor> HarborLinkUpkeep() {
    SLinkUpkeep<CHarbor> upkeep;
    upkeep.links = [](CHarbor& harbor) -> std::vector<reference_ptr<CHarbor>>& { return harbor.m_links; };
    upkeep.changed = [](CHarbor& harbor) { harbor.NotifyPropertyChanged(s_linksField); };
    upkeep.selfLinks = ESelfLink::kDrop;
    return upkeep;
}

} // namespace
} // namespace HarborFile

ORVEX_REGISTER_CLASS(CHarborMinigame, 0) {
    using C = CHarborMinigame;
    b.Field("Ship Start Sound", &C::m_shipStartSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Ship Dock Sound", &C::m_shipDockSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Ship Speed", &C::m_shipSpeed);
    // CHarbor::OnShipDocked fires these three on the mini-game, right after firing the same names
    // on the harbour itself.
    b.Event("Events", "OnShipDocked");
    b.Event("Events", "OnGoodShipDocked");
    b.Event("Events", "OnBadShipDocked");
}

ORVEX_REGISTER_CLASS(CHarbor, 0) {
    using C = CHarbor;
    // The Ref ties s_linksField to this field; OnPropertyChanged compares against it to recognise
    // an edit of the links, and HarborLinkUpkeep notifies with it.
    b.Field("Links", &C::m_links).Ref(HarborFile::s_linksField);
    b.Field("Cur Ship", &C::m_curShip);
    b.Field("Dest Ship", &C::m_destShip);
    b.Field("HarborLocked", &C::m_locked).Flags(FIELDFLAG_MARKED);
    for (const char* event :
         {"OnShipDocked", "OnGoodShipDocked", "OnBadShipDocked", "OnShipLeave", "OnGoodShipLeave", "OnBadShipLeave"})
        b.Event("Events", event);
}

ORVEX_REGISTER_CLASS(CHarborMGShip, 0) {
    using C = CHarborMGShip;
    b.Field("Current Harbor", &C::m_currentHarbor).Flags(FIELDFLAG_MARKED).Ref(HarborFile::s_currentHarborField);
    b.Field("Over cursor", &C::m_overCursor).Flags(0x40);
}

// --- the mini-game ------------------------------------------------------------------------------------

CHarborMinigame::CHarborMinigame() = default;

CHarborMinigame::~CHarborMinigame() = default;

void CHarborMinigame::SetUpGame() { CollectHarbors(false); }

void CHarborMinigame::StartGame() { CollectHarbors(true); }

// Starts from an empty list, so running at set-up and again at the start leaves no harbour listed
// twice. With unlock false, m_locked keeps the value it already had.
void CHarborMinigame::CollectHarbors(bool unlock) {
    m_harbors.clear();
    std::vector<std::shared_ptr<CHarbor>> found;
    FindObjectsOfClass<CHarbor>(found, GetSelfObject());
    const std::shared_ptr<CHarborMinigame> self = SceneCast<CHarborMinigame>(GetSelfObject());
    for (const std::shared_ptr<CHarbor>& harbor : found) {
        m_harbors.push_back(harbor);
        harbor->SetMinigame(self);
        if (unlock)
            harbor->m_locked = false;
    }
}

// Harbours that no longer exist are skipped, and an empty list counts as solved. A ship is entered
// in its destination when it sets out, so one still under way already counts there.
bool CHarborMinigame::AllShipsHome() const {
    for (const std::weak_ptr<CHarbor>& entry : m_harbors)
        if (std::shared_ptr<CHarbor> harbor = entry.lock(); harbor && !harbor->HoldsItsShip())
            return false;
    return true;
}

void CHarborMinigame::CheckSolution() {
    if (!AllShipsHome())
        return;
    // Finish locks too, but only while the mini-game is active; this call locks the harbours in
    // either case.
    LockHarbors();
    Finish();
}

void CHarborMinigame::LockHarbors() {
    for (const std::weak_ptr<CHarbor>& entry : m_harbors)
        if (std::shared_ptr<CHarbor> harbor = entry.lock())
            harbor->m_locked = true;
}

void CHarborMinigame::Finish() {
    if (!IsActive())
        return;
    LockHarbors();
    CBaseMinigame::Finish();
}

void CHarborMinigame::Solve() {
    if (!IsActive())
        return;
    for (const std::weak_ptr<CHarbor>& entry : m_harbors) {
        const std::shared_ptr<CHarbor> harbor = entry.lock();
        const std::shared_ptr<CHarborMGShip> ship = harbor ? harbor->m_destShip.lock() : nullptr;
        if (!ship)
            continue;
        // Written directly instead of through SetCurShip, so solving fires no leave events. Moor
        // then stops a ship that was under way; otherwise its next Update would carry it off
        // again.
        harbor->m_curShip = ship;
        ship->Moor();
        ship->SetWorldPosition(harbor->GetWorldPosition());
    }
    Finish();
}

void CHarborMinigame::Reset() {
    if (IsActive())
        CBaseMinigame::Reset();
}

void CHarborMinigame::PlayShipStartSound() {
    if (!m_shipStartSound.empty())
        PlaySoundByName(m_shipStartSound);
}

void CHarborMinigame::PlayShipDockSound() {
    if (!m_shipDockSound.empty())
        PlaySoundByName(m_shipDockSound);
}

// --- harbours --------------------------------------------------------------------------------------------

CHarbor::CHarbor() = default;

CHarbor::~CHarbor() = default;

// The weak pointer set by CollectHarbors comes first; the ancestor lookup serves a harbour that
// has not been collected yet.
std::shared_ptr<CHarborMinigame> CHarbor::GetMinigame() const {
    if (std::shared_ptr<CHarborMinigame> minigame = m_minigame.lock())
        return minigame;
    return m_owner.Get(*this);
}

// The order of m_links decides the destination. With links to A (occupied), B (free) and C (free),
// the answer is B; a link whose harbour is gone is passed over.
std::shared_ptr<CHarbor> CHarbor::FindFreeLink() const {
    if (m_locked)
        return nullptr;
    for (const reference_ptr<CHarbor>& link : m_links)
        if (std::shared_ptr<CHarbor> harbor = link.lock(); harbor && !harbor->m_curShip.lock())
            return harbor;
    return nullptr;
}

// The leave events run before m_curShip changes, so their actions still find the old ship here.
// Setting the ship that is already held fires nothing, which EndDrag relies on when a ship goes
// back home.
void CHarbor::SetCurShip(const std::shared_ptr<CHarborMGShip>& ship) {
    const std::shared_ptr<CHarborMGShip> old = m_curShip.lock();
    if (old && old != ship) {
        FireEventActions("OnShipLeave");
        FireEventActions(old == m_destShip.lock() ? "OnGoodShipLeave" : "OnBadShipLeave");
    }
    if (ship)
        m_curShip = ship;
    else
        m_curShip.Reset();
}

bool CHarbor::HoldsItsShip() const { return m_curShip.lock() == m_destShip.lock(); }

void CHarbor::OnShipDocked() {
    // Taken before any event runs, so that the harbour and the mini-game report the same outcome
    // even if an action changes m_curShip.
    const bool good = HoldsItsShip();
    FireEventActions("OnShipDocked");
    FireEventActions(good ? "OnGoodShipDocked" : "OnBadShipDocked");
    const std::shared_ptr<CHarborMinigame> minigame = m_minigame.lock();
    if (!minigame)
        return;
    minigame->FireEventActions("OnShipDocked");
    minigame->FireEventActions(good ? "OnGoodShipDocked" : "OnBadShipDocked");
    minigame->CheckSolution();
    // Comes after the solution check, so the dock sound is also asked for on the docking that ends
    // the game.
    minigame->PlayShipDockSound();
}

void CHarbor::PlayShipStartSound() {
    if (std::shared_ptr<CHarborMinigame> minigame = m_minigame.lock())
        minigame->PlayShipStartSound();
}

bool CHarbor::CleanLinks() { return Orvex::CleanLinks(m_links, this, ESelfLink::kDrop); }

// The harbour's m_curShip is the authority here: the ship's own m_currentHarbor and position are
// overwritten from it, and any voyage is dropped.
void CHarbor::OnEnter() {
    CPanel::OnEnter();
    const std::shared_ptr<CHarborMGShip> ship = m_curShip.lock();
    if (!ship)
        return;
    ship->SetCurrentHarbor(SceneCast<CHarbor>(GetSelfObject()));
    ship->SetWorldPosition(GetWorldPosition());
    ship->Moor();
}

void CHarbor::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    SetPivotInCenter(true);
}

void CHarbor::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (property && HarborFile::s_linksField.Matches(property->GetField()))
        KeepLinksMutual(SceneCast<CHarbor>(GetSelfObject()), HarborFile::HarborLinkUpkeep());
}

void CHarbor::Update(float timeStep) {
    CPanel::Update(timeStep);
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    // An arrow along each link, 5 pixels to its left: a two-way link shows
    // as two arrows 10 pixels apart.
    const vec2 p = GetWorldPosition();
    for (const reference_ptr<CHarbor>& link : m_links) {
        const std::shared_ptr<CHarbor> other = link.lock();
        if (!other)
            continue;
        const vec2 q = other->GetWorldPosition();
        const float length = DistanceBetween(p, q);
        // Two harbours on the same spot have no direction, and the divisions below would be by
        // zero.
        if (length == 0.0f)
            continue;
        // u points along the link and n is u turned a quarter. From (0,0) to (100,0), u is (1,0)
        // and n is (0,1), so the line runs from (0,5) to (100,5) and the head strokes end at
        // (85,10) and (85,0). The link back has n = (0,-1) and is drawn at y = -5.
        const vec2 u{(q.x - p.x) / length, (q.y - p.y) / length};
        const vec2 n{-u.y, u.x};
        const vec2 from{p.x + 5 * n.x, p.y + 5 * n.y};
        const vec2 to{q.x + 5 * n.x, q.y + 5 * n.y};
        renderer->AddDebugLine(from, to, color{0.0f, 1.0f, 0.0f, 1.0f});
        const color red{1.0f, 0.0f, 0.0f, 1.0f};
        renderer->AddDebugLine(to, vec2{to.x - 15 * u.x + 5 * n.x, to.y - 15 * u.y + 5 * n.y}, red);
        renderer->AddDebugLine(to, vec2{to.x - 15 * u.x - 5 * n.x, to.y - 15 * u.y - 5 * n.y}, red);
    }
}

// --- ships ---------------------------------------------------------------------------------------------------

CHarborMGShip::CHarborMGShip() = default;

CHarborMGShip::~CHarborMGShip() = default;

// Setting the same harbour again returns early, so a property change is announced only when the
// reference really differs.
void CHarborMGShip::SetCurrentHarbor(const std::shared_ptr<CHarbor>& harbor) {
    if (m_currentHarbor.lock() == harbor)
        return;
    if (harbor)
        m_currentHarbor = harbor;
    else
        m_currentHarbor.Reset();
    NotifyPropertyChanged(HarborFile::s_currentHarborField);
}

bool CHarborMGShip::CanSail() const {
    const std::shared_ptr<CHarbor> origin = m_currentHarbor.lock();
    return !m_sailing && origin && origin->FindFreeLink();
}

// Both fields are cleared together: Update needs m_sailing and m_target to move the ship, and
// EndDrag needs m_target to start a voyage.
void CHarborMGShip::Moor() {
    m_sailing = false;
    m_target.reset();
}

// Read anew at each departure, so a changed "Ship Speed" takes effect on the next voyage and not
// in the middle of one. Without a mini-game the ship keeps the speed it had.
void CHarborMGShip::TakeSpeedFrom(const CHarbor& origin) {
    std::shared_ptr<CHarborMinigame> minigame = origin.GetMinigame();
    if (!minigame)
        return;
    m_speed = minigame->m_shipSpeed;
    // A speed that is no positive number would never bring the ship in.
    if (!(std::isfinite(m_speed) && m_speed > 0.0f)) {
        LogWarning("%s: \"Ship Speed\" %g brings no ship in; %g is used", minigame->GetName().c_str(),
                   static_cast<double>(m_speed), static_cast<double>(CHarborMinigame::kDefaultShipSpeed));
        m_speed = CHarborMinigame::kDefaultShipSpeed;
    }
}

void CHarborMGShip::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    SetPivotInCenter(true);
}

void CHarborMGShip::Update(float timeStep) {
    CPanel::Update(timeStep);
    const std::shared_ptr<CHarbor> target = m_target.lock();
    if (!m_sailing || !target)
        return;
    vec2 at = GetWorldPosition();
    // The third argument is the distance for this step: at speed 400 and a time step of 0.02 the
    // ship may cover 8 units.
    const bool arrived = GlideTowards(at, target->GetWorldPosition(), timeStep * m_speed);
    SetWorldPosition(at);
    if (!arrived)
        return;
    // The ship is settled in its new harbour before the dock events run, so their actions see it
    // moored and may send it out again. The local target keeps the harbour alive after Moor drops
    // m_target.
    SetCurrentHarbor(target);
    Moor();
    target->OnShipDocked();
}

// The current harbour stays the origin until arrival; only the two m_curShip entries change now.
// Entering the ship in the target at once keeps FindFreeLink from offering that harbour to a
// second ship.
void CHarborMGShip::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT || m_sailing)
        return;
    const std::shared_ptr<CHarbor> origin = m_currentHarbor.lock();
    const std::shared_ptr<CHarbor> target = origin ? origin->FindFreeLink() : nullptr;
    if (!target)
        return;
    m_target = target;
    m_sailing = true;
    TakeSpeedFrom(*origin);
    origin->SetCurShip(nullptr);
    origin->PlayShipStartSound();
    target->SetCurShip(SceneCast<CHarborMGShip>(GetSelfObject()));
}

void CHarborMGShip::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    if (!CanSail())
        return;
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_TAP);
}

// Picks the target but leaves both harbours' m_curShip alone, since the ship may still go back.
// m_sailing stays false, so Update does not move the ship while the pointer does.
void CHarborMGShip::DoDragStart(SDragGestureEventInfo& record) {
    const std::shared_ptr<CHarbor> origin = m_currentHarbor.lock();
    const std::shared_ptr<CHarbor> target = origin && !m_sailing ? origin->FindFreeLink() : nullptr;
    if (!target)
        return;
    TakeSpeedFrom(*origin);
    record.offset = vec2{};
    m_target = target;
    origin->PlayShipStartSound();
}

void CHarborMGShip::DoDragUpdate(SDragGestureEventInfo& record) {
    const std::shared_ptr<CHarbor> origin = m_currentHarbor.lock();
    const std::shared_ptr<CHarbor> target = m_target.lock();
    if (!origin || !target || m_sailing)
        return;
    // The projected point is written back into the record as well, so the record and the ship
    // agree on the position, which stays between the two harbours.
    record.position = ClosestPointOnSegment(record.position, origin->GetWorldPosition(), target->GetWorldPosition());
    SetWorldPosition(record.position);
}

void CHarborMGShip::DoDragEnd(SDragGestureEventInfo&) { EndDrag(); }

// A cancelled drag is settled like a dropped one, so the ship is not left lying between harbours.
void CHarborMGShip::DoDragCancel(SDragGestureEventInfo&) { EndDrag(); }

// Does nothing when DoDragStart found no target, or when a click has already set the ship sailing.
void CHarborMGShip::EndDrag() {
    std::shared_ptr<CHarbor> origin = m_currentHarbor.lock();
    std::shared_ptr<CHarbor> target = m_target.lock();
    if (m_sailing || !origin || !target)
        return;
    m_sailing = true;
    const vec2 a = origin->GetWorldPosition();
    const vec2 b = target->GetWorldPosition();
    const float length = DistanceBetween(a, b);
    // The ratio is the share of the way still to go. With harbours 200 apart, a ship 120 from the
    // target gives 0.6 and turns back, while one at 100 gives exactly 0.5 and sails on. Harbours
    // at the same spot skip the division and count as sailing on.
    if (length != 0.0f && DistanceBetween(GetWorldPosition(), b) / length > 0.5f) {
        // Let go before halfway: back home, which never lost the ship.
        SetCurrentHarbor(target);
        m_target = origin;
        // After the swap the voyage home has the same form as any other: m_currentHarbor names the
        // harbour behind the ship and m_target the one ahead. Home still holds this ship, so
        // SetCurShip fires no leave events there, but the dock events do run on arrival.
        std::swap(origin, target);
    }
    origin->SetCurShip(nullptr);
    target->SetCurShip(SceneCast<CHarborMGShip>(GetSelfObject()));
}

void CHarborMGShip::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    // Zero means no cursor was chosen for this ship, and the layer is left alone.
    if (m_overCursor == 0)
        return;
    if (std::shared_ptr<ICursor> cursor = HarborFile::ShipCursor())
        cursor->SetTypedCursor(kOverCursorLayer, m_overCursor);
}

void CHarborMGShip::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    // The same test as in OnMouseEnter, so the layer is only touched on leaving if this ship has a
    // cursor of its own to put there.
    if (m_overCursor == 0)
        return;
    if (std::shared_ptr<ICursor> cursor = HarborFile::ShipCursor())
        cursor->SetNamedCursor(kOverCursorLayer, std::string());
}

} // namespace Orvex
