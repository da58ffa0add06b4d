// CHOSwitcher: leads into a hidden-object scene. It takes the player's
// input only while one of its hidden-object rounds is in progress, and its
// particle effect ("Particle") plays while one is (never in expert
// difficulty). Its rounds are the hidden-object instances of the hierarchy
// it leads to and of its "Mini Ho Zoom" (a close-up holding a small
// hidden-object scene), those of the extras content while the extras play
// and the others otherwise, in ascending "Order Number"; the list is made
// once, at the first refresh that finds the target's hierarchy loaded (or
// that finds the switcher without a target), and kept.
//
// Any click, of any button, also opens the "Mini Ho Zoom". The switcher
// shows the close-up cursor (as a mini-game switcher does), switches
// whatever its "Conditions" say, shows no hover text and is not a place of
// the diary map.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/scenarios/HierarchySwitcher.h"

#include <memory>
#include <vector>

namespace Orvex {

class CHOInstance;
class CZoomContent;

class CHOSwitcher : public CHierarchySwitcher {
    ORVEX_CLASS(CHOSwitcher, CHierarchySwitcher)
public:
    // The active profile's difficulty code of expert play.
    static constexpr int32_t kExpertDifficulty = 3;
    // The "Content Type" of the extras content.
    static constexpr int32_t kExtrasContentType = 2;

    CHOSwitcher();
    ~CHOSwitcher() override;

    // The base's update, then (for a positive step) the refresh.
    void Update(float timeStep) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    // The base's click, then, for every kind, the "Mini Ho Zoom" opens.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Refreshes, then the game object's readiness.
    bool IsReady() override;
    bool IsOnDiaryMap() override { return false; }
    bool CheckConditions() override { return true; }

    // Makes the round list on the first call; then "No Input" and the
    // particle effect follow whether a round of the list is in progress.
    void Refresh();
    // The rounds, in their order; live and gone alike.
    const std::vector<std::weak_ptr<CHOInstance>>& GetInstances() const { return m_instances; }
    bool IsInstanceListBuilt() const { return m_listBuilt; }
    // Appends a round to the list (made or not).
    void AppendReference(const std::shared_ptr<CHOInstance>& round) { m_instances.push_back(round); }

private:
    void BuildInstanceList();
    bool AnyInstanceInProgress() const;
    // Restarts the effect (inProgress) or stops its emitters.
    void FollowWithParticles(bool inProgress);

    reference_ptr<IHierarchyObject> m_particle;
    std::vector<std::weak_ptr<CHOInstance>> m_instances;
    bool m_listBuilt = false;
    reference_ptr<CZoomContent> m_miniHoZoom;
};

} // namespace Orvex
