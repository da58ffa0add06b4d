/*
 * Walks the chunks of a "caff" file into SCaffChunks and turns its IMA4 or Apple Lossless packets
 * into PCM. Open runs the walk, lets OpenIma4 or OpenAlac check the numbers and work out the
 * length and packet count, and leaves the file at the first packet. Read hands over to ReadIma4 or
 * ReadAlac, which take packets in sequence from wherever the file stands, and then goes through
 * MoveToFrame to the first byte not delivered. The packet index, the offset in the packet, the
 * partial bytes and the file position therefore have to change together. Seek and Read refuse to
 * work until Open has succeeded.
 */
#include "audio/CaffDecoder.h"

#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"
#include "shim/alac/AlacDecoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace Orvex {

namespace CaffDecoder {
namespace {

using SIma4State = cCaffDecoder::SIma4State;

constexpr uint32_t kChunkDesc = 0x64657363;        // 'desc'
constexpr uint32_t kChunkData = 0x64617461;        // 'data'
constexpr uint32_t kChunkCookie = 0x6b756b69;      // 'kuki'
constexpr uint32_t kChunkPacketTable = 0x70616b74; // 'pakt'

// The sample rate takes 8 bytes and the six 32-bit fields after it 24, which makes 32.
constexpr uint32_t kDescSize = 32;
// Two 64-bit counts (packets, valid frames) and two 32-bit ones (priming, remainder); the packet
// sizes start right after them.
constexpr uint32_t kPacketTableHeader = 24;
// The edit count that stands before the first packet.
constexpr uint32_t kDataHeader = 4;
// A packet size in the table takes at most this many bytes of 7 bits.
constexpr uint32_t kMaxPacketSizeBytes = 5;
// The PCM and packet blocks of an Apple Lossless read hold one packet and
// this much more.
constexpr uint32_t kAlacBlockSlack = 512;
constexpr uint32_t kAlacScratchSlack = 1024;
// IMA4 frames are 16-bit: a PCM block of 32,768 bytes holds one packet of
// at most this many channels.
constexpr uint32_t kMaxIma4Channels = cCaffDecoder::kIma4BlockSize / (cCaffDecoder::kIma4PacketFrames * 2);

// Takes the highest byte first, so 0x64657363 gives "desc". Bytes outside printable ASCII become
// '?', since the code comes straight from the file and ends up in the log.
std::string FourCC(uint32_t code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(code >> (24 - 8 * i));
        text[static_cast<size_t>(i)] = c >= 0x20 && c < 0x7f ? c : '?';
    }
    return text;
}

// Logs why the file is refused when asked to; false, for returning.
bool Refuse(IAudioFile& file, bool report, const char* format, ...) {
    if (!report)
        return false;
    // vsnprintf cuts a longer message to 255 characters and still ends it with a zero.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    LogWarning("CAF file '%s': %s", file.GetName().c_str(), text);
    return false;
}

// A short read counts as a failure. A count of zero succeeds without calling the file, so an empty
// cookie or table needs no valid buffer.
bool ReadExactly(IAudioFile& file, void* buffer, uint32_t count) {
    return count == 0 || file.Read(buffer, count) == static_cast<int32_t>(count);
}

// Packet sizes: 7 bits a byte, the most significant group first, the top bit
// set on every byte but the last.
bool ReadPacketTable(const std::vector<uint8_t>& table, SCaffChunks& chunks) {
    // ReadChunks has already checked that there are no more packets than table bytes, which bounds
    // these two allocations by the size of the chunk.
    const size_t count = static_cast<size_t>(chunks.packets);
    chunks.packetSizes.assign(count, 0);
    chunks.packetOffsets.assign(count, 0);
    size_t at = 0;
    uint64_t offset = 0;
    for (size_t i = 0; i < count; ++i) {
        uint64_t value = 0;
        uint32_t used = 0;
        for (;;) {
            // Five groups of 7 bits give at most 35 bits, so value cannot overflow its 64 bits
            // before the 32-bit check below.
            if (at >= table.size() || used == kMaxPacketSizeBytes)
                return false;
            const uint8_t byte = table[at++];
            ++used;
            // The bytes 0x82 0x10 give 2 first, then 2 * 128 + 16 = 272.
            value = value << 7 | (byte & 0x7f);
            if (!(byte & 0x80))
                break;
        }
        // The offset tested here is this packet's start. The end of the last packet may still pass
        // 32 bits; OpenAlac adds it up in 64 bits and compares it with the data chunk.
        if (value > UINT32_MAX || offset > UINT32_MAX)
            return false;
        chunks.packetSizes[i] = static_cast<uint32_t>(value);
        chunks.packetOffsets[i] = static_cast<uint32_t>(offset);
        offset += value;
    }
    // Table bytes left over after the last packet's size are ignored.
    return true;
}

// The IMA ADPCM tables.
constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
// Indexed by SIma4State::index, which has to stay within 0 to 88; both places that set it while
// decoding clamp it to that range.
constexpr int16_t kStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// One channel of packets consecutive packet groups into 16-bit frames of
// channels samples, from the state given (or, with fromHeader, from the
// first packet's header: the predictor with its low 7 bits cleared and the
// step index). Later packets carry on from the one before: their headers
// only round the running state. lastStart receives the state the last
// packet began with; state ends as the last packet left it.
void DecodeIma4Channel(const uint8_t* groups, uint32_t packets, uint32_t channels, uint32_t channel, bool fromHeader,
                       uint8_t* out, SIma4State& state, SIma4State& lastStart) {
    // A group holds one 34-byte packet for each channel, back to back: 68 bytes for stereo, the
    // second channel starting at byte 34.
    const uint32_t groupBytes = cCaffDecoder::kIma4PacketBytes * channels;
    const uint32_t frameBytes = channels * 2;
    if (fromHeader) {
        // The cast to int16_t gives the predictor its sign before the bits are split. A header of
        // 0xFF85 is -123: the predictor becomes -128 and the index 5.
        const int32_t header = static_cast<int16_t>(LoadUInt16BE(groups + channel * cCaffDecoder::kIma4PacketBytes));
        state.predictor = header & ~0x7f;
        // Seven bits can state up to 127, past the end of the step table.
        state.index = std::min(header & 0x7f, 88);
    }
    int32_t predictor = state.predictor;
    int32_t index = state.index;
    uint8_t* sample = out + channel * 2;
    for (uint32_t p = 0; p < packets; ++p) {
        // Taken before the packet changes the state and overwritten by each later packet, so it
        // ends up describing the last one. Read needs it when that packet was delivered only in
        // part.
        lastStart = SIma4State{predictor, index};
        const uint8_t* data = groups + p * groupBytes + channel * cCaffDecoder::kIma4PacketBytes + 2;
        for (uint32_t i = 0; i < (cCaffDecoder::kIma4PacketBytes - 2) * 2; ++i) {
            // The low half of each byte is the earlier sample.
            const uint32_t nibble = (i & 1) ? data[i / 2] >> 4 : data[i / 2] & 0x0f;
            const int32_t step = kStepTable[index];
            // The low three bits scale the step and bit 8 is the sign. At index 0 the step is 7,
            // so nibble 5 adds 0 + 7 + 1 = 8 to the predictor; the index then rises by 4 and the
            // next step is 11.
            int32_t difference = step >> 3;
            if (nibble & 4)
                difference += step;
            if (nibble & 2)
                difference += step >> 1;
            if (nibble & 1)
                difference += step >> 2;
            // Clamping to 16 bits on every sample keeps the running state in range as well as the
            // stored value, so the cast below loses nothing.
            predictor = std::clamp(nibble & 8 ? predictor - difference : predictor + difference, -32768, 32767);
            index = std::clamp(index + kIndexTable[nibble], 0, 88);
            StoreUInt16LE(sample, static_cast<uint16_t>(predictor));
            // Steps over the other channels' samples; one call per channel fills the interleaved
            // block.
            sample += frameBytes;
        }
    }
    state = SIma4State{predictor, index};
}

// Pool blocks given back however the read ends.
struct SPooledBlocks {
    // ReadIma4 fills two slots and ReadAlac three. The destructor passes on all of them, so a slot
    // that was not filled, or whose allocation failed, reaches FreeDecodeBlock as null.
    void* blocks[3] = {nullptr, nullptr, nullptr};
    ~SPooledBlocks() {
        for (void* block : blocks)
            FreeDecodeBlock(block);
    }
};

} // namespace
} // namespace CaffDecoder

