/*
 * Gears that overlap on screen are linked, and each update passes rotation from the motors along
 * those links. RebuildConnections derives the links from positions and held flags, so it has to
 * run after any change to either. Update marks the group reached from a motor with a chain number,
 * spreads the step through it, stops the whole group when two demands conflict, and only then
 * rotates the gears. Picking up a gear takes it out of its neighbours' links; on release
 * TryDropGear either settles it and rebuilds, or refuses and leaves the gear to PutBack. The game
 * finishes once the finish gears all belong to running chains.
 */
#include "minigames/gears/Gears2Minigame.h"

#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/rtti/ClassRegistration.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/IGfxRenderer.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/framework/PieceMoves.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace Gears2MinigameFile {
namespace {

// The cursor type of the hand.
constexpr int32_t kHandCursorType = 2;
// The button a touch grab carries (the mouse's left carries 0).
constexpr int32_t kTouchButton = 3;
// The grab phase of its first movement.
constexpr int32_t kFirstMovePhase = 3;
constexpr int32_t kCircleSegments = 50;
const color kEditorGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Filled through the Ref call in the gear's registration, and used to announce a radius that was
// recomputed from the panel's size.
FieldRef s_radiusField;

bool InEditor(const CHierarchyObject& object) {
    std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::shared_ptr<ICursor> Cursor() {
    CLorq* root = GetEngineRoot();
    return root ? root->GetCursor() : nullptr;
}

float Distance(const vec2& a, const vec2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The highlight copies among the gear's children.
template <class F>
void ForEachHighlight(CHierarchyObject& gear, F&& act) {
    // The copies are recognised by name alone, the one StartGame gives them; a child of that name
    // that is no particle effect is passed over.
    for (int i = 0; i < gear.GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = gear.GetChild(i);
        if (!child || child->GetName() != CGear2Object::kHighlightName)
            continue;
        if (std::shared_ptr<CParticleEffect2D> effect = SceneCast<CParticleEffect2D>(child))
            act(*effect);
    }
}

} // namespace
} // namespace Gears2MinigameFile

namespace G2F = Gears2MinigameFile;

ORVEX_REGISTER_CLASS(CGear2Pin, 0) {
    using C = CGear2Pin;
    b.Field("Allowed Gears Mask", &C::m_allowedGearsMask);
    // The gear fires these events on its pin by the same strings, so a name has to change in both
    // places.
    b.Event("Events", "OnGearAttached");
    b.Event("Events", "OnGearDetached");
}

ORVEX_REGISTER_CLASS(CGear2Object, 0) {
    using C = CGear2Object;
    b.Field("Gear Locked", &C::m_locked);
    b.Field("Rotation Speed", &C::m_rotationSpeed).Flags(FIELDFLAG_RADIANS).Precision(2).Step(0.01f);
    b.Field("Gear Bit Mask", &C::m_gearBitMask);
    b.Field("Skip Attach Pin", &C::m_skipAttachPin);
    b.Field("Radius", &C::m_radius).Flags(FIELDFLAG_MARKED).Ref(G2F::s_radiusField);
    b.Field("attached Pin", &C::m_attachedPin).Flags(FIELDFLAG_MARKED);
    b.Event("Events", "OnAttachFailed");
}

ORVEX_REGISTER_CLASS(CGears2Minigame, 0) {
    using C = CGears2Minigame;
    b.Field("Use Pins", &C::m_usePins);
    b.Field("Finish Gears", &C::m_finishGears);
    b.Field("Selection", &C::m_selection);
    b.Field("Scale Selection", &C::m_scaleSelection);
    b.Field("Selected Gear Highlight", &C::m_selectedGearHighlight)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("Effect (*.orvexeffect)");
}

// --- the pin ---------------------------------------------------------------------------------------

CGear2Pin::CGear2Pin() = default;

CGear2Pin::~CGear2Pin() = default;

// Snapping a gear to a pin copies the world position, and the distance tests treat it as a centre,
// so pins and gears both set a centred pivot.
void CGear2Pin::OnLoaded() {
    SetPivotInCenter(true);
    CPanel::OnLoaded();
}

// --- the gear --------------------------------------------------------------------------------------

CGear2Object::CGear2Object() = default;

CGear2Object::~CGear2Object() = default;

// Depth-first walk over the links. A gear that already has a number ends the walk, which is what
// stops it in a ring of gears; 0 means unmarked and is therefore refused as a number.
void CGear2Object::MarkChain(int32_t chain) {
    if (m_chain != 0 || chain == 0)
        return;
    m_chain = chain;
    for (const std::weak_ptr<CGear2Object>& entry : m_connections)
        if (std::shared_ptr<CGear2Object> next = entry.lock())
            next->MarkChain(chain);
}

// False means that the chain is jammed. The walk stops at the first conflict with steps already
// written to some gears, so the caller has to clear the chain.
bool CGear2Object::Drive(float timeStep) {
    if (!m_locked || m_rotationSpeed == 0.0f)
        return true;
    // The angle for this update, in radians: a speed of 0.5 over 0.02 seconds gives 0.01.
    m_step = m_rotationSpeed * timeStep;
    for (const std::weak_ptr<CGear2Object>& entry : m_connections) {
        std::shared_ptr<CGear2Object> next = entry.lock();
        if (next && !next->Propagate(m_step, m_radius))
            return false;
    }
    return true;
}

bool CGear2Object::Propagate(float driverStep, float driverRadius) {
    // Meshing gears cover the same length of rim in opposite directions. A driver of radius 60
    // turning 0.02 gives a gear of radius 30 a step of -0.04; on the way back the ratio gives 0.02
    // again, which agrees with the driver. In a triangle of equal gears the third asks the first
    // for -0.02 while it holds 0.02, and that gap of 0.04 is held against kSpeedAgreement.
    const float step = -(driverRadius / m_radius) * driverStep;
    // A gear that already turns (or a motor) must agree; the way back to
    // the driver agrees, since the ratio inverts exactly.
    if (IsMotor() || m_step != 0.0f)
        return std::fabs(m_step - step) < CGears2Minigame::kSpeedAgreement;
    m_step = step;
    for (const std::weak_ptr<CGear2Object>& entry : m_connections) {
        std::shared_ptr<CGear2Object> next = entry.lock();
        if (next && !next->Propagate(m_step, m_radius))
            return false;
    }
    return true;
}

// A null pin only clears the attachment: the gear stays where it is and no event fires.
void CGear2Object::AttachToPin(const std::shared_ptr<CGear2Pin>& pin) {
    m_attachedPin = pin;
    if (!pin)
        return;
    SetWorldPosition(pin->GetWorldPosition());
    pin->FireEventActions("OnGearAttached");
}

void CGear2Object::PlayHighlight() {
    G2F::ForEachHighlight(*this, [](CParticleEffect2D& effect) { effect.ResumeEmitters(); });
}

void CGear2Object::StopHighlight() {
    G2F::ForEachHighlight(*this, [](CParticleEffect2D& effect) { effect.Stop(); });
}

void CGear2Object::RefreshGraphics() {
    CPanel::RefreshGraphics();
    std::shared_ptr<IGfxRenderer> renderer = GetEditorOverlayRenderer(*this);
    if (!renderer)
        return;
    // The outer loop shows the radius used for meshing and dropping, the inner one three quarters
    // of it: 40 and 30 for a radius of 40.
    for (float share : {1.0f, 0.75f})
        DrawPivotLoop(*renderer, *this, vec2{m_radius * share, m_radius * share}, G2F::kCircleSegments,
                      G2F::kEditorGreen);
}

void CGear2Object::OnLoaded() {
    SetPivotInCenter(true);
    CPanel::OnLoaded();
}

void CGear2Object::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    std::shared_ptr<CClassField> field = property ? property->GetField() : nullptr;
    if (!s_widthField.Matches(field) && !s_heightField.Matches(field))
        return;
    // The circle is the largest that fits the panel, so 80 by 100 gives a radius of 40. Equal
    // values return early and raise no notification.
    const float radius = std::min(GetWidth(), GetHeight()) * 0.5f;
    if (radius == m_radius)
        return;
    m_radius = radius;
    NotifyPropertyChanged(G2F::s_radiusField);
}

