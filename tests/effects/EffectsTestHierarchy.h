// The fixture the effects tests share: an engine root of their own that
// makes real hierarchies, and the hierarchy "scene" to work in; every
// hierarchy made is unloaded at the end.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace OrvexTest {

class EffectsHierarchyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Orvex::CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<Orvex::CHierarchy>(editor); });
        m_previous = Orvex::SetEngineRoot(&m_root);
        m_h = NewHierarchy(false);
    }
    void TearDown() override {
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        Orvex::SetEngineRoot(m_previous);
    }
    std::shared_ptr<Orvex::CHierarchy> NewHierarchy(bool editor) {
        auto hierarchy = std::dynamic_pointer_cast<Orvex::CHierarchy>(m_root.CreateHierarchy(editor));
        hierarchy->SetName("scene");
        m_made.push_back(hierarchy);
        return hierarchy;
    }

    Orvex::CLorq m_root;
    Orvex::CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<Orvex::CHierarchy>> m_made;
    std::shared_ptr<Orvex::CHierarchy> m_h;
};

} // namespace OrvexTest
