/*
 * Edits a UTF-8 string by character index and mirrors it into two drawables, the text and the
 * caret. Keys and characters pass TakesKeys, change m_text and m_caret, and end in Refresh, which
 * measures the text and places both items. The property setters reach the box through
 * OnPropertyChanged, which trims, restyles or restarts the blink. The drawables are built on load
 * or creation and dropped on detach, so the text can change while there are none, and layout then
 * waits for CreateDrawables. Caret positions count code points, not bytes.
 */
#include "gui/widgets/EditBox.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/engine/TextRoutines.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Property.h"
#include "core/rtti/StringUtils.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "graphics/resources/GfxFont.h"
#include "gui/dialogs/IDialog.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "input/IInputService.h"
#include "platform/windows/IInput.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>

namespace Orvex {

namespace EditBoxFile {
namespace {

// The field flag the editor gives drop-down integers.
constexpr uint32_t kDropDownFieldFlag = 64;

std::shared_ptr<IInputService> InputService() {
    ILorq* root = GetEngineInterface();
    return root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
}

void PlaceAt(const std::shared_ptr<IGfxObject2D>& item, float x) {
    Matrix4 placement;
    placement.Translation(vec3{x, 0.0f, 0.0f});
    item->SetTransform(&placement);
}

// Whether the UTF-8 text holds the code point.
bool Contains(const std::string& text, uint32_t character) {
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    while (cursor < end) {
        // The decode call also moves the cursor on, which is what ends the loop.
        if (Utf8Decode(cursor, end) == character)
            return true;
    }
    return false;
}

} // namespace
} // namespace EditBoxFile

// Lower-case letters, upper-case letters, a space, the digits and 32 signs
// (the apostrophe twice, no backquote).
const char* const CEditBox::kDefaultCharset = "zxcvbnmasdfghjklqwertyuiop"
                                              "ZXCVBNMASDFGHJKLQWERTYUIOP"
                                              " 1234567890"
                                              "~!@#$%^&*()_+{}:\"|<>?,./;'\\[]=-'";

ORVEX_REGISTER_CLASS(CEditBox, 0) {
    using C = CEditBox;
    // The setters look fields up by these names and OnPropertyChanged compares against them. A
    // name changed only here would make its setter do nothing, without an error, and cut the field
    // off from its reaction.
    b.Field("Max Width", &C::m_maxWidth).Desc("Maxiumum width of the object.");
    b.Field("Font Name", &C::m_fontName)
        .Flags(FIELDFLAG_FONT_NAME)
        .Desc("Specifies font name to use for rendering, as defined in the font script.");
    b.Field("Valid Charset", &C::m_validCharset)
        .Desc("Only characters provided in this property can be used as a valid input of this object.");
    b.Field("Active", &C::m_active).Desc("Specifies if the control is active.");
    b.Field("Pixel Width", &C::m_pixelWidth).Desc("When this flag is set, the width is expressed in pixels.");
    b.Field("Horizontal Align", &C::m_horizontalAlign)
        .Flags(EditBoxFile::kDropDownFieldFlag)
        .Desc("Select desired horizontal alignment from the drop-down list.");
    b.Event("Events", "OnAccept");
    b.Event("Events", "OnCancel");
    b.Trigger<void()>("OnAccept");
    b.Method("Clear", &C::Clear);
}

CEditBox::CEditBox() : m_fontName("Default"), m_validCharset(kDefaultCharset) {}

CEditBox::~CEditBox() = default;

// --- properties ----------------------------------------------------------------------------

std::shared_ptr<IProperty> CEditBox::OwnProperty(const char* name) { return FindProperty(name, std::string()); }

void CEditBox::SetActive(bool active) {
    if (std::shared_ptr<IProperty> property = OwnProperty("Active"))
        property->SetBool(active);
}

void CEditBox::SetMaxWidth(float width) {
    if (std::shared_ptr<IProperty> property = OwnProperty("Max Width"))
        property->SetFloat(width);
}

void CEditBox::SetPixelWidth(bool pixels) {
    if (std::shared_ptr<IProperty> property = OwnProperty("Pixel Width"))
        property->SetBool(pixels);
}

void CEditBox::SetFontName(const std::string& name) {
    if (std::shared_ptr<IProperty> property = OwnProperty("Font Name"))
        property->SetString(name);
}

void CEditBox::SetValidCharset(const std::string& charset) {
    if (std::shared_ptr<IProperty> property = OwnProperty("Valid Charset"))
        property->SetString(charset);
}

float CEditBox::GetFontSize() {
    IGfxText2D* text = TextDrawable();
    std::shared_ptr<IGfxFont> font = text ? text->GetFontInterface() : nullptr;
    return font ? static_cast<float>(font->GetSize()) : kDefaultFontSize;
}

const std::string& CEditBox::GetEffectiveCharset() {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    // The result is kept in a member because a reference is returned. It is worked out anew on
    // each call, so a changed charset counts from the next typed character, and a reference held
    // by a caller changes with it.
    if (!locale || !locale->Translate(m_validCharset.c_str(), m_effectiveCharset))
        m_effectiveCharset = m_validCharset;
    return m_effectiveCharset;
}

size_t CEditBox::GetCharacterLimit() const {
    // The stored width may be anything a file holds: NaN gives no room.
    return static_cast<size_t>(ClampToInt32(m_maxWidth + 0.5f, 0, INT32_MAX));
}

void CEditBox::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Active") {
        if (m_active) {
            // The blink restarts with the caret shown at the end, so a full phase passes before it
            // first hides. Turning inactive has to hide the caret explicitly, because Update then
            // stops toggling it and it would freeze in its current phase.
            m_blinkTimer = 0.0f;
            m_caret = static_cast<int32_t>(Utf8Length(m_text));
            m_caretShown = true;
            Refresh();
        } else {
            m_caretShown = false;
        }
        ApplyVisibility();
    } else if (name == "Font Name") {
        for (IGfxText2D* drawable : {TextDrawable(), CaretDrawable()}) {
            if (drawable)
                drawable->SetFont(m_fontName);
        }
        // Another font has other glyph widths, so in pixel mode the text may no longer fit, and
        // both items need placing again.
        Trim();
    } else if (name == "Max Width" || name == "Pixel Width" || name == "Horizontal Align") {
        Trim();
    }
}

