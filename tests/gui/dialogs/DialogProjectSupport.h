// Dialogs on a real project: the project's dialogs hierarchy written as a
// file by name, the keys through the real input service, and what the tests
// listen with: an ear that notes the answers of the dialogs connected to it
// and an action that notes its own name when its list runs (both registered
// once, in OptionsDialogTest.cpp).
#pragma once

#include "game/project/GameContentTestSupport.h"

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Guid.h"
#include "game/logic/ActionLogic.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <map>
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

// A project fixture whose dialogs hierarchy ("dialogs.map") the test writes
// object by object, with the real input service for the keys.
// The helpers are public: table cases drive the fixture from outside.
class DialogProjectFixture : public GameContentTestSupport::GameContentFixture {
public:
    void SetUp() override {
        GameContentFixture::SetUp();
        DialogEar::Heard().clear();
        m_input = CNewInput::Create();
        ASSERT_NE(m_input, nullptr);
        m_root.Services().input = m_input;
        m_map = Make();
        m_made.clear();
        m_made[""] = m_map->CreateNamedObject("root", "CHierarchyRoot", nullptr);
    }
    void TearDown() override {
        if (m_map)
            m_map->Unload();
        m_map.reset();
        m_made.clear();
        GameContentFixture::TearDown();
        m_root.Services().input.reset();
    }

    // An object of the dialogs hierarchy, under the object of that name (the
    // root for "").
    void MakeIn(const std::string& name, const char* cls, const std::string& parent) {
        m_made[name] = m_map->CreateNamedObject(name, cls, m_made[parent]);
        EXPECT_NE(m_made[name], nullptr) << name;
    }
    // The object's reference property names the other object.
    void Refer(const std::string& from, const char* property, const std::string& to) {
        m_made[from]->FindProperty(property, "")->SetString(GuidToString(m_made[to]->GetId()));
    }
    // Writes "dialogs.map"; the objects made stay for the test to look at.
    void WriteDialogsMap() { WriteFile("dialogs.map", DocumentOf(*m_map)); }

    void Go(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        Frames(2);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf(entry));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }
    // One frame in which the key goes down, then one in which it goes up.
    void Press(int32_t key) {
        m_input->GetQueue()->OnKeyDown(key, 0);
        Frames(1);
        m_input->GetQueue()->OnKeyUp(key, 0);
        Frames(1);
    }

    std::shared_ptr<CNewInput> m_input;
    std::shared_ptr<CHierarchy> m_map;
    std::map<std::string, std::shared_ptr<IHierarchyObject>> m_made;
};

} // namespace Orvex
