// Shared by the scenario and track tests: an event journal written by
// action lists and trigger connections, and builders for scenarios with
// real tracks and keys made by class name in a real hierarchy.
#pragma once

#include "scene/scenarios/ScenarioTestSupport.h"

#include "game/logic/ActionLogic.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvex {

// The journal of one test, emptied by the fixture.
std::vector<std::string>& EventJournal();

// An action that writes its name into the journal.
class TJournalAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TJournalAction, CActionLogic)
public:
    bool DoAction() override {
        EventJournal().push_back(GetName());
        return true;
    }
};

// Methods connected to triggers; each writes "trigger <name>".
class TJournalSink : public CHierarchyObject {
    ORVEX_CLASS(TJournalSink, CHierarchyObject)
public:
    void EndSeen() { EventJournal().push_back("trigger OnEnd"); }
    void LoopSeen() { EventJournal().push_back("trigger OnLoop"); }
};

namespace ScenarioTest {

class PlayFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        EventJournal().clear();
    }

    std::shared_ptr<CScenario> MakeScenario(CHierarchy& h, const std::string& name = "Scenario",
                                            const std::string& cls = "CScenario",
                                            std::shared_ptr<IHierarchyObject> parent = nullptr) {
        return Create<CScenario>(h, name, cls, parent ? parent : h.GetRoot());
    }

    // A track under owner animating property of target, with one key of
    // keyClass per (time, value) (float keys take the value, the others
    // only the time); linear keys.
    std::shared_ptr<CTrack> AddTrack(CHierarchy& h, const std::shared_ptr<IHierarchyObject>& owner,
                                     const std::shared_ptr<CHierarchyObject>& target, const std::string& property,
                                     const std::vector<std::pair<float, float>>& keys,
                                     const std::string& name = "Track", const std::string& trackClass = "CTrack",
                                     const std::string& keyClass = "CKeyFloat") {
        auto track = Create<CTrack>(h, name, trackClass, owner);
        track->m_object = target;
        track->m_property = property;
        for (size_t i = 0; i < keys.size(); ++i) {
            auto key = Create<CKey>(h, "Key" + std::to_string(i), keyClass, track);
            key->SetTime(keys[i].first);
            if (auto number = RttiCast<CKeyBaseFloat>(key))
                number->m_value = keys[i].second;
        }
        return track;
    }

    // An action named name (e.g. "OnEnd_1") under owner, listed in the
    // event list its name begins with.
    void AddJournalAction(CHierarchy& h, const std::shared_ptr<IHierarchyObject>& owner, const std::string& name) {
        ASSERT_TRUE(Create<TJournalAction>(h, name, "TJournalAction", owner));
    }

    // The four event lists, each with one journal action.
    void AddAllEventLists(CHierarchy& h, const std::shared_ptr<IHierarchyObject>& owner) {
        for (const char* event : {"OnPlay", "OnPlayBackward", "OnEnd", "OnLoop"})
            AddJournalAction(h, owner, std::string(event) + "_1");
    }

    std::shared_ptr<TJournalSink> ConnectSink(CHierarchy& h, const std::shared_ptr<CScenario>& scenario) {
        auto sink = Create<TJournalSink>(h, "Sink", "TJournalSink", h.GetRoot());
        EXPECT_TRUE(scenario->ConnectTrigger("OnEnd", sink, "EndSeen"));
        EXPECT_TRUE(scenario->ConnectTrigger("OnLoop", sink, "LoopSeen"));
        return sink;
    }

    static std::vector<std::string> Journal() { return EventJournal(); }
};

} // namespace ScenarioTest
} // namespace Orvex