// --- text ------------------------------------------------------------------------------------------

void CEditBox::SetText(const std::string& text) {
    m_text = text;
    // Repaired before Trim, because the length, the cut and the caret all count code points.
    MakeValidUtf8(m_text, ("edit box \"" + GetName() + "\"").c_str());
    Trim();
}

void CEditBox::SetTextAndCaret(const std::string& text) {
    SetText(text);
    // Measured after SetText, which may have cut the text: 20 characters with a limit of 16 put
    // the caret at 16.
    m_caret = static_cast<int32_t>(Utf8Length(m_text));
    Refresh();
}

void CEditBox::Clear() {
    m_text.clear();
    m_caret = 0;
    Refresh();
}

void CEditBox::Trim() {
    // Pixel mode is left to Refresh, since only the drawable can measure the text. Without a
    // drawable the text stays uncut until one is created and refreshed.
    if (!m_pixelWidth) {
        const size_t limit = GetCharacterLimit();
        if (Utf8Length(m_text) > limit)
            m_text = Utf8Substr(m_text, 0, limit);
    }
    m_caret = std::min(m_caret, static_cast<int32_t>(Utf8Length(m_text)));
    Refresh();
}

void CEditBox::Erase(size_t position) { Utf8Erase(m_text, position, 1); }

void CEditBox::Insert(uint32_t character) {
    // A surrogate or a value past the last code point has no UTF-8 form;
    // U+FFFE and U+FFFF are no characters.
    if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF) || character == 0xFFFE ||
        character == 0xFFFF)
        character = 0xFFFD;
    // The fit is found by trial: the character goes into the text and the drawable, and both are
    // put back if the result is too wide. A full box thus refuses a character typed in the middle
    // instead of losing its last one to the cut in Refresh. With no drawable nothing can be
    // measured, and the character is dropped.
    if (m_pixelWidth) {
        IGfxText2D* text = TextDrawable();
        if (!text)
            return;
        const std::string previous = m_text;
        Utf8InsertCodePoint(m_text, static_cast<size_t>(m_caret), character);
        text->SetText(m_text);
        if (text->GetTextWidth() <= m_maxWidth) {
            ++m_caret;
            Refresh();
        } else {
            m_text = previous;
            text->SetText(previous);
        }
        return;
    }
    if (Utf8Length(m_text) >= GetCharacterLimit())
        return;
    Utf8InsertCodePoint(m_text, static_cast<size_t>(m_caret), character);
    ++m_caret;
    Refresh();
}

// --- layout ------------------------------------------------------------------------------------------

