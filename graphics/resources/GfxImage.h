// Images of the 2D graphics layer: a texture, or a rectangle of an atlas
// texture, with its pixel size, the texture rectangle drawables map onto
// their quads and an optional mask texture from an "_alpha" companion file
// (atlas and ETC1 images only). CGfxImageManager caches images by name;
// names that neither the atlas nor the file system has give a cached
// placeholder of size 0, which a render texture or the graphics renderer
// may fill later.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/resources/GfxResource.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class CGfxRenderTexture;
class ITexture;

class IGfxImage : public IGfxResource {
public:
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    // A point of the unit square to a texture coordinate.
    virtual vec2 MapUV(const vec2& point) = 0;
    virtual bool IsRotated() = 0;
};

class CGfxImage : public CGfxResource, public IGfxImage {
public:
    void Unload() override;
    void Load() override;
    void Free() override;

    uint32_t GetWidth() override { return m_width; }
    uint32_t GetHeight() override { return m_height; }
    vec2 MapUV(const vec2& point) override;
    bool IsRotated() override { return m_rotated; }

    // Reads the image's size from the atlas or its file; false when
    // neither knows the name.
    bool ReadInfo(const std::string& name);
    // The name with "_alpha" before its last '.', or appended.
    std::string GetMaskName() const;
    void MapUVs(vec2* points, size_t count);
    // The texture, or the graphics renderer's default texture.
    std::shared_ptr<ITexture> GetTexture();
    std::shared_ptr<ITexture> GetMaskTexture() { return m_mask; }
    bool SetTexture(const std::shared_ptr<ITexture>& texture, uint32_t width, uint32_t height);
    bool SetRenderTexture(const std::shared_ptr<CGfxRenderTexture>& target);
    bool ClearTexture();

    // A new uncached image showing a texture; empty when the texture is.
    static std::shared_ptr<CGfxImage> CreateFromTexture(const std::shared_ptr<ITexture>& texture, uint32_t width,
                                                        uint32_t height);

    const std::string& GetName() const { return m_name; }
    bool IsExternal() const { return m_external; }
    bool IsFromAtlas() const { return m_atlas; }
    bool HasMask() const { return m_hasMask; }
    void GetRect(float& umin, float& vmin, float& umax, float& vmax) const;
    bool HasOwnTexture() const { return m_texture != nullptr; }

private:
    void FitRectToTexture();

    bool m_external = false;
    bool m_atlas = false;
    bool m_rotated = false;
    bool m_hasMask = false;
    float m_umin = 0.0f, m_vmin = 0.0f, m_umax = 1.0f, m_vmax = 1.0f;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::string m_name;
    std::shared_ptr<ITexture> m_texture;
    std::shared_ptr<ITexture> m_mask;
};

class CGfxImageManager : public CResourceManager<CGfxImage> {
public:
    std::shared_ptr<CGfxImage> Create(const std::string& name) override;
    std::shared_ptr<CGfxImage> CreateEmpty() override;

    // Publishes a built image's texture under a name; false unless the
    // entry is an unfilled placeholder.
    bool RegisterImage(const std::string& name, const std::shared_ptr<CGfxImage>& source);
    // Publishes a render texture under its own name.
    bool AttachRenderTexture(const std::shared_ptr<CGfxRenderTexture>& target);
    bool DetachRenderTexture(const std::string& name);

private:
    // Set while a publisher looks its name up: a new name is no missing
    // image then.
    bool m_publishing = false;
};

} // namespace Orvex
