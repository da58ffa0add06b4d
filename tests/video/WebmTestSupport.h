// WebM movies for the movie tests, made here: VP8 frames from libvpx's own
// encoder, wrapped in a small Matroska writer of our own (EBML header,
// segment information with its time-code scale, one video track, clusters
// of simple blocks or block groups). libvpx's decoding of the same frames is
// the reference.
#pragma once

#include <vpx/vp8cx.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>
#include <vpx/vpx_encoder.h>

#include <cstdint>
#include <string>
#include <vector>

namespace OrvexTest {

// An EBML element: the ID as written, an eight-byte size, the body.
inline std::string EbmlElement(uint32_t id, const std::string& body) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        if ((id >> shift) != 0)
            out += char((id >> shift) & 0xFF);
    out += char(0x01);
    const uint64_t size = body.size();
    for (int shift = 48; shift >= 0; shift -= 8)
        out += char((size >> shift) & 0xFF);
    return out + body;
}

inline std::string EbmlUInt(uint32_t id, uint64_t value) {
    std::string body;
    for (int shift = 56; shift >= 0; shift -= 8)
        if (!body.empty() || ((value >> shift) & 0xFF) != 0 || shift == 0)
            body += char((value >> shift) & 0xFF);
    return EbmlElement(id, body);
}

// The body of a block: track 1, the relative time code, flags, and the
// frames (two or more: fixed-size lacing, all the size of the first).
inline std::string BlockBody(int16_t relative, const std::vector<std::string>& frames, bool simple) {
    std::string out;
    out += char(0x81);
    out += char((uint16_t(relative) >> 8) & 0xFF);
    out += char(uint16_t(relative) & 0xFF);
    uint8_t flags = simple ? 0x80 : 0x00;
    if (frames.size() > 1)
        flags |= 0x04;
    out += char(flags);
    if (frames.size() > 1)
        out += char(frames.size() - 1);
    for (const std::string& frame : frames)
        out += frame;
    return out;
}

struct SWebmBlock {
    uint64_t clusterTicks = 0;
    int16_t relativeTicks = 0;
    std::vector<std::string> frames;
    bool inGroup = false; // a BlockGroup's Block, not a SimpleBlock
    uint64_t track = 1;
};

// A WebM file: one video track (number 1) of the size, an audio track
// (number 2) before it when asked, blocks grouped by cluster time.
inline std::string WebmFile(uint32_t width, uint32_t height, const std::vector<SWebmBlock>& blocks,
                            uint64_t timecodeScale = 1000000, bool audioTrackFirst = false) {
    const std::string header =
        EbmlElement(0x1A45DFA3, EbmlUInt(0x4286, 1) + EbmlUInt(0x42F7, 1) + EbmlUInt(0x42F2, 4) + EbmlUInt(0x42F3, 8) +
                                    EbmlElement(0x4282, "webm") + EbmlUInt(0x4287, 2) + EbmlUInt(0x4285, 2));
    const std::string info = EbmlElement(0x1549A966, EbmlUInt(0x2AD7B1, timecodeScale));
    std::string tracks;
    if (audioTrackFirst)
        tracks += EbmlElement(0xAE, EbmlUInt(0xD7, 2) + EbmlUInt(0x73C5, 2) + EbmlUInt(0x83, 2) +
                                        EbmlElement(0x86, "A_VORBIS"));
    tracks +=
        EbmlElement(0xAE, EbmlUInt(0xD7, 1) + EbmlUInt(0x73C5, 1) + EbmlUInt(0x83, 1) + EbmlElement(0x86, "V_VP8") +
                              EbmlElement(0xE0, EbmlUInt(0xB0, width) + EbmlUInt(0xBA, height)));
    std::string clusters;
    size_t i = 0;
    while (i < blocks.size()) {
        const uint64_t ticks = blocks[i].clusterTicks;
        std::string body = EbmlUInt(0xE7, ticks);
        for (; i < blocks.size() && blocks[i].clusterTicks == ticks; ++i) {
            const SWebmBlock& b = blocks[i];
            std::string blockBody = BlockBody(b.relativeTicks, b.frames, !b.inGroup);
            blockBody[0] = char(0x80 | b.track);
            body += b.inGroup ? EbmlElement(0xA0, EbmlElement(0xA1, blockBody)) : EbmlElement(0xA3, blockBody);
        }
        clusters += EbmlElement(0x1F43B675, body);
    }
    return header + EbmlElement(0x18538067, info + EbmlElement(0x1654AE6B, tracks) + clusters);
}

// The luma of a test picture; the chroma follows other gradients.
inline uint8_t WebmLuma(uint32_t frame, uint32_t x, uint32_t y) {
    return uint8_t(20 + (x * 9 + y * 4 + frame * 17) % 200);
}

