// CHintSystem: the scene object that answers the player's hint button.
//
// A request ("ShowHint" from the button's "OnClick", or "ForceShowHint")
// searches the current scene for the next useful thing to do (CPAHintLogic,
// PAHintLogic.h), presents it, aims the hint compass at it and puts the
// button into its recharge; a request that finds nothing does nothing else.
// A successful request then posts the "Use"/"Hint" game event, plays the
// mechanics sound "Hint_Invoking", fires the trigger "Hint invoked" and
// runs the action list of that name.
//
// The recharge lasts GetRechargeTime: 0.05 s in the cheat profile, else by
// the active profile's difficulty "Hint advanced load time" (1), "Hint
// expert load time" (2 and 3) or "Hint load time" (any other level, or no
// profile); 0 or less is 0.001 s. Below 0.1 s there is no recharge. Hints
// that point at a hierarchy switcher (kind 5), ask to close the zoom (kind
// 8) or point at a mini-game (or a clicked object) whose CountsHint answers
// false start none either. A recharge blocks the button ("No Input") and
// plays the "Recharge hint scenario" stretched to the recharge time; its
// "OnEnd" runs "LoadHintScenarioFinished", which frees the button. Without
// that scenario the hint system counts the time itself and frees the button
// when it has passed. The HUD hides and shows the button (SetButtonShown):
// while hidden the recharge (scenario or own count) does not advance; so
// does the cut-scene invoker (SetRechargeRunning).
//
// Loaded with its button blocked (a saved recharge), the recharge is
// completed at once. The loaded hint system registers itself as the current
// one (GetInstance, and IHintSystem::GetInstance for the layers below),
// weakly. Once it has left its hierarchy its search engine is gone and
// every search finds nothing.
//
// Between requests, while "HintSystemEnabled" and "GlimmeringEnabled" are
// both on, the glimmer timer runs and every "Glimmering delta time" it
// starts again at 0 and Glimmer runs.
//
// Presentation: the last record of a request is shown
// by its kind with the hint effects (the nine hint scenario fields, each a
// CScenario or a particle effect template), the highlight's hint point, the
// object's hint text as a minor comment, and the compass. An effect is a
// copy of its template made under "HintTempObjectsParent", a child beside
// the current HUD created on first need. With "Floating Hint Effect" off
// every effect plays in place: a scenario copy plays at once and the object
// its first track animates keeps the target's world position while the copy
// lives; a particle copy plays at the target and deletes itself when its run
// ends. With it on, a scenario effect flies: the first key of its first
// track starts at the start object (or at the key's own value) plus the
// current HUD's "Position", every later 2-D key ends on the target, and
// those keys follow their objects while the copy lives; the copy is
// stretched to max(distance / speed, "Floating Hint Effect Min Time") and
// may wait in a queue for a delay. A particle effect is never flown. Every
// scenario copy removes itself when it ends ("Auto delete"). CancelHint
// clears the screen: queued copies are started and finished at once,
// playing ones stopped, particle emitters stopped and widgets faded out.
//
// Glimmering plays "Glimmering scenario" in place on one ready game object
// at a time (only the open zoom's objects while a zoom is open), each once
// before any again, unless the player's difficulty is 1, 2 or 3.
#pragma once

#include "core/rtti/Reference.h"
#include "game/hints/HintData.h"
#include "game/hints/IHintSystem.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <memory>
#include <vector>

namespace Orvex {

class CGameObject;
class CHierarchyObject2D;
class CHintCompass;
class CPAHintLogic;
class CScenario;
class CTrack;
class CWidget;

class CHintSystem : public CHierarchyObject, public IHintSystem {
    ORVEX_CLASS(CHintSystem, CHierarchyObject)
public:
    using HintList = std::vector<std::shared_ptr<SHintData>>;

    // Recharges shorter than this do not block the button.
    static constexpr float kMinRechargeTime = 0.1f;
    // The recharge of the cheat profile, and of a time of 0 or less.
    static constexpr float kCheatRechargeTime = 0.05f;
    static constexpr float kLeastRechargeTime = 0.001f;
    // Seconds of the hint button's fades.
    static constexpr float kButtonFadeTime = 0.5f;
    static constexpr const char* kInvokedEvent = "Hint invoked";
    static constexpr const char* kInvokingSound = "Hint_Invoking";

    CHintSystem();
    ~CHintSystem() override;

    static const std::shared_ptr<CClassTypeInfo>& GetClassInfo() { return GetStaticTypeInfo(); }
    // The current hint system; empty when none is loaded.
    static std::shared_ptr<CHintSystem> GetInstance();

    // --- script methods ---------------------------------------------------------------
    // Nothing while disabled or while a recharge runs (the scenario plays
    // or the own count goes on); else ForceShowHint.
    void ShowHint();
    // A request; when it finds something, the event, the sound, the trigger
    // and the action list of "Hint invoked".
    void ForceShowHint();
    void Enable() { m_enabled = true; }
    void Disable() { m_enabled = false; }
    // The recharge is over: the button takes input again.
    void LoadHintScenarioFinished();

