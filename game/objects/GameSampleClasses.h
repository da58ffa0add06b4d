// The two sample classes of the game's own library: a scene object that
// adds nothing and a panel with one integer property. They show the shape
// every class of the game's library takes (registration by class name with a
// factory, published fields).
#pragma once

#include "gui/widgets/Panel.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>

namespace Orvex {

class CMyHierarchyObject : public CHierarchyObject {
    ORVEX_CLASS(CMyHierarchyObject, CHierarchyObject)
};

class CMyPanel : public CPanel {
    ORVEX_CLASS(CMyPanel, CPanel)
public:
    static constexpr int32_t kDefaultTestProperty = 5;

    int32_t GetTestProperty() const { return m_testProperty; }

private:
    // "TestProperty" in the editor group "Test properties group".
    int32_t m_testProperty = kDefaultTestProperty;
};

} // namespace Orvex