// VP8 frames of width x height; with flat, every luma sample is lumaValue
// (an alpha companion's picture).
inline std::vector<std::string> EncodeVp8(uint32_t width, uint32_t height, uint32_t count, int flatLuma = -1) {
    std::vector<std::string> frames;
    vpx_codec_enc_cfg_t config;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return frames;
    config.g_w = width;
    config.g_h = height;
    config.g_timebase.num = 1;
    config.g_timebase.den = 1000;
    config.rc_target_bitrate = 2000;
    config.g_threads = 1;
    config.g_lag_in_frames = 0;
    config.rc_end_usage = VPX_Q;
    config.rc_min_quantizer = 0;
    config.rc_max_quantizer = 8;
    vpx_codec_ctx_t codec;
    if (vpx_codec_enc_init(&codec, vpx_codec_vp8_cx(), &config, 0) != VPX_CODEC_OK)
        return frames;
    vpx_codec_control(&codec, VP8E_SET_CQ_LEVEL, 4);
    vpx_image_t image;
    vpx_img_alloc(&image, VPX_IMG_FMT_I420, width, height, 1);
    for (uint32_t n = 0; n <= count; ++n) {
        vpx_image_t* input = nullptr;
        if (n < count) {
            for (uint32_t row = 0; row < height; ++row)
                for (uint32_t x = 0; x < width; ++x)
                    image.planes[0][row * image.stride[0] + x] =
                        flatLuma >= 0 ? uint8_t(flatLuma) : WebmLuma(n, x, row);
            for (uint32_t row = 0; row < (height + 1) / 2; ++row)
                for (uint32_t x = 0; x < (width + 1) / 2; ++x) {
                    image.planes[1][row * image.stride[1] + x] =
                        flatLuma >= 0 ? 128 : uint8_t(70 + (x * 13 + n * 5) % 120);
                    image.planes[2][row * image.stride[2] + x] =
                        flatLuma >= 0 ? 128 : uint8_t(60 + (row * 17 + n * 7) % 130);
                }
            input = &image;
        }
        vpx_codec_encode(&codec, input, n * 40, 40, n == 0 ? VPX_EFLAG_FORCE_KF : 0, VPX_DL_GOOD_QUALITY);
        vpx_codec_iter_t iterator = nullptr;
        while (const vpx_codec_cx_pkt_t* packet = vpx_codec_get_cx_data(&codec, &iterator))
            if (packet->kind == VPX_CODEC_CX_FRAME_PKT)
                frames.emplace_back(static_cast<const char*>(packet->data.frame.buf), packet->data.frame.sz);
    }
    vpx_img_free(&image);
    vpx_codec_destroy(&codec);
    return frames;
}

// A VP8 key frame naming another size than it was coded at (its picture
// data left as it is): after the frame tag (3 bytes) and the start code (3
// bytes) come the width and the height, 14 bits each.
inline std::string WithKeyFrameSize(std::string frame, uint16_t width, uint16_t height) {
    frame[6] = char(width & 0xFF);
    frame[7] = char((width >> 8) & 0x3F);
    frame[8] = char(height & 0xFF);
    frame[9] = char((height >> 8) & 0x3F);
    return frame;
}

// A decoded picture: its planes copied (chroma (w+1)/2 x (h+1)/2).
struct SVpxPicture {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> y, cb, cr;
};

// libvpx's own decoding of the frames, one picture per frame.
inline std::vector<SVpxPicture> DecodeVp8(const std::vector<std::string>& frames) {
    std::vector<SVpxPicture> pictures;
    vpx_codec_ctx_t codec;
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        return pictures;
    for (const std::string& frame : frames) {
        vpx_codec_decode(&codec, reinterpret_cast<const uint8_t*>(frame.data()), unsigned(frame.size()), nullptr, 1);
        vpx_codec_iter_t iterator = nullptr;
        vpx_image_t* last = nullptr;
        while (vpx_image_t* image = vpx_codec_get_frame(&codec, &iterator))
            last = image;
        SVpxPicture picture;
        if (last) {
            picture.width = last->d_w;
            picture.height = last->d_h;
            for (uint32_t row = 0; row < last->d_h; ++row)
                for (uint32_t x = 0; x < last->d_w; ++x)
                    picture.y.push_back(last->planes[0][row * last->stride[0] + x]);
            for (uint32_t row = 0; row < (last->d_h + 1) / 2; ++row)
                for (uint32_t x = 0; x < (last->d_w + 1) / 2; ++x) {
                    picture.cb.push_back(last->planes[1][row * last->stride[1] + x]);
                    picture.cr.push_back(last->planes[2][row * last->stride[2] + x]);
                }
        }
        pictures.push_back(std::move(picture));
    }
    vpx_codec_destroy(&codec);
    return pictures;
}

// Blocks of the frames, one per frame, every stepTicks, a cluster each
// clusterEvery blocks.
inline std::vector<SWebmBlock> EvenBlocks(const std::vector<std::string>& frames, int16_t stepTicks,
                                          size_t clusterEvery = 2) {
    std::vector<SWebmBlock> blocks;
    for (size_t i = 0; i < frames.size(); ++i) {
        SWebmBlock block;
        const size_t first = i - i % clusterEvery;
        block.clusterTicks = uint64_t(first) * uint64_t(stepTicks);
        block.relativeTicks = int16_t((i - first) * size_t(stepTicks));
        block.frames = {frames[i]};
        blocks.push_back(block);
    }
    return blocks;
}

} // namespace OrvexTest
