/*
 * Drives one place on the game map: which picture it shows, whether the player may go there, its
 * two icons, and its hover and touch behaviour. Loading finds the owning map among the ancestors
 * and copies the shared icon settings from it. Entering resolves the project entry to its scene
 * root, hooks the root's enter and leave triggers and gathers the scene's switchers, which decide
 * which neighbours can be revealed. Mouse and touch handlers only set a zoom rate, and Update
 * turns that rate into scale and opacity frame by frame. Clicks are handed to the map, which
 * decides what travelling means.
 */
#include "game/objects/GameMapLocation.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/hints/IHintSystem.h"
#include "game/objects/GameMap.h"
#include "game/objects/IHUD.h"
#include "game/project/Project.h"
#include "game/project/ProjectParts.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyRoot.h"
#include "scene/scenarios/HierarchySwitcher.h"

namespace Orvex {

namespace GameMapLocationFile {
namespace {

// Used both to register the methods and to connect the triggers in OnEnter, so the two sides
// cannot drift apart in spelling.
const char* const kOnEnterLocation = "OnEnterLocation";
const char* const kOnLeaveLocation = "OnLeaveLocation";
// Holds only until OnLoaded finds a map and applies that map's own icon sizes.
constexpr float kDefaultIconSize = 100.0f;
constexpr int32_t kNormalBlend = 1;
constexpr int32_t kAdditiveBlend = 2;

std::shared_ptr<ICursor> CursorService() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

// A null item or one that is not an image is skipped, so callers need not check what
// CreateGfxImage gave them.
void SetImage(const std::shared_ptr<IGfxObject2D>& item, const std::string& name) {
    if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(item))
        image->SetImage(name);
}

void SetSize(const std::shared_ptr<IGfxObject2D>& item, const vec2& size) {
    if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(item))
        image->SetSize(size.x, size.y);
}

// Answers a zero size for a missing or non-image item; OnTransformChanged would then put the
// item's corner, not its centre, on the point.
vec2 ItemSize(const std::shared_ptr<IGfxObject2D>& item) {
    auto image = std::dynamic_pointer_cast<IGfxImage2D>(item);
    return image ? vec2{image->GetWidth(), image->GetHeight()} : vec2{};
}

// Whether the root of the object's hierarchy is shown: a root that has a
// visible flag answers by it, any other root counts as shown.
bool IsOwnHierarchyVisible(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    // Without a hierarchy or a root the object counts as hidden, so OnEnter stops before it
    // resolves the scene.
    if (!root)
        return false;
    auto visible = RttiCast<CVisibleObject>(root);
    return !visible || visible->IsVisibleFlagSet();
}

// Scaling by s about the centre of a width x height rectangle.
Matrix4 ScaleAboutCentre(float width, float height, const vec2& s) {
    // The factors apply from left to right: move the centre to the origin, scale, move back. With
    // width 100 and s.x 1.2 the left edge goes 0, -50, -60, -10 and the right edge ends at 110, so
    // the growth is equal on both sides.
    const Matrix4 toCentre = Matrix4::Translation(-width * 0.5f, -height * 0.5f, 0.0f);
    const Matrix4 scale = Matrix4::Scale(s.x, s.y, 1.0f);
    const Matrix4 back = Matrix4::Translation(width * 0.5f, height * 0.5f, 0.0f);
    return toCentre * scale * back;
}

} // namespace
} // namespace GameMapLocationFile

using namespace GameMapLocationFile;

ORVEX_REGISTER_CLASS(CGameMapLocation, 0) {
    using C = CGameMapLocation;
    b.Field("Normal Texture", &C::m_normalTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Over Texture", &C::m_overTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Grey Texture", &C::m_greyTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Locked Texture", &C::m_lockedTexture).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Context String", &C::m_contextString).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Action Available Offset", &C::m_actionAvailableOffset);
    b.Field("You Are Here Offset", &C::m_youAreHereOffset);
    b.Field("Location Reference", &C::m_locationReference);
    b.Field("Additive Over", &C::m_additiveOver);
    b.Field("Has Background", &C::m_hasBackground);
    b.Field("Linked Widgets", &C::m_linkedWidgets);
    // From here on the fields hold state that the code below changes during play, while those
    // above are authored values; of these only the four textures are written, when the first load
    // fills in empty ones.
    b.Field("Saved Scale", &C::m_savedScale).Flags(FIELDFLAG_MARKED);
    b.Field("Location Root", &C::m_locationRoot).Flags(FIELDFLAG_MARKED);
    b.Field("Reachable", &C::m_reachable).Flags(FIELDFLAG_MARKED);
    b.Field("Visited", &C::m_visited).Flags(FIELDFLAG_MARKED);
    b.Field("Revealed", &C::m_revealed).Flags(FIELDFLAG_MARKED);
    b.Field("First Load", &C::m_firstLoad).Flags(FIELDFLAG_MARKED);
    b.Method(kOnEnterLocation, &C::OnEnterLocation, 1);
    b.Method(kOnLeaveLocation, &C::OnLeaveLocation, 1);
    b.Event("Events", "OnLocationClicked");
    b.Event("Events", "OnLocationZoomed");
    b.Event("Events", "OnLocationUnzoomed");
}

