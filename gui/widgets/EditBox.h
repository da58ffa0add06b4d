// CEditBox: the single-line text input of the menus (the player-name field
// of the new-profile dialog). It shows its text and a blinking caret "|"
// with two text drawables, the caret drawn above the text, and edits the
// text by UTF-8 characters: typed characters from "Valid Charset" (read as a
// text key of the dictionary, the value itself when there is no such key)
// go in at the caret, Left and Right move the caret, Back and Delete erase,
// Return (with no modifier held) fires "OnAccept", Escape runs "OnCancel".
//
// The text is limited by "Max Width": a number of characters (the value
// rounded half up), or pixels of the drawn text when "Pixel Width" is set.
// Keys reach the box only while it is "Active", visible with its ancestors
// and inside the top open dialog of its hierarchy; a box outside any dialog
// takes no keys.
//
// With replace-on-type set (a proposed text), the next accepted character,
// Back or Delete first empties the text; the arrow keys keep it and clear
// the flag.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class IGfxObject2D;
class IGfxText2D;

class CEditBox : public CWidget {
    ORVEX_CLASS(CEditBox, CWidget)
public:
    // The engine key codes the box answers.
    static constexpr int32_t kKeyRight = 4;
    static constexpr int32_t kKeyLeft = 5;
    static constexpr int32_t kKeyBack = 10;
    static constexpr int32_t kKeyDelete = 11;
    static constexpr int32_t kKeyReturn = 19;
    static constexpr int32_t kKeyEscape = 23;
    // Seconds the caret stays shown or hidden; the editor steps the blink by
    // a fixed amount per update instead of the frame time.
    static constexpr float kBlinkPhase = 0.5f;
    static constexpr float kEditorBlinkStep = 0.05f;
    // The font size reported when the font or the graphics are missing.
    static constexpr float kDefaultFontSize = 10.0f;
    static constexpr const char* kCaretGlyph = "|";
    // Horizontal alignments.
    enum EAlign : int32_t { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTRE = 2 };
    // The characters a new box accepts.
    static const char* const kDefaultCharset;

    CEditBox();
    ~CEditBox() override;

    // --- edit-box operations ------------------------------------------------------------------
    // Setters of reflected values write through the property interface, so
    // the box reacts as to an editor's or a script's change.
    virtual bool IsActive() const { return m_active; }
    virtual void SetActive(bool active);
    virtual const std::string& GetText() const { return m_text; }
    // Replaces the text, trims it to the limit and keeps the caret unless
    // the text became shorter than its position.
    virtual void SetText(const std::string& text);
    virtual float GetMaxWidth() const { return m_maxWidth; }
    virtual void SetMaxWidth(float width);
    virtual bool IsPixelWidth() const { return m_pixelWidth; }
    virtual void SetPixelWidth(bool pixels);
    // The size of the font the graphics layer reports for "Font Name";
    // kDefaultFontSize without graphics or font.
    virtual float GetFontSize();
    virtual const std::string& GetFontName() const { return m_fontName; }
    virtual void SetFontName(const std::string& name);
    virtual void SetValidCharset(const std::string& charset);
    // The dictionary's text for "Valid Charset" used as a key; the value
    // itself when there is no such text (or no dictionary).
    virtual const std::string& GetEffectiveCharset();
    // Empties the text (also the script method "Clear"); caret at 0.
    virtual void Clear();

    // SetText, then the caret at the end (a dialog presetting a name).
    void SetTextAndCaret(const std::string& text);
    void SetReplaceOnType(bool replace) { m_replaceOnType = replace; }
    bool IsReplaceOnType() const { return m_replaceOnType; }
    // The caret position in characters, 0 to the text's length.
    int32_t GetCaret() const { return m_caret; }
    bool IsCaretShown() const { return m_caretShown; }
    int32_t GetHorizontalAlign() const { return m_horizontalAlign; }
    // The character limit of character mode: "Max Width" + 0.5, truncated;
    // never below 0.
    size_t GetCharacterLimit() const;
    // Whether keys reach the box now (active, visible, in the top dialog).
    bool TakesKeys() const;
    const std::shared_ptr<IGfxObject2D>& GetTextItem() const { return m_textItem; }
    const std::shared_ptr<IGfxObject2D>& GetCaretItem() const { return m_caretItem; }

    // --- overrides ---------------------------------------------------------------------------------
    // The widget's update and fade, then the caret blink while active.
    void Update(float timeStep) override;
    void OnKeyDown(const SKeyEventRecord& event) override;
    void OnCharacter(const SCharEventRecord& event) override;
    // The widget's click; a touch click then asks for the on-screen keyboard.
    void OnMouseClick(int32_t kind, const vec2& position) override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    void OnLoaded() override;
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void DetachFromHierarchy() override;
    // The caret takes one more draw order, so it draws above the text.
    void RestampDrawOrder(bool flag = false) override;
    // The text follows the box's visibility, the caret also the blink; the
    // on-screen keyboard is shown while the box is visible.
    void UpdateGfxVisibility() override;
    // Asked about "Valid Charset": the box's font.
    bool CollectUsedFonts(const std::string& property, int contentType, std::vector<std::string>& fonts,
                          const std::string& extra) override;
    // Adds ("Font Name", "Valid Charset" + "|"), so that every accepted
    // character and the caret have glyphs.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;

private:
    // Replaces both drawables by new ones in the box's font.
    void CreateDrawables();
    void ReleaseDrawables();
    // Cuts the text to the character limit (character mode), limits the
    // caret, then lays out.
    void Trim();
    // Gives the text drawable the text (cutting it to "Max Width" in pixel
    // mode) and places the text and the caret by the alignment.
    void Refresh();
    void ApplyVisibility();
    void Erase(size_t position);
    void Insert(uint32_t character);
    IGfxText2D* TextDrawable() const;
    IGfxText2D* CaretDrawable() const;
    // The box's own property of that name (empty when there is none).
    std::shared_ptr<IProperty> OwnProperty(const char* name);

    bool m_active = false;
    bool m_pixelWidth = false;
    bool m_replaceOnType = false;
    float m_maxWidth = 16.0f;
    std::string m_text;
    std::string m_fontName;
    std::string m_validCharset;
    std::string m_effectiveCharset;
    std::shared_ptr<IGfxObject2D> m_textItem;
    std::shared_ptr<IGfxObject2D> m_caretItem;
    bool m_caretShown = false;
    int32_t m_caret = 0;
    float m_blinkTimer = 0.0f;
    int32_t m_horizontalAlign = ALIGN_LEFT;
};

} // namespace Orvex