IGfxText2D* CEditBox::TextDrawable() const { return dynamic_cast<IGfxText2D*>(m_textItem.get()); }

IGfxText2D* CEditBox::CaretDrawable() const { return dynamic_cast<IGfxText2D*>(m_caretItem.get()); }

void CEditBox::Refresh() {
    IGfxText2D* text = TextDrawable();
    if (!text)
        return;
    text->SetText(m_text);
    // The cut removes characters from m_text itself, so widening the box later does not bring them
    // back. With a maximum of 100 and glyphs 20 wide, a text of 140 loses two characters. A
    // maximum of zero or less cuts nothing here.
    if (m_pixelWidth && m_maxWidth > 0.0f) {
        while (!m_text.empty() && text->GetTextWidth() > m_maxWidth) {
            Utf8Erase(m_text, Utf8Length(m_text) - 1, 1);
            text->SetText(m_text);
        }
        m_caret = std::min(m_caret, static_cast<int32_t>(Utf8Length(m_text)));
    }
    const float textWidth = text->GetTextWidth();
    float offset = 0.0f;
    // In a box 200 wide, a text of 80 starts at 120 when right-aligned, at 60 when centred and at
    // 0 otherwise. A text wider than the box gets a negative offset and sticks out on the left.
    if (m_horizontalAlign == ALIGN_RIGHT)
        offset = GetWidth() - textWidth;
    else if (m_horizontalAlign == ALIGN_CENTRE)
        offset = (GetWidth() - textWidth) * 0.5f;
    EditBoxFile::PlaceAt(m_textItem, offset);

    IGfxText2D* caret = CaretDrawable();
    if (!caret)
        return;
    // Half the bar's width is taken off so that its middle lies on the character boundary: a bar 4
    // wide after a text of 80 starts at 78.
    float caretX = -0.5f * caret->GetTextWidth();
    if (m_caret > 0) {
        if (static_cast<size_t>(m_caret) >= Utf8Length(m_text)) {
            caretX += textWidth;
        } else {
            // The caret drawable serves as a ruler for the text before the caret, which leaves the
            // shown text alone. This needs both drawables to have the same font, and the glyph
            // must be put back or the caret would appear as that piece of text.
            caret->SetText(Utf8Substr(m_text, 0, static_cast<size_t>(m_caret)));
            caretX += caret->GetTextWidth();
            caret->SetText(kCaretGlyph);
        }
    }
    EditBoxFile::PlaceAt(m_caretItem, caretX + offset);
}

// --- drawables -------------------------------------------------------------------------------------

void CEditBox::CreateDrawables() {
    // Takes earlier items out of the graphics first, so a repeated call does not leave a second
    // pair behind.
    ReleaseDrawables();
    m_textItem = CreateGfxText();
    m_caretItem = CreateGfxText();
    if (IGfxText2D* text = TextDrawable()) {
        text->SetFont(m_fontName);
        text->SetPixelSnapping(true);
    }
    if (IGfxText2D* caret = CaretDrawable()) {
        caret->SetText(kCaretGlyph);
        caret->SetFont(m_fontName);
        caret->SetPixelSnapping(true);
    }
    // Comes after the fonts are set, because the layout measures with them.
    Refresh();
    ApplyVisibility();
}

void CEditBox::ReleaseDrawables() {
    for (std::shared_ptr<IGfxObject2D>* item : {&m_textItem, &m_caretItem}) {
        if (*item)
            RemoveGfxItem(*item);
        item->reset();
    }
}

void CEditBox::OnLoaded() {
    CWidget::OnLoaded();
    CreateDrawables();
}

void CEditBox::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A box read from a file gets its drawables in OnLoaded instead.
    if (!loadedFromFile)
        CreateDrawables();
}

void CEditBox::DetachFromHierarchy() {
    m_textItem.reset();
    m_caretItem.reset();
    CWidget::DetachFromHierarchy();
}

void CEditBox::RestampDrawOrder(bool flag) {
    CWidget::RestampDrawOrder(flag);
    StampOnTop(m_caretItem);
}

void CEditBox::ApplyVisibility() {
    const bool visible = IsVisibleInHierarchy();
    if (m_textItem)
        m_textItem->SetVisible(visible);
    if (m_caretItem)
        m_caretItem->SetVisible(visible && m_caretShown);
}

