/*
 * Scrolls a row of symbols along one axis by drags, clicks and calls. Its state is m_scrollOffset,
 * a place on a strip that wraps, and m_scrollSpeed: drags write both, SlideUpBy and SlideDownBy
 * write the speed, and Update moves the offset, changes the speed at symbol boundaries and snaps
 * to m_currentPosition once slow. While m_pressed is set the drag owns the offset, and while
 * m_autoSliding is set the wheel does not count as solved. The free functions turn symbols into
 * offsets and back, and the two directions have to agree or a resting row would read as its
 * neighbour.
 */
#include "minigames/locks/CipherSlideField2.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/framework/ImageGrid.h"
#include "minigames/locks/CipherWheel.h"
#include "platform/windows/GestureEventInfo.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyRoot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Orvex {

namespace CipherSlideField2File {
namespace {

// The flag of the cursor fields.
constexpr uint32_t kCursorFieldFlag = 0x40;
// Below two cell lengths a second the row stops.
constexpr float kStopSpeedCells = 2.0f;
// The finish pass that holds an unsolved wheel until it is solved.
constexpr int32_t kHoldingFinishBit = 8;

// Filled in by the registration below and shared by all fields of this class; SetCurrentNotified
// uses it to say which property changed.
FieldRef s_currentField;

// Offset of the symbol on a strip of count symbols, and the symbol at an
// offset of it (the strip wraps).
float OffsetIn(int32_t symbol, float strip, int32_t count) {
    // Without symbols or length there is no strip to measure, and the division and remainder below
    // would have a zero divisor.
    if (count == 0 || strip <= 0.0f)
        return 0.0f;
    // With 10 symbols on a strip of 500, symbol 3 starts at 150, and symbol 10 folds back to 0.
    return std::fmod(static_cast<float>(symbol) * strip / static_cast<float>(count), strip);
}

int32_t SymbolIn(float offset, float strip, int32_t count) {
    if (strip <= 0.0f || count == 0)
        return 0;
    // The inner remainder may be negative, so the strip length is added and the remainder taken
    // again. An offset of -30 on a strip of 500 becomes 470.
    const float r = std::fmod(strip + std::fmod(offset, strip), strip);
    // The cast cuts off the fraction, so the answer is the symbol whose stretch contains the
    // offset: 470 of 500 with 10 symbols gives 9.4, hence 9. The final remainder folds a result
    // equal to count back to 0.
    return (count + static_cast<int32_t>(r * static_cast<float>(count) / strip)) % count;
}

// Whether every symbol's own offset reads back as that symbol.
bool SymbolsReadBack(float cell, int32_t count) {
    // Needed because SymbolIn cuts off fractions: if rounding leaves a symbol's offset a hair
    // below its boundary, it reads back as the symbol before.
    const float strip = cell * static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i)
        if (SymbolIn(OffsetIn(i, strip, count), strip, count) != i)
            return false;
    return true;
}

// The share of the field a stretched cell takes along the axis: the length
// divided by the cells, or the nearest length on a coarser grid of binary
// fractions of a pixel when rounding would read a symbol's own offset as its
// neighbour.
float StretchedCellLength(float length, int32_t cells, int32_t count) {
    if (cells <= 0)
        return 0.0f;
    const float exact = length / static_cast<float>(cells);
    if (SymbolsReadBack(exact, count))
        return exact;
    // Tries lengths rounded to 1/1024 of a pixel first, then halves the fineness down to whole
    // pixels, so the first match on this path comes from the finest grid that works. A length of
    // 100 over 3 cells is 33.3333, and the first try is 34133 / 1024, about 33.3330.
    for (float grid = 1024.0f; grid >= 1.0f; grid *= 0.5f) {
        const float fitted = std::round(exact * grid) / grid;
        // A very short cell may round to 0 on a coarse grid, and a zero length would leave no
        // strip.
        if (fitted > 0.0f && SymbolsReadBack(fitted, count))
            return fitted;
    }
    // No grid worked, so the plain division is used after all.
    return exact;
}

// The hierarchy as the engine's, when the object is in one.
CHierarchy* HierarchyOf(const CHierarchyObject& object) {
    // Null when the object is in no hierarchy or in one of another type; callers test for it.
    return dynamic_cast<CHierarchy*>(object.GetHierarchyInPlace());
}

} // namespace
} // namespace CipherSlideField2File

