// Fixture of the hidden-object inventory tests: a real hierarchy with a
// project whose achievements part and mechanics sounds write to the journal,
// a HUD, a game inventory and a way back that note what is done to them, a
// hidden-object inventory and a three-item round.
#pragma once

#include "HOTestSupport.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "game/hiddenobject/HOEffects.h"
#include "game/hiddenobject/HOInventory.h"
#include "game/hiddenobject/HOItem.h"
#include "game/hiddenobject/HOMechanics.h"
#include "game/inventory/InvOpenBehavior.h"
#include "game/inventory/Inventory.h"
#include "game/objects/HUD.h"
#include "game/zoom/BackSwitcher.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

namespace HOTest {

// The game inventory; its full hide and its reversal are noted.
class TGameInventory : public CInventory {
    ORVEX_CLASS(TGameInventory, CInventory)
public:
    void FullHide() override {
        Journal().push_back("full hide");
        CInventory::FullHide();
    }
    void RevertFullHide() override {
        Journal().push_back("revert full hide");
        CInventory::RevertFullHide();
    }
};

// The way back out of the scene; its switch is noted.
class TBackSwitcher : public CBackSwitcher {
    ORVEX_CLASS(TBackSwitcher, CBackSwitcher)
public:
    void DoSwitchTarget() override { Journal().push_back("back switch"); }
};

// The HUD; its input lock is noted.
class THUD : public CHUD {
    ORVEX_CLASS(THUD, CHUD)
public:
    void Activate() override {
        Journal().push_back("HUD on");
        CHUD::Activate();
    }
    void Deactivate() override {
        Journal().push_back("HUD off");
        CHUD::Deactivate();
    }
};

// An opening behaviour of a given duration; the progress it gets is noted.
class TOpenBehaviour : public CInvOpenBehavior {
    ORVEX_CLASS(TOpenBehaviour, CInvOpenBehavior)
public:
    float GetDuration() override { return duration; }
    void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>&) override {
        applied.push_back(progress);
    }
    float duration = 2.0f;
    std::vector<float> applied;
};

// A game event as the hidden-object tests note it: "Enter/Skip Minigame Target".
inline std::string EventText(const SProjectEventRecord& record) {
    return JournalTest::GameEventName(record.code) + JournalTest::GameResultName(record.value2) + " " +
           JournalTest::GameSubjectName(record.value1) + " " +
           (record.target ? record.target->GetName() : std::string("-"));
}

class HOInventoryFixture : public HOFixture {
public:
    void SetUp() override {
        HOFixture::SetUp();
        m_project->contentType = 0;
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(m_sounds);
        m_hierarchy->SetProject(m_project);
        m_hud = Make<THUD>("THUD", "HUD");
        m_hud->OnLoaded();
        m_game = Make<TGameInventory>("TGameInventory", "Inventory");
        m_inventory = Make<CHOInventory>("CHOInventory", "HOInventory");
        Make<TBackSwitcher>("TBackSwitcher", "Back", m_inventory);
        m_round = NewRound("Round", {"Cup", "Key", "Map"});
        m_hierarchy->Enter();
        TakeJournal();
    }
    void TearDown() override {
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->SetProject(nullptr);
        IHUD::SetInstance(nullptr);
        HOFixture::TearDown();
    }
    // A round whose own items carry the names, each needed.
    std::shared_ptr<CHOInstance> NewRound(const std::string& name, const Strings& items,
                                          const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                                          std::shared_ptr<CHierarchy> in = nullptr) {
        auto round = Make<CHOInstance>("CHOInstance", name, parent, in);
        Set(round, "HO Required Items count", std::to_string(items.size()));
        // "Object=Name" gives an item another list name than its object's.
        for (const std::string& item : items) {
            const size_t equals = item.find('=');
            auto made = Make<CHOItem>("CHOItem", item.substr(0, equals), round, in);
            Set(made, "HO Item name", equals == std::string::npos ? item : item.substr(equals + 1));
            made->OnLoaded();
        }
        round->LinkItems();
        return round;
    }
    std::shared_ptr<CHOItemBase> Item(const std::shared_ptr<CHOInstance>& round, const std::string& name) {
        return SceneCast<CHOItemBase>(round->FindChild(name));
    }
    // A template that animates its first track's object over a second
    // (its position unless told otherwise).
    std::shared_ptr<CScenario> NewFlight(const std::string& name, const std::string& property = "Position") {
        auto scenario = Make<CScenario>("CScenario", name);
        auto placeholder = Make<CPanel>("CPanel", name + "Placeholder");
        auto track = Make<CTrack>("CTrack", "Move", scenario);
        track->SetTargetByGuid(placeholder->GetId());
        track->SetProperty(property, "");
        for (float time : {0.0f, 1.0f}) {
            auto key = Make<CKeyVec2>("CKeyVec2", "K" + std::to_string(static_cast<int>(time)), track);
            key->SetTime(time);
        }
        scenario->UpdateDuration();
        return scenario;
    }
    void Frames(int count, float step = 0.25f) {
        for (int i = 0; i < count; ++i)
            m_hierarchy->Update(step);
    }

    std::shared_ptr<JournalTest::TSounds> m_sounds = std::make_shared<JournalTest::TSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<JournalTest::TProject> m_project = std::make_shared<JournalTest::TProject>(EventText);
    std::shared_ptr<THUD> m_hud;
    std::shared_ptr<TGameInventory> m_game;
    std::shared_ptr<CHOInventory> m_inventory;
    std::shared_ptr<CHOInstance> m_round;
};

} // namespace HOTest
