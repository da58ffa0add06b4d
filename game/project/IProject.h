// The running game's project as the engine root hands it out after loading
// the project file. The project class (CProject, the root object of the
// project file) implements it.
#pragma once

#include <cstdint>

namespace Orvex {

class IProject {
public:
    virtual ~IProject() = default;

    // The flag the project was loaded with (ILorq::LoadProject).
    virtual void SetLoadFlag(uint8_t flag) = 0;
};

} // namespace Orvex
