/*
 * Opens and closes the close-ups of one zoom scene. SetContent makes a content current, Show
 * writes its animation keys and fires the opening triggers, and the After methods, registered by
 * name, end the step; Hide and AfterHide do the reverse and uncover what lay beneath.
 * m_currentContent is the content being handled, and m_inTransition makes Hide ignore calls while
 * a step is running. A plain close-up covered by another moves through the Show Next Node to the
 * Prev Content Node and comes back the same way, while pop-ups and mini zooms leave what they
 * cover in place.
 */
#include "game/zoom/ZoomScene.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/hints/IHintSystem.h"
#include "game/inventory/IInventory.h"
#include "game/logic/LogicReferences.h"
#include "game/zoom/ZoomContent.h"
#include "gui/widgets/Frame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Key.h"

#include <algorithm>
#include <string_view>

namespace Orvex {

namespace ZoomSceneFile {
namespace {

constexpr std::string_view kZoomContent = "CZoomContent";
constexpr std::string_view kPopUpContent = "CPopUpContent";
constexpr std::string_view kMiniZoomContent = "CMiniZoomContent";
constexpr std::string_view kZoomScene = "CZoomScene";

// Compares the class name itself, because CPopUpContent and CMiniZoomContent derive from
// CZoomContent and a cast would take them for plain close-ups. An empty pointer matches nothing.
bool IsExactly(const std::shared_ptr<IHierarchyObject>& object, std::string_view className) {
    return object && object->GetTypeInfo()->GetName() == className;
}

// Sets a bool property of the object by name (empty group), with the
// object's usual reaction to the change.
void SetFlag(const std::shared_ptr<IHierarchyObject>& object, const char* name, bool value) {
    if (!object)
        return;
    // An object without the property is skipped silently, as is an empty object, so callers pass
    // unresolved nodes and parents without checking them first.
    if (std::shared_ptr<IProperty> property = object->FindProperty(name, std::string()))
        property->SetBool(value);
}

std::shared_ptr<IHierarchyObject> ParentOf(const std::shared_ptr<IHierarchyObject>& object) {
    return object ? object->GetParent() : nullptr;
}

// A key that is not assigned in the scene is skipped, so each animation key is optional.
void WriteKey(const std::shared_ptr<CKeyVec2>& key, const vec2& value) {
    if (!key)
        return;
    if (std::shared_ptr<IProperty> property = key->FindProperty("Position", std::string()))
        property->SetVec2(value);
}

void WriteKey(const std::shared_ptr<CKeyFloat>& key, float value) {
    if (!key)
        return;
    if (std::shared_ptr<IProperty> property = key->FindProperty("Position", std::string()))
        property->SetFloat(value);
}

// The first object of the node's subtree (the node first) that is a kind of
// T and visible in its hierarchy.
template <class T>
std::shared_ptr<T> FindVisibleUnder(const std::shared_ptr<IHierarchyObject>& node) {
    if (!node)
        return nullptr;
    for (CHierarchyObjectIterator it(node); std::shared_ptr<IHierarchyObject> object = it.Current(); it.Advance()) {
        std::shared_ptr<T> found = SceneCast<T>(object);
        if (found && found->IsVisibleInHierarchy())
            return found;
    }
    return nullptr;
}

// A scale that takes the source's size (or the record's) to the content's:
// (s.x * w / content width, s.y * h / content height). A content of zero
// width or height gives (0, 0) rather than an infinite scale.
vec2 ScaleTowards(const std::shared_ptr<CWidget>& source, const vec2& size, const CZoomContent& content) {
    // For example, a source of scale 1 and size 100 x 50 with a content of 400 x 200 gives (0.25,
    // 0.25): the content drawn at that scale covers just the source. Without a source the result
    // is (0, 0) too, even when a size is given.
    const float width = content.GetWidth();
    const float height = content.GetHeight();
    if (!source || width == 0.0f || height == 0.0f)
        return vec2{0.0f, 0.0f};
    const vec2 scale = source->GetScale();
    return vec2{scale.x * size.x / width, scale.y * size.y / height};
}

} // namespace
} // namespace ZoomSceneFile

namespace ZSF = ZoomSceneFile;

ORVEX_REGISTER_CLASS(CZoomScene, 0) {
    using C = CZoomScene;
    b.CurrentGroup("Zoom");
    b.Field("Content Node", &C::m_contentNode).Desc("The node where the content of a Zoom will be displayed.");
    b.Field("Prev Content Node", &C::m_prevContentNode)
        .Desc("The node where the previous content of a Zoom will be displayed.");
    b.Field("Show Next Node", &C::m_showNextNode).Desc("The node where the next content of a Zoom will be displayed.");
    b.Field("MiniZoom Node", &C::m_miniZoomNode).Desc("The node where the contents of a Minizoom will be displayed.");
    b.Field("PopUp Node", &C::m_popUpNode).Desc("The node where the contents of a PopUp will be displayed.");
    b.Field("PopUp Particle Node", &C::m_popUpParticleNode)
        .Desc("The node where the Particle FX od a PopUp will be displayed.");
    b.Field("Anim Group", &C::m_animGroup)
        .Desc("The node which scale will be restored to identity after hiding a zoom");
    // The position keys have the same names for all three kinds of content; only the group, the
    // first argument, tells them apart.
    const char* zoomKeys = "Keys that are changed in zooms - only position";
    b.Field("Zoom", "Position First Key", &C::m_zoomPositionFirstKey).Desc(zoomKeys);
    b.Field("Zoom", "Position Last Key", &C::m_zoomPositionLastKey).Desc(zoomKeys);
    const char* popUpKeys = "Keys that are changed in PopUps: position, scale, rotation";
    b.Field("PopUp", "Scale First Key", &C::m_popUpScaleFirstKey).Desc(popUpKeys);
    b.Field("PopUp", "Scale Last Key", &C::m_popUpScaleLastKey).Desc(popUpKeys);
    b.Field("PopUp", "Position First Key", &C::m_popUpPositionFirstKey).Desc(popUpKeys);
    b.Field("PopUp", "Position Last Key", &C::m_popUpPositionLastKey).Desc(popUpKeys);
    b.Field("PopUp", "Rotation First Key", &C::m_popUpRotationFirstKey).Desc(popUpKeys);
    b.Field("PopUp", "Rotation Last Key", &C::m_popUpRotationLastKey).Desc(popUpKeys);
    const char* miniKeys = "Keys that are changed in Minizooms - only position";
    b.Field("MiniZooms", "Position First Key", &C::m_miniZoomPositionFirstKey).Desc(miniKeys);
    b.Field("MiniZooms", "Position Last Key", &C::m_miniZoomPositionLastKey).Desc(miniKeys);
    b.Field("HideAllOnLeave", &C::m_hideAllOnLeave)
        .Desc("Select this flag to force closing the Zoom when location is switched");
    b.Field("Frame", &C::m_frame).Desc("Select an object used as a frame for the zoom.");
    b.Field("MiniHOFrame", &C::m_miniHOFrame).Desc("Select an object used as a frame for the Mini HO.");
    b.Field("Default PopUp Rotation", &C::m_defaultPopUpRotation)
        .Desc("Default final rotation value for PopUp closing animation.")
        .Precision(2)
        .Step(0.01f)
        .Flags(2);
    b.Field("Use Default PopUp Rotation", &C::m_useDefaultPopUpRotation)
        .Desc("Select this field to use default PopUp rotation.");
    b.Field("Was Visible", &C::m_wasVisible);
    b.Field("Allow Custom Size Zooms", &C::m_allowCustomSizeZooms);
    b.Field("Default Zoom Size", &C::m_defaultZoomSize);

    for (const char* trigger : {"OnShowNext", "OnShowPrev", "OnShowFirst", "OnHideLast", "OnShowPopUp", "OnHidePopUp",
                                "OnShowNextPopUp", "OnHideNextPopUp", "OnShowPopUpOverMiniZoom",
                                "OnHidePopUpOverMiniZoom", "OnShowPopUpOnlyOverMiniZoom", "OnHidePopUpOnlyOverMiniZoom",
                                "OnShowMiniZoom", "OnHideMiniZoom", "OnShowMiniZoomOver", "OnHideMiniZoomOver"})
        b.Trigger<void()>(trigger);

    // The four After methods are the ends of the opening and closing animations, meant to be
    // called by name since nothing in this file calls them. Until one of them runs, m_inTransition
    // stays set and Hide does nothing.
    b.Method("AfterShow", &C::AfterShow);
    b.Method("AfterHide", &C::AfterHide);
    b.Method("AfterShowNext", &C::AfterShowNext);
    b.Method("AfterShowPrev", &C::AfterShowPrev);
    b.Method("HideExpired", &C::HideExpired);
}

CZoomScene::CZoomScene() = default;

CZoomScene::~CZoomScene() = default;

// Empty when there is no active scene or when it is another implementation of IZoomScene.
std::shared_ptr<CZoomScene> CZoomScene::GetActiveScene() {
    return std::dynamic_pointer_cast<CZoomScene>(IZoomScene::GetActive());
}

// --- queries -----------------------------------------------------------------------------------

bool CZoomScene::IsContentOpen() const { return m_currentContent && m_currentContent->IsReady(); }

// A current content counts as open only while it is ready, which for a zoom content means visible
// in its hierarchy.
std::shared_ptr<IHierarchyObject> CZoomScene::GetCurrentOpenContent() const {
    return IsContentOpen() ? m_currentContent : nullptr;
}

// Takes the exact class name. Any other name gives an empty pointer, which SetFlag then ignores.
std::shared_ptr<IHierarchyObject> CZoomScene::GetContentNodeFor(const std::string& className) const {
    if (className == ZSF::kZoomContent)
        return m_contentNode.lock();
    if (className == ZSF::kPopUpContent)
        return m_popUpNode.lock();
    if (className == ZSF::kMiniZoomContent)
        return m_miniZoomNode.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetPositionFirstKey(const std::shared_ptr<CZoomContent>& content) const {
    if (ZSF::IsExactly(content, ZSF::kZoomContent))
        return m_zoomPositionFirstKey.lock();
    if (ZSF::IsExactly(content, ZSF::kPopUpContent))
        return m_popUpPositionFirstKey.lock();
    if (ZSF::IsExactly(content, ZSF::kMiniZoomContent))
        return m_miniZoomPositionFirstKey.lock();
    return nullptr;
}

std::shared_ptr<CKeyVec2> CZoomScene::GetPositionLastKey(const std::shared_ptr<CZoomContent>& content) const {
    if (ZSF::IsExactly(content, ZSF::kZoomContent))
        return m_zoomPositionLastKey.lock();
    if (ZSF::IsExactly(content, ZSF::kPopUpContent))
        return m_popUpPositionLastKey.lock();
    if (ZSF::IsExactly(content, ZSF::kMiniZoomContent))
        return m_miniZoomPositionLastKey.lock();
    return nullptr;
}

std::shared_ptr<IHierarchyObject> CZoomScene::GetMiniZoomNode() const { return m_miniZoomNode.lock(); }

// The frame follows the current content's animation record, the same flag by which ShowFrames
// picks the frame to show.
std::shared_ptr<CWidget> CZoomScene::GetContentFrame() const {
    if (!m_currentContent)
        return nullptr;
    return m_currentContent->GetAnimationInfo().ContainsHOInstance ? m_miniHOFrame.lock() : m_frame.lock();
}

// Looks under the Content Node only, so covered close-ups waiting under the Show Next or Prev
// Content Node are not found. Show, Hide and AfterHide rely on this to learn what is visible
// beneath a pop-up or mini zoom.
std::shared_ptr<CZoomContent> CZoomScene::FindVisibleZoomContent() const {
    return ZSF::FindVisibleUnder<CZoomContent>(m_contentNode.lock());
}

std::shared_ptr<CZoomContent> CZoomScene::FindVisibleMiniZoom() const {
    return ZSF::FindVisibleUnder<CMiniZoomContent>(m_miniZoomNode.lock());
}

// --- opening ---------------------------------------------------------------------------------------

void CZoomScene::SetContent(const std::shared_ptr<CZoomContent>& content) {
    if (!content)
        return;
    const bool plain = ZSF::IsExactly(content, ZSF::kZoomContent);
    // Whatever is open stops taking part while the new content lies over it; AfterHide enables its
    // node again once it is uncovered.
    if (m_currentContent)
        ZSF::SetFlag(m_currentContent->GetParent(), "Enabled", false);
    // When the old and the new content both belong to the Content Node, the step above has just
    // disabled the node the new one needs, so this must come second.
    std::shared_ptr<IHierarchyObject> contentNode = m_contentNode.lock();
    if (plain && contentNode)
        ZSF::SetFlag(contentNode, "Enabled", true);
    std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    if (m_currentContent && showNext && plain) {
        // The content shown so far makes way for the next one.
        m_currentContent->MoveToParent(showNext, false);
        ZSF::SetFlag(showNext->GetParent(), "Visible", true);
        m_currentContent = content;
        return;
    }
    // A pop-up or mini zoom becomes current without moving the content it covers, which AfterHide
    // later finds again by its visibility. A plain content gets this far only when nothing is
    // current or there is no Show Next Node; in the latter case the current content stays.
    if (ZSF::IsExactly(content, ZSF::kPopUpContent) || ZSF::IsExactly(content, ZSF::kMiniZoomContent) ||
        !m_currentContent)
        m_currentContent = content;
}

void CZoomScene::Show() {
    std::shared_ptr<CZoomContent> content = m_currentContent;
    if (!content)
        return;
    // The content and the scene are visible but disabled for the length of the opening; AfterShow
    // enables both. The content has to be visible already here, because the search for the first
    // close-up below compares its result with it.
    ZSF::SetFlag(content, "Visible", true);
    ZSF::SetFlag(content, "Enabled", false);
    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    ZSF::SetFlag(self, "Visible", true);
    ZSF::SetFlag(self, "Enabled", false);
    m_wasVisible = true;

    // This is a copy, so a change made to the content's record by the calls below does not alter
    // the opening in progress.
    const SZoomAnimationInfo info = content->GetAnimationInfo();
    if (info.HideSource)
        if (std::shared_ptr<CWidget> source = info.Source.lock())
            source->Hide();
    ShowFrames(info.ContainsHOInstance);
    const bool plain = ZSF::IsExactly(content, ZSF::kZoomContent);
    if (plain) {
        ZSF::SetFlag(ZSF::ParentOf(m_contentNode.lock()), "Visible", true);
        ZSF::SetFlag(ZSF::ParentOf(m_popUpNode.lock()), "Visible", false);
    }
    content->ActivateLogicObjects();
    // The keys are written before any trigger fires, so an animation started by a trigger reads
    // the positions of this opening and not those of the last one.
    WriteOpeningKeys(content, info);
    m_inTransition = true;

    bool first = false;
    std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    // One child here means that SetContent has just put the covered close-up under this node;
    // AfterShowNext empties it again.
    if (showNext && showNext->GetChildCount() == 1) {
        FireTrigger("OnShowNext");
    } else {
        std::shared_ptr<CZoomContent> shown = FindVisibleZoomContent();
        if (!shown)
            shown = FindVisibleMiniZoom();
        // The opening is the first when nothing else is visible. A plain or mini zoom content may
        // find itself, having been made visible above, and that still counts as first. A pop-up
        // lies under neither searched node, so for it the result is empty or a close-up beneath.
        if (!shown || shown == content) {
            FireTrigger("OnShowFirst");
            first = true;
        }
    }

    if (plain) {
        FireTrigger("OnShow");
    } else if (ZSF::IsExactly(content, ZSF::kPopUpContent)) {
        FireTrigger("OnShowPopUp");
        // The extra trigger tells what the pop-up covers: a mini zoom with a plain close-up below
        // it, a mini zoom alone, or, when no mini zoom is visible and this is not the first
        // opening, something else. A pop-up over a plain close-up thus fires OnShowPopUp and then
        // OnShowNextPopUp.
        if (FindVisibleMiniZoom())
            FireTrigger(FindVisibleZoomContent() ? "OnShowPopUpOverMiniZoom" : "OnShowPopUpOnlyOverMiniZoom");
        else if (!first)
            FireTrigger("OnShowNextPopUp");
        ZSF::SetFlag(ZSF::ParentOf(m_popUpNode.lock()), "Visible", true);
        ZSF::SetFlag(m_popUpParticleNode.lock(), "Visible", info.ShowParticles);
    } else if (ZSF::IsExactly(content, ZSF::kMiniZoomContent)) {
        auto holder = SceneCast<CHierarchyObject2D>(ZSF::ParentOf(m_miniZoomNode.lock()));
        // Without a first position key no animation can carry the start point, so the holder
        // itself is moved there by the difference: from x 100 to a start point of x 250 it moves
        // by 150.
        if (holder && !GetPositionFirstKey(content))
            holder->MoveByWorld(vec2{info.StartPoint.x - holder->GetWorldPosition().x,
                                     info.StartPoint.y - holder->GetWorldPosition().y});
        FireTrigger("OnShowMiniZoom");
        if (!first)
            FireTrigger("OnShowMiniZoomOver");
        ZSF::SetFlag(holder, "Visible", true);
    }
}

// Position keys are written for all three kinds of content, rotation and scale keys for pop-ups
// only.
void CZoomScene::WriteOpeningKeys(const std::shared_ptr<CZoomContent>& content, const SZoomAnimationInfo& info) {
    ZSF::WriteKey(GetPositionFirstKey(content), info.StartPoint);
    ZSF::WriteKey(GetPositionLastKey(content), info.EndPoint);
    if (!ZSF::IsExactly(content, ZSF::kPopUpContent))
        return;
    const float rotation = info.HasRotation ? info.Rotation : 0.0f;
    ZSF::WriteKey(m_popUpRotationFirstKey.lock(), rotation);
    // The last rotation equals the first unless the scene's default is in use. With the default
    // on, a record without a rotation still ends at 0, not at the default.
    float lastRotation = rotation;
    if (m_useDefaultPopUpRotation)
        lastRotation = info.HasRotation ? m_defaultPopUpRotation : 0.0f;
    ZSF::WriteKey(m_popUpRotationLastKey.lock(), lastRotation);

    std::shared_ptr<CWidget> source = info.Source.lock();
    // The record's own size wins; otherwise the source's is used. Without a source the size hardly
    // matters, since ScaleTowards then gives (0, 0).
    const vec2 size = info.HasSize || !source ? info.Size : vec2{source->GetWidth(), source->GetHeight()};
    const vec2 none{0.0f, 0.0f};
    ZSF::WriteKey(m_popUpScaleFirstKey.lock(), info.ScaleFromSource ? ZSF::ScaleTowards(source, size, *content) : none);
    ZSF::WriteKey(m_popUpScaleLastKey.lock(), info.ScaleToSource ? ZSF::ScaleTowards(source, size, *content) : none);
}

void CZoomScene::ShowFrames(bool containsHOInstance) {
    std::shared_ptr<CWidget> frame = m_frame.lock();
    std::shared_ptr<CWidget> miniHOFrame = m_miniHOFrame.lock();
    std::shared_ptr<CFrame> decorator;
    // With custom sizes allowed, the frame to resize is the Frame object itself or, when that is
    // not a CFrame, its first child.
    if (m_allowCustomSizeZooms && frame) {
        decorator = SceneCast<CFrame>(frame);
        if (!decorator && frame->GetChildCount() > 0)
            decorator = SceneCast<CFrame>(frame->GetChild(0));
    }
    // Pop-ups and mini zooms leave both frames as they are, so a plain close-up beneath them keeps
    // its frame.
    if (!ZSF::IsExactly(m_currentContent, ZSF::kZoomContent))
        return;
    ZSF::SetFlag(frame, "Visible", !containsHOInstance);
    ZSF::SetFlag(miniHOFrame, "Visible", containsHOInstance);
    if (decorator) {
        // The margin is added on both sides: a content 400 wide with a margin of 10 gets a frame
        // 420 wide. A negative margin cannot take the size below 0.
        const vec2& margin = decorator->GetMargin();
        decorator->SetWidth(std::max(0.0f, m_currentContent->GetWidth() + 2.0f * margin.x));
        decorator->SetHeight(std::max(0.0f, m_currentContent->GetHeight() + 2.0f * margin.y));
    }
}

// Ends an opening: undoes the disabling done by Show and SetContent, so the scene, the content and
// its node accept input again, and only then tells the content.
void CZoomScene::AfterShow() {
    m_inTransition = false;
    ZSF::SetFlag(GetSelfObject(), "Enabled", true);
    std::shared_ptr<CZoomContent> content = m_currentContent;
    if (!content)
        return;
    ZSF::SetFlag(content, "Enabled", true);
    ZSF::SetFlag(GetContentNodeFor(content->GetTypeInfo()->GetName()), "Enabled", true);
    content->FireTrigger("AfterShow");
}

void CZoomScene::AfterShowNext() {
    std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    std::shared_ptr<IHierarchyObject> previous = m_prevContentNode.lock();
    // The covered close-up moves on to the Prev Content Node, from which Hide takes the last child
    // back. This leaves the Show Next Node empty, as the check for one child in the next Show and
    // AfterHide needs.
    if (showNext && showNext->GetChildCount() == 1 && previous) {
        if (std::shared_ptr<IHierarchyObject> before = showNext->GetChild(0))
            before->MoveToParent(previous, false);
        ZSF::SetFlag(showNext->GetParent(), "Visible", false);
        ZSF::SetFlag(previous->GetParent(), "Visible", true);
    }
    m_inTransition = false;
}

void CZoomScene::AfterShowPrev() { m_inTransition = false; }

// --- closing ----------------------------------------------------------------------------------------

void CZoomScene::Hide() {
    std::shared_ptr<CZoomContent> content = m_currentContent;
    // Refused while an opening or closing is still running, so a second call cannot fire the
    // closing triggers twice or take another content back from the Prev Content Node.
    if (m_inTransition || !content)
        return;
    m_inTransition = true;
    content->PrepareClose();
    ZSF::SetFlag(GetSelfObject(), "Enabled", false);
    content->FireTrigger("OnHiding");
    content->PlayCloseSound();
    ZSF::SetFlag(content, "Enabled", false);
    content->FireEventActions("OnHiding");

    // Written before the scene's own closing triggers, so that an animation they start ends at the
    // right place.
    WriteClosingKeys(content, content->GetAnimationInfo());

    const bool plain = ZSF::IsExactly(content, ZSF::kZoomContent);
    // The closing content is still visible at this point, AfterHide hides it later. A mini zoom
    // therefore finds itself here, which is why it has its own test for being the last one further
    // down.
    const bool otherVisible = !plain && (FindVisibleMiniZoom() || FindVisibleZoomContent());
    std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    std::shared_ptr<IHierarchyObject> previous = m_prevContentNode.lock();
    bool last = false;
    // With close-ups A, B and C opened in turn, the Prev Content Node holds A and B. Closing C
    // moves B to the Show Next Node, and A keeps the Prev Content Node's parent visible. AfterHide
    // later puts B back under the Content Node.
    if (showNext && previous && previous->GetChildCount() > 0 && !otherVisible) {
        // The content shown before this one comes back.
        if (std::shared_ptr<IHierarchyObject> back = previous->GetChild(previous->GetChildCount() - 1))
            back->MoveToParent(showNext, false);
        if (previous->GetChildCount() == 0)
            ZSF::SetFlag(previous->GetParent(), "Visible", false);
        ZSF::SetFlag(showNext->GetParent(), "Visible", true);
        FireTrigger("OnShowPrev");
    } else if (previous && previous->GetChildCount() == 0 && !otherVisible) {
        FireTrigger("OnHideLast");
        last = true;
    } else if (ZSF::IsExactly(content, ZSF::kMiniZoomContent) && !FindVisibleZoomContent()) {
        // The mini zoom counted itself as visible, so the branches above passed it by; with no
        // plain close-up under it, it is the last.
        FireTrigger("OnHideLast");
        last = true;
    }

    if (plain) {
        FireTrigger("OnHide");
    } else if (ZSF::IsExactly(content, ZSF::kPopUpContent)) {
        FireTrigger("OnHidePopUp");
        if (!last) {
            // Mirrors the choice made in Show, so that each opening trigger over a mini zoom or
            // close-up has its closing counterpart.
            const bool miniZoom = FindVisibleMiniZoom() != nullptr;
            if (miniZoom && FindVisibleZoomContent())
                FireTrigger("OnHidePopUpOverMiniZoom");
            else if (miniZoom)
                FireTrigger("OnHidePopUpOnlyOverMiniZoom");
            else
                FireTrigger("OnHideNextPopUp");
        }
    } else if (ZSF::IsExactly(content, ZSF::kMiniZoomContent)) {
        FireTrigger("OnHideMiniZoom");
        if (!last)
            FireTrigger("OnHideMiniZoomOver");
    }
    if (std::shared_ptr<IHintSystem> hints = IHintSystem::GetInstance())
        hints->CancelHint();
}

void CZoomScene::WriteClosingKeys(const std::shared_ptr<CZoomContent>& content, const SZoomAnimationInfo& info) {
    // Without an end point of its own, the content closes towards the point it opened from.
    vec2 point = info.HasEndPoint ? info.EndPoint : info.StartPoint;
    if (!info.HasSize && info.ScaleToSource) {
        vec2 scale{0.0f, 0.0f};
        if (std::shared_ptr<CWidget> source = info.Source.lock()) {
            point.y -= 1.1f;
            // One pixel more each way, so the closing picture covers the
            // source's edges.
            scale = ZSF::ScaleTowards(source, vec2{source->GetWidth() + 1.0f, source->GetHeight() + 1.0f}, *content);
        }
        ZSF::WriteKey(m_popUpScaleLastKey.lock(), scale);
    }
    ZSF::WriteKey(GetPositionLastKey(content), point);
}

void CZoomScene::AfterHide() {
    // Holds on to the closed content, because m_currentContent is emptied and refilled below while
    // the last triggers still need the closed one.
    std::shared_ptr<CZoomContent> closed = m_currentContent;
    if (!closed) {
        m_inTransition = false;
        return;
    }
    // Must come before the searches below, which would otherwise find the closed content and make
    // it current again.
    ZSF::SetFlag(closed, "Visible", false);
    closed->DeactivateLogicObjects();
    if (ZSF::IsExactly(closed, ZSF::kPopUpContent))
        ZSF::SetFlag(ZSF::ParentOf(m_popUpNode.lock()), "Visible", false);
    if (ZSF::IsExactly(closed, ZSF::kZoomContent))
        if (std::shared_ptr<CHierarchyObject2D> group = m_animGroup.lock())
            group->SetScale(vec2{1.0f, 1.0f});
    m_inTransition = false;
    const SZoomAnimationInfo info = closed->GetAnimationInfo();
    if (info.ShowSource)
        if (std::shared_ptr<CWidget> source = info.Source.lock())
            source->Show();
    m_currentContent.reset();

    std::shared_ptr<IHierarchyObject> showNext = m_showNextNode.lock();
    std::shared_ptr<IHierarchyObject> contentNode = m_contentNode.lock();
    // One child here was put back by Hide. It becomes current and returns to the Content Node.
    if (showNext && showNext->GetChildCount() == 1 && contentNode) {
        // The content brought back by the close takes its place again.
        std::shared_ptr<IHierarchyObject> back = showNext->GetChild(0);
        if (auto content = SceneCast<CZoomContent>(back))
            m_currentContent = content;
        if (back)
            back->MoveToParent(contentNode, false);
        // The Content Node's holder takes over the scale and position that the other holder ended
        // its animation with, so the content does not jump when it changes parent.
        auto holder = SceneCast<CHierarchyObject2D>(contentNode->GetParent());
        auto nextHolder = SceneCast<CHierarchyObject2D>(showNext->GetParent());
        if (holder && nextHolder) {
            holder->SetScale(nextHolder->GetScale());
            holder->SetPosition(nextHolder->GetPosition());
        }
        ZSF::SetFlag(nextHolder, "Visible", false);
    }
    // Nothing came back from the Prev Content Node, so the current content is whatever was left
    // visible beneath. The mini zoom is tried first because it lies over a plain close-up.
    if (!m_currentContent)
        m_currentContent = FindVisibleMiniZoom();
    if (!m_currentContent)
        m_currentContent = FindVisibleZoomContent();

    std::shared_ptr<CHierarchyObject> self = GetSelfObject();
    if (!m_currentContent) {
        m_wasVisible = false;
        ZSF::SetFlag(self, "Visible", false);
    } else {
        // Undoes the disabling that SetContent did to the node and Hide to the scene when the
        // upper content opened and closed.
        ZSF::SetFlag(self, "Enabled", true);
        ZSF::SetFlag(m_currentContent, "Enabled", true);
        ZSF::SetFlag(GetContentNodeFor(m_currentContent->GetTypeInfo()->GetName()), "Enabled", true);
    }
    // The mark holds for one close only, so it is read and cleared before another close can start.
    const bool closingForSwitch = m_closingForSwitch;
    m_closingForSwitch = false;
    // An uncovered content may have used up its counter while it was covered, and is then closed
    // in turn. Hide accepts the call because m_inTransition was cleared above. During a switch of
    // location this follow-up close is left out.
    if (m_currentContent && m_currentContent->IsExpired() && !closingForSwitch)
        m_currentContent->Hide();

    // Fired last, when the scene has already settled on its new current content, so a handler that
    // asks for the open content does not get the closed one.
    closed->FireTrigger("OnHide");
    closed->FireEventActions("OnHide");
}

// Lets a close be requested at any time: it does nothing unless the current content's counter is
// exactly 0 and the scene's visible flag is set.
void CZoomScene::HideExpired() {
    if (m_currentContent && IsVisibleFlagSet() && m_currentContent->IsExpired())
        Hide();
}

// Returns true when it has asked for a close. Without a switch that is whatever content is
// current; on a switch only a pop-up, and not one whose dynamic "Force One Scene" property is on.
bool CZoomScene::ClosePopUpsOnSwitch(bool onSwitch) {
    std::shared_ptr<CZoomContent> content = m_currentContent;
    if (!content)
        return false;
    if (!onSwitch) {
        m_closingForSwitch = false;
        Hide();
        return true;
    }
    bool forceOneScene = false;
    if (std::shared_ptr<IProperty> property = content->FindProperty("Force One Scene", "Dynamic"))
        property->GetBool(forceOneScene);
    if (forceOneScene || !ZSF::IsExactly(content, ZSF::kPopUpContent))
        return false;
    // Set before Hide, and read by AfterHide when the closing animation has ended, so that an
    // expired content under the pop-up is not closed as well.
    m_closingForSwitch = true;
    Hide();
    return true;
}

// --- the project's calls ------------------------------------------------------------------------------

void CZoomScene::GatherContents() {
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    std::shared_ptr<CZoomScene> self = std::static_pointer_cast<CZoomScene>(GetSelfObject());
    if (!hierarchy || !self)
        return;
    for (const std::shared_ptr<IHierarchyObject>& object :
         hierarchy->CollectObjectsOfType(CZoomContent::GetStaticTypeInfo())) {
        auto content = SceneCast<CZoomContent>(object);
        if (!content)
            continue;
        const bool popUp = ZSF::IsExactly(content, ZSF::kPopUpContent);
        bool skip = false;
        // Only the nearest zoom scene above the content decides. Contents outside every scene are
        // taken.
        for (std::shared_ptr<IHierarchyObject> up = content->GetParent(); up; up = up->GetParent()) {
            if (!ZSF::IsExactly(up, ZSF::kZoomScene))
                continue;
            // A pop-up of another zoom scene is borrowed; every other
            // content under a zoom scene stays where it is.
            skip = !popUp || !CompareGuid(up->GetId(), GetId());
            break;
        }
        if (skip)
            continue;
        // Hidden before it moves, so a gathered content does not appear in the zoom scene until it
        // is opened.
        content->SetVisible(false);
        content->AttachToScene(self);
    }
}

void CZoomScene::ReturnContents() {
    std::vector<std::shared_ptr<CZoomContent>> contents;
    for (CHierarchyObjectIterator it(GetSelfObject()); std::shared_ptr<IHierarchyObject> object = it.Current();
         it.Advance())
        if (auto content = SceneCast<CZoomContent>(object))
            contents.push_back(content);
    // Gathered first: a content going home leaves the subtree being walked.
    for (const std::shared_ptr<CZoomContent>& content : contents)
        content->ReturnHome();
}

// --- leaving, input, life ------------------------------------------------------------------------------

bool CZoomScene::MustCloseOnLeave() const {
    // A running transition answers false, so a close that has already begun is not asked for
    // again.
    if (!m_currentContent || m_inTransition)
        return false;
    if (m_hideAllOnLeave)
        return true;
    auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    return hierarchy && (hierarchy->GetFinishReason() & 1) != 0 && hierarchy->IsFinishingMotions();
}

bool CZoomScene::IsAnimating(float& remaining) {
    // A content that must close counts as an animation with no time left. Once Hide has started
    // the transition, the panel's own animations answer instead.
    if (MustCloseOnLeave()) {
        remaining = 0.0f;
        return true;
    }
    return CPanel::IsAnimating(remaining);
}

void CZoomScene::FinishAnimations() {
    // The base class goes first: a motion it finishes may end in AfterShow, and while
    // m_inTransition is set MustCloseOnLeave would answer false and the content would stay open.
    CPanel::FinishAnimations();
    if (MustCloseOnLeave())
        Hide();
}

void CZoomScene::OnMouseClick(int32_t kind, const vec2& position) {
    // While an inventory item is selected, the panel does not handle clicks at all; otherwise only
    // left clicks and touches are passed on.
    if (std::shared_ptr<IInventory> inventory = IInventory::GetInstance(); inventory && inventory->GetSelectedItem())
        return;
    if (kind == CLICK_LEFT || kind == CLICK_TOUCH)
        CPanel::OnMouseClick(kind, position);
}

void CZoomScene::OnLoaded() {
    CPanel::OnLoaded();
    IZoomScene::Register(std::dynamic_pointer_cast<CZoomScene>(GetSelfObject()));
}

void CZoomScene::DetachFromHierarchy() {
    // Dropped before the base class detaches, because this shared pointer would keep the content
    // alive after the scene has left its hierarchy.
    m_currentContent.reset();
    m_contentNode.Reset();
    CPanel::DetachFromHierarchy();
}

} // namespace Orvex