namespace CSF2 = CipherSlideField2File;
namespace CW = CipherWheel;

ORVEX_REGISTER_CLASS(CCipherSlideField2, 0) {
    using C = CCipherSlideField2;
    b.Field("Cursor up", &C::m_cursorUp).Flags(CSF2::kCursorFieldFlag);
    b.Field("Cursor down", &C::m_cursorDown).Flags(CSF2::kCursorFieldFlag);
    b.Field("Symbol Textures", &C::m_symbolTextures)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter(kMinigameImageFilter)
        .Desc("Symbol texture list.");
    b.Field("Initial Position", &C::m_initialPosition).Desc("Initial position.");
    // OnLoaded wraps this value into the loop, and OnEnter may replace it with the initial
    // position. The Ref call fills the handle that change notices need.
    b.Field("Current position.", "Current Position", &C::m_currentPosition)
        .Flags(FIELDFLAG_MARKED)
        .Ref(CSF2::s_currentField);
    b.Field("Valid Positions", &C::m_validPositions).Desc("List of valid positions.");
    b.Field("Visible Symbols Before", &C::m_visibleBefore).Desc("Number of visible symbols before current one.");
    b.Field("Visible Symbols After", &C::m_visibleAfter).Desc("Number of visible symbols after current one.");
    b.Field("Is Horizontal", &C::m_horizontal).Desc("Check for horizontal mode.");
    b.Field("Stretch Images", &C::m_stretchImages).Desc("Check to stretch images to object bounds.");
    b.Field("Symbol change sound", &C::m_changeSound);
    b.Event("Events", "OnSlideUp");
    b.Event("Events", "OnSlideDown");
    b.Method("SlideOneUp", &C::SlideOneUp);
    b.Method("SlideOneDown", &C::SlideOneDown);
    b.Method("Solve", &C::Solve);
    b.Trigger<void()>(CW::kOnSolved);
}

// A new field starts with ten texture entries, all without a name, and with symbol 0 as its one
// valid position.
CCipherSlideField2::CCipherSlideField2() : m_symbolTextures(10), m_validPositions{0} {}

CCipherSlideField2::~CCipherSlideField2() = default;

// --- geometry ------------------------------------------------------------------------------------

vec2 CCipherSlideField2::GetCellSize() {
    // Two ways to a size: a stretched field divides its own length among the cells, and an
    // unstretched one takes the size of the first texture that can be measured.
    const vec2 dir = Axis();
    if (m_stretchImages) {
        // The cells the field shows, whether or not their drawables could be
        // made (there are none without a renderer).
        SStretchedCell& fit = m_stretchedCell;
        const float length = Project(vec2{GetWidth(), GetHeight()});
        // The fitted length is kept until the field's length, cell count or symbol count changes.
        // Working it out may test up to twelve lengths against each symbol, and this method is
        // called several times per update.
        if (fit.length != length || fit.cells != CellCount() || fit.count != Count())
            fit = {length, CellCount(), Count(), CSF2::StretchedCellLength(length, CellCount(), Count())};
        const float along = fit.cell;
        // The fitted length applies along the axis; across it a cell fills the whole field.
        return vec2{dir.x != 0.0f ? along : GetWidth(), dir.y != 0.0f ? along : GetHeight()};
    }
    // The first texture the renderer provides, measured on a cell.
    for (const auto& cell : m_cells) {
        IGfxImage2D* image = DrawableViewOf(cell.get(), &IGfxObject2D::AsImage2D);
        if (!image)
            continue;
        for (const std::string& name : m_symbolTextures) {
            if (name.empty())
                continue;
            // The drawable is borrowed to read a texture's size, and its own image is put back
            // before returning, so the row on screen keeps its pictures.
            const std::string previous = image->GetImageName();
            image->SetImage(name);
            const vec2 size{image->GetImageWidth(), image->GetImageHeight()};
            image->SetImage(previous);
            if (size.x > 0.0f && size.y > 0.0f)
                return size;
        }
        // One drawable is enough to measure with; if none of the names gave a size on it, the
        // others are not tried.
        break;
    }
    return vec2{};
}

