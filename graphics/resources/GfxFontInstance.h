// Glyph sets: every character of one font file at one generation size laid
// out on page textures, with a record per character (bitmap size, offset
// from the pen, advance, rectangle on its page). A set is filled once, from
// a pre-rendered ".desc" description over one page texture or by FreeType,
// which renders the characters and packs them into pages. The records live
// as long as the set; the page textures only while a page usage handle is
// held (AcquirePages).
//
// Threads: a loading job's labels measure text through a set while the main
// thread draws, and the first acquisition of the pages (on either thread)
// replaces or drops the records of characters the font could not render.
// Whoever reads records from another thread than the one making the pages
// holds ReadGlyphs () for the whole text it measures or lays out; the page
// making changes the records only under that lock, held exclusively.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

namespace Orvex {

class IGfxStream;
class IRenderer;
class ITexture;

// One character of a glyph set.
struct SGlyph {
    enum : int16_t { kMeasured = 0, kPlaced = 1, kComplete = 2, kFailed = 3, kSubstituted = 4 };
    int16_t state = kMeasured;
    int16_t width = 0;
    int16_t height = 0;
    int16_t top = 0;  // rows from the baseline up to the top row
    int16_t left = 0; // columns from the pen to the left column
    int16_t advance = 0;
    int16_t x = 0; // top-left corner on the page
    int16_t y = 0;
    int16_t page = 0;
    float umin = 0.0f, vmin = 0.0f, umax = 0.0f, vmax = 0.0f;
};

struct SGlyphPage {
    int16_t width = 0;
    int16_t height = 0;
    std::shared_ptr<ITexture> texture; // empty while the pages are unused
};

// The layout of one page: its size and the codes placed on it.
struct SGlyphPageLayout {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> codes;
};

namespace GlyphPacking {

// Pages are at most this many pixels wide and tall.
constexpr int32_t kMaxPageSize = 1024;

// The smallest power of two not below value (1 for values up to 1).
int32_t NextPowerOfTwo(int32_t value);

// Lays the measured glyphs out on pages. ordered lists the glyphs to place
// (ascending height, code order among equals); each placed glyph gets x, y,
// its page index (firstPage + the layout's index) and the placed state.
// sumWidths and largestWidth run over every measured glyph, codeCount is
// the size of the character set. Glyphs that no page can hold (wider or
// taller than the largest page) are marked failed and left out.
std::vector<SGlyphPageLayout> LayOutPages(std::vector<std::pair<uint32_t, SGlyph*>> ordered, int32_t sumWidths,
                                          int32_t codeCount, int32_t largestWidth, bool nonPowerOfTwo,
                                          int16_t firstPage = 0);

} // namespace GlyphPacking

// FreeType's read request on a font file read through a graphics stream:
// the stream first moves to the offset when it stands elsewhere; a count of
// 0 (a seek) answers 0, otherwise the bytes actually read.
unsigned long GfxStreamReadCallback(IGfxStream& stream, unsigned long offset, unsigned char* buffer,
                                    unsigned long count);

class CGfxFontInstance : public std::enable_shared_from_this<CGfxFontInstance> {
public:
    CGfxFontInstance() = default;
    virtual ~CGfxFontInstance();
    CGfxFontInstance(const CGfxFontInstance&) = delete;
    CGfxFontInstance& operator=(const CGfxFontInstance&) = delete;

    // Fills the set from the file key + ".desc"; false when it is missing
    // or shorter than its header.
    bool LoadDescription(const std::string& key);
    // Fills the set by rendering the characters of the font file with
    // FreeType; false for an empty set, a size below 1, a missing file or a
    // face that cannot be opened or sized.
    bool BuildGlyphs(const std::string& fontFile, int32_t genSize, const std::set<uint32_t>& characters);

