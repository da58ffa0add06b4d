/*
 * Draws the cursor as a scene object and keeps the graphics renderer's cursor image and pivot in
 * step with it. SetImage takes a cached or newly made drawable for a file, hands it to the
 * renderer and sets pivot, scale and rotation. SetShown and RefreshGraphics move the object to the
 * input service's pointer position, while Update passes the pivot on. The shown flag is kept apart
 * from the image, so the two may be set in either order.
 */
#include "input/CursorObject.h"

#include "core/engine/ILorq.h"
#include "core/files/AtlasManager.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "input/NewInput.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/IHierarchy.h"

#include <cmath>

namespace Orvex {

ORVEX_REGISTER_CLASS(CCursorObject, 0) {}

namespace CursorObjectCpp {
namespace {

bool ImageExists(ILorq& root, const std::string& file) {
    if (std::shared_ptr<IFileSystem> files = root.GetFileSystem(); files && files->FileExists(file))
        return true;
    std::shared_ptr<ILorqAtlasManager> atlas = root.GetAtlasManager();
    return atlas && atlas->Contains(file);
}

std::shared_ptr<IGfxRenderer> RendererOf(ILorq* root) { return root ? root->GetGfxRenderer() : nullptr; }

} // namespace
} // namespace CursorObjectCpp

CCursorObject::CCursorObject() { SetInputMode(14); }

bool CCursorObject::SetImage(const std::string& file, const vec2& hotspot, const vec2& scale, float rotation,
                             const color& tint) {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<IGfxRenderer> renderer = CursorObjectCpp::RendererOf(root);
    if (file.empty()) {
        if (renderer)
            renderer->SetCursorImage(nullptr);
        return false;
    }
    if (m_current)
        m_current->SetVisible(false);
    // The lookup makes an empty entry for a file not seen before. When no drawable comes of it,
    // the entry is erased again below, so a later call looks for the file afresh.
    std::shared_ptr<IGfxObject2D>& drawable = m_drawables[file];
    if (!drawable && root && CursorObjectCpp::ImageExists(*root, file)) {
        drawable = CreateGfxImage();
        // The image drawable answers false to SetImage even when the image
        // loads; the file was found above.
        if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(drawable))
            image->SetImage(file);
        else
            drawable.reset();
    }
    if (!drawable) {
        m_drawables.erase(file);
        m_current.reset();
        return false;
    }
    m_current = drawable;
    auto image = std::dynamic_pointer_cast<IGfxImage2D>(drawable);
    if (renderer)
        renderer->SetCursorImage(image);
    m_width = image ? image->GetImageWidth() : 0.0f;
    m_height = image ? image->GetImageHeight() : 0.0f;
    if (image)
        image->SetSize(m_width, m_height);
    drawable->SetVisible(m_shown);
    drawable->SetColor(tint);
    // Hot spots count from the image centre, so half the size is added to get the pivot. In a 32 x
    // 32 image the hot spot (-16, -16) gives the pivot (0, 0), and (0, 0) gives (16, 16).
    SetPivot({std::round(hotspot.x + m_width / 2.0f), std::round(hotspot.y + m_height / 2.0f)});
    SetScale(scale);
    SetRotation(rotation);
    return true;
}

// The flag is stored even when there is no image yet; SetImage applies it to the next drawable.
void CCursorObject::SetShown(bool shown) {
    m_shown = shown;
    if (m_current)
        m_current->SetVisible(shown);
    if (shown)
        MoveToPointer();
}

void CCursorObject::MoveToPointer() {
    ILorq* root = GetEngineInterface();
    auto input = root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
    if (!input)
        return;
    // The pointer's scene position: the cursor is drawn in the scene's
    // picture, which the window may show scaled and between bars; in full
    // screen the graphics renderer's copy follows the picture's placement.
    SetPosition(input->GetPointerPosition());
}

void CCursorObject::Update(float timeStep) {
    CHierarchyObject2D::Update(timeStep);
    if (std::shared_ptr<IGfxRenderer> renderer = CursorObjectCpp::RendererOf(GetEngineInterface()))
        renderer->SetCursorPivot(GetPivot());
}

void CCursorObject::RefreshGraphics() {
    CHierarchyObject2D::RefreshGraphics();
    if (m_shown && m_current) {
        if (std::shared_ptr<IGfxRenderer> renderer = CursorObjectCpp::RendererOf(GetEngineInterface()))
            renderer->SetCursorImage(std::dynamic_pointer_cast<IGfxImage2D>(m_current));
    }
    MoveToPointer();
}

void CCursorObject::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CHierarchyObject2D::AttachToHierarchy(hierarchy);
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Layer -1 lies below the layers from 0 up, so this state shows only while none of those is
    // shown. An editor hierarchy leaves the cursor service alone.
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<ICursor> cursor = root ? root->GetCursor() : nullptr)
        cursor->SetNamedCursor(-1, "Default");
}

} // namespace Orvex
