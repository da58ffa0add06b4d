/*
 * Obtains, draws into, reads back and gives up the surfaces behind windows and render textures. A
 * target can be drawn into once Create or Recreate has filled its colour surface; BeginScene and
 * EndScene then bracket the drawing, and Release drops the surface before a rebuild. Pixels travel
 * from the colour surface to a memory surface owned by the renderer, and from there to a caller's
 * buffer or to a render texture's backup. The renderer is looked up when needed rather than
 * stored, and it may be null.
 */
#include "Source/LowLevel/DirectX9/D3D9RendererTarget.h"

#include "Source/LowLevel/DirectX9/D3D9BaseRenderer.h"
#include "Source/LowLevel/DirectX9/D3D9Texture.h"
#include "shim/d3d9/D3D9Device.h"

#include <cstring>

namespace Orvex {

// ---------------------------------------------------------------------------
// Any target

bool cD3D9RenderTarget::BeginScene() {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    return renderer && m_colorSurface && renderer->GetDevice() && D3D9::Succeeded(renderer->GetDevice()->BeginScene());
}

bool cD3D9RenderTarget::EndScene() {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    return renderer && m_colorSurface && renderer->GetDevice() && D3D9::Succeeded(renderer->GetDevice()->EndScene());
}

bool cD3D9RenderTarget::CopyDataToMemTexture(D3D9::Surface* memorySurface) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    return renderer && m_colorSurface && memorySurface && renderer->GetDevice() &&
           D3D9::Succeeded(renderer->GetDevice()->GetRenderTargetData(m_colorSurface, memorySurface));
}

// The memory surface belongs to the renderer, so callers unlock it but do not release it. It is
// requested with the target's exact size because GetRenderTargetData does not scale. A failed lock
// also returns null, so a null result never leaves anything to unlock.
D3D9::Surface* cD3D9RenderTarget::LockedCopy(D3D9::LockedRect& locked) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !m_colorSurface)
        return nullptr;
    D3D9::Surface* memory = renderer->GetMemorySurface(D3D9::Format::X8R8G8B8, m_width, m_height);
    if (!memory || !CopyDataToMemTexture(memory) ||
        !D3D9::Succeeded(memory->LockRect(&locked, nullptr, D3D9::Lock::ReadOnly)))
        return nullptr;
    return memory;
}

bool cD3D9RenderTarget::ReadPixels(void* buffer, uint32_t length) {
    // The product is formed in 64 bits because the largest 16-bit sizes need about 17 billion
    // bytes, which would wrap in 32. A 640 x 480 target needs 1,228,800 bytes.
    if (!m_colorSurface || !buffer || uint64_t(length) < uint64_t(m_width) * m_height * 4)
        return false;
    D3D9::LockedRect lr;
    D3D9::Surface* memory = LockedCopy(lr);
    if (!memory)
        return false;
    const size_t rowBytes = size_t(m_width) * 4;
    // The device may pad its rows; the caller's buffer receives them packed, at width x 4 bytes
    // each.
    CopyRows(buffer, rowBytes, lr.bits, size_t(lr.pitch), rowBytes, m_height);
    memory->UnlockRect();
    return true;
}

// ---------------------------------------------------------------------------
// Windows

cD3D9RenderWindow::~cD3D9RenderWindow() { Release(); }

// The back buffer goes before the swap chain it came from. The renderer is notified only if there
// was a swap chain, so a second call does nothing. Width and height stay, which lets Recreate use
// them.
void cD3D9RenderWindow::Release() {
    ReleaseDeviceObject(m_depthSurface);
    ReleaseDeviceObject(m_colorSurface);
    if (m_swapChain) {
        ReleaseDeviceObject(m_swapChain);
        if (cD3D9BaseRenderer* renderer = CurrentD3D9Renderer())
            renderer->OnRenderTargetReleased(this);
    }
}