    // Makes the page textures; a rendered set's first making replaces the
    // records of characters the font lacks by their substitute's, or drops
    // them (they draw as the missing-character glyph from then on).
    bool CreatePageTextures(const std::shared_ptr<IRenderer>& renderer);
    // The live page usage handle, or a new one after creating the page
    // textures with the current low-level renderer. Releasing the last
    // handle drops the textures. Callers on several threads get one handle
    // and one making of the pages.
    std::shared_ptr<void> AcquirePages();
    void ReleasePageTextures();

    // Shared hold of the glyph records: GetGlyph answers and the references
    // it gives stay valid while it is held. Take it once per text, not per
    // character, and take no other lock while holding it.
    std::shared_lock<std::shared_mutex> ReadGlyphs() const { return std::shared_lock(m_glyphsLock); }

    // The record of a code (160 is looked up as 32); the missing-character
    // glyph for codes the set lacks.
    const SGlyph& GetGlyph(uint32_t code) const {
        if (code < m_latinGlyphs.size() && code != 160 && m_latinGlyphs[code])
            return *m_latinGlyphs[code];
        return LookUpGlyph(code);
    }
    // The page's texture; the graphics renderer's default texture for an
    // index outside the pages.
    std::shared_ptr<ITexture> GetPageTexture(int32_t index) const;
    int32_t GetLoadFlags() const;

    const std::string& GetFileName() const { return m_fileName; }
    int16_t GetHighestTop() const { return m_highestTop; }
    int16_t GetLowestBottom() const { return m_lowestBottom; }
    int16_t GetGenSize() const { return m_genSize; }
    int16_t GetAscender() const { return m_ascender; }
    int16_t GetDescender() const { return m_descender; }
    int16_t GetLineHeight() const { return m_lineHeight; }
    size_t GetPageCount() const { return m_pages.size(); }
    const SGlyphPage& GetPage(size_t index) const { return m_pages[index]; }
    const std::map<uint32_t, SGlyph>& GetGlyphs() const { return m_glyphs; }
    const SGlyph& GetMissingGlyph() const { return m_missing; }
    bool IsPreRendered() const { return m_preRendered; }
    bool IsValid() const { return m_valid; }
    bool ArePagesInUse() const { return !m_pagesUsage.expired(); }

    const std::string& GetKey() const { return m_key; }
    void SetKey(const std::string& key) { m_key = key; }
    int32_t GetRegistrationCount() const { return m_registrations; }
    void SetRegistrationCount(int32_t count) { m_registrations = count; }

private:
    bool MakePageTextures(const std::shared_ptr<IRenderer>& renderer);
    // Drops the page textures; with unlessInUse (the release of a handle)
    // not when a newer handle took the pages meanwhile.
    void DropPageTextures(bool unlessInUse);
    // GetGlyph past the direct table's records.
    const SGlyph& LookUpGlyph(uint32_t code) const;
    void SetUpMissingGlyph();
    // Points the direct table at the records of codes 0 to 255 (after the
    // set was filled; records of a map never move).
    void IndexLatinGlyphs();
    void NoteExtent(const SGlyph& glyph);

    std::vector<SGlyphPage> m_pages;
    std::map<uint32_t, SGlyph> m_glyphs;
    // The records of codes below 256, looked up without the map's walk (a
    // null entry is looked up in the map).
    std::array<const SGlyph*, 256> m_latinGlyphs{};
    std::string m_fileName;
    int16_t m_highestTop = 0;
    int16_t m_lowestBottom = 0;
    int16_t m_genSize = 0;
    int16_t m_ascender = 0;
    int16_t m_descender = 0;
    int16_t m_lineHeight = 0;
    int32_t m_registrations = 0;
    SGlyph m_missing;
    bool m_preRendered = false;
    bool m_valid = false;
    std::weak_ptr<void> m_pagesUsage;
    std::string m_key;
    // Held exclusively while page making changes records; shared by readers
    // on other threads (ReadGlyphs).
    mutable std::shared_mutex m_glyphsLock;
    // Serialises making, handing out and dropping the pages.
    std::mutex m_pagesLock;
};

} // namespace Orvex
