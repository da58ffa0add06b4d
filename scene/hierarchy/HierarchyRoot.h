// CHierarchyRoot: the root object of every hierarchy file. It answers the
// hierarchy's name as its own and turns the hierarchy's enter and leave into
// the location events "OnEnterLocation", "OnFirstEnterLocation" and
// "OnLeaveLocation" (trigger connections only), remembering across visits,
// in two reflected flags, whether the first visit has happened:
//
//   enter    before (FirstEnter / Passed)   fired                          after
//   first    set / clear                    OnEnterLocation, OnFirstEnter  set / set
//   second   set / set                      OnEnterLocation                clear / set
//   later    clear / set                    OnEnterLocation                clear / set
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <memory>

namespace Orvex {

class CTriggerDef;

class CHierarchyRoot : public CHierarchyObject {
    ORVEX_CLASS(CHierarchyRoot, CHierarchyObject)
public:
    static constexpr uint32_t kFirstEnterBit = 0x1;
    static constexpr uint32_t kFirstEnterPassedBit = 0x2;

    CHierarchyRoot();

    // The hierarchy's name when the root has a hierarchy with a name; else
    // the root's own name. The reference lives as long as the hierarchy.
    const std::string& GetName() const override;
    void OnEnter() override;
    void OnLeave() override;
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override { CHierarchyObject::SetParent(parent); }

    bool IsFirstEnterFlagSet() const { return (GetCustomWord() & kFirstEnterBit) != 0; }
    bool IsFirstEnterPassed() const { return (GetCustomWord() & kFirstEnterPassedBit) != 0; }

    static std::weak_ptr<CTriggerDef> s_onLeaveLocation;
    static std::weak_ptr<CTriggerDef> s_onEnterLocation;
    static std::weak_ptr<CTriggerDef> s_onFirstEnterLocation;
};

} // namespace Orvex