CGameMapLocation::CGameMapLocation() = default;

CGameMapLocation::~CGameMapLocation() = default;

// An object outside any hierarchy counts as not being edited.
bool CGameMapLocation::IsEditing() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::shared_ptr<CHierarchyRoot> CGameMapLocation::GetLocationRoot() const { return m_locationRoot.lock(); }

std::shared_ptr<CProject_Location> CGameMapLocation::GetLocationReference() const { return m_locationReference.lock(); }

// --- state and look ------------------------------------------------------------------------------

void CGameMapLocation::UpdateLook() {
    // Being locked or unreachable outranks having been visited: a visited location that is no
    // longer reachable shows the locked picture. An unlocked, reachable one shows the normal
    // picture once visited and the grey one before.
    SetVisible(m_revealed);
    SetTexture((m_locked || !m_reachable) ? m_lockedTexture : (m_visited ? m_normalTexture : m_greyTexture));
}

// Leaves m_reachable alone, so a location that is revealed but not reachable appears with the
// locked picture.
void CGameMapLocation::Reveal() {
    m_revealed = true;
    SetVisible(true);
    UpdateLook();
}

// Takes away reachability along with the reveal but keeps m_visited, so the visit is remembered if
// the location is revealed again.
void CGameMapLocation::Conceal() {
    m_reachable = false;
    m_revealed = false;
    SetVisible(false);
    UpdateLook();
}

// Sets the same three flags as OnEnterLocation, but neither makes this the map's current location
// nor shows the linked widgets.
void CGameMapLocation::Visit() {
    m_revealed = true;
    m_visited = true;
    m_reachable = true;
    SetVisible(true);
    UpdateLook();
}

// --- neighbours and switchers ----------------------------------------------------------------------

void CGameMapLocation::CollectSwitchers() {
    // Rebuilt from nothing on each call, since both OnLoaded and OnEnter call this and would
    // otherwise add duplicates. Without a scene root the list stays empty and FindSwitcherTo finds
    // nothing.
    m_switchers.clear();
    std::shared_ptr<CHierarchyRoot> root = GetLocationRoot();
    if (!root)
        return;
    std::shared_ptr<IHierarchyObjectCollection> found = root->CollectChildren(CHierarchySwitcher::GetStaticTypeInfo());
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (std::shared_ptr<CHierarchySwitcher> switcher = RttiCast<CHierarchySwitcher>(found->GetAt(i)))
            m_switchers.push_back(switcher);
}

// Matches by project entry, so a location without a resolved reference is never found. Readiness
// is asked at the time of the call, so the answer can change during play without the list being
// collected again.
std::shared_ptr<CHierarchySwitcher> CGameMapLocation::FindSwitcherTo(const CGameMapLocation& other) const {
    std::shared_ptr<CProject_Location> target = other.GetLocationReference();
    if (!target)
        return nullptr;
    for (const std::weak_ptr<CHierarchySwitcher>& weak : m_switchers) {
        // The list does not keep switchers alive; one that has been destroyed is passed over.
        std::shared_ptr<CHierarchySwitcher> switcher = weak.lock();
        if (switcher && switcher->IsReady() && switcher->GetTarget() == target)
            return switcher;
    }
    return nullptr;
}

void CGameMapLocation::AddNeighbourIfLinked(const std::shared_ptr<CGameMapLocation>& other) {
    if (other && FindSwitcherTo(*other))
        m_neighbours.push_back(other);
}

