/*
 * Spreads power over a graph of fragments and connectors, then turns the outcome into events and a
 * delayed finish. At load each connector enters itself in the fragments it links to, so power can
 * walk both ways: fragment to connector in CarryOn, connector to fragment in PropagatePower.
 * SetUpGame gathers the pieces UpdatePower works on, so it has to run before StartGame. The end of
 * a turn leads back to UpdatePower through TurnEnded. During a pass m_reached marks the visited
 * fragments, while m_powered holds the result last committed.
 */
#include "minigames/paths/CircuitMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/PieceMoves.h"

#include <algorithm>

namespace Orvex {

namespace CircuitMinigameFile {
namespace {

// The sides in the order the power and the connection test walk them.
const EPieceSide kSideOrder[] = {kSideUp, kSideDown, kSideLeft, kSideRight};

// The default colour of 2-D objects, which the editor's lines take.
const color kLineColour{1.0f, 1.0f, 1.0f, 1.0f};

} // namespace
} // namespace CircuitMinigameFile

namespace CMF = CircuitMinigameFile;

ORVEX_REGISTER_CLASS(CCircuitFragment, 0) {
    using C = CCircuitFragment;
    b.Field("Is Power Source", &C::m_powerSource).Desc("The fragment generates power: it is always powered.");
    b.Field("Is Powered", &C::m_powered).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnPowerTurnedOn");
    b.Event("Events", "OnPowerTurnedOff");
}

ORVEX_REGISTER_CLASS(CCircuitConnector, 0) {
    using C = CCircuitConnector;
    b.Field("Up Side", &C::m_up).Desc("Fragment linked above the connector");
    b.Field("Right Side", &C::m_right).Desc("Fragment linked to the right of the connector");
    b.Field("Down Side", &C::m_down).Desc("Fragment linked below the connector");
    b.Field("Left Side", &C::m_left).Desc("Fragment linked to the left of the connector");
    b.Field("Flow up", &C::m_flowUp);
    b.Field("Flow down", &C::m_flowDown);
    b.Field("Flow left", &C::m_flowLeft);
    b.Field("Flow right", &C::m_flowRight);
    b.Field("Rotations to solve", &C::m_rotationsToSolve);
    b.Field("loaded_from_save", &C::m_loadedFromSave).Flags(FIELDFLAG_MARKED);
    b.Field("initial_rotation", &C::m_initialRotation).Flags(FIELDFLAG_MARKED);
    b.Field("rotation_state", &C::m_rotationState).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CCircuitMinigame, 0) {
    using C = CCircuitMinigame;
    b.Field("Target 1", &C::m_target1).Desc("First target to check for power");
    b.Field("Target 2", &C::m_target2).Desc("Second target to check for power");
    b.Field("Target 3", &C::m_target3).Desc("Third target to check for power");
    b.Method("CheckIfFinished", &C::CheckIfFinished);
}

// --- fragments -----------------------------------------------------------------------------------

CCircuitFragment::CCircuitFragment() = default;

CCircuitFragment::~CCircuitFragment() = default;

void CCircuitFragment::AddConnector(const std::shared_ptr<CCircuitConnector>& connector) {
    if (connector)
        m_connectors.push_back(connector);
}

// Leaves out the connector the power came through; a source passes null, which leaves out none.
// The list holds each linked connector whatever its rotation, so IsConnectedTo decides here
// whether an opening faces this fragment now.
void CCircuitFragment::CarryOn(const CCircuitConnector* from) {
    const std::shared_ptr<CCircuitFragment> self = SceneCast<CCircuitFragment>(GetSelfObject());
    // A copy: the power may reach a connector that loads more links.
    const std::vector<std::weak_ptr<CCircuitConnector>> connectors = m_connectors;
    for (const std::weak_ptr<CCircuitConnector>& entry : connectors) {
        std::shared_ptr<CCircuitConnector> connector = entry.lock();
        if (connector && connector.get() != from && connector->IsConnectedTo(self))
            connector->PropagatePower(self);
    }
}

// Does not test m_reached first, as PropagatePower does: UpdatePower leaves a source's mark set
// from the pass before, and such a test would stop the source from spreading again.
void CCircuitFragment::StartPropagation() {
    m_reached = true;
    CarryOn(nullptr);
}

void CCircuitFragment::PropagatePower(std::shared_ptr<CCircuitConnector> from) {
    if (m_reached)
        return;
    // Marked before the power moves on, so in a ring of fragments the walk ends when it comes back
    // here instead of recursing without end.
    m_reached = true;
    CarryOn(from.get());
}

// Runs after the whole spread. Reached but not yet powered fires the "on" event; reached and
// powered in two passes running fires nothing. The actions are fired before m_powered is stored.
void CCircuitFragment::UpdatePowerEvents() {
    if (m_reached != m_powered)
        FireEventActions(m_reached ? "OnPowerTurnedOn" : "OnPowerTurnedOff");
    m_powered = m_reached;
}

void CCircuitFragment::OnLoaded() {
    CMinigameObject::OnLoaded();
    // With m_powered already true, the first pass finds no change on a source and fires no "on"
    // event for it.
    if (m_powerSource)
        m_powered = true;
}

// --- connectors ----------------------------------------------------------------------------------

CCircuitConnector::CCircuitConnector() = default;

CCircuitConnector::~CCircuitConnector() = default;

bool CCircuitConnector::IsOpen(EPieceSide side) const {
    return IsOpenToward(SPieceOpenings{m_flowUp, m_flowDown, m_flowLeft, m_flowRight}, m_rotationState, side);
}

// The side is a side of the board, not of the turned piece: m_up stays the fragment above through
// every turn, and only the openings move round.
std::shared_ptr<CCircuitFragment> CCircuitConnector::LiveSide(EPieceSide side) const {
    if (!IsOpen(side))
        return nullptr;
    switch (side) {
    case kSideUp:
        return m_up.lock();
    case kSideDown:
        return m_down.lock();
    case kSideLeft:
        return m_left.lock();
    case kSideRight:
        return m_right.lock();
    }
    return nullptr;
}

bool CCircuitConnector::IsConnectedTo(std::shared_ptr<CCircuitFragment> fragment) const {
    // A closed or unlinked side yields null from LiveSide, so a null fragment would otherwise
    // compare equal to it and count as connected.
    if (!fragment)
        return false;
    for (EPieceSide side : CMF::kSideOrder)
        if (LiveSide(side) == fragment)
            return true;
    return false;
}

// A connector keeps no mark of its own. Entered from the left with up and right open as well, it
// feeds both of those fragments, and the marks on the fragments stop repeated visits.
void CCircuitConnector::PropagatePower(std::shared_ptr<CCircuitFragment> from) {
    const std::shared_ptr<CCircuitConnector> self = SceneCast<CCircuitConnector>(GetSelfObject());
    for (EPieceSide side : CMF::kSideOrder) {
        std::shared_ptr<CCircuitFragment> to = LiveSide(side);
        if (to && to != from)
            to->PropagatePower(self);
    }
}

void CCircuitConnector::StartRotation() { m_turn.Start(*this, m_rotationState, m_initialRotation); }

void CCircuitConnector::TurnToSolution() {
    m_turn.StartTo(*this, m_rotationState, m_rotationsToSolve, m_initialRotation);
}

// Power is worked out again only when a turn ends; while the piece is moving, the fragments keep
// the state of the last pass.
void CCircuitConnector::TurnEnded() {
    if (std::shared_ptr<CCircuitMinigame> owner = GetMinigame())
        owner->UpdatePower();
}

bool CCircuitConnector::IsAnimating(float& remaining) {
    if (m_turn.IsTurning())
        return true;
    return CMinigameObject::IsAnimating(remaining);
}

void CCircuitConnector::FinishAnimations() {
    CMinigameObject::FinishAnimations();
    // A turn cut short still has to report its end, or the power would stay as it was before the
    // turn.
    if (m_turn.FinishNow(*this))
        TurnEnded();
}

void CCircuitConnector::Update(float timeStep) {
    CMinigameObject::Update(timeStep);
    if (std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this); renderer && IsVisibleInHierarchy()) {
        // Draws a line for each linked side, open or closed, so the wiring shows whatever the
        // rotation.
        for (const reference_ptr<CCircuitFragment>* side : {&m_up, &m_right, &m_down, &m_left})
            if (std::shared_ptr<CCircuitFragment> fragment = side->lock())
                renderer->AddDebugLine(GetPosition(), fragment->GetPosition(), CMF::kLineColour);
    }
    if (m_turn.Advance(*this, timeStep, kTurnTime))
        TurnEnded();
}

