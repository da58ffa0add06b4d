/*
 * Decodes a PNG held in memory into four bytes per pixel: red, green, blue, alpha. DecodePNG
 * drives the work: ReadPNGHeader fills the image description, a chunk walk collects palette,
 * transparency and compressed data, and CInflater unpacks that data into a buffer it owns. The
 * lines in that buffer are then unfiltered in place and converted by ConvertRow, pass by pass for
 * interlaced images. The order matters, because a line's filter may refer to the finished line
 * before it. Failures travel up as status codes, and the caller's pixels are filled only after the
 * last line has succeeded.
 */
#include "core/files/PngDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Orvex {

namespace PngDecoderCpp {
namespace {

uint32_t ReadBE32(const uint8_t* p) {
    // Each byte is widened before its shift: left as a signed int, a byte of 128 or more shifted
    // by 24 would run into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t ReadBE16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

uint64_t LoadLE64(const uint8_t* p) {
    uint64_t v;
    // memcpy copes with any alignment. Eight bytes must be readable at p, which Refill checks
    // before it calls.
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}

bool IsType(const uint8_t* p, const char* type) { return std::memcmp(p, type, 4) == 0; }

// ---------------------------------------------------------------------------
// Huffman codes

constexpr uint32_t kFastBits = 10;
constexpr uint32_t kFastSize = 1u << kFastBits;
constexpr uint32_t kMaxSymbols = 288;

// Deflate sends a Huffman code with its first bit lowest, while canonical codes are counted with
// the first bit highest. This turns one into the other: code 110 of length 3 becomes 011. Bits of
// code above length are ignored.
uint32_t ReverseBits(uint32_t code, uint32_t length) {
    uint32_t r = 0;
    for (uint32_t i = 0; i < length; ++i) {
        r = (r << 1) | (code & 1);
        code >>= 1;
    }
    return r;
}

// A canonical code of at most 15 bits. Codes of up to kFastBits bits are
// found with one look-up of the next input bits; longer ones by comparing
// the bit-reversed input against the end of each length's code range.
struct HuffmanTable {
    // (code length << 9) | symbol; 0 when the code is longer than kFastBits
    // bits or no code starts with these bits.
    uint16_t fast[kFastSize];
    // First code beyond the codes of each length, left-aligned to 16 bits.
    uint32_t maxCode[17];
    uint32_t firstCode[16];
    uint32_t firstIndex[16];
    uint16_t symbols[kMaxSymbols];

    // False when the lengths over-fill the code tree. Lengths are 0..15.
    bool Build(const uint8_t* lengths, uint32_t count) {
        uint32_t counts[16] = {};
        for (uint32_t i = 0; i < count; ++i)
            ++counts[lengths[i]];
        // Symbols of length 0 are absent from the code and must not use up any of it.
        counts[0] = 0;
        // left is the number of codes still free at each length: it doubles with each added bit
        // and loses those used. Three codes of length 1 give 2 - 3 = -1 and are refused. A
        // remainder above zero is accepted, and Decode answers -1 for bits that no symbol owns; a
        // table without any symbol thus builds, but decodes nothing.
        int32_t left = 1;
        for (uint32_t len = 1; len < 16; ++len) {
            left = (left << 1) - int32_t(counts[len]);
            if (left < 0)
                return false;
        }

        std::memset(fast, 0, sizeof(fast));
        uint32_t nextCode[16] = {};
        uint32_t nextIndex[16] = {};
        uint32_t code = 0;
        uint32_t index = 0;
        // Codes of one length are consecutive numbers, given out in symbol order. Lengths {2, 1,
        // 3, 3} give symbol 1 the code 0, symbol 0 the code 10, and symbols 2 and 3 the codes 110
        // and 111. firstCode for lengths 1 to 3 is then 0, 2, 6 and maxCode is 0x8000, 0xC000,
        // 0x10000.
        for (uint32_t len = 1; len < 16; ++len) {
            firstCode[len] = code;
            firstIndex[len] = index;
            nextCode[len] = code;
            nextIndex[len] = index;
            code += counts[len];
            index += counts[len];
            maxCode[len] = code << (16 - len);
            code <<= 1;
        }
        maxCode[16] = 0x10000;

        for (uint32_t sym = 0; sym < count; ++sym) {
            uint32_t len = lengths[sym];
            if (len == 0)
                continue;
            uint32_t c = nextCode[len]++;
            // symbols is sorted by code, so a code's distance from firstCode of its length, added
            // to firstIndex, finds its symbol.
            symbols[nextIndex[len]++] = uint16_t(sym);
            if (len <= kFastBits) {
                // Symbol 65 with length 8 is stored as 8 * 512 + 65 = 4161. The length is at least
                // 1, so a real entry is never 0 and 0 can mean "not here".
                uint16_t entry = uint16_t((len << 9) | sym);
                // The input bits above a short code may be anything, so the entry is repeated for
                // each of their values. Code 10 of length 2 reverses to 01 and fills the slots 1,
                // 5, 9 and so on, 256 in all.
                for (uint32_t j = ReverseBits(c, len); j < kFastSize; j += 1u << len)
                    fast[j] = entry;
            }
        }
        return true;
    }
};

// A match length is a base plus the value of some extra bits, indexed by symbol - 257. Symbol 265
// has index 8, base 11 and one extra bit, so it means 11 or 12. Distances work the same way from
// their own symbol.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Position in the stream to symbol of the code-length code. The stream may stop early, and the
// lengths not sent stay 0.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct FixedTables {
    HuffmanTable literals;
    HuffmanTable distances;

    FixedTables() {
        uint8_t lengths[kMaxSymbols];
        for (uint32_t i = 0; i < 144; ++i)
            lengths[i] = 8;
        for (uint32_t i = 144; i < 256; ++i)
            lengths[i] = 9;
        for (uint32_t i = 256; i < 280; ++i)
            lengths[i] = 7;
        for (uint32_t i = 280; i < 288; ++i)
            lengths[i] = 8;
        literals.Build(lengths, 288);
        // Distance codes 30 and 31 take part in the code but are refused
        // when they occur.
        for (uint32_t i = 0; i < 32; ++i)
            lengths[i] = 5;
        distances.Build(lengths, 32);
    }
};

const FixedTables& GetFixedTables() {
    // Built on first use and shared by all inflaters. C++ initialises a local static once even
    // when several threads arrive together, and the tables are const from then on.
    static const FixedTables tables;
    return tables;
}

// ---------------------------------------------------------------------------
// Deflate

// Bytes the output keeps free behind the write position, so that match
// copies may move whole 8-byte words.
constexpr size_t kOutputSlack = 16;

// Unpacks one deflate stream. Bits wait in m_bits, lowest first; Refill tops them up and Take,
// Drop and Decode use them without checking how many are left, so each caller must refill often
// enough. The output buffer belongs to the object and lives as long as it does.
class CInflater {
public:
    // The input is not copied and must stay valid until Run returns.
    CInflater(const uint8_t* input, size_t length) : m_in(input), m_length(length) {}

