// CBaseScene2D: registration, graphics scene, life cycle, device-profile
// factors and the shared render texture. The view and the user gestures
// are in BaseScene2DView.cpp.
#include "scene/scenarios/BaseScene2D.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/PlatformKinds.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/ShutdownCallbacks.h"
#include "game/zoom/IZoomScene.h"
#include "graphics/GfxScene.h"
#include "graphics/IGfxRenderTarget.h"
#include "graphics/IGfxRenderer.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/ZoomingRectangle.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace BaseScene2DFile {
namespace {

// The slot holds the project weakly: it does not keep it alive, and GetSceneProject returns empty
// once the last owner has let go.
std::weak_ptr<ISceneProject>& SceneProjectSlot() {
    static std::weak_ptr<ISceneProject> project;
    return project;
}

// This slot owns the texture, which therefore outlives the scene that made it until
// ReleaseSharedRenderTexture empties the slot.
std::shared_ptr<IGfxRenderTexture>& SharedRenderTexture() {
    static std::shared_ptr<IGfxRenderTexture> texture;
    return texture;
}

void ReleaseRenderTextureAtShutdown() { CBaseScene2D::ReleaseSharedRenderTexture(); }

std::shared_ptr<IGfxRenderer> Renderer() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetGfxRenderer() : nullptr;
}

// Returns empty when the engine, its input or the widgets manager is absent, or when the input is
// not a CNewInput. RegisterGestureListener relies on that to know whether it could register.
std::shared_ptr<CWidgetsInputManager> InputManager() {
    ILorq* root = GetEngineInterface();
    auto input = root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

} // namespace
} // namespace BaseScene2DFile

void SetSceneProject(const std::shared_ptr<ISceneProject>& project) { BaseScene2DFile::SceneProjectSlot() = project; }

std::shared_ptr<ISceneProject> GetSceneProject() { return BaseScene2DFile::SceneProjectSlot().lock(); }

ORVEX_REGISTER_CLASS(CBaseScene2D, 0) {
    using C = CBaseScene2D;
    b.Field("Scene Type", &C::m_sceneType)
        .Group("Atlas")
        .Desc("Kind of the scene: Location, HO, Cutscene, Minigame, Diary, Zoom, Mainmenu, Dialog.");
    b.Field("Texture Downscale Policy", &C::m_downscalePolicy)
        .Group("Atlas")
        .Desc("0 by the device profile, 1 full size, 2 half size.");
    b.Field("Render Texture Name", &C::m_renderTextureName);
    b.Field("Render Texture Downscale", &C::m_renderTextureDownscale);
    b.Field("ExternalZoomingRectangle", &C::m_externalRect);
    // The texture sits in a function-local static, which would otherwise hold it until static
    // destruction; the callback lets go of it at shutdown.
    RegisterShutdownCallback(&BaseScene2DFile::ReleaseRenderTextureAtShutdown);
}

// m_gfxSceneBase is initialised from m_gfxScene, so m_gfxScene must stay declared first in the
// class. Members are built in declaration order, and the other order would copy a pointer not yet
// constructed.
CBaseScene2D::CBaseScene2D() : m_gfxScene(std::make_shared<CGfxScene2D>()), m_gfxSceneBase(m_gfxScene) {}

CBaseScene2D::~CBaseScene2D() = default;

// --- graphics scene ------------------------------------------------------------------------------

void CBaseScene2D::HookGfxScene() {
    // m_parentScene records the scene we were last hooked under, which may differ from the one
    // that encloses us now. Holding it weakly avoids an ownership cycle between nested scenes, and
    // an expired one needs no removal.
    std::shared_ptr<CBaseScene2D> old = m_parentScene.lock();
    std::shared_ptr<CBaseScene2D> enclosing = GetScene2D();
    if (old && old != enclosing && old->m_gfxScene && m_gfxScene)
        old->m_gfxScene->RemoveScene(std::static_pointer_cast<IGfxScene2D>(m_gfxScene));
    if (enclosing && enclosing->m_gfxScene && m_gfxScene)
        enclosing->m_gfxScene->AddScene(std::static_pointer_cast<IGfxScene2D>(m_gfxScene));
    // Stored even when empty, so a scene that moved to the top level no longer refers to its
    // former parent.
    m_parentScene = enclosing;
}

void CBaseScene2D::SetParent(const std::shared_ptr<IHierarchyObject>& parent) {
    CHierarchyObject::SetParent(parent);
    // Runs after the base call, so that the search for the enclosing scene starts from the new
    // parent.
    HookGfxScene();
}

void CBaseScene2D::OnChildrenChanged() {
    CHierarchyObject::OnChildrenChanged();
    RefreshEditorFrames();
    HookGfxScene();
}

