// CBaseMinigame: the base of every puzzle mini-game, a game object placed in
// a hierarchy (a mini-game hierarchy of its own, or a close-up content).
//
// State: "Active" (running) and "Finished", with the first-time flags
// "FirstTimeInitialized" (cleared once the set-up hook has run) and
// "FirstTimeStarted" (cleared by the first Start). They are saved with the
// hierarchy; everything else (the delayed actions, the skipped flag, the
// set-up-done flag, the custom-cursor flag and the held object) starts empty
// after a load, so the set-up hook runs again after every start and load and
// reads "FirstTimeInitialized" to tell a first set-up from a restore.
//
//   fresh --Start--> running --Finish (solved, Solve, Skip)--> finished
//                    running --Stop--> fresh (board kept, not set up again)
// A finished mini-game never starts, stops, finishes or skips again.
//
// While it runs the mini-game holds the HUD's mini-game buttons (the skip
// button wakes after the skip time of the player's difficulty), the HUD's
// help text and the inventory's mini-game mode; "Dont touch HUD" (set on
// mini-games embedded in others) keeps it off the HUD and the inventory.
// It reports Enter, Start, Finish and Leave to the project's achievements
// part, zooms its scene onto "ZoomingRectangle for game" while it runs and
// advances its delayed actions (fades, turns, walks) every frame.
//
// A concrete mini-game overrides the hooks SetUpGame, StartGame, Solve and
// Reset and calls Finish once the player has solved it.
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/GameObject.h"
#include "minigames/framework/DelayedActions.h"
#include "minigames/framework/IMinigame.h"
#include "minigames/framework/MinigameHelpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHUD;
class CInventory;
class CMinigameObject;
class CPopUpContent;
class CZoomingRectangle;

class CBaseMinigame : public CGameObject, public IMinigame {
    ORVEX_CLASS(CBaseMinigame, CGameObject)
public:
    // The cursor key of the carried image and the input-filter key of the
    // held object and the custom cursor.
    static constexpr int32_t kCursorKey = 8;
    static constexpr int32_t kFilterKey = 1;
    // Seconds of the zoom onto the board and back.
    static constexpr float kZoomSeconds = 1.0f;
    // Engine key codes the update watches.
    static constexpr int32_t kKeyRightButton = 2;
    static constexpr int32_t kKeyS = 54;
    static constexpr int32_t kKeyF1 = 82;

    CBaseMinigame();
    ~CBaseMinigame() override;

    // --- life cycle ----------------------------------------------------------------------------
    // Nothing in a hierarchy loaded for the editor, or when active or
    // finished; otherwise set-up (once), "Active", StartGame, "Minigame
    // started", "OnStart", zoom in, the HUD, "FirstTimeStarted" cleared,
    // events Enter and Start.
    void Start() override;
    // Only while running: the HUD let go, "Finished", the held object
    // dropped, "Minigame finished", "OnFinished", zoom out, the finishing
    // sound, events Finish (with Skip after a skip) and Leave, and the
    // project's save request.
    void Finish() override;
    // Only while running: the HUD let go, "Active" cleared, the held object
    // dropped, "Minigame stopped", "OnPaused", events Finish and Leave with
    // Cancel. It takes the place of the panel's animation stop, so the
    // script method "Stop" of a mini-game stops the mini-game.
    void Stop() override;
    // "Minigame skipped", "OnSkipped", the skipping sound, the HUD's skip
    // button reset, then Solve.
    void Skip();
    // Skips when ready and unfinished, with no HUD or a HUD of this
    // hierarchy, no custom cursor, and no inventory or no held item.
    void TrySkip() override;
    // Runs SetUpGame once per run while unfinished.
    void EnsureSetUp();
    // The hierarchy became the current view or the close-up opened: the HUD
    // (when ready), events Enter and Start (when running), and the
    // project's "OnOpenDialog" connected.
    void Open() override;
    // The HUD let go at once, the held object dropped, the connection
    // undone, events Finish and Leave with Cancel (when running).
    void Close() override;

