#include "gui/widgets/ClipWindow.h"

#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"

#include <algorithm>
#include <utility>

namespace Orvex {

namespace ClipWindowFile {
namespace {

IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<IGfxImage2D*>(item.get()); }

// Left, top, right, bottom.
struct SRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

// The overlap of the two; all zeros when they do not overlap.
SRect Intersect(const SRect& a, const SRect& b) {
    SRect c{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (!(c.right > c.left) || !(c.bottom > c.top))
        return SRect{};
    return c;
}

} // namespace
} // namespace ClipWindowFile

ORVEX_REGISTER_CLASS(CClipWindow, 0) {
    using C = CClipWindow;
    b.Field("Panel 1", &C::m_panel1);
    b.Field("Panel 2", &C::m_panel2);
}

CClipWindow::CClipWindow() = default;

CClipWindow::~CClipWindow() = default;

std::shared_ptr<CPanel> CClipWindow::GetPanel(int index) const {
    if (index == 0)
        return m_panel1.lock();
    if (index == 1)
        return m_panel2.lock();
    return nullptr;
}

std::shared_ptr<IGfxObject2D> CClipWindow::GetClipItem(int index) const {
    if (index < 0 || index >= kClipCount)
        return nullptr;
    return m_clipImages[static_cast<size_t>(index)];
}

// --- binding -------------------------------------------------------------------------------------

void CClipWindow::BindPanelImage(std::shared_ptr<IGfxObject2D>& clipImage, const std::shared_ptr<CPanel>& panel) {
    if (!clipImage) {
        clipImage = CreateGfxImage();
        if (!clipImage)
            return;
    }
    if (!panel) {
        clipImage->SetVisible(false);
        return;
    }
    IGfxImage2D* image = ClipWindowFile::ImageOf(clipImage);
    clipImage->SetBlendMode(panel->GetBlendMode());
    clipImage->SetColor(panel->GetWorldColor());
    if (image) {
        image->SetSize(GetWidth(), GetHeight());
        image->SetImage(panel->GetTextureName());
        const STextureRect rect = GetTextureRect();
        image->SetTextureRect(rect.left, rect.top, rect.right, rect.bottom);
    }
    clipImage->SetVisible(IsVisibleFlagSet());
    if (image)
        image->SetAnimationFrame(0);
    clipImage->SetOrder(GetDrawOrder());
}

void CClipWindow::BindResolved(int index) {
    if (std::shared_ptr<CPanel> panel = GetPanel(index))
        BindPanelImage(m_clipImages[static_cast<size_t>(index)], panel);
}

void CClipWindow::OnLoaded() {
    CPanel::OnLoaded();
    // A copy is made for a panel that exists: a window with one panel has
    // one copy.
    for (int index = 0; index < kClipCount; ++index)
        BindResolved(index);
}

void CClipWindow::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Panel 1")
        BindResolved(0);
    else if (name == "Panel 2")
        BindResolved(1);
    else if (name == "Width" || name == "Height")
        ResizeClipImages();
}

void CClipWindow::ResizeClipImages() {
    for (const std::shared_ptr<IGfxObject2D>& item : m_clipImages) {
        if (IGfxImage2D* image = ClipWindowFile::ImageOf(item))
            image->SetSize(GetWidth(), GetHeight());
    }
}

void CClipWindow::SetWidth(float width) {
    CPanel::SetWidth(width);
    ResizeClipImages();
}

void CClipWindow::SetHeight(float height) {
    CPanel::SetHeight(height);
    ResizeClipImages();
}

void CClipWindow::UpdateGfxVisibility() {
    CPanel::UpdateGfxVisibility();
    const bool visible = IsVisibleInHierarchy();
    for (int index = 0; index < kClipCount; ++index) {
        if (const std::shared_ptr<IGfxObject2D>& item = m_clipImages[static_cast<size_t>(index)])
            item->SetVisible(visible && GetPanel(index) != nullptr);
    }
}

// --- cropping ------------------------------------------------------------------------------------

void CClipWindow::Update(float timeStep) {
    CPanel::Update(timeStep);
    for (int index = 0; index < kClipCount; ++index) {
        // A copy held here: an event of the panel's update may rebind it.
        std::shared_ptr<IGfxObject2D> item = m_clipImages[static_cast<size_t>(index)];
        if (!item)
            continue;
        std::shared_ptr<CPanel> panel = GetPanel(index);
        if (!panel) {
            item->SetVisible(false);
            continue;
        }
        ClipPanel(item, panel);
    }
}

void CClipWindow::ClipPanel(const std::shared_ptr<IGfxObject2D>& clipImage, const std::shared_ptr<CPanel>& panel) {
    using ClipWindowFile::SRect;
    // Only rectangles aligned with each other are cropped.
    if (panel->GetWorldRotation() != GetWorldRotation())
        return;
    clipImage->SetVisible(IsVisibleInHierarchy());

    const std::array<vec2, 4> corners = panel->GetWorldCorners();
    std::array<vec2, 4> local;
    for (size_t i = 0; i < corners.size(); ++i)
        local[i] = WorldToLocal(corners[i], true);
    // Corners: top-left, top-right, bottom-left, bottom-right.
    const SRect panelRect{local[0].x, local[0].y, local[1].x, local[2].y};
    const SRect window{0.0f, 0.0f, GetWidth(), GetHeight()};
    const SRect overlap = ClipWindowFile::Intersect(panelRect, window);
    const float width = overlap.right - overlap.left;
    const float height = overlap.bottom - overlap.top;
    if (width == 0.0f || height == 0.0f) {
        clipImage->SetVisible(false);
        return;
    }

    Matrix4 placement;
    placement.Translation(vec3{overlap.left, overlap.top, 0.0f});
    clipImage->SetTransform(&placement);
    IGfxImage2D* image = ClipWindowFile::ImageOf(clipImage);
    if (!image)
        return;
    image->SetSize(width, height);

    // The overlap in the panel's own space, as parts of its size.
    vec2 first = panel->WorldToLocal(LocalToWorld(vec2{overlap.left, overlap.top}, true), true);
    vec2 second = panel->WorldToLocal(LocalToWorld(vec2{overlap.right, overlap.bottom}, true), true);
    if (first.x > second.x)
        std::swap(first.x, second.x);
    if (first.y > second.y)
        std::swap(first.y, second.y);
    const float panelWidth = panel->GetWidth();
    const float panelHeight = panel->GetHeight();
    if (panelWidth == 0.0f || panelHeight == 0.0f)
        return;
    image->SetTextureRect(first.x / panelWidth, first.y / panelHeight, second.x / panelWidth, second.y / panelHeight);
}

} // namespace Orvex
