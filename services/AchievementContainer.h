// CAchievementContainer: the object of the achievements hierarchy that
// holds the game's achievements and judges the game events for them.
//
// The achievements below it register with it (AddAchievement) and withdraw
// (RemoveAchievement); those attached to a hierarchy when they register are
// tracked, and every game event goes to them. The project's achievements
// part hands the events over once per frame (HandleEvent). The container
// keeps a stack of contexts (where the player is: each frame a list of the
// entered objects of one category), lets every tracked achievement that is
// not completed judge the event, remembers each one's last answer, reports a
// new completion to the game as a "Collect"/"Achievement" event of its own
// and queues the completed achievement for presentation.
//
// Nothing of the run-time state is saved: a container loaded anew starts
// with empty lists, queue, stack and map.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "services/IAchievementContainer.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CAchievement;
class CLabel;
class CPanel;
class CProject_Achievements;
class CScenario;
class CWidget;

// One entered context: the leading fields of the "Enter" event.
struct SAchievementContextEntry {
    int32_t category = 0;
    std::shared_ptr<CHierarchyObject> object; // may be empty
    float time = 0.0f;
    bool timeSet = false;
};
// The entries of one category entered one after the other.
using AchievementContextFrame = std::vector<SAchievementContextEntry>;
// Outermost frame first.
using AchievementContextStack = std::vector<AchievementContextFrame>;

class CAchievementContainer : public CHierarchyObject, public IAchievementContainer {
    ORVEX_CLASS(CAchievementContainer, CHierarchyObject)
public:
    // The achievement state codes: an instance is open, nothing pending,
    // completed by this event.
    static constexpr int32_t kStateInstance = 1;
    static constexpr int32_t kStateIdle = 3;
    static constexpr int32_t kStateCompleted = 5;
    // The content type of the extra game content, and of no game content.
    static constexpr int32_t kExtraContentType = 2;
    static constexpr int32_t kNoContentType = 4;

    CAchievementContainer();
    ~CAchievementContainer() override;

    // --- events --------------------------------------------------------------------
    // Judges one event (see the steps in the source); true when some
    // achievement was completed by it.
    bool HandleEvent(const SProjectEventRecord& event) override;
    // Every registered achievement hands its progress to its services /
    // takes it back, in list order.
    void PushProgressToServices() override;
    void PullProgressFromServices() override;
    virtual const AchievementContextStack& GetContextStack() const { return m_contextStack; }
    virtual const std::vector<std::shared_ptr<CAchievement>>& GetTrackedAchievements() const { return m_tracked; }

    // --- presentation (bound methods) -----------------------------------------------
    // Presents the front of the queue: fills the templates, copies
    // "Scenario" under "Scenario Target" (the copy keeps the texts, the
    // templates are emptied again), and plays the copy, which ends instead of
    // looping, removes itself and calls PresentNextAchievementEnd. Waits
    // while a copy still plays, while the target's hierarchy is not the
    // project's current one, and, for "Present On Next Enter Event", until
    // an "Enter" was seen. A missing target or scenario drops the queue.
    // PresentNextAchievementEnd goes on with the queue when it may be shown;
    // DebugPresentFirstAchievement queues the first tracked achievement and
    // presents (nothing without one).
    void PresentNextAchievement();
    void PresentNextAchievementEnd();
    void DebugPresentFirstAchievement();

    // --- scene-object slots -------------------------------------------------------
    // Registers with the project's achievements part when attached outside
    // a load, and after a load.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // Withdraws from the part (when it is the part's container), then
    // detaches.
    void DetachFromHierarchy() override;
    // The base's pairs, then per registered achievement its title,
    // description and completed description with the fonts of the
    // presentation's labels (those that resolve and name a font).
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

    // The project's achievements part: the owning hierarchy's project's;
    // empty when one of them is missing.
    std::shared_ptr<CProject_Achievements> GetAchievementsPart() const;
    void RegisterWithProject();

    // Appends the achievement to the registered list, and to the tracked
    // list when it is attached to a hierarchy.
    void AddAchievement(const std::shared_ptr<CAchievement>& achievement);
    // Takes that very achievement out of both lists; the others keep their
    // order.
    void RemoveAchievement(const std::shared_ptr<CAchievement>& achievement);
    // The registered list, in registration order.
    const std::vector<std::shared_ptr<CAchievement>>& GetAchievements() const { return m_registered; }
    // Completed achievements waiting to be presented, oldest first.
    const std::deque<std::shared_ptr<CAchievement>>& GetPresentationQueue() const { return m_presentationQueue; }
    // The state the achievement answered last; false when it has not been
    // asked yet.
    bool GetLastState(const std::shared_ptr<CAchievement>& achievement, int32_t& state) const;
    bool IsPresenting() const { return m_presenting; }
    bool HasSeenEnter() const { return m_enterSeen; }

    // Reflected.
    bool m_enabled = true;
    bool m_enabledInExtras = false;
    reference_ptr<CWidget> m_scenarioTarget;
    reference_ptr<CScenario> m_scenario;
    reference_ptr<CLabel> m_titleLabel;
    reference_ptr<CLabel> m_descriptionLabel;
    reference_ptr<CLabel> m_completedDescriptionLabel;
    reference_ptr<CPanel> m_icon;
    reference_ptr<CPanel> m_completedIcon;

private:
    // Step 1: events count only while tracking is on in the current content.
    bool IsTracking() const;
    void EnterContext(const SProjectEventRecord& event);
    void LeaveContext(const SProjectEventRecord& event);
    // Posts "Collect"/"Achievement" for the current game content.
    void PostCompletion() const;
    // The target widget's hierarchy is the project's current one.
    bool IsTargetCurrent(const std::shared_ptr<CWidget>& target) const;
    // The copy of the last presentation is still attached and playing.
    bool IsCopyPlaying() const;
    // Writes the texts and image names into the templates that resolve.
    void FillTemplates(const std::string& title, const std::string& description,
                       const std::string& completedDescription, const std::string& icon,
                       const std::string& completedIcon);

    std::vector<std::shared_ptr<CAchievement>> m_registered;
    std::vector<std::shared_ptr<CAchievement>> m_tracked;
    std::deque<std::shared_ptr<CAchievement>> m_presentationQueue;
    AchievementContextStack m_contextStack;
    std::map<std::shared_ptr<CAchievement>, int32_t> m_lastStates;
    bool m_presenting = false;
    bool m_enterSeen = false;
    // The copy that presents now; a call that finds it playing waits for
    // its end.
    std::weak_ptr<CScenario> m_runningCopy;
};

} // namespace Orvex