using namespace CaffDecoder;

// Defined here rather than in the header because m_alac points to a class the header only
// declares, and destroying a unique_ptr needs the complete type.
cCaffDecoder::cCaffDecoder() = default;

cCaffDecoder::~cCaffDecoder() { Close(); }

// The new decoder starts closed and takes over nothing from this one.
std::shared_ptr<IDecoder> cCaffDecoder::NewInstance() { return std::make_shared<cCaffDecoder>(); }

// Chunks may come in any order, and a repeated chunk replaces the fields of the earlier one. After
// a failure chunks may be partly filled, so callers use it only when the result is true.
bool cCaffDecoder::ReadChunks(IAudioFile& file, bool loadTables, bool report, SCaffChunks& chunks) {
    chunks = SCaffChunks{};
    uint8_t header[8];
    // A file that is not "caff" version 1 with zero flags is turned down without a log line, even
    // when report is set.
    if (!ReadExactly(file, header, 8) || std::memcmp(header, "caff", 4) != 0 || LoadUInt16BE(header + 4) != 1 ||
        LoadUInt16BE(header + 6) != 0)
        return false;
    const int64_t fileSize = file.GetSize();
    // One stray byte after the last chunk is tolerated. Two or more are taken for the start of
    // another chunk header, and the walk fails if that header is incomplete.
    while (static_cast<int64_t>(file.Tell()) < fileSize - 1) {
        uint8_t chunkHeader[12];
        if (!ReadExactly(file, chunkHeader, 12))
            return Refuse(file, report, "a chunk header is cut short");
        const uint32_t type = LoadUInt32BE(chunkHeader);
        // Only the low 32 bits of the size count.
        const uint32_t size = static_cast<uint32_t>(LoadUInt64BE(chunkHeader + 4));
        const int64_t position = file.Tell();
        // The position is checked first so that the subtraction cannot go negative; the size is
        // then compared in 64 bits.
        if (position < 0 || position > fileSize || size > fileSize - position)
            return Refuse(file, report, "chunk '%s' claims %u bytes, the file holds %lld after its header",
                          FourCC(type).c_str(), size, static_cast<long long>(fileSize - position));
        switch (type) {
        case kChunkDesc: {
            uint8_t desc[kDescSize];
            // A longer description is accepted and its extra bytes skipped, which leaves the file
            // at the next chunk header.
            if (size < kDescSize || !ReadExactly(file, desc, kDescSize) || !file.Skip(size - kDescSize))
                return Refuse(file, report, "the audio description holds %u bytes, not %u", size, kDescSize);
            chunks.hasDesc = true;
            // The rate is a big-endian double. It is loaded as an integer to put its bytes in
            // order, then copied bit for bit into the double.
            const uint64_t rateBits = LoadUInt64BE(desc);
            std::memcpy(&chunks.sampleRate, &rateBits, sizeof rateBits);
            chunks.formatId = LoadUInt32BE(desc + 8);
            chunks.formatFlags = LoadUInt32BE(desc + 12);
            chunks.bytesPerPacket = LoadUInt32BE(desc + 16);
            chunks.framesPerPacket = LoadUInt32BE(desc + 20);
            chunks.channelsPerFrame = LoadUInt32BE(desc + 24);
            chunks.bitsPerChannel = LoadUInt32BE(desc + 28);
            break;
        }
        case kChunkData:
            if (size < kDataHeader)
                return Refuse(file, report, "the data chunk holds %u bytes, too few for its edit count", size);
            chunks.hasData = true;
            // With the chunk's contents at 100 and a size of 1004, the packets start at 104 and
            // take 1000 bytes.
            chunks.dataStart = static_cast<uint32_t>(position) + kDataHeader;
            chunks.dataSize = size - kDataHeader;
            if (!file.Skip(size))
                return false;
            break;
        case kChunkCookie:
            chunks.hasCookie = true;
            chunks.cookiePosition = static_cast<uint32_t>(position);
            chunks.cookieSize = size;
            // Without loadTables only the place and size are kept; Probe uses them to fetch the
            // cookie itself.
            if (loadTables) {
                chunks.cookie.resize(size);
                if (!ReadExactly(file, chunks.cookie.data(), size))
                    return false;
            } else if (!file.Skip(size)) {
                return false;
            }
            break;
        case kChunkPacketTable: {
            uint8_t head[kPacketTableHeader];
            if (size < kPacketTableHeader || !ReadExactly(file, head, kPacketTableHeader))
                return Refuse(file, report, "the packet table holds %u bytes, too few for its header", size);
            chunks.hasPacketTable = true;
            chunks.packets = LoadUInt64BE(head);
            chunks.validFrames = static_cast<int64_t>(LoadUInt64BE(head + 8));
            chunks.primingFrames = static_cast<int32_t>(LoadUInt32BE(head + 16));
            chunks.remainderFrames = static_cast<int32_t>(LoadUInt32BE(head + 20));
            chunks.tablePosition = static_cast<uint32_t>(position) + kPacketTableHeader;
            chunks.tableSize = size - kPacketTableHeader;
            if (!loadTables) {
                if (!file.Skip(chunks.tableSize))
                    return false;
                break;
            }
            // Every packet takes at least one byte of the table.
            if (chunks.packets > chunks.tableSize)
                return Refuse(file, report, "the packet table claims %llu packets in %u bytes",
                              static_cast<unsigned long long>(chunks.packets), chunks.tableSize);
            std::vector<uint8_t> table(chunks.tableSize);
            if (!ReadExactly(file, table.data(), chunks.tableSize))
                return false;
            if (!ReadPacketTable(table, chunks))
                return Refuse(file, report, "the packet table's sizes run past its %u bytes or past 32 bits",
                              chunks.tableSize);
            break;
        }
        // Chunks of other types are passed over, not refused.
        default:
            if (!file.Skip(size))
                return false;
            break;
        }
    }
    // Success means only that the walk reached the end. Whether the needed chunks were there is
    // for the caller to check through the has flags.
    return true;
}

