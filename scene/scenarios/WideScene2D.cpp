// CWideScene2D and CNonWideScene2D.
#include "scene/scenarios/WideScene2D.h"

#include "core/engine/ILorq.h"
#include "core/engine/IPortingManager.h"
#include "core/engine/PlatformKinds.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/IGfxWideImage2D.h"
#include "input/ILowLevelInputSource.h"
#include "input/NewInput.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/scenarios/ISceneProject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orvex {

namespace WideScene2DFile {
namespace {

// Qt-style name filter shared by both texture fields: entries are separated by double semicolons,
// and each lists its patterns in parentheses.
constexpr const char* kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";

// This build runs as the desktop platform; a device profile of another
// class makes the scenes behave as on that device.
bool RunsAsDesktop() {
    // Without an engine root the class stays DEVICE_CLASS_NONE, which counts as desktop, so
    // callers get an answer even before the engine interface exists.
    ILorq* root = GetEngineInterface();
    const int32_t kind = root ? root->GetDeviceClass() : DEVICE_CLASS_NONE;
    return kind == DEVICE_CLASS_NONE || Orvex::IsDesktopPlatform(kind);
}

bool IsWidescreenProject() {
    // No project loaded counts as not widescreen.
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    return project && project->IsWidescreenProject();
}

// A field over a member of the visible-rect record that lies at recordOffset
// in the object.
template <class T, class C>
void RectField(ClassBuilder<C>& b, const char* name, uint16_t recordOffset, size_t memberOffset, const char* group) {
    // memberOffset is relative to the record, so the sum is the member's place in the whole
    // object. It is narrowed to 16 bits and must stay below 65536.
    FieldDeclaration field = b.Add(MakeClassField<T>("", name, static_cast<uint16_t>(recordOffset + memberOffset)));
    field.Group(group);
}

// The same through a pointer member to the record.
template <class T, class C>
void IndirectRectField(ClassBuilder<C>& b, const char* name, uint16_t pointerOffset, size_t memberOffset,
                       const char* group) {
    // The two offsets are kept apart here: the first finds the pointer inside the object, the
    // second the member inside the record it points to. Adding them, as RectField does, would
    // address memory next to the pointer.
    FieldDeclaration field = b.Add(MakeIndirectField<T>("", name, pointerOffset, static_cast<uint16_t>(memberOffset)));
    field.Group(group);
}

} // namespace
} // namespace WideScene2DFile


ORVEX_REGISTER_CLASS(CWideScene2D, 0) {
    using C = CWideScene2D;
    // The record fields edit m_rectA. m_rectB is derived and has no fields of its own; it takes
    // these values over when ComputeScreenRect copies m_rectA.
    const uint16_t rect = b.OffsetOf(&C::m_rectA);
    WideScene2DFile::RectField<int32_t>(b, "Max zoom", rect, offsetof(SVisibleRect, maxZoomMode), "Zooming options");
    WideScene2DFile::RectField<float>(b, "Max zoom factor", rect, offsetof(SVisibleRect, maxZoomFactor),
                                      "Zooming options");
    WideScene2DFile::RectField<bool>(b, "Allow user dragging", rect, offsetof(SVisibleRect, allowUserDragging),
                                     "Zooming options");
    WideScene2DFile::RectField<bool>(b, "Allow user zooming", rect, offsetof(SVisibleRect, allowUserZooming),
                                     "Zooming options");
    b.Field("Background Texture", &C::m_backgroundTexture)
        .Desc("A filename of the texture to use as the scene's background.")
        .Filter(WideScene2DFile::kImageFilter)
        .Flags(FIELDFLAG_FILE_NAME);
    b.Field("Alternative Background", &C::m_alternativeBackground)
        .Desc("A filename of the texture to use as the scene's alternative background.")
        .Filter(WideScene2DFile::kImageFilter)
        .Flags(FIELDFLAG_FILE_NAME);
    // SetCurrentBackground and OnPropertyChanged look this field up by its name, so the three
    // strings must stay the same.
    b.Field("Current Background", &C::m_currentBackground);
}

