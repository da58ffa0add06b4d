/*
 * Turns an Ogg Vorbis file into PCM through vorbisfile, which reaches the audio file through four
 * callbacks. Open either takes a matching stream from a shared list or opens a new one, and both
 * ways end in Describe, which fills in the format and length. Seek only notes a frame, and Read
 * applies it before decoding. Close puts a healthy stream on the list and clears a failed one. A
 * mutex guards the list, while a decoder's own members have no lock.
 */
#include "audio/VorbisDecoder.h"

#include "core/rtti/Log.h"

#include <vorbis/vorbisfile.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace Orvex {

namespace VorbisDecoder {

// What tells one file from another well enough to hand a parked stream over:
// a changed file of the same name and size differs in its first bytes (the
// first page carries the stream's serial number and checksum).
struct SFileIdentity {
    std::string name;
    // type_index has no default constructor, so an identity that is not filled in yet starts with
    // the type void.
    std::type_index kind{typeid(void)};
    int32_t size = 0;
    std::string head;

    bool operator==(const SFileIdentity&) const = default;
};

namespace {

// The void pointer has to be made from an IAudioFile pointer, as Open and Probe do. One made from
// a derived class's pointer could hold another address, and the cast back would not correct it.
IAudioFile& FileOf(void* source) { return *static_cast<IAudioFile*>(source); }

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
    if (size == 0 || count == 0)
        return 0;
    // The product is capped because Read takes a 32-bit count. With size 4 and count 0x40000000
    // the product is 0x100000000, which would be cut to 0 and look like the end of the file.
    const size_t wanted = count > UINT32_MAX / size ? UINT32_MAX : size * count;
    const int32_t got = FileOf(source).Read(buffer, static_cast<uint32_t>(wanted));
    // fread's convention counts whole items: 10 bytes of 4-byte items answer 2. An error becomes 0
    // as well.
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

// vorbisfile expects 0 for a move and -1 for a refusal; the audio files
// answer their seeks in two different ways, so where the file stands
// afterwards decides.
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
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
    // The range is checked in 64 bits before the target is narrowed to 32. Standing exactly at the
    // end is allowed, since vorbisfile seeks there to learn the file's size.
    if (target < 0 || target > static_cast<int64_t>(file.GetSize()))
        return -1;
    file.SeekAbsolute(static_cast<int32_t>(target));
    return file.Tell() == target ? 0 : -1;
}

// The decoder keeps the file; vorbisfile never closes it.
int CloseCallback(void*) { return 0; }

long TellCallback(void* source) { return FileOf(source).Tell(); }

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

constexpr uint32_t kIdentityHeadBytes = 64;
// Enough for a few streams playing at once; each holds a decoder's state.
constexpr size_t kMaxParkedStreams = 4;

// Reads the identity and puts the file back where it stood.
bool IdentifyFile(IAudioFile& file, SFileIdentity& identity) {
    const int32_t position = file.Tell();
    identity.name = file.GetName();
    // typeid on a reference to a polymorphic object gives the object's real class, so two kinds of
    // file with equal names stay apart.
    const IAudioFile& kindOf = file;
    identity.kind = std::type_index(typeid(kindOf));
    identity.size = file.GetSize();
    identity.head.assign(kIdentityHeadBytes, '\0');
    file.SeekAbsolute(0);
    const int32_t got = file.Tell() == 0 ? file.Read(identity.head.data(), kIdentityHeadBytes) : -1;
    file.SeekAbsolute(position);
    if (got < 0 || file.Tell() != position)
        return false;
    // A file shorter than the head keeps just the bytes it has: 20 bytes give a head of 20, with
    // no zero padding left to compare.
    identity.head.resize(static_cast<size_t>(got));
    return true;
}

} // namespace
} // namespace VorbisDecoder

using namespace VorbisDecoder;

// Held through a pointer, so the state keeps its address while ownership passes between a decoder
// and the parked list. That matters because vorbisfile's state holds pointers into itself.
struct cVorbisDecoder::SStream {
    ov_callbacks callbacks = kCallbacks;
    OggVorbis_File state{};
    // Known while the stream is open on a file that could be identified.
    SFileIdentity identity;
    bool identified = false;
};

namespace VorbisDecoder {
namespace {

struct SParked {
    std::unique_ptr<cVorbisDecoder::SStream> stream;
    int32_t filePosition = 0; // where the stream's file stood when it was parked
};

struct SParkedStreams {
    std::mutex lock;
    std::vector<SParked> streams; // the most recently parked last

