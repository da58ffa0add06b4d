// CHOInventory: the on-screen list of what the player has to find in a
// hidden-object scene, and the controller every find passes through. One
// stands in a hidden-object scene (or, with "Mini Inventory", in a mini
// hidden-object close-up) and plays one round (CHOInstance) at a time: it
// starts, leaves and finishes rounds, accepts finds (sound, events,
// counters, visuals, achievement reports), opens and closes through its
// opening behaviours, and delegates to three strategies it creates when it
// loads (HOMechanics.h, HOEffects.h): size mechanics, type mechanics and
// the found-item effects.
//
// Every inventory joins HOInventoryList (IHOInventory.h) when it is created
// in a hierarchy; GetActive answers the first live one that is active.
//
// The road of a find: CHOItemBase::PickItem → ItemFound (count in flight
// up, size mechanics, visuals) → the item's "PerformOnFinishedFlightToInventory"
// → OnItemReachedInventory → type mechanics → "InventoryEffectsOnItemFoundFinished"
// (the round counts it; the last one finishes the round).
#pragma once

#include "core/rtti/Reference.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/objects/LogicObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CHierarchyObject2D;
class CHOEffects;
class CHOInstance;
class CHOItemBase;
class CHOItemFindLogic;
class CHOSizeMechanics;
class CHOTypeMechanics;
class CInvOpenBehavior;
class CLabel;
class CParticleEffect2D;
class CScenario;
class CWidget;
struct SEventCallInfo;
struct SGestureEvent;

// The label settings handed to the effects with every list update.
struct SHOLabelSettings {
    bool changeFoundColor = true;
    std::string font = "Default";
    color notFoundColor{1.0f, 1.0f, 1.0f, 1.0f};
    color foundColor{1.0f, 0.0f, 0.0f, 1.0f};
};

class CHOInventory : public CLogicObject, public IHOInventory {
    ORVEX_CLASS(CHOInventory, CLogicObject)
public:
    // The Extras content's "Content Type".
    static constexpr int32_t kExtrasContentType = 2;

    CHOInventory();
    ~CHOInventory() override;

    // --- look-ups --------------------------------------------------------------------------
    // The first live registered inventory that is active; empty when none.
    static std::shared_ptr<CHOInventory> GetActive();
    // The particle effect the reference names, as the 2D object it is; a
    // target of another class counts as none.
    static std::shared_ptr<CHierarchyObject2D> ResolveParticle(const reference_ptr<CParticleEffect2D>& reference);
    // The first live registered inventory of that kind; empty when none.
    static std::shared_ptr<CHOInventory> FindHOInventory(bool mini, bool frog);

    // --- queries ---------------------------------------------------------------------------
    std::shared_ptr<CHOInstance> GetCurrentRound() const { return m_currentRound.lock(); }
    // A random unfound item of the current round found as if clicked, when
    // the inventory is active; empty otherwise.
    std::shared_ptr<CHOItemBase> FindRandomItem();
    // "Image Hint Panel" resolves, a round is current and its mini-game is
    // not active.
    bool CanHoverLabels() const;
    // "Max label columns count".
    uint32_t GetMaxLabelColumns() const { return m_maxLabelColumns; }
    const std::vector<std::weak_ptr<CHOItemBase>>& GetListedItems() const { return m_listedItems; }
    SHOLabelSettings GetLabelSettings() const;
    const std::shared_ptr<CHOEffects>& GetEffects() const { return m_effects; }
    const std::shared_ptr<CHOSizeMechanics>& GetSizeMechanics() const { return m_sizeMechanics; }
    const std::shared_ptr<CHOTypeMechanics>& GetTypeMechanics() const { return m_typeMechanics; }
    float GetOpenProgress() const { return m_openProgress; }
    float GetOpenSpeed() const { return m_openSpeed; }
    bool IsOpenAnimating() const { return m_openAnimating; }
    bool IsExtrasExitPending() const { return m_extrasExitPending; }
    // --- miss-click punishment ---------------------------------------------------------------
    // The misses counted reached the threshold of the player's difficulty,
    // or a punishment's time runs. Finds are refused meanwhile.
    bool IsPunishing() const;
    // Blocks scene objects and items, shows the "HO Punish" cursor, drops the
    // held item, plays "Punishment FX" at the tap and runs "OnHoPunish".
    void Punish();
    // Restores input and runs "OnHoPunishEnd" when punishing; always clears
    // the counters and the punishment cursor.
    void EndPunishment();
    // Counts the frame's miss and punishes, lapses or ends by the active
    // profile's difficulty.
    void UpdatePunishment(float timeStep, bool miss);
    // A tap at the point (scaled into the inventory's 2D scene) on the widget;
    // a widget outside the logical scene rectangle is dropped.
    void NoteTap(const std::shared_ptr<CWidget>& widget, const vec2& point);
    // A recognised tap gesture on the widget at the point.
    void NoteGestureTap(const std::shared_ptr<CWidget>& widget, const vec2& point);
    int32_t GetClickCount() const { return m_clickCount; }
    float GetPunishTimeLeft() const { return m_punishTimeLeft; }
    // "Labels area" or the inventory itself: the list's container and size.
    std::shared_ptr<CHierarchyObject2D> GetLabelsContainer() const;
    float GetLabelsAreaWidth() const;
    float GetLabelsAreaHeight() const;

