#include "effects/ParticleEffect2D.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxObject2D.h"
#include "scene/hierarchy/Hierarchy.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CParticleEffect2D, 0) {
    b.Method("Play", &CParticleEffect2D::Play);
    b.Method("Stop", &CParticleEffect2D::Stop);
    b.Method("StopEmitters", &CParticleEffect2D::StopEmitters);
}

CParticleEffect2D::CParticleEffect2D() = default;

CParticleEffect2D::~CParticleEffect2D() = default;

size_t CParticleEffect2D::AddEmitter(const std::string& textureName, int32_t blendMode, bool worldSpace,
                                     const vec2& offset)
{
    SEmitter emitter;
    emitter.textureName = textureName;
    emitter.blendMode = blendMode;
    emitter.worldSpace = worldSpace;
    emitter.offset = offset;
    m_emitters.push_back(std::move(emitter));
    SetUpDrawable(m_emitters.back());
    return m_emitters.size() - 1;
}

const CParticleEffect2D::SEmitter* CParticleEffect2D::GetEmitter(size_t emitter) const
{
    return emitter < m_emitters.size() ? &m_emitters[emitter] : nullptr;
}

void CParticleEffect2D::SetUpDrawable(SEmitter& emitter)
{
    if (!emitter.drawable)
        emitter.drawable = std::dynamic_pointer_cast<IGfxObject2D>(CreateGfxItem(GFXITEM_PARTICLES));
    auto particles = std::dynamic_pointer_cast<IGfxParticleEmitter2D>(emitter.drawable);
    if (!particles)
        return;
    particles->SetImageName(emitter.textureName);
    emitter.drawable->SetBlendMode(emitter.blendMode);
    emitter.drawable->SetVisible(IsVisibleInHierarchy());
    if (emitter.worldSpace) {
        const Matrix4 identity;
        emitter.drawable->SetAbsoluteTransform(&identity);
    } else {
        const Matrix4 at = Matrix4::Translation(emitter.offset.x, emitter.offset.y, 0.0f);
        emitter.drawable->SetTransform(&at);
    }
    emitter.drawable->SetColor(GetWorldColor());
}

bool CParticleEffect2D::SetEmitterParticles(size_t emitter, const std::vector<SParticleRenderData>& particles)
{
    if (emitter >= m_emitters.size())
        return false;
    SEmitter& target = m_emitters[emitter];
    target.particles = particles;
    if (!target.drawable)
        SetUpDrawable(target);
    if (auto drawable = std::dynamic_pointer_cast<IGfxParticleEmitter2D>(target.drawable))
        drawable->SetParticles(target.particles);
    return true;
}

void CParticleEffect2D::PlayWithEmitters()
{
    m_emittersStopped = false;
    Play();
}

void CParticleEffect2D::Stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    for (size_t i = 0; i < m_emitters.size(); ++i)
        SetEmitterParticles(i, {});
    if (!m_deleteWhenStopped)
        return;
    // The caller (an update walk, a script) may hold us only through the
    // hierarchy: stay alive until the removal is complete.
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (self && hierarchy)
        hierarchy->DeleteObject(self);
}

void CParticleEffect2D::ReleaseGfxItems()
{
    for (SEmitter& emitter : m_emitters)
        emitter.drawable.reset();
    CHierarchyObject2D::ReleaseGfxItems();
}

} // namespace Orvex
