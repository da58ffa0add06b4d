/*
 * Draws a symbol wheel with two images, one for the current symbol and one for the symbol after
 * it. A click moves m_target on by one and sets m_rolling; Update then counts m_stepElapsed,
 * resizes both images by the elapsed share, and at the end copies m_target into m_current and
 * announces a solved wheel. RebuildImages picks its textures from m_current, so code that changes
 * the symbol sets m_current first and rebuilds afterwards. OnLoaded and OnPropertyChanged feed the
 * same state from saved data and from edits.
 */
#include "minigames/locks/CipherRotateField.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/locks/CipherWheel.h"
#include "minigames/locks/LockFields.h"

namespace Orvex {

namespace CipherRotateFieldFile {
namespace {

// The flag of the blend-mode and cursor-type fields.
constexpr uint32_t kChoiceFieldFlag = 0x40;
// Registration, the range check in Count and the comparison in OnPropertyChanged share this
// constant, so the three cannot drift apart.
const char* const kSymbolCount = "Symbol count";
// OnPropertyChanged recognises these fields by the prefix "Texture ", so a slot name without it
// would no longer refresh the images when edited.
const char* const kTextureNames[CCipherRotateField::kTextureSlots] = {"Texture 0", "Texture 1", "Texture 2",
                                                                      "Texture 3", "Texture 4"};
const char* const kTextureDescriptions[CCipherRotateField::kTextureSlots] = {
    "Name of the image file to be used as a texture for slot 0.",
    "Name of the image file to be used as a texture for slot 1.",
    "Name of the image file to be used as a texture for slot 2.",
    "Name of the image file to be used as a texture for slot 3.",
    "Name of the image file to be used as a texture for slot 4."};

} // namespace
} // namespace CipherRotateFieldFile

namespace CRF = CipherRotateFieldFile;
namespace CW = CipherWheel;

ORVEX_REGISTER_CLASS(CCipherRotateField, 0) {
    using C = CCipherRotateField;
    b.Field("Alpha Blend Mode", &C::m_blendMode)
        .Flags(CRF::kChoiceFieldFlag)
        .Desc("The texture will blend with the background using the selected method.");
    b.Field("Image Color", &C::m_imageColor)
        .Desc("The color value which the texture pixels will be multiplied by. White skips multiplication.");
    RegisterFieldArray(b, CRF::kTextureNames, &C::m_textures, [](FieldDeclaration& field, size_t i) {
        field.Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter).Desc(CRF::kTextureDescriptions[i]);
    });
    b.Field("Cursor", &C::m_cursor).Flags(CRF::kChoiceFieldFlag);
    b.Field("Initial position", &C::m_initialPosition);
    b.Field("Solution position", &C::m_solutionPosition);
    b.Field(CRF::kSymbolCount, &C::m_symbolCount);
    b.Field("current", &C::m_current).Flags(FIELDFLAG_MARKED);
    b.Field("target", &C::m_target).Flags(FIELDFLAG_MARKED);
    b.Field("Loaded From Save", &C::m_loadedFromSave).Flags(FIELDFLAG_MARKED);
    b.Field("Switch time", &C::m_switchTime);
    b.Field("Switch sound", &C::m_switchSound);
    b.Event("Events", CW::kOnCorrect);
    b.Event("Events", CW::kOnWrong);
    b.Method("Solve", &C::Solve);
    b.Trigger<void()>(CW::kOnSolved);
}

CCipherRotateField::CCipherRotateField() = default;

CCipherRotateField::~CCipherRotateField() = default;

// Writes the corrected count back to m_symbolCount before returning it, so a later direct read of
// the field sees the same value.
int32_t CCipherRotateField::Count() {
    m_symbolCount = CW::KeepCount(m_symbolCount, static_cast<int32_t>(kTextureSlots), *this, CRF::kSymbolCount);
    return m_symbolCount;
}

color CCipherRotateField::ImageTint() { return m_imageColor * GetWorldColor(); }

// --- images --------------------------------------------------------------------------------------

void CCipherRotateField::RebuildImages() {
    const int32_t count = Count();
    for (size_t k = 0; k < m_images.size(); ++k) {
        // Image 0 takes the current symbol and image 1 the next, wrapping at the end: with 4
        // symbols and m_current 3 they show symbols 3 and 0. The sum is made in 64 bits so that a
        // large index cannot overflow before it is wrapped.
        const int32_t symbol = CW::Wrap(static_cast<int64_t>(m_current) + static_cast<int64_t>(k), count);
        CW::SCellLook look;
        look.blendMode = m_blendMode;
        look.tint = ImageTint();
        // At rest the second image has no height, so it is present and textured but takes no room
        // until a roll opens it.
        look.size = vec2{GetWidth(), k == 0 ? GetHeight() : 0.0f};
        look.drawOrder = GetDrawOrder() + static_cast<uint32_t>(k) + 1;
        look.visible = IsVisibleInHierarchy();
        CW::ShowInCell(*this, m_images[k], m_textures[static_cast<size_t>(symbol)], look);
    }
}

void CCipherRotateField::RestImages() {
    CW::SizeCell(m_images[0], vec2{GetWidth(), GetHeight()});
    CW::SizeCell(m_images[1], vec2{GetWidth(), 0.0f});
}

