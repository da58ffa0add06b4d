/*
 * Runs a memory puzzle in which gems are dealt onto slots, fall under a small physics step, and
 * must be carried back home. Gestures drive a gem from PickUp through clamped moves to Drop, which
 * seats it on a slot or throws it, and a seated gem reports to the gate through EvaluateDrop. The
 * gate turns starts, resets and completion into queued commands that its Update spends frame time
 * on, so fades and effects finish before the next stage. Both sides share the home slot and the
 * on-home flag. Slots must be listed before gems are created or relinked, and gems must exist
 * before they are dealt.
 */
#include "minigames/locks/MemoGateMinigame.h"

#include "audio/ISoundManager.h"
#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/Lorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "effects/ParticleEffect2D.h"
#include "gui/widgets/Widget.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameEffects.h"
#include "minigames/framework/PickAndMove.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdio>

namespace Orvex {

namespace MemoGateFile {
namespace {

const char* const kEffectFilter = "Effect (*.orvexeffect)";
const char* const kGrabFxText = "Provide a looped or infinite effect to be played, while the Gem is grabbed.";
const char* const kGemsReady = "GemsReady";
const char* const kInCodeReset = "InCodeReset";
const char* const kGemClass = "CMemoGem";

float Dot(const vec2& a, const vec2& b) { return a.x * b.x + a.y * b.y; }
float Length(const vec2& v) { return std::sqrt(Dot(v, v)); }
vec2 Scaled(const vec2& v, float k) { return vec2{v.x * k, v.y * k}; }
vec2 Plus(const vec2& a, const vec2& b) { return vec2{a.x + b.x, a.y + b.y}; }
vec2 Minus(const vec2& a, const vec2& b) { return vec2{a.x - b.x, a.y - b.y}; }
// A zero vector comes back as zero instead of dividing by zero, so a gem without speed can still
// pass through the bounce code.
vec2 Normalized(const vec2& v) {
    const float length = Length(v);
    return length > 0.0f ? Scaled(v, 1.0f / length) : vec2{};
}

std::string GemName(size_t t) {
    char text[32];
    std::snprintf(text, sizeof text, "Gem %d", static_cast<int>(t));
    return text;
}

// Lets the physics step run without an engine or a sound manager; the hit is then simply silent.
bool SoundServiceExists() {
    ILorq* root = GetEngineInterface();
    return root && root->GetSoundManager();
}

} // namespace
} // namespace MemoGateFile

namespace MGF = MemoGateFile;

// --- the gem -----------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CMemoGem, 0) {
    using C = CMemoGem;
    b.Field("Use Simple Physics", &C::m_useSimplePhysics);
    b.Field("Add Mouse Speed", &C::m_addMouseSpeed);
    b.Field("Gravity Acceleration", &C::m_gravity);
    b.Field("Speed Hit Multipler", &C::m_speedHitMultiplier);
    b.Field("Boundry", &C::m_boundary);
    b.Field("Hit Sound", &C::m_hitSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Pick Sound", &C::m_pickSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Insert Sound", &C::m_insertSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Grab FX", &C::m_grabFx).Filter(MGF::kEffectFilter).Desc(MGF::kGrabFxText);
    // These three carry a gem's progress through a save. Velocity, the carried flag and the owner
    // are not registered; OnLoaded sets the owner again.
    b.Field("Home Slot", &C::m_homeSlot).Flags(FIELDFLAG_MARKED);
    b.Field("On Home", &C::m_onHome).Flags(FIELDFLAG_MARKED);
    b.Field("Free", &C::m_free).Flags(FIELDFLAG_MARKED);
}

// The step also runs while the gem is carried, because that is where the pointer's speed is
// sampled for the throw.
void CMemoGem::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (m_useSimplePhysics)
        SimplePhysicsStep(timeStep);
}

// The base is not called, so whatever kinds the panel itself would register are left out.
void CMemoGem::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_GRAB);
}

// The widget gives its last two corners in the opposite order to a loop, so they are swapped here.
// EdgeLine depends on the loop order: walked the other way round, its normals would point inward
// and inside would read as outside.
std::array<vec2, 4> CMemoGem::GetBoundaryCorners() {
    if (std::shared_ptr<CWidget> boundary = m_boundary.lock()) {
        const std::array<vec2, 4> world = boundary->GetWorldCorners();
        return {world[0], world[1], world[3], world[2]};
    }
    return {vec2{kDefaultLeft, kDefaultTop}, vec2{kDefaultRight, kDefaultTop}, vec2{kDefaultRight, kDefaultBottom},
            vec2{kDefaultLeft, kDefaultBottom}};
}

