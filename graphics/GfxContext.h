// What the graphics layer's parts reach through the graphics renderer: the
// current low-level renderer, the image cache, the default texture, the
// list of render targets drawn every frame and the engine root. The
// graphics renderer sets them at initialisation and clears them at
// shutdown; every getter answers empty while nothing is set.
#pragma once

#include <memory>
#include <vector>

namespace Orvex {

class CGfxFontManager;
class CGfxImageManager;
class CGfxRenderTarget;
class ILorq;
class IRenderer;
class ITexture;

// The render targets drawn every frame, in the order they were added.
struct SGfxRenderTargetList {
    std::vector<std::weak_ptr<CGfxRenderTarget>> targets;
};

namespace GfxContext {

std::shared_ptr<IRenderer> GetLowLevelRenderer();
void SetLowLevelRenderer(const std::shared_ptr<IRenderer>& renderer);

std::shared_ptr<CGfxImageManager> GetImageManager();
void SetImageManager(const std::shared_ptr<CGfxImageManager>& manager);

// The font cache.
std::shared_ptr<CGfxFontManager> GetFontManager();
void SetFontManager(const std::shared_ptr<CGfxFontManager>& manager);

std::shared_ptr<ITexture> GetDefaultTexture();
void SetDefaultTexture(const std::shared_ptr<ITexture>& texture);

std::shared_ptr<SGfxRenderTargetList> GetRenderTargetList();
void SetRenderTargetList(const std::shared_ptr<SGfxRenderTargetList>& list);

// The engine root of the graphics file system (null without one).
ILorq* GetEngineRoot();

// Set while the graphics layer shuts down: releasing the last usage handle
// of a resource then does nothing.
bool IsShuttingDown();
void SetShuttingDown(bool shuttingDown);

} // namespace GfxContext

} // namespace Orvex
