// A 1024 x 768, 30 fps movie (one second of it, as Ogg Theora and as WebM)
// played by the movie panel into a texture of the Direct3D 9 back end over
// the software device, at the game's 60 Hz step. Each round is one second
// of game frames. Contenders per codec, side by side in paired rounds:
//   panel_*:   the panel's update and preparation (decode, convert, upload);
//              it converts only when a new movie frame was decoded, so 30
//              times a round;
//   convert_*: the panel's decoder decoding and converting into a texture
//              in memory at every one of the 60 steps (no upload);
//   decode_*:  the panel's decoder decoding alone;
//   lib_*:     libtheora's or libvpx's own decoding of the same frames.
// Per game frame: a contender's milliseconds / 60; the budget is 16.7 ms.
// One conversion = (convert - decode) / 60; conversion and upload of the
// panel's 30 frames = panel - decode.
#include "PairedRounds.h"

#include "MemoryTexture.h"
#include "MovieTestSupport.h"
#include "WebmTestSupport.h"

#include "Source/LowLevel/DirectX9/D3D9Renderer.h"
#include "graphics/GfxContext.h"
#include "shim/d3d9/D3D9Device.h"
#include "video/GfxMoviePanel.h"
#include "video/MovieDecoder.h"
#include "video/OggDecoder.h"
#include "video/WebmDecoder.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint32_t kFrames = 30;
constexpr int kSteps = 60;

// Moving gradients with a moving disc: picture content that changes
// everywhere each frame, as a film does.
void BenchPixel(uint32_t frame, uint32_t x, uint32_t y, uint8_t yuv[3]) {
    const int dx = int(x) - int(200 + frame * 20), dy = int(y) - 384;
    const bool disc = dx * dx + dy * dy < 120 * 120;
    yuv[0] = uint8_t(disc ? 220 : 30 + (x / 4 + y / 3 + frame * 5) % 180);
    yuv[1] = uint8_t(90 + (x / 8 + frame * 3) % 80);
    yuv[2] = uint8_t(100 + (y / 8 + frame * 2) % 70);
}

// The Theora packets of a movie's first stream after its headers, and the
// headers, for libtheora's own decoding.
struct STheoraPackets {
    std::vector<std::string> headers, data;
};

STheoraPackets SplitTheora(const std::string& movie) {
    STheoraPackets packets;
    ogg_stream_state stream;
    bool started = false;
    OrvexTest::ForEachOggPage(movie, [&](const ogg_page& page) {
        if (!started) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
        }
        ogg_stream_pagein(&stream, const_cast<ogg_page*>(&page));
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            std::string bytes(reinterpret_cast<const char*>(packet.packet), size_t(packet.bytes));
            (packets.headers.size() < 3 ? packets.headers : packets.data).push_back(bytes);
        }
    });
    if (started)
        ogg_stream_clear(&stream);
    return packets;
}

void LibTheoraDecode(const STheoraPackets& packets) {
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_info_init(&info);
    th_comment_init(&comment);
    ogg_int64_t number = 0;
    for (const std::string& header : packets.headers) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(header.data()));
        packet.bytes = long(header.size());
        packet.b_o_s = number == 0;
        packet.packetno = number++;
        th_decode_headerin(&info, &comment, &setup, &packet);
    }
    th_dec_ctx* context = th_decode_alloc(&info, setup);
    for (const std::string& data : packets.data) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
        packet.bytes = long(data.size());
        packet.packetno = number++;
        ogg_int64_t granule = 0;
        th_decode_packetin(context, &packet, &granule);
        th_ycbcr_buffer planes;
        th_decode_ycbcr_out(context, planes);
        benchmark::DoNotOptimize(planes[0].data);
    }
    th_decode_free(context);
    th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
}

void LibVpxDecode(const std::vector<std::string>& frames) {
    vpx_codec_ctx_t codec;
    if (vpx_codec_dec_init(&codec, vpx_codec_vp8_dx(), nullptr, 0) != VPX_CODEC_OK)
        return;
    for (const std::string& frame : frames) {
        vpx_codec_decode(&codec, reinterpret_cast<const uint8_t*>(frame.data()), unsigned(frame.size()), nullptr, 0);
        vpx_codec_iter_t iterator = nullptr;
        while (vpx_image_t* image = vpx_codec_get_frame(&codec, &iterator))
            benchmark::DoNotOptimize(image->planes[0]);
    }
    vpx_codec_destroy(&codec);
}

// The software Direct3D 9 back end's window hooks, for the graphics
// renderer to bring the back end up over.
class SoftwareBackEnd {
public:
    SoftwareBackEnd() {
        D3D9::ResetMachine();
        D3D9::SetWindowHooks(D3D9::WindowHooks{[](void*, int& w, int& h) {
                                                   w = 1280;
                                                   h = 800;
                                                   return true;
                                               },
                                               [](void*, int, int) { return true; }});
    }
    ~SoftwareBackEnd() {
        renderer->Shutdown();
        D3D9::SetWindowHooks({});
        D3D9::ResetMachine();
    }
    std::shared_ptr<cD3D9Renderer> renderer = std::make_shared<cD3D9Renderer>();
};

