/*
 * Decodes ALAC packets into interleaved little-endian PCM. ReadAlacConfig turns the cookie into
 * the settings that Init keeps, and Decode walks the elements of one packet: it reads the channel
 * headers, recovers the residuals with the adaptive Rice coder, rebuilds the samples with the
 * predictor, undoes the stereo mix and writes. Init must have succeeded, and the caller supplies
 * GetScratchSize bytes of scratch memory. A malformed packet is answered with an error and zero
 * frames, though elements decoded before the fault may already have been written to the output.
 */
#include "shim/alac/AlacDecoder.h"

#include "core/rtti/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Orvex::Shim {

namespace AlacLocal {
namespace {

// The 3-bit tag that opens each element. Decode treats kLowFrequency as a single channel and
// refuses kCoupling and kProgramConfig.
enum EElement : uint32_t {
    kSingleChannel = 0,
    kChannelPair = 1,
    kCoupling = 2,
    kLowFrequency = 3,
    kDataStream = 4,
    kProgramConfig = 5,
    kFill = 6,
    kEnd = 7,
};

// The adaptive Golomb-Rice coder's constants.
constexpr uint32_t kHistoryShift = 9;
// The running mean is fixed point with 9 fraction bits, so 512 stands for a mean of 1.
constexpr uint32_t kHistoryUnit = 1u << kHistoryShift;
constexpr uint32_t kRunShift = 2;
// Comes to 6, which makes kRunOffset 16.
constexpr uint32_t kRunDenominatorShift = kHistoryShift - kRunShift - 1;
constexpr uint32_t kRunOffset = 1u << (kRunDenominatorShift - 2);
constexpr uint32_t kRunBitOffset = 24;
constexpr uint32_t kMaxPrefix = 9;
constexpr uint32_t kRunEscapeBits = 16;
constexpr uint32_t kHistoryClamp = 0xffff;
constexpr uint32_t kLongestRun = 0xffff;
// The predictor order that means "first differences only".
constexpr uint32_t kFirstDifferences = 31;

// A packet's bits, most significant first. Reads past the end give zeros
// and mark the reader overrun.
class CBits {
public:
    CBits(const uint8_t* data, uint32_t size) : m_data(data), m_sizeBits(static_cast<uint64_t>(size) * 8) {}

    // The next 64 bits (at least 57 of them valid) without moving.
    uint64_t Peek() const {
        // The eight bytes start at the one holding the position, and the bits already used are
        // shifted out. At position 11 that is byte 1, shifted by 3.
        const uint64_t byte = m_position >> 3;
        const uint64_t size = m_sizeBits >> 3;
        uint64_t value = 0;
        for (uint64_t i = 0; i < 8; ++i)
            value = value << 8 | (byte + i < size ? m_data[byte + i] : 0);
        return value << (m_position & 7);
    }

    // count ≤ 32 bits.
    uint32_t Read(uint32_t count) {
        // Without this exit, a count of 0 would shift a 64-bit value by 64, which is undefined.
        if (count == 0)
            return 0;
        const uint32_t value = static_cast<uint32_t>(Peek() >> (64 - count));
        Skip(count);
        return value;
    }

    void Skip(uint64_t count) {
        // A skip past the end parks the position one bit behind it. The overrun therefore sticks,
        // and no count, however large, can wrap the position back into the data. Landing exactly
        // on the end is no overrun.
        m_position = count > m_sizeBits - std::min(m_position, m_sizeBits) ? m_sizeBits + 1 : m_position + count;
    }

