// CHierarchyObject2D: graphic items (drawables) and the running motion.
#include "scene/hierarchy/HierarchyObject2D.h"

#include "core/engine/Lorq.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/Object2DFlight.h"

#include <algorithm>

namespace Orvex {

namespace HierarchyObject2DGraphicsFile {
namespace {

// The root's renderer, read in place: the root holds it for the call, so
// no handle of its own is taken per drawable.
IGfxRenderer* Renderer() {
    CLorq* root = GetEngineRoot();
    return root ? root->Services().gfxRenderer.get() : nullptr;
}

// The owner's hierarchy is read in place: the test changes nothing.
bool IsTearingDown(IHierarchy* hierarchy) { return hierarchy && hierarchy->IsTearingDown(); }

} // namespace
} // namespace HierarchyObject2DGraphicsFile

// --- drawables ----------------------------------------------------------------------------------

template <class Make>
std::shared_ptr<IGfxObject2D> CHierarchyObject2D::AddGfxItem(Make make, bool attachWhenActive) {
    IGfxRenderer* renderer = HierarchyObject2DGraphicsFile::Renderer();
    if (!renderer)
        return nullptr;
    std::shared_ptr<IGfxObject2D> item = make(*renderer);
    if (!item)
        return nullptr;
    // The drawable keeps this object's own weak handle of itself: no handle
    // of it is taken.
    item->SetParentLink(weak_from_this());
    item->SetLayer(m_layer);
    m_gfxItems.push_back(item);
    // The scene and the hierarchy are read in place: listing and attaching
    // the drawable leave the tree as it is.
    if (CBaseScene2D* scene2D = FindScene2DInPlace()) {
        // The item is a drawable already: the scene lists it without a cast.
        if (CGfxScene* gfxScene = scene2D->GetGfxSceneInPlace())
            gfxScene->AddDrawable(item);
    }
    if (attachWhenActive) {
        IHierarchy* hierarchy = GetHierarchyInPlace();
        if (hierarchy && hierarchy->IsActive())
            item->Attach();
    }
    return item;
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::CreateGfxImage() {
    // The image drawable is also a 2D drawable.
    return AddGfxItem([](IGfxRenderer& renderer) { return renderer.CreateImageItem2D(); }, true);
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::CreateGfxText() {
    return AddGfxItem([](IGfxRenderer& renderer) { return renderer.CreateText2D(); }, true);
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::CreateGfxCustom() {
    return AddGfxItem([](IGfxRenderer& renderer) { return renderer.CreateCustom2D(); }, false);
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::CreateGfxAnimatedCustom() {
    return AddGfxItem([](IGfxRenderer& renderer) { return renderer.CreateAnimatedCustom2D(); }, false);
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::CreateGfxParticleEmitter() {
    return AddGfxItem([](IGfxRenderer& renderer) { return renderer.CreateParticleEmitter2D(); }, true);
}

std::shared_ptr<IGfxObject2D> CHierarchyObject2D::CreateGfxWideImage() {
    return AddGfxItem([](IGfxRenderer& renderer) { return renderer.CreateWideImage2D(); }, true);
}

std::shared_ptr<CGfxObject> CHierarchyObject2D::CreateGfxItem(int kind) {
    switch (kind) {
    case GFXITEM_IMAGE:
        return CreateGfxImage();
    case GFXITEM_TEXT:
        return CreateGfxText();
    case GFXITEM_CUSTOM:
        return CreateGfxCustom();
    case GFXITEM_PARTICLES:
        return CreateGfxParticleEmitter();
    default:
        return nullptr;
    }
}

void CHierarchyObject2D::RemoveGfxItem(const std::shared_ptr<CGfxObject>& item) {
    if (HierarchyObject2DGraphicsFile::IsTearingDown(GetHierarchyInPlace()))
        return;
    auto it = std::find_if(m_gfxItems.begin(), m_gfxItems.end(),
                           [&](const std::shared_ptr<IGfxObject2D>& held) { return held.get() == item.get(); });
    if (it != m_gfxItems.end())
        m_gfxItems.erase(it);
}

void CHierarchyObject2D::ReleaseGfxItems() {
    if (!HierarchyObject2DGraphicsFile::IsTearingDown(GetHierarchyInPlace()) && FindScene2DInPlace())
        SetGfxScene(nullptr, false);
    m_gfxItems.clear();
}

void CHierarchyObject2D::SetGfxScene(const std::shared_ptr<CGfxScene>& scene, bool recursive) {
    std::shared_ptr<CGfxScene> current = m_gfxScene.lock();
    if (scene == current)
        return;
    for (const auto& item : m_gfxItems) {
        if (current)
            current->RemoveObject(item);
        // The items are drawables already: the scene lists them without a
        // cast.
        if (scene)
            scene->AddDrawable(item);
    }
    m_gfxScene = scene;
    CHierarchyObject::SetGfxScene(scene, recursive);
}

void CHierarchyObject2D::OnHierarchyActivated() {
    for (const auto& item : m_gfxItems)
        item->Attach();
}

void CHierarchyObject2D::OnHierarchyDeactivated() {
    for (const auto& item : m_gfxItems)
        item->Detach();
}

void CHierarchyObject2D::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CVisibleObject::AttachToHierarchy(hierarchy);
    if (m_gfxItems.empty())
        return;
    for (const auto& item : m_gfxItems)
        item->SetParentLink(weak_from_this());
}

void CHierarchyObject2D::DetachFromHierarchy() {
    if (HierarchyObject2DGraphicsFile::IsTearingDown(GetHierarchyInPlace()))
        m_gfxItems.clear();
    else
        ReleaseGfxItems();
    CVisibleObject::DetachFromHierarchy();
}

void CHierarchyObject2D::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CVisibleObject::SetParent(parent);
    // Handing the graphics scene down leaves the tree as it is: the scene
    // is found in place.
    if (CBaseScene2D* scene2D = FindScene2DInPlace())
        SetGfxScene(scene2D->GetGfxSceneHandle(), true);
    RelinkHelper();
}

void CHierarchyObject2D::UpdateGfxVisibility() {
    // Nothing to tell (a new object attached to its parent while loading
    // has made no drawables yet): the parent walk is skipped.
    if (m_gfxItems.empty())
        return;
    const bool visible = IsVisibleInHierarchy();
    for (const auto& item : m_gfxItems)
        item->SetVisible(visible);
}

void CHierarchyObject2D::SetDrawOrder(uint32_t order) {
    if (order == m_drawOrder)
        return;
    m_drawOrder = order;
    RestampDrawOrder();
}

void CHierarchyObject2D::RestampDrawOrder(bool flag) {
    IGfxRenderer* renderer = HierarchyObject2DGraphicsFile::Renderer();
    if (!renderer)
        return;
    for (const auto& item : m_gfxItems)
        item->SetOrder(renderer->NextDrawOrder());
}

void CHierarchyObject2D::PushColorToGfx() {
    const color value = GetWorldColor();
    for (const auto& item : m_gfxItems)
        item->SetColor(value);
}

void CHierarchyObject2D::SetLayer(int32_t layer) {
    m_layer = layer;
    for (const auto& item : m_gfxItems)
        item->SetLayer(layer);
}

// --- walks ------------------------------------------------------------------------------------

void CHierarchyObject2D::Update(float timeStep) {
    if (std::shared_ptr<CObject2DFlight> motion = m_motion) {
        motion->Update(timeStep);
        // A handler of the end event may have started the next flight: only
        // the flight that ended here is dropped.
        if (!motion->IsRunning() && m_motion == motion)
            m_motion.reset();
    }
    if (m_matrixDirty)
        GetWorldMatrix();
    if (m_colorDirty)
        GetWorldColor();
    for (size_t i = 0; i < m_gfxItems.size(); ++i) {
        std::shared_ptr<IGfxObject2D> item = m_gfxItems[i];
        item->Update(timeStep);
    }
    CHierarchyObject::Update(timeStep);
}

void CHierarchyObject2D::RefreshGraphics() {
    if (IGfxRenderer* renderer = HierarchyObject2DGraphicsFile::Renderer()) {
        const uint32_t order = renderer->NextDrawOrder();
        if (order != m_drawOrder)
            m_drawOrder = order;
    }
    RestampDrawOrder();
    if (m_matrixDirty)
        GetWorldMatrix();
    if (m_colorDirty)
        GetWorldColor();
    CHierarchyObject::RefreshGraphics();
}

// --- motion --------------------------------------------------------------------------------------

bool CHierarchyObject2D::StartFlight(const vec2& start, const vec2& end, float value, bool world, int32_t mode,
                                     std::shared_ptr<CObject2DFlight> flight) {
    if (!flight)
        flight = std::make_shared<CObject2DFlight>();
    m_motion = flight;
    if (!flight->Init(std::static_pointer_cast<CHierarchyObject2D>(GetSelfObject()), start, end, value, world, mode)) {
        m_motion.reset();
        return false;
    }
    return true;
}

bool CHierarchyObject2D::IsMotionRunning() const { return m_motion && m_motion->IsRunning(); }

bool CHierarchyObject2D::IsAnimating(float& remaining) { return IsMotionRunning(); }

float CHierarchyObject2D::GetMotionDuration() const { return m_motion ? m_motion->GetComputedDuration() : 0.0f; }

void CHierarchyObject2D::FinishMotionNow() {
    std::shared_ptr<CObject2DFlight> motion = m_motion;
    if (!motion || !motion->IsRunning())
        return;
    motion->Finish();
    // The end event may have started the next flight; keep that one.
    if (m_motion == motion)
        m_motion.reset();
}

void CHierarchyObject2D::FinishAnimations() { FinishMotionNow(); }

void CHierarchyObject2D::OnFlightFinished() {
    FireTrigger("OnFlightFinished");
    OnFlightFinishedHook();
}

} // namespace Orvex
