// Helpers of the movie tests: a texture in memory that reports any format,
// Ogg Theora movies encoded here with libtheora's encoder (and libvorbisenc
// for a sound stream beside the picture), libtheora's own decoding of them
// as the reference, and an install reached through a real engine root and
// graphics renderer.
#pragma once

#include "MemoryTexture.h"
#include "Source/LowLevel/IRendererRes.h"
#include "Source/LowLevel/Null/NullRenderer.h"
#include "Source/LowLevel/RendererTestSupport.h"
#include "audio/VorbisTestFiles.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"

#include <gtest/gtest.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

inline void AppendOggPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

struct STheoraMovieOptions {
    uint32_t pictureWidth = 20;
    uint32_t pictureHeight = 12;
    uint32_t pictureX = 0;
    uint32_t pictureY = 0;
    uint32_t frames = 6;
    uint32_t fps = 25;
    int theoraSerial = 100;
    // With a sound stream: its serial; its pages come first.
    bool withVorbis = false;
    int vorbisSerial = 50;
    // A second Theora stream (its picture all mid-grey).
    bool secondTheora = false;
    int secondTheoraSerial = 200;
    // The encoder's quality (0 to 63).
    int quality = 63;
    // Draws the picture in place of the test gradients: Y', Cb, Cr of a
    // pixel of a frame.
    std::function<void(uint32_t frame, uint32_t x, uint32_t y, uint8_t yuv[3])> picture;
};

// The luma and chroma of a test picture, per frame: gradients that move,
// with a bright mark at the picture's top-left corner.
inline uint8_t TestLuma(uint32_t frame, uint32_t x, uint32_t y) {
    if (x < 2 && y < 2)
        return 230;
    return static_cast<uint8_t>(30 + (x * 7 + y * 5 + frame * 11) % 190);
}
inline uint8_t TestCb(uint32_t frame, uint32_t x, uint32_t y) {
    return static_cast<uint8_t>(60 + (x * 9 + frame * 13) % 130);
}
inline uint8_t TestCr(uint32_t frame, uint32_t x, uint32_t y) {
    return static_cast<uint8_t>(70 + (y * 11 + frame * 3) % 110);
}

class CTheoraWriter {
public:
    CTheoraWriter(const STheoraMovieOptions& options, int serial, bool grey) : m_options(options), m_grey(grey) {
        th_info info;
        th_info_init(&info);
        info.pic_width = options.pictureWidth;
        info.pic_height = options.pictureHeight;
        info.pic_x = options.pictureX;
        info.pic_y = options.pictureY;
        info.frame_width = (options.pictureX + options.pictureWidth + 15) & ~15u;
        info.frame_height = (options.pictureY + options.pictureHeight + 15) & ~15u;
        info.fps_numerator = options.fps;
        info.fps_denominator = 1;
        info.aspect_numerator = 1;
        info.aspect_denominator = 1;
        info.pixel_fmt = TH_PF_420;
        info.colorspace = TH_CS_UNSPECIFIED;
        info.quality = options.quality;
        info.target_bitrate = 0;
        info.keyframe_granule_shift = 6;
        m_frameWidth = info.frame_width;
        m_frameHeight = info.frame_height;
        m_context = th_encode_alloc(&info);
        th_info_clear(&info);
        ogg_stream_init(&m_stream, serial);
    }
    ~CTheoraWriter() {
        th_encode_free(m_context);
        ogg_stream_clear(&m_stream);
    }
    bool Valid() const { return m_context != nullptr; }

    // The first header on its own page, then the other two.
    void Headers(std::string& first, std::string& rest) {
        th_comment comment;
        th_comment_init(&comment);
        ogg_packet packet;
        ogg_page page;
        bool isFirst = true;
        while (th_encode_flushheader(m_context, &comment, &packet) > 0) {
            ogg_stream_packetin(&m_stream, &packet);
            if (isFirst)
                while (ogg_stream_flush(&m_stream, &page) != 0)
                    AppendOggPage(first, page);
            isFirst = false;
        }
        while (ogg_stream_flush(&m_stream, &page) != 0)
            AppendOggPage(rest, page);
        th_comment_clear(&comment);
    }

