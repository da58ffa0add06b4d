// What the dialog tests listen with: an ear that notes the answers of the
// dialogs connected to it, and an action that notes its own name when its
// list runs. Registered once, in OptionsDialogTest.cpp.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "game/logic/ActionLogic.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <string>
#include <vector>

namespace Orvex {

namespace DialogEar {

using Notes = std::vector<std::string>;
inline Notes& Heard() {
    static Notes notes;
    return notes;
}

} // namespace DialogEar

class TOptEar : public CHierarchyObject {
    ORVEX_CLASS(TOptEar, CHierarchyObject)
public:
    void Accepted(const SEventCallInfo& info) { Note(info, "OnAccept"); }
    void Cancelled(const SEventCallInfo& info) { Note(info, "OnCancel"); }

private:
    static void Note(const SEventCallInfo& info, const char* what) {
        auto sender = std::dynamic_pointer_cast<CHierarchyObject>(info.sender);
        DialogEar::Heard().push_back((sender ? sender->GetName() : std::string("-")) + " " + what);
    }
};

class TOptNote : public CActionLogic {
    ORVEX_CLASS(TOptNote, CActionLogic)
public:
    bool DoAction() override {
        DialogEar::Heard().push_back(GetName());
        return true;
    }
};

} // namespace Orvex