// Accepts IMA4 on its format code alone, while Apple Lossless also needs its three other chunks
// and a cookie that parses. Open checks more, so a file accepted here can still be refused there.
bool cCaffDecoder::Probe(const std::shared_ptr<IAudioFile>& file) {
    if (!file || !file->IsOpen())
        return false;
    const int32_t position = file->Tell();
    SCaffChunks chunks;
    bool accepted = ReadChunks(*file, false, false, chunks) && chunks.hasDesc;
    if (accepted && chunks.formatId == kFormatAlac) {
        accepted = chunks.hasCookie && chunks.hasPacketTable && chunks.hasData;
        if (accepted) {
            std::vector<uint8_t> cookie(chunks.cookieSize);
            // The walk has gone past the cookie, so the file has to return to it before the read.
            file->SeekAbsolute(static_cast<int32_t>(chunks.cookiePosition));
            Shim::SAlacConfig config;
            accepted = file->Tell() == static_cast<int32_t>(chunks.cookiePosition) &&
                       ReadExactly(*file, cookie.data(), chunks.cookieSize) &&
                       Shim::ReadAlacConfig(cookie.data(), chunks.cookieSize, config) == Shim::kAlacNoError;
        }
    } else if (accepted) {
        accepted = chunks.formatId == kFormatIma4;
    }
    // Done whether or not the file was accepted, so the caller finds it where it was.
    file->SeekAbsolute(position);
    return accepted;
}

