// Decoding a 60 s, 44.1 kHz stereo Ogg Vorbis file kept in a data package,
// the way the streaming refill does: every 128 KB read is made by a fresh
// cVorbisDecoder that opens the file through the engine's file system
// (CAudio2FileSystem) and seeks to where the read starts; against a plain
// vorbisfile loop over the same bytes in memory, reading 128 KB at a time.
//
// "VorbisRefillAgainstPlainLoop" runs both in paired rounds and reports each
// side's median ("plain_ms", "refills_ms"), their ratio
// ("refills/plain"), and one refill's cost against the 0.74 s of sound it
// covers ("refill_ms", "refill_share_of_its_playing_time"). The file is
// generated into a temporary folder on first use.
#include "PairedRounds.h"

#include "audio/AudioTestSupport.h"
#include "audio/VorbisTestFiles.h"

#include "audio/AudioFiles.h"
#include "audio/VorbisDecoder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace AudioDecodeBench {

constexpr int kChannels = 2;
constexpr long kRate = 44100;
constexpr uint32_t kSeconds = 60;
constexpr uint32_t kRefillBytes = 128u << 10;

struct Install {
    OrvexTest::AudioInstall files;
    std::string ogg;
    uint64_t pcmBytes = 0;
    std::unique_ptr<Orvex::CAudio2FileSystem> audioFiles;
    bool ready = false;

    Install() {
        ogg = OrvexTest::EncodeVorbis(kChannels, kRate, kSeconds * kRate);
        if (ogg.empty())
            return;
        files.Packed("music.ogg", ogg);
        if (!files.Mount())
            return;
        audioFiles = std::make_unique<Orvex::CAudio2FileSystem>(files.FileSystem());
        pcmBytes = OrvexTest::DecodeVorbisPlainly(ogg, static_cast<int>(kRefillBytes)).size();
        ready = pcmBytes == uint64_t{kSeconds} * kRate * kChannels * 2;
    }
};

Install& TheInstall() {
    static Install install;
    return install;
}

// The plain loop: one vorbisfile stream over the bytes in memory.
uint64_t DecodePlainly(const std::string& ogg, std::vector<char>& buffer) {
    OrvexTest::MemoryOggSource source{&ogg, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, OrvexTest::MemoryOggSource::Callbacks()) < 0)
        return 0;
    uint64_t total = 0;
    for (;;) {
        // One refill's worth, as many ov_read calls as that takes.
        uint32_t filled = 0;
        long got = 0;
        while (filled < kRefillBytes && (got = ov_read(&file, buffer.data() + filled,
                                                       static_cast<int>(kRefillBytes - filled), 0, 2, 1, nullptr)) > 0)
            filled += static_cast<uint32_t>(got);
        total += filled;
        benchmark::DoNotOptimize(buffer.data());
        if (filled < kRefillBytes)
            break;
    }
    ov_clear(&file);
    return total;
}

// The refills: a fresh file and decoder for every 128 KB.
uint64_t DecodeByRefills(Orvex::CAudio2FileSystem& files, uint64_t length, std::vector<char>& buffer) {
    uint64_t total = 0;
    for (uint64_t offset = 0; offset < length; offset += kRefillBytes) {
        std::shared_ptr<Orvex::IAudioFile> file = files.Open("music.ogg");
        Orvex::cVorbisDecoder decoder;
        uint32_t delivered = 0;
        if (!file || !decoder.Open(file) || !decoder.Seek(static_cast<uint32_t>(offset)))
            return 0;
        decoder.Read(buffer.data(), kRefillBytes, delivered);
        total += delivered;
        benchmark::DoNotOptimize(buffer.data());
    }
    return total;
}

void VorbisRefillAgainstPlainLoop(benchmark::State& state) {
    Install& install = TheInstall();
    if (!install.ready) {
        state.SkipWithError("the Vorbis file could not be generated and mounted");
        return;
    }
    std::vector<char> plainBuffer(kRefillBytes), refillBuffer(kRefillBytes);
    bool wrong = false;
    PairedRounds::Run(
        state,
        {
            {"plain", [&] { wrong |= DecodePlainly(install.ogg, plainBuffer) != install.pcmBytes; }, {}, {}},
            {"refills",
             [&] { wrong |= DecodeByRefills(*install.audioFiles, install.pcmBytes, refillBuffer) != install.pcmBytes; },
             {},
             {}},
        });
    if (wrong)
        state.SkipWithError("a decode delivered the wrong number of bytes");
    const double refills = static_cast<double>((install.pcmBytes + kRefillBytes - 1) / kRefillBytes);
    const double refillMs = state.counters["refills_ms"] / refills;
    const double coveredMs = 1000.0 * kRefillBytes / (kRate * kChannels * 2.0);
    state.counters["refill_ms"] = refillMs;
    state.counters["refill_covers_ms"] = coveredMs;
    state.counters["refill_share_of_its_playing_time"] = refillMs / coveredMs;
}

BENCHMARK(VorbisRefillAgainstPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace AudioDecodeBench
