/*
 * Moves a strip of four cells by sliding the whole game object a quarter of its height per step
 * and then changing textures, so four drawables can show a longer loop of symbols. SlideUpBy and
 * SlideDownBy set m_target and start the first step, Update carries out the steps until m_current
 * equals m_target, and FinishAnimations or Solve cut a slide short. An upward step starts at the
 * resting place and a downward step ends there, so code that needs the resting place picks
 * m_stepStart or m_stepEnd by m_slideState.
 */
#include "minigames/locks/CipherSlideField.h"

#include "core/engine/ILorq.h"
#include "core/rtti/ClassRegistration.h"
#include "graphics/IGfxObject2D.h"
#include "input/IInputService.h"
#include "minigames/framework/FileFilters.h"
#include "minigames/locks/CipherWheel.h"
#include "minigames/locks/LockFields.h"
#include "platform/windows/GestureEventInfo.h"
#include "platform/windows/IInput.h"

namespace Orvex {

namespace CipherSlideFieldFile {
namespace {

// The flag of the cursor-type fields.
constexpr uint32_t kCursorTypeFieldFlag = 0x40;
const char* const kTextureDescription = "Name of the image file to be used as a texture for this object.";
const char* const kTextureNames[CCipherSlideField::kTextureSlots] = {
    "Texture 1", "Texture 2", "Texture 3", "Texture 4",  "Texture 5",  "Texture 6",
    "Texture 7", "Texture 8", "Texture 9", "Texture 10", "Texture 11", "Texture 12"};
// Also the name OnPropertyChanged compares with, so registration and edit handling stay in step.
const char* const kSymbolCount = "Symbol count";
const char* const kOnSlideUp = "OnSlideUp";
const char* const kOnSlideDown = "OnSlideDown";
const char* const kOnSlideEnd = "OnSlideEnd";

} // namespace
} // namespace CipherSlideFieldFile

namespace CSF = CipherSlideFieldFile;
namespace CW = CipherWheel;

// The names given here are matched as text in OnPropertyChanged; a renamed field needs the same
// change there.
ORVEX_REGISTER_CLASS(CCipherSlideField, 0) {
    using C = CCipherSlideField;
    RegisterFieldArray(b, CSF::kTextureNames, &C::m_textures, [](FieldDeclaration& field, size_t) {
        field.Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameImageFilter).Desc(CSF::kTextureDescription);
    });
    b.Field("Cursor up", &C::m_cursorUp).Flags(CSF::kCursorTypeFieldFlag);
    b.Field("Cursor down", &C::m_cursorDown).Flags(CSF::kCursorTypeFieldFlag);
    b.Field("Initial position", &C::m_initialPosition);
    b.Field("Solution position", &C::m_solutionPosition);
    b.Field("Solution position 2", &C::m_solutionPosition2);
    b.Field(CSF::kSymbolCount, &C::m_symbolCount);
    b.Field("current", &C::m_current).Flags(FIELDFLAG_MARKED);
    b.Field("target", &C::m_target).Flags(FIELDFLAG_MARKED);
    b.Field("loaded_from_save", &C::m_loadedFromSave).Flags(FIELDFLAG_MARKED);
    b.Field("Switch time", &C::m_switchTime);
    b.Event("Events", CW::kOnCorrect);
    b.Event("Events", CW::kOnWrong);
    b.Method("SlideUp", &C::SlideUp);
    b.Method("SlideDown", &C::SlideDown);
    b.Method("Solve", &C::Solve);
    b.Event("Events", CSF::kOnSlideUp);
    b.Event("Events", CSF::kOnSlideDown);
    b.Trigger<void()>(CSF::kOnSlideEnd);
    b.Trigger<void()>(CW::kOnSolved);
}

CCipherSlideField::CCipherSlideField() = default;

CCipherSlideField::~CCipherSlideField() = default;

int32_t CCipherSlideField::Count() {
    KeepCountInRange();
    return m_symbolCount;
}

// Corrects m_symbolCount in place. OnPropertyChanged calls it for that effect alone, while other
// code goes through Count to get the value as well.
void CCipherSlideField::KeepCountInRange() {
    m_symbolCount = CW::KeepCount(m_symbolCount, static_cast<int32_t>(kTextureSlots), *this, CSF::kSymbolCount);
}

// --- cells ---------------------------------------------------------------------------------------

