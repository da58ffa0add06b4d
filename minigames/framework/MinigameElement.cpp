/*
 * Carries an element's queries and commands over to its scene object, asking GetOwner anew in each
 * call, so the object stays alive at least until that call is done. Activate and Deactivate are
 * built from the two switches.
 */
#include "minigames/framework/MinigameElement.h"

#include "minigames/framework/MinigameObject.h"

namespace Orvex {

vec2 CBaseMinigameElement::GetPosition() const {
    std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner ? owner->GetWorldPosition() : vec2{};
}

void CBaseMinigameElement::SetPosition(const vec2& point) {
    if (std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetWorldPosition(point);
}

float CBaseMinigameElement::GetWidth() const {
    std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner ? owner->GetWidth() : 0.0f;
}

float CBaseMinigameElement::GetHeight() const {
    std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner ? owner->GetHeight() : 0.0f;
}

void CBaseMinigameElement::SetHoverEnabled(bool on) {
    // Off stores type 0, and SetHover clears the cursor layer if the type differed before. An
    // element that keeps the base type 0 shows no cursor even when on.
    if (std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetHover(on ? GetHoverCursorType() : CMinigameObject::kCursorDefault);
}

void CBaseMinigameElement::SetInputEnabled(bool on) {
    if (std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetNoInput(!on);
}

void CBaseMinigameElement::Activate() {
    SetHoverEnabled(true);
    SetInputEnabled(true);
}

void CBaseMinigameElement::Deactivate() {
    SetHoverEnabled(false);
    SetInputEnabled(false);
}

} // namespace Orvex