// An open decoder refuses a second file and keeps the first; Close has to come between them. The
// file is kept in m_file only once every step has succeeded.
bool cCaffDecoder::Open(const std::shared_ptr<IAudioFile>& file) {
    if (!file || m_opened || !file->IsOpen() || file->GetSize() == 0)
        return false;
    const int32_t position = file->Tell();
    bool opened = ReadChunks(*file, true, true, m_chunks);
    if (opened && !m_chunks.hasDesc)
        opened = Refuse(*file, true, "there is no audio description");
    if (opened) {
        switch (m_chunks.formatId) {
        case kFormatAlac:
            opened = OpenAlac(*file);
            break;
        case kFormatIma4:
            opened = OpenIma4(*file);
            break;
        default:
            opened = Refuse(*file, true, "format '%s' is not played (only 'ima4' and 'alac')",
                            FourCC(m_chunks.formatId).c_str());
            break;
        }
    }
    if (opened) {
        // Set after OpenIma4 or OpenAlac because DescribePcm starts the record afresh and would
        // wipe these two fields.
        m_format.formatTag = 1;
        m_format.extraSize = 20;
        m_offsetInPacket = 0;
        m_packetIndex = 0;
        // The first Read does not seek, so the file must already stand at packet 0.
        file->SeekAbsolute(static_cast<int32_t>(m_chunks.dataStart));
        opened = file->Tell() == static_cast<int32_t>(m_chunks.dataStart);
    }
    if (!opened) {
        // Drops the chunks and the Apple Lossless decoder that a half-finished open may have left,
        // so that a later Open starts from nothing.
        Close();
        file->SeekAbsolute(position);
        return false;
    }
    m_file = file;
    m_opened = true;
    return true;
}

