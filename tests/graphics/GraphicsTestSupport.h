// Helpers of the graphics tests: a null low-level renderer published to the
// graphics layer together with its pools, image cache and target list.
#pragma once

#include "Source/LowLevel/RendererTestSupport.h"
#include "graphics/GfxBufferPools.h"
#include "graphics/GfxContext.h"
#include "graphics/resources/GfxImage.h"

namespace OrvexTest {

// Lives for one test. The renderer is created and published first, then the pools, the image cache
// and the target list, so whatever a test makes through the context meets a started renderer.
// Tests that need the context without a renderer must not have one of these alive.
class GfxLayer {
public:
    GfxLayer() {
        renderer = std::make_shared<Orvex::cNullRenderer>();
        renderer->Init(Orvex::SNativeWindow{}, 800, 600);
        Orvex::GfxContext::SetLowLevelRenderer(renderer);
        vertices = std::make_shared<Orvex::CGfxVertexBufferManager>();
        indices = std::make_shared<Orvex::CGfxIndexBufferManager>();
        Orvex::CGfxVertexBufferManager::Publish(vertices);
        Orvex::CGfxIndexBufferManager::Publish(indices);
        images = std::make_shared<Orvex::CGfxImageManager>();
        Orvex::GfxContext::SetImageManager(images);
        targets = std::make_shared<Orvex::SGfxRenderTargetList>();
        Orvex::GfxContext::SetRenderTargetList(targets);
    }
    // The image cache and both pools are let go before Shutdown, while the renderer still runs.
    // These are only this object's references: a handle a test still holds keeps its object alive
    // longer.
    ~GfxLayer() {
        images.reset();
        vertices.reset();
        indices.reset();
        renderer->Shutdown();
    }

    std::shared_ptr<Orvex::cNullRenderer> renderer;
    std::shared_ptr<Orvex::CGfxVertexBufferManager> vertices;
    std::shared_ptr<Orvex::CGfxIndexBufferManager> indices;
    std::shared_ptr<Orvex::CGfxImageManager> images;
    std::shared_ptr<Orvex::SGfxRenderTargetList> targets;
};

} // namespace OrvexTest
