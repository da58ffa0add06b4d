/*
 * Builds and maintains the neighbour list of a path node and reports when a walker leaves it. The
 * designer's m_successors is the input; m_links is derived from it, first in OnLoaded, which also
 * makes the links two-way, and again in OnPropertyChanged when the successors are edited. Walkers
 * read only m_links, while the editor lines are drawn from m_successors.
 */
#include "minigames/paths/Pathpoint.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/MutualLinks.h"
#include "minigames/framework/PieceMoves.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace PathpointFile {
namespace {

// Filled in by the registration below and used by OnPropertyChanged to recognise a change of the
// successor list without comparing names.
FieldRef s_successorsField;

} // namespace
} // namespace PathpointFile

ORVEX_REGISTER_CLASS(CPathpoint, 0) {
    using C = CPathpoint;
    b.Field("Next pathpoints", &C::m_successors).Ref(PathpointFile::s_successorsField);
    b.Field("Start pathpoint", &C::m_start);
    b.Field("End pathpoint", &C::m_end);
    b.Field("Special pathpoint", &C::m_special);
    b.Field("Checkpoint pathpoint", &C::m_checkpoint);
    b.Field("Blocked", &C::m_blocked);
    b.Field("Progress", &C::m_progress);
    b.Method("Block", &C::Block);
    b.Method("Unblock", &C::Unblock);
    b.Event("Events", "OnPathpointPassed");
    b.Event("Events", "OnPathpointPassedForward");
    b.Event("Events", "OnPathpointPassedBackward");
}

CPathpoint::CPathpoint() = default;

CPathpoint::~CPathpoint() = default;

void CPathpoint::ApplyEditorMarker() {
    SetTexture(kMarkerTexture);
    SetWidth(kMarkerSize);
    SetHeight(kMarkerSize);
    SetPivotInCenter(true);
}

void CPathpoint::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    ApplyEditorMarker();
}

void CPathpoint::OnLoaded() {
    CPanel::OnLoaded();
    for (const reference_ptr<CPathpoint>& successor : m_successors)
        AddLink(successor.lock());
    // The neighbour lists are kept two-way, a self link once.
    SLinkUpkeep<CPathpoint> upkeep;
    // The upkeep is given the derived list, not m_successors, so the back links it adds do not
    // show up among the designer's successors.
    upkeep.links = [](CPathpoint& point) -> std::vector<reference_ptr<CPathpoint>>& { return point.m_links; };
    upkeep.selfLinks = ESelfLink::kKeepOnce;
    KeepLinksMutual(SceneCast<CPathpoint>(GetSelfObject()), upkeep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The marker is only an editing aid; outside the editor the point is hidden but its links
    // remain usable.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        ApplyEditorMarker();
    else
        SetVisible(false);
}

void CPathpoint::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property || !PathpointFile::s_successorsField.Matches(property->GetField()))
        return;
    // The points that still name this one keep their links, first as they
    // came: a load that re-stamps this point's references after the points
    // before it have linked back must not cut those links.
    std::vector<reference_ptr<CPathpoint>> previous = std::move(m_links);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before links are added again.
    m_links.clear();
    for (const reference_ptr<CPathpoint>& link : previous) {
        std::shared_ptr<CPathpoint> point = link.lock();
        // Take a point linked to B, its successor, and to C, which names it. If its successors
        // change to D alone, C is kept, B is dropped unless it names this point too, and D is
        // added below. A self link is skipped here and returns only if the point still names
        // itself.
        if (point && point.get() != this && HoldsLinkTo(point->m_successors, this))
            AddLink(point);
    }
    for (const reference_ptr<CPathpoint>& successor : m_successors)
        AddLink(successor.lock());
}

void CPathpoint::Update(float timeStep) {
    CPanel::Update(timeStep);
    // No renderer means there is no editor overlay to draw on, so the rest is skipped.
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    const vec2 from = GetWorldPosition();
    for (const reference_ptr<CPathpoint>& successor : m_successors)
        if (std::shared_ptr<CPathpoint> next = successor.lock())
            renderer->AddDebugLine(from, next->GetWorldPosition(), color{1.0f, 1.0f, 1.0f, 1.0f});
}

// A valid index can still give null when the neighbour no longer exists, so callers have to check
// the result even inside GetLinkCount.
std::shared_ptr<CPathpoint> CPathpoint::GetLink(int32_t index) const {
    if (index < 0 || index >= GetLinkCount())
        return nullptr;
    return m_links[static_cast<size_t>(index)].lock();
}

void CPathpoint::AddLink(const std::shared_ptr<CPathpoint>& point) { AppendLinkOnce(m_links, point); }

bool CPathpoint::IsLinkedTo(const CPathpoint& point) const { return HoldsLinkTo(m_links, &point); }

// The event with the direction fires before the general one. Going from progress 2 to 5 gives 3
// and counts as forward, 5 to 2 as backward, and equal values as forward. Only this point's own
// blocked flag is tested, not that of the neighbour.
bool CPathpoint::FirePassingEvents(const CPathpoint& next) {
    if (m_blocked)
        return false;
    const float difference = next.GetProgress() - GetProgress();
    FireEventActions(difference >= 0.0f ? "OnPathpointPassedForward" : "OnPathpointPassedBackward");
    FireEventActions("OnPathpointPassed");
    return true;
}

} // namespace Orvex
