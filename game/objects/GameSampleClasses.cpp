/*
 * Registers two sample classes, one without published fields and one publishing a single integer
 * with editor texts.
 */
#include "game/objects/GameSampleClasses.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CMyHierarchyObject, 0) {}

ORVEX_REGISTER_CLASS(CMyPanel, 0) {
    b.Field("TestProperty", &CMyPanel::m_testProperty).Group("Test properties group").Desc("Test property description");
}

} // namespace Orvex
