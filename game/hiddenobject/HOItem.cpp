/*
 * Ties a hidden-object item to the name the player reads. Loading turns the name key into display
 * text, and items are then listed and compared by that text, while font collection keeps working
 * with the key. A linked label is held weakly; as long as it lives, effects aim at it instead of
 * at the picture.
 */
#include "game/hiddenobject/HOItem.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/hiddenobject/IHOInventory.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/HierarchyCompaction.h"

namespace Orvex {

namespace HOItemFile {
const char* const kNameProperty = "HO Item name";
const char* const kListFont = "HOItemList";
} // namespace HOItemFile

ORVEX_REGISTER_CLASS(CHOItem, 0) {
    b.Field(HOItemFile::kNameProperty, &CHOItem::m_itemName).Flags(FIELDFLAG_TEXT_KEY).Desc("HO item name");
}

CHOItem::CHOItem() = default;

CHOItem::~CHOItem() = default;

void CHOItem::OnLoaded() {
    CHOItemBase::OnLoaded();
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    m_displayName = locale ? locale->TranslateText(m_itemName.c_str()) : m_itemName;
}

vec2 CHOItem::GetAnchorPoint() {
    std::shared_ptr<CHierarchyObject> linked = m_linkedObject.lock();
    if (auto widget = SceneCast<CWidget>(linked)) {
        // Half the size is added as a vector taken through the widget's transform, so the point
        // follows its orientation. An unscaled, unrotated label of 200 by 40 at (100, 50) gives
        // (200, 70).
        const vec2 half{widget->GetWidth() * 0.5f, widget->GetHeight() * 0.5f};
        const vec2 offset = widget->LocalToWorldVector(half);
        const vec2 position = widget->GetWorldPosition();
        return vec2{position.x + offset.x, position.y + offset.y};
    }
    if (auto object = SceneCast<CHierarchyObject2D>(linked))
        return object->GetWorldPosition();
    // Reached when no label was linked or the linked one is gone.
    return CHOItemBase::GetAnchorPoint();
}

bool CHOItem::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                               const std::string& extra) {
    if (property != HOItemFile::kNameProperty)
        return CHOItemBase::CollectUsedFonts(property, contentType, fonts, extra);
    fonts.push_back(HOItemFile::kListFont + GetEditionSuffix(contentType));
    return true;
}

void CHOItem::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CHOItemBase::CollectFontTexts(texts);
    // Pairs the font with the key, not with the display text; without an inventory of the item's
    // kind nothing is added.
    if (std::shared_ptr<IHOInventory> inventory = IHOInventory::Find(IsInZoomContent(), IsFrogItem()))
        texts.emplace_back(inventory->GetLabelFont(), m_itemName);
}

} // namespace Orvex