ORVEX_REGISTER_CLASS(CNonWideScene2D, 0) {
    using C = CNonWideScene2D;
    // This is the offset of the pointer member, not of the record. The constructor aims the
    // pointer at m_rect, so the fields below edit the scene's own record unless the pointer is
    // moved.
    const uint16_t pointer = b.OffsetOf(&C::m_rectPointer);
    WideScene2DFile::IndirectRectField<vec2>(b, "Top left", pointer, offsetof(SVisibleRect, topLeft), "Visible rect");
    WideScene2DFile::IndirectRectField<vec2>(b, "Bottom right", pointer, offsetof(SVisibleRect, bottomRight),
                                             "Visible rect");
    WideScene2DFile::IndirectRectField<bool>(b, "Allow deformation", pointer, offsetof(SVisibleRect, allowDeformation),
                                             "Visible rect");
    WideScene2DFile::IndirectRectField<vec2>(b, "Start position align", pointer, offsetof(SVisibleRect, startAlign),
                                             "Visible rect");
    WideScene2DFile::IndirectRectField<int32_t>(b, "Max zoom", pointer, offsetof(SVisibleRect, maxZoomMode),
                                                "Zooming options");
    WideScene2DFile::IndirectRectField<float>(b, "Max zoom factor", pointer, offsetof(SVisibleRect, maxZoomFactor),
                                              "Zooming options");
    WideScene2DFile::IndirectRectField<bool>(b, "Allow user dragging", pointer,
                                             offsetof(SVisibleRect, allowUserDragging), "Zooming options");
    WideScene2DFile::IndirectRectField<bool>(b, "Allow user zooming", pointer, offsetof(SVisibleRect, allowUserZooming),
                                             "Zooming options");
}

// --- CWideScene2D --------------------------------------------------------------------------------------

CWideScene2D::CWideScene2D() { ResetFullRect(); }

CWideScene2D::~CWideScene2D() = default;

// Also runs from the constructor, where virtual calls resolve no further than this class. m_rectB
// is left as it is; ComputeScreenRect has to follow for the cropped rectangle to match.
void CWideScene2D::ResetFullRect() {
    const vec2 base = GetBaseSize();
    m_rectA.SetRect(0.0f, 0.0f, base.x, base.y);
    RefreshEditorFrames();
}

// Derives m_rectB by cropping m_rectA around its centre to the screen's aspect. For example, a
// 1366 x 768 base on a 1024 x 768 screen gives aspect 1.3333334, so the width shrinks to about
// 1024 and the rectangle runs from x 171 to 1195 at full height.
void CWideScene2D::ComputeScreenRect() {
    // The whole record is copied first because the crop changes just the corners; the zoom and
    // drag settings reach m_rectB through this line.
    m_rectB = m_rectA;
    vec2 screen{1024.0f, 768.0f};
    // On a desktop, or when no input source is found, the 1024 x 768 default stands, which gives a
    // 4:3 crop.
    if (!WideScene2DFile::RunsAsDesktop()) {
        ILorq* root = GetEngineInterface();
        auto input = root ? std::dynamic_pointer_cast<CNewInput>(root->GetInput()) : nullptr;
        if (std::shared_ptr<ILowLevelInputSource> source = input ? input->GetSource() : nullptr)
            screen = source->GetClientSize();
    }
    const vec2 base = GetBaseSize();
    const float baseAspect = base.y > 0.0f ? base.x / base.y : 0.0f;
    const float screenAspect = screen.y > 0.0f ? screen.x / screen.y : 0.0f;
    // The inner minimum keeps the crop from being wider than the base, the outer maximum keeps it
    // from being narrower than 4:3. A 768 x 1024 portrait screen (0.75) therefore ends at
    // 1.3333334, and so does a zero height, whose aspect was set to 0 above.
    const float aspect = std::max(std::min(baseAspect, screenAspect), 1.3333334f);
    FitToAspect(m_rectB, aspect, false);
    // Rounds coordinates from zero up to the nearest whole unit, halves upwards: 170.5 becomes
    // 171.
    auto whole = [](float value) { return std::trunc(value + 0.5f); };
    m_rectB.topLeft = vec2{whole(m_rectB.Left()), whole(m_rectB.Top())};
    m_rectB.bottomRight = vec2{whole(m_rectB.Right()), whole(m_rectB.Bottom())};
}

