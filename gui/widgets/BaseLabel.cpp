/*
 * Turns a caption into one text drawable per line and keeps those lines placed inside the widget's
 * box. A new caption or size sets a dirty flag; UpdateLayout, reached from the frame update and
 * the size getters, then translates, wraps and clamps the text and afterwards positions the lines,
 * because positions need the line count. The setters of registered fields write through the
 * property, so that OnPropertyChanged decides how much is redone. An optional effect works on the
 * laid-out lines and is finished before they are dropped or another effect starts.
 */
#include "gui/widgets/BaseLabel.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "core/rtti/StringUtils.h"
#include "graphics/GfxContext.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "graphics/resources/GfxFont.h"
#include "gui/widgets/LabelEffect.h"
#include "gui/widgets/LabelTypingEffect.h"
#include "gui/widgets/TextLayout.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>

namespace Orvex {

FieldRef CBaseLabel::s_captionField;

namespace BaseLabelFile {
namespace {

// The field flag the editor gives enumerated integers (drop-downs).
constexpr uint32_t kDropDownFieldFlag = 64;

// Writes a property of the object by name, so that its reaction runs.
template <class Write>
void WriteProperty(CRttiClass& object, const char* name, Write write) {
    // An object without a property of that name is left unchanged, with no error.
    if (std::shared_ptr<IProperty> property = object.FindProperty(name, ""))
        write(*property);
}

// The line list of the layouts on this thread, kept between them so that a
// layout allocates none: a layout takes the kept list (one nested in another
// finds it taken and makes its own) and puts it back when done.
std::vector<STextLineRange>& KeptLineRanges() {
    thread_local std::vector<STextLineRange> kept;
    return kept;
}

} // namespace
} // namespace BaseLabelFile

std::shared_ptr<IGfxFont> FindLabelFont(const std::string& name) {
    std::shared_ptr<CGfxFontManager> fonts = GfxContext::GetFontManager();
    return fonts ? fonts->GetResource(name) : nullptr;
}

// The setters and OnPropertyChanged find these fields by the same literal names, so a renamed
// field must be renamed there too. The two flags are single bits of one shared word.
ORVEX_REGISTER_CLASS(CBaseLabel, 0) {
    using C = CBaseLabel;
    b.Field("Line Spacing", &C::m_lineSpacing)
        .Desc("The additional distance between consecutive lines to add when word wrapping is in effect.");
    b.Field("Font Name", &C::m_fontName)
        .Flags(FIELDFLAG_FONT_NAME)
        .Desc("Specifies font name to use for rendering, as defined in the font script.");
    b.Flag("Disable text alignment", &C::m_customWord, kDisableTextAlignmentBit)
        .Desc("Select this field to disable aligning of the text.");
    b.Flag("Clamp text", &C::m_customWord, kClampTextBit).Desc("Select this field to clamp text to maximum size.");
    b.Field("Horizontal Align", &C::m_horizontalAlign)
        .Flags(BaseLabelFile::kDropDownFieldFlag)
        .Desc("Select desired horizontal alignment from the drop-down list.");
    b.Field("Vertical Align", &C::m_verticalAlign)
        .Flags(BaseLabelFile::kDropDownFieldFlag)
        .Desc("Select desired vertical alignment from the drop-down list.");
    b.Method("Clear", &C::Clear);
}

// A new label treats its caption as a text key until SetText clears the bit.
CBaseLabel::CBaseLabel() { SetCustomWord(GetCustomWord() | kTranslateTextBit); }

CBaseLabel::~CBaseLabel() = default;

// --- caption and properties ---------------------------------------------------------------------

void CBaseLabel::SetCaption(const std::string& key) {
    SetCustomWord(GetCustomWord() | kTranslateTextBit);
    m_caption = key;
    MarkLayoutDirty();
}

// With the translate bit cleared the text skips the dictionary, but BuildShownText still expands
// its line break escapes and repairs bad UTF-8.
void CBaseLabel::SetText(const std::string& text) {
    SetCustomWord(GetCustomWord() & ~kTranslateTextBit);
    m_caption = text;
    MarkLayoutDirty();
}

void CBaseLabel::Clear() { SetCaption(std::string()); }

void CBaseLabel::SetFontName(const std::string& name) {
    BaseLabelFile::WriteProperty(*this, "Font Name", [&](IProperty& p) { p.SetString(name); });
}

void CBaseLabel::SetLineSpacing(float spacing) {
    BaseLabelFile::WriteProperty(*this, "Line Spacing", [&](IProperty& p) { p.SetFloat(spacing); });
}

void CBaseLabel::SetHorizontalAlign(int32_t align) {
    BaseLabelFile::WriteProperty(*this, "Horizontal Align", [&](IProperty& p) { p.SetInt(align); });
}

void CBaseLabel::SetVerticalAlign(int32_t align) {
    BaseLabelFile::WriteProperty(*this, "Vertical Align", [&](IProperty& p) { p.SetInt(align); });
}

void CBaseLabel::DisableInput() {
    BaseLabelFile::WriteProperty(*this, "No Input", [](IProperty& p) { p.SetBool(true); });
}

void CBaseLabel::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Width" || name == "Height") {
        // PositionLines itself sets the height of a label that fits its text. Without this guard
        // that write would mark the layout dirty again, and each layout would cause the next one.
        if (!m_fittingHeight)
            MarkLayoutDirty();
    } else if (name == "Font Name") {
        MarkLayoutDirty();
        ResolveFontMetrics();
    } else if (name == "Caption") {
        MarkLayoutDirty();
    } else if (name == "Horizontal Align" || name == "Vertical Align" || name == "Line Spacing") {
        MarkPositionsDirty();
    } else if (name == "Disable text alignment") {
        // Snapping is a setting of the existing drawables, so they are switched in place and no
        // new layout is needed. Lines made later get the same value from MakeLineDrawables.
        const bool snap = !IsTextAlignmentDisabled();
        for (const auto& line : m_lineTexts)
            line->SetPixelSnapping(snap);
    } else if (name == "Clamp text") {
        // The rebuild marks the positions itself.
        m_layoutDirty = true;
    }
}