    // From position 13 this skips 3 bits to 16; the outer mask turns the 8 of an aligned position
    // into 0.
    void AlignToByte() { Skip((8 - (m_position & 7)) & 7); }
    bool Overrun() const { return m_position > m_sizeBits; }

private:
    const uint8_t* m_data;
    uint64_t m_sizeBits;
    uint64_t m_position = 0;
};

// bits must lie in 1 to 32. The value 0xF of 4 bits is shifted up by 28 and back, giving -1.
int32_t SignExtend(uint32_t value, uint32_t bits) {
    const uint32_t shift = 32 - bits;
    return static_cast<int32_t>(value << shift) >> shift;
}

int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

// Wrapping 32-bit arithmetic, as the format's reference arithmetic is.
int32_t Add(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }

int32_t Mul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// One Rice-coded value: a unary prefix of ones ended by a zero, then k bits
// (k - 1 when their top k - 1 are zero). A prefix of kMaxPrefix ones
// escapes to escapeBits bits stored as they are.
uint32_t ReadRice(CBits& bits, uint32_t m, uint32_t k, uint32_t escapeBits) {
    // With m = 3 and k = 2, the bits 110 10 give a prefix of 2 and a base of 6; high is 1, value
    // is 2, and the result is 6 + 2 - 1 = 7.
    const uint32_t prefix = std::min<uint32_t>(static_cast<uint32_t>(std::countl_one(bits.Peek())), kMaxPrefix);
    if (prefix >= kMaxPrefix) {
        // The escape has no closing zero, so exactly the nine ones are consumed.
        bits.Skip(kMaxPrefix);
        return bits.Read(escapeBits);
    }
    bits.Skip(prefix + 1);
    const uint32_t base = prefix * m;
    if (k <= 1)
        return base;
    const uint32_t high = bits.Read(k - 1);
    // The code for remainder 0 is one bit shorter. The bit not read here belongs to the next
    // value.
    if (high == 0)
        return base;
    const uint32_t value = high << 1 | bits.Read(1);
    return base + value - 1;
}

struct SRiceParams {
    // mb is the starting mean, pb the weight of each new value in it, kb the upper limit of k, and
    // wb the mask on the multiplier of zero runs.
    uint32_t mb, pb, kb, wb;
};

// The residuals of one channel: signed values coded by an adaptive Rice
// parameter that follows the running mean, with runs of zeros coded apart
// when the mean is small.
bool DecodeResiduals(CBits& bits, const SRiceParams& params, int32_t* out, uint32_t count, uint32_t sampleBits) {
    uint32_t mb = params.mb;
    uint32_t zmode = 0;
    uint32_t c = 0;
    while (c < count) {
        if (bits.Overrun())
            return false;
        // k is the whole part of log2(mean + 3). A mean of 0 gives 1; a mean of 5 gives 3, and so
        // m = 7.
        uint32_t k = 31 - static_cast<uint32_t>(std::countl_zero((mb >> kHistoryShift) + 3));
        k = std::min(k, params.kb);
        const uint32_t m = (1u << k) - 1;
        const uint32_t n = ReadRice(bits, m, k, sampleBits);
        // Signs are folded into the lowest bit: 0, 1, 2, 3, 4 stand for 0, -1, 1, -2, 2. After a
        // run zmode adds 1, since the value that ended the run cannot be zero and the stream
        // leaves that case out.
        const uint32_t coded = n + zmode;
        const uint32_t magnitude = (coded + 1) >> 1;
        out[c++] = static_cast<int32_t>(coded & 1 ? 0u - magnitude : magnitude);
        // Moves the mean toward the new value. With pb = 40, mb = 512 and a value of 3, the result
        // is 120 + 512 - 40 = 592.
        mb = params.pb * (n + zmode) + mb - ((params.pb * mb) >> kHistoryShift);
        if (n > kHistoryClamp)
            mb = kHistoryClamp;
        zmode = 0;
        // True for mb below 128, a mean under a quarter. A run length then follows each value, and
        // it may be 0.
        if ((mb << kRunShift) < kHistoryUnit && c < count) {
            zmode = 1;
            // The smaller the mean, the longer the expected run: mb = 0 gives 32 - 24 + 0 = 8,
            // while mb = 100 gives 25 - 24 + 1 = 2.
            const int64_t runK = static_cast<int64_t>(std::countl_zero(mb)) - kRunBitOffset +
                                 ((static_cast<int64_t>(mb) + kRunOffset) >> kRunDenominatorShift);
            const uint32_t rk = static_cast<uint32_t>(std::clamp<int64_t>(runK, 0, 31));
            const uint32_t mz = ((1u << rk) - 1) & params.wb;
            const uint32_t run = ReadRice(bits, mz, rk, kRunEscapeBits);
            // Added in 64 bits and checked before the fill, so a damaged run length cannot write
            // beyond the buffer.
            if (static_cast<uint64_t>(c) + run > count)
                return false;
            std::fill(out + c, out + c + run, 0);
            c += run;
            // A run of the greatest length may have stopped at the limit instead of at a nonzero
            // value, so the next value can be zero after all.
            if (run >= kLongestRun)
                zmode = 0;
            mb = 0;
        }
    }
    return !bits.Overrun();
}

// The adaptive predictor: each sample is predicted from the order samples
// before it, and the coefficients move by the sign of the error. Order 0
// copies the residuals; order 31 sums them (first differences).
void Unpredict(const int32_t* residuals, int32_t* out, uint32_t count, int16_t* coefs, uint32_t order,
               uint32_t sampleBits, uint32_t denShift) {
    if (count == 0)
        return;
    // residuals and out may be the same buffer, because residuals[j] is read before out[j] is
    // written.
    out[0] = residuals[0];
    if (order == 0) {
        if (residuals != out)
            std::copy(residuals + 1, residuals + count, out + 1);
        return;
    }
    // Coefficients are not touched on this path, so the caller may pass null for them.
    if (order == kFirstDifferences) {
        int32_t previous = out[0];
        for (uint32_t j = 1; j < count; ++j) {
            previous = SignExtend(static_cast<uint32_t>(Add(residuals[j], previous)), sampleBits);
            out[j] = previous;
        }
        return;
    }
    // Until a full window of earlier samples exists, each sample is the previous one plus its
    // residual. The limit keeps packets shorter than the order inside the buffer.
    const uint32_t warmUp = std::min(order, count - 1);
    for (uint32_t j = 1; j <= warmUp; ++j)
        out[j] = SignExtend(static_cast<uint32_t>(Add(residuals[j], out[j - 1])), sampleBits);
    // Half the divisor, for rounding. A denShift of 0 needs its own case, as the shift count would
    // be negative.
    const int32_t denHalf = denShift ? 1 << (denShift - 1) : 0;
    const int32_t n = static_cast<int32_t>(order);
    for (uint32_t j = order + 1; j < count; ++j) {
        // The sample just before the window is the reference: the coefficients weight differences
        // from it, and it is added back to the prediction.
        const int32_t top = out[j - order - 1];
        const int32_t* recent = out + j - 1; // recent[-k] pairs with coefs[k]
        int32_t sum = 0;
        for (int32_t k = 0; k < n; ++k)
            sum = Add(sum, Mul(coefs[k], Sub(recent[-k], top)));
        const int32_t residual = residuals[j];
        out[j] = SignExtend(static_cast<uint32_t>(Add(Add(residual, top), Add(sum, denHalf) >> denShift)), sampleBits);
        // Adaptation starts at the oldest sample of the window and moves one coefficient at a time
        // by 1, until the estimated effect has used up the error. The coefficients serve the next
        // sample, so any change to the order or rounding here spoils the rest of the channel.
        int32_t left = residual;
        if (residual > 0) {
            for (int32_t k = n - 1; k >= 0; --k) {
                const int32_t difference = Sub(top, recent[-k]);
                const int32_t sign = Sign(difference);
                coefs[k] = static_cast<int16_t>(coefs[k] - sign);
                left = Sub(left, Mul(n - k, Mul(sign, difference) >> denShift));
                if (left <= 0)
                    break;
            }
        } else if (residual < 0) {
            for (int32_t k = n - 1; k >= 0; --k) {
                const int32_t difference = Sub(top, recent[-k]);
                const int32_t sign = Sign(difference);
                coefs[k] = static_cast<int16_t>(coefs[k] + sign);
                // The sign is applied before the shift because a right shift rounds downward: -5
                // >> 1 is -3, whereas -(5 >> 1) is -2.
                left = Sub(left, Mul(n - k, Mul(-sign, difference) >> denShift));
                if (left >= 0)
                    break;
            }
        }
    }
}

struct SChannelHeader {
    // order is a 5-bit field, at most 31, so the 32 coefficients always suffice.
    uint32_t mode = 0, denShift = 0, pbFactor = 0, order = 0;
    int16_t coefs[32] = {};
};

void ReadChannelHeader(CBits& bits, SChannelHeader& header) {
    header.mode = bits.Read(4);
    header.denShift = bits.Read(4);
    header.pbFactor = bits.Read(3);
    header.order = bits.Read(5);
    for (uint32_t i = 0; i < header.order; ++i)
        header.coefs[i] = static_cast<int16_t>(bits.Read(16));
}

void WriteSample(uint8_t* out, int32_t value, uint32_t bitDepth) {
    switch (bitDepth) {
    case 16:
        StoreUInt16LE(out, static_cast<uint16_t>(value));
        break;
    case 20:
        // 20-bit samples fill the upper bits of three bytes: the value 1 is written as 10 00 00 in
        // hexadecimal.
        value = static_cast<int32_t>(static_cast<uint32_t>(value) << 4);
        [[fallthrough]];
    case 24:
        out[0] = static_cast<uint8_t>(value);
        out[1] = static_cast<uint8_t>(value >> 8);
        out[2] = static_cast<uint8_t>(value >> 16);
        break;
    default:
        StoreUInt32LE(out, static_cast<uint32_t>(value));
        break;
    }
}

} // namespace
} // namespace AlacLocal

