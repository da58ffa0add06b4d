// CGfxWideImage2D: an image the texture-atlas tool may have cut into three
// pieces because it was too wide for one atlas page ("_left", "_right" and
// "_center" entries overlapping by two pixels at each seam). The drawable
// asks the atlas how the image is stored (whole, in three pieces, or not
// at all: then the image is loaded as a file of its own), holds one image
// per piece and draws each piece as a quad of two triangles at its place in
// the full image's pixels. The drawn size enters only the world matrix, so
// resizing rewrites nothing; the colour is baked into the vertices (a range
// of the shared pool, format 21, six vertices per piece). Honours blend
// modes 0 to 4. Main thread only.
#pragma once

#include "graphics/GfxBufferPools.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxWideImage2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CGfxImage;

class CGfxWideImage2D : public CGfxObject2D, public IGfxWideImage2D {
public:
    static constexpr int32_t kVertexFormat = 21;
    static constexpr int32_t kVerticesPerPiece = 6;
    static constexpr int32_t kMaxPieces = 3;

    // A piece's place in the full image, in pixels.
    struct SPieceRect {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
    };

    CGfxWideImage2D();
    ~CGfxWideImage2D() override;

    // IGfxWideImage2D: one-line forwarders.
    bool SetTexture(const std::string& name) override { return DoSetImage(name); }
    bool SetImage(const std::string& name) override { return DoSetImage(name); }
    const std::string& GetImageName() override { return DoGetImageName(); }
    bool SetSize(float width, float height) override { return DoSetSize(width, height); }
    float GetWidth() override { return DoGetWidth(); }
    float GetHeight() override { return DoGetHeight(); }
    float GetImageWidth() override { return DoGetImageWidth(); }
    float GetImageHeight() override { return DoGetImageHeight(); }

    // Drawable hooks.
    bool PrepareRender(std::shared_ptr<IRenderer> renderer) override;
    bool Render(std::shared_ptr<IRenderer> renderer) override;
    bool OnAttach() override;
    bool OnDetach() override;
    void ReleaseRenderResources() override;
    void RecreateRenderResources() override;
    bool OnRendererSwitched() override;
    bool DoSetColor(const color& value) override;

    virtual bool DoSetImage(const std::string& name);
    virtual const std::string& DoGetImageName() { return m_name; }
    virtual bool DoSetSize(float width, float height);
    virtual float DoGetWidth() { return m_width; }
    virtual float DoGetHeight() { return m_height; }
    virtual float DoGetImageWidth() { return static_cast<float>(m_imageWidth); }
    virtual float DoGetImageHeight() { return static_cast<float>(m_imageHeight); }

    bool IsSplit() const { return m_split; }
    // 3 when split, 1 when a whole image is held, 0 without one.
    int32_t GetPieceCount() const;
    const SPieceRect& GetPieceRect(int32_t piece) const { return m_rects[piece]; }
    const std::shared_ptr<CGfxImage>& GetPieceImage(int32_t piece) const { return m_pieces[piece]; }
    const VertexRangeHandle& GetVertexRange() const { return m_range; }

private:
    // Asks the atlas for the pieces and holds their images and a range
    // (attached), or gives everything back (detached).
    void AcquireWideImageResources();
    void BuildWideImageVertices();

    bool m_split = false;
    std::string m_name;
    float m_width = 100.0f;
    float m_height = 100.0f;
    uint32_t m_imageWidth = 0;
    uint32_t m_imageHeight = 0;
    SPieceRect m_rects[kMaxPieces];
    std::shared_ptr<CGfxImage> m_pieces[kMaxPieces];
    VertexRangeHandle m_range;
};

} // namespace Orvex
