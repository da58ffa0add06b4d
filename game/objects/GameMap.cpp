/*
 * Runs a travel map: it gathers the locations and connectors below it when loaded, works out which
 * locations can be reached from the current one, and answers clicks and hint requests from that
 * state. Connectors act as the edges of a graph and count only with both ends revealed and
 * unlocked, so revealing comes before the reachability pass and the action probes come after it.
 * Showing and hiding set a progress rate that Update turns into progress for the controller.
 * Lookups from other layers arrive through a finder installed during static initialisation.
 */
#include "game/objects/GameMap.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/hints/IHintSystem.h"
#include "game/objects/GameMapLocation.h"
#include "game/objects/ProgressController.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "graphics/IGfxRenderer.h"
#include "gui/widgets/Widget.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <deque>

namespace Orvex {

namespace GameMapFile {
namespace {

// Integer choice properties of the editor.
constexpr uint32_t kChoiceFieldFlag = 0x40;
// The size an icon gets in the editor when its image cannot be read.
constexpr int32_t kFallbackIconSize = 20;

// While this is cleared, OffersHint answers false for each map, whatever the map's own state.
bool g_mapProbeGuard = true;

// Wraps FindGameMap with the interface as its return type, so that its address can be handed to
// IGameMap::SetFinder.
std::shared_ptr<IGameMap> FindGameMapInterface(const std::shared_ptr<IHierarchy>& hierarchy) {
    return FindGameMap(hierarchy);
}

// The layers below find maps through IGameMap::FindFor.
[[maybe_unused]] const bool s_finderInstalled = (IGameMap::SetFinder(&FindGameMapInterface), true);

std::shared_ptr<CWidgetsInputManager> InputManager() { return CNewInput::GetEngineWidgetsInputManager(); }

vec2 ImageSize(const std::string& name) {
    int32_t width = kFallbackIconSize;
    int32_t height = kFallbackIconSize;
    ILorq* root = GetEngineInterface();
    // An image that cannot be read answers no size (or an empty one).
    if (!root || !root->GetImageSize(name, width, height) || width <= 0 || height <= 0) {
        // Both sides are reset together, because a failed call may have written one of them: an
        // answer of 64 by 0 becomes 20 by 20, not 64 by 20.
        width = kFallbackIconSize;
        height = kFallbackIconSize;
    }
    return vec2{static_cast<float>(width), static_cast<float>(height)};
}

bool IsEditorHierarchyOf(const IHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// The objects of the subtree that are of class T, the top first, then each
// child's subtree in child order.
template <class T>
void CollectPreOrder(const std::shared_ptr<IHierarchyObject>& top, std::vector<std::shared_ptr<T>>& out) {
    if (!top)
        return;
    // A match does not end the descent, so objects of the class nested below another one are
    // collected too.
    if (std::shared_ptr<T> object = RttiCast<T>(top))
        out.push_back(object);
    for (int i = 0; i < top->GetChildCount(); ++i)
        CollectPreOrder(top->GetChild(i), out);
}

} // namespace
} // namespace GameMapFile

using namespace GameMapFile;

bool IsMapProbeGuardSet() { return g_mapProbeGuard; }
void SetMapProbeGuard(bool set) { g_mapProbeGuard = set; }

// --- registration ------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CGameMapConnector, 0) {
    using C = CGameMapConnector;
    b.Field("Start Location", &C::m_start);
    b.Field("End Location", &C::m_end);
    b.Field("One Way Connection", &C::m_oneWay);
    b.Field("First Load", &C::m_firstLoad).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CGameMap, 0) {
    using C = CGameMap;
    b.Field("Action Available Texture", &C::m_actionAvailableTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter());
    b.Field("You Are Here Texture", &C::m_youAreHereTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Map Cursor Type", &C::m_mapCursorType).Flags(kChoiceFieldFlag);
    b.Field("Mouse Over Fade Time", &C::m_mouseOverFadeTime);
    b.Field("Action Available Offset", &C::m_actionAvailableOffset);
    b.Field("You Are Here Offset", &C::m_youAreHereOffset);
    b.Field("Mouse Over End Scale", &C::m_mouseOverEndScale);
    b.Field("Travel Button Reference", &C::m_travelButton);
    b.Field("Travel Switcher Reference", &C::m_travelSwitcher);
    b.Field("Main Switcher Reference", &C::m_mainSwitcher);
    b.Field("Auto Show Connections", &C::m_autoShowConnections);
    b.Field("Hide On Enter", &C::m_hideOnEnter);
    b.Field("Progress Controler", &C::m_progressController);
    b.Field("Progress target", &C::m_progressTarget);
    b.Field("Show Map button", &C::m_showMapButton);
    b.Field("Map Click Action Type", &C::m_clickActionType).Flags(kChoiceFieldFlag);
    b.Field("Travel Method", &C::m_travelMethod).Flags(kChoiceFieldFlag);
    b.Field("Action Available Size", &C::m_actionAvailableSize).Flags(FIELDFLAG_MARKED);
    b.Field("You Are Here Size", &C::m_youAreHereSize).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "Map Hint Action");
    b.Event("Events", "Show End Action");
    b.Event("Events", "Hide End Action");
    b.Method("RefreshMap", &C::RefreshMap);
}

ORVEX_REGISTER_CLASS(CGameMapPointer, 0) { b.Field("Game Map", &CGameMapPointer::m_gameMap); }

// --- connectors ----------------------------------------------------------------------------------

bool CGameMapConnector::IsActive() const {
    if (m_locked)
        return false;
    std::shared_ptr<CGameMapLocation> start = m_start.lock();
    std::shared_ptr<CGameMapLocation> end = m_end.lock();
    // A true answer means that both references resolved. UpdateReachability depends on this when
    // it links the two ends without testing them for null.
    return start && end && start->m_revealed && end->m_revealed && !start->IsLocked() && !end->IsLocked();
}

bool CGameMapConnector::IsActiveBackwards() const { return IsActive() && !m_oneWay; }

void CGameMapConnector::RefreshGraphics() {
    CPanel::RefreshGraphics();
    // The connection line is an aid for the editor; in the running game the connector draws just
    // as a panel.
    if (!IsEditorHierarchyOf(*this))
        return;
    std::shared_ptr<CGameMapLocation> start = m_start.lock();
    std::shared_ptr<CGameMapLocation> end = m_end.lock();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (start && end && renderer)
        renderer->AddDebugLine(start->GetWorldPosition(), end->GetWorldPosition(), color{1.0f, 0.0f, 0.0f, 1.0f});
}

void CGameMapConnector::OnLoaded() {
    CPanel::OnLoaded();
    // With the flag already cleared, a connector keeps the visibility it was loaded with, so one
    // that has been shown is not hidden again.
    if (IsEditorHierarchyOf(*this) || !m_firstLoad)
        return;
    Hide();
    m_firstLoad = false;
}

// --- the map: life cycle ------------------------------------------------------------------------------

CGameMap::~CGameMap() = default;

bool CGameMap::IsEditing() const { return IsEditorHierarchyOf(*this); }

void CGameMap::OnLoaded() {
    CHierarchyObject::OnLoaded();
    // In the editor the icon sizes are measured and the lists stay empty, so the passes over
    // locations and connectors find nothing to do there.
    if (IsEditing()) {
        m_youAreHereSize = ImageSize(m_youAreHereTexture);
        m_actionAvailableSize = ImageSize(m_actionAvailableTexture);
        // A map without a chosen target animates itself; a target that was chosen is kept.
        if (m_progressTarget.IsNull())
            m_progressTarget = GetSelfObject();
        return;
    }
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // The lists are emptied before collecting, since a second load would otherwise enter each
    // location and connector twice.
    m_locations.clear();
    CollectPreOrder(self, m_locations);
    m_connectors.clear();
    CollectPreOrder(self, m_connectors);
}

void CGameMap::DetachFromHierarchy() {
    // The lists hold shared ownership of objects below the map. Dropping them here keeps a
    // detached map from prolonging the life of its locations and connectors; they stay empty until
    // the next load.
    m_locations.clear();
    m_connectors.clear();
    CHierarchyObject::DetachFromHierarchy();
}

void CGameMap::OnEnter() {
    CHierarchyObject::OnEnter();
    // The map listens for first touches only between OnEnter and OnLeave, so the two calls must
    // stay paired.
    if (std::shared_ptr<CWidgetsInputManager> manager = InputManager())
        manager->AddListener(GetSelfObject(), {GESTURE_FIRST_TOUCH});
    // Each entry starts in the hidden state with no animation running, even if the map was left
    // while shown or halfway through a fade.
    m_progress = 0.0f;
    m_progressRate = 0.0f;
    m_shown = false;
    // Without "Hide On Enter" the target keeps its present look although the map counts as hidden,
    // so the next Show still runs.
    if (m_hideOnEnter && m_progressController.lock())
        ApplyProgress(0.0f);
}

void CGameMap::OnLeave() {
    CHierarchyObject::OnLeave();
    if (std::shared_ptr<CWidgetsInputManager> manager = InputManager())
        manager->RemoveListener(GetSelfObject());
}

void CGameMap::OnInputGestureRecognized(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    // A copy: a location's unzoom may run scripts that change the list.
    const std::vector<std::shared_ptr<CGameMapLocation>> locations = m_locations;
    for (const std::shared_ptr<CGameMapLocation>& location : locations)
        location->OnInputGestureRecognized(widget, gesture);
}

// --- showing and hiding ------------------------------------------------------------------------------

void CGameMap::ApplyProgress(float progress) {
    if (std::shared_ptr<CProgressControler> controller = m_progressController.lock())
        controller->SetProgress(progress, m_progressTarget.lock());
}

void CGameMap::Show(bool instant) {
    if (m_shown)
        return;
    std::shared_ptr<CProgressControler> controller = m_progressController.lock();
    const float duration = controller ? controller->GetDuration() : 0.0f;
    // A missing controller gives a duration of zero and therefore takes the immediate path. The
    // end event is fired here because, with the rate at zero, Update returns early and would not
    // fire it.
    if (!controller || duration <= 0.0f || instant) {
        m_progress = 1.0f;
        m_progressRate = 0.0f;
        FireEventActions("Show End Action");
        if (controller)
            controller->SetProgress(1.0f, m_progressTarget.lock());
    } else {
        // The progress is not reset, so showing during a running hide continues from the point
        // reached. A duration of 2 seconds gives a rate of 0.5 per second.
        m_progressRate = 1.0f / duration;
    }
    // The flag turns at the start of the fade and not at its end, so a second Show is ignored
    // during the fade while a Hide is accepted.
    m_shown = true;
    RefreshMap();
}

void CGameMap::Hide(bool instant) {
    if (!m_shown)
        return;
    std::shared_ptr<CProgressControler> controller = m_progressController.lock();
    const float duration = controller ? controller->GetDuration() : 0.0f;
    if (!controller || duration <= 0.0f || instant) {
        m_progress = 0.0f;
        m_progressRate = 0.0f;
        FireEventActions("Hide End Action");
        if (controller)
            controller->SetProgress(0.0f, m_progressTarget.lock());
    } else {
        // The negative rate runs the same progress backwards. With a duration of 2 seconds, a Hide
        // that comes 0.5 seconds into showing starts at 0.25 and needs 0.5 seconds to reach zero.
        m_progressRate = -1.0f / duration;
    }
    m_shown = false;
}

void CGameMap::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    // A rate of zero means that no fade is running, and the controller is then left alone.
    if (m_progressRate == 0.0f)
        return;
    m_progress += timeStep * m_progressRate;
    // The overshoot is clamped and the rate cleared before the event fires. The event thus comes
    // once per fade, and an action that starts a new Show or Hide sets a rate that is not
    // overwritten afterwards.
    if (m_progressRate < 0.0f && m_progress <= 0.0f) {
        m_progress = 0.0f;
        m_progressRate = 0.0f;
        FireEventActions("Hide End Action");
    } else if (m_progressRate > 0.0f && m_progress >= 1.0f) {
        m_progress = 1.0f;
        m_progressRate = 0.0f;
        FireEventActions("Show End Action");
    }
    // The progress is read after the event, so a value changed by an action of that event is the
    // one that reaches the controller.
    ApplyProgress(m_progress);
}

