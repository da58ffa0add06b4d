/*
 * Keeps a switcher's input and particle effect in step with the hidden-object rounds it leads to.
 * Update and IsReady both go through Refresh, which makes the round list when it can, asks whether
 * a round is in progress and then changes only what differs. The list holds weak pointers, so the
 * switcher does not keep rounds of another hierarchy alive.
 */
#include "game/zoom/HOSwitcher.h"

#include "core/rtti/ClassRegistration.h"
#include "effects/IParticleEffect2D.h"
#include "game/hiddenobject/HOInstance.h"
#include "game/logic/GameQueries.h"
#include "game/logic/LogicReferences.h"
#include "game/project/IProfileManager.h"
#include "game/project/IProject.h"
#include "game/zoom/CloseUpSwitching.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomScene.h"
#include "scene/hierarchy/Hierarchy.h"

#include <algorithm>

namespace Orvex {

namespace HOSwitcherFile {
namespace {

// The particle effect the reference names, as its play interface; empty
// when it names none.
std::shared_ptr<IParticleEffect2D> ResolveEffect(const reference_ptr<IHierarchyObject>& reference) {
    std::shared_ptr<IHierarchyObject> object = reference.lock();
    if (!IsOfClassNamed(object.get(), "CParticleEffect2D"))
        return nullptr;
    auto* effect = dynamic_cast<IParticleEffect2D*>(object.get());
    // The returned pointer shares ownership with the scene object, so the effect lives at least as
    // long as the caller holds it.
    return effect ? std::shared_ptr<IParticleEffect2D>(object, effect) : nullptr;
}

bool IsExpertPlay() {
    // Without an active profile the play counts as not expert, so particles stay allowed.
    std::shared_ptr<IProfile> profile = GetActiveLogicProfile();
    return profile && profile->GetDifficulty() == CHOSwitcher::kExpertDifficulty;
}


} // namespace
} // namespace HOSwitcherFile

using namespace HOSwitcherFile;

ORVEX_REGISTER_CLASS(CHOSwitcher, 0) {
    b.CurrentGroup("Logic");
    b.Field("Particle", &CHOSwitcher::m_particle)
        .Desc("The particle effect to be played on the HO Switcher when a HO instance is active.");
    b.Field("Mini Ho Zoom", &CHOSwitcher::m_miniHoZoom).Desc("A reference to ZoomContent containing a mini HO.");
}

CHOSwitcher::CHOSwitcher() { SetContextText(false); }

CHOSwitcher::~CHOSwitcher() = default;

void CHOSwitcher::OnCreatedInHierarchy(bool loadedFromFile) {
    CHierarchySwitcher::OnCreatedInHierarchy(loadedFromFile);
    if (!loadedFromFile)
        CloseUpSwitching::ApplyCloseUpCursor(*this);
}

void CHOSwitcher::OnLoaded() {
    CHierarchySwitcher::OnLoaded();
    CloseUpSwitching::FixCursorOnLoad(*this);
}

void CHOSwitcher::OnMouseClick(int32_t kind, const vec2& position) {
    CHierarchySwitcher::OnMouseClick(kind, position);
    if (std::shared_ptr<CZoomContent> miniZoom = m_miniHoZoom.lock())
        miniZoom->Open(GetSelfObject());
}

bool CHOSwitcher::IsReady() {
    // Refreshing first brings the input state up to date, so the base is not asked about the state
    // left by the last frame.
    Refresh();
    return CHierarchySwitcher::IsReady();
}

void CHOSwitcher::Update(float timeStep) {
    CHierarchySwitcher::Update(timeStep);
    // A zero step, as when time stands still, leaves input and particles as they are.
    if (timeStep > 0.0f)
        Refresh();
}

void CHOSwitcher::BuildInstanceList() {
    std::shared_ptr<IHierarchy> target = GetTargetHierarchy();
    // The rounds of a target still loading are not known yet: the list is
    // made at a later refresh, once the target's hierarchy is there.
    if (!target && GetTarget())
        return;
    // Set even when no round is found, so a switcher without a target does not search again at
    // each refresh.
    m_listBuilt = true;
    std::vector<std::shared_ptr<CHOInstance>> found;
    if (target) {
        for (const std::shared_ptr<IHierarchyObject>& object :
             target->CollectObjectsOfType(CHOInstance::GetStaticTypeInfo()))
            if (auto instance = SceneCast<CHOInstance>(object))
                found.push_back(instance);
    }
    // The close-up's rounds join those of the target before filtering and sorting, so both sources
    // end up in one order.
    if (std::shared_ptr<CZoomContent> miniZoom = m_miniHoZoom.lock()) {
        for (CHierarchyObjectIterator it(miniZoom); std::shared_ptr<IHierarchyObject> object = it.Current();
             it.Advance())
            if (auto instance = SceneCast<CHOInstance>(object))
                found.push_back(instance);
    }
    std::shared_ptr<IProject> project = GetProjectOf(*this);
    const bool extras = project && project->GetGameContentType() == kExtrasContentType;
    // Only rounds of the kind being played stay. Without a project extras is false, so the extras
    // rounds are dropped.
    std::erase_if(found, [extras](const auto& instance) { return instance->IsExtrasInstance() != extras; });
    // Rounds of one number keep the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a->GetOrderNumber() < b->GetOrderNumber(); });
    m_instances.assign(found.begin(), found.end());
}

// Rounds that are gone are skipped, and an empty list answers false, which makes Refresh turn the
// input off.
bool CHOSwitcher::AnyInstanceInProgress() const {
    return std::any_of(m_instances.begin(), m_instances.end(), [](const std::weak_ptr<CHOInstance>& weak) {
        std::shared_ptr<CHOInstance> instance = weak.lock();
        return instance && instance->IsInProgress();
    });
}

void CHOSwitcher::FollowWithParticles(bool inProgress) {
    std::shared_ptr<IParticleEffect2D> effect = ResolveEffect(m_particle);
    if (!effect)
        return;
    if (inProgress)
        effect->ResumeEmitters();
    else
        effect->StopEmitters();
}

void CHOSwitcher::Refresh() {
    if (!m_listBuilt)
        BuildInstanceList();
    // Read once, so that input and particles follow the same answer within one refresh.
    const bool inProgress = AnyInstanceInProgress();
    bool particlesAllowed = true;
    // In expert play the emitters are stopped at each refresh, whatever the rounds do, and both
    // later particle steps are skipped.
    if (IsExpertPlay()) {
        particlesAllowed = false;
        if (std::shared_ptr<IParticleEffect2D> effect = ResolveEffect(m_particle))
            effect->StopEmitters();
    }
    // Acts only on a change: with a round in progress and input off, the effect resumes and the
    // switcher activates; on the next refresh both sides agree and this block is passed over.
    if (inProgress != AcceptsInput()) {
        if (particlesAllowed)
            FollowWithParticles(inProgress);
        if (inProgress)
            Activate();
        else
            Deactivate();
        return;
    }
    // Input already agrees here, but the effect may not, for example when something else stopped
    // it. Comparing first avoids resuming emitters that already run.
    std::shared_ptr<IParticleEffect2D> effect = ResolveEffect(m_particle);
    if (effect && particlesAllowed && effect->IsEmitting() != inProgress)
        FollowWithParticles(inProgress);
}

} // namespace Orvex
