// Fixture of the inventory tests: a published engine root with a real input
// service, hierarchies whose objects are created by class name, a document
// round trip, and a trigger target that counts the calls it gets.
#pragma once

#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/rtti/RttiSystem.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InventoryTest {

using namespace Orvex;

// Counts the calls of its script method "Finished".
class TFinishCounter : public CHierarchyObject {
    ORVEX_CLASS(TFinishCounter, CHierarchyObject)
public:
    void Finished() { ++calls; }
    int calls = 0;
};

// Appends its name to the journal when its body runs.
class TJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TJournalAction, CActionLogic)
public:
    bool DoAction() override {
        Journal().push_back(GetName());
        return true;
    }
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
};

// The mechanics sounds played and declared, recorded.
class TRecordingSounds final : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        played.push_back(name);
        return true;
    }
    void EnsureSound(const std::string& name) override { declared.push_back(name); }
    std::vector<std::string> played;
    std::vector<std::string> declared;
};

class InventoryFixture : public OrvexTest::HierarchyFixture {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        TJournalAction::Journal().clear();
        m_input = CNewInput::Create();
        ASSERT_TRUE(m_input);
        m_root.Services().input = m_input;
        m_hierarchy = NewHierarchy();
    }
    void TearDown() override {
        // The hierarchies unload while the input service is still there.
        UnloadHierarchies();
        m_root.Services().input.reset();
        HierarchyFixture::TearDown();
    }

    // A game inventory whose slots panel, 400 x 80, holds one slot 64 x 64
    // at (40, 8); the strip grows from it when the inventory is entered.
    std::shared_ptr<CInventory> MakeGameInventory(const std::string& name,
                                                  const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto made = Make<CInventory>("CInventory", name, parent);
        auto panel = Make<CPanel>("CPanel", "Slots", made);
        panel->SetWidth(400.0f);
        panel->SetHeight(80.0f);
        made->m_slotsPanel = panel;
        auto slot = Make<CInventorySlot>("CInventorySlot", "Slot", panel);
        slot->SetWidth(64.0f);
        slot->SetHeight(64.0f);
        slot->SetPosition(vec2{40.0f, 8.0f});
        return made;
    }

    // The hierarchy written as a document and read into a fresh hierarchy
    // (the original is unloaded first, so the identifiers are free again).
    std::shared_ptr<CHierarchy> SaveAndReload(const std::shared_ptr<CHierarchy>& hierarchy, bool editor = false) {
        std::shared_ptr<IXMLNode> node = CreateXMLNode();
        hierarchy->WriteHierarchyDocument(node);
        std::string text;
        node->Save(text);
        hierarchy->Unload();
        return LoadDocument(std::move(text), editor);
    }
    std::shared_ptr<CHierarchy> LoadDocument(std::string text, bool editor = false) {
        std::shared_ptr<IXMLNode> document = ParseXML(std::move(text));
        EXPECT_TRUE(document);
        std::shared_ptr<CHierarchy> loaded = NewHierarchy(editor);
        if (document)
            loaded->LoadFromXML(document, true);
        EXPECT_TRUE(loaded->GetRoot());
        return loaded;
    }

    // The key goes down and up, and the input service takes the frame's
    // input.
    void PressAndRelease(int32_t key) {
        m_input->GetQueue()->OnKeyDown(key, 0);
        m_input->GetQueue()->OnKeyUp(key, 0);
        m_input->Update(m_hierarchy);
    }

    void SetTouch(bool on) {
        m_input->SetTouchEmulationMode(on ? 0x22u : 0u);
        ASSERT_EQ(m_input->IsTouchAvailable(), on);
    }

    std::shared_ptr<CNewInput> m_input;
};

} // namespace InventoryTest
