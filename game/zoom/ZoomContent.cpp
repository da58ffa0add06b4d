/*
 * Opens a close-up content in its zoom scene, moves it between its home node and that scene, and
 * counts down its expiry. Open finds the scene, fills the animation record, hands the content over
 * and lets the scene show it; closing goes back through the scene, and only for its current
 * content. Pop-ups and mini zooms share this path and differ by exact class name in placement, in
 * coordinates and in where their close button is searched. The Shown flag outlives a closing, so
 * it tells a first opening from later ones.
 */
#include "game/zoom/ZoomContent.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/hiddenobject/IHOInventory.h"
#include "game/hints/IHintSystem.h"
#include "game/logic/LogicReferences.h"
#include "game/project/Project.h"
#include "game/zoom/ZoomScene.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Widget.h"
#include "scene/hierarchy/LoadHandDown.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cstring>
#include <string_view>

namespace Orvex {

namespace ZoomContentFile {
namespace {

// These are compared with an object's exact class name, so a class derived from one of them
// matches none and takes none of the special branches.
constexpr std::string_view kZoomContent = "CZoomContent";
constexpr std::string_view kPopUpContent = "CPopUpContent";
constexpr std::string_view kMiniZoomContent = "CMiniZoomContent";

// Where a content opened without a source starts: the middle of the screen.
constexpr vec2 kScreenMiddle{512.0f, 384.0f};

const std::string& ClassNameOf(const IHierarchyObject& object) { return object.GetTypeInfo()->GetName(); }

// Calls the hook on every logic object of the content's subtree, the content
// first; true when there was one.
template <class Hook>
bool TellLogicObjects(const std::shared_ptr<IHierarchyObject>& content, Hook hook) {
    bool told = false;
    // The walk covers nested objects at any depth, not just direct children.
    for (CHierarchyObjectIterator it(content); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (auto logic = SceneCast<CLogicObject>(object)) {
            hook(*logic);
            told = true;
        }
    return told;
}

// The first object of the subtree (the root first) that is a kind of the
// named class, as a 2D object.
std::shared_ptr<CHierarchyObject2D> FindFirstOfClass(const std::shared_ptr<IHierarchyObject>& root,
                                                     std::string_view className) {
    // The search ends at the first match: if that object is not a 2D object the result is empty,
    // and later matches are not tried.
    for (CHierarchyObjectIterator it(root); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if (IsOfClassNamed(object.get(), className))
            return SceneCast<CHierarchyObject2D>(object);
    return nullptr;
}

} // namespace
} // namespace ZoomContentFile

namespace ZCF = ZoomContentFile;

// True when the two ids differ and false when they are equal, so callers must read it as "not
// equal". The 20 bytes are compared as five 4-byte words: ids that differ only in their last word
// return true at offset 16.
bool CompareGuid(const LORQ_GUID& a, const LORQ_GUID& b) {
    static_assert(sizeof(LORQ_GUID) == 20);
    for (size_t offset = 0; offset < sizeof(LORQ_GUID); offset += 4) {
        uint32_t left = 0, right = 0;
        // Copying the bytes avoids reading the id through a pointer of another type, which its
        // alignment might not allow.
        std::memcpy(&left, reinterpret_cast<const char*>(&a) + offset, 4);
        std::memcpy(&right, reinterpret_cast<const char*>(&b) + offset, 4);
        if (left != right)
            return true;
    }
    return false;
}

ORVEX_REGISTER_CLASS(CZoomContent, 0) {
    using C = CZoomContent;
    b.CurrentGroup("Logic");
    b.Field("Content Node", &C::m_contentNode).Desc("The node where the content of a Zoom will be displayed.");
    b.Field("Expired Counter", &C::m_expiredCounter)
        .Desc("When this value reaches 0, the Zoom will be closed and deactivated automatically. This value can be "
              "decremented using actions.");
    b.Field("Shared", &C::m_shared)
        .Desc("Select this flag to indicate that this ZoomContent is shared among different locations.");
    b.Field("Position Offset", &C::m_positionOffset)
        .Desc("An offset applied to default Zoom position for this ZoomContent object.");
    b.Flag("Shown", &C::m_customWord, C::kShownBit);
    b.Event("Events", "OnExpired");
    b.Event("Events", "OnShow");
    b.Event("Events", "OnFirstShow");
    b.Event("Events", "OnHiding");
    b.Event("Events", "OnHide");
    b.Method("DecExpiredCounter", &C::DecExpiredCounter);
    b.Trigger<void()>("AfterShow");
    b.Trigger<void()>("OnHiding");
}

ORVEX_REGISTER_CLASS(CPopUpContent, 0) {}

ORVEX_REGISTER_CLASS(CMiniZoomContent, 0) {}

// A new content has not been shown yet, so its first opening will run "OnFirstShow".
CZoomContent::CZoomContent() { m_customWord &= ~kShownBit; }

CZoomContent::~CZoomContent() = default;

CPopUpContent::CPopUpContent() {
    // Open plays the first name and PlayCloseSound the second.
    m_openSound = "Pop-Up_in_Generic";
    m_closeSound = "Pop-Up_out_Generic";
}

CPopUpContent::~CPopUpContent() = default;

CMiniZoomContent::CMiniZoomContent() = default;

CMiniZoomContent::~CMiniZoomContent() = default;

std::shared_ptr<CZoomScene> CZoomContent::FindZoomScene() const {
    // Starts at the parent and goes up to the root. Only the exact class counts, so an ancestor of
    // a class derived from the zoom scene is passed over.
    for (std::shared_ptr<IHierarchyObject> up = GetParent(); up; up = up->GetParent())
        if (ZCF::ClassNameOf(*up) == "CZoomScene")
            return SceneCast<CZoomScene>(up);
    return nullptr;
}

// --- opening ------------------------------------------------------------------------------------

void CZoomContent::Open(const std::shared_ptr<IHierarchyObject>& sourceObject) {
    // Everything below needs a shared pointer to this object; without one nothing is opened.
    std::shared_ptr<CZoomContent> self = std::static_pointer_cast<CZoomContent>(GetSelfObject());
    if (!self)
        return;
    std::shared_ptr<CZoomScene> scene = FindZoomScene();
    // Reached only while the content has no zoom scene above it. Once attached, later openings
    // find the scene through the parents until ReturnHome moves it away.
    if (!scene && m_shared) {
        // A content shared among locations opens in the current location's
        // zoom scene.
        std::shared_ptr<CProject> project = GetProject();
        const std::shared_ptr<CHierarchy>& current = project ? project->GetCurrentHierarchy() : nullptr;
        if (current)
            for (const std::shared_ptr<IHierarchyObject>& object :
                 current->CollectObjectsOfType(CZoomScene::GetStaticTypeInfo()))
                if ((scene = SceneCast<CZoomScene>(object)))
                    break;
        if (scene) {
            // Hidden before it moves, because a content still visible at the check below would be
            // taken for one already open.
            if (std::shared_ptr<IProperty> visible = FindProperty("Visible", std::string()))
                visible->SetBool(false);
            AttachToScene(scene);
        }
    }
    // An expired content stays shut, and opening one that already shows does nothing, so its
    // events and sound are not repeated.
    if (IsExpired() || IsVisibleInHierarchy())
        return;

    std::shared_ptr<CWidget> source = SceneCast<CWidget>(sourceObject);
    // The offset is brought into world space to match the source's world position. With a source
    // at (300, 200) and an offset of (10, -20) the animation starts at (310, 180); without a
    // source the offset is not used.
    const vec2 offset = scene ? scene->LocalToWorld(m_positionOffset, false) : m_positionOffset;
    m_animation.Source = source;
    if (source) {
        const vec2 at = source->GetWorldPosition();
        m_animation.StartPoint = vec2{at.x + offset.x, at.y + offset.y};
    } else {
        m_animation.StartPoint = ZCF::kScreenMiddle;
    }
    // The record is a member and survives from one opening to the next, so these values are reset
    // before the two hooks fill it; otherwise an end point given by an earlier source would still
    // apply.
    m_animation.HasEndPoint = false;
    m_animation.EndPoint = vec2{0.0f, 0.0f};
    m_animation.HasSize = false;
    m_animation.ScaleToSource = false;
    m_animation.HasRotation = false;
    m_animation.Rotation = 0.0f;
    m_animation.HideSource = false;
    m_animation.ShowSource = false;
    m_animation.ShowParticles = false;
    m_animation.ContainsHOInstance = false;
    FillZoomAnimationInfo(m_animation);
    // The source comes second, so its values win over those of the content.
    if (source)
        source->FillZoomAnimationInfo(m_animation);
    // Without a scene there is nothing to show the content in. The record has been filled by now,
    // but no event runs and no sound plays.
    if (!scene)
        return;

    // The class is read once here and decides both the pop-up case and the coordinates below.
    const std::string& className = ZCF::ClassNameOf(*this);
    if (std::shared_ptr<CZoomContent> current = scene->GetCurrentContent();
        current && className == ZCF::kPopUpContent && ZCF::ClassNameOf(*current) == className) {
        // A pop-up over a pop-up: the open one closes, this one stays shut.
        scene->Hide();
        return;
    }
    // The points so far are in world space and are turned into the scene's own. A mini zoom is
    // converted only when the scene has a first position key for it; otherwise its points stay as
    // they are.
    if (className != ZCF::kMiniZoomContent || scene->GetPositionFirstKey(self)) {
        m_animation.StartPoint = scene->WorldToLocal(m_animation.StartPoint, false);
        m_animation.EndPoint = scene->WorldToLocal(m_animation.EndPoint, false);
    }
    // The content must be current before Show, and the hidden-object mark is written between the
    // two so that the record is complete when the scene shows it.
    scene->SetContent(self);
    bool holdsInstance = false;
    for (CHierarchyObjectIterator it(self); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance())
        if ((holdsInstance = IsOfClassNamed(object.get(), "CHOInstance")))
            break;
    m_animation.ContainsHOInstance = holdsInstance;
    scene->Show();
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
    FireEventActions("OnShow");
    // "OnShow" runs at each opening, "OnFirstShow" only while the flag is still clear. The flag is
    // set before the actions run, so an action that asks whether the content was shown gets true.
    if (!IsShown()) {
        if (std::shared_ptr<IProperty> shown = FindProperty("Shown", std::string()))
            shown->SetBool(true);
        else
            m_customWord |= kShownBit;
        FireEventActions("OnFirstShow");
    }
    // Comes last, so an opening that was refused on the way stays silent.
    PlayMechanicsSound(m_openSound);
}

void CZoomContent::Show() { Open(nullptr); }

void CZoomContent::Hide() {
    std::shared_ptr<CZoomScene> scene = FindZoomScene();
    // A content that is not the current one must not close whatever else the scene is showing.
    if (scene && scene->GetCurrentContent() == GetSelfObject())
        scene->Hide();
}

// --- what the scene calls -----------------------------------------------------------------------------

bool CZoomContent::ActivateLogicObjects() {
    // The content is itself a logic object, so its own hook runs first, followed by those below
    // it.
    return ZCF::TellLogicObjects(GetSelfObject(), [](CLogicObject& logic) { logic.OnZoomOpened(); });
}

bool CZoomContent::DeactivateLogicObjects() {
    return ZCF::TellLogicObjects(GetSelfObject(), [](CLogicObject& logic) { logic.OnZoomClosed(); });
}

void CZoomContent::PrepareClose() {
    // The inventory's effects are completed before the close goes on; with no active inventory
    // there is nothing to do.
    if (std::shared_ptr<IHOInventory> inventory = IHOInventory::GetActive())
        inventory->CompleteEffects();
}

void CZoomContent::PlayCloseSound() { PlayMechanicsSound(m_closeSound); }

void CZoomContent::AttachToScene(const std::shared_ptr<CZoomScene>& scene) {
    // The home is recorded only when none resolves. Otherwise a second attach would record the
    // scene's node as home, and ReturnHome could no longer bring the content back.
    if (!m_contentNode.lock())
        m_contentNode = GetParent();
    m_customWord &= ~kVisibleBit;
    SLoadHandDown::Forget();
    std::shared_ptr<IHierarchyObject> node = scene ? scene->GetContentNodeFor(ZCF::ClassNameOf(*this)) : nullptr;
    // With no node for this class the content stays under its present parent, but it is already
    // hidden and its home recorded.
    if (!node)
        return;
    MoveToParent(node, false);
    const std::string& className = ZCF::ClassNameOf(*this);
    if (className == ZCF::kPopUpContent || className == ZCF::kMiniZoomContent) {
        // Pop-ups and mini zooms sit at the origin of their node, so the node alone decides where
        // they appear.
        SetPosition(vec2{0.0f, 0.0f});
    } else if (className == ZCF::kZoomContent && scene->m_allowCustomSizeZooms) {
        const vec2& size = scene->m_defaultZoomSize;
        // Centres a content of its own size in the default area: in an area of 800 by 600, one of
        // 600 by 400 moves by (100, 100), and one wider than the area moves left. The scene cannot
        // be null here, since the node came from it.
        MoveBy(vec2{(size.x - GetWidth()) * 0.5f, (size.y - GetHeight()) * 0.5f});
    }
}

void CZoomContent::ReturnHome() {
    // A home that does not resolve leaves the content where it is.
    if (std::shared_ptr<IHierarchyObject> home = m_contentNode.lock())
        MoveToParent(home, false);
    // Forgotten in either case, so the next AttachToScene records the parent the content has then.
    m_contentNode.Reset();
}

// --- expiry --------------------------------------------------------------------------------------------

void CZoomContent::DecExpiredCounter() {
    // Zero means already expired, and a negative counter means the content does not expire by
    // counting.
    if (m_expiredCounter < 1)
        return;
    --m_expiredCounter;
    // A counter of 3 only goes down on the first two calls; the third brings it to 0 and goes on.
    if (m_expiredCounter != 0)
        return;
    // The counter is already 0 here, so an "OnExpired" action that tries to open this content
    // again is turned away by Open.
    Hide();
    FireEventActions("OnExpired");
}

void CZoomContent::ProbeExpiry() {
    // 1 is the value from which the next decrement would expire the content. The counter itself is
    // left alone.
    if (m_expiredCounter == 1)
        FireEventActions("OnExpired");
}

// --- close button ------------------------------------------------------------------------------------

std::shared_ptr<IHierarchyObject> CZoomContent::GetCloseButtonRoot() {
    // Asks the active scene, not the one above this content, since the button belongs to the frame
    // drawn around an ordinary zoom.
    std::shared_ptr<CZoomScene> scene = CZoomScene::GetActiveScene();
    return scene ? scene->GetContentFrame() : nullptr;
}

// A pop-up carries its close button inside its own subtree.
std::shared_ptr<IHierarchyObject> CPopUpContent::GetCloseButtonRoot() { return GetSelfObject(); }

std::shared_ptr<IHierarchyObject> CMiniZoomContent::GetCloseButtonRoot() {
    std::shared_ptr<CZoomScene> scene = CZoomScene::GetActiveScene();
    std::shared_ptr<IHierarchyObject> node = scene ? scene->GetMiniZoomNode() : nullptr;
    // One level above the mini zoom node, so the search also reaches objects placed beside that
    // node.
    return node ? node->GetParent() : nullptr;
}

std::shared_ptr<CHierarchyObject2D> CZoomContent::GetCloseButton() {
    std::shared_ptr<IHierarchyObject> root = GetCloseButtonRoot();
    if (!root)
        return nullptr;
    // An image button is preferred even if a plain button comes earlier in the tree; the second
    // search runs only when the first finds nothing.
    if (std::shared_ptr<CHierarchyObject2D> button = ZCF::FindFirstOfClass(root, "CImageButton"))
        return button;
    return ZCF::FindFirstOfClass(root, "CButton");
}

// --- creation, graphics ----------------------------------------------------------------------------------

void CZoomContent::OnCreatedInHierarchy(bool loadedFromFile) {
    CLogicObject::OnCreatedInHierarchy(loadedFromFile);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The sounds are registered only in an editor hierarchy; elsewhere creation ends with the
    // base's work.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    for (const char* sound : {"Zoom_in", "Zoom_out", "Pop-Up_in_Generic", "Pop-Up_out_Generic"})
        RegisterMechanicsSound(sound);
}

void CPopUpContent::AttachGfxItems() {
    for (const std::shared_ptr<IGfxObject2D>& item : GetGfxItems())
        if (item && !item->IsAttached())
            item->Attach();
}

void CPopUpContent::OnHierarchyActivated() {
    // A pop-up still hidden at activation is left for UpdateGfxVisibility, which attaches its
    // items once it shows.
    if (IsVisibleInHierarchy())
        AttachGfxItems();
}

void CPopUpContent::UpdateGfxVisibility() {
    CZoomContent::UpdateGfxVisibility();
    // A pop-up borrowed from another hierarchy attaches its drawables once it
    // shows in an active one.
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Both conditions are needed: a visible pop-up in an inactive hierarchy waits for
    // OnHierarchyActivated.
    if (IsVisibleInHierarchy() && hierarchy && hierarchy->IsActive())
        AttachGfxItems();
}

} // namespace Orvex