bool cD3D9RenderWindow::Create(uint16_t width, uint16_t height) {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    // Creation needs an empty window: existing surfaces must go through Release first, or their
    // references would be overwritten.
    if (!renderer || !m_window || m_swapChain || m_colorSurface || m_depthSurface)
        return false;
    D3D9::Device* device = renderer->GetDevice();
    if (m_default) {
        if (!renderer->SetResolution(width, height))
            return true;
        // Both fields were empty on entry, so if they are set now, SetResolution has already
        // rebuilt this window and there is nothing left to fetch.
        if (m_swapChain && m_colorSurface)
            return true;
        // A half-filled set cannot be used, so it is dropped and the call fails.
        if (m_swapChain || m_colorSurface || m_depthSurface) {
            Release();
            return false;
        }
        // Swap chain 0 is the one the device was created with. The call adds a reference, which
        // Release later gives back.
        if (!device || !D3D9::Succeeded(device->GetSwapChain(0, &m_swapChain))) {
            m_swapChain = nullptr;
            return false;
        }
        if (!D3D9::Succeeded(m_swapChain->GetBackBuffer(0, 0, &m_colorSurface))) {
            m_colorSurface = nullptr;
            ReleaseDeviceObject(m_swapChain);
            return false;
        }
        m_width = width;
        m_height = height;
        return true;
    }
    // In full screen an additional window succeeds without any surfaces. BeginScene and FlipBuffer
    // then return false for it until it is created again in windowed mode.
    if (renderer->IsFullScreen())
        return true;
    if (!device)
        return false;
    D3D9::PresentParameters pp;
    pp.backBufferWidth = width;
    pp.backBufferHeight = height;
    pp.backBufferFormat = D3D9::Format::X8R8G8B8;
    pp.backBufferCount = 1;
    pp.swapEffect = D3D9::kSwapEffectDiscard;
    pp.deviceWindow = m_window;
    pp.windowed = true;
    pp.autoDepthStencilFormat = D3D9::Format::D24S8;
    if (!D3D9::Succeeded(device->CreateAdditionalSwapChain(&pp, &m_swapChain))) {
        m_swapChain = nullptr;
        return false;
    }
    // The size is read back from the parameters because Direct3D replaces a zero width or height
    // with the window's client size.
    m_width = uint16_t(pp.backBufferWidth);
    m_height = uint16_t(pp.backBufferHeight);
    if (!D3D9::Succeeded(m_swapChain->GetBackBuffer(0, 0, &m_colorSurface)))
        m_colorSurface = nullptr;
    return true;
}

bool cD3D9RenderWindow::Recreate() { return Create(m_width, m_height); }

bool cD3D9RenderWindow::Resize(uint16_t width, uint16_t height) {
    if (width == 0 || height == 0)
        return false;
    // The window itself is resized even when the stored size already matches; the surfaces are
    // rebuilt only on a real change.
    D3D9::ResizeWindowClient(m_window, width, height);
    if (width == m_width && height == m_height)
        return true;
    Release();
    m_width = width;
    m_height = height;
    return Recreate();
}

bool cD3D9RenderWindow::FlipBuffer() {
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (!renderer || !m_swapChain)
        return false;
    // The default window presents through the device, the others through their own swap chain into
    // their own window.
    if (m_default)
        return renderer->GetDevice() &&
               D3D9::Succeeded(renderer->GetDevice()->Present(nullptr, nullptr, nullptr, nullptr));
    return D3D9::Succeeded(m_swapChain->Present(nullptr, nullptr, m_window, nullptr, 0));
}

// ---------------------------------------------------------------------------
// Render textures

cD3D9RenderTexture::~cD3D9RenderTexture() {
    // Release must run while m_texture is still set, since it empties that texture and notifies
    // the renderer only in that case.
    Release();
    m_texture.reset();
    m_backup.reset();
}

// The result changes when the backup is switched on or off, so callers should ask again instead of
// keeping an old pointer.
std::shared_ptr<ITexture> cD3D9RenderTexture::GetTexture() {
    if (m_backupEnabled && m_backup)
        return m_backup;
    return m_texture;
}

bool cD3D9RenderTexture::Create(uint16_t width, uint16_t height, const std::shared_ptr<cD3D9Texture>& texture) {
    if (!texture || m_colorSurface || m_depthSurface)
        return false;
    m_width = width;
    m_height = height;
    // The texture object is shared and may still be empty; Recreate gives it its device storage.
    m_texture = texture;
    return Recreate();
}

