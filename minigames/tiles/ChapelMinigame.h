// The chapel heads puzzle: every CMinigameObject child of the mini-game is a
// place showing a head (its texture); the authored arrangement is the
// solution. The first set-up records each place's position ("Position
// saved") and swaps places at random. The player picks a head up (it rides
// on the cursor, its place looks empty) and puts it on another place: the
// two places exchange positions, and a head put on an occupied place hands
// that head to the cursor. With touch input heads are dragged onto each
// other instead. One head may start missing: its place's first child is a
// ready game object (an item target), and the head shows once the game's
// logic calls "HeadInserted" after that object stopped being ready. The
// game finishes when every place shows its head within 5 pixels of its
// saved position and nothing moves.
#pragma once

#include "core/rtti/Reference.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameElement.h"

#include <memory>
#include <vector>

namespace Orvex {

class CCustomAction;
class CGameObject;
class CParticleEffect2D;
class CPathWalker;
struct SDragGestureEventInfo;

// One place of the chapel: its object (the base's owner), the walker that
// moves it and, while its head is missing, the game object standing in.
class CHeadElement : public CBaseMinigameElement {
public:
    // Nearer than this to its saved position a head counts as home.
    static constexpr float kCorrectDistance = 5.0f;

    // On the first set-up the object's position becomes its saved one.
    CHeadElement(const std::shared_ptr<CMinigameObject>& object, bool firstSetUp);

    // Where the running move ends, else the object's position in its
    // parent's space.
    vec2 GetPosition() const override;
    // The object's position in its parent's space.
    void SetPosition(const vec2& point) override;
    // True without an object, false while empty, else nearer than 5 pixels
    // to the saved position.
    bool IsCorrect() const override;
    // The hand.
    int32_t GetHoverCursorType() const override { return 2; }
    // No object, or its texture is empty (missing or carried).
    bool IsEmpty() const;
    bool IsMoving() const;
    // The head hidden (texture cleared) or shown again (from "Texture copy").
    void HideHead();
    void ShowHead();

    std::weak_ptr<CPathWalker> m_motion;
    std::weak_ptr<CGameObject> m_gameObject;
};

class CChapelMinigame : public CBaseMinigame {
    ORVEX_CLASS(CChapelMinigame, CBaseMinigame)
public:
    // How long a head handed back or returned flies, and how long a touch
    // swap's other head takes to reach the drag's start.
    static constexpr float kHandOverSeconds = 0.3f;
    static constexpr float kTouchSwapSeconds = 0.4f;
    static constexpr float kSolveSeconds = 1.0f;
    static constexpr int kShuffleExchanges = 100;

    // Builds the place list and wires the places; on the first set-up also
    // records the solution, shuffles and disables every place.
    void SetUpGame() override;
    // Every place shown and enabled.
    void StartGame() override;
    // The framework's update, then the solution test while running.
    void Update(float timeStep) override;
    // Running moves ended; every misplaced head moves home in a second;
    // every place disabled. The solution test finishes once they stand.
    void Solve() override;
    // The framework's step; then a carried head goes back (see the .cpp).
    void DropHoldObject() override;
    // The place list emptied, then the framework's detaching.
    void DetachFromHierarchy() override;
    // The former name "head inserted Particle Effect" reads into "Missing
    // Head Inserted Particle Effect".
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;

    // Every place whose game object is no longer ready shows its head.
    virtual void HeadInserted();
    void HeadPressed(const SEventCallInfo& info);
    void HeadGameObjectPressed(const SEventCallInfo& info);
    void HeadDragStart(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void HeadDragUpdate(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void HeadDragEnd(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void HeadDragCancel(const SEventCallInfo& info, SDragGestureEventInfo* record);
    void OnMGGetExpectedGestures(const SEventCallInfo& info);

    std::shared_ptr<CHeadElement> FindElement(const std::shared_ptr<IHierarchyObject>& object) const;
    // The place's head standing in for by a ready game object.
    static bool HasMissingHead(const CHeadElement& element);
    bool IsAnyCorrect() const;
    bool IsAnyMoving() const;
    void ShuffleHeads();
    // The solution holds: nothing moves and every place is correct.
    bool CheckSolved() const;

    const std::vector<std::shared_ptr<CHeadElement>>& GetPlaces() const { return m_places; }
    std::shared_ptr<CHeadElement> GetCarried() const { return m_carried; }
    bool IsPressed() const { return m_pressed; }
    bool IsTouchMode() const { return m_touch; }

    reference_ptr<CParticleEffect2D> m_missingHeadInsertedEffect;
    reference_ptr<CParticleEffect2D> m_headInsertedEffect;
    reference_ptr<CParticleEffect2D> m_headPickedEffect;
    bool m_canShuffleKeyElement = true;
    reference_ptr<CCustomAction> m_insertHeadAction;
    bool m_idiotMode = false;

private:
    void PressHead(const std::shared_ptr<CMinigameObject>& place);
    void PickHead(const std::shared_ptr<CHeadElement>& element);
    void PutHead(const std::shared_ptr<CHeadElement>& target);
    void MoveElement(const std::shared_ptr<CHeadElement>& element, const vec2& position, float seconds);
    void PlayEffectAt(const reference_ptr<CParticleEffect2D>& effect, const CHeadElement& element) const;
    void SetHeadsEnabled(bool on);
    // "Insert head action", and the idiot mode's lock of a head put home.
    void AfterHeadPut(const std::shared_ptr<CHeadElement>& put);
    bool IsPlayerFree() const;

    std::vector<std::shared_ptr<CHeadElement>> m_places;
    std::shared_ptr<CHeadElement> m_carried;
    vec2 m_dragStart;
    bool m_pressed = false;
    bool m_pickEffect = true;
    bool m_touch = false;
};

} // namespace Orvex