void CEditBox::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    ApplyVisibility();
    std::shared_ptr<IInputService> input = EditBoxFile::InputService();
    if (!input || !input->HasOnScreenKeyboard())
        return;
    if (IsVisibleInHierarchy())
        input->ShowOnScreenKeyboard();
    else
        input->HideOnScreenKeyboard();
}

// --- update --------------------------------------------------------------------------------------------

void CEditBox::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (!m_active)
        return;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    m_blinkTimer += hierarchy && hierarchy->IsEditorHierarchy() ? kEditorBlinkStep : timeStep;
    if (m_blinkTimer > kBlinkPhase) {
        // Subtracting keeps the remainder, so the rhythm does not drift: 0.52 leaves 0.02. There
        // is one toggle per update at most; a step of 1.2 toggles once, and the 0.7 left toggles
        // again in the next update.
        m_blinkTimer -= kBlinkPhase;
        m_caretShown = !m_caretShown;
        ApplyVisibility();
    }
}

// --- input -----------------------------------------------------------------------------------------------

bool CEditBox::TakesKeys() const {
    if (!m_active || !IsVisibleInHierarchy())
        return false;
    // The nearest dialog above the box decides: if it is not the top one, the answer is no, even
    // if a dialog further out is. Both pointers are compared as IHierarchyObject, so they refer to
    // the same base part of the object.
    for (std::shared_ptr<IHierarchyObject> ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
        if (!dynamic_cast<const IDialog*>(ancestor.get()))
            continue;
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
        std::shared_ptr<CWidget> top = hierarchy ? hierarchy->GetTopDialog() : nullptr;
        return top && static_cast<IHierarchyObject*>(top.get()) == ancestor.get();
    }
    return false;
}

void CEditBox::OnKeyDown(const SKeyEventRecord& event) {
    if (!TakesKeys())
        return;
    const auto length = static_cast<int32_t>(Utf8Length(m_text));
    switch (event.key) {
    case kKeyRight:
        m_replaceOnType = false;
        if (m_caret < length)
            ++m_caret;
        Refresh();
        break;
    case kKeyLeft:
        m_replaceOnType = false;
        if (m_caret > 0)
            --m_caret;
        Refresh();
        break;
    case kKeyBack:
        if (m_replaceOnType) {
            m_replaceOnType = false;
            Clear();
        } else if (!m_text.empty() && m_caret > 0) {
            // With "abcd" and the caret at 2, Back removes "b" and the caret goes to 1, while
            // Delete removes "c" and the caret stays at 2.
            Erase(static_cast<size_t>(m_caret - 1));
            --m_caret;
            Refresh();
        }
        break;
    case kKeyDelete:
        if (m_replaceOnType) {
            m_replaceOnType = false;
            Clear();
        } else if (!m_text.empty() && m_caret < length) {
            Erase(static_cast<size_t>(m_caret));
            Refresh();
        }
        break;
    case kKeyReturn: {
        std::shared_ptr<IInputService> input = EditBoxFile::InputService();
        // Without an input service no modifier can be read, and Return counts as plain.
        if (input && input->GetModifiers() != 0)
            break;
        FireTrigger("OnAccept");
        FireEventActions("OnAccept");
        break;
    }
    case kKeyEscape:
        FireEventActions("OnCancel");
        break;
    default:
        break;
    }
}

void CEditBox::OnCharacter(const SCharEventRecord& event) {
    // Tested before replace-on-type, so a refused character leaves the proposed text and the flag
    // as they are.
    if (!TakesKeys() || !EditBoxFile::Contains(GetEffectiveCharset(), event.character))
        return;
    if (m_replaceOnType) {
        // The caret goes with the text it stood in.
        m_replaceOnType = false;
        m_text.clear();
        m_caret = 0;
    }
    Insert(event.character);
}

void CEditBox::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    if (kind != CLICK_TOUCH)
        return;
    std::shared_ptr<IInputService> input = EditBoxFile::InputService();
    if (input && input->HasOnScreenKeyboard())
        input->ShowOnScreenKeyboard();
}

// --- font reports -------------------------------------------------------------------------------------------

bool CEditBox::CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                const std::string& extra) {
    // Answered without asking the base class, which handles the other properties.
    if (property == "Valid Charset") {
        fonts.push_back(m_fontName);
        return true;
    }
    return CWidget::CollectUsedFonts(property, contentType, fonts, extra);
}

void CEditBox::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CWidget::CollectFontTexts(texts);
    texts.emplace_back(m_fontName, m_validCharset + kCaretGlyph);
}

} // namespace Orvex
