// CLabelEffect: a running change of a label's look over time (the typing
// reveal, for one). A label hosts at most one: it advances the effect every
// frame, counts as busy while it holds one, and finishes and deletes it once
// the effect reports that it is done, when the label's animations are
// finished at once, or when the label leaves its hierarchy.
#pragma once

namespace Orvex {

class CBaseLabel;

class CLabelEffect {
public:
    virtual ~CLabelEffect() = default;
    // Brings the label to its final look at once.
    virtual void Finish(CBaseLabel& label) = 0;
    virtual bool IsFinished(CBaseLabel& label) = 0;
    // Advances the effect by the frame's time; nothing by default.
    virtual void Update(CBaseLabel& label, float seconds) {}
    virtual void Reserved() {}
};

} // namespace Orvex