// A locked gear offers no gesture at all, which is how Finish, by locking every gear, ends the
// player's control. Mobile devices get the drag in addition to the grab.
void CGear2Object::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    std::shared_ptr<CGears2Minigame> owner = GetOwner();
    if (m_locked || !owner || !owner->IsActive())
        return;
    CLorq* root = GetEngineRoot();
    if (root && IsMobileDeviceClass(root->GetDeviceClass()))
        kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_GRAB);
}

// Has to come before RebuildConnections, which reads the held flag to leave this gear out of its
// neighbours' links.
void CGear2Object::Take() {
    m_startPosition = GetPosition();
    m_held = true;
}

// Callers clear m_held first, or the rebuild would still leave the gear out. TryDropGear replaces
// the attached pin only on success, so the pin found here is the one the gear was taken from, and
// its attach event answers the detach event sent at the start.
void CGear2Object::PutBack() {
    SetPosition(m_startPosition);
    if (std::shared_ptr<CGears2Minigame> owner = GetOwner())
        owner->RebuildConnections();
    if (std::shared_ptr<CGear2Pin> pin = m_attachedPin.lock())
        pin->FireEventActions("OnGearAttached");
}

void CGear2Object::DoGrabStart(SGrabGestureEventInfo& record) {
    Take();
    // The gear's centre follows the pointer.
    record.offset = vec2{};
    if (std::shared_ptr<CGears2Minigame> owner = GetOwner()) {
        owner->RebuildConnections();
        // Only a touch shows the highlight and the marker; a grab with the mouse goes without
        // them.
        if (record.button == G2F::kTouchButton) {
            PlayHighlight();
            owner->ShowSelection(SceneCast<CGear2Object>(GetSelfObject()));
        }
    }
    if (std::shared_ptr<CGear2Pin> pin = m_attachedPin.lock())
        pin->FireEventActions("OnGearDetached");
}

