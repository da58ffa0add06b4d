// Base of the fixtures that build real hierarchies: a published engine root
// whose hierarchies are real ones, the hierarchies a test made and the
// fixture's own (all unloaded at its end), objects created by class name and
// properties set from text.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

class HierarchyFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(Orvex::CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<Orvex::CHierarchy>(editor); });
        m_previous = Orvex::SetEngineRoot(&m_root);
    }
    void TearDown() override {
        UnloadHierarchies();
        Orvex::SetEngineRoot(m_previous);
    }
    // Unloads the hierarchies the test made, and the fixture's own also when
    // a test made it another way (a fixture that must unload before its own
    // tear-down calls this first).
    void UnloadHierarchies() {
        if (m_hierarchy && std::find(m_hierarchies.begin(), m_hierarchies.end(), m_hierarchy) == m_hierarchies.end())
            m_hierarchies.push_back(m_hierarchy);
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->Unload();
        m_hierarchies.clear();
        m_hierarchy.reset();
    }

    // A new hierarchy of the root, unloaded when the test ends.
    std::shared_ptr<Orvex::CHierarchy> NewHierarchy(bool editor = false) {
        auto hierarchy = std::dynamic_pointer_cast<Orvex::CHierarchy>(m_root.CreateHierarchy(editor));
        EXPECT_TRUE(hierarchy);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }

    // A new object of the class, by name, under parent (the root when empty),
    // in the hierarchy given (the fixture's own when none).
    template <class T = Orvex::CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<Orvex::IHierarchyObject>& parent = nullptr,
                            const std::shared_ptr<Orvex::CHierarchy>& in = nullptr) {
        return MakeIn<T>(in ? *in : *m_hierarchy, className, name, parent);
    }
    template <class T = Orvex::CHierarchyObject>
    static std::shared_ptr<T> MakeIn(Orvex::CHierarchy& hierarchy, const std::string& className,
                                     const std::string& name,
                                     const std::shared_ptr<Orvex::IHierarchyObject>& parent = nullptr) {
        std::shared_ptr<Orvex::IHierarchyObject> object =
            hierarchy.CreateNamedObject(name, className, parent ? parent : hierarchy.GetRoot());
        EXPECT_TRUE(object) << className << " " << name;
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
        EXPECT_TRUE(typed) << className << " " << name;
        return typed;
    }

    // The object's property set from its text form.
    static void Set(const std::shared_ptr<Orvex::IHierarchyObject>& object, const std::string& property,
                    const std::string& text) {
        std::shared_ptr<Orvex::IProperty> handle = object->FindProperty(property, std::string());
        ASSERT_TRUE(handle) << property;
        ASSERT_TRUE(handle->SetFromText(text)) << property;
    }

    Orvex::CLorq m_root;
    Orvex::CLorq* m_previous = nullptr;
    std::shared_ptr<Orvex::CHierarchy> m_hierarchy;
    std::vector<std::shared_ptr<Orvex::CHierarchy>> m_hierarchies;
};

} // namespace OrvexTest
