// The watch-and-repeat puzzle: at its start the mini-game draws one of its
// "Sequences" (CSequenceList2 children) at random and shows it, each object's
// scenario running forward and then back, one object after another; the
// player then clicks the objects in the same order. A correct click runs
// "OnGoodMove", a wrong one "OnWrongMove"; either plays the clicked object's
// scenario. After a wrong click, once nothing plays, every object runs back,
// the step returns to 0 and (with "Show Sequence After Reset") the sequence is
// shown again. "Used Count" correct clicks finish it.
//
// Saved: "Sequence Step" and "Selected Sequence"; a loaded game rebuilds its
// lists from the selection and waits for clicks at the saved step, the
// objects taking input again. "Show Countdown" keeps the wait before the
// first show, which a loaded game counts on. The engine's twin, loaded
// running at step 0, shows its sequence first (a reset's show is not
// saved). Entered again while running at step 0, either twin shows its
// sequence once more. The lists hold weak references: an object or
// scenario deleted since is passed over.
//
// The rules live in the unregistered bases CSequenceListBase and
// CSequenceBoard; CSequenceList2 / CSequenceMinigame2 here and the engine
// library's twins derive from them and register the same members
// (RegisterSequenceListFields, RegisterSequenceBoardMembers), each naming
// its own list class. The engine's twin also counts a half-entered
// sequence as busy and starts it over when its animations are finished
// (RestartsHalfEnteredSequence).
#pragma once

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/EventCallInfo.h"
#include "minigames/framework/BaseMinigame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex {

class CScenario;
class CWidget;

// One authored sequence: the objects in the order in which they are shown
// and clicked, and how many leading ones take part.
class CSequenceListBase : public CHierarchyObject {
public:
    std::vector<reference_ptr<CWidget>> m_sequence;
    int32_t m_usedCount = 0;
};

class CSequenceBoard : public CBaseMinigame {
public:
    // The busy answer while an object's scenario plays.
    static constexpr float kBusySeconds = 1000.0f;

    // Starts the show while active, with objects whose first has a scenario.
    void ShowSequence();
    // The show chain: a scenario ran forward (back it goes) or back (the
    // next object's runs forward).
    void PlayReversed(const SEventCallInfo& info);
    void PlayNext(const SEventCallInfo& info);
    // Judges a click on an object.
    virtual void OnClickObject(const SEventCallInfo& info);

    // Draws a sequence (the lists emptied first, the step back to 0),
    // connects its objects and shows it (now or after the delay).
    void StartGame() override;
    // The frame: the countdown, then, once nothing plays, input back, the
    // reset after a wrong click, the completion test or the show again.
    void Update(float timeStep) override;
    // Every object runs back, the step returns to 0, input comes back.
    void Reset() override;
    // The show's connections dropped, the objects rewound when asked, then
    // the framework's finish.
    void Finish() override;
    void Solve() override;
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    // A loaded selection: the lists rebuilt and the objects' input back.
    void OnLoaded() override;
    // A game that was already running when its location is entered again,
    // with no object repeated yet, shows its sequence once more (after the
    // show delay): the player who comes back sees what to repeat.
    void OnEnter() override;

    bool IsShowBusy() const { return m_busy; }
    const std::vector<std::weak_ptr<CWidget>>& GetObjects() const { return m_objects; }
    std::shared_ptr<CSequenceListBase> GetSelectedList() const { return SelectedList(); }

