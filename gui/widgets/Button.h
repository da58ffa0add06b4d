// CButton: the push button. It draws one of three state images (normal,
// over, pressed) and a localised caption above them, and answers the mouse
// and touch presses with its looks, the mechanics sounds "Button_Over" and
// "Button_Click" (when "Plays mechanics sounds" is set), a hover text on the
// HUD, a cursor request and its own action lists "OnMouseEnter" and
// "OnMouseLeave" (separate from the widget's triggers of the same names).
//
// Switches in the flags word: bit 11 "Plays mechanics sounds", bit 12
// "Pressed" (saved with the object).
//
// Looks: a missing over image falls back to the normal one, a missing
// pressed image to the over one; a pressed image named "button_down.png"
// counts as missing. A touch press (a real touch's press gesture) keeps the
// pressed look for two updates however short it is. The caption is placed
// lazily: changes set a pending flag and the next update lays it out.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class IGfxImage2D;
class IGfxObject2D;
class IGfxText2D;

// Whether a gesture record is a real touch's press gesture, the only kind
// the buttons' touch handlers act on.
bool IsTouchPress(const SGestureEvent& record);

// Creates, retextures or releases the owner's image drawable by the name:
// an empty name releases it, an existing drawable takes the new texture,
// and a new one takes the texture, the blend mode, the colour, the owner's
// size and draw order. True when a drawable was created.
bool LoadWidgetImage(CHierarchyObject2D& owner, const std::string& name, std::shared_ptr<IGfxObject2D>& image,
                     int32_t blendMode, const color& tint);

// The click of the buttons: nothing for a touch click (kind 3: the press
// gesture clicks instead), otherwise the widget's click and, for a left
// click with sounds on, "Button_Click".
void ButtonClick(CWidget& widget, int32_t kind, const vec2& position, bool playsSounds);

class CButton : public CWidget {
    ORVEX_CLASS(CButton, CWidget)
public:
    static constexpr uint32_t kPlaysSoundsBit = 0x800;
    static constexpr uint32_t kPressedBit = 0x1000;
    // The cursor priority level of the hover cursor.
    static constexpr int32_t kCursorLevel = 3;
    // Updates for which a touch press keeps the pressed look.
    static constexpr uint8_t kTouchPressUpdates = 2;
    // A pressed-image name that stands for no image.
    static constexpr const char* kPlaceholderDownImage = "button_down.png";
    // The mechanics sounds of the buttons.
    static constexpr const char* kOverSound = "Button_Over";
    static constexpr const char* kClickSound = "Button_Click";

    CButton();
    ~CButton() override;

    // --- button operations ------------------------------------------------------------------
    // Writes "Caption" through the property interface, so that the change is
    // handled like an editor's.
    virtual void SetCaption(const std::string& key);
    virtual const std::string& GetCaption() const { return m_caption; }
    // Shows the state image that fits the state; the caption follows the
    // button's visibility.
    void RefreshLook() override;

    // --- overrides ----------------------------------------------------------------------------
    // The widget's update, the touch-press counter, then a pending caption
    // layout.
    void Update(float timeStep) override;
    // Creates the caption drawable and registers the two mechanics sounds.
    void AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Objects made at run time build their look here.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;
    // Adds the HUD's hover font with the hover text's key.
    void CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) override;
    void UpdateGfxVisibility() override;
    // The caption takes one more draw order, so it draws above the images.
    void RestampDrawOrder(bool flag = false) override;
    void PushColorToGfx() override;
    // Gives the caption the text of its key again (after a language change).
    virtual void RefreshLocalizedText();
    void DoGestureStart(SGestureEvent& record) override;
    void DoGestureEnd(SGestureEvent& record) override;
    void DoGestureCancel(SGestureEvent& record) override;
    void OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void OnMouseButtonDown(int32_t button, const vec2& position) override;
    void OnMouseButtonUp(int32_t button, const vec2& position) override;
    void OnMouseClick(int32_t kind, const vec2& position) override;
    // Tap and press.
    void RegisterGestureKinds(std::set<int32_t>& kinds) const override;

    // --- plain operations ---------------------------------------------------------------------
    bool IsPressed() const { return (GetCustomWord() & kPressedBit) != 0; }
    bool PlaysMechanicsSounds() const { return (GetCustomWord() & kPlaysSoundsBit) != 0; }
    bool IsPointerOver() const { return m_pointerOver; }
    uint8_t GetPressCounter() const { return m_pressCounter; }
    // Places the caption inside the button by the alignments and the offset,
    // in whole pixels.
    void LayoutCaption();
    const std::shared_ptr<IGfxObject2D>& GetCaptionItem() const { return m_captionItem; }
    // The drawables of the states; empty while their name is empty.
    const std::shared_ptr<IGfxObject2D>& GetNormalImage() const { return m_normalImage; }
    const std::shared_ptr<IGfxObject2D>& GetPressedImage() const { return m_pressedImage; }
    const std::shared_ptr<IGfxObject2D>& GetOverImage() const { return m_overImage; }

protected:
    // "Pressed" without notification.
    void SetPressedSilently(bool pressed);
    void SetPointerOver(bool over) { m_pointerOver = over; }
    void SetLayoutPending() { m_layoutPending = true; }
    // Shows the drawable (or, when it is empty, the first existing of normal,
    // over, pressed) and hides the other state images.
    void ShowStateImage(const std::shared_ptr<IGfxObject2D>& chosen);
    // The caption is visible exactly when the button is, with its ancestors.
    void RefreshCaptionVisibility();
    // The effective colour times "Image Color" and times "Text Color".
    color ImageColor();
    color CaptionColor();

private:
    // The images from their names, the caption dressed, the look shown.
    void RebuildLook();
    // Creates, retextures or releases the image of one state by its name.
    void LoadStateImage(const std::string& name, std::shared_ptr<IGfxObject2D>& image);
    // Font, colour, order and words of the caption drawable.
    void SetUpCaption();
    std::string CaptionText() const;
    IGfxText2D* Caption() const;
    // The state image ShowStateImage shows for the chosen one.
    const std::shared_ptr<IGfxObject2D>& ShownStateImage(const std::shared_ptr<IGfxObject2D>& chosen) const;
    // Hides the other state images and gives the shown one the visibility.
    void ApplyStateImage(const std::shared_ptr<IGfxObject2D>& shown, bool visible);

    bool m_layoutPending = true;
    bool m_pointerOver = false;
    // Set while the widget's own load runs: RebuildLook shows the look after it.
    bool m_lookPending = false;
    std::string m_hoverText;
    std::string m_cursor;
    color m_hoverColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_hoverBackground;
    std::string m_fontName;
    std::string m_caption;
    color m_textColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_blendMode = 0;
    int32_t m_horizontalAlign = 2;
    int32_t m_verticalAlign = 2;
    std::shared_ptr<IGfxObject2D> m_captionItem;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_normalName;
    std::string m_pressedName;
    std::string m_overName;
    std::shared_ptr<IGfxObject2D> m_normalImage;
    std::shared_ptr<IGfxObject2D> m_pressedImage;
    std::shared_ptr<IGfxObject2D> m_overImage;
    vec2 m_captionOffset;
    uint8_t m_pressCounter = 0;
};

} // namespace Orvex
