/*
 * Fills a glyph set, either from a ready .desc file with its texture or by rendering a font file
 * with FreeType, and makes its page textures on demand. BuildGlyphs goes over the characters
 * twice, first for sizes, then for metrics and texture coordinates once LayOutPages has placed
 * them; no pixels are kept. AcquirePages later opens the font again and draws the pages, and the
 * last usage handle to go drops them. Locks are taken in a fixed order: the renderer's, the pages
 * lock, then the glyph lock, held exclusively while records change.
 */
#include "graphics/resources/GfxFontInstance.h"

#include "Source/LowLevel/IRenderer.h"
#include "Source/LowLevel/IRendererRes.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"
#include "graphics/GfxContext.h"
#include "graphics/resources/GfxStream.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

namespace Orvex {

// FreeType objects, each owned by a shared pointer: the stream record over a
// graphics stream, the face reading it, and the library with the face last
// opened with it. Releasing the library closes that face first.
namespace FontHelpers2 {

// FreeType keeps the address of record and reaches the stream through its descriptor, so an object
// of this type must stay where it was made.
struct sStreamRec {
    FT_StreamRec record{};
    std::shared_ptr<CGfxStream> stream;
};

// Holds the stream because FT_Done_Face still calls the close callback; the destructor's body runs
// before the members go, so the record is alive for that call.
struct sFace {
    FT_Face face = nullptr;
    std::shared_ptr<sStreamRec> stream;
    ~sFace() { Close(); }
    void Close() {
        if (face)
            FT_Done_Face(face);
        face = nullptr;
    }
};

struct sLib {
    FT_Library library = nullptr;
    std::shared_ptr<sFace> face;
    ~sLib() {
        // Closing the face here, not just letting go of it, matters when someone else still shares
        // it: FT_Done_FreeType frees the library's faces, and a later FT_Done_Face would touch
        // freed memory.
        if (face)
            face->Close();
        face.reset();
        if (library)
            FT_Done_FreeType(library);
    }
};

} // namespace FontHelpers2

namespace GfxFontInstanceLocal {
namespace {

using namespace FontHelpers2;

// Byte layout of a .desc file: a glyph count of 4 bytes, a name field of 256, metrics up to byte
// 284, then records of 40 bytes that each begin with the character code.
constexpr uint32_t kHeaderSize = 284;
constexpr uint32_t kRecordSize = 40;
constexpr uint32_t kNameSize = 256;

unsigned long ReadCallback(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    auto* rec = static_cast<sStreamRec*>(stream->descriptor.pointer);
    return rec && rec->stream ? GfxStreamReadCallback(*rec->stream, offset, buffer, count) : 0;
}

void CloseCallback(FT_Stream stream) {
    auto* rec = static_cast<sStreamRec*>(stream->descriptor.pointer);
    if (rec)
        rec->stream.reset();
}

// Opens the font file through a graphics stream (read on demand) and sizes
// the face at 96 dots per inch.
std::shared_ptr<sLib> OpenSizedFace(const std::string& fileName, int32_t genSize) {
    std::shared_ptr<CGfxStream> stream = CGfxStream::Open(fileName, false);
    if (!stream)
        return nullptr;
    auto rec = std::make_shared<sStreamRec>();
    rec->stream = stream;
    rec->record.base = nullptr;
    rec->record.size = stream->GetSize();
    rec->record.pos = 0;
    rec->record.descriptor.pointer = rec.get();
    rec->record.read = ReadCallback;
    rec->record.close = CloseCallback;

    auto lib = std::make_shared<sLib>();
    if (FT_Init_FreeType(&lib->library) != 0) {
        // A library that failed to start must not reach FT_Done_FreeType in the destructor.
        lib->library = nullptr;
        return nullptr;
    }
    auto face = std::make_shared<sFace>();
    face->stream = rec;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &rec->record;
    if (FT_Open_Face(lib->library, &args, 0, &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    lib->face = face;
    const auto size = static_cast<int16_t>(genSize);
    // The size is in 64ths of a point: 24 becomes 1536, and 24 points at 96 dots per inch are 24 *
    // 96 / 72 = 32 pixels. A width of 0 means the same as the height.
    if (FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96) != 0)
        return nullptr;
    return lib;
}

int16_t ReadI16(const uint8_t* p) { return static_cast<int16_t>(LoadUInt16LE(p)); }

uint32_t ReadU32(const uint8_t* p) { return LoadUInt32LE(p); }

float ReadF32(const uint8_t* p) {
    const uint32_t bits = ReadU32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Characters that fonts often lack and the plain ones drawn in their place.
struct SSubstitute {
    uint32_t code;
    uint32_t substitute;
};
constexpr SSubstitute kSubstitutes[] = {
    {0x201C, 0x22}, {0x201D, 0x22}, {0x201E, 0x22}, {0x201F, 0x22}, {0x2033, 0x22}, {0x2036, 0x22},
    {0x2018, 0x27}, {0x2019, 0x27}, {0x201A, 0x27}, {0x201B, 0x27}, {0x2032, 0x27}, {0x2035, 0x27},
    {0x2010, 0x2D}, {0x2011, 0x2D}, {0x2012, 0x2D}, {0x2013, 0x2D}, {0x2014, 0x2D}, {0x2015, 0x2D},
};

// Copies a rendered bitmap into a page of coverage bytes; rows and columns
// beyond the record or the page are left out.
void CopyBitmap(const FT_Bitmap& bitmap, const SGlyph& glyph, uint8_t* page, int32_t pageWidth, int32_t pageHeight) {
    const int32_t cols = std::min<int32_t>(glyph.width, static_cast<int32_t>(bitmap.width));
    const int32_t rows = std::min<int32_t>(glyph.height, static_cast<int32_t>(bitmap.rows));
    if (glyph.x < 0 || glyph.y < 0 || !bitmap.buffer)
        return;
    const int32_t fitCols = std::min(cols, pageWidth - glyph.x);
    const int32_t fitRows = std::min(rows, pageHeight - glyph.y);
    const unsigned char* source = bitmap.buffer;
    // Source rows are pitch bytes apart, which can be more than the width because of padding.
    for (int32_t row = 0; row < fitRows; ++row, source += bitmap.pitch) {
        uint8_t* target = page + glyph.x + static_cast<size_t>(pageWidth) * (glyph.y + row);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            for (int32_t col = 0; col < fitCols; ++col)
                target[col] = source[col];
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, highest bit first: column 10 is byte 1 under the mask 0x80 >> 2 =
            // 0x20.
            for (int32_t col = 0; col < fitCols; ++col)
                target[col] = (source[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
        }
    }
}

} // namespace
} // namespace GfxFontInstanceLocal

using namespace GfxFontInstanceLocal;

unsigned long GfxStreamReadCallback(IGfxStream& stream, unsigned long offset, unsigned char* buffer,
                                    unsigned long count) {
    if (offset != stream.GetPosition())
        stream.Seek(static_cast<uint32_t>(offset));
    // FreeType asks for a plain seek with a count of 0, and there 0 means success.
    if (count == 0)
        return 0;
    return stream.Read(buffer, static_cast<uint32_t>(std::min<unsigned long>(count, 0xFFFFFFFFul)));
}

namespace GlyphPacking {

// Values up to 1 give 1 and 65 gives 128. The cap at 2^30 stops the shift before it would
// overflow.
int32_t NextPowerOfTwo(int32_t value) {
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

// Places glyphs by first fit along rows and writes position, page and state straight into the
// records the list points to. The list is expected in ascending height, which keeps glyphs of like
// height together. An empty list still gives one page.
std::vector<SGlyphPageLayout> LayOutPages(std::vector<std::pair<uint32_t, SGlyph*>> listed, int32_t sumWidths,
                                          int32_t codeCount, int32_t largestWidth, bool nonPowerOfTwo,
                                          int16_t firstPage) {
    // A glyph beyond the largest page could never be placed and would keep
    // the page loop going for ever.
    std::erase_if(listed, [](const std::pair<uint32_t, SGlyph*>& entry) {
        SGlyph& glyph = *entry.second;
        if (glyph.width <= kMaxPageSize && glyph.height <= kMaxPageSize)
            return false;
        glyph = SGlyph{};
        glyph.state = SGlyph::kFailed;
        return true;
    });

    std::vector<SGlyphPageLayout> pages;
    do {
        SGlyphPageLayout page;
        // Aims at a roughly square page: the average width times the rounded-up square root of the
        // number of glyphs left. With 100 glyphs averaging 13 wide, side is 10 and 130 becomes a
        // width of 256.
        const int32_t average = codeCount > 0 ? sumWidths / codeCount : 0;
        int32_t side = 0;
        while (static_cast<int64_t>(side) * side < static_cast<int64_t>(listed.size()))
            ++side;
        const int64_t product = static_cast<int64_t>(average) * side;
        int32_t width = product <= 1 ? 1 : NextPowerOfTwo(static_cast<int32_t>(std::min<int64_t>(product, 1 << 30)));
        if (width < largestWidth)
            width = NextPowerOfTwo(largestWidth);
        width = std::clamp(width, 64, kMaxPageSize);
        page.width = width;

        std::vector<const SGlyph*> placed;
        int32_t x = 0;
        int32_t height = 0;
        while (!listed.empty()) {
            // The comparison is strict, so with x at 120 on a page of 128 a glyph 7 wide fits and
            // one 8 wide does not.
            auto it = std::find_if(listed.begin(), listed.end(),
                                   [&](const auto& entry) { return entry.second->width + x < width; });
            if (it == listed.end()) {
                it = listed.begin();
                x = 0;
            }
            SGlyph& glyph = *it->second;
            int32_t y = 0;
            // Moves the glyph below the placed ones in its columns, with one empty row between:
            // bottoms at 10 and 14 give y = 15.
            for (const SGlyph* other : placed)
                if (other->x <= x + glyph.width && other->x + other->width > x)
                    y = std::max(y, other->y + other->height);
            if (y > 0)
                ++y;
            // The page is full. On a fresh page y is 0 and oversized glyphs are already gone, so a
            // page begun with glyphs left takes at least one and the outer loop ends.
            if (y + glyph.height > kMaxPageSize)
                break;
            height = std::max(height, y + glyph.height);
            glyph.x = static_cast<int16_t>(x);
            glyph.y = static_cast<int16_t>(y);
            glyph.page = static_cast<int16_t>(firstPage + pages.size());
            glyph.state = SGlyph::kPlaced;
            placed.push_back(&glyph);
            page.codes.push_back(it->first);
            listed.erase(it);
            x += glyph.width;
        }
        page.height = nonPowerOfTwo ? height : NextPowerOfTwo(height);
        pages.push_back(std::move(page));
    } while (!listed.empty());
    return pages;
}

} // namespace GlyphPacking

CGfxFontInstance::~CGfxFontInstance() = default;

// Both extremes start at 0 in the callers; a glyph with top 20 and height 26 takes the lowest
// bottom to -6.
void CGfxFontInstance::NoteExtent(const SGlyph& glyph) {
    m_highestTop = std::max(m_highestTop, glyph.top);
    m_lowestBottom = std::min(m_lowestBottom, static_cast<int16_t>(glyph.top - glyph.height));
}

// Until the header has been checked nothing in the set changes, so after a false return GetFont
// can still fill it with BuildGlyphs.
bool CGfxFontInstance::LoadDescription(const std::string& key) {
    const std::string name = key + ".desc";
    if (!CGfxFileSystem::FileExists(name))
        return false;
    std::shared_ptr<CGfxStream> stream = CGfxStream::Open(name, true);
    if (!stream || !stream->GetData())
        return false;
    const uint8_t* data = stream->GetData();
    const uint32_t size = stream->GetSize();
    if (size < kHeaderSize) {
        LogWarning("Font description %s is shorter than its header", name.c_str());
        return false;
    }
    uint32_t count = ReadU32(data);
    // The size check above keeps this subtraction from wrapping: 1084 bytes hold (1084 - 284) / 40
    // = 20 records.
    const uint32_t present = (size - kHeaderSize) / kRecordSize;
    if (count > present) {
        LogWarning("Font description %s announces %u glyphs but holds %u", name.c_str(), count, present);
        count = present;
    }
    const char* textureName = reinterpret_cast<const char*>(data + 4);
    // The name may fill its field without a terminator, so its length is bounded.
    const std::string texture(textureName, strnlen(textureName, kNameSize));
    m_genSize = ReadI16(data + 260);
    m_ascender = ReadI16(data + 264);
    m_descender = ReadI16(data + 266);
    m_lineHeight = ReadI16(data + 268);
    m_highestTop = 0;
    m_lowestBottom = 0;

    const uint8_t* p = data + kHeaderSize;
    for (uint32_t i = 0; i < count; ++i, p += kRecordSize) {
        SGlyph& glyph = m_glyphs[ReadU32(p)];
        const uint8_t* r = p + 4;
        glyph.state = ReadI16(r + 0);
        glyph.width = ReadI16(r + 2);
        glyph.height = ReadI16(r + 4);
        glyph.top = ReadI16(r + 6);
        glyph.left = ReadI16(r + 8);
        glyph.advance = ReadI16(r + 10);
        glyph.x = ReadI16(r + 12);
        glyph.y = ReadI16(r + 14);
        glyph.page = ReadI16(r + 16);
        glyph.umin = ReadF32(r + 20);
        glyph.vmin = ReadF32(r + 24);
        glyph.umax = ReadF32(r + 28);
        glyph.vmax = ReadF32(r + 32);
        NoteExtent(glyph);
    }
    m_pages.clear();
    // The single page gets its texture and size in MakePageTextures. It has to be listed before
    // SetUpMissingGlyph, which takes its page number from the page count.
    m_pages.push_back(SGlyphPage{});
    m_fileName = texture;
    SetUpMissingGlyph();
    IndexLatinGlyphs();
    m_preRendered = true;
    m_valid = true;
    return true;
}

// Layout and drawing both take their flags here, so the bitmaps drawn have the sizes that were
// laid out. Below size 8 they are one bit per pixel.
int32_t CGfxFontInstance::GetLoadFlags() const {
    int32_t flags = FT_LOAD_RENDER;
    if (m_genSize < 8)
        flags |= FT_LOAD_TARGET_MONO;
    return flags;
}

bool CGfxFontInstance::BuildGlyphs(const std::string& fontFile, int32_t genSize, const std::set<uint32_t>& characters) {
    if (characters.empty() || genSize < 1 || !CGfxFileSystem::FileExists(fontFile))
        return false;
    std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    const bool nonPowerOfTwo = renderer && renderer->SupportsNonPowerOfTwo();
    m_fileName = fontFile;

    std::shared_ptr<sLib> lib = OpenSizedFace(fontFile, genSize);
    if (!lib)
        return false;
    FT_Face face = lib->face->face;
    m_genSize = static_cast<int16_t>(genSize);
    m_highestTop = 0;
    m_lowestBottom = 0;
    // FreeType gives these in 64ths of a pixel; the shift rounds down, so 1856 is 29 and -420 is
    // -7.
    m_ascender = static_cast<int16_t>(face->size->metrics.ascender >> 6);
    m_descender = static_cast<int16_t>(face->size->metrics.descender >> 6);
    m_lineHeight = static_cast<int16_t>(face->size->metrics.height >> 6);
    const int32_t flags = GetLoadFlags();

    int32_t sumWidths = 0;
    int32_t largestWidth = 0;
    for (uint32_t code : characters) {
        SGlyph glyph;
        const FT_UInt index = FT_Get_Char_Index(face, code);
        // Index 0 is the font's own missing glyph and counts as a failure, so that a substitute
        // can be found later. A character without ink, such as a space, keeps its default size but
        // is still laid out, because the second pass reads its advance.
        if (index == 0 || FT_Load_Glyph(face, index, flags) != 0) {
            glyph.state = SGlyph::kFailed;
        } else if (face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0) {
            glyph.width = static_cast<int16_t>(std::min<unsigned>(face->glyph->bitmap.width, 0x7FFF));
            glyph.height = static_cast<int16_t>(std::min<unsigned>(face->glyph->bitmap.rows, 0x7FFF));
            sumWidths += glyph.width;
            largestWidth = std::max<int32_t>(largestWidth, glyph.width);
        }
        m_glyphs[code] = glyph;
    }

    // Ascending height; equal heights keep code order.
    std::vector<std::pair<uint32_t, SGlyph*>> listed;
    // The pointers stay good because map nodes do not move and none is erased until the layout is
    // done.
    for (auto& [code, glyph] : m_glyphs)
        if (glyph.state != SGlyph::kFailed)
            listed.emplace_back(code, &glyph);
    std::stable_sort(listed.begin(), listed.end(),
                     [](const auto& a, const auto& b) { return a.second->height < b.second->height; });

    std::vector<SGlyphPageLayout> layout = GlyphPacking::LayOutPages(
        std::move(listed), sumWidths, static_cast<int32_t>(characters.size()), largestWidth, nonPowerOfTwo);
    m_pages.clear();
    for (size_t index = 0; index < layout.size(); ++index) {
        const SGlyphPageLayout& page = layout[index];
        for (uint32_t code : page.codes) {
            SGlyph& glyph = m_glyphs[code];
            if (FT_Load_Char(face, code, flags) != 0)
                continue;
            glyph.left = static_cast<int16_t>(face->glyph->bitmap_left);
            glyph.top = static_cast<int16_t>(face->glyph->bitmap_top);
            glyph.advance = static_cast<int16_t>(face->glyph->advance.x >> 6);
            glyph.page = static_cast<int16_t>(index);
            const float width = static_cast<float>(page.width);
            // A page of blank glyphs alone can have height 0, which must not become a divisor.
            const float height = static_cast<float>(std::max(page.height, 1));
            // An x of 32 and a width of 16 on a page of 256 give umin 0.125 and umax 0.1875.
            glyph.umin = glyph.x / width;
            glyph.vmin = glyph.y / height;
            glyph.umax = (glyph.x + glyph.width) / width;
            glyph.vmax = (glyph.y + glyph.height) / height;
            glyph.state = SGlyph::kComplete;
            NoteExtent(glyph);
        }
        m_pages.push_back(SGlyphPage{static_cast<int16_t>(page.width), static_cast<int16_t>(page.height), nullptr});
    }
    // Comes after the metrics and the page list are final, since the missing glyph is derived from
    // both.
    SetUpMissingGlyph();
    IndexLatinGlyphs();
    m_valid = true;
    return true;
}

void CGfxFontInstance::IndexLatinGlyphs() {
    // The table points into m_glyphs, so a record may not be erased without clearing its entry.
    // Codes ascend in the map, which lets the loop stop at the first one beyond the table.
    m_latinGlyphs.fill(nullptr);
    for (auto it = m_glyphs.begin(); it != m_glyphs.end() && it->first < m_latinGlyphs.size(); ++it)
        m_latinGlyphs[it->first] = &it->second;
}

void CGfxFontInstance::SetUpMissingGlyph() {
    const int32_t extent = m_ascender - m_descender;
    m_missing = SGlyph{};
    m_missing.state = SGlyph::kPlaced;
    m_missing.width = static_cast<int16_t>(extent / 2);
    m_missing.height = static_cast<int16_t>(extent - 1);
    m_missing.top = m_ascender;
    m_missing.left = 0;
    m_missing.advance = static_cast<int16_t>(m_missing.width + 1);
    m_missing.page = static_cast<int16_t>(m_pages.size());
    m_missing.umin = 0.0f;
    m_missing.vmin = 0.0f;
    m_missing.umax = 1.0f;
    m_missing.vmax = 1.0f;
}

namespace GfxFontInstanceLocal {
namespace {

// Holds the low-level renderer's lock. It is taken before a set's pages
// lock: a frame holds it while it acquires fonts, and texture creation
// takes it under the pages lock.
class CRendererLock {
public:
    explicit CRendererLock(IRenderer* renderer) : m_renderer(renderer) {
        if (m_renderer)
            m_renderer->Lock();
    }
    ~CRendererLock() {
        if (m_renderer)
            m_renderer->Unlock();
    }
    CRendererLock(const CRendererLock&) = delete;
    CRendererLock& operator=(const CRendererLock&) = delete;

private:
    IRenderer* m_renderer;
};

} // namespace
} // namespace GfxFontInstanceLocal

bool CGfxFontInstance::CreatePageTextures(const std::shared_ptr<IRenderer>& renderer) {
    CRendererLock rendererLock(renderer.get());
    std::lock_guard<std::mutex> lock(m_pagesLock);
    return MakePageTextures(renderer);
}

// The caller holds the renderer's lock and the pages lock. A ready set loads its texture; any
// other is drawn again from the font file at the size used for the layout.
bool CGfxFontInstance::MakePageTextures(const std::shared_ptr<IRenderer>& renderer) {
    if (m_preRendered) {
        if (!renderer || m_pages.empty())
            return false;
        std::shared_ptr<ITexture> texture;
        renderer->LoadTexture(texture, m_fileName);
        if (!texture)
            return false;
        m_pages[0].texture = texture;
        m_pages[0].width = static_cast<int16_t>(texture->GetWidth());
        m_pages[0].height = static_cast<int16_t>(texture->GetHeight());
        return true;
    }
    if (!renderer)
        return false;
    std::shared_ptr<sLib> lib = OpenSizedFace(m_fileName, m_genSize);
    if (!lib)
        return false;
    FT_Face face = lib->face->face;
    const int32_t flags = GetLoadFlags();

    for (size_t index = 0; index < m_pages.size(); ++index) {
        SGlyphPage& page = m_pages[index];
        const int32_t width = page.width;
        const int32_t height = page.height;
        if (width <= 0 || height <= 0)
            continue;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
        // Coverage is drawn one byte per pixel into the front quarter of the buffer and widened in
        // place afterwards.
        auto* bytes = reinterpret_cast<uint8_t*>(pixels.data());
        // Only this thread changes records (under the pages lock), so it
        // reads them freely; the changes wait for the exclusive hold below,
        // taken once the page's glyphs are rendered.
        std::vector<std::pair<uint32_t, SGlyph>> substituted;
        std::vector<uint32_t> removed;
        for (const auto& [code, glyph] : m_glyphs) {
            if (glyph.page != static_cast<int16_t>(index))
                continue;
            if (glyph.state == SGlyph::kFailed) {
                const uint32_t failed = code; // a structured binding is not captured by every compiler
                const SSubstitute* row = std::find_if(std::begin(kSubstitutes), std::end(kSubstitutes),
                                                      [failed](const SSubstitute& s) { return s.code == failed; });
                auto substitute = row != std::end(kSubstitutes) ? m_glyphs.find(row->substitute) : m_glyphs.end();
                if (substitute != m_glyphs.end()) {
                    // The copy takes over page and texture coordinates too, so an em dash 0x2014
                    // shows the pixels of 0x2D. With no substitute the record goes, and
                    // LookUpGlyph then gives the missing glyph.
                    substituted.emplace_back(code, substitute->second);
                    substituted.back().second.state = SGlyph::kSubstituted;
                } else {
                    removed.push_back(code);
                }
                continue;
            }
            if (FT_Load_Char(face, code, flags) != 0)
                continue;
            CopyBitmap(face->glyph->bitmap, glyph, bytes, width, height);
        }
        if (!substituted.empty() || !removed.empty()) {
            std::unique_lock<std::shared_mutex> writing(m_glyphsLock);
            for (const auto& [code, record] : substituted)
                m_glyphs[code] = record;
            for (uint32_t code : removed) {
                // The direct table lets go of a record before it goes.
                if (code < m_latinGlyphs.size())
                    m_latinGlyphs[code] = nullptr;
                m_glyphs.erase(code);
            }
        }
        // Coverage bytes to white pixels with the coverage as alpha, from
        // the last pixel to the first so that no byte is overwritten unread.
        for (size_t i = pixels.size(); i-- > 0;)
            pixels[i] = (static_cast<uint32_t>(bytes[i]) << 24) | 0x00FFFFFFu;
        renderer->CreateTexture(page.texture, static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                pixels.data(), 0);
    }
    return true;
}

std::shared_ptr<void> CGfxFontInstance::AcquirePages() {
    {
        // When the pages are live this needs only the pages lock and leaves the renderer's alone.
        std::lock_guard<std::mutex> lock(m_pagesLock);
        if (std::shared_ptr<void> live = m_pagesUsage.lock())
            return live;
    }
    const std::shared_ptr<IRenderer> renderer = GfxContext::GetLowLevelRenderer();
    CRendererLock rendererLock(renderer.get());
    std::lock_guard<std::mutex> lock(m_pagesLock);
    // Another thread may have made them while this one waited.
    if (std::shared_ptr<void> live = m_pagesUsage.lock())
        return live;
    MakePageTextures(renderer);
    // The handle must not keep the set alive, so its deleter holds a weak pointer and does nothing
    // once the set has gone.
    std::weak_ptr<CGfxFontInstance> self = weak_from_this();
    CGfxFontInstance* raw = this;
    std::shared_ptr<void> handle(static_cast<void*>(raw), [self](void*) {
        if (std::shared_ptr<CGfxFontInstance> instance = self.lock())
            instance->DropPageTextures(true);
    });
    m_pagesUsage = handle;
    return handle;
}

void CGfxFontInstance::ReleasePageTextures() { DropPageTextures(false); }

void CGfxFontInstance::DropPageTextures(bool unlessInUse) {
    // The textures go after the pages lock: their release takes the
    // renderer's lock, which comes first.
    std::vector<std::shared_ptr<ITexture>> dropped;
    std::lock_guard<std::mutex> lock(m_pagesLock);
    // Between the last handle expiring and its deleter getting the lock, another thread may have
    // made pages and a new handle; those must stay.
    if (unlessInUse && !m_pagesUsage.expired())
        return;
    // The pages keep their sizes, so MakePageTextures can fill them again.
    for (SGlyphPage& page : m_pages)
        dropped.push_back(std::move(page.texture));
}

const SGlyph& CGfxFontInstance::LookUpGlyph(uint32_t code) const {
    // A no-break space is drawn as a plain space.
    if (code == 160)
        code = 32;
    if (code < m_latinGlyphs.size() && m_latinGlyphs[code])
        return *m_latinGlyphs[code];
    auto it = m_glyphs.find(code);
    return it == m_glyphs.end() ? m_missing : it->second;
}

std::shared_ptr<ITexture> CGfxFontInstance::GetPageTexture(int32_t index) const {
    const auto page = static_cast<int16_t>(index);
    // The missing glyph's page equals the page count, so it fails this test and gets the default
    // texture.
    if (page >= 0 && static_cast<size_t>(page) < m_pages.size())
        return m_pages[page].texture;
    return GfxContext::GetDefaultTexture();
}

} // namespace Orvex