// Stores the choice that GetOwnVisibleRect reads. It is not re-evaluated on each read, so it runs
// again on attaching and on loading.
void CWideScene2D::DecideFullRect() {
    if (IsEditorMode()) {
        m_useFullRect = true;
        return;
    }
    std::shared_ptr<ISceneProject> project = GetSceneProject();
    m_useFullRect = WideScene2DFile::RunsAsDesktop() && project && project->IsWidescreen();
}

// Returns a copy, so a caller's changes do not reach the scene. m_rectB is meaningful here once
// ComputeScreenRect has run.
SVisibleRect CWideScene2D::GetOwnVisibleRect() const { return m_useFullRect ? m_rectA : m_rectB; }

// Does nothing without a background, so repeated calls are harmless. The image leaves the graphics
// scene before the last step gives up this class's reference.
void CWideScene2D::DropBackground() {
    if (!m_background)
        return;
    if (std::shared_ptr<CGfxScene> scene = GetGfxScene())
        scene->RemoveObject(m_background);
    m_background->Detach();
    m_background.reset();
}

// Brings the image in line with the selected texture name. The object is created once and reused
// for later textures; an empty name drops it, so selecting an empty alternative shows no
// background even when the main texture is set.
void CWideScene2D::ApplyBackground() {
    const std::string& name = m_currentBackground != 0 ? m_alternativeBackground : m_backgroundTexture;
    if (name.empty()) {
        DropBackground();
        return;
    }
    if (!m_background) {
        ILorq* root = GetEngineInterface();
        std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr;
        // Nothing is stored on this path, so a later call tries the creation again.
        if (!renderer)
            return;
        m_background = renderer->CreateWideImage2D();
        // A renderer without wide images draws the background as one image.
        if (!m_background)
            m_background = std::dynamic_pointer_cast<IGfxObject2D>(renderer->CreateImage2D());
        if (!m_background)
            return;
        // Owned by the scene, the image follows the view matrix.
        m_background->SetParent(GetSelfObject());
        if (std::shared_ptr<CGfxScene> scene = GetGfxScene())
            scene->AddObject(m_background);
        std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        // In an inactive hierarchy the image stays unattached until OnHierarchyActivated attaches
        // it.
        if (hierarchy && hierarchy->IsActive())
            m_background->Attach();
    }
    // The image covers the base size, not the visible rectangle, so switching between m_rectA and
    // m_rectB needs no resizing.
    const vec2 base = GetBaseSize();
    // The member may hold either kind of image, depending on what the renderer could create, so
    // the type is tested on each call.
    if (auto* wide = dynamic_cast<IGfxWideImage2D*>(m_background.get())) {
        wide->SetTexture(name);
        wide->SetSize(base.x, base.y);
    } else if (auto* image = dynamic_cast<IGfxImage2D*>(m_background.get())) {
        image->SetImage(name);
        image->SetSize(base.x, base.y);
    }
    m_background->SetOrder(0);
}

// Clamping and the texture change live in OnPropertyChanged; assigning the member directly would
// skip both.
void CWideScene2D::SetCurrentBackground(int32_t index) {
    if (std::shared_ptr<IProperty> property = FindProperty("Current Background", ""))
        property->SetInt(index);
}

// Swaps 0 and 1; the clamp in OnPropertyChanged keeps the index within these two.
void CWideScene2D::ToggleBackground() { SetCurrentBackground((m_currentBackground + 1) % 2); }

void CWideScene2D::OnHierarchyActivated() {
    CBaseScene2D::OnHierarchyActivated();
    if (m_background)
        m_background->Attach();
}

void CWideScene2D::OnHierarchyDeactivated() {
    CBaseScene2D::OnHierarchyDeactivated();
    if (m_background)
        m_background->Detach();
}