void CCircuitConnector::OnLoaded() {
    CMinigameObject::OnLoaded();
    // A saved rotation that fails the range check falls back to 0, the openings as authored.
    if (!SavedIndexWithin(m_rotationState, 4, GetName(), "rotation_state"))
        m_rotationState = 0;
    // Gives each fragment its way back to this connector. A fragment linked on two sides lists it
    // twice, which does no more than repeat a visit that the marks cut short.
    const std::shared_ptr<CCircuitConnector> self = SceneCast<CCircuitConnector>(GetSelfObject());
    for (const reference_ptr<CCircuitFragment>* side : {&m_up, &m_right, &m_down, &m_left})
        if (std::shared_ptr<CCircuitFragment> fragment = side->lock())
            fragment->AddConnector(self);
}

void CCircuitConnector::OnMouseClick(int32_t kind, const vec2& position) {
    CMinigameObject::OnMouseClick(kind, position);
    std::shared_ptr<CCircuitMinigame> owner = GetMinigame();
    // The second test turns clicks away while the piece is still turning.
    if (PassesPieceClickGate(owner.get(), kind, SPieceClickTests{true, !m_turn.IsTurning()}))
        StartRotation();
}

// --- the mini-game -------------------------------------------------------------------------------

CCircuitMinigame::CCircuitMinigame() = default;

