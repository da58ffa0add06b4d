/*
 * Rewrites a scenario's motion at run time by editing the data its tracks hold. The start, end and
 * aim functions work on track 0, which they reach through FirstTrack, and share two searches that
 * run from either end: one for keys, one for actions. AlignScenarioAxis walks every track and also
 * moves the animated objects. Changes go straight into the scenario passed in, and keys that hold
 * no 2-D value are passed over.
 */
#include "scene/scenarios/ScenarioKeys.h"

#include "scene/scenarios/Action.h"
#include "scene/scenarios/Scenario.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/Track.h"

#include <memory>
#include <utility>
#include <vector>

namespace Orvex {

namespace {

std::shared_ptr<CTrack> FirstTrack(CScenario& scenario) {
    return scenario.GetTrackCount() > 0 ? scenario.GetTrack(0) : nullptr;
}

// Walks the keys from the chosen end and writes to the nearest one that yields a vec2. The result
// is that write's own success, so a refused write gives false and no further key is tried.
bool SetFirstTrackKey(CScenario& scenario, const vec2& value, bool last) {
    std::shared_ptr<CTrack> track = FirstTrack(scenario);
    if (!track)
        return false;
    const unsigned count = track->GetKeyCount();
    for (unsigned n = 0; n < count; ++n) {
        // With 4 keys and last set, n = 0, 1, 2, 3 visits 3, 2, 1, 0. As n stays below count, the
        // unsigned subtraction cannot wrap.
        const unsigned index = last ? count - 1 - n : n;
        vec2 held;
        if (track->GetKeyVec2(index, held))
            return track->SetKeyVec2(index, value);
    }
    return false;
}

// The first (last) vec2 action of the first track aimed at the value.
bool SetFirstTrackAction(CScenario& scenario, const vec2& value, bool last) {
    std::shared_ptr<CTrack> track = FirstTrack(scenario);
    if (!track)
        return false;
    const unsigned count = track->GetActionCount();
    // Actions of other types fail the cast and are skipped; the search stops at the first match.
    for (unsigned n = 0; n < count; ++n)
        if (std::shared_ptr<CActionVec2> action = SceneCast<CActionVec2>(track->GetAction(last ? count - 1 - n : n))) {
            action->SetTargetValue(value);
            action->ResetInitState();
            return true;
        }
    return false;
}

} // namespace

bool SetScenarioStartPoint(CScenario& scenario, const vec2& point) {
    // Kept in a variable so that the key is set as well; chaining both calls with || could skip
    // the second.
    const bool action = SetFirstTrackAction(scenario, point, false);
    return SetFirstTrackKey(scenario, point, false) || action;
}

bool SetScenarioEndPoint(CScenario& scenario, const vec2& point) {
    const bool action = SetFirstTrackAction(scenario, point, true);
    return SetFirstTrackKey(scenario, point, true) || action;
}

bool SetScenarioFirstKey(CScenario& scenario, const vec2& value) { return SetFirstTrackKey(scenario, value, false); }

bool SetScenarioLastKey(CScenario& scenario, const vec2& value) { return SetFirstTrackKey(scenario, value, true); }

bool AimScenarioMotion(CScenario& scenario, const vec2& first, const vec2& last,
                       const std::function<vec2(const vec2&)>& between) {
    std::shared_ptr<CTrack> track = FirstTrack(scenario);
    if (!track)
        return false;
    // Indices are kept beside the values because keys without a vec2 leave gaps. If keys 0, 2 and
    // 5 qualify, 0 takes first, 2 takes between(its old value) and 5 takes last.
    std::vector<std::pair<unsigned, vec2>> keys;
    for (unsigned index = 0; index < track->GetKeyCount(); ++index)
        if (vec2 held; track->GetKeyVec2(index, held))
            keys.emplace_back(index, held);
    if (keys.size() < 2)
        return false;
    bool all = true;
    for (size_t n = 0; n < keys.size(); ++n) {
        const vec2 value = n == 0 ? first : n + 1 == keys.size() ? last : between(keys[n].second);
        // The write stands before && so that one failure does not stop the later keys from being
        // set.
        all = track->SetKeyVec2(keys[n].first, value) && all;
    }
    return all;
}

void AlignScenarioAxis(CScenario& scenario, int axis, float value) {
    // Works on a copy and replaces one coordinate, so the other survives. An axis other than 0
    // means y.
    const auto align = [&](vec2 point) {
        (axis == 0 ? point.x : point.y) = value;
        return point;
    };
    for (unsigned t = 0; t < scenario.GetTrackCount(); ++t) {
        std::shared_ptr<CTrack> track = scenario.GetTrack(t);
        if (!track)
            continue;
        // A track whose target is not a 2-D object still gets its keys aligned below.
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
