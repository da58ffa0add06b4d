/*
 * Plays VP8 video from WebM files, with transparency taken from the luma of an optional second
 * file. Open checks the EBML header of both files, and Start has libwebm walk each one once to
 * build a table of frame times, byte positions and sizes. DecodeTo then searches that table and
 * feeds the codec every frame up to the requested time, and CopyFrameToTexture writes the newest
 * pictures into a locked texture. The kept pictures lie in libvpx's memory, so they are cleared
 * before a codec decodes again or is destroyed. Open must succeed before Start, and Start before
 * any decoding.
 */
#include "video/WebmDecoder.h"

#include "Source/LowLevel/IRendererRes.h"
#include "core/rtti/Log.h"
#include "graphics/resources/GfxStream.h"
#include "video/YuvConversion.h"

#include <vpx/vp8dx.h>
#include <webm/callback.h>
#include <webm/status.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Orvex {

namespace {

// Reads no element that claims to reach past the end of the file: the
// parser would otherwise allocate what a damaged size claims. The segment
// and its clusters only frame their children, which are checked in turn.
class CWebmBoundedCallback : public webm::Callback {
public:
    explicit CWebmBoundedCallback(uint64_t fileSize) : m_fileSize(fileSize) {}

    webm::Status OnElementBegin(const webm::ElementMetadata& metadata, webm::Action* action) override {
        *action = webm::Action::kRead;
        // Matroska lets these two be written with an unknown size, which would fail the test below
        // although the file is whole.
        if (metadata.id == webm::Id::kSegment || metadata.id == webm::Id::kCluster)
            return webm::Status(webm::Status::kOkCompleted);
        const uint64_t position = metadata.position;
        // Each subtraction is made only after the test before it has shown that it cannot wrap
        // below zero. In a file of 1000 bytes, an element at 900 with a header of 10 may hold up
        // to 90 bytes; one claiming 95 is skipped.
        if (position > m_fileSize || metadata.header_size > m_fileSize - position ||
            metadata.size > m_fileSize - position - metadata.header_size) {
            *action = webm::Action::kSkip;
            if (m_overlongCount++ == 0)
                m_firstOverlong = position;
        }
        return webm::Status(webm::Status::kOkCompleted);
    }

    // Elements skipped for claiming more than the file holds, and where
    // the first of them began.
    uint32_t m_overlongCount = 0;
    uint64_t m_firstOverlong = 0;

protected:
    // Also read by CWebmIndexer, which checks single frames against it.
    uint64_t m_fileSize = 0;
};

// Stops the parser right after the EBML header, noting where it ended and
// whether it names a WebM or Matroska document.
class CWebmHeaderCheck final : public CWebmBoundedCallback {
public:
    using CWebmBoundedCallback::CWebmBoundedCallback;

    // The result is in valid and end, not in the returned status. kWouldBlock is no completed
    // status, so Feed returns at once and nothing after the header is parsed. If no header is
    // reached, valid stays false.
    webm::Status OnEbml(const webm::ElementMetadata& metadata, const webm::Ebml& ebml) override {
        const std::string& type = ebml.doc_type.value();
        valid = type == "webm" || type == "matroska";
        // The first byte after the header: one at byte 0 with 5 bytes of id and size and 31 of
        // content ends at 36.
        end = metadata.position + metadata.header_size + metadata.size;
        return webm::Status(webm::Status::kWouldBlock);
    }
    bool valid = false;
    uint64_t end = 0;
};

// Builds the index of the first video track, in raw time-code ticks until
// the scale is known.
class CWebmIndexer final : public CWebmBoundedCallback {
public:
    CWebmIndexer(CWebmDecoder::STrackIndex& index, uint64_t fileSize)
        : CWebmBoundedCallback(fileSize), m_index(index) {}