// Turns the edge direction by a quarter to get the outward normal, with y growing downwards. The
// default bottom edge runs from (896, 640) to (128, 640), which gives n = (0, 1) and c = -640: a
// point at y 700 scores 60, outside, and one at y 600 scores -40, inside.
void CMemoGem::EdgeLine(const std::array<vec2, 4>& corners, int i, vec2& n, float& c) {
    const vec2& from = corners[static_cast<size_t>(i)];
    const vec2& to = corners[static_cast<size_t>((i + 1) % 4)];
    n = MGF::Normalized(vec2{to.y - from.y, from.x - to.x});
    c = -MGF::Dot(n, to);
}

// With the default corners (1000, 700) passes the top edge, is projected to (896, 700) by the
// right edge and to (896, 640) by the bottom one. Each edge sees the point as the edges before it
// left it.
vec2 CMemoGem::ClampToBoundary(vec2 point) {
    const std::array<vec2, 4> corners = GetBoundaryCorners();
    for (int i = 0; i < 4; ++i) {
        vec2 n;
        float c = 0.0f;
        EdgeLine(corners, i, n, c);
        // Points less than 0.1 inside an edge are also pulled onto it; only those deeper inside
        // are left alone.
        if (MGF::Dot(n, point) + c < -0.1f)
            continue;
        const vec2& from = corners[static_cast<size_t>(i)];
        const vec2 d = MGF::Normalized(MGF::Minus(corners[static_cast<size_t>((i + 1) % 4)], from));
        point = MGF::Plus(from, MGF::Scaled(d, MGF::Dot(MGF::Minus(point, from), d)));
    }
    return point;
}

