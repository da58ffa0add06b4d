// CZoomGroup: the node under which the close-ups of one zoom file are
// loaded into a location's hierarchy. Its "Filename" names the zoom file it
// was made for (saved with the hierarchy), so that a file named by several
// entries is loaded once and a saved game finds its groups again.
#pragma once

#include "game/project/IZoomGroup.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <string>

namespace Orvex {

class CZoomGroup : public CHierarchyObject, public IZoomGroup {
    ORVEX_CLASS(CZoomGroup, CHierarchyObject)
public:
    CZoomGroup();
    ~CZoomGroup() override;

    const std::string& GetZoomFile() const override { return m_filename; }
    void SetZoomFile(const std::string& file) override { m_filename = file; }

    std::string m_filename;
};

} // namespace Orvex
