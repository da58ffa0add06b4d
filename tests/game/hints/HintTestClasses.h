// The hint tests' scene objects: a counting action, a game object whose
// answers the test sets, and the least mini-game (registered in
// HintSearchTest.cpp); the engine root with a player that the hint system's
// fixtures start from.
#pragma once

#include "core/engine/Lorq.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/Item.h"
#include "game/logic/ActionLogic.h"
#include "game/objects/GameObject.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "minigames/framework/IMinigame.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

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

// An engine root that makes game hierarchies, made the current one, with a
// profile manager whose new player "Ann" is the active profile; the
// profiles are written into a folder of its own (HOME and XDG_DATA_HOME
// point there while it lives).
struct THintEngine {
    // Answers the player.
    std::shared_ptr<CProfile> Start() {
        env.Set("HOME", folder / "home");
        env.Set("XDG_DATA_HOME", folder / "data");
        SLorqServices services;
        services.hierarchyFactory = [](bool editor) { return std::make_shared<CHierarchy>(editor); };
        root = std::make_unique<CLorq>(std::move(services));
        previous = SetEngineRoot(root.get());
        manager = std::make_shared<CProfileManager>();
        root->Services().profileManager = manager;
        return std::dynamic_pointer_cast<CProfile>(manager->CreateProfile("Ann"));
    }
    // A game hierarchy of the root.
    std::shared_ptr<CHierarchy> MakeHierarchy() {
        return std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
    }
    // Puts the former root back.
    void Stop() {
        root->Services().profileManager.reset();
        SetEngineRoot(previous);
        root.reset();
    }

    OrvexTest::TempFolder folder;
    OrvexTest::EnvGuard env;
    std::unique_ptr<CLorq> root;
    CLorq* previous = nullptr;
    std::shared_ptr<CProfileManager> manager;
};

// An object of the class under the parent (the hierarchy's root when
// empty).
template <class T>
std::shared_ptr<T> MakeHintObject(CHierarchy& hierarchy, const std::string& className, const std::string& name,
                                  const std::shared_ptr<IHierarchyObject>& parent) {
    auto object = std::dynamic_pointer_cast<T>(
        hierarchy.CreateNamedObject(name, className, parent ? parent : hierarchy.GetRoot()));
    EXPECT_NE(object, nullptr) << className << " " << name;
    return object;
}

} // namespace Orvex
