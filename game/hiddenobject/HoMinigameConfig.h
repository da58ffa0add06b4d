// CHoMinigameConfig: the configuration object of a hidden-object mini-game
// ("Config Object" of CHoMinigameBase). It has nothing of its own; each
// puzzle derives its settings from it. The set-up for a round copies it
// beside the puzzle's background when it is not inside that background.
#pragma once

#include "scene/hierarchy/HierarchyObject.h"

namespace Orvex {

class CHoMinigameConfig : public CHierarchyObject {
    ORVEX_CLASS(CHoMinigameConfig, CHierarchyObject)
public:
    CHoMinigameConfig();
    ~CHoMinigameConfig() override;
};

} // namespace Orvex