using namespace AlacLocal;

uint32_t AlacSampleBytes(uint32_t bitDepth) { return (bitDepth + 7) / 8; }

int32_t ReadAlacConfig(const uint8_t* cookie, uint32_t size, SAlacConfig& config) {
    if (!cookie)
        return kAlacParamError;
    // Atoms of 12 bytes (size, type, and a 'frma' format or an 'alac'
    // version) may come first.
    if (size >= 12 && std::memcmp(cookie + 4, "frma", 4) == 0) {
        cookie += 12;
        size -= 12;
    }
    if (size >= 12 && std::memcmp(cookie + 4, "alac", 4) == 0) {
        cookie += 12;
        size -= 12;
    }
    if (size < kAlacConfigSize)
        return kAlacParamError;
    // Parsed into a local first, so the caller's config stays unchanged when a check fails.
    SAlacConfig read;
    read.frameLength = LoadUInt32BE(cookie);
    read.compatibleVersion = cookie[4];
    read.bitDepth = cookie[5];
    read.pb = cookie[6];
    read.mb = cookie[7];
    read.kb = cookie[8];
    read.numChannels = cookie[9];
    read.maxRun = LoadUInt16BE(cookie + 10);
    read.maxFrameBytes = LoadUInt32BE(cookie + 12);
    read.avgBitRate = LoadUInt32BE(cookie + 16);
    read.sampleRate = LoadUInt32BE(cookie + 20);
    const bool depthKnown = read.bitDepth == 16 || read.bitDepth == 20 || read.bitDepth == 24 || read.bitDepth == 32;
    if (read.compatibleVersion != 0 || !depthKnown || read.numChannels == 0 || read.numChannels > kAlacMaxChannels ||
        read.frameLength == 0 || read.frameLength > kAlacMaxFrameLength)
        return kAlacParamError;
    config = read;
    return kAlacNoError;
}