// One frame of motion: sample the pointer while carried, otherwise add gravity, move, mirror the
// path off the edges it crossed, then decide whether the gem comes to rest. The position is
// written once at the end, so the tests work on a local point.
void CMemoGem::SimplePhysicsStep(float dt) {
    m_sinceHitSound += dt;
    const vec2 position = GetWorldPosition();
    if (m_carried && dt != 0.0f && m_addMouseSpeed) {
        // Averages the old estimate with this frame's speed, which smooths out a single jerky
        // frame. A pointer moving steadily at 600 gives 300, 450, 525 and so on from a standstill.
        // A zero dt is kept out because of the division.
        m_pointerSpeed =
            MGF::Scaled(MGF::Plus(m_pointerSpeed, MGF::Scaled(MGF::Minus(position, m_lastPosition), 1.0f / dt)), 0.5f);
        m_lastPosition = position;
    }
    // A seated gem is not free and a carried one follows the pointer, so neither falls.
    if (!m_free || m_carried)
        return;
    const std::array<vec2, 4> corners = GetBoundaryCorners();
    const vec2 fall = MGF::Scaled(m_gravity, dt);
    // Speed is updated before position, so the new speed already moves the gem this frame. With
    // gravity 2000 and a dt of 0.02 the speed gains 40 and the gem falls 0.8 from rest.
    m_velocity = MGF::Plus(m_velocity, fall);
    vec2 next = MGF::Plus(position, MGF::Scaled(m_velocity, dt));
    // Held to 0 to 1 so that a bounce can't add speed, whatever the field says.
    const float keep = std::clamp(m_speedHitMultiplier, 0.0f, 1.0f);
    int hits = 0;
    // Where the last bounce met its edge, just inside it, and that edge's
    // outward normal.
    vec2 onLastEdge = position;
    vec2 lastNormal{};
    int i = 0;
    // A bounce can push the point over an edge that was already passed, so each hit starts again
    // from edge 0. The loop ends when four edges in a row are clear, or at kMaxEdgeTests, which
    // stops a gem caught in a corner from looping on.
    for (int tests = 0; tests < kMaxEdgeTests && i < 4; ++tests) {
        vec2 n;
        float c = 0.0f;
        EdgeLine(corners, i, n, c);
        // A point exactly on the line counts as a hit, so a gem has to end strictly inside.
        if (MGF::Dot(n, next) + c < 0.0f) {
            ++i;
            continue;
        }
        const float speed = MGF::Length(m_velocity);
        const vec2& from = corners[static_cast<size_t>(i)];
        const vec2 d = MGF::Normalized(MGF::Minus(corners[static_cast<size_t>((i + 1) % 4)], from));
        const vec2 onEdge = MGF::Plus(from, MGF::Scaled(d, MGF::Dot(MGF::Minus(next, from), d)));
        onLastEdge = MGF::Minus(onEdge, MGF::Scaled(n, 0.01f));
        lastNormal = n;
        // Mirrors the overshoot back across the edge: with the floor at 640, a point at y 650
        // returns to 630. The small push along the inward direction that follows keeps a point
        // that landed exactly on the line from hitting it again.
        next = MGF::Minus(MGF::Scaled(onEdge, 2.0f), next);
        if (MGF::Dot(n, next) + c < 0.01f)
            next = MGF::Minus(next, MGF::Scaled(n, 0.01f));
        // Keeps the part of the speed along the edge and turns round the part across it, then
        // scales the whole to the share kept. At 0.75, (300, 400) meeting the floor becomes (300,
        // -400) and then (225, -300), a drop from 500 to 375.
        m_velocity = MGF::Minus(MGF::Scaled(d, 2.0f * MGF::Dot(m_velocity, d)), m_velocity);
        m_velocity = MGF::Scaled(MGF::Normalized(m_velocity), keep * speed);
        ++hits;
        i = 0;
    }
    if (hits > 0) {
        // Strict on all four edges. The negated comparison also rejects a distance that is not a
        // number.
        const auto insideEveryEdge = [&](const vec2& point) {
            for (int e = 0; e < 4; ++e) {
                vec2 n;
                float c = 0.0f;
                EdgeLine(corners, e, n, c);
                if (!(MGF::Dot(n, point) + c < 0.0f))
                    return false;
            }
            return true;
        };
        // Tests where the gem was before the step. Resting may fall back to that place, so a gem
        // that started outside must not be stopped there and is left to the bounce.
        const bool inside = insideEveryEdge(position);
        // Besides the resting test proper, a bounce that leaves the gem
        // slower than a few frames of gravity ends it, and so does a bounce
        // off the floor (the edge gravity pulls towards) no faster than the
        // hop the step itself keeps going: each fall's steps give back about
        // a frame of gravity, so a rebound near keep / (1 - keep) frames of
        // it never dies down, and the gem would hop a few pixels for ever.
        const float rebound = MGF::Length(m_velocity);
        const float frameOfGravity = MGF::Length(fall);
        // True when the last edge faces gravity to within about 45 degrees, so a tilted boundary
        // still has a floor while walls and ceiling don't count.
        const bool offTheFloor = MGF::Dot(lastNormal, fall) > 0.7f * frameOfGravity;
        // At 0.75 kept and a dt of 0.02 a frame of gravity is 40, which puts this limit at (3 + 1)
        // * 40 = 160 against 100 for kRestingFrames. A rebound of 150 therefore ends on the floor
        // but goes on from a wall. A share of 1 would divide by zero and skips the floor rule.
        const float sustained = keep < 1.0f && offTheFloor ? (keep / (1.0f - keep) + 1.0f) * frameOfGravity : 0.0f;
        const bool spent = MGF::Length(MGF::Plus(fall, m_velocity)) < 0.8f * frameOfGravity ||
                           rebound < kRestingFrames * frameOfGravity || rebound < sustained;
        if (spent && inside) {
            // At rest on the edge it last met (where the step may have
            // hit it from a little above), or where it was.
            m_velocity = vec2{};
            // In a corner the point on the last edge can lie beyond the neighbouring edge; the
            // starting place is then the one known to be inside.
            next = insideEveryEdge(onLastEdge) ? onLastEdge : position;
        }
        // A resting gem still gains gravity and meets its edge on each step, only to be put back.
        // Asking for a change of position keeps it from sounding every kHitSoundInterval.
        if (!m_hitSound.empty() && MGF::SoundServiceExists() && m_sinceHitSound > kHitSoundInterval &&
            (next.x != position.x || next.y != position.y)) {
            PlaySoundByName(m_hitSound);
            m_sinceHitSound = 0.0f;
            std::shared_ptr<CMemoGateMinigame> owner = m_owner.lock();
            // The particle goes with the sound: it plays on the first hit that gets this far since
            // the gem was last put into a slot. Without an owner the flag stays set for a later
            // hit.
            if (m_firstHit && owner) {
                owner->PlayGemHitEffect(SceneCast<CMemoGem>(GetSelfObject()));
                m_firstHit = false;
            }
        }
    }
    SetWorldPosition(next);
}

// Whether the gem sits at home was judged against the old slot, so the flag can't carry over.
// OnLoaded therefore calls this only for gems whose home is missing or invalid, which leaves the
// others' saved progress alone.
void CMemoGem::SetHomeSlot(const std::shared_ptr<CWidget>& slot) {
    m_homeSlot = slot;
    m_onHome = false;
}

void CMemoGem::AddSpeed(float x, float y) { m_velocity = MGF::Plus(m_velocity, vec2{x, y}); }

// The gem is marked free while physics is off, so it hangs on the slot until "release" switches
// physics on and it falls. It does not count as home although it stands there; only a drop by the
// player earns that. A null slot leaves it where it is, without a home.
void CMemoGem::InsertIntoSlot(const std::shared_ptr<CWidget>& slot) {
    m_homeSlot = slot;
    m_free = true;
    m_onHome = false;
    m_firstHit = true;
    m_useSimplePhysics = false;
    SetNoInput(true);
    if (slot)
        SetWorldPosition(slot->GetWorldPosition());
}