float CCipherSlideField2::CellLength() { return Project(GetCellSize()); }

float CCipherSlideField2::OffsetOfSymbol(int32_t symbol) { return CSF2::OffsetIn(symbol, StripLength(), Count()); }

int32_t CCipherSlideField2::SymbolAtOffset(float offset) { return CSF2::SymbolIn(offset, StripLength(), Count()); }

// Distance on the loop, taken the shorter way: from 9 to 0 with 10 symbols the plain difference is
// 9, but the result is 1.
int32_t CCipherSlideField2::Passed(int32_t before, int32_t after) const {
    const int32_t k = std::abs(after - before);
    return std::min(k, Count() - k);
}

// --- cells ---------------------------------------------------------------------------------------

int32_t CCipherSlideField2::CellCount() const {
    // Damaged data asks for no more cells than a field can show.
    return std::clamp(m_visibleBefore, 0, kMaxVisible) + std::clamp(m_visibleAfter, 0, kMaxVisible) + 1;
}

void CCipherSlideField2::RebuildCells() {
    // The cells must exist before they can be given a look, textures and places.
    ImageGrid::Resize(*this, m_cells, static_cast<size_t>(CellCount()));
    ApplyCellLook();
    AssignCellTextures(m_currentPosition);
    LayoutCells(0.0f);
}

void CCipherSlideField2::ApplyCellLook() {
    for (const auto& cell : m_cells) {
        if (!cell)
            continue;
        cell->SetBlendMode(GetBlendMode());
        cell->SetColor(GetWorldColor());
        cell->SetOrder(GetDrawOrder() + 1);
        cell->SetVisible(true);
    }
}

void CCipherSlideField2::AssignCellTextures(int32_t first) {
    // With no symbols there is no texture to index and no loop to wrap into, so the cells keep
    // what they show.
    const int32_t count = Count();
    if (count <= 0)
        return;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        // The parameter names the symbol of the current cell, not of the first one in the row.
        // With 10 symbols, 2 cells before and first at 0, the cells show 8, 9, 0 and so on.
        const int32_t symbol = CW::Wrap(
            static_cast<int64_t>(first) - std::clamp(m_visibleBefore, 0, kMaxVisible) + static_cast<int64_t>(i), count);
        if (IGfxImage2D* image = DrawableViewOf(m_cells[i].get(), &IGfxObject2D::AsImage2D))
            image->SetImage(m_symbolTextures[static_cast<size_t>(symbol)]);
    }
}

void CCipherSlideField2::LayoutCells(float fraction) {
    const vec2 cell = GetCellSize();
    const vec2 dir = Axis();
    ImageGrid::SLayout layout;
    layout.cell = cell;
    if (m_horizontal)
        layout.columns = static_cast<uint32_t>(m_cells.size());
    else
        layout.rows = static_cast<uint32_t>(m_cells.size());
    // An unstretched row is centred on its current cell and shifted back by the cells before it
    // and the scrolled fraction. For a width of 300, cells of 50, an axis of (1, 0), 2 cells
    // before and a fraction of 0.5, the origin is 125 - 125 = 0. A stretched row ignores the
    // fraction, so it changes by whole symbols.
    if (!m_stretchImages) {
        const float shift = static_cast<float>(std::clamp(m_visibleBefore, 0, kMaxVisible)) + fraction;
        layout.origin = vec2{(GetWidth() - cell.x) * 0.5f - shift * cell.x * dir.x,
                             (GetHeight() - cell.y) * 0.5f - shift * cell.y * dir.y};
    }
    ImageGrid::LayOut(m_cells, layout);
}

// Sets offset, textures and layout together so that they agree on one symbol. It does not touch
// m_currentPosition, which callers set beforehand.
void CCipherSlideField2::RestOn(int32_t symbol) {
    m_scrollOffset = OffsetOfSymbol(symbol);
    AssignCellTextures(symbol);
    LayoutCells(0.0f);
}