    // Decompresses the deflate blocks from the start of the input. The
    // output starts with room for `initial` bytes and may grow up to `limit`.
    int32_t Run(size_t initial, size_t limit) {
        m_limit = limit;
        // The slack comes on top of the usable room, so m_capacity - kOutputSlack is where the
        // data must end.
        m_capacity = std::min(initial, limit) + kOutputSlack;
        m_out = std::make_unique_for_overwrite<uint8_t[]>(m_capacity);
        m_size = 0;

        for (;;) {
            if (!Refill())
                return PNG_ERR_INPUT_END;
            uint32_t final = uint32_t(m_bits & 1);
            uint32_t type = uint32_t(m_bits >> 1) & 3;
            Drop(3);
            int32_t status = PNG_OK;
            switch (type) {
            case 0:
                status = StoredBlock();
                break;
            case 1: {
                const FixedTables& fixed = GetFixedTables();
                status = HuffmanBlock(fixed.literals, fixed.distances);
                break;
            }
            case 2:
                status = DynamicBlock();
                break;
            default:
                status = PNG_ERR_BLOCK_TYPE;
                break;
            }
            if (status != PNG_OK)
                return status;
            // A block can end on bits that were only padding. Refill would notice at the next
            // block, but after the final one there is none, so the test stands here before success
            // is reported.
            if (Overran())
                return PNG_ERR_INPUT_END;
            if (final)
                return PNG_OK;
        }
    }

    uint8_t* Output() { return m_out.get(); }
    size_t OutputSize() const { return m_size; }

private:
    void Drop(uint32_t n) {
        m_bits >>= n;
        m_count -= n;
    }

    uint32_t Take(uint32_t n) {
        // With n = 0 the mask is 0 and nothing is dropped, which suits the symbols that have no
        // extra bits.
        uint32_t v = uint32_t(m_bits & ((uint64_t(1) << n) - 1));
        Drop(n);
        return v;
    }

    // True when more bits were taken than the input holds (zero bits were
    // fed past its end).
    bool Overran() const { return m_pad * 8 > m_count; }

    // Brings the bit buffer to at least 56 bits; past the end of the input
    // zero bytes are fed. False once bits beyond the input were used.
    bool Refill() {
        if (m_length - m_pos >= 8) {
            // Reads 8 bytes but counts only the whole ones that fit. With 13 bits held, (63 - 13)
            // >> 3 = 6 bytes are added and 13 | 56 = 61 is the new count. Bits of a seventh byte
            // already sit above the count; the next refill ORs the same bits over them, so they do
            // no harm.
            m_bits |= LoadLE64(m_in + m_pos) << m_count;
            m_pos += (63 - m_count) >> 3;
            m_count |= 56;
            return true;
        }
        return RefillSlow();
    }

    bool RefillSlow() {
        // Tested before feeding more zeros: padding that is still untouched is no error, since a
        // valid stream may end with bits left over in the buffer.
        if (Overran())
            return false;
        // Byte by byte for the last stretch of input. A byte is added while at least 8 bits are
        // free, so the buffer ends with 57 to 64 bits.
        while (m_count <= 56) {
            uint64_t byte = 0;
            if (m_pos < m_length)
                byte = m_in[m_pos++];
            else
                ++m_pad;
            m_bits |= byte << m_count;
            m_count += 8;
        }
        return true;
    }

    // The next symbol of the code, or -1 when the bits reach none. Needs at
    // least 15 bits in the buffer.
    int32_t Decode(const HuffmanTable& table) {
        uint32_t entry = table.fast[m_bits & (kFastSize - 1)];
        if (entry != 0) {
            Drop(entry >> 9);
            return int32_t(entry & 511);
        }
        // Longer codes are compared as numbers, which needs the first bit highest. Left-aligned to
        // 16 bits, the input can be held against maxCode of each length in turn, and the first end
        // it lies below gives the length. The search starts at 11 because the fast table covers up
        // to 10.
        uint32_t k = ReverseBits(uint32_t(m_bits & 0xFFFF), 16);
        uint32_t len = kFastBits + 1;
        while (len < 16 && k >= table.maxCode[len])
            ++len;
        if (len >= 16)
            return -1;
        // The top len bits of k are the code itself. Its offset from the first code of that length
        // is also its offset in symbols.
        uint32_t index = table.firstIndex[len] + (k >> (16 - len)) - table.firstCode[len];
        Drop(len);
        return table.symbols[index];
    }

