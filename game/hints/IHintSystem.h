// What code below the hint system asks of it: cancelling the hint on
// screen. The loaded hint system registers itself here (weakly); every
// caller copes with there being none.
#pragma once

#include <memory>

namespace Orvex {

class IHintSystem {
public:
    virtual ~IHintSystem() = default;

    // Stops the hint effects on screen.
    virtual void CancelHint() = 0;

    // The current hint system; empty when none is loaded.
    static std::shared_ptr<IHintSystem> GetCurrent() { return Current().lock(); }
    static void SetCurrent(const std::shared_ptr<IHintSystem>& system) { Current() = system; }

private:
    static std::weak_ptr<IHintSystem>& Current() {
        static std::weak_ptr<IHintSystem> current;
        return current;
    }
};

} // namespace Orvex
