#include "graphics/GfxContext.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/resources/GfxStream.h"

#include <atomic>

namespace Orvex {

namespace GfxContextLocal {
namespace {

std::weak_ptr<IRenderer> g_renderer;
std::weak_ptr<CGfxImageManager> g_imageManager;
std::weak_ptr<CGfxFontManager> g_fontManager;
std::weak_ptr<ITexture> g_defaultTexture;
std::weak_ptr<SGfxRenderTargetList> g_targetList;
std::atomic<bool> g_shuttingDown{false};

} // namespace
} // namespace GfxContextLocal

using namespace GfxContextLocal;

namespace GfxContext {

std::shared_ptr<IRenderer> GetLowLevelRenderer() { return g_renderer.lock(); }
void SetLowLevelRenderer(const std::shared_ptr<IRenderer>& renderer) { g_renderer = renderer; }

std::shared_ptr<CGfxImageManager> GetImageManager() { return g_imageManager.lock(); }
void SetImageManager(const std::shared_ptr<CGfxImageManager>& manager) { g_imageManager = manager; }

std::shared_ptr<CGfxFontManager> GetFontManager() { return g_fontManager.lock(); }
void SetFontManager(const std::shared_ptr<CGfxFontManager>& manager) { g_fontManager = manager; }

std::shared_ptr<ITexture> GetDefaultTexture() { return g_defaultTexture.lock(); }
void SetDefaultTexture(const std::shared_ptr<ITexture>& texture) { g_defaultTexture = texture; }

std::shared_ptr<SGfxRenderTargetList> GetRenderTargetList() { return g_targetList.lock(); }
void SetRenderTargetList(const std::shared_ptr<SGfxRenderTargetList>& list) { g_targetList = list; }

ILorq* GetEngineRoot()
{
    std::shared_ptr<CGfxFileSystem> fileSystem = CGfxFileSystem::GetInstance();
    return fileSystem ? fileSystem->GetRoot() : nullptr;
}

bool IsShuttingDown() { return g_shuttingDown.load(); }
void SetShuttingDown(bool shuttingDown) { g_shuttingDown.store(shuttingDown); }

} // namespace GfxContext

} // namespace Orvex
