// CItemLogicSettings: the project-wide switches of the item logic. The
// settings object created last in a hierarchy is the current one (held
// weakly) until that same object detaches; without one every switch reads
// false.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CItemLogicSettings : public CHierarchyObject {
    ORVEX_CLASS(CItemLogicSettings, CHierarchyObject)
public:
    // The current settings; empty when none.
    static std::shared_ptr<CItemLogicSettings> GetInstance();
    // Whether a held item used where it does not fit is dropped: the
    // current settings' "Drop Item On Wrong Move", false without settings.
    static bool GetDropItemOnWrongMove();

    // Becomes the current settings, loaded or made at run time.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // The current settings are forgotten only when they are this object.
    void DetachFromHierarchy() override;

    bool m_dropItemOnWrongMove = false;
};

} // namespace Orvex
