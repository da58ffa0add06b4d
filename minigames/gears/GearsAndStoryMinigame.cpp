/*
 * Spreads clicks on gears through a chain of connected gears and moves picture strips on. A click
 * enters CGearGAS::StartTurn, which sets the gear's remaining turn, starts its strip's roll and
 * goes on to the connected gears; gears and strips then spend their motion in their own Update. A
 * roll changes m_startTexture only at its end, and CGearsAndStoryMinigame compares that number
 * with m_correctTexture while it is active, so the gears need not report to it. SetUpGame has to
 * list the strips first, since an empty list does not count as solved.
 */
#include "minigames/gears/GearsAndStoryMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "minigames/framework/Angles.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/gears/GearsHelpers.h"
#include "minigames/framework/SpeedTurn.h"
#include "minigames/locks/CipherWheel.h"
#include "minigames/locks/LockFields.h"
#include "scene/hierarchy/IHierarchy.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Orvex {

namespace GearsAndStoryMinigameFile {
namespace {

// The flag of the blend-mode and cursor-type fields (choices in the editor).
constexpr uint32_t kChoiceFieldFlag = 0x40;
// These names serve both the registration and the comparison in OnPropertyChanged, so both places
// must go on using the same constants.
const char* const kStartTexture = "Start texture number";
const char* const kCorrectTexture = "Correct texture number";
const char* const kTextureNames[CStoryPartGAS::kPictures] = {"Texture 0", "Texture 1", "Texture 2", "Texture 3"};

void SetTexCoords(const std::shared_ptr<IGfxObject2D>& slot, float top, float bottom) {
    if (IGfxImage2D* image = DrawableViewOf(slot.get(), &IGfxObject2D::AsImage2D))
        image->SetTextureCoords(vec2{0.0f, top}, vec2{1.0f, top}, vec2{0.0f, bottom}, vec2{1.0f, bottom});
}

} // namespace
} // namespace GearsAndStoryMinigameFile

namespace GSF = GearsAndStoryMinigameFile;
namespace CW = CipherWheel;

