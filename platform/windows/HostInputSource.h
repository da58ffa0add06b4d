// What the host needs of the input source it binds to its window: it offers
// every window message first, passes the client size on, and tells the
// input sink when the game stops and starts for focus reasons.
//
// The factory in place at first (GetDefaultHostInputSourceFactory) makes
// the Windows input source for the window and binds it to the root's input
// service; tests put their own in place. Without a factory, or when it
// makes none, the host runs without input source.
#pragma once

#include "shim/win32/WinUser.h"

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
using HostInputSourceFactory = std::function<std::shared_ptr<IHostInputSource>(Shim::ShimWindow* window, CLorq& root)>;

HostInputSourceFactory GetDefaultHostInputSourceFactory();
// Answers the factory in place before.
HostInputSourceFactory SetHostInputSourceFactory(HostInputSourceFactory factory);
const HostInputSourceFactory& GetHostInputSourceFactory();

} // namespace Orvex
