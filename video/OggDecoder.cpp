/*
 * Turns an Ogg file into Theora pictures on demand: bytes go from the file into the sync state,
 * come out as pages, are sorted by serial number into streams, and leave the chosen stream as
 * packets for libtheora. Open only records the name; Start opens the file, reads headers until the
 * first packet that is not one, and picks one video stream. DecodeTo then pulls packets until the
 * frame due at the target is decoded, and CopyFrameToTexture takes that picture from the decoder.
 * The granule position links the two halves, since it tells at what time the last decoded frame
 * ends. Rewind rebuilds streams and decoder from the start of the file, so no pointer into them
 * may be kept across it.
 */
#include "video/OggDecoder.h"

#include "Source/LowLevel/IRendererRes.h"
#include "core/engine/ILorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/Log.h"
#include "graphics/GfxRenderer.h"
#include "video/YuvConversion.h"

#include <algorithm>
#include <cstring>

namespace Orvex {

namespace {

// th_decode_headerin's answer for a packet of another codec.
constexpr int kTheoraNotFormat = TH_ENOTFORMAT;
constexpr uint32_t kOggReadSize = 4096;

} // namespace

// --- STheoraDecoder --------------------------------------------------------------------------

STheoraDecoder::STheoraDecoder() {
    th_info_init(&info);
    th_comment_init(&comment);
}

// The library accepts null for both the setup and the context, so a decoder whose headers were
// never completed is released the same way.
STheoraDecoder::~STheoraDecoder() {
    th_setup_free(setup);
    th_decode_free(context);
    th_comment_clear(&comment);
    th_info_clear(&info);
}

// Needs the headers already gathered in info and setup; libtheora answers null when they are
// incomplete or invalid. A context that exists is kept, so a repeated call does not restart
// decoding.
bool STheoraDecoder::Setup() {
    if (context)
        return true;
    context = th_decode_alloc(&info, setup);
    if (!context)
        return false;
    int level = 0;
    th_decode_ctl(context, TH_DECCTL_GET_PPLEVEL_MAX, &level, sizeof(level));
    level = 0;
    // Level 0 turns libtheora's post-processing off, so pictures come out as decoded, without the
    // extra filtering cost.
    th_decode_ctl(context, TH_DECCTL_SET_PPLEVEL, &level, sizeof(level));
    return true;
}

// --- COggStream ------------------------------------------------------------------------------

COggStream::COggStream(int32_t serial) : m_serial(serial) { ogg_stream_init(&m_state, serial); }

COggStream::~COggStream() {
    ogg_stream_clear(&m_state);
    m_theora.reset();
}

// Made on first use. Header reading asks for it on every stream that yields a packet, sound
// included, because only libtheora's answer tells whether the stream is Theora.
std::shared_ptr<STheoraDecoder> COggStream::GetTheora() {
    if (!m_theora)
        m_theora = std::make_shared<STheoraDecoder>();
    return m_theora;
}

// --- COggDecoder -----------------------------------------------------------------------------

COggDecoder::COggDecoder() { ogg_sync_init(&m_sync); }

COggDecoder::~COggDecoder() {
    ogg_sync_clear(&m_sync);
    m_file.reset();
    DropStreams();
}

// The chosen stream is owned both here and by the map, so both references must go before its Ogg
// state and decoder are freed.
void COggDecoder::DropStreams() {
    m_videoStream.reset();
    m_streams.clear();
}

bool COggDecoder::Open(const std::string& name) {
    m_currentTime = 0.0f;
    m_frameBuffer.reset();
    m_granulePosition = 0;
    // A second Open must not leak what the first one buffered.
    ogg_sync_clear(&m_sync);
    ogg_sync_init(&m_sync);
    m_fileName = name;
    return !name.empty();
}

// Warns once per Start. Rewind leaves the flag alone, so a looping movie does not repeat the
// warning on each pass.
void COggDecoder::ReportDamage() {
    if (m_damageReported)
        return;
    m_damageReported = true;
    LogWarning("Movie %s is damaged: bytes that make no Ogg page are skipped", m_fileName.c_str());
}

// Feeds the sync state block by block until it yields a whole page; false means the file gave no
// more bytes. The page points into the sync state's own memory, so it must be handed to a stream,
// which copies it, before the next call.
bool COggDecoder::ReadPage(IStreamReader& file, ogg_page& page) {
    for (;;) {
        const int result = ogg_sync_pageout(&m_sync, &page);
        if (result == 1)
            break;
        // Lost sync: a page whose checksum fails or bytes between pages.
        if (result < 0)
            ReportDamage();
        char* buffer = ogg_sync_buffer(&m_sync, kOggReadSize);
        if (!buffer)
            return false;
        const int32_t count = file.Read(buffer, kOggReadSize);
        if (count <= 0)
            return false;
        ogg_sync_wrote(&m_sync, std::min<long>(count, kOggReadSize));
    }
    return true;
}

// Answers true when header reading should end. A packet of another codec or an accepted Theora
// header gives false and reading goes on; a result of 0, the first picture packet, or any other
// error gives true.
bool COggDecoder::OnHeaderPacket(COggStream& stream, ogg_packet& packet) {
    std::shared_ptr<STheoraDecoder> theora = stream.GetTheora();
    const int result = th_decode_headerin(&theora->info, &theora->comment, &theora->setup, &packet);
    if (result == kTheoraNotFormat)
        return false;
    if (result > 0) {
        stream.m_kind = COggStream::kKindTheora;
        return false;
    }
    return true;
}

void COggDecoder::ReadHeaders(IStreamReader& file) {
    ogg_page page;
    for (;;) {
        if (!ReadPage(file, page))
            return;
        const int32_t serial = ogg_page_serialno(&page);
        if (ogg_page_bos(&page))
            m_streams[serial] = std::make_shared<COggStream>(serial);
        // A page whose stream never showed a beginning page has no state to go into and is
        // skipped.
        auto found = m_streams.find(serial);
        if (found == m_streams.end())
            continue;
        COggStream& stream = *found->second;
        ogg_stream_pagein(&stream.m_state, &page);
        ogg_packet packet;
        for (;;) {
            // The packet is peeked at, not taken: when it proves to be the first picture packet it
            // stays queued, and ReadPacket later delivers it. Taking it here would lose the
            // opening key frame.
            const int peeked = ogg_stream_packetpeek(&stream.m_state, &packet);
            if (peeked == 0)
                break;
            if (peeked < 0) {
                // A gap: step over it.
                ogg_stream_packetout(&stream.m_state, &packet);
                continue;
            }
            if (OnHeaderPacket(stream, packet))
                return;
            ogg_stream_packetout(&stream.m_state, &packet);
        }
    }
}

// Picks the first Theora stream that fits the size limit and can be set up. A frame of 16384 x
// 1024 holds exactly 4096 x 4096 pixels and passes; 16384 x 1040 does not. Every other stream is
// marked inactive so that ReadPacket drops its pages instead of queueing packets nobody takes.
bool COggDecoder::ChooseVideoStream(bool report) {
    m_videoStream.reset();
    bool theoraSeen = false;
    for (auto& [serial, stream] : m_streams) {
        if (!m_videoStream && stream->m_kind == COggStream::kKindTheora) {
            theoraSeen = true;
            std::shared_ptr<STheoraDecoder> theora = stream->GetTheora();
            // Refused before libtheora makes its buffers for the claimed size.
            if (!MovieFrameSizeFits(theora->info.frame_width, theora->info.frame_height)) {
                if (report)
                    LogWarning("Movie %s: a Theora frame of %u x %u is too large to play", m_fileName.c_str(),
                               theora->info.frame_width, theora->info.frame_height);
            } else if (theora->Setup()) {
                m_videoStream = stream;
                continue;
            } else if (report) {
                LogWarning("Movie %s: the headers of Theora stream %d are incomplete or damaged", m_fileName.c_str(),
                           int(serial));
            }
        }
        stream->m_active = false;
    }
    if (report && !m_videoStream && !theoraSeen)
        LogWarning("Movie %s holds no Theora stream: it shows no picture", m_fileName.c_str());
    return m_videoStream != nullptr;
}

bool COggDecoder::Start() {
    if (m_fileName.empty())
        return false;
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    ILorq* root = renderer ? renderer->GetEngineRoot() : nullptr;
    std::shared_ptr<IFileSystem> files = root ? root->GetFileSystem() : nullptr;
    std::shared_ptr<IStreamReader> file = files ? files->OpenRead(m_fileName, false) : nullptr;
    if (!file)
        return false;
    m_file = file;
    // Bytes left over from an earlier run are not part of this one.
    ogg_sync_reset(&m_sync);
    DropStreams();
    m_currentTime = 0.0f;
    m_granulePosition = 0;
    m_frameDecoded = 0;
    m_decodedPackets = 0;
    m_damageReported = false;
    ReadHeaders(*m_file);
    // A file without a playable stream still counts as started; with no video stream set, DecodeTo
    // and the size queries answer false.
    if (!ChooseVideoStream(true))
        return true;
    const th_info& info = m_videoStream->m_theora->info;
    // The size_t cast makes the whole product size_t arithmetic. The size check has already
    // bounded it: 4096 x 4096 at 4 bytes is 64 MiB.
    m_frameBuffer.reset(new uint8_t[size_t(info.frame_width) * info.frame_height * 4]);
    return true;
}

// The file name is kept, so Start can follow without another Open.
bool COggDecoder::Stop() {
    DropStreams();
    m_file.reset();
    m_frameBuffer.reset();
    m_frameDecoded = 0;
    m_granulePosition = 0;
    m_currentTime = 0.0f;
    return true;
}

// Delivers the stream's next packet, reading pages until one is complete. Pages of inactive
// streams, or of serials not met in the headers, are passed over. The packet's bytes belong to the
// stream state and must be used before the next call.
bool COggDecoder::ReadPacket(COggStream& stream, ogg_packet& packet) {
    // At the end of the file the pages still held by the sync state are
    // read too (ReadPage takes them without reading the file).
    ogg_page page;
    while (ogg_stream_packetout(&stream.m_state, &packet) != 1) {
        if (!ReadPage(*m_file, page))
            return false;
        auto found = m_streams.find(ogg_page_serialno(&page));
        if (found != m_streams.end() && found->second->m_active)
            ogg_stream_pagein(&found->second->m_state, &page);
    }
    return true;
}

bool COggDecoder::DecodeTo(float seconds, bool absolute) {
    if (!m_videoStream)
        return false;
    // A relative target is worked out before Rewind clears the current time: at 5 seconds, a step
    // of -2 gives 3, and decoding then runs from the start up to 3.
    const float target = absolute ? seconds : m_currentTime + seconds;
    if (m_currentTime > target)
        Rewind();
    if (!m_videoStream)
        return false;
    m_currentTime = target;
    // Fetched only after a possible Rewind, which replaces the stream and its decoder.
    th_dec_ctx* context = m_videoStream->m_theora->context;
    double frameEnd = th_granule_time(context, m_granulePosition);
    for (;;) {
        // A frame ending after the target is the one due; one ending at it
        // is due once decoded (a time that compares with nothing counts as
        // the due frame too, so the loop always ends).
        const double target = m_currentTime;
        // At 25 frames a second frames end at 0.04, 0.08, 0.12 and so on. A target of 0.1 decodes
        // until 0.12; a following target of 0.11 returns at once, as that frame is still due. If
        // the end time and the target are both 0 after a start, the decoded flag forces the first
        // picture to be decoded.
        if (!(frameEnd < target) && (frameEnd > target || m_frameDecoded))
            return true;
        ogg_packet packet;
        if (!ReadPacket(*m_videoStream, packet))
            return false;
        th_decode_packetin(context, &packet, &m_granulePosition);
        ++m_decodedPackets;
        CountDecodedPicture();
        frameEnd = th_granule_time(context, m_granulePosition);
        m_frameDecoded = 1;
    }
}

// Theora frames build on earlier ones, so going back means decoding again from the beginning.
// Headers are read anew because the old decoders go with their streams, and the sync state is
// remade so that bytes read before the seek do not mix with the new ones.
bool COggDecoder::Rewind() {
    if (m_file)
        m_file->Seek(0);
    DropStreams();
    ogg_sync_clear(&m_sync);
    ogg_sync_init(&m_sync);
    if (m_file) {
        ReadHeaders(*m_file);
        ChooseVideoStream(false);
    }
    m_granulePosition = 0;
    m_currentTime = 0.0f;
    m_frameDecoded = 0;
    return true;
}

bool COggDecoder::CopyFrameToTexture(std::shared_ptr<ITexture> texture) {
    if (!texture || !m_frameDecoded || !m_videoStream)
        return false;
    const int32_t format = texture->GetFormat();
    if (format != TEXFMT_ARGB8888 && format != kTextureFormatPackedYuva)
        return false;
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(m_videoStream->m_theora->context, planes) != 0)
        return true;
    if (!m_frameBuffer)
        return true;
    uint16_t pitch = 0;
    auto* pixels = static_cast<uint8_t*>(texture->Lock(pitch));
    if (!pixels)
        return true;

