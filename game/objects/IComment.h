// Character comments as code below them hides them: every live comment
// registers itself here (weakly) while it exists, and HideAll hides each
// one still alive.
#pragma once

#include <memory>
#include <vector>

namespace Orvex {

class IComment {
public:
    virtual ~IComment() = default;

    virtual void HideComment() = 0;
    // Stops the comment's voice if it plays one.
    virtual void StopVoice() {}

    // Whether comments speak (the active profile's voice-over setting).
    // Switching voices off stops every voice that plays.
    static bool AreVoicesEnabled() { return VoicesFlag(); }
    static void SetVoicesEnabled(bool enabled) {
        VoicesFlag() = enabled;
        if (!enabled)
            for (const auto& comment : Alive())
                comment->StopVoice();
    }

    static void Register(const std::shared_ptr<IComment>& comment) {
        if (comment)
            Live().push_back(comment);
    }
    // Hides every live comment; forgets the gone ones.
    static void HideAll() {
        for (const auto& comment : Alive())
            comment->HideComment();
    }

private:
    // A snapshot of the live comments (hiding may register or drop some);
    // forgets the gone ones.
    static std::vector<std::shared_ptr<IComment>> Alive() {
        std::erase_if(Live(), [](const std::weak_ptr<IComment>& entry) { return entry.expired(); });
        std::vector<std::shared_ptr<IComment>> alive;
        for (const auto& entry : Live())
            if (std::shared_ptr<IComment> comment = entry.lock())
                alive.push_back(std::move(comment));
        return alive;
    }
    static bool& VoicesFlag() {
        static bool enabled = true;
        return enabled;
    }
    static std::vector<std::weak_ptr<IComment>>& Live() {
        static std::vector<std::weak_ptr<IComment>> live;
        return live;
    }
};

} // namespace Orvex
