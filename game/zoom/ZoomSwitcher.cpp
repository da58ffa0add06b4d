/*
 * Clicks, touches, used items and the bound "OpenZoom" all end in the virtual OpenTarget, which
 * hands the target content to OpenWithSource. The first three pass through CanOpen; "OpenZoom"
 * makes its own, looser checks on the target alone. The pop-up classes replace OpenTarget and keep
 * the rest of the path, adding a fade or a texture change around it. The target is held by a
 * reference that is locked at each use, so a missing content makes the switcher not ready instead
 * of failing. Update watches for an expired target, while the hover handlers drive the cursor
 * layer and the glimmer.
 */
#include "game/zoom/ZoomSwitcher.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"
#include "input/Cursor.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace ZoomSwitcherFile {
namespace {

constexpr const char* kThumbSuffix = "_thumb";
// The editor list of cursor type codes.
constexpr uint32_t kChoiceFieldFlag = 0x40;

} // namespace
} // namespace ZoomSwitcherFile

// The search runs from the end and the cut may lie inside the name, so text after the suffix
// survives: "clue_thumb.png" gives "clue.png", and "a_thumb_thumb" gives "a_thumb".
std::string WithoutThumbSuffix(const std::string& name) {
    const size_t at = name.rfind(ZoomSwitcherFile::kThumbSuffix);
    if (at == std::string::npos)
        return name;
    return name.substr(0, at) + name.substr(at + std::char_traits<char>::length(ZoomSwitcherFile::kThumbSuffix));
}

ORVEX_REGISTER_CLASS(CZoomSwitcher, 0) {
    using C = CZoomSwitcher;
    b.CurrentGroup("Logic");
    // The names "Conditions" and "OnCloseUp" are looked up again as strings by ConditionsHold and
    // by the FireEventActions calls, so a rename has to be made in both places.
    b.ConditionList("", "Conditions");
    b.Event("Events", "OnCloseUp");
    b.Field("Target", &C::m_target).Desc("Select the ZoomContent object which this switcher should open.");
    // Stored as bit 30 of m_customWord, the same bit that CPopupSwitcher::OnCreatedInHierarchy
    // sets for new objects.
    b.Flag("Turn off glimmering after visit", &C::m_customWord, C::kTurnOffGlimmeringBit);
    b.Method("UseOnObject", &C::UseOnObject);
    b.Method("OpenZoom", &C::OpenZoom);
}

ORVEX_REGISTER_CLASS(CPopupSwitcher, 0) {
    using C = CPopupSwitcher;
    b.CurrentGroup("Logic");
    b.Field("Hide Target", &C::m_hideTarget).Group("Zoom Params");
    b.Field("Start Rotation", &C::m_startRotation).Group("Zoom Params").Precision(2).Step(0.01f);
    b.Field("Start Width", &C::m_startWidth).Group("Zoom Params");
    b.Field("Start Height", &C::m_startHeight).Group("Zoom Params");
    b.Field("Use Custom Size", &C::m_useCustomSize).Group("Zoom Params");
    b.Field("Fade On Pick", &C::m_fadeOnPick);
    b.Field("Cursor", &C::m_cursor).Flags(ZoomSwitcherFile::kChoiceFieldFlag);
}

ORVEX_REGISTER_CLASS(CSGPopupSwitcher, 0) {
    b.Field("Popup Texture Name", &CSGPopupSwitcher::m_popupTextureName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds "
                "*.jpg *.jpeg *.png)")
        .Desc("Name of the image file to be used as a texture for this popUp.");
}

CZoomSwitcher::CZoomSwitcher() = default;
CZoomSwitcher::~CZoomSwitcher() = default;
CPopupSwitcher::CPopupSwitcher() = default;
CPopupSwitcher::~CPopupSwitcher() = default;
CSGPopupSwitcher::CSGPopupSwitcher() = default;
CSGPopupSwitcher::~CSGPopupSwitcher() = default;

// --- CZoomSwitcher ----------------------------------------------------------------------------

std::shared_ptr<CZoomContent> CZoomSwitcher::ResolveTarget() const { return m_target.lock(); }

bool CZoomSwitcher::ConditionsHold() { return EvaluateConditions("Conditions", true); }

bool CZoomSwitcher::IsReady() {
    if (!CGameObject::IsReady() || !ConditionsHold())
        return false;
    std::shared_ptr<CZoomContent> target = ResolveTarget();
    return target && !target->IsExpired();
}

// An open close-up blocks the switchers of the location behind it; IsCurrentOfOwner lets those
// that lie inside the open one still work.
bool CZoomSwitcher::CanOpen() {
    return ConditionsHold() && IsReady() && (!IZoomScene::IsZoomOpen() || IsCurrentOfOwner());
}

void CZoomSwitcher::OpenWithSource(const std::shared_ptr<CZoomContent>& target) {
    if (IsGlimmeringTurnedOffAfterVisit())
        SetGlimmering(false);
    // The switcher passes itself as the source. "OnCloseUp" fires after this call, so its actions
    // run when the opening has already been requested.
    target->Open(GetSelfObject());
    FireEventActions("OnCloseUp");
}

