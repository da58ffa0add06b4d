// One second of output from the sound layer's mixer with 32 voices playing
// (16-bit stereo and mono buffers at 22,050, 44,100 and 48,000 Hz, each with
// its own volume, pan and frequency, looping through a few seconds of
// samples), against a plain loop that sums 32 already resampled 16-bit
// stereo streams of the same second and clips.
//
// "MixerAgainstPlainSum" runs both in paired rounds and reports each side's
// median per second of audio ("plain_ms", "mixer_ms") and their ratio
// ("mixer/plain").
#include "PairedRounds.h"

#include "shim/dsound/DSound.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace SoundMixBench {
using namespace Orvex::Shim;

// Six voices in a row meet each pairing of channel count and rate once, so 32 voices go through
// the whole set five times and start a sixth.
constexpr uint32_t kVoices = 32;
// A frame is one left and one right sample, which is why the output and sum vectors hold kFrames *
// 2 values.
constexpr uint32_t kFrames = kSoundOutputRate; // one second

struct Voices {
    std::shared_ptr<DirectSound> device;
    std::vector<std::shared_ptr<DirectSoundBuffer>> buffers;
    std::vector<std::vector<int16_t>> resampled; // the plain loop's streams
    std::vector<int16_t> out = std::vector<int16_t>(kFrames * 2);
    std::vector<int32_t> sum = std::vector<int32_t>(kFrames * 2);

    Voices() {
        // The virtual kind is in force only while the device is created. Mix later pulls its audio
        // from this device, although the kind is back to SDL by then.
        SetSoundOutputKind(SOUND_OUTPUT_VIRTUAL);
        DirectSoundCreate(nullptr, &device, nullptr);
        SetSoundOutputKind(SOUND_OUTPUT_SDL);
        // The fixed seed gives the same samples, volumes, pans and frequencies in every run. All
        // of them draw from this one generator in turn, so an added or moved draw changes
        // everything after it.
        std::mt19937 random(7);
        const uint32_t rates[3] = {22050, 44100, 48000};
        for (uint32_t v = 0; v < kVoices; ++v) {
            const uint16_t channels = v % 2 ? 1 : 2;
            const uint32_t rate = rates[v % 3];
            WAVEFORMATEX format;
            format.wFormatTag = WAVE_FORMAT_PCM;
            format.nChannels = channels;
            format.nSamplesPerSec = rate;
            format.wBitsPerSample = 16;
            format.nBlockAlign = static_cast<uint16_t>(channels * 2);
            format.nAvgBytesPerSec = rate * format.nBlockAlign;
            // Three seconds at the buffer's own rate. With the frequency at 90 to 110 percent of
            // that rate, a voice wraps round after about 2.7 to 3.3 one-second pulls, so looping
            // is part of what is measured.
            const uint32_t frames = rate * 3;
            DSBUFFERDESC description;
            description.dwSize = DSBUFFERDESC::kDescriptionSize;
            description.dwFlags = 0x100E0;
            description.dwBufferBytes = frames * format.nBlockAlign;
            description.lpwfxFormat = &format;
            std::shared_ptr<DirectSoundBuffer> buffer;
            device->CreateSoundBuffer(&description, &buffer, nullptr);
            std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
            for (int16_t& s : samples)
                s = static_cast<int16_t>(static_cast<int32_t>(random() % 20000) - 10000);
            void* data = nullptr;
            uint32_t bytes = 0;
            // The lock starts at offset 0 and asks for the whole buffer, so no second region is
            // requested and its pointers are null. The samples vector holds exactly dwBufferBytes
            // bytes.
            buffer->Lock(0, description.dwBufferBytes, &data, &bytes, nullptr, nullptr, 0);
            std::memcpy(data, samples.data(), bytes);
            buffer->Unlock(data, bytes, nullptr, 0);
            // Volume and pan are in hundredths of a decibel: 0 down to -14.99 dB, and -20 to
            // +19.99 dB. The cast comes before the minus sign so that a signed number is negated.
            buffer->SetVolume(-static_cast<int32_t>(random() % 1500));
            buffer->SetPan(static_cast<int32_t>(random() % 4000) - 2000);
            // Multiplying before dividing keeps the percentage exact up to the final truncation:
            // 22,050 at 95 percent gives 20,947.
            buffer->SetFrequency(rate * (90 + random() % 21) / 100);
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            buffers.push_back(buffer);

            // Noise of its own, already stereo and at the output rate, not the voice's samples
            // converted. The two sides therefore differ in sound and are comparable only in the
            // amount of audio they produce.
            std::vector<int16_t> stream(kFrames * 2);
            for (int16_t& s : stream)
                s = static_cast<int16_t>(static_cast<int32_t>(random() % 20000) - 10000);
            resampled.push_back(std::move(stream));
        }
    }

    void Mix() { device->PullVirtualOutput(out.data(), kFrames); }

    // Clipping waits until all streams are added. Four samples of 9,999 make 39,996, which later
    // negative samples may bring back into range; clipping after each addition would lose that.
    // The 32-bit sum has ample room, as 32 samples stay within 320,000 either way.
    void PlainSum() {
        std::fill(sum.begin(), sum.end(), 0);
        for (const std::vector<int16_t>& stream : resampled) {
            const int16_t* s = stream.data();
            int32_t* acc = sum.data();
            for (size_t i = 0; i < kFrames * 2; ++i)
                acc[i] += s[i];
        }
        for (size_t i = 0; i < kFrames * 2; ++i)
            out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
    }
};

void MixerAgainstPlainSum(benchmark::State& state) {
    // Being static, the voices are built once, before any timed round, and the lambdas can use
    // them without a capture. Both sides overwrite the same output vector and neither reads what
    // the other left there.
    static Voices voices;
    PairedRounds::Run(state, {
                                 {"plain",
                                  [] {
                                      voices.PlainSum();
                                      benchmark::DoNotOptimize(voices.out.data());
                                  },
                                  {},
                                  {}},
                                 {"mixer",
                                  [] {
                                      voices.Mix();
                                      benchmark::DoNotOptimize(voices.out.data());
                                  },
                                  {},
                                  {}},
                             });
}

BENCHMARK(MixerAgainstPlainSum)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace SoundMixBench
