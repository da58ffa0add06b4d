/*
 * Lends a dialog to the hierarchy it is shown over and takes it back afterwards. ShowDialog
 * records the home hierarchy, parent and placement, moves and rescales the dialog, then puts it on
 * the dialog stack; Hide undoes those steps from the same saved members. CloseDialog only starts
 * the closing through the stack, so the way home runs later, in Hide. The background image is
 * created on loading or on a property change, stays invisible until ShowDialog, and follows the
 * dialog's colour and draw order through the two overrides that push them.
 */
#include "gui/dialogs/Dialog.h"

#include "core/engine/ILorq.h"
#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "game/project/IProject.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxRenderer.h"
#include "input/IInputService.h"
#include "input/ILowLevelInputSource.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/Matrix4.h"
#include "scene/scenarios/IScene2DView.h"
#include "scene/scenarios/ISceneProject.h"

#include <vector>

namespace Orvex {

namespace DialogFile {
namespace {

// The screen background's blend mode, texture and size without an input
// source.
constexpr int32_t kBackgroundBlendMode = 1;
constexpr const char* kBackgroundTexture = "_whiteTex.png";
constexpr float kNoSourceWidth = 1024.0f;
constexpr float kNoSourceHeight = 768.0f;

// The nearest ancestor of the object that is a 2D scene, as its view.
std::shared_ptr<IScene2DView> NearestScene(const IHierarchyObject& object) {
    // The walk starts at the parent, so the object itself is not considered, and it ends with null
    // when the ancestors run out.
    for (std::shared_ptr<IHierarchyObject> ancestor = object.GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (auto view = std::dynamic_pointer_cast<IScene2DView>(ancestor))
            return view;
    }
    return nullptr;
}

// The first 2D scene of the subtree in pre-order (the object itself first).
std::shared_ptr<IHierarchyObject> FirstSceneIn(const std::shared_ptr<IHierarchyObject>& start) {
    // The iterator's current object doubles as the loop condition, so the walk ends at the first
    // null.
    for (CHierarchyObjectIterator it(start); auto object = it.Current(); it.Advance()) {
        if (std::dynamic_pointer_cast<IScene2DView>(object))
            return object;
    }
    return nullptr;
}

// The 2D scene of the last child of the root that holds one.
std::shared_ptr<IHierarchyObject> TopmostScene(IHierarchy& hierarchy) {
    std::shared_ptr<IHierarchyObject> root = hierarchy.GetRoot();
    if (!root)
        return nullptr;
    // Children are scanned from last to first, while each subtree is searched from its top. With
    // children A, B and C, where only A and B hold scenes, the scene in B is returned.
    for (int i = root->GetChildCount(); i-- > 0;) {
        if (std::shared_ptr<IHierarchyObject> scene = FirstSceneIn(root->GetChild(i)))
            return scene;
    }
    return nullptr;
}

// The size of the window's client area, or 1024 x 768 without a source.
vec2 ClientAreaSize() {
    ILorq* root = GetEngineInterface();
    auto input = root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
    std::shared_ptr<ILowLevelInputSource> source = input ? input->GetSource() : nullptr;
    return source ? source->GetClientSize() : vec2{kNoSourceWidth, kNoSourceHeight};
}

std::shared_ptr<IGfxRenderer> Renderer() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetGfxRenderer() : nullptr;
}

color Multiply(const color& a, const color& b) { return color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace
} // namespace DialogFile

// The method and trigger names registered here are the same strings that ConnectWidget, OnLoaded
// and CloseDialog pass, and OnPropertyChanged compares against the two background field names.
// Rename them together, since the compiler cannot check the match.
ORVEX_REGISTER_CLASS(CDialog, 0) {
    using C = CDialog;
    b.Field("Screen Background", &C::m_screenBackground)
        .Desc("When selected, the background will be stretched to fill the screen.");
    b.Field("Screen Background Color", &C::m_screenBackgroundColor)
        .Desc("Select the color value from the pallete or edit the primaries directly.");
    b.Field("Widget Over Sound", &C::m_widgetOverSound);
    b.Field("Widget Click Sound", &C::m_widgetClickSound);
    b.Field("Exit Widget", &C::m_exitWidget);
    b.Event("Events", "OnCancel");
    b.Event("Events", "OnAccept");
    b.Event("Events", "OnOpen");
    b.Method("OnExitClick", &C::OnExitClick);
    b.Method("OnWidgetOver", &C::OnWidgetOver);
    b.Trigger<void()>("OnDialogHide");
    b.Trigger<void()>("OnCancel");
    b.Trigger<void()>("OnAccept");
}

CDialog::CDialog() = default;
CDialog::~CDialog() = default;

// The unchecked cast holds because a CDialog is a CWidget through CPanel. An empty self object
// stays empty, which ShowDialog and Hide test for.
std::shared_ptr<CWidget> CDialog::SelfWidget() { return std::static_pointer_cast<CWidget>(GetSelfObject()); }

// A dialog in no hierarchy counts as outside the editor, so OnLoaded connects its exit widget in
// that case too.
bool CDialog::InEditorHierarchy() const {
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// --- showing ---------------------------------------------------------------------------------

void CDialog::ShowDialog(const std::shared_ptr<IHierarchy>& target, float fadeTime) {
    std::shared_ptr<CWidget> self = SelfWidget();
    if (!target || !self)
        return;
    // Must be read before the move below, which changes the dialog's ancestors; its origin and
    // scale are needed later to work out where the dialog stood on the screen.
    const std::shared_ptr<IScene2DView> before = DialogFile::NearestScene(*this);
    // Shown in a foreign hierarchy already.
    if (m_homeHierarchy)
        return;
    std::shared_ptr<IHierarchy> own = GetHierarchy();
    // Open on its own stack already: left as it is (a new alpha of 0 would
    // never be faded in again).
    if (auto ownStack = std::dynamic_pointer_cast<CHierarchy>(own)) {
        std::vector<std::shared_ptr<CWidget>> open;
        // The stack is searched by class name, which can also yield other dialogs of the same
        // class, so the entries are then compared by identity.
        ownStack->FindInDialogStack(GetClassName(), open);
        for (const std::shared_ptr<CWidget>& entry : open)
            if (entry == self)
                return;
    }
    if (own && target != own) {
        // Home and parent are noted before MoveObject, because afterwards GetParent would answer
        // with the target's scene. A dialog shown over its own hierarchy records neither and is
        // not moved.
        m_homeHierarchy = own;
        m_homeParent = GetParent();
        if (std::shared_ptr<IHierarchyObject> scene = DialogFile::TopmostScene(*target))
            own->MoveObject(self, scene, false);
    }

    vec2 screen{kDefaultScreenWidth, kDefaultScreenHeight};
    if (GetProject()) {
        if (std::shared_ptr<ISceneProject> project = GetSceneProject())
            screen = project->GetScreenSize();
    }
    // The image was sized to the client area at creation; each showing sets it to the project's
    // screen size, or to the default size when there is no scene project.
    if (m_screenBackgroundImage) {
        if (auto image = std::dynamic_pointer_cast<IGfxImage2D>(m_screenBackgroundImage))
            image->SetSize(screen.x, screen.y);
        m_screenBackgroundImage->SetVisible(true);
    }

    // The authored placement is kept as it is and given back at hiding; the
    // place on the screen (inside the scene's view, at its zoom) only
    // decides where the dialog shows.
    m_savedPosition = GetPosition();
    m_savedScale = GetScale();
    // Tells Hide that the saved values are real. Without it, hiding a dialog that was never shown
    // would overwrite its placement with the member defaults.
    m_placementSaved = true;
    vec2 onScreen = m_savedPosition;
    vec2 screenScale = m_savedScale;
    if (before) {
        const vec2 origin = before->GetViewOrigin();
        onScreen = vec2{onScreen.x - origin.x, onScreen.y - origin.y};
        screenScale = before->GetPixelScale();
    }
    // Keeps the same screen point under the new view's origin and zoom. For example, x = 100 in a
    // view with origin 20 and pixel scale 2 has offset 80. In a view with origin 10 and pixel
    // scale 4 the scale becomes 2 / 4 = 0.5 and x becomes 10 + 80 * 0.5 = 50. Both place it 160
    // pixels from the view's edge.
    if (std::shared_ptr<IScene2DView> after = DialogFile::NearestScene(*this)) {
        const vec2 zoom = after->GetPixelScale();
        const vec2 origin = after->GetViewOrigin();
        const vec2 scale{screenScale.x / zoom.x, screenScale.y / zoom.y};
        SetPosition(vec2{origin.x + onScreen.x * scale.x, origin.y + onScreen.y * scale.y});
        SetScale(scale);
    }
    // Made fully transparent before it goes on the stack, so that the fade-in starts from nothing.
    // The hierarchy is asked for again below because the move may have changed it.
    SetAlpha(0.0f);
    if (auto stack = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        stack->OpenDialog(self, fadeTime);
    InvalidateSubtree();
}

// --- closing ---------------------------------------------------------------------------------

void CDialog::CloseDialog(bool cancelled, float fadeTime) {
    if (auto stack = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
        stack->CloseDialogsDownTo(SelfWidget(), cancelled, fadeTime);
    // Fired as soon as the stack call returns, so with a longer fade the dialog may still be
    // visible when listeners run. It also fires when the dialog is in no hierarchy with a stack.
    FireTrigger("OnDialogHide");
}

void CDialog::FadeOut(float seconds) {
    CWidget::FadeOut(seconds);
    // The base call may leave even a tiny fade running until a later update. Stopping it here ends
    // it at once, so callers can rely on a fade of 0 being over on return.
    if (seconds <= kInstantFade && IsFading())
        StopFade();
}

void CDialog::Hide() {
    CPanel::Hide();
    std::shared_ptr<CWidget> self = SelfWidget();
    // Fetched before the move home, because the dialog has to leave the stack of the hierarchy it
    // was shown in, and that hierarchy also carries out the move.
    auto current = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    if (current)
        current->RemoveDialog(self);
    // Moving the member into a local clears it, so ShowDialog accepts the dialog again, while the
    // local keeps the home hierarchy alive until the move is done.
    if (std::shared_ptr<IHierarchy> home = std::move(m_homeHierarchy)) {
        m_homeHierarchy.reset();
        // Back under its own parent, inside its 2D scene, where its drawables
        // live; the root only when that parent has gone.
        std::shared_ptr<IHierarchyObject> homeParent = m_homeParent.lock();
        m_homeParent.reset();
        // The old parent may have been destroyed, or may itself have moved to another hierarchy,
        // so both are checked before it is used.
        if (!homeParent || homeParent->GetHierarchy() != home)
            homeParent = home->GetRoot();
        if (current && self && homeParent)
            current->MoveObject(self, homeParent, false);
    }
    if (m_screenBackgroundImage)
        m_screenBackgroundImage->SetVisible(false);
    // A dialog hidden without having been shown keeps its placement.
    if (m_placementSaved) {
        // Cleared so that a second Hide leaves alone any placement set in the meantime.
        m_placementSaved = false;
        SetScale(m_savedScale);
        SetPosition(m_savedPosition);
    }
}

// --- the screen background --------------------------------------------------------------------

void CDialog::UpdateScreenBackground() {
    if (m_screenBackground && !m_screenBackgroundImage) {
        m_screenBackgroundImage = CreateGfxImage();
        if (m_screenBackgroundImage) {
            m_screenBackgroundImage->SetBlendMode(DialogFile::kBackgroundBlendMode);
            auto image = std::dynamic_pointer_cast<IGfxImage2D>(m_screenBackgroundImage);
            if (image)
                image->SetImage(DialogFile::kBackgroundTexture);
            m_screenBackgroundImage->SetVisible(false);
            if (image) {
                const vec2 size = DialogFile::ClientAreaSize();
                image->SetSize(size.x, size.y);
            }
            const Matrix4 identity;
            // An identity transform keeps the image in screen coordinates, independent of the
            // dialog's own position and scale.
            m_screenBackgroundImage->SetAbsoluteTransform(&identity);
        }
    }
    if (m_screenBackground && m_screenBackgroundImage) {
        m_screenBackgroundImage->SetColor(m_screenBackgroundColor);
    } else if (!m_screenBackground && m_screenBackgroundImage) {
        // Taken out of the dialog's graphics items before the member is dropped, since resetting
        // the pointer alone would not remove it from there.
        RemoveGfxItem(m_screenBackgroundImage);
        m_screenBackgroundImage.reset();
    }
}

void CDialog::RestampDrawOrder(bool flag) {
    std::shared_ptr<IGfxRenderer> renderer = DialogFile::Renderer();
    if (!renderer)
        return;
    // Order numbers are handed out in call order, so the background must ask first to lie beneath
    // the rest. The loop skips it, otherwise it would get a second, later number.
    if (m_screenBackgroundImage)
        m_screenBackgroundImage->SetOrder(renderer->NextDrawOrder());
    for (const std::shared_ptr<IGfxObject2D>& item : GetGfxItems()) {
        if (item != m_screenBackgroundImage)
            item->SetOrder(renderer->NextDrawOrder());
    }
}

void CDialog::PushColorToGfx() {
    // The base runs first so that the background's own product is the last colour set on it. With
    // the default alpha of 200 / 255, about 0.78, and a world alpha of 0.5, the background is
    // drawn at about 0.39, so it fades with the dialog.
    CPanel::PushColorToGfx();
    if (m_screenBackgroundImage)
        m_screenBackgroundImage->SetColor(DialogFile::Multiply(m_screenBackgroundColor, GetWorldColor()));
}

// --- loading and properties -------------------------------------------------------------------

void CDialog::OnLoaded() {
    CPanel::OnLoaded();
    UpdateScreenBackground();
    // In the editor the exit widget stays unconnected, so clicking it there does not close the
    // dialog being edited. An unset or expired reference locks to null, which ConnectWidget
    // ignores.
    if (!InEditorHierarchy())
        ConnectWidget(m_exitWidget.lock(), "OnExitClick");
}

void CDialog::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Screen Background" || name == "Screen Background Color")
        UpdateScreenBackground();
}

void CDialog::ConnectWidget(const std::shared_ptr<CWidget>& widget, const char* clickMethod) {
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!widget || !self)
        return;
    widget->ConnectTriggerOnce("OnClick", self, clickMethod);
    widget->ConnectTriggerOnce("OnMouseEnter", self, "OnWidgetOver");
}

// --- script methods ------------------------------------------------------------------------------

void CDialog::PlayClickSound() const {
    if (!m_widgetClickSound.empty())
        PlaySoundByName(m_widgetClickSound);
}

void CDialog::CloseByClick(bool cancelled) {
    PlayClickSound();
    // Goes through the virtual CloseDialog, so a derived dialog that overrides closing is also
    // reached by button clicks.
    CloseDialog(cancelled, kDefaultFade);
}

void CDialog::OnExitClick() { CloseByClick(true); }

void CDialog::OnWidgetOver() {
    if (!m_widgetOverSound.empty())
        PlaySoundByName(m_widgetOverSound);
}

std::shared_ptr<IHierarchyObject> CDialog::GetContentObject(const std::string& className) const {
    std::shared_ptr<IProject> project = AsProjectInterface(GetProject());
    return project ? project->GetContentObject(className) : nullptr;
}

} // namespace Orvex