// --- font ----------------------------------------------------------------------------------------

void CBaseLabel::ResolveFontMetrics() {
    // Without the font all metrics become 0, which GetLinePitch takes as a sign to look the font
    // up again. The existing lines are given the font name here, new ones when they are made.
    std::shared_ptr<IGfxFont> font = FindLabelFont(m_fontName);
    m_ascent = font ? static_cast<float>(font->GetAscender()) : 0.0f;
    m_descent = font ? static_cast<float>(font->GetDescender()) : 0.0f;
    m_lineHeight = font ? static_cast<float>(font->GetLineHeight()) : 0.0f;
    for (const auto& line : m_lineTexts)
        line->SetFont(m_fontName);
}

// --- layout --------------------------------------------------------------------------------------

std::string CBaseLabel::BuildShownText() const {
    // The order matters: escapes are expanded after the translation, so those in a dictionary text
    // work too, and the UTF-8 check comes last to cover the final string, since WrapWellFormedText
    // is handed it as well-formed.
    std::string shown;
    ILorq* root = IsTranslateText() ? GetEngineInterface() : nullptr;
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    // The translation is taken over; the caption itself is copied once.
    if (locale)
        shown = ExpandLineBreakEscapes(locale->TranslateText(m_caption.c_str()));
    else
        shown = ExpandLineBreakEscapes(m_caption);
    // Captions come from documents, binary forms, dictionaries and code
    // alike: what is laid out and drawn is well-formed UTF-8.
    if (!IsValidUtf8(shown.data(), shown.size()))
        MakeValidUtf8(shown, ("label \"" + GetName() + "\"").c_str());
    return shown;
}

bool CBaseLabel::AppendLineDrawable(const SLineLook& look) {
    std::shared_ptr<IGfxObject2D> item = CreateGfxText();
    IGfxText2D* text = DrawableViewOf(item.get(), &IGfxObject2D::AsText2D);
    if (!text) {
        // An item without a text view is taken out again, so a failed call leaves neither a stray
        // graphic item nor an entry in the line list.
        if (item)
            RemoveGfxItem(item);
        return false;
    }
    text->SetFont(m_fontName);
    item->SetColor(look.tint);
    item->SetOrder(look.order);
    item->SetVisible(look.visible);
    text->SetPixelSnapping(look.snap);
    SLineText& line = m_lineTexts.emplace_back();
    // The raw pointer must be taken before the handle is moved below. It stays valid as long as
    // the line does, because the line's text pointer shares ownership of the whole drawable.
    line.item = item.get();
    // The view takes the drawable's handle over.
    static_cast<std::shared_ptr<IGfxText2D>&>(line) = std::shared_ptr<IGfxText2D>(std::move(item), text);
    return true;
}

