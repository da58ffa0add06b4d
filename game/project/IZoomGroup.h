// What the game content needs of a zoom group (the node under which the
// close-ups of one zoom file are loaded): the zoom file it was made for.
#pragma once

#include <string>

namespace Orvex {

class IZoomGroup {
public:
    virtual const std::string& GetZoomFile() const = 0;
    virtual void SetZoomFile(const std::string& file) = 0;

protected:
    ~IZoomGroup() = default;
};

} // namespace Orvex
