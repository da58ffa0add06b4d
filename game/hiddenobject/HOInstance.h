// CHOInstance: one hidden-object round, an invisible logic object placed in
// a hidden-object location or in a mini hidden-object close-up. It names its
// items (its own child items and three "Required item" references), starts,
// pauses, resumes and finishes, hands the screen work to the hidden-object
// inventory of its kind (IHOInventory), counts the finds and reports
// completion. It may host a mini-game loaded from a custom map under
// "Minigame target node", and an HO mini-game ("Ho Minigame").
//
// Every round joins HORoundList (IHOInstance.h) when it is created in a
// hierarchy; the HUD's frame walks the list and starts each idle round that
// is not complete, is of the current game content and whose "Conditions"
// hold. A start that cannot happen now (no inventory, or a mini round whose
// close-up is not open) sets "LaunchOnEnter" instead: the next enter (or
// opening of the close-up) starts it.
//
//   new ──StartHoGame──► running ──Pause/leave──► paused / waiting
//    ▲                     │ Finish
//    └──── Reset ◄──── complete (finish events at once with
//                       "Built in location", else at the leave)
#pragma once

#include "core/rtti/Reference.h"
#include "game/hiddenobject/IHOInstance.h"
#include "game/objects/LogicObject.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHOItemBase;
class CHoMinigameBase;
class CProject_CustomMap;
class CWidget;
class IHOInventory;
class IMinigame;

class CHOInstance : public CLogicObject, public IHOInstance {
    ORVEX_CLASS(CHOInstance, CLogicObject)
public:
    // The real number is not known until a list is built.
    static constexpr int32_t kUnsetItemCount = std::numeric_limits<int32_t>::max();
    // The cursor layer of the round's game cursor.
    static constexpr int32_t kCursorLayer = 1;

    CHOInstance();
    ~CHOInstance() override;

    // --- queries -------------------------------------------------------------------------
    bool IsStarted() const { return m_started; }
    // Running, or waiting to start on the next enter.
    bool IsInProgress() const { return m_started || m_launchOnEnter; }
    int32_t GetItemsLeft() const { return m_realItemsToFind - m_findsInProgress - m_foundItems; }
    int32_t GetOrderNumber() const { return m_orderNumber; }
    int32_t GetRequiredItemsCount() const { return m_requiredItemsCount; }
    void SetRequiredItemsCount(int32_t count) { m_requiredItemsCount = count; }
    bool IsExtrasInstance() const { return m_extrasInstance; }
    bool IsMiniInstance() const { return m_miniInstance; }
    bool IsFrogInstance() const { return m_frogInstance; }
    bool IsFirstTimeStarted() const { return m_firstTimeStarted; }
    bool GetShowItemEffectsOnCollect() const { return m_showItemEffectsOnCollect; }
    const std::string& GetFindingSound() const { return m_findingSound; }
    // "HO Scene Root" resolved; empty when unset or gone.
    std::shared_ptr<CHierarchyObject> GetSceneRoot() const;
    // "Extras Instance" equals whether the project plays the Extras content.
    bool MatchesGameContent() const;
    // The item's zoom-content and frog kinds are the round's.
    bool AcceptsItemKind(const std::shared_ptr<CHOItemBase>& item) const;
    // The inventory of the round's kind in its own scene, else the first of
    // its kind; empty when none.
    std::shared_ptr<IHOInventory> GetInventory() const;
    // The round's claimed items of its kind under its scene root, in scene
    // order.
    std::vector<std::shared_ptr<CHOItemBase>> CollectItems() const;
    // The first mini-game of the target node's subtree when it is loaded.
    std::shared_ptr<IMinigame> GetMinigame() const;
    bool IsMinigameRunning() const;
    // Whether a start can happen now: the inventory of the round's kind
    // exists and the player is at the round (a close-up round's close-up is
    // the open one; any other round's scene is the entered one and holds the
    // inventory).
    bool CanStartNow() const;