    // Makes room for `extra` more bytes; false when the output would pass
    // its limit.
    bool Grow(size_t extra) {
        size_t needed = m_size + extra;
        if (needed > m_limit)
            return false;
        // Doubling keeps the number of copies low when the output grows in small steps. The cap at
        // m_limit still leaves room for needed, which was checked against it above.
        size_t capacity = std::min(std::max(needed * 2, m_capacity), m_limit) + kOutputSlack;
        auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
        std::memcpy(bigger.get(), m_out.get(), m_size);
        // The old buffer is freed here, so pointers into it held by a caller are dead;
        // HuffmanBlock reloads its own after each call. Only the first m_size bytes are carried
        // over, so m_size must be up to date before the call.
        m_out = std::move(bigger);
        m_capacity = capacity;
        return true;
    }

    int32_t StoredBlock() {
        // Stored data start on a byte boundary, so the rest of the current byte is skipped.
        Drop(m_count & 7);
        uint32_t buffered = m_count / 8;
        if (buffered < m_pad)
            return PNG_ERR_INPUT_END;
        // Refill has read ahead, and the whole bytes still buffered are handed back, less the
        // padding that never came from the input. At the start of a stream Refill takes 7 bytes;
        // after the 3 header bits and 5 skipped bits 6 remain, so pos is 7 - 6 = 1, just behind
        // the header byte.
        size_t pos = m_pos - (buffered - m_pad);
        // The buffer must be emptied completely, because leftover bits would be ORed into the
        // bytes read after the stored data.
        m_bits = 0;
        m_count = 0;
        m_pad = 0;
        if (m_length - pos < 4)
            return PNG_ERR_INPUT_END;
        uint32_t len = uint32_t(m_in[pos]) | (uint32_t(m_in[pos + 1]) << 8);
        uint32_t complement = uint32_t(m_in[pos + 2]) | (uint32_t(m_in[pos + 3]) << 8);
        // Two 16-bit numbers add up to 65535 exactly when each is the bitwise complement of the
        // other.
        if (len + complement != 65535)
            return PNG_ERR_STORED_BLOCK;
        pos += 4;
        if (m_length - pos < len)
            return PNG_ERR_INPUT_END;
        if (m_size + len + kOutputSlack > m_capacity && !Grow(len))
            return PNG_ERR_TOO_MUCH_DATA;
        std::memcpy(m_out.get() + m_size, m_in + pos, len);
        m_size += len;
        m_pos = pos + len;
        return PNG_OK;
    }

    int32_t DynamicBlock() {
        if (!Refill())
            return PNG_ERR_INPUT_END;
        // The ranges are 257 to 288, 1 to 32 and 4 to 19, so the counts fit the arrays and tables
        // they are used with.
        uint32_t literalCount = Take(5) + 257;
        uint32_t distanceCount = Take(5) + 1;
        uint32_t codeLengthCount = Take(4) + 4;

        uint8_t codeLengthLengths[19] = {};
        for (uint32_t i = 0; i < codeLengthCount; ++i) {
            if (!Refill())
                return PNG_ERR_INPUT_END;
            codeLengthLengths[kCodeLengthOrder[i]] = uint8_t(Take(3));
        }
        HuffmanTable* codeLengths = &m_tables[0];
        if (!codeLengths->Build(codeLengthLengths, 19))
            return PNG_ERR_HUFFMAN_CODE;

        // Literal and distance lengths arrive as one run and are split only afterwards, so a
        // repeat may cross from the first group into the second. The size of 320 is the largest
        // total, 288 + 32.
        uint8_t lengths[kMaxSymbols + 32] = {};
        uint32_t total = literalCount + distanceCount;
        uint32_t n = 0;
        while (n < total) {
            if (!Refill())
                return PNG_ERR_INPUT_END;
            int32_t sym = Decode(*codeLengths);
            if (sym < 0)
                return PNG_ERR_HUFFMAN_CODE;
            if (sym < 16) {
                lengths[n++] = uint8_t(sym);
                continue;
            }
            uint32_t repeat = 0;
            uint8_t value = 0;
            if (sym == 16) {
                if (n == 0)
                    return PNG_ERR_HUFFMAN_HEADER;
                // Symbol 16 repeats the previous length, so it cannot come first. Symbols 17 and
                // 18 leave value at 0 and write runs of 3 to 10 and 11 to 138 absent symbols.
                value = lengths[n - 1];
                repeat = 3 + Take(2);
            } else if (sym == 17) {
                repeat = 3 + Take(3);
            } else if (sym == 18) {
                repeat = 11 + Take(7);
            } else {
                return PNG_ERR_HUFFMAN_HEADER;
            }
            // Keeps the run within the announced total, and with it within lengths.
            if (repeat > total - n)
                return PNG_ERR_HUFFMAN_HEADER;
            std::memset(lengths + n, value, repeat);
            n += repeat;
        }
        // Symbol 256 ends a block. Without a code for it the block could not finish properly.
        if (lengths[256] == 0)
            return PNG_ERR_HUFFMAN_HEADER;

        HuffmanTable& literals = m_tables[1];
        HuffmanTable& distances = m_tables[2];
        // m_tables[0] is done with by now, and the three tables are separate, so building these
        // two disturbs nothing.
        if (!literals.Build(lengths, literalCount) || !distances.Build(lengths + literalCount, distanceCount))
            return PNG_ERR_HUFFMAN_CODE;
        return HuffmanBlock(literals, distances);
    }

    int32_t HuffmanBlock(const HuffmanTable& literals, const HuffmanTable& distances) {
        // The write position and bounds are kept in locals while the loop runs. Each return, and
        // each call of Grow, must first put size back into m_size, and after Grow both out and end
        // have to be fetched anew.
        uint8_t* out = m_out.get();
        size_t size = m_size;
        size_t end = m_capacity - kOutputSlack;
        for (;;) {
            if (!Refill()) {
                m_size = size;
                return PNG_ERR_INPUT_END;
            }
            int32_t sym = Decode(literals);
            if (sym < 256) {
                if (sym < 0) {
                    m_size = size;
                    return PNG_ERR_HUFFMAN_CODE;
                }
                if (size >= end) {
                    m_size = size;
                    if (!Grow(1))
                        return PNG_ERR_TOO_MUCH_DATA;
                    out = m_out.get();
                    end = m_capacity - kOutputSlack;
                }
                out[size++] = uint8_t(sym);
                // A second literal while the buffer holds enough bits.
                uint32_t entry = literals.fast[m_bits & (kFastSize - 1)];
                // Only a short literal is taken here; a match, the end of the block or a long code
                // is left in the buffer for the next round. The first symbol used at most 15 of 56
                // bits, so the 10 looked at are there. A full buffer also goes round again, where
                // Grow is called.
                if (entry != 0 && (entry & 511) < 256 && size < end) {
                    Drop(entry >> 9);
                    out[size++] = uint8_t(entry & 511);
                }
                continue;
            }
            if (sym == 256) {
                m_size = size;
                return PNG_OK;
            }
            if (sym >= 286)
                continue;
            sym -= 257;
            // One refill covers a whole match: at most 15 bits for the length symbol, 5 extra, 15
            // for the distance symbol and 13 extra make 48 of the 56.
            uint32_t length = kLengthBase[sym] + Take(kLengthExtra[sym]);
            int32_t dsym = Decode(distances);
            if (dsym < 0) {
                m_size = size;
                return PNG_ERR_HUFFMAN_CODE;
            }
            if (dsym > 29) {
                m_size = size;
                return PNG_ERR_DISTANCE;
            }
            uint32_t distance = kDistanceBase[dsym] + Take(kDistanceExtra[dsym]);
            // A match may reach back no further than the bytes written so far, or it would read in
            // front of the buffer.
            if (distance > size) {
                m_size = size;
                return PNG_ERR_DISTANCE;
            }
            if (size + length > end) {
                m_size = size;
                if (!Grow(length))
                    return PNG_ERR_TOO_MUCH_DATA;
                out = m_out.get();
                end = m_capacity - kOutputSlack;
            }
            uint8_t* dst = out + size;
            const uint8_t* src = dst - distance;
            // At distance 8 or more the source word is complete before it is read, so words can be
            // copied. A length of 11 writes 16 bytes; the 5 surplus ones fall into the slack or
            // are overwritten by later output.
            if (distance >= 8) {
                uint8_t* stop = dst + length;
                do {
                    std::memcpy(dst, src, 8);
                    dst += 8;
                    src += 8;
                } while (dst < stop);
            } else if (distance == 1) {
                // Distance 1 repeats the last byte.
                std::memset(dst, *src, length);
            } else {
                // For distances 2 to 7 source and target overlap, and bytes just written are read
                // again to repeat the pattern. The copy must go forward byte by byte; memcpy or
                // memmove would not repeat it.
                for (uint32_t i = 0; i < length; ++i)
                    dst[i] = src[i];
            }
            size += length;
        }
    }

    const uint8_t* m_in;
    size_t m_length;
    size_t m_pos = 0;
    // Unused bits, the next one lowest. Only the lower m_count bits count as available.
    uint64_t m_bits = 0;
    uint32_t m_count = 0;
    // Zero bytes fed past the end of the input.
    uint32_t m_pad = 0;

    // Code-length code, literal/length code and distance code of the
    // current dynamic block.
    HuffmanTable m_tables[3];