// For changes made in one jump. Update and EndDragRecord write m_currentPosition directly and send
// no notice.
void CCipherSlideField2::SetCurrentNotified(int32_t symbol) {
    m_currentPosition = symbol;
    NotifyPropertyChanged(CSF2::s_currentField);
}

// --- motion --------------------------------------------------------------------------------------

void CCipherSlideField2::SlideUpBy(uint32_t steps) {
    // The speed grows with the number of steps because Update multiplies it by kBoundaryFactor at
    // each boundary. With cells of 50, one step starts at -100 / 0.65, about -154, and three at
    // -300 / 0.512, about -586.
    float divisor = 0.65f;
    if (steps > 1) {
        m_autoSliding = true;
        divisor = std::pow(0.8f, static_cast<float>(steps));
    }
    m_scrollSpeed = -(2.0f * CellLength() * static_cast<float>(steps)) / divisor;
}

void CCipherSlideField2::SlideDownBy(uint32_t steps) {
    if (steps > 1)
        m_autoSliding = true;
    // Positive speed raises the offset and so the symbol number. With cells of 50, one step starts
    // at 100 / 0.9, about 111.
    m_scrollSpeed = (2.0f * CellLength() * static_cast<float>(steps)) / std::pow(0.9f, static_cast<float>(steps));
}

float CCipherSlideField2::Now() const {
    CHierarchy* hierarchy = CSF2::HierarchyOf(*this);
    // Without a hierarchy the clock stands at 0. Drag samples then have no time between them and
    // are dropped, so nothing is divided by zero.
    return hierarchy ? hierarchy->GetTotalTime() : 0.0f;
}

void CCipherSlideField2::PlayChangeSound() const { PlaySoundByName(m_changeSound); }

void CCipherSlideField2::Update(float timeStep) {
    CGameObject::Update(timeStep);
    const float cellLength = CellLength();
    // A pointer held still sends no new samples, so the speed of the last one is cleared here;
    // otherwise the row would run on when let go.
    if (m_pressed && Now() - m_lastSampleTime > kHoldTime)
        m_scrollSpeed = 0.0f;
    if (!m_pressed) {
        // Read before the offset moves, to count below how many boundaries this update crosses.
        const int32_t before = SymbolAtOffset(m_scrollOffset);
        m_scrollOffset += timeStep * m_scrollSpeed;
        // An automatic slide that has reached its goal is set to the stopping speed in its present
        // direction: with cells of 50, -300 becomes -100. The stop test below is strict, so this
        // speed alone does not yet end the motion.
        if (m_autoSliding && !m_validPositions.empty() && m_currentPosition == m_validPositions.front())
            m_scrollSpeed = static_cast<float>((m_scrollSpeed > 0.0f) - (m_scrollSpeed < 0.0f)) *
                            CSF2::kStopSpeedCells * cellLength;
        m_currentPosition = NearestSymbolAt(m_scrollOffset);
        const int32_t passed = Passed(before, SymbolAtOffset(m_scrollOffset));
        if (passed != 0) {
            // The factor applies once per boundary, so an update that crosses two slows the row as
            // much as two updates crossing one each.
            m_scrollSpeed *= std::pow(kBoundaryFactor, static_cast<float>(passed));
            PlayChangeSound();
        }
        if (std::fabs(m_scrollSpeed) < CSF2::kStopSpeedCells * cellLength) {
            m_scrollSpeed = 0.0f;
            // Snaps the offset onto the nearest symbol, so the row does not come to rest between
            // two cells.
            m_scrollOffset = OffsetOfSymbol(m_currentPosition);
            // IsSolved answers false while this flag is set, so it must be cleared here before the
            // check at the end of this method.
            m_autoSliding = false;
        }
    }
    const float strip = StripLength();
    // Without symbols or length the remainder and the fraction below have no meaning.
    if (Count() != 0 && strip > 0.0f) {
        const int32_t first = SymbolAtOffset(m_scrollOffset);
        // A hostile speed never loops here for long: the offset is wrapped
        // by the remainder first.
        m_scrollOffset = std::fmod(m_scrollOffset, strip);
        // The remainder keeps the sign of the offset, so -30 on a strip of 500 is brought to 470
        // here.
        if (m_scrollOffset < 0.0f)
            m_scrollOffset += strip;
        // Adding the strip to a tiny negative offset can round to the strip length itself, which
        // stands for the same place as 0.
        if (m_scrollOffset >= strip)
            m_scrollOffset -= strip;
        AssignCellTextures(first);
        // The part of a cell scrolled past the first symbol: with cells of 50 and an offset of
        // 170, the first symbol is 3 and the fraction is (170 - 150) / 50 = 0.4.
        LayoutCells((m_scrollOffset - OffsetOfSymbol(first)) / cellLength);
    }
    if (IsSolved() && std::fabs(m_scrollSpeed) < 0.001f) {
        // m_solvedNotified lets the trigger out once per rest on a valid symbol. Moving off clears
        // it, so coming back announces again.
        if (!m_solvedNotified)
            FireTrigger(CW::kOnSolved);
        m_solvedNotified = true;
    } else {
        m_solvedNotified = false;
    }
}

