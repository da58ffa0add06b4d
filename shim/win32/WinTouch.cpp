// Touch batches and touch-window registrations of the platform layer; main
// thread only, as the window messages are.
#include "shim/win32/WinTouch.h"

#include <map>

namespace Orvex::Shim {
namespace WinTouchState {
namespace {

// A batch lives from PostTouchBatch until its handle is closed. Handles start at 1, so the first
// is not 0.
struct State {
    int32_t digitizer = 0;
    TouchInputHandle nextHandle = 1;
    std::map<TouchInputHandle, std::vector<STouchInput>> batches;
    std::map<ShimWindow*, uint32_t> windows;
};

State& TouchState() {
    static State state;
    return state;
}

} // namespace
} // namespace WinTouchState

using WinTouchState::TouchState;

int32_t GetDigitizerCapabilities() { return TouchState().digitizer; }

void SetDigitizerCapabilities(int32_t capabilities) { TouchState().digitizer = capabilities; }

bool LookUpTouchFunctions(STouchFunctions& functions) {
    // Without NID_READY the caller's table is left untouched.
    if ((TouchState().digitizer & NID_READY) == 0)
        return false;
    functions.closeTouchInputHandle = &CloseTouchInputHandle;
    functions.getTouchInputInfo = &GetTouchInputInfo;
    functions.isTouchWindow = &IsTouchWindow;
    functions.registerTouchWindow = &RegisterTouchWindow;
    functions.unregisterTouchWindow = &UnregisterTouchWindow;
    return true;
}

bool GetTouchInputInfo(TouchInputHandle handle, uint32_t count, STouchInput* points, int32_t recordSize) {
    if (!points || recordSize != static_cast<int32_t>(sizeof(STouchInput)))
        return false;
    auto it = TouchState().batches.find(handle);
    // Asking for fewer points than the batch holds is fine, asking for more copies nothing: with
    // three points, a count of 2 gives the first two and a count of 4 fails. Reading does not
    // close the batch, so it can be read again.
    if (it == TouchState().batches.end() || count > it->second.size())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        points[i] = it->second[i];
    return true;
}

// False for an unknown handle or a second close.
bool CloseTouchInputHandle(TouchInputHandle handle) { return TouchState().batches.erase(handle) != 0; }

bool RegisterTouchWindow(ShimWindow* window, uint32_t flags) {
    if (!window)
        return false;
    // Registering again replaces the flags. The window serves only as a key and is not looked
    // into.
    TouchState().windows[window] = flags;
    return true;
}

bool UnregisterTouchWindow(ShimWindow* window) { return TouchState().windows.erase(window) != 0; }

bool IsTouchWindow(ShimWindow* window, uint32_t* flags) {
    auto it = TouchState().windows.find(window);
    if (it == TouchState().windows.end())
        return false;
    // flags may be null when only the answer matters; it is not written for an unregistered
    // window.
    if (flags)
        *flags = it->second;
    return true;
}

TouchInputHandle PostTouchBatch(const std::vector<STouchInput>& points) {
    // The number moves on with each batch, so closing one does not free its handle for the next.
    const TouchInputHandle handle = TouchState().nextHandle++;
    TouchState().batches[handle] = points;
    return handle;
}

// Counts batches posted but not yet closed, so a reader that skips CloseTouchInputHandle shows up
// as a growing number.
size_t GetOpenTouchBatchCount() { return TouchState().batches.size(); }

} // namespace Orvex::Shim