// Walks every connector that touches this location and opens the far end. In both directions the
// switcher must be in this location's own scene: for a two-way connector from A to B, a call on B
// reveals A only if A is unlocked and B's scene has a ready switcher to A.
void CGameMapLocation::RevealNeighbours(const std::vector<std::shared_ptr<CGameMapConnector>>& connectors) {
    m_neighbours.clear();
    for (const std::shared_ptr<CGameMapConnector>& connector : connectors) {
        // Tests the lock alone and not IsActive, which also wants both ends revealed; revealing
        // the far end is the purpose here, so that test would block it.
        if (connector->IsLocked())
            continue;
        std::shared_ptr<CGameMapLocation> start = connector->GetStart();
        std::shared_ptr<CGameMapLocation> end = connector->GetEnd();
        if (start.get() == this && end && !end->IsLocked() && FindSwitcherTo(*end)) {
            end->Reveal();
            end->m_reachable = true;
        }
        // A one-way connector is followed only from its start, so its end never reveals the start.
        if (!connector->m_oneWay && end.get() == this && start && !start->IsLocked() && FindSwitcherTo(*start)) {
            start->Reveal();
            start->m_reachable = true;
        }
    }
}

void CGameMapLocation::UpdateHasActions() {
    std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance();
    // Without a hint system the last known m_actionsLeft and the icon stay as they are.
    if (!hints)
        return;
    // The guard is process-wide and has to be set again below; a return added between the two
    // calls would leave it clear for every map.
    SetMapProbeGuard(false);
    std::shared_ptr<CHierarchyRoot> root = GetLocationRoot();
    std::shared_ptr<IHierarchy> scene = root ? root->GetHierarchy() : nullptr;
    m_actionsLeft = scene && hints->HasHintTargetsIn(scene);
    // An unvisited location shows no icon even if its scene has something to do; m_actionsLeft
    // still records the answer for later refreshes.
    SetIconVisible(m_actionIcon, m_actionsLeft && IsVisibleInHierarchy() && m_visited);
    SetMapProbeGuard(true);
}

// --- entering -------------------------------------------------------------------------------------

void CGameMapLocation::OnEnter() {
    CPanel::OnEnter();
    // While the scene holding the map is hidden, only the actions are refreshed, using the scene
    // root remembered from an earlier entry.
    if (!IsOwnHierarchyVisible(*this)) {
        UpdateHasActions();
        return;
    }
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<CProject_Location> entry = GetLocationReference();
    std::shared_ptr<CHierarchy> scene = project && entry ? project->GetHierarchyForEntry(entry) : nullptr;
    if (!scene)
        return;
    std::shared_ptr<CHierarchyRoot> root = RttiCast<CHierarchyRoot>(scene->GetRoot());
    if (!root) {
        // A scene whose root is of another type must not leave an older root behind, as the
        // switchers and the hint query both rely on it.
        m_locationRoot = reference_ptr<CHierarchyRoot>();
        return;
    }
    m_locationRoot = root;
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    // Once only: the map's scene is entered again and again.
    root->ConnectTriggerOnce(kOnEnterLocation, self, kOnEnterLocation);
    root->ConnectTriggerOnce(kOnLeaveLocation, self, kOnLeaveLocation);
    // Has to follow the assignment of m_locationRoot, which it reads.
    CollectSwitchers();
    std::shared_ptr<IHierarchy> own = GetHierarchy();
    // When the map lies inside the very scene this location stands for, the entry is handled here
    // directly instead of through the root's trigger.
    if (own && own->GetRoot() == root)
        OnEnterLocation();
    // Comes last because it needs both the scene root and the m_visited flag that the direct entry
    // may just have set.
    UpdateHasActions();
}

void CGameMapLocation::OnEnterLocation() {
    // Entering proves the location reachable, whatever the map had computed. The lock is not
    // touched, so a locked location still shows the locked picture.
    m_visited = true;
    m_reachable = true;
    m_revealed = true;
    SetVisible(true);
    UpdateLook();
    for (const reference_ptr<CWidget>& reference : m_linkedWidgets)
        if (std::shared_ptr<CWidget> widget = reference.lock())
            widget->SetVisible(true);
    std::shared_ptr<CGameMap> map = GetMap();
    // The map is told before the icon is refreshed, because the icon depends on m_current, which
    // this method does not set itself.
    if (map)
        map->SetCurrentLocation(std::static_pointer_cast<CGameMapLocation>(GetSelfObject()));
    SetIconVisible(m_youAreHereIcon, m_current && IsVisibleInHierarchy());
}

