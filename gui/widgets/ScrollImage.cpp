/*
 * Which one or two page images show, how they are cropped and which dot is lit all follow from
 * m_position, a float counted in pages. Drags, page animations and SetPagePosition write it and
 * then call LayoutPages; it may run below zero or past the last page until an arriving animation
 * folds it back. RebuildImages has to come before LayoutPages and UpdateDots, since it creates the
 * images they index and leaves the pages hidden and the dots unused. Update either advances a
 * running animation or counts down to the next automatic turn.
 */
#include "gui/widgets/ScrollImage.h"

#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Geometry.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "gui/widgets/Panel.h"
#include "platform/windows/GestureEvent.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Matrix4.h"

#include <cmath>
#include <limits>

namespace Orvex {

namespace ScrollImageFile {
namespace {

IGfxImage2D* DrawnImage(const std::shared_ptr<IGfxObject2D>& item) { return dynamic_cast<IGfxImage2D*>(item.get()); }

// The integer part of the value (toward zero), kept within the int32 range;
// NaN gives 0.
int32_t IntegerPart(float value) {
    if (std::isnan(value))
        return 0;
    // As a float the limit becomes 2147483648, one above the largest int32, so the test must be
    // >=. Casting a value outside the int32 range is undefined behaviour.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

void Translate(const std::shared_ptr<IGfxObject2D>& item, float x, float y) {
    Matrix4 placement;
    placement.Translation(vec3{x, y, 0.0f});
    item->SetTransform(&placement);
}

// The part left..right of a page's texture (pixels of a page width wide)
// drawn at x.
void ShowPart(const std::shared_ptr<IGfxObject2D>& page, float left, float right, float x, float width, float height) {
    // Size and texture rectangle are cut alike, so the picture is cropped and not squeezed: with a
    // width of 200, the part 49..200 gives 151 pixels and a texture range of 0.245 to 1.
    if (IGfxImage2D* image = DrawnImage(page)) {
        image->SetSize(right - left, height);
        image->SetTextureRect(left / width, 0.0f, right / width, 1.0f);
    }
    Translate(page, x, 0.0f);
}

// The position within 0..count (count > 0), or false when it is no number.
bool WrapPosition(float position, int32_t count, float& wrapped) {
    if (!std::isfinite(position))
        return false;
    const float n = static_cast<float>(count);
    // fmod keeps the sign of the position, so a place before page 0 needs n added: with 4 pages,
    // -0.25 becomes 3.75. For a tiny negative value the sum can round to n itself; the modulo in
    // LayoutPages takes that back to page 0.
    wrapped = std::fmod(position, n);
    if (wrapped < 0.0f)
        wrapped += n;
    return true;
}

} // namespace
} // namespace ScrollImageFile

using ScrollImageFile::IntegerPart;

ORVEX_REGISTER_CLASS(CScrollImage, 0) {
    using C = CScrollImage;
    b.Flag("Auto Scroll", &C::m_customWord, kAutoScrollBit);
    b.Field("Auto Scroll Time", &C::m_autoScrollTime);
    b.Field("Dots Position In Percent", &C::m_dotsPosition);
    b.Field("Used Dot Filename", &C::m_usedDot).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Unused Dot Filename", &C::m_unusedDot).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
    b.Field("Images", &C::m_images).Flags(FIELDFLAG_FILE_NAME).Filter(PanelImageFilter());
}

// Auto scroll starts switched off; the other bits of the custom word are kept.
CScrollImage::CScrollImage() { SetCustomWord(GetCustomWord() & ~kAutoScrollBit); }

CScrollImage::~CScrollImage() = default;

// --- images ----------------------------------------------------------------------------------

void CScrollImage::RebuildImages() {
    // Pages are reused by index, so only the difference in number is created or removed. When
    // creation fails there are fewer pages than names, which is why the code below counts m_pages;
    // that also keeps m_images[i] in range.
    while (m_pages.size() < m_images.size()) {
        std::shared_ptr<IGfxObject2D> page = CreateGfxImage();
        if (!page)
            break;
        m_pages.push_back(std::move(page));
    }
    while (m_pages.size() > m_images.size()) {
        RemoveGfxItem(m_pages.back());
        m_pages.pop_back();
    }
    for (const std::shared_ptr<IGfxObject2D>& dot : m_dots)
        RemoveGfxItem(dot);
    m_dots.clear();
    const size_t count = m_pages.size();
    if (!m_usedDot.empty() && !m_unusedDot.empty()) {
        for (size_t i = 0; i < count; ++i) {
            std::shared_ptr<IGfxObject2D> dot = CreateGfxImage();
            if (!dot)
                break;
            m_dots.push_back(std::move(dot));
        }
    }
    const float width = GetWidth();
    const float height = GetHeight();
    const float dotsX = width * m_dotsPosition.x * 0.01f;
    const float dotsY = height * m_dotsPosition.y * 0.01f;
    const float n = static_cast<float>(count);
    for (size_t i = 0; i < count; ++i) {
        if (IGfxImage2D* image = ScrollImageFile::DrawnImage(m_pages[i])) {
            image->SetImage(m_images[i]);
            image->SetSize(width, height);
        }
        m_pages[i]->SetVisible(false);
        // There are no dots without both dot names, and a failed creation ends the row early, so
        // pages can outnumber dots.
        if (i >= m_dots.size())
            continue;
        const std::shared_ptr<IGfxObject2D>& dot = m_dots[i];
        IGfxImage2D* image = ScrollImageFile::DrawnImage(dot);
        if (image)
            image->SetImage(m_unusedDot);
        dot->SetBlendMode(1);
        const float w = image ? image->GetImageWidth() : 0.0f;
        const float h = image ? image->GetImageHeight() : 0.0f;
        if (image)
            image->SetSize(w, h);
        // Centres the row on dotsX. With a width of 200, a position of 50 percent and 4 dots 10
        // wide, the row starts at 100 - 20 = 80 and the dots stand at 80, 90, 100 and 110, rounded
        // to whole pixels.
        const float x = dotsX + static_cast<float>(i) * w - w * n * 0.5f;
        ScrollImageFile::Translate(dot, static_cast<float>(IntegerPart(x + 0.5f)),
                                   static_cast<float>(IntegerPart(dotsY + 0.5f)));
    }
}

void CScrollImage::LayoutPages() {
    const int32_t n = GetPageCount();
    float p = 0.0f;
    if (n == 0 || !ScrollImageFile::WrapPosition(m_position, n, p))
        return;
    // c is the nearest page and d the signed offset from it, from -0.5 to just under 0.5. With 4
    // pages and p = 3.7, c is 4 and d is -0.3, so the current page wraps to 0 and the second is
    // page 3.
    const int32_t c = IntegerPart(p + 0.5f);
    const float d = p - static_cast<float>(c);
    const int32_t current = (c + n) % n;
    int32_t second = -1;
    if (d > 0.0f)
        second = (n + c + 1) % n;
    else if (d < 0.0f)
        second = (n + c - 1) % n;
    const bool visible = IsVisibleInHierarchy();
    for (int32_t i = 0; i < n; ++i)
        m_pages[static_cast<size_t>(i)]->SetVisible(visible && (i == current || i == second));

    const float w = GetWidth();
    const float h = GetHeight();
    using ScrollImageFile::ShowPart;
    const std::shared_ptr<IGfxObject2D>& page = m_pages[static_cast<size_t>(current)];
    // With w = 200 and d = 0.25 the left cut is int(49.5) = 49, so the current page's pixels
    // 49..200 are drawn at 0 and end at 151. With d = -0.25 its pixels 0..150 are drawn at 49.
    if (d > 0.0f)
        ShowPart(page, static_cast<float>(IntegerPart(w * d - 0.5f)), w, 0.0f, w, h);
    else if (d < 0.0f)
        ShowPart(page, 0.0f, static_cast<float>(IntegerPart(w * (d + 1.0f) + 0.5f)),
                 static_cast<float>(IntegerPart(w * -d - 0.5f)), w, h);
    else
        ShowPart(page, 0.0f, w, 0.0f, w, h);
    if (second < 0)
        return;
    // The second page fills the other side, rounded the opposite way so that no gap opens at the
    // seam: for d = 0.25 it starts at int(149.5) = 149, before the current page's end at 151.
    const std::shared_ptr<IGfxObject2D>& other = m_pages[static_cast<size_t>(second)];
    if (d > 0.0f)
        ShowPart(other, 0.0f, static_cast<float>(IntegerPart(w * d + 0.5f)),
                 static_cast<float>(IntegerPart(w * (1.0f - d) - 0.5f)), w, h);
    else
        ShowPart(other, static_cast<float>(IntegerPart(w * (d + 1.0f) - 0.5f)), w, 0.0f, w, h);
}

void CScrollImage::UpdateDots() {
    if (m_dots.empty())
        return;
    // A negative remainder matches no dot.
    const int32_t current = IntegerPart(m_position + 0.5f) % static_cast<int32_t>(m_dots.size());
    // The position is used unwrapped, with the modulo applied after rounding: with 4 dots, 3.7
    // rounds to 4 and lights dot 0.
    for (size_t i = 0; i < m_dots.size(); ++i) {
        if (IGfxImage2D* image = ScrollImageFile::DrawnImage(m_dots[i]))
            image->SetImage(static_cast<int32_t>(i) == current ? m_usedDot : m_unusedDot);
    }
}

void CScrollImage::SetPagePosition(float position) {
    m_position = position;
    LayoutPages();
    UpdateDots();
}

void CScrollImage::UpdateGfxVisibility() {
    CWidget::UpdateGfxVisibility();
    const int32_t n = GetPageCount();
    if (n == 0 || !IsVisibleInHierarchy())
        return;
    // The nearer page is taken as it stands, the other wrapped.
    const int32_t nearer = IntegerPart(m_position + 0.5f);
    int32_t other = -1;
    float p = 0.0f;
    if (ScrollImageFile::WrapPosition(m_position, n, p)) {
        const int32_t c = IntegerPart(p + 0.5f);
        const float d = p - static_cast<float>(c);
        if (d > 0.0f)
            other = (n + c + 1) % n;
        else if (d < 0.0f)
            other = (n + c - 1) % n;
    }
    // This loop can only hide pages, so it must run after the base class, which may have changed
    // their visibility.
    for (int32_t i = 0; i < n; ++i) {
        if (i != nearer && i != other)
            m_pages[static_cast<size_t>(i)]->SetVisible(false);
    }
}

// --- life cycle ------------------------------------------------------------------------------

void CScrollImage::OnLoaded() {
    CWidget::OnLoaded();
    m_countdown = m_autoScrollTime;
    // The rebuild hides every page, so LayoutPages has to follow or the strip stays blank.
    RebuildImages();
    LayoutPages();
    UpdateDots();
}

void CScrollImage::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CWidget::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Images" || name == "Dots Position In Percent" || name == "Used Dot Filename" ||
        name == "Unused Dot Filename") {
        RebuildImages();
        LayoutPages();
        UpdateDots();
    } else if (name == "Width" || name == "Height") {
        LayoutPages();
        UpdateDots();
    }
}