// --- locations and reachability ----------------------------------------------------------------------

void CGameMap::SetCurrentLocation(const std::shared_ptr<CGameMapLocation>& location) {
    // The previous location is cleared before the new one is set, so passing the same location
    // again leaves it current.
    if (std::shared_ptr<CGameMapLocation> previous = m_currentLocation.lock()) {
        previous->SetCurrent(false);
        previous->RefreshIconVisibility();
    }
    if (location) {
        location->SetCurrent(true);
        location->RefreshIconVisibility();
        // Neighbours have to be revealed before the reachability pass below, because a connector
        // with an unrevealed end is not active and would be left out.
        location->RevealNeighbours(m_connectors);
    }
    // An empty location clears the current one; the reachability pass then returns at once and the
    // locations keep their earlier flags.
    m_currentLocation = location;
    UpdateReachability();
}

void CGameMap::UpdateReachability() {
    std::shared_ptr<CGameMapLocation> current = m_currentLocation.lock();
    if (!current)
        return;
    // This mode ignores the connectors. The pass can only take reachability away: a locked
    // location loses it, and one that was not reachable before stays that way.
    if (m_travelMethod == kTravelWithoutConnections) {
        for (const std::shared_ptr<CGameMapLocation>& location : m_locations) {
            location->m_reachable = location->m_reachable && !location->IsLocked();
            location->UpdateLook();
        }
        return;
    }
    // The flags and neighbour lists are rebuilt from nothing, so that a connector that is no
    // longer active leaves no trace of an earlier pass.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations) {
        location->m_reachable = false;
        location->Neighbours().clear();
    }
    for (const std::shared_ptr<CGameMapConnector>& connector : m_connectors) {
        std::shared_ptr<CGameMapLocation> start = connector->GetStart();
        std::shared_ptr<CGameMapLocation> end = connector->GetEnd();
        // A connector that works in both directions links each end to the other, a one-way
        // connector only the start to the end. With one-way connectors from A to B and from B to
        // C, all three are reachable from A, but only C from C.
        if (connector->IsActive())
            start->AddNeighbourIfLinked(end);
        if (connector->IsActiveBackwards())
            end->AddNeighbourIfLinked(start);
    }
    // Searches breadth first from the current location, which is itself marked reachable even if
    // it is locked.
    std::deque<std::shared_ptr<CGameMapLocation>> queue{current};
    while (!queue.empty()) {
        std::shared_ptr<CGameMapLocation> location = queue.front();
        queue.pop_front();
        // The mark is set when a location leaves the queue, so one found over two routes may wait
        // there twice. Marked locations are not queued again, which ends the search on maps with
        // loops.
        location->m_reachable = true;
        for (const std::shared_ptr<CGameMapLocation>& neighbour : location->Neighbours())
            if (!neighbour->m_reachable)
                queue.push_back(neighbour);
    }
    // The looks are updated after the search, when the flags are final. The neighbour lists serve
    // this pass alone, and emptying them also keeps linked locations from holding each other
    // alive.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations) {
        location->UpdateLook();
        location->Neighbours().clear();
    }
}

