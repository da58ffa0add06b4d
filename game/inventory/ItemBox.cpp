#include "game/inventory/ItemBox.h"

#include "core/rtti/ClassRegistration.h"

#include <algorithm>

namespace Orvex {

namespace ItemBoxFile {
namespace {

std::vector<std::weak_ptr<CItemBox>>& LiveBoxes() {
    static std::vector<std::weak_ptr<CItemBox>> boxes;
    return boxes;
}

} // namespace
} // namespace ItemBoxFile

ORVEX_REGISTER_CLASS(CItemBox, 0) {
    b.Field("Item Pattern Name", &CItemBox::m_itemPatternName);
    b.Field("Good Item Pattern Name", &CItemBox::m_goodItemPatternName);
    b.Field("Inserted item", &CItemBox::m_insertedItem).Flags(FIELDFLAG_MARKED);
}

std::shared_ptr<IHierarchyObject> CItemBox::GetInsertedItem() const {
    std::shared_ptr<IHierarchyObject> item = m_insertedItem.lock();
    return dynamic_cast<IItem*>(item.get()) ? item : nullptr;
}

bool CItemBox::InsertItem(const std::shared_ptr<IHierarchyObject>& item) {
    std::shared_ptr<CHierarchyObject> object = SceneCast<CHierarchyObject>(item);
    if (!object || !dynamic_cast<IItem*>(object.get()) || GetInsertedItem())
        return false;
    m_insertedItem = object;
    return true;
}

bool CItemBox::HoldsGoodItem() const {
    std::shared_ptr<IHierarchyObject> item = GetInsertedItem();
    return item && NamesMatch(m_goodItemPatternName, item->GetName());
}

bool CItemBox::NamesMatch(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty())
        return false;
    const size_t length = std::min(a.size(), b.size());
    return a.compare(0, length, b, 0, length) == 0;
}

void CItemBox::Register(const std::shared_ptr<CItemBox>& box) {
    std::vector<std::weak_ptr<CItemBox>>& boxes = ItemBoxFile::LiveBoxes();
    std::erase_if(boxes, [](const std::weak_ptr<CItemBox>& entry) { return entry.expired(); });
    if (!box || std::any_of(boxes.begin(), boxes.end(), [&](const auto& entry) { return entry.lock() == box; }))
        return;
    boxes.push_back(box);
}

std::vector<std::shared_ptr<CItemBox>> CItemBox::GetLiveBoxes() {
    std::vector<std::shared_ptr<CItemBox>> live;
    for (const std::weak_ptr<CItemBox>& entry : ItemBoxFile::LiveBoxes()) {
        if (std::shared_ptr<CItemBox> box = entry.lock())
            live.push_back(std::move(box));
    }
    return live;
}

} // namespace Orvex