void CBaseScene2D::SetGfxScene(const std::shared_ptr<CGfxScene>& scene, bool recursive) {
    // What lies below a scene draws into the scene's own graphics scene,
    // whatever an enclosing scene hands down.
    CHierarchyObject::SetGfxScene(m_gfxScene ? m_gfxScene : scene, recursive);
}

// Without a pending request the answer is false even if the texture exists. An existing texture is
// reused as it is: a later request with another downscale or name does not rebuild it until it has
// been released.
bool CBaseScene2D::PrepareRenderTexture(IGfxRenderer& renderer) {
    std::shared_ptr<IGfxRenderTexture>& texture = BaseScene2DFile::SharedRenderTexture();
    if (!m_renderTextureRequested)
        return false;
    if (!texture && !m_renderTextureName.empty() && !IsEditorMode()) {
        // Clamped again although RequestRenderTexture does so, because the downscale is also a
        // registered field and can be set without that call. A value of 0 would divide by zero
        // below.
        const int32_t downscale = std::clamp(m_renderTextureDownscale, 1, kMaxRenderTextureDownscale);
        const vec2 screen = GetScreenSize();
        // Negative sizes are raised to 0 before the conversion to unsigned, and fractions are cut
        // off. A 1920 x 1080 screen at downscale 4 gives 480 x 270.
        const auto width = static_cast<uint32_t>(std::max(0.0f, screen.x / static_cast<float>(downscale)));
        const auto height = static_cast<uint32_t>(std::max(0.0f, screen.y / static_cast<float>(downscale)));
        texture = renderer.CreateRenderTexture(m_renderTextureName, width, height, true);
        if (texture) {
            texture->Create();
            // The view shrinks by the same factor as the texture, so the whole screen still fits:
            // at downscale 4, x = 1920 lands on 480.
            const float scale = 1.0f / static_cast<float>(downscale);
            const Matrix4 view = Matrix4::FromScale(vec3{scale, scale, 1.0f});
            texture->SetViewTransform(&view);
        }
    }
    return texture != nullptr;
}

void CBaseScene2D::RefreshGraphics() {
    CHierarchyObject::RefreshGraphics();
    std::shared_ptr<IGfxRenderer> renderer = BaseScene2DFile::Renderer();
    if (!renderer)
        return;
    // Collects the targets first and the graphics scenes second, then registers a pass for each
    // pair. A nested scene without a due render texture ends up with no targets and so adds no
    // passes.
    std::vector<std::shared_ptr<IGfxRenderTarget>> targets;
    if (PrepareRenderTexture(*renderer)) {
        std::shared_ptr<IGfxRenderTexture> texture = BaseScene2DFile::SharedRenderTexture();
        targets.push_back(texture);
        texture->AddToRenderer();
        // One request gives one fill. The flag is cleared only here, so a request whose texture
        // could not be made stays pending and is tried again on the next refresh.
        m_renderTextureRequested = false;
    }
    // A nested scene draws into the window with the scene that encloses it;
    // on its own it only fills the render texture when that is due.
    if (!GetScene2D()) {
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        const size_t count = hierarchy ? hierarchy->GetRenderTargetCount() : 0;
        for (size_t i = 0; i < count; ++i) {
            if (std::shared_ptr<IGfxRenderTarget> target = hierarchy->GetRenderTarget(i))
                targets.push_back(std::move(target));
        }
        // With no render targets in the hierarchy, a null target still gives the top scene one set
        // of passes. Null entries in a non-empty list are skipped and do not lead here.
        if (count == 0)
            targets.push_back(nullptr);
    }
    if (!m_gfxScene)
        return;
    std::vector<std::shared_ptr<CGfxScene>> children;
    m_gfxScene->GetScenes(children);
    std::vector<std::shared_ptr<IGfxScene>> scenes;
    scenes.reserve(children.size() + 1);
    // Our own graphics scene goes in ahead of the nested ones, so its pass is registered before
    // theirs.
    scenes.push_back(std::static_pointer_cast<IGfxScene2D>(m_gfxScene));
    for (const auto& child : children) {
        // A 2D scene is handed over as the 2D scene it is, like our own.
        if (auto child2D = std::dynamic_pointer_cast<CGfxScene2D>(child))
            scenes.push_back(std::static_pointer_cast<IGfxScene2D>(child2D));
        else
            scenes.push_back(child);
    }
    // The passes are grouped by target: two targets and a scene with two nested scenes make 2 * 3
    // = 6 passes, the render texture's three first.
    for (const auto& target : targets) {
        for (const auto& scene : scenes)
            renderer->AddScenePass(target, nullptr, scene);
    }
}