    webm::Status OnInfo(const webm::ElementMetadata& metadata, const webm::Info& info) override {
        // A missing or zero scale leaves the index's initial value; a zero taken over would put
        // every frame at 0 ms.
        if (info.timecode_scale.is_present() && info.timecode_scale.value() > 0)
            m_index.timecodeScale = info.timecode_scale.value();
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnTrackEntry(const webm::ElementMetadata& metadata, const webm::TrackEntry& track) override {
        // The first video track wins, and later ones are passed over. Its number is what
        // BlockBegin compares blocks with, so blocks that come before the track entry are not
        // indexed.
        if (m_index.found || track.track_type.value() != webm::TrackType::kVideo)
            return webm::Status(webm::Status::kOkCompleted);
        const webm::Video& video = track.video.value();
        m_index.found = true;
        m_index.trackNumber = track.track_number.value();
        m_index.width = static_cast<int32_t>(static_cast<uint32_t>(video.pixel_width.value()));
        m_index.height = static_cast<int32_t>(static_cast<uint32_t>(video.pixel_height.value()));
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnClusterBegin(const webm::ElementMetadata& metadata, const webm::Cluster& cluster,
                                webm::Action* action) override {
        const uint64_t ticks = cluster.timecode.value();
        // The cap of 2^62 leaves room for the signed 16-bit block offset that BlockBegin adds, so
        // the sum cannot overflow an int64_t.
        m_clusterTicks = ticks > uint64_t(kMaxTicks) ? kMaxTicks : static_cast<int64_t>(ticks);
        *action = webm::Action::kRead;
        return webm::Status(webm::Status::kOkCompleted);
    }
    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata& metadata, const webm::SimpleBlock& block,
                                    webm::Action* action) override {
        return BlockBegin(block, action);
    }
    webm::Status OnBlockBegin(const webm::ElementMetadata& metadata, const webm::Block& block,
                              webm::Action* action) override {
        return BlockBegin(block, action);
    }
    webm::Status OnFrame(const webm::FrameMetadata& metadata, webm::Reader* reader, uint64_t* remaining) override {
        // Frame 0 of a block of the track; the frames after it are not used.
        // A frame the file does not hold whole is left out. The frame starts
        // where the reader stands (the position the parser reports for a
        // laced frame is not the frame's).
        const uint64_t position = reader->Position();
        // An empty frame gets no entry either. The position is tested before the subtraction,
        // which could wrap otherwise.
        if (m_wantFrame && metadata.size > 0 && position <= m_fileSize && metadata.size <= m_fileSize - position) {
            // Ticks and frames grow together, since Finish pairs them by index. The entry's time
            // is 0 until then.
            m_ticks.push_back(m_blockTicks);
            m_index.frames.push_back({0, position, metadata.size});
        }
        // Cleared even when frame 0 was left out, so that a later laced frame does not take its
        // place under the block's time.
        m_wantFrame = false;
        // The base method skips the frame's bytes through the reader, so indexing a file never
        // loads its pictures.
        return webm::Callback::OnFrame(metadata, reader, remaining);
    }

    // Turns the ticks into milliseconds with the segment's scale.
    void Finish() {
        // The scale is in nanoseconds per tick, so dividing by a million gives milliseconds per
        // tick. With 1000000, tick 1234 is 1234 ms; with 333333, tick 100 is 33.3 ms and is
        // floored to 33. This waits for the end of the parse because the Info element may come
        // after clusters.
        const long double toMs = static_cast<long double>(m_index.timecodeScale) / 1000000.0L;
        for (size_t i = 0; i < m_index.frames.size(); ++i) {
            const long double ms = std::floor(static_cast<long double>(m_ticks[i]) * toMs);
            // Times below zero, possible with a negative block offset in the first cluster, become
            // 0, and times too large become the maximum. Converting such values directly would be
            // undefined.
            m_index.frames[i].timeMs = ms <= 0               ? 0u
                                       : ms >= 4294967295.0L ? std::numeric_limits<uint32_t>::max()
                                                             : static_cast<uint32_t>(ms);
        }
    }

private:
    static constexpr int64_t kMaxTicks = int64_t(1) << 62;

    webm::Status BlockBegin(const webm::Block& block, webm::Action* action) {
        // Blocks of other tracks are skipped whole, so OnFrame sees only blocks of the chosen
        // track.
        m_wantFrame = m_index.found && block.track_number == m_index.trackNumber;
        // A block's time is relative to its cluster and may be negative: cluster 5000 with offset
        // -20 gives tick 4980.
        m_blockTicks = m_clusterTicks + block.timecode;
        *action = m_wantFrame ? webm::Action::kRead : webm::Action::kSkip;
        return webm::Status(webm::Status::kOkCompleted);
    }

    CWebmDecoder::STrackIndex& m_index;
    int64_t m_clusterTicks = 0;
    int64_t m_blockTicks = 0;
    bool m_wantFrame = false;
    std::vector<int64_t> m_ticks;
};

// The EBML header of the reader's file: true with its end when it is one of
// a WebM (or Matroska) document.
bool CheckWebmHeader(CWebmDecoder::MkvReader& reader, uint64_t& end) {
    int64_t size = 0;
    if (reader.Length(&size, nullptr) != 0)
        return false;
    // The parser reads on from where the reader stands, so the reader must go back to the start
    // first.
    reader.SetPosition(0);
    CWebmHeaderCheck check(static_cast<uint64_t>(size));
    webm::WebmParser parser;
    // The status is ignored on purpose: a good header ends in kWouldBlock, and check.valid tells
    // the outcome.
    parser.Feed(&check, &reader);
    if (!check.valid) {
        LogWarning("Movie %s is no WebM file: its EBML header is missing or names another document type",
                   reader.GetName().c_str());
        return false;
    }
    end = check.end;
    return true;
}

// Stretches video-range luma, 16 to 240, to full alpha: 16 gives 0, 17 gives 1, 128 gives 112 *
// 255 / 224 = 127, and 239 gives 253. From 240 on the result is 255, and below 16 it is 0, so
// noise around black or white does not leave the ends of the range.
std::array<uint8_t, 256> MakeWebmAlphaTable() {
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[size_t(v)] = v < 16 ? 0 : v >= 240 ? 255 : static_cast<uint8_t>((v - 16) * 255 / 224);
    return table;
}

} // namespace

// --- MkvReader -------------------------------------------------------------------------------

CWebmDecoder::MkvReader::~MkvReader() { Release(); }

// The name is kept even when the stream cannot be opened, and Release does not clear it, so log
// lines can still use it.
bool CWebmDecoder::MkvReader::Open(const std::string& name) {
    m_stream = CGfxStream::Open(name, false);
    m_position = 0;
    m_name = name;
    return m_stream != nullptr;
}

void CWebmDecoder::MkvReader::Release() { m_stream.reset(); }

// Random access for ReadWebmFrame: 0 when all bytes were read, -1 otherwise, with no partial
// result. It moves the stream but not m_position, which belongs to the parser's overload. A zero
// length succeeds only inside the file.
int CWebmDecoder::MkvReader::Read(int64_t position, long length, uint8_t* buffer) {
    if (!m_stream || position < 0 || length < 0)
        return -1;
    const int64_t size = m_stream->GetSize();
    if (position >= size)
        return -1;
    if (length == 0)
        return 0;
    if (!buffer || length > size - position || !m_stream->Seek(static_cast<uint32_t>(position)))
        return -1;
    return m_stream->Read(buffer, static_cast<uint32_t>(length)) == uint32_t(length) ? 0 : -1;
}

// Either pointer may be null. Both get the full size, since the whole file is at hand; without a
// stream they are left untouched and the result is -1.
int CWebmDecoder::MkvReader::Length(int64_t* total, int64_t* available) {
    if (!m_stream)
        return -1;
    const int64_t size = m_stream->GetSize();
    if (total)
        *total = size;
    if (available)
        *available = size;
    return 0;
}

// Sequential reading for the libwebm parser. It seeks to m_position on each call because the other
// overload moves the same stream. With 10 bytes left, a request for 16 gives 10 and kOkPartial,
// and the next call gives kEndOfFile.
webm::Status CWebmDecoder::MkvReader::Read(std::size_t count, std::uint8_t* buffer, std::uint64_t* read) {
    *read = 0;
    const uint64_t size = m_stream ? m_stream->GetSize() : 0;
    // Without a stream the size is 0, so the first test is true and the null stream is not
    // touched.
    if (m_position >= size || !m_stream->Seek(static_cast<uint32_t>(m_position)))
        return webm::Status(webm::Status::kEndOfFile);
    const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(count, size - m_position));
    const uint32_t got = m_stream->Read(buffer, wanted);
    if (got == 0)
        return webm::Status(webm::Status::kEndOfFile);
    *read = got;
    m_position += got;
    return webm::Status(got == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

// Moves only m_position; the stream itself follows at the next Read, which seeks. The count is cut
// at the end of the file, as in Read.
webm::Status CWebmDecoder::MkvReader::Skip(std::uint64_t count, std::uint64_t* skipped) {
    *skipped = 0;
    const uint64_t size = m_stream ? m_stream->GetSize() : 0;
    if (m_position >= size)
        return webm::Status(webm::Status::kEndOfFile);
    *skipped = std::min<uint64_t>(count, size - m_position);
    m_position += *skipped;
    return webm::Status(*skipped == count ? webm::Status::kOkCompleted : webm::Status::kOkPartial);
}

// --- CWebmDecoder ----------------------------------------------------------------------------

CWebmDecoder::CWebmDecoder() = default;

CWebmDecoder::~CWebmDecoder() {
    ReleaseCodec(m_codec, m_codecReady);
    ReleaseCodec(m_alphaCodec, m_alphaCodecReady);
    m_mainReader.Release();
    m_alphaReader.Release();
}

// The suffix goes before the extension: "movies/intro.webm" gives "movies/intro_alpha.webm". For
// "movies.v2/intro" the dot lies before the slash, so the suffix goes at the end:
// "movies.v2/intro_alpha". Both kinds of slash count as separators.
std::string CWebmDecoder::CompanionName(const std::string& name) {
    // The last '.' of the file's own name (a dot in a folder name is not an
    // extension).
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + "_alpha";
    return name.substr(0, dot) + "_alpha" + name.substr(dot);
}

// Built once, on the first call, and shared by all decoders. Start calls it so that the work is
// done before the first picture is copied.
const uint8_t* CWebmDecoder::AlphaTable() {
    static const std::array<uint8_t, 256> table = MakeWebmAlphaTable();
    return table.data();
}

// Walks the whole file once. The result has found false when there is no stream, no video track or
// a size that cannot be played, and callers need to test only that. Finish must run after a failed
// parse too, or the frames kept from a damaged file would all have time 0.
CWebmDecoder::STrackIndex CWebmDecoder::IndexFile(MkvReader& reader) {
    STrackIndex index;
    int64_t size = 0;
    if (reader.Length(&size, nullptr) != 0)
        return index;
    reader.SetPosition(0);
    CWebmIndexer indexer(index, static_cast<uint64_t>(size));
    webm::WebmParser parser;
    // A damaged or cut file keeps the blocks read before the damage.
    const webm::Status status = parser.Feed(&indexer, &reader);
    indexer.Finish();
    const char* name = reader.GetName().c_str();
    if (indexer.m_overlongCount > 0)
        LogWarning("Movie %s is damaged: %u elements from byte %llu on claim more than the file holds and are skipped",
                   name, indexer.m_overlongCount, static_cast<unsigned long long>(indexer.m_firstOverlong));
    if (status.is_parsing_error())
        LogWarning("Movie %s is damaged (parse error %d at byte %llu): %zu blocks before it are kept", name,
                   int(status.code), static_cast<unsigned long long>(reader.Position()), index.frames.size());
    if (index.found && !MovieFrameSizeFits(index.width, index.height)) {
        LogWarning("Movie %s: a video track of %d x %d cannot be played", name, index.width, index.height);
        // Clears the frames along with found, so a refused track looks the same to Start as none.
        index = STrackIndex{};
    }
    return index;
}

// Can be called repeatedly and before any Start: ready guards the destroy call and is reset with
// the context. Pictures obtained from the codec are gone afterwards, so m_image or m_alphaImage
// must not be used any more.
void CWebmDecoder::ReleaseCodec(vpx_codec_ctx_t& codec, bool& ready) {
    if (ready)
        vpx_codec_destroy(&codec);
    codec = vpx_codec_ctx_t{};
    ready = false;
}

// Turns transparency off until the next Open, since the reader is released and a later Start no
// longer looks for the companion. The alpha codec is not touched, as Start calls this before
// creating it.
void CWebmDecoder::DropAlpha() {
    m_alphaReader.Release();
    m_alphaStart = 0;
    m_hasAlpha = false;
    m_alphaFrameIndex.clear();
    m_alphaImage = nullptr;
}

namespace {

// A VP8 decoder without configuration or flags, decoding on the calling
// thread; on failure its error texts are read and it is left empty.
bool StartVp8Codec(vpx_codec_ctx_t& codec, bool& ready) {
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK) {
        vpx_codec_error(&codec);
        vpx_codec_error_detail(&codec);
        codec = vpx_codec_ctx_t{};
        return false;
    }
    ready = true;
    return true;
}

} // namespace

// The companion is optional only by absence. If it exists but cannot be opened or has no WebM
// header, the whole Open fails, while a mere difference in size is left to Start, which then plays
// without it.
bool CWebmDecoder::Open(const std::string& name) {
    if (!m_mainReader.Open(name))
        return false;
    m_mainStart = 0;
    if (!CheckWebmHeader(m_mainReader, m_mainStart)) {
        m_mainReader.Release();
        return false;
    }
    const std::string companion = CompanionName(name);
    m_hasAlpha = CGfxFileSystem::FileExists(companion);
    if (m_hasAlpha) {
        if (!m_alphaReader.Open(companion)) {
            LogWarning("Movie %s: its alpha companion %s cannot be opened", name.c_str(), companion.c_str());
            return false;
        }
        m_alphaStart = 0;
        if (!CheckWebmHeader(m_alphaReader, m_alphaStart)) {
            m_alphaReader.Release();
            return false;
        }
    }
    return true;
}

bool CWebmDecoder::Start() {
    AlphaTable();
    // Start may follow an earlier Start without Stop, so codecs, pictures, time and size are reset
    // first.
    ReleaseCodec(m_codec, m_codecReady);
    ReleaseCodec(m_alphaCodec, m_alphaCodecReady);
    m_image = m_alphaImage = nullptr;
    m_currentTime = 0.0f;
    m_width = m_height = 0;
    m_frameSizeReported = false;
    if (!m_mainReader.HasStream())
        return false;
    STrackIndex main = IndexFile(m_mainReader);
    if (!main.found)
        return false;
    // Must be set before FirstFrameFitsTrack, which compares the key frame's size with them.
    m_width = main.width;
    m_height = main.height;
    if (!StartVp8Codec(m_codec, m_codecReady))
        return RefuseStart();
    m_frameIndex = std::move(main.frames);
    // -1 means nothing is decoded yet, so DecodeIndexTo begins with entry 0.
    m_lastDecoded = -1;
    m_decodedBlocks = m_decodedAlphaBlocks = 0;
    // Checked here so that a movie whose first key frame contradicts its track is refused before
    // it starts playing.
    if (!FirstFrameFitsTrack(m_mainReader, m_frameBuffer, m_frameIndex))
        return RefuseStart();
    if (!m_hasAlpha)
        return true;

    STrackIndex alpha = IndexFile(m_alphaReader);
    if (!alpha.found) {
        LogWarning("Movie %s: its alpha companion %s holds no video track", m_mainReader.GetName().c_str(),
                   m_alphaReader.GetName().c_str());
        return RefuseStart();
    }
    // Both files must agree because FrameFitsTrack checks the alpha frames against the same
    // m_width and m_height.
    if (alpha.width != m_width || alpha.height != m_height) {
        // Another size: the movie plays opaque.
        LogWarning("Movie %s: its alpha companion %s is %d x %d, not %d x %d; the movie plays opaque",
                   m_mainReader.GetName().c_str(), m_alphaReader.GetName().c_str(), alpha.width, alpha.height, m_width,
                   m_height);
        DropAlpha();
        return true;
    }
    if (!StartVp8Codec(m_alphaCodec, m_alphaCodecReady))
        return RefuseStart();
    m_alphaFrameIndex = std::move(alpha.frames);
    m_lastDecodedAlpha = -1;
    if (!FirstFrameFitsTrack(m_alphaReader, m_alphaFrameBuffer, m_alphaFrameIndex))
        return RefuseStart();
    return true;
}

// The readers, m_hasAlpha and the picture size are kept, so Start can run again without Open. The
// pictures are cleared before the codecs that own them are destroyed.
bool CWebmDecoder::Stop() {
    m_currentTime = 0.0f;
    m_lastDecoded = -1;
    m_frameIndex.clear();
    m_frameBuffer.clear();
    m_image = nullptr;
    ReleaseCodec(m_codec, m_codecReady);
    if (m_hasAlpha) {
        m_lastDecodedAlpha = -1;
        m_alphaFrameIndex.clear();
        m_alphaFrameBuffer.clear();
        m_alphaImage = nullptr;
        ReleaseCodec(m_alphaCodec, m_alphaCodecReady);
    }
    return false;
}

namespace {

// Reads the frame of an index entry into the buffer; false when the file
// does not hold it.
bool ReadWebmFrame(CWebmDecoder::MkvReader& reader, std::vector<uint8_t>& buffer,
                   const CWebmDecoder::SFrameEntry& entry) {
    // The size must fit both the long that Read takes, which is 32 bits on some platforms, and the
    // unsigned int that vpx_codec_decode takes.
    if (entry.size == 0 || entry.size > uint64_t(std::numeric_limits<long>::max()) ||
        entry.size > std::numeric_limits<unsigned int>::max())
        return false;
    buffer.resize(entry.size);
    return reader.Read(int64_t(entry.position), long(entry.size), buffer.data()) == 0;
}

// Decodes the frame in the buffer; the image kept is the codec's last
// output (or its first, with keepFirst).
vpx_image_t* DecodeWebmFrame(const std::vector<uint8_t>& buffer, vpx_codec_ctx_t& codec, bool keepFirst,
                             uint32_t& decoded) {
    // A frame the codec refuses gives no image: the caller's failure.
    vpx_codec_decode(&codec, buffer.data(), static_cast<unsigned int>(buffer.size()), nullptr, 1);
    // Counts frames handed to the codec, including those it refuses.
    ++decoded;
    vpx_image_t* kept = nullptr;
    vpx_codec_iter_t iterator = nullptr;
    // One decode call may yield no picture, which returns null. The picture belongs to the codec
    // and is valid only until its next decode.
    while (vpx_image_t* image = vpx_codec_get_frame(&codec, &iterator)) {
        kept = image;
        if (keepFirst)
            break;
    }
    return kept;
}

} // namespace

// Run on each frame before it reaches the codec, so a stream cannot change its size midway. In a
// 640 x 360 track, a key frame naming 1280 x 720 is refused. Frames with an odd first byte are not
// key frames and pass unchecked, as does an empty buffer.
bool CWebmDecoder::FrameFitsTrack(const MkvReader& reader, const std::vector<uint8_t>& frame) {
    // Bit 0 of the frame tag clear marks a key frame, the only kind that
    // names a size (the others keep the size of the key frame before them).
    if (frame.empty() || (frame[0] & 1) != 0)
        return true;
    vpx_codec_stream_info_t info{};
    info.sz = sizeof(info);
    const bool named = vpx_codec_peek_stream_info(vpx_codec_vp8_dx(), frame.data(),
                                                  static_cast<unsigned int>(frame.size()), &info) == VPX_CODEC_OK &&
                       info.is_kf;
    if (named && int64_t(info.w) == m_width && int64_t(info.h) == m_height)
        return true;
    // One report per Start, shared by the movie and its companion; a looped movie would otherwise
    // repeat it on each pass.
    if (!m_frameSizeReported) {
        m_frameSizeReported = true;
        if (named)
            LogWarning("Movie %s: a key frame of %u x %u in a video track of %d x %d is refused; the movie ends",
                       reader.GetName().c_str(), info.w, info.h, m_width, m_height);
        else
            LogWarning("Movie %s: a key frame too damaged to name its size is refused; the movie ends",
                       reader.GetName().c_str());
    }
    return false;
}

// The order of the tests matters: ReadWebmFrame fills the buffer that FrameFitsTrack then
// inspects. An empty index passes as well. Nothing is decoded here, so the frame is read again
// when playback reaches it.
bool CWebmDecoder::FirstFrameFitsTrack(MkvReader& reader, std::vector<uint8_t>& buffer,
                                       const std::vector<SFrameEntry>& index) {
    // A first frame the file does not hold whole ends the movie at its
    // first decode, as any cut file does.
    return index.empty() || !ReadWebmFrame(reader, buffer, index.front()) || FrameFitsTrack(reader, buffer);
}

// Undoes a partly completed Start and returns false, so that callers can return its result
// directly. GetPictureSize gives 0 x 0 afterwards.
bool CWebmDecoder::RefuseStart() {
    ReleaseCodec(m_codec, m_codecReady);
    ReleaseCodec(m_alphaCodec, m_alphaCodecReady);
    m_frameIndex.clear();
    m_alphaFrameIndex.clear();
    m_width = m_height = 0;
    return false;
}

// The picture is cleared first because decoding invalidates it, so after any failure
// CopyFrameToTexture has nothing to draw. CountDecodedPicture runs for failed blocks too.
bool CWebmDecoder::DecodeBlock(const SFrameEntry& entry) {
    m_image = nullptr;
    if (m_codecReady && ReadWebmFrame(m_mainReader, m_frameBuffer, entry) &&
        FrameFitsTrack(m_mainReader, m_frameBuffer))
        m_image = DecodeWebmFrame(m_frameBuffer, m_codec, false, m_decodedBlocks);
    CountDecodedPicture();
    return m_image != nullptr;
}

bool CWebmDecoder::DecodeAlphaBlock(const SFrameEntry& entry) {
    m_alphaImage = nullptr;
    if (m_alphaCodecReady && ReadWebmFrame(m_alphaReader, m_alphaFrameBuffer, entry) &&
        FrameFitsTrack(m_alphaReader, m_alphaFrameBuffer))
        m_alphaImage = DecodeWebmFrame(m_alphaFrameBuffer, m_alphaCodec, true, m_decodedAlphaBlocks);
    CountDecodedPicture();
    return m_alphaImage != nullptr;
}

// Brings one of the two streams to the first frame at or after ms. With times 0, 33, 66 and 100
// and ms 50, the search tests entry 2, then entry 1, and settles on entry 2. It relies on times
// that do not fall from one entry to the next. A time past the last entry returns false, which
// ends the movie.
bool CWebmDecoder::DecodeIndexTo(uint32_t ms, bool alpha) {
    const std::vector<SFrameEntry>& index = alpha ? m_alphaFrameIndex : m_frameIndex;
    int32_t& last = alpha ? m_lastDecodedAlpha : m_lastDecoded;
    // The first entry at or after ms, by halving.
    size_t low = 0, high = index.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        if (index[middle].timeMs < ms)
            low = middle + 1;
        else
            high = middle;
    }
    if (low >= index.size())
        return false;
    const int32_t target = static_cast<int32_t>(low);
    // Each frame in between is decoded, since VP8 frames build on earlier ones. If the target is
    // already decoded the loop does not run and the picture stays. last moves only after a
    // success, so a failed block is tried again on the next call.
    for (int32_t i = last + 1; i <= target; ++i) {
        if (!(alpha ? DecodeAlphaBlock(index[size_t(i)]) : DecodeBlock(index[size_t(i)])))
            return false;
        last = i;
    }
    return true;
}