    bool m_showSequenceAfterReset = true;
    bool m_rewindObjectsAfterFinish = false;
    float m_sequenceShowDelay = 0.0f;
    int32_t m_sequenceStep = 0;
    // The time left before the first show (0: none due).
    float m_countdown = 0.0f;

protected:
    // The twin's "Selected Sequence" resolved; empty when it does not.
    virtual std::shared_ptr<CSequenceListBase> SelectedList() const = 0;
    // "Selected Sequence" := the candidate taken as the twin's list class
    // (empty for another class).
    virtual void Select(const std::shared_ptr<IHierarchyObject>& candidate) = 0;
    // A sequence entered part-way counts as busy, and finishing the
    // animations leaves it at the first step.
    virtual bool RestartsHalfEnteredSequence() const { return false; }

private:
    // Connects the selection's objects to the click handler and fills both
    // lists (emptied first).
    void BuildLists();
    // "No Input" on every resolvable widget of the selection.
    void SetSequenceInput(bool on);
    void RewindObjects();
    void ForgetShowConnections();
    bool AnyScenarioPlaying() const;
    // Plays the show's object at the index forward, its end leading back.
    bool ShowObject(size_t index);

    std::vector<std::weak_ptr<CWidget>> m_objects;
    std::vector<std::weak_ptr<CScenario>> m_scenarios;
    bool m_busy = false;
    bool m_showWhenSettled = false;
    bool m_lastMoveGood = true;
    size_t m_showIndex = 0;
};

// The names the twins share.
namespace SequenceBoardNames {
inline const char* const kSequences = "Sequences";
inline const char* const kClickMethod = "OnClickObject";
inline const char* const kNextMethod = "PlayNext";
inline const char* const kReversedMethod = "PlayReversed";
} // namespace SequenceBoardNames

// The registered fields of a sequence list, in their order.
template <class C>
void RegisterSequenceListFields(ClassBuilder<C>& b) {
    b.Field("Sequence", &C::m_sequence);
    b.Field("Used Count", &C::m_usedCount);
}

// The registered members of a sequence mini-game, in their order; the hook
// names the twin's list class.
template <class C>
void RegisterSequenceBoardMembers(ClassBuilder<C>& b, const SObjectListHook& listHook) {
    namespace N = SequenceBoardNames;
    b.Add(MakeObjectListEventField("", N::kSequences, listHook));
    b.Field("Show Sequence After Reset", &C::m_showSequenceAfterReset);
    b.Field("Rewind Objects After Finish", &C::m_rewindObjectsAfterFinish);
    b.Field("Sequence Show Delay", &C::m_sequenceShowDelay);
    b.Field("Sequence Step", &C::m_sequenceStep).Flags(FIELDFLAG_MARKED);
    // The time left before the first show, kept by a game saved while it
    // waits, so that the loaded game shows its sequence when it runs out.
    b.Field("Show Countdown", &C::m_countdown).Flags(FIELDFLAG_MARKED);
    b.Field("Selected Sequence", &C::m_selectedSequence).Flags(FIELDFLAG_MARKED);
    // The rules' methods are bound as the twin's own.
    using Handler = void (C::*)(const SEventCallInfo&);
    b.Method(N::kClickMethod, static_cast<Handler>(&C::OnClickObject));
    b.Method(N::kNextMethod, static_cast<Handler>(&C::PlayNext));
    b.Method(N::kReversedMethod, static_cast<Handler>(&C::PlayReversed));
    b.Method("ShowSequence", static_cast<void (C::*)()>(&C::ShowSequence));
    b.Event("Events", "OnWrongMove");
    b.Event("Events", "OnGoodMove");
}

class CSequenceList2 : public CSequenceListBase {
    ORVEX_CLASS(CSequenceList2, CHierarchyObject)
};

class CSequenceMinigame2 : public CSequenceBoard {
    ORVEX_CLASS(CSequenceMinigame2, CBaseMinigame)
public:
    std::shared_ptr<CSequenceList2> GetSelectedSequence() const { return m_selectedSequence.lock(); }

    reference_ptr<CSequenceList2> m_selectedSequence;

protected:
    std::shared_ptr<CSequenceListBase> SelectedList() const override { return m_selectedSequence.lock(); }
    void Select(const std::shared_ptr<IHierarchyObject>& candidate) override {
        m_selectedSequence = SceneCast<CSequenceList2>(candidate);
    }
};

} // namespace Orvex
