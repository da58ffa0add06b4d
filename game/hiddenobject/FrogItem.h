// CFrogItem: one piece of a frog picture (CFrogElement). Its "Frog element
// image" is the panel of the picture that shows the piece once found; the
// picture is the nearest ancestor of that panel that is a frog element.
// All pieces of one picture share one name, the picture's full path, and
// so one list entry.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hiddenobject/HOItemBase.h"

#include <memory>
#include <string>

namespace Orvex {

class CFrogElement;
class CPanel;

class CFrogItem : public CHOItemBase {
    ORVEX_CLASS(CFrogItem, CHOItemBase)
public:
    CFrogItem();
    ~CFrogItem() override;

    // The item's load step; the name becomes the picture's full path (the
    // item's own without a picture), and the piece registers with it.
    void OnLoaded() override;
    std::string GetItemName() const override { return m_groupName; }
    // The panel's position when it is set, else the item's.
    vec2 GetAnchorPoint() override;
    std::shared_ptr<CHierarchyObject> GetLinkedObject() const override;
    // The base's step; then the picture is shown.
    void EnableForRound(bool fireEvent) override;
    bool IsFrogItem() const override { return true; }

    // The picture the piece belongs to (cached); empty without one.
    std::shared_ptr<CFrogElement> GetFrogElement();

    reference_ptr<CPanel> m_elementImage;

private:
    std::weak_ptr<CFrogElement> m_frogElement;
    std::string m_groupName;
};

} // namespace Orvex