void CGear2Object::DoGrabUpdate(SGrabGestureEventInfo& record) {
    CPanel::DoGrabUpdate(record);
    if (record.grabPhase != G2F::kFirstMovePhase)
        return;
    // The marker stands at the place where the gear was picked up, so it goes as soon as the gear
    // starts to move.
    StopHighlight();
    if (std::shared_ptr<CGears2Minigame> owner = GetOwner())
        owner->HideSelection();
}

void CGear2Object::DoGrabEnd(SGrabGestureEventInfo& record) {
    // Cleared before the drop, because a successful TryDropGear rebuilds the links and would
    // otherwise skip this gear. Without an owner the drop counts as failed and the gear goes back.
    m_held = false;
    StopHighlight();
    bool dropped = false;
    if (std::shared_ptr<CGears2Minigame> owner = GetOwner()) {
        owner->HideSelection();
        dropped = owner->TryDropGear(SceneCast<CGear2Object>(GetSelfObject()), record.position);
    }
    if (!dropped)
        PutBack();
}

void CGear2Object::DoDragStart(SDragGestureEventInfo& record) {
    Take();
    CLorq* root = GetEngineRoot();
    if (std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr)
        record.offset = porting->GetDragOffset();
    if (std::shared_ptr<CGears2Minigame> owner = GetOwner())
        owner->RebuildConnections();
    if (std::shared_ptr<CGear2Pin> pin = m_attachedPin.lock())
        pin->FireEventActions("OnGearDetached");
}

void CGear2Object::DoDragEnd(SDragGestureEventInfo& record) {
    m_held = false;
    bool dropped = false;
    if (std::shared_ptr<CGears2Minigame> owner = GetOwner())
        dropped = owner->TryDropGear(SceneCast<CGear2Object>(GetSelfObject()),
                                     vec2{record.position.x + record.offset.x, record.position.y + record.offset.y});
    if (!dropped)
        PutBack();
}

void CGear2Object::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    std::shared_ptr<CGears2Minigame> owner = GetOwner();
    // The same conditions as for the gestures, so the hand appears only over a gear that can be
    // picked up.
    if (m_locked || !owner || !owner->IsActive())
        return;
    if (std::shared_ptr<ICursor> cursor = G2F::Cursor())
        cursor->SetTypedCursor(kCursorLevel, G2F::kHandCursorType);
}

void CGear2Object::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    // Runs without the lock test made on entering, since Finish may have locked the gear while the
    // pointer was over it.
    if (std::shared_ptr<ICursor> cursor = G2F::Cursor())
        cursor->SetNamedCursor(kCursorLevel, std::string());
}

// --- the mini-game ---------------------------------------------------------------------------------

CGears2Minigame::CGears2Minigame() = default;

CGears2Minigame::~CGears2Minigame() = default;

void CGears2Minigame::CollectGears(const std::shared_ptr<IHierarchyObject>& object, std::vector<Gear>& gears) {
    CollectSubtreeOfClass<CGear2Object>(object, gears);
}

void CGears2Minigame::CollectPins(const std::shared_ptr<IHierarchyObject>& object, std::vector<Pin>& pins) {
    CollectSubtreeOfClass<CGear2Pin>(object, pins);
}

