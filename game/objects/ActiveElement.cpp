/*
 * Turns clicks, dropped items and hovering on a location element into event lists, sounds, cursors
 * and texts. Clicks and item use each go through one function with a probe switch, so a probe
 * takes the same decisions as the real run but stops before sounds and follow-up reactions. Image
 * states are child objects: a state whose image changes asks its owner to measure it, and SetState
 * later applies the stored size. m_cursorType links the two halves, since it picks both the cursor
 * and the click reaction, and m_hovered decides whether cursor and hover text are shown.
 */
#include "game/objects/ActiveElement.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Function.h"
#include "game/inventory/IInventory.h"
#include "game/logic/actions/SignalActions.h"
#include "game/objects/Comment.h"
#include "game/objects/IComment.h"
#include "game/objects/IHUD.h"
#include "graphics/IGfxImage2D.h"
#include "scene/hierarchy/HierarchyCompaction.h"

namespace Orvex {

namespace ActiveElementFile {
namespace {

// Field flag of choice properties (read by the editor).
constexpr uint32_t kChoiceFieldFlag = 0x40;
const char* const kDefaultState = "Default";
const char* const kCloseUp = "Close Up";
const char* const kSpeech = "Speech";
const char* const kUse = "Use";
const char* const kCloseUpSound = "Close_up";
const char* const kWrongUseSound = "Item_Wrong_Use";
const char* const kTextureProperty = "Texture Name";
const char* const kStatesList = "States";
const char* const kOnUseItem = "OnUseItem";
const char* const kHintFontKey = "BlackBar";
const char* const kCursorContextProperty = "Cursor Context";
const char* const kImageFilter =
    "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; LORQ image (*.lorqimage);;All image formats (*.dds *.jpg "
    "*.jpeg *.png)";

// The HUD's "Bad Use Item Action" when it is a custom action.
std::shared_ptr<CCustomAction> BadUseItemAction(IHUD& hud) {
    std::shared_ptr<IHierarchyObject> object = hud.GetHudObject();
    std::shared_ptr<IProperty> property = object ? object->FindProperty("Bad Use Item Action", std::string()) : nullptr;
    // Without a HUD object or without this property there is no action to run; the caller then
    // gives no wrong-use response at all.
    if (!property)
        return nullptr;
    LORQ_GUID id;
    property->GetGuid(id);
    return SceneCast<CCustomAction>(ResolveTargetObject(id));
}

} // namespace
} // namespace ActiveElementFile

ORVEX_REGISTER_CLASS(CActiveElement, 0) {
    using C = CActiveElement;
    b.CurrentGroup("Logic");
    for (const char* event :
         {"OnUse", ActiveElementFile::kOnUseItem, "OnClickWithNoItem", "OnUseStaticItem", "OnCloseUp", "OnSpeech"})
        b.Event("Events", event);
    b.EditorEvent("", ActiveElementFile::kStatesList).Flags(FIELDFLAG_READ_ONLY | FIELDFLAG_EDITOR_0x20);
    b.Field("Default Texture", &C::m_defaultTexture);
    b.Field("Def Tex Width", &C::m_defTexWidth);
    b.Field("Def Tex Height", &C::m_defTexHeight);
    b.Field("m_CurState", &C::m_currentState);
    b.Field("GPAction Hint", &C::m_gpaHint)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Desc("Hint text for GPA action on this ActiveElement object.");
    b.Field("Hint text on switcher", &C::m_switcherHint).Flags(FIELDFLAG_TEXT_KEY);
    b.Field("Cursor type", &C::m_cursorType).Flags(ActiveElementFile::kChoiceFieldFlag);
    b.Field("Custom Use Cursor", &C::m_customUseCursor).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field(ActiveElementFile::kCursorContextProperty, &C::m_cursorContext).Flags(FIELDFLAG_TEXT_KEY);
    b.Method("UseOnObject", &C::UseOnObject);
    b.Method("SetState", &C::SetState);
    b.Method("SetCursorType", &C::SetCursorType);
}

ORVEX_REGISTER_CLASS(CActiveElementState, 0x8) {
    using C = CActiveElementState;
    b.Field("State Name", &C::m_stateName);
    b.Field("State Image", &C::m_stateImage).Flags(FIELDFLAG_FILE_NAME).Filter(ActiveElementFile::kImageFilter);
    b.Field("m_Width", &C::m_width);
    b.Field("m_Height", &C::m_height);
    b.Field("SizeOk", &C::m_sizeOk);
}

CActiveElement::CActiveElement() = default;

CActiveElement::~CActiveElement() = default;

// --- click and item reactions ---------------------------------------------------------------------

void CActiveElement::HandleClick() {
    // Comments are hidden before the reaction runs; the other way round, a comment shown by one of
    // the fired actions would vanish at once.
    IComment::HideAll();
    FireClickEvents(false);
}

void CActiveElement::FireClickEvents(bool probe) {
    // The cursor type is matched with its exact spelling, so "close up" would take the last branch
    // and run "OnUse". A real click with "Speech" runs "OnSpeech" and then "OnClickWithNoItem"; a
    // probe runs "OnSpeech" alone.
    if (m_cursorType == ActiveElementFile::kCloseUp) {
        FireEventActions("OnCloseUp");
        if (probe)
            return;
        // Placed after the probe check so that a probe stays silent.
        PlayMechanicsSound(ActiveElementFile::kCloseUpSound);
    } else if (m_cursorType == ActiveElementFile::kSpeech) {
        FireEventActions("OnSpeech");
        if (probe)
            return;
    } else {
        FireEventActions("OnUse");
        if (probe)
            return;
    }
    FireEventActions("OnClickWithNoItem");
}

void CActiveElement::UseOnObject(std::shared_ptr<CHierarchyObject> item) {
    // The reaction always applies to the item the inventory holds.
    IComment::HideAll();
    UseHeldItem(false);
}

void CActiveElement::UseHeldItem(bool probe) {
    std::shared_ptr<IInventory> inventory = IInventory::GetInstance();
    std::shared_ptr<IHierarchyObject> held = inventory ? inventory->GetSelectedItem() : nullptr;
    // With no inventory or no selected item nothing fires, not even the wrong-use response.
    if (!held)
        return;
    // A held object that is not an IItem leaves this pointer null and is handled like a
    // collectable item, through "OnUseItem".
    auto* item = dynamic_cast<IItem*>(held.get());
    if (item && !item->IsCollectable()) {
        FireEventActions("OnUseStaticItem");
        // Static items leave here whether or not an action fired, so they do not lead to the HUD's
        // wrong-use action.
        return;
    }
    // A fired action means the item was accepted. A probe ends here in either case, which keeps
    // the wrong-use action and its sound out of probes.
    if (FireEventActions(ActiveElementFile::kOnUseItem) || probe)
        return;
    // An element without item reactions gives no wrong-use response.
    bool hasActions = false;
    // A false result above does not tell an empty list from one whose actions did not fire. This
    // scan separates the two: only an element that has item actions can reject an item.
    for (const auto& entry : CollectFieldList(*this, ActiveElementFile::kOnUseItem, "Events"))
        hasActions = hasActions || SceneCast<CActionLogic>(entry) != nullptr;
    if (!hasActions)
        return;
    std::shared_ptr<IHUD> hud = IHUD::GetInstance();
    std::shared_ptr<CCustomAction> badUse = hud ? ActiveElementFile::BadUseItemAction(*hud) : nullptr;
    // The sound belongs to the HUD's action: when that is not set up, the sound is not played
    // either.
    if (!badUse)
        return;
    badUse->Trigger(false);
    PlayMechanicsSound(ActiveElementFile::kWrongUseSound);
}

bool CActiveElement::MayReactToItems() {
    // Only the presence of an action is tested, not whether it would fire, so true does not
    // promise that the held item will be accepted. Entries that are not a CActionLogic do not
    // count.
    for (const char* list : {ActiveElementFile::kOnUseItem, "OnUseStaticItem"})
        for (const auto& entry : CollectFieldList(*this, list, "Events"))
            if (SceneCast<CActionLogic>(entry))
                return true;
    return false;
}

// --- states -----------------------------------------------------------------------------------------

std::shared_ptr<CActiveElementState> CActiveElement::FindState(const std::string& name) {
    // Names need not be unique: of two states called "Open" the first in list order is returned
    // and the second cannot be reached by name. Entries of another class are passed over.
    for (const auto& entry : CollectNamedObjects(*this, ActiveElementFile::kStatesList)) {
        std::shared_ptr<CActiveElementState> state = SceneCast<CActiveElementState>(entry);
        if (state && state->m_stateName == name)
            return state;
    }
    return nullptr;
}

void CActiveElement::GetStateNames(std::vector<std::string>& names) {
    // "Default" has no child object behind it and is added by hand, so the list has at least one
    // name even for an element without states.
    names.push_back(ActiveElementFile::kDefaultState);
    for (const auto& entry : CollectNamedObjects(*this, ActiveElementFile::kStatesList)) {
        if (std::shared_ptr<CActiveElementState> state = SceneCast<CActiveElementState>(entry))
            names.push_back(state->m_stateName);
    }
}

bool CActiveElement::SetState(const std::string& name, bool resize) {
    // The default size is the starting point and a state replaces it only when its own size was
    // measured. With defaults of 200 x 100, a state holding 64 x 32 but m_sizeOk false is shown at
    // 200 x 100.
    float width = m_defTexWidth;
    float height = m_defTexHeight;
    std::string image;
    // Tested before the children are searched, so a child state that is itself named "Default" is
    // not reached from here.
    if (name == ActiveElementFile::kDefaultState) {
        image = m_defaultTexture;
    } else {
        std::shared_ptr<CActiveElementState> state = FindState(name);
        if (!state)
            return false;
        image = state->m_stateImage;
        if (state->m_sizeOk) {
            width = state->m_width;
            height = state->m_height;
        }
    }
    std::shared_ptr<IProperty> texture = FindProperty(ActiveElementFile::kTextureProperty, std::string());
    // Both failure exits come before the first assignment to the element, so a failed call leaves
    // name, image and size as they were.
    if (!texture)
        return false;
    m_currentState = name;
    texture->SetString(image);
    // Only 0 x 0 counts as having no size; 0 x 50 would still be applied.
    if (resize && (width != 0.0f || height != 0.0f)) {
        SetWidth(width);
        SetHeight(height);
    }
    return true;
}

void CActiveElement::MeasureStateImage(CActiveElementState& state) {
    // The element's own texture slot is borrowed to load the state's image, so the current name
    // must be copied before it is overwritten.
    const std::string remembered = GetTextureName();
    // The mark has to cover both SetTexture calls. While editing, OnPropertyChanged takes a new
    // texture name as the default; without the mark the measured image, or a state image that is
    // put back afterwards, would replace "Default Texture".
    m_measuring = true;
    SetTexture(state.m_stateImage);
    bool measured = false;
    if (const std::shared_ptr<IGfxImage2D>& image = GetImage()) {
        // A name that no file or atlas has still gives an image: an empty
        // placeholder of size 0, which is no measurement.
        const float width = image->HasContent() ? image->GetImageWidth() : 0.0f;
        const float height = image->HasContent() ? image->GetImageHeight() : 0.0f;
        // Both sides must be positive. An image of 120 x 80 stores those numbers and sets
        // m_sizeOk.
        if (width > 0.0f && height > 0.0f) {
            state.m_width = width;
            state.m_height = height;
            measured = true;
        }
    }
    SetTexture(remembered);
    m_measuring = false;
    // After a failed measurement the state keeps its earlier width and height, but the cleared
    // flag makes SetState ignore them.
    state.m_sizeOk = measured;
}

std::shared_ptr<CActiveElement> CActiveElementState::FindOwner() const {
    // The walk begins at the parent and passes over objects of other classes in between, so the
    // state need not be a direct child of its element.
    for (std::shared_ptr<IHierarchyObject> ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (std::shared_ptr<CActiveElement> element = SceneCast<CActiveElement>(ancestor))
            return element;
    }
    return nullptr;
}

void CActiveElementState::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CHierarchyObject::OnPropertyChanged(property);
    // Only a new image calls for measuring. MeasureStateImage writes the state's size members
    // directly, not through their properties.
    if (!property || property->GetName() != "State Image")
        return;
    // A state that is not below an active element is left unmeasured and keeps the size it has.
    if (std::shared_ptr<CActiveElement> owner = FindOwner())
        owner->MeasureStateImage(*this);
}