// Leaving does not change m_current here, so the icon stays on a location that is still the
// current one.
void CGameMapLocation::OnLeaveLocation() { SetIconVisible(m_youAreHereIcon, m_current && IsVisibleInHierarchy()); }

void CGameMapLocation::DetachFromHierarchy() {
    CPanel::DetachFromHierarchy();
    m_neighbours.clear();
    m_switchers.clear();
}

// --- creation and loading ------------------------------------------------------------------------------

void CGameMapLocation::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    // Only a newly made location gets a centred pivot; a loaded one keeps the pivot it was saved
    // with.
    if (!loadedFromFile)
        SetPivotInCenter(true);
    // Iterates over the addresses of the members so that each created image is stored in the
    // location itself.
    for (std::shared_ptr<IGfxObject2D>* item : {&m_youAreHereIcon, &m_actionIcon, &m_overImage}) {
        *item = CreateGfxImage();
        if (!*item)
            continue;
        SetImage(*item, std::string());
        (*item)->SetBlendMode(kNormalBlend);
        (*item)->SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
        SetSize(*item, vec2{kDefaultIconSize, kDefaultIconSize});
    }
    SetIconVisible(m_youAreHereIcon, m_current);
    SetIconVisible(m_actionIcon, m_actionsLeft);
    SetIconVisible(m_overImage, m_actionsLeft);
}

void CGameMapLocation::OnLoaded() {
    CPanel::OnLoaded();
    std::shared_ptr<CGameMap> map;
    // Climbs to the nearest map above, so connectors, panels or groups may lie between the map and
    // its locations.
    for (std::shared_ptr<IHierarchyObject> parent = GetParent(); parent && !map; parent = parent->GetParent())
        map = RttiCast<CGameMap>(parent);
    m_map = map;
    // Returns before m_firstLoad is cleared, so the one-time setup below waits for a load that
    // does find a map.
    if (!map)
        return;
    // Runs once and never in the editor. UpdateLook later replaces the panel's texture, so only
    // now does GetTextureName still give the authored picture to use for the empty entries, and
    // they must be filled before UpdateLook chooses among them.
    if (m_firstLoad && !IsEditing()) {
        m_savedScale = GetScale();
        for (std::string* texture : {&m_normalTexture, &m_greyTexture, &m_overTexture, &m_lockedTexture})
            if (texture->empty())
                *texture = GetTextureName();
        m_firstLoad = false;
        Hide();
        UpdateLook();
    }
    // Read after the first-load block, which may change the visibility.
    const bool visible = IsVisibleInHierarchy();
    // The map's offset shifts the icon on all its locations and the location's own offset corrects
    // it: (10, 5) on the map and (3, -2) here give (13, 3).
    m_youAreHerePoint =
        vec2{m_youAreHereOffset.x + map->m_youAreHereOffset.x, m_youAreHereOffset.y + map->m_youAreHereOffset.y};
    SetImage(m_youAreHereIcon, map->m_youAreHereTexture);
    SetSize(m_youAreHereIcon, map->m_youAreHereSize);
    SetIconVisible(m_youAreHereIcon, m_current && visible);
    m_actionPoint = vec2{map->m_actionAvailableOffset.x + m_actionAvailableOffset.x,
                         map->m_actionAvailableOffset.y + m_actionAvailableOffset.y};
    SetImage(m_actionIcon, map->m_actionAvailableTexture);
    SetSize(m_actionIcon, map->m_actionAvailableSize);
    SetIconVisible(m_actionIcon, m_actionsLeft && visible);
    // Called by hand once points and sizes are known, since the icons are centred from both;
    // moving this above them would place the icons by old values.
    OnTransformChanged();
    SetImage(m_overImage, m_overTexture);
    SetSize(m_overImage, vec2{GetWidth(), GetHeight()});
    if (m_overImage) {
        // Fully transparent at first; the over picture is visible as an object but appears only as
        // the zoom level rises.
        m_overImage->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
        m_overImage->SetBlendMode(m_additiveOver ? kAdditiveBlend : kNormalBlend);
    }
    SetIconVisible(m_overImage, visible);
    CollectSwitchers();
}

// --- pictures ------------------------------------------------------------------------------------------

