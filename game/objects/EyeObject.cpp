/*
 * Implements two small widgets: a subtitle label that plays a sound named after its caption when
 * shown, and an eye whose pupil is moved towards the pointer at each update.
 */
#include "game/objects/EyeObject.h"

#include "audio/ISoundInstance.h"
#include "audio/ISoundManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/Subtitle.h"
#include "input/NewInput.h"

#include <cmath>

namespace Orvex {

ORVEX_REGISTER_CLASS(CSubtitle, 0) {}

CSubtitle::CSubtitle() = default;

CSubtitle::~CSubtitle() = default;

void CSubtitle::Show() {
    CLabel::Show();
    const std::string& key = GetCaption();
    CLorq* root = GetEngineRoot();
    std::shared_ptr<ISoundManager> sounds = root ? root->GetSoundManager() : nullptr;
    // The caption doubles as the sound's name: the caption "intro" plays "intro.snd". An empty
    // caption plays nothing.
    if (!key.empty() && sounds)
        sounds->PlaySound(key + ".snd");
}

ORVEX_REGISTER_CLASS(CEyeObject, 0) {
    b.Field("Eye Panel", &CEyeObject::m_eyePanel);
    b.Field("Move Radius", &CEyeObject::m_moveRadius);
}

CEyeObject::CEyeObject() = default;

CEyeObject::~CEyeObject() = default;

void CEyeObject::Update(float timeStep) {
    CPanel::Update(timeStep);
    std::shared_ptr<CPanel> pupil = m_eyePanel.lock();
    CLorq* root = GetEngineRoot();
    std::shared_ptr<CNewInput> input = std::dynamic_pointer_cast<CNewInput>(root ? root->GetInput() : nullptr);
    if (!pupil || !input)
        return;
    vec2 point = input->GetPointerPosition();
    const vec2 centre = GetWorldPosition();
    const float dx = point.x - centre.x;
    const float dy = point.y - centre.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Dividing by the length gives the direction, which is scaled to the radius. With radius 50
    // and an offset of (300, 400) the length is 500 and the pupil sits at (30, 40). With a radius
    // of zero or more, a length of zero never reaches the division.
    if (length > m_moveRadius)
        point = vec2{centre.x + dx / length * m_moveRadius, centre.y + dy / length * m_moveRadius};
    pupil->SetWorldPosition(point);
}

} // namespace Orvex
