// The binary effect file: the layout field by field, the older format,
// round trips through our writer (curves included), and damaged or hostile
// files, which leave the effect empty with a log line.
#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"
#include "effects/EffectInstance2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// Gives an unnamed Catmull-Rom curve with the points added in the order listed. The callers use
// nullptr, not an empty list, for a component without a curve.
std::shared_ptr<ICurve> EffectFileCurve(std::initializer_list<vec2> points) {
    auto curve = std::make_shared<CCatmulRomSpline>("", "");
    for (const vec2& point : points)
        curve->AddPoint(point);
    return curve;
}

// Every field of a description as text, curves by their points.
std::string Describe(const SEmitterDesc& d) {
    // The stream prints floats with six significant digits, so equal texts mean equal fields only
    // to that precision. The comparison of the written bytes in the round-trip test covers the
    // rest.
    std::ostringstream out;
    const auto curve = [&](const std::shared_ptr<ICurve>& c) {
        out << "[";
        // The null check is part of the loop condition, so a missing curve prints "[none]" while a
        // curve without points prints "[]", and the two never compare as equal.
        for (int32_t i = 0; c && i < c->GetPointCount(); ++i)
            out << c->GetPoint(i)->x << "," << c->GetPoint(i)->y << ";";
        out << (c ? "]" : "none]");
    };
    const auto range = [&](const SEffectRangeParam& p) {
        out << p.value << " " << p.minimum << " " << p.maximum << " " << p.useRandom << p.proportionalRandom << " | ";
    };
    const auto vector = [&](const SEffectVec2Param& p) {
        out << p.value.x << " " << p.value.y << " " << p.minimum.x << " " << p.minimum.y << " " << p.maximum.x << " "
            << p.maximum.y << " " << p.useCurve << p.useRandom << p.proportionalRandom;
        curve(p.curves[0]);
        curve(p.curves[1]);
        out << " | ";
    };
    out << d.texture << " | ";
    range(d.initialSpeed);
    range(d.initialDirection);
    out << d.position.x << " " << d.position.y << " " << d.rotation << " " << d.worldSpace << " " << d.alphaBlendMode
        << " " << d.initialDirectionType << " " << d.shape << " " << d.maxParticles << " " << d.particleFrequency << " "
        << d.startOffset << " " << d.duration << " " << d.emitOnEdge << " " << d.fieldSize.x << " " << d.fieldSize.y
        << " | ";
    range(d.lifeTime);
    out << d.perAxis << " | ";
    vector(d.size);
    vector(d.gravity);
    vector(d.dumpForce);
    const SEffectFloatParam& r = d.rotationSpeed;
    out << r.value << " " << r.minimum << " " << r.maximum << " " << r.useCurve << r.useRandom << r.proportionalRandom;
    curve(r.curve);
    out << " | ";
    const SEffectColorParam& c = d.particleColor;
    for (const color* k : {&c.value, &c.minimum, &c.maximum})
        out << k->r << " " << k->g << " " << k->b << " " << k->a << " ";
    out << c.useCurve << c.useRandom << c.proportionalRandom;
    for (const auto& k : c.curves)
        curve(k);
    return out.str();
}

