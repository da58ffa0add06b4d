// CActiveWidgetsFilter: which widgets may take pointer input, and which
// gestures their sequences may use. Game systems write rules under their own
// category; only the entry of the highest category present is in force.
// Widgets being dragged or grabbed are blocked whatever the entries say, so
// that a pick under them finds what lies beneath.
#pragma once

#include "core/rtti/Guid.h"

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

class CWidget;
class IHierarchyObject;

// Filter categories (higher wins).
enum EWidgetCategory : int32_t {
    WIDGET_CATEGORY_EVIDENCE = 0,
    WIDGET_CATEGORY_MINIGAME = 1,
    WIDGET_CATEGORY_HO_PUNISH = 2,
    WIDGET_CATEGORY_INV_ITEM = 3,
    WIDGET_CATEGORY_NEW_OBJECT_PANEL = 4,
    WIDGET_CATEGORY_MATCHMANY = 5,
    WIDGET_CATEGORY_CUTSCENE = 6,
    WIDGET_CATEGORY_CURSOR_ANIMATION = 7,
    WIDGET_CATEGORY_SUDDEN_ZOOM = 8,
    WIDGET_CATEGORY_MAPSWITCH = 9,
    WIDGET_CATEGORY_TUTORIAL = 10,
    WIDGET_CATEGORY_INGAMEDIALOG = 11,
};

// The category's text; "UNKNOWN" for any other value.
const char* WidgetCategoryName(int32_t category);

class IActiveWidgetsFilter {
public:
    virtual ~IActiveWidgetsFilter() = default;
    virtual void ClearAllowedObjects(int32_t key) = 0;
    virtual void AddAllowedObject(const std::shared_ptr<IHierarchyObject>& object, int32_t key) = 0;
    virtual void ClearBlockedClasses(int32_t key) = 0;
    virtual void AddBlockedClass(const std::string& className, int32_t key) = 0;
    virtual void ClearAllowedClasses(int32_t key) = 0;
    virtual void ClearEntry(int32_t key) = 0;
    virtual void AddAllowedClass(const std::string& className, int32_t key) = 0;
    virtual void ClearAllowedGestures(int32_t key) = 0;
    virtual void SetAllowedGestures(const std::set<int32_t>& kinds, int32_t key) = 0;
    virtual void ClearGestureExemptObjects(int32_t key) = 0;
    virtual void AddGestureExemptObject(const std::shared_ptr<IHierarchyObject>& object, int32_t key) = 0;
    virtual bool IsAllowed(const std::shared_ptr<CWidget>& widget) = 0;
    virtual void Clear() = 0;
    virtual std::string GetDescription() const = 0;
    virtual void SetBypass(bool bypass) = 0;
    virtual void BlockWidget(const std::shared_ptr<CWidget>& widget) = 0;
    virtual void UnblockWidget(const std::shared_ptr<CWidget>& widget) = 0;
    virtual void RestrictGestures(const std::shared_ptr<CWidget>& widget, std::set<int32_t>& kinds) = 0;
};

class CActiveWidgetsFilter final : public IActiveWidgetsFilter {
public:
    struct SEntry {
        int32_t key = 0;
        std::vector<std::string> blockedClasses;
        std::vector<LORQ_GUID> allowedObjects;
        std::vector<std::string> allowedClasses;
        std::set<int32_t> allowedGestures;
        std::vector<LORQ_GUID> gestureExemptObjects;
    };

    CActiveWidgetsFilter();
    ~CActiveWidgetsFilter() override;

    void ClearAllowedObjects(int32_t key) override;
    // An empty object adds nothing and creates no entry.
    void AddAllowedObject(const std::shared_ptr<IHierarchyObject>& object, int32_t key) override;
    void ClearBlockedClasses(int32_t key) override;
    void AddBlockedClass(const std::string& className, int32_t key) override;
    void ClearAllowedClasses(int32_t key) override;
    // Empties every list of the entry; the entry itself stays.
    void ClearEntry(int32_t key) override;
    void AddAllowedClass(const std::string& className, int32_t key) override;
    void ClearAllowedGestures(int32_t key) override;
    void SetAllowedGestures(const std::set<int32_t>& kinds, int32_t key) override;
    void ClearGestureExemptObjects(int32_t key) override;
    void AddGestureExemptObject(const std::shared_ptr<IHierarchyObject>& object, int32_t key) override;
    // Blocked widgets: never. Bypass: always. Otherwise the entry in force
    // decides (entries without class and object rules are dropped from the
    // top first): an allowed object, then the nearest listed class of the
    // widget's class chain; nothing listed admits.
    bool IsAllowed(const std::shared_ptr<CWidget>& widget) override;
    void Clear() override;
    // The category text of the entry in force, or "NO FILTER".
    std::string GetDescription() const override;
    void SetBypass(bool bypass) override { m_bypass = bypass; }
    // A widget may be blocked more than once; unblocking removes it wholly.
    void BlockWidget(const std::shared_ptr<CWidget>& widget) override;
    void UnblockWidget(const std::shared_ptr<CWidget>& widget) override;
    // Narrows the kinds to the entry's allowed gestures, unless the widget is
    // exempt or the entry allows every gesture.
    void RestrictGestures(const std::shared_ptr<CWidget>& widget, std::set<int32_t>& kinds) override;

    const std::list<SEntry>& GetEntries() const { return m_entries; }
    // The dialog flag, held beside the categories: set while a dialog is
    // open in a game.
    void SetDialogFlag(bool set) { m_dialogFlag = set; }
    bool GetDialogFlag() const { return m_dialogFlag; }

private:
    SEntry* Find(int32_t key);
    SEntry& FindOrAdd(int32_t key);

    std::list<SEntry> m_entries;
    bool m_bypass = false;
    bool m_dialogFlag = false;
    std::list<std::shared_ptr<CWidget>> m_blocked;
};

} // namespace Orvex
