/*
 * Scrolls a strip texture in whole steps and recognises when the right steps have been reached in
 * order. A slider asks its meter for a scroll and moves itself only if the meter accepts. The
 * meter then runs the scroll over its own updates; a positive m_toScroll is the sign that one is
 * under way. When it reaches zero, EndScroll takes over the new step and compares it with the next
 * proper value. The last proper value sets a solved flag, which the mini-game polls while it is
 * active and answers with Finish.
 */
#include "minigames/locks/MeterMinigame.h"

#include "core/engine/SoundByName.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "graphics/IGfxImage2D.h"
#include "minigames/framework/FileFilters.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Scenario.h"

#include <algorithm>

namespace Orvex {

namespace MeterFile {
namespace {

const char* const kScrollPosition = "Scroll Position";

// Names of the properties that feed the texture rectangle; a change to one of them has to reach
// the image at once.
bool IsRectProperty(const std::string& name) {
    return name == "Coords (Top)" || name == "Coords (Bottom)" || name == "Coords (Left)" || name == "Coords (Right)" ||
           name == kScrollPosition;
}

} // namespace
} // namespace MeterFile

namespace MTF = MeterFile;

ORVEX_REGISTER_CLASS(CMeter, 0) {
    using C = CMeter;
    b.Field(MTF::kScrollPosition, &C::m_scrollPosition)
        .Desc("Use this field to check proper Start and End Scroll Position");
    b.Field("Start Scroll Position", &C::m_startScrollPosition)
        .Desc("Position of the first element on your texture. Note: you can use Scroll Position field to easily "
              "determine proper start value.");
    b.Field("End Scroll Position", &C::m_endScrollPosition)
        .Desc("Position of the last element on your texture. Note: you can use Scroll Position field to easily "
              "determine proper end value.");
    b.Field("Number of Steps", &C::m_numberOfSteps).Desc("Number of steps between start and end positions.");
    b.Field("Proper Steps Values", &C::m_properValues)
        .Desc("Proper steps that player must set on the meter to finish the game.");
    b.Field("Proper Steps Scenarios", &C::m_properScenarios)
        .Desc("Optional scenarios that should be played when the player sets a proper step value.");
    b.Field("Proper Step Sound", &C::m_properSound).Flags(FIELDFLAG_FILE_NAME).Filter(kMinigameSoundFilter);
    // The marked fields hold a scroll in mid-course: after loading, Update goes on with what is
    // left, at the speed given by the total, and lands on the saved next step. Step size and
    // solved flag are not registered, and OnLoaded derives them.
    b.Field("Current Step", &C::m_currentStep).Flags(FIELDFLAG_MARKED);
    b.Field("To Scroll", &C::m_toScroll).Flags(FIELDFLAG_MARKED);
    b.Field("To Scroll Total", &C::m_toScrollTotal).Flags(FIELDFLAG_MARKED);
    b.Field("To Scroll Left", &C::m_toScrollLeft).Flags(FIELDFLAG_MARKED);
    b.Field("To Last Proper Step", &C::m_toLastProperStep).Flags(FIELDFLAG_MARKED);
    b.Field("Next Step", &C::m_nextStep).Flags(FIELDFLAG_MARKED);
}

ORVEX_REGISTER_CLASS(CMeterSlider, 0) {
    using C = CMeterSlider;
    b.Field("Number of Steps", &C::m_numberOfSteps).Desc("Number of slider steps.");
    b.Field("Distance Between Steps", &C::m_distanceBetweenSteps).Desc("Distance between steps in pixels.");
    b.Field("Connected Meter", &C::m_connectedMeter);
    b.Field("Connected Meter Steps", &C::m_connectedMeterSteps).Desc("Number of steps to scroll on connected meter.");
    b.Field("Current Step", &C::m_currentStep);
    b.Method("SlideLeft", &C::SlideLeft);
    b.Method("SlideRight", &C::SlideRight);
}

ORVEX_REGISTER_CLASS(CMeterMinigame, 0) {}

// --- the meter ---------------------------------------------------------------------------------------

CMeter::CMeter() = default;
CMeter::~CMeter() = default;

// In hundredths of the texture width: from 10 to 60 in 25 steps makes 2 a step. With no steps the
// size is 0, which avoids a division by zero.
void CMeter::ComputeStepSize() {
    m_stepSize = m_numberOfSteps > 0
                     ? (m_endScrollPosition - m_startScrollPosition) / static_cast<float>(m_numberOfSteps)
                     : 0.0f;
}

STextureRect CMeter::GetTextureRect() const {
    STextureRect rect = CUVPanel::GetTextureRect();
    // A scroll position of 25 moves both edges by 0.25, so a window from 0 to 0.2 shows 0.25 to
    // 0.45. The width stays the same and the base rectangle is not altered.
    const float shift = m_scrollPosition / 100.0f;
    rect.left += shift;
    rect.right += shift;
    return rect;
}

void CMeter::ApplyTextureRect() {
    // A meter without an image keeps its scroll position and simply has nothing to update.
    if (const std::shared_ptr<IGfxImage2D>& image = GetImage()) {
        const STextureRect rect = GetTextureRect();
        image->SetTextureRect(rect.left, rect.top, rect.right, rect.bottom);
    }
}

// With 3 values and 2 scenarios only 2 count, so the second proper stop already solves the meter.
// An empty scenario list means the scenarios are not used, and all values count.
size_t CMeter::GetProperCount() const {
    if (m_properScenarios.empty())
        return m_properValues.size();
    return std::min(m_properValues.size(), m_properScenarios.size());
}

void CMeter::OnLoaded() {
    CUVPanel::OnLoaded();
    ComputeStepSize();
    const char* name = GetName().c_str();
    if (!m_properScenarios.empty() && m_properScenarios.size() != m_properValues.size())
        LogWarning("Meter \"%s\": %zu proper values but %zu scenarios; the first %zu count", name,
                   m_properValues.size(), m_properScenarios.size(), GetProperCount());
    if (m_currentStep > m_numberOfSteps) {
        LogWarning("Meter \"%s\": \"Current Step\" %u is past its %u steps; it stands on the last", name, m_currentStep,
                   m_numberOfSteps);
        m_currentStep = m_numberOfSteps;
    }
    // EndScroll makes this the current step when a saved scroll finishes, so it needs the same
    // bound as the current step.
    if (m_nextStep > m_numberOfSteps) {
        LogWarning("Meter \"%s\": \"Next Step\" %u is past its %u steps; the scroll ends on the last", name, m_nextStep,
                   m_numberOfSteps);
        m_nextStep = m_numberOfSteps;
    }
    // Signed on purpose: the progress is -1 before the first proper stop, and against an unsigned
    // count that would compare as a huge number.
    const auto count = static_cast<int32_t>(GetProperCount());
    if (m_toLastProperStep < -1 || m_toLastProperStep >= count) {
        LogWarning("Meter \"%s\": \"To Last Proper Step\" %d lies outside its %d proper values; the progress "
                   "starts again",
                   name, m_toLastProperStep, count);
        m_toLastProperStep = -1;
    }
    // A loaded meter that had reached its last value is solved again without another scroll: with
    // 3 values, a progress of 2 gives 3 >= 3. A meter with no proper values does not count as
    // solved.
    m_solved = count > 0 && m_toLastProperStep + 1 >= count;
    ApplyTextureRect();
}

void CMeter::OnPropertyChanged(const std::shared_ptr<IProperty>& property) {
    CUVPanel::OnPropertyChanged(property);
    if (property && MTF::IsRectProperty(property->GetName()))
        ApplyTextureRect();
}

bool CMeter::StartScroll(uint32_t steps, bool left) {
    // There is one set of scroll fields, so a second request must wait; accepting it would
    // overwrite the target of the running scroll. Sliders sharing a meter hold each other off this
    // way.
    if (m_toScroll > 0.0f)
        return false;
    if (left) {
        // The step is unsigned: a scroll past step 0 is refused, not wrapped.
        if (steps > m_currentStep)
            return false;
        m_nextStep = m_currentStep - steps;
    } else {
        // Added in 64 bits, since a 32-bit sum could wrap: step 10 plus 4294967295 would come out
        // as 9 and pass the check.
        if (static_cast<uint64_t>(m_currentStep) + steps > m_numberOfSteps)
            return false;
        m_nextStep = m_currentStep + steps;
    }
    m_toScrollLeft = left;
    // The total stays fixed for the whole scroll as its speed, while the other value counts down.
    // Five steps of size 2 make both 10.
    m_toScroll = m_toScrollTotal = static_cast<float>(steps) * m_stepSize;
    return true;
}

void CMeter::Update(float timeStep) {
    CUVPanel::Update(timeStep);
    if (m_toScroll <= 0.0f)
        return;
    // Moving the total times the elapsed seconds makes a scroll last one second whatever its
    // length: a total of 10 moves 2.5 in a quarter-second frame. The minimum cuts the last move to
    // what is left, so the strip stops without overshooting.
    const float d = std::min(timeStep * m_toScrollTotal, m_toScroll);
    m_toScroll -= d;
    m_scrollPosition += m_toScrollLeft ? -d : d;
    ApplyTextureRect();
    if (m_toScroll <= 0.0f)
        EndScroll();
}

// Only the step where a scroll stops is compared; proper values passed on the way do not count. A
// stop on a wrong step leaves the progress as it was.
void CMeter::EndScroll() {
    m_toScroll = 0.0f;
    m_currentStep = m_nextStep;
    const size_t count = GetProperCount();
    // A progress of -1 gives index 0. With values 30 and 10, the stop on 30 makes the progress 0,
    // and the next stop wanted is 10.
    const auto next = static_cast<size_t>(m_toLastProperStep + 1);
    // Compared in 64 bits so that a negative proper value cannot equal a large unsigned step.
    if (next >= count || static_cast<int64_t>(m_nextStep) != m_properValues[next])
        return;
    m_toLastProperStep = static_cast<int32_t>(next);
    PlaySoundByName(m_properSound);
    if (next < m_properScenarios.size())
        if (std::shared_ptr<CScenario> scenario = m_properScenarios[next].lock())
            scenario->Play();
    if (next + 1 >= count)
        m_solved = true;
}

// Starts at the first value not reached, so scenarios already played are not repeated. They all
// start together; the meter's step and progress stay unchanged.
void CMeter::PlayRemainingScenarios() {
    const size_t count = GetProperCount();
    for (size_t i = static_cast<size_t>(m_toLastProperStep + 1); i < count && i < m_properScenarios.size(); ++i)
        if (std::shared_ptr<CScenario> scenario = m_properScenarios[i].lock())
            scenario->Play();
}

// --- the slider --------------------------------------------------------------------------------------

CMeterSlider::CMeterSlider() = default;
CMeterSlider::~CMeterSlider() = default;

void CMeterSlider::OnLoaded() {
    CPanel::OnLoaded();
    if (m_currentStep > m_numberOfSteps) {
        LogWarning("Meter slider \"%s\": \"Current Step\" %u is past its %u steps; it stands on the last",
                   GetName().c_str(), m_currentStep, m_numberOfSteps);
        m_currentStep = m_numberOfSteps;
    }
}

void CMeterSlider::Slide(bool left) {
    std::shared_ptr<CMeter> meter = m_connectedMeter.lock();
    // A new flight starts from the current position, so a click during a flight would leave the
    // slider between two steps.
    if (IsMotionRunning() || !meter)
        return;
    // The slider's own limit is tested before the meter is asked, because a granted request
    // already starts the scroll.
    if (left ? m_currentStep == 0 : m_currentStep >= m_numberOfSteps)
        return;
    // The meter can refuse, being busy or at its end. Nothing of the slider has changed by then,
    // so the two stay in step.
    if (!meter->StartScroll(m_connectedMeterSteps, left))
        return;
    // Converted before the sign is applied; negating the unsigned value would wrap.
    const float distance = static_cast<float>(m_distanceBetweenSteps);
    m_currentStep = left ? m_currentStep - 1 : m_currentStep + 1;
    const vec2 from = GetPosition();
    // The flight takes one second, as the meter's scroll does, so both arrive together. With a
    // distance of 20, a slider at x = 100 goes to 120 or 80.
    StartFlight(from, vec2{from.x + (left ? -distance : distance), from.y}, kFlightSeconds, false, 0);
}

// --- the mini-game -----------------------------------------------------------------------------------

CMeterMinigame::CMeterMinigame() = default;
CMeterMinigame::~CMeterMinigame() = default;

void CMeterMinigame::SetUpGame() {
    std::vector<std::shared_ptr<CMeter>> meters;
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy)
        CollectSubtreeOfClass<CMeter>(hierarchy->GetRoot(), meters);
    // Held weakly, so the game does not keep the meter alive. Without a meter the reference is
    // empty and Update has nothing to finish on.
    m_meter = meters.empty() ? nullptr : meters.front();
}

void CMeterMinigame::Update(float timeStep) {
    CBaseMinigame::Update(timeStep);
    std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The editor runs updates too, and a solved meter there must not end the game.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || !m_active)
        return;
    if (std::shared_ptr<CMeter> meter = m_meter.lock(); meter && meter->IsSolved())
        Finish();
}

// Finishes directly instead of waiting for the solved flag, which the scenarios do not set.
void CMeterMinigame::Solve() {
    if (std::shared_ptr<CMeter> meter = m_meter.lock())
        meter->PlayRemainingScenarios();
    Finish();
}

} // namespace Orvex
