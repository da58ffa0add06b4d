#include "graphics/GfxContext.h"

#include "Source/LowLevel/IRenderer.h"
#include "graphics/resources/GfxStream.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace Orvex {

namespace GfxContextLocal {
namespace {

// The graphics renderer sets these on the main thread while a loading job
// may read them (its drawables look up the renderer and the caches): each
// read and write holds the slots' lock, shared by the readers. The lock is
// never destroyed: objects destroyed at exit may still read a slot.
std::shared_mutex& SlotsLock() {
    static auto* lock = new std::shared_mutex;
    return *lock;
}
std::weak_ptr<IRenderer> g_renderer;
std::weak_ptr<CGfxImageManager> g_imageManager;
std::weak_ptr<CGfxFontManager> g_fontManager;
std::weak_ptr<ITexture> g_defaultTexture;
std::weak_ptr<SGfxRenderTargetList> g_targetList;
std::atomic<bool> g_shuttingDown{false};

template <typename T>
std::shared_ptr<T> Read(const std::weak_ptr<T>& slot) {
    std::shared_lock<std::shared_mutex> lock(SlotsLock());
    return slot.lock();
}

template <typename T>
void Write(std::weak_ptr<T>& slot, const std::shared_ptr<T>& value) {
    std::unique_lock<std::shared_mutex> lock(SlotsLock());
    slot = value;
}

} // namespace
} // namespace GfxContextLocal

using namespace GfxContextLocal;

namespace GfxContext {

std::shared_ptr<IRenderer> GetLowLevelRenderer() { return Read(g_renderer); }
void SetLowLevelRenderer(const std::shared_ptr<IRenderer>& renderer) { Write(g_renderer, renderer); }

std::shared_ptr<CGfxImageManager> GetImageManager() { return Read(g_imageManager); }
void SetImageManager(const std::shared_ptr<CGfxImageManager>& manager) { Write(g_imageManager, manager); }

std::shared_ptr<CGfxFontManager> GetFontManager() { return Read(g_fontManager); }
void SetFontManager(const std::shared_ptr<CGfxFontManager>& manager) { Write(g_fontManager, manager); }

std::shared_ptr<ITexture> GetDefaultTexture() { return Read(g_defaultTexture); }
void SetDefaultTexture(const std::shared_ptr<ITexture>& texture) { Write(g_defaultTexture, texture); }

std::shared_ptr<SGfxRenderTargetList> GetRenderTargetList() { return Read(g_targetList); }
void SetRenderTargetList(const std::shared_ptr<SGfxRenderTargetList>& list) { Write(g_targetList, list); }

ILorq* GetEngineRoot() {
    std::shared_ptr<CGfxFileSystem> fileSystem = CGfxFileSystem::GetInstance();
    return fileSystem ? fileSystem->GetRoot() : nullptr;
}

bool IsShuttingDown() { return g_shuttingDown.load(); }
void SetShuttingDown(bool shuttingDown) { g_shuttingDown.store(shuttingDown); }

} // namespace GfxContext

} // namespace Orvex
