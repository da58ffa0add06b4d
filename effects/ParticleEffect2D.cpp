/*
 * Plays one effect inside a hierarchy: a shared CEffectInstance2D supplies the emitters and the
 * simulation, m_state holds this object's own run, and m_drawables shows it with one drawable per
 * emitter state. Update advances the state and SyncDrawables then fits the drawables, which read
 * the particles through a callback into m_state. A run that ends by itself either restarts with
 * "OnLoop" or goes through Stop, which fires "OnStop" and may delete the object. LoadEffect has to
 * come before a run, because StartRun and Update skip the simulation while m_effect is empty.
 */
#include "effects/ParticleEffect2D.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "effects/EffectManager.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxParticleEmitter2D.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cmath>

namespace Orvex {
namespace ParticleEffect2DCpp {
namespace {

const char* const kOnPlay = "OnPlay";
const char* const kOnStop = "OnStop";
const char* const kOnLoop = "OnLoop";

// Static, so references and pointers to it stay valid after the call.
const Matrix4& IdentityMatrix() {
    static const Matrix4 identity;
    return identity;
}

} // namespace
} // namespace ParticleEffect2DCpp

// Some names are looked up again as text: "Looped" in SetLooped, "Effect File" and "Pivot" in
// OnPropertyChanged. Renaming one side alone breaks the link silently.
ORVEX_REGISTER_CLASS(CParticleEffect2D, 0) {
    using C = CParticleEffect2D;
    using namespace ParticleEffect2DCpp;
    b.Flag("Looped", &C::m_customWord, C::kLoopedBit)
        .Desc("Select to automatically restart the emitter after it expires.");
    b.Flag("Autostart", &C::m_customWord, C::kAutostartBit).Desc("Automatically start emitting particles.");
    b.Flag("Autostart Once", &C::m_customWord, C::kAutostartOnceBit)
        .Desc("Select to clear autostart flag after first invoke.");
    b.Flag("Offset Start", &C::m_customWord, C::kOffsetStartBit)
        .Desc("Start the effect at fixed time offset of the emitter.");
    b.Flag("On Top", &C::m_customWord, C::kOnTopBit).Desc("Render the particle on top of everything.");
    b.Field("Time Multiplier", &C::m_timeMultiplier)
        .Desc("Time multiplier used to slow down or speed up the effect animation.");
    b.Field("Effect File", &C::m_effectFile)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("Effect (*.orvexeffect)")
        .Desc("Effect file associated with this object.");
    b.Flag("Auto Delete", &C::m_customWord, C::kAutoDeleteBit).Flags(FIELDFLAG_MARKED);
    b.Flag("Playing", &C::m_customWord, C::kPlayingBit).Flags(FIELDFLAG_MARKED);
    b.Event("Events", kOnPlay).Flags(FIELDFLAG_READ_ONLY);
    b.Event("Events", kOnStop).Flags(FIELDFLAG_READ_ONLY);
    b.Event("Events", kOnLoop).Flags(FIELDFLAG_READ_ONLY);
    b.Trigger<void()>(kOnPlay);
    b.Trigger<void()>(kOnStop);
    b.Trigger<void()>(kOnLoop);
    b.Method("Play", &C::Play);
    b.Method("Stop", &C::Stop);
    b.Method("StopEmitters", &C::StopEmitters);
}

// This bit matters only together with "Autostart", which OnEnter tests first.
CParticleEffect2D::CParticleEffect2D() { SetFlagBit(kAutostartOnceBit, true); }

CParticleEffect2D::~CParticleEffect2D() = default;

// --- playing ------------------------------------------------------------------------------

const Matrix4& CParticleEffect2D::WorldMatrix() {
    const Matrix4* world = GetWorldMatrix();
    return world ? *world : ParticleEffect2DCpp::IdentityMatrix();
}

void CParticleEffect2D::FireEvent(const char* name) {
    FireTrigger(name);
    FireEventActions(name);
}

void CParticleEffect2D::StartRun() {
    if (m_effect) {
        m_effect->ResetPlayState(m_state, WorldMatrix());
        // A StopEmitters call made before the start is cancelled here, so Play emits even without
        // ResumeEmitters.
        m_state.stopEmitters = false;
        m_state.active = true;
        // The colours and sizes are left for the first read: the first frame's update,
        // which mostly comes first, draws them anew anyway.
        if (HasFlagBit(kOffsetStartBit))
            m_effect->AdvanceToStartOffset(m_state, WorldMatrix(), false);
    }
    // Chosen again at each start, also when there is no effect.
    SetLayer(HasFlagBit(kOnTopBit) ? kOnTopRenderGroup : kDefaultLayer);
}

void CParticleEffect2D::Play() {
    if (IsPlaying())
        return;
    StartRun();
    // Set before the event fires, so an "OnPlay" handler sees a playing object: Play called from
    // it returns at once, and Stop works.
    SetFlagBit(kPlayingBit, true);
    FireEvent(ParticleEffect2DCpp::kOnPlay);
}

void CParticleEffect2D::Stop() {
    if (!IsPlaying())
        return;
    // Cleared first, so that Stop called again from an "OnStop" handler returns at once instead of
    // recursing.
    SetFlagBit(kPlayingBit, false);
    if (m_effect) {
        m_effect->ResetPlayState(m_state, ParticleEffect2DCpp::IdentityMatrix());
        m_state.stopEmitters = false;
        m_state.active = false;
    }
    SyncDrawables(false);
    // The caller (an update walk, a script) may hold us only through the
    // hierarchy: stay alive until the removal is complete.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    FireEvent(ParticleEffect2DCpp::kOnStop);
    // Read after the event, so an "OnStop" handler can still change whether the object goes.
    if (!IsAutoDelete())
        return;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (self && hierarchy)
        hierarchy->DeleteObject(self);
}

// The flag is kept without an effect too, so that callers see what they
// asked (it matters only once an effect plays).
void CParticleEffect2D::StopEmitters() { m_state.stopEmitters = true; }

void CParticleEffect2D::ResumeEmitters() {
    // Cleared here as well as in StartRun, because Play returns early when the effect is already
    // playing.
    m_state.stopEmitters = false;
    Play();
}

void CParticleEffect2D::SetLooped(bool on) {
    if (std::shared_ptr<IProperty> property = FindProperty("Looped", ""))
        property->SetBool(on);
}

bool CParticleEffect2D::IsFinite() const {
    if (!m_effect)
        return true;
    // One emitter with a negative duration makes the whole effect endless: durations 2 and 0
    // answer true, 2 and -1 answer false.
    for (const SEmitterDesc& emitter : m_effect->GetEmitters())
        if (emitter.duration < 0.0f)
            return false;
    return true;
}

void CParticleEffect2D::LoadEffect() {
    std::shared_ptr<CEffectManager> cache = CEffectManager::GetInstance();
    // Objects naming the same file share one instance; only m_state is their own. Without a cache,
    // or with a name that has no key, m_effect becomes empty.
    m_effect = cache ? cache->GetEffect(m_effectFile, true) : nullptr;
    if (m_effect)
        m_effect->ResetPlayState(m_state, WorldMatrix());
}

void CParticleEffect2D::Update(float timeStep) {
    CHierarchyObject2D::Update(timeStep);
    // A multiplier of 0 or below pauses the run.
    if (!m_effect || timeStep <= 0.0f || !IsPlaying() || !(m_timeMultiplier > 0.0f))
        return;
    // A step of 0.04 with a multiplier of 0.5 advances the run by 0.02. The test above is written
    // as a negated "greater than", so a NaN multiplier pauses too.
    const bool changed = m_effect->Advance(m_state, WorldMatrix(), timeStep * m_timeMultiplier);
    SyncDrawables(changed);
    if (m_state.active)
        return;
    // Stopped emitters end even a looped run; restarting here would undo StopEmitters.
    if (IsLooped() && !m_state.stopEmitters) {
        // The loop restarts in place rather than through StartRun, so the start offset is not
        // applied again. The "Playing" bit stays set throughout.
        m_effect->ResetPlayState(m_state, WorldMatrix());
        m_state.stopEmitters = false;
        m_state.active = true;
        SyncDrawables(false);
        FireEvent(ParticleEffect2DCpp::kOnLoop);
    } else {
        // May remove this object from its hierarchy, so nothing that uses members should follow
        // it.
        Stop();
    }
}

// --- drawables ----------------------------------------------------------------------------

void CParticleEffect2D::SyncDrawables(bool force) {
    // Fitting and setting up the drawables happens only when forced or when the counts differ; the
    // notification at the end happens on every call. With 3 drawables and 2 states the last one is
    // removed, with 1 and 2 one is made.
    const size_t count = m_state.emitterStates.size();
    if (force || m_drawables.size() != count) {
        while (m_drawables.size() > count) {
            // Moved out first, so the drawable is still held after pop_back, when RemoveGfxItem
            // needs it.
            std::shared_ptr<IGfxObject2D> last = std::move(m_drawables.back());
            m_drawables.pop_back();
            RemoveGfxItem(std::dynamic_pointer_cast<CGfxObject>(last));
        }
        while (m_drawables.size() < count) {
            std::shared_ptr<IGfxObject2D> made = CreateGfxParticleEmitter();
            if (!made)
                break;
            if (auto particles = std::dynamic_pointer_cast<IGfxParticleEmitter2D>(made)) {
                // The emitter state of the drawable's place, while this
                // object lives (the link its drawables have to it).
                particles->SetParticleSource([self = weak_from_this(), effect = this,
                                              i = m_drawables.size()]() -> const std::vector<SParticleRenderData>* {
                    if (self.expired() || i >= effect->m_state.emitterStates.size())
                        return nullptr;
                    // Pending colours and sizes are settled on reading, before the list is handed
                    // out. The returned pointer leads into m_state and is no copy.
                    effect->DrawDueLooks(i);
                    return &effect->m_state.emitterStates[i].renderInfos;
                });
            }
            m_drawables.push_back(std::move(made));
        }
        if (m_effect) {
            const std::vector<SEmitterDesc>& emitters = m_effect->GetEmitters();
            const bool visible = IsVisibleInHierarchy();
            for (size_t i = 0; i < m_drawables.size() && i < emitters.size(); ++i) {
                const SEmitterDesc& emitter = emitters[i];
                IGfxObject2D& drawable = *m_drawables[i];
                if (auto particles = std::dynamic_pointer_cast<IGfxParticleEmitter2D>(m_drawables[i]))
                    particles->SetImageName(emitter.texture);
                drawable.SetBlendMode(emitter.alphaBlendMode);
                drawable.SetVisible(visible);
                // World-space particles already carry world coordinates, so an identity transform
                // keeps this object's placement from being applied to them. Other emitters get
                // their own offset and rotation as a local transform.
                if (emitter.worldSpace) {
                    drawable.SetAbsoluteTransform(&ParticleEffect2DCpp::IdentityMatrix());
                } else {
                    Matrix4 placed;
                    const float c = std::cos(emitter.rotation);
                    const float s = std::sin(emitter.rotation);
                    // Points are row vectors, with the translation in row 3. For a rotation of
                    // pi/2 and position (10, 5), c is 0 and s is 1, so the point (1, 0) lands on
                    // (10, 6).
                    placed.m[0][0] = c;
                    placed.m[0][1] = s;
                    placed.m[1][0] = -s;
                    placed.m[1][1] = c;
                    placed.m[3][0] = emitter.position.x;
                    placed.m[3][1] = emitter.position.y;
                    drawable.SetTransform(&placed);
                }
            }
        }
    }
    for (size_t i = 0; i < m_drawables.size() && i < count; ++i) {
        if (auto particles = std::dynamic_pointer_cast<IGfxParticleEmitter2D>(m_drawables[i]))
            particles->ParticlesChanged();
    }
}

void CParticleEffect2D::ReleaseGfxItems() {
    // With the list empty, the next SyncDrawables sees a different count and builds the drawables
    // again, unless there are no emitter states.
    m_drawables.clear();
    m_icon.Release();
    CHierarchyObject2D::ReleaseGfxItems();
}

void CParticleEffect2D::OnTransformChanged() {
    CHierarchyObject2D::OnTransformChanged();
    m_icon.Place(*this);
}

void CParticleEffect2D::PushColorToGfx() {
    CHierarchyObject2D::PushColorToGfx();
    m_icon.PushColor();
}

// --- base operations --------------------------------------------------------------------------

bool CParticleEffect2D::IsAnimating(float& remaining) {
    // Looped or endless effects do not count as animating by themselves, since waiting for them
    // would not end; the base answers for them.
    if (IsPlaying() && !IsLooped() && IsFinite())
        return true;
    return CHierarchyObject2D::IsAnimating(remaining);
}

void CParticleEffect2D::FinishAnimations() {
    CHierarchyObject2D::FinishAnimations();
    // The same condition as in IsAnimating, so exactly the runs reported there are ended here;
    // looped and endless ones play on.
    if (IsPlaying() && !IsLooped() && IsFinite())
        Stop();
}

bool CParticleEffect2D::InPickArea(const vec2& point) {
    // The area is centred on the local origin and leaves out its edges: at 50 by 50, x = 24.9 can
    // hit and x = 25 cannot. A width or height of 0 is never hit.
    const vec2 local = WorldToLocal(point, true);
    const float w = GetWidth() / 2.0f;
    const float h = GetHeight() / 2.0f;
    return -w < local.x && local.x < w && -h < local.y && local.y < h;
}

bool CParticleEffect2D::IsPickable(const vec2& point) { return InPickArea(point); }

int CParticleEffect2D::GetEditHitCode(const vec2& point) {
    return InPickArea(point) ? kEditHitInside : kEditHitOutside;
}

void CParticleEffect2D::OnEnter() {
    CHierarchyObject2D::OnEnter();
    if (HasFlagBit(kAutostartBit)) {
        Play();
        // Cleared even when Play found the effect already playing, so entering again does not
        // start it.
        if (HasFlagBit(kAutostartOnceBit))
            SetFlagBit(kAutostartBit, false);
    }
    // Forced, so that textures, visibility and transforms are set even when the number of
    // drawables already fits.
    SyncDrawables(true);
}

void CParticleEffect2D::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    // In the editor, with the developers' helpers on, an icon shows where
    // the effect sits.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        m_icon.Create(*this);
    const struct {
        const char* name;
        const char* group;
    } hidden[] = {{"Pivot", "Transformation"}, {"Width", ""}, {"Height", ""}, {"Pivot In Center", ""}};
    for (const auto& member : hidden)
        if (std::shared_ptr<IProperty> property = FindProperty(member.name, member.group))
            property->SetHidden(true);
}

