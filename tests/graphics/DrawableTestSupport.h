// Helpers of the drawable tests: a recording back end that also keeps the
// textures and stage states of every draw (indexed or not), a graphics
// renderer over it with an engine root holding an atlas, and readers of the
// vertices and indices a drawable wrote into its pool ranges.
#pragma once

#include "RecordingRenderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "core/engine/Lorq.h"
#include "core/files/AtlasManager.h"
#include "graphics/GfxBufferPools.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/GfxScene.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

// A snapshot of one draw, taken by StageRecorder. Textures are held by shared pointer and the rest
// by value, so a test can read it after the drawable has restored its states or let its textures
// go.
struct SStageDraw {
    int32_t primitive = 0;
    int32_t baseVertex = 0;
    int32_t vertexCount = 0;
    int32_t startIndex = 0;
    int32_t primitiveCount = 0;
    bool indexed = false;
    std::shared_ptr<Orvex::ITexture> texture[4];
    bool enabled[4] = {};
    uint8_t texCoords[4] = {};
    int32_t colorOp[4] = {};
    int32_t alphaOp[4] = {};
    int32_t colorArg0[4] = {};
    int32_t colorArg1[4] = {};
    int32_t alphaArg0[4] = {};
    Orvex::Matrix4 world;
    int32_t srcBlend = 0;
    int32_t dstBlend = 0;
    int32_t blendOp = 0;
    bool depthTest = false;
};

// Adds a per-stage record of textures and stage states to the recording renderer. It keeps the
// textures itself as they are set, and reads the other states through the base class's getters at
// the moment of the draw.
class StageRecorder : public RecordingRenderer {
public:
    void SetTexture(uint8_t stage, const std::shared_ptr<Orvex::ITexture>& texture) override {
        // Stages from 4 upwards have no slot here; they still reach the base class below.
        if (stage < 4)
            m_textures[stage] = texture;
        RecordingRenderer::SetTexture(stage, texture);
    }
    void Render(int32_t primitive, int32_t startVertex, int32_t primitiveCount) override {
        // The base class makes its own record of the draw as well. A plain draw has no indices, so
        // vertexCount and startIndex are stored as 0.
        RecordingRenderer::Render(primitive, startVertex, primitiveCount);
        Record(primitive, startVertex, 0, 0, primitiveCount, false);
    }
    // Indexed draws go only into stageDraws; the base implementation is not called. The using
    // declaration below keeps the base class's other overloads visible, which this override would
    // otherwise hide.
    void RenderIndexed(int32_t primitive, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                       int32_t primitiveCount) override {
        Record(primitive, baseVertex, vertexCount, startIndex, primitiveCount, true);
    }
    using RecordingRenderer::RenderIndexed;

    std::vector<SStageDraw> stageDraws;

private:
    // Reads the states in force right now, so it has to run inside the draw call, before the
    // drawable restores them.
    void Record(int32_t primitive, int32_t base, int32_t vertexCount, int32_t startIndex, int32_t primitives,
                bool indexed) {
        SStageDraw d;
        d.primitive = primitive;
        d.baseVertex = base;
        d.vertexCount = vertexCount;
        d.startIndex = startIndex;
        d.primitiveCount = primitives;
        d.indexed = indexed;
        for (uint8_t s = 0; s < 4; ++s) {
            d.texture[s] = m_textures[s];
            d.enabled[s] = IsStageEnabled(s);
            d.texCoords[s] = GetTexCoordsIndex(s);
            d.colorOp[s] = GetColorOp(s);
            d.alphaOp[s] = GetAlphaOp(s);
            d.colorArg0[s] = GetColorArg(s, 0);
            d.colorArg1[s] = GetColorArg(s, 1);
            d.alphaArg0[s] = GetAlphaArg(s, 0);
        }
        // Copies the matrix, since the pointer leads to the renderer's current transform and a
        // later draw may change it.
        d.world = *GetWorldTransform();
        d.srcBlend = GetSrcBlend();
        d.dstBlend = GetDstBlend();
        d.blendOp = GetBlendOp();
        d.depthTest = IsZBufferEnabled();
        stageDraws.push_back(d);
    }

    // The texture last set on each stage; a slot stays filled, and holds its texture, until the
    // next SetTexture for that stage.
    std::shared_ptr<Orvex::ITexture> m_textures[4];
};