bool cD3D9RenderTexture::Recreate() {
    if (!m_texture)
        return false;
    Release();
    if (!m_texture->CreateRenderTarget(m_width, m_height)) {
        Release();
        return false;
    }
    // The texture may have rounded the size up: on a device limited to powers of two, 300 x 200
    // becomes 512 x 256. The target takes over the real size so that it matches its surface.
    m_width = m_texture->GetWidth();
    m_height = m_texture->GetHeight();
    if (!m_texture->GetSurface(&m_colorSurface)) {
        m_colorSurface = nullptr;
        Release();
        return false;
    }
    if (!m_backupEnabled)
        return true;
    // A backup of the right size is kept as it is, so the picture it holds survives the rebuild. A
    // different size gets a new backup without the old content.
    if (m_backup && m_backup->GetWidth() == m_width && m_backup->GetHeight() == m_height)
        return true;
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    std::shared_ptr<ITexture> backup = renderer ? renderer->CreateManagedTexture(m_width, m_height, "") : nullptr;
    m_backup = std::dynamic_pointer_cast<cD3D9Texture>(backup);
    if (!m_backup) {
        Release();
        return false;
    }
    return true;
}

bool cD3D9RenderTexture::EndScene() {
    // The scene is ended before the copy, so the backup receives the finished frame. With a
    // backup, a failed copy makes this return false although the scene did end.
    if (!cD3D9RenderTarget::EndScene())
        return false;
    return m_backup ? CopyToBackup() : true;
}

bool cD3D9RenderTexture::CopyToBackup() {
    if (!m_colorSurface || !m_texture || !m_backup)
        return false;
    D3D9::LockedRect source;
    D3D9::Surface* memory = LockedCopy(source);
    if (!memory)
        return false;
    D3D9::Surface* backupSurface = nullptr;
    D3D9::LockedRect dest;
    // From here two surfaces are involved: the memory surface is locked and the backup's surface
    // holds a reference. Each exit has to undo whatever has been taken so far.
    if (!m_backup->GetSurface(&backupSurface) || !D3D9::Succeeded(backupSurface->LockRect(&dest, nullptr, 0))) {
        if (backupSurface)
            backupSurface->Release();
        memory->UnlockRect();
        return false;
    }
    // The smaller of both sizes is copied, so neither surface is overrun if the backup's size
    // differs from the target's.
    const uint32_t w = std::min<uint32_t>(m_width, m_backup->GetWidth());
    const uint32_t h = std::min<uint32_t>(m_height, m_backup->GetHeight());
    for (uint32_t y = 0; y < h; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(source.bits) +
                                                             size_t(y) * size_t(source.pitch));
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dest.bits) + size_t(y) * size_t(dest.pitch));
        // The source format has no alpha, so its top byte is undefined. Setting it makes the
        // backup opaque: 0x00112233 becomes 0xFF112233.
        for (uint32_t x = 0; x < w; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    backupSurface->UnlockRect();
    memory->UnlockRect();
    backupSurface->Release();
    return true;
}

bool cD3D9RenderTexture::EnableBackupCopy(bool enable) {
    if (enable == m_backupEnabled)
        return true;
    cD3D9BaseRenderer* renderer = CurrentD3D9Renderer();
    if (enable) {
        if (!renderer)
            return false;
        // The backup is assigned before the flag is set, so a failure here leaves the flag off and
        // GetTexture still returns the drawn texture.
        m_backup = std::dynamic_pointer_cast<cD3D9Texture>(renderer->CreateManagedTexture(m_width, m_height, ""));
        if (!m_backup)
            return false;
        // The result is ignored on purpose of order: without a colour surface there is nothing to
        // copy yet, and the next successful EndScene fills the backup.
        CopyToBackup();
        if (m_texture)
            renderer->RepointTextureName(m_backup, m_texture->GetName());
    } else {
        // The name goes back to the drawn texture before the backup is dropped, matching what
        // GetTexture returns from then on.
        if (renderer && m_texture)
            renderer->RepointTextureName(m_texture, m_texture->GetName());
        m_backup.reset();
    }
    m_backupEnabled = enable;
    return true;
}

// The surface is released before the texture it belongs to. The texture object itself is kept,
// only emptied, so Recreate can fill it again; the backup is not touched.
void cD3D9RenderTexture::Release() {
    ReleaseDeviceObject(m_depthSurface);
    ReleaseDeviceObject(m_colorSurface);
    if (m_texture) {
        m_texture->Release();
        if (cD3D9BaseRenderer* renderer = CurrentD3D9Renderer())
            renderer->OnRenderTargetReleased(this);
    }
}

bool cD3D9RenderTexture::Resize(uint16_t width, uint16_t height) {
    if (!m_texture || width == 0 || height == 0)
        return false;
    if (width == m_width && height == m_height)
        return true;
    Release();
    // Recreate reads the size from these fields, so they must be set first.
    m_width = width;
    m_height = height;
    return Recreate();
}

} // namespace Orvex
