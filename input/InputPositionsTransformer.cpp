/*
 * Converts a client point to scene units and records whether it lay in the valid area before
 * clamping can pull it back in.
 */
#include "input/InputPositionsTransformer.h"

#include <algorithm>

namespace Orvex {

vec2 CInputPositionsTransformer::Transform(const vec2& point) {
    vec2 q{(point.x - m_offset.x) * m_scale.x, (point.y - m_offset.y) * m_scale.y};
    m_lastInside = m_validMin.x <= q.x && m_validMin.y <= q.y && q.x < m_validMax.x && q.y < m_validMax.y;
    q.x = std::max(std::min(q.x, m_clampMax.x), m_clampMin.x);
    q.y = std::max(std::min(q.y, m_clampMax.y), m_clampMin.y);
    return q;
}

} // namespace Orvex