// Any valid position counts, but not while the player holds the row or an automatic slide is
// passing over it.
bool CCipherSlideField2::IsSolved() const {
    if (m_pressed || m_autoSliding || m_validPositions.empty())
        return false;
    return std::find(m_validPositions.begin(), m_validPositions.end(), m_currentPosition) != m_validPositions.end();
}

// Slides to the first valid position even if the row already rests on another valid one. The move
// is only started here; Update completes it and fires the trigger.
void CCipherSlideField2::Solve() {
    CHierarchy* hierarchy = CSF2::HierarchyOf(*this);
    // Turned down without a goal, during an automatic slide, or while the hierarchy is finishing
    // motions, when FinishAnimations does the jump.
    if (m_validPositions.empty() || m_autoSliding || (hierarchy && hierarchy->IsFinishingMotions()))
        return;
    // Set here because the slide methods raise the flag for more than one step only, and Update
    // needs it to brake at the goal.
    m_autoSliding = true;
    const int32_t way = CW::ShorterWay(m_currentPosition, m_validPositions.front(), Count());
    if (way > 0)
        SlideDownBy(static_cast<uint32_t>(way));
    else if (way < 0)
        SlideUpBy(static_cast<uint32_t>(-way));
}

// True while a finish pass with the holding bit runs and the wheel is unsolved. IsAnimating then
// reports motion even for a row at rest, until the wheel is solved.
bool CCipherSlideField2::IsHeldByFinishPass() const {
    CHierarchy* hierarchy = CSF2::HierarchyOf(*this);
    return hierarchy && hierarchy->IsFinishingMotions() && (hierarchy->GetFinishReason() & CSF2::kHoldingFinishBit) &&
           !IsSolved();
}

bool CCipherSlideField2::IsAnimating(float& remaining) {
    if (IsHeldByFinishPass())
        return true;
    return CGameObject::IsAnimating(remaining);
}

void CCipherSlideField2::FinishAnimations() {
    CGameObject::FinishAnimations();
    if (m_validPositions.empty())
        return;
    // The lower bound of 1 keeps the wrap from working on an empty loop when there are no
    // textures.
    const int32_t goal = CW::Wrap(m_validPositions.front(), std::max(1, Count()));
    if (m_currentPosition != goal)
        PlayChangeSound();
    // Raised around the change so that code run by the notice finds IsSolved false until the row
    // has been put in place.
    m_autoSliding = true;
    SetCurrentNotified(goal);
    RestOn(m_currentPosition);
    m_pressed = false;
    m_autoSliding = false;
    // Fires unless this rest was already announced; setting the flag afterwards stops the next
    // update from announcing it a second time.
    if (!m_solvedNotified)
        FireTrigger(CW::kOnSolved);
    m_solvedNotified = true;
}

// --- input ---------------------------------------------------------------------------------------

float CCipherSlideField2::DragCoordinate(const vec2& position) {
    // Start and later points pass through the same conversion, and only their difference is used,
    // so a constant shift in it cancels out.
    return Project(WorldToLocal(vec2{-position.x, -position.y}, false));
}

