// The heads-up display as the widgets below the game objects reach it: the
// hover label that follows the pointer over buttons. The current HUD is held
// in a process-wide weak reference; without one, hover texts are skipped.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>
#include <string>

namespace Orvex {

class IHUD {
public:
    virtual ~IHUD() = default;

    // Shows the text of the key next to the pointer, in the colour, over the
    // background image (empty: the label keeps its own).
    virtual void ShowHoverText(const std::string& textKey, const color& textColor,
                               const std::string& background) = 0;
    // Hides the hover label and empties it.
    virtual void HideHoverText() = 0;
    // The hover label's font; false when the HUD has no hover label.
    virtual bool GetHoverTextFont(std::string& font) = 0;

    static std::shared_ptr<IHUD> GetInstance() { return s_current.lock(); }
    // Makes the HUD the current one (empty: none) and answers the previous.
    static std::shared_ptr<IHUD> SetInstance(const std::shared_ptr<IHUD>& hud) {
        std::shared_ptr<IHUD> previous = s_current.lock();
        s_current = hud;
        return previous;
    }

private:
    static inline std::weak_ptr<IHUD> s_current;
};

} // namespace Orvex
