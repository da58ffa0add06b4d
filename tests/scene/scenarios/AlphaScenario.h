#pragma once

// A scenario of a given length whose one track moves a dummy's "Alpha" from
// time 0 to that length: tests that need something that plays for a while
// and then ends.

#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace OrvexTest {

// The scenario is made under parent, its dummy ("<name>Dummy") under
// dummyParent (the hierarchy's root for either when empty).
inline std::shared_ptr<Orvex::CScenario> MakeAlphaScenario(Orvex::CHierarchy& hierarchy, const std::string& name,
                                                           const std::shared_ptr<Orvex::IHierarchyObject>& parent,
                                                           const std::shared_ptr<Orvex::IHierarchyObject>& dummyParent,
                                                           float length) {
    using namespace Orvex;
    auto make = [&](const std::string& className, const std::string& objectName,
                    const std::shared_ptr<IHierarchyObject>& under) {
        std::shared_ptr<IHierarchyObject> object =
            hierarchy.CreateNamedObject(objectName, className, under ? under : hierarchy.GetRoot());
        EXPECT_TRUE(object) << className << " " << objectName;
        return object;
    };
    auto scenario = std::dynamic_pointer_cast<CScenario>(make("CScenario", name, parent));
    auto dummy = std::dynamic_pointer_cast<CHierarchyObject2D>(make("CHierarchyObject2D", name + "Dummy", dummyParent));
    auto track = std::dynamic_pointer_cast<CTrack>(make("CTrack", "Track", scenario));
    if (!scenario || !dummy || !track)
        return scenario;
    track->m_object = dummy;
    track->m_property = "Alpha";
    for (float time : {0.0f, length})
        if (auto key = std::dynamic_pointer_cast<CKey>(make("CKeyFloat", "Key" + std::to_string(time), track)))
            key->SetTime(time);
    return scenario;
}

} // namespace OrvexTest
