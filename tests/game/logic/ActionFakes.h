// Recording stand-ins of the objects the flow and signal actions reach by
// class name and script method: the zoom switcher (only while the real
// class is not part of the build), an active element with its "SetState",
// and an object with methods of several signatures. The hierarchy switcher
// is the real one.
#pragma once

#include "LogicTestSupport.h"

#include "core/rtti/EventCallInfo.h"
#include "game/objects/ActiveElement.h"
#include "game/project/Project.h"

#if __has_include("game/zoom/ZoomSwitcher.h")
#define ORVEX_TEST_REAL_ZOOM_SWITCHER 1
#else
#define ORVEX_TEST_REAL_ZOOM_SWITCHER 0
#endif

namespace LogicTest {

#if !ORVEX_TEST_REAL_ZOOM_SWITCHER
// Registered as "CZoomSwitcher": the script method "OpenZoom".
class TFakeZoomSwitcher : public CHierarchyObject {
    ORVEX_CLASS(TFakeZoomSwitcher, CHierarchyObject)
public:
    void OpenZoom() { Journal().push_back("open zoom " + GetName()); }
};
#endif

// An active element whose "SetState" records its arguments; it knows the
// states "Default" and "Open".
class TRecordingActiveElement : public CActiveElement {
    ORVEX_CLASS(TRecordingActiveElement, CActiveElement)
public:
    bool SetState(const std::string& state, bool resize) override {
        Journal().push_back("set state " + state + (resize ? " resized" : ""));
        return state == "Default" || state == "Open";
    }
};

// Methods of several signatures; each records its call and the name of the
// object that called it ("-" for none).
class TMethodTarget : public CHierarchyObject {
    ORVEX_CLASS(TMethodTarget, CHierarchyObject)
public:
    void Ring(const SEventCallInfo& info) { Record("Ring", info); }
    void RingWith(const SEventCallInfo& info, int32_t times) { Record("RingWith", info); }
    bool Check(const SEventCallInfo& info) {
        Record("Check", info);
        return true;
    }
    void Solve(const SEventCallInfo& info) { Record("Solve", info); }
    void ReceiveCustomValue(const SEventCallInfo& info, const std::string& value) {
        Record("ReceiveCustomValue " + value, info);
    }

private:
    void Record(const std::string& what, const SEventCallInfo& info) {
        auto* sender = dynamic_cast<CHierarchyObject*>(info.sender.get());
        Journal().push_back(what + " from " + (sender ? sender->GetName() : std::string("-")));
    }
};

// A hierarchy switcher's "Target" as an identifier (the null identifier
// when the property is missing).
inline LORQ_GUID SwitcherTarget(const std::shared_ptr<CRttiClass>& switcher) {
    LORQ_GUID id = GetNullObjectId();
    if (std::shared_ptr<IProperty> property = switcher->FindProperty("Target", std::string()))
        property->GetGuid(id);
    return id;
}

// Whether a hierarchy switcher asked for its switch ("Active").
inline bool SwitcherActive(const std::shared_ptr<CRttiClass>& switcher) {
    bool active = false;
    if (std::shared_ptr<IProperty> property = switcher->FindProperty("Active", std::string()))
        property->GetBool(active);
    return active;
}

} // namespace LogicTest
