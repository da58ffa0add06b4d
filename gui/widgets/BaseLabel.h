// CBaseLabel: the widget that shows text. One caption in one named font,
// broken into lines that fit the widget's width (TextLayout.h) and aligned
// inside its rectangle; every laid-out line is a text drawable of its own,
// kept among the widget's graphic items and reused across layouts.
//
// The caption is a text key (looked up in the current language when
// "Translate text" is set) or the literal text; a backslash followed by "n"
// in the shown text is a line break.
//
// Layout is deferred: setters and property changes only mark the lines as
// needing a rebuild (layout) or a new placement (positions); the work runs
// at the next layout point: the end of the frame's update, a graphics
// refresh, a read of the width or height, or a line query. Loading, the
// creation at run time and the hierarchy's activation lay the text out at
// once. A label whose font does not exist keeps its lines and stays marked,
// so every layout point tries again.
//
// Switches in the flags word: bit 9 "Clamp text" (keep only the lines the
// height holds), bit 15 "Translate text" (set by the constructor), bit 30
// "Disable text alignment" (line drawables are not snapped to whole pixels).
#pragma once

#include "core/rtti/ObjectPool.h"
#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CLabelEffect;
class IGfxFont;
class IGfxObject2D;
class IGfxText2D;
struct STextLineRange;

// "Horizontal Align": where each line sits across the label.
enum EHorizontalAlign : int32_t {
    AlignLeft = 0,
    AlignRight = 1,
    // Also every other value.
    AlignCenter = 2,
};

// "Vertical Align": where the block of lines sits.
enum EVerticalAlign : int32_t {
    // From the top; the label's "Height" follows the bottom of the last line.
    AlignFitHeight = 0,
    AlignTop = 1,
    AlignMiddle = 2,
    AlignBottom = 3,
    // First line at the top, last at the bottom, the others evenly between.
    AlignSpread = 4,
};

// The font of the font script with that name; empty when there is none.
std::shared_ptr<IGfxFont> FindLabelFont(const std::string& name);

class CBaseLabel : public CWidget {
    ORVEX_CLASS(CBaseLabel, CWidget)
public:
    static constexpr uint32_t kClampTextBit = 1u << 9;
    static constexpr uint32_t kTranslateTextBit = 1u << 15;
    static constexpr uint32_t kDisableTextAlignmentBit = 1u << 30;

    CBaseLabel();
    ~CBaseLabel() override;

    // --- label operations -----------------------------------------------------------------
    // A text key, shown translated: "Translate text" on, layout marked.
    virtual void SetCaption(const std::string& key);
    // A literal text: "Translate text" off, layout marked.
    virtual void SetText(const std::string& text);
    virtual const std::string& GetCaption() const { return m_caption; }
    // The next four write their property by name, so its reaction runs.
    virtual void SetFontName(const std::string& name);
    virtual const std::string& GetFontName() const { return m_fontName; }
    virtual void SetLineSpacing(float spacing);
    virtual float GetLineSpacing() const { return m_lineSpacing; }
    virtual void SetHorizontalAlign(int32_t align);
    virtual int32_t GetHorizontalAlign() const { return m_horizontalAlign; }
    virtual void SetVerticalAlign(int32_t align);
    virtual int32_t GetVerticalAlign() const { return m_verticalAlign; }
    // Lays out first when the layout is marked.
    virtual int32_t GetLineCount();
    // The font's three vertical metrics as last resolved.
    virtual float GetFontAscent() const { return m_ascent; }
    virtual float GetFontDescent() const { return m_descent; }
    virtual float GetFontLineHeight() const { return m_lineHeight; }
    // Offsets of line i inside the label (layout first when marked):
    // its top, its baseline (top + ascent), the bottom of its glyph box
    // (top + ascent - descent).
    virtual float GetLineTop(int32_t index);
    virtual float GetLineBaseline(int32_t index);
    virtual float GetLineBottom(int32_t index);
    // Rebuilds the lines from the caption; without a font nothing changes
    // and the layout stays marked.
    virtual void LayoutText();
    // Places every line and, for AlignFitHeight, fits the height; then
    // OnLinesPositioned.
    virtual void PositionLines();
    // Offsets of line i in whole pixels; 0 for an index past the lines.
    virtual float ComputeLineTop(int32_t index);
    virtual float ComputeLineLeft(int32_t index);
    // Writes "No Input" on by name.
    virtual void DisableInput();
    virtual void OnLinesPositioned() {}