// Plays the referenced effect itself, not a copy, so that StopGrabFX can stop the same object.
void CMemoGem::StartGrabFX() {
    if (std::shared_ptr<CParticleEffect2D> effect = m_grabFx.lock()) {
        effect->SetWorldPosition(GetWorldPosition());
        effect->Play();
    }
}

void CMemoGem::StopGrabFX() {
    if (std::shared_ptr<CParticleEffect2D> effect = m_grabFx.lock())
        effect->StopEmitters();
}

// Lifting a gem takes back its on-home state, so a gate with a gem in the air can't count as
// complete.
void CMemoGem::PickUp() {
    m_carried = true;
    m_free = false;
    m_onHome = false;
    // Starts the speed samples from here; an older position would turn the first one into a huge
    // throw.
    m_lastPosition = GetWorldPosition();
    m_velocity = vec2{};
    m_pointerSpeed = vec2{};
    // Physics may be off at this point, and without it Update would not sample the pointer's speed
    // or let the gem fall after the release.
    m_useSimplePhysics = true;
    PlaySoundByName(m_pickSound);
}

// With "Add Mouse Speed" off the pointer's speed stays zero, so the gem just drops.
void CMemoGem::Release() {
    m_carried = false;
    m_free = true;
    m_velocity = m_pointerSpeed;
    m_pointerSpeed = vec2{};
}

// Releases first, so a drop anywhere but on a slot is already a throw. Over a slot the gem is then
// seated by clearing the free flag, on a wrong slot as well as on its own.
void CMemoGem::Drop(const std::shared_ptr<CWidget>& target) {
    if (!m_carried)
        return;
    Release();
    std::shared_ptr<CMemoGateMinigame> owner = m_owner.lock();
    if (!owner || !target || !owner->IsSlot(target))
        return;
    SetWorldPosition(target->GetWorldPosition());
    m_free = false;
    // Must be settled before EvaluateDrop, which reads it to decide between a glow, completion and
    // nothing.
    m_onHome = target == m_homeSlot.lock();
    owner->EvaluateDrop(SceneCast<CMemoGem>(GetSelfObject()));
    PlaySoundByName(m_insertSound);
}

void CMemoGem::DoDragStart(SDragGestureEventInfo& record) {
    CLorq* root = GetEngineRoot();
    std::shared_ptr<IPortingManager> porting = root ? root->GetPortingManager() : nullptr;
    record.offset = porting ? porting->GetDragOffset() : vec2{};
    PickUp();
}

// Moves the gem to the pointer plus the offset, held inside the boundary, and writes the
// correction back so the record agrees with the gem. With offset (0, -50) and the default floor, a
// pointer at (500, 720) asks for y 670, the gem stops at 640, and the record's position becomes
// (500, 690).
void CMemoGem::DoDragUpdate(SDragGestureEventInfo& record) {
    const vec2 point = ClampToBoundary(MGF::Plus(record.position, record.offset));
    record.position = MGF::Minus(point, record.offset);
    SetWorldPosition(point);
}

void CMemoGem::DoDragEnd(SDragGestureEventInfo& record) { Drop(record.dropTarget); }

// A cancelled gesture has no target to judge: the gem is thrown with the pointer's speed and never
// seated.
void CMemoGem::DoDragCancel(SDragGestureEventInfo&) {
    if (m_carried)
        Release();
}

// Unlike a drag, a grab holds the gem right at the pointer, with no offset, and shows the grab
// effect until it ends or is cancelled.
void CMemoGem::DoGrabStart(SGrabGestureEventInfo& record) {
    record.offset = vec2{};
    PickUp();
    StartGrabFX();
}

void CMemoGem::DoGrabUpdate(SGrabGestureEventInfo& record) {
    const vec2 point = ClampToBoundary(MGF::Plus(record.position, record.offset));
    record.position = MGF::Minus(point, record.offset);
    SetWorldPosition(point);
}

void CMemoGem::DoGrabEnd(SGrabGestureEventInfo& record) {
    StopGrabFX();
    Drop(record.dropTarget);
}

void CMemoGem::DoGrabCancel(SGrabGestureEventInfo&) {
    StopGrabFX();
    if (m_carried)
        Release();
}

// --- the gate ---------------------------------------------------------------------------------------