void CGameMap::RefreshMap() {
    // Copies: the hint probes run scripts that may change the lists.
    const std::vector<std::shared_ptr<CGameMapLocation>> locations = m_locations;
    // Visited locations reveal their neighbours first, since newly revealed ends can turn
    // connectors active for the pass that follows.
    for (const std::shared_ptr<CGameMapLocation>& location : locations)
        if (location->m_visited)
            location->RevealNeighbours(m_connectors);
    UpdateReachability();
    for (const std::shared_ptr<CGameMapLocation>& location : locations) {
        // Probing comes last because it relies on fresh reachability; locations out of reach are
        // not probed and keep their earlier answer.
        if (location->m_reachable)
            location->UpdateHasActions();
    }
}

// --- clicks, fast-forward, hints ----------------------------------------------------------------------

void CGameMap::OnLocationClicked(const std::shared_ptr<CGameMapLocation>& location) {
    if (!location)
        return;
    switch (m_clickActionType) {
    case kClickRunActions:
        // The event belongs to the clicked location, not to the map, so each location can carry
        // its own actions.
        location->FireEventActions("OnLocationClicked");
        break;
    case kClickTravel:
        // With travel method 0 a click neither travels nor aims the travel button; running a
        // location's actions does not depend on the method.
        if (m_travelMethod == 0)
            break;
        if (std::shared_ptr<CHierarchySwitcher> switcher = m_mainSwitcher.lock()) {
            // The switcher is shared by all locations, so the target has to be set before each
            // switch or it would go to the one used last.
            switcher->SetTarget(location->GetLocationReference());
            switcher->DoSwitchTarget();
        }
        break;
    case kClickAimTravelButton:
        if (m_travelMethod == 0)
            break;
        // This click only aims the switcher and makes no switch. The button is shown after the
        // target is set, and stays as it is when there is no travel switcher.
        if (std::shared_ptr<CHierarchySwitcher> switcher = m_travelSwitcher.lock()) {
            switcher->SetTarget(location->GetLocationReference());
            if (std::shared_ptr<CWidget> button = m_travelButton.lock())
                button->Show();
        }
        break;
    default:
        break;
    }
}

