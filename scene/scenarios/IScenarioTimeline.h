// A scenario's timeline as widgets below the scenario layer use it: show
// the state of every track at a time without playing, or move a scenario
// along an outside clock.
#pragma once

namespace Orvex {

class IScenarioTimeline {
public:
    virtual ~IScenarioTimeline() = default;
    // The longest track, 0 at least; stored and answered.
    virtual float UpdateDuration() = 0;
    // As last computed by UpdateDuration.
    virtual float GetDuration() const = 0;
    // Every track shows its state at time; the play state stays.
    virtual void ApplyAt(float time) = 0;
    // The play position in seconds.
    virtual float GetTime() const = 0;
    // Seeks as the scenario's own seek does (clamped at 0; at the end the
    // tracks finish and the end events fire).
    virtual void SetTime(float time) = 0;
};

} // namespace Orvex