namespace CaffDecoder {
namespace {

// The format record of frames of the given bytes at the file's rate; false
// when the rate or the bytes per second cannot be stated.
bool DescribePcm(IAudioFile& file, const SCaffChunks& chunks, uint32_t frameBytes, uint16_t bitsPerSample,
                 SPcmFormat& format) {
    const double rate = chunks.sampleRate;
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // The upper bound keeps the casts to 32 bits below defined.
    if (!(rate >= 0 && rate < 4294967296.0))
        return Refuse(file, true, "a sample rate of %g cannot be played", rate);
    // Multiplied in 64 bits so that the check below sees the true product; stereo 16-bit at 44100
    // gives 4 * 44100 = 176400.
    const uint64_t bytesPerSecond = static_cast<uint64_t>(frameBytes) * static_cast<uint32_t>(rate);
    if (bytesPerSecond > UINT32_MAX || frameBytes > UINT16_MAX)
        return Refuse(file, true, "%u bytes per frame at %g per second do not fit 32-bit sizes", frameBytes, rate);
    format = SPcmFormat{};
    format.channels = static_cast<uint16_t>(chunks.channelsPerFrame);
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.avgBytesPerSec = static_cast<uint32_t>(bytesPerSecond);
    format.blockAlign = static_cast<uint16_t>(frameBytes);
    format.bitsPerSample = bitsPerSample;
    return true;
}

} // namespace
} // namespace CaffDecoder

bool cCaffDecoder::OpenIma4(IAudioFile& file) {
    const uint32_t channels = m_chunks.channelsPerFrame;
    // The limit is 32768 / 128 = 256 channels. With more, not even one packet would fit the PCM
    // block, ReadIma4 would take zero packets a turn, and its loop would never end.
    if (channels == 0 || channels > kMaxIma4Channels)
        return Refuse(file, true, "IMA4 of %u channels cannot be played", channels);
    // bytesPerPacket covers all channels, so stereo has to state 68. The reads rely on these exact
    // sizes, and the division below on their not being zero.
    if (m_chunks.framesPerPacket != kIma4PacketFrames || m_chunks.bytesPerPacket != kIma4PacketBytes * channels)
        return Refuse(file, true,
                      "IMA4 packets of %u bytes and %u frames for %u channels (%u bytes and %u frames "
                      "expected)",
                      m_chunks.bytesPerPacket, m_chunks.framesPerPacket, channels, kIma4PacketBytes * channels,
                      kIma4PacketFrames);
    // An incomplete group at the end of the data is left out. The length follows from the data
    // chunk here, not from the packet table: 6800 stereo bytes are 100 packets, or 100 * 64 * 4 =
    // 25600 bytes of PCM.
    const uint32_t packets = m_chunks.dataSize / m_chunks.bytesPerPacket;
    const uint64_t length = static_cast<uint64_t>(packets) * kIma4PacketFrames * channels * 2;
    if (length > UINT32_MAX)
        return Refuse(file, true, "%u packets do not fit 32-bit lengths", packets);
    if (!DescribePcm(file, m_chunks, channels * 2, 16, m_format))
        return false;
    m_packetCount = packets;
    m_length = static_cast<uint32_t>(length);
    return true;
}

