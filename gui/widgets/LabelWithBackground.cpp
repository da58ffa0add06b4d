/*
 * Keeps a label's background images matched to its laid-out lines. Placing the lines or changing a
 * background property leads to UpdateBackground, which first fixes the number of images and their
 * look, then sizes and places them. Colour and draw order have their own overrides, because the
 * images sit among the label's drawables but need a scaled alpha and a place beneath the text.
 * m_backgrounds is the list that tells them apart from the lines.
 */
#include "gui/widgets/LabelWithBackground.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "gui/widgets/Panel.h"
#include "scene/hierarchy/Matrix4.h"

#include <algorithm>

namespace Orvex {

// Bound by the Ref call in the registration below; SetBackgroundTexture uses it to say which
// property changed.
FieldRef CLabelWithBackground::s_backgroundTextureField;

namespace LabelWithBackgroundFile {
namespace {

// Size and place one background image.
void PlaceBackground(IGfxObject2D& item, float width, float height, float left, float top) {
    // Only an image has a size to set; the transform applies to any drawable.
    if (auto* image = dynamic_cast<IGfxImage2D*>(&item))
        image->SetSize(width, height);
    Matrix4 place;
    place.Translation(vec3{left, top, 0.0f});
    item.SetTransform(&place);
}

} // namespace
} // namespace LabelWithBackgroundFile

ORVEX_REGISTER_CLASS(CLabelWithBackground, 0) {
    using C = CLabelWithBackground;
    b.Field("Background Texture", &C::m_backgroundTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(PanelImageFilter())
        .Ref(s_backgroundTextureField);
    b.Field("Background offset", &C::m_backgroundOffset);
    b.Field("Background alpha multiplier", &C::m_backgroundAlpha);
    b.Flag("Adjust background to text size", &C::m_customWord, kAdjustBackgroundBit);
    b.Flag("Background per text line", &C::m_customWord, kBackgroundPerLineBit);
}

// Sets its own bit and keeps the flags that the base constructors have already put in the word.
CLabelWithBackground::CLabelWithBackground() { SetCustomWord(GetCustomWord() | kAdjustBackgroundBit); }

CLabelWithBackground::~CLabelWithBackground() = default;

void CLabelWithBackground::SetBackgroundTexture(const std::string& name) {
    if (name == m_backgroundTexture)
        return;
    // Stored before the notice, since the rebuild it triggers reads m_backgroundTexture.
    m_backgroundTexture = name;
    NotifyPropertyChanged(s_backgroundTextureField);
}

void CLabelWithBackground::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CLabel::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string name = property->GetName();
    if (name == "Background Texture" || name == "Adjust background to text size" ||
        name == "Background per text line" || name == "Background offset" || name == "Background alpha multiplier")
        UpdateBackground();
}

void CLabelWithBackground::OnLinesPositioned() {
    CLabel::OnLinesPositioned();
    UpdateBackground();
}

// Works on a copy, so the label's own colour is untouched: a world alpha of 0.5 with the default
// multiplier 0.6 gives 0.3.
color CLabelWithBackground::BackgroundColor() {
    color value = GetWorldColor();
    value.a *= m_backgroundAlpha;
    return value;
}

void CLabelWithBackground::RemoveBackgrounds() {
    while (!m_backgrounds.empty()) {
        RemoveGfxItem(m_backgrounds.back());
        m_backgrounds.pop_back();
    }
}

bool CLabelWithBackground::EnsureBackgroundImages(size_t count) {
    // Surplus images go from the end, so the remaining ones keep their line index. Going from 4
    // lines to 2 removes images 3 and 2.
    while (m_backgrounds.size() > count) {
        RemoveGfxItem(m_backgrounds.back());
        m_backgrounds.pop_back();
    }
    bool created = false;
    while (m_backgrounds.size() < count) {
        std::shared_ptr<IGfxObject2D> item = CreateGfxImage();
        // Images made before a failure stay in the list, and a later call continues from them.
        if (!item)
            return false;
        m_backgrounds.push_back(std::move(item));
        created = true;
    }
    // New images draw under the lines from the start.
    if (created)
        RestampDrawOrder();
    // Reused images are refreshed as well as new ones, so a changed texture, alpha multiplier or
    // visibility reaches them all.
    const color shade = BackgroundColor();
    const bool visible = IsVisibleInHierarchy();
    for (const auto& item : m_backgrounds) {
        item->SetColor(shade);
        // Setting the same image again would reload it.
        if (auto* image = dynamic_cast<IGfxImage2D*>(item.get()); image && image->GetImageName() != m_backgroundTexture)
            image->SetImage(m_backgroundTexture);
        item->SetVisible(visible);
    }
    return true;
}

void CLabelWithBackground::UpdateBackground() {
    // A label outside a hierarchy has no drawables to put behind.
    if (m_backgroundTexture.empty() || IsDetached()) {
        RemoveBackgrounds();
        return;
    }
    const int32_t lines = GetLineCount();
    const bool perLine = IsBackgroundPerLine();
    // Past this check the list holds exactly the requested number, which is what makes the access
    // to m_backgrounds[0] below valid.
    if (!EnsureBackgroundImages(perLine ? static_cast<size_t>(lines) : 1u))
        return;
    const auto& texts = GetLineTexts();
    const bool adjust = IsAdjustBackground();
    if (!perLine) {
        float width = StoredWidth();
        if (adjust) {
            width = 0.0f;
            for (const auto& text : texts)
                width = std::max(width, text->GetTextWidth());
        }
        const vec2 offset = m_backgroundOffset;
        LabelWithBackgroundFile::PlaceBackground(*m_backgrounds[0], width + 2.0f * offset.x,
                                                 StoredHeight() + 2.0f * offset.y, ComputeLineLeft(0) - offset.x,
                                                 ComputeLineTop(0) - offset.y);
        return;
    }
    // Image i belongs to line i; the second bound keeps the loop inside the line drawables if
    // there are fewer of them than counted lines.
    for (size_t i = 0; i < m_backgrounds.size() && i < texts.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        const float width = adjust ? texts[i]->GetTextWidth() : StoredWidth();
        LabelWithBackgroundFile::PlaceBackground(*m_backgrounds[i], width, GetFontLineHeight(), ComputeLineLeft(index),
                                                 ComputeLineTop(index));
    }
}

void CLabelWithBackground::PushColorToGfx() {
    CLabel::PushColorToGfx();
    // Done after the base call, so the scaled alpha is the value left on the backgrounds.
    const color shade = BackgroundColor();
    for (const auto& item : m_backgrounds)
        item->SetColor(shade);
}

// Two passes give the order: the backgrounds are stamped first, then every other drawable on top
// of them. The search skips the backgrounds in the second pass; stamping them again would lift
// them over lines already stamped.
void CLabelWithBackground::RestampDrawOrder(bool flag) {
    for (const auto& item : m_backgrounds)
        StampOnTop(item);
    for (const auto& item : GetGfxItems()) {
        if (std::find(m_backgrounds.begin(), m_backgrounds.end(), item) == m_backgrounds.end())
            StampOnTop(item);
    }
}

void CLabelWithBackground::DetachFromHierarchy() {
    // The images are removed while the label is still attached, so the base class detaches with no
    // backgrounds left in the list.
    RemoveBackgrounds();
    CLabel::DetachFromHierarchy();
}

} // namespace Orvex