    // One frame, flushed to its own page.
    void Frame(uint32_t index, std::string& out) {
        std::vector<uint8_t> y(size_t(m_frameWidth) * m_frameHeight), cb(y.size() / 4), cr(y.size() / 4);
        for (uint32_t row = 0; row < m_frameHeight; ++row)
            for (uint32_t x = 0; x < m_frameWidth; ++x) {
                const bool inside = x >= m_options.pictureX && row >= m_options.pictureY;
                const uint32_t px = x - m_options.pictureX, py = row - m_options.pictureY;
                uint8_t drawn[3] = {16, 128, 128};
                if (m_grey)
                    drawn[0] = 128;
                else if (inside && m_options.picture)
                    m_options.picture(index, px, py, drawn);
                else if (inside)
                    drawn[0] = TestLuma(index, px, py), drawn[1] = TestCb(index, px, py),
                    drawn[2] = TestCr(index, px, py);
                y[size_t(row) * m_frameWidth + x] = drawn[0];
                if ((x & 1) == 0 && (row & 1) == 0) {
                    const size_t at = size_t(row / 2) * (m_frameWidth / 2) + x / 2;
                    cb[at] = drawn[1];
                    cr[at] = drawn[2];
                }
            }
        th_ycbcr_buffer buffer;
        buffer[0] = {static_cast<int>(m_frameWidth), static_cast<int>(m_frameHeight), static_cast<int>(m_frameWidth),
                     y.data()};
        buffer[1] = {static_cast<int>(m_frameWidth / 2), static_cast<int>(m_frameHeight / 2),
                     static_cast<int>(m_frameWidth / 2), cb.data()};
        buffer[2] = {static_cast<int>(m_frameWidth / 2), static_cast<int>(m_frameHeight / 2),
                     static_cast<int>(m_frameWidth / 2), cr.data()};
        th_encode_ycbcr_in(m_context, buffer);
        ogg_packet packet;
        const int last = index + 1 == m_options.frames ? 1 : 0;
        while (th_encode_packetout(m_context, last, &packet) > 0)
            ogg_stream_packetin(&m_stream, &packet);
        ogg_page page;
        while (ogg_stream_flush(&m_stream, &page) != 0)
            AppendOggPage(out, page);
    }

private:
    STheoraMovieOptions m_options;
    bool m_grey;
    uint32_t m_frameWidth = 0, m_frameHeight = 0;
    th_enc_ctx* m_context = nullptr;
    ogg_stream_state m_stream;
};

// Calls visit with every page of an Ogg file in order.
template <typename Visit>
void ForEachOggPage(const std::string& bytes, Visit visit) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1)
        visit(page);
    ogg_sync_clear(&sync);
}

// A short Vorbis stream split into its beginning page, its other header
// pages and its sound pages.
inline void VorbisPages(int serial, std::string& first, std::string& rest, std::string& data) {
    ForEachOggPage(EncodeVorbis(1, 22050, 2048, uint32_t(serial)), [&](const ogg_page& page) {
        AppendOggPage(ogg_page_bos(&page) ? first : ogg_page_granulepos(&page) == 0 ? rest : data, page);
    });
}

// An Ogg Theora movie; empty when the encoder refuses the options.
inline std::string EncodeTheoraMovie(const STheoraMovieOptions& options) {
    CTheoraWriter video(options, options.theoraSerial, false);
    if (!video.Valid())
        return {};
    std::unique_ptr<CTheoraWriter> second;
    if (options.secondTheora) {
        second = std::make_unique<CTheoraWriter>(options, options.secondTheoraSerial, true);
        if (!second->Valid())
            return {};
    }
    std::string out, videoFirst, videoRest, soundFirst, soundRest, soundData, secondFirst, secondRest;
    video.Headers(videoFirst, videoRest);
    if (second)
        second->Headers(secondFirst, secondRest);
    if (options.withVorbis)
        VorbisPages(options.vorbisSerial, soundFirst, soundRest, soundData);
    // Beginning pages first (the sound's ahead of the picture's), then the
    // other headers, then the data with the sound in the middle.
    out = soundFirst + videoFirst + secondFirst + soundRest + videoRest + secondRest;
    for (uint32_t i = 0; i < options.frames; ++i) {
        if (i == options.frames / 2)
            out += soundData;
        video.Frame(i, out);
        if (second)
            second->Frame(i, out);
    }
    return out;
}

// The movie with its Theora frame claimed mbWide x mbHigh macroblocks (16
// pixels each) in its first header; the page checksum is set again. The
// frames themselves are left as they are.
inline std::string WithTheoraFrameInBlocks(const std::string& movie, uint16_t mbWide, uint16_t mbHigh) {
    std::string out;
    bool first = true;
    ForEachOggPage(movie, [&](ogg_page& page) {
        if (first) {
            // 0x80 "theora" major minor revision, then the width and the
            // height in blocks.
            page.body[10] = uint8_t(mbWide >> 8);
            page.body[11] = uint8_t(mbWide);
            page.body[12] = uint8_t(mbHigh >> 8);
            page.body[13] = uint8_t(mbHigh);
            ogg_page_checksum_set(&page);
            first = false;
        }
        AppendOggPage(out, page);
    });
    return out;
}

// One decoded frame as libtheora gives it: the picture region's planes.
struct SReferenceFrame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> y, cb, cr; // width x height, and (width+1)/2 x (height+1)/2
    double endTime = 0.0;
};