void CBaseLabel::RemoveLastLineDrawable() {
    const SLineText& line = m_lineTexts.back();
    // Builds a handle to the drawable's base object that shares ownership with the line, the
    // reverse of what AppendLineDrawable does. The entry is popped only afterwards, as it holds
    // the pointers used here.
    RemoveGfxItem(std::shared_ptr<CGfxObject>(line, line.item));
    m_lineTexts.pop_back();
}

// Brings the number of drawables to the count by adding or removing at the end, so the remaining
// lines are reused with new text. If one cannot be made, those already added stay and the caller
// leaves the layout dirty, so that a later update tries again.
bool CBaseLabel::MakeLineDrawables(size_t count) {
    // A label outside a hierarchy (gone, or not yet joined) makes no drawables.
    if (IsDetached())
        return false;
    if (m_lineTexts.size() < count) {
        // The new lines share one look: the ancestors are asked once.
        SLineLook look;
        look.tint = GetWorldColor();
        look.order = GetDrawOrder();
        look.visible = IsVisibleInHierarchy();
        look.snap = !IsTextAlignmentDisabled();
        m_lineTexts.reserve(count);
        while (m_lineTexts.size() < count) {
            if (!AppendLineDrawable(look))
                return false;
        }
    }
    while (m_lineTexts.size() > count)
        RemoveLastLineDrawable();
    return true;
}

bool CBaseLabel::ApplyLines(const std::vector<std::string>& lines) {
    // On failure the dirty flag is still set, so the layout is repeated. On success the positions
    // are marked, because new texts have new widths and perhaps another line count.
    if (!MakeLineDrawables(lines.size()))
        return false;
    for (size_t i = 0; i < lines.size(); ++i)
        m_lineTexts[i]->SetText(lines[i]);
    m_layoutDirty = false;
    m_positionsDirty = true;
    return true;
}

bool CBaseLabel::ApplyLines(std::string&& text, const std::vector<STextLineRange>& lines) {
    if (!MakeLineDrawables(lines.size()))
        return false;
    std::string piece;
    for (size_t i = 0; i < lines.size(); ++i) {
        const STextLineRange& line = lines[i];
        // Each range is half open. For "ab cd" with the ranges 0 to 2 and 3 to 5 the lines become
        // "ab" and "cd", copied through one reused string; a range of 0 to 5 needs no cutting.
        // Only the last line may take the text over, since earlier ones would leave nothing for
        // those after them.
        if (line.begin == 0 && line.end == text.size()) {
            // The last line that is the whole text takes it over.
            if (i + 1 == lines.size())
                m_lineTexts[i]->TakeText(std::move(text));
            else
                m_lineTexts[i]->SetText(text);
        } else {
            piece.assign(text, line.begin, line.end - line.begin);
            m_lineTexts[i]->SetText(piece);
        }
    }
    m_layoutDirty = false;
    m_positionsDirty = true;
    return true;
}

void CBaseLabel::LayoutText() {
    std::shared_ptr<IGfxFont> font = FindLabelFont(m_fontName);
    // Without a font nothing can be measured: the old lines stay and the dirty flag remains set.
    if (!font)
        return;
    std::string shown = BuildShownText();
    std::vector<STextLineRange> lines;
    lines.swap(BaseLabelFile::KeptLineRanges());
    // Uses the stored width, because GetWidth would ask for a layout itself.
    WrapWellFormedText(shown, StoredWidth(), font.get(), lines);
    // Clamping keeps only lines whose full pitch fits the height: with a pitch of 20 and a height
    // of 50, fit is 2.5 and two lines stay. A label that fits its height to the text is exempt, as
    // its height is a result of the line count. Comparing as doubles before the cast keeps a huge
    // value from being converted to size_t.
    if (IsClampText() && m_verticalAlign != AlignFitHeight) {
        const int32_t pitch = WholePixels(m_lineHeight + m_lineSpacing);
        if (pitch > 0) {
            // A negative height holds no line; a huge one every line.
            const double fit = std::max(0.0, static_cast<double>(StoredHeight()) / pitch);
            if (fit < static_cast<double>(lines.size()))
                lines.resize(static_cast<size_t>(fit));
        }
    }
    ApplyLines(std::move(shown), lines);
    BaseLabelFile::KeptLineRanges().swap(lines);
}