    // The picture region only, from its offset, and no more than the
    // texture holds.
    const th_info& info = m_videoStream->m_theora->info;
    const int32_t width = static_cast<int32_t>(std::min<uint32_t>(info.pic_width, texture->GetWidth()));
    const int32_t height = static_cast<int32_t>(std::min<uint32_t>(info.pic_height, texture->GetHeight()));
    // Signed copies, because the library's offsets are unsigned and would turn the product with an
    // int stride unsigned. Chroma offsets are halved both ways: a picture at 16, 8 starts 8 rows
    // down and 16 bytes in for luma, 4 rows down and 8 bytes in for chroma.
    const ptrdiff_t pictureX = info.pic_x, pictureY = info.pic_y;
    const uint8_t* y = planes[0].data + pictureY * planes[0].stride + pictureX;
    const uint8_t* cb = planes[1].data + (pictureY / 2) * planes[1].stride + pictureX / 2;
    const uint8_t* cr = planes[2].data + (pictureY / 2) * planes[2].stride + pictureX / 2;

    if (format == kTextureFormatPackedYuva) {
        uint8_t* row = pixels;
        for (int32_t line = 0; line < height; ++line) {
            for (int32_t x = 0; x < width; ++x) {
                row[x * 4] = y[x];
                row[x * 4 + 1] = cb[x / 2];
                row[x * 4 + 2] = cr[x / 2];
                row[x * 4 + 3] = 255;
            }
            y += planes[0].stride;
            if (line & 1) {
                cb += planes[1].stride;
                cr += planes[2].stride;
            }
            row += pitch;
        }
    } else {
        auto* destination = reinterpret_cast<uint32_t*>(pixels);
        if (texture->IsBgra())
            YuvToRgb(destination, y, cb, cr, width, height, planes[0].stride, planes[1].stride, pitch, YuvTables(), 1,
                     false, false);
        else
            YuvToRgba(destination, y, cb, cr, width, height, planes[0].stride, planes[1].stride, pitch, YuvTables(), 1,
                      false, false);
    }
    texture->Unlock();
    return true;
}

