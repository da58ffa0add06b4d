/*
 * Feeds project events to the tracked achievements and presents the completed ones one at a time.
 * HandleEvent keeps a stack of entered objects, collects completions in a queue and then starts
 * the presentation. PresentNextAchievement fills the template widgets, clones the scenario and
 * plays the clone, whose end calls PresentNextAchievementEnd, which in turn starts the next one.
 * These two methods share the queue, the presenting flag, the running clone and the flag for a
 * seen enter event, and the order in which they change them keeps their mutual calls finite.
 */
#include "services/AchievementContainer.h"

#include "core/engine/ProjectEventRecord.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/Project.h"
#include "game/project/ProjectAchievements.h"
#include "game/project/ProjectGameContent.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"
#include "services/Achievement.h"

#include <algorithm>

namespace Orvex {

ORVEX_REGISTER_CLASS(CAchievementContainer, 0) {
    using C = CAchievementContainer;
    b.Field("Enabled", &C::m_enabled).Desc("If set, achievements will be tracked.");
    b.Field("Content", "Enabled In Extras", &C::m_enabledInExtras)
        .Desc("If set, achievements will be collected in extra game content.");
    b.Field("Achievement Presentation", "Scenario Target", &C::m_scenarioTarget)
        .Desc("Reference to widget under whom scenario should be played.");
    b.Field("Achievement Presentation", "Scenario", &C::m_scenario)
        .Desc("The scenario that presents a completed achievement.");
    b.Field("Achievement Presentation", "Title Label", &C::m_titleLabel)
        .Desc("The label that shows the achievement's title.");
    b.Field("Achievement Presentation", "Description Label", &C::m_descriptionLabel)
        .Desc("The label that shows the achievement's description.");
    b.Field("Achievement Presentation", "Completed Description Label", &C::m_completedDescriptionLabel)
        .Desc("The label that shows the achievement's completed description.");
    b.Field("Achievement Presentation", "Icon", &C::m_icon).Desc("The panel that shows the achievement's icon.");
    b.Field("Achievement Presentation", "Completed Icon", &C::m_completedIcon)
        .Desc("The panel that shows the achievement's completed icon.");
    b.Method("PresentNextAchievement", &C::PresentNextAchievement);
    // PresentNextAchievement connects "OnEnd" to this method by its name, so both strings must
    // stay equal.
    b.Method("PresentNextAchievementEnd", &C::PresentNextAchievementEnd);
    b.Method("DebugPresentFirstAchievement", &C::DebugPresentFirstAchievement);
}

CAchievementContainer::CAchievementContainer() = default;
CAchievementContainer::~CAchievementContainer() = default;

// --- events --------------------------------------------------------------------------------

bool CAchievementContainer::IsTracking() const {
    std::shared_ptr<CProject> project = GetProject();
    // Without a project the content type counts as none, which switches tracking off.
    const int32_t contentType = project ? project->GetGameContentType() : kNoContentType;
    if (!m_enabled || contentType == kNoContentType)
        return false;
    return m_enabledInExtras || contentType != kExtraContentType;
}

void CAchievementContainer::EnterContext(const SProjectEventRecord& event) {
    // A frame holds entries of a single category, and a change of category opens a new one.
    // Entering categories 5, 5, 8, 5 builds the frames [5, 5], [8], [5]. The test for an empty
    // frame protects the front() call after it.
    if (m_contextStack.empty() || m_contextStack.back().empty() ||
        m_contextStack.back().front().category != event.value1)
        m_contextStack.emplace_back();
    m_contextStack.back().push_back(
        SAchievementContextEntry{event.value1, event.target, event.delay, event.hasDelay != 0});
    // Releases achievements that wait for the next enter event. Since this runs before the
    // achievements judge, an enter event that itself completes such an achievement already counts.
    m_enterSeen = true;
}

void CAchievementContainer::LeaveContext(const SProjectEventRecord& event) {
    // Only the innermost frame is searched.
    if (m_contextStack.empty())
        return;
    AchievementContextFrame& frame = m_contextStack.back();
    // Takes the earliest match, so an object entered twice loses one entry per leave event. An
    // object that is only in an outer frame is not found and the stack stays as it is.
    auto found = std::find_if(frame.begin(), frame.end(), [&event](const SAchievementContextEntry& entry) {
        return entry.category == event.value1 && entry.object == event.target;
    });
    if (found == frame.end())
        return;
    frame.erase(found);
    // An emptied frame is removed so that the frame below becomes the innermost one again.
    if (frame.empty())
        m_contextStack.pop_back();
}

void CAchievementContainer::PostCompletion() const {
    std::shared_ptr<CProject> project = GetProject();
    // The const reference keeps the temporary pointer alive for the whole if statement. Without a
    // project or game content nothing is posted.
    if (const std::shared_ptr<CProject_GameContent>& content = project ? project->GetGameContent() : nullptr)
        content->PostProjectEventTo(GAME_EVENT_COLLECT, GAME_SUBJECT_ACHIEVEMENT, content, -1.0f);
}

bool CAchievementContainer::HandleEvent(const SProjectEventRecord& event) {
    // 1. Nothing changes while tracking is off, not even the contexts.
    if (!IsTracking())
        return false;
    // 2. An entered object is on the stack before the achievements judge.
    if (event.code == GAME_EVENT_ENTER)
        EnterContext(event);
    // 3. Achievements may register or withdraw while they judge.
    auto self = std::dynamic_pointer_cast<CAchievementContainer>(GetSelf());
    const std::vector<std::shared_ptr<CAchievement>> tracked = m_tracked;
    // 4. Each achievement not yet completed judges the event.
    bool completed = false;
    for (const std::shared_ptr<CAchievement>& achievement : tracked) {
        // Completed achievements drop out here, so further events do not queue them again.
        if (achievement->IsCompleted())
            continue;
        const int32_t state = achievement->HandleEvent(self, event);
        // emplace does not overwrite: for a known achievement, last still holds the state from the
        // previous event, which the test below needs. The new state is stored only after that
        // test.
        auto [last, inserted] = m_lastStates.emplace(achievement, state);
        // A completion counts whenever the state known before was not a
        // completion, on the first event as well: otherwise an achievement
        // completed by its first event would be presented but never saved.
        if (state == kStateCompleted && (inserted || last->second != kStateCompleted)) {
            PostCompletion();
            completed = true;
        }
        last->second = state;
        // Queuing looks only at the current answer. Two completed answers in a row would queue the
        // achievement twice but post a single completion.
        if (state == kStateCompleted)
            m_presentationQueue.push_back(achievement);
    }
    // 5. A left object's frame is still there while the achievements judge.
    if (event.code == GAME_EVENT_LEAVE)
        LeaveContext(event);
    // 6.
    PresentNextAchievement();
    // 7.
    return completed;
}

// The output parameter is left untouched when the achievement has not judged an event yet.
bool CAchievementContainer::GetLastState(const std::shared_ptr<CAchievement>& achievement, int32_t& state) const {
    auto found = m_lastStates.find(achievement);
    if (found == m_lastStates.end())
        return false;
    state = found->second;
    return true;
}

void CAchievementContainer::PushProgressToServices() {
    // Goes over a copy, so the loop stays valid if a virtual PushProgress changes the
    // registrations. Achievements that are registered but not tracked are included.
    const std::vector<std::shared_ptr<CAchievement>> registered = m_registered;
    for (const std::shared_ptr<CAchievement>& achievement : registered)
        achievement->PushProgress();
}

void CAchievementContainer::PullProgressFromServices() {
    const std::vector<std::shared_ptr<CAchievement>> registered = m_registered;
    for (const std::shared_ptr<CAchievement>& achievement : registered)
        achievement->PullProgress();
}

// --- presentation ----------------------------------------------------------------------------

bool CAchievementContainer::IsTargetCurrent(const std::shared_ptr<CWidget>& target) const {
    std::shared_ptr<CProject> project = GetProject();
    std::shared_ptr<IHierarchy> hierarchy = target ? target->GetHierarchy() : nullptr;
    // Both sides are compared as IHierarchy pointers, so the addresses refer to the same base. A
    // missing target, hierarchy or project gives false.
    return project && hierarchy && project->GetCurrentHierarchy() &&
           hierarchy.get() == static_cast<IHierarchy*>(project->GetCurrentHierarchy().get());
}

bool CAchievementContainer::IsCopyPlaying() const {
    std::shared_ptr<CScenario> copy = m_runningCopy.lock();
    // The clone is held weakly: one that is destroyed or no longer in a hierarchy counts as
    // finished and cannot block the queue.
    return copy && copy->GetHierarchy() && copy->IsPlaying();
}

void CAchievementContainer::FillTemplates(const std::string& title, const std::string& description,
                                          const std::string& completedDescription, const std::string& icon,
                                          const std::string& completedIcon) {
    // Each widget is optional; an unset or expired reference is skipped.
    if (std::shared_ptr<CLabel> label = m_titleLabel.lock())
        label->SetCaption(title);
    if (std::shared_ptr<CLabel> label = m_descriptionLabel.lock())
        label->SetCaption(description);
    if (std::shared_ptr<CLabel> label = m_completedDescriptionLabel.lock())
        label->SetCaption(completedDescription);
    if (std::shared_ptr<CPanel> panel = m_icon.lock())
        panel->SetTexture(icon);
    if (std::shared_ptr<CPanel> panel = m_completedIcon.lock())
        panel->SetTexture(completedIcon);
}

void CAchievementContainer::PresentNextAchievement() {
    // A copy that still plays is the presentation on screen: the next one
    // starts at its end ("OnEnd" comes back here), never over it.
    if (IsCopyPlaying())
        return;
    // Also reached with the presenting flag set but no clone playing. PresentNextAchievementEnd
    // then clears the flag and decides whether to call back here.
    if (m_presentationQueue.empty() || m_presenting) {
        PresentNextAchievementEnd();
        return;
    }
    m_presenting = true;
    std::shared_ptr<CWidget> target = m_scenarioTarget.lock();
    std::shared_ptr<CScenario> scenario = m_scenario.lock();
    // With nothing to play or nowhere to play it, the whole queue is dropped instead of being kept
    // for a later try.
    if (!target || !scenario) {
        m_presentationQueue.clear();
        return;
    }
    std::shared_ptr<CAchievement> achievement = m_presentationQueue.front();
    m_presentationQueue.pop_front();
    // An achievement that cannot be shown yet goes to the back so that others get their turn. With
    // [A, B], A waiting for an enter event and B not, the queue becomes [B, A] and the call
    // through PresentNextAchievementEnd presents B.
    if ((!m_enterSeen && achievement->IsPresentedOnNextEnter()) || !IsTargetCurrent(target)) {
        m_presentationQueue.push_back(achievement);
        PresentNextAchievementEnd();
        return;
    }
    FillTemplates(achievement->GetTitle(), achievement->GetDescription(), achievement->GetCompletedDescription(),
                  achievement->GetIconName(), achievement->GetCompletedIconName());
    std::shared_ptr<CScenario> copy = scenario->CloneFor(target, nullptr);
    // The templates carry an achievement's texts and images only while the clone is made, so they
    // are reset whether or not cloning succeeded.
    FillTemplates({}, {}, {}, {}, {});
    if (!copy) {
        // Nothing to play: this presentation ends here.
        PresentNextAchievementEnd();
        return;
    }
    copy->SetAutoDelete(true);
    // PresentNextAchievement returns early while the clone plays, so a looping one would hold back
    // the rest of the queue.
    copy->SetLooping(false);
    // Connected, like the clone reference set below, before Play, so that the end cannot come
    // unnoticed.
    copy->ConnectTrigger("OnEnd", GetSelfObject(), "PresentNextAchievementEnd");
    m_runningCopy = copy;
    copy->Play();
}

void CAchievementContainer::PresentNextAchievementEnd() {
    // The clone is forgotten first, so that it cannot count as still playing when the next
    // presentation starts from its own "OnEnd".
    m_runningCopy.reset();
    // Must be cleared before PresentNextAchievement is called below: with the flag still set and a
    // filled queue, the two methods would call each other without end.
    m_presenting = false;
    if (m_presentationQueue.empty()) {
        // An enter event serves only the achievements queued at that time; one completed after the
        // queue ran empty has to wait for a new enter event.
        m_enterSeen = false;
        return;
    }
    // The queue is kept while the target's hierarchy is not the current one. HandleEvent tries
    // again with each event it tracks.
    if (!IsTargetCurrent(m_scenarioTarget.lock()))
        return;
    // If all queued achievements wait for an enter event, moving them to the back would go round
    // forever, so the chain stops here. A single one that does not wait is enough to go on,
    // because the rotation reaches it.
    const bool allWaitForEnter =
        std::all_of(m_presentationQueue.begin(), m_presentationQueue.end(),
                    [](const std::shared_ptr<CAchievement>& queued) { return queued->IsPresentedOnNextEnter(); });
    if (!m_enterSeen && allWaitForEnter)
        return;
    PresentNextAchievement();
}

void CAchievementContainer::DebugPresentFirstAchievement() {
    if (m_tracked.empty())
        return;
    // Queued whether completed or not, and behind those already waiting. The checks for the target
    // and the enter event still apply, and a playing clone is not interrupted.
    m_presentationQueue.push_back(m_tracked.front());
    m_presenting = false;
    PresentNextAchievement();
}

void CAchievementContainer::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CHierarchyObject::CollectFontTexts(texts);
    const std::shared_ptr<CLabel> title = m_titleLabel.lock();
    const std::shared_ptr<CLabel> description = m_descriptionLabel.lock();
    const std::shared_ptr<CLabel> completed = m_completedDescriptionLabel.lock();
    const auto add = [&texts](const std::shared_ptr<CLabel>& label, const std::string& text) {
        if (label && !label->GetFontName().empty())
            texts.emplace_back(label->GetFontName(), text);
    };
    // Lists the texts of all registered achievements under the font of the label that will show
    // them, since the labels hold such a text only briefly. Labels that are missing or have no
    // font name add nothing.
    for (const std::shared_ptr<CAchievement>& achievement : m_registered) {
        add(title, achievement->GetTitle());
        add(description, achievement->GetDescription());
        add(completed, achievement->GetCompletedDescription());
    }
}