CCircuitMinigame::~CCircuitMinigame() = default;

void CCircuitMinigame::CollectConnectors(const std::shared_ptr<IHierarchyObject>& from) {
    CollectSubtreeOfClass<CCircuitConnector>(from, m_connectors);
}

void CCircuitMinigame::CollectFragments(const std::shared_ptr<IHierarchyObject>& from) {
    CollectSubtreeOfClass<CCircuitFragment>(from, m_fragments);
}

void CCircuitMinigame::SetUpGame() {
    // Emptied first because a repeated set-up would otherwise add the same sources again.
    m_connectors.clear();
    m_fragments.clear();
    m_sources.clear();
    const std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    CollectConnectors(self);
    CollectFragments(self);
    for (const auto& fragment : m_fragments)
        if (fragment->m_powerSource)
            m_sources.push_back(fragment);
}

// The order matters: old marks are cleared, every source spreads, and only then are changes
// committed. A fragment that loses one source but gains another in the same turn is therefore
// reached at commit time and fires neither event.
void CCircuitMinigame::UpdatePower() {
    for (const auto& fragment : m_fragments)
        if (!fragment->m_powerSource)
            fragment->SetReached(false);
    for (const auto& source : m_sources)
        source->StartPropagation();
    for (const auto& fragment : m_fragments)
        fragment->UpdatePowerEvents();
    // Has to follow the commit, since IsPowered() reads m_powered and not the marks of this pass.
    CheckIfFinished();
    // A skip whose solution turns have all ended without powering the
    // targets would never end: it finishes as they come to rest.
    if (m_solving && !m_finish.IsPending() &&
        std::none_of(m_connectors.begin(), m_connectors.end(), [](const auto& c) { return c->IsTurning(); })) {
        // Dropped so that a later pass does not solve the board a second time.
        m_solving = false;
        CBaseMinigame::Solve();
    }
}

void CCircuitMinigame::CheckIfFinished() {
    // A finish already announced keeps its time.
    if (m_finish.IsPending())
        return;
    for (const reference_ptr<CCircuitFragment>* target : {&m_target1, &m_target2, &m_target3}) {
        std::shared_ptr<CCircuitFragment> fragment = target->lock();
        // An unset target counts as unpowered, so all three fields must resolve before the board
        // can finish this way.
        if (!fragment || !fragment->IsPowered())
            return;
    }
    // The finish is armed here and carried out by Update or FinishAnimations. Input goes off at
    // once, so no new click starts a turn during the delay.
    m_finish.Arm();
    for (const auto& connector : m_connectors)
        connector->SetNoInput(true);
}

bool CCircuitMinigame::IsAnimating(float& remaining) {
    if (m_finish.IsPending())
        return true;
    return CBaseMinigame::IsAnimating(remaining);
}

void CCircuitMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    // A finish still waiting is carried out now, without the rest of its delay.
    if (m_finish.TakeNow())
        CBaseMinigame::Finish();
}

void CCircuitMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (m_finish.Advance(timeStep, kFinishDelay))
        CBaseMinigame::Finish();
}

void CCircuitMinigame::DetachFromHierarchy() {
    CBaseMinigame::DetachFromHierarchy();
    // These lists own their pieces through shared pointers; clearing them lets go of the pieces on
    // detaching.
    m_fragments.clear();
    m_sources.clear();
    m_connectors.clear();
}

// A first pass without any turn, so fragments already joined to a source light up at the start.
void CCircuitMinigame::StartGame() { UpdatePower(); }

void CCircuitMinigame::Solve() {
    m_solving = true;
    for (const auto& connector : m_connectors)
        connector->TurnToSolution();
    // Without connectors no turn will ever end to call UpdatePower, so it is called here. With
    // none turning, that call either arms the finish or solves at once.
    if (m_connectors.empty())
        UpdatePower();
}

} // namespace Orvex
