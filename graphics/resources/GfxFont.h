// Fonts of the font script and the font cache. A font is asked for by its
// script name; the cache finds or builds the glyph set of the entry's font
// file and generation size (shared by every script font with the same
// pair) and the font scales that set's metrics to its display size. Its
// glyph pages exist while usage handles of the font are held.
#pragma once

#include "core/rtti/RttiTypes.h"
#include "graphics/resources/GfxResource.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace Orvex {

class CGfxFontInstance;
class ITexture;
struct SFontDescriptor;
struct SGlyph;

class IGfxFont : public IGfxResource {
public:
    virtual int32_t GetSize() = 0;
    virtual int32_t GetGenSize() = 0;
    virtual int32_t GetAscender() = 0;
    virtual int32_t GetDescender() = 0;
    virtual int32_t GetLineHeight() = 0;
    // Ascender minus descender.
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetHighestTop() = 0;
    virtual int32_t GetLowestBottom() = 0;
    virtual int32_t GetInkHeight() = 0;
    virtual bool HasShadowOffset() = 0;
    virtual const vec2* GetShadowOffset() = 0;
    virtual const color* GetShadowColor() = 0;
    // For the first count characters: each one's scaled advance and the sum
    // of the advances before it (either array may be null).
    virtual void GetCharAdvances(const char* text, uint32_t count, float* positions, float* advances) = 0;
    // Width of the whole text; top (at least 0) and bottom (at most 0) of
    // its glyphs, scaled; either out value may be null.
    virtual float MeasureString(const std::string& text, float* top, float* bottom) = 0;
    virtual float MeasureChars(uint32_t count, const char* text, float* top, float* bottom) = 0;
    virtual bool Rebuild() = 0;
};

class CGfxFont : public CGfxResource, public IGfxFont {
public:
    // A new font over a glyph set, owned by the returned pointer.
    static std::shared_ptr<CGfxFont> Create(const std::string& name, const std::shared_ptr<CGfxFontInstance>& instance,
                                            const SFontDescriptor& description);

    ~CGfxFont() override;

    void Load() override;
    void Free() override;
    void Refresh() override;
    virtual void RefreshMetrics();

    int32_t GetSize() override { return m_size; }
    int32_t GetGenSize() override { return m_genSize; }
    int32_t GetAscender() override { return m_ascender; }
    int32_t GetDescender() override { return m_descender; }
    int32_t GetLineHeight() override { return m_lineHeight; }
    int32_t GetHeight() override { return m_ascender - m_descender; }
    int32_t GetHighestTop() override { return m_highestTop; }
    int32_t GetLowestBottom() override { return m_lowestBottom; }
    int32_t GetInkHeight() override { return m_highestTop - m_lowestBottom; }
    bool HasShadowOffset() override { return m_hasShadow; }
    const vec2* GetShadowOffset() override { return &m_shadowOffset; }
    const color* GetShadowColor() override { return &m_shadowColor; }
    void GetCharAdvances(const char* text, uint32_t count, float* positions, float* advances) override;
    float MeasureString(const std::string& text, float* top, float* bottom) override;
    float MeasureChars(uint32_t count, const char* text, float* top, float* bottom) override;
    bool Rebuild() override;

    // True when the script entry of the font no longer matches it.
    bool NeedsRebuild();

    // Glyph records and pages of the set, unscaled. A reader that may run
    // while another thread makes the set's pages holds ReadGlyphs () over
    // its GetGlyph calls (once per text).
    const SGlyph& GetGlyph(uint32_t code);
    std::shared_lock<std::shared_mutex> ReadGlyphs() const;
    std::shared_ptr<ITexture> GetPageTexture(int32_t index);
    int32_t GetPageCount();
    int32_t GetBaseAscender();
    // The shadow colour with its alpha times the given colour's, packed
    // as alpha, red, green, blue bytes.
    uint32_t GetPackedShadowColor(const color& tint);

    const std::string& GetName() const { return m_name; }
    const std::shared_ptr<CGfxFontInstance>& GetInstance() const { return m_instance; }
    bool HasPages() const { return m_pages != nullptr; }

    // The number of UTF-8 characters of text: a byte below 0x80 is one; a
    // lead byte starts a character of 2, 3 or 4 bytes; any other byte is
    // one character of one byte.
    static uint32_t CountCharacters(const std::string& text);

private:
    CGfxFont() = default;
    void TakeMetrics(const SFontDescriptor& description);
    float Measure(const char* begin, const char* end, uint32_t count, float* top, float* bottom);

    std::shared_ptr<CGfxFontInstance> m_instance;
    std::shared_ptr<void> m_pages;
    int16_t m_size = 0;
    int16_t m_genSize = 0;
    int16_t m_ascender = 0;
    int16_t m_descender = 0;
    int16_t m_lineHeight = 0;
    int16_t m_highestTop = 0;
    int16_t m_lowestBottom = 0;
    bool m_hasShadow = false;
    vec2 m_shadowOffset{};
    color m_shadowColor{};
    std::string m_name;
};

class CGfxFontManager : public CResourceManager<CGfxFont> {
public:
    ~CGfxFontManager() override;

    std::shared_ptr<CGfxFont> Create(const std::string& name) override { return GetFont(name); }
    // A new font for the script entry of that name; empty when the script
    // lacks it or its glyph set cannot be filled (a failed set stays
    // listed, so later requests fail at once).
    std::shared_ptr<CGfxFont> GetFont(const std::string& name);
    void ReleaseInstance(const std::string& key);
    // source + "_" + gensize, upper-cased, every '.' made '_'.
    static std::string MakeFontKey(const SFontDescriptor& description);

    std::shared_ptr<CGfxFontInstance> FindInstance(const std::string& key) const;
    size_t GetInstanceCount() const {
        std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
        return m_instances.size();
    }

private:
    std::map<std::string, std::shared_ptr<CGfxFontInstance>, SGfxNameLess> m_instances;
};

// The script entry of a font through the engine root; false without one.
bool FindFontDescription(const std::string& name, SFontDescriptor& out);

} // namespace Orvex