    // Destroying an SStream frees its own memory but not what vorbisfile allocated for the state,
    // so ov_clear has to come first. The same holds wherever a parked stream is dropped.
    ~SParkedStreams() {
        for (SParked& parked : streams)
            ov_clear(&parked.stream->state);
    }
};

// Built at the first call, which the language makes thread-safe, and destroyed at program exit
// together with the streams still in it.
SParkedStreams& Parked() {
    static SParkedStreams parked;
    return parked;
}

} // namespace
} // namespace VorbisDecoder

cVorbisDecoder::cVorbisDecoder() : m_stream(std::make_unique<SStream>()) {}

// A decoder destroyed while open parks its stream just as an explicit Close does.
cVorbisDecoder::~cVorbisDecoder() { Close(); }

std::shared_ptr<IDecoder> cVorbisDecoder::NewInstance() { return std::make_shared<cVorbisDecoder>(); }

// Checks only the beginning of the stream with a temporary state. The file's position is put back
// whatever the answer, so the same file can be probed again or opened from where it stood.
bool cVorbisDecoder::Probe(const std::shared_ptr<IAudioFile>& file) {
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

// Closing first means a failed Open leaves the decoder closed, not still on its former file. It
// also parks the former stream, so reopening the same file can take that very stream back.
bool cVorbisDecoder::Open(const std::shared_ptr<IAudioFile>& file) {
    Close();
    if (!file || !file->IsOpen() || file->GetSize() == 0)
        return false;
    m_file = file;
    SFileIdentity identity;
    const bool identified = IdentifyFile(*file, identity);

    if (identified) {
        SParked taken;
        {
            std::lock_guard<std::mutex> guard(Parked().lock);
            auto& streams = Parked().streams;
            // Searched from the newest end, so of several streams with the same identity the one
            // parked last is taken.
            for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
                if (it->stream->identity == identity) {
                    taken = std::move(*it);
                    // A reverse iterator's base is the element after the one it points at, so it
                    // is advanced once first. For the last of three streams, next(it).base() is
                    // index 2, the element itself.
                    streams.erase(std::next(it).base());
                    break;
                }
            }
        }
        if (taken.stream) {
            // vorbisfile remembers the offset it last read to and goes on from there without
            // seeking. The new file must therefore stand where the old one stood, or the next page
            // would come from the wrong place.
            file->SeekAbsolute(taken.filePosition);
            if (file->Tell() == taken.filePosition) {
                m_stream = std::move(taken.stream);
                // The parked stream has no data source, so it needs this decoder's file before any
                // vorbisfile call that reads. m_file keeps that file alive for as long as the
                // stream points at it.
                m_stream->state.datasource = file.get();
                m_opened = true;
                // A fresh decoder stands at the start.
                m_pendingFrame = 0;
                return Describe();
            }
            // The file did not reach the position, so this stream is given up and a new one is
            // opened below.
            ov_clear(&taken.stream->state);
        }
    }

    m_stream->callbacks = kCallbacks;
    m_stream->identity = identity;
    m_stream->identified = identified;
    const int opened = ov_open_callbacks(m_file.get(), &m_stream->state, nullptr, 0, m_stream->callbacks);
    if (opened < 0) {
        LogWarning("Vorbis file '%s' cannot be decoded (vorbisfile answers %d)", m_file->GetName().c_str(), opened);
        // vorbisfile has cleared the state itself.
        m_stream->state = OggVorbis_File{};
        m_stream->identified = false;
        m_file.reset();
        return false;
    }
    // Set before Describe, because a refusal there calls Close, which clears the vorbisfile state
    // only when the decoder counts as opened.
    m_opened = true;
    return Describe();
}

