// What code below the game objects asks of the game map and its elements:
// refreshing, showing and hiding the map, locking map locations and
// connectors, enabling or disabling them, and marking locations visited. CGameMap, CGameMapLocation and
// CGameMapConnector implement these; callers reach them by cross-casting a
// scene object, and find the map that serves a hierarchy through FindFor,
// which the game objects' library answers (FindGameMap).
#pragma once

#include <memory>

namespace Orvex {

class IHierarchy;
class IHierarchyObject;

class IGameMap {
public:
    using Finder = std::shared_ptr<IGameMap> (*)(const std::shared_ptr<IHierarchy>& hierarchy);

    virtual ~IGameMap() = default;

    // Reveals the visited locations' neighbours, recomputes reachability
    // and the action-available flags.
    virtual void RefreshMap() = 0;
    virtual void Show(bool instant) = 0;
    virtual void Hide(bool instant) = 0;
    // The target state: set when showing starts, clear when hiding starts.
    virtual bool IsShown() const = 0;
    // A connector is shown exactly when enabling on a map that shows its
    // connections; a map location (or each one below any other object) is
    // enabled (revealed, shown) or disabled (neither reachable nor
    // revealed, hidden), then with visit marked visited; nothing for an
    // empty element.
    virtual void EnableElements(bool enable, const std::shared_ptr<IHierarchyObject>& element, bool visit) = 0;

    // The map that serves the hierarchy; empty when none does or no finder
    // is installed.
    static std::shared_ptr<IGameMap> FindFor(const std::shared_ptr<IHierarchy>& hierarchy) {
        return Installed() ? Installed()(hierarchy) : nullptr;
    }
    static void SetFinder(Finder finder) { Installed() = finder; }

private:
    static Finder& Installed() {
        static Finder finder = nullptr;
        return finder;
    }
};

// A map location or connector.
class IGameMapElement {
public:
    virtual ~IGameMapElement() = default;

    // Locked elements break the connections through them at the next
    // reachability pass.
    virtual void SetLocked(bool locked) = 0;
};

class IGameMapLocation {
public:
    virtual ~IGameMapLocation() = default;

    // Visited, reachable, revealed and visible, with the look updated; the
    // other locations are left as they are.
    virtual void Visit() = 0;
};

} // namespace Orvex
