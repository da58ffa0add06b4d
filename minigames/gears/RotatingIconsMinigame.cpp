/*
 * Moves icons around groups of four stop points and finishes the game once each point holds its
 * correct icon. A click on a button hands the icons on through the points' SetIcon, which records
 * the new icon at once and only then lets it fly. The points are therefore already up to date
 * during a flight, and the game's Update waits for the icons to rest before it trusts them.
 * SetUpGame has to run first: it fills the weak lists used by the checks and gives the buttons
 * their mini-game, without which a click does nothing.
 */
#include "minigames/gears/RotatingIconsMinigame.h"

#include "core/rtti/ClassRegistration.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/MinigameHelpers.h"
#include "minigames/gears/GearsHelpers.h"
#include "minigames/locks/LockFields.h"
#include "scene/hierarchy/IHierarchy.h"

namespace Orvex {

namespace RotatingIconsMinigameFile {
namespace {

// The order matters: entry k names the field for m_points[k], and a click moves icons from a lower
// index to the next higher one.
const char* const kPointNames[CRotateButton::kPoints] = {"Stop Point 0", "Stop Point 1", "Stop Point 2",
                                                         "Stop Point 3"};

} // namespace
} // namespace RotatingIconsMinigameFile

namespace RIF = RotatingIconsMinigameFile;

ORVEX_REGISTER_CLASS(CRotatingIcon, 0) {
    using C = CRotatingIcon;
    b.Field("Good Texture", &C::m_goodTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
    b.Field("Bad Texture", &C::m_badTexture).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter);
}

ORVEX_REGISTER_CLASS(CRotateButton, 0) { RegisterFieldArray(b, RIF::kPointNames, &CRotateButton::m_points); }

ORVEX_REGISTER_CLASS(CRotationStopPoint, 0) {
    using C = CRotationStopPoint;
    b.Field("Rotating Icon", &C::m_icon);
    b.Field("Correct Icon", &C::m_correctIcon);
}

ORVEX_REGISTER_CLASS(CRotatingIconsMinigame, 0) {}

// --- the icons -----------------------------------------------------------------------------------

CRotatingIcon::CRotatingIcon() = default;

CRotatingIcon::~CRotatingIcon() = default;

// A two-stage refresh: while the icon moves, the bad texture is set each frame and the request
// stays pending. The first frame at rest sets the texture by m_correct and clears the request, so
// later frames leave the texture alone.
void CRotatingIcon::Update(float timeStep) {
    CPanel::Update(timeStep);
    if (!m_refreshPending)
        return;
    if (IsMotionRunning()) {
        SetTexture(m_badTexture);
        return;
    }
    SetTexture(m_correct ? m_goodTexture : m_badTexture);
    m_refreshPending = false;
}

// A changed texture field shows at once, without a pending refresh. The names compared here must
// stay equal to the registered field names.
void CRotatingIcon::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CPanel::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Good Texture" || name == "Bad Texture")
        SetTexture(m_correct ? m_goodTexture : m_badTexture);
}

// --- the stop points -----------------------------------------------------------------------------

CRotationStopPoint::CRotationStopPoint() = default;

CRotationStopPoint::~CRotationStopPoint() = default;

// Compares the two objects by identity, so a point with neither icon counts as correct.
bool CRotationStopPoint::IsCorrect() const { return m_icon.lock() == m_correctIcon.lock(); }

// m_icon is set before IsCorrect is asked, so the mark given to the icon judges it by this point
// and not by the one it leaves. The flight starts from wherever the icon stands now.
void CRotationStopPoint::SetIcon(const std::shared_ptr<CRotatingIcon>& icon) {
    if (!icon)
        return;
    m_icon = icon;
    icon->StartFlight(icon->GetPosition(), GetPosition(), kFlightSeconds, false, 0);
    icon->MarkForRefresh(IsCorrect());
}

// Since both references become the same, IsCorrect holds afterwards even for a point without a
// correct icon.
void CRotationStopPoint::PlaceCorrectIcon() {
    m_icon = m_correctIcon;
    if (std::shared_ptr<CRotatingIcon> icon = m_icon.lock()) {
        icon->SetPosition(GetPosition());
        icon->MarkForRefresh(true);
    }
}

