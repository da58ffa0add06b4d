// What key frames and timed actions ask of the track that holds them: the
// property handle the track animates, and re-sorting its entries when an
// entry's time changes. The scenario track implements it.
#pragma once

#include <memory>

namespace Orvex {

class IProperty;

class ITrack {
public:
    // The animated property of the track's target; empty when the target or
    // the property cannot be found. Looked up afresh on every call.
    virtual std::shared_ptr<IProperty> GetTargetProperty() = 0;
    // Brings the keys (or, without keys, the timed actions) into time order.
    virtual void SortEntries() = 0;

protected:
    ~ITrack() = default;
};

} // namespace Orvex