// Two emitters whose every field differs from its default; curves on some
// components only.
CEffectInstance2D RichEffect() {
    CEffectInstance2D effect;
    effect.SetStartOffset(1.25f);
    effect.SetGenMapSize(vec2{64.0f, 32.0f});
    effect.SetGenMapName("maps/sparks.png");
    SEmitterDesc a;
    a.texture = "fx/spark.png";
    a.initialSpeed = {5.0f, 4.0f, 6.0f, true, true};
    a.initialDirection = {0.5f, 0.25f, 0.75f, true, false};
    a.position = vec2{3.0f, -4.0f};
    a.rotation = 0.125f;
    a.worldSpace = true;
    a.alphaBlendMode = 2;
    a.initialDirectionType = INITIAL_DIRECTION_FIXED;
    a.shape = EMITTER_SHAPE_ELLIPSE;
    a.maxParticles = 321;
    a.particleFrequency = 42.5f;
    a.startOffset = 0.5f;
    a.duration = -1.0f;
    a.emitOnEdge = false;
    a.fieldSize = vec2{11.0f, 12.0f};
    a.lifeTime = {2.0f, 1.5f, 2.5f, true, true};
    a.perAxis = false;
    // Only x has a curve, so the curve mask of "Size" in the file is 1 and a single curve record
    // follows it. Several tests find their bytes through that record.
    a.size = {vec2{8, 9}, vec2{7, 6}, vec2{16, 15}, true, true, true, {EffectFileCurve({{0, 1}, {1, 0.5f}}), nullptr}};
    a.gravity = {vec2{0, 10}, vec2{1, 2}, vec2{3, 4}, false, true, false, {nullptr, EffectFileCurve({{0, 2}})}};
    // "Use Curve" is set with no curve at all, which shows that the flag is stored apart from the
    // curves.
    a.dumpForce = {vec2{1, 1}, vec2{0.5f, 0.5f}, vec2{2, 2}, true, false, true, {}};
    a.rotationSpeed = {3.0f, 2.0f, 4.0f, true, true, false, EffectFileCurve({{0, 0}, {0.5f, 1}, {1, 0}})};
    a.particleColor.value = color{0.1f, 0.2f, 0.3f, 0.4f};
    a.particleColor.minimum = color{0.5f, 0.6f, 0.7f, 0.8f};
    a.particleColor.maximum = color{0.9f, 1.0f, 0.25f, 0.75f};
    a.particleColor.useCurve = true;
    // Only the last of the four colour curves is set, so the reader must put a lone record into
    // the right place and leave the first three empty.
    a.particleColor.curves[3] = EffectFileCurve({{0, 1}, {1, 0}});
    // The second emitter keeps nearly all defaults. Reading it correctly also shows that the
    // reader ended exactly at the end of the first one and its curves.
    SEmitterDesc b;
    b.texture = "smoke.png";
    b.maxParticles = 7;
    effect.GetEmitters() = {a, b};
    return effect;
}

// Uses EXPECT_TRUE because ASSERT_TRUE cannot stand in a function that returns a value. The bytes
// go into a string, which may hold zeros and is easy to cut and patch.
std::string Written(const CEffectInstance2D& effect) {
    CMemoryStreamWriter writer;
    EXPECT_TRUE(effect.WriteBinary(writer));
    return std::string(writer.GetData().begin(), writer.GetData().end());
}

class EffectFile : public ::testing::Test {
protected:
    // Reads with a curve manager of its own (no storage).
    bool Read(const std::string& bytes, CEffectInstance2D& effect, bool withCurves = true) {
        // The name given to the reader is the one the tests look for in the log lines. The reader
        // works on the caller's bytes, which outlive it here.
        CMemoryStreamReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()), "test.orvexeffect");
        // A null curve manager stands for a program without a curve service.
        return effect.ReadBinary(reader, withCurves ? &m_curves : nullptr);
    }

    CCurveManager m_curves{nullptr};
};

uint32_t WordAt(const std::string& bytes, size_t at) {
    // The at() call checks the first byte only, so the caller must pass an offset with four bytes
    // left.
    return LoadUInt32LE(reinterpret_cast<const uint8_t*>(&bytes.at(at)));
}