ORVEX_REGISTER_CLASS(CGearGAS, 0) {
    using C = CGearGAS;
    b.Field("Active Texture", &C::m_activeTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Active and Cursor Over Texture", &C::m_activeOverTexture)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter);
    b.Field("Not Active Texture", &C::m_inactiveTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Cursor", &C::m_cursor).Flags(GSF::kChoiceFieldFlag);
    b.Field("Rotation angle", &C::m_rotationAngle).Desc("Angle of one turn in degrees; a turn takes a second");
    b.Field("Connected Gears", &C::m_connectedGears);
    b.Field("Connected Story Part", &C::m_storyPart);
    b.Field("Active State", &C::m_activeState);
    b.Field("Remaining turn", &C::m_remainingTurn).Flags(FIELDFLAG_MARKED | FIELDFLAG_RADIANS);
}

ORVEX_REGISTER_CLASS(CGearButtonGAS, 0) { b.Field("Connected Gear", &CGearButtonGAS::m_gear); }

ORVEX_REGISTER_CLASS(CStoryPartGAS, 0) {
    using C = CStoryPartGAS;
    b.Field("Alpha Blend Mode", &C::m_blendMode).Flags(GSF::kChoiceFieldFlag);
    b.Field("Image Color", &C::m_imageColor);
    b.Field(GSF::kStartTexture, &C::m_startTexture);
    b.Field(GSF::kCorrectTexture, &C::m_correctTexture);
    RegisterFieldArray(b, GSF::kTextureNames, &C::m_textures, [](FieldDeclaration& field, size_t) {
        field.Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    });
}

ORVEX_REGISTER_CLASS(CGearsAndStoryMinigame, 0) {}

// --- the picture strips --------------------------------------------------------------------------

CStoryPartGAS::CStoryPartGAS() = default;

CStoryPartGAS::~CStoryPartGAS() = default;

const std::string& CStoryPartGAS::Picture(int32_t number) const {
    static const std::string kNone;
    return number >= 0 && number < kPictures ? m_textures[static_cast<size_t>(number)] : kNone;
}

void CStoryPartGAS::SetSlotImage(ESlot slot, const std::string& texture) {
    CW::SCellLook look;
    look.blendMode = m_blendMode;
    look.tint = m_imageColor * GetWorldColor();
    look.size = vec2{GetWidth(), GetHeight()};
    look.drawOrder = GetDrawOrder() + 1;
    look.visible = IsVisibleInHierarchy();
    CW::ShowInCell(*this, m_slots[slot], texture, look);
}

// Both slots get the same whole picture, which undoes the partial sizes and texture coordinates of
// a roll. The image is set first, as that may make or remove the slot the later calls work on.
void CStoryPartGAS::ShowPicture(int32_t number) {
    for (ESlot slot : {kFront, kBack}) {
        SetSlotImage(slot, Picture(number));
        CW::SizeCell(m_slots[slot], vec2{GetWidth(), GetHeight()});
        CW::PlaceCell(m_slots[slot], vec2{0.0f, 0.0f});
        GSF::SetTexCoords(m_slots[slot], 0.0f, 1.0f);
    }
}

// m_transition holds the seconds still to go. A request during a roll is dropped, not queued, as a
// restart at 1 would make the pictures jump back.
void CStoryPartGAS::StartRoll() {
    if (m_transition <= 0.0f)
        m_transition = 1.0f;
}

// The roll is dropped first, or the next Update would carry the strip on past the correct picture.
// The clamp keeps the number within 0 to 3.
void CStoryPartGAS::ShowCorrect() {
    m_transition = 0.0f;
    m_startTexture = std::clamp(m_correctTexture, 0, kPictures - 1);
    ShowPicture(m_startTexture);
}

// A roll counts as animation only while both its pictures are named, the same condition under
// which Update moves it on.
bool CStoryPartGAS::IsAnimating(float& remaining) {
    const int32_t next = (m_startTexture + 1) % kPictures;
    if (IsRolling() && !Picture(m_startTexture).empty() && !Picture(next).empty())
        return true;
    return CWidget::IsAnimating(remaining);
}

void CStoryPartGAS::Update(float timeStep) {
    CWidget::Update(timeStep);
    const int32_t current = m_startTexture;
    const int32_t next = (current + 1) % kPictures;
    if (Picture(current).empty() || Picture(next).empty() || m_transition <= 0.0f)
        return;
    // Taking off at most what is left lands on exactly 0, which ends the roll: with 0.01 left, a
    // step of 0.016 takes off 0.01. A negative step counts as 0.
    m_transition -= std::min(std::max(timeStep, 0.0f), m_transition);
    const float a = m_transition;
    SetSlotImage(kFront, Picture(current));
    SetSlotImage(kBack, Picture(next));
    const float width = GetWidth();
    const float height = GetHeight();
    // The border between the two images climbs as a falls. With a height of 100 and a at 0.75, the
    // front is 75 high and shows its picture from 0.25 to 1; the back starts at 75, is 25 high and
    // shows 0 to 0.25. Sizes and shares match, so neither picture is squeezed.
    CW::PlaceCell(m_slots[kFront], vec2{0.0f, 0.0f});
    CW::SizeCell(m_slots[kFront], vec2{width, height * a});
    GSF::SetTexCoords(m_slots[kFront], 1.0f - a, 1.0f);
    CW::PlaceCell(m_slots[kBack], vec2{0.0f, height * a});
    CW::SizeCell(m_slots[kBack], vec2{width, height * (1.0f - a)});
    GSF::SetTexCoords(m_slots[kBack], 0.0f, 1.0f - a);
    // At 0 the back image already fills the strip with the next picture, so only the number has to
    // change. Until then IsSolved goes by the old one.
    if (a <= 0.0f)
        m_startTexture = next;
}

void CStoryPartGAS::OnLoaded() {
    CWidget::OnLoaded();
    // A loaded number out of range falls back to 0, while one set later is clamped to the nearest
    // valid number: 7 becomes 0 here, but 3 in OnPropertyChanged.
    if (m_startTexture < 0 || m_startTexture >= kPictures)
        m_startTexture = 0;
    if (m_correctTexture < 0 || m_correctTexture >= kPictures)
        m_correctTexture = 0;
    ShowPicture(m_startTexture);
}

void CStoryPartGAS::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    const bool start = name == GSF::kStartTexture;
    if (!start && name != GSF::kCorrectTexture)
        return;
    int32_t& value = start ? m_startTexture : m_correctTexture;
    const int32_t kept = std::clamp(value, 0, kPictures - 1);
    // The corrected number is stored before it is announced, so whoever hears of the change reads
    // the kept value. A number already in range is not announced again.
    if (kept != value) {
        value = kept;
        RaisePropertyChanged(property->GetField(), true);
        return;
    }
    if (start)
        ShowPicture(m_startTexture);
}

void CStoryPartGAS::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    for (const auto& slot : m_slots)
        if (slot)
            slot->SetVisible(IsVisibleInHierarchy());
}

// The tint must stay the same product as in SetSlotImage, or the strip would change colour when a
// roll sets its images.
void CStoryPartGAS::PushColorToGfx() {
    CWidget::PushColorToGfx();
    const color tint = m_imageColor * GetWorldColor();
    for (const auto& slot : m_slots)
        if (slot)
            slot->SetColor(tint);
}

// --- the gears -----------------------------------------------------------------------------------

CGearGAS::CGearGAS() = default;

CGearGAS::~CGearGAS() = default;

void CGearGAS::SetActiveState(bool active) {
    m_activeState = active;
    SetTexture(active ? m_activeTexture : m_inactiveTexture);
}

void CGearGAS::StartTurn() {
    std::vector<const CGearGAS*> visited;
    StartTurn(visited);
}

