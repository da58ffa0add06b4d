#include "game/hints/HintSystem.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Random.h"
#include "game/hints/HintRandom.h"
#include "game/objects/HighLight.h"
#include "scene/hierarchy/HierarchyObject2D.h"

namespace Orvex {

namespace HintSystemFile {
namespace {

std::weak_ptr<CHintSystem> g_current;

} // namespace
} // namespace HintSystemFile

ORVEX_REGISTER_CLASS(CHintSystem, 0) {
    using C = CHintSystem;
    b.Field("Glimmering delta time", &C::m_glimmeringDelta)
        .Desc("The duration between glimmering effects on objects.");
    b.Field("HintSystemEnabled", &C::m_enabled).Flags(FIELDFLAG_MARKED);
    b.Field("GlimmeringEnabled", &C::m_glimmeringEnabled).Flags(FIELDFLAG_MARKED);
    b.Method("ShowHint", &C::ShowHint);
    b.Method("Enable", &C::Enable);
    b.Method("Disable", &C::Disable);
}

CHintSystem::CHintSystem() = default;

CHintSystem::~CHintSystem() = default;

std::shared_ptr<CHintSystem> CHintSystem::GetInstance() { return HintSystemFile::g_current.lock(); }

void CHintSystem::Register() {
    if (auto self = std::dynamic_pointer_cast<CHintSystem>(GetSelfObject())) {
        HintSystemFile::g_current = self;
        IHintSystem::SetInstance(self);
    }
}

bool CHintSystem::HasHintTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy) {
    ++m_targetQueries;
    if (!hierarchy)
        return false;
    for (const auto& [scene, hasTargets] : m_targetTable)
        if (scene.lock() == hierarchy)
            return hasTargets;
    return false;
}

void CHintSystem::SetTargetsIn(const std::shared_ptr<IHierarchy>& hierarchy, bool hasTargets) {
    for (auto& [scene, answer] : m_targetTable) {
        if (scene.lock() == hierarchy) {
            answer = hasTargets;
            return;
        }
    }
    m_targetTable.emplace_back(hierarchy, hasTargets);
}

void CHintSystem::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchyObject::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        Register();
}

void CHintSystem::OnLoaded() {
    CHierarchyObject::OnLoaded();
    Register();
}

void CHintSystem::ShowHint() {
    if (m_enabled)
        ShowNextHint();
}

void CHintSystem::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    if (!m_enabled || !m_glimmeringEnabled)
        return;
    m_glimmeringTimer += timeStep;
    if (m_glimmeringTimer >= m_glimmeringDelta) {
        m_glimmeringTimer = 0.0f;
        PlayGlimmering();
    }
}

bool CHintSystem::FindNextHintSeeded(std::vector<std::shared_ptr<IHierarchyObject>>& results) {
    results.clear();
    const int32_t state = GetHintRandomSeed();
    SetHintRandomSeeded(true);
    OrvexSrand(static_cast<uint32_t>(state));
    const bool found = FindNextHint(results);
    SetHintRandomSeeded(false);
    return found;
}

void CHintSystem::PointAtTargets(const std::vector<std::shared_ptr<IHierarchyObject>>& targets) {
    m_pointedTargets = targets;
    for (const auto& target : targets) {
        if (auto object = std::dynamic_pointer_cast<CHierarchyObject2D>(target)) {
            CHighLight::SetHintPoint(object->GetWorldPosition());
            return;
        }
    }
}

} // namespace Orvex