bool CWebmDecoder::DecodeTo(float seconds, bool absolute) {
    const float target = absolute ? seconds : m_currentTime + seconds;
    // Streams are decoded only forwards, so going back means starting again from entry 0. The
    // target was computed before this, because Rewind sets m_currentTime to 0.
    if (m_currentTime > target)
        Rewind();
    m_currentTime = target;
    // Milliseconds truncated toward zero; before the start counts as 0.
    const double ms = std::trunc(double(target) * 1000.0);
    // 1.5 seconds gives 1500. The negated comparison also sends NaN to 0, and the upper limit
    // keeps the conversion to uint32_t defined.
    const uint32_t due = !(ms > 0.0) ? 0u : ms >= 4294967295.0 ? std::numeric_limits<uint32_t>::max() : uint32_t(ms);
    if (!DecodeIndexTo(due, false))
        return false;
    // The alpha stream follows only after the movie's own frame succeeded. If it fails or runs out
    // first, the call fails as well.
    if (m_hasAlpha && !DecodeIndexTo(due, true))
        return false;
    return true;
}

// Only the positions and the time go back. The index, the codecs and the current pictures stay,
// and decoding from entry 0 happens at the next DecodeTo.
bool CWebmDecoder::Rewind() {
    m_lastDecoded = -1;
    m_lastDecodedAlpha = -1;
    m_currentTime = 0.0f;
    return true;
}

