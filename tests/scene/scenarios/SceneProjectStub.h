#pragma once

// A running project as the 2D scenes see it, with its answers set by the
// test: base resolution, screen size and the wide-screen and state flags.

#include "scene/scenarios/ISceneProject.h"

namespace OrvexTest {

class TestSceneProject final : public Orvex::ISceneProject {
public:
    Orvex::vec2 base{1024.0f, 768.0f};
    Orvex::vec2 screen{1024.0f, 768.0f};
    bool widescreen = false;
    bool widescreenProject = false;
    bool stateFlag = false;

    Orvex::vec2 GetBaseResolution() const override { return base; }
    Orvex::vec2 GetScreenSize() const override { return screen; }
    bool IsWidescreen() const override { return widescreen; }
    bool IsWidescreenProject() const override { return widescreenProject; }
    bool QueryStateFlag() const override { return stateFlag; }
};

} // namespace OrvexTest