// Fills in the stream information, format and length for both ways of opening. On a refusal it
// closes the decoder itself, so Open just passes the answer on.
bool cVorbisDecoder::Describe() {
    const vorbis_info* info = ov_info(&m_stream->state, -1);
    const ogg_int64_t samples = ov_pcm_total(&m_stream->state, -1);
    if (!info || info->channels <= 0 || info->rate <= 0 || samples < 0) {
        // Marked as failed before Close, so that the refused stream is cleared and not parked.
        m_failed = true;
        Close();
        return false;
    }
    // Two bytes per sample for each channel: stereo gives 4 bytes per frame, and at 44100 frames
    // per second 176400 bytes per second. The products are made in 64 bits so that the check below
    // sees them before they are narrowed.
    const uint64_t frameBytes = static_cast<uint64_t>(info->channels) * 2;
    const uint64_t length = static_cast<uint64_t>(samples) * frameBytes;
    const uint64_t bytesPerSecond = frameBytes * static_cast<uint64_t>(info->rate);
    if (length > UINT32_MAX || bytesPerSecond > UINT32_MAX || frameBytes > UINT16_MAX) {
        LogWarning("Vorbis file '%s': %lld samples of %d channels at %ld per second do not fit 32-bit sizes",
                   m_file->GetName().c_str(), static_cast<long long>(samples), info->channels, info->rate);
        m_failed = true;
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

// Can be called at any time, also twice or on a decoder never opened. m_info and m_format keep
// their last values.
void cVorbisDecoder::Close() {
    if (m_opened && !m_failed && m_stream->identified && m_file) {
        // Parked for the next decoder of the same file; its file goes with
        // this decoder, and the one who takes the stream over hands it its own.
        SParked parked;
        // Taken while m_file is still held, since whoever takes the stream over needs this
        // position.
        parked.filePosition = m_file->Tell();
        // The file may be gone before the stream is used again. With no data source, ov_clear on a
        // parked stream touches no file either.
        m_stream->state.datasource = nullptr;
        parked.stream = std::move(m_stream);
        // m_stream is never left null, as the lines below and the next Open use it without a
        // check.
        m_stream = std::make_unique<SStream>();
        SParked evicted;
        {
            std::lock_guard<std::mutex> guard(Parked().lock);
            auto& streams = Parked().streams;
            // With four streams parked, a fifth pushes out the front one, which has waited
            // longest. It is cleared after the lock is released, so other decoders do not wait for
            // that.
            if (streams.size() >= kMaxParkedStreams) {
                evicted = std::move(streams.front());
                streams.erase(streams.begin());
            }
            streams.push_back(std::move(parked));
        }
        if (evicted.stream)
            ov_clear(&evicted.stream->state);
    } else if (m_opened) {
        ov_clear(&m_stream->state);
    }
    m_stream->state = OggVorbis_File{};
    m_stream->identified = false;
    m_opened = false;
    m_failed = false;
    m_pendingFrame = -1;
    m_file.reset();
    m_bigEndian = 0;
    m_length = 0;
}

void cVorbisDecoder::ReleaseParkedStreams() {
    std::vector<SParked> released;
    {
        std::lock_guard<std::mutex> guard(Parked().lock);
        // Swapping empties the list in one short step under the lock, and the streams are then
        // cleared outside it.
        released.swap(Parked().streams);
    }
    for (SParked& parked : released)
        ov_clear(&parked.stream->state);
}

size_t cVorbisDecoder::GetParkedStreamCount() {
    std::lock_guard<std::mutex> guard(Parked().lock);
    return Parked().streams.size();
}

bool cVorbisDecoder::ApplyPendingSeek() {
    if (m_pendingFrame < 0)
        return true;
    const ogg_int64_t target = m_pendingFrame;
    m_pendingFrame = -1;
    // A stream taken over often stands at the target already, and then the costly seek is left
    // out.
    if (ov_pcm_tell(&m_stream->state) == target)
        return true;
    if (ov_pcm_seek(&m_stream->state, target) == 0)
        return true;
    m_failed = true;
    return false;
}

bool cVorbisDecoder::Read(void* destination, uint32_t count, uint32_t& delivered) {
    delivered = 0;
    if (!m_opened || m_format.blockAlign == 0 || !ApplyPendingSeek())
        return false;
    // The position comes from vorbisfile and not from a counter here, so it is also right for a
    // stream that another decoder had advanced.
    const ogg_int64_t frame = ov_pcm_tell(&m_stream->state);
    if (frame < 0)
        return false;
    const uint64_t position = static_cast<uint64_t>(frame) * m_format.blockAlign;
    if (position >= m_length)
        return false;
    const uint64_t left = m_length - position;
    // With a length of 1000, a position of 960 and a count of 100, 40 bytes are wanted. Getting
    // all 40 counts as success, and the next call returns false at the end.
    uint32_t wanted = count < left ? count : static_cast<uint32_t>(left);
    auto* out = static_cast<char*>(destination);
    while (wanted > 0) {
        const int ask = wanted > INT_MAX ? INT_MAX : static_cast<int>(wanted);
        // One call usually gives less than asked for, as it returns what is decoded so far, hence
        // the loop. The arguments after the size ask for the given byte order, 2-byte samples and
        // signed values.
        const long got = ov_read(&m_stream->state, out, ask, m_bigEndian, 2, 1, nullptr);
        if (got < 0) {
            m_failed = true;
            return false;
        }
        if (got == 0)
            break;
        delivered += static_cast<uint32_t>(got);
        wanted -= static_cast<uint32_t>(got);
        out += got;
    }
    return wanted == 0;
}

bool cVorbisDecoder::Seek(uint32_t offset) {
    if (!m_opened || m_format.blockAlign == 0)
        return false;
    // vorbisfile takes any frame up to the total, the end itself included.
    const uint32_t frame = offset / m_format.blockAlign;
    if (frame > m_length / m_format.blockAlign)
        return false;
    m_pendingFrame = frame;
    return true;
}

} // namespace Orvex