    // --- round control ---------------------------------------------------------------------
    bool StartRound(const std::shared_ptr<CHOInstance>& round) override;
    void LeaveRound() override;
    void FinishRound(bool skipped);
    // Mini-games that end a round at once.
    void SkipRound() { FinishRound(true); }
    void ItemFound(const std::shared_ptr<CHOItemBase>& item) override;
    bool WouldAcceptFind(const std::shared_ptr<CHOItemBase>& item) const override;
    void OnItemReachedInventory(const std::shared_ptr<CHOItemBase>& item) override;
    void ListItem(const std::shared_ptr<CHOItemBase>& item) override;
    void RefreshItemList() override;
    // "InventoryEffectsOnItemFoundFinished": the visuals of a find ended.
    void InventoryEffectsOnItemFoundFinished();
    // A close-up about to hide completes the running finds of its mini round.
    void FinishEffectsOnCloseUpHide();
    void CompleteEffects() override { FinishEffectsOnCloseUpHide(); }

    // --- labels ----------------------------------------------------------------------------
    // "OnHoItemLabelMouseEnter" / "OnHoItemLabelMouseLeave".
    void OnHoItemLabelMouseEnter(const SEventCallInfo& info);
    void OnHoItemLabelMouseLeave(const SEventCallInfo& info);
    // Connects the label's "OnMouseEnter" / "OnMouseLeave" to the two above
    // (and nothing else).
    void ConnectLabelHover(const std::shared_ptr<CLabel>& label);

    // --- showing ---------------------------------------------------------------------------
    void Open() override;
    void Close() override;
    // The developer cheat profile: every item of the current round found.
    virtual void DeveloperFindAll();
    bool SetShowVisualsOnHoItemFound(bool value) {
        m_showVisualsOnItemFound = value;
        return value;
    }

    // --- IHOInventory ----------------------------------------------------------------------
    std::shared_ptr<IHOInstance> GetCurrentInstance() const override;
    bool IsActive() const override;
    bool IsMiniInventory() const override { return m_miniInventory; }
    bool IsFrogInventory() const override { return m_frogInventory; }
    std::shared_ptr<IHierarchy> GetInventoryHierarchy() const override { return GetHierarchy(); }
    std::string GetLabelFont() const override { return m_font; }