ORVEX_REGISTER_CLASS(CMemoGateMinigame, 0) {
    using C = CMemoGateMinigame;
    b.Field("Textures", &C::m_textures).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Objects Root", &C::m_objectsRoot);
    b.Field("Gem Radius", &C::m_gemRadius);
    b.Field("Gem Boundry Widget", &C::m_boundary);
    b.Field("Use Simple Physics", &C::m_useSimplePhysics);
    b.Field("Appear Effect", &C::m_appearEffect).Filter(MGF::kEffectFilter);
    b.Field("Appear Effect 2", &C::m_appearEffect2).Filter(MGF::kEffectFilter);
    b.Field("Disappear Effect", &C::m_disappearEffect).Filter(MGF::kEffectFilter);
    b.Field("Good Effect", &C::m_goodEffect).Filter(MGF::kEffectFilter);
    b.Field("Bad Effect", &C::m_badEffect).Filter(MGF::kEffectFilter);
    b.Field("Reference Gem", &C::m_referenceGem);
    b.Field("Num Of Gems", &C::m_numOfGems);
    b.Field("Gem Hit particle", &C::m_gemHitEffect).Filter(MGF::kEffectFilter);
    b.Field("Appear Sound", &C::m_appearSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Disappear Sound", &C::m_disappearSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Good Sound", &C::m_goodSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    b.Field("Bad Sound", &C::m_badSound);
    b.Field("Clear Gems On End", &C::m_clearGemsOnEnd);
    b.Field("Appear Effect Time", &C::m_appearEffectTime);
    // The registered entry drops the call info and forwards to the virtual ReceiveCustomValue, so
    // an override in a derived class is reached too.
    b.Method("ReceiveCustomValue", &C::ReceiveCustomValueBound);
    b.Event("Events", MGF::kGemsReady);
    b.Event("Events", MGF::kInCodeReset);
}

// Slots that no longer exist are skipped, so an index here need not match one in m_slots.
std::vector<std::shared_ptr<CWidget>> CMemoGateMinigame::GetSlots() const {
    std::vector<std::shared_ptr<CWidget>> slots;
    for (const std::weak_ptr<CWidget>& slot : m_slots)
        if (std::shared_ptr<CWidget> alive = slot.lock())
            slots.push_back(alive);
    return slots;
}

// Compares object identity and answers false for null, so callers can pass a drop target or a home
// slot unchecked.
bool CMemoGateMinigame::IsSlot(const std::shared_ptr<IHierarchyObject>& object) const {
    if (!object)
        return false;
    for (const std::weak_ptr<CWidget>& slot : m_slots)
        if (std::shared_ptr<CWidget> alive = slot.lock(); alive && alive.get() == object.get())
            return true;
    return false;
}

// A null root leaves the list empty.
void CMemoGateMinigame::RebuildSlots(const std::shared_ptr<IHierarchyObject>& root) {
    m_slots.clear();
    for (int i = 0; root && i < root->GetChildCount(); ++i) {
        std::shared_ptr<IHierarchyObject> child = root->GetChild(i);
        // Gems live under the same root; they are never slots.
        if (std::shared_ptr<CWidget> widget = SceneCast<CWidget>(child); widget && !SceneCast<CMemoGem>(child))
            m_slots.push_back(widget);
    }
}

// --- the queue -----------------------------------------------------------------------------------

void CMemoGateMinigame::AddCommand(float delay, const std::string& command) {
    m_commands.push_back(SCommand{command, delay});
}

// Takes the step off the front entry and passes the remainder on. With a step of 0.1, the two
// zero-delay entries of QueueCompletion both run, then the 2 second "hide" drops to 1.9 and waits.
void CMemoGateMinigame::AdvanceCommands(float step) {
    float left = step;
    while (!m_commands.empty() && left >= 0.0f) {
        m_commands.front().delay -= left;
        if (m_commands.front().delay > 0.0f)
            return;
        // Copied and removed before it runs, because a command can add entries or clear the queue,
        // and a reference into the vector would then dangle.
        const SCommand entry = m_commands.front();
        m_commands.erase(m_commands.begin());
        left = -entry.delay;
        ExecuteCommand(entry.name);
    }
}

void CMemoGateMinigame::ExecuteCommand(const std::string& command) {
    if (command == "appeareffect") {
        PlayEffectOnGems(m_appearEffect);
        PlaySoundByName(m_appearSound);
    } else if (command == "appeareffect2") {
        PlayEffectOnGems(m_appearEffect2);
    } else if (command == "disappeareffect") {
        // Effects are placed at the gems' positions and the fade starts in the same command; the
        // later "hide" entry asks for hiding again once its delay has passed.
        PlayEffectOnGems(m_disappearEffect);
        PlaySoundByName(m_disappearSound);
        ShowGems(false);
    } else if (command == "goodeffect") {
        PlayEffectOnGems(m_goodEffect);
        PlaySoundByName(m_goodSound);
    } else if (command == "badeffect") {
        PlayEffectOnGems(m_badEffect);
        PlaySoundByName(m_badSound);
    } else if (command == "hide") {
        ShowGems(false);
    } else if (command == "show") {
        ShowGems(true);
    } else if (command == "reset") {
        ShuffleGems();
    } else if (command == "OnGemsReady") {
        FireEventActions(MGF::kGemsReady);
    } else if (command == "FinishGame") {
        Finish();
    }
}

// With no delays all four run in one frame, so GemsReady fires as the gems begin to fade in, not
// when they are fully shown.
void CMemoGateMinigame::QueueIntro() {
    for (const char* command : {"appeareffect", "appeareffect2", "show", "OnGemsReady"})
        AddCommand(0.0f, command);
}

// "hide" waits as long as the fade started by "disappeareffect", so the game finishes only after
// the gems have gone: 2 seconds later by default.
void CMemoGateMinigame::QueueCompletion() {
    AddCommand(0.0f, "goodeffect");
    AddCommand(0.0f, "disappeareffect");
    AddCommand(m_appearEffectTime, "hide");
    AddCommand(0.0f, "FinishGame");
}

// --- gems --------------------------------------------------------------------------------------------

bool CMemoGateMinigame::CreateGems() {
    // Gems from an earlier start or a save are reused, so starting again deals the same ones
    // instead of adding more.
    if (!m_gems.empty())
        return true;
    std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!root || m_textures.empty() || !hierarchy)
        return false;
    RebuildSlots(root);
    std::shared_ptr<CMemoGem> reference = m_referenceGem.lock();
    // A negative count is raised to 0 before the cast, which would otherwise make it enormous.
    // Each gem needs a slot of its own: 5 gems on 3 slots gives 3.
    const size_t count = std::min(m_slots.size(), static_cast<size_t>(std::max(m_numOfGems, 0)));
    std::vector<std::weak_ptr<CWidget>> shuffled = m_slots;
    PickAndMoveShuffle(shuffled);
    auto self = SceneCast<CMemoGateMinigame>(GetSelfObject());
    auto concrete = std::dynamic_pointer_cast<CHierarchy>(hierarchy);
    for (size_t t = 0; t < count; ++t) {
        std::shared_ptr<IHierarchyObject> made;
        if (reference && concrete)
            made = concrete->CloneObject(reference, root);
        else
            made = hierarchy->CreateNamedObject(MGF::GemName(t), MGF::kGemClass, root);
        auto gem = SceneCast<CMemoGem>(made);
        // An object of another class, such as one cloned from an unsuitable reference, is deleted
        // again and the start is given up.
        if (!gem) {
            if (made && concrete)
                concrete->DeleteObject(made);
            return false;
        }
        gem->SetMarked(true);
        m_gems.push_back(gem);
        std::shared_ptr<CWidget> slot = shuffled[t].lock();
        // Size and pivot first: the position then places the gem's centre.
        gem->SetWidth(2.0f * m_gemRadius);
        gem->SetHeight(2.0f * m_gemRadius);
        gem->SetPivotInCenter(true);
        if (slot)
            gem->SetWorldPosition(slot->GetWorldPosition());
        // Textures repeat when there are fewer than gems: with 3 of them, the gem at index 4 takes
        // texture 1. ShuffleGems hands them out anew before the intro.
        gem->SetTexture(m_textures[t % m_textures.size()]);
        gem->SetBlendMode(1);
        gem->SetHomeSlot(slot);
        gem->SetOwner(self);
        gem->SetForceColor(true);
        // Visible but fully transparent, so nothing shows between creation and the fade-in of the
        // queued "show".
        gem->SetColor(color{1.0f, 1.0f, 1.0f, 0.0f});
        gem->SetVisible(true);
        gem->SetBoundary(m_boundary);
    }
    return true;
}

