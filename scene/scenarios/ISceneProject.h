// What 2D scenes ask of the running project: its base resolution, the
// screen size the host chose, its wide-screen answers and its state flag.
// The project registers itself (SetSceneProject) while it runs; without
// one, scenes use their base size as the screen size and take the project
// to be neither wide-screen nor flagged.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <memory>

namespace Orvex {

class ISceneProject {
public:
    virtual ~ISceneProject() = default;
    // 1024 x 768, 1280 x 768 or 1366 x 768 by the wide-screen mode.
    virtual vec2 GetBaseResolution() const = 0;
    // The resolution the host chose, in pixels.
    virtual vec2 GetScreenSize() const = 0;
    // The game runs wide (wide display and wide project).
    virtual bool IsWidescreen() const = 0;
    // The project is authored wide-screen.
    virtual bool IsWidescreenProject() const = 0;
    // The state flag that stops user panning and zooming while set.
    virtual bool QueryStateFlag() const = 0;
};

// The running project as scenes see it (held weakly); empty when none.
void SetSceneProject(const std::shared_ptr<ISceneProject>& project);
std::shared_ptr<ISceneProject> GetSceneProject();

} // namespace Orvex
