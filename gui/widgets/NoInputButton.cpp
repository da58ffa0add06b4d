/*
 * Polls the pointer once per update and turns the result into enter, leave and move-over calls.
 * m_hovered holds the previous result, so enter and leave come only on a change, and move-over
 * comes on each further update spent hovering.
 */
#include "gui/widgets/NoInputButton.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "input/IInputService.h"
#include "platform/windows/IInput.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CNoInputButton, 0) {}

CNoInputButton::CNoInputButton() = default;

CNoInputButton::~CNoInputButton() = default;

bool CNoInputButton::IsHoverActive() const {
    if (!IsVisibleInHierarchy() || !IsEnabled())
        return false;
    for (std::shared_ptr<IHierarchyObject> parent = GetParent(); parent; parent = parent->GetParent()) {
        auto widget = SceneCast<CWidget>(parent);
        if (!widget)
            break;
        if (!widget->IsEnabled() || !widget->IsVisibleInHierarchy())
            return false;
    }
    return true;
}

void CNoInputButton::Update(float timeStep) {
    CWidget::Update(timeStep);
    UpdateHover();
}

void CNoInputButton::UpdateHover() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IInputService> input = root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
    const vec2 pointer = input ? input->GetPointerPosition() : vec2{};
    // Without an input service the pointer counts as outside, so a hover in progress still ends
    // with OnMouseLeave.
    const bool inside = input && input->WasLastPositionInside();
    bool hovered = false;
    if (IsHoverActive()) {
        // With "No Input" clear the pick test is the widget's own hit test.
        SetCustomWord(GetCustomWord() & ~kNoInputBit);
        const bool hit = IsPickable(pointer);
        // Set again before any handler runs, so code called from the pointer events finds the
        // button unpickable.
        SetCustomWord(GetCustomWord() | kNoInputBit);
        hovered = hit && inside;
    }
    if (hovered == m_hovered) {
        if (hovered)
            OnMouseMoveOver(pointer);
        return;
    }
    // Stored before the handlers are called, so IsHovered already gives the new state inside them.
    m_hovered = hovered;
    if (hovered)
        OnMouseEnter(nullptr, pointer);
    else
        OnMouseLeave(nullptr, pointer);
}

} // namespace Orvex
