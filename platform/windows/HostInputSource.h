// What the host needs of the input source it binds to its window: it offers
// every window message first, passes the client size on, and tells the
// input sink when the game stops and starts for focus reasons.
//
// The input system provides the source through a factory set at program
// start; without one the host runs without input source, as it does when
// the factory makes none.
#pragma once

#include "platform/shim/win32/WinUser.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Orvex {

class CLorq;

class IHostInputSource {
public:
    virtual ~IHostInputSource() = default;
    // True when the source consumed the message.
    virtual bool HandleMessage(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;
    virtual void SetClientSize(int32_t width, int32_t height) = 0;
    // The input sink's activation and deactivation notices.
    virtual void OnActivate() = 0;
    virtual void OnDeactivate() = 0;
};

// Makes the source for the main window and hands it to the root's input
// service; empty when no source can be made.
using HostInputSourceFactory =
    std::function<std::shared_ptr<IHostInputSource>(Shim::ShimWindow* window, CLorq& root)>;

// Answers the factory in place before.
HostInputSourceFactory SetHostInputSourceFactory(HostInputSourceFactory factory);
const HostInputSourceFactory& GetHostInputSourceFactory();

} // namespace Orvex