// --- properties, loading, graphics -----------------------------------------------------------------------

void CActiveElement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    // Outside editing the defaults must not follow the live values: SetState changes texture and
    // size during play, and SetState("Default") relies on the stored defaults to bring the
    // original look back.
    const bool edited = IsHierarchyEdited();
    if (name == ActiveElementFile::kTextureProperty) {
        if (edited && !m_measuring)
            m_defaultTexture = GetTextureName();
    } else if (name == "Width") {
        if (edited)
            m_defTexWidth = GetWidth();
        // The glimmer is resized in play as well, since a state change can give the element a new
        // size at any time.
        m_glimmer.Resize(*this);
    } else if (name == "Height") {
        if (edited)
            m_defTexHeight = GetHeight();
        m_glimmer.Resize(*this);
    }
}

void CActiveElement::DeclareSounds() {
    // Called after creation as well as after loading, so an edited element declares its sounds
    // whichever way it arrived; outside editing it does nothing.
    if (!IsHierarchyEdited())
        return;
    RegisterMechanicsSound(ActiveElementFile::kWrongUseSound);
    RegisterMechanicsSound(ActiveElementFile::kCloseUpSound);
}

void CActiveElement::OnCreatedInHierarchy(bool loadedFromFile) {
    CGameObject::OnCreatedInHierarchy(loadedFromFile);
    DeclareSounds();
}

