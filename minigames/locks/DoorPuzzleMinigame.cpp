/*
 * Turns a door handle and fades four panels around it. StartGame and HandleClicked first resolve
 * all five parts and do nothing if one is absent, then start the handle's rotation and pass each
 * panel change to Fade. Fade keeps the latest fade of each panel in m_fades, so a new one replaces
 * the old.
 */
#include "minigames/locks/DoorPuzzleMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "gui/widgets/Panel.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/DelayedActions.h"

#include <cmath>

namespace Orvex {

namespace DoorPuzzleMinigameFile {
namespace {

// sin 45°: the handle's quarter in which it stands.
constexpr float kDiagonal = 0.70710677f;

} // namespace
} // namespace DoorPuzzleMinigameFile

namespace DPF = DoorPuzzleMinigameFile;

ORVEX_REGISTER_CLASS(CDoorPuzzleMinigame, 0) {
    using C = CDoorPuzzleMinigame;
    b.Field("Handle image", &C::m_handle);
    b.Field("Top Left panel", &C::m_topLeft);
    b.Field("Top Right panel", &C::m_topRight);
    b.Field("Bottom Left panel", &C::m_bottomLeft);
    b.Field("Bottom Right panel", &C::m_bottomRight);
    b.Method("HandleClicked", &C::HandleClicked);
}

// Holds strong references for the length of one call, so the parts stay alive while their
// movements are set up.
struct CDoorPuzzleMinigame::SParts {
    std::shared_ptr<CPanel> handle, topLeft, topRight, bottomLeft, bottomRight;
};

CDoorPuzzleMinigame::CDoorPuzzleMinigame() = default;

CDoorPuzzleMinigame::~CDoorPuzzleMinigame() = default;

bool CDoorPuzzleMinigame::Resolve(SParts& parts) const {
    parts = SParts{m_handle.lock(), m_topLeft.lock(), m_topRight.lock(), m_bottomLeft.lock(), m_bottomRight.lock()};
    return parts.handle && parts.topLeft && parts.topRight && parts.bottomLeft && parts.bottomRight;
}

void CDoorPuzzleMinigame::Fade(const std::shared_ptr<CPanel>& panel, bool in, float seconds) {
    // The first fade of a panel creates an empty entry here, which locks to null, so there is
    // nothing to detach.
    std::weak_ptr<CForwarder>& running = m_fades[panel.get()];
    // The old fade loses its target before the new one starts; otherwise both would drive the same
    // panel's alpha.
    if (std::shared_ptr<CForwarder> previous = running.lock())
        previous->DetachTarget();
    if (in)
        panel->Show();
    running = FadeObject(panel, in ? 1 : 0, seconds, 0.0f);
}

void CDoorPuzzleMinigame::StartGame() {
    SParts p;
    if (!Resolve(p))
        return;
    RotateObject(p.handle, kStartSpinDegrees, kStartSpinSeconds, 0.0f);
    // The flicker: every fade starts at once, and each replaces the one
    // its panel had, so the last of each panel runs.
    const struct {
        // The entries refer to the members of p, so the table must not outlive it.
        const std::shared_ptr<CPanel>& panel;
        bool in;
        float seconds;
    } flicker[] = {
        {p.topRight, true, 0.25f},  {p.bottomRight, true, 0.5f},  {p.bottomLeft, true, 0.75f},
        {p.topRight, false, 0.75f}, {p.topLeft, true, 1.0f},      {p.bottomRight, false, 1.0f},
        {p.topRight, true, 1.25f},  {p.bottomLeft, false, 1.25f}, {p.bottomRight, true, 1.5f},
        {p.topLeft, false, 1.5f},
    };
    // Top right, for example, is given 0.25, 0.75 and 1.25 s and keeps the last, a fade in. The
    // start thus ends with both right panels lit and both left ones out.
    for (const auto& fade : flicker)
        Fade(fade.panel, fade.in, fade.seconds);
}

void CDoorPuzzleMinigame::HandleClicked() {
    SParts p;
    if (!Resolve(p))
        return;
    // The angle is read before the new turn starts, so the panels follow from where the handle
    // stood at the click.
    const float rotation = p.handle->GetWorldRotation();
    const float s = std::sin(rotation);
    const float c = std::cos(rotation);
    RotateObject(p.handle, Angles::RadiansToDegrees(Angles::kPi / 2.0f), kClickSeconds, 0.0f);
    std::shared_ptr<CPanel> lit;
    std::shared_ptr<CPanel> out;
    // The sine picks the two quarters around its extremes, and the cosine's sign splits the rest.
    // A handle that has spun 540° from 0 has a sine near 0 and a cosine of −1, so bottom left is
    // lit and top right goes out.
    if (s > DPF::kDiagonal) {
        lit = p.bottomRight;
        out = p.topLeft;
    } else if (s <= -DPF::kDiagonal) {
        lit = p.topLeft;
        out = p.bottomRight;
    } else if (c > 0.0f) {
        lit = p.topRight;
        out = p.bottomLeft;
    } else {
        lit = p.bottomLeft;
        out = p.topRight;
    }
    Fade(lit, true, kClickSeconds);
    Fade(out, false, kClickSeconds);
}

} // namespace Orvex