void CGameMapLocation::SetIconVisible(const std::shared_ptr<IGfxObject2D>& icon, bool visible) {
    if (icon)
        icon->SetVisible(visible);
}

void CGameMapLocation::RefreshIconVisibility() {
    const bool visible = IsVisibleInHierarchy();
    SetIconVisible(m_youAreHereIcon, m_current && visible);
    SetIconVisible(m_actionIcon, m_actionsLeft && visible && m_visited);
    // The over picture follows plain visibility because its opacity, not this flag, expresses the
    // zoom.
    SetIconVisible(m_overImage, visible);
}

void CGameMapLocation::UpdateGfxVisibility() {
    CPanel::UpdateGfxVisibility();
    RefreshIconVisibility();
}

void CGameMapLocation::OnTransformChanged() {
    CPanel::OnTransformChanged();
    const vec2 scale = GetScale();
    const vec2 pivot = GetPivot();
    // The inverse of the location's scale keeps the icons at their own size: a location scaled to
    // 0.5 gives its icons 2. A zero scale falls back to 1 to avoid dividing by zero.
    const float sx = scale.x != 0.0f ? 1.0f / scale.x : 1.0f;
    const float sy = scale.y != 0.0f ? 1.0f / scale.y : 1.0f;
    const auto place = [&](const std::shared_ptr<IGfxObject2D>& icon, const vec2& point) {
        if (!icon)
            return;
        const vec2 size = ItemSize(icon);
        // Centres the icon on the point before scaling: a 40 by 40 icon at (13, 3) starts from
        // (-7, -17). The pivot is added last, so the point is measured from the pivot.
        const Matrix4 transform = Matrix4::Translation(point.x - size.x * 0.5f, point.y - size.y * 0.5f, 0.0f) *
                                  Matrix4::Scale(sx, sy, 1.0f) * Matrix4::Translation(pivot.x, pivot.y, 0.0f);
        icon->SetTransform(&transform);
    };
    place(m_youAreHereIcon, m_youAreHerePoint);
    place(m_actionIcon, m_actionPoint);
}

void CGameMapLocation::PushColorToGfx() {
    CPanel::PushColorToGfx();
    if (!m_overImage)
        return;
    color tint = GetColor();
    // The zoom level scales the location's own alpha: 0.8 at half zoom gives 0.4, and 0 keeps the
    // over picture invisible.
    tint.a *= m_zoomLevel;
    m_overImage->SetColor(tint);
}

void CGameMapLocation::RefreshGraphics() {
    CPanel::RefreshGraphics();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
    if (!renderer)
        return;
    if (m_hasBackground)
        if (auto image = std::dynamic_pointer_cast<IGfxObject2D>(GetImage()))
            image->SetOrder(renderer->NextDrawOrder());
    // The sequence of this list is the stacking order: over picture, then the player's icon, then
    // the action icon. Each takes the next number from the renderer, so reordering the list
    // reorders the drawing.
    for (const std::shared_ptr<IGfxObject2D>& item : {m_overImage, m_youAreHereIcon, m_actionIcon})
        if (item)
            item->SetOrder(renderer->NextDrawOrder());
}

// --- zoom ------------------------------------------------------------------------------------------------

float CGameMapLocation::ZoomRate(const CGameMap& map) const {
    // Converts a fade time into levels per unit of time: 0.25 gives 4. A time of exactly 0 uses a
    // fixed rate rather than dividing by zero.
    return map.m_mouseOverFadeTime == 0.0f ? kInstantZoomRate : 1.0f / map.m_mouseOverFadeTime;
}

void CGameMapLocation::Zoom() {
    if (std::shared_ptr<CGameMap> map = GetMap()) {
        // Only a reachable location grows and changes the cursor; the hover text below appears for
        // an unreachable one too.
        if (m_reachable) {
            m_zoomRate = ZoomRate(*map);
            if (std::shared_ptr<ICursor> cursor = CursorService())
                cursor->SetTypedCursor(CGameMap::kCursorPriority, map->m_mapCursorType);
        }
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance()) {
            hud->SetHoveredObject(GetSelfObject());
            hud->ShowHoverText(m_contextString, color{1.0f, 1.0f, 1.0f, 1.0f}, std::string());
        }
    }
    FireEventActions("OnLocationZoomed");
}

