// The fixture the effects tests share: an engine root of their own that
// makes real hierarchies, and the hierarchy "scene" to work in; every
// hierarchy made is unloaded at the end.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiClass.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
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

    // A new object of the class named "Cloth" at the hierarchy's root, sized
    // through its properties.
    template <class T>
    std::shared_ptr<T> NewSizedCloth(const std::shared_ptr<Orvex::CHierarchy>& hierarchy, const char* className,
                                     float width, float height) {
        auto cloth =
            std::dynamic_pointer_cast<T>(hierarchy->CreateNamedObject("Cloth", className, hierarchy->GetRoot()));
        EXPECT_TRUE(cloth) << className;
        if (!cloth)
            return nullptr;
        SetFloat(*cloth, "Width", width);
        SetFloat(*cloth, "Height", height);
        return cloth;
    }
    static void SetFloat(Orvex::CRttiClass& object, const std::string& name, float value) {
        std::shared_ptr<Orvex::IProperty> property = object.FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        property->SetFloat(value);
    }
    static void SetInt(Orvex::CRttiClass& object, const std::string& name, int32_t value) {
        std::shared_ptr<Orvex::IProperty> property = object.FindProperty(name, "");
        ASSERT_TRUE(property) << name;
        property->SetInt(value);
    }

    Orvex::CLorq m_root;
    Orvex::CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<Orvex::CHierarchy>> m_made;
    std::shared_ptr<Orvex::CHierarchy> m_h;
};

} // namespace OrvexTest
