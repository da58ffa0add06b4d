// libFuzzer target for the binary effect-file reader
// (CEffectInstance2D::ReadBinary) with the engine's curve manager reading
// the curve records. Built by CMake with -DORVEX_FUZZ=ON (clang); from the
// repository root:
//
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DORVEX_FUZZ=ON -DORVEX_TESTS=OFF \
//       -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g"
//   cmake --build build/fuzz --target EffectFileFuzz
//   mkdir -p build/fuzz/effect-corpus
//   build/fuzz/EffectFileFuzz -max_len=8192 -malloc_limit_mb=64 -max_total_time=600 build/fuzz/effect-corpus
//
// The input is the file. An effect that reads must keep every bound of
// SEffectFileLimits, and must write back to bytes that read again and
// write the very same bytes; one that does not read must be empty.
#include "core/engine/CurveManager.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"
#include "effects/EffectInstance2D.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string EffectFuzzBytes(const Orvex::CEffectInstance2D& effect) {
    Orvex::CMemoryStreamWriter writer;
    if (!effect.WriteBinary(writer))
        std::abort();
    return std::string(writer.GetData().begin(), writer.GetData().end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Orvex;
    static const bool quiet = [] {
        SetLogSink([](ELogLevel, const std::string&) {});
        return true;
    }();
    (void)quiet;
    static CCurveManager curves(nullptr);

    CMemoryStreamReader stream(data, uint32_t(size), "fuzz.orvexeffect");
    CEffectInstance2D effect;
    if (!effect.ReadBinary(stream, &curves)) {
        if (!effect.GetEmitters().empty() || effect.GetStartOffset() != 0.0f || !effect.GetGenMapName().empty())
            std::abort();
        return 0;
    }
    using Limits = SEffectFileLimits;
    if (effect.GetEmitters().size() > size_t(Limits::kMaxEmitters) ||
        !(effect.GetStartOffset() <= Limits::kMaxStartOffset))
        std::abort();
    for (const SEmitterDesc& emitter : effect.GetEmitters()) {
        if (emitter.maxParticles < 0 || emitter.maxParticles > Limits::kMaxParticles ||
            !(emitter.particleFrequency >= 0.0f && emitter.particleFrequency <= Limits::kMaxFrequency) ||
            !std::isfinite(emitter.duration) || emitter.texture.size() > Limits::kMaxNameBytes)
            std::abort();
    }

    const std::string bytes = EffectFuzzBytes(effect);
    CMemoryStreamReader again(bytes.data(), uint32_t(bytes.size()), "again.orvexeffect");
    CEffectInstance2D copy;
    if (!copy.ReadBinary(again, &curves) || EffectFuzzBytes(copy) != bytes)
        std::abort();
    return 0;
}