    // --- commands ------------------------------------------------------------------------
    // "StartHoGame": the first start or a resume.
    void StartHoGame();
    // "OnMinigameLoaded": the custom map has put the mini-game in place.
    void OnMinigameLoaded();
    void Pause();
    // Stops the round: Pause, then it waits for the next enter; pending
    // finish events fire; a pending reset happens.
    void Leave();
    // The end-of-round clean-up (the inventory finishes the round).
    void Finish();
    void FireFinishedEvents();
    // The effects of one find have ended.
    void OnItemCounted();
    // A find has been accepted; its effects are under way.
    void OnItemFindStarted() { ++m_findsInProgress; }
    // Links the round's own child items and required items to it.
    void LinkItems();
    void ApplyGameCursor(bool on);
    void AllowItemsForTutorial();

    // Random picks: an unfound item (active ones only when asked) for a
    // hint; an unfound item found as if clicked.
    std::shared_ptr<CHOItemBase> PickHintItem(bool activeOnly) const;
    std::shared_ptr<CHOItemBase> FindRandomItem();

    // --- new operations ------------------------------------------------------------------
    virtual void CheatFindAll();
    virtual void FindAll();
    virtual const std::string& GetSwitcherHintText() const { return m_switcherHintText; }
    virtual bool IsMinigameLoaded() const;
    virtual bool IsMinigameActive() const;
    virtual void ShowMinigame(bool front);
    // "ShowMinigameInFront" and "ShowSceneInFront": the switch between the
    // round's mini-game and its scene for authored buttons.
    void ShowMinigameInFront() { ShowMinigame(true); }
    void ShowSceneInFront() { ShowMinigame(false); }
    virtual bool IsHoMinigameActive() const;
    virtual bool IsHoMinigameRevealed() const;
    virtual bool HasHoMinigame() const;
    virtual std::shared_ptr<CHoMinigameBase> GetHoMinigame() const;
    virtual bool StartHoMinigame();
    virtual bool PauseHoMinigame();
    virtual bool ResumeHoMinigame();

    // --- IHOInstance ---------------------------------------------------------------------
    bool AreAllItemsFound() const override { return m_foundItems >= m_realItemsToFind; }
    void Reset() override;
    std::shared_ptr<IHierarchy> GetInstanceHierarchy() const override { return GetHierarchy(); }
    void TryAutoStart() override;
    void AllowItemLabels(int32_t category) override;

    // --- overrides -----------------------------------------------------------------------
    void Update(float timeStep) override;
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void OnEnter() override;
    void OnLeave() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void ApplyNewObjectDefaults() override;
    // The zoom content that holds the round opens / closes.
    void OnZoomOpened() override;
    void OnZoomClosed() override;

    // Sets the run-time running state (a restored or scripted round).
    void SetRunning(bool running) { m_started = running; }
    bool IsRunning() const { return m_started; }
    bool IsResetPending() const { return m_resetPending; }
    bool IsMinigameLoadRequested() const { return m_minigameLoadRequested; }

    reference_ptr<CHierarchyObject> m_sceneRoot;
    int32_t m_requiredItemsCount = 100;
    int32_t m_orderNumber = 1;
    reference_ptr<CProject_CustomMap> m_minigameHierarchy;
    reference_ptr<CWidget> m_minigameTarget;
    reference_ptr<CHoMinigameBase> m_hoMinigame;
    bool m_miniInstance = false;
    bool m_frogInstance = false;
    reference_ptr<CHOItemBase> m_requiredItem1;
    reference_ptr<CHOItemBase> m_requiredItem2;
    reference_ptr<CHOItemBase> m_requiredItem3;
    std::string m_switcherHintText;
    bool m_extrasInstance = false;
    bool m_builtInLocation = false;
    std::string m_gameCursor;
    bool m_showItemEffectsOnCollect = true;
    std::string m_findingSound;
    bool m_launchOnEnter = false;
    int32_t m_foundItems = 0;
    int32_t m_realItemsToFind = kUnsetItemCount;
    bool m_callOnFinishedEvents = false;
    bool m_firstTimeStarted = true;

private:
    // A start deferred by the last enter or open is not retried there.
    void LaunchIfWaiting();
    // The first object of the target node's subtree of the named class.
    std::shared_ptr<IHierarchyObject> FindInTarget(const char* className) const;
    // The loaded mini-game when it is not in HO mode.
    std::shared_ptr<IMinigame> MinigameOutOfHoMode() const;

    bool m_started = false;
    bool m_resetPending = false;
    bool m_minigameLoadRequested = false;
    bool m_minigameJustLoaded = false;
    int32_t m_findsInProgress = 0;
};

} // namespace Orvex