// Textures and slots are shuffled apart from each other, so a picture says nothing about its
// place. Walking the shuffled slots by index gives no two gems the same home; a gem beyond the
// last slot gets none. The early exit on no textures also protects the modulo.
void CMemoGateMinigame::ShuffleGems() {
    if (!m_active || m_textures.empty())
        return;
    std::vector<std::string> textures = m_textures;
    PickAndMoveShuffle(textures);
    std::vector<std::weak_ptr<CWidget>> slots = m_slots;
    PickAndMoveShuffle(slots);
    for (size_t i = 0; i < m_gems.size(); ++i) {
        const std::shared_ptr<CMemoGem>& gem = m_gems[i];
        if (!gem || gem->IsDetached())
            continue;
        gem->SetTexture(textures[i % textures.size()]);
        gem->InsertIntoSlot(i < slots.size() ? slots[i].lock() : nullptr);
    }
}

void CMemoGateMinigame::ShowGems(bool show) {
    for (const std::shared_ptr<CMemoGem>& gem : m_gems) {
        if (!gem || gem->IsDetached())
            continue;
        if (m_appearEffectTime > 0.0f) {
            if (show)
                gem->FadeIn(m_appearEffectTime);
            else
                gem->FadeOut(m_appearEffectTime);
        } else {
            gem->SetVisible(show);
        }
    }
}

