// Content filters: invisible containers that show or hide a whole subtree
// under a condition fixed while the game runs. A filter changes no flag of
// its own or of its children: it answers IsVisibleInHierarchy with its
// condition added, and since every object's visibility in the hierarchy
// needs its parent's, the answer reaches every descendant (their drawables,
// their input, every search that skips what is not shown). The pick skips
// the subtree of a filter whose answer is false.
//
// Every filter first asks the base visibility (its own flag and its
// ancestors'); false stays false. Without a project to reach it answers the
// base visibility alone. Otherwise:
//   CContentFilter        "Content Type" 1: the project's "is_ce"; 0: not
//                         "is_ce"; any other type hides.
//   CVarFilter            the variable "Var name" of "game.json" read as a
//                         bool ("1" and "true" only; missing or empty is
//                         false) equals "Show children if var is true".
//   CExternalLinksFilter  the same with "allow_external_links".
//   CDebugFilter          shows exactly when "Show children if debug is
//                         enabled" is off.
//   CCheatProfileFilter   the cheat profile is the active profile. It
//                         watches the profile manager and pushes the new
//                         visibility to its children when a profile is
//                         activated.
// The other filters do not watch their source: a change takes effect at the
// subtree's next visibility update.
#pragma once

#include "scene/hierarchy/HierarchyObject2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CContentFilter : public CHierarchyObject2D {
    ORVEX_CLASS(CContentFilter, CHierarchyObject2D)
public:
    bool IsVisibleInHierarchy() const override;
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override;

    int32_t m_contentType = 0;
};

class CVarFilter : public CHierarchyObject2D {
    ORVEX_CLASS(CVarFilter, CHierarchyObject2D)
public:
    bool IsVisibleInHierarchy() const override;
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override;

    std::string m_varName;
    bool m_showIfTrue = true;
};

class CExternalLinksFilter : public CHierarchyObject2D {
    ORVEX_CLASS(CExternalLinksFilter, CHierarchyObject2D)
public:
    bool IsVisibleInHierarchy() const override;
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override;

    bool m_showIfAllowed = true;
};

class CDebugFilter : public CHierarchyObject2D {
    ORVEX_CLASS(CDebugFilter, CHierarchyObject2D)
public:
    bool IsVisibleInHierarchy() const override;
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override;

    bool m_showIfDebug = true;
};

class CCheatProfileFilter : public CVisibleObject {
    ORVEX_CLASS(CCheatProfileFilter, CVisibleObject)
public:
    CCheatProfileFilter();
    ~CCheatProfileFilter() override;

    bool IsVisibleInHierarchy() const override;
    std::shared_ptr<CWidget> Pick(const vec2& point, bool force, bool& found) override;
    // After the base step (and, for an object made fresh, at creation):
    // installs a new profile monitor, replacing the earlier one.
    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Removes the monitor from the profile manager first.
    void DetachFromHierarchy() override;

    // Pushes the current visibility to every child's subtree.
    void RefreshChildrenVisibility();

    // Stored and read; the answer is the cheat-profile flag either way.
    bool m_onlyCheatProfile = true;

private:
    class CMonitor;
    void InstallMonitor();
    void RemoveMonitor();

    std::shared_ptr<CMonitor> m_monitor;
};

} // namespace Orvex
