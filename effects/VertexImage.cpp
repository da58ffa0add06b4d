/*
 * Sorts control points into rows, fills in the columns a row lacks, and writes each cell as a
 * textured quad into a custom drawable. The build fixes the rows, the point each vertex follows
 * and the texture coordinates; later moves change positions only and repeat the same sequence of
 * vertices and quads as an update. A failed build drops the image's own drawable for good, while
 * the graphics holder keeps its pointer until it is released.
 */
#include "effects/VertexImage.h"

#include "graphics/GfxObject.h"
#include "graphics/IGfxCustom2D.h"
#include "graphics/IGfxObject2D.h"
#include "scene/hierarchy/HierarchyObject2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orvex {

namespace VertexImageFile {
namespace {

constexpr float kNearDistance = 10.0f;
constexpr int32_t kTriangleList = 1;
constexpr size_t kMaxVertices = 0x10000;

} // namespace
} // namespace VertexImageFile

bool IsNearCoordinate(float a, float b, float limit) {
    if (a == b)
        return true;
    // Keeps points close to the border from merging with it. With a limit of 100, 40 and 48 match,
    // but 0 and 3 do not, nor do 95 and 100; a distance of exactly 10 is already too far.
    if (a == 0.0f || b == 0.0f || a == limit || b == limit)
        return false;
    return std::fabs(a - b) < VertexImageFile::kNearDistance;
}

CVertexImage::CVertexImage(std::shared_ptr<IGfxAnimatedCustom2D> drawable) : m_drawable(std::move(drawable)) {}

CVertexImage::~CVertexImage() = default;

bool CVertexImage::Create(const std::vector<vec2>& points, float width, float height) {
    if (!m_drawable || points.empty())
        return false;
    m_rows.clear();

    std::vector<vec2> sorted = points;
    // The two opposite corners make the grid span the whole image even when no control point lies
    // there. A corner that repeats a point exactly is removed again after the sort.
    sorted.push_back(vec2{0.0f, 0.0f});
    sorted.push_back(vec2{width, height});
    // Near points make the order inconsistent; a merge sort stays within the
    // list whatever the comparison answers.
    std::stable_sort(sorted.begin(), sorted.end(), [height](const vec2& p, const vec2& q) {
        if (IsNearCoordinate(p.y, q.y, height))
            return p.x < q.x;
        return p.y < q.y;
    });
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    for (size_t i = 0; i < sorted.size(); ++i) {
        const vec2& p = sorted[i];
        // Each point is compared with the one before it, not with the first of its row, so a row
        // can span more than the tolerance: y values 20, 28 and 36 with rising x form one row.
        if (i == 0 || !IsNearCoordinate(p.y, sorted[i - 1].y, height))
            m_rows.emplace_back();
        // Points with identical coordinates share one vertex, which follows the first of them. An
        // added corner without a match gets the size of the list as its index, which SetPositions
        // then skips.
        const auto found = std::find(points.begin(), points.end(), p);
        m_rows.back().push_back(SGridVertex{p.x, p.y, 0.0f, 0.0f, static_cast<int32_t>(found - points.begin())});
    }

    // Every column a row has is added to the rows that lack it.
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t c = 0; c < m_rows[r].size(); ++c) {
            const float x = m_rows[r][c].x;
            // Only rows other than r grow here, so c stays valid while row r is being walked.
            for (size_t h = 0; h < m_rows.size(); ++h) {
                if (h == r)
                    continue;
                std::vector<SGridVertex>& other = m_rows[h];
                for (size_t k = 0; k < other.size(); ++k) {
                    if (IsNearCoordinate(other[k].x, x, width))
                        break;
                    // The new vertex goes before the first one clearly to its right and takes that
                    // one's y. For x = 50, a row holding 0 and 100 becomes 0, 50, 100. Its index
                    // of -1 means that it stays where it is when the control points move.
                    if (other[k].x - x > VertexImageFile::kNearDistance) {
                        const float y = other[k].y;
                        other.insert(other.begin() + static_cast<std::ptrdiff_t>(k), SGridVertex{x, y, 0.0f, 0.0f, -1});
                        break;
                    }
                    if (k + 1 == other.size()) {
                        other.push_back(SGridVertex{x, other[k].y, 0.0f, 0.0f, -1});
                        break;
                    }
                }
            }
        }
    }

    // Not rectangular, or more cells than 16-bit vertex numbers can reach.
    const size_t cells = (m_rows.size() - 1) * (m_rows.front().size() - 1);
    bool usable = cells * 4 <= VertexImageFile::kMaxVertices;
    // Rows that lie too close merge and fail here: three cell rows over a height of 20 put the
    // inner lines at 6.67 and 13.33, which join into one row of twice the length.
    for (size_t r = 1; r < m_rows.size(); ++r)
        usable = usable && m_rows[r].size() == m_rows[r - 1].size();
    if (!usable) {
        m_rows.clear();
        m_drawable.reset();
        return false;
    }

    for (std::vector<SGridVertex>& row : m_rows) {
        for (SGridVertex& vertex : row) {
            // Divides by the size, so callers must pass a width and height above zero, as the
            // cloth's Rebuild does. A vertex at x = 100 in a width of 300 gets u = 0.33 and keeps
            // it however far it is moved later.
            vertex.u = vertex.x / width;
            vertex.v = vertex.y / height;
        }
    }
    WriteGeometry(true);
    return true;
}