// Switching physics off freezes a flying gem in place, since its Update then skips the step.
void CMemoGateMinigame::SetGemsActive(bool active) {
    for (const std::shared_ptr<CMemoGem>& gem : m_gems) {
        if (!gem || gem->IsDetached())
            continue;
        gem->SetNoInput(!active);
        gem->SetUseSimplePhysics(active);
    }
}

// Plays a copy, so several gems can show the same effect at once. An unset effect does nothing.
void CMemoGateMinigame::PlayEffectOnGem(const std::shared_ptr<CMemoGem>& gem,
                                        const reference_ptr<CParticleEffect2D>& effect) {
    std::shared_ptr<CParticleEffect2D> source = effect.lock();
    if (gem && source)
        PlayParticleEffectCopyAt(source, gem->GetWorldPosition());
}

void CMemoGateMinigame::PlayEffectOnGems(const reference_ptr<CParticleEffect2D>& effect) {
    for (const std::shared_ptr<CMemoGem>& gem : m_gems)
        if (gem && !gem->IsDetached())
            PlayEffectOnGem(gem, effect);
}

void CMemoGateMinigame::PlayGemHitEffect(const std::shared_ptr<CMemoGem>& gem) { PlayEffectOnGem(gem, m_gemHitEffect); }

// While another attached gem is still away from home only this one glows. The last one home goes
// straight to QueueCompletion, whose "goodeffect" covers all gems, so it doesn't glow twice.
void CMemoGateMinigame::EvaluateDrop(const std::shared_ptr<CMemoGem>& gem) {
    if (!gem || !gem->IsOnHome())
        return;
    for (const std::shared_ptr<CMemoGem>& other : m_gems) {
        if (other && !other->IsDetached() && !other->IsOnHome()) {
            PlayEffectOnGem(gem, m_goodEffect);
            return;
        }
    }
    QueueCompletion();
}

void CMemoGateMinigame::ReceiveCustomValue(const std::string& text) {
    if (!m_commands.empty())
        return;
    if (text == "release") {
        for (const std::shared_ptr<CMemoGem>& gem : m_gems) {
            if (!gem || gem->IsDetached())
                continue;
            gem->SetNoInput(false);
            // Dealt gems are already marked free, so switching physics on is what makes them fall.
            // If the gate's own setting is off they stay put but can still be picked up, and
            // PickUp turns it on for that gem.
            gem->SetUseSimplePhysics(m_useSimplePhysics);
            // Each value lies between -100 and 99 for a non-negative random number, a small push
            // beside the default gravity. Drawing them in separate statements fixes their order,
            // which C++ leaves open for function arguments.
            const int32_t a = OrvexRand() % 200 - 100;
            const int32_t b = OrvexRand() % 200 - 100;
            gem->AddSpeed(static_cast<float>(b), static_cast<float>(a));
        }
    } else if (text == "check") {
        if (!m_active)
            return;
        // Stays true when there are no attached gems to judge.
        bool allRight = true;
        for (const std::shared_ptr<CMemoGem>& gem : m_gems) {
            if (!gem || gem->IsDetached())
                continue;
            if (gem->IsOnHome()) {
                PlayEffectOnGem(gem, m_goodEffect);
            } else {
                PlayEffectOnGem(gem, m_badEffect);
                allRight = false;
            }
        }
        if (allRight) {
            PlayEffectOnGems(m_goodEffect);
            // Input and physics go off at once, so the judged arrangement can't change during the
            // wait for "FinishGame".
            SetGemsActive(false);
            AddCommand(m_appearEffectTime, "FinishGame");
        }
    } else if (text == "reset") {
        if (m_active)
            Reset();
    }
}

void CMemoGateMinigame::RemoveGems() {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    std::vector<std::shared_ptr<CMemoGem>> gems;
    // The list is emptied before anything is deleted, so code reached from a deletion finds no
    // half-removed gems in it.
    gems.swap(m_gems);
    for (const std::shared_ptr<CMemoGem>& gem : gems)
        if (hierarchy && gem && !gem->IsDetached())
            hierarchy->DeleteObject(gem);
}

// --- framework hooks ---------------------------------------------------------------------------------

void CMemoGateMinigame::StartGame() {
    if (!CreateGems())
        return;
    ShuffleGems();
    QueueIntro();
}

void CMemoGateMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    AdvanceCommands(timeStep);
}

bool CMemoGateMinigame::IsAnimating(float& remaining) {
    if (m_active && !m_gems.empty() && !m_commands.empty()) {
        // A fixed figure, not the sum of the waiting delays.
        remaining = kBusySeconds;
        return true;
    }
    return CBaseMinigame::IsAnimating(remaining);
}

