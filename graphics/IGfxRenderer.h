// The engine-facing 2D renderer (CGfxRenderer), as the engine root, the
// scene objects and the host call it.
//
// Besides the five operations every renderer gives, the operations have
// defaults (no object, false, 0, nothing done) for renderers that draw
// nothing. The image drawable made by CreateImage2D is also an
// IGfxObject2D.
//
// A frame: the hierarchy sets the draw-order counter to 1, its objects take
// their orders from NextDrawOrder and register scene passes (AddPass,
// AddScenePass: scenes drawn into a target through a viewport), then
// RenderFrame prepares every drawable once, draws the scheduled render
// textures, then the window, and forgets the passes; TakeFrameCount answers
// the milliseconds spent presenting since it was last called.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

class CGfxImage;
class IGfxImage;
class IGfxImage2D;
class IGfxObject2D;
class IGfxRenderTarget;
class IGfxRenderTexture;
class IGfxRenderWindow;
class IGfxScene;
class IGfxScene2D;
class IGfxViewport;
class ITexture;
struct SDisplayMode;

// The first words of the developer-console lines the renderer handles
// (HandleConsoleCommand): "switch" with "gl", "dx9", "dx10", "dx11", "null"
// or "glsl"; "fpschart"; "vsync"; "disable"; "enable". The console hands
// such lines on.
inline constexpr const char* kGfxConsoleWords[] = {"switch", "fpschart", "vsync", "disable", "enable"};

class IGfxRenderer {
public:
    virtual ~IGfxRenderer() = default;

    // A new render target for a native window (not yet bound).
    virtual std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() = 0;
    // A new detached image drawable.
    virtual std::shared_ptr<IGfxImage2D> CreateImage2D() = 0;
    // The same drawable seen as a 2D drawable (made without a cast by the
    // renderers that know its type).
    virtual std::shared_ptr<IGfxObject2D> CreateImageItem2D() {
        return std::dynamic_pointer_cast<IGfxObject2D>(CreateImage2D());
    }
    // Drops cached resources; with true the texture cache as well.
    virtual bool FlushCaches(bool textures) = 0;
    // Releases the renderer's resources at engine teardown.
    virtual bool Shutdown() = 0;
    // The loaded texture of an image name; empty when none is loaded.
    virtual std::shared_ptr<ITexture> FindTexture(const std::string& name) = 0;

    // New detached drawables of the other kinds; empty when the renderer
    // cannot make one.
    virtual std::shared_ptr<IGfxObject2D> CreateText2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateWideImage2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateCustom2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateAnimatedCustom2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateParticleEmitter2D() { return nullptr; }
    virtual std::shared_ptr<IGfxObject2D> CreateChart2D() { return nullptr; }
    // The running draw-order counter: answers its value, then increments it.
    virtual uint32_t NextDrawOrder() { return 0; }
    virtual void SetDrawOrderCounter(uint32_t value) {}

