/*
 * Reads XML font scripts into a font table and gathers, per font file and generated size, the
 * characters whose glyphs are needed. LoadFonts reads the engine script first and one configured
 * script second, so the second overrides fonts of the same name. Glyph sets only grow here, while
 * the shared character set is filled by the first font read when it is empty and replaced by
 * AddFont. The order of those calls therefore decides which characters later fonts receive.
 */
#include "core/engine/FontScript.h"

#include "core/engine/IConfig.h"
#include "core/engine/PortingManager.h"
#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/Streams.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"
#include "core/rtti/ValueText.h"

namespace Orvex {

namespace FontScriptFile {
namespace {

// The character set a script's fonts start from: the used characters plus
// Latin, Latin Extended and IPA (32 up to, not including, 688).
constexpr uint32_t kScriptFirstCode = 32;
constexpr uint32_t kScriptEndCode = 688;
// The one AddFont makes: the used characters plus printable ASCII.
constexpr uint32_t kAddedFirstCode = 32;
constexpr uint32_t kAddedEndCode = 127;

// The end is exclusive: 32 and 127 add the 95 codes 32 to 126. Codes already in the set are
// unaffected.
void AddCodeRange(CharacterSet& set, uint32_t first, uint32_t end) {
    for (uint32_t code = first; code < end; ++code)
        set.insert(code);
}

// The whole stream as bytes.
std::string ReadAll(IStreamReader& stream) {
    const int32_t position = stream.Tell();
    const uint32_t size = stream.GetSize();
    // Reading starts at the current position, not at the beginning. This test also keeps the
    // unsigned subtraction below from wrapping.
    if (position < 0 || static_cast<uint32_t>(position) >= size)
        return {};
    std::string bytes(size - static_cast<uint32_t>(position), '\0');
    const int32_t got = stream.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // A short read trims the buffer to what arrived; a failed one leaves it empty.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// The pixel size of a font given without "gensize", by device: the older
// phones draw a 1024-wide layout on 480 or 960 pixels.
int32_t DeriveGenSize(int32_t size, bool hasDevice, const std::string& device) {
    float scale = 0.0f;
    if (hasDevice && device == "iphone")
        scale = 480.0f;
    else if (hasDevice && device == "iphone4")
        scale = 960.0f;
    else
        return size;
    // Adding 0.5 before truncating rounds to nearest: size 24 on "iphone" gives 11.25, then 11.75,
    // then 11; on "iphone4" it gives 22.5, then 23.
    const float scaled = static_cast<float>(size) * scale / 1024.0f;
    return TruncateToInt32(static_cast<double>(scaled + 0.5f));
}

} // namespace
} // namespace FontScriptFile

// The map treats names as equal when neither sorts before the other, so "Title" and "TITLE" are
// one font.
bool SFontNameLess::operator()(const std::string& a, const std::string& b) const {
    return CompareNoCase(a.c_str(), b.c_str()) < 0;
}

std::vector<std::string> CFontScript::GetFontNames() const {
    std::vector<std::string> names;
    names.reserve(m_fonts.size());
    for (const auto& entry : m_fonts)
        names.push_back(entry.first);
    return names;
}

bool CFontScript::GetFont(const std::string& name, SFontDescriptor& out) const {
    const auto it = m_fonts.find(name);
    if (it == m_fonts.end())
        return false;
    out = it->second;
    return true;
}

bool CFontScript::RemoveFont(const std::string& name) { return m_fonts.erase(name) != 0; }

bool CFontScript::UpdateFont(const std::string& name, const SFontDescriptor& descriptor) {
    const auto it = m_fonts.find(name);
    if (it == m_fonts.end())
        return false;
    // The charset is moved out before the assignment overwrites it, then put back, so the charset
    // in the argument is ignored.
    CharacterSet kept = std::move(it->second.charset);
    it->second = descriptor;
    it->second.charset = std::move(kept);
    const SFontDescriptor& stored = it->second;
    // Only the set under the new key grows; the one under the former source and size stays as it
    // was.
    m_glyphSets[GlyphSetKey(stored.source, stored.genSize)].insert(stored.charset.begin(), stored.charset.end());
    return true;
}

bool CFontScript::AddFont(IFontScriptHost& host, const std::string& name, const SFontDescriptor& descriptor) {
    // This test must come before the indexing below, which would find an existing font and let it
    // be overwritten.
    if (m_fonts.count(name) != 0)
        return false;
    SFontDescriptor& stored = m_fonts[name];
    stored = descriptor;
    // The host replaces the whole set, so the ASCII range has to be added afterwards.
    host.GetUsedCharacters(m_characters);
    FontScriptFile::AddCodeRange(m_characters, FontScriptFile::kAddedFirstCode, FontScriptFile::kAddedEndCode);
    stored.charset = m_characters;
    return true;
}

bool CFontScript::GetGlyphSet(const std::string& fontFile, int32_t genSize, CharacterSet& out) const {
    const auto it = m_glyphSets.find(GlyphSetKey(fontFile, genSize));
    if (it == m_glyphSets.end())
        return false;
    // Adds to what out already holds, so a caller can gather several sets in one.
    out.insert(it->second.begin(), it->second.end());
    return true;
}

std::string CFontScript::GetFontCacheName(const SFontDescriptor& descriptor) {
    std::string name = FormatString("%s_%d", descriptor.source.c_str(), descriptor.genSize);
    ToUpperAscii(name);
    ReplaceAll(name, ".", "_");
    return name;
}

void CFontScript::LoadFonts(IFontScriptHost& host) {
    m_fonts.clear();
    // The result is ignored: a missing engine script does not stop the configured one from being
    // read.
    ReadFontScript(host, kEngineFontScript);

    const std::shared_ptr<IConfig> config = host.GetConfig();
    std::string fontFile;
    if (!config || !config->GetString(kFontFileKey, fontFile) || fontFile.empty())
        return;
    if (const std::shared_ptr<IDeviceTypeInfo> device = host.GetDeviceProfile()) {
        const char* deviceName = device->GetName();
        // The prefix goes before the whole name, folder included: "iphone4" and "fonts/a.xml" give
        // "iphone4_fonts/a.xml".
        const std::string variant = std::string(deviceName ? deviceName : "") + "_" + fontFile;
        if (host.FileExists(variant)) {
            ReadFontScript(host, variant);
            // The variant stands in for the plain script, which is not read as well, even if
            // reading the variant fails.
            return;
        }
    }
    ReadFontScript(host, fontFile);
}

bool CFontScript::ReadFontScript(IFontScriptHost& host, const std::string& fileName) {
    const std::shared_ptr<IStreamReader> stream = host.OpenFile(fileName);
    if (!stream)
        return false;
    const std::shared_ptr<IXMLNode> root = ParseXML(FontScriptFile::ReadAll(*stream));
    // Both early exits come before any table is touched, so a rejected script changes nothing.
    if (!root || CompareNoCase(root->GetName(), "fontscript") != 0)
        return false;

    const std::shared_ptr<IDeviceTypeInfo> profile = host.GetDeviceProfile();
    const bool hasDevice = profile != nullptr;
    const char* deviceName = hasDevice ? profile->GetName() : nullptr;
    const std::string device = deviceName ? deviceName : "";

    const unsigned childCount = root->GetChildCount();
    for (unsigned i = 0; i < childCount; ++i) {
        const std::shared_ptr<IXMLNode> element = root->GetChild(i);
        if (!element || CompareNoCase(element->GetName(), "font") != 0)
            continue;
        std::string name = element->GetAttribute("name");
        ToLowerAscii(name);
        if (name.empty())
            continue;

        // Erasing first gives the new entry default values. Otherwise, attributes omitted here
        // would keep the values of an earlier font of that name.
        m_fonts.erase(name);
        SFontDescriptor& font = m_fonts[name];
        font.source = element->GetAttribute("source");
        font.size = TextToInt(element->GetAttribute("size"));
        if (font.size == 0)
            font.size = 12;
        // A result of 0 overwrites the default of 12 and marks the size as still to be derived
        // below.
        font.genSize = TextToInt(element->GetAttribute("gensize"));
        if (element->HasAttribute("lineheight")) {
            font.lineHeight = TextToInt(element->GetAttribute("lineheight"));
            // The flag tells an explicit 0 from an attribute that was not given; ascender and
            // descender work the same way.
            font.hasLineHeight = 1;
        }
        if (element->HasAttribute("ascender")) {
            font.ascender = TextToInt(element->GetAttribute("ascender"));
            font.hasAscender = 1;
        }
        if (element->HasAttribute("descender")) {
            font.descender = TextToInt(element->GetAttribute("descender"));
            font.hasDescender = 1;
        }
        if (element->HasAttribute("shadowoffset")) {
            font.shadowOffset = StringToVec2(element->GetAttribute("shadowoffset"));
            // An offset of zero on both axes counts as no shadow.
            font.hasShadow = font.shadowOffset.x != 0.0f || font.shadowOffset.y != 0.0f ? 1 : 0;
        }
        if (element->HasAttribute("shadowcolor"))
            font.shadowColor = StringToVec4(element->GetAttribute("shadowcolor"));
        if (element->HasAttribute("dynamic"))
            font.dynamic = ParseBoolChar(element->GetAttribute("dynamic")) ? 1 : 0;

        // Runs after the fallback for size, which it scales: a size of 0 becomes 12, and on
        // "iphone" that gives 5.625 + 0.5, cut to 6.
        if (font.genSize == 0)
            font.genSize = FontScriptFile::DeriveGenSize(font.size, hasDevice, device);

        // Filled once and then reused across fonts and scripts, so the host is not asked again
        // while the set has entries.
        if (m_characters.empty()) {
            host.GetUsedCharacters(m_characters);
            FontScriptFile::AddCodeRange(m_characters, FontScriptFile::kScriptFirstCode,
                                         FontScriptFile::kScriptEndCode);
        }
        font.charset = m_characters;
    }

    // Covers the whole table, not just this script's fonts, so fonts stored by AddFont join their
    // glyph sets here. Repeated inserts change nothing. Fonts of sizes 24 and 30 with the same
    // source and a generated size of 32 share one set.
    for (const auto& entry : m_fonts) {
        const SFontDescriptor& font = entry.second;
        m_glyphSets[GlyphSetKey(font.source, font.genSize)].insert(font.charset.begin(), font.charset.end());
    }
    return true;
}

} // namespace Orvex
