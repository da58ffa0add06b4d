// CActiveElement: anything of a painted location the player can use.
//
// A click (left or touch) hides the character comments and runs the
// element's reaction before the widget's click events. The reaction follows
// "Cursor type", compared exactly: "Close Up" runs "OnCloseUp" and plays
// "Close_up", "Speech" runs "OnSpeech", anything else "OnUse"; each then
// runs "OnClickWithNoItem". An item dropped on it (always the item the
// inventory holds) runs "OnUseStaticItem" for an item that is not
// collectable, else "OnUseItem"; when none of the "OnUseItem" actions fired,
// the HUD's "Bad Use Item Action" runs and "Item_Wrong_Use" plays. The probe
// runs stop after the first list.
//
// States: "Default" shows "Default Texture" at "Def Tex Width" x "Def Tex
// Height"; the CActiveElementState children (the list "States") name other
// images with their measured sizes. "m_CurState" holds the current name.
// While the hierarchy is edited, "Default Texture" and the default size
// follow "Texture Name", "Width" and "Height".
//
// While hovered it shows its cursor (priority 5) and "Cursor Context" as
// the HUD's hover text, and glimmers (group "ActiveElement").
#pragma once

#include "game/objects/GameObject.h"
#include "game/objects/Glimmer.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CActiveElementState;

class CActiveElement : public CGameObject, public IActiveElement {
    ORVEX_CLASS(CActiveElement, CGameObject)
public:
    // The cursor layer of a hovered element.
    static constexpr int32_t kCursorLayer = 5;

    CActiveElement();
    ~CActiveElement() override;

    // --- new operations ----------------------------------------------------------------------
    // Changes image, size (with resize) and "m_CurState"; false, changing
    // nothing, for a name no state has.
    virtual bool SetState(const std::string& name, bool resize);
    // "Default", then every state's "State Name" in child order.
    virtual void GetStateNames(std::vector<std::string>& names);

    // --- the reactions ---------------------------------------------------------------------------
    void FireClickEvents(bool probe);
    void UseHeldItem(bool probe);
    // The first state whose "State Name" is exactly the name; empty if none.
    std::shared_ptr<CActiveElementState> FindState(const std::string& name);
    // Takes the image's size into the state ("SizeOk" tells whether it
    // could); the element's own image is put back.
    void MeasureStateImage(CActiveElementState& state);
    // The cursor and hover text for the hovered mark.
    void UpdateCursor();
    // "Cursor type" becomes the text; a ready element updates its cursor.
    void SetCursorType(const std::string& type) override;
    const std::string& GetCursorType() const { return m_cursorType; }
    bool IsHovered() const { return m_hovered; }
    const CHoverGlimmer& GetGlimmer() const { return m_glimmer; }

    // --- overrides --------------------------------------------------------------------------------
    const std::string& GetCurrentState() const override { return m_currentState; }
    void HandleClick() override;
    void UseOnObject(std::shared_ptr<CHierarchyObject> item) override;
    void ProbeUseSelectedItem() override { UseHeldItem(true); }
    // True when "OnUseItem" or "OnUseStaticItem" holds an action.
    bool MayReactToItems() override;
    void ProbeClick() override { FireClickEvents(true); }
    const std::string& GetHintText() const override { return m_gpaHint; }
    const std::string& GetSwitcherHintText() const override { return m_switcherHint; }
    void Update(float timeStep) override;
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void RefreshGraphics() override;
    void PushColorToGfx() override;
    void OnTransformChanged() override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override { ClickWithReaction(kind, position); }

    std::string m_cursorType = "Use";
    std::string m_currentState = "Default";
    std::string m_defaultTexture;
    std::string m_customUseCursor;
    float m_defTexWidth = 10.0f;
    float m_defTexHeight = 10.0f;
    std::string m_gpaHint;
    bool m_hovered = false;
    std::string m_switcherHint;
    std::string m_cursorContext;

private:
    void DeclareSounds();

    CHoverGlimmer m_glimmer{GLIMMER_ACTIVE_ELEMENT};
    // Set while a state image is measured: the texture changes then are
    // not the author's.
    bool m_measuring = false;
};

// One named image state of the active element above it.
class CActiveElementState : public CHierarchyObject {
    ORVEX_CLASS(CActiveElementState, CHierarchyObject)
public:
    // "State Image" changed: the owning element measures it.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // The nearest ancestor that is an active element; empty when none.
    std::shared_ptr<CActiveElement> FindOwner() const;

    std::string m_stateName;
    std::string m_stateImage;
    float m_width = 10.0f;
    float m_height = 10.0f;
    bool m_sizeOk = true;
};

} // namespace Orvex
