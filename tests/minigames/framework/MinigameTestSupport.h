// Fixture of the mini-game framework tests: a published engine root with the
// real input service, a cursor and profile manager, a real hierarchy owned by
// a project whose achievements part and mechanics sounds write to the
// journal, the real HUD (mini-game buttons driven by scenarios, the help
// label) and game inventory, and a mini-game whose hooks, triggers and
// action lists write to the journal too.
#pragma once

#include "core/engine/Lorq.h"
#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/inventory/Inventory.h"
#include "game/objects/PointerSourceStub.h"
#include "game/objects/HUD.h"
#include "game/project/JournalTestSupport.h"
#include "scene/scenarios/AlphaScenario.h"
#include "game/project/ProfileManager.h"
#include "game/zoom/ZoomContent.h"
#include "gui/widgets/Label.h"
#include "input/LowLevelInput.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "minigames/framework/BaseMinigame.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyCompaction.h"
#include "scene/hierarchy/HierarchyFixture.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MinigameTest {

using namespace Orvex;
using JournalTest::Journal;
using JournalTest::Strings;
using JournalTest::TakeJournal;
using JournalTest::TListener;
using JournalTest::TNoteAction;

// A mini-game whose hooks are noted; its solve finishes unless told not to.
class TMgGame : public CBaseMinigame {
    ORVEX_CLASS(TMgGame, CBaseMinigame)
public:
    void SetUpGame() override { Journal().push_back(IsFirstTimeInitialized() ? "set up" : "set up again"); }
    void StartGame() override { Journal().push_back("start game"); }
    void Solve() override {
        Journal().push_back("solve");
        if (solveFinishes)
            Finish();
    }
    bool solveFinishes = true;
};

// A pop-up whose opening and closing are noted (without a zoom scene the
// real one only fills its animation record).
class TMgPopUp : public CPopUpContent {
    ORVEX_CLASS(TMgPopUp, CPopUpContent)
public:
    void Open(const std::shared_ptr<IHierarchyObject>& source) override { Journal().push_back("guidelines shown"); }
    void Hide() override { Journal().push_back("guidelines hidden"); }
};

// A cursor that notes what is put under the mini-game's key.
class TMgCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t, const std::string&) override {}
    bool SetCursor(int32_t layer, const std::string& name, const vec2&, const vec2&, float) override {
        Journal().push_back("cursor " + std::to_string(layer) + " '" + name + "'");
        return true;
    }
    void RemoveLayer(int32_t layer) override { Journal().push_back("cursor " + std::to_string(layer) + " removed"); }
};

// A game event as the mini-game tests note it: "event Enter/Skip Minigame".
inline std::string MgEventText(const SProjectEventRecord& record) {
    return "event " + JournalTest::GameEventName(record.code) + JournalTest::GameResultName(record.value2) +
           (record.value1 == GAME_SUBJECT_MINIGAME ? " Minigame" : " ?");
}