float FloatAt(const std::string& bytes, size_t at) {
    const uint32_t word = WordAt(bytes, at);
    float value;
    // Copying the bits turns the word into a float without converting its value.
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// The bytes are taken by value, so the caller's file stays as it was and one good file can serve
// many damaged variants.
std::string WithWord(std::string bytes, size_t at, uint32_t value) {
    StoreUInt32LE(reinterpret_cast<uint8_t*>(&bytes.at(at)), value);
    return bytes;
}

std::string WithFloat(std::string bytes, size_t at, float value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return WithWord(std::move(bytes), at, word);
}

// Where the rich effect's parts begin: the header is the tag, three floats,
// the GenMap name ("maps/sparks.png", 15 bytes) and the count.
constexpr size_t kRichCountAt = 4 + 12 + 4 + 15;
// With the sample names the count is at 4 + 12 + 4 + 15 = 35, the first emitter at 39, and its
// block at 39 + 4 + 12 = 55.
constexpr size_t kRichFirstEmitterAt = kRichCountAt + 4;
// The first emitter's 108-byte block, after its texture ("fx/spark.png").
constexpr size_t kRichBlockAt = kRichFirstEmitterAt + 4 + 12;

// Reads the written bytes at fixed offsets and not through the reader, so a mistake made alike in
// writer and reader would still show.
TEST_F(EffectFile, TheHeaderAndTheEmitterBlockLieWhereTheLayoutSays) {
    const std::string bytes = Written(RichEffect());
    EXPECT_EQ(WordAt(bytes, 0), 0xFFFF3701u);
    EXPECT_EQ(FloatAt(bytes, 4), 1.25f);
    EXPECT_EQ(FloatAt(bytes, 8), 64.0f);
    EXPECT_EQ(FloatAt(bytes, 12), 32.0f);
    // A name is stored as its length in four bytes and then its characters, without a closing
    // zero: the length at 16, the text from 20 to 34, and the emitter count right after it at 35.
    EXPECT_EQ(WordAt(bytes, 16), 15u);
    EXPECT_EQ(bytes.substr(20, 15), "maps/sparks.png");
    EXPECT_EQ(WordAt(bytes, kRichCountAt), 2u);
    EXPECT_EQ(bytes.substr(kRichFirstEmitterAt + 4, 12), "fx/spark.png");

    const size_t e = kRichBlockAt;
    EXPECT_EQ(FloatAt(bytes, e + 0), 5.0f);
    EXPECT_EQ(FloatAt(bytes, e + 8), 6.0f);
    // A range is three floats and two flag bytes, filled up to sixteen bytes. The speed's flags
    // are at 12 and 13, and the direction starts at 16 with its own flags at 28 and 29.
    EXPECT_EQ(bytes[e + 12], 1);
    EXPECT_EQ(FloatAt(bytes, e + 16), 0.5f);
    EXPECT_EQ(bytes[e + 29], 0);
    EXPECT_EQ(FloatAt(bytes, e + 36), -4.0f);
    EXPECT_EQ(FloatAt(bytes, e + 40), 0.125f);
    // Single flags are followed by padding so that the next number starts at a multiple of four:
    // this one is at 44 and the blend mode at 48.
    EXPECT_EQ(bytes[e + 44], 1);
    EXPECT_EQ(WordAt(bytes, e + 48), 2u);
    EXPECT_EQ(WordAt(bytes, e + 52), 2u);
    EXPECT_EQ(WordAt(bytes, e + 56), 3u);
    EXPECT_EQ(WordAt(bytes, e + 60), 321u);
    EXPECT_EQ(FloatAt(bytes, e + 64), 42.5f);
    EXPECT_EQ(FloatAt(bytes, e + 68), 0.5f);
    EXPECT_EQ(FloatAt(bytes, e + 72), -1.0f);
    // The same padding follows "emitOnEdge" at 76: the field size starts at 80, so its second
    // float is at 84.
    EXPECT_EQ(bytes[e + 76], 0);
    EXPECT_EQ(FloatAt(bytes, e + 84), 12.0f);
    EXPECT_EQ(FloatAt(bytes, e + 88), 2.0f);
    EXPECT_EQ(bytes[e + 101], 1);
    // The last flag of the block is at 104 and is padded to 108, where the first parameter with
    // curves begins.
    EXPECT_EQ(bytes[e + 104], 0);
    // "Size": six floats, three flags, a pad, then the mask (x only).
    const size_t size = e + 108;
    EXPECT_EQ(FloatAt(bytes, size), 8.0f);
    EXPECT_EQ(FloatAt(bytes, size + 20), 15.0f);
    // The length is given because the text ends in a zero byte, which would otherwise be dropped
    // from the expected string.
    EXPECT_EQ(bytes.substr(size + 24, 4), std::string("\x01\x01\x01\x00", 4));
    // Bit 0 of the mask stands for the x curve. The y curve is missing, so its bit is clear, and
    // the x record starts at once with its kind.
    EXPECT_EQ(WordAt(bytes, size + 28), 1u);
    EXPECT_EQ(WordAt(bytes, size + 32), uint32_t(CURVE_TYPE_CATMULL_ROM));
}

TEST_F(EffectFile, OurFilesReadBackFieldByFieldCurvesIncluded) {
    const CEffectInstance2D original = RichEffect();
    CEffectInstance2D copy;
    // Taken before the read, because a successful read must raise the version; that is how a
    // changed effect can be told from the one before.
    const int32_t version = copy.GetVersion();
    ScopedLogCapture log;
    ASSERT_TRUE(Read(Written(original), copy));
    EXPECT_EQ(log.Count(), 0) << log.Text();
    EXPECT_GT(copy.GetVersion(), version);
    EXPECT_EQ(copy.GetStartOffset(), 1.25f);
    EXPECT_EQ(copy.GetGenMapSize().x, 64.0f);
    EXPECT_EQ(copy.GetGenMapSize().y, 32.0f);
    EXPECT_EQ(copy.GetGenMapName(), "maps/sparks.png");
    ASSERT_EQ(copy.GetEmitters().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(Describe(copy.GetEmitters()[i]), Describe(original.GetEmitters()[i])) << "emitter " << i;
    // The curves read are curves that evaluate.
    ASSERT_NE(copy.GetEmitters()[0].rotationSpeed.curve, nullptr);
    // The curve goes through 0, 1 and 0 at 0, 0.5 and 1, so its value in the middle is the height
    // of the middle point.
    EXPECT_NEAR(copy.GetEmitters()[0].rotationSpeed.curve->Evaluate(0.5f), 1.0f, 1e-4f);

    // A second write gives the same bytes.
    EXPECT_EQ(Written(copy), Written(original));
}

TEST_F(EffectFile, AFirstWordThatIsNotTheTagIsTheStartOffsetOfTheOlderFormat) {
    // 0.5 then the rich effect's count and emitters.
    const std::string current = Written(RichEffect());
    // Four zero bytes are overwritten with 0.5, then the current file follows from its emitter
    // count on. The older format has no tag, GenMap size or GenMap name, so the count comes
    // straight after the offset.
    const std::string older = WithFloat(std::string(4, '\0'), 0, 0.5f) + current.substr(kRichCountAt);
    EXPECT_EQ(WordAt(older, 4), 2u) << "the count at byte 4";
    CEffectInstance2D effect;
    // A name set beforehand shows that reading the older format clears it and does not leave the
    // old value.
    effect.SetGenMapName("before");
    ASSERT_TRUE(Read(older, effect));
    EXPECT_EQ(effect.GetStartOffset(), 0.5f);
    EXPECT_EQ(effect.GetGenMapSize().x, 0.0f);
    EXPECT_EQ(effect.GetGenMapSize().y, 0.0f);
    EXPECT_EQ(effect.GetGenMapName(), "");
    ASSERT_EQ(effect.GetEmitters().size(), 2u);
    EXPECT_EQ(Describe(effect.GetEmitters()[0]), Describe(RichEffect().GetEmitters()[0]));
}

TEST_F(EffectFile, CurvesOfOtherKindsOrWithoutACurveServiceAreSkipped) {
    const std::string bytes = Written(RichEffect());
    // The "Size" x curve record's kind becomes 7: skipped by its length.
    const std::string otherKind = WithWord(bytes, kRichBlockAt + 108 + 32, 7);
    CEffectInstance2D effect;
    ASSERT_TRUE(Read(otherKind, effect));
    ASSERT_EQ(effect.GetEmitters().size(), 2u);
    EXPECT_EQ(effect.GetEmitters()[0].size.curves[0], nullptr);
    EXPECT_NE(effect.GetEmitters()[0].gravity.curves[1], nullptr);

    CEffectInstance2D withoutService;
    // With no curve manager the records are still stepped over, which the second emitter's texture
    // proves: it lies behind all the curves of the first.
    ASSERT_TRUE(Read(bytes, withoutService, false));
    ASSERT_EQ(withoutService.GetEmitters().size(), 2u);
    const SEmitterDesc& first = withoutService.GetEmitters()[0];
    EXPECT_EQ(first.rotationSpeed.curve, nullptr);
    EXPECT_EQ(first.particleColor.curves[3], nullptr);
    EXPECT_EQ(first.maxParticles, 321);
    EXPECT_EQ(withoutService.GetEmitters()[1].texture, "smoke.png");
}

TEST_F(EffectFile, EveryCutLeavesTheEffectEmptyWithALogLine) {
    const std::string bytes = Written(RichEffect());
    // Tries every length from 0 to one byte short of the whole file, so the end falls once inside
    // each field, name and curve record.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The effect starts out full, so empty emitters, a zero offset and an empty name
        // afterwards mean that the failed read cleared them.
        CEffectInstance2D effect = RichEffect();
        ScopedLogCapture log;
        EXPECT_FALSE(Read(bytes.substr(0, length), effect)) << length;
        EXPECT_TRUE(effect.GetEmitters().empty()) << length;
        EXPECT_EQ(effect.GetStartOffset(), 0.0f) << length;
        EXPECT_EQ(effect.GetGenMapName(), "") << length;
        EXPECT_NE(log.Text().find("test.orvexeffect"), std::string::npos) << length;
    }
}

// Each case changes one word of a good file and leaves the rest intact, so the refusal can only
// come from that word.
TEST_F(EffectFile, HostileCountsSizesAndNumbersAreRefused) {
    const std::string good = Written(RichEffect());
    const size_t e = kRichBlockAt;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        std::string bytes;
        // Text that must appear in the log, which ties the refusal to the expected check and not
        // to some later one. For the NaN in the first word this is the finite check, since a word
        // that is not the tag is read as the older format's offset.
        const char* logged;
    } cases[] = {
        {"emitter count beyond the file", WithWord(good, kRichCountAt, 3), "emitter count"},
        {"emitter count of 2^31", WithWord(good, kRichCountAt, 0x80000000u), "emitter count"},
        {"GenMap name longer than the file", WithWord(good, 16, 0x7fffffffu), "name"},
        {"texture name longer than the file", WithWord(good, kRichFirstEmitterAt, 0xfffffff0u), "name"},
        {"\"Max Particles\" of a billion", WithWord(good, e + 60, 1000000000u), "\"Max Particles\""},
        {"negative \"Max Particles\"", WithWord(good, e + 60, 0xffffffffu), "\"Max Particles\""},
        {"\"Particle Frequency\" of 1e9", WithFloat(good, e + 64, 1e9f), "\"Particle Frequency\""},
        {"negative \"Particle Frequency\"", WithFloat(good, e + 64, -5.0f), "\"Particle Frequency\""},
        {"\"Particle Frequency\" not a number", WithFloat(good, e + 64, nan), "finite"},
        {"infinite \"Duration\"", WithFloat(good, e + 72, inf), "finite"},
        {"\"Start Offset\" of a day", WithFloat(good, e + 68, 86400.0f), "\"Start Offset\""},
        {"effect start offset of a day", WithFloat(good, 4, 86400.0f), "start offset"},
        {"older format with a NaN offset", WithWord(good, 0, 0x7fc00001u), "finite"},
        {"unknown \"Shape\"", WithWord(good, e + 56, 99), "\"Shape\""},
        {"unknown \"Initial Direction Type\"", WithWord(good, e + 52, 0xffffffffu), "\"Initial Direction Type\""},
        {"unknown \"Alpha Blend Mode\"", WithWord(good, e + 48, 1000), "\"Alpha Blend Mode\""},
        {"NaN in \"Size\"", WithFloat(good, e + 108 + 4, nan), "finite"},
        {"curve record longer than the file", WithWord(good, e + 108 + 36, 0x7fffff00u), "curve record"},
        {"curve point count beyond its record", WithWord(good, e + 108 + 40 + 4 + 4 + 16, 0x1000000u), "curve"},
        {"curve point not a number", WithFloat(good, e + 108 + 40 + 4 + 4 + 16 + 4, nan), "curve point"},
    };
    // Within "Size", which starts at e + 108, the curve's kind is at 32, its length at 36 and its
    // contents from 40 on. The point count is at 40 + 4 + 4 + 16 = 64 and the first point's x at
    // 68.
    for (const auto& c : cases) {
        CEffectInstance2D effect = RichEffect();
        ScopedLogCapture log;
        EXPECT_FALSE(Read(c.bytes, effect)) << c.what;
        EXPECT_TRUE(effect.GetEmitters().empty()) << c.what;
        EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.what << ": " << log.Text();
    }
    // The bounds themselves are allowed.
    std::string edge = WithWord(good, e + 60, uint32_t(SEffectFileLimits::kMaxParticles));
    // Both limits are put into the same file, so one read shows that the largest particle count
    // and the highest frequency are still accepted.
    edge = WithFloat(edge, e + 64, SEffectFileLimits::kMaxFrequency);
    CEffectInstance2D effect;
    EXPECT_TRUE(Read(edge, effect));
    // If the read above had failed there would be no emitter, and at() would then throw instead of
    // reading past the end of the list.
    EXPECT_EQ(effect.GetEmitters().at(0).maxParticles, SEffectFileLimits::kMaxParticles);
}

} // namespace
} // namespace Orvex
