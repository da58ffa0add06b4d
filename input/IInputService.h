// The engine root's input service as code below the input layer may ask it,
// beyond the widget filter of IInput: the platform input source, which
// reports the screen size and resolution. Reach it by casting the root's
// IInput.
#pragma once

#include <memory>

namespace Orvex {

class ILowLevelInputSource;

class IInputService {
public:
    virtual ~IInputService() = default;
    // The bound source; empty when none is bound.
    virtual std::shared_ptr<ILowLevelInputSource> GetSource() const = 0;
};

} // namespace Orvex
