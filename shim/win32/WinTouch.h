// System touch input of the platform layer: the digitizer's capabilities,
// the touch functions a window uses to read a batch of touch points, and a
// way for the window layer (and tests) to post such a batch. A batch is read
// through the handle that comes with its WM_TOUCH message and must be closed
// with CloseTouchInputHandle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Shim {

struct ShimWindow;

// Digitizer capability bits (what the system metrics answer for the digitizer).
enum : int32_t {
    NID_INTEGRATED_TOUCH = 0x01,
    NID_EXTERNAL_TOUCH = 0x02,
    NID_READY = 0x80,
};

// RegisterTouchWindow flags.
enum : uint32_t { TWF_FINETOUCH = 0x1, TWF_WANTPALM = 0x2 };

// One touch point of a batch. The position is in hundredths of a screen pixel.
struct STouchInput {
    int32_t x = 0;
    int32_t y = 0;
    uint64_t source = 0;
    uint32_t id = 0;
    uint32_t flags = 0; // TOUCHEVENTF_* (WinUser.h)
    uint32_t mask = 0;
    uint32_t time = 0;
    uint32_t extraInfo = 0;
    uint32_t contactWidth = 0;
    uint32_t contactHeight = 0;
};

using TouchInputHandle = uint64_t;

// The digitizer capabilities; 0 (no digitizer) until the window layer or a
// test says otherwise.
int32_t GetDigitizerCapabilities();
void SetDigitizerCapabilities(int32_t capabilities);

// The touch functions as a window's input code looks them up.
struct STouchFunctions {
    bool (*closeTouchInputHandle)(TouchInputHandle handle) = nullptr;
    bool (*getTouchInputInfo)(TouchInputHandle handle, uint32_t count, STouchInput* points,
                              int32_t recordSize) = nullptr;
    bool (*isTouchWindow)(ShimWindow* window, uint32_t* flags) = nullptr;
    bool (*registerTouchWindow)(ShimWindow* window, uint32_t flags) = nullptr;
    bool (*unregisterTouchWindow)(ShimWindow* window) = nullptr;
};

// Fills the record; false when the layer offers no touch functions (the
// digitizer is not ready).
bool LookUpTouchFunctions(STouchFunctions& functions);

// Reads count points of the batch into points (recordSize must be
// sizeof(STouchInput)); false for an unknown or closed handle, a count
// larger than the batch, or a wrong record size.
bool GetTouchInputInfo(TouchInputHandle handle, uint32_t count, STouchInput* points, int32_t recordSize);
// Forgets the batch; false for an unknown handle.
bool CloseTouchInputHandle(TouchInputHandle handle);
bool RegisterTouchWindow(ShimWindow* window, uint32_t flags);
bool UnregisterTouchWindow(ShimWindow* window);
bool IsTouchWindow(ShimWindow* window, uint32_t* flags);

// Stores a batch and answers its handle (never 0). The window layer sends
// WM_TOUCH with the point count in the first parameter's low word and the
// handle as the second parameter.
TouchInputHandle PostTouchBatch(const std::vector<STouchInput>& points);
// Batches posted and not closed yet.
size_t GetOpenTouchBatchCount();

} // namespace Orvex::Shim
