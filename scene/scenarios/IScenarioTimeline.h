// A scenario's timeline as widgets below the scenario layer use it: show
// the state of every track at a time without playing.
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
};

} // namespace Orvex
