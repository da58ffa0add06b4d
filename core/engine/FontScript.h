// Font scripts and the engine's font tables.
//
// Text is drawn with fonts the game names; a font script maps each font name
// to a font file, a point size, the pixel size its glyphs are generated at,
// metrics overrides, a shadow and a "dynamic" flag:
//
//   <fontscript>
//     <font name="Title" source="fonts/serif.ttf" size="24" gensize="32"
//           lineheight="30" ascender="22" descender="-6"
//           shadowoffset="1:1" shadowcolor="0:0:0:0.5" dynamic="1"/>
//   </fontscript>
//
// Element names compare ignoring A-Z case, attribute names exactly. Font
// names are lower-cased (A-Z) when read; the font table orders and finds them
// ignoring A-Z case.
//
// CFontScript keeps the three tables the engine root publishes: the font
// table (name -> descriptor), the glyph sets (font file and generated size ->
// characters whose glyphs must be prepared) and the character set that new
// fonts take their characters from. LoadFonts reads "lorq.lorqfont", then the
// script named by "FONT_FILE", or its device variant (device short name +
// "_" + that name) when such a file exists.
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class IConfig;
class IDeviceTypeInfo;
class IStreamReader;

using CharacterSet = std::set<uint32_t>;

struct SFontDescriptor {
    std::string source;   // font file name
    int32_t size = 12;    // point size
    int32_t genSize = 12; // pixel size the glyphs are generated at
    int32_t lineHeight = 0;
    int32_t ascender = 0;
    int32_t descender = 0;
    color shadowColor{0.0f, 0.0f, 0.0f, 1.0f};
    vec2 shadowOffset{};
    uint8_t hasLineHeight = 0;
    uint8_t hasAscender = 0;
    uint8_t hasDescender = 0;
    uint8_t hasShadow = 0; // a shadow offset other than (0, 0) was given
    uint8_t dynamic = 0;
    CharacterSet charset; // characters to prepare
};

// What reading fonts needs from the engine: its file system, configuration,
// current device profile and localisation. The engine root supplies it.
class IFontScriptHost {
public:
    virtual ~IFontScriptHost() = default;
    // A read stream on the logical file; empty when missing or unreadable.
    virtual std::shared_ptr<IStreamReader> OpenFile(const std::string& name) = 0;
    // True when the mounted files hold that name (A-Z case ignored).
    virtual bool FileExists(const std::string& name) = 0;
    // The engine's configuration; empty when there is none.
    virtual std::shared_ptr<IConfig> GetConfig() = 0;
    // The current device profile; empty when there is none (then no device
    // variant is looked for and sizes are not scaled).
    virtual std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() = 0;
    // Every code point of the current dictionaries' texts; replaces out.
    virtual void GetUsedCharacters(CharacterSet& out) = 0;
};

// Orders font names ignoring the case of A-Z.
struct SFontNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CFontScript {
public:
    static constexpr const char* kEngineFontScript = "lorq.lorqfont";
    static constexpr const char* kFontFileKey = "FONT_FILE";

    using FontTable = std::map<std::string, SFontDescriptor, SFontNameLess>;
    using GlyphSetKey = std::pair<std::string, int32_t>; // font file, generated size
    using GlyphSetTable = std::map<GlyphSetKey, CharacterSet>;

    // Font names in table order.
    std::vector<std::string> GetFontNames() const;
    // Copies the descriptor; false when there is no font of that name.
    bool GetFont(const std::string& name, SFontDescriptor& out) const;
    // False when absent. The glyph sets do not change.
    bool RemoveFont(const std::string& name);
    // False when absent; else the descriptor replaces the stored one, which
    // keeps its own charset, and that charset joins the glyph set of the new
    // source and generated size.
    bool UpdateFont(const std::string& name, const SFontDescriptor& descriptor);
    // False when the name exists; else stores the descriptor with a charset
    // made of the used characters and the codes 32 to 126 (which also become
    // the character set). The glyph sets do not change.
    bool AddFont(IFontScriptHost& host, const std::string& name, const SFontDescriptor& descriptor);
    // Adds the glyph set's characters to out; false when there is no such set.
    bool GetGlyphSet(const std::string& fontFile, int32_t genSize, CharacterSet& out) const;
    // source + "_" + genSize, upper-cased (A-Z), every "." made "_":
    // ("Fonts/Arial.ttf", 24) -> "FONTS/ARIAL_TTF_24".
    static std::string GetFontCacheName(const SFontDescriptor& descriptor);

    // Empties the font table (glyph sets and character set stay), then reads
    // "lorq.lorqfont" and the "FONT_FILE" script or its device variant.
    void LoadFonts(IFontScriptHost& host);
    // Reads one script into the tables; false when it cannot be opened or its
    // root element is not "fontscript".
    bool ReadFontScript(IFontScriptHost& host, const std::string& fileName);

    const FontTable& GetFontTable() const { return m_fonts; }
    const GlyphSetTable& GetGlyphSets() const { return m_glyphSets; }
    const CharacterSet& GetCharacterSet() const { return m_characters; }

private:
    FontTable m_fonts;
    GlyphSetTable m_glyphSets;
    CharacterSet m_characters;
};

} // namespace Orvex
