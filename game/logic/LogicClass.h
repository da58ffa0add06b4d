// The registration pattern of every action and condition class.
//
//   // Header
//   class CDelayAction : public CActionLogic {
//       ORVEX_LOGIC_CLASS(CDelayAction, CActionLogic)
//   public:
//       CDelayAction();           // sets the defaults of the field table
//       bool DoAction() override;
//   };
//
//   // Source
//   ORVEX_REGISTER_ACTION(CDelayAction) {
//       b.Field("Delay", &CDelayAction::m_delay).Desc("Seconds to wait");
//       b.Event("", "Actions");
//   }
//
// The class registers itself under its own name when the program starts:
// its factory gives a new object its identifier and its name, its base
// binder names the base of ORVEX_LOGIC_CLASS, and the body lists the class's
// own fields, one line each. Only the two bases carry class flags (0x20 for
// the action base, 0x40 for the condition base); every other action and
// condition class registers with 0.
#pragma once

#include "core/rtti/RttiClass.h"

#include <cstdint>

namespace Orvex {

inline constexpr uint32_t kActionLogicClassFlags = 0x20;
inline constexpr uint32_t kConditionClassFlags = 0x40;

// Sets or clears the bits of a flags word that an action or condition keeps
// its switches in.
inline void SetFlagBit(uint32_t& word, uint32_t bit, bool on) { word = on ? (word | bit) : (word & ~bit); }

} // namespace Orvex

// ORVEX_CLASS plus the per-class statics of actions and conditions:
// GetClassInfo (the class descriptor) and EnsureRegistered (forces the
// registration; the static registration already did it, so calling it is
// never required).
#define ORVEX_LOGIC_CLASS(ClassName, BaseName)                                                                         \
    ORVEX_CLASS(ClassName, BaseName)                                                                                   \
public:                                                                                                                \
    static const std::shared_ptr<::Orvex::CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }              \
    static void EnsureRegistered() { (void)GetStaticTypeInfo(); }                                                      \
                                                                                                                       \
private:

// Opens the field registration of an action or condition class (class flags
// 0); include "core/rtti/ClassRegistration.h" in the source.
#define ORVEX_REGISTER_ACTION(ClassName) ORVEX_REGISTER_CLASS(ClassName, 0)
#define ORVEX_REGISTER_CONDITION(ClassName) ORVEX_REGISTER_CLASS(ClassName, 0)