// --- page animation --------------------------------------------------------------------------

void CScrollImage::StartAnimation(float target) {
    // Without pages there is nothing to turn to.
    if (m_pages.empty())
        return;
    // An animation may begin while another runs: it starts from wherever the strip is now, so the
    // movement has no jump. The duration follows the distance, for example 0.35 seconds from 2.3
    // to 3, and is zero when the strip already rests on the target.
    m_countdown = m_autoScrollTime;
    m_animating = true;
    m_animationElapsed = 0.0f;
    m_animationStart = m_position;
    m_animationTarget = target;
    m_animationDuration = std::fabs(m_animationStart - m_animationTarget) * kSecondsPerPage;
}

// The target is left unwrapped, so from page 3 of 4 the strip runs forward to 4 and does not race
// back to 0. Between pages it is the next whole one: 2.3 goes to 3.
void CScrollImage::GoToNextPage() { StartAnimation(std::floor(m_position) + 1.0f); }

// The mirror case: 2.3 goes to 2, 2 goes to 1, and 0 goes to -1, which becomes the last page on
// arrival.
void CScrollImage::GoToPreviousPage() { StartAnimation(std::ceil(m_position) - 1.0f); }

// Rounded down from half a page above, so that left of page 0 (a drag to
// the right) the nearest page is found as well.
void CScrollImage::GoToNearestPage() { StartAnimation(std::floor(m_position + 0.5f)); }

