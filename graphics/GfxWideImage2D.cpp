/*
 * Draws an image stored whole or in three pieces, using unindexed quads in one shared vertex
 * range. AcquireWideImageResources is the centre: attaching, detaching, changing the image and
 * recreating resources all go through it, and it settles the piece images, their rectangles, the
 * full size and the range. PrepareRender writes the vertices when the range is dirty, and Render
 * scales them from image pixels to the requested size. An image size of zero marks a failed load
 * and keeps Render from drawing.
 */
#include "graphics/GfxWideImage2D.h"

#include "Source/LowLevel/IRenderer.h"
#include "core/files/AtlasManager.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxImage.h"

#include <vector>

namespace Orvex {

CGfxWideImage2D::CGfxWideImage2D() = default;

CGfxWideImage2D::~CGfxWideImage2D() { CGfxVertexBufferManager::Release(m_range); }

// A split image counts as three even if one of its pieces failed to load.
int32_t CGfxWideImage2D::GetPieceCount() const {
    if (m_split)
        return kMaxPieces;
    return m_pieces[0] ? 1 : 0;
}

// --- resources ------------------------------------------------------------------------------

void CGfxWideImage2D::AcquireWideImageResources() {
    // What an earlier image held goes first, so that an image that fails
    // now draws nothing rather than the pieces of the one before.
    for (std::shared_ptr<CGfxImage>& piece : m_pieces)
        piece.reset();
    m_imageWidth = 0;
    m_imageHeight = 0;
    m_split = false;
    // This branch is what makes OnDetach release everything, so IsAttached() must already be false
    // when OnDetach runs.
    if (!IsAttached()) {
        CGfxVertexBufferManager::Release(m_range);
        return;
    }

    int32_t pieces = 0;
    if (std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance()) {
        std::shared_ptr<ILorqAtlasManager> atlas = renderer->GetAtlasManager();
        const int32_t kind = atlas ? atlas->GetImageKind(m_name) : ATLAS_IMAGE_NONE;
        if (kind == ATLAS_IMAGE_SINGLE || kind == ATLAS_IMAGE_WIDE) {
            std::vector<std::string> names;
            std::vector<SAtlasRect> rects;
            int32_t width = 0, height = 0;
            // The kind doubles as the number of parts, so both lists must hold at least that many
            // entries before they are indexed. On failure the size stays zero and nothing is
            // drawn.
            if (!atlas->GetImageParts(m_name, kind, names, rects, width, height) ||
                names.size() < static_cast<size_t>(kind) || rects.size() < static_cast<size_t>(kind) || width < 0 ||
                height < 0)
                return;
            m_split = kind == ATLAS_IMAGE_WIDE;
            m_imageWidth = static_cast<uint32_t>(width);
            m_imageHeight = static_cast<uint32_t>(height);
            for (int32_t i = 0; i < kind; ++i) {
                const SAtlasRect& r = rects[static_cast<size_t>(i)];
                m_rects[i] = SPieceRect{r.left, r.top, r.right, r.bottom};
                m_pieces[i] = renderer->AcquireImage(names[static_cast<size_t>(i)]);
            }
            pieces = kind;
        } else {
            // An image the atlas doesn't know is one piece covering its own full size. If loading
            // fails, the range is still reserved but the zero size stops Render.
            pieces = 1;
            m_pieces[0] = renderer->AcquireImage(m_name);
            if (m_pieces[0]) {
                m_imageWidth = m_pieces[0]->GetWidth();
                m_imageHeight = m_pieces[0]->GetHeight();
                m_rects[0] =
                    SPieceRect{0.0f, 0.0f, static_cast<float>(m_imageWidth), static_cast<float>(m_imageHeight)};
            }
        }
    }
    // A range too small for the pieces (a whole image replaced by a split
    // one) is replaced as well.
    const int32_t needed = kVerticesPerPiece * pieces;
    // Six vertices are needed for one piece and 18 for three. A range of 18 is kept when a whole
    // image follows a split one; only its first six are then written and drawn.
    if (pieces > 0 && GfxContext::GetLowLevelRenderer() &&
        (!CGfxVertexBufferManager::IsRangeValid(m_range) || m_range.count < needed)) {
        CGfxVertexBufferManager::Reserve(m_range, kVertexFormat, needed);
        m_range.dirty = true;
    }
}

bool CGfxWideImage2D::OnAttach() {
    AcquireWideImageResources();
    return true;
}

bool CGfxWideImage2D::OnDetach() {
    AcquireWideImageResources();
    return true;
}

void CGfxWideImage2D::ReleaseRenderResources() { CGfxVertexBufferManager::Release(m_range); }

void CGfxWideImage2D::RecreateRenderResources() { AcquireWideImageResources(); }

// Writes the vertices at once, whatever the dirty flag says.
bool CGfxWideImage2D::OnRendererSwitched() {
    BuildWideImageVertices();
    return true;
}

// --- settings -----------------------------------------------------------------------------------

bool CGfxWideImage2D::DoSetImage(const std::string& name) {
    m_name = name;
    AcquireWideImageResources();
    // Needed even when the range was kept, because its vertices still hold the previous image's
    // rectangles and texture coordinates.
    m_range.dirty = true;
    return false;
}

// Leaves the range alone, as the size is read only when Render builds its scale.
bool CGfxWideImage2D::DoSetSize(float width, float height) {
    m_width = width;
    m_height = height;
    return true;
}

bool CGfxWideImage2D::DoSetColor(const color& value) {
    m_range.dirty = true;
    return CGfxObject2D::DoSetColor(value);
}

// --- drawing ------------------------------------------------------------------------------------

void CGfxWideImage2D::BuildWideImageVertices() {
    if (!CGfxVertexBufferManager::IsRangeValid(m_range))
        return;
    const uint32_t c = m_color.ToARGB();
    const int32_t pieces = m_split ? kMaxPieces : 1;
    // Protects the pool from a write past the range, which can still be too small if no low-level
    // renderer was there to reserve a larger one.
    if (m_range.count < kVerticesPerPiece * pieces)
        return;
    SGfxVertex21 vertices[kVerticesPerPiece * kMaxPieces];
    for (int32_t i = 0; i < pieces; ++i) {
        // Unit corners in the order top left, top right, bottom left, bottom right; MapUVs turns
        // them into the piece's own texture coordinates. A missing piece keeps the unit values.
        vec2 uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
        if (m_pieces[i])
            m_pieces[i]->MapUVs(uv, 4);
        const SPieceRect& r = m_rects[i];
        SGfxVertex21* v = vertices + kVerticesPerPiece * i;
        // Two triangles with the same winding: top left, top right, bottom left, then top right,
        // bottom right, bottom left. The shared corners are repeated because the draw uses no
        // indices.
        v[0] = {r.left, r.top, 0.0f, c, uv[0].x, uv[0].y};
        v[1] = {r.right, r.top, 0.0f, c, uv[1].x, uv[1].y};
        v[2] = {r.left, r.bottom, 0.0f, c, uv[2].x, uv[2].y};
        v[3] = {r.right, r.top, 0.0f, c, uv[1].x, uv[1].y};
        v[4] = {r.right, r.bottom, 0.0f, c, uv[3].x, uv[3].y};
        v[5] = {r.left, r.bottom, 0.0f, c, uv[2].x, uv[2].y};
    }
    if (CGfxVertexBufferManager::WriteVertices(m_range, 0, kVerticesPerPiece * pieces, vertices))
        m_range.dirty = false;
}

bool CGfxWideImage2D::PrepareRender(std::shared_ptr<IRenderer> renderer) {
    renderer.reset();
    if (m_range.dirty)
        BuildWideImageVertices();
    return true;
}

bool CGfxWideImage2D::Render(std::shared_ptr<IRenderer> renderer) {
    // The size test also guards the divisions below.
    if (!renderer || !CGfxVertexBufferManager::IsRangeValid(m_range) || m_imageWidth == 0 || m_imageHeight == 0) {
        renderer.reset();
        return false;
    }
    IRenderer& r = *renderer;
    // A 400-pixel image drawn 200 wide gets a factor of 0.5. All pieces share this matrix, so
    // their seams stay aligned at any size.
    const Matrix4 scale = Matrix4::FromScale(
        vec3{m_width / static_cast<float>(m_imageWidth), m_height / static_cast<float>(m_imageHeight), 1.0f});
    SGfx2DRenderStates saved;
    StartDraw2D(r, saved, scale * *GetWorldTransform(), m_blendMode, m_color);

    const int32_t pieces = m_split ? kMaxPieces : 1;
    for (int32_t i = 0; i < pieces; ++i) {
        const std::shared_ptr<CGfxImage>& piece = m_pieces[i];
        // The mask is chosen per piece; without one, stage 1 is switched off so that the mask of
        // the previous piece doesn't carry over.
        if (std::shared_ptr<ITexture> mask = piece ? piece->GetMaskTexture() : nullptr) {
            ApplyMaskStage(r, mask);
        } else {
            r.EnableStage(1, false);
            r.SetTexture(1, nullptr);
        }
        r.SetTexture(0, piece ? piece->GetTexture() : nullptr);
        r.SetVertexBuffer(CGfxVertexBufferManager::GetRange(m_range));
        // Piece 2 starts 12 vertices into the range, and two triangles use up its six.
        r.Render(1, m_range.start + kVerticesPerPiece * i, 2);
    }

    // Pairs with StartDraw2D through the same saved states, so no return may be added between the
    // two.
    FinishDraw2D(r, saved);
    renderer.reset();
    return true;
}

} // namespace Orvex