// Stops the row and records where the pointer and the offset are; DragTo measures from these two
// values.
void CCipherSlideField2::BeginDrag(float coordinate) {
    m_lastSampleTime = Now();
    m_scrollSpeed = 0.0f;
    m_dragStartCoord = coordinate;
    m_lastDisplacement = 0.0f;
    m_offsetAtDragStart = m_scrollOffset;
}

void CCipherSlideField2::DragTo(float coordinate) {
    const float now = Now();
    const float since = now - m_lastSampleTime;
    // Samples closer than 0.01 seconds are skipped whole. The stored time and displacement stay,
    // so the next one measures over the longer span instead of dividing by a tiny one.
    if (since < 0.01f)
        return;
    const float displacement = coordinate - m_dragStartCoord;
    // Speed over the last sample, not over the whole drag: from 30 to 45 in 0.05 seconds gives 300
    // a second.
    m_scrollSpeed = (displacement - m_lastDisplacement) / since;
    m_lastSampleTime = now;
    m_lastDisplacement = displacement;
    const int32_t before = SymbolAtOffset(m_scrollOffset);
    // Computed from the start of the drag each time, so rounding errors do not add up. The result
    // may lie outside the strip; Update folds it back.
    m_scrollOffset = m_offsetAtDragStart + displacement;
    if (Passed(before, SymbolAtOffset(m_scrollOffset)) != 0)
        PlayChangeSound();
}

void CCipherSlideField2::DoDragStart(SDragGestureEventInfo& record) {
    record.inputMode = INPUT_MODE_DEFAULT;
    if (m_pressed)
        return;
    m_pressed = true;
    BeginDrag(DragCoordinate(record.position));
}

void CCipherSlideField2::DoDragUpdate(SDragGestureEventInfo& record) {
    if (m_pressed)
        DragTo(DragCoordinate(record.position));
}

void CCipherSlideField2::EndDragRecord(SDragGestureEventInfo& record) {
    if (!m_pressed)
        return;
    const float now = Now();
    const float since = now - m_lastSampleTime;
    // Takes one last sample if enough time has passed; otherwise the speed of the last DragTo
    // stands. Either way Update scrolls on with it once m_pressed is cleared.
    if (since >= 0.01f) {
        const float displacement = DragCoordinate(record.position) - m_dragStartCoord;
        m_scrollSpeed = (displacement - m_lastDisplacement) / since;
        m_lastSampleTime = now;
        m_lastDisplacement = displacement;
        m_currentPosition = NearestSymbolAt(m_scrollOffset);
    }
    m_pressed = false;
}

void CCipherSlideField2::DoGestureStart(SGestureEvent& record) {
    CGameObject::DoGestureStart(record);
    // A press alone holds the row: Update stops moving the offset until the press ends.
    if (record.kind == GESTURE_PRESS)
        m_pressed = true;
}

void CCipherSlideField2::DoGestureEnd(SGestureEvent& record) {
    CGameObject::DoGestureEnd(record);
    if (record.kind == GESTURE_PRESS)
        m_pressed = false;
}

void CCipherSlideField2::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    // The base class's kinds are kept, unlike in CCipherSlideField, which registers its own two
    // without asking the base.
    CGameObject::RegisterGestureKinds(kinds);
    kinds.insert(GESTURE_DRAG);
    kinds.insert(GESTURE_PRESS);
}

float CCipherSlideField2::AxisFromMiddle(const vec2& position) {
    // In the field's own frame, as its cells are laid out and as the hit
    // test finds it: a scaled or turned scene (or parent) moves the middle
    // and stretches the cells on screen alike.
    const float a = Project(WorldToLocal(position, true));
    const float m = Project(vec2{GetWidth() * 0.5f, GetHeight() * 0.5f});
    // Negative before the middle of the field along the axis, positive after it. Clicks and cursor
    // zones both go by this sign.
    return a - m;
}

void CCipherSlideField2::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    if (kind != CLICK_LEFT)
        return;
    // A click comes with the button up: a press it began holds no more.
    m_pressed = false;
    const float fromMiddle = AxisFromMiddle(position);
    // The current cell reaches half a cell to either side of the middle, and a click on it starts
    // no slide. With cells of 50, that is anything less than 25 away.
    if (std::fabs(fromMiddle) < CellLength() * 0.5f)
        return;
    if (fromMiddle < 0.0f) {
        SlideUpBy(1);
    } else {
        SlideDownBy(1);
        PlayChangeSound();
    }
}