bool cCaffDecoder::OpenAlac(IAudioFile& file) {
    if (!m_chunks.hasCookie || !m_chunks.hasPacketTable || !m_chunks.hasData)
        return Refuse(file, true, "Apple Lossless needs a magic cookie, a packet table and a data chunk");
    const uint32_t channels = m_chunks.channelsPerFrame;
    if (channels == 0 || channels > Shim::kAlacMaxChannels)
        return Refuse(file, true, "Apple Lossless of %u channels cannot be played", channels);
    // MoveToFrame divides by this number, so zero cannot pass; the upper limit also bounds the
    // blocks ReadAlac asks for.
    if (m_chunks.framesPerPacket == 0 || m_chunks.framesPerPacket > Shim::kAlacMaxFrameLength)
        return Refuse(file, true, "packets of %u frames cannot be decoded", m_chunks.framesPerPacket);
    m_alac = std::make_unique<Shim::CAlacDecoder>();
    if (m_alac->Init(m_chunks.cookie.data(), static_cast<uint32_t>(m_chunks.cookie.size())) != Shim::kAlacNoError)
        return Refuse(file, true, "the magic cookie of %u bytes holds no usable configuration", m_chunks.cookieSize);
    const uint64_t packets = m_chunks.packets;
    // The offsets are running sums, so the end of the last packet is the total. With no packets
    // the vectors are empty and back() must not be called.
    const uint64_t packetBytes =
        packets ? static_cast<uint64_t>(m_chunks.packetOffsets.back()) + m_chunks.packetSizes.back() : 0;
    // Once this holds, each packet the table lists lies inside the data chunk.
    if (packetBytes > m_chunks.dataSize)
        return Refuse(file, true, "the packets take %llu bytes, the data chunk holds %u",
                      static_cast<unsigned long long>(packetBytes), m_chunks.dataSize);
    const uint32_t bitDepth = m_alac->GetConfig().bitDepth;
    const uint32_t sampleBytes = Shim::AlacSampleBytes(bitDepth);
    if (m_chunks.validFrames < 0)
        return Refuse(file, true, "a packet table of %lld valid frames", static_cast<long long>(m_chunks.validFrames));
    const uint64_t frames = static_cast<uint64_t>(m_chunks.validFrames);
    // Dividing the limit avoids an overflow in the product: at 4 bytes a frame, up to 1073741823
    // frames pass.
    if (frames > UINT32_MAX / (sampleBytes * channels))
        return Refuse(file, true, "%llu frames do not fit 32-bit lengths", static_cast<unsigned long long>(frames));
    // 20-bit samples come in 24-bit containers.
    if (!DescribePcm(file, m_chunks, channels * sampleBytes, static_cast<uint16_t>(sampleBytes * 8), m_format))
        return false;
    // Nothing is cut off: ReadChunks refused a packet count above the table's 32-bit size.
    m_packetCount = static_cast<uint32_t>(packets);
    m_length = static_cast<uint32_t>(frames * sampleBytes * channels);
    return true;
}

// Works on a decoder that is closed or only half opened, as Open and the destructor require.
// m_format keeps its last values. m_ima4CarryPacket needs no reset, since it counts only while
// m_ima4Carry is filled.
void cCaffDecoder::Close() {
    m_opened = false;
    m_file.reset();
    m_alac.reset();
    m_length = 0;
    m_offsetInPacket = 0;
    m_packetIndex = 0;
    m_packetCount = 0;
    m_partialBytes = 0;
    m_ima4Carry.clear();
    m_chunks = SCaffChunks{};
}

bool cCaffDecoder::Seek(uint32_t offset) {
    if (!m_opened || offset >= m_length || m_format.blockAlign == 0)
        return false;
    // Rounds down to a whole frame: at 4 bytes a frame, offset 1001 goes to frame 250.
    return MoveToFrame(offset / m_format.blockAlign);
}

// OpenIma4 has made sure that the file states the same 64 frames the constant gives.
uint32_t cCaffDecoder::FramesPerPacket() const {
    return m_chunks.formatId == kFormatAlac ? m_chunks.framesPerPacket : kIma4PacketFrames;
}

// Frame 200 of a stereo IMA4 file is frame 8 of packet 3, whose group starts 3 * 68 = 204 bytes
// into the data. A frame past the packets leaves the position untouched, but when only the file
// fails to move, the indices have already changed.
bool cCaffDecoder::MoveToFrame(uint64_t frame) {
    const uint64_t packet = frame / FramesPerPacket();
    // The length may claim more frames than the packets hold.
    if (packet >= m_packetCount)
        return false;
    m_offsetInPacket = static_cast<uint32_t>(frame % FramesPerPacket());
    m_packetIndex = static_cast<uint32_t>(packet);
    // Both belong to the old position. Read sets them again after this call when it goes on within
    // the stream; after a Seek, IMA4 starts from the packet's header.
    m_partialBytes = 0;
    m_ima4Carry.clear();
    const uint64_t target =
        static_cast<uint64_t>(m_chunks.dataStart) +
        (m_chunks.formatId == kFormatAlac ? m_chunks.packetOffsets[packet] : packet * m_chunks.bytesPerPacket);
    m_file->SeekAbsolute(static_cast<int32_t>(target));
    // The two file kinds answer their seeks differently: where the file
    // stands tells whether it moved.
    return m_file->Tell() == static_cast<int32_t>(target);
}

