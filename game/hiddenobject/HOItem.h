// CHOItem: an ordinary hidden-object item, listed under the translated
// "HO Item name"; its label in the word list stands for it in effects.
#pragma once

#include "game/hiddenobject/HOItemBase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CHOItem : public CHOItemBase {
    ORVEX_CLASS(CHOItem, CHOItemBase)
public:
    CHOItem();
    ~CHOItem() override;

    // The item's load step, then the name's text in the current language
    // (the key itself when no dictionary holds it).
    void OnLoaded() override;
    std::string GetItemName() const override { return m_displayName; }
    // The centre of the label when there is one, else the item's position.
    vec2 GetAnchorPoint() override;
    std::shared_ptr<CHierarchyObject> GetLinkedObject() const override { return m_linkedObject.lock(); }
    void SetLinkedObject(const std::shared_ptr<CHierarchyObject>& label) { m_linkedObject = label; }

    // "HO Item name" is drawn in the list font of the edition.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // The base's texts, then the name in the font of the inventory of the
    // item's kind.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    std::string m_itemName;

private:
    std::string m_displayName;
    std::weak_ptr<CHierarchyObject> m_linkedObject;
};

} // namespace Orvex
