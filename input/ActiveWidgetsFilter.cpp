/*
 * Decides whether a widget may take input and which gestures remain open to it, from rules kept
 * per key. m_entries is sorted by ascending key, so its back is the entry in force, and lower
 * entries have no say while it is there. Rule writers create entries on demand, while clearing
 * leaves them in the list; IsAllowed later drops those at the back that have no class or object
 * rules. The blocked list and the bypass flag stand apart from the entries and are tested before
 * them.
 */
#include "input/ActiveWidgetsFilter.h"

#include "core/rtti/TypeInfo.h"
#include "gui/widgets/Widget.h"

#include <algorithm>

namespace Orvex {
namespace ActiveWidgetsFilterFile {
namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool Contains(const std::vector<LORQ_GUID>& ids, const LORQ_GUID& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace
} // namespace ActiveWidgetsFilterFile

using namespace ActiveWidgetsFilterFile;

const char* WidgetCategoryName(int32_t category) {
    switch (category) {
    case WIDGET_CATEGORY_EVIDENCE:
        return "EVIDENCE";
    case WIDGET_CATEGORY_MINIGAME:
        return "MINIGAME";
    case WIDGET_CATEGORY_HO_PUNISH:
        return "HO_PUNISH";
    case WIDGET_CATEGORY_INV_ITEM:
        return "INV_ITEM";
    case WIDGET_CATEGORY_MATCHMANY:
        return "MATCHMANY";
    case WIDGET_CATEGORY_CUTSCENE:
        return "CUTSCENE";
    case WIDGET_CATEGORY_CURSOR_ANIMATION:
        return "CURSOR_ANIMATION";
    case WIDGET_CATEGORY_SUDDEN_ZOOM:
        return "SUDDEN_ZOOM";
    case WIDGET_CATEGORY_MAPSWITCH:
        return "MAPSWITCH";
    case WIDGET_CATEGORY_TUTORIAL:
        return "TUTORIAL";
    case WIDGET_CATEGORY_INGAMEDIALOG:
        return "INGAMEDIALOG";
    default:
        return "UNKNOWN";
    }
}

CActiveWidgetsFilter::CActiveWidgetsFilter() = default;

CActiveWidgetsFilter::~CActiveWidgetsFilter() = default;

CActiveWidgetsFilter::SEntry* CActiveWidgetsFilter::Find(int32_t key) {
    for (SEntry& entry : m_entries) {
        if (entry.key == key)
            return &entry;
    }
    return nullptr;
}

// Keeps one entry per key. The returned reference points into the list, so it holds until that
// entry is removed by IsAllowed or Clear.
CActiveWidgetsFilter::SEntry& CActiveWidgetsFilter::FindOrAdd(int32_t key) {
    if (SEntry* entry = Find(key))
        return *entry;
    SEntry entry;
    entry.key = key;
    m_entries.push_back(std::move(entry));
    // IsAllowed, GetDescription and RestrictGestures read the back of the list, so the highest key
    // must end up there.
    m_entries.sort([](const SEntry& a, const SEntry& b) { return a.key < b.key; }); // stable
    return *Find(key);
}

void CActiveWidgetsFilter::ClearAllowedObjects(int32_t key) {
    // Clearing a key that has no entry does nothing; in particular it creates no empty entry that
    // would hide lower ones.
    if (SEntry* entry = Find(key))
        entry->allowedObjects.clear();
}

void CActiveWidgetsFilter::AddAllowedObject(const std::shared_ptr<IHierarchyObject>& object, int32_t key) {
    if (object)
        FindOrAdd(key).allowedObjects.push_back(object->GetId());
}

void CActiveWidgetsFilter::ClearBlockedClasses(int32_t key) {
    if (SEntry* entry = Find(key))
        entry->blockedClasses.clear();
}

void CActiveWidgetsFilter::AddBlockedClass(const std::string& className, int32_t key) {
    FindOrAdd(key).blockedClasses.push_back(className);
}

void CActiveWidgetsFilter::ClearAllowedClasses(int32_t key) {
    if (SEntry* entry = Find(key))
        entry->allowedClasses.clear();
}

// An emptied entry at the back still counts as the one in force for GetDescription and
// RestrictGestures until the next IsAllowed call drops it.
void CActiveWidgetsFilter::ClearEntry(int32_t key) {
    ClearBlockedClasses(key);
    ClearAllowedClasses(key);
    ClearAllowedObjects(key);
    ClearAllowedGestures(key);
    ClearGestureExemptObjects(key);
}

void CActiveWidgetsFilter::AddAllowedClass(const std::string& className, int32_t key) {
    FindOrAdd(key).allowedClasses.push_back(className);
}

void CActiveWidgetsFilter::ClearAllowedGestures(int32_t key) {
    if (SEntry* entry = Find(key))
        entry->allowedGestures.clear();
}

void CActiveWidgetsFilter::SetAllowedGestures(const std::set<int32_t>& kinds, int32_t key) {
    // Replaces the earlier set rather than adding to it. An empty set means no restriction, not
    // that every gesture is forbidden.
    FindOrAdd(key).allowedGestures = kinds;
}

void CActiveWidgetsFilter::ClearGestureExemptObjects(int32_t key) {
    if (SEntry* entry = Find(key))
        entry->gestureExemptObjects.clear();
}

void CActiveWidgetsFilter::AddGestureExemptObject(const std::shared_ptr<IHierarchyObject>& object, int32_t key) {
    if (object)
        FindOrAdd(key).gestureExemptObjects.push_back(object->GetId());
}

bool CActiveWidgetsFilter::IsAllowed(const std::shared_ptr<CWidget>& widget) {
    if (!widget)
        return false;
    // Tested before the bypass, so a blocked widget is refused even while the bypass is on.
    if (std::find(m_blocked.begin(), m_blocked.end(), widget) != m_blocked.end())
        return false;
    if (m_bypass)
        return true;
    // This query changes the list. With entries 3 and 10, and 10 cleared, 10 is popped and 3
    // decides from then on. Gesture rules alone do not keep an entry: they are dropped along with
    // it.
    while (!m_entries.empty()) {
        const SEntry& last = m_entries.back();
        if (!last.blockedClasses.empty() || !last.allowedClasses.empty() || !last.allowedObjects.empty())
            break;
        m_entries.pop_back();
    }
    if (m_entries.empty())
        return true;
    const SEntry& entry = m_entries.back();
    // An object allowed by its id passes even when its class is blocked.
    if (Contains(entry.allowedObjects, widget->GetId()))
        return true;
    // Walks from the widget's own class towards the base, so the nearest listed class decides: a
    // derived class can be allowed although its base is blocked. A name in both lists is allowed,
    // since that list is tested first.
    for (std::shared_ptr<CTypeInfo> type = widget->GetTypeInfo(); type; type = type->GetBaseType()) {
        const std::string& name = type->GetName();
        if (Contains(entry.allowedClasses, name))
            return true;
        if (Contains(entry.blockedClasses, name))
            return false;
    }
    // Unlisted classes pass, so allowed classes only make exceptions to blocked ones; alone they
    // shut nothing out.
    return true;
}

// Blocked widgets, the bypass and the dialog flag survive this.
void CActiveWidgetsFilter::Clear() { m_entries.clear(); }

std::string CActiveWidgetsFilter::GetDescription() const {
    return m_entries.empty() ? std::string("NO FILTER") : std::string(WidgetCategoryName(m_entries.back().key));
}

// The list holds shared pointers, so a blocked widget stays alive until it is unblocked.
void CActiveWidgetsFilter::BlockWidget(const std::shared_ptr<CWidget>& widget) { m_blocked.push_back(widget); }

void CActiveWidgetsFilter::UnblockWidget(const std::shared_ptr<CWidget>& widget) { m_blocked.remove(widget); }

void CActiveWidgetsFilter::RestrictGestures(const std::shared_ptr<CWidget>& widget, std::set<int32_t>& kinds) {
    if (m_entries.empty())
        return;
    const SEntry& entry = m_entries.back();
    if (widget && Contains(entry.gestureExemptObjects, widget->GetId()))
        return;
    if (entry.allowedGestures.empty())
        return;
    // Keeps the kinds found in both sets: {1, 2, 3} with {2, 5} allowed leaves {2}. The result may
    // be empty.
    std::set<int32_t> narrowed;
    for (int32_t kind : kinds) {
        if (entry.allowedGestures.count(kind))
            narrowed.insert(kind);
    }
    kinds = std::move(narrowed);
}

} // namespace Orvex