int32_t CAlacDecoder::Init(const void* cookie, uint32_t size) {
    // A failed Init also disables a decoder that was ready before.
    m_ready = ReadAlacConfig(static_cast<const uint8_t*>(cookie), size, m_config) == kAlacNoError;
    return m_ready ? kAlacNoError : kAlacParamError;
}

// Three areas of frameLength 32-bit values: the residuals and one mix buffer for each channel of a
// pair.
uint32_t CAlacDecoder::GetScratchSize() const { return m_config.frameLength * 12; }

int32_t CAlacDecoder::Decode(SAlacBitReader& reader, uint8_t* output, uint32_t frames, uint32_t channels,
                             uint32_t& framesOut, void* scratch) {
    framesOut = 0;
    if (!m_ready || !output || !scratch || !reader.cur || channels == 0 || channels > kAlacMaxChannels)
        return kAlacParamError;
    // The reader's two limits may disagree, and the smaller one counts. The reader itself is not
    // advanced.
    const uint32_t size = reader.end > reader.cur ? static_cast<uint32_t>(reader.end - reader.cur) : 0;
    CBits bits(reader.cur, std::min(size, reader.byteSize));
    bits.Skip(reader.bitIndex);

    const uint32_t bitDepth = m_config.bitDepth;
    const uint32_t sampleBytes = AlacSampleBytes(bitDepth);
    const uint32_t frameBytes = sampleBytes * channels;
    const uint32_t capacity = std::min(frames, m_config.frameLength);
    auto* predicted = static_cast<int32_t*>(scratch);
    int32_t* mixed[2] = {predicted + m_config.frameLength, predicted + 2 * m_config.frameLength};
    // pb stays 0 here, as each channel header scales its own. A kb of 32 or more would be an
    // invalid shift count.
    const SRiceParams rice{m_config.mb, 0, m_config.kb, m_config.kb >= 32 ? ~0u : (1u << m_config.kb) - 1};

    uint32_t channel = 0;
    bool any = false;
    uint32_t packetFrames = capacity;
    while (channel < channels) {
        const uint32_t tag = bits.Read(3);
        if (bits.Overrun())
            return kAlacParamError;
        if (tag == kEnd)
            break;
        if (tag == kFill) {
            uint32_t count = bits.Read(4);
            // A count of 15 is extended by the next byte less one: 15 followed by 3 skips 17
            // bytes.
            if (count == 15)
                count += bits.Read(8) - 1;
            bits.Skip(static_cast<uint64_t>(count) * 8);
            continue;
        }
        if (tag == kDataStream) {
            bits.Read(4); // element instance
            const bool aligned = bits.Read(1) != 0;
            uint32_t count = bits.Read(8);
            if (count == 255)
                count += bits.Read(8);
            if (aligned)
                bits.AlignToByte();
            bits.Skip(static_cast<uint64_t>(count) * 8);
            continue;
        }
        if (tag == kCoupling || tag == kProgramConfig)
            return kAlacParamError;

        // An audio element: one channel, or a pair.
        const uint32_t elementChannels = tag == kChannelPair ? 2 : 1;
        if (channel + elementChannels > channels)
            return kAlacParamError;
        bits.Read(4); // element instance
        if (bits.Read(12) != 0)
            return kAlacParamError;
        const bool partial = bits.Read(1) != 0;
        const uint32_t bytesShifted = bits.Read(2);
        const bool stored = bits.Read(1) != 0;
        uint32_t count = capacity;
        if (partial)
            count = bits.Read(32);
        // Every element of a packet holds the same frames, no more than the
        // output takes.
        if (count > capacity || (any && count != packetFrames) || bytesShifted == 3)
            return kAlacParamError;
        packetFrames = count;
        const uint32_t shift = bytesShifted * 8;
        int32_t mixBits = 0, mixRes = 0;
        // A second reader for the shifted-out low bits, which lie ahead of the residuals but are
        // needed only when writing.
        CBits shiftBits = bits;
        bool shifted = false;

        if (!stored) {
            // A pair needs one bit more, since the difference of two 16-bit samples takes 17 bits.
            const uint32_t sampleBits = bitDepth - shift + (elementChannels - 1);
            if (shift >= bitDepth || sampleBits > 32)
                return kAlacParamError;
            mixBits = static_cast<int32_t>(bits.Read(8));
            mixRes = static_cast<int8_t>(bits.Read(8));
            SChannelHeader headers[2];
            for (uint32_t c = 0; c < elementChannels; ++c)
                ReadChannelHeader(bits, headers[c]);
            if (shift) {
                shiftBits = bits;
                shifted = true;
                // Steps over the low bits of the whole element. For 4096 frames of a pair with one
                // byte shifted out, that is 8 * 2 * 4096 = 65536 bits.
                bits.Skip(static_cast<uint64_t>(shift) * elementChannels * count);
            }
            for (uint32_t c = 0; c < elementChannels; ++c) {
                SChannelHeader& header = headers[c];
                SRiceParams params = rice;
                // The factor counts quarters: a pb of 40 with factor 3 becomes 30.
                params.pb = m_config.pb * header.pbFactor / 4;
                if (!DecodeResiduals(bits, params, predicted, count, sampleBits))
                    return kAlacParamError;
                // A nonzero mode means the residuals were differenced once more, so they are
                // summed in place before the real predictor runs.
                if (header.mode != 0)
                    Unpredict(predicted, predicted, count, nullptr, kFirstDifferences, sampleBits, 0);
                Unpredict(predicted, mixed[c], count, header.coefs, header.order, sampleBits, header.denShift);
            }
        } else {
            // Samples stored as they are, channels interleaved.
            for (uint32_t i = 0; i < count; ++i)
                for (uint32_t c = 0; c < elementChannels; ++c) {
                    // Deeper samples come as their top 16 bits followed by the rest, which keeps
                    // each read within 32 bits.
                    const uint32_t high = bitDepth > 16 ? bits.Read(16) << (bitDepth - 16) : 0;
                    mixed[c][i] = SignExtend(high | bits.Read(bitDepth > 16 ? bitDepth - 16 : bitDepth), bitDepth);
                }
        }
        if (bits.Overrun())
            return kAlacParamError;

        // Undo the stereo mix, put the shifted-out low bits back and write.
        uint8_t* out = output + channel * sampleBytes;
        for (uint32_t i = 0; i < count; ++i, out += frameBytes) {
            int32_t values[2] = {mixed[0][i], elementChannels == 2 ? mixed[1][i] : 0};
            if (elementChannels == 2 && mixRes != 0) {
                // The second value is the difference of the channels, the first their weighted
                // mix. For 10 and 4 with mixRes 1 and mixBits 1, weighted is 2, left is 10 + 4 - 2
                // = 12 and right is 12 - 4 = 8. A mixRes of 0 means plain left and right.
                const int64_t weighted = (static_cast<int64_t>(mixRes) * values[1]) >> std::min(mixBits, 63);
                const int32_t left = Sub(Add(values[0], values[1]), static_cast<int32_t>(weighted));
                values[1] = Sub(left, values[1]);
                values[0] = left;
            }
            for (uint32_t c = 0; c < elementChannels; ++c) {
                int32_t value = values[c];
                // The low bits were stored frame by frame and channel by channel, the order in
                // which these loops read them.
                if (shifted)
                    value = static_cast<int32_t>(static_cast<uint32_t>(value) << shift | shiftBits.Read(shift));
                WriteSample(out + c * sampleBytes, value, bitDepth);
            }
        }
        if (shiftBits.Overrun())
            return kAlacParamError;
        channel += elementChannels;
        any = true;
    }
    // A packet that holds only fill or data elements counts as an error.
    if (!any || bits.Overrun())
        return kAlacParamError;
    // Channels the packet does not carry stay silent.
    if (channel < channels)
        for (uint32_t i = 0; i < packetFrames; ++i)
            std::memset(output + i * frameBytes + channel * sampleBytes, 0, (channels - channel) * sampleBytes);
    framesOut = packetFrames;
    return kAlacNoError;
}

} // namespace Orvex::Shim