    std::unique_ptr<uint8_t[]> m_out;
    size_t m_size = 0;
    size_t m_capacity = 0;
    size_t m_limit = 0;
};

// ---------------------------------------------------------------------------
// Scanlines

// The predictor picks, of left (a), above (b) and upper left (c), the one
// nearest to a + b - c, ties going to a, then b. Written with selects only,
// so the compiler keeps it free of branches.
inline uint8_t Paeth(int32_t a, int32_t b, int32_t c) {
    // With p = a + b - c, the distances of p to a, b and c reduce to |b - c|, |a - c| and the
    // absolute sum of both differences. For a = 10, b = 20, c = 12 they are 8, 2 and 6, so b is
    // chosen.
    const int32_t ab = b - c;
    const int32_t ac = a - c;
    const int32_t pa = ab < 0 ? -ab : ab;
    const int32_t pb = ac < 0 ? -ac : ac;
    const int32_t pc = ab + ac < 0 ? -(ab + ac) : ab + ac;
    const int32_t bc = pb <= pc ? b : c;
    return uint8_t((pa <= pb && pa <= pc) ? a : bc);
}

#if defined(__SSE2__)
// Paeth over whole pixels of 3 to 8 bytes: each pixel's bytes are widened
// to 16-bit lanes and predicted together; only the chain from one pixel to
// the next stays serial.
inline __m128i LoadPixel16(const uint8_t* p, size_t bpp) {
    // Goes through a local array so that no more than bpp bytes of the line are read, even at its
    // end.
    uint8_t bytes[8] = {};
    std::memcpy(bytes, p, bpp);
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
    return _mm_unpacklo_epi8(v, _mm_setzero_si128());
}

// SSE2 has no 16-bit absolute value, but it has a signed maximum. The values here stay within -510
// to 510, so the negation cannot overflow.
inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

inline __m128i Select16(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

template <uint32_t BPP>
void PaethPixels(uint8_t* cur, const uint8_t* prev, size_t n) {
    // Left and upper left count as zero for the first pixel, which makes its prediction the byte
    // above.
    __m128i a = _mm_setzero_si128();
    __m128i c = _mm_setzero_si128();
    for (size_t i = 0; i + BPP <= n; i += BPP) {
        const __m128i b = LoadPixel16(prev + i, BPP);
        const __m128i d = LoadPixel16(cur + i, BPP);
        const __m128i ab = _mm_sub_epi16(b, c);
        const __m128i ac = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(ab);
        const __m128i pb = Abs16(ac);
        const __m128i pc = Abs16(_mm_add_epi16(ab, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        // b is put over c first and a over both afterwards, which gives the same order on ties as
        // the scalar version.
        __m128i nearest = Select16(_mm_cmpeq_epi16(smallest, pb), b, c);
        nearest = Select16(_mm_cmpeq_epi16(smallest, pa), a, nearest);
        // The mask does the wrap-around at 256 that the byte type does in scalar code, and keeps
        // the lanes within what packus passes unchanged. The result is the left neighbour of the
        // next pixel.
        a = _mm_and_si128(_mm_add_epi16(d, nearest), _mm_set1_epi16(0xFF));
        const __m128i packed = _mm_packus_epi16(a, a);
        uint8_t bytes[8];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes), packed);
        std::memcpy(cur + i, bytes, BPP);
        c = b;
    }
}
#endif

template <uint32_t BPP>
void UnfilterWith(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t n) {
    switch (filter) {
    case 1:
        // Runs left to right, as each byte needs its left neighbour already restored. The first
        // pixel has no left neighbour and stays as it is.
        for (size_t i = BPP; i < n; ++i)
            cur[i] = uint8_t(cur[i] + cur[i - BPP]);
        break;
    case 2:
        for (size_t i = 0; i < n; ++i)
            cur[i] = uint8_t(cur[i] + prev[i]);
        break;
    case 3:
        // The left neighbour counts as zero for the first pixel, so the average is half of the
        // byte above.
        for (size_t i = 0; i < BPP && i < n; ++i)
            cur[i] = uint8_t(cur[i] + (prev[i] >> 1));
        // The sum needs more than 8 bits: 200 and 100 average to 150, whereas a sum cut to a byte
        // would give 22.
        for (size_t i = BPP; i < n; ++i)
            cur[i] = uint8_t(cur[i] + ((uint32_t(cur[i - BPP]) + prev[i]) >> 1));
        break;
    case 4:
#if defined(__SSE2__)
        // Such pixels consist of whole bytes and fit 8 lanes. For 1 and 2 bytes the scalar loop
        // below is used.
        if constexpr (BPP >= 3) {
            PaethPixels<BPP>(cur, prev, n);
            break;
        }
#endif
        for (size_t i = 0; i < BPP && i < n; ++i)
            cur[i] = uint8_t(cur[i] + prev[i]);
        for (size_t i = BPP; i < n; ++i)
            cur[i] = uint8_t(cur[i] + Paeth(cur[i - BPP], prev[i], prev[i - BPP]));
        break;
    default:
        break;
    }
}

// Undoes one scanline's filter in place; prev is the previous unfiltered
// line of the same image or pass (zeros for the first).
bool Unfilter(uint8_t filter, uint8_t* cur, const uint8_t* prev, size_t n, uint32_t bpp) {
    // Filter 0 leaves the line as stored, so it succeeds without touching anything.
    if (filter == 0)
        return true;
    if (filter > 4)
        return false;
    // Turns the pixel size into a template argument, so that each loop is compiled for a fixed
    // step. The sizes that can occur are 1, 2, 3, 4, 6 and 8; the last is the default case.
    switch (bpp) {
    case 1:
        UnfilterWith<1>(filter, cur, prev, n);
        break;
    case 2:
        UnfilterWith<2>(filter, cur, prev, n);
        break;
    case 3:
        UnfilterWith<3>(filter, cur, prev, n);
        break;
    case 4:
        UnfilterWith<4>(filter, cur, prev, n);
        break;
    case 6:
        UnfilterWith<6>(filter, cur, prev, n);
        break;
    default:
        UnfilterWith<8>(filter, cur, prev, n);
        break;
    }
    return true;
}

// What ConvertRow needs to know about the image, gathered by DecodePNG from the header and the
// PLTE and tRNS chunks.
struct ImageLayout {
    uint32_t colorType = 0;
    uint32_t depth = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t filterBytes = 0; // bytes per complete pixel for the filters, at least 1
    // Palette as red, green, blue, alpha in memory order.
    uint8_t palette[256][4] = {};
    uint32_t paletteSize = 0;
    bool hasKey = false;
    // The one colour shown as fully transparent, in samples of the image's own depth. It is
    // compared before any scaling to 8 bits; grey images use the first entry only.
    uint32_t key[3] = {};
};

uint32_t Channels(uint32_t colorType) {
    switch (colorType) {
    case 0:
        return 1;
    case 2:
        return 3;
    case 3:
        return 1;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 0;
    }
}

bool ValidColorDepth(uint32_t colorType, uint32_t depth) {
    switch (colorType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2. The product is formed as
// size_t, so a wide line does not overflow 32 bits where size_t has 64.
size_t RowBytes(uint32_t width, uint32_t bitsPerPixel) { return (size_t(width) * bitsPerPixel + 7) / 8; }

void Put(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    d[0] = r;
    d[1] = g;
    d[2] = b;
    d[3] = a;
}

// Converts one unfiltered scanline of `width` pixels to red, green, blue,
// alpha. False when a palette index lies beyond the palette.
bool ConvertRow(const ImageLayout& L, const uint8_t* s, uint8_t* d, uint32_t width) {
    const uint32_t depth = L.depth;
    switch (L.colorType) {
    case 0:
        if (depth < 8) {
            const uint32_t mask = (1u << depth) - 1;
            // Spreads the samples over 0 to 255; the factor is 255, 85 or 17 for 1, 2 or 4 bits.
            // At depth 2 the byte 0xB4 holds 2, 3, 1, 0 and becomes 170, 255, 85, 0.
            const uint32_t scale = 255 / mask;
            uint32_t shift = 0;
            uint32_t byte = 0;
            for (uint32_t x = 0; x < width; ++x, d += 4) {
                // Samples are packed from the high bits down. A new byte is fetched only when a
                // pixel needs it, so nothing is read behind the last one, and the unused low bits
                // of a line's last byte are ignored.
                if (shift == 0) {
                    byte = *s++;
                    shift = 8;
                }
                shift -= depth;
                uint32_t v = (byte >> shift) & mask;
                uint8_t g = uint8_t(v * scale);
                Put(d, g, g, g, (L.hasKey && v == L.key[0]) ? 0 : 255);
            }
        } else if (depth == 8) {
            for (uint32_t x = 0; x < width; ++x, d += 4) {
                uint8_t g = s[x];
                Put(d, g, g, g, (L.hasKey && g == L.key[0]) ? 0 : 255);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x, d += 4, s += 2) {
                uint8_t g = s[0];
                // Only the high byte of a 16-bit sample is kept, but the key is compared with
                // both, so two greys that look alike in the result can differ in alpha.
                Put(d, g, g, g, (L.hasKey && ReadBE16(s) == L.key[0]) ? 0 : 255);
            }
        }
        return true;
    case 2:
        if (depth == 8) {
            if (L.hasKey) {
                for (uint32_t x = 0; x < width; ++x, d += 4, s += 3) {
                    bool keyed = s[0] == L.key[0] && s[1] == L.key[1] && s[2] == L.key[2];
                    Put(d, s[0], s[1], s[2], keyed ? 0 : 255);
                }
            } else {
                for (uint32_t x = 0; x < width; ++x, d += 4, s += 3)
                    Put(d, s[0], s[1], s[2], 255);
            }
        } else {
            for (uint32_t x = 0; x < width; ++x, d += 4, s += 6) {
                bool keyed =
                    L.hasKey && ReadBE16(s) == L.key[0] && ReadBE16(s + 2) == L.key[1] && ReadBE16(s + 4) == L.key[2];
                Put(d, s[0], s[2], s[4], keyed ? 0 : 255);
            }
        }
        return true;
    case 3:
        if (depth == 8) {
            for (uint32_t x = 0; x < width; ++x, d += 4) {
                uint32_t index = s[x];
                // An image without a palette has size 0, so its first pixel already fails here.
                if (index >= L.paletteSize)
                    return false;
                std::memcpy(d, L.palette[index], 4);
            }
        } else {
            const uint32_t mask = (1u << depth) - 1;
            uint32_t shift = 0;
            uint32_t byte = 0;
            for (uint32_t x = 0; x < width; ++x, d += 4) {
                if (shift == 0) {
                    byte = *s++;
                    shift = 8;
                }
                shift -= depth;
                uint32_t index = (byte >> shift) & mask;
                if (index >= L.paletteSize)
                    return false;
                std::memcpy(d, L.palette[index], 4);
            }
        }
        return true;
    case 4:
        if (depth == 8) {
            for (uint32_t x = 0; x < width; ++x, d += 4, s += 2)
                Put(d, s[0], s[0], s[0], s[1]);
        } else {
            for (uint32_t x = 0; x < width; ++x, d += 4, s += 4)
                Put(d, s[0], s[0], s[0], s[2]);
        }
        return true;
    case 6:
        if (depth == 8) {
            std::memcpy(d, s, size_t(width) * 4);
        } else {
            for (uint32_t x = 0; x < width; ++x, d += 4, s += 8)
                Put(d, s[0], s[2], s[4], s[6]);
        }
        return true;
    default:
        return false;
    }
}

// One sub-image: its pixel (x, y) belongs at (x0 + x * dx, y0 + y * dy) of the full image.
struct Pass {
    uint32_t x0, y0, dx, dy;
    uint32_t width, height;
};

// The passes of the image: one covering everything, or the seven of Adam7.
uint32_t MakePasses(uint32_t width, uint32_t height, bool interlaced, Pass* passes) {
    if (!interlaced) {
        passes[0] = {0, 0, 1, 1, width, height};
        return 1;
    }
    static const uint32_t kAdam7[7][4] = {
        {0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2},
    };
    for (uint32_t p = 0; p < 7; ++p) {
        Pass& pass = passes[p];
        pass.x0 = kAdam7[p][0];
        pass.y0 = kAdam7[p][1];
        pass.dx = kAdam7[p][2];
        pass.dy = kAdam7[p][3];
        // Counts the columns x0, x0 + dx and so on that lie inside the image, rounding up. For the
        // second pass a width of 5 gives (5 - 4 + 7) / 8 = 1, and a width of 4 gives 0; the test
        // avoids an unsigned underflow for narrower images.
        pass.width = width > pass.x0 ? (width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        pass.height = height > pass.y0 ? (height - pass.y0 + pass.dy - 1) / pass.dy : 0;
    }
    return 7;
}

} // namespace
} // namespace PngDecoderCpp

int32_t ReadPNGHeader(SPngInfo& info, const uint8_t* data, size_t length) {
    using namespace PngDecoderCpp;

    // Old contents are wiped first. The fields are filled before they are judged, so after a later
    // error info holds the values found in the header.
    info = SPngInfo();
    // The last byte read below is data[28], hence 29.
    if (data == nullptr || length < 29)
        return PNG_ERR_TOO_SHORT;
    static const uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (std::memcmp(data, kSignature, 8) != 0)
        return PNG_ERR_SIGNATURE;
    if (!IsType(data + 12, "IHDR"))
        return PNG_ERR_NO_IHDR;

    info.width = ReadBE32(data + 16);
    info.height = ReadBE32(data + 20);
    info.bitDepth = data[24];
    info.colorType = data[25];
    info.compression = data[26];
    info.filter = data[27];
    info.interlace = data[28];
    if (info.compression != 0 || info.filter != 0 || info.interlace > 1)
        return PNG_ERR_HEADER;
    if (!ValidColorDepth(info.colorType, info.bitDepth))
        return PNG_ERR_COLOR_DEPTH;
    // Multiplied in 64 bits, as two 32-bit sides can overflow 32. An image with a side of zero is
    // refused here too, so later code can count on at least one pixel.
    const uint64_t pixelCount = uint64_t(info.width) * info.height;
    if (pixelCount == 0 || pixelCount > PNG_MAX_PIXELS)
        return PNG_ERR_DIMENSIONS;
    return PNG_OK;
}

int32_t DecodePNG(std::vector<uint8_t>& pixels, SPngInfo& info, const uint8_t* data, size_t length) {
    using namespace PngDecoderCpp;

    // Emptied before anything can fail, so each error leaves the caller with no pixels rather than
    // those of an earlier image.
    pixels.clear();
    if (const int32_t status = ReadPNGHeader(info, data, length); status != PNG_OK)
        return status;

    auto layout = std::make_unique<ImageLayout>();
    ImageLayout& L = *layout;
    L.colorType = info.colorType;
    L.depth = info.bitDepth;
    L.bitsPerPixel = Channels(info.colorType) * info.bitDepth;
    // Pixels smaller than a byte are filtered against the byte before, so the step is never below
    // 1.
    L.filterBytes = std::max<uint32_t>(1, L.bitsPerPixel / 8);

    // Chunk walk. The IDAT data are used in place when there is one chunk
    // and joined otherwise.
    const uint8_t* compressed = nullptr;
    size_t compressedSize = 0;
    std::vector<uint8_t> joined;
    uint32_t idatCount = 0;
    // The first chunk follows the 8 signature bytes and the IHDR chunk of 8 + 13 + 4 bytes. The
    // header check asks for only 29 bytes, so pos may lie behind the end, which the loop tests
    // before it subtracts.
    size_t pos = 33;
    for (;;) {
        if (pos > length || length - pos < 8)
            return PNG_ERR_NO_IEND;
        uint32_t len = ReadBE32(data + pos);
        if (len >= 0x80000000u)
            return PNG_ERR_CHUNK;
        // The body and the 4 checksum bytes after it must be present. Comparing with what is left,
        // instead of adding to pos, avoids an overflow, and the check lets the branches below read
        // the whole body.
        if (length - pos - 8 < size_t(len) + 4)
            return PNG_ERR_CHUNK;
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = data + pos + 8;
        if (IsType(type, "IDAT")) {
            if (idatCount == 0) {
                // Points into the caller's data, so the usual single chunk costs no copy.
                compressed = body;
                compressedSize = len;
            } else {
                // The first chunk is copied only when a second turns up. From then on joined holds
                // the data, and compressed is pointed at it after the walk, when the vector no
                // longer moves.
                if (idatCount == 1) {
                    joined.reserve(length - pos);
                    joined.assign(compressed, compressed + compressedSize);
                }
                joined.insert(joined.end(), body, body + len);
            }
            ++idatCount;
        } else if (IsType(type, "PLTE")) {
            uint32_t entries = len / 3;
            if (entries > 256)
                return PNG_ERR_PALETTE;
            for (uint32_t i = 0; i < entries; ++i) {
                L.palette[i][0] = body[3 * i];
                L.palette[i][1] = body[3 * i + 1];
                L.palette[i][2] = body[3 * i + 2];
                // Opaque until a tRNS chunk says otherwise.
                L.palette[i][3] = 255;
            }
            L.paletteSize = entries;
        } else if (IsType(type, "tRNS")) {
            if (L.colorType == 3) {
                // The palette has to come first: before it the size is 0 and a tRNS with any
                // entries is refused. A shorter list is fine, and the remaining entries stay
                // opaque.
                if (len > L.paletteSize)
                    return PNG_ERR_TRNS;
                for (uint32_t i = 0; i < len; ++i)
                    L.palette[i][3] = body[i];
            } else if (L.colorType == 0) {
                if (len != 2)
                    return PNG_ERR_TRNS;
                L.key[0] = ReadBE16(body);
                L.hasKey = true;
            } else if (L.colorType == 2) {
                if (len != 6)
                    return PNG_ERR_TRNS;
                L.key[0] = ReadBE16(body);
                L.key[1] = ReadBE16(body + 2);
                L.key[2] = ReadBE16(body + 4);
                L.hasKey = true;
            } else {
                return PNG_ERR_TRNS;
            }
        } else if (IsType(type, "IEND")) {
            break;
        } else if ((type[0] & 0x20) == 0) {
            // Bit 0x20 of the first letter makes it lower case, which marks a chunk that may be
            // skipped. An unknown chunk in upper case is needed for correct display, so decoding
            // stops; a second IHDR ends here as well.
            return PNG_ERR_CRITICAL_CHUNK;
        }
        pos += 12 + size_t(len);
    }
    if (idatCount > 1) {
        compressed = joined.data();
        compressedSize = joined.size();
    }

    // zlib header.
    if (compressedSize < 2)
        return PNG_ERR_ZLIB_HEADER;
    const uint32_t cmf = compressed[0];
    const uint32_t flg = compressed[1];
    // The two bytes, read as one number, must divide by 31; the method must be 8, the window code
    // at most 7, and no preset dictionary may be asked for. 0x78 0x9C passes: 30876 = 996 * 31.
    if ((cmf * 256 + flg) % 31 != 0 || (cmf & 15) != 8 || (cmf >> 4) > 7 || (flg & 0x20) != 0)
        return PNG_ERR_ZLIB_HEADER;

    Pass passes[7];
    const uint32_t passCount = MakePasses(info.width, info.height, info.interlace == 1, passes);
    size_t expected = 0;
    for (uint32_t p = 0; p < passCount; ++p) {
        // An empty pass has no lines and so no filter bytes either. Each line of the others takes
        // one filter byte plus its data: 3 by 2 pixels of 24 bits need 2 * (1 + 9) = 20 bytes.
        if (passes[p].width != 0 && passes[p].height != 0)
            expected += size_t(passes[p].height) * (1 + RowBytes(passes[p].width, L.bitsPerPixel));
    }

    // Deflate turns at most 1032 output bytes out of one input byte, so a
    // short stream does not get an image-sized buffer up front. Data far
    // beyond the image are refused rather than gathered without end.
    auto inflater = std::make_unique<CInflater>(compressed + 2, compressedSize - 2);
    const size_t initial = std::min<size_t>(expected, (compressedSize - 2) * 1032 + 1024);
    const size_t limit = expected * 2 + 65536;
    int32_t status = inflater->Run(initial, limit);
    if (status != PNG_OK)
        return status;
    // Too little data is an error, while surplus up to the limit is ignored. The loops below rely
    // on this check and do not test offset again.
    if (inflater->OutputSize() < expected)
        return PNG_ERR_NOT_ENOUGH_DATA;
    // Gives the joined copy back before the result is allocated. compressed may dangle from here
    // on, but the inflater does not read its input any more.
    joined = std::vector<uint8_t>();

    // The filtered lines are undone in place in the decompressed buffer.
    uint8_t* filtered = inflater->Output();
    const size_t fullRow = RowBytes(info.width, L.bitsPerPixel);
    // Stands in for the line above the first one. No pass is wider than the image, so the full
    // width serves them all.
    std::vector<uint8_t> zeros(fullRow + 8, 0);
    std::vector<uint8_t> passRow;
    if (info.interlace == 1)
        passRow.resize(size_t(info.width) * 4);
    std::vector<uint8_t> result(size_t(info.width) * info.height * 4);

    size_t offset = 0;
    for (uint32_t p = 0; p < passCount; ++p) {
        const Pass& pass = passes[p];
        if (pass.width == 0 || pass.height == 0)
            continue;
        const size_t rowBytes = RowBytes(pass.width, L.bitsPerPixel);
        // Filters do not look across passes, so each pass starts again from zeros.
        const uint8_t* prev = zeros.data();
        for (uint32_t y = 0; y < pass.height; ++y) {
            uint8_t* line = filtered + offset;
            uint8_t* cur = line + 1;
            if (!Unfilter(line[0], cur, prev, rowBytes, L.filterBytes))
                return PNG_ERR_FILTER;
            // The next line is predicted from this one in its unfiltered form. ConvertRow only
            // reads it, so the pointer can be kept instead of a copy.
            prev = cur;
            offset += rowBytes + 1;

            const size_t row = size_t(pass.y0) + size_t(y) * pass.dy;
            if (passCount == 1) {
                if (!ConvertRow(L, cur, result.data() + row * info.width * 4, pass.width))
                    return PNG_ERR_PALETTE_INDEX;
            } else {
                if (!ConvertRow(L, cur, passRow.data(), pass.width))
                    return PNG_ERR_PALETTE_INDEX;
                // The converted line of the pass is spread out: its pixels go to every dx-th
                // column of the target row, starting at x0. The seven passes together reach each
                // pixel once.
                uint8_t* target = result.data() + (row * info.width + pass.x0) * 4;
                const size_t step = size_t(pass.dx) * 4;
                for (uint32_t x = 0; x < pass.width; ++x, target += step)
                    std::memcpy(target, passRow.data() + size_t(x) * 4, 4);
            }
        }
    }
    pixels = std::move(result);
    return PNG_OK;
}

} // namespace Orvex
