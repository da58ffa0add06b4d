// The grog symbol tracing: each child of "Symbols parent" is a symbol made
// of focus objects (CGrogFocusObject): masks ("Type" 0, the symbol's
// picture) and pieces (any other "Type") entered one after the other in
// "Order number" order, 0 first. Entering the next piece lights it; entering
// a piece out of turn, or leaving a mask, wipes the trace (piece 0 entered
// again restarts it). The last piece reached, the symbol stays for "Switch
// delay", fades out over "Fade time", and another symbol, chosen at random
// (never the same twice running when there are two or more), fades in;
// after "Symbols to generate" symbols the mini-game (CGrogMinigame)
// finishes.
//
// The pointer is the ladle (CGrogLadleObject) named in "Ladle", or without
// one the bare cursor or finger: its moves over the board, with or without
// a button, and its drags track the focus object under it. A symbol without
// focus objects is left out when the list is built; a piece whose
// predecessor is missing from its symbol counts as entered out of turn.
//
// Saved: "active_symbol", "completed", "state" and the pieces' "active";
// the symbol list and the connections to the active symbol are made again
// after a load.
#pragma once

#include "core/rtti/EventCallInfo.h"
#include "core/rtti/Reference.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/BaseMinigame.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/MinigameObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGrogLadleObject;
class CScenario;
struct SDragGestureEventInfo;
struct SGrabGestureEventInfo;

class CGrogFocusObject : public CPanel {
    ORVEX_CLASS(CGrogFocusObject, CPanel)
public:
    void FireFocusEnter();
    void FireFocusLeave();
    // Fires the enter or leave trigger when the value changes.
    void SetFocused(bool focused);
    bool IsMask() const { return m_type == 0; }

    int32_t m_orderNumber = -1;
    bool m_active = false;
    int32_t m_type = 0;

private:
    bool m_focused = false;
};

class CGrogMinigame : public CBaseMinigame {
    ORVEX_CLASS(CGrogMinigame, CBaseMinigame)
public:
    enum EState : int32_t { StateTracing = 0, StateTraced = 1, StateFadingOut = 2, StateFadingIn = 3 };
    using SSymbol = std::vector<std::weak_ptr<CGrogFocusObject>>;

    // The symbol list from "Symbols parent", made afresh.
    void BuildSymbols();
    void ChooseNextSymbol();
    // The active symbol's connections undone and its group hidden; the
    // other one connected and shown; -1 deactivates only.
    void SetActiveSymbol(int32_t index);
    // The active symbol's trace wiped (bound "OnMaskLeave").
    void OnMaskLeave();
    // A piece entered (bound "OnPieceEnter"; the piece is the sender).
    void OnPieceEnter(const SEventCallInfo& info);
    std::shared_ptr<CGrogFocusObject> GetPieceByOrder(int32_t order) const;
    void HighlightPiece(const std::shared_ptr<CGrogFocusObject>& piece);
    // Hover tracking of the bare pointer: the focus object under it.
    void TrackFocus(const std::shared_ptr<CGrogFocusObject>& focus);
    // The visible focus object under the world point, the top-most first.
    std::shared_ptr<CGrogFocusObject> FocusObjectAt(const vec2& point) const;
    // The ladle when "Ladle" resolves.
    std::shared_ptr<CGrogLadleObject> GetLadle() const;

    void SetUpGame() override;
    void StartGame() override;
    void Update(float timeStep) override;
    // Only while running: the symbol deactivated, the ladle put down, then
    // the framework's finish.
    void Finish() override;
    // Busy while a fast-forward finishes the hierarchy's motions and the
    // game runs; finishing its animations then finishes it.
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void DetachFromHierarchy() override;
    // The bare pointer's drags and moves (without a ladle).
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseMoveOver(const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    const std::vector<SSymbol>& GetSymbols() const { return m_symbols; }
    float GetPhaseTimer() const { return m_phaseTimer; }

    reference_ptr<CHierarchyObject> m_symbolsParent;
    int32_t m_symbolsToGenerate = 1;
    int32_t m_activeSymbol = -1;
    int32_t m_completed = 0;
    reference_ptr<CGrogLadleObject> m_ladle;
    float m_fadeTime = 1.0f;
    int32_t m_state = StateTracing;
    float m_switchDelay = 1.0f;
    reference_ptr<CScenario> m_highlightScenario;

private:
    const SSymbol* ActiveSymbol() const;
    void ConnectSymbol(const SSymbol& symbol);
    bool UsesBarePointer() const { return !GetLadle(); }

    std::vector<SSymbol> m_symbols;
    float m_phaseTimer = 0.0f;
    std::shared_ptr<CGrogFocusObject> m_hoveredFocus;
};

class CGrogLadleObject : public CMinigameObject {
    ORVEX_CLASS(CGrogLadleObject, CMinigameObject)
public:
    static constexpr int32_t kCursorLevel = 3;
    static constexpr int32_t kKeyRightButton = 2;

    // Its mini-game: its parent as a grog mini-game (cached weakly); empty
    // for a ladle placed anywhere else, which then does nothing.
    std::shared_ptr<CGrogMinigame> GetMinigame();
    // Taken up (or, when taken, put down).
    void TakeUp();
    void PutDown();
    bool IsTaken() const { return m_taken; }
    bool IsGrabbing() const { return m_grabbing; }
    void ResetTraceIf(bool reset);
    void TrackFocus(const std::shared_ptr<CGrogFocusObject>& focus);

    void OnLoaded() override;
    void Update(float timeStep) override;
    void OnLeave() override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void DoDragStart(SDragGestureEventInfo& record) override;
    void DoDragUpdate(SDragGestureEventInfo& record) override;
    void DoDragEnd(SDragGestureEventInfo& record) override;
    void DoDragCancel(SDragGestureEventInfo& record) override;
    void DoGrabStart(SGrabGestureEventInfo& record) override;
    void DoGrabUpdate(SGrabGestureEventInfo& record) override;
    void DoGrabEnd(SGrabGestureEventInfo& record) override;
    void DoGrabCancel(SGrabGestureEventInfo& record) override;

    std::string m_cursorTexture;
    vec2 m_cursorHotspot;
    float m_flightTime = 0.33f;
    bool m_cancelOutOfBounds = true;
    bool m_useDrag = true;
    std::string m_cursor = "Default";
    bool m_overrideClick = false;

private:
    // The gesture permissions while the ladle lies (after load, put down).
    void AllowRestingGestures();
    void TrackAt(const vec2& point);
    void FlyHome();
    // The end of a drag or grab: home, the trace wiped when asked, the event.
    void EndGesture(bool grab);

    bool m_taken = false;
    bool m_grabbing = false;
    vec2 m_homePosition;
    TAncestorCache<CGrogMinigame> m_owner;
    std::shared_ptr<CGrogFocusObject> m_currentFocus;
};

} // namespace Orvex