void CZoomSwitcher::OpenTarget() {
    std::shared_ptr<CZoomContent> target = ResolveTarget();
    if (!target || target->IsVisibleInHierarchy())
        return;
    OpenWithSource(target);
}

// Conditions and readiness are not asked here, so an action can open the target while a click
// would be refused. The visibility test is repeated because the pop-up override of OpenTarget has
// none; it also keeps a showing pop-up from fading its switcher.
void CZoomSwitcher::OpenZoom() {
    std::shared_ptr<CZoomContent> target = ResolveTarget();
    if (!target || target->IsExpired() || target->IsVisibleInHierarchy())
        return;
    OpenTarget();
}

void CZoomSwitcher::UseOnObject(std::shared_ptr<CHierarchyObject> item) {
    if (item && CanOpen())
        OpenTarget();
}

void CZoomSwitcher::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    if ((kind == CLICK_LEFT || kind == CLICK_TOUCH) && CanOpen())
        OpenTarget();
}

void CZoomSwitcher::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    // The cursor changes only for a switcher that is ready, but the glimmer is told of every
    // entry.
    if (IsReady())
        SetCursorOnLayer(kCursorLayer, GetCursorTypeName(GetCursorType()));
    m_glimmer.OnPointerEnter(*this);
}

void CZoomSwitcher::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    // Cleared without asking IsReady, since the switcher may have stopped being ready while
    // hovered and the cursor would otherwise stay on the layer.
    SetCursorOnLayer(kCursorLayer, std::string());
    m_glimmer.OnPointerLeave();
}

void CZoomSwitcher::Update(float timeStep) {
    CGameObject::Update(timeStep);
    // The base class's IsReady is asked on purpose: this class's own version is false for an
    // expired target, so the test below could never succeed with it.
    if (CGameObject::IsReady() && ConditionsHold()) {
        std::shared_ptr<CZoomContent> target = ResolveTarget();
        if (target && target->IsExpired())
            Deactivate();
    }
    m_glimmer.Update(*this, timeStep);
}

void CZoomSwitcher::PushColorToGfx() {
    CGameObject::PushColorToGfx();
    m_glimmer.RefreshColor(*this);
}

void CZoomSwitcher::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    // The glimmer follows the widget's size, so it is resized when either dimension is edited.
    if (name == "Width" || name == "Height")
        m_glimmer.Resize(*this);
}

void CZoomSwitcher::DetachFromHierarchy() {
    CGameObject::DetachFromHierarchy();
    m_target.Reset();
}

// --- CPopupSwitcher -----------------------------------------------------------------------------

void CPopupSwitcher::OpenTarget() {
    // Unlike the base version, this one opens the target even when it is already visible.
    if (std::shared_ptr<CZoomContent> target = ResolveTarget())
        OpenWithSource(target);
    if (m_fadeOnPick)
        FadeOutDefault();
}

// The end point and the size are written only when they apply; otherwise those members keep what
// the caller put in the record. The rotation is always marked as present, so a start rotation of 0
// counts as a real value.
bool CPopupSwitcher::FillZoomAnimationInfo(SZoomAnimationInfo& info) {
    if (std::shared_ptr<CWidget> hideTarget = m_hideTarget.lock()) {
        info.HasEndPoint = true;
        info.EndPoint = hideTarget->GetWorldPosition();
    }
    info.HideSource = false;
    info.ScaleFromSource = true;
    if (m_useCustomSize) {
        info.HasSize = true;
        info.Size = vec2{m_startWidth, m_startHeight};
    }
    info.HasRotation = true;
    info.Rotation = m_startRotation;
    info.ShowParticles = true;
    info.ScaleToSource = true;
    return true;
}

// Only the event is fired: the target does not open and the switcher does not fade.
void CPopupSwitcher::ProbeClick() {
    if (ResolveTarget())
        FireEventActions("OnCloseUp");
}

void CPopupSwitcher::OnCreatedInHierarchy(bool loadedFromFile) {
    CZoomSwitcher::OnCreatedInHierarchy(loadedFromFile);
    // Objects read from a file keep their saved flag; only newly made ones get this default.
    if (!loadedFromFile)
        m_customWord |= kTurnOffGlimmeringBit;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        RegisterMechanicsSound("Piece_of_Evidence_Finding");
}

// --- CSGPopupSwitcher -----------------------------------------------------------------------------

void CSGPopupSwitcher::OpenTarget() {
    // The texture is set before the base call, so that the content already has the right picture
    // when it opens.
    if (std::shared_ptr<CZoomContent> target = ResolveTarget())
        target->SetTexture(m_popupTextureName);
    CPopupSwitcher::OpenTarget();
}

void CSGPopupSwitcher::OnLoaded() {
    CPopupSwitcher::OnLoaded();
    // An authored name wins. Otherwise a switcher with the image "key_thumb" opens the picture
    // "key".
    if (m_popupTextureName.empty())
        m_popupTextureName = WithoutThumbSuffix(GetTextureName());
    CreateImage();
}

} // namespace Orvex
