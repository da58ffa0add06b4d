/*
 * Turns the stored settings of the map actions into calls on the map interfaces. A registration
 * block ties property names to members; when an action runs, its DoAction resolves the references
 * it uses, casts the result to the interface it needs and makes the call. An object that is gone
 * or of another kind is passed over, and the answer is still true. CControlMapAction has no stored
 * map reference and searches from its own hierarchy instead.
 */
#include "game/logic/actions/MapActions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/IGameMap.h"
#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

namespace MapActionsFile {
namespace {

// Integer choice properties of the editor.
constexpr uint32_t kChoiceFieldFlag = 0x40;

// The object the reference names, as I; empty when it is gone or no I.
template <class I>
std::shared_ptr<I> ResolveAs(const base_reference_ptr& reference) {
    // This cache object lives for one call; CEnableMapElementsAction keeps one as a member
    // instead.
    return InterfaceCache<I>().Cast(ResolveObject(reference));
}

} // namespace
} // namespace MapActionsFile

using namespace MapActionsFile;

ORVEX_REGISTER_ACTION(CRefreshMapAction) { b.Field("Map", &CRefreshMapAction::m_map); }

ORVEX_REGISTER_ACTION(CControlMapAction) {
    b.Field("Control Type", &CControlMapAction::m_controlType).Flags(kChoiceFieldFlag);
    b.Field("Instant", &CControlMapAction::m_instant);
}

ORVEX_REGISTER_ACTION(CLockMapElementsAction) {
    using C = CLockMapElementsAction;
    b.Field("Targets", &C::m_targets);
    b.Field("Lock", &C::m_lock);
    b.Field("Game Map", &C::m_gameMap);
}

ORVEX_REGISTER_ACTION(CMarkAsVisitedAction) { b.Field("Targets", &CMarkAsVisitedAction::m_targets); }

ORVEX_REGISTER_ACTION(CEnableMapElementsAction) {
    using C = CEnableMapElementsAction;
    b.Field("Map Objects Reference", &C::m_mapObjects);
    b.Field("Map Reference", &C::m_map);
    b.Flag("Enable", &C::m_customWord, C::kEnableBit);
    b.Flag("Mark As Visited", &C::m_customWord, C::kMarkAsVisitedBit);
}

bool CRefreshMapAction::DoAction() {
    if (std::shared_ptr<IGameMap> map = ResolveAs<IGameMap>(m_map))
        map->RefreshMap();
    return true;
}

bool CControlMapAction::DoAction() {
    // An expired weak pointer locks to null, which starts a new search. A failed search stores an
    // empty pointer, so the next run searches again.
    std::shared_ptr<IGameMap> map = m_map.lock();
    if (!map) {
        map = IGameMap::FindFor(GetHierarchy());
        m_map = map;
    }
    if (!map)
        return true;
    switch (m_controlType) {
    case kShow:
        map->Show(m_instant);
        break;
    case kHide:
        map->Hide(m_instant);
        break;
    case kToggle:
        // The direction is chosen from the map's state at this moment: a shown map is hidden, a
        // hidden one shown.
        if (map->IsShown())
            map->Hide(m_instant);
        else
            map->Show(m_instant);
        break;
    default:
        break;
    }
    return true;
}

bool CLockMapElementsAction::DoAction() {
    for (const reference_ptr<CHierarchyObject>& target : m_targets)
        if (std::shared_ptr<IGameMapElement> element = ResolveAs<IGameMapElement>(target))
            element->SetLocked(m_lock);
    return true;
}

bool CMarkAsVisitedAction::DoAction() {
    for (const reference_ptr<CHierarchyObject>& target : m_targets)
        if (std::shared_ptr<IGameMapLocation> location = ResolveAs<IGameMapLocation>(target))
            location->Visit();
    return true;
}

// Or-ing keeps the bits already in the inherited word: from 0 it gives 0x2, and with "Mark As
// Visited" added 0x6.
CEnableMapElementsAction::CEnableMapElementsAction() { m_customWord |= kEnableBit; }

void CEnableMapElementsAction::SetEnable(bool on) { SetFlagBit(m_customWord, kEnableBit, on); }

void CEnableMapElementsAction::SetMarkAsVisited(bool on) { SetFlagBit(m_customWord, kMarkAsVisitedBit, on); }

bool CEnableMapElementsAction::DoAction() {
    std::shared_ptr<IHierarchyObject> object = ResolveObject(m_map);
    // The class test comes before the cast, so an object that fails it never reaches the cache.
    if (!IsOfClassNamed(object.get(), "CGameMap"))
        return true;
    if (std::shared_ptr<IGameMap> map = m_mapCache.Cast(object))
        map->EnableElements(GetEnable(), ResolveObject(m_mapObjects), GetMarkAsVisited());
    return true;
}

} // namespace Orvex