bool CVertexImage::SetPositions(const std::vector<vec2>& points) {
    if (!m_drawable)
        return false;
    for (std::vector<SGridVertex>& row : m_rows) {
        for (SGridVertex& vertex : row) {
            if (vertex.index >= 0 && static_cast<size_t>(vertex.index) < points.size()) {
                vertex.x = points[static_cast<size_t>(vertex.index)].x;
                vertex.y = points[static_cast<size_t>(vertex.index)].y;
            }
        }
    }
    WriteGeometry(false);
    return true;
}

// Needs a drawable; both callers have checked for one.
void CVertexImage::WriteGeometry(bool full) {
    if (full)
        m_drawable->Begin(VertexImageFile::kTriangleList);
    else
        m_drawable->BeginUpdate();
    uint16_t base = 0;
    for (size_t r = 0; r + 1 < m_rows.size(); ++r) {
        const std::vector<SGridVertex>& top = m_rows[r];
        const std::vector<SGridVertex>& bottom = m_rows[r + 1];
        for (size_t c = 0; c + 1 < top.size(); ++c) {
            // Neighbouring cells do not share vertices: each writes its own four, clockwise from
            // the top left, so three cells take 12 vertices with bases 0, 4 and 8.
            for (const SGridVertex* vertex : {&top[c], &top[c + 1], &bottom[c + 1], &bottom[c]}) {
                m_drawable->AddVertex(vertex->x, vertex->y);
                m_drawable->AddTexCoord(vec2{vertex->u, vertex->v});
            }
            m_drawable->AddQuad(base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                static_cast<uint16_t>(base + 3));
            // At the limit of 16384 cells this wraps to 0 only after the last quad has been
            // written.
            base = static_cast<uint16_t>(base + 4);
        }
    }
    if (full)
        m_drawable->End();
    else
        m_drawable->EndUpdate();
}

void SVertexImageGraphics::Create(CHierarchyObject2D& owner) {
    // Releasing first keeps a repeated call from leaving the previous drawable among the owner's
    // items.
    Release(owner);
    drawable = std::dynamic_pointer_cast<IGfxAnimatedCustom2D>(owner.CreateGfxAnimatedCustom());
    if (drawable)
        vertexImage = std::make_shared<CVertexImage>(drawable);
}

void SVertexImageGraphics::Release(CHierarchyObject2D& owner) {
    vertexImage.reset();
    if (auto item = std::dynamic_pointer_cast<CGfxObject>(drawable))
        owner.RemoveGfxItem(item);
    drawable.reset();
}

void SVertexImageGraphics::Refresh(CHierarchyObject2D& owner) const {
    // Asks the grid for the drawable, so nothing is refreshed after a failed build has dropped it.
    if (!vertexImage || !vertexImage->GetDrawable())
        return;
    if (auto drawable2D = std::dynamic_pointer_cast<IGfxObject2D>(vertexImage->GetDrawable())) {
        drawable2D->SetVisible(owner.IsVisibleInHierarchy());
        drawable2D->SetColor(owner.GetWorldColor());
    }
}

void SVertexImageGraphics::ApplySettings(const std::string& texture, int32_t blendMode, bool visible) const {
    if (!drawable)
        return;
    drawable->SetTexture(texture);
    if (auto drawable2D = std::dynamic_pointer_cast<IGfxObject2D>(drawable)) {
        drawable2D->SetBlendMode(blendMode);
        drawable2D->SetVisible(visible);
    }
}

void SVertexImageGraphics::ShowNothing() {
    if (drawable)
        drawable->ClearGeometry();
    // The old grid still holds its rows, and the next SetPositions would write them back into the
    // cleared drawable. A new one has no rows, so moving its points adds no quads.
    vertexImage = std::make_shared<CVertexImage>(drawable);
}

} // namespace Orvex
