/*
 * Turns hovering and clicking a passive scene element into a cursor, a context text, a glow and
 * the close-up actions. Mouse enter and leave drive both UpdateCursor and the glimmer, which
 * Update then advances each step. The remaining overrides run the game object's step first and
 * then bring the glimmer's overlay into line with the element's colour, place, size or drawing
 * order. Creation and loading also declare the close-up sound for the editor.
 */
#include "game/objects/PassiveElement.h"

#include "core/rtti/ClassRegistration.h"
#include "game/objects/IComment.h"
#include "input/Cursor.h"

namespace Orvex {

namespace PassiveElementFile {
namespace {

// Field flag of choice properties (read by the editor).
constexpr uint32_t kChoiceFieldFlag = 0x40;
const char* const kCloseUpSound = "Close_up";

} // namespace
} // namespace PassiveElementFile

ORVEX_REGISTER_CLASS(CPassiveElement, 0) {
    using C = CPassiveElement;
    b.CurrentGroup("Logic");
    b.Flag("Close up cursor", &C::m_customWord, C::kCloseUpCursorBit);
    // Marked as a text key, in line with the font overrides below, which report this text as well.
    b.Field("Cursor Context", &C::m_cursorContext).Flags(FIELDFLAG_TEXT_KEY);
    b.Event("Events", "OnCloseUp");
    b.Field("Cursor type", &C::m_cursorType).Flags(PassiveElementFile::kChoiceFieldFlag);
    b.Method("UseOnObject", &C::UseOnObject);
}

CPassiveElement::CPassiveElement() = default;

CPassiveElement::~CPassiveElement() = default;

// Comments are hidden before the actions run, so a comment that "OnCloseUp" shows is not hidden by
// the same click.
void CPassiveElement::HandleClick() {
    IComment::HideAll();
    FireEventActions("OnCloseUp");
    PlayMechanicsSound(PassiveElementFile::kCloseUpSound);
}

void CPassiveElement::UseOnObject(std::shared_ptr<CHierarchyObject> item) { IComment::HideAll(); }

void CPassiveElement::UpdateCursor(bool hovered) {
    // The cursor layer is touched only with the close-up flag set; the context text below is
    // updated in either case.
    if (IsCloseUpCursor())
        SetCursorOnLayer(kCursorLayer, hovered ? GetCursorTypeName(m_cursorType) : std::string());
    ShowContextText(m_cursorContext, hovered);
}

void CPassiveElement::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    UpdateCursor(true);
    m_glimmer.OnPointerEnter(*this);
}

void CPassiveElement::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    UpdateCursor(false);
    m_glimmer.OnPointerLeave();
}

void CPassiveElement::Update(float timeStep) {
    CGameObject::Update(timeStep);
    m_glimmer.Update(*this, timeStep);
}

void CPassiveElement::RefreshGraphics() {
    CGameObject::RefreshGraphics();
    // Runs after the base refresh, so the overlay is stamped above what the element has just
    // drawn.
    StampOnTop(m_glimmer.GetOverlay());
}

void CPassiveElement::PushColorToGfx() {
    CGameObject::PushColorToGfx();
    m_glimmer.RefreshColor(*this);
}

void CPassiveElement::OnTransformChanged() {
    CGameObject::OnTransformChanged();
    // A moved element refreshes its overlay through the same call as a recoloured one.
    m_glimmer.RefreshColor(*this);
}

void CPassiveElement::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    // Only the two size properties matter to the overlay here; a null property is passed to the
    // base and otherwise ignored.
    if (property && (property->GetName() == "Width" || property->GetName() == "Height"))
        m_glimmer.Resize(*this);
}

void CPassiveElement::DeclareSounds() {
    // Outside an edited hierarchy nothing is registered, so running the game does not add entries
    // to the list.
    if (IsHierarchyEdited())
        RegisterMechanicsSound(PassiveElementFile::kCloseUpSound);
}

void CPassiveElement::OnCreatedInHierarchy(bool loadedFromFile) {
    CGameObject::OnCreatedInHierarchy(loadedFromFile);
    DeclareSounds();
}

void CPassiveElement::OnLoaded() {
    CGameObject::OnLoaded();
    DeclareSounds();
}

bool CPassiveElement::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                       const std::string& extra) {
    // The base is asked only when the context text did not already answer for this property.
    return ReportContextFont(property, contentType, fonts) ||
           CGameObject::CollectUsedFonts(property, contentType, fonts, extra);
}

void CPassiveElement::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CGameObject::CollectFontTexts(texts);
    AddContextFontText(texts, m_cursorContext);
}

} // namespace Orvex
