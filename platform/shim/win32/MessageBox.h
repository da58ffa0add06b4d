// Message boxes of the Linux platform layer: SDL's message box on a display,
// standard error when there is none (headless runs never block on a box).
#pragma once

#include "platform/shim/win32/WinUser.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Orvex::Shim {

enum : uint32_t { MB_OK = 0x0, MB_ICONERROR = 0x10, MB_ICONWARNING = 0x30, MB_ICONINFORMATION = 0x40 };
enum : int32_t { IDOK = 1 };

// Shows the text with the caption; the owner may be null. Answers IDOK.
int32_t MessageBox(ShimWindow* owner, const std::u16string& text, const std::u16string& caption, uint32_t flags);

// Tests watch the boxes instead: while a watcher is set, it receives each
// box (UTF-8) and nothing is shown. Answers the watcher in place before.
using MessageBoxWatcher = std::function<void(const std::string& text, const std::string& caption, uint32_t flags)>;
MessageBoxWatcher SetMessageBoxWatcher(MessageBoxWatcher watcher);

} // namespace Orvex::Shim