// A graphics renderer over a stage recorder, with an engine root whose
// atlas manager the test fills; shut down at the end.
struct DrawableRenderer {
    DrawableRenderer() {
        Orvex::SLorqServices services;
        // The atlas already exists here, because its default initializer runs before the
        // constructor body. Entries added later reach the same manager through the shared pointer.
        services.atlasManager = atlas;
        root = std::make_unique<Orvex::CLorq>(services);
        backEnd = std::make_shared<StageRecorder>();
        renderer = std::make_shared<Orvex::CGfxRenderer>();
        // A constructor cannot use the fatal assertions of the test library, so the result is kept
        // for the test to check before drawing.
        ok = renderer->InitWith(renderer, nullptr, root.get(), -1, backEnd);
        scene = std::dynamic_pointer_cast<Orvex::CGfxScene2D>(renderer->CreateScene2D());
    }
    ~DrawableRenderer() {
        // Shutdown runs while the root and the back end still exist. The flag in GfxContext
        // outlives this object, so it is cleared for the next test in the same process.
        renderer->Shutdown();
        Orvex::GfxContext::SetShuttingDown(false);
    }

    // Publishes a solid in-memory image.
    bool Image(const std::string& name, uint32_t width, uint32_t height, uint32_t argb = 0xFF336699u) {
        // Widening before the multiplication computes the pixel count in size_t instead of 32
        // bits.
        std::vector<uint32_t> pixels(size_t(width) * height, argb);
        return renderer->CreateImage(name, pixels.data(), width, height);
    }
    // An atlas entry of a size on "atlas.png".
    void AtlasEntry(const std::string& name, int32_t width, int32_t height) {
        // Only the texture name and size are filled in; the other fields keep their defaults.
        auto entry = std::make_shared<Orvex::atlas_data>();
        entry->texture = "atlas.png";
        entry->width = width;
        entry->height = height;
        atlas->SetEntry(name, entry);
    }
    // Prepares and draws one drawable the way a frame does.
    bool Draw(Orvex::CGfxObject& drawable) {
        // PrepareRender comes first, as in a frame; the result reported is that of Render alone.
        drawable.PrepareRender(backEnd);
        return drawable.Render(backEnd);
    }

    std::shared_ptr<Orvex::CLorqAtlasManager> atlas = std::make_shared<Orvex::CLorqAtlasManager>(nullptr, nullptr);
    // The renderer gets this as a raw pointer. Members are destroyed in reverse order, so
    // declaring it ahead of the renderer makes it outlive the renderer.
    std::unique_ptr<Orvex::CLorq> root;
    std::shared_ptr<StageRecorder> backEnd;
    std::shared_ptr<Orvex::CGfxRenderer> renderer;
    std::shared_ptr<Orvex::CGfxScene2D> scene;
    bool ok = false;
};

// The vertices a range holds, as records of type V.
template <class V>
std::vector<V> ReadVertices(const Orvex::VertexRangeHandle& range, int32_t count = -1) {
    // An empty result means the range has no buffer, there is nothing to read, the stride is not
    // the size of V, or the lock gave no data.
    std::vector<V> out;
    std::shared_ptr<Orvex::IVertexBuffer> buffer = Orvex::CGfxVertexBufferManager::GetRange(range);
    // A negative count reads the whole range. A count passed in is not compared with the range's
    // own, so the caller must stay within it.
    const int32_t n = count < 0 ? range.count : count;
    if (!buffer || n <= 0 || buffer->GetStride() != int32_t(sizeof(V)))
        return out;
    const void* data = buffer->Lock(range.start, n);
    if (data) {
        // The records are copied byte by byte, so V has to be trivially copyable; the copy is
        // complete before Unlock ends access to the locked data.
        out.resize(size_t(n));
        std::memcpy(out.data(), data, sizeof(V) * size_t(n));
    }
    buffer->Unlock();
    return out;
}

// Works like ReadVertices but needs no stride check, because Lock16 already fixes the element
// type. The values are returned exactly as stored, without adding a base vertex.
inline std::vector<uint16_t> ReadIndices(const Orvex::VertexRangeHandle& range, int32_t count = -1) {
    std::vector<uint16_t> out;
    std::shared_ptr<Orvex::IIndexBuffer> buffer = Orvex::CGfxIndexBufferManager::GetRange(range);
    const int32_t n = count < 0 ? range.count : count;
    if (!buffer || n <= 0)
        return out;
    if (const uint16_t* data = buffer->Lock16(range.start, n))
        out.assign(data, data + n);
    buffer->Unlock();
    return out;
}

} // namespace OrvexTest
