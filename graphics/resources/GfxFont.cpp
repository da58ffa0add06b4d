/*
 * Turns font script entries into fonts that measure text, and caches the glyph sets behind them.
 * GetFont looks the entry up, finds or fills the set under the entry's key and wraps it in a new
 * font, whose metrics are the set's, scaled to the display size and then overridden by the script.
 * A font holds its set by shared pointer, so a set taken off the cache lives on while a font uses
 * it. Page textures are separate: Load takes a usage handle for them and Free gives it back.
 */
#include "graphics/resources/GfxFont.h"

#include "core/engine/FontScript.h"
#include "core/engine/ILorq.h"
#include "core/rtti/StringUtils.h"
#include "graphics/GfxContext.h"
#include "graphics/resources/GfxFontInstance.h"

#include <algorithm>
#include <mutex>

namespace Orvex {

namespace GfxFontLocal {
namespace {

// Adds one half and truncates, so an ascender of 25 at scale 0.5 gives 12.5 + 0.5 = 13.
int16_t Scaled(int16_t value, float scale) {
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(value) * scale + 0.5f));
}

} // namespace
} // namespace GfxFontLocal

using namespace GfxFontLocal;

bool FindFontDescription(const std::string& name, SFontDescriptor& out) {
    ILorq* root = GfxContext::GetEngineRoot();
    return root && root->GetFont(name, out);
}

// ---------------------------------------------------------------------------
// Fonts

std::shared_ptr<CGfxFont> CGfxFont::Create(const std::string& name, const std::shared_ptr<CGfxFontInstance>& instance,
                                           const SFontDescriptor& description) {
    std::shared_ptr<CGfxFont> font = MakeOwned(new CGfxFont());
    font->m_name = name;
    font->m_instance = instance;
    font->TakeMetrics(description);
    return font;
}

CGfxFont::~CGfxFont() = default;

// Reads from the instance, so Create and Rebuild set m_instance before this runs. With size 12 and
// generation size 24 the scale is 0.5; a generation size of 0 falls back to 1 instead of dividing
// by zero.
void CGfxFont::TakeMetrics(const SFontDescriptor& description) {
    m_size = static_cast<int16_t>(description.size);
    m_genSize = static_cast<int16_t>(description.genSize);
    const float scale = m_genSize != 0 ? static_cast<float>(m_size) / static_cast<float>(m_genSize) : 1.0f;
    if (m_instance) {
        m_ascender = Scaled(m_instance->GetAscender(), scale);
        m_descender = Scaled(m_instance->GetDescender(), scale);
        m_lineHeight = Scaled(m_instance->GetLineHeight(), scale);
        m_highestTop = Scaled(m_instance->GetHighestTop(), scale);
        m_lowestBottom = Scaled(m_instance->GetLowestBottom(), scale);
    }
    m_hasShadow = description.hasShadow != 0;
    m_shadowOffset = description.shadowOffset;
    m_shadowColor = description.shadowColor;
    // The script's own values come last because they replace the scaled ones, and they are taken
    // without scaling.
    if (description.hasLineHeight)
        m_lineHeight = static_cast<int16_t>(description.lineHeight);
    if (description.hasAscender)
        m_ascender = static_cast<int16_t>(description.ascender);
    if (description.hasDescender)
        m_descender = static_cast<int16_t>(description.descender);
}

void CGfxFont::Load() {
    if (m_instance)
        m_pages = m_instance->AcquirePages();
}

void CGfxFont::Free() { m_pages.reset(); }

void CGfxFont::Refresh() {
    if (NeedsRebuild())
        Rebuild();
}

bool CGfxFont::NeedsRebuild() {
    SFontDescriptor description;
    // A font whose entry has gone from the script keeps what it has.
    if (!FindFontDescription(m_name, description))
        return false;
    return description.size != m_size || description.genSize != m_genSize || !m_instance ||
           description.source != m_instance->GetFileName() || !(description.shadowColor == m_shadowColor) ||
           !(description.shadowOffset == m_shadowOffset);
}

