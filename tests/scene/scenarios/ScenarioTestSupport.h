// Shared by the scenario tests: a real engine root and hierarchies, a
// scenario track that counts its re-sorts, a target
// object with one property of every animated kind, and save / load through
// the hierarchy's document and binary forms.
#pragma once

#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiSystem.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/scenarios/Action.h"
#include "scene/scenarios/ITrack.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// The scenario track with a count of the re-sorts its entries ask for.
class TTestTrack : public CTrack {
    ORVEX_CLASS(TTestTrack, CTrack)
public:
    void SortEntries() override {
        ++sorts;
        CTrack::SortEntries();
    }

    // The key children, in child order.
    CKey::KeyList Keys() const {
        CKey::KeyList keys;
        for (int i = 0; i < GetChildCount(); ++i)
            if (auto key = RttiCast<CKey>(GetChild(i)))
                keys.push_back(key);
        return keys;
    }
    std::shared_ptr<CAction> ActionAt(int index) const { return RttiCast<CAction>(GetChild(index)); }

    int sorts = 0;
};

// One property of every kind a track animates, and an int.
class TScenarioTarget : public CHierarchyObject {
    ORVEX_CLASS(TScenarioTarget, CHierarchyObject)
public:
    float m_value = 0.0f;
    bool m_flag = false;
    std::string m_text;
    vec2 m_point;
    vec3 m_space;
    color m_tint{0.0f, 0.0f, 0.0f, 0.0f};
    quaternion m_turn{0.0f, 0.0f, 0.0f, 1.0f};
    int m_count = 0;
    std::vector<std::string> changes;
    // Connected to events in the tests: counts calls and keeps the tint
    // seen at each.
    int pings = 0;
    std::vector<color> tintsAtPing;
    void Ping() {
        ++pings;
        tintsAtPing.push_back(m_tint);
    }
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override {
        changes.push_back(property->GetName());
    }
};

// Records the arguments of every Apply.
class TRecordingAction : public CAction {
    ORVEX_CLASS(TRecordingAction, CAction)
public:
    void Apply(double step, double fraction) override { calls.push_back({step, fraction}); }
    std::vector<std::pair<double, double>> calls;
};

namespace ScenarioTest {

// An engine root that makes real hierarchies, published for the fixture's
// lifetime.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
    }
    void TearDown() override {
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        SetEngineRoot(m_previous);
    }

    std::shared_ptr<CHierarchy> Make(bool editor = false) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        hierarchy->SetName("scene");
        m_made.push_back(hierarchy);
        return hierarchy;
    }

    template <class T>
    static std::shared_ptr<T> Create(CHierarchy& h, const std::string& name, const std::string& cls,
                                     const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(h.CreateNamedObject(name, cls, parent));
    }

    // A track named "Track" animating property of a target named "Target"
    // (class targetClass), both under the root.
    std::shared_ptr<TTestTrack> MakeTrack(CHierarchy& h, const std::string& property,
                                          const std::string& targetClass = "TScenarioTarget") {
        auto target = Create<CHierarchyObject>(h, "Target", targetClass, h.GetRoot());
        auto track = Create<TTestTrack>(h, "Track", "TTestTrack", h.GetRoot());
        track->m_object = target;
        track->m_property = property;
        return track;
    }

    // Saved in document form, unloaded, and loaded into a new hierarchy.
    std::shared_ptr<CHierarchy> ReloadDocument(const std::shared_ptr<CHierarchy>& h) {
        std::vector<uint8_t> bytes;
        h->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        h->Unload();
        auto loaded = Make();
        loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
        return loaded;
    }
    // The same through the binary form.
    std::shared_ptr<CHierarchy> ReloadBinary(const std::shared_ptr<CHierarchy>& h) {
        std::vector<uint8_t> bytes;
        h->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        h->Unload();
        auto loaded = Make();
        loaded->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        return loaded;
    }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
};

} // namespace ScenarioTest
} // namespace Orvex
