/*
 * Ties a panel's movie, and a scenario if one is named, to a clock made when playing starts, and
 * keeps the drawables attached according to visibility. Play gives the clock to the movie and
 * keeps only a weak pointer, so Update moves the scenario only while the clock is still held
 * elsewhere. The panel's Play runs last, so that the clock is in place before the animation
 * starts. In building, loading and property changes the panel's part runs first, because it may
 * create the drawables that FollowVisibility then handles.
 */
#include "gui/widgets/MoviePanel.h"

#include "audio/IAudioDevice.h"
#include "audio/IMusicManager.h"
#include "core/engine/Lorq.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/AVSyncTimer.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/IScenarioTimeline.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CMoviePanel, 0) {
    using C = CMoviePanel;
    b.Field("AV Sync", &C::m_avSync).Group("Graphics");
    b.Field("Time Offset", &C::m_timeOffset).Group("Graphics");
    b.Field("Fire Track Scenario", &C::m_fireTrackScenario).Group("Graphics");
}

CMoviePanel::CMoviePanel() = default;

CMoviePanel::~CMoviePanel() = default;

bool CMoviePanel::CanSyncToMusic() {
    CLorq* root = GetEngineRoot();
    if (!root)
        return false;
    std::shared_ptr<IAudioDevice> device = root->GetAudioDevice();
    if (!device || device->IsSuspended())
        return false;
    std::shared_ptr<IMusicManager> music = root->GetMusicManager();
    return music && !music->IsDisabled();
}

// The returned raw pointer is good only while holder keeps the object alive, so the caller must
// keep holder for as long as it uses the scenario. An expired reference gives null.
IScenarioTimeline* CMoviePanel::ResolveScenario(std::shared_ptr<IHierarchyObject>& holder) const {
    holder = m_fireTrackScenario.lock();
    return dynamic_cast<IScenarioTimeline*>(holder.get());
}

// --- playing ----------------------------------------------------------------------------------------

void CMoviePanel::Play() {
    const std::shared_ptr<IGfxImage2D>& image = GetImage();
    // A movie that is already playing skips this block, so a repeated Play does not replace its
    // clock.
    if (image && !image->IsAnimationPlaying() && m_avSync) {
        if (CanSyncToMusic()) {
            auto timer = std::make_shared<CAVSyncTimer>(m_timeOffset);
            m_syncTimer = timer;
            // The movie owns the clock; one without a movie lets it go.
            if (auto item = std::dynamic_pointer_cast<IGfxObject2D>(image))
                item->SetTimeSource(timer);
        }
        std::shared_ptr<IHierarchyObject> holder;
        if (IScenarioTimeline* scenario = ResolveScenario(holder))
            scenario->UpdateDuration();
    }
    CPanel::Play();
}

void CMoviePanel::Update(float timeStep) {
    CPanel::Update(timeStep);
    // Fetched after the panel's update, whose events may have released the image, and held by an
    // owning copy for the rest of the step.
    std::shared_ptr<IGfxImage2D> image = GetImage();
    if (!image || !image->IsAnimationPlaying() || !m_avSync)
        return;
    std::shared_ptr<IHierarchyObject> holder;
    IScenarioTimeline* scenario = ResolveScenario(holder);
    std::shared_ptr<CAVSyncTimer> timer = m_syncTimer.lock();
    if (!scenario || !timer)
        return;
    // A scenario that has reached its end is left there.
    if (scenario->GetTime() < scenario->GetDuration())
        scenario->SetTime(timer->GetTime());
}

// --- attaching ----------------------------------------------------------------------------------

void CMoviePanel::FollowVisibility() {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In an inactive hierarchy the drawables are left alone; OnHierarchyActivated attaches them
    // later if the panel is visible then.
    if (!hierarchy || !hierarchy->IsActive())
        return;
    const bool visible = IsVisibleInHierarchy();
    for (const std::shared_ptr<IGfxObject2D>& item : GetGfxItems()) {
        if (visible)
            item->Attach();
        else
            item->Detach();
    }
}

void CMoviePanel::UpdateGfxVisibility() {
    CPanel::UpdateGfxVisibility();
    FollowVisibility();
}

void CMoviePanel::OnHierarchyActivated() {
    if (!IsVisibleInHierarchy())
        return;
    for (const std::shared_ptr<IGfxObject2D>& item : GetGfxItems())
        item->Attach();
}

void CMoviePanel::OnCreatedInHierarchy(bool loadedFromFile) {
    CPanel::OnCreatedInHierarchy(loadedFromFile);
    FollowVisibility();
}

void CMoviePanel::OnLoaded() {
    CPanel::OnLoaded();
    FollowVisibility();
}

void CMoviePanel::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    // A new image is attached as soon as it is made.
    if (property && property->GetName() == "Texture Name")
        FollowVisibility();
}

} // namespace Orvex