// Moves the font to the glyph set its entry asks for now. The release comes before GetFont: with
// the old set still listed under an unchanged key, GetFont would hand the same set back instead of
// filling a new one.
bool CGfxFont::Rebuild() {
    m_pages.reset();
    std::shared_ptr<CGfxFontManager> manager = GfxContext::GetFontManager();
    if (!manager)
        return false;
    if (m_instance)
        manager->ReleaseInstance(m_instance->GetKey());
    // Only the instance of this second font is wanted; RefreshMetrics reads the metrics again once
    // m_instance is in place. When GetFont returns nothing, the old instance stays.
    std::shared_ptr<CGfxFont> other = manager->GetFont(m_name);
    if (other && other->m_instance) {
        m_instance = other->m_instance;
        // Pages only for a font in use: the last usage handle frees them.
        if (IsInUse())
            m_pages = m_instance->AcquirePages();
    }
    other.reset();
    RefreshMetrics();
    return true;
}

void CGfxFont::RefreshMetrics() {
    SFontDescriptor description;
    if (FindFontDescription(m_name, description))
        TakeMetrics(description);
}

const SGlyph& CGfxFont::GetGlyph(uint32_t code) { return m_instance->GetGlyph(code); }

// Without an instance the returned lock holds no mutex, and callers can still keep it for their
// scope.
std::shared_lock<std::shared_mutex> CGfxFont::ReadGlyphs() const {
    return m_instance ? m_instance->ReadGlyphs() : std::shared_lock<std::shared_mutex>();
}

std::shared_ptr<ITexture> CGfxFont::GetPageTexture(int32_t index) { return m_instance->GetPageTexture(index); }

int32_t CGfxFont::GetPageCount() { return m_instance ? static_cast<int32_t>(m_instance->GetPageCount()) : 0; }

int32_t CGfxFont::GetBaseAscender() { return m_instance ? m_instance->GetAscender() : 0; }

uint32_t CGfxFont::GetPackedShadowColor(const color& tint) {
    color shadow = m_shadowColor;
    shadow.a *= tint.a;
    return shadow.ToARGB();
}

uint32_t CGfxFont::CountCharacters(const std::string& text) {
    uint32_t count = 0;
    // Steps by the lead byte alone. The bytes 61 C3 A9 count as 2, and a character cut off at the
    // end still counts as one because the step just passes the size.
    for (size_t i = 0; i < text.size(); i += Utf8SequenceLength(static_cast<unsigned char>(text[i])))
        ++count;
    return count;
}

// Advances are summed in whole generation units and scaled once: 10 and 12 at scale 0.5 give 11.
// The extremes start at 0, the baseline, so text wholly above it still reports a bottom of 0.
float CGfxFont::Measure(const char* begin, const char* end, uint32_t count, float* top, float* bottom) {
    const float scale = m_genSize != 0 ? static_cast<float>(m_size) / static_cast<float>(m_genSize) : 1.0f;
    int32_t advance = 0;
    int32_t highest = 0;
    int32_t lowest = 0;
    const char* cursor = begin;
    // One shared hold covers the whole text, so no record is replaced or removed between lookups.
    const std::shared_lock<std::shared_mutex> reading = ReadGlyphs();
    for (uint32_t i = 0; i < count && m_instance; ++i) {
        const SGlyph& glyph = m_instance->GetGlyph(Utf8Decode(cursor, end));
        advance += glyph.advance;
        highest = std::max<int32_t>(highest, glyph.top);
        lowest = std::min<int32_t>(lowest, glyph.top - glyph.height);
    }
    if (top)
        *top = scale * static_cast<float>(highest);
    if (bottom)
        *bottom = scale * static_cast<float>(lowest);
    return scale * static_cast<float>(advance);
}

