// Fixture of the hidden-object tests: a published engine root with a real
// hierarchy whose objects are created by class name, a journal, an action
// and a trigger listener that write to it, and a hidden-object inventory
// made the way a scene holds one (a panel registered in HOInventoryList)
// that plays rounds as the inventory does: it pauses the round it played,
// has the find logic list the round's items, enables them, and counts and
// finishes finds.
#pragma once

#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/hiddenobject/HOItemBase.h"
#include "game/hiddenobject/HOItemFindLogic.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/Condition.h"
#include "game/logic/LogicClass.h"
#include "game/project/JournalTestSupport.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace HOTest {

using namespace Orvex;
using JournalTest::Journal;
using JournalTest::Strings;
using JournalTest::TakeJournal;
using JournalTest::TListener;
using JournalTest::TNoteAction;

// An action that makes a round named "Late" beside its owner.
class TMakeRoundAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TMakeRoundAction, CActionLogic)
public:
    bool DoAction() override {
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        Journal().push_back("made Late");
        return hierarchy && hierarchy->CreateNamedObject("Late", "CHOInstance", hierarchy->GetRoot());
    }
};

// A condition whose answer is its "Holds" field.
class TSwitchCondition : public CCondition {
    ORVEX_LOGIC_CLASS(TSwitchCondition, CCondition)
public:
    bool Evaluate() override { return holds; }
    bool holds = true;
};

// A hidden-object inventory: "Mini Inventory", "Frog Inventory", "Active".
class TInventory : public CPanel, public IHOInventory {
    ORVEX_CLASS(TInventory, CPanel)
public:
    std::shared_ptr<IHOInstance> GetCurrentInstance() const override { return current.lock(); }
    bool IsActive() const override { return active; }
    bool IsMiniInventory() const override { return mini; }
    bool IsFrogInventory() const override { return frog; }
    std::shared_ptr<IHierarchy> GetInventoryHierarchy() const override { return GetHierarchy(); }
    void OnCreatedInHierarchy(bool loadedFromFile) override {
        CPanel::OnCreatedInHierarchy(loadedFromFile);
        IHOInventory::Register(std::dynamic_pointer_cast<IHOInventory>(GetSelfObject()));
    }
    bool StartRound(const std::shared_ptr<CHOInstance>& round) override {
        if (std::shared_ptr<CHOInstance> playing = current.lock())
            playing->Pause();
        current.reset();
        Journal().push_back(GetName() + " starts " + round->GetName());
        current = round;
        std::vector<std::weak_ptr<CHOItemBase>> list;
        CHOItemFindLogic(std::dynamic_pointer_cast<IHOInventory>(GetSelfObject())).BuildRoundList(round, list);
        listed.clear();
        for (const auto& weak : list)
            if (std::shared_ptr<CHOItemBase> item = weak.lock())
                listed.push_back(item);
        for (const auto& item : listed)
            item->EnableForRound(round->IsFirstTimeStarted());
        return true;
    }
    void LeaveRound() override {
        if (std::shared_ptr<CHOInstance> playing = current.lock())
            Journal().push_back(GetName() + " leaves " + playing->GetName());
        current.reset();
    }
    void RefreshItemList() override { Journal().push_back(GetName() + " redraws"); }
    // The find's effects end at once; the last find finishes the round.
    void ItemFound(const std::shared_ptr<CHOItemBase>& item) override {
        std::shared_ptr<CHOInstance> round = current.lock();
        if (!round || !round->IsStarted() || item->GetOwner() != round)
            return;
        Journal().push_back(GetName() + " found " + item->GetName());
        round->OnItemFindStarted();
        item->PerformOnFinishedFlightToInventory();
        round->OnItemCounted();
        if (round->AreAllItemsFound()) {
            round->Finish();
            current.reset();
        }
    }
    void ListItem(const std::shared_ptr<CHOItemBase>& item) override {
        Journal().push_back(GetName() + " lists " + item->GetName());
    }

    bool active = true;
    bool mini = false;
    bool frog = false;
    std::weak_ptr<CHOInstance> current;
    std::vector<std::shared_ptr<CHOItemBase>> listed;
};

class HOFixture : public OrvexTest::HierarchyFixture {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        Journal().clear();
        m_hierarchy = NewHierarchy("Attic");
        CActionLogic::SetProbeMode(false);
        CActionLogic::ResetProbe();
    }
    // A new hierarchy with a root object, both named after it.
    std::shared_ptr<CHierarchy> NewHierarchy(const std::string& name) {
        std::shared_ptr<CHierarchy> h = HierarchyFixture::NewHierarchy();
        h->SetName(name);
        h->CreateNamedObject(name, "CHierarchyRoot", nullptr);
        return h;
    }
    // Actions under the owner that note "<event>" when the event runs.
    void NoteEvents(const std::shared_ptr<IHierarchyObject>& owner, const Strings& events) {
        for (const std::string& event : events)
            Make<TNoteAction>("TNoteAction", event + "_note", owner);
    }
    // A listener named after the trigger, connected to it.
    void ListenTo(const std::shared_ptr<IHierarchyObject>& owner, const Strings& triggers) {
        for (const std::string& trigger : triggers) {
            auto listener = Make<TListener>("TListener", trigger, nullptr);
            ASSERT_TRUE(owner->ConnectTrigger(trigger, listener, "Note")) << trigger;
        }
    }
};

} // namespace HOTest