// Zone 1 lies after the middle, zone 2 before it, and 0 is the current cell or outside the field.
// Acting only on a change keeps pointer moves within a zone from setting the cursor again.
void CCipherSlideField2::SetCursorZone(int32_t zone) {
    if (zone == m_cursorZone)
        return;
    m_cursorZone = zone;
    if (zone == 0)
        CW::SetCursor(std::string());
    else if (const std::string& name = zone == 1 ? m_cursorUp : m_cursorDown; !name.empty())
        CW::SetCursor(name);
}

void CCipherSlideField2::UpdateCursorZone(const vec2& position) {
    const float fromMiddle = AxisFromMiddle(position);
    // The same half-cell limit as in OnMouseClick, so the cursor shows a direction exactly where a
    // left click would slide.
    if (std::fabs(fromMiddle) < CellLength() * 0.5f)
        SetCursorZone(0);
    else
        SetCursorZone(fromMiddle < 0.0f ? 2 : 1);
}

void CCipherSlideField2::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    UpdateCursorZone(position);
}

void CCipherSlideField2::OnMouseMoveOver(const vec2& position) {
    CGameObject::OnMouseMoveOver(position);
    UpdateCursorZone(position);
}

void CCipherSlideField2::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    SetCursorZone(0);
}

// --- life cycle ----------------------------------------------------------------------------------

void CCipherSlideField2::OnLoaded() {
    CGameObject::OnLoaded();
    // A saved symbol beyond the loop comes back into it.
    if (Count() > 0)
        m_currentPosition = CW::Wrap(m_currentPosition, Count());
    // Must come before the offset is worked out, because an unstretched field measures its cell
    // length on the drawable of a cell.
    RebuildCells();
    // At rest the row stands on the current symbol.
    m_scrollOffset = OffsetOfSymbol(m_currentPosition);
}

void CCipherSlideField2::OnEnter() {
    CGameObject::OnEnter();
    CHierarchy* hierarchy = CSF2::HierarchyOf(*this);
    std::shared_ptr<CHierarchyObject> root = hierarchy ? SceneCast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    // Only the location's first visit starts the row on "Initial Position":
    // a later visit, and a saved game coming back, find the symbol the
    // player left it on (a root that keeps no visits counts every entry as
    // a first one).
    const auto location = SceneCast<CHierarchyRoot>(root);
    const bool firstVisit = !location || location->IsFirstEnterFlagSet();
    // A root that is not visible does not reset the row, even on a first visit. The lower bound of
    // 1 covers a field without textures.
    if (root && root->IsVisibleInHierarchy() && firstVisit)
        SetCurrentNotified(CW::Wrap(m_initialPosition, std::max(1, Count())));
    // Done on each entry, so offset, textures and layout match the symbol whether or not it was
    // just reset.
    RestOn(m_currentPosition);
}

void CCipherSlideField2::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    if (name == "Width" || name == "Height") {
        LayoutCells(0.0f);
    } else if (name == "Alpha Blend Mode" || name == "Color") {
        ApplyCellLook();
    } else if (name == "Symbol Textures" || name == "Visible Symbols Before" || name == "Visible Symbols After" ||
               name == "Stretch Images" || name == "Is Horizontal") {
        // These edits can change the number of cells, their size or their direction, so the row is
        // built anew.
        RebuildCells();
    } else if (name == "Valid Positions") {
        AssignCellTextures(m_currentPosition);
    } else if (name == "Initial Position") {
        // Without textures there is no loop to bring the position into.
        if (Count() > 0 && m_initialPosition >= Count()) {
            // With 10 symbols an edited position of 12 becomes 2; the notice that follows reports
            // the corrected value.
            m_initialPosition %= Count();
            RaisePropertyChanged(property->GetField(), true);
        }
        // Moves the row to the edited position at once, but sends no notice when it already stands
        // there.
        if (m_initialPosition != m_currentPosition) {
            SetCurrentNotified(m_initialPosition);
            RestOn(m_currentPosition);
        }
    }
}

} // namespace Orvex