    // --- requests and searches -----------------------------------------------------------
    // Search, presentation, recharge decision, compass; false (and nothing
    // else) when nothing is found.
    bool RequestHint();
    // The open zoom's content; else the project's current hierarchy's root;
    // else the root of the hint system's own hierarchy.
    std::shared_ptr<CHierarchyObject> GetSearchRoot() const;
    bool FindHintTargets(const std::shared_ptr<CHierarchyObject>& root, HintList& targets, bool present, bool shuffle);
    // The search of the fast-forward: present, not shuffled.
    bool FindHintTargetsHere(HintList& targets);
    // Present and shuffled with the seeded random source: the C library
    // generator is seeded with the hint seed, seeded mode is on for the
    // search.
    bool FindHintTargetsSeeded(HintList& targets);
    // The targets of the last request; the last one was presented.
    const HintList& GetLastTargets() const { return m_lastTargets; }
    // Empty once the hint system has left its hierarchy.
    const std::shared_ptr<CPAHintLogic>& GetSearchEngine() const { return m_logic; }

    // --- recharge ----------------------------------------------------------------------------
    float GetRechargeTime() const;
    void StartRecharge();
    // StartRecharge and a blocked button when the time is 0.1 s or more.
    void BeginRechargeIfLong();
    // The button's "No Input" becomes !accepts.
    void SetButtonInput(bool accepts);
    // The HUD shows (true) or hides the button; a hidden button's recharge
    // pauses.
    void SetButtonShown(bool shown);
    // False pauses a playing recharge, true resumes a paused one (the
    // cut-scene invoker).
    void SetRechargeRunning(bool running);
    // Whether the recharge scenario plays, or the own count runs.
    bool IsRecharging() const;
    // Seconds left of the recharge counted without a scenario (0: none).
    float GetOwnRechargeLeft() const { return m_ownRechargeLeft; }

    // --- switches ------------------------------------------------------------------------------
    void SetGlimmeringEnabled(bool enabled) { m_glimmeringEnabled = enabled; }
    bool IsEnabled() const override { return m_enabled; }
    bool IsGlimmeringEnabled() const { return m_glimmeringEnabled; }
    float GetGlimmeringTimer() const { return m_glimmeringTimer; }

    // --- IHintSystem -------------------------------------------------------------------------
    // The probe-only search of the hierarchy's root: no presentation, no
    // shuffle, no close-zoom hint, no switcher shown on the diary map.
    bool HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Keeps the list; "AE hint scenario" plays on the first 2D target and a
    // running flashlight highlight glides to its world position.
    void PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) override;
    const std::vector<std::shared_ptr<IHierarchyObject>>& GetPointedTargets() const { return m_pointedTargets; }
    // Clears the hint effects from the screen (nothing without a
    // temporary-objects parent): empties the queue; every scenario under the
    // parent that is not playing is played and finished at once (copies
    // remove themselves), one that plays is stopped; every particle effect
    // stops emitting; every widget fades out over 0.7 s.
    void CancelHint() override;
    void SetHintButtonShown(bool shown) override { SetButtonShown(shown); }
    // The records of FindHintTargetsHere as actions, the last the most
    // useful.
    void CollectNextActions(std::vector<SHintAction>& actions) override;

    // --- presentation ------------------------------------------------------------------------
    // Seconds of the widgets' fade in CancelHint.
    static constexpr float kCancelFadeTime = 0.7f;
    static constexpr const char* kTempObjectsParentName = "HintTempObjectsParent";

    // Presents the last record of the list by its kind; nothing for an
    // empty list.
    virtual void PresentHint(const HintList& targets);
    // Plays the effect on the target, flying from the start object when
    // "Floating Hint Effect" is on, after delay seconds; answers the seconds
    // from now at which the effect reaches the target (0 when it plays in
    // place, the delay when nothing flies).
    float PlayHintScenario(const std::shared_ptr<CHierarchyObject>& effect,
                           const std::shared_ptr<CHierarchyObject2D>& target,
                           const std::shared_ptr<CHierarchyObject2D>& start, float delay);
    // A playing copy of the effect under the parent (the temporary-objects
    // parent when empty), at the target; empty when nothing was played.
    std::shared_ptr<CHierarchyObject> PlayHintScenarioInPlace(const std::shared_ptr<CHierarchyObject>& effect,
                                                              const std::shared_ptr<CHierarchyObject2D>& target,
                                                              std::shared_ptr<CHierarchyObject> parent = nullptr);
    // A delay above 0 queues the copy; otherwise it plays at once.
    void StartOrQueueScenario(const std::shared_ptr<CScenario>& copy, float delay);
    // Counts the queued delays down and plays the copies whose delay ran out.
    void UpdatePendingScenarios(float timeStep);
    // Flown keys take their objects' positions; in-place effects their
    // targets'.
    void UpdateFollowers();
    // "HintTempObjectsParent" beside the current HUD (created on first
    // need); empty without a HUD.
    std::shared_ptr<CHierarchyObject2D> GetTempObjectsParent();
    // "AE hint scenario" on every non-empty object of the list.
    void PlayAEHintOn(const std::vector<std::shared_ptr<CHierarchyObject2D>>& objects);
    // The glimmering cue on one candidate (never at difficulty 1, 2 or 3).
    virtual void Glimmer();
    // Fills an empty candidate list with the ready game objects of the
    // hierarchy (only those of the open zoom while one is open); prunes a
    // non-empty one of gone, unready and (while a zoom is open) outside
    // objects, and fills it again when it runs empty.
    void CollectGlimmerCandidates();
    // "Glimmering scenario" in place on the object, under its parent.
    void PlayGlimmer(const std::shared_ptr<CGameObject>& object);
    size_t GetPendingScenarioCount() const { return m_pending.size(); }
    const std::vector<std::weak_ptr<CGameObject>>& GetGlimmerCandidates() const { return m_glimmerCandidates; }

