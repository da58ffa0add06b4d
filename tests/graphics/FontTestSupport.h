// Helpers of the font tests: the demo's font file, a null renderer that
// keeps the pixels of the textures it creates, and ".desc" files built in
// memory.
#pragma once

#include "shim/ShimTestSupport.h"
#include "GraphicsTestSupport.h"
#include "graphics/resources/GfxFont.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace OrvexTest {

// The bytes of a file of the demo's "Game" package.
inline std::string DemoFile(const std::string& name) {
    const std::string path = TestDataFolder() + "/../../demo/Game/" + name;
    return ReadWholeFile(path);
}

// The bytes of the font the demo ships.
inline std::string DemoFontBytes() { return DemoFile("DejaVuSans.ttf"); }

// A null renderer that remembers the pixels of every created texture.
class PixelKeepingRenderer : public Orvex::cNullRenderer {
public:
    void CreateTexture(std::shared_ptr<Orvex::ITexture>& out, uint16_t width, uint16_t height, const void* pixels,
                       int32_t format) override {
        Orvex::cNullRenderer::CreateTexture(out, width, height, pixels, format);
        std::vector<uint32_t> copy(static_cast<size_t>(width) * height);
        if (pixels)
            std::memcpy(copy.data(), pixels, copy.size() * 4);
        if (out)
            created[out.get()] = std::move(copy);
    }
    using Orvex::cNullRenderer::CreateTexture;

    struct SIndexedDraw {
        int32_t primitive, baseVertex, vertexCount, startIndex, primitiveCount;
        std::shared_ptr<Orvex::ITexture> texture;
        Orvex::Matrix4 world;
        bool alphaBlend, alphaTest;
        int32_t srcBlend, dstBlend;
    };
    void SetTexture(uint8_t stage, const std::shared_ptr<Orvex::ITexture>& texture) override {
        if (stage == 0)
            m_stage0 = texture;
        Orvex::cNullRenderer::SetTexture(stage, texture);
    }
    void RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                       int32_t primitiveCount) override {
        draws.push_back({primitive, baseVertex, vertexCount, startIndex, primitiveCount, m_stage0, *GetWorldTransform(),
                         IsAlphaBlendEnabled(), IsAlphaTestEnabled(), GetSrcBlend(), GetDstBlend()});
    }
    using Orvex::cNullRenderer::RenderIndexed;

    std::map<const Orvex::ITexture*, std::vector<uint32_t>> created;
    std::vector<SIndexedDraw> draws;

private:
    std::shared_ptr<Orvex::ITexture> m_stage0;
};

// A graphics layer over a pixel-keeping renderer.
class FontLayer : public GfxLayer {
public:
    FontLayer() {
        renderer->Shutdown();
        keeper = std::make_shared<PixelKeepingRenderer>();
        keeper->Init(Orvex::SNativeWindow{}, 800, 600);
        renderer = keeper;
        Orvex::GfxContext::SetLowLevelRenderer(keeper);
    }
    std::shared_ptr<PixelKeepingRenderer> keeper;
};

struct DescGlyph {
    uint32_t code;
    int16_t state, width, height, top, left, advance, x, y, page;
    float umin, vmin, umax, vmax;
};

inline void PushLE(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

inline void PushFloat(std::string& out, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    PushLE(out, bits, 4);
}

// A ".desc" file: count as announced, the texture name (padded or cut to
// 256 bytes), the metrics and the glyph records.
inline std::string DescFile(uint32_t count, const std::string& texture, int16_t genSize, int16_t ascender,
                            int16_t descender, int16_t lineHeight, const std::vector<DescGlyph>& glyphs) {
    std::string out;
    PushLE(out, count, 4);
    std::string name = texture.substr(0, 256);
    name.resize(256, '\0');
    out += name;
    PushLE(out, static_cast<uint16_t>(genSize), 2);
    PushLE(out, 0, 2);
    PushLE(out, static_cast<uint16_t>(ascender), 2);
    PushLE(out, static_cast<uint16_t>(descender), 2);
    PushLE(out, static_cast<uint16_t>(lineHeight), 2);
    out.append(14, '\0');
    for (const DescGlyph& g : glyphs) {
        PushLE(out, g.code, 4);
        for (int16_t v : {g.state, g.width, g.height, g.top, g.left, g.advance, g.x, g.y, g.page})
            PushLE(out, static_cast<uint16_t>(v), 2);
        PushLE(out, 0, 2);
        for (float f : {g.umin, g.vmin, g.umax, g.vmax})
            PushFloat(out, f);
    }
    return out;
}

// An install holding the demo's font, a font script, a ".desc" file for
// the source a.ttf at size 16 with its page texture, read by the engine
// root, and a font cache published to the graphics layer.
class FontInstall {
public:
    FontInstall(const std::string& script, const std::vector<DescGlyph>& baked) {
        files.Write("DejaVuSans.ttf", DemoFontBytes());
        files.Write("lorq.lorqfont", script);
        files.Write("A_TTF_16.desc", DescFile(static_cast<uint32_t>(baked.size()), "page.png", 16, 12, -4, 19, baked));
        files.Write("page.png", PngHeader(128, 64));
        files.Mount();
        files.Root()->LoadFonts();
        fonts = std::make_shared<Orvex::CGfxFontManager>();
        Orvex::GfxContext::SetFontManager(fonts);
    }

    GfxFiles files;
    std::shared_ptr<Orvex::CGfxFontManager> fonts;
};

} // namespace OrvexTest
