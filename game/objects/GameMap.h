// The game map: the game's locations drawn as map locations
// (CGameMapLocation, GameMapLocation.h) joined by connectors, all of them
// descendants of the map object.
//
// The map knows the player's current location and computes which map
// locations are reachable from it: breadth first along the connectors that
// are active (not locked, both ends revealed and unlocked; backwards too
// unless one-way) and whose start scene holds a ready switcher to the end.
// "Travel Method" 2 follows no connection: a location stays reachable
// while it is not locked. Showing and hiding animate a progress from 0 to
// 1 and back through the "Progress Controler" applied to the "Progress
// target"; without a controller (or with a duration of 0 or less) they
// complete at once. A click on a reachable visited location runs its
// "OnLocationClicked" list, travels through "Main Switcher Reference", or
// aims "Travel Switcher Reference" and shows "Travel Button Reference", by
// "Map Click Action Type".
//
// The map takes part in hints: RefreshMap asks the hint system, scene by
// scene, whether something is left to do (the action-available icons);
// while it asks, the process-wide map probe guard is clear and the map
// answers no hint of its own (OffersHint), so the search cannot re-enter.
//
// CGameMapPointer lets a scene name a map that lives elsewhere; FindGameMap
// answers the map that serves a hierarchy.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/IGameMap.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGameMapLocation;
class CHierarchySwitcher;
class CProgressControler;
class CWidget;
class IHierarchy;
class IHintSystem;

// The process-wide map probe guard: set at start, clear while the map asks
// the hint system about a scene.
bool IsMapProbeGuardSet();
void SetMapProbeGuard(bool set);

class CGameMapConnector : public CPanel, public IGameMapElement {
    ORVEX_CLASS(CGameMapConnector, CPanel)
public:
    // Not locked, and both ends exist, are revealed and are not locked.
    bool IsActive() const;
    // IsActive and not one-way.
    bool IsActiveBackwards() const;
    // In the editor, a red line between the two locations.
    void RefreshGraphics() override;
    // In the game, the first load hides the connector.
    void OnLoaded() override;

    std::shared_ptr<CGameMapLocation> GetStart() const { return m_start.lock(); }
    std::shared_ptr<CGameMapLocation> GetEnd() const { return m_end.lock(); }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) override { m_locked = locked; }

    reference_ptr<CGameMapLocation> m_start;
    reference_ptr<CGameMapLocation> m_end;
    bool m_oneWay = false;
    bool m_firstLoad = true;

private:
    bool m_locked = false;
};

class CGameMap : public CHierarchyObject, public IGameMap {
    ORVEX_CLASS(CGameMap, CHierarchyObject)
public:
    // "Map Click Action Type" values.
    static constexpr int32_t kClickRunActions = 1;
    static constexpr int32_t kClickTravel = 2;
    static constexpr int32_t kClickAimTravelButton = 3;
    // The "Travel Method" that follows no connection.
    static constexpr int32_t kTravelWithoutConnections = 2;
    // The cursor priority of a zoomed location.
    static constexpr int32_t kCursorPriority = 6;

    ~CGameMap() override;

    // --- scene object -------------------------------------------------------------
    // The base update, then the show or hide animation.
    void Update(float timeStep) override;
    // Listens for first touches; starts hidden.
    void OnEnter() override;
    void OnLeave() override;
    void DetachFromHierarchy() override;
    // Editing: icon sizes and the default target; game: the lists.
    void OnLoaded() override;
    // First touches go on to every location.
    void OnInputGestureRecognized(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    // --- map operations -------------------------------------------------------------
    void Show(bool instant) override;
    void Hide(bool instant) override;
    // The fast-forward's map hint: show the map, or travel on by itself.
    virtual void Refresh();
    // Reveals the visited locations' neighbours, recomputes reachability
    // and asks the hint system for the action-available icons.
    void RefreshMap() override;
    virtual void SetCurrentLocation(const std::shared_ptr<CGameMapLocation>& location);
    virtual void OnLocationClicked(const std::shared_ptr<CGameMapLocation>& location);
    void EnableElements(bool enable, const std::shared_ptr<IHierarchyObject>& element, bool visit) override;
    virtual bool OffersHint();
    virtual void PresentHint(IHintSystem& hints);
    // Reachability from the current location (nothing without one).
    void UpdateReachability();

    // --- state ------------------------------------------------------------------------
    bool IsShown() const override { return m_shown; }
    float GetProgress() const { return m_progress; }
    float GetProgressRate() const { return m_progressRate; }
    std::shared_ptr<CGameMapLocation> GetCurrentLocation() const { return m_currentLocation.lock(); }
    const std::vector<std::shared_ptr<CGameMapLocation>>& GetLocations() const { return m_locations; }
    const std::vector<std::shared_ptr<CGameMapConnector>>& GetConnectors() const { return m_connectors; }

    std::string m_actionAvailableTexture;
    std::string m_youAreHereTexture;
    int32_t m_mapCursorType = 0;
    float m_mouseOverFadeTime = 1.0f;
    vec2 m_actionAvailableOffset;
    vec2 m_youAreHereOffset;
    vec2 m_mouseOverEndScale{1.2f, 1.2f};
    reference_ptr<CWidget> m_travelButton;
    reference_ptr<CHierarchySwitcher> m_travelSwitcher;
    reference_ptr<CHierarchySwitcher> m_mainSwitcher;
    bool m_autoShowConnections = true;
    bool m_hideOnEnter = true;
    reference_ptr<CProgressControler> m_progressController;
    reference_ptr<CHierarchyObject> m_progressTarget;
    reference_ptr<CWidget> m_showMapButton;
    int32_t m_clickActionType = 0;
    int32_t m_travelMethod = 1;
    vec2 m_actionAvailableSize;
    vec2 m_youAreHereSize;

private:
    // Whether the location's loaded scene is the one that holds the map.
    bool IsOwnScene(const CGameMapLocation& location) const;
    // The first location other than the map's own scene that is visited
    // and has actions left; empty when none.
    std::shared_ptr<CGameMapLocation> FindLocationWithActions() const;
    // Applies the progress to the target through the controller.
    void ApplyProgress(float progress);
    bool IsEditing() const;

    float m_progress = 0.0f;
    float m_progressRate = 0.0f;
    bool m_shown = false;
    std::vector<std::shared_ptr<CGameMapLocation>> m_locations;
    std::vector<std::shared_ptr<CGameMapConnector>> m_connectors;
    reference_ptr<CGameMapLocation> m_currentLocation;
};

class CGameMapPointer : public CHierarchyObject {
    ORVEX_CLASS(CGameMapPointer, CHierarchyObject)
public:
    reference_ptr<CGameMap> m_gameMap;
};

// The map that serves the hierarchy: the one its first CGameMapPointer
// names (empty when that does not resolve), else its first CGameMap.
std::shared_ptr<CGameMap> FindGameMap(const std::shared_ptr<IHierarchy>& hierarchy);

} // namespace Orvex
