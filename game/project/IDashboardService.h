// The platform dashboard: a service that can send the game back to its main
// menu. The engine root holds an optional provider of it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Orvex {

class IDashboardService {
public:
    virtual ~IDashboardService() = default;
    // Registers the return-to-main-menu callback (an empty one unregisters
    // it); the four integers are reserved and passed as 0.
    virtual void SetReturnCallback(int32_t a, int32_t b, int32_t c, int32_t d, std::function<void()> callback) = 0;
};

class IDashboardProvider {
public:
    virtual ~IDashboardProvider() = default;
    // The dashboard service; may be empty.
    virtual std::shared_ptr<IDashboardService> GetDashboardService() = 0;
};

} // namespace Orvex
