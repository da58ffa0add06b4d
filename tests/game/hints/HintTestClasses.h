// The hint tests' scene objects: a counting action, a game object whose
// answers the test sets, and the least mini-game (registered in
// HintSearchTest.cpp).
#pragma once

#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/GameObject.h"
#include "minigames/framework/IMinigame.h"

#include <memory>
#include <vector>

namespace Orvex {

// Counts the runs of its body: a search must never run one. It counts for
// a probe (as an action on a picked item does).
class THintCountAction : public CActionLogic {
    ORVEX_CLASS(THintCountAction, CActionLogic)
public:
    bool IsAvailable() override { return true; }
    bool DoAction() override {
        ++Runs();
        return true;
    }
    static int& Runs() {
        static int runs = 0;
        return runs;
    }
};

// A game object whose direct answers the test sets; it notes the held item
// each time the item-use test asks it.
class THintProbeTarget : public CGameObject {
    ORVEX_CLASS(THintProbeTarget, CGameObject)
public:
    bool CanClick() override { return clickable; }
    bool CanUseSelectedItem() override {
        std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
        std::shared_ptr<IHierarchyObject> held = inventory ? inventory->GetSelectedItem() : nullptr;
        heldSeen.push_back(held);
        return wanted && held == std::static_pointer_cast<IHierarchyObject>(wanted);
    }
    bool IsHintTarget() override { return queried; }
    void CollectHintTargets(std::vector<std::shared_ptr<IHierarchyObject>>& targets) override {
        for (const auto& item : offered)
            targets.push_back(item);
    }

    bool clickable = false;
    bool queried = false;
    std::shared_ptr<CItem> wanted;
    std::vector<std::shared_ptr<CItem>> offered;
    std::vector<std::shared_ptr<IHierarchyObject>> heldSeen;
};

// The least mini-game: a game object that answers IMinigame.
class THintMinigame : public CGameObject, public IMinigame {
    ORVEX_CLASS(THintMinigame, CGameObject)
public:
    void Start() override {}
    void Finish() override {}
    bool IsFinished() const override { return false; }
    bool CanInteract() override { return interactive; }
    bool CountsHint() override { return counts; }

    bool interactive = true;
    bool counts = false;
};

} // namespace Orvex