bool cCaffDecoder::Read(void* destination, uint32_t count, uint32_t& delivered) {
    delivered = 0;
    if (!m_opened || !destination)
        return false;
    // Worked out before decoding, because the reads below advance m_packetIndex. Packet 2, frame
    // 10 of stereo IMA4 is byte (2 * 64 + 10) * 4 = 552.
    const uint64_t startByte =
        (static_cast<uint64_t>(m_packetIndex) * FramesPerPacket() + m_offsetInPacket) * m_format.blockAlign +
        m_partialBytes;
    auto* out = static_cast<uint8_t*>(destination);
    const bool alac = m_chunks.formatId == kFormatAlac;
    const bool read = alac ? ReadAlac(out, count, delivered) : ReadIma4(out, count, delivered);
    // One past the last packet decoded, which tells below whether the next read starts inside that
    // packet or after it.
    const uint32_t decodedUpTo = m_packetIndex;
    m_partialBytes = 0;
    if (!read)
        return false;
    // The next read goes on after the bytes delivered, from the packet that
    // holds them.
    const uint64_t nextByte = startByte + delivered;
    // Seeks even when reading straight on, since a packet delivered only in part has to be read
    // and decoded again. Failing to move parks the decoder at the end, but this read still
    // succeeds because its bytes were delivered.
    if (!MoveToFrame(nextByte / m_format.blockAlign)) {
        m_packetIndex = m_packetCount;
        m_offsetInPacket = 0;
        return true;
    }
    m_partialBytes = static_cast<uint32_t>(nextByte % m_format.blockAlign);
    // Stereo IMA4 packets give 256 bytes. Reading 300 from the start decodes packets 0 and 1 and
    // goes on inside packet 1, so the state that packet began with is carried. Reading 512 ends
    // exactly after packet 1, so packet 2 starts from the end state.
    if (!alac && m_packetIndex + 1 == decodedUpTo) {
        m_ima4Carry = std::move(m_ima4LastStart);
        m_ima4CarryPacket = m_packetIndex;
    } else if (!alac && m_packetIndex == decodedUpTo) {
        m_ima4Carry = std::move(m_ima4End);
        m_ima4CarryPacket = m_packetIndex;
    }
    return true;
}

bool cCaffDecoder::ReadIma4(uint8_t* destination, uint32_t count, uint32_t& delivered) {
    const uint32_t channels = m_format.channels;
    const uint32_t groupBytes = m_chunks.bytesPerPacket;
    // For stereo this is 4 * 64 = 256 bytes, so a block holds 128 packets. The packet block of the
    // same size has room for them, as 34 bytes decode to 128.
    const uint32_t pcmPerPacket = m_format.blockAlign * kIma4PacketFrames;
    const uint32_t packetsPerBlock = kIma4BlockSize / pcmPerPacket;
    uint32_t skip = m_offsetInPacket * m_format.blockAlign + m_partialBytes;
    // Counted in bytes, so that a request of less than a frame still takes
    // the packet it starts in.
    uint64_t packetsNeeded = (static_cast<uint64_t>(skip) + count + pcmPerPacket - 1) / pcmPerPacket;
    SPooledBlocks pool;
    uint8_t* packets = static_cast<uint8_t*>(pool.blocks[0] = AllocDecodeBlock(kIma4BlockSize));
    uint8_t* pcm = static_cast<uint8_t*>(pool.blocks[1] = AllocDecodeBlock(kIma4BlockSize));
    if (!packets || !pcm)
        return false;
    // A read that goes on where the last one stopped carries its state on.
    bool fromHeader = !(m_ima4Carry.size() == channels && m_ima4CarryPacket == m_packetIndex);
    std::vector<SIma4State> state = fromHeader ? std::vector<SIma4State>(channels) : m_ima4Carry;
    std::vector<SIma4State> lastStart(channels);
    // Cleared before anything can fail, so a failed read leaves no state behind for a later one to
    // pick up.
    m_ima4Carry.clear();
    while (delivered < count) {
        if (m_packetIndex >= m_packetCount || packetsNeeded == 0)
            return false;
        // At least 1, since none of the three limits can be zero here; each turn therefore moves
        // forward.
        const uint32_t n =
            static_cast<uint32_t>(std::min<uint64_t>({packetsPerBlock, packetsNeeded, m_packetCount - m_packetIndex}));
        if (!ReadExactly(*m_file, packets, n * groupBytes))
            return false;
        m_packetIndex += n;
        packetsNeeded -= n;
        for (uint32_t channel = 0; channel < channels; ++channel)
            DecodeIma4Channel(packets, n, channels, channel, fromHeader, pcm, state[channel], lastStart[channel]);
        // Only the first block of a read may start from a header. Later ones go on from state, so
        // the split into blocks does not change the samples.
        fromHeader = false;
        const uint32_t decoded = n * pcmPerPacket;
        const uint32_t dropped = std::min(skip, decoded);
        // The skip is always less than one packet, so the first block uses it up.
        skip = 0;
        const uint32_t copied = std::min(decoded - dropped, count - delivered);
        std::memcpy(destination + delivered, pcm + dropped, copied);
        delivered += copied;
    }
    // Where the next read may go on from: the start of the last packet
    // decoded, or the one after it.
    m_ima4LastStart = std::move(lastStart);
    m_ima4End = std::move(state);
    return true;
}