// Needs a picture from a successful DecodeTo and leaves it in place, so the same frame can be
// copied again. Picture and texture may differ in size: the common part is written, plus one extra
// column and row where the texture is larger. If Lock gives no pixels, the result is true with
// nothing written.
bool CWebmDecoder::CopyFrameToTexture(std::shared_ptr<ITexture> texture) {
    if (!m_image || !texture)
        return false;
    const int32_t format = texture->GetFormat();
    if (format != TEXFMT_ARGB8888 && format != kTextureFormatPackedYuva)
        return false;
    if (m_image->fmt != VPX_IMG_FMT_I420)
        return false;
    uint16_t pitch = 0;
    auto* pixels = static_cast<uint8_t*>(texture->Lock(pitch));
    if (!pixels)
        return true;

    // What both the decoded picture and the texture hold.
    const int32_t textureWidth = texture->GetWidth(), textureHeight = texture->GetHeight();
    const int32_t width = std::min<int32_t>(int32_t(m_image->d_w), textureWidth);
    const int32_t height = std::min<int32_t>(int32_t(m_image->d_h), textureHeight);
    const bool extendRight = width < textureWidth;
    const bool extendDown = height < textureHeight;
    const uint8_t* y = m_image->planes[VPX_PLANE_Y];
    const uint8_t* cb = m_image->planes[VPX_PLANE_U];
    const uint8_t* cr = m_image->planes[VPX_PLANE_V];
    const int32_t yStride = m_image->stride[VPX_PLANE_Y], chromaStride = m_image->stride[VPX_PLANE_U];
    const uint8_t* table = AlphaTable();
    const vpx_image_t* alpha = m_alphaImage;
    const int32_t alphaWidth = alpha ? std::min<int32_t>(int32_t(alpha->d_w), width) : 0;
    const int32_t alphaHeight = alpha ? std::min<int32_t>(int32_t(alpha->d_h), height) : 0;
    // Outside the alpha picture the result is opaque. Without one, alphaWidth is 0, so the first
    // test returns before the null pointer is used.
    auto alphaAt = [&](int32_t x, int32_t row) -> uint8_t {
        if (x >= alphaWidth || row >= alphaHeight)
            return 255;
        return table[alpha->planes[VPX_PLANE_Y][ptrdiff_t(row) * alpha->stride[VPX_PLANE_Y] + x]];
    };

    if (width > 0 && height > 0) {
        if (format == kTextureFormatPackedYuva) {
            for (int32_t row = 0; row < height; ++row) {
                uint8_t* out = pixels + ptrdiff_t(row) * pitch;
                const uint8_t* yRow = y + ptrdiff_t(row) * yStride;
                // Chroma has half the resolution in both directions, so rows 4 and 5 share chroma
                // row 2, and columns pair up the same way.
                const uint8_t* cbRow = cb + ptrdiff_t(row / 2) * chromaStride;
                const uint8_t* crRow = cr + ptrdiff_t(row / 2) * chromaStride;
                for (int32_t x = 0; x < width; ++x) {
                    out[x * 4] = yRow[x];
                    out[x * 4 + 1] = cbRow[x / 2];
                    out[x * 4 + 2] = crRow[x / 2];
                    out[x * 4 + 3] = alphaAt(x, row);
                }
                // Repeats the last texel, alpha included, one column to the right, so that
                // filtering at the picture's edge does not mix in stale texels.
                if (extendRight)
                    std::copy(out + (width - 1) * 4, out + width * 4, out + width * 4);
            }
            if (extendDown) {
                uint8_t* last = pixels + ptrdiff_t(height - 1) * pitch;
                uint8_t* below = last + pitch;
                // Includes the extra column, so the corner texel is filled too. Unlike that
                // column, the row below is made opaque.
                const int32_t texels = width + (extendRight ? 1 : 0);
                std::copy(last, last + texels * 4, below);
                for (int32_t x = 0; x < texels; ++x)
                    below[x * 4 + 3] = 255;
            }
        } else {
            auto* destination = reinterpret_cast<uint32_t*>(pixels);
            if (texture->IsBgra())
                YuvToRgb(destination, y, cb, cr, width, height, yStride, chromaStride, pitch, YuvTables(), 1,
                         extendRight, extendDown);
            else
                YuvToRgba(destination, y, cb, cr, width, height, yStride, chromaStride, pitch, YuvTables(), 1,
                          extendRight, extendDown);
            // The conversion has already written whole texels, so alpha must come second. It
            // replaces byte 3 of each picture texel and leaves the extra column and row as they
            // were converted.
            if (alpha)
                for (int32_t row = 0; row < height; ++row)
                    for (int32_t x = 0; x < width; ++x)
                        pixels[ptrdiff_t(row) * pitch + x * 4 + 3] = alphaAt(x, row);
        }
    }
    texture->Unlock();
    return true;
}

// Gives the track's size as read by Start, not that of a decoded picture. Either pointer may be
// null.
bool CWebmDecoder::GetPictureSize(int32_t* width, int32_t* height) {
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
    return true;
}

bool CWebmDecoder::GetFrameSize(int32_t* width, int32_t* height) { return GetPictureSize(width, height); }

// Gives no count, whatever the index holds: -1 and false.
bool CWebmDecoder::GetFrameCount(int32_t* count) {
    if (count)
        *count = -1;
    return false;
}

// The time last asked of DecodeTo, which can lie before the time of the frame shown and is updated
// even when decoding failed.
float CWebmDecoder::GetTime() { return m_currentTime; }

} // namespace Orvex