// --- the lists ---------------------------------------------------------------------------------

void CAchievementContainer::AddAchievement(const std::shared_ptr<CAchievement>& achievement) {
    if (!achievement)
        return;
    // Every achievement is registered, but only an attached one is tracked and gets events. This
    // is decided once, here, and there is no duplicate check, so a caller that registers again
    // must remove first.
    m_registered.push_back(achievement);
    if (achievement->IsAttached())
        m_tracked.push_back(achievement);
}

void CAchievementContainer::RemoveAchievement(const std::shared_ptr<CAchievement>& achievement) {
    // Removes all occurrences from both lists. The last known state stays, so an achievement
    // removed and added again while moving is not taken for one that never judged an event.
    m_registered.erase(std::remove(m_registered.begin(), m_registered.end(), achievement), m_registered.end());
    m_tracked.erase(std::remove(m_tracked.begin(), m_tracked.end(), achievement), m_tracked.end());
}

// --- registration with the project ---------------------------------------------------------------

std::shared_ptr<CProject_Achievements> CAchievementContainer::GetAchievementsPart() const {
    std::shared_ptr<CProject> project = GetProject();
    return project ? project->GetAchievements() : nullptr;
}

void CAchievementContainer::RegisterWithProject() {
    std::shared_ptr<CProject_Achievements> part = GetAchievementsPart();
    auto self = std::dynamic_pointer_cast<CAchievementContainer>(GetSelf());
    if (part && self)
        part->SetContainer(self);
}

void CAchievementContainer::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    // Loaded containers register in OnLoaded instead.
    if (!loadedFromFile)
        RegisterWithProject();
}

void CAchievementContainer::OnLoaded() {
    CHierarchyObject::OnLoaded();
    RegisterWithProject();
}

void CAchievementContainer::DetachFromHierarchy() {
    // Another container may have taken the part over meanwhile: only our
    // own registration is withdrawn.
    std::shared_ptr<CProject_Achievements> part = GetAchievementsPart();
    // The cast gives both pointers the same type, so that they compare by identity.
    if (part && part->GetContainer().get() == static_cast<IAchievementContainer*>(this))
        part->SetContainer(nullptr);
    CHierarchyObject::DetachFromHierarchy();
}

} // namespace Orvex