void CParticleEffect2D::DetachFromHierarchy() {
    CHierarchyObject2D::DetachFromHierarchy();
    m_icon.Release();
    m_effect.reset();
}

void CParticleEffect2D::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject2D::OnCreatedInHierarchy(loadedFromFile);
    // An object from a file gets its effect in OnLoaded instead, and keeps its own size.
    if (loadedFromFile)
        return;
    SetWidth(50.0f);
    SetHeight(50.0f);
    LoadEffect();
}

void CParticleEffect2D::OnLoaded() {
    CHierarchyObject2D::OnLoaded();
    // Has to precede StartRun, which needs m_effect. StartRun is called directly because Play
    // would return at once with the "Playing" bit already set.
    LoadEffect();
    // A run saved playing restarts from its beginning, without "OnPlay".
    if (IsPlaying())
        StartRun();
}

void CParticleEffect2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    // A null property gives an empty name, matches no case below and is passed on to the base.
    const std::string name = property ? property->GetName() : std::string();
    if (name == "Effect File") {
        LoadEffect();
        return;
    }
    if (name == "Width" || name == "Height")
        return;
    if (name == "Pivot") {
        // The pivot becomes a move: the object keeps no pivot.
        const vec2 pivot = GetPivot();
        // Also ends the matter if the SetPivot below reports a change of its own.
        if (pivot.x == 0.0f && pivot.y == 0.0f)
            return;
        const vec2 scale = GetScale();
        const float c = std::cos(GetRotation());
        const float s = std::sin(GetRotation());
        const float x = pivot.x * scale.x;
        const float y = pivot.y * scale.y;
        // The pivot is scaled first and rotated second. Pivot (10, 0) with scale 2 and a rotation
        // of pi/2 gives x = 20 and y = 0, hence a move by (0, 20).
        MoveBy(vec2{x * c - y * s, x * s + y * c});
        SetPivot(vec2{});
        return;
    }
    CHierarchyObject2D::OnPropertyChanged(property);
}

} // namespace Orvex