void CActiveElement::OnLoaded() {
    CGameObject::OnLoaded();
    DeclareSounds();
}

void CActiveElement::Update(float timeStep) {
    CGameObject::Update(timeStep);
    m_glimmer.Update(*this, timeStep);
}

void CActiveElement::RefreshGraphics() {
    CGameObject::RefreshGraphics();
    // The overlay is stamped after the base class has refreshed its graphics, so it comes on top
    // of them.
    StampOnTop(m_glimmer.GetOverlay());
}

void CActiveElement::PushColorToGfx() {
    CGameObject::PushColorToGfx();
    m_glimmer.RefreshColor(*this);
}

void CActiveElement::OnTransformChanged() {
    CGameObject::OnTransformChanged();
    m_glimmer.RefreshColor(*this);
}

// --- pointer, cursor, hover text ----------------------------------------------------------------------------

void CActiveElement::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    // Must be set before UpdateCursor, which reads it to choose between showing and clearing.
    m_hovered = true;
    UpdateCursor();
    m_glimmer.OnPointerEnter(*this);
}

void CActiveElement::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    m_hovered = false;
    UpdateCursor();
    m_glimmer.OnPointerLeave();
}

void CActiveElement::UpdateCursor() {
    // The custom cursor replaces only "Use". With m_customUseCursor "hand.png", type "Use" gives
    // "hand.png" while "Speech" stays "Speech".
    const std::string& cursorName =
        m_cursorType == ActiveElementFile::kUse && !m_customUseCursor.empty() ? m_customUseCursor : m_cursorType;
    // Leaving passes an empty name, even when the type is empty, so this layer does not keep an
    // old cursor. Hovering with an empty name leaves the layer untouched.
    if (!m_hovered || !cursorName.empty())
        SetCursorOnLayer(kCursorLayer, m_hovered ? cursorName : std::string());
    ShowContextText(m_cursorContext, m_hovered);
}