void CGameMapLocation::Unzoom() {
    std::shared_ptr<CGameMap> map = GetMap();
    if (map && m_reachable) {
        // At level 0 this is harmless: the next Update falls below 0, is clamped back to 0 and
        // stops.
        m_zoomRate = -ZoomRate(*map);
        if (std::shared_ptr<ICursor> cursor = CursorService())
            cursor->SetNamedCursor(CGameMap::kCursorPriority, std::string());
    }
    // Outside the map test, so the hover text is cleared even when the map is gone or the location
    // is not reachable.
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance()) {
        hud->HideHoverText();
        hud->SetHoveredObject(nullptr);
    }
    FireEventActions("OnLocationUnzoomed");
}

void CGameMapLocation::ApplyZoomScale() {
    std::shared_ptr<CGameMap> map = GetMap();
    if (!map)
        return;
    // Goes evenly from 1 to the map's end scale: with 1.2 and level 0.5 the factor is 1.1.
    const vec2 s{1.0f + (map->m_mouseOverEndScale.x - 1.0f) * m_zoomLevel,
                 1.0f + (map->m_mouseOverEndScale.y - 1.0f) * m_zoomLevel};
    const Matrix4 transform = ScaleAboutCentre(GetWidth(), GetHeight(), s);
    if (auto image = std::dynamic_pointer_cast<IGfxObject2D>(GetImage()))
        image->SetTransform(&transform);
    if (m_overImage) {
        m_overImage->SetTransform(&transform);
        m_overImage->SetColor(color{1.0f, 1.0f, 1.0f, m_zoomLevel});
    }
}

void CGameMapLocation::Update(float timeStep) {
    CPanel::Update(timeStep);
    // A rate of 0 means no zoom is running, so resting locations do no work.
    if (!GetMap() || m_zoomRate == 0.0f)
        return;
    m_zoomLevel += timeStep * m_zoomRate;
    // The sign is tested with the limit because each fade starts at the other's end; without it a
    // zoom in from 0 would stop at once. At rate 4 and steps of 0.1 the level goes 0.4, 0.8, then
    // 1.2, held at 1.
    if (m_zoomRate > 0.0f && m_zoomLevel >= 1.0f) {
        m_zoomLevel = 1.0f;
        m_zoomRate = 0.0f;
    } else if (m_zoomRate < 0.0f && m_zoomLevel <= 0.0f) {
        m_zoomLevel = 0.0f;
        m_zoomRate = 0.0f;
    }
    // Applied after the clamp, so the last step lands exactly on the end scale.
    ApplyZoomScale();
}

// --- input -------------------------------------------------------------------------------------------------

void CGameMapLocation::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    // Unvisited locations give no hover response at all, not even their text.
    if (m_visited && m_revealed)
        Zoom();
}

void CGameMapLocation::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    if (m_visited && m_revealed)
        Unzoom();
}

void CGameMapLocation::OnMouseClick(int32_t kind, const vec2& position) {
    CPanel::OnMouseClick(kind, position);
    std::shared_ptr<CGameMap> map = GetMap();
    if (!map)
        return;
    // Touch has no hover, so the first tap zooms as a preview and ends here, and the second tap
    // unzooms and goes on to the click. The travel-button mode skips this, so one tap is enough
    // there.
    if (kind == CLICK_TOUCH && map->m_clickActionType != CGameMap::kClickAimTravelButton) {
        if (m_unzoomed) {
            Zoom();
            m_unzoomed = false;
            return;
        }
        Unzoom();
        m_unzoomed = true;
    }
    if (m_reachable && m_visited) {
        map->OnLocationClicked(std::static_pointer_cast<CGameMapLocation>(GetSelfObject()));
        // Reset so that the next touch starts with a preview again.
        m_unzoomed = true;
    }
}

void CGameMapLocation::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CPanel::RegisterGestureKinds(kinds);
    // Added to the panel's own kinds, so that touches elsewhere can end a preview.
    kinds.insert(GESTURE_FIRST_TOUCH);
}

void CGameMapLocation::OnInputGestureRecognized(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) {
    // A touch on this location itself is left to OnMouseClick; ending the preview here would turn
    // its second tap into another first one.
    if (gesture.kind != GESTURE_FIRST_TOUCH || widget.get() == this)
        return;
    // Limits Unzoom to a location that is being previewed, because it also clears the shared hover
    // text and fires the unzoom event.
    if (!m_unzoomed) {
        Unzoom();
        m_unzoomed = true;
    }
}

} // namespace Orvex
