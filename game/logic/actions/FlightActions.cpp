/*
 * Starts flights for both fly-to actions through one shared DoAction, which resolves the two
 * objects, asks the virtual CreateFlight for the shape of the motion and hands that to the target.
 * A further shape therefore needs only its own CreateFlight.
 */
#include "game/logic/actions/FlightActions.h"

#include "core/rtti/ClassRegistration.h"
#include "scene/scenarios/Object2DFlight.h"

namespace Orvex {

namespace FlightActionsFile {
namespace {

// Field flag of choice fields (read by the editor only).
constexpr uint32_t kChoiceFieldFlag = 0x40;

} // namespace
} // namespace FlightActionsFile

ORVEX_REGISTER_ACTION(CFlyToAction) {
    b.Field("Target Object2D", &CFlyToAction::m_targetObject);
    b.Field("End Position Object2D", &CFlyToAction::m_endPositionObject);
    b.Field("Type", &CFlyToAction::m_type).Flags(FlightActionsFile::kChoiceFieldFlag);
    b.Field("Type Value", &CFlyToAction::m_typeValue);
}

ORVEX_REGISTER_ACTION(CFlyToSinAction) {
    b.Field("Amplitude", &CFlyToSinAction::m_amplitude).Precision(2).Step(0.5f);
    b.Field("Repetitions", &CFlyToSinAction::m_repetitions);
}

std::shared_ptr<CObject2DFlight> CFlyToAction::CreateFlight() { return std::make_shared<CObject2DFlight>(); }

std::shared_ptr<CObject2DFlight> CFlyToSinAction::CreateFlight() {
    return std::make_shared<CObject2DSinFlight>(m_amplitude, m_repetitions);
}

bool CFlyToAction::DoAction() {
    std::shared_ptr<CHierarchyObject2D> target = m_targetObject.lock();
    if (!target)
        return false;
    std::shared_ptr<CHierarchyObject2D> endObject = m_endPositionObject.lock();
    if (!endObject)
        return false;
    // Created anew for each run, so no flight carries over progress from an earlier one. An
    // override may return null to refuse, which ends the run before the target is touched.
    std::shared_ptr<CObject2DFlight> flight = CreateFlight();
    if (!flight)
        return false;
    // The destination is where the end object is now; its later moves do
    // not change it.
    const vec2 start = target->GetWorldPosition();
    const vec2 end = endObject->GetWorldPosition();
    // With type 0 and a value of 2, the trip takes 2 seconds at any distance; with type 1 and a
    // value of 200, a straight 600 pixels take 3 seconds.
    target->StartFlight(start, end, m_typeValue, true, m_type, flight);
    return true;
}

} // namespace Orvex