void CScrollImage::Update(float timeStep) {
    CWidget::Update(timeStep);
    if (m_animating) {
        m_animationElapsed += timeStep;
        const int32_t n = GetPageCount();
        // A zero duration ends here on the first update, so the division below never sees it. The
        // test for n == 0 covers pages removed during the animation.
        if (m_animationElapsed >= m_animationDuration || n == 0) {
            // Back within 0..n - 1, also after a drag across several pages.
            const int32_t target = IntegerPart(m_animationTarget + static_cast<float>(n) + 0.5f);
            // The double modulo also folds targets far below zero. With 4 pages, a target of 4
            // gives 8 and then page 0; a target of -1 gives 3.
            m_position = n > 0 ? static_cast<float>((target % n + n) % n) : 0.0f;
            m_animating = false;
            m_animationStart = m_animationTarget = m_animationDuration = m_animationElapsed = 0.0f;
            UpdateDots();
        } else {
            const float t = m_animationElapsed / m_animationDuration;
            const float eased = CatmullRomInterpolate(0.0f, 0.0f, 1.0f, 1.0f, t);
            m_position = m_animationStart + eased * (m_animationTarget - m_animationStart);
        }
        LayoutPages();
        return;
    }
    // A drag or a held press only pauses the countdown here; the full wait is restored by
    // StartAnimation or by the end of the press.
    if (m_dragging || m_pressed || !IsAutoScroll() || m_pages.empty())
        return;
    m_countdown -= timeStep;
    if (m_countdown < 0.0f) {
        m_countdown = 0.0f;
        GoToNextPage();
    }
}

