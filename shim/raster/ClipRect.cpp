// The rectangle operations that cut rectangles into parts. AddOutside's
// parts never overlap one another and hold exactly the pixels of r outside
// e; TakeCover leaves the list holding exactly its pixels outside cover
// (its rectangles apart from one another when they were apart before).
#include "shim/raster/ClipRect.h"

namespace Orvex::D3D9 {

void AddOutside(const ClipRect& r, const ClipRect& e, std::vector<ClipRect>& out)
{
    const ClipRect parts[4] = {{r.x0, r.y0, r.x1, std::min(r.y1, e.y0)},
                               {r.x0, std::max(r.y0, e.y1), r.x1, r.y1},
                               {r.x0, std::max(r.y0, e.y0), std::min(r.x1, e.x0), std::min(r.y1, e.y1)},
                               {std::max(r.x0, e.x1), std::max(r.y0, e.y0), r.x1, std::min(r.y1, e.y1)}};
    for (const ClipRect& part : parts)
        if (!IsEmpty(part))
            out.push_back(part);
}

void TakeCover(std::vector<ClipRect>& parts, const ClipRect& cover)
{
    for (size_t k = parts.size(); k-- > 0;) {
        const ClipRect part = parts[k];
        if (!Meets(part, cover))
            continue;
        parts[k] = parts.back();
        parts.pop_back();
        AddOutside(part, cover, parts);
    }
}

} // namespace Orvex::D3D9
