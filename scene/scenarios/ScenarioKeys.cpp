#include "scene/scenarios/ScenarioKeys.h"

#include "scene/scenarios/Scenario.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Track.h"

#include <memory>

namespace Orvex {

namespace {

bool SetFirstTrackKey(CScenario& scenario, const vec2& value, bool last) {
    std::shared_ptr<CTrack> track = scenario.GetTrackCount() > 0 ? scenario.GetTrack(0) : nullptr;
    if (!track)
        return false;
    const unsigned count = track->GetKeyCount();
    for (unsigned n = 0; n < count; ++n) {
        const unsigned index = last ? count - 1 - n : n;
        vec2 held;
        if (track->GetKeyVec2(index, held))
            return track->SetKeyVec2(index, value);
    }
    return false;
}

} // namespace

bool SetScenarioFirstKey(CScenario& scenario, const vec2& value) { return SetFirstTrackKey(scenario, value, false); }

bool SetScenarioLastKey(CScenario& scenario, const vec2& value) { return SetFirstTrackKey(scenario, value, true); }

void AlignScenarioAxis(CScenario& scenario, int axis, float value) {
    const auto align = [&](vec2 point) {
        (axis == 0 ? point.x : point.y) = value;
        return point;
    };
    for (unsigned t = 0; t < scenario.GetTrackCount(); ++t) {
        std::shared_ptr<CTrack> track = scenario.GetTrack(t);
        if (!track)
            continue;
        if (std::shared_ptr<CHierarchyObject2D> animated = SceneCast<CHierarchyObject2D>(track->GetTarget()))
            animated->SetWorldPosition(align(animated->GetWorldPosition()));
        for (unsigned k = 0; k < track->GetKeyCount(); ++k) {
            vec2 held;
            if (track->GetKeyVec2(k, held))
                track->SetKeyVec2(k, align(held));
        }
    }
}

} // namespace Orvex