// --- input -----------------------------------------------------------------------------------

void CScrollImage::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    CWidget::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_PRESS);
}

void CScrollImage::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = GetLayer();
    m_dragStart = WorldToLocal(record.position, true);
    m_dragging = true;
    // Stops a running glide where it is, so the finger picks the strip up at its present position.
    m_animating = false;
    m_dragStartPosition = m_position;
    m_animationStart = m_animationTarget = m_animationDuration = m_animationElapsed = 0.0f;
}

void CScrollImage::DoDragUpdate(SDragGestureEventInfo& record) {
    const float x = WorldToLocal(record.position, true).x;
    m_dragVelocity = WorldToLocalVector(record.movement).x;
    const float width = GetWidth();
    // Computed from the start of the drag and not added up per event, so rounding errors don't
    // gather. With a width of 200, moving from x = 150 to 100 on page 2 gives 2.25. The substitute
    // divisor avoids a division by zero.
    m_position = m_dragStartPosition - (x - m_dragStart.x) / (width > 0.0f ? width : -1.0f);
    LayoutPages();
}

void CScrollImage::DoDragEnd(SDragGestureEventInfo& record) {
    // Only the velocity of the latest update counts, and it must be read before it is cleared
    // below. A drag that ends without an update has velocity 0 and settles on the nearest page.
    if (m_dragVelocity < -kSwipeSpeed)
        GoToNextPage();
    else if (m_dragVelocity > kSwipeSpeed)
        GoToPreviousPage();
    else
        GoToNearestPage();
    m_dragging = false;
    m_dragStartPosition = 0.0f;
    m_dragVelocity = 0.0f;
}

void CScrollImage::DoDragCancel(SDragGestureEventInfo& record) {
    // A cancelled drag ignores the velocity, so it cannot count as a swipe.
    GoToNearestPage();
    m_dragging = false;
    m_dragStartPosition = 0.0f;
    m_dragVelocity = 0.0f;
}

void CScrollImage::DoGestureStart(SGestureEvent& record) {
    if (record.kind == GESTURE_PRESS)
        m_pressed = true;
}

void CScrollImage::DoGestureEnd(SGestureEvent& record) {
    if (record.kind != GESTURE_PRESS)
        return;
    m_pressed = false;
    m_countdown = m_autoScrollTime;
}

} // namespace Orvex