    // --- hooks ---------------------------------------------------------------------------------
    virtual void AttachToHUD();
    virtual void DetachFromHUD(bool immediately);
    // Ready, unfinished, not "Dont touch HUD", and the enclosing close-up
    // (if any) ready.
    virtual bool IsPlayable();
    virtual void DropHoldObject();
    // Any dialog opening drops the held object.
    virtual void OnOpenDialog() { DropHoldObject(); }
    virtual void SetUpGame() {}
    virtual void StartGame() {}
    // Puts the board into its solved position; here: Finish.
    virtual void Solve() { Finish(); }
    // Here: a minor comment that the mini-game has no reset.
    virtual void Reset();

    // --- IMinigame -----------------------------------------------------------------------------
    bool IsFinished() const override { return m_finished; }
    bool IsActive() const override { return m_active; }
    // The HUD's guidelines button: hides a visible guidelines pop-up, else
    // shows it.
    void ToggleGuidelines(const std::shared_ptr<IHierarchyObject>& sender) override;
    bool CanInteract() override { return IsPlayable(); }
    // A mini-game is no ordinary hint candidate but a priority target (the
    // game object's and the interface's question alike).
    bool CountsHint() override { return false; }

    // --- overrides -----------------------------------------------------------------------------
    // The panel's update, the delayed actions, the carried object, then
    // (while current on the HUD) the right button and the cheat keys.
    void Update(float timeStep) override;
    // Busy while delayed actions are pending (0 s left), else the panel's.
    bool IsAnimating(float& remaining) override;
    // The panel's, then every delayed action ended, the last first.
    void FinishAnimations() override;
    void OnEnter() override;
    void OnLeave() override;
    void OnZoomOpened() override { Open(); }
    void OnZoomClosed() override { Close(); }
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    // "No Input" on for a new mini-game.
    void ApplyNewObjectDefaults() override;
    // "Active".
    bool IsReady() override { return m_active; }
    bool CanGlimmer() override { return false; }
    bool IsHintCandidate() override { return CountsHint(); }
    bool IsPriorityHintTarget() override { return true; }
    // "OnShowHint".
    void ShowHint() override;
    // Skips when allowed; an item is let go unused.
    void Use(const std::shared_ptr<CHierarchyObject>& item) override { TrySkip(); }
    void Activate() override { Start(); }
    void Deactivate() override { Stop(); }

    // --- helpers for concrete mini-games ---------------------------------------------------------
    // Seconds before the skip button wakes: "Minigame Advanced Time" at
    // difficulty 1, "Minigame Expert Time" at 2 and 3, else (and without a
    // profile) "Minigame Time".
    float GetSkipTime() const;
    // The current HUD and inventory; nothing with "Dont touch HUD".
    std::shared_ptr<CHUD> GetHUD() const;
    std::shared_ptr<CInventory> GetInventory() const;
    bool IsCurrentHUDMinigame() const;
    // Zooms the enclosing scene onto "ZoomingRectangle for game" (in) or
    // back (out) over a second.
    void ZoomToGame(bool in);
    // Puts the mini-game's cursor image up under the cursor key (an empty
    // name takes it away); a change of the custom-cursor flag blocks or
    // frees the switchers and buttons.
    void SetCursor(const std::string& texture, const vec2& hotspot);
    void SetCursorTexture(const std::string& texture) { SetCursor(texture, vec2{}); }
    // Hides the guidelines pop-up, or shows it from the sender (not after a
    // skip).
    void ShowGuidelines(bool show, const std::shared_ptr<IHierarchyObject>& sender);

    // --- pieces ------------------------------------------------------------------------------------
    // Every piece's over cursor: "Hand" when on, else "Default".
    static void SetObjectsHover(const std::vector<std::shared_ptr<CMinigameObject>>& objects, bool on);
    // The same with "Use" for on.
    static void SetObjectsUseHover(const std::vector<std::shared_ptr<CMinigameObject>>& objects, bool on);
    // Appends the parent's children that are pieces, in child order; with a
    // handler and a method name, connects each one's
    // "OnMouseLeftButtonDown" to that method of the handler (once: a
    // connection already there is kept, not doubled).
    static void CollectObjects(const std::shared_ptr<IHierarchyObject>& parent,
                               std::vector<std::shared_ptr<CMinigameObject>>& objects,
                               const std::shared_ptr<IHierarchyObject>& handler, const std::string& method);
    // EnableInput or DisableInput on every piece.
    static void SetObjectsInputEnabled(const std::vector<std::shared_ptr<CMinigameObject>>& objects, bool on);
    // Appends every object of the root's subtree that is a T, the root
    // first, pre-order (CollectSubtreeOfClass); an empty root leaves the
    // list as it was.
    template <class T>
    static void FindObjectsOfClass(std::vector<std::shared_ptr<T>>& found,
                                   const std::shared_ptr<IHierarchyObject>& root) {
        CollectSubtreeOfClass<T>(root, found);
    }

