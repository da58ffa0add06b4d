/*
 * Reads PCM samples straight out of a RIFF WAVE file. ReadHeaders walks the chunks and leaves the
 * file at the first sample byte; Probe runs it silently and moves the file back, while Open runs
 * it with logging and keeps the result. From then on m_position counts bytes from the start of the
 * data and has to agree with where the file stands. Read does not seek first, so nothing else may
 * move the file between calls.
 */
#include "audio/WaveDecoder.h"

#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"

#include <cstring>

namespace Orvex {

namespace WaveDecoder {
namespace {

// Reads four bytes as little-endian, the byte order of RIFF sizes, whatever the machine's own
// order. A short read fails and leaves value as it was.
bool ReadUInt32(IAudioFile& file, uint32_t& value) {
    uint8_t bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = LoadUInt32LE(bytes);
    return true;
}

bool ReadTag(IAudioFile& file, char tag[4]) { return file.Read(tag, 4) == 4; }

// Takes 12 bytes: the tag, a size and the form type. The size is read only to get past it, as the
// limits used later come from the file itself.
bool CheckRiffHeader(IAudioFile& file) {
    char riff[4], wave[4];
    uint32_t size = 0;
    return ReadTag(file, riff) && ReadUInt32(file, size) && ReadTag(file, wave) && std::memcmp(riff, "RIFF", 4) == 0 &&
           std::memcmp(wave, "WAVE", 4) == 0;
}

// Finds the chunk from the file's position, passing other chunks while the
// budget lasts (8 per chunk header). On success the file stands at the
// chunk's data and size is the size the chunk claims.
bool FindChunk(IAudioFile& file, const char* id, int32_t budget, bool report, uint32_t& size) {
    // The format search's budget of 0x800 allows 2048 / 8 = 256 headers, the data search's 0x400
    // allows 128. This bounds the work on a file made of countless tiny chunks.
    while (budget > 0) {
        char tag[4];
        if (!ReadTag(file, tag) || !ReadUInt32(file, size))
            return false;
        if (std::memcmp(tag, id, 4) == 0)
            return true;
        if (budget < 8)
            return false;
        // A chunk that claims more than the file holds ends the search:
        // there is nothing after it to find.
        if (!file.Skip(size)) {
            if (report)
                LogWarning("Wave file '%s': a chunk of %u bytes runs past the end of the file", file.GetName().c_str(),
                           size);
            return false;
        }
        budget -= 8;
    }
    return false;
}

} // namespace
} // namespace WaveDecoder

using namespace WaveDecoder;

// Expects the file at the RIFF header. The three results are written only on success, but the
// file's position is left wherever the reading stopped.
bool cWaveDecoder::ReadHeaders(IAudioFile& file, bool report, SPcmFormat& format, uint32_t& dataSize,
                               uint32_t& dataStart) {
    if (!CheckRiffHeader(file))
        return false;
    uint32_t formatSize = 0;
    if (!FindChunk(file, "fmt ", kFormatSearchBudget, report, formatSize))
        return false;
    uint8_t bytes[SPcmFormat::kBaseSize];
    // The tag first: anything but PCM is refused as it stands.
    if (formatSize < 2 || file.Read(bytes, 2) != 2 || LoadUInt16LE(bytes) != 1)
        return false;
    // The rest of the format is read only from inside the chunk.
    if (formatSize < SPcmFormat::kBaseSize ||
        file.Read(bytes + 2, SPcmFormat::kBaseSize - 2) != SPcmFormat::kBaseSize - 2) {
        if (report)
            LogWarning("Wave file '%s': the format chunk holds %u bytes, too few for a PCM format",
                       file.GetName().c_str(), formatSize);
        return false;
    }
    // Filled in as a copy, so a refusal further down leaves the caller's format untouched.
    SPcmFormat read = format;
    ReadPcmFormat(bytes, SPcmFormat::kBaseSize, read);
    // A zero here would leave nothing to play or make later divisions by the frame size or rate
    // impossible.
    if (read.channels == 0 || read.samplesPerSec == 0 || read.blockAlign == 0) {
        if (report)
            LogWarning("Wave file '%s': a format of %u channels, %u samples per second and %u bytes per frame "
                       "cannot be played",
                       file.GetName().c_str(), read.channels, read.samplesPerSec, read.blockAlign);
        return false;
    }
    // A format chunk may be longer than the base fields. The rest has to be passed, or the search
    // for the data chunk would take those bytes for a chunk header.
    if (formatSize > SPcmFormat::kBaseSize && !file.Skip(formatSize - SPcmFormat::kBaseSize)) {
        if (report)
            LogWarning("Wave file '%s': the format chunk runs past the end of the file", file.GetName().c_str());
        return false;
    }
    uint32_t size = 0;
    if (!FindChunk(file, "data", kDataSearchBudget, report, size))
        return false;
    const int32_t start = file.Tell();
    const uint32_t fileSize = file.GetSize();
    if (start < 0 || static_cast<uint32_t>(start) > fileSize)
        return false;
    // The check above keeps this subtraction from wrapping. In a file of 1000 bytes with data
    // starting at 44, 956 are present, so a claim of 2000 is cut to 956.
    const uint32_t present = fileSize - static_cast<uint32_t>(start);
    if (size > present) {
        if (report)
            LogWarning("Wave file '%s': the data chunk claims %u bytes, the file holds %u; playing those",
                       file.GetName().c_str(), size, present);
        size = present;
    }
    format = read;
    dataSize = size;
    dataStart = static_cast<uint32_t>(start);
    return true;
}

std::shared_ptr<IDecoder> cWaveDecoder::NewInstance() { return std::make_shared<cWaveDecoder>(); }

// Goes through the same header checks as Open but with report off, so trying a file of another
// format logs nothing.
bool cWaveDecoder::Probe(const std::shared_ptr<IAudioFile>& file) {
    if (!file || !file->IsOpen())
        return false;
    const int32_t position = file->Tell();
    SPcmFormat format;
    uint32_t dataSize = 0, dataStart = 0;
    const bool accepted = ReadHeaders(*file, false, format, dataSize, dataStart);
    file->SeekAbsolute(position);
    return accepted;
}

bool cWaveDecoder::Open(const std::shared_ptr<IAudioFile>& file) {
    Close();
    if (!file || !file->IsOpen() || file->GetSize() == 0)
        return false;
    SPcmFormat format;
    uint32_t dataSize = 0, dataStart = 0;
    if (!ReadHeaders(*file, true, format, dataSize, dataStart))
        return false;
    // The members are set only once the headers are accepted; until then the decoder stays closed.
    // The file already stands at the data, which fits position 0 without a seek.
    m_file = file;
    m_format = format;
    m_dataSize = dataSize;
    m_dataStart = dataStart;
    m_position = 0;
    return true;
}

// Dropping the file is what marks the decoder as closed, since Read and Seek test m_file. m_format
// keeps its last value.
void cWaveDecoder::Close() {
    m_file.reset();
    m_dataSize = 0;
    m_dataStart = 0;
    m_position = 0;
}

bool cWaveDecoder::Read(void* destination, uint32_t count, uint32_t& delivered) {
    delivered = 0;
    if (!m_file || m_position >= m_dataSize)
        return false;
    // Chunks after the data are never delivered as samples, because the count is cut at the end of
    // the data. With 956 bytes of data and position 900, a count of 100 becomes 56.
    const uint32_t wanted = count < m_dataSize - m_position ? count : m_dataSize - m_position;
    const int32_t got = m_file->Read(destination, wanted);
    if (got < 0)
        return false;
    // Capped so that m_position cannot pass m_dataSize, which keeps the subtraction above from
    // wrapping. A short read still returns true, so callers must go by delivered.
    delivered = static_cast<uint32_t>(got) > wanted ? wanted : static_cast<uint32_t>(got);
    m_position += delivered;
    return true;
}

bool cWaveDecoder::Seek(uint32_t offset) {
    if (!m_file || offset >= m_dataSize)
        return false;
    // Offsets count from the first sample byte, not from the start of the file: with data at 44,
    // offset 100 is file position 144. The sum is made in 64 bits so that it cannot wrap.
    const uint64_t target = static_cast<uint64_t>(m_dataStart) + offset;
    m_file->SeekAbsolute(static_cast<int32_t>(target));
    // The two file kinds answer their seeks differently: where the file
    // stands tells whether it moved.
    if (m_file->Tell() != static_cast<int32_t>(target))
        return false;
    // Updated only after the file is known to have moved, so that Read's count of remaining bytes
    // fits the new place.
    m_position = offset;
    return true;
}

} // namespace Orvex
