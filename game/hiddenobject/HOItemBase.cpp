#include "game/hiddenobject/HOItemBase.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CHOItemBase, 0) {
    b.Flag("Item active", &CHOItemBase::m_customWord, kItemActiveBit).Desc("Item active");
    b.Flag("Item found", &CHOItemBase::m_customWord, kItemFoundBit);
}

CHOItemBase::CHOItemBase() { m_customWord |= kItemActiveBit; }

CHOItemBase::~CHOItemBase() = default;

void CHOItemBase::OnLoaded() {
    CPanel::OnLoaded();
    SetNoInput(true);
}

void CHOItemBase::Activate() {
    if (IsItemActive() || IsItemFound())
        return;
    SetFlagBit(kItemActiveBit, true);
}

void CHOItemBase::Deactivate() {
    if (!IsItemActive() || IsItemFound())
        return;
    SetFlagBit(kItemActiveBit, false);
}

} // namespace Orvex