// The texture the last panel made (its format and size are reported).
std::shared_ptr<ITexture> g_panelTexture;

template <typename Decoder>
void AddContenders(std::vector<PairedRounds::Contender>& contenders, const std::string& codec, const std::string& file,
                   const std::shared_ptr<IRenderer>& renderer, std::function<void()> library) {
    auto panel = std::make_shared<CGfxMoviePanel>(std::make_shared<Decoder>());
    panel->Load(file);
    panel->Play();
    panel->Restart(true);
    g_panelTexture = panel->GetTexture();
    contenders.push_back({"panel_" + codec,
                          [panel, renderer] {
                              for (int step = 0; step < kSteps; ++step) {
                                  panel->Update(1.0f / 60.0f);
                                  panel->PrepareFrame(renderer);
                              }
                          },
                          nullptr, nullptr});

    auto converting = std::make_shared<Decoder>();
    converting->Open(file);
    converting->Start();
    int32_t width = 0, height = 0;
    converting->GetFrameSize(&width, &height);
    auto memory = std::make_shared<OrvexTest::CMemoryTexture>(uint16_t(width), uint16_t(height), 0);
    contenders.push_back({"convert_" + codec,
                          [converting, memory] {
                              for (int step = 0; step < kSteps; ++step) {
                                  if (!converting->DecodeTo(1.0f / 60.0f, false))
                                      converting->Rewind();
                                  converting->CopyFrameToTexture(memory);
                              }
                          },
                          nullptr, nullptr});

    auto decoding = std::make_shared<Decoder>();
    decoding->Open(file);
    decoding->Start();
    contenders.push_back({"decode_" + codec,
                          [decoding] {
                              for (int step = 0; step < kSteps; ++step)
                                  if (!decoding->DecodeTo(1.0f / 60.0f, false))
                                      decoding->Rewind();
                          },
                          nullptr, nullptr});
    contenders.push_back({"lib_" + codec, std::move(library), nullptr, nullptr});
}

void BM_MoviePanel(benchmark::State& state, bool theora) {
    OrvexTest::STheoraMovieOptions options;
    options.pictureWidth = kWidth;
    options.pictureHeight = kHeight;
    options.fps = kFrames;
    options.frames = kFrames;
    options.quality = 48;
    options.picture = BenchPixel;
    const std::string ogg = OrvexTest::EncodeTheoraMovie(options);
    const std::vector<std::string> vp8 = OrvexTest::EncodeVp8(kWidth, kHeight, kFrames);
    SoftwareBackEnd backEnd;
    OrvexTest::MovieEngine engine;
    engine.Write("bench.ogv", ogg);
    const std::string webm = OrvexTest::WebmFile(kWidth, kHeight, OrvexTest::EvenBlocks(vp8, 33));
    engine.Write("bench.webm", webm);
    engine.files.Mount();
    engine.renderer = std::make_shared<CGfxRenderer>();
    // The graphics renderer (through which the Ogg decoder opens files)
    // over the null back end, the software back end brought up beside it
    // and made the current one.
    const bool up = engine.renderer->InitWith(engine.renderer, nullptr, engine.files.Root(), -1, nullptr) &&
                    backEnd.renderer->Init(SNativeWindow{0x1234}, 1280, 800);
    GfxContext::SetLowLevelRenderer(backEnd.renderer);
    if (!up) {
        state.SkipWithError("no software back end");
        return;
    }
    std::vector<PairedRounds::Contender> contenders;
    if (theora) {
        const STheoraPackets packets = SplitTheora(ogg);
        AddContenders<COggDecoder>(contenders, "theora", "bench.ogv", backEnd.renderer,
                                   [packets] { LibTheoraDecode(packets); });
    } else {
        AddContenders<CWebmDecoder>(contenders, "webm", "bench.webm", backEnd.renderer, [vp8] { LibVpxDecode(vp8); });
    }
    PairedRounds::Run(state, contenders);
    // The panel's texture: the format the back end gave it, -1 for none.
    state.counters["texture_format"] = g_panelTexture ? g_panelTexture->GetFormat() : -1;
    state.counters["texture_width"] = g_panelTexture ? g_panelTexture->GetWidth() : 0;
    g_panelTexture.reset();
    state.counters["movie_bytes"] = double(theora ? ogg.size() : webm.size());
}

BENCHMARK_CAPTURE(BM_MoviePanel, Theora, true)->Iterations(12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MoviePanel, WebM, false)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace
