#include "scene/scenarios/HitMap.h"

#include "core/files/ImageData.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace Orvex {

namespace HitMapFile {
namespace {

constexpr uint16_t kBmpMagic = 0x4D42;
constexpr uint32_t kHeaderSize = 62;
constexpr uint32_t kInfoSize = 40;
constexpr uint32_t kPixelsPerMetre = 2835;
// Alpha above this makes a source pixel solid.
constexpr uint8_t kSolidAlpha = 50;
// Cells of empty border around a mask while it is pruned and grown.
constexpr int32_t kMargin = 11;

uint64_t RowBytesOf(uint64_t width) { return (width + 31) / 32 * 4; }

// The word of four bytes, first byte highest: bit 31 is the word's first
// pixel.
uint32_t WordAt(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// --- building from an image -------------------------------------------------------------

// The 5 x 5 square around a cell without its centre and its four corners.
struct SOffset {
    int32_t dx, dy;
};
constexpr SOffset kNeighbours[20] = {
    {-1, -2}, {0, -2},  {1, -2},                   //
    {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, //
    {-2, 0},  {-1, 0},  {1, 0},  {2, 0},           //
    {-2, 1},  {-1, 1},  {0, 1},  {1, 1},  {2, 1},  //
    {-1, 2},  {0, 2},   {1, 2},
};

// The pruning patterns, 3 x 3 cells row by row. Each has its centre and its
// bottom row set: a spur or a corner pixel standing on a solid edge.
constexpr const char* kPrunePatterns[16] = {
    "000010111", "000110111", "100010111", "001010111", "000011111", "101010111", "000111111", "100110111",
    "001011111", "100011111", "001110111", "101011111", "001111111", "100111111", "101110111", "101111111",
};

using Window = std::array<uint8_t, 9>;

// A quarter turn counter-clockwise: the new top row is the old right
// column read top to bottom.
Window TurnLeft(const Window& w) {
    Window turned{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            turned[r * 3 + c] = w[c * 3 + (2 - r)];
    return turned;
}

int32_t WindowCode(const Window& w) {
    int32_t code = 0;
    for (uint8_t cell : w)
        code = (code << 1) | (cell ? 1 : 0);
    return code;
}

// Which of the 512 windows match one of the patterns in one of its four
// orientations. A pass tests every orientation against the same snapshot,
// so one table of all of them answers the same.
const std::array<bool, 512>& PruneTable() {
    static const std::array<bool, 512> table = [] {
        std::array<bool, 512> matches{};
        for (const char* text : kPrunePatterns) {
            Window w{};
            for (int i = 0; i < 9; ++i)
                w[i] = text[i] == '1' ? 1 : 0;
            for (int turn = 0; turn < 4; ++turn) {
                matches[WindowCode(w)] = true;
                w = TurnLeft(w);
            }
        }
        return matches;
    }();
    return table;
}

class Grid {
public:
    Grid(int32_t width, int32_t height)
        : m_width(width), m_height(height), m_cells(size_t(width) * size_t(height), 0) {}

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    uint8_t& At(int32_t x, int32_t y) { return m_cells[size_t(y) * size_t(m_width) + size_t(x)]; }
    uint8_t At(int32_t x, int32_t y) const { return m_cells[size_t(y) * size_t(m_width) + size_t(x)]; }
    std::vector<uint8_t>& Cells() { return m_cells; }

    int32_t WindowCodeAt(int32_t x, int32_t y) const {
        int32_t code = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx)
                code = (code << 1) | At(x + dx, y + dy);
        return code;
    }

    bool AnyNeighbourIs(int32_t x, int32_t y, uint8_t value) const {
        for (const SOffset& o : kNeighbours)
            if (At(x + o.dx, y + o.dy) == value)
                return true;
        return false;
    }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint8_t> m_cells;
};

// Clears every set cell whose window (on the grid as it was before the
// pass) matches a pruning pattern, pass after pass until a pass clears
// nothing. Only cells next to a cleared cell can change in the next pass,
// so later passes look at those alone.
void Prune(Grid& grid) {
    const std::array<bool, 512>& table = PruneTable();
    std::vector<uint8_t> queued(grid.Cells().size(), 0);
    std::vector<std::pair<int32_t, int32_t>> candidates;
    for (int32_t y = 1; y + 1 < grid.Height(); ++y)
        for (int32_t x = 1; x + 1 < grid.Width(); ++x)
            if (grid.At(x, y))
                candidates.emplace_back(x, y);
    std::vector<std::pair<int32_t, int32_t>> cleared;
    while (!candidates.empty()) {
        cleared.clear();
        for (const auto& [x, y] : candidates)
            if (grid.At(x, y) && table[grid.WindowCodeAt(x, y)])
                cleared.emplace_back(x, y);
        for (const auto& [x, y] : cleared)
            grid.At(x, y) = 0;
        candidates.clear();
        for (const auto& [cx, cy] : cleared) {
            for (int32_t y = std::max(cy - 1, 1); y <= std::min(cy + 1, grid.Height() - 2); ++y) {
                for (int32_t x = std::max(cx - 1, 1); x <= std::min(cx + 1, grid.Width() - 2); ++x) {
                    uint8_t& mark = queued[size_t(y) * size_t(grid.Width()) + size_t(x)];
                    if (!mark && grid.At(x, y)) {
                        mark = 1;
                        candidates.emplace_back(x, y);
                    }
                }
            }
        }
        for (const auto& [x, y] : candidates)
            queued[size_t(y) * size_t(grid.Width()) + size_t(x)] = 0;
    }
}

// One step turns every cell equal to from into to when one of its 20
// neighbours equalled to before the step; cells closer than 2 to the
// border stay. Dilation is (0 -> 1), erosion (1 -> 0).
void Morph(Grid& grid, int32_t times, uint8_t from, uint8_t to) {
    for (int32_t t = 0; t < times; ++t) {
        const Grid before = grid;
        for (int32_t y = 2; y + 2 < grid.Height(); ++y)
            for (int32_t x = 2; x + 2 < grid.Width(); ++x)
                if (before.At(x, y) == from && before.AnyNeighbourIs(x, y, to))
                    grid.At(x, y) = to;
    }
}

} // namespace
} // namespace HitMapFile

using namespace HitMapFile;

// ---------------------------------------------------------------------------
// CHitmapImage
// ---------------------------------------------------------------------------

CHitmapImage::CHitmapImage(IStreamReader& stream) {
    m_valid = ReadBmp(stream);
    if (m_valid)
        BuildRowCounts();
    else
        m_bits.clear();
}

CHitmapImage::CHitmapImage(const SImageData& image, int32_t step) {
    m_valid = Build(image, step);
    if (m_valid)
        BuildRowCounts();
}

CHitmapImage::~CHitmapImage() = default;

bool CHitmapImage::ReadBmp(IStreamReader& stream) {
    m_header = std::make_shared<SImageHeader>();
    const std::string& name = stream.GetName();

    int16_t magic = 0, reserved1 = 0, reserved2 = 0;
    uint32_t fileSize = 0, dataOffset = 0, infoSize = 0;
    if (stream.ReadShort(magic) != 2 || stream.ReadUnsigned(fileSize) != 4 || stream.ReadShort(reserved1) != 2 ||
        stream.ReadShort(reserved2) != 2 || stream.ReadUnsigned(dataOffset) != 4 ||
        stream.ReadUnsigned(infoSize) != 4) {
        LogWarning("Hit map %s: the file header is cut short", name.c_str());
        return false;
    }
    if (uint16_t(magic) != kBmpMagic || infoSize < kInfoSize || infoSize == 64) {
        LogWarning("Hit map %s: not a bitmap file", name.c_str());
        return false;
    }

    int32_t width = 0, height = 0;
    int16_t planes = 0, bitsPerPixel = 0;
    uint32_t compression = 0, imageSize = 0, xResolution = 0, yResolution = 0, coloursUsed = 0, coloursImportant = 0;
    if (stream.ReadInt(width) != 4 || stream.ReadInt(height) != 4 || stream.ReadShort(planes) != 2 ||
        stream.ReadShort(bitsPerPixel) != 2 || stream.ReadUnsigned(compression) != 4 ||
        stream.ReadUnsigned(imageSize) != 4 || stream.ReadUnsigned(xResolution) != 4 ||
        stream.ReadUnsigned(yResolution) != 4 || stream.ReadUnsigned(coloursUsed) != 4 ||
        stream.ReadUnsigned(coloursImportant) != 4) {
        LogWarning("Hit map %s: the bitmap header is cut short", name.c_str());
        return false;
    }
    if (compression != 0 || planes != 1 || bitsPerPixel != 1) {
        LogWarning("Hit map %s: only uncompressed 1-bit bitmaps are masks", name.c_str());
        return false;
    }

    // The set bits stand for the brighter palette colour.
    bool invert = false;
    if (dataOffset == kHeaderSize) {
        uint8_t palette[8] = {};
        if (stream.Read(palette, 8) != 8) {
            LogWarning("Hit map %s: the palette is cut short", name.c_str());
            return false;
        }
        const int32_t mean0 = (palette[0] + palette[1] + palette[2]) / 3;
        const int32_t mean1 = (palette[4] + palette[5] + palette[6]) / 3;
        invert = mean0 > mean1;
    }

    // The size the file claims must fit the bytes it holds before anything
    // is allocated.
    if (width <= 0 || height == 0 || height == std::numeric_limits<int32_t>::min()) {
        LogWarning("Hit map %s: a mask of %d x %d pixels holds nothing", name.c_str(), width, height);
        return false;
    }
    const bool bottomUp = height > 0;
    const uint64_t rows = uint64_t(bottomUp ? height : -height);
    const uint64_t rowBytes = RowBytesOf(uint64_t(width));
    const uint64_t dataEnd = uint64_t(dataOffset) + rowBytes * rows;
    if (uint64_t(width) * rows > SImageData::kMaxPixels || dataEnd > stream.GetSize() ||
        dataEnd > uint64_t(std::numeric_limits<int32_t>::max())) {
        LogWarning("Hit map %s: %d x %llu pixels do not fit the file", name.c_str(), width,
                   static_cast<unsigned long long>(rows));
        return false;
    }

    // Every row keeps only its width's bits: the padding is cleared.
    std::vector<uint8_t> rowMask(size_t(rowBytes), 0xFF);
    if (width % 32 != 0) {
        const uint32_t word = ~(0xFFFFFFFFu >> (width % 32));
        uint8_t* last = rowMask.data() + rowBytes - 4;
        last[0] = uint8_t(word >> 24);
        last[1] = uint8_t(word >> 16);
        last[2] = uint8_t(word >> 8);
        last[3] = uint8_t(word);
    }

    m_header->width = width;
    m_header->height = int32_t(rows);
    m_bits.assign(size_t(rowBytes * rows), 0);
    for (uint64_t i = 0; i < rows; ++i) {
        const uint64_t stored = bottomUp ? rows - 1 - i : i;
        uint8_t* row = m_bits.data() + i * rowBytes;
        if (!stream.Seek(int32_t(dataOffset + rowBytes * stored)) ||
            stream.Read(row, uint32_t(rowBytes)) != int32_t(rowBytes)) {
            LogWarning("Hit map %s: the rows are cut short", name.c_str());
            return false;
        }
        for (uint64_t b = 0; b < rowBytes; ++b)
            row[b] = uint8_t((invert ? ~row[b] : row[b]) & rowMask[b]);
    }
    return true;
}

// Mask pixel (i, j) is set when the most opaque source pixel of its block
// has alpha above 50. The mask then gets a margin of 11 empty cells and is
// worked on in two copies: A loses its spurs and corner pixels (Prune) and
// grows by 4 / step; B grows by 10 / step and shrinks back by 10 / step - 2.
// Their union, without the margin, is the mask.
bool CHitmapImage::Build(const SImageData& image, int32_t step) {
    m_header = std::make_shared<SImageHeader>();
    if (step < 1 || image.width < 0 || image.height < 0) {
        LogWarning("Hit map: cannot build a mask of %d x %d pixels with step %d", image.width, image.height, step);
        return false;
    }
    const uint64_t sourcePixels = uint64_t(image.width) * uint64_t(image.height);
    const uint64_t bytesPerPixel = sourcePixels ? image.dataSize / sourcePixels : 0;
    if (bytesPerPixel < 4 || image.pixels.size() < sourcePixels * bytesPerPixel) {
        LogWarning("Hit map: the image has no alpha to build a mask from");
        return false;
    }

    const int32_t w = image.width / step;
    const int32_t h = image.height / step;
    Grid a(w + 2 * kMargin, h + 2 * kMargin);
    for (int32_t j = 0; j < h; ++j) {
        for (int32_t i = 0; i < w; ++i) {
            uint8_t alpha = 0;
            for (int32_t dy = 0; dy < step; ++dy) {
                const uint8_t* source =
                    image.pixels.data() +
                    (size_t(j * step + dy) * size_t(image.width) + size_t(i * step)) * bytesPerPixel;
                for (int32_t dx = 0; dx < step; ++dx)
                    alpha = std::max(alpha, source[size_t(dx) * bytesPerPixel]);
            }
            a.At(kMargin + i, kMargin + j) = alpha > kSolidAlpha ? 1 : 0;
        }
    }
    Grid b = a;

    Prune(a);
    Morph(a, 4 / step, 0, 1);
    Morph(b, 10 / step, 0, 1);
    Morph(b, 10 / step - 2, 1, 0);

    const uint32_t rowBytes = uint32_t(RowBytesOf(uint64_t(w)));
    m_bits.assign(size_t(rowBytes) * size_t(h), 0);
    for (int32_t j = 0; j < h; ++j)
        for (int32_t i = 0; i < w; ++i)
            if (a.At(kMargin + i, kMargin + j) | b.At(kMargin + i, kMargin + j))
                m_bits[size_t(j) * rowBytes + size_t(i / 8)] |= uint8_t(0x80u >> (i % 8));

    m_header->width = w;
    m_header->height = h;
    m_header->dataSize = uint32_t(m_bits.size());
    m_header->depth = 1;
    m_header->format = "BMP";
    m_header->levels = 0;
    return true;
}

void CHitmapImage::BuildRowCounts() {
    const uint32_t rowBytes = GetRowBytes();
    const int32_t height = GetHeight();
    m_rowCounts.assign(size_t(height), 0);
    uint32_t running = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = m_bits.data() + size_t(y) * rowBytes;
        for (uint32_t word = 0; word < rowBytes; word += 4)
            running += uint32_t(std::popcount(WordAt(row + word)));
        m_rowCounts[size_t(y)] = running;
    }
}

int32_t CHitmapImage::GetWidth() const { return m_valid ? m_header->width : 0; }

int32_t CHitmapImage::GetHeight() const { return m_valid ? m_header->height : 0; }

uint32_t CHitmapImage::GetRowBytes() const { return uint32_t(RowBytesOf(uint64_t(GetWidth()))); }

bool CHitmapImage::HitTest(float u, float v) const {
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    // Truncation toward zero, so a hair left of 0 still tests column 0;
    // anything further out (or not a number) misses.
    const float fx = float(width) * u;
    const float fy = float(height) * v;
    if (!(fx > -1.0f) || !(fy > -1.0f))
        return false;
    const int32_t x = fx >= float(width) ? width - 1 : std::min(int32_t(fx), width - 1);
    const int32_t y = fy >= float(height) ? height - 1 : std::min(int32_t(fy), height - 1);
    const uint8_t byte = m_bits[size_t(y) * GetRowBytes() + size_t(x / 8)];
    return (byte >> (7 - x % 8)) & 1;
}

int32_t CHitmapImage::GetSetPixelCount() const {
    if (!m_valid || m_rowCounts.empty())
        return 0;
    return int32_t(m_rowCounts.back());
}

bool CHitmapImage::GetSetPixel(int32_t n, int32_t& column, int32_t& row) const {
    if (!m_valid || n < 0)
        return false;
    uint32_t left = uint32_t(n);
    const auto found = std::upper_bound(m_rowCounts.begin(), m_rowCounts.end(), left);
    if (found == m_rowCounts.end())
        return false;
    const size_t y = size_t(found - m_rowCounts.begin());
    if (y > 0)
        left -= m_rowCounts[y - 1];
    const uint32_t rowBytes = GetRowBytes();
    const uint8_t* bytes = m_bits.data() + y * rowBytes;
    for (uint32_t word = 0; word < rowBytes; word += 4) {
        uint32_t bits = WordAt(bytes + word);
        const uint32_t count = uint32_t(std::popcount(bits));
        if (left >= count) {
            left -= count;
            continue;
        }
        // Counted from the word's last pixel (its lowest bit) towards its
        // first.
        for (; left > 0; --left)
            bits &= bits - 1;
        const int32_t position = 31 - std::countr_zero(bits);
        column = int32_t(word / 4) * 32 + position;
        row = int32_t(y);
        return true;
    }
    return false;
}

bool CHitmapImage::WriteBmp(IStreamWriter& writer) const {
    if (!m_valid)
        return false;
    const uint32_t dataSize = uint32_t(m_bits.size());
    int64_t written = 0;
    written += writer.WriteShort(int16_t(kBmpMagic));
    written += writer.WriteUnsigned(kHeaderSize + dataSize);
    written += writer.WriteShort(0);
    written += writer.WriteShort(0);
    written += writer.WriteUnsigned(kHeaderSize);
    written += writer.WriteUnsigned(kInfoSize);
    written += writer.WriteInt(GetWidth());
    written += writer.WriteInt(-GetHeight());
    written += writer.WriteShort(1);
    written += writer.WriteShort(1);
    written += writer.WriteUnsigned(0);
    written += writer.WriteUnsigned(dataSize);
    written += writer.WriteUnsigned(kPixelsPerMetre);
    written += writer.WriteUnsigned(kPixelsPerMetre);
    written += writer.WriteUnsigned(0);
    written += writer.WriteUnsigned(0);
    written += writer.WriteUnsigned(0xFF000000u);
    written += writer.WriteUnsigned(0xFFFFFFFFu);
    if (dataSize)
        written += writer.Write(m_bits.data(), dataSize);
    return written == int64_t(kHeaderSize) + dataSize;
}

std::shared_ptr<IHitMapMask> BuildHitMapMask(const SImageData& image, int32_t step) {
    auto mask = std::make_shared<CHitmapImage>(image, step);
    if (!mask->IsValid())
        return nullptr;
    return mask;
}

// ---------------------------------------------------------------------------
// CHitMap
// ---------------------------------------------------------------------------

CHitMap::CHitMap(IStreamReader& stream) : m_image(std::make_shared<CHitmapImage>(stream)) {}

CHitMap::CHitMap(std::shared_ptr<CHitmapImage> image) : m_image(std::move(image)) {}

bool CHitMap::HitTest(float u, float v) const { return IsValid() && m_image->HitTest(u, v); }

int32_t CHitMap::GetWidth() const { return IsValid() ? m_image->GetWidth() : 0; }

int32_t CHitMap::GetHeight() const { return IsValid() ? m_image->GetHeight() : 0; }

int32_t CHitMap::GetSetPixelCount() const { return IsValid() ? m_image->GetSetPixelCount() : 0; }

bool CHitMap::GetSetPixel(int32_t n, int32_t& column, int32_t& row) const {
    return IsValid() && m_image->GetSetPixel(n, column, row);
}

} // namespace Orvex