void CBaseLabel::PositionLines() {
    for (size_t i = 0; i < m_lineTexts.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        Matrix4 place;
        place.Translation(vec3{ComputeLineLeft(index), ComputeLineTop(index), 0.0f});
        m_lineTexts[i].item->SetTransform(&place);
    }
    if (m_verticalAlign == AlignFitHeight) {
        // With no lines ComputeLineTop answers 0, so the height becomes that of a single line,
        // ascent minus descent, and not 0.
        const int32_t last = m_lineTexts.empty() ? 0 : static_cast<int32_t>(m_lineTexts.size()) - 1;
        const float bottom = ComputeLineTop(last) + m_ascent - m_descent;
        m_fittingHeight = true;
        SetHeight(bottom);
        m_fittingHeight = false;
    }
    m_positionsDirty = false;
    OnLinesPositioned();
}

void CBaseLabel::UpdateLayout() {
    // Reading the size inside the layout itself must not start it again.
    if (m_inLayout)
        return;
    m_inLayout = true;
    // Text comes before positions: a successful LayoutText marks the positions dirty, so both
    // steps run in the same call.
    if (m_layoutDirty)
        LayoutText();
    if (m_positionsDirty)
        PositionLines();
    m_inLayout = false;
}

int32_t CBaseLabel::GetLineCount() {
    // Inside a running layout the present count is answered, so a nested question does not start
    // another layout.
    if (m_layoutDirty && !m_inLayout)
        LayoutText();
    return static_cast<int32_t>(m_lineTexts.size());
}

CBaseLabel::SLinePitch CBaseLabel::GetLinePitch() {
    if (m_lineHeight <= 0.0f)
        ResolveFontMetrics();
    SLinePitch p;
    p.count = static_cast<int64_t>(m_lineTexts.size());
    // Index of the last line, and 0 for no line or one, so the alignment formulas never see a
    // negative index. The sums use 64 bits so that index times pitch has room.
    p.last = p.count >= 2 ? p.count - 1 : 0;
    p.lineHeight = WholePixels(m_lineHeight);
    p.pitch = p.lineHeight + WholePixels(m_lineSpacing);
    p.height = WholePixels(StoredHeight());
    return p;
}

// Works in whole pixels. Take three lines, a height of 100, a line height of 20 and a spacing of
// 5, so a pitch of 25. Top gives 0, 25, 50; middle shifts these by (100 - 20 - 50) / 2 = 15 to 15,
// 40, 65; bottom gives 30, 55, 80; spread gives 0, 40, 80 and ignores the spacing. Text taller
// than the box gets negative tops in middle and bottom.
float CBaseLabel::ComputeLineTop(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_lineTexts.size())
        return 0.0f;
    const SLinePitch p = GetLinePitch();
    const int64_t i = index;
    int64_t top = 0;
    switch (m_verticalAlign) {
    case AlignFitHeight:
    case AlignTop:
        top = i * p.pitch;
        break;
    case AlignMiddle:
        top = i * p.pitch + (p.height - p.lineHeight - p.last * p.pitch) / 2;
        break;
    case AlignBottom:
        top = p.height - p.lineHeight + (i - p.last) * p.pitch;
        break;
    case AlignSpread:
        // The first line is handled apart, which also keeps a single line from dividing by zero.
        top = i == 0 ? 0 : (p.height - p.lineHeight) * i / (p.count - 1);
        break;
    default:
        break;
    }
    return static_cast<float>(top);
}

float CBaseLabel::ComputeLineLeft(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_lineTexts.size())
        return 0.0f;
    if (m_horizontalAlign == AlignLeft)
        return 0.0f;
    // The room left beside the line: a width of 200 and a text of 120 leave 80, so a right-aligned
    // line starts at 80 and a centred one at 40. A line wider than the label gets a negative left
    // and sticks out.
    const int64_t room = static_cast<int64_t>(WholePixels(StoredWidth())) -
                         WholePixels(m_lineTexts[static_cast<size_t>(index)]->GetTextWidth());
    return static_cast<float>(m_horizontalAlign == AlignRight ? room : room / 2);
}

float CBaseLabel::GetLineTop(int32_t index) {
    // Called for its effect, not its result: it lays out a dirty text first, so the index is
    // checked against the current lines.
    GetLineCount();
    return ComputeLineTop(index);
}

float CBaseLabel::GetLineBaseline(int32_t index) {
    GetLineCount();
    return ComputeLineTop(index) + m_ascent;
}

float CBaseLabel::GetLineBottom(int32_t index) {
    GetLineCount();
    return ComputeLineTop(index) + m_ascent - m_descent;
}