    // --- overrides -------------------------------------------------------------------------
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void Update(float timeStep) override;
    std::shared_ptr<CClassField> FindExtraProperty(const std::string& name, const std::string& group,
                                                   bool& flag) override;
    void OnEnter() override;
    void OnLeave() override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    // Tap notifications of the widgets input manager (a mouse click with the
    // left button is the desktop's tap).
    void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) override;
    void OnInputClick(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                      uint32_t modifiers) override;
    void OnInputGesture(std::shared_ptr<CWidget> widget, const SGestureEvent& gesture) override;

    // --- fields ----------------------------------------------------------------------------
    bool m_miniInventory = false;
    bool m_frogInventory = false;
    bool m_particlesOnHitmap = false;
    uint32_t m_maxLabelColumns = 100;
    float m_itemNameSpacing = 0.5f;
    float m_maxLineSpacing = 0.3f;
    float m_minLineSpacing = 0.2f;
    float m_itemSpeed = 500.0f;
    int32_t m_advancedClickCount = 20;
    float m_advancedClickTime = 0.0f;
    int32_t m_expertClickCount = 10;
    float m_expertClickTime = 0.0f;
    bool m_changeFoundColor = true;
    std::string m_font = "Default";
    color m_notFoundColor{1.0f, 1.0f, 1.0f, 1.0f};
    color m_foundColor{1.0f, 0.0f, 0.0f, 1.0f};
    reference_ptr<CScenario> m_itemFoundScenario;
    reference_ptr<CScenario> m_invItemFoundScenario;
    // Particle effects: their class lies in a later layer, so they are
    // resolved through ResolveParticle, never by lock().
    reference_ptr<CParticleEffect2D> m_flyingItemParticle;
    reference_ptr<CParticleEffect2D> m_invItemFoundFx;
    reference_ptr<CScenario> m_frogCompletedScenario;
    reference_ptr<CScenario> m_frogItemFlyScenario;
    reference_ptr<CScenario> m_itemDeactivatedScenario;
    reference_ptr<CHierarchyObject2D> m_labelsArea;
    reference_ptr<CPanel> m_imageHintPanel;
    float m_imageHintShowTime = 1.0f;
    vec2 m_imageHintPanelSize{0.0f, 0.0f};
    color m_imageHintPanelColor{0.0f, 0.0f, 0.0f, 0.0f};
    reference_ptr<CPanel> m_imageHintLabelBackground;
    reference_ptr<CParticleEffect2D> m_punishmentFx;
    float m_punishmentTime = 0.0f;
    bool m_itemFlyToInventory = false;
    bool m_centerLabels = false;
    reference_ptr<CScenario> m_itemToInventoryScenario;
    bool m_showVisualsOnItemFound = true;
    bool m_useCurvedFlight = false;

private:
    // Builds the three strategies for the inventory's flags.
    void CreateStrategies();
    // The opening behaviours of "Open Behavior" that are active, applied open.
    void CollectOpenBehaviours();
    void ApplyOpenProgress();
    // {action, result, subject} for the target, to the project's event queue.
    void Report(int32_t action, int32_t result, int32_t subject, const std::shared_ptr<IHierarchyObject>& target);
    std::shared_ptr<CHOInventory> GetSelfInventory() const;
    // The Extras exit waits for a save-time leave of an Extras hierarchy.
    bool IsExtrasExitDue() const;
    // (threshold, window) of the active profile's difficulty.
    void GetPunishLimits(int32_t& threshold, float& window) const;
    // The frame's tap: achievement reports; true when it is a miss.
    bool ClassifyTap();
    void ShowTapFeedback(bool miss);
    void CheckDeveloperKeys();

    std::shared_ptr<CHOSizeMechanics> m_sizeMechanics;
    std::shared_ptr<CHOTypeMechanics> m_typeMechanics;
    bool m_openAnimating = false;
    float m_openProgress = 1.0f;
    float m_openSpeed = 1.0f;
    float m_openRate = 0.0f;
    std::vector<std::shared_ptr<CInvOpenBehavior>> m_openBehaviours;
    int32_t m_clickCount = 0;
    float m_clickWindowLeft = 0.0f;
    float m_punishTimeLeft = 0.0f;
    std::weak_ptr<CWidget> m_tappedWidget;
    bool m_tapPending = false;
    bool m_tapIsGesture = false;
    vec2 m_tapPoint{0.0f, 0.0f};
    std::shared_ptr<CHOItemFindLogic> m_findLogic;
    std::shared_ptr<CHOEffects> m_effects;
    bool m_extrasExitPending = true;
    std::vector<std::weak_ptr<CHOItemBase>> m_listedItems;
    std::weak_ptr<CHOInstance> m_currentRound;
};

} // namespace Orvex
