/*
 * Registers and runs the zoom actions, which fall into three kinds. The scene view actions go
 * through shared helpers that resolve the scene, apply the zoom and set its block. The sudden zoom
 * is the one that works over time: its body only arms a clock, and Update then scales the target
 * until the time is used up. The remaining two pass a call to an object found by class name and
 * reached through an interface.
 */
#include "game/logic/actions/ZoomActions.h"

#include "core/rtti/ClassRegistration.h"
#include "game/zoom/ISuddenZoom.h"
#include "game/zoom/IZoomContent.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/BaseScene2D.h"

#include <algorithm>
#include <type_traits>

namespace Orvex {

namespace ZoomActionsFile {
namespace {

constexpr const char* kSceneHelp = "The scene to apply the zoom to.";
constexpr const char* kTimeHelp = "Duration of the zooming effect.";
constexpr const char* kBlockHelp = "When selected, zooming will be disabled after the animation ends.";
// The shortest scaling time of a sudden zoom.
constexpr float kMinZoomTime = 0.01f;

template <class C>
void RegisterSceneTarget(ClassBuilder<C>& b) {
    b.Field("Target", &C::m_target).Desc(kSceneHelp);
}

// The type_identity_t keeps the flags argument out of template deduction, so C comes from the
// builder alone. A pointer to an inherited member has the base class's type, which would otherwise
// clash with C; this way it converts.
template <class C>
void RegisterTimeAndBlock(ClassBuilder<C>& b, uint32_t std::type_identity_t<C>::*flags) {
    b.Field("Time", &C::m_time).Desc(kTimeHelp);
    b.Flag("Block zooming", flags, C::kBlockZoomingBit).Desc(kBlockHelp);
}

std::shared_ptr<CBaseScene2D> ResolveScene(const reference_ptr<CBaseScene2D>& target) {
    // An unset reference and one whose scene is gone both give null.
    return target.IsNull() ? nullptr : target.lock();
}

// Sets the zoom block of the scene the reference names; false without one.
bool SetSceneZoomBlocked(const reference_ptr<CBaseScene2D>& target, bool blocked) {
    std::shared_ptr<CBaseScene2D> scene = ResolveScene(target);
    if (scene)
        scene->SetZoomBlocked(blocked);
    return scene != nullptr;
}

// Runs a view zoom on the scene the reference names, then blocks the
// player's zooming when asked; false without a scene.
template <class Zoom>
bool ZoomScene(const reference_ptr<CBaseScene2D>& target, bool block, Zoom zoom) {
    std::shared_ptr<CBaseScene2D> scene = ResolveScene(target);
    if (!scene)
        return false;
    zoom(*scene);
    // Only ever sets the block: with the option off, a block made earlier stays in place. It is
    // set as soon as the zoom call returns.
    if (block)
        scene->SetZoomBlocked(true);
    return true;
}

} // namespace
} // namespace ZoomActionsFile

ORVEX_REGISTER_ACTION(CDecZoomCounterAction) { b.Field("Target", &CDecZoomCounterAction::m_target); }

ORVEX_REGISTER_ACTION(CSuddenZoomAction) {
    using C = CSuddenZoomAction;
    b.Field("Zoom target", &C::m_zoomTarget);
    b.Field("Start scale", &C::m_startScale);
    b.Field("End scale", &C::m_endScale);
    b.Field("Zoom time", &C::m_zoomTime);
}

ORVEX_REGISTER_ACTION(CStartSuddenZoomAction) { b.Field("Target", &CStartSuddenZoomAction::m_target); }

ORVEX_REGISTER_ACTION(CBlockZoomingAction) { ZoomActionsFile::RegisterSceneTarget(b); }

ORVEX_REGISTER_ACTION(CUnblockZoomingAction) { ZoomActionsFile::RegisterSceneTarget(b); }

ORVEX_REGISTER_ACTION(CUnzoomAction) {
    ZoomActionsFile::RegisterSceneTarget(b);
    ZoomActionsFile::RegisterTimeAndBlock(b, &CUnzoomAction::m_customWord);
}

ORVEX_REGISTER_ACTION(CZoomToPointAction) {
    ZoomActionsFile::RegisterSceneTarget(b);
    b.Field("Position", &CZoomToPointAction::m_position)
        .Desc("Select a position on the screen that should be in the center after zooming.");
    ZoomActionsFile::RegisterTimeAndBlock(b, &CZoomToPointAction::m_customWord);
}

// --- CDecZoomCounterAction ---------------------------------------------------------------------------

CDecZoomCounterAction::CDecZoomCounterAction() = default;

CDecZoomCounterAction::~CDecZoomCounterAction() = default;

std::shared_ptr<IZoomContent> CDecZoomCounterAction::GetTarget() {
    // A set target that is gone does not fall back to the enclosing content.
    std::shared_ptr<IHierarchyObject> content =
        m_target.IsNull() ? FindSelfOrAncestorOfClass(GetParent(), "CZoomContent") : ResolveObject(m_target);
    // Applies to both ways of finding the content, so an explicit target of another class is
    // refused too.
    if (!IsOfClassNamed(content.get(), "CZoomContent"))
        return nullptr;
    return m_targetCache.Cast(content);
}

bool CDecZoomCounterAction::DoAction() {
    std::shared_ptr<IZoomContent> content = GetTarget();
    if (!content)
        return false;
    content->DecExpiredCounter();
    return true;
}

// Looks up the same content as DoAction but leaves the counter alone, and answers true even when
// there is no content.
bool CDecZoomCounterAction::Probe() {
    if (std::shared_ptr<IZoomContent> content = GetTarget())
        content->ProbeExpiry();
    return true;
}

// --- CSuddenZoomAction ---------------------------------------------------------------------------------

CSuddenZoomAction::CSuddenZoomAction() = default;

CSuddenZoomAction::~CSuddenZoomAction() = default;

bool CSuddenZoomAction::DoAction() {
    // Needs a live target at the start only; if it vanishes later, Update copes with that.
    if (m_zoomTarget.IsNull() || !m_zoomTarget.lock())
        return false;
    m_running = true;
    // The raised time is kept in the property. Written as "not at least"
    // so that a time that is no number is raised too.
    if (!(m_zoomTime >= ZoomActionsFile::kMinZoomTime))
        m_zoomTime = ZoomActionsFile::kMinZoomTime;
    // Running the action again during a zoom starts it over from "Start scale".
    m_elapsed = 0.0f;
    return true;
}

void CSuddenZoomAction::Update(float timeStep) {
    CActionLogic::Update(timeStep);
    if (!m_running)
        return;
    m_elapsed += timeStep;
    // Capping the elapsed time makes the last step land exactly on "End scale". With scales 1 to
    // 2, a time of 0.5 and steps of 0.2, the elapsed time goes 0.2, 0.4, 0.5 and the scale 1.4,
    // 1.8, 2.
    if (m_elapsed >= m_zoomTime) {
        m_running = false;
        m_elapsed = m_zoomTime;
    }
    // Resolved after the clock has moved, so the zoom still runs out on time while the target is
    // missing.
    std::shared_ptr<CHierarchyObject2D> target = m_zoomTarget.IsNull() ? nullptr : m_zoomTarget.lock();
    if (!target)
        return;
    // The time is a public property and may change after DoAction raised it; at zero or below, the
    // end scale is used instead of dividing.
    const float t = m_zoomTime > 0.0f ? m_elapsed / m_zoomTime : 1.0f;
    target->SetScale(vec2{m_startScale.x + (m_endScale.x - m_startScale.x) * t,
                          m_startScale.y + (m_endScale.y - m_startScale.y) * t});
}

// --- CStartSuddenZoomAction ----------------------------------------------------------------------------

CStartSuddenZoomAction::CStartSuddenZoomAction() = default;

CStartSuddenZoomAction::~CStartSuddenZoomAction() = default;

bool CStartSuddenZoomAction::DoAction() {
    std::shared_ptr<IHierarchyObject> object = ResolveObject(m_target);
    // Expects an object of the class "CSuddenZoom", which is not the CSuddenZoomAction above. Once
    // it is found, the answer is that of its Start.
    if (!IsOfClassNamed(object.get(), "CSuddenZoom"))
        return false;
    std::shared_ptr<ISuddenZoom> zoom = m_targetCache.Cast(object);
    return zoom && zoom->Start();
}

// --- scene view actions ------------------------------------------------------------------------------------

CBlockZoomingAction::CBlockZoomingAction() = default;

CBlockZoomingAction::~CBlockZoomingAction() = default;

bool CBlockZoomingAction::DoAction() { return ZoomActionsFile::SetSceneZoomBlocked(m_target, true); }

CUnblockZoomingAction::CUnblockZoomingAction() = default;

CUnblockZoomingAction::~CUnblockZoomingAction() = default;

bool CUnblockZoomingAction::DoAction() { return ZoomActionsFile::SetSceneZoomBlocked(m_target, false); }

CUnzoomAction::CUnzoomAction() = default;

CUnzoomAction::~CUnzoomAction() = default;

// Writes the same bit that is registered as "Block zooming", so code and property share one state.
void CUnzoomAction::SetBlockZooming(bool on) { SetFlagBit(m_customWord, kBlockZoomingBit, on); }

bool CUnzoomAction::DoAction() {
    // The lambda may capture this because ZoomScene calls it before returning and does not keep
    // it.
    return ZoomActionsFile::ZoomScene(m_target, GetBlockZooming(),
                                      [this](CBaseScene2D& scene) { scene.ResetView(m_time); });
}

CZoomToPointAction::CZoomToPointAction() = default;

CZoomToPointAction::~CZoomToPointAction() = default;

void CZoomToPointAction::SetBlockZooming(bool on) { SetFlagBit(m_customWord, kBlockZoomingBit, on); }

bool CZoomToPointAction::DoAction() {
    // Differs from the unzoom action only in the view call; the scene lookup, the block and the
    // false answer without a scene come from ZoomScene.
    return ZoomActionsFile::ZoomScene(m_target, GetBlockZooming(),
                                      [this](CBaseScene2D& scene) { scene.ZoomToMax(m_position, m_time); });
}

} // namespace Orvex
