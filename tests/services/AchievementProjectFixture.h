// A project with a main game, an extra content and an achievements
// hierarchy, written as files and loaded through the real root, file
// system and profile manager, for the tests of the achievement container
// and the achievement kinds. The player "Ann" is active. The test program
// registers TGcAchievements, TGcProject and TRecordingAchievement once.
#pragma once

#include "game/project/GameContentTestSupport.h"

#include "core/engine/ProjectEventRecord.h"
#include "game/project/ProjectAchievements.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"
#include "services/AchievementContainer.h"
#include "services/RecordingAchievement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {
namespace AchievementTestSupport {

using namespace GameContentTestSupport;

class AchievementProjectFixture : public GameContentFixture {
protected:
    // The achievements hierarchy holds the container and, unless told
    // otherwise, two recording achievements.
    void BuildGame(std::vector<SMapObject> achievements = {{"Container/Recorder", "TRecordingAchievement", {}},
                                                           {"Container/Group", "CHierarchyObject", {}},
                                                           {"Container/Group/Second", "TRecordingAchievement", {}}}) {
        achievements.insert(achievements.begin(), SMapObject{"Container", "CAchievementContainer", {}});
        Build({{"Menu", "CProject_Hierarchy", {{"Filename", "menu.map"}, {"Is Main Menu", "1"}}},
               {"Achievements", "CProject_Achievements", {{"Filename", "ach.map"}}},
               {"Main", "CProject_GameContent", {}},
               {"Main/A", "CProject_Location", {{"Filename", "a.map"}}},
               {"Extras", "CProject_GameContent", {{"Content Type", "2"}}},
               {"Extras/X", "CProject_Location", {{"Filename", "x.map"}}}},
              {{"menu.map", {{"Menu", "CHierarchyObject2D", {}}}},
               {"ach.map", achievements},
               {"a.map",
                {{"SceneA", "CHierarchyObject2D", {}},
                 {"OtherA", "CHierarchyObject2D", {}},
                 {"ThirdA", "CHierarchyObject2D", {}}}},
               {"x.map", {{"SceneX", "CHierarchyObject2D", {}}}}});
        m_project->recordEvents = false;
        m_part = m_project->GetAchievements();
        ASSERT_NE(m_part, nullptr);
        Profiles()->ActivateProfile(Profiles()->CreateProfile("Ann"));
        Frames(1);
        ASSERT_EQ(m_part->GetStoredUserId(), "Ann");
        ASSERT_NE(Container(), nullptr);
        // The presentation's target is in the achievements hierarchy, which
        // is never the current one: completed achievements wait in the queue.
        std::shared_ptr<CHierarchy> h = Achievements();
        Container()->m_scenarioTarget =
            std::dynamic_pointer_cast<CWidget>(h->CreateNamedObject("Stage", "CPanel", h->GetRoot()));
        Container()->m_scenario =
            std::dynamic_pointer_cast<CScenario>(h->CreateNamedObject("Show", "CScenario", h->GetRoot()));
        ASSERT_TRUE(Container()->m_scenarioTarget.lock() && Container()->m_scenario.lock());
        // Only the first recorder completes on items.
        Silence();
    }
    void Silence() {
        if (std::shared_ptr<TRecordingAchievement> second = Recorder("Container.Group.Second"))
            second->answer = [](const SProjectEventRecord&) { return CAchievementContainer::kStateInstance; };
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            m_project->Update(1.0 / 60);
    }
    void Enter(const std::string& entry) {
        m_project->JumpTo(EntryOf(entry));
        Frames(3);
        ASSERT_EQ(m_project->GetCurrentEntry(), EntryOf(entry));
    }
    std::shared_ptr<CHierarchy> Achievements() { return m_part->GetAchievementsHierarchy(); }
    std::shared_ptr<CAchievementContainer> Container() {
        std::shared_ptr<CHierarchy> h = Achievements();
        return h && h->HasRoot() ? std::dynamic_pointer_cast<CAchievementContainer>(h->FindObject("Container"))
                                 : nullptr;
    }
    std::shared_ptr<TRecordingAchievement> Recorder(const std::string& path = "Container.Recorder") {
        std::shared_ptr<CHierarchy> h = Achievements();
        return h && h->HasRoot() ? std::dynamic_pointer_cast<TRecordingAchievement>(h->FindObject(path)) : nullptr;
    }
    // An object of the current location.
    std::shared_ptr<CHierarchyObject> Scene(const std::string& name) {
        return std::dynamic_pointer_cast<CHierarchyObject>(
            m_project->GetCurrentHierarchy()->GetRoot()->FindChild(name));
    }
    void Post(int32_t event, int32_t category, int32_t result = GAME_RESULT_NONE,
              const std::shared_ptr<CHierarchyObject>& object = nullptr) {
        m_part->QueueGameEvent(SProjectEventRecord(category, result, event, object));
    }
    // The innermost frame holds the object.
    bool InnermostHolds(const std::shared_ptr<CHierarchyObject>& object) {
        const AchievementContextStack& stack = Container()->GetContextStack();
        return !stack.empty() && std::any_of(stack.back().begin(), stack.back().end(),
                                             [&](const SAchievementContextEntry& e) { return e.object == object; });
    }
    // The stack as (category, object) pairs per frame.
    std::vector<std::vector<std::pair<int32_t, CHierarchyObject*>>> Stack() {
        std::vector<std::vector<std::pair<int32_t, CHierarchyObject*>>> frames;
        for (const AchievementContextFrame& frame : Container()->GetContextStack()) {
            frames.emplace_back();
            for (const SAchievementContextEntry& entry : frame)
                frames.back().emplace_back(entry.category, entry.object.get());
        }
        return frames;
    }
    size_t Presented(const std::shared_ptr<CAchievement>& achievement) {
        const auto& queue = Container()->GetPresentationQueue();
        return static_cast<size_t>(std::count(queue.begin(), queue.end(), achievement));
    }
    // The achievements file of the player, read into a hierarchy of its own.
    std::shared_ptr<CHierarchy> StoredAchievements() {
        std::shared_ptr<CHierarchy> h = Make();
        std::ifstream in(SaveFolder() + CProject_Achievements::AchievementsFileName("Ann"), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        if (text.empty())
            return nullptr;
        h->LoadDocumentNode(ParseXML(text.data(), text.size()), true);
        return h;
    }
    // A recording achievement made under the container now: the first event
    // it is shown is the next one.
    std::shared_ptr<TRecordingAchievement> AddRecorder(const std::string& name) {
        return std::dynamic_pointer_cast<TRecordingAchievement>(
            Achievements()->CreateNamedObject(name, "TRecordingAchievement", Container()));
    }

    std::shared_ptr<CProject_Achievements> m_part;
};

} // namespace AchievementTestSupport
} // namespace Orvex