float CGfxFont::MeasureString(const std::string& text, float* top, float* bottom) {
    return Measure(text.data(), text.data() + text.size(), CountCharacters(text), top, bottom);
}

float CGfxFont::MeasureChars(uint32_t count, const char* text, float* top, float* bottom) {
    const char* end = text;
    while (text && *end)
        ++end;
    return Measure(text, end, count, top, bottom);
}

void CGfxFont::GetCharAdvances(const char* text, uint32_t count, float* positions, float* advances) {
    if (!text || !m_instance)
        return;
    const float scale = m_genSize != 0 ? static_cast<float>(m_size) / static_cast<float>(m_genSize) : 1.0f;
    const char* end = text;
    while (*end)
        ++end;
    const char* cursor = text;
    float pen = 0.0f;
    const std::shared_lock<std::shared_mutex> reading = m_instance->ReadGlyphs();
    for (uint32_t i = 0; i < count; ++i) {
        // An ASCII byte is its own code.
        const uint32_t code = cursor < end && static_cast<unsigned char>(*cursor) < 0x80
                                  ? static_cast<unsigned char>(*cursor++)
                                  : Utf8Decode(cursor, end);
        // The pen is stored before it moves on: advances of 10 and 12 at scale 0.5 give positions
        // 0 and 5.
        const float advance = scale * static_cast<float>(m_instance->GetGlyph(code).advance);
        if (positions)
            positions[i] = pen;
        if (advances)
            advances[i] = advance;
        pen += advance;
    }
}

// ---------------------------------------------------------------------------
// The font cache

CGfxFontManager::~CGfxFontManager() = default;

std::string CGfxFontManager::MakeFontKey(const SFontDescriptor& description) {
    return CFontScript::GetFontCacheName(description);
}

std::shared_ptr<CGfxFontInstance> CGfxFontManager::FindInstance(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    auto it = m_instances.find(key);
    return it == m_instances.end() ? nullptr : it->second;
}

std::shared_ptr<CGfxFont> CGfxFontManager::GetFont(const std::string& name) {
    SFontDescriptor description;
    if (!FindFontDescription(name, description))
        return nullptr;
    const std::string key = MakeFontKey(description);
    // A set is filled once, whichever thread asks first; the others wait
    // for it.
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    std::shared_ptr<CGfxFontInstance>& entry = m_instances[key];
    if (!entry) {
        ILorq* root = GfxContext::GetEngineRoot();
        std::set<uint32_t> characters;
        if (root)
            root->GetGlyphSet(description.source, description.genSize, characters);
        auto instance = std::make_shared<CGfxFontInstance>();
        const bool editor = root && root->IsEditorMode();
        // The editor renders from the font file whenever a set is filled; otherwise a ready
        // description is preferred and rendering is left to entries marked dynamic.
        if (editor) {
            instance->BuildGlyphs(description.source, description.genSize, characters);
        } else if (!instance->LoadDescription(key) && description.dynamic) {
            instance->BuildGlyphs(description.source, description.genSize, characters);
        }
        // Counted once when the set is made, not once per font, so a single ReleaseInstance takes
        // it off the list.
        instance->SetRegistrationCount(instance->GetRegistrationCount() + 1);
        instance->SetKey(key);
        entry = instance;
    }
    if (!entry->IsValid())
        return nullptr;
    return CGfxFont::Create(name, entry, description);
}

void CGfxFontManager::ReleaseInstance(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(m_cacheLock);
    auto it = m_instances.find(key);
    if (it == m_instances.end() || it->second->GetRegistrationCount() <= 0)
        return;
    it->second->SetRegistrationCount(it->second->GetRegistrationCount() - 1);
    // Fonts that still hold the set keep it alive; the next request under this key fills a new
    // one.
    if (it->second->GetRegistrationCount() == 0)
        m_instances.erase(it);
}

} // namespace Orvex
