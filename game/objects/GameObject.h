// CGameObject: a logic object the player can interact with, that the hint
// system can point at or that an item can be used on (active and passive
// elements, items, item boxes, switchers, mini-games).
//
// Readiness: visible in its hierarchy, taking input ("No Input" off) and
// enabled. Activation is the widget's "No Input". Glimmering is allowed
// while the object is ready and "No glimmering" (bit 31 of the flags word)
// is clear.
//
// The hint system and the inventory ask an object what a click, or the held
// item, would do: first the direct tests (CanClick, CanUseSelectedItem);
// when those answer false, the probe runs (ProbeClick, ProbeUseSelectedItem)
// inside the action system's probe mode. A probe run takes exactly the
// decision path of the real reaction and fires the same event lists, and
// stops before any side effect that is not an event list (sounds, comments,
// cursors).
#pragma once

#include "game/objects/IGameObject.h"
#include "game/objects/LogicObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGameObject : public CLogicObject, public IGameObject {
    ORVEX_CLASS(CGameObject, CLogicObject)
public:
    // "No glimmering" in the flags word.
    static constexpr uint32_t kNoGlimmeringBit = 0x80000000u;
    // Seconds of the default fades.
    static constexpr float kDefaultFadeTime = 0.35f;

    CGameObject();
    ~CGameObject() override;

    // Visible in its hierarchy, accepting input and enabled.
    bool IsReady() override { return IsVisibleInHierarchy() && AcceptsInput() && IsEnabled(); }

    // --- new operations -------------------------------------------------------------------
    // The default activation takes input again ("No Input" off, notified
    // when it changes); the deactivation makes the object ignore the
    // pointer. Subclasses that start and stop (mini-games) redefine both.
    void Activate() override { SetNoInput(false); }
    void Deactivate() override { SetNoInput(true); }
    void SetShown(bool shown) override { shown ? Activate() : Deactivate(); }
    // Ready and "No glimmering" clear.
    bool CanGlimmer() override { return IsReady() && !IsNoGlimmering(); }
    bool CanUseSelectedItem() override { return false; }
    bool CanClick() override { return false; }
    void ProbeUseSelectedItem() override {}
    void ProbeClick() override {}
    // Two answers the hint system asks of every candidate (true and false
    // here).
    virtual bool IsHintCandidate() { return true; }
    virtual bool IsPriorityHintTarget() { return false; }
    // A hint is shown on the object.
    virtual void ShowHint() {}
    // Appends the object's own hint targets.
    virtual void CollectHintTargets(std::vector<std::shared_ptr<IHierarchyObject>>& targets) {}
    // Texts the hint system shows as a minor comment when it points here.
    virtual const std::string& GetHintText() const;
    virtual const std::string& GetSwitcherHintText() const;
    // The last-resort hint search takes the first candidate answering true.
    virtual bool IsFallbackHintTarget() { return false; }
    // The hint search's query step: whether the object itself asks to be
    // pointed at (an item object holding a collectable item); false here.
    virtual bool IsHintTarget() { return false; }
    // Whether a hint on the object starts the hint button's recharge.
    virtual bool CountsHint() { return true; }
    virtual const std::string& GetExtraHintText() const;
    // Cancels the hint on screen (the current hint system's); nothing when
    // no hint system is current.
    virtual void CancelHint();
    // With an item: the current inventory applies it to the object (the
    // object's item-drop reaction). Without: a left click at (0, 0) through
    // the widget's click. Nothing with an item while no inventory is current.
    void Use(const std::shared_ptr<CHierarchyObject>& item) override;

    // --- plain operations -------------------------------------------------------------------
    bool IsNoGlimmering() const { return (GetCustomWord() & kNoGlimmeringBit) != 0; }
    // True clears "No glimmering", false sets it; no notification.
    void SetGlimmering(bool glimmering) override;
    // Widget fades over the object's fade time (0.35 s unless changed).
    void FadeInDefault() { FadeIn(m_fadeTime); }
    void FadeOutDefault() { FadeOut(m_fadeTime); }
    float GetFadeTime() const { return m_fadeTime; }
    void SetFadeTime(float seconds) { m_fadeTime = seconds; }

protected:
    // The click of the location elements: a left or touch click first hides
    // every character comment and runs HandleClick; then, for every kind,
    // the widget's own click events.
    void ClickWithReaction(int32_t kind, const vec2& position);
    // Whether the owning hierarchy is open for editing.
    bool IsHierarchyEdited() const;
    // The hover text of the elements: the HUD shows the text in white
    // (shown) or hides its hover text; nothing for an empty text or
    // without a HUD.
    static void ShowContextText(const std::string& text, bool shown);
    // The cursor service shows the named cursor on the layer (an empty name
    // clears it); nothing without a cursor service.
    static void SetCursorOnLayer(int32_t layer, const std::string& name);
    // "CursorContext" and the edition suffix for "Cursor Context"; false
    // for every other property.
    static bool ReportContextFont(const std::string& property, int contentType, std::vector<std::string>& fonts);
    // Adds (the HUD's hover-label font, text) when a HUD names one.
    static void AddContextFontText(std::vector<std::pair<std::string, std::string>>& texts, const std::string& text);

private:
    float m_fadeTime = kDefaultFadeTime;
};

} // namespace Orvex