void CActiveElement::SetCursorType(const std::string& type) {
    // FireClickEvents reads the same string, so changing the cursor also changes which event list
    // the next click runs. Before the element is ready the value is only stored and is used by the
    // next UpdateCursor.
    m_cursorType = type;
    if (IsReady())
        UpdateCursor();
}

// --- font reports -------------------------------------------------------------------------------------------

bool CActiveElement::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                      const std::string& extra) {
    // The two hints are not drawn by this element, so their font comes from a fixed key plus the
    // edition's suffix and not from a property of the element.
    if (property == "GPAction Hint" || property == "Hint text on switcher") {
        fonts.push_back(ActiveElementFile::kHintFontKey + GetEditionSuffix(contentType));
        return true;
    }
    // The order matters: the base class is asked only when the property is not the one the context
    // font report answers for.
    return ReportContextFont(property, contentType, fonts) ||
           CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CActiveElement::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    // Both hint texts show as minor comments: in the font of the default
    // preset on the first minor panel.
    std::string hintFont;
    // Without a usable minor panel the font is unknown and both hints are left out; the hover text
    // below is added regardless.
    if (CollectCommentPresetFonts(hintFont)) {
        texts.emplace_back(hintFont, m_gpaHint);
        texts.emplace_back(hintFont, m_switcherHint);
    }
    AddContextFontText(texts, m_cursorContext);
}

} // namespace Orvex
