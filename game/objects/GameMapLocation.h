// CGameMapLocation: the clickable picture of one game location on the game
// map (GameMap.h).
//
// Its picture shows its state:
//
//   state                    revealed  visited  reachable  locked  picture
//   hidden                   no        any      any        any     none
//   locked                   yes       any      any        yes     "Locked Texture"
//   out of reach             yes       any      no         no      "Locked Texture"
//   reachable, not visited   yes       no       yes        no      "Grey Texture"
//   visited                  yes       yes      yes        no      "Normal Texture"
//
// It carries three extra pictures: the you-are-here icon (while it is the
// map's current location), the action-available icon (while its scene had
// hint targets at the last probe) and an over image that fades in, with a
// scale-up, while the location is zoomed (pointer over it, or a first tap
// on a touch screen). When the map's scene is entered the location binds
// to its location scene's root ("OnEnterLocation", "OnLeaveLocation"), so
// that entering that scene makes it visited, reachable, revealed and
// current. A click on a reachable visited location goes to the map, which
// travels.
//
// The state properties are saved with the map's hierarchy; the current,
// actions-left, unzoomed and locked flags start afresh after loading.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/IGameMap.h"
#include "gui/widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CGameMap;
class CGameMapConnector;
class CHierarchyRoot;
class CHierarchySwitcher;
class CProject_Location;
class IGfxObject2D;

class CGameMapLocation : public CPanel, public IGameMapElement, public IGameMapLocation {
    ORVEX_CLASS(CGameMapLocation, CPanel)
public:
    // The hover zoom rate when the map's fade time is 0.
    static constexpr float kInstantZoomRate = 100000.0f;

    CGameMapLocation();
    ~CGameMapLocation() override;

    // --- scene object ----------------------------------------------------------------
    // The panel's update, then the zoom animation.
    void Update(float timeStep) override;
    // The panel's refresh, then fresh draw orders for the extra pictures.
    void RefreshGraphics() override;
    // Binds to the location's scene when the map's scene is entered.
    void OnEnter() override;
    void DetachFromHierarchy() override;
    // Creates the three extra pictures.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // A first touch elsewhere closes a zoom made by touch.
    void OnInputGestureRecognized(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;
    void UpdateGfxVisibility() override;
    // Centres the icons on their points at their own pixel size.
    void OnTransformChanged() override;
    // The over image takes the location's colour, its alpha times the zoom.
    void PushColorToGfx() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Tap, and first touch.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // --- location operations ----------------------------------------------------------
    // Script methods, connected to the location scene's root.
    virtual void OnEnterLocation();
    virtual void OnLeaveLocation();
    virtual std::shared_ptr<CHierarchyRoot> GetLocationRoot() const;
    virtual std::shared_ptr<CProject_Location> GetLocationReference() const;
    virtual void Zoom();
    virtual void Unzoom();

    // Visibility from the revealed flag, picture from the state.
    void UpdateLook();
    void Reveal();
    void Conceal();
    void Visit() override;
    // Reveals (and makes reachable) the neighbours linked through the
    // connectors by a ready switcher of the scenes.
    void RevealNeighbours(const std::vector<std::shared_ptr<CGameMapConnector>>& connectors);
    // The first ready switcher of this location's scene to the other one.
    std::shared_ptr<CHierarchySwitcher> FindSwitcherTo(const CGameMapLocation& other) const;
    void AddNeighbourIfLinked(const std::shared_ptr<CGameMapLocation>& other);
    // Every hierarchy switcher below "Location Root".
    void CollectSwitchers();
    // Asks the hint system whether the location's scene has targets left.
    void UpdateHasActions();

    // --- state ---------------------------------------------------------------------------
    bool IsCurrent() const { return m_current; }
    void SetCurrent(bool current) { m_current = current; }
    bool HasActionsLeft() const { return m_actionsLeft; }
    void SetActionsLeft(bool actionsLeft) { m_actionsLeft = actionsLeft; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) override { m_locked = locked; }
    bool IsUnzoomed() const { return m_unzoomed; }
    float GetZoomLevel() const { return m_zoomLevel; }
    float GetZoomRate() const { return m_zoomRate; }
    std::shared_ptr<CGameMap> GetMap() const { return m_map.lock(); }
    std::vector<std::shared_ptr<CGameMapLocation>>& Neighbours() { return m_neighbours; }
    // The icon visibility rules (UpdateGfxVisibility) applied now.
    void RefreshIconVisibility();
    // The three extra pictures (empty without a renderer).
    const std::shared_ptr<IGfxObject2D>& GetYouAreHereIcon() const { return m_youAreHereIcon; }
    const std::shared_ptr<IGfxObject2D>& GetActionIcon() const { return m_actionIcon; }
    const std::shared_ptr<IGfxObject2D>& GetOverImage() const { return m_overImage; }

    std::string m_normalTexture;
    std::string m_overTexture;
    std::string m_greyTexture;
    std::string m_lockedTexture;
    std::string m_contextString;
    vec2 m_actionAvailableOffset;
    vec2 m_youAreHereOffset;
    reference_ptr<CProject_Location> m_locationReference;
    bool m_additiveOver = false;
    bool m_hasBackground = false;
    std::vector<reference_ptr<CWidget>> m_linkedWidgets;
    vec2 m_savedScale;
    reference_ptr<CHierarchyRoot> m_locationRoot;
    bool m_reachable = false;
    bool m_visited = false;
    bool m_revealed = false;
    bool m_firstLoad = true;

private:
    // The zoom rate of the map's fade time.
    float ZoomRate(const CGameMap& map) const;
    void SetIconVisible(const std::shared_ptr<IGfxObject2D>& icon, bool visible);
    // Scales the panel image and the over image about the centre.
    void ApplyZoomScale();
    bool IsEditing() const;

    bool m_current = false;
    bool m_actionsLeft = false;
    bool m_unzoomed = true;
    bool m_locked = false;
    std::weak_ptr<CGameMap> m_map;
    std::vector<std::shared_ptr<CGameMapLocation>> m_neighbours;
    // The scene's switchers, held weakly: the scene may be unloaded.
    std::vector<std::weak_ptr<CHierarchySwitcher>> m_switchers;
    std::shared_ptr<IGfxObject2D> m_youAreHereIcon;
    std::shared_ptr<IGfxObject2D> m_actionIcon;
    std::shared_ptr<IGfxObject2D> m_overImage;
    vec2 m_youAreHerePoint;
    vec2 m_actionPoint;
    float m_zoomRate = 0.0f;
    float m_zoomLevel = 0.0f;
};

} // namespace Orvex
