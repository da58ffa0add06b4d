// The engine's view of a full-screen-capable application: the project asks
// it for window-mode switches.
#pragma once

#include <string>

namespace Orvex {

class IOrvexApp {
public:
    virtual ~IOrvexApp() = default;
    // Asks for a switch to the other window mode; the host carries it out
    // at its next idle moment. Answers whether the request was taken.
    virtual bool RequestWindowModeSwitch() = 0;
    virtual void ReservedOperation1() = 0;
    virtual void ReservedOperation2() = 0;
    // Shows the player a message the game cannot go on without telling (a
    // file that could not be written or read); the host's message box.
    virtual void ShowMessage(const std::string& text) {}
};

} // namespace Orvex