class MinigameFixture : public OrvexTest::HierarchyFixture {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(HierarchyFixture::SetUp());
        Journal().clear();
        m_input->SetSource(m_source);
        m_root.Services().input = m_input;
        m_root.Services().cursor = m_cursor;
        m_previousHud = IHUD::SetInstance(nullptr);
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(m_sounds);
        SetCheatProfileActive(false);
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
    }
    void TearDown() override {
        SetCheatProfileActive(false);
        UnloadHierarchies();
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        m_root.Services().profileManager.reset();
        m_root.Services().cursor.reset();
        m_root.Services().input.reset();
        IHUD::SetInstance(m_previousHud);
        HierarchyFixture::TearDown();
    }

    // A new hierarchy with a root object "Root".
    std::shared_ptr<CHierarchy> NewHierarchy(bool editor) {
        std::shared_ptr<CHierarchy> hierarchy = HierarchyFixture::NewHierarchy(editor);
        hierarchy->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
        return hierarchy;
    }
    // The mini-game "Game" with noting actions in its lists and listeners
    // on its triggers.
    std::shared_ptr<TMgGame> MakeGame(std::shared_ptr<CHierarchy> in = nullptr) {
        auto game = Make<TMgGame>("TMgGame", "Game", nullptr, in);
        for (const char* event : {"OnStart", "OnPaused", "OnSkipped", "OnFinished", "OnShowHint"})
            Make(std::string("TNoteAction"), std::string(event) + "_note", game, in);
        for (const char* trigger : {"Minigame started", "Minigame stopped", "Minigame finished", "Minigame skipped"}) {
            auto listener = Make<TListener>("TListener", trigger, nullptr, in);
            EXPECT_TRUE(game->ConnectTrigger(trigger, listener, "Note")) << trigger;
        }
        return game;
    }
    // A scenario whose one track animates a dummy's "Alpha" over its length.
    std::shared_ptr<CScenario> MakeScenario(const std::string& name, const std::shared_ptr<IHierarchyObject>& parent,
                                            float length, std::shared_ptr<CHierarchy> in) {
        return OrvexTest::MakeAlphaScenario(in ? *in : *m_hierarchy, name, parent, parent, length);
    }
    // The HUD with its mini-game buttons and help label, and the game
    // inventory, in a hierarchy (the mini-game's own unless given).
    void MakeHudAndInventory(std::shared_ptr<CHierarchy> in = nullptr) {
        if (!in)
            in = m_hierarchy;
        m_hud = Make<CHUD>("CHUD", "HUD", nullptr, in);
        m_skipParent = Make<CWidget>("CWidget", "SkipParent", m_hud, in);
        m_skip = Make<CWidget>("CWidget", "Skip", m_skipParent, in);
        m_help = Make<CLabel>("CLabel", "Help", m_hud, in);
        m_hud->m_mgSkipParent = m_skipParent;
        m_hud->m_mgSkipButton = m_skip;
        m_hud->m_mgProgressBarScenario = MakeScenario("Progress", m_hud, 1.0f, in);
        m_hud->m_showSkipScenario = MakeScenario("Slide", m_hud, 0.25f, in);
        m_hud->m_showHelpScenario = MakeScenario("ShowHelp", m_hud, 0.25f, in);
        m_hud->m_helpLabel = m_help;
        m_hud->OnLoaded();
        m_inventory = Make<CInventory>("CInventory", "Inventory", nullptr, in);
    }
    // A player of the difficulty, active; none for a negative one.
    void SetPlayer(int32_t difficulty) {
        auto profiles = std::make_shared<CProfileManager>();
        m_root.Services().profileManager = profiles;
        if (difficulty < 0)
            return;
        std::shared_ptr<IProfile> player = profiles->CreateProfile("Player");
        ASSERT_TRUE(player);
        player->SetDifficulty(difficulty);
        profiles->ActivateProfile(player);
    }
    // The key (or the right mouse button) goes down this frame, the
    // mini-game's frame runs, and the key comes up again.
    void Tap(int32_t key, CBaseMinigame& game) {
        if (key == KEY_MOUSE_RIGHT)
            m_input->GetQueue()->OnButtonDown(vec2{10.0f, 10.0f}, 1, 0);
        else
            m_input->GetQueue()->OnKeyDown(key, 0);
        m_input->Update(m_hierarchy);
        game.Update(0.1f);
        if (key == KEY_MOUSE_RIGHT)
            m_input->GetQueue()->OnButtonUp(vec2{10.0f, 10.0f}, 1, 0);
        else
            m_input->GetQueue()->OnKeyUp(key, 0);
        m_input->Update(m_hierarchy);
    }
    bool HudHoldsButtons() const { return m_hud->GetCurrentMinigame() != nullptr && m_skipParent->IsVisibleFlagSet(); }

    std::shared_ptr<ObjectsTest::TPointerSource> m_source = std::make_shared<ObjectsTest::TPointerSource>();
    std::shared_ptr<CNewInput> m_input = CNewInput::Create();
    std::shared_ptr<TMgCursor> m_cursor = std::make_shared<TMgCursor>();
    std::shared_ptr<IHUD> m_previousHud;
    std::shared_ptr<JournalTest::TSounds> m_sounds = std::make_shared<JournalTest::TSounds>();
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<JournalTest::TProject> m_project = std::make_shared<JournalTest::TProject>(MgEventText);
    std::shared_ptr<CHUD> m_hud;
    std::shared_ptr<CWidget> m_skipParent;
    std::shared_ptr<CWidget> m_skip;
    std::shared_ptr<CLabel> m_help;
    std::shared_ptr<CInventory> m_inventory;
};

} // namespace MinigameTest