// libtheora's own decoding of the first Theora stream of a movie.
inline std::vector<SReferenceFrame> ReferenceFrames(const std::string& movie) {
    std::vector<SReferenceFrame> frames;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(movie.size()));
    std::memcpy(buffer, movie.data(), movie.size());
    ogg_sync_wrote(&sync, static_cast<long>(movie.size()));
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* context = nullptr;
    ogg_stream_state stream;
    int serial = -1;
    ogg_page page;
    ogg_int64_t granule = 0;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (ogg_page_bos(&page) && serial < 0) {
            // Try this stream: the first whose first packet is Theora.
            ogg_stream_state probe;
            ogg_stream_init(&probe, ogg_page_serialno(&page));
            ogg_stream_pagein(&probe, &page);
            ogg_packet packet;
            if (ogg_stream_packetout(&probe, &packet) == 1 && packet.bytes > 7 &&
                std::memcmp(packet.packet + 1, "theora", 6) == 0) {
                serial = ogg_page_serialno(&page);
                stream = probe;
                th_decode_headerin(&info, &comment, &setup, &packet);
                continue;
            }
            ogg_stream_clear(&probe);
            continue;
        }
        if (serial < 0 || ogg_page_serialno(&page) != serial)
            continue;
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!context) {
                if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                    continue;
                context = th_decode_alloc(&info, setup);
            }
            th_decode_packetin(context, &packet, &granule);
            th_ycbcr_buffer planes;
            th_decode_ycbcr_out(context, planes);
            SReferenceFrame frame;
            frame.width = info.pic_width;
            frame.height = info.pic_height;
            frame.endTime = th_granule_time(context, granule);
            for (uint32_t row = 0; row < info.pic_height; ++row)
                for (uint32_t x = 0; x < info.pic_width; ++x)
                    frame.y.push_back(planes[0].data[ptrdiff_t(row + info.pic_y) * planes[0].stride + x + info.pic_x]);
            for (uint32_t row = 0; row < (info.pic_height + 1) / 2; ++row)
                for (uint32_t x = 0; x < (info.pic_width + 1) / 2; ++x) {
                    const ptrdiff_t at = ptrdiff_t(row + info.pic_y / 2) * planes[1].stride + x + info.pic_x / 2;
                    frame.cb.push_back(planes[1].data[at]);
                    frame.cr.push_back(planes[2].data[at]);
                }
            frames.push_back(std::move(frame));
        }
    }
    if (serial >= 0)
        ogg_stream_clear(&stream);
    th_decode_free(context);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    return frames;
}

// The conversion by its formulas, in doubles: red, green, blue.
inline std::vector<int> FormulaRgb(int y, int cb, int cr) {
    auto clamp = [](double v) { return static_cast<int>(std::min(255.0, std::max(0.0, v))); };
    const double luma = 1.164 * (std::min(y, 240) - 16);
    return {clamp(luma + 1.596 * (cr - 128)), clamp(luma - 0.391 * (cb - 128) - 0.813 * (cr - 128)),
            clamp(luma + 2.018 * (cb - 128))};
}

// Damaged copies of a movie: first cuts at about pieces even steps (the
// count of them in cuts), then rounds copies with flips bytes each changed
// at places drawn from the seed. A cut file must end within its frames; a
// changed byte may claim any time, so those only have to come through.
inline std::vector<std::string> DamagedCopies(const std::string& movie, size_t pieces, int rounds, int flips,
                                              uint32_t& seed, size_t& cuts) {
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < movie.size(); cut += movie.size() / pieces + 1)
        damaged.push_back(movie.substr(0, cut));
    cuts = damaged.size();
    for (int round = 0; round < rounds; ++round) {
        std::string bytes = movie;
        for (int flip = 0; flip < flips; ++flip) {
            seed = seed * 1103515245u + 12345u;
            bytes[(seed >> 8) % bytes.size()] ^= char(1 + (seed >> 24) % 255);
        }
        damaged.push_back(bytes);
    }
    return damaged;
}

// An ETC1 picture file of zero blocks (the back ends make or decode the
// texture themselves).
inline std::string ZeroEtc1File(uint16_t width, uint16_t height) {
    std::string bytes = "PKM 10";
    bytes += std::string(2, '\0');
    for (int i = 0; i < 2; ++i) {
        bytes += static_cast<char>(width >> 8);
        bytes += static_cast<char>(width & 0xFF);
        bytes += static_cast<char>(height >> 8);
        bytes += static_cast<char>(height & 0xFF);
    }
    return bytes + std::string(size_t(width) * height / 2, '\0');
}

// A loose-file install reached through a real engine root and a graphics
// renderer over the null back end (the decoders open files through them).
class MovieEngine {
public:
    void Write(const std::string& name, const std::string& bytes) { files.Write(name, bytes); }
    // Over the null back end unless another is given; a back end that
    // needs a window takes it from the host.
    void Start(std::shared_ptr<Orvex::IRenderer> backEnd = nullptr, Orvex::IHost* host = nullptr) {
        files.Mount();
        renderer = std::make_shared<Orvex::CGfxRenderer>();
        if (!backEnd)
            backEnd = std::make_shared<Orvex::cNullRenderer>();
        ASSERT_TRUE(renderer->InitWith(renderer, host, files.Root(), -1, backEnd));
    }
    ~MovieEngine() {
        if (renderer)
            renderer->Shutdown();
        renderer.reset();
        Orvex::GfxContext::SetShuttingDown(false);
    }

    GfxFiles files;
    std::shared_ptr<Orvex::CGfxRenderer> renderer;
};

} // namespace OrvexTest