    // --- plain operations ------------------------------------------------------------------
    // The empty caption with "Translate text" on.
    void Clear();
    // "Width" becomes the width of the widest hard line of the shown text
    // (nothing without a font).
    void FitWidthToText();
    // The text the caption stands for: translated when "Translate text" is
    // set, backslash-n pairs made line feeds.
    std::string BuildShownText() const;
    // Takes the effect as the running one; a running one is finished and
    // deleted first.
    void SetEffect(std::unique_ptr<CLabelEffect> effect);
    CLabelEffect* GetEffect() const { return m_effect.get(); }
    // Finishes and deletes the running effect, if any.
    void FinishEffect();
    // Shows the text of the key typed out over typingTime seconds (at once
    // for 0 or less) and hides the label hideDelay seconds after the start
    // (never for 0 or less). A running effect is finished first; the lines
    // of the full text are laid out and placed at once.
    void ShowTypedText(const std::string& key, float typingTime, float hideDelay);

    bool IsClampText() const { return (GetCustomWord() & kClampTextBit) != 0; }
    bool IsTranslateText() const { return (GetCustomWord() & kTranslateTextBit) != 0; }
    bool IsTextAlignmentDisabled() const { return (GetCustomWord() & kDisableTextAlignmentBit) != 0; }
    bool IsLayoutDirty() const { return m_layoutDirty; }
    bool ArePositionsDirty() const { return m_positionsDirty; }
    // A line drawable: its text view, which holds the drawable, and the
    // same drawable as the scene lists it.
    struct SLineText : std::shared_ptr<IGfxText2D> {
        IGfxObject2D* item = nullptr;
    };
    // The line drawables, in line order (in pooled memory: a label has a
    // line or two, and a location's labels come and go together).
    using LineTextList = std::vector<SLineText, PooledAllocator<SLineText>>;
    const LineTextList& GetLineTexts() const { return m_lineTexts; }
    // Runs the marked layout and placement now.
    void UpdateLayout();

    // --- overrides ----------------------------------------------------------------------------
    // Busy while an effect is held, besides the widget's own answer.
    bool IsAnimating(float& remaining) override;
    void FinishAnimations() override;
    void AfterHierarchyActivated() override;
    // The widget's update, the effect, then the marked layout.
    void Update(float timeStep) override;
    void RefreshGraphics() override;
    void DetachFromHierarchy() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Both run the marked layout first: the height of an AlignFitHeight
    // label is always the fitted one.
    float GetHeight() const override;
    float GetWidth() const override;
    // A label whose height follows its text keeps its top edge: the
    // vertical part of the movement (in the label's own axes) is dropped.
    void ResizeByHandle(const vec2& movement, int handle) override;

    static FieldRef s_captionField;

protected:
    // Ascent, descent and line height from the font (0 without one); every
    // line drawable gets the font name again.
    void ResolveFontMetrics();
    void MarkLayoutDirty() {
        m_layoutDirty = true;
        m_positionsDirty = true;
    }
    void MarkPositionsDirty() { m_positionsDirty = true; }
    // Makes one drawable per line and gives each its text; on success the
    // layout is clean and the positions marked. False (layout still marked)
    // when a drawable cannot be made or the label is in no hierarchy.
    bool ApplyLines(const std::vector<std::string>& lines);
    // The same for lines given as byte ranges of one text (a line that is
    // the whole text may take it over).
    bool ApplyLines(std::string&& text, const std::vector<STextLineRange>& lines);
    // The label's size as stored, without running the layout.
    float StoredWidth() const { return CWidget::GetWidth(); }
    float StoredHeight() const { return CWidget::GetHeight(); }
    // Line count, whole-pixel line height, spacing, pitch and height, and
    // the index of the last line the alignment formulas use.
    struct SLinePitch {
        int64_t count = 0;
        int64_t last = 0;
        int64_t lineHeight = 0;
        int64_t pitch = 0;
        int64_t height = 0;
    };
    SLinePitch GetLinePitch();

    float m_lineSpacing = 0.0f;
    std::string m_fontName = "Default";
    std::string m_caption;
    int32_t m_horizontalAlign = AlignLeft;
    int32_t m_verticalAlign = AlignFitHeight;

private:
    // What every new line drawable of one layout gets.
    struct SLineLook {
        color tint;
        uint32_t order = 0;
        bool visible = false;
        bool snap = true;
    };
    // One line drawable per line; false when one cannot be made or the
    // label is in no hierarchy.
    bool MakeLineDrawables(size_t count);
    bool AppendLineDrawable(const SLineLook& look);
    void RemoveLastLineDrawable();

    bool m_layoutDirty = true;
    bool m_positionsDirty = true;
    bool m_fittingHeight = false;
    bool m_inLayout = false;
    LineTextList m_lineTexts;
    float m_ascent = 0.0f;
    float m_descent = 0.0f;
    float m_lineHeight = 0.0f;
    std::unique_ptr<CLabelEffect> m_effect;
};

} // namespace Orvex
