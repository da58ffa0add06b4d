// A low-level renderer for the graphics tests: the null back end, recording
// every draw call with the render states in force at that moment, and the
// scene, clear and viewport calls around it.
#pragma once

#include "Source/LowLevel/Null/NullRenderer.h"

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

// A copy of the states taken at the moment of the draw, since the renderer's own values change
// with the next call. The buffer is shared, not copied: it stays alive for the test to read, but
// later writes to it show here too.
struct SRecordedDraw {
    int32_t primitive = 0;
    int32_t startVertex = 0;
    int32_t primitiveCount = 0;
    Orvex::Matrix4 world;
    bool depthTest = false;
    bool alphaTest = false;
    int32_t alphaCmp = 0;
    float alphaRef = 0.0f;
    int32_t srcBlend = 0;
    int32_t dstBlend = 0;
    int32_t blendOp = 0;
    int32_t wrapU0 = 0;
    int32_t wrapV0 = 0;
    int32_t colorArg0 = 0;
    Orvex::color stageConst0;
    bool stage1 = false;
    int32_t stage1AlphaArg0 = 0;
    int32_t stage1AlphaArg1 = 0;
    int32_t stage1AlphaOp = 0;
    int32_t stage1ColorArg0 = 0;
    int32_t stage1ColorOp = 0;
    std::shared_ptr<Orvex::IVertexBuffer> buffer;
};

// Draws, clears, viewports and scene calls go into one log in the order they came, so a test can
// check their sequence; the details of each draw are in the separate list. Neither list is emptied
// here, so a test that looks at a single frame clears them itself.
class RecordingRenderer : public Orvex::cNullRenderer {
public:
    // Reads the states back through the renderer's own getters and does not pass the call on to
    // the null back end.
    void Render(int32_t primitive, int32_t startVertex, int32_t primitiveCount) override {
        SRecordedDraw draw;
        draw.primitive = primitive;
        draw.startVertex = startVertex;
        draw.primitiveCount = primitiveCount;
        draw.world = *GetWorldTransform();
        draw.depthTest = IsZBufferEnabled();
        draw.alphaTest = IsAlphaTestEnabled();
        draw.alphaCmp = GetAlphaCmpFunc();
        draw.alphaRef = GetAlphaRefVal();
        draw.srcBlend = GetSrcBlend();
        draw.dstBlend = GetDstBlend();
        draw.blendOp = GetBlendOp();
        draw.wrapU0 = GetTextureWrapU(0);
        draw.wrapV0 = GetTextureWrapV(0);
        draw.colorArg0 = GetColorArg(0, 0);
        draw.stageConst0 = *GetStageConstColor(0);
        draw.stage1 = IsStageEnabled(1);
        draw.stage1AlphaArg0 = GetAlphaArg(1, 0);
        draw.stage1AlphaArg1 = GetAlphaArg(1, 1);
        draw.stage1AlphaOp = GetAlphaOp(1);
        draw.stage1ColorArg0 = GetColorArg(1, 0);
        draw.stage1ColorOp = GetColorOp(1);
        draw.buffer = m_lastBuffer;
        draws.push_back(draw);
        log.push_back("draw");
    }
    // Remembered because Render is not told the buffer; a draw before any call here records null.
    bool SetVertexBuffer(const std::shared_ptr<Orvex::IVertexBuffer>& buffer) override {
        m_lastBuffer = buffer;
        return cNullRenderer::SetVertexBuffer(buffer);
    }
    // Target first, then depth: "clear 10" clears the colour only. Nothing is passed on.
    void Clear(bool target, bool depth) override {
        log.push_back(std::string("clear ") + (target ? "1" : "0") + (depth ? "1" : "0"));
    }
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override {
        log.push_back("viewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
                      std::to_string(height));
        cNullRenderer::SetViewport(x, y, width, height);
    }
    bool BeginScene() override {
        log.push_back("begin");
        // The call is logged even when it is made to fail, so a test can see that the scene was
        // tried.
        return failBegin ? false : cNullRenderer::BeginScene();
    }
    bool EndScene() override {
        log.push_back("end");
        return cNullRenderer::EndScene();
    }

    std::vector<SRecordedDraw> draws;
    std::vector<std::string> log;
    bool failBegin = false;

private:
    std::shared_ptr<Orvex::IVertexBuffer> m_lastBuffer;
};

} // namespace OrvexTest