bool cCaffDecoder::ReadAlac(uint8_t* destination, uint32_t count, uint32_t& delivered) {
    const uint32_t framesPerPacket = m_chunks.framesPerPacket;
    // Both blocks have room for a full packet of PCM, and this size is also the limit for a
    // compressed packet below.
    const uint32_t blockSize = m_format.blockAlign * framesPerPacket + kAlacBlockSlack;
    SPooledBlocks pool;
    uint8_t* packet = static_cast<uint8_t*>(pool.blocks[0] = AllocDecodeBlock(blockSize));
    uint8_t* pcm = static_cast<uint8_t*>(pool.blocks[1] = AllocDecodeBlock(blockSize));
    void* scratch = pool.blocks[2] = AllocDecodeBlock(m_alac->GetScratchSize() + kAlacScratchSlack);
    if (!packet || !pcm || !scratch)
        return false;
    uint32_t skip = m_offsetInPacket * m_format.blockAlign + m_partialBytes;
    while (delivered < count) {
        if (m_packetIndex >= m_packetCount)
            return false;
        const uint32_t size = m_chunks.packetSizes[m_packetIndex];
        // Checked before the read, because the size comes from the file's table and the packet
        // block holds no more than blockSize.
        if (size > blockSize) {
            LogWarning("CAF file '%s': packet %u of %u bytes is larger than a packet may be (%u)",
                       m_file->GetName().c_str(), m_packetIndex, size, blockSize);
            return false;
        }
        if (!ReadExactly(*m_file, packet, size))
            return false;
        // The packets lie back to back, so the file already stands at the next one and no seek is
        // needed inside the loop.
        ++m_packetIndex;
        Shim::SAlacBitReader bits;
        bits.cur = packet;
        bits.end = packet + size;
        bits.bitIndex = 0;
        bits.byteSize = size;
        uint32_t frames = 0;
        if (m_alac->Decode(bits, pcm, framesPerPacket, m_format.channels, frames, scratch) != Shim::kAlacNoError)
            return false;
        // Uses the frame count the decoder reports, as a packet may hold fewer frames than
        // framesPerPacket.
        const uint32_t produced = frames * m_format.blockAlign;
        // Fails when the packet ends before the wanted start. With no skip this also catches a
        // packet of zero frames.
        if (produced <= skip)
            return false;
        const uint32_t usable = produced - skip;
        const uint32_t copied = std::min(usable, count - delivered);
        std::memcpy(destination + delivered, pcm + skip, copied);
        skip = 0;
        delivered += copied;
        // Running out of packets here is a success with fewer bytes. The next read starts past the
        // last packet and fails at the top of the loop with nothing delivered.
        if (m_packetIndex == m_packetCount)
            break;
    }
    return true;
}

} // namespace Orvex