void CBaseLabel::FitWidthToText() {
    std::shared_ptr<IGfxFont> font = FindLabelFont(m_fontName);
    if (!font)
        return;
    std::vector<std::string> lines;
    // Splits at hard breaks only, without wrapping, so the result does not depend on the present
    // width. An empty caption gives a width of 0; a missing font leaves the width alone.
    SplitHardLines(BuildShownText(), lines);
    float widest = 0.0f;
    for (const std::string& line : lines)
        widest = std::max(widest, font->MeasureString(line, nullptr, nullptr));
    SetWidth(widest);
}

float CBaseLabel::GetHeight() const {
    // Reading the size may run the pending layout, which can itself change the height of a label
    // that fits its text. Within a layout UpdateLayout returns at once and the stored value is
    // answered.
    const_cast<CBaseLabel*>(this)->UpdateLayout();
    return StoredHeight();
}

float CBaseLabel::GetWidth() const {
    const_cast<CBaseLabel*>(this)->UpdateLayout();
    return StoredWidth();
}

void CBaseLabel::ResizeByHandle(const vec2& movement, int handle) {
    if (m_verticalAlign != AlignFitHeight) {
        CWidget::ResizeByHandle(movement, handle);
        return;
    }
    // The height follows the text here, so only the movement along the label's own x axis counts.
    // It is removed in local space because a rotated label's axes differ from the world's: a local
    // movement of (10, 7) becomes (10, 0).
    vec2 local = WorldToLocalVector(movement);
    local.y = 0.0f;
    CWidget::ResizeByHandle(LocalToWorldVector(local), handle);
}

// --- effect ------------------------------------------------------------------------------------------

void CBaseLabel::FinishEffect() {
    // The effect leaves the member before it is finished, so a call that comes back here from
    // Finish finds none and does not finish it twice.
    std::unique_ptr<CLabelEffect> effect = std::move(m_effect);
    if (effect)
        effect->Finish(*this);
}

void CBaseLabel::SetEffect(std::unique_ptr<CLabelEffect> effect) {
    FinishEffect();
    m_effect = std::move(effect);
}

void CBaseLabel::ShowTypedText(const std::string& key, float typingTime, float hideDelay) {
    // The old effect ends first, so its finish cannot touch the new caption. The lines are then
    // laid out and placed at once, not at the next update, because the typing effect starts on
    // them.
    FinishEffect();
    SetCaption(key);
    LayoutText();
    PositionLines();
    auto typing = std::make_unique<CLabelTypingEffect>(key, typingTime, hideDelay);
    typing->Start(*this);
    SetEffect(std::move(typing));
}

// --- life cycle and frame ---------------------------------------------------------------------------

bool CBaseLabel::IsAnimating(float& remaining) {
    // While an effect runs the base class is not asked and the remaining time is left as the
    // caller set it.
    if (m_effect)
        return true;
    return CWidget::IsAnimating(remaining);
}

void CBaseLabel::FinishAnimations() {
    CWidget::FinishAnimations();
    FinishEffect();
}

void CBaseLabel::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (m_effect) {
        m_effect->Update(*this, timeStep);
        if (m_effect && m_effect->IsFinished(*this))
            FinishEffect();
    }
    // Comes after the effect, so that a layout change the effect makes is carried out in the same
    // frame.
    UpdateLayout();
}

void CBaseLabel::RefreshGraphics() {
    CWidget::RefreshGraphics();
    UpdateLayout();
}

void CBaseLabel::AfterHierarchyActivated() {
    CWidget::AfterHierarchyActivated();
    // Runs whether or not the layout is dirty, so the text is translated and wrapped anew.
    LayoutText();
}

void CBaseLabel::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // A label read from a file gets its metrics and first layout from OnLoaded.
    if (loadedFromFile)
        return;
    ResolveFontMetrics();
    LayoutText();
}

void CBaseLabel::OnLoaded() {
    CWidget::OnLoaded();
    // Metrics come before the layout, which uses the line height for clamping.
    ResolveFontMetrics();
    LayoutText();
}

void CBaseLabel::DetachFromHierarchy() {
    // The effect must finish while the line drawables still exist, so this comes before the list
    // is cleared.
    FinishEffect();
    // The line drawables go with the other graphic items: a label that
    // joins a hierarchy again builds new ones.
    m_lineTexts.clear();
    MarkLayoutDirty();
    CWidget::DetachFromHierarchy();
}

} // namespace Orvex
