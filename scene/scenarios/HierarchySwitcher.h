// CHierarchySwitcher: the clickable game object that takes the player from
// the current hierarchy (a location, close-up, menu) to another one, named
// by "Target" (a project-hierarchy object of the project file).
//
// The switcher does not leave the hierarchy itself. A click starts the
// switch: the "On Switch Target Scenario" plays with every widget's input
// blocked (layer 9 of the active-widgets filter holds "CWidget") and, at
// its "OnEnd", the switcher unblocks input and raises its "Active" flag; without
// such a scenario "Active" rises at once. The project polls the switchers of
// the hierarchy it entered, performs the switch and fires "AfterEnterTarget"
// on the switcher (IHierarchySwitcher.h). The same click zooms the
// enclosing 2D scene toward the switcher ("Zooming On Switch"), runs the
// "OnMove" actions and plays the "Switch sound".
//
// Hovering shows the switcher's cursor (layer 3 of the cursor service),
// plays "OnHighlightScenario" forward (backward on leaving, turning back
// from where it is), and for the switchers that enable it shows the
// "Cursor Context Text" in the HUD's hover label. On touch devices those
// switchers first show a touch effect, a running copy of the HUD's touch
// scenario placed over the switcher, and switch only at the second tap.
//
// Flags word: bit 13 "Active", bit 26 "NoFade", bit 29 "FixedSwitcher" (set
// on switchers created at run time; nothing here reads it).
#pragma once

#include "core/rtti/Reference.h"
#include "game/objects/GameObject.h"
#include "scene/scenarios/IHierarchySwitcher.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class CProject_Hierarchy;
class CScenario;
class IScene2DView;

class CHierarchySwitcher : public CGameObject, public IHierarchySwitcher {
    ORVEX_CLASS(CHierarchySwitcher, CGameObject)
public:
    static constexpr uint32_t kActiveBit = 1u << 13;
    static constexpr uint32_t kNoFadeBit = 1u << 26;
    static constexpr uint32_t kFixedSwitcherBit = 1u << 29;
    // The cursor layer of the hover cursor and the active-widgets filter
    // layer that blocks input during the switch scenario.
    static constexpr int32_t kCursorLayer = 3;
    static constexpr int32_t kInputBlockLayer = 9;
    // Right margin kept by context labels, in pixels.
    static constexpr float kLabelRightMargin = 10.0f;

    CHierarchySwitcher();
    ~CHierarchySwitcher() override;

    using IHierarchySwitcher::GetClassInfo;

    // --- switcher operations ---------------------------------------------------------
    // Ends the wait for the switch scenario (disconnects its "OnEnd",
    // unblocks input) and raises "Active" without notification.
    virtual void DoSwitchTarget();
    // Starts a switch (see the file comment); nothing when the target is the
    // switcher's own hierarchy or "Conditions" fail.
    virtual void SwitchToTarget();
    bool IsForceNewGameSwitcher() override { return m_forceNewGameKind; }
    bool IsExitGameSwitcher() override { return m_exitGameKind; }
    bool IsBackSwitcher() override { return m_backKind; }
    // Writes a non-empty object into "Target" through its property.
    void SetTarget(const std::shared_ptr<IHierarchyObject>& target) override;
    // The loaded hierarchy of the target, as the project above the target
    // keeps it; empty without target or project.
    virtual std::shared_ptr<IHierarchy> GetTargetHierarchy();
    // "Hint Image", else the cursor image of "Custom Cursor" or "Cursor".
    virtual std::string GetHintImage();
    virtual bool IsOnDiaryMap() { return true; }
    // "Conditions", every one of which must hold.
    virtual bool CheckConditions();
    // True unless the player holds an item.
    virtual bool CanSwitch();
    // Gives every label under the container the "Cursor Context Text" and
    // places it at the position, kept inside the screen's right and bottom.
    virtual void ShowContextLabels(const std::shared_ptr<IHierarchyObject>& container, vec2 position);
    bool IsNoFade() override { return (GetCustomWord() & kNoFadeBit) != 0; }
    // Unless the player holds an item: hides the comments and shows the
    // touch effect anew; true when it is shown.
    bool ShowTouchEffect() override;
    // Stops and deletes a touch effect of this switcher.
    void RemoveTouchEffect() override;
    bool IsTouchEffectShown() override { return m_touchEffectShown; }
    bool IsSwitcherReady() override { return IsReady(); }

