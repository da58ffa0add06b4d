// Ogg Vorbis files for the audio tests and benchmarks: encoded here with
// libvorbisenc from a generated signal, and decoded the plain way (vorbisfile
// over the bytes in memory) as the reference a decoder must match.
#pragma once

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace OrvexTest {

// frames sample frames of a few tones plus a little noise, per channel
// slightly different, encoded at quality 0.4; empty on failure.
inline std::string EncodeVorbis(int channels, long rate, uint32_t frames, uint32_t seed = 1) {
    // Set-up, the three header packets, audio in chunks and teardown follow in that order, because
    // libvorbis needs the headers in the stream before any audio packet.
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The seed doubles as the stream's serial number, so equal arguments give the same serial
    // number and the same signal.
    ogg_stream_init(&stream, static_cast<int>(seed));

    std::string out;
    ogg_page page;
    auto appendPage = [&out](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), static_cast<size_t>(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), static_cast<size_t>(p.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing forces the headers out even when they don't fill a page. Ogg Vorbis requires the
    // first audio packet to start on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page);

    uint32_t noise = seed * 2654435761u + 7;
    const uint32_t chunk = 4096;
    uint32_t done = 0;
    // The pass with n == 0 is needed, not wasted: 5000 frames run as 4096, 904 and 0, and 4096
    // frames as 4096 and 0.
    for (;;) {
        const uint32_t n = frames - done < chunk ? frames - done : chunk;
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (uint32_t i = 0; i < n; ++i) {
                // Time comes from the absolute frame index, so the tones run on without a jump
                // where two chunks meet.
                const double t = static_cast<double>(done + i) / static_cast<double>(rate);
                for (int c = 0; c < channels; ++c) {
                    // Unsigned arithmetic wraps by definition. The generator steps once per
                    // channel and frame, so the channels get different noise and the chunk size
                    // doesn't affect it.
                    noise = noise * 1103515245u + 12345u;
                    const double tone =
                        0.3 * std::sin(2 * M_PI * (220.0 + 110.0 * c) * t) + 0.2 * std::sin(2 * M_PI * 1375.0 * t + c);
                    // The shifted value lies in 0..65535, which maps to -1 up to just under 1.
                    // With the weights 0.3, 0.2 and 0.02 a sample stays within 0.52, so nothing
                    // clips.
                    buffer[c][i] = static_cast<float>(tone + 0.02 * ((noise >> 16) / 32768.0 - 1.0));
                }
            }
        }
        // Writing zero frames tells libvorbis that the signal has ended; the block loop below then
        // drains what it still holds, the last packet being marked as end of stream.
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        done += n;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    appendPage(page);
            }
        }
        if (n == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page);

    // The info goes last because the DSP state refers to it, and the block goes before the DSP
    // state it was made from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// vorbisfile over bytes in memory.
struct MemoryOggSource {
    const std::string* bytes = nullptr;
    // Stays within 0..bytes->size(): Read advances by at most what is left and Seek refuses other
    // targets. The subtraction in Read relies on this.
    size_t position = 0;

    // Follows fread and returns whole items. With 7 bytes left, size 2 and count 5 copy 7 bytes
    // and return 3; a size of 0 returns 0.
    static size_t Read(void* buffer, size_t size, size_t count, void* source) {
        auto* self = static_cast<MemoryOggSource*>(source);
        const size_t left = self->bytes->size() - self->position;
        size_t n = size * count < left ? size * count : left;
        std::memcpy(buffer, self->bytes->data() + self->position, n);
        self->position += n;
        return size ? n / size : 0;
    }
    static int Seek(void* source, ogg_int64_t offset, int origin) {
        auto* self = static_cast<MemoryOggSource*>(source);
        const int64_t base = origin == SEEK_SET   ? 0
                             : origin == SEEK_CUR ? static_cast<int64_t>(self->position)
                                                  : static_cast<int64_t>(self->bytes->size());
        const int64_t target = base + offset;
        // The end itself is a valid target, since vorbisfile seeks there to learn the length. A
        // refused seek leaves the position as it was.
        if (target < 0 || target > static_cast<int64_t>(self->bytes->size()))
            return -1;
        self->position = static_cast<size_t>(target);
        return 0;
    }
    static long Tell(void* source) { return static_cast<long>(static_cast<MemoryOggSource*>(source)->position); }
    // With no close callback, ov_clear leaves the source alone; the bytes stay with the caller.
    static ov_callbacks Callbacks() { return {Read, Seek, nullptr, Tell}; }
};

// The whole stream as 16-bit signed little-endian PCM, read in blocks of
// the given size; "<failed>" when vorbisfile refuses it.
inline std::string DecodeVorbisPlainly(const std::string& bytes, int blockSize = 4096) {
    MemoryOggSource source{&bytes, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, MemoryOggSource::Callbacks()) < 0)
        return "<failed>";
    std::string pcm;
    std::string block(static_cast<size_t>(blockSize), '\0');
    for (;;) {
        // ov_read may deliver less than a block, so just the returned count is appended. Any
        // negative result, a gap in the data included, replaces the PCM gathered so far.
        const long got = ov_read(&file, block.data(), blockSize, 0, 2, 1, nullptr);
        if (got < 0) {
            pcm = "<failed>";
            break;
        }
        if (got == 0)
            break;
        pcm.append(block.data(), static_cast<size_t>(got));
    }
    ov_clear(&file);
    return pcm;
}

} // namespace OrvexTest
