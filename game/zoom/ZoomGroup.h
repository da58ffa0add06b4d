// CZoomGroup: the node under which the close-ups of one zoom file are
// loaded into a location's hierarchy. It remembers the zoom file it was
// made for, so that a file named by several entries is loaded once.
#pragma once

#include "game/project/IZoomGroup.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <string>

namespace Orvex {

class CZoomGroup : public CHierarchyObject, public IZoomGroup {
    ORVEX_CLASS(CZoomGroup, CHierarchyObject)
public:
    const std::string& GetZoomFile() const override { return m_zoomFile; }
    void SetZoomFile(const std::string& file) override { m_zoomFile = file; }

private:
    std::string m_zoomFile;
};

} // namespace Orvex
