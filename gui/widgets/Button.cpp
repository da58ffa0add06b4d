/*
 * Draws a push button from up to three state images and a caption, and turns mouse and touch input
 * into looks, sounds, hover help and clicks. Input handlers change the pressed bit, the
 * pointer-over flag and the touch counter, then call RefreshLook, which picks one image from that
 * state and hides the others. Images are made from their names by LoadWidgetImage, either all
 * together after loading or creation, or singly when a name property changes. Caption placement is
 * separate: changes set a pending flag that LayoutCaption clears, at once or in the next Update.
 * Property changes arrive by name in OnPropertyChanged, which touches just the drawables
 * concerned.
 */
#include "gui/widgets/Button.h"

#include "core/engine/ILocaleSystem.h"
#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "game/objects/IHUD.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/ICursor.h"
#include "scene/hierarchy/Matrix4.h"

#include <cmath>

namespace Orvex {

namespace ButtonFile {
namespace {

// The field flag the editor gives drop-down integers.
constexpr uint32_t kDropDownFieldFlag = 64;
// The cursor name that asks for nothing.
const char* const kDefaultCursor = "Default";

// Multiplies channel by channel, alpha included: white leaves the other colour as it is, and two
// alphas of 0.5 give 0.25.
color Times(const color& a, const color& b) { return color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// 0 left, 1 right, any other value centre.
float HorizontalFactor(int32_t align) { return align == 0 ? 0.0f : align == 1 ? 1.0f : 0.5f; }
// 1 top, 3 bottom, any other value centre.
float VerticalFactor(int32_t align) { return align == 1 ? 0.0f : align == 3 ? 1.0f : 0.5f; }

// The engine's drawables name their image view themselves; others are cast.
IGfxImage2D* ImageOf(const std::shared_ptr<IGfxObject2D>& item) {
    return DrawableViewOf(item.get(), &IGfxObject2D::AsImage2D);
}

// Empty when there is no engine root, so callers test the result before use.
std::shared_ptr<ICursor> CursorService() {
    ILorq* root = GetEngineInterface();
    return root ? root->GetCursor() : nullptr;
}

} // namespace
} // namespace ButtonFile

// The names given here are the strings OnPropertyChanged compares with; renaming a property in one
// place only would silently stop its reaction.
ORVEX_REGISTER_CLASS(CButton, 0) {
    using C = CButton;
    b.Field("Font Name", &C::m_fontName)
        .Flags(FIELDFLAG_FONT_NAME)
        .Group("Graphics")
        .Desc("Specifies font name to use for rendering, as defined in the font script.");
    b.Field("Caption", &C::m_caption)
        .Flags(FIELDFLAG_TEXT_KEY)
        .Group("Graphics")
        .Desc("Select a key from the dictionary to allow this object to display localized text.");
    b.Field("Horizontal Align", &C::m_horizontalAlign).Flags(ButtonFile::kDropDownFieldFlag).Group("Graphics");
    b.Field("Vertical Align", &C::m_verticalAlign).Flags(ButtonFile::kDropDownFieldFlag).Group("Graphics");
    b.Field("Text Color", &C::m_textColor).Group("Graphics");
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(ButtonFile::kDropDownFieldFlag)
        .Group("Graphics")
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Image Color", &C::m_imageColor)
        .Group("Graphics")
        .Desc("The color value which the texture pixels will be multiplied by. White skips multiplication.");
    b.Field("Texture Name (up)", &C::m_normalName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics")
        .Desc("Name of the image file to be used as a texture for this button when not receiving input.");
    b.Field("Texture Name (down)", &C::m_pressedName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics")
        .Desc("Name of the image file to be used as a texture for this button when pressed. If omitted, the "
              "texture (over) will be used.");
    b.Field("Texture Name (over)", &C::m_overName)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics")
        .Desc("Name of the image file to be used as a texture for this button when a pointer is over it.");
    b.Field("Cursor Context Text", &C::m_hoverText).Flags(FIELDFLAG_TEXT_KEY).Group("Graphics");
    b.Field("Cursor Context Color", &C::m_hoverColor).Group("Graphics");
    b.Field("Cursor Context Background Texture", &C::m_hoverBackground)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Group("Graphics");
    b.Field("Cursor", &C::m_cursor).Flags(ButtonFile::kDropDownFieldFlag).Group("Graphics");
    b.Field("Caption offset", &C::m_captionOffset).Group("Graphics");
    // Both flags are single bits of the same flags word, so code that writes the word must keep
    // the other bits.
    b.Flag("Plays mechanics sounds", &C::m_customWord, kPlaysSoundsBit).Group("Logic");
    b.Flag("Pressed", &C::m_customWord, kPressedBit)
        .Group("Logic")
        .Desc("This flag specifies whether the button is pressed.");
    b.Event("Events", "OnMouseEnter");
    b.Event("Events", "OnMouseLeave");
}

bool IsTouchPress(const SGestureEvent& record) {
    return record.source == GESTURESOURCE_TOUCH && record.kind == GESTURE_PRESS;
}

void ButtonClick(CWidget& widget, int32_t kind, const vec2& position, bool playsSounds) {
    if (kind == CLICK_TOUCH)
        return;
    // The qualified call bypasses virtual dispatch. CButton::OnMouseClick leads here, so a virtual
    // call would come back to this function without end.
    widget.CWidget::OnMouseClick(kind, position);
    if (kind == CLICK_LEFT && playsSounds)
        widget.PlayMechanicsSound(CButton::kClickSound);
}

CButton::CButton() : m_cursor(ButtonFile::kDefaultCursor), m_fontName("Default") {}

CButton::~CButton() = default;

// --- drawables ------------------------------------------------------------------------------

IGfxText2D* CButton::Caption() const { return DrawableViewOf(m_captionItem.get(), &IGfxObject2D::AsText2D); }

color CButton::ImageColor() { return ButtonFile::Times(m_imageColor, GetWorldColor()); }

color CButton::CaptionColor() { return ButtonFile::Times(m_textColor, GetWorldColor()); }

// Without an engine root or a locale system the raw key is shown in place of a translation.
std::string CButton::CaptionText() const {
    ILorq* root = GetEngineInterface();
    std::shared_ptr<ILocaleSystem> locale = root ? root->GetLocaleSystem() : nullptr;
    return locale ? locale->TranslateText(m_caption.c_str()) : m_caption;
}

void CButton::AttachToHierarchy(const std::shared_ptr<IHierarchy>& hierarchy) {
    CWidget::AttachToHierarchy(hierarchy);
    // On the first attach there is no caption drawable yet, and the new one stays without font and
    // words until RebuildLook runs from OnLoaded or OnCreatedInHierarchy.
    const bool moved = m_captionItem != nullptr;
    // The old drawable is taken off before the pointer is overwritten below; afterwards the button
    // would have no handle left to remove it with.
    if (moved)
        RemoveGfxItem(m_captionItem);
    m_captionItem = CreateGfxText();
    // A button moved into another hierarchy (a dialog shown over a scene)
    // gets a new caption drawable there: it shows the same words.
    if (moved) {
        SetUpCaption();
        LayoutCaption();
        RefreshCaptionVisibility();
    }
    RegisterMechanicsSound(CButton::kClickSound);
    RegisterMechanicsSound(CButton::kOverSound);
}

void CButton::OnCreatedInHierarchy(bool loadedFromFile) {
    CWidget::OnCreatedInHierarchy(loadedFromFile);
    // Objects read from a file build their look in OnLoaded instead, so the images are not set up
    // twice.
    if (!loadedFromFile)
        RebuildLook();
}

void CButton::OnLoaded() {
    // The widget's load refreshes the drawables' visibility; the look that
    // follows it is shown once, by RebuildLook.
    m_lookPending = true;
    CWidget::OnLoaded();
    m_lookPending = false;
    RebuildLook();
}

void CButton::RebuildLook() {
    // The three images take one colour, worked out only when one is made;
    // the look is shown once, after all of them.
    color tint;
    bool tinted = false;
    for (auto [name, image] : {std::pair{&m_normalName, &m_normalImage}, std::pair{&m_pressedName, &m_pressedImage},
                               std::pair{&m_overName, &m_overImage}}) {
        // This is exactly the case in which LoadWidgetImage creates a drawable and reads the tint;
        // otherwise the tint goes unused. With up and over names set and no drawables yet, the
        // colour is computed for the first and reused for the second.
        if (!tinted && !name->empty() && !*image) {
            tint = ImageColor();
            tinted = true;
        }
        // The result is ignored because RefreshLook runs once after the loop, whatever was
        // created.
        LoadWidgetImage(*this, *name, *image, m_blendMode, tint);
    }
    SetUpCaption();
    RefreshLook();
}

void CButton::SetUpCaption() {
    if (IGfxText2D* caption = Caption()) {
        caption->SetFont(m_fontName);
        m_captionItem->SetColor(CaptionColor());
        // The state images take the plain draw order, so one more puts the words above them.
        m_captionItem->SetOrder(GetDrawOrder() + 1);
        caption->TakeText(CaptionText());
    }
}

bool LoadWidgetImage(CHierarchyObject2D& owner, const std::string& name, std::shared_ptr<IGfxObject2D>& image,
                     int32_t blendMode, const color& tint) {
    if (name.empty()) {
        // The drawable is taken off the owner before the pointer is dropped, since the removal
        // needs the pointer.
        if (image) {
            owner.RemoveGfxItem(image);
            image.reset();
        }
        return false;
    }
    // An existing drawable gets only the new texture. Its colour, blend mode, size and order stay,
    // as the property and colour handlers keep those current.
    if (image) {
        if (IGfxImage2D* drawable = ButtonFile::ImageOf(image))
            drawable->SetImage(name);
        return false;
    }
    std::shared_ptr<IGfxObject2D> item = owner.CreateGfxImage();
    IGfxImage2D* drawable = ButtonFile::ImageOf(item);
    // A drawable without an image view is handed back and the caller's pointer stays empty, so a
    // later call with the same name tries again.
    if (!drawable) {
        if (item)
            owner.RemoveGfxItem(item);
        return false;
    }
    image = item;
    drawable->SetImage(name);
    item->SetBlendMode(blendMode);
    item->SetColor(tint);
    drawable->SetSize(owner.GetWidth(), owner.GetHeight());
    item->SetOrder(owner.GetDrawOrder());
    return true;
}

void CButton::LoadStateImage(const std::string& name, std::shared_ptr<IGfxObject2D>& image) {
    // A new drawable can change which image the fallbacks choose, so the look is worked out again
    // only when one was created.
    if (LoadWidgetImage(*this, name, image, m_blendMode, ImageColor()))
        RefreshLook();
}

// Returns a reference, either to the argument or to a member, so the argument must outlive the use
// of the result. The result is empty when the button has no image at all.
const std::shared_ptr<IGfxObject2D>& CButton::ShownStateImage(const std::shared_ptr<IGfxObject2D>& chosen) const {
    if (chosen)
        return chosen;
    return m_normalImage ? m_normalImage : m_overImage ? m_overImage : m_pressedImage;
}

void CButton::ApplyStateImage(const std::shared_ptr<IGfxObject2D>& shown, bool visible) {
    // Compares drawables, not names: every state image other than the shown one is hidden, and an
    // empty shown pointer hides them all.
    for (const std::shared_ptr<IGfxObject2D>* image : {&m_normalImage, &m_overImage, &m_pressedImage}) {
        if (*image && *image != shown)
            (*image)->SetVisible(false);
    }
    if (shown)
        shown->SetVisible(visible);
}

void CButton::ShowStateImage(const std::shared_ptr<IGfxObject2D>& chosen) {
    const std::shared_ptr<IGfxObject2D>& shown = ShownStateImage(chosen);
    // Without an image to show the ancestors are not asked.
    ApplyStateImage(shown, shown && IsVisibleInHierarchy());
}

void CButton::RefreshLook() {
    // Local copies let the fallbacks below fill gaps without changing the members.
    std::shared_ptr<IGfxObject2D> normal = m_normalImage;
    std::shared_ptr<IGfxObject2D> over = m_overImage;
    std::shared_ptr<IGfxObject2D> pressed = m_pressedName == kPlaceholderDownImage ? nullptr : m_pressedImage;
    // The order matters: over is filled first, so pressed can inherit normal through it. With only
    // the up image present, all three states end up showing that one.
    if (!over)
        over = normal;
    if (!pressed)
        pressed = over;
    std::shared_ptr<IGfxObject2D> chosen;
    // The touch counter outranks the flags, so a touch that has already ended still shows the
    // pressed image until Update counts down to 0. Without it, a set pressed bit shows the pressed
    // image only while the pointer is over the button, and the normal one otherwise.
    if (m_pressCounter != 0)
        chosen = pressed;
    else if (!IsPressed())
        chosen = m_pointerOver ? over : normal;
    else
        chosen = m_pointerOver ? pressed : normal;
    // One look up the ancestors serves the state image and the caption
    // (none when neither is there).
    const std::shared_ptr<IGfxObject2D>& shown = ShownStateImage(chosen);
    const bool visible = (shown || m_captionItem) && IsVisibleInHierarchy();
    ApplyStateImage(shown, visible);
    if (m_captionItem)
        m_captionItem->SetVisible(visible);
}

void CButton::RefreshCaptionVisibility() {
    if (m_captionItem)
        m_captionItem->SetVisible(IsVisibleInHierarchy());
}

void CButton::LayoutCaption() {
    // Cleared before the test below, so a button without a caption drawable does not try again at
    // each update.
    m_layoutPending = false;
    IGfxText2D* caption = Caption();
    if (!caption)
        return;
    const float hf = ButtonFile::HorizontalFactor(m_horizontalAlign);
    const float vf = ButtonFile::VerticalFactor(m_verticalAlign);
    // The factor shares out the free space. A 200 wide button with 81 wide text, centred and
    // without offset, gives 0.5 * 119 = 59.5. Text wider than the button makes the space negative,
    // so centred text sticks out on both sides.
    const float x = hf * (GetWidth() - caption->GetTextWidth()) + m_captionOffset.x;
    const float y = vf * (GetHeight() - caption->GetTextHeight()) + m_captionOffset.y;
    Matrix4 placement;
    // Adding 0.5 and cutting the fraction rounds values from zero up to the nearest whole pixel:
    // 59.5 becomes 60, and 20.2 becomes 20.
    placement.Translation(vec3{std::trunc(x + 0.5f), std::trunc(y + 0.5f), 0.0f});
    m_captionItem->SetTransform(&placement);
}

void CButton::UpdateGfxVisibility() {
    // The base call goes first, so that the choice of one state image has the last word on
    // visibility.
    CWidget::UpdateGfxVisibility();
    // Inside the widget's load the look is shown once, after it.
    if (!m_lookPending)
        RefreshLook();
}

void CButton::RestampDrawOrder(bool flag) {
    CWidget::RestampDrawOrder(flag);
    StampOnTop(m_captionItem);
}

void CButton::PushColorToGfx() {
    CWidget::PushColorToGfx();
    // Set after the base call, so the drawables end with the world colour multiplied by the
    // button's own image or text colour.
    const color images = ImageColor();
    for (const std::shared_ptr<IGfxObject2D>* image : {&m_normalImage, &m_pressedImage, &m_overImage}) {
        if (*image)
            (*image)->SetColor(images);
    }
    if (m_captionItem)
        m_captionItem->SetColor(CaptionColor());
}

// Changes the words only. The text size may change with them, so the "Caption" branch of
// OnPropertyChanged lays the caption out afterwards.
void CButton::RefreshLocalizedText() {
    if (IGfxText2D* caption = Caption())
        caption->SetText(CaptionText());
}

void CButton::CollectFontTexts(std::vector<std::pair<std::string, std::string>>& texts) {
    CWidget::CollectFontTexts(texts);
    std::vector<std::string> fonts;
    // The list starts empty and the HUD appends to it. The emptiness test is needed because back()
    // on an empty vector is undefined.
    if (std::shared_ptr<IHUD> hud = IHUD::GetInstance(); hud && hud->CollectLabelFont(fonts) && !fonts.empty())
        texts.emplace_back(fonts.back(), m_hoverText);
}

// --- properties -------------------------------------------------------------------------------

void CButton::SetCaption(const std::string& key) {
    if (std::shared_ptr<IProperty> property = FindProperty("Caption", std::string()))
        property->SetString(key);
}

// Changes one bit and keeps the rest: releasing turns 0x1800 into 0x0800. Nothing is redrawn here,
// so the input handlers call RefreshLook themselves.
void CButton::SetPressedSilently(bool pressed) {
    const uint32_t word = GetCustomWord();
    SetCustomWord(pressed ? (word | kPressedBit) : (word & ~kPressedBit));
}

void CButton::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    // The member already holds the new value at this point; the branches only carry it over to the
    // drawables.
    const std::string& name = property->GetName();
    if (name == "Pressed") {
        m_layoutPending = true;
        RefreshLook();
    } else if (name == "Width" || name == "Height") {
        m_layoutPending = true;
        for (const std::shared_ptr<IGfxObject2D>* image : {&m_normalImage, &m_pressedImage, &m_overImage}) {
            // Images that do not exist give no view and are skipped. LoadWidgetImage sizes a
            // drawable only when creating it, so later size changes must be passed on here.
            if (IGfxImage2D* drawable = ButtonFile::ImageOf(*image))
                drawable->SetSize(GetWidth(), GetHeight());
        }
        // Alignment depends on the button's size, so the caption moves at once; this call also
        // clears the mark set above, and the next Update does not repeat the work.
        LayoutCaption();
    } else if (name == "Font Name") {
        m_layoutPending = true;
        if (IGfxText2D* caption = Caption())
            caption->SetFont(m_fontName);
        LayoutCaption();
    } else if (name == "Caption") {
        m_layoutPending = true;
        RefreshLocalizedText();
        LayoutCaption();
    } else if (name == "Horizontal Align" || name == "Vertical Align" || name == "Caption offset") {
        // Font and words are unchanged, so a new placement is enough.
        LayoutCaption();
    } else if (name == "Alpha Blend Mode") {
        for (const std::shared_ptr<IGfxObject2D>* image : {&m_normalImage, &m_pressedImage, &m_overImage}) {
            if (*image)
                (*image)->SetBlendMode(m_blendMode);
        }
    } else if (name == "Text Color") {
        if (m_captionItem)
            m_captionItem->SetColor(CaptionColor());
    } else if (name == "Image Color") {
        const color images = ImageColor();
        for (const std::shared_ptr<IGfxObject2D>* image : {&m_normalImage, &m_pressedImage, &m_overImage}) {
            if (*image)
                (*image)->SetColor(images);
        }
    } else if (name == "Texture Name (up)") {
        // An emptied name releases the drawable, a changed one retextures it, and a first one
        // creates it.
        LoadStateImage(m_normalName, m_normalImage);
    } else if (name == "Texture Name (down)") {
        LoadStateImage(m_pressedName, m_pressedImage);
    } else if (name == "Texture Name (over)") {
        LoadStateImage(m_overName, m_overImage);
    }
}

// --- update -----------------------------------------------------------------------------------

void CButton::Update(float timeStep) {
    CWidget::Update(timeStep);
    // Testing for zero first keeps the unsigned counter from wrapping to 255. The look is
    // refreshed only on the step to 0, when the flags take over again.
    if (m_pressCounter != 0) {
        --m_pressCounter;
        if (m_pressCounter == 0)
            RefreshLook();
    }
    // Comes last, so changes marked earlier in this update are placed in the same one.
    if (m_layoutPending)
        LayoutCaption();
}

// --- pointer ------------------------------------------------------------------------------------

void CButton::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CWidget::OnMouseEnter(previous, position);
    // Must be set before RefreshLook, which reads it to choose the over image.
    m_pointerOver = true;
    m_layoutPending = true;
    RefreshLook();
    // A button without hover text leaves the HUD alone; OnMouseLeave makes the same test before
    // hiding the text.
    if (!m_hoverText.empty()) {
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
            hud->ShowHoverText(m_hoverText, m_hoverColor, m_hoverBackground);
    }
    if (m_cursor != ButtonFile::kDefaultCursor) {
        if (std::shared_ptr<ICursor> cursor = ButtonFile::CursorService())
            cursor->SetNamedCursor(kCursorLevel, m_cursor);
    }
    if (PlaysMechanicsSounds())
        PlayMechanicsSound(CButton::kOverSound);
    // Fired last, so the actions find the button already in its over state.
    FireEventActions("OnMouseEnter");
}

void CButton::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CWidget::OnMouseLeave(next, position);
    // Leaving drops the press. Dragging off the button and back with the mouse held shows the over
    // look, not the pressed one, until the next press.
    SetPressedSilently(false);
    m_pointerOver = false;
    m_layoutPending = true;
    RefreshLook();
    if (!m_hoverText.empty()) {
        if (std::shared_ptr<IHUD> hud = IHUD::GetInstance())
            hud->HideHoverText();
    }
    if (m_cursor != ButtonFile::kDefaultCursor) {
        if (std::shared_ptr<ICursor> cursor = ButtonFile::CursorService())
            cursor->SetNamedCursor(kCursorLevel, std::string());
    }
    FireEventActions("OnMouseLeave");
}

void CButton::OnMouseButtonDown(int32_t button, const vec2& position) {
    CWidget::OnMouseButtonDown(button, position);
    // The pointer-over flag comes from OnMouseEnter or a touch start, so a press without either
    // changes nothing beyond the widget's own handling.
    if (button != WIDGET_BUTTON_LEFT || !m_pointerOver)
        return;
    SetPressedSilently(true);
    m_layoutPending = true;
    RefreshLook();
}

void CButton::OnMouseButtonUp(int32_t button, const vec2& position) {
    CWidget::OnMouseButtonUp(button, position);
    if (button != WIDGET_BUTTON_LEFT)
        return;
    // Clears the bit even when the pointer is no longer over the button. No click is made here;
    // that arrives through OnMouseClick.
    SetPressedSilently(false);
    m_layoutPending = true;
    RefreshLook();
}

void CButton::OnMouseClick(int32_t kind, const vec2& position) {
    ButtonClick(*this, kind, position, PlaysMechanicsSounds());
}

// --- touch ----------------------------------------------------------------------------------------

void CButton::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // Adds to the caller's set without clearing it. The widget's own version is not called, so the
    // button contributes just these two kinds.
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_PRESS);
}

void CButton::DoGestureStart(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    SetPressedSilently(true);
    // A touch brings no OnMouseEnter through this path, so the flag is set here; without it
    // RefreshLook would show the normal image once the counter runs out, even with the finger
    // still down.
    m_pointerOver = true;
    m_layoutPending = true;
    // Each new touch press starts the count again at 2, and it must be set before RefreshLook
    // reads it.
    m_pressCounter = kTouchPressUpdates;
    RefreshLook();
}

void CButton::DoGestureEnd(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    // The press is undone before the click, so click handlers find the button released.
    // DoGestureCancel repeats the same record test, which has already passed here.
    DoGestureCancel(record);
    // Sent as a left click because ButtonClick ignores the touch kind; this is also what lets the
    // click sound play.
    OnMouseClick(CLICK_LEFT, record.position);
}

void CButton::DoGestureCancel(SGestureEvent& record) {
    if (!IsTouchPress(record))
        return;
    // The counter is left alone on purpose of the short-touch look: start sets 2, an end before
    // any update still shows the pressed image, the first Update gives 1, and the second gives 0
    // and returns to the normal image.
    SetPressedSilently(false);
    m_pointerOver = false;
    m_layoutPending = true;
    RefreshLook();
}

} // namespace Orvex
