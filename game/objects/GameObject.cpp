#include "game/objects/GameObject.h"

#include "core/rtti/ClassRegistration.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/IInventory.h"

namespace Orvex {

namespace GameObjectFile {
namespace {

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

} // namespace
} // namespace GameObjectFile

ORVEX_REGISTER_CLASS(CGameObject, 0) {
    b.Flag("No glimmering", &CGameObject::m_customWord, CGameObject::kNoGlimmeringBit);
}

CGameObject::CGameObject() = default;

CGameObject::~CGameObject() = default;

const std::string& CGameObject::GetHintText() const { return GameObjectFile::EmptyText(); }

const std::string& CGameObject::GetSwitcherHintText() const { return GameObjectFile::EmptyText(); }

const std::string& CGameObject::GetExtraHintText() const { return GameObjectFile::EmptyText(); }

void CGameObject::CancelHint() {
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
}

void CGameObject::Use(const std::shared_ptr<CHierarchyObject>& item) {
    if (!item) {
        OnMouseClick(CLICK_LEFT, vec2{});
        return;
    }
    if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance())
        inventory->UseItemOnObject(item, GetSelfObject());
}

void CGameObject::SetGlimmering(bool glimmering) {
    m_customWord = glimmering ? (m_customWord & ~kNoGlimmeringBit) : (m_customWord | kNoGlimmeringBit);
}

} // namespace Orvex
