// CImageButton: a button whose looks are three of its own children, named
// "Out", "Over" and "Press" (any scene objects: panels, labels, effects,
// whole sub-trees), of which it shows one at a time. A missing "Over" falls
// back to "Out", a missing "Press" to "Over" (after its own fallback). The
// children are looked up by exact name each time a state is shown.
//
// Widgets added as its children get "No Input", so that the button takes
// the input. A touch press (a real touch's press gesture) keeps "Press" for
// two updates however short it is. Switch in the flags word: bit 11 "Plays
// mechanics sounds"; action lists "OnEnter" and "OnLeave".
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Orvex {

class CImageButton : public CWidget {
    ORVEX_CLASS(CImageButton, CWidget)
public:
    static constexpr uint32_t kPlaysSoundsBit = 0x800;
    static constexpr const char* kOutState = "Out";
    static constexpr const char* kOverState = "Over";
    static constexpr const char* kPressState = "Press";

    CImageButton();
    ~CImageButton() override;

    // Hides the three state objects, then shows the one of the state (after
    // the fallbacks); other names show nothing.
    void ShowState(const std::string& state);

    // --- overrides ----------------------------------------------------------------------------
    // The widget's update, then the touch-press counter: when it runs out
    // with the pointer away, "Out".
    void Update(float timeStep) override;
    // In the editor: registers the two mechanics sounds.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Shows "Out".
    void OnLoaded() override;
    void AddChild(const std::shared_ptr<IHierarchyObject>& child) override;
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;
    void DoGestureCancel(SGestureEvent& record) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseButtonDown(int32_t button, const vec2& position) override;
    void OnMouseButtonUp(int32_t button, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Tap and press.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    bool PlaysMechanicsSounds() const { return (GetCustomWord() & kPlaysSoundsBit) != 0; }
    bool IsPointerOver() const { return m_pointerOver; }

private:
    // The child of the state after the fallbacks; empty when none.
    std::shared_ptr<IHierarchyObject> StateObject(const std::string& state) const;
    // The end of a touch press while the pointer counts as over.
    void Release();

    bool m_pointerOver = false;
    uint8_t m_pressCounter = 0;
};

} // namespace Orvex