bool CGameMap::IsOwnScene(const CGameMapLocation& location) const {
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CProject_Location> entry = location.GetLocationReference();
    // A location without a project or an entry counts as a foreign scene, so the search for
    // remaining actions does not leave it out.
    if (!project || !entry)
        return false;
    std::shared_ptr<CHierarchy> scene = project->GetHierarchyForEntry(entry);
    // Identity is compared, not the name: the location is the map's own scene when its entry
    // resolves to the very hierarchy the map lives in.
    return scene && scene == GetHierarchy();
}

std::shared_ptr<CGameMapLocation> CGameMap::FindLocationWithActions() const {
    // The first match in load order is returned, so Refresh, OffersHint and PresentHint agree on
    // the location as long as nothing changes between them. The map's own scene is skipped because
    // travelling there would lead nowhere new.
    for (const std::shared_ptr<CGameMapLocation>& location : m_locations)
        if (!IsOwnScene(*location) && location->m_visited && location->HasActionsLeft())
            return location;
    return nullptr;
}

void CGameMap::Refresh() {
    // A hidden map is first shown, with its fade, and nothing else happens; travelling to a
    // location takes another call once the map counts as shown.
    if (!m_shown) {
        Show(false);
        return;
    }
    // Direct travel is limited to the mode without connections and to click actions that travel or
    // aim the travel button. In the other cases a map already shown is left unchanged.
    if (m_travelMethod != kTravelWithoutConnections ||
        (m_clickActionType != kClickTravel && m_clickActionType != kClickAimTravelButton))
        return;
    std::shared_ptr<CHierarchySwitcher> switcher = m_mainSwitcher.lock();
    if (!switcher)
        return;
    // Both click actions use the main switcher here and travel at once, so the travel button plays
    // no part. Without a location that has actions left, no switch is made.
    if (std::shared_ptr<CGameMapLocation> location = FindLocationWithActions()) {
        switcher->SetTarget(location->GetLocationReference());
        switcher->DoSwitchTarget();
    }
}

