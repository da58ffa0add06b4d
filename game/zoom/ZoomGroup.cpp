/*
 * Registers CZoomGroup, whose one registered field names a zoom file and is filtered to *.lorqmap
 * maps; construction is defaulted.
 */
#include "game/zoom/ZoomGroup.h"

#include "core/rtti/ClassRegistration.h"

namespace Orvex {

ORVEX_REGISTER_CLASS(CZoomGroup, 0) {
    b.Field("Filename", &CZoomGroup::m_filename)
        .Flags(FIELDFLAG_FILE_NAME)
        .Filter("LORQ map (*.lorqmap)")
        .Desc("Hierarchy filename.");
}

CZoomGroup::CZoomGroup() = default;

CZoomGroup::~CZoomGroup() = default;

} // namespace Orvex