// The lists are emptied first, so collecting again leaves no duplicates. The owner is set before
// the links are built, and gears need it to offer gestures.
void CGears2Minigame::Collect() {
    m_gears.clear();
    m_motors.clear();
    m_pins.clear();
    std::shared_ptr<IHierarchyObject> self = GetSelfObject();
    CollectGears(self, m_gears);
    auto game = std::static_pointer_cast<CGears2Minigame>(self);
    for (const Gear& gear : m_gears) {
        // Motors are picked only here. Gears that Finish locks later do not join the list, even if
        // they have a speed.
        if (gear->m_rotationSpeed != 0.0f && gear->m_locked)
            m_motors.push_back(gear);
        gear->SetOwner(game);
    }
    CollectPins(self, m_pins);
    RebuildConnections();
}

void CGears2Minigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    // In the editor the lists stay empty, so the update has no gears to turn there.
    if (!G2F::InEditor(*this))
        Collect();
}

void CGears2Minigame::DetachFromHierarchy() {
    CBaseMinigame::DetachFromHierarchy();
    // These lists own their gears and pins, so they are emptied when the game leaves the
    // hierarchy; the links between gears are weak and keep nothing alive.
    m_motors.clear();
    m_gears.clear();
    m_pins.clear();
}

// Compares each gear with all the others in screen space. Without a scene the old links stay as
// they are.
void CGears2Minigame::RebuildConnections() {
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    if (!scene)
        return;
    for (const Gear& a : m_gears) {
        a->Connections().clear();
        const vec2 pa = scene->SceneToScreen(a->GetWorldPosition());
        for (const Gear& b : m_gears) {
            // A held gear is missing from its neighbours' lists but still gets a list of its own.
            // That list is harmless to the motion, because no chain can enter the gear through a
            // neighbour.
            if (b == a || b->IsHeld())
                continue;
            const vec2 pb = scene->SceneToScreen(b->GetWorldPosition());
            // Strictly less than touching: radii 40 and 30 mesh at a distance of 65 (65 - 70 = -5)
            // but not at exactly 70.
            if (G2F::Distance(pa, pb) - (b->m_radius + a->m_radius) < 0.0f)
                a->Connections().push_back(b);
        }
    }
}

void CGears2Minigame::ClearChain(int32_t chain) {
    for (const Gear& gear : m_gears)
        if (gear->GetChain() == chain)
            gear->ClearStep();
}

void CGears2Minigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    // Needed for more than speed: Propagate takes a step of 0 as not yet turning, so with no time
    // passed two linked gears that are not motors would call each other without end.
    if (timeStep == 0.0f)
        return;
    int32_t chain = 1;
    for (const Gear& motor : m_motors) {
        // A motor reached from an earlier one belongs to that chain and starts none of its own.
        if (motor->GetChain() != 0)
            continue;
        // The marking covers the whole group before the drive, so that ClearChain also finds the
        // gears a broken-off walk never reached.
        motor->MarkChain(chain);
        if (!motor->Drive(timeStep))
            ClearChain(chain);
        ++chain;
    }
    // An empty finish list never finishes the game, and entries that do not resolve are ignored.
    // The answer is taken here, while the chain numbers of this update still stand, and acted on
    // at the end.
    bool finish = !m_finishGears.empty() && IsActive();
    for (const reference_ptr<CGear2Object>& entry : m_finishGears) {
        std::shared_ptr<CGear2Object> gear = entry.lock();
        if (gear && gear->GetChain() == 0)
            finish = false;
    }
    // Rotation waits until all chains are settled, so a conflict found late in a walk does not
    // leave half a chain turned.
    for (const Gear& gear : m_gears)
        if (gear->GetChain() != 0 && gear->GetStep() != 0.0f)
            gear->RotateBy(gear->GetStep());
    // Propagate compares against a step that is not 0 instead of replacing it, so nothing may be
    // left over for the next update.
    for (const Gear& gear : m_gears)
        gear->ClearStep();
    if (finish)
        Finish();
}

void CGears2Minigame::Finish() {
    for (const Gear& gear : m_gears)
        gear->m_locked = true;
    CBaseMinigame::Finish();
}

void CGears2Minigame::StartGame() {
    std::shared_ptr<CParticleEffect2D> highlight = m_selectedGearHighlight.lock();
    if (!highlight)
        return;
    // Each gear gets its own copy as a child at its origin, so the effect moves along with the
    // gear. Without a highlight effect the play and stop calls find nothing to act on.
    for (const Gear& gear : m_gears) {
        std::shared_ptr<CParticleEffect2D> copy = InstantiateParticleEffect(highlight, gear);
        if (!copy)
            continue;
        copy->SetPosition(vec2{});
        copy->SetName(CGear2Object::kHighlightName);
    }
}