bool CGameMap::OffersHint() {
    if (!IsMapProbeGuardSet())
        return false;
    // A hidden map offers a hint without looking at its locations, since opening the map is itself
    // the step to point out.
    if (!m_shown)
        return true;
    return FindLocationWithActions() != nullptr;
}

void CGameMap::PresentHint(IHintSystem& hints) {
    if (!m_shown) {
        // The hint for a hidden map is the button that opens it; without that button nothing is
        // pointed at.
        if (std::shared_ptr<CWidget> button = m_showMapButton.lock())
            hints.PointAtTargets({button});
        return;
    }
    // The search is repeated rather than taken over from OffersHint, because actions may have been
    // used up since the offer.
    if (FindLocationWithActions())
        FireEventActions("Map Hint Action");
}

void CGameMap::EnableElements(bool enable, const std::shared_ptr<IHierarchyObject>& element, bool visit) {
    if (std::shared_ptr<CGameMapConnector> connector = RttiCast<CGameMapConnector>(element)) {
        // Disabling hides a connector in any case, while enabling shows it only with "Auto Show
        // Connections" on. The visit argument has no effect on connectors.
        connector->SetVisible(enable && m_autoShowConnections);
        return;
    }
    // A location, or every location below a group object (never its
    // connectors).
    std::vector<std::shared_ptr<CGameMapLocation>> locations;
    // The locations are gathered before the first is changed, so changes made to the tree by a
    // reveal do not disturb the loop. An empty element gives an empty list.
    CollectPreOrder(element, locations);
    for (const std::shared_ptr<CGameMapLocation>& location : locations) {
        if (enable)
            location->Reveal();
        else
            location->Conceal();
        // The visit does not depend on enable: with enable false and visit true a location is
        // concealed and then visited.
        if (visit)
            location->Visit();
    }
}

// --- finding the map ------------------------------------------------------------------------------------

std::shared_ptr<CGameMap> FindGameMap(const std::shared_ptr<IHierarchy>& hierarchy) {
    if (!hierarchy)
        return nullptr;
    std::vector<std::shared_ptr<IHierarchyObject>> pointers =
        hierarchy->CollectObjectsOfType(CGameMapPointer::GetStaticTypeInfo());
    // A pointer object takes precedence over a map in the same hierarchy, which lets a scene use a
    // map kept elsewhere. Only the first pointer counts, and if its reference is empty the result
    // is empty too, without a search for a map.
    if (!pointers.empty()) {
        std::shared_ptr<CGameMapPointer> pointer = RttiCast<CGameMapPointer>(pointers.front());
        return pointer ? pointer->m_gameMap.lock() : nullptr;
    }
    std::vector<std::shared_ptr<IHierarchyObject>> maps =
        hierarchy->CollectObjectsOfType(CGameMap::GetStaticTypeInfo());
    // When a hierarchy holds several maps, the first one collected is used.
    return maps.empty() ? nullptr : RttiCast<CGameMap>(maps.front());
}

} // namespace Orvex