void CBaseScene2D::RequestRenderTexture(int32_t downscale) {
    m_renderTextureRequested = true;
    // The stored value is already in range: 0 becomes 1 and 40 becomes 16. The texture itself is
    // made later, in RefreshGraphics.
    m_renderTextureDownscale = std::clamp(downscale, 1, kMaxRenderTextureDownscale);
}

std::shared_ptr<IGfxRenderTexture> CBaseScene2D::GetSharedRenderTexture() {
    return BaseScene2DFile::SharedRenderTexture();
}

// Drops the slot's reference only; a handle obtained earlier from GetSharedRenderTexture keeps the
// texture alive.
void CBaseScene2D::ReleaseSharedRenderTexture() { BaseScene2DFile::SharedRenderTexture().reset(); }

// --- life cycle ------------------------------------------------------------------------------------

bool CBaseScene2D::IsEditorMode() const {
    // A read of the hierarchy's flag: no handle is taken.
    IHierarchy* hierarchy = GetHierarchyInPlace();
    // A scene outside any hierarchy counts as not being in the editor.
    return hierarchy && hierarchy->IsEditorHierarchy();
}

namespace BaseScene2DFrames {
namespace {

CBaseScene2D::BoundingRectangleMaker& TheBoundingRectangleMaker() {
    static CBaseScene2D::BoundingRectangleMaker maker;
    return maker;
}

} // namespace
} // namespace BaseScene2DFrames

// Takes effect for frames made afterwards; frames that already exist are kept.
void CBaseScene2D::SetBoundingRectangleMaker(BoundingRectangleMaker maker) {
    BaseScene2DFrames::TheBoundingRectangleMaker() = std::move(maker);
}

std::shared_ptr<IBoundingRectangle2D> CBaseScene2D::MakeEditorFrame(const color& frameColor) {
    const BoundingRectangleMaker& maker = BaseScene2DFrames::TheBoundingRectangleMaker();
    std::shared_ptr<IBoundingRectangle2D> frame = maker ? maker() : nullptr;
    // Nothing is added to m_editorFrames in this case, which is why RefreshEditorFrames checks the
    // count before it uses an index.
    if (!frame)
        return nullptr;
    frame->SetFilled(false);
    frame->SetColor(frameColor.r, frameColor.g, frameColor.b, frameColor.a);
    const std::shared_ptr<CGfxScene> scene = m_gfxScene;
    frame->SetScene(scene);
    frame->SetVisible(true);
    m_editorFrames.push_back(frame);
    return frame;
}

void CBaseScene2D::PlaceEditorFrame(IBoundingRectangle2D& frame, const vec2& topLeft, const vec2& size) {
    frame.SetPosition(topLeft);
    frame.SetSize(size.x, size.y);
}

void CBaseScene2D::CreateEditorFrames() {
    // Clearing first keeps a second attach from doubling the frames. The order of the two calls
    // below matters, since RefreshEditorFrames finds the base-size frame at index 0 and the other
    // at index 1.
    m_editorFrames.clear();
    MakeEditorFrame(color{0.0f, 1.0f, 0.0f, 1.0f});
    MakeEditorFrame(color{1.0f, 0.0f, 1.0f, 1.0f});
    RefreshEditorFrames();
}

void CBaseScene2D::RefreshEditorFrames() {
    if (m_editorFrames.size() < 2)
        return;
    PlaceEditorFrame(*m_editorFrames[0], vec2{}, GetBaseSize());
    // This frame follows GetVisibleRect, so an external zooming rectangle moves it, while panning
    // the view does not.
    const SVisibleRect view = GetVisibleRect();
    PlaceEditorFrame(*m_editorFrames[1], view.topLeft, view.Size());
}

void CBaseScene2D::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    // The base call comes first because IsEditorMode reads the hierarchy the scene is attached to.
    CHierarchyObject::AttachToHierarchy(hierarchy);
    if (IsEditorMode())
        CreateEditorFrames();
}

// m_listening pairs each registration with one removal, so repeated calls with the same value do
// nothing. If no manager was available the flag stays false, and the next call with true tries
// again.
void CBaseScene2D::RegisterGestureListener(bool on) {
    std::shared_ptr<CWidgetsInputManager> manager = BaseScene2DFile::InputManager();
    if (on && !m_listening) {
        if (manager)
            manager->AddListener(GetSelfObject(), {GESTURE_DRAG, GESTURE_PINCH});
        m_listening = manager != nullptr;
    } else if (!on && m_listening) {
        if (manager)
            manager->RemoveListener(GetSelfObject());
        m_listening = false;
    }
}

