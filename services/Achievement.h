// CAchievement: one achievement of the achievements hierarchy: its
// identifiers on the platform achievement services, the texts and images
// that present it, a score, a hidden flag and its progress (0 to 1, reaching
// 1 when it is completed). The achievement kinds derive from it and decide
// how events move the progress; CAchievement itself ignores events.
//
// Once created or loaded it registers with the nearest achievement
// container above it and keeps that registration right when it is moved or
// detached. It links itself to the records that the feature pack's
// achievement services keep under its identifiers (a UnifiedAchievement,
// primary kind first); only services of logged-in credentials are asked.
// Without any record the link is empty and "Progress" alone decides.
//
// Each kind is asked under its own identifier: "GameCenter ID" for kind 1,
// "Facebook ID" for kind 2, and for any other kind "GameCenter ID" when it is
// not empty, else "Facebook ID".
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CAchievementContainer;
class IAchievement;
class IAchievementService;
struct SProjectEventRecord;

class CAchievement : public CHierarchyObject {
    ORVEX_CLASS(CAchievement, CHierarchyObject)
public:
    // The credentials kinds whose identifiers have fields of their own.
    static constexpr int32_t kGameCenterKind = 1;
    static constexpr int32_t kFacebookKind = 2;
    // What HandleEvent answers when nothing changed.
    static constexpr int32_t kUnchanged = 3;

    CAchievement();
    ~CAchievement() override;

    // --- scene-object hooks ---------------------------------------------------------
    // A subtree operation: registers again with the container above.
    void OnChildrenChanged() override;
    // Unregisters and drops the link, then detaches.
    void DetachFromHierarchy() override;
    // Initializes an achievement created new; a loaded one in OnLoaded.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // A registered achievement moves its registration with it.
    void SetParent(const std::shared_ptr<IHierarchyObject>& parent) override;
    // "Primary Type", "GameCenter ID" and "Facebook ID" relink.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // --- achievement operations -------------------------------------------------------
    // The kinds' answer to one event; CAchievement answers kUnchanged.
    virtual int32_t HandleEvent(const std::shared_ptr<CAchievementContainer>& container,
                                const SProjectEventRecord& event);
    // Hands "Progress" to the link.
    virtual void PushProgress();
    // Takes "Progress" from the link (it can go down), then ResetState.
    virtual void PullProgress();
    // The link's answer; without one, "Progress" exactly 1.
    virtual bool IsCompleted() const;
    virtual const std::string& GetTitle() const { return m_title; }
    virtual const std::string& GetDescription() const { return m_description; }
    virtual const std::string& GetCompletedDescription() const { return m_completedDescription; }
    virtual const std::string& GetIconName() const { return m_iconName; }
    virtual const std::string& GetCompletedIconName() const { return m_completedIconName; }
    virtual int32_t GetScore() const { return m_score; }
    virtual bool IsHidden() const { return m_hidden; }
    virtual float GetProgress() const { return m_progress; }
    virtual bool IsPresentedOnNextEnter() const { return m_presentOnNextEnter; }
    // Marks the achievement registered, links it and registers it.
    virtual void Initialize();
    // Clamped to [0, 1]; stored and pushed only when above "Progress".
    virtual void SetProgress(float progress);
    // Clears a kind's counting state; nothing here.
    virtual void ResetState() {}

    // The nearest container above the achievement; empty when there is none.
    std::shared_ptr<CAchievementContainer> FindContainer() const;
    void RegisterWithContainer();
    void UnregisterFromContainer();
    // Drops the link, then links the records of the kinds in order: "Primary
    // Type", then 1, 2 and 0 (each unless it is the primary one).
    void LinkToServices();
    // Appends the kind's record to the list; true when there was one.
    bool TryLinkService(int32_t kind, std::vector<std::shared_ptr<IAchievement>>& records);
    // The identifier the kind is asked under.
    const std::string& GetIdentifierForKind(int32_t kind) const;
    // The achievement service of the kind's credentials, when they are
    // logged in; empty otherwise (also without a feature pack).
    std::shared_ptr<IAchievementService> GetServiceForKind(int32_t kind) const;

    bool IsRegistered() const { return m_registered; }
    const std::shared_ptr<IAchievement>& GetLink() const { return m_link; }

    // Reflected.
    int32_t m_primaryType = 0;
    std::string m_gameCenterId;
    std::string m_facebookId;
    std::string m_title;
    std::string m_description;
    std::string m_completedDescription;
    std::string m_iconName;
    std::string m_completedIconName;
    int32_t m_score = 0;
    bool m_hidden = false;
    bool m_presentOnNextEnter = false;
    float m_progress = 0.0f;

private:
    bool m_registered = false;
    std::shared_ptr<IAchievement> m_link;
};

} // namespace Orvex