// Gears with a skip pin go straight onto it, without the mask and overlap tests of a drop. The
// links are rebuilt once, after all have moved, and the game finishes whether or not the finish
// gears turn.
void CGears2Minigame::Solve() {
    for (const Gear& gear : m_gears)
        if (std::shared_ptr<CGear2Pin> pin = gear->m_skipAttachPin.lock())
            gear->AttachToPin(pin);
    RebuildConnections();
    Finish();
}

// False leaves the cleaning up to the caller: the gear may already stand on the refused pin, and
// PutBack returns it and rebuilds the links.
bool CGears2Minigame::TryDropGear(const Gear& gear, const vec2& point) {
    if (!gear)
        return false;
    std::shared_ptr<CBaseScene2D> scene = GetScene2D();
    if (!scene)
        return false;
    const vec2 at = scene->SceneToScreen(point);
    Pin chosen;
    if (m_usePins) {
        float best = 100000.0f;
        for (const Pin& pin : m_pins) {
            const float d = G2F::Distance(at, scene->SceneToScreen(pin->GetWorldPosition()));
            // The nearest pin wins, but it has to lie within the gear's radius and share a mask
            // bit: gear mask 6 fits pin mask 4 (6 & 4 = 4) but not pin mask 1. A mask of 0 on
            // either side fits nothing.
            if (d < best && d < gear->m_radius && (gear->m_gearBitMask & pin->m_allowedGearsMask) != 0) {
                best = d;
                chosen = pin;
            }
        }
        if (!chosen) {
            gear->FireEventActions("OnAttachFailed");
            return false;
        }
        gear->SetWorldPosition(chosen->GetWorldPosition());
    }
    // Without pins the gear is tested where it already stands, and the point passed in plays no
    // part.
    const vec2 rest = scene->SceneToScreen(chosen ? chosen->GetWorldPosition() : gear->GetWorldPosition());
    for (const Gear& other : m_gears) {
        if (other == gear)
            continue;
        const float d = G2F::Distance(rest, scene->SceneToScreen(other->GetWorldPosition()));
        // Some overlap is allowed, measured by the smaller gear: radii 40 and 30 touch at 70 and
        // may come as close as 70 - kOverlapShare * 30. A pin that already holds a gear needs no
        // test of its own, since the distance there is 0.
        const float tolerance = kOverlapShare * std::min(gear->m_radius, other->m_radius);
        if (d - (gear->m_radius + other->m_radius) < -tolerance) {
            gear->FireEventActions("OnAttachFailed");
            return false;
        }
    }
    if (m_usePins) {
        // The gear may not cover a second pin: with a radius of 40, another pin 35 away refuses
        // the drop, while one exactly 40 away does not. The pin is set here, as the search above
        // returns when it finds none.
        const vec2 pinAt = scene->SceneToScreen(chosen->GetWorldPosition());
        for (const Pin& pin : m_pins) {
            if (pin == chosen)
                continue;
            if (G2F::Distance(scene->SceneToScreen(pin->GetWorldPosition()), pinAt) < gear->m_radius) {
                gear->FireEventActions("OnAttachFailed");
                return false;
            }
        }
        // Only now is the old pin replaced, after every test has passed; a refused gear still
        // knows where it came from.
        gear->AttachToPin(chosen);
    }
    RebuildConnections();
    return true;
}

void CGears2Minigame::ShowSelection(const Gear& gear) {
    std::shared_ptr<CWidget> marker = m_selection.lock();
    if (!marker || !gear)
        return;
    marker->SetWorldPosition(gear->GetWorldPosition());
    marker->SetVisible(true);
    if (!m_scaleSelection)
        return;
    // The lower bound keeps the division below from meeting a marker of zero size. A gear 120 wide
    // over a marker 80 wide gives a scale of 1.5.
    const float w = std::clamp(marker->GetWidth(), 0.1f, 10000.0f);
    const float h = std::clamp(marker->GetHeight(), 0.1f, 10000.0f);
    marker->SetScale(vec2{gear->GetWidth() / w, gear->GetHeight() / h});
}

void CGears2Minigame::HideSelection() {
    if (std::shared_ptr<CWidget> marker = m_selection.lock())
        marker->SetVisible(false);
}

} // namespace Orvex
