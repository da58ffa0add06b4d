// CVisibleObject: a scene object with the "Visible" flag (bit 0 of the
// object flags word, set by the constructor). An object is shown only when
// it and every visible-object ancestor are visible; objects of other classes
// between them do not interrupt the chain.
//
// Show and Hide change the flag, raise the property notice for "Visible"
// (which pushes the visibility of the whole subtree to its drawables) and
// then fire "OnShow" / "OnHide": trigger connections only, no action list.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

struct SEventCallInfo;
class CTriggerDef;

class CVisibleObject : public CHierarchyObject {
    ORVEX_CLASS(CVisibleObject, CHierarchyObject)
public:
    static constexpr uint32_t kVisibleBit = 0x1;

    CVisibleObject();

    void OnChildrenChanged() override { UpdateGfxVisibility(); }
    void OnLoaded() override { UpdateGfxVisibility(); }
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    // "Visible": the visibility of the object and of every visible object
    // below it reaches their drawables.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    bool IsVisibleInHierarchy() const override;

    // Classes that draw push IsVisibleInHierarchy to their drawables here.
    virtual void UpdateGfxVisibility() {}
    // The script-callable form ("Show"); the record is ignored.
    virtual void Show(const SEventCallInfo& info);
    virtual void Show();
    virtual void Hide();

    bool IsVisibleFlagSet() const { return (GetCustomWord() & kVisibleBit) != 0; }

    // UpdateGfxVisibility on every visible object of the subtree, the object
    // itself first, depth first in child order.
    static void UpdateSubtreeVisibility(const std::shared_ptr<IHierarchyObject>& object);

    static FieldRef s_visibleField;
    static std::weak_ptr<CTriggerDef> s_onShow;
    static std::weak_ptr<CTriggerDef> s_onHide;

private:
    // Whether the chain above the object is visible: the nearest visible
    // ancestor's answer, true without one.
    bool IsChainAboveVisible() const;
};

} // namespace Orvex