void CCipherSlideField::RebuildCells() {
    const int32_t count = Count();
    const float quarter = GetHeight() * 0.25f;
    for (size_t i = 0; i < kCells; ++i) {
        // The shift by one puts m_current into cell 1. With 10 symbols and m_current 0, the cells
        // show symbols 9, 0, 1 and 2.
        const int32_t symbol = CW::Wrap(static_cast<int64_t>(m_current) + static_cast<int64_t>(i) - 1, count);
        CW::SCellLook look;
        look.blendMode = GetBlendMode();
        look.tint = GetWorldColor();
        look.drawOrder = GetDrawOrder() + static_cast<uint32_t>(i) + 1;
        // Cell 3 lies below the three cells seen at rest, so it starts hidden, and ShowEdgeCells
        // brings it in during a step.
        look.visible = i != 3 && IsVisibleInHierarchy();
        look.size = vec2{GetWidth(), quarter};
        look.at = vec2{0.0f, quarter * static_cast<float>(i)};
        CW::ShowInCell(*this, m_cells[i], m_textures[static_cast<size_t>(symbol)], look);
    }
}

// Shows one of the two edge cells and hides the other, so that three cells are seen at a time
// while the strip moves. A field hidden in the hierarchy hides both.
void CCipherSlideField::ShowEdgeCells(bool firstShown) {
    const bool shown = IsVisibleInHierarchy();
    if (m_cells[0])
        m_cells[0]->SetVisible(firstShown && shown);
    if (m_cells[3])
        m_cells[3]->SetVisible(!firstShown && shown);
}

void CCipherSlideField::UpdateGfxVisibility() {
    CGameObject::UpdateGfxVisibility();
    const bool shown = IsVisibleInHierarchy();
    for (size_t i = 0; i < 3; ++i)
        if (m_cells[i])
            m_cells[i]->SetVisible(shown);
    // The fourth cell has a place in the picture during a slide but not at rest, so a field that
    // becomes visible again must not reveal it then.
    if (m_cells[3])
        m_cells[3]->SetVisible(shown && IsSliding());
}

// --- slides --------------------------------------------------------------------------------------

void CCipherSlideField::SlideUpBy(int32_t steps) {
    // A negative count is a slide the other way: SlideUpBy(-2) does what SlideDownBy(2) does.
    if (steps < 0) {
        SlideDownBy(-steps);
        return;
    }
    // A slide cannot be queued or redirected while another runs. The test for 0 also protects the
    // division below.
    if (m_target != m_current || m_slideState != kResting || steps == 0)
        return;
    // The switch time is shared among the steps: 1 second for 4 steps gives 0.25 seconds each.
    m_stepDuration = m_switchTime / static_cast<float>(steps);
    FireEventActions(CSF::kOnSlideUp);
    // The target wraps but the steps still run one at a time: from 9 with 10 symbols, 3 steps up
    // lead to 2 by way of 0 and 1.
    m_target = CW::Wrap(static_cast<int64_t>(m_target) + steps, Count());
    m_stepStart = GetPosition();
    // Moving up, the field leaves its resting place and m_current changes when the step ends. With
    // a height of 200 a step covers 50.
    m_stepEnd = vec2{m_stepStart.x, m_stepStart.y - GetHeight() * 0.25f};
    m_slideState = kSlidingUp;
    m_stepElapsed = 0.0f;
}

void CCipherSlideField::SlideDownBy(int32_t steps) {
    if (steps < 0) {
        SlideUpBy(-steps);
        return;
    }
    if (m_target != m_current || m_slideState != kResting || steps == 0)
        return;
    m_stepDuration = m_switchTime / static_cast<float>(steps);
    FireEventActions(CSF::kOnSlideDown);
    // Set before BeginDownStep, which lowers m_current at once; Update then compares the two to
    // see whether more steps are due.
    m_target = CW::Wrap(static_cast<int64_t>(m_target) - steps, Count());
    BeginDownStep();
}

// A downward step changes the symbol first and moves afterwards. With m_current 5 the cells show
// 4, 5, 6 and 7; it becomes 4 and they show 3, 4, 5 and 6. Symbol 5 has gone from cell 1 to cell
// 2, and lifting the field by a quarter puts it back where it was on screen. The field then sinks
// to its resting place. The order matters: the start is worked out from the position before
// SetPosition changes it.
void CCipherSlideField::BeginDownStep() {
    m_current = CW::Wrap(static_cast<int64_t>(m_current) - 1, Count());
    m_slideState = kSlidingDown;
    RebuildCells();
    m_stepEnd = GetPosition();
    m_stepStart = vec2{m_stepEnd.x, m_stepEnd.y - GetHeight() * 0.25f};
    SetPosition(m_stepStart);
    m_stepElapsed = 0.0f;
}

void CCipherSlideField::SlideTo(int32_t goal) {
    // Equal positions fall to the second branch, where 0 steps do nothing. From 8 to 1 the field
    // goes down 7 steps, even when going up through the wrap would be shorter.
    if (m_current < goal)
        SlideUpBy(goal - m_current);
    else
        SlideDownBy(m_current - goal);
}

