#include "audio/VorbisDecoder.h"

#include "core/rtti/Log.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>

namespace Orvex {

namespace VorbisDecoder { namespace {

IAudioFile& FileOf(void* source)
{
    return *static_cast<IAudioFile*>(source);
}

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    const size_t wanted = count > UINT32_MAX / size ? UINT32_MAX : size * count;
    const int32_t got = FileOf(source).Read(buffer, static_cast<uint32_t>(wanted));
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

// vorbisfile expects 0 for a move and -1 for a refusal; the audio files
// answer their seeks in two different ways, so where the file stands
// afterwards decides.
int SeekCallback(void* source, ogg_int64_t offset, int origin)
{
    IAudioFile& file = FileOf(source);
    int64_t target = 0;
    switch (origin) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<int64_t>(file.Tell()) + offset;
        break;
    case SEEK_END:
        target = static_cast<int64_t>(file.GetSize()) + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > static_cast<int64_t>(file.GetSize()))
        return -1;
    file.SeekAbsolute(static_cast<int32_t>(target));
    return file.Tell() == target ? 0 : -1;
}

// The decoder keeps the file; vorbisfile never closes it.
int CloseCallback(void*)
{
    return 0;
}

long TellCallback(void* source)
{
    return FileOf(source).Tell();
}

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

}} // namespace VorbisDecoder::

using namespace VorbisDecoder;

struct cVorbisDecoder::SStream {
    ov_callbacks callbacks = kCallbacks;
    OggVorbis_File state{};
};

cVorbisDecoder::cVorbisDecoder() : m_stream(std::make_unique<SStream>()) {}

cVorbisDecoder::~cVorbisDecoder()
{
    Close();
}

std::shared_ptr<IDecoder> cVorbisDecoder::NewInstance()
{
    return std::make_shared<cVorbisDecoder>();
}

bool cVorbisDecoder::Probe(const std::shared_ptr<IAudioFile>& file)
{
    if (!file || !file->IsOpen())
        return false;
    const int32_t position = file->Tell();
    OggVorbis_File probe{};
    const bool accepted = ov_test_callbacks(file.get(), &probe, nullptr, 0, kCallbacks) == 0;
    // A failed test has already cleared its state.
    if (accepted)
        ov_clear(&probe);
    file->SeekAbsolute(position);
    return accepted;
}

bool cVorbisDecoder::Open(const std::shared_ptr<IAudioFile>& file)
{
    Close();
    if (!file || !file->IsOpen() || file->GetSize() == 0)
        return false;
    m_file = file;
    m_stream->callbacks = kCallbacks;
    const int opened = ov_open_callbacks(m_file.get(), &m_stream->state, nullptr, 0, m_stream->callbacks);
    if (opened < 0) {
        LogWarning("Vorbis file '%s' cannot be decoded (vorbisfile answers %d)", m_file->GetName().c_str(), opened);
        // vorbisfile has cleared the state itself.
        m_stream->state = OggVorbis_File{};
        m_file.reset();
        return false;
    }
    m_opened = true;
    const vorbis_info* info = ov_info(&m_stream->state, -1);
    const ogg_int64_t samples = ov_pcm_total(&m_stream->state, -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || samples < 0) {
        Close();
        return false;
    }
    const uint64_t frameBytes = static_cast<uint64_t>(info->channels) * 2;
    const uint64_t length = static_cast<uint64_t>(samples) * frameBytes;
    const uint64_t bytesPerSecond = frameBytes * static_cast<uint64_t>(info->rate);
    if (length > UINT32_MAX || bytesPerSecond > UINT32_MAX || frameBytes > UINT16_MAX) {
        LogWarning("Vorbis file '%s': %lld samples of %d channels at %ld per second do not fit 32-bit sizes",
                   m_file->GetName().c_str(), static_cast<long long>(samples), info->channels, info->rate);
        Close();
        return false;
    }
    m_info.version = info->version;
    m_info.channels = info->channels;
    m_info.rate = info->rate;
    m_info.bitrateUpper = info->bitrate_upper;
    m_info.bitrateNominal = info->bitrate_nominal;
    m_info.bitrateLower = info->bitrate_lower;
    m_length = static_cast<uint32_t>(length);
    m_format = SPcmFormat{};
    m_format.formatTag = 1;
    m_format.channels = static_cast<uint16_t>(info->channels);
    m_format.samplesPerSec = static_cast<uint32_t>(info->rate);
    m_format.avgBytesPerSec = static_cast<uint32_t>(bytesPerSecond);
    m_format.blockAlign = static_cast<uint16_t>(frameBytes);
    m_format.bitsPerSample = 16;
    m_format.extraSize = 20;
    m_bigEndian = 0;
    return true;
}

void cVorbisDecoder::Close()
{
    if (m_opened)
        ov_clear(&m_stream->state);
    m_stream->state = OggVorbis_File{};
    m_opened = false;
    m_file.reset();
    m_bigEndian = 0;
    m_length = 0;
}

bool cVorbisDecoder::Read(void* destination, uint32_t count, uint32_t& delivered)
{
    delivered = 0;
    if (!m_opened || m_format.blockAlign == 0)
        return false;
    const ogg_int64_t frame = ov_pcm_tell(&m_stream->state);
    if (frame < 0)
        return false;
    const uint64_t position = static_cast<uint64_t>(frame) * m_format.blockAlign;
    if (position >= m_length)
        return false;
    const uint64_t left = m_length - position;
    uint32_t wanted = count < left ? count : static_cast<uint32_t>(left);
    auto* out = static_cast<char*>(destination);
    while (wanted > 0) {
        const int ask = wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted);
        const long got = ov_read(&m_stream->state, out, ask, m_bigEndian, 2, 1, nullptr);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        delivered += static_cast<uint32_t>(got);
        wanted -= static_cast<uint32_t>(got);
        out += got;
    }
    return wanted == 0;
}

bool cVorbisDecoder::Seek(uint32_t offset)
{
    if (!m_opened || m_format.blockAlign == 0)
        return false;
    return ov_pcm_seek(&m_stream->state, offset / m_format.blockAlign) == 0;
}

} // namespace Orvex
