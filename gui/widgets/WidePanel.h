// CWidePanel: a plain widget showing a wide image (one that the texture
// information may split into several textures). A texture name and a blend
// mode; no animation, and movie names are not resolved.
#pragma once

#include "gui/widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvex {

class IGfxObject2D;
class IGfxWideImage2D;

class CWidePanel : public CWidget {
    ORVEX_CLASS(CWidePanel, CWidget)
public:
    ~CWidePanel() override;

    // Stores the name and notifies "Texture Name" when it differs.
    virtual void SetTexture(const std::string& name);
    // "Height", then "Width" from the wide image's size.
    virtual void SizeToImage();
    // For an object of class exactly "CWidePanel": "No Input" on.
    virtual void ApplyNewObjectDefaults();

    void OnCreatedInHierarchy(bool loadedFromFile) override;
    void OnLoaded() override;
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    const std::string& GetTextureName() const { return m_textureName; }
    int32_t GetBlendMode() const { return m_blendMode; }
    const std::shared_ptr<IGfxWideImage2D>& GetWideImage() const { return m_image; }

    static FieldRef s_textureNameField;

private:
    // With a texture name: creates the drawable when missing and gives it
    // every property.
    void CreateImage();
    std::shared_ptr<IGfxObject2D> ImageItem() const;

    std::string m_textureName;
    int32_t m_blendMode = 0;
    std::shared_ptr<IGfxWideImage2D> m_image;
};

} // namespace Orvex
