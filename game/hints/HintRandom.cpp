#include "game/hints/HintRandom.h"

#include "core/rtti/Random.h"

#include <algorithm>
#include <cmath>

namespace Orvex {

namespace HintRandomFile {
namespace {

// Drawn once during static initialisation, before the engine seeds the C
// library generator from the clock.
int32_t g_state = OrvexRand();
bool g_seeded = false;

} // namespace
} // namespace HintRandomFile

int32_t HintRandom(int32_t n) {
    if (n < 1)
        return 0;
    if (!HintRandomFile::g_seeded)
        return OrvexRand() % n;
    const int64_t product =
        static_cast<int64_t>(HintRandomFile::g_state) * kHintRandomMultiplier + kHintRandomIncrement;
    int64_t next = product % kHintRandomModulus;
    if (next < 0)
        next += kHintRandomModulus;
    HintRandomFile::g_state = static_cast<int32_t>(next);
    return HintRandomFile::g_state % n;
}

void SetHintRandomSeed(int32_t seed) { HintRandomFile::g_state = seed; }

int32_t GetHintRandomSeed() { return HintRandomFile::g_state; }

void SetHintRandomSeeded(bool seeded) { HintRandomFile::g_seeded = seeded; }

bool IsHintRandomSeeded() { return HintRandomFile::g_seeded; }

float AngleBetweenVectors(const vec2& a, const vec2& b) {
    const float lengthA = std::sqrt(a.x * a.x + a.y * a.y);
    const float lengthB = std::sqrt(b.x * b.x + b.y * b.y);
    if (lengthA == 0.0f || lengthB == 0.0f)
        return 0.0f;
    // Rounding may carry the cosine of (nearly) parallel vectors just past
    // 1 or -1, where it has no angle.
    const float cosine = std::clamp((a.x * b.x + a.y * b.y) / (lengthA * lengthB), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    return a.y * b.x - a.x * b.y > 0.0f ? -angle : angle;
}

} // namespace Orvex