void CCipherRotateField::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    for (const auto& image : m_images)
        if (image)
            image->SetVisible(IsVisibleInHierarchy());
}

void CCipherRotateField::PushColorToGfx() {
    CWidget::PushColorToGfx();
    const color tint = ImageTint();
    for (const auto& image : m_images)
        if (image)
            image->SetColor(tint);
}

// --- the roll ------------------------------------------------------------------------------------

void CCipherRotateField::OnMouseClick(int32_t kind, const vec2& position) {
    CWidget::OnMouseClick(kind, position);
    if ((kind != CLICK_LEFT && kind != CLICK_TOUCH) || m_rolling)
        return;
    // Tested before the target moves on, so the event goes out when the click is about to roll the
    // wheel off its solution.
    if (m_current == m_solutionPosition)
        FireEventActions(CW::kOnWrong);
    m_target = CW::Wrap(static_cast<int64_t>(m_target) + 1, Count());
    PlaySoundByName(m_switchSound);
    m_rolling = true;
    m_stepElapsed = 0.0f;
}

void CCipherRotateField::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (!m_rolling)
        return;
    m_stepElapsed += timeStep;
    // The comparison is strict: a step that lands exactly on the switch time still draws the last
    // frame with t at 1, and the following update ends the roll.
    if (m_stepElapsed > m_switchTime) {
        // Cleared before the announcement below, so whatever that runs finds IsRolling false and a
        // new click is accepted.
        m_rolling = false;
        m_stepElapsed = m_switchTime;
        RestImages();
        // Has to come before RebuildImages and IsSolved, which both read m_current.
        m_current = m_target;
        RebuildImages();
        for (const auto& image : m_images)
            if (IGfxImage2D* picture = DrawableViewOf(image.get(), &IGfxObject2D::AsImage2D))
                picture->SetTextureCoords(vec2{0, 0}, vec2{1, 0}, vec2{0, 1}, vec2{1, 1});
        if (IsSolved())
            CW::AnnounceSolved(*this, CW::Announce::ListThenTrigger);
        return;
    }
    // Without both images there is nothing to draw, but the time has already been counted above,
    // so the roll still ends and is announced.
    if (!m_images[0] || !m_images[1])
        return;
    // A switch time of 0 gets here when no time has passed either; t is then set to 1 instead of
    // dividing by zero.
    const float t = m_switchTime > 0.0f ? m_stepElapsed / m_switchTime : 1.0f;
    // The two heights add up to the field's height and the second image starts where the first
    // ends. With a height of 100 and t at 0.25, the first is 75 high and the second is 25 high at
    // y 75.
    CW::SizeCell(m_images[0], vec2{GetWidth(), (1.0f - t) * GetHeight()});
    CW::SizeCell(m_images[1], vec2{GetWidth(), GetHeight() * t});
    CW::PlaceCell(m_images[1], vec2{0.0f, (1.0f - t) * GetHeight()});
}

bool CCipherRotateField::IsAnimating(float& remaining) {
    if (m_rolling)
        return true;
    return CWidget::IsAnimating(remaining);
}

void CCipherRotateField::Solve() {
    m_current = CW::Wrap(m_solutionPosition, Count());
    // The target moves too, so a roll still under way ends on the solution and not on the symbol
    // it was started for.
    m_target = m_current;
    RebuildImages();
    CW::AnnounceSolved(*this, CW::Announce::ListThenTrigger);
}

// --- cursor --------------------------------------------------------------------------------------

void CCipherRotateField::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CWidget::OnMouseEnter(previous, position);
    CW::SetCursorOfType(m_cursor);
}

void CCipherRotateField::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CWidget::OnMouseLeave(next, position);
    // A field whose cursor type is 0 leaves the cursor alone on the way out.
    if (m_cursor != 0)
        CW::SetCursor(std::string());
}

// --- life cycle ----------------------------------------------------------------------------------

void CCipherRotateField::OnLoaded() {
    CWidget::OnLoaded();
    // The wheel stays on the symbol the player left, however many symbols it
    // now has.
    CW::LoadIndices(*this, m_initialPosition, Count(), m_current, m_target, m_loadedFromSave);
    RebuildImages();
}

void CCipherRotateField::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Width" || name == "Height") {
        for (const auto& image : m_images) {
            CW::SizeCell(image, vec2{GetWidth(), GetHeight()});
            CW::PlaceCell(image, vec2{0.0f, 0.0f});
        }
    } else if (name == "Alpha Blend Mode") {
        for (const auto& image : m_images)
            if (image)
                image->SetBlendMode(m_blendMode);
    } else if (name == "Image Color") {
        PushColorToGfx();
    } else if (name.rfind("Texture ", 0) == 0) {
        RebuildImages();
    } else if (name == "Initial position" || name == CRF::kSymbolCount) {
        // Called for its effect: it brings m_symbolCount into range, in the editor and in the game
        // alike, before the wrap below uses it.
        Count();
        // In the editor the wheel jumps to the edited position at once; elsewhere the symbol now
        // shown is kept.
        if (CW::IsInEditor(*this)) {
            m_current = CW::Wrap(m_initialPosition, m_symbolCount);
            m_target = m_current;
            RebuildImages();
        }
    }
}

} // namespace Orvex