void CMemoGateMinigame::FinishAnimations() {
    CBaseMinigame::FinishAnimations();
    // The hierarchy's finish of every motion (around a leave, a save's
    // among them) ends no game: a running gate keeps its gems where the
    // player left them, and what its queue holds runs now.
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (m_active && hierarchy && hierarchy->IsFinishingMotions()) {
        // An infinite step makes any finite delay negative and leaves infinity over for the next
        // entry, so the whole queue runs in order within this call, along with entries its
        // commands add.
        AdvanceCommands(std::numeric_limits<float>::infinity());
        return;
    }
    // Outside that case the waiting commands are dropped without running, a queued "FinishGame"
    // included.
    RemoveGems();
    m_commands.clear();
    FireEventActions(MGF::kInCodeReset);
}

// Saved gems are found again as children of the root. The slots are rebuilt first, since each
// saved home is checked against them; in an editor hierarchy nothing is linked.
void CMemoGateMinigame::OnLoaded() {
    CBaseMinigame::OnLoaded();
    m_gems.clear();
    std::shared_ptr<CHierarchyObject> root = m_objectsRoot.lock();
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!root || (hierarchy && hierarchy->IsEditorHierarchy()))
        return;
    RebuildSlots(root);
    auto self = SceneCast<CMemoGateMinigame>(GetSelfObject());
    for (int i = 0; i < root->GetChildCount(); ++i) {
        auto gem = SceneCast<CMemoGem>(root->GetChild(i));
        if (!gem)
            continue;
        // A saved home that is none of the slots (a damaged save) is
        // dropped; such a gem takes the first slot no other gem calls home.
        if (!IsSlot(gem->GetHomeSlot()))
            gem->SetHomeSlot(nullptr);
        gem->SetOwner(self);
        gem->SetBoundary(m_boundary);
        m_gems.push_back(gem);
    }
    // A second pass, so that all valid homes are known before free slots are given out. With slots
    // A, B and C, a first gem without a home and a second at home on A, the first gets B. If every
    // slot is taken, the gem stays without one.
    for (const std::shared_ptr<CMemoGem>& gem : m_gems) {
        if (gem->GetHomeSlot())
            continue;
        for (const std::shared_ptr<CWidget>& slot : GetSlots()) {
            const bool taken = std::any_of(m_gems.begin(), m_gems.end(), [&](const std::shared_ptr<CMemoGem>& other) {
                return other->GetHomeSlot() == slot;
            });
            if (!taken) {
                gem->SetHomeSlot(slot);
                break;
            }
        }
    }
    // Tells the next OnEnter to leave the arrangement alone; a gate that isn't running or has no
    // saved gems deals as usual.
    m_restored = m_active && !m_gems.empty();
}

void CMemoGateMinigame::OnEnter() {
    // A start set off by the entry itself deals once, through Start.
    const bool wasActive = m_active;
    CBaseMinigame::OnEnter();
    // Cleared on use, so only the first entry after loading skips the deal.
    if (m_restored) {
        m_restored = false;
        return;
    }
    if (wasActive && m_active)
        StartGame();
}

// Puts the gems home and queues completion directly, without going through EvaluateDrop, so their
// on-home flags are not needed. A gem without a home stays where it is.
void CMemoGateMinigame::Solve() {
    if (!m_active)
        return;
    for (const std::shared_ptr<CMemoGem>& gem : m_gems) {
        if (!gem || gem->IsDetached())
            continue;
        if (std::shared_ptr<CWidget> home = gem->GetHomeSlot())
            gem->SetWorldPosition(home->GetWorldPosition());
    }
    SetGemsActive(false);
    QueueCompletion();
}

// The new deal waits behind the fade-out, so the gems don't visibly jump to their new slots. Calls
// made while commands wait are ignored, which keeps repeated resets from piling up.
void CMemoGateMinigame::Reset() {
    if (!m_active || !m_commands.empty())
        return;
    AddCommand(0.0f, "badeffect");
    AddCommand(0.0f, "disappeareffect");
    AddCommand(m_appearEffectTime, "hide");
    AddCommand(0.0f, "reset");
    QueueIntro();
}

// Gems that are not cleared stay on the board, but without input or physics.
void CMemoGateMinigame::Finish() {
    if (!m_active)
        return;
    SetGemsActive(false);
    if (m_clearGemsOnEnd)
        RemoveGems();
    CBaseMinigame::Finish();
}

// Only lets go of the references and deletes no object, unlike RemoveGems. Emptying the queue
// means no command can run later against lists that are gone.
void CMemoGateMinigame::DetachFromHierarchy() {
    m_gems.clear();
    m_slots.clear();
    m_commands.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
