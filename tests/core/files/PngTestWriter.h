// A small PNG writer for tests and benchmarks: zlib streams made of stored,
// fixed-code or dynamic-code deflate blocks (with LZ77 matches), every
// scanline filter, Adam7, every colour type and depth, and hand-built
// chunks for damaged files. Header-only so that benchmark programs can use
// it too. Not engine code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <queue>
#include <string>
#include <vector>

namespace PngTestWriter {

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Checksums

inline uint32_t Crc32(const uint8_t* data, size_t length, uint32_t crc = 0) {
    // The table is built once, on the first call, and then shared by later calls.
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // The inversion here and in the return cancel out between calls, so passing an earlier result
    // as crc continues that checksum over the next piece of data.
    crc = ~crc;
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Both sums are reduced at each byte, so neither can overflow. Empty input gives 1. For the bytes
// 1, 2 the sums end as a = 4 and b = 6, giving 0x00060004.
inline uint32_t Adler32(const Bytes& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

// ---------------------------------------------------------------------------
// Bits

// Deflate's bit order: values least significant bit first, Huffman codes
// most significant bit first.
struct BitWriter {
    Bytes bytes;
    // Bits not yet written out, the oldest in the lowest position. Between calls count stays below
    // 8, because Put moves out every complete byte.
    uint64_t acc = 0;
    uint32_t count = 0;

    // Value bits above the given width are masked off. With at most 7 bits pending, a width of up
    // to 32 fits the 64-bit accumulator, and a width of 0 adds nothing, which the callers use for
    // symbols without extra bits.
    void Put(uint32_t value, uint32_t bits) {
        acc |= uint64_t(value & ((uint64_t(1) << bits) - 1)) << count;
        count += bits;
        while (count >= 8) {
            bytes.push_back(uint8_t(acc));
            acc >>= 8;
            count -= 8;
        }
    }
    // Reverses the code so that Put sends its top bit first: code 110 of length 3 becomes 011.
    void PutCode(uint32_t code, uint32_t length) {
        uint32_t r = 0;
        for (uint32_t i = 0; i < length; ++i)
            r |= ((code >> i) & 1) << (length - 1 - i);
        Put(r, length);
    }
    // Fills up the current byte with zero bits. On a byte boundary it adds nothing, so calling it
    // twice is harmless.
    void Align() {
        if (count > 0)
            Put(0, 8 - count);
    }
    Bytes Finish() {
        Align();
        return bytes;
    }
};

// ---------------------------------------------------------------------------
// Huffman codes

// Code lengths of at most maxLength bits for the frequencies; unused
// symbols get 0. A single used symbol gets length 1.
inline std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq, uint32_t maxLength) {
    const size_t n = freq.size();
    std::vector<uint8_t> lengths(n, 0);
    // Each round builds a complete Huffman tree. If some code is longer than maxLength, the
    // frequencies are flattened and the tree is built again. The limit must leave room for the
    // used symbols, as 15 bits do for 286 and 7 bits do for 19.
    for (;;) {
        std::vector<size_t> used;
        for (size_t i = 0; i < n; ++i)
            if (freq[i] != 0)
                used.push_back(i);
        if (used.empty())
            return lengths;
        // A lone symbol would be the root of the tree at depth 0, and a code of no bits cannot be
        // written, so it is given one bit.
        if (used.size() == 1) {
            lengths[used[0]] = 1;
            return lengths;
        }
        // Leaves carry their symbol and have no children; inner nodes have symbol -1. Children are
        // indices into nodes, which stay valid while the vector grows.
        struct Node {
            uint64_t weight;
            int left, right, symbol;
        };
        std::vector<Node> nodes;
        using Item = std::pair<uint64_t, int>;
        // The smallest weight comes out first. Equal weights are ordered by node index, so the
        // same frequencies give the same lengths on each run.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
        for (size_t s : used) {
            nodes.push_back({freq[s], -1, -1, int(s)});
            heap.push({freq[s], int(nodes.size() - 1)});
        }
        while (heap.size() > 1) {
            auto a = heap.top();
            heap.pop();
            auto b = heap.top();
            heap.pop();
            nodes.push_back({a.first + b.first, a.second, b.second, -1});
            heap.push({a.first + b.first, int(nodes.size() - 1)});
        }
        bool tooLong = false;
        std::fill(lengths.begin(), lengths.end(), 0);
        // Walks the tree from the root with an explicit stack; the depth at which a leaf is
        // reached is its code length.
        std::vector<std::pair<int, uint32_t>> stack{{heap.top().second, 0}};
        while (!stack.empty()) {
            auto [index, depth] = stack.back();
            stack.pop_back();
            const Node& node = nodes[size_t(index)];
            if (node.symbol >= 0) {
                lengths[size_t(node.symbol)] = uint8_t(std::max<uint32_t>(depth, 1));
                tooLong |= depth > maxLength;
            } else {
                stack.push_back({node.left, depth + 1});
                stack.push_back({node.right, depth + 1});
            }
        }
        if (!tooLong)
            return lengths;
        // Halving with rounding up evens out the weights but never turns a used symbol into an
        // unused one. With a limit of 2, frequencies 1, 1, 2, 4 first give lengths 3, 3, 2, 1;
        // they become 1, 1, 1, 2, and the next tree gives 2 for all four.
        for (auto& f : freq)
            if (f != 0)
                f = (f + 1) / 2;
    }
}

// Canonical codes for the lengths (RFC 1951, 3.2.2).
inline std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
    // Indexed by code length, so lengths must not exceed 15.
    uint32_t counts[16] = {};
    for (uint8_t l : lengths)
        ++counts[l];
    // Unused symbols take up no code space, so they must not shift the first code of length 1.
    counts[0] = 0;
    uint32_t next[16] = {};
    uint32_t code = 0;
    // Finds the first code of each length; symbols of equal length then get consecutive codes in
    // symbol order. Lengths 2, 1, 3, 3 give first codes 0, 2 and 6, hence the codes 10, 0, 110 and
    // 111.
    for (uint32_t bits = 1; bits < 16; ++bits) {
        code = (code + counts[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<uint32_t> codes(lengths.size(), 0);
    for (size_t i = 0; i < lengths.size(); ++i)
        if (lengths[i] != 0)
            codes[i] = next[lengths[i]]++;
    return codes;
}

// ---------------------------------------------------------------------------
// Deflate

enum class Block { Stored, Fixed, Dynamic, Mixed };

struct DeflateOptions {
    Block block = Block::Dynamic;
    size_t blockBytes = 1 << 16; // input bytes per block (stored: at most 65535)
    bool matches = true;         // LZ77 matches in coded blocks
    // A higher value searches longer for a better match; 0 finds no matches at all.
    uint32_t chainDepth = 16;    // match candidates tried per position
};

// The largest match length, 258, and the largest distance, 32768, both fit in 16 bits. Length 0 is
// free to mark a literal because matches have at least 3 bytes.
struct Token {
    uint16_t length; // 0: literal
    uint16_t value;  // literal byte or distance
};

// Searches down for the last base not above the length, which must be 3 to 258. Length 20 has base
// 19, so it gives symbol 269 with 2 extra bits holding 1. Length 258 has its own symbol, 285,
// without extra bits.
inline uint32_t LengthSymbol(uint32_t length, uint32_t& extraBits, uint32_t& extra) {
    static const uint16_t base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint8_t bits[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                     2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int s = 28;
    while (base[s] > length)
        --s;
    extraBits = bits[s];
    extra = length - base[s];
    return 257 + uint32_t(s);
}

// Works like LengthSymbol for distances 1 to 32768. Distance 100 has base 97, so it gives symbol
// 13 with 5 extra bits holding 3.
inline uint32_t DistanceSymbol(uint32_t distance, uint32_t& extraBits, uint32_t& extra) {
    static const uint16_t base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                      33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                      1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const uint8_t bits[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    int s = 29;
    while (base[s] > distance)
        --s;
    extraBits = bits[s];
    extra = distance - base[s];
    return uint32_t(s);
}

// Greedy LZ77 over data[begin, end) with a window reaching back into data
// before begin.
inline std::vector<Token> Tokenize(const Bytes& data, size_t begin, size_t end, const DeflateOptions& options,
                                   std::vector<int32_t>& head, std::vector<int32_t>& chain) {
    std::vector<Token> tokens;
    // Mixes three bytes into 15 bits, which matches the 0x8000 entries of head. It reads data[i +
    // 2], so callers check that bound first.
    auto hash = [&](size_t i) {
        return ((uint32_t(data[i]) << 10) ^ (uint32_t(data[i + 1]) << 5) ^ data[i + 2]) & 0x7FFF;
    };
    // head holds the newest position for a hash and chain links each position to the one before it
    // with the same hash, so a search runs from near to far. The last two positions of the data
    // have no three bytes to hash and are left out.
    auto insert = [&](size_t i) {
        if (i + 2 < data.size()) {
            uint32_t h = hash(i);
            chain[i] = head[h];
            head[h] = int32_t(i);
        }
    };
    size_t i = begin;
    while (i < end) {
        uint32_t bestLength = 0, bestDistance = 0;
        if (options.matches && i + 2 < end) {
            int32_t candidate = head[hash(i)];
            uint32_t tries = options.chainDepth;
            // The match may not run past the end of this block, since the next block codes its own
            // bytes.
            const size_t maxLength = std::min<size_t>(258, end - i);
            // Distances grow along the chain, so the first candidate beyond the 32768-byte window
            // ends the search.
            while (candidate >= 0 && tries-- > 0 && i - size_t(candidate) <= 32768) {
                size_t c = size_t(candidate);
                size_t l = 0;
                // The source may run into the bytes being matched, which deflate allows. Five
                // equal bytes become one literal and a match of length 4 at distance 1.
                while (l < maxLength && data[c + l] == data[i + l])
                    ++l;
                // Only a strictly longer match replaces the best one, so among equal lengths the
                // nearest wins, which needs no more extra bits than a farther one.
                if (l > bestLength) {
                    bestLength = uint32_t(l);
                    bestDistance = uint32_t(i - c);
                    if (l == maxLength)
                        break;
                }
                candidate = chain[c];
            }
        }
        // Different byte triples can share a hash, so a candidate may agree in fewer than 3 bytes;
        // such a result is written as a literal.
        if (bestLength >= 3) {
            tokens.push_back({uint16_t(bestLength), uint16_t(bestDistance)});
            // Positions inside the match are entered too, so that later matches can start at them.
            for (size_t k = 0; k < bestLength; ++k)
                insert(i + k);
            i += bestLength;
        } else {
            tokens.push_back({0, data[i]});
            insert(i);
            ++i;
        }
    }
    return tokens;
}

// The fixed code needs no table: each of the four symbol ranges has consecutive codes of one
// length. Symbol 65 gives 0x71 in 8 bits, and the end-of-block symbol 256 gives seven zero bits.
inline void FixedLiteral(BitWriter& w, uint32_t sym) {
    if (sym < 144)
        w.PutCode(0x30 + sym, 8);
    else if (sym < 256)
        w.PutCode(0x190 + sym - 144, 9);
    else if (sym < 280)
        w.PutCode(sym - 256, 7);
    else
        w.PutCode(0xC0 + sym - 280, 8);
}

// The four table pointers go together: all null selects the fixed codes, otherwise all must be
// set. Every symbol that occurs in the tokens, and 256, needs a nonzero length in the tables.
inline void WriteTokens(BitWriter& w, const std::vector<Token>& tokens, const std::vector<uint8_t>* litLengths,
                        const std::vector<uint32_t>* litCodes, const std::vector<uint8_t>* distLengths,
                        const std::vector<uint32_t>* distCodes) {
    auto literal = [&](uint32_t sym) {
        if (litLengths)
            w.PutCode((*litCodes)[sym], (*litLengths)[sym]);
        else
            FixedLiteral(w, sym);
    };
    for (const Token& t : tokens) {
        if (t.length == 0) {
            literal(t.value);
            continue;
        }
        uint32_t extraBits, extra;
        literal(LengthSymbol(t.length, extraBits, extra));
        // Extra bits are a plain number, so they go through Put, lowest bit first, unlike the
        // Huffman codes around them.
        w.Put(extra, extraBits);
        uint32_t d = DistanceSymbol(t.value, extraBits, extra);
        if (distLengths)
            w.PutCode((*distCodes)[d], (*distLengths)[d]);
        else
            w.PutCode(d, 5);
        w.Put(extra, extraBits);
    }
    // End of block; without it a reader would take the next block header for more symbols.
    literal(256);
}

// A dynamic block header for the given code lengths (their counts are
// HLIT + 257 and HDIST + 1 as given), in run-length form.
inline void WriteDynamicHeader(BitWriter& w, const std::vector<uint8_t>& litLengths,
                               const std::vector<uint8_t>& distLengths, bool final) {
    // Both tables are joined before the runs are formed, since deflate lets a run cross from the
    // literal lengths into the distance lengths.
    std::vector<uint8_t> all(litLengths);
    all.insert(all.end(), distLengths.begin(), distLengths.end());
    struct Run {
        uint32_t symbol, extraBits, extra;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < all.size();) {
        size_t j = i;
        while (j < all.size() && all[j] == all[i])
            ++j;
        size_t n = j - i;
        if (all[i] == 0) {
            // Symbol 18 covers 11 to 138 zeros and symbol 17 covers 3 to 10. A run of 140 zeros
            // becomes one 18 with extra value 127 and two single zeros.
            while (n >= 11) {
                size_t k = std::min<size_t>(n, 138);
                runs.push_back({18, 7, uint32_t(k - 11)});
                n -= k;
            }
            if (n >= 3) {
                runs.push_back({17, 3, uint32_t(n - 3)});
                n = 0;
            }
            while (n-- > 0)
                runs.push_back({0, 0, 0});
        } else {
            // Symbol 16 repeats the previous length 3 to 6 times, so the length itself must come
            // first. Eight lengths of 5 become a 5, a 16 with extra value 3 for six repeats, and
            // another 5.
            runs.push_back({all[i], 0, 0});
            --n;
            while (n >= 3) {
                size_t k = std::min<size_t>(n, 6);
                runs.push_back({16, 2, uint32_t(k - 3)});
                n -= k;
            }
            while (n-- > 0)
                runs.push_back({all[i], 0, 0});
        }
        i = j;
    }
    std::vector<uint32_t> clFreq(19, 0);
    for (const Run& r : runs)
        ++clFreq[r.symbol];
    // The limit is 7 because these lengths are themselves written in 3 bits each.
    std::vector<uint8_t> clLengths = CodeLengths(clFreq, 7);
    std::vector<uint32_t> clCodes = CanonicalCodes(clLengths);
    static const uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    // Trailing zero lengths in the transmission order are dropped, but the 4-bit count field
    // stores the number minus 4, so at least 4 are kept.
    size_t hclen = 19;
    while (hclen > 4 && clLengths[order[hclen - 1]] == 0)
        --hclen;

    w.Put(final ? 1 : 0, 1);
    w.Put(2, 2);
    // The fields store the sizes minus 257 and minus 1, so the tables must have at least that many
    // entries.
    w.Put(uint32_t(litLengths.size() - 257), 5);
    w.Put(uint32_t(distLengths.size() - 1), 5);
    w.Put(uint32_t(hclen - 4), 4);
    for (size_t i = 0; i < hclen; ++i)
        w.Put(clLengths[order[i]], 3);
    for (const Run& r : runs) {
        w.PutCode(clCodes[r.symbol], clLengths[r.symbol]);
        w.Put(r.extra, r.extraBits);
    }
}

// Goes over the tokens twice: first to count symbols, then, once the codes are known and described
// in the header, to write them. Both passes use LengthSymbol and DistanceSymbol, so each symbol
// written has been counted.
inline void WriteDynamicBlock(BitWriter& w, const std::vector<Token>& tokens, bool final) {
    std::vector<uint32_t> litFreq(286, 0), distFreq(30, 0);
    for (const Token& t : tokens) {
        uint32_t eb, e;
        if (t.length == 0) {
            ++litFreq[t.value];
        } else {
            ++litFreq[LengthSymbol(t.length, eb, e)];
            ++distFreq[DistanceSymbol(t.value, eb, e)];
        }
    }
    // The end-of-block symbol is not among the tokens but is written once per block, so it needs a
    // code.
    litFreq[256] = 1;
    bool anyDistance = false;
    for (uint32_t f : distFreq)
        anyDistance |= f != 0;
    // A block of literals uses no distance, yet the header must carry at least one distance
    // length; symbol 0 gets a one-bit code that is never written.
    if (!anyDistance)
        distFreq[0] = 1;
    std::vector<uint8_t> litLengths = CodeLengths(litFreq, 15);
    std::vector<uint8_t> distLengths = CodeLengths(distFreq, 15);
    size_t hlit = 286;
    while (hlit > 257 && litLengths[hlit - 1] == 0)
        --hlit;
    size_t hdist = 30;
    while (hdist > 1 && distLengths[hdist - 1] == 0)
        --hdist;
    // Only zero lengths are cut off, so the canonical codes of the remaining symbols do not
    // change.
    litLengths.resize(hlit);
    distLengths.resize(hdist);
    WriteDynamicHeader(w, litLengths, distLengths, final);
    std::vector<uint32_t> litCodes = CanonicalCodes(litLengths);
    std::vector<uint32_t> distCodes = CanonicalCodes(distLengths);
    WriteTokens(w, tokens, &litLengths, &litCodes, &distLengths, &distCodes);
}

// Raw deflate data (no zlib wrapper).
inline Bytes Deflate(const Bytes& data, const DeflateOptions& options = {}) {
    BitWriter w;
    // The match tables live across blocks, so a match can refer to bytes of earlier blocks.
    // Positions are absolute offsets into data, with -1 as the end of a chain.
    std::vector<int32_t> head(0x8000, -1), chain(data.size(), -1);
    // At least 1, or the loop over the blocks would not advance.
    size_t blockBytes = std::max<size_t>(1, options.blockBytes);
    // The block loop would write nothing for empty data, so one final fixed block holding just the
    // end-of-block code is written, whatever the block option. It comes out as the bytes 3, 0.
    if (data.empty()) {
        w.Put(1, 1);
        w.Put(1, 2);
        FixedLiteral(w, 256);
        return w.Finish();
    }
    int blockIndex = 0;
    for (size_t begin = 0; begin < data.size(); begin += blockBytes, ++blockIndex) {
        Block kind = options.block;
        // Cycles through Stored, Fixed and Dynamic, relying on these being the first three
        // enumerators in that order.
        if (kind == Block::Mixed)
            kind = Block(blockIndex % 3);
        size_t end = std::min(data.size(), begin + blockBytes);
        bool final = end == data.size();
        if (kind == Block::Stored) {
            // The length field has 16 bits, so larger blocks are split. The default of 65536 bytes
            // gives pieces of 65535 and 1, and only the last piece of the last block is marked
            // final.
            for (size_t s = begin; s < end;) {
                size_t n = std::min<size_t>(end - s, 65535);
                bool last = final && s + n == end;
                w.Put(last ? 1 : 0, 1);
                w.Put(0, 2);
                // The length of a stored block starts on a byte boundary. Its ones' complement
                // follows as a check.
                w.Align();
                w.Put(uint32_t(n), 16);
                w.Put(uint32_t(~n & 0xFFFF), 16);
                for (size_t k = 0; k < n; ++k)
                    w.Put(data[s + k], 8);
                s += n;
            }
            // Keep the match finder's view of the window complete.
            for (size_t k = begin; k < end && k + 2 < data.size(); ++k) {
                // Must be the same hash as in Tokenize, or later blocks would look up these
                // positions under other entries.
                uint32_t h = ((uint32_t(data[k]) << 10) ^ (uint32_t(data[k + 1]) << 5) ^ data[k + 2]) & 0x7FFF;
                chain[k] = head[h];
                head[h] = int32_t(k);
            }
            continue;
        }
        std::vector<Token> tokens = Tokenize(data, begin, end, options, head, chain);
        if (kind == Block::Fixed) {
            w.Put(final ? 1 : 0, 1);
            w.Put(1, 2);
            WriteTokens(w, tokens, nullptr, nullptr, nullptr, nullptr);
        } else {
            WriteDynamicBlock(w, tokens, final);
        }
    }
    return w.Finish();
}

inline Bytes Zlib(const Bytes& data, const DeflateOptions& options = {}) {
    // Deflate with a 32 KiB window. The two bytes read as a big-endian number must be a multiple
    // of 31: 0x789C is 30876, or 31 times 996.
    Bytes out = {0x78, 0x9C};
    Bytes body = Deflate(data, options);
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the uncompressed data and is stored highest byte first, unlike the
    // deflate fields.
    uint32_t adler = Adler32(data);
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(adler >> s));
    return out;
}

// Wraps raw deflate data in a zlib header (no trailer needed by readers
// that skip it; one is added anyway).
inline Bytes ZlibRaw(const Bytes& deflateData) {
    Bytes out = {0x78, 0x9C};
    out.insert(out.end(), deflateData.begin(), deflateData.end());
    // Zeros fill the place of the Adler-32 value; no checksum is computed here.
    out.insert(out.end(), {0, 0, 0, 0});
    return out;
}

// ---------------------------------------------------------------------------
// PNG

inline void PutBE32(Bytes& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

inline Bytes Signature() { return {137, 80, 78, 71, 13, 10, 26, 10}; }

// The type must have at least four characters, of which four are copied. The length counts the
// data alone, while the CRC covers type and data. A bad CRC is the inverted one, so it differs
// from the right value for any content.
inline void AppendChunk(Bytes& png, const char* type, const Bytes& data, bool goodCrc = true) {
    PutBE32(png, uint32_t(data.size()));
    size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    uint32_t crc = Crc32(png.data() + start, png.size() - start);
    PutBE32(png, goodCrc ? crc : ~crc);
}

// Values are written without checks, so headers with invalid sizes, depths or colour types can be
// made. The two zeros are the compression and filter methods, the only ones PNG defines.
inline Bytes IhdrData(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType, uint8_t interlace = 0) {
    Bytes d;
    PutBE32(d, width);
    PutBE32(d, height);
    d.insert(d.end(), {depth, colorType, 0, 0, interlace});
    return d;
}

// An unknown colour type has 0 channels, which makes PackLine return empty lines.
inline uint32_t Channels(uint8_t colorType) {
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

// An image as raw samples: width x height x channels values of `depth`
// bits each (palette indices for colour type 3).
struct Image {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colorType = 6;
    uint8_t depth = 8;
    // Row by row, with the channels of a pixel next to each other. In an RGB image 4 pixels wide,
    // channel 0 of pixel (1, 2) is at (2 * 4 + 1) * 3 = 27.
    std::vector<uint16_t> samples;

    uint16_t Sample(uint32_t x, uint32_t y, uint32_t c) const {
        return samples[(size_t(y) * width + x) * Channels(colorType) + c];
    }
};

enum FilterChoice : int {
    FILTER_CYCLE = -1,    // row n uses filter n mod 5
    FILTER_ADAPTIVE = -2, // per row, the filter with the smallest sum of absolute values
};

struct PngOptions {
    int filter = FILTER_CYCLE; // 0..4 or a FilterChoice
    bool interlace = false;
    DeflateOptions deflate;
    size_t idatChunkBytes = 0; // 0: one IDAT chunk
    Bytes palette;             // PLTE data (red, green, blue triples)
    Bytes trns;                // tRNS data, written when not empty
    // Applies to every chunk of the file, IHDR and IEND included.
    bool badCrc = false;
    bool iend = true;
    // Chunks put before the first IDAT: type and data.
    std::vector<std::pair<std::string, Bytes>> extraChunks;
};

// Picks the neighbour closest to a + b - c, preferring a, then b, on ties as PNG requires. For a =
// 10, b = 20, c = 12 the estimate is 18 and the distances are 8, 2 and 6, so b is chosen.
inline uint8_t PaethPredictor(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return uint8_t(pb <= pc ? b : c);
}

// Needs prev to be as long as cur, and both unfiltered. A type outside 0 to 4 is still written as
// the filter byte, with the data left as it is.
inline Bytes FilterLine(int type, const Bytes& cur, const Bytes& prev, size_t bpp) {
    Bytes out(cur.size() + 1);
    out[0] = uint8_t(type);
    for (size_t i = 0; i < cur.size(); ++i) {
        int a = i >= bpp ? cur[i - bpp] : 0;
        int b = prev[i];
        int c = i >= bpp ? prev[i - bpp] : 0;
        int pred = 0;
        switch (type) {
        case 1:
            pred = a;
            break;
        case 2:
            pred = b;
            break;
        case 3:
            pred = (a + b) / 2;
            break;
        case 4:
            pred = PaethPredictor(a, b, c);
            break;
        default:
            break;
        }
        // The difference wraps modulo 256: 5 with a prediction of 10 is stored as 251, and the
        // reader's addition wraps back to 5.
        out[i + 1] = uint8_t(cur[i] - pred);
    }
    return out;
}

// Packed, unfiltered scanline of the pixels x = x0, x0 + dx, ... of row y.
inline Bytes PackLine(const Image& img, uint32_t y, uint32_t x0, uint32_t dx) {
    const uint32_t channels = Channels(img.colorType);
    Bytes line;
    uint32_t acc = 0, bits = 0;
    for (uint32_t x = x0; x < img.width; x += dx) {
        for (uint32_t c = 0; c < channels; ++c) {
            uint16_t v = img.Sample(x, y, c);
            if (img.depth == 16) {
                line.push_back(uint8_t(v >> 8));
                line.push_back(uint8_t(v));
            } else if (img.depth == 8) {
                line.push_back(uint8_t(v));
            } else {
                // The leftmost pixel takes the highest bits. Depths 1, 2 and 4 divide 8, so a byte
                // fills exactly and no sample is split.
                acc = (acc << img.depth) | (v & ((1u << img.depth) - 1));
                bits += img.depth;
                if (bits == 8) {
                    line.push_back(uint8_t(acc));
                    acc = 0;
                    bits = 0;
                }
            }
        }
    }
    // Each line ends on a byte boundary, padded with low zero bits: samples 1, 2, 3 at depth 2
    // give 0x6C.
    if (bits > 0)
        line.push_back(uint8_t(acc << (8 - bits)));
    return line;
}

// The filtered scanlines (filter byte first) of the whole image, pass by
// pass when interlaced.
inline Bytes FilteredData(const Image& img, int filter, bool interlace) {
    // Each pass is first x, first y, x step and y step. A plain image is treated as one pass that
    // starts at 0, 0 with steps of 1.
    static const uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const uint32_t single[1][4] = {{0, 0, 1, 1}};
    const uint32_t(*passes)[4] = interlace ? adam7 : single;
    const uint32_t passCount = interlace ? 7 : 1;
    // Distance in bytes to the matching byte of the pixel on the left: 6 for 16-bit RGB. Below 8
    // bits per pixel it is 1, so filters use the previous byte.
    const size_t bpp = std::max<size_t>(1, Channels(img.colorType) * img.depth / 8);
    Bytes out;
    uint32_t lineIndex = 0;
    for (uint32_t p = 0; p < passCount; ++p) {
        const uint32_t x0 = passes[p][0], y0 = passes[p][1], dx = passes[p][2], dy = passes[p][3];
        // A pass without pixels adds nothing, not even filter bytes. An interlaced 1 x 1 image has
        // data for the first pass alone.
        if (x0 >= img.width || y0 >= img.height)
            continue;
        // Starts empty for each pass, so the first line of a pass is filtered against zeros and
        // not against the last line of the pass before.
        Bytes prev;
        for (uint32_t y = y0; y < img.height; y += dy) {
            Bytes cur = PackLine(img, y, x0, dx);
            if (prev.empty())
                prev.assign(cur.size(), 0);
            Bytes line;
            if (filter == FILTER_ADAPTIVE) {
                // Starting from the maximum means filter 0 is taken first; the strict comparison
                // below then keeps the lowest type on ties.
                uint64_t best = UINT64_MAX;
                for (int t = 0; t < 5; ++t) {
                    Bytes candidate = FilterLine(t, cur, prev, bpp);
                    uint64_t sum = 0;
                    // Skips the filter byte and reads the others as signed, so 255 counts as 1:
                    // small differences either way are cheap.
                    for (size_t i = 1; i < candidate.size(); ++i)
                        sum += uint64_t(std::abs(int(int8_t(candidate[i]))));
                    if (sum < best) {
                        best = sum;
                        line.swap(candidate);
                    }
                }
            } else {
                // The cycle counts lines as written and runs on across passes, so in an interlaced
                // image it does not follow the row number y.
                int type = filter == FILTER_CYCLE ? int(lineIndex % 5) : filter;
                line = FilterLine(type, cur, prev, bpp);
            }
            out.insert(out.end(), line.begin(), line.end());
            prev = cur;
            ++lineIndex;
        }
    }
    return out;
}

// Signature and IHDR.
inline Bytes PngStart(const Image& img, bool interlace, bool goodCrc = true) {
    Bytes png = Signature();
    AppendChunk(png, "IHDR", IhdrData(img.width, img.height, img.depth, img.colorType, interlace ? 1 : 0), goodCrc);
    return png;
}

inline void AppendIdat(Bytes& png, const Bytes& zlibData, size_t chunkBytes, bool goodCrc = true) {
    // One chunk for everything; the minimum of 1 keeps the loop step from being 0 when there is no
    // data.
    if (chunkBytes == 0)
        chunkBytes = std::max<size_t>(1, zlibData.size());
    // Cuts are made by size alone: 25 bytes in chunks of 10 give 10, 10 and 5. Readers must join
    // the pieces before decompressing.
    for (size_t i = 0; i < zlibData.size(); i += chunkBytes) {
        size_t n = std::min(chunkBytes, zlibData.size() - i);
        AppendChunk(png, "IDAT", Bytes(zlibData.begin() + long(i), zlibData.begin() + long(i + n)), goodCrc);
    }
    // The loop writes nothing for empty data, so an empty IDAT is added to keep the chunk present.
    if (zlibData.empty())
        AppendChunk(png, "IDAT", {}, goodCrc);
}

inline Bytes EncodePng(const Image& img, const PngOptions& options = {}) {
    Bytes png = PngStart(img, options.interlace, !options.badCrc);
    // Extra chunks come right after IHDR and before PLTE, in the order given.
    for (const auto& [type, data] : options.extraChunks)
        AppendChunk(png, type.c_str(), data, !options.badCrc);
    if (!options.palette.empty())
        AppendChunk(png, "PLTE", options.palette, !options.badCrc);
    // PNG requires tRNS after PLTE and before the first IDAT, so these steps must keep their
    // order.
    if (!options.trns.empty())
        AppendChunk(png, "tRNS", options.trns, !options.badCrc);
    AppendIdat(png, Zlib(FilteredData(img, options.filter, options.interlace), options.deflate), options.idatChunkBytes,
               !options.badCrc);
    if (options.iend)
        AppendChunk(png, "IEND", {}, !options.badCrc);
    return png;
}

} // namespace PngTestWriter