    // --- scenes, viewports, targets ------------------------------------------------
    // A viewport over the whole target, clearing to opaque black.
    virtual std::shared_ptr<IGfxViewport> CreateViewport() { return nullptr; }
    virtual std::shared_ptr<IGfxScene2D> CreateScene2D() { return nullptr; }
    // A render texture of that name and size, not yet created.
    virtual std::shared_ptr<IGfxRenderTexture> CreateRenderTexture(const std::string& name, uint32_t width,
                                                                   uint32_t height, bool preserve) {
        return nullptr;
    }
    // The target the window is drawn through.
    virtual std::shared_ptr<IGfxRenderWindow> GetMainWindow() { return nullptr; }
    virtual std::shared_ptr<IGfxRenderWindow> GetRenderWindow() { return nullptr; }
    virtual bool SetRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window) { return false; }
    // The scene drawn on every target with the overlay flag.
    virtual std::shared_ptr<IGfxScene2D> GetOverlayScene() { return nullptr; }

    // --- frame ------------------------------------------------------------------------
    // Registers scenes to draw into a target (empty: the main window) through
    // a viewport (empty: the main viewport) this frame; false for no scenes.
    virtual bool AddPass(const std::shared_ptr<IGfxRenderTarget>& target, const std::shared_ptr<IGfxViewport>& viewport,
                         const std::vector<std::shared_ptr<IGfxScene>>& scenes) {
        return false;
    }
    virtual bool AddScenePass(const std::shared_ptr<IGfxRenderTarget>& target,
                              const std::shared_ptr<IGfxViewport>& viewport, const std::shared_ptr<IGfxScene>& scene) {
        return false;
    }
    // Draws the frame; false without a low-level renderer.
    virtual bool RenderFrame() { return false; }
    // Draws one target's passes.
    virtual void RenderScene(const std::shared_ptr<IGfxRenderTarget>& target) {}
    // Milliseconds spent presenting since the last call.
    virtual uint32_t TakeFrameCount() { return 0; }
    virtual void ClearWindow(bool clearColor, bool clearDepth) {}
    virtual void CopyFrameToWindow() {}
    virtual void RequestWindowCopy() {}
    virtual void RequestScreenshot() {}
    virtual bool CaptureFrameForGdi() { return false; }
    virtual bool TakeScreenshot(uint32_t width, uint32_t height) { return true; }
    // The drawn cursor, copied above the letterboxed full-screen image.
    virtual void SetCursorImage(const std::shared_ptr<IGfxImage2D>& cursor) {}
    // The cursor object's hot spot. The graphics renderer needs none: the
    // cursor's world transform already turns about it, and the full-screen
    // copy follows that transform.
    virtual void SetCursorPivot(const vec2& pivot) {}

    // --- settings -----------------------------------------------------------------------
    virtual int32_t GetRendererType() { return -1; }
    virtual bool IsVSyncEnabled() { return false; }
    virtual bool EnableVSync(bool enable) { return false; }
    virtual bool IsFullScreen() { return false; }
    virtual bool GetKeepAspect() { return true; }
    virtual bool SetKeepAspect(bool keep) { return true; }
    // In full screen, the back buffer's size.
    virtual bool GetBackBufferSize(int32_t& width, int32_t& height) { return false; }
    virtual void SetExtraValue(int32_t value) {}
    virtual uint32_t GetTextureMemory() { return 0; }

    // --- images -------------------------------------------------------------------------
    // The image of a name: cached, else made (without loading its texture).
    virtual std::shared_ptr<IGfxImage> GetImage(const std::string& name) { return nullptr; }
    // A usage handle keeping the image's texture loaded while held.
    virtual std::shared_ptr<CGfxImage> AcquireImage(const std::string& name) { return nullptr; }
    // Publishes packed ARGB pixels as the image of a name.
    virtual bool CreateImage(const std::string& name, const void* pixels, uint32_t width, uint32_t height) {
        return false;
    }
    virtual bool WithdrawImage(const std::string& name) { return false; }
    // Drops every cached image no one uses.
    virtual bool PurgeImages() { return true; }
    // The 32 x 32 "NO TEX" texture shown for images that failed.
    virtual std::shared_ptr<ITexture> GetMissingTexture() { return nullptr; }

    // --- display modes and back end ------------------------------------------------------
    // Full screen (the full-screen size, the frame letterboxed) or the window.
    virtual bool SetFullScreen(bool on) { return false; }
    virtual bool SetResolution(int32_t fullScreenWidth, int32_t fullScreenHeight, int32_t windowWidth,
                               int32_t windowHeight) {
        return true;
    }
    virtual bool GetDisplayModes(std::vector<SDisplayMode>& modes) { return false; }
    // The largest display mode of the adapter within the size.
    virtual bool FindDisplayMode(int32_t maxWidth, int32_t maxHeight, int32_t adapter, int32_t& width,
                                 int32_t& height) {
        return false;
    }
    // Replaces the low-level back end by one of the renderer type code.
    virtual bool SwitchRendererType(int32_t type) { return false; }
    // Stops drawing (the null back end) and resumes with the last type.
    virtual bool DisableRendering() { return false; }
    virtual bool ReinitCurrent() { return false; }
    virtual bool RefreshFonts() { return false; }

    // --- debugging aids ---------------------------------------------------------------------
    // A text shown for this frame at (x, y); 0xFFFF, 0xFFFF: stacked at the
    // top left.
    virtual void DrawDebugText(const std::string& text, const color& colour, uint16_t x, uint16_t y) {}
    virtual void DrawDebugTextAuto(const std::string& text, const color& colour) {}
    // A text shown for this frame centred on a position.
    virtual void DrawDebugItem(const vec2& position, const std::string& text, const color& colour) {}
    // A line drawn in the next frame, in the game's picture units: in full
    // screen it is scaled and placed with the picture.
    virtual void AddDebugLine(const vec2& from, const vec2& to, const color& colour) {}
    virtual bool ClearDebugOverlay() { return true; }
    // The renderer's developer-console words; true only when a back-end
    // switch asked for succeeded.
    virtual bool HandleConsoleCommand(const std::string& line) { return false; }

    // --- debugging flags ------------------------------------------------------------------
    virtual bool SetDebugFlags(uint32_t bits, bool on) { return false; }
    virtual bool AddDebugFlags(uint32_t bits) { return false; }
    virtual bool RemoveDebugFlags(uint32_t bits) { return false; }
    virtual bool ToggleDebugFlags(uint32_t bits) { return false; }
    virtual bool HasDebugFlags(uint32_t bits) { return false; }
};

} // namespace Orvex