    // --- scene object -----------------------------------------------------------------------------
    // The base update, the own recharge count, the followers, the queue,
    // then the glimmer timer.
    void Update(float timeStep) override;
    // True while copies wait in the queue.
    bool IsAnimating(float& remaining) override;
    // Starts every queued copy at once.
    void FinishAnimations() override;
    // Forgets the glimmering candidates.
    void OnLeave() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Registers, connects the button and the recharge scenario's guard,
    // completes a saved recharge.
    void OnLoaded() override;
    // Drops the last targets and the search engine.
    void DetachFromHierarchy() override;

    // --- fields ------------------------------------------------------------------------------------
    reference_ptr<CHierarchyObject> m_hoHintScenario;
    reference_ptr<CHierarchyObject> m_itemHintScenario;
    reference_ptr<CHierarchyObject> m_itemInInvHintScenario;
    reference_ptr<CHierarchyObject> m_aeHintScenario;
    reference_ptr<CHierarchyObject> m_hoSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_mgSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_locationSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_flyToLocationSwitcherScenario;
    reference_ptr<CHierarchyObject> m_zoomSwitcherHintScenario;
    reference_ptr<CHierarchyObject> m_glimmeringScenario;
    float m_loadTime = 0.0f;
    float m_advancedLoadTime = 2.5f;
    float m_expertLoadTime = 5.0f;
    reference_ptr<CScenario> m_rechargeScenario;
    float m_glimmeringDelta = 5.0f;
    reference_ptr<CWidget> m_hintButton;
    bool m_floatingEffect = false;
    float m_floatingEffectSpeed = 100.0f;
    float m_floatingEffectMinTime = 1.0f;
    float m_commentShowTime = 8.0f;
    reference_ptr<CHintCompass> m_hintCompass;
    bool m_enabled = true;
    bool m_glimmeringEnabled = true;

protected:
    // Turns the hint compass to the target.
    virtual void AimCompass(const std::shared_ptr<SHintData>& target);

private:
    // A copy waiting for its delay.
    struct SPendingScenario {
        std::weak_ptr<CScenario> scenario;
        float delay = 0.0f;
    };
    // A flown key (by its track and index) that keeps an object's position.
    struct SKeyFollower {
        std::weak_ptr<CTrack> track;
        unsigned key = 0;
        std::weak_ptr<CHierarchyObject2D> object;
    };
    // An in-place copy whose animated object keeps the target's position.
    struct SEffectFollower {
        std::weak_ptr<CScenario> copy;
        std::weak_ptr<CHierarchyObject2D> target;
        std::weak_ptr<CHierarchyObject2D> animated;
    };

    // The presentation of kind 5: the switcher's effects, then the
    // navigation comment of the farther scene's target.
    void PresentSwitcherHint(const HintList& targets);
    // Shows the text as a minor comment for "Comment show time" seconds.
    void ShowHintComment(const std::string& text) const;
    // Whether the object lies in the open zoom content.
    static bool InOpenZoom(CGameObject& object);

    void Register();
    // Whether a hint of that record starts the recharge.
    static bool StartsRecharge(const SHintData& target);
    // The object a record points the player at.
    static std::shared_ptr<IHierarchyObject> MainObjectOf(const SHintData& target);

    std::shared_ptr<CPAHintLogic> m_logic;
    HintList m_lastTargets;
    float m_glimmeringTimer = 0.0f;
    // The recharge counted without a scenario, and whether it is held.
    float m_ownRechargeLeft = 0.0f;
    bool m_ownRechargePaused = false;
    std::vector<std::shared_ptr<IHierarchyObject>> m_pointedTargets;
    reference_ptr<CHierarchyObject2D> m_tempParent;
    std::vector<SPendingScenario> m_pending;
    std::vector<SKeyFollower> m_keyFollowers;
    std::vector<SEffectFollower> m_effectFollowers;
    std::vector<std::weak_ptr<CGameObject>> m_glimmerCandidates;
};

} // namespace Orvex