void CBaseScene2D::DetachFromHierarchy() {
    RegisterGestureListener(false);
    // The texture is shared by the whole process, so any scene that detaches releases it for the
    // others too; a later request makes a new one.
    ReleaseSharedRenderTexture();
    // Unhooks from the recorded parent and not from a fresh lookup, since the recorded one is
    // where HookGfxScene added our graphics scene.
    if (std::shared_ptr<CBaseScene2D> parent = m_parentScene.lock()) {
        if (parent->m_gfxScene && m_gfxScene)
            parent->m_gfxScene->RemoveScene(std::static_pointer_cast<IGfxScene2D>(m_gfxScene));
    }
    m_parentScene.reset();
    CHierarchyObject::DetachFromHierarchy();
}

void CBaseScene2D::OnEnter() {
    CHierarchyObject::OnEnter();
    RegisterGestureListener(true);
}

void CBaseScene2D::OnLeave() {
    CHierarchyObject::OnLeave();
    RegisterGestureListener(false);
    // With the listener gone, no end or cancel of a running gesture can be counted on, so the
    // gesture and edge-scroll state is cleared by hand. The view reset with duration 0 also stops
    // a running animation.
    m_dragActive = m_pinchActive = false;
    m_edgeRegion = kEdgeNone;
    ResetView(0.0f);
    if (m_gfxScene)
        m_gfxScene->PruneObjects();
}

void CBaseScene2D::OnLoaded() {
    CHierarchyObject::OnLoaded();
    RefreshEditorFrames();
    // The external rectangle is brought up to date before ResetView, which fits the view to the
    // visible rectangle it may supply.
    if (std::shared_ptr<CZoomingRectangle> rect = GetExternalZoomingRectangle())
        rect->UpdateRect();
    // The porting manager's gesture switch is on for this platform.
    ResetView(0.0f);
    HookGfxScene();
    // Hands our graphics scene to the whole loaded subtree, so that the objects below draw into
    // it.
    if (m_gfxScene)
        SetGfxScene(m_gfxScene, true);
}

void CBaseScene2D::Update(float timeStep) {
    CHierarchyObject::Update(timeStep);
    // The view holds still while a close-up is open over it.
    if (!IZoomScene::IsZoomOpen()) {
        UpdateViewAnimation(timeStep);
        UpdateEdgeScroll(timeStep);
    }
    // Rebuilding comes last, so an animation step and an edge scroll in the same frame cost one
    // rebuild. It stands outside the zoom test because other calls can change the view while a
    // close-up is open.
    if (m_viewDirty)
        RebuildViewMatrix();
}

void CBaseScene2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Top left" || name == "Bottom right") {
        RefreshEditorFrames();
    } else if (name == "Scene Type") {
        // The cached profile factors belong to the old type.
        m_atlasCache.valid = false;
        // Clearing the flags is enough: ProfileFactor ignores a cache that is not valid and reads
        // the attribute again under the new type's key.
        m_zoomCache.valid = false;
    }
}

// --- device profile -------------------------------------------------------------------------------

std::string CBaseScene2D::SceneTypeKey(const char* prefix) const {
    // With prefix "MaxZoomFactor" and a kind name of "HO" the key reads
    // "MaxZoomFactor.SceneType(HO)".
    return std::string(prefix) + ".SceneType(" + LocationKindName(m_sceneType) + ")";
}

float CBaseScene2D::ProfileFactor(SFactorCache& cache, const char* prefix) const {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IDeviceTypeInfo> profile = root ? root->GetDeviceProfile() : nullptr;
    // The profile is compared by identity, so a different profile object forces a new read. The
    // valid flag is needed as well: in a fresh cache the empty weak pointer would equal a missing
    // profile.
    if (cache.valid && cache.profile.lock() == profile)
        return cache.value;
    cache.valid = true;
    cache.profile = profile;
    // Set before parsing, so a missing profile or attribute, empty text, text without a number and
    // a non-finite number all leave 1. That result is cached too, and the lookup is not repeated
    // on each call.
    cache.value = 1.0f;
    const char* text = profile ? profile->GetAttribute(SceneTypeKey(prefix).c_str()) : nullptr;
    if (text && *text) {
        const char* end = nullptr;
        const double value = ScanDouble(text, &end);
        if (end != text && std::isfinite(value))
            cache.value = static_cast<float>(value);
    }
    return cache.value;
}

float CBaseScene2D::GetAtlasDownscaleFactor() {
    if (m_downscalePolicy == kPolicyFull)
        return 1.0f;
    if (m_downscalePolicy == kPolicyHalf)
        return 0.5f;
    // Reached for policy 0 and for any value other than 1 and 2, so an unknown policy behaves like
    // the profile one.
    return ProfileFactor(m_atlasCache, "AtlasDownscaleFactor");
}

// Can be const although it may fill the cache, because the cache members are mutable.
float CBaseScene2D::GetMaxZoomFactor() const { return ProfileFactor(m_zoomCache, "MaxZoomFactor"); }

} // namespace Orvex