void CCipherSlideField::Update(float timeStep) {
    CGameObject::Update(timeStep);
    if (m_slideState == kResting)
        return;
    m_stepElapsed += timeStep;
    if (m_stepElapsed <= m_stepDuration) {
        // A step without duration counts as complete, which avoids dividing by zero.
        const float t = m_stepDuration > 0.0f ? m_stepElapsed / m_stepDuration : 1.0f;
        SetPosition(
            vec2{m_stepStart.x + (m_stepEnd.x - m_stepStart.x) * t, m_stepStart.y + (m_stepEnd.y - m_stepStart.y) * t});
        // Up: the top cell leaves at the middle of the step and the fourth
        // comes in; down the other way round.
        const bool secondHalf = t >= 0.5f;
        ShowEdgeCells(m_slideState == kSlidingUp ? !secondHalf : secondHalf);
        return;
    }
    const bool up = m_slideState == kSlidingUp;
    if (up) {
        // The upward step has lifted cell 2 to where cell 1 rests. Raising m_current gives cell 1
        // that same symbol, and putting the field back to m_stepStart in the same update keeps the
        // picture unchanged.
        m_current = CW::Wrap(static_cast<int64_t>(m_current) + 1, Count());
        RebuildCells();
        SetPosition(m_stepStart);
        if (m_current == m_target) {
            // Set to rest before the trigger fires, because SlideUpBy and SlideDownBy turn down
            // calls made during a slide.
            m_slideState = kResting;
            FireTrigger(CSF::kOnSlideEnd);
            if (IsAtSolution())
                CW::AnnounceSolved(*this, CW::Announce::ListThenTrigger);
        }
    } else {
        // Downward steps return to rest after each one, and BeginDownStep below sets the sliding
        // state again if the target is not reached. m_current was already lowered when the step
        // began, so it is not changed here.
        m_slideState = kResting;
        if (m_current == m_target) {
            FireTrigger(CSF::kOnSlideEnd);
            if (IsAtSolution())
                CW::AnnounceSolved(*this, CW::Announce::TriggerThenList);
        }
    }
    m_stepElapsed = m_stepDuration;
    // Back to the resting set of cells: the top one shown, the fourth hidden.
    ShowEdgeCells(true);
    if (!up) {
        // The last drawn frame may have stopped short of the end, so the field is set exactly on
        // its resting place before the next step measures from it.
        SetPosition(m_stepEnd);
        // The test of m_slideState goes with the one of the symbols because the trigger and the
        // announcement above may have run other code in between.
        if (m_current != m_target)
            BeginDownStep();
    } else if (m_current != m_target && m_slideState == kSlidingUp) {
        m_stepStart = GetPosition();
        m_stepEnd = vec2{m_stepStart.x, m_stepStart.y - GetHeight() * 0.25f};
        m_stepElapsed = 0.0f;
    }
}

void CCipherSlideField::FinishAnimations() {
    CGameObject::FinishAnimations();
    if (m_slideState == kResting)
        return;
    // Puts the field on its resting place: the end of a downward step, the start of an upward one.
    SetPosition(m_slideState == kSlidingDown ? m_stepEnd : m_stepStart);
    // Skips the steps still to come, and must precede RebuildCells, which takes its symbols from
    // m_current.
    m_current = m_target;
    RebuildCells();
    m_stepElapsed = m_stepDuration;
    m_slideState = kResting;
    ShowEdgeCells(true);
    FireTrigger(CSF::kOnSlideEnd);
    if (IsAtSolution())
        CW::AnnounceSolved(*this, CW::Announce::ListThenTrigger);
}

// A running slide answers at once and leaves remaining as it was passed in; the base class is
// asked only at rest.
bool CCipherSlideField::IsAnimating(float& remaining) {
    if (m_slideState != kResting)
        return true;
    return CGameObject::IsAnimating(remaining);
}

void CCipherSlideField::Solve() {
    // A running slide stops where it rests, so the field is still and
    // takes the next click.
    if (m_slideState != kResting) {
        SetPosition(m_slideState == kSlidingDown ? m_stepEnd : m_stepStart);
        m_slideState = kResting;
        m_stepElapsed = m_stepDuration;
        ShowEdgeCells(true);
    }
    m_current = CW::Wrap(m_solutionPosition, Count());
    m_target = m_current;
    RebuildCells();
    // Announced without OnSlideEnd, which belongs to slides that run to their end or are finished
    // early by FinishAnimations.
    CW::AnnounceSolved(*this, CW::Announce::ListThenTrigger);
}