    // --- delayed actions -------------------------------------------------------------------------
    std::shared_ptr<CSimpleFader> FadeObject(const std::shared_ptr<CHierarchyObject2D>& target, int32_t direction,
                                             float duration, float delay);
    std::shared_ptr<CRotator> RotateObject(const std::shared_ptr<CHierarchyObject2D>& target, float degrees, float time,
                                           float delay);
    std::shared_ptr<CPathWalker> WalkObjectAlongPath(const std::shared_ptr<CHierarchyObject2D>& target,
                                                     const CLinePath& segment, float delay);
    // To a point in the target's parent coordinates; a time of 0 or less
    // moves it at once and makes no action.
    std::shared_ptr<CPathWalker> MoveObject(const std::shared_ptr<CHierarchyObject2D>& target, const vec2& point,
                                            float time);
    // To a world point, the way converted into the mini-game's frame.
    std::shared_ptr<CPathWalker> MoveObjectLocal(const std::shared_ptr<CHierarchyObject2D>& target, const vec2& point,
                                                 float time);
    bool AreDelayedActionsDone() const { return m_delayedActions.empty(); }
    const std::vector<std::shared_ptr<CForwarder>>& GetDelayedActions() const { return m_delayedActions; }

    // --- state -----------------------------------------------------------------------------------
    bool IsFirstTimeInitialized() const { return m_firstTimeInitialized; }
    bool IsFirstTimeStarted() const { return m_firstTimeStarted; }
    bool WasSkipped() const { return m_skipped; }
    bool HasCustomCursor() const { return m_customCursor; }
    void SetDontTouchHUD(bool on) { m_dontTouchHUD = on; }
    // The object the player carries; carried by the cursor, it follows the
    // pointer.
    void SetHeldObject(const std::shared_ptr<CHierarchyObject2D>& object, bool carriedByCursor);
    const std::shared_ptr<CHierarchyObject2D>& GetHeldObject() const { return m_heldObject; }

    bool m_active = false;
    bool m_firstTimeInitialized = true;
    bool m_firstTimeStarted = true;
    bool m_finished = false;
    bool m_dontTouchHUD = false;
    float m_minigameTime = 60.0f;
    float m_advancedTime = 90.0f;
    float m_expertTime = 120.0f;
    std::string m_helpText;
    reference_ptr<CPopUpContent> m_guidelinesPopup;
    reference_ptr<CZoomingRectangle> m_zoomingRectangle;
    bool m_playsMechanicsSounds = true;

protected:
    // Posts a mini-game event (action, result) about this mini-game.
    void PostMinigameEvent(int32_t action, int32_t result);
    // While an object is held only mini-game objects and mini-games take
    // pointer input.
    void SetInputClassFilter(bool on);
    // Input-filter layer kFilterKey by hand: a class blocked, one object
    // admitted, the layer cleared.
    void BlockInputClass(const std::string& className);
    void AdmitInputObject(const std::shared_ptr<IHierarchyObject>& object);
    void ClearInputLayer();
    template <class A>
    std::shared_ptr<A> Append(std::shared_ptr<A> action, float delay) {
        action->SetDelay(delay);
        m_delayedActions.push_back(action);
        return action;
    }

private:
    void AdvanceDelayedActions(float timeStep);
    void WatchKeys();

    std::vector<std::shared_ptr<CForwarder>> m_delayedActions;
    bool m_skipped = false;
    bool m_setUpDone = false;
    bool m_customCursor = false;
    std::shared_ptr<CHierarchyObject2D> m_heldObject;
    bool m_heldByCursor = false;
};

} // namespace Orvex