// Walks the connections depth first. An inactive gear, or one still turning, ends the walk there,
// so gears reached only through it stay still. The visited list also covers a rotation angle of 0:
// such a gear does not count as turning, and two of them connected to each other would otherwise
// call each other without end.
void CGearGAS::StartTurn(std::vector<const CGearGAS*>& visited) {
    if (!m_activeState || IsTurning() || std::find(visited.begin(), visited.end(), this) != visited.end())
        return;
    visited.push_back(this);
    m_remainingTurn = Angles::DegreesToRadians(m_rotationAngle);
    if (std::shared_ptr<CStoryPartGAS> story = m_storyPart.lock())
        story->StartRoll();
    for (const reference_ptr<CGearGAS>& reference : m_connectedGears)
        if (std::shared_ptr<CGearGAS> gear = reference.lock())
            gear->StartTurn(visited);
}

bool CGearGAS::IsAnimating(float& remaining) {
    if (IsTurning())
        return true;
    return CPanel::IsAnimating(remaining);
}

void CGearGAS::Update(float timeStep) {
    if (!IsTurning())
        return;
    RotateBy(SpendTurn(m_remainingTurn, Angles::DegreesToRadians(m_rotationAngle), timeStep));
}

void CGearGAS::OnLoaded() {
    CPanel::OnLoaded();
    SetActiveState(m_activeState);
    // The field is emptied at once, so the saved turn does not run on, whichever way this method
    // ends.
    const float left = std::exchange(m_remainingTurn, 0.0f);
    if (left == 0.0f)
        return;
    const float whole = Angles::DegreesToRadians(m_rotationAngle);
    if (!std::isfinite(left) || !(std::fabs(left) <= std::fabs(whole) + 1e-4f) || (left > 0.0f) != (whole > 0.0f)) {
        LogWarning("Gear '%s': a remaining turn of %g radians is no part of its turn; the gear stays where it is",
                   GetName().c_str(), static_cast<double>(left));
        return;
    }
    // With a turn of 120 degrees and 30 still to go, the gear turns by 30 - 120 = -90 degrees,
    // back over the part already done.
    RotateBy(left - whole);
}

void CGearGAS::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CPanel::OnMouseEnter(previous, position);
    if (m_activeState && CW::SetCursorOfType(m_cursor))
        SetTexture(m_activeOverTexture);
}

void CGearGAS::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CPanel::OnMouseLeave(next, position);
    if (m_cursor == 0)
        return;
    CW::SetCursor(std::string());
    SetActiveState(m_activeState);
}

void CGearGAS::OnMouseClick(int32_t kind, const vec2& position) {
    if (!m_activeState)
        return;
    CPanel::OnMouseClick(kind, position);
    if (kind == CLICK_LEFT || kind == CLICK_TOUCH)
        StartTurn();
}

// --- the gear buttons ----------------------------------------------------------------------------

CGearButtonGAS::CGearButtonGAS() = default;

CGearButtonGAS::~CGearButtonGAS() = default;

void CGearButtonGAS::OnMouseClick(int32_t kind, const vec2& position) {
    CButton::OnMouseClick(kind, position);
    std::shared_ptr<CGearGAS> own = m_gear.lock();
    if (kind != CLICK_LEFT || !own)
        return;
    // The state is read before the loop, because the loop switches this gear on as well. A gear
    // that was off ends on; one that was on ends as the only gear off in the hierarchy.
    const bool wasActive = own->m_activeState;
    std::vector<std::shared_ptr<CGearGAS>> gears;
    CollectSubtreeOfClass(HierarchyRootOf(*this), gears);
    for (const std::shared_ptr<CGearGAS>& gear : gears)
        gear->SetActiveState(true);
    own->SetActiveState(!wasActive);
}

// --- the mini-game -------------------------------------------------------------------------------

CGearsAndStoryMinigame::CGearsAndStoryMinigame() = default;

CGearsAndStoryMinigame::~CGearsAndStoryMinigame() = default;

// The list holds weak references and so keeps no strip alive; a strip added later is not watched
// until this runs again.
void CGearsAndStoryMinigame::SetUpGame() {
    m_storyParts.clear();
    std::vector<std::shared_ptr<CStoryPartGAS>> found;
    CollectSubtreeOfClass(HierarchyRootOf(*this), found);
    m_storyParts.assign(found.begin(), found.end());
}

bool CGearsAndStoryMinigame::IsSolved() const {
    // Without this test a game with no strips would finish in its first active frame.
    if (m_storyParts.empty())
        return false;
    for (const std::weak_ptr<CStoryPartGAS>& weak : m_storyParts) {
        std::shared_ptr<CStoryPartGAS> story = weak.lock();
        if (story && story->m_startTexture != story->m_correctTexture)
            return false;
    }
    return true;
}

void CGearsAndStoryMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !IsActive())
        return;
    if (IsSolved())
        Finish();
}

void CGearsAndStoryMinigame::Solve() {
    for (const std::weak_ptr<CStoryPartGAS>& weak : m_storyParts)
        if (std::shared_ptr<CStoryPartGAS> story = weak.lock())
            story->ShowCorrect();
    Finish();
}

void CGearsAndStoryMinigame::DetachFromHierarchy() {
    m_storyParts.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