// Works from where the field would rest, so the line does not travel with a running slide. The
// factor 0.375 is one cell plus half of the next: at a height of 200, cell 1 spans 50 to 100 and
// the line is at 75.
float CCipherSlideField::GetDividerY() {
    float y = GetWorldPosition().y;
    if (m_slideState == kSlidingDown)
        y += m_stepEnd.y - GetPosition().y;
    else if (m_slideState == kSlidingUp)
        y += m_stepStart.y - GetPosition().y;
    return y + GetHeight() * 0.375f;
}

// Gives 0 when there is no engine or no input service of the expected type, so callers need no
// check of their own.
float CCipherSlideField::PointerY() {
    ILorq* root = GetEngineInterface();
    auto input = root ? std::dynamic_pointer_cast<IInputService>(root->GetInput()) : nullptr;
    return input ? input->GetPointerPosition().y : 0.0f;
}

// --- input ---------------------------------------------------------------------------------------

void CCipherSlideField::OnMouseClick(int32_t kind, const vec2& position) {
    CGameObject::OnMouseClick(kind, position);
    if ((kind != CLICK_LEFT && kind != CLICK_TOUCH) || m_slideState != kResting)
        return;
    // The line and the pointer are both read before the event goes out, so its actions cannot
    // change which way this click slides.
    const float divider = GetDividerY();
    const float y = PointerY();
    if (IsAtSolution())
        FireEventActions(CW::kOnWrong);
    if (y > divider)
        SlideUpBy(1);
    else
        SlideDownBy(1);
}

// m_cursorZone is 1 below the line, 2 on or above it, and 0 when this field has set no cursor. It
// changes only when SetCursorOfType reports success, so a failed attempt is repeated at the next
// move. Entering sets the cursor again even if the zone is unchanged.
void CCipherSlideField::UpdateCursorZone(bool entering) {
    const bool below = PointerY() > GetDividerY();
    if (below && (entering || m_cursorZone != 1) && CW::SetCursorOfType(m_cursorUp))
        m_cursorZone = 1;
    else if (!below && (entering || m_cursorZone != 2) && CW::SetCursorOfType(m_cursorDown))
        m_cursorZone = 2;
}

void CCipherSlideField::OnMouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) {
    CGameObject::OnMouseEnter(previous, position);
    UpdateCursorZone(true);
}

void CCipherSlideField::OnMouseMoveOver(const vec2& position) {
    CGameObject::OnMouseMoveOver(position);
    UpdateCursorZone(false);
}

void CCipherSlideField::OnMouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) {
    CGameObject::OnMouseLeave(next, position);
    // Zone 0 means the field has not set a cursor, so there is none to take back.
    if (m_cursorZone == 0)
        return;
    m_cursorZone = 0;
    CW::SetCursor(std::string());
}

void CCipherSlideField::DoDragStart(SDragGestureEventInfo& record) {
    // The field stays on its normal layer: a drag never moves it.
    record.inputMode = INPUT_MODE_DEFAULT;
}

void CCipherSlideField::RegisterGestureKinds(std::set<int32_t>& kinds) const {
    kinds.insert(GESTURE_TAP);
    kinds.insert(GESTURE_DRAG);
}

// --- life cycle ----------------------------------------------------------------------------------

void CCipherSlideField::OnLoaded() {
    CGameObject::OnLoaded();
    // The wheel stays on the symbol the player left, however many symbols it
    // now has.
    CW::LoadIndices(*this, m_initialPosition, Count(), m_current, m_target, m_loadedFromSave);
    // Comes after LoadIndices, which settles the symbol the cells are to show.
    RebuildCells();
}

void CCipherSlideField::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CGameObject::OnPropertyChanged(property);
    if (!property)
        return;
    const std::string& name = property->GetName();
    const float quarter = GetHeight() * 0.25f;
    if (name == "Width" || name == "Height") {
        for (size_t i = 0; i < kCells; ++i) {
            // Repeats the arithmetic of RebuildCells, so a resized field needs no new textures.
            CW::SizeCell(m_cells[i], vec2{GetWidth(), quarter});
            CW::PlaceCell(m_cells[i], vec2{0.0f, quarter * static_cast<float>(i)});
        }
    } else if (name == "Alpha Blend Mode") {
        for (const auto& cell : m_cells)
            if (cell)
                cell->SetBlendMode(GetBlendMode());
    } else if (name == "Color") {
        for (const auto& cell : m_cells)
            if (cell)
                cell->SetColor(GetWorldColor());
    } else if (name.rfind("Texture ", 0) == 0) {
        RebuildCells();
    } else if (name == "Initial position" || name == CSF::kSymbolCount) {
        KeepCountInRange();
        // An edit of the position or count moves the wheel in the editor alone; in the game the
        // current symbol stays.
        if (CW::IsInEditor(*this)) {
            m_current = CW::Wrap(m_initialPosition, m_symbolCount);
            m_target = m_current;
            RebuildCells();
        }
    }
}

} // namespace Orvex