    // --- overrides -----------------------------------------------------------------------
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // Registers with the widget input manager as a listener.
    void OnEnter() override;
    // Removes the touch effect, unregisters, resets the scene's view at once.
    void OnLeave() override;
    // Created at run time: "FixedSwitcher".
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // A release over another widget removes the touch effect.
    void OnInputButtonUp(std::shared_ptr<CWidget> widget, const vec2& position, int32_t button,
                         uint32_t modifiers) override;
    void OnInputTap(std::shared_ptr<CWidget> widget, const vec2& position) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // The widget's kinds, tap and first touch.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;
    // Never: the hint system and the inventory leave switchers alone.
    bool CanGlimmer() override { return false; }

    // --- plain operations ------------------------------------------------------------------
    std::shared_ptr<CProject_Hierarchy> GetTarget() const;
    std::shared_ptr<IHierarchyObject> GetSwitchTarget() override;
    bool IsActive() const { return (GetCustomWord() & kActiveBit) != 0; }
    bool IsFixedSwitcher() const { return (GetCustomWord() & kFixedSwitcherBit) != 0; }
    // The running copy of the touch scenario, while it exists.
    std::shared_ptr<CScenario> GetTouchEffect() const { return m_touchEffect.lock(); }
    const std::string& GetCursor() const { return m_cursor; }
    const std::string& GetCustomCursor() const { return m_customCursor; }
    const std::string& GetCursorContextText() const { return m_cursorContextText; }
    bool HasContextText() const { return m_contextText; }
    bool HasTouchEffects() const { return m_touchEffects != 0; }

protected:
    // The capability switches and kind markers of the switcher family.
    void SetContextText(bool on) { m_contextText = on; }
    void SetTouchEffects(bool on) { m_touchEffects = on ? 1 : 0; }
    void SetKinds(bool exitGame, bool forceNewGame, bool back) {
        m_exitGameKind = exitGame;
        m_forceNewGameKind = forceNewGame;
        m_backKind = back;
    }

private:
    // With touch input: the first call shows the effect (true), the next
    // removes it (false). Without touch input: false.
    bool TryShowTouchEffect();
    bool CreateTouchEffect();
    // Step 4 of a switch: zooms the enclosing scene toward the switcher.
    void ZoomSceneToSwitcher(IScene2DView& scene);
    // The enclosing scene's view operations; empty outside a scene.
    std::shared_ptr<IScene2DView> FindSceneView() const;
    // The player holds an item (no inventory: none).
    static bool HoldsItem();
    // Flag bit 13 or 26 with no notification.
    void SetFlagBit(uint32_t bit, bool on);

    // Reflected members and state, in declaration order.
    std::string m_hintImage;
    reference_ptr<CScenario> m_switchScenario;
    std::weak_ptr<CScenario> m_touchEffect;
    bool m_touchEffectShown = false;
    std::string m_cursor = "Default";
    std::string m_cursorContextText;
    bool m_contextText = false;
    int32_t m_touchEffects = 0;
    reference_ptr<CScenario> m_highlightScenario;
    std::string m_customCursor;
    bool m_zoomEnabled = false;
    bool m_customOffsetEnabled = false;
    float m_targetScale = 170.0f;
    vec2 m_customOffset;
    std::string m_switchSound;
    reference_ptr<CProject_Hierarchy> m_target;
    bool m_exitGameKind = false;
    bool m_forceNewGameKind = false;
    bool m_backKind = false;
};

} // namespace Orvex
