// The game's own class set: the classes ExternalObjectsLibrary stands for.
#include "core/engine/ObjectLibrary.h"

#include "game/logic/actions/WidgetActions.h"
#include "game/objects/ContentFilterWidgets.h"
#include "game/objects/ExtrasCondition.h"
#include "game/objects/GameSampleClasses.h"

namespace Orvex {

void ExternalObjectsLibrary::Initialize()
{
    (void)CMyHierarchyObject::GetStaticTypeInfo();
    (void)CMyPanel::GetStaticTypeInfo();
    CSetButtonStateAction::EnsureRegistered();
    (void)CGameContentFilter::GetStaticTypeInfo();
    (void)CExtrasWidget::GetStaticTypeInfo();
    CIsExtrasCondition::EnsureRegistered();
}

} // namespace Orvex
