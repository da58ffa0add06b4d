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

    static void Register(const std::shared_ptr<IComment>& comment) {
        if (comment)
            Live().push_back(comment);
    }
    // Hides every live comment; forgets the gone ones.
    static void HideAll() {
        std::erase_if(Live(), [](const std::weak_ptr<IComment>& entry) { return entry.expired(); });
        // A snapshot: hiding may register or drop comments.
        std::vector<std::shared_ptr<IComment>> alive;
        for (const auto& entry : Live())
            if (std::shared_ptr<IComment> comment = entry.lock())
                alive.push_back(std::move(comment));
        for (const auto& comment : alive)
            comment->HideComment();
    }

private:
    static std::vector<std::weak_ptr<IComment>>& Live() {
        static std::vector<std::weak_ptr<IComment>> live;
        return live;
    }
};

} // namespace Orvex