namespace {

// Either pointer may be null when the caller wants only one side.
bool WriteTheoraSize(uint32_t sourceWidth, uint32_t sourceHeight, int32_t* width, int32_t* height) {
    if (width)
        *width = static_cast<int32_t>(sourceWidth);
    if (height)
        *height = static_cast<int32_t>(sourceHeight);
    return true;
}

} // namespace

// The visible region, which can be smaller than the coded frame. Theora codes frames in multiples
// of 16, so a 1920 x 1080 picture sits in a 1920 x 1088 frame.
bool COggDecoder::GetPictureSize(int32_t* width, int32_t* height) {
    if (!m_videoStream)
        return false;
    const th_info& info = m_videoStream->m_theora->info;
    return WriteTheoraSize(info.pic_width, info.pic_height, width, height);
}

bool COggDecoder::GetFrameSize(int32_t* width, int32_t* height) {
    if (!m_videoStream)
        return false;
    const th_info& info = m_videoStream->m_theora->info;
    return WriteTheoraSize(info.frame_width, info.frame_height, width, height);
}

bool COggDecoder::GetFrameCount(int32_t* count) {
    if (count)
        *count = -1;
    return true;
}

// The end time of the last decoded frame, not the target last asked for: at 25 frames a second, a
// target of 0.1 leaves this at 0.12.
float COggDecoder::GetTime() {
    if (!m_videoStream)
        return 0.0f;
    return static_cast<float>(th_granule_time(m_videoStream->m_theora->context, m_granulePosition));
}

} // namespace Orvex
