// What code below the diary asks of a diary objective: its state and its
// two text keys.
// CDiaryObjective implements it; callers reach it by cross-casting a scene
// object.
#pragma once

#include <cstdint>
#include <string>

namespace Orvex {

class IDiaryObjective {
public:
    virtual ~IDiaryObjective() = default;

    // 0 as created, 1 unlocked, 2 completed ("Stan zadania").
    virtual int32_t GetState() const = 0;
    // The text keys "Title" and "Description".
    virtual const std::string& GetTitle() const = 0;
    virtual const std::string& GetDescription() const = 0;
};

} // namespace Orvex
