/*
 * Registers and evaluates the conditions on a widget's readiness and on the states of active
 * elements. The readiness test picks its question by the kind of target and may switch a
 * close-up's active override for the length of one call. The state tests compare state names as
 * plain strings. The "State name" condition also passes its property to the editor-mode listener
 * after loading and after a change of the element.
 */
#include "game/logic/conditions/ObjectConditions.h"

#include "core/engine/EditorModeDispatcher.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/ILogicObject.h"
#include "gui/widgets/Widget.h"

namespace Orvex {

namespace ObjectConditionsFile {
namespace {

// Field flag and attribute of choice fields (read by the editor only).
constexpr uint32_t kChoiceFieldFlag = 0x40;

// These names are used both to register the fields and to find or recognise the properties later,
// so both uses must keep the same text.
const char* const kActiveElementProperty = "Active Element";
const char* const kStateNameProperty = "State name";

// Asks the object whether it is ready with the close-up around it switched
// active, and puts the close-up's override back.
bool IsReadyAsIfOpen(ILogicObject& object, ILogicObject* zoom) {
    if (!zoom)
        return object.IsReady();
    // The earlier value is saved because the override may already be on; resetting it to false
    // would then change the close-up. If it was true, it is true again afterwards.
    const bool previous = zoom->GetActiveOverride();
    zoom->SetActiveOverride(true);
    const bool ready = object.IsReady();
    zoom->SetActiveOverride(previous);
    return ready;
}

} // namespace
} // namespace ObjectConditionsFile

ORVEX_REGISTER_CONDITION(CIsActiveCondition) {
    b.Field("Target", &CIsActiveCondition::m_target).Desc("Select a target to be checked by this condition.");
}

ORVEX_REGISTER_CONDITION(CIsAEInStateCondition) {
    b.Field(ObjectConditionsFile::kActiveElementProperty, &CIsAEInStateCondition::m_activeElement)
        .Desc("An ActiveElement object to be checked by this condition.");
    b.Field(ObjectConditionsFile::kStateNameProperty, &CIsAEInStateCondition::m_stateName)
        .Flags(ObjectConditionsFile::kChoiceFieldFlag)
        .Extra(0);
}

ORVEX_REGISTER_CONDITION(CCompareStatesCondition) {
    b.Flag("Equal", &CCompareStatesCondition::m_customWord, kEqualBit);
    b.Field("Target A", &CCompareStatesCondition::m_targetA);
    b.Field("Target B", &CCompareStatesCondition::m_targetB);
}

bool CIsActiveCondition::Evaluate() {
    std::shared_ptr<CWidget> widget = m_target.lock();
    if (!widget)
        return IsReversed();
    std::shared_ptr<IHierarchyObject> object = widget;
    std::shared_ptr<ILogicObject> logic = std::dynamic_pointer_cast<ILogicObject>(object);
    // Only a CGameObject gets the close-up treatment; other logic objects are asked directly
    // further down.
    if (logic && IsOfClassNamed(object.get(), "CGameObject")) {
        // The pointer stays empty when no close-up is found or it is no logic object, and the
        // helper then asks for readiness with no override.
        std::shared_ptr<ILogicObject> zoom =
            std::dynamic_pointer_cast<ILogicObject>(FindSelfOrAncestorOfClass(object, "CZoomContent"));
        return ObjectConditionsFile::IsReadyAsIfOpen(*logic, zoom.get());
    }
    if (logic)
        return logic->IsReady();
    // Reached only by a widget that has no ILogicObject interface.
    return widget->AcceptsInput();
}

bool CIsAEInStateCondition::Evaluate() {
    std::shared_ptr<IActiveElement> element = m_elementCache.Cast(m_activeElement.lock());
    if (!element)
        return IsReversed();
    return element->GetCurrentState() == m_stateName;
}

void CIsAEInStateCondition::OnLoaded() {
    CCondition::OnLoaded();
    NotifyStateNameChanged();
}

void CIsAEInStateCondition::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CCondition::OnPropertyChanged(property);
    // A change of "State name" itself does not notify; only a new element calls for the states to
    // be offered again.
    if (property && property->GetName() == ObjectConditionsFile::kActiveElementProperty)
        NotifyStateNameChanged();
}

void CIsAEInStateCondition::NotifyStateNameChanged() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IProperty> stateName = FindProperty(ObjectConditionsFile::kStateNameProperty, std::string());
    if (root && stateName)
        root->GetEditorModeListener().OnPropertyChanged(GetSelfObject(), stateName);
}

// The bit starts on, so a new condition tests for equal states until "Equal" is switched off.
CCompareStatesCondition::CCompareStatesCondition() { m_customWord |= kEqualBit; }

void CCompareStatesCondition::SetEqualWanted(bool on) {
    m_customWord = on ? (m_customWord | kEqualBit) : (m_customWord & ~kEqualBit);
}

bool CCompareStatesCondition::Evaluate() {
    std::shared_ptr<IActiveElement> a = m_cacheA.Cast(m_targetA.lock());
    std::shared_ptr<IActiveElement> b = m_cacheB.Cast(m_targetB.lock());
    if (!a || !b)
        return IsReversed();
    const bool same = a->GetCurrentState() == b->GetCurrentState();
    // "Equal" off and "Reverse" on cancel out for resolved targets: with both elements in "Open",
    // same is true, this answers false, and the reversal makes it true.
    return IsEqualWanted() ? same : !same;
}

} // namespace Orvex
