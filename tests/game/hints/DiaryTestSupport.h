// What the diary's tests share: a real engine root with one hierarchy,
// object making by class name, and action lists that journal what ran
// (TDiaryStateAction, registered in DiaryTest.cpp, records its name and the
// watched objective's state, "-" without one).
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/RttiSystem.h"
#include "game/hints/DiaryObjective.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// What the test actions saw, in order.
std::vector<std::string>& DiaryJournal();
// The objective whose state the test actions record.
std::weak_ptr<CDiaryObjective>& WatchedObjective();

namespace DiaryTestSupport {

class DiaryRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        DiaryJournal().clear();
        WatchedObjective().reset();
        SLorqServices services;
        services.hierarchyFactory = [](bool editor) { return std::make_shared<CHierarchy>(editor); };
        m_root = std::make_unique<CLorq>(std::move(services));
        m_previous = SetEngineRoot(m_root.get());
        m_hierarchy = NewHierarchy();
        ASSERT_NE(m_hierarchy, nullptr);
    }
    void TearDown() override {
        if (m_hierarchy)
            m_hierarchy->Unload();
        m_hierarchy.reset();
        SetEngineRoot(m_previous);
        m_root.reset();
    }
    std::shared_ptr<CHierarchy> NewHierarchy() {
        return std::dynamic_pointer_cast<CHierarchy>(m_root->CreateHierarchy(false));
    }
    template <class T = CHierarchyObject>
    static std::shared_ptr<T> MakeIn(CHierarchy& hierarchy, const std::string& className, const std::string& name,
                                     const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        auto object = RttiCast<T>(hierarchy.CreateNamedObject(name, className, parent ? parent : hierarchy.GetRoot()));
        EXPECT_TRUE(object) << className << " " << name;
        return object;
    }
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr) {
        return MakeIn<T>(*m_hierarchy, className, name, parent);
    }
    // A state-recording action named name in the owner's list of the event.
    void Listen(const std::shared_ptr<IHierarchyObject>& owner, const std::string& event, const std::string& name) {
        Make("TDiaryStateAction", name, Make("CHierarchyObject", event, owner));
    }

    std::unique_ptr<CLorq> m_root;
    CLorq* m_previous = nullptr;
    std::shared_ptr<CHierarchy> m_hierarchy;
};

} // namespace DiaryTestSupport
} // namespace Orvex
