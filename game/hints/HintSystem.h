// CHintSystem: the game's hint unit, as far as the rest of the game reaches
// it so far: its two switches and the glimmering timer they gate, the
// "ShowHint" entry point, and the seeded target search around the hint
// random source (HintRandom.h). The search for the next useful target
// itself, the hint button and the compass arrive with the hint system's own
// work; until then ShowHint and the search find nothing (FindNextHint and
// ShowNextHint are the places they fill in).
//
// Switches: "HintSystemEnabled" (scripts call "Enable" and "Disable") and
// "GlimmeringEnabled" (the cut-scene invoker turns glimmering off while its
// cut-scene plays, SetGlimmeringEnabled). Both are on when the hint system
// is made. While "HintSystemEnabled" is off, "ShowHint" does nothing; the
// glimmering timer runs only while both are on, and each time it reaches
// "Glimmering delta time" it starts again at 0 and the glimmering plays.
//
// The loaded hint system registers itself as the current one
// (GetInstance, and IHintSystem::GetInstance for the layers below), weakly:
// every user copes with there being none.
//
// The target search over a whole scene (HasHintTargetsIn) answers, until
// the search arrives, from a table of scenes and answers (SetTargetsIn);
// a scene the table does not name has no targets. PointAtTargets keeps the
// list it was given.
#pragma once

#include "game/hints/IHintSystem.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <utility>
#include <vector>

namespace Orvex {

class CHintSystem : public CHierarchyObject, public IHintSystem {
    ORVEX_CLASS(CHintSystem, CHierarchyObject)
public:
    CHintSystem();
    ~CHintSystem() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    // The current hint system; empty when none is loaded.
    static std::shared_ptr<CHintSystem> GetInstance();

    // Script methods.
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    // Shows the next hint; nothing while the hint system is disabled.
    void ShowHint();
    // Stops the hint effects on screen; none are shown yet.
    void CancelHint() override {}

    void SetGlimmeringEnabled(bool enabled) { m_glimmeringEnabled = enabled; }
    bool IsEnabled() const { return m_enabled; }
    bool IsGlimmeringEnabled() const { return m_glimmeringEnabled; }
    float GetGlimmeringTimer() const { return m_glimmeringTimer; }

    // The target search with the seeded random source: the list is emptied;
    // seeded mode goes on and the C library generator is seeded with the
    // hint random state; the search runs; seeded mode goes off (the C
    // library generator is not seeded again). Answers the search's answer.
    bool FindNextHintSeeded(std::vector<std::shared_ptr<IHierarchyObject>>& results);
    // The next actions the player could take; none until the search lands.
    void CollectNextActions(std::vector<SHintAction>& actions) override {}

    // --- IHintSystem ------------------------------------------------------------
    bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Keeps the list; a running flashlight highlight glides to the first
    // 2D target's world position.
    void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) override;
    // The answer HasHintTargetsIn gives for the scene from now on.
    void SetTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy, bool hasTargets);
    // How many times HasHintTargetsIn was asked, and the last list pointed at.
    int GetTargetQueryCount() const { return m_targetQueries; }
    const std::vector<std::shared_ptr<IHierarchyObject>>& GetPointedTargets() const { return m_pointedTargets; }

    // The object's update, then the glimmering timer.
    void Update(float timeStep) override;
    // Registers the hint system as the current one.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;

    bool m_enabled = true;
    bool m_glimmeringEnabled = true;
    float m_glimmeringDelta = 5.0f;

protected:
    // The next useful targets into the list; none here.
    virtual bool FindNextHint(std::vector<std::shared_ptr<IHierarchyObject>>& results) { return false; }
    // Presents the next hint; nothing here.
    virtual void ShowNextHint() {}
    // The glimmering cue; nothing here.
    virtual void PlayGlimmering() {}

private:
    void Register();

    float m_glimmeringTimer = 0.0f;
    std::vector<std::pair<std::weak_ptr<IHierarchy>, bool>> m_targetTable;
    int m_targetQueries = 0;
    std::vector<std::shared_ptr<IHierarchyObject>> m_pointedTargets;
};

} // namespace Orvex