void CWideScene2D::RefreshGraphics() {
    // The background draws under everything the scene holds; the scene keeps
    // four draw orders ahead of its objects'.
    if (m_background)
        m_background->SetOrder(0);
    ILorq* root = GetEngineInterface();
    if (std::shared_ptr<IGfxRenderer> renderer = root ? root->GetGfxRenderer() : nullptr) {
        // The returned orders are discarded; the calls just advance the renderer's counter. They
        // must come before the base class call for the objects to be numbered after them.
        for (int i = 0; i < kReservedDrawOrders; ++i)
            (void)renderer->NextDrawOrder();
    }
    CBaseScene2D::RefreshGraphics();
}

void CWideScene2D::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CBaseScene2D::AttachToHierarchy(hierarchy);
    DecideFullRect();
}

void CWideScene2D::DetachFromHierarchy() {
    // DropBackground needs GetGfxScene to remove the image, so it runs before the base class
    // detaches the scene.
    DropBackground();
    CBaseScene2D::DetachFromHierarchy();
}

void CWideScene2D::CreateEditorFrames() {
    CBaseScene2D::CreateEditorFrames();
    // The third frame, in blue, is added just when the base class's two are present and no third
    // exists, which keeps its index at 2 for RefreshEditorFrames.
    if (m_editorFrames.size() == 2 && MakeEditorFrame(color{0.0f, 0.0f, 1.0f, 1.0f}))
        RefreshEditorFrames();
}

void CWideScene2D::RefreshEditorFrames() {
    CBaseScene2D::RefreshEditorFrames();
    // The constructor reaches this through ResetFullRect before the third frame has been made,
    // hence the size check.
    if (m_editorFrames.size() >= 3)
        PlaceEditorFrame(*m_editorFrames[2], m_rectB.topLeft, m_rectB.Size());
}

void CWideScene2D::OnCreatedInHierarchy(bool loadedFromFile) {
    CBaseScene2D::OnCreatedInHierarchy(loadedFromFile);
    // A loaded scene is set up in OnLoaded instead.
    if (loadedFromFile)
        return;
    ComputeScreenRect();
    RefreshEditorFrames();
    ApplyBackground();
}

void CWideScene2D::OnLoaded() {
    CBaseScene2D::OnLoaded();
    // The order matters: the flag and m_rectB must be settled before the frames are placed from
    // m_rectB and before the view is reset.
    DecideFullRect();
    ComputeScreenRect();
    RefreshEditorFrames();
    ApplyBackground();
    ResetView(0.0f);
}

void CWideScene2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseScene2D::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Current Background") {
        // An index of 5 becomes 1 and -3 becomes 0. The result is written straight to the member,
        // so it causes no further property change.
        const int32_t clamped = std::clamp(m_currentBackground, 0, 1);
        m_currentBackground = clamped;
        ApplyBackground();
    } else if (name == "Background Texture" || name == "Alternative Background") {
        ApplyBackground();
    } else if (name == "Max zoom") {
        // The crop does not depend on the zoom mode; the call is needed to copy the new mode from
        // m_rectA into m_rectB.
        ComputeScreenRect();
    }
}

// --- CNonWideScene2D ---------------------------------------------------------------------------------

CNonWideScene2D::CNonWideScene2D() : m_rectPointer(&m_rect) {}

CNonWideScene2D::~CNonWideScene2D() = default;

// A fixed 4:3 size, equal to the default corners of SVisibleRect.
vec2 CNonWideScene2D::GetBaseSize() const { return vec2{1024.0f, 768.0f}; }

bool CNonWideScene2D::AllowsDeformation() const {
    // A widescreen project overrides the record's own setting; otherwise "Allow deformation"
    // decides.
    if (WideScene2DFile::IsWidescreenProject())
        return true;
    return m_rect.allowDeformation;
}

void CNonWideScene2D::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CBaseScene2D::OnPropertyChanged(property);
    // The editor's read-only states of "Max zoom factor" and "Start position
    // align" belong to the editor.
}

} // namespace Orvex