// No flight on loading: the icon is put straight onto its point, and its texture follows in its
// next Update.
void CRotationStopPoint::OnLoaded() {
    CPathpoint::OnLoaded();
    if (std::shared_ptr<CRotatingIcon> icon = m_icon.lock()) {
        icon->MarkForRefresh(IsCorrect());
        icon->SetPosition(GetPosition());
    }
}

// --- the buttons ---------------------------------------------------------------------------------

CRotateButton::CRotateButton() = default;

CRotateButton::~CRotateButton() = default;

void CRotateButton::OnMouseClick(int32_t kind, const vec2& position) {
    // One moving icon anywhere in the mini-game blocks all its buttons, so moves never overlap.
    if (!m_minigame || m_minigame->IsAnyIconMoving())
        return;
    // All four points are resolved before anything moves; if one is missing, the click changes
    // nothing.
    std::array<std::shared_ptr<CRotationStopPoint>, kPoints> points;
    for (size_t k = 0; k < kPoints; ++k) {
        points[k] = m_points[k].lock();
        if (!points[k])
            return;
    }
    // The last icon is kept aside because the loop overwrites its point first. Going downwards,
    // each point takes its predecessor's icon before that one is replaced: A, B, C, D becomes D,
    // A, B, C.
    std::shared_ptr<CRotatingIcon> last = points[3]->GetIcon();
    for (size_t k = 3; k > 0; --k)
        points[k]->SetIcon(points[k - 1]->GetIcon());
    points[0]->SetIcon(last);
}

// --- the mini-game -------------------------------------------------------------------------------

CRotatingIconsMinigame::CRotatingIconsMinigame() = default;

CRotatingIconsMinigame::~CRotatingIconsMinigame() = default;

void CRotatingIconsMinigame::SetUpGame() {
    m_points = CollectHierarchyOfClass<CRotationStopPoint>(*this);
    m_icons = CollectHierarchyOfClass<CRotatingIcon>(*this);
    m_buttons = CollectHierarchyOfClass<CRotateButton>(*this);
    auto self = std::static_pointer_cast<CRotatingIconsMinigame>(GetSelfObject());
    for (const std::weak_ptr<CRotateButton>& weak : m_buttons)
        if (std::shared_ptr<CRotateButton> button = weak.lock())
            button->SetMinigame(self);
}

bool CRotatingIconsMinigame::IsAnyIconMoving() const {
    for (const std::weak_ptr<CRotatingIcon>& weak : m_icons)
        if (std::shared_ptr<CRotatingIcon> icon = weak.lock(); icon && icon->IsMotionRunning())
            return true;
    return false;
}

// Points that no longer exist are skipped, so an empty list also counts as correct.
bool CRotatingIconsMinigame::AreAllPointsCorrect() const {
    for (const std::weak_ptr<CRotationStopPoint>& weak : m_points)
        if (std::shared_ptr<CRotationStopPoint> point = weak.lock(); point && !point->IsCorrect())
            return false;
    return true;
}

void CRotatingIconsMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    if (!IsActive() || IsAnyIconMoving() || !AreAllPointsCorrect())
        return;
    Finish();
}

void CRotatingIconsMinigame::Finish() {
    TakeInputFrom(m_buttons);
    CBaseMinigame::Finish();
}

// Running flights are ended before the icons are placed, so that no flight is left to carry an
// icon off its point.
void CRotatingIconsMinigame::Solve() {
    for (const std::weak_ptr<CRotatingIcon>& weak : m_icons)
        if (std::shared_ptr<CRotatingIcon> icon = weak.lock(); icon && icon->IsMotionRunning())
            icon->FinishAnimations();
    for (const std::weak_ptr<CRotationStopPoint>& weak : m_points)
        if (std::shared_ptr<CRotationStopPoint> point = weak.lock())
            point->PlaceCorrectIcon();
    Finish();
}

void CRotatingIconsMinigame::DetachFromHierarchy() {
    m_points.clear();
    m_icons.clear();
    m_buttons.clear();
    CBaseMinigame::DetachFromHierarchy();
}

} // namespace Orvex
