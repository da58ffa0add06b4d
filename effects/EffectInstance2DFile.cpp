// The binary effect file: CEffectInstance2D::ReadBinary and WriteBinary.
#include "effects/EffectInstance2D.h"

#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/ILorq.h"
#include "core/files/Streams.h"
#include "core/rtti/ByteOrder.h"
#include "core/rtti/Log.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace Orvex {
namespace EffectInstance2DFileCpp {
namespace {

using Limits = SEffectFileLimits;

// Block sizes count padding as well as values. The vector block is six floats (24 bytes), three
// flag bytes and one pad byte, 28 in all; the float block is 12 + 3 + 1 = 16 and the colour block
// 48 + 3 + 1 = 52. In the emitter block the last value is the flag at offset 104, padded to 108.
// The offsets in the read and write functions depend on these numbers.
constexpr uint32_t kEmitterBlockBytes = 108;
constexpr uint32_t kVectorBlockBytes = 28;
constexpr uint32_t kFloatBlockBytes = 16;
constexpr uint32_t kColorBlockBytes = 52;
// Each parameter block is followed by this word even when it has no curves, so it counts towards
// the smallest emitter: 4 + 108 + 3 * 32 + 20 + 56 = 284 bytes.
constexpr uint32_t kMaskBytes = 4;
// The least an emitter takes in a file: an empty texture name, its blocks
// and their masks, no curves.
constexpr uint32_t kMinEmitterBytes = 4 + kEmitterBlockBytes + 3 * (kVectorBlockBytes + kMaskBytes) +
                                      (kFloatBlockBytes + kMaskBytes) + (kColorBlockBytes + kMaskBytes);
// The kind and length words in front of a curve record. The stored length does not include them,
// so skipping a record has to add these 8 bytes.
constexpr uint32_t kCurveHeaderBytes = 8;

// A fixed-size block of the file: values at byte offsets, padding zero.
template <size_t N>
struct SEffectBlock {
    // Zeroed on construction, so bytes that no Put call touches go out as zero and equal effects
    // give equal blocks.
    std::array<uint8_t, N> bytes{};

    // Goes through a 32-bit word and memcpy, so the bit pattern arrives unchanged whatever the
    // host's byte order. NaN and infinity come through as well, which is why the block readers
    // test with AllFinite afterwards. The offset is not checked against N.
    float Float(size_t at) const {
        const uint32_t word = LoadUInt32LE(bytes.data() + at);
        float value;
        std::memcpy(&value, &word, sizeof(value));
        return value;
    }
    // A stored word with the top bit set comes out negative (0xFFFFFFFF gives -1), so the range
    // checks on the result need a lower bound as well as an upper one.
    int32_t Int(size_t at) const { return static_cast<int32_t>(LoadUInt32LE(bytes.data() + at)); }
    // Any non-zero byte counts as true, while PutBool writes exactly 1; a flag stored as 2
    // therefore becomes 1 when the effect is written again.
    bool Bool(size_t at) const { return bytes[at] != 0; }
    void PutFloat(size_t at, float value) {
        uint32_t word;
        std::memcpy(&word, &value, sizeof(word));
        StoreUInt32LE(bytes.data() + at, word);
    }
    void PutInt(size_t at, int32_t value) { StoreUInt32LE(bytes.data() + at, static_cast<uint32_t>(value)); }
    void PutBool(size_t at, bool value) { bytes[at] = value ? 1 : 0; }
};

// The reading side: the stream, the curve service and the first fault met.
struct SEffectReader {
    IStreamReader& stream;
    // Borrowed, and may be null: Curve then steps over the records instead of reading them.
    ICurveManager* curves;
    // Only the pointer is kept, so the text must outlive the reader; the callers pass string
    // literals.
    const char* fault = nullptr;

    // Always answers false, so a check can fail and return in one statement. The first message is
    // kept, so the most specific cause reaches the log even if a caller further out fails again.
    bool Fail(const char* what) {
        if (!fault)
            fault = what;
        return false;
    }

    template <size_t N>
    bool Block(SEffectBlock<N>& block) {
        // Both checks are needed: the first refuses a block the stream cannot hold, the second
        // catches a read that falls short all the same.
        if (BytesLeft(stream) < N || stream.Read(block.bytes.data(), uint32_t(N)) != int32_t(N))
            return Fail("the file ends inside a block");
        return true;
    }

    bool Word(uint32_t& value) {
        if (stream.ReadUnsigned(value) != 4)
            return Fail("the file ends early");
        return true;
    }

    bool Float(float& value) {
        if (stream.ReadFloat(value) != 4)
            return Fail("the file ends early");
        if (!std::isfinite(value))
            return Fail("a number is not finite");
        return true;
    }

    bool Text(std::string& value) {
        uint32_t length = 0;
        if (!Word(length))
            return false;
        // Tested before the string is sized, so a damaged length such as 0xFFFFFFFF is refused
        // without allocating gigabytes.
        if (length > Limits::kMaxNameBytes || length > BytesLeft(stream))
            return Fail("a name is longer than the file allows");
        value.assign(length, '\0');
        // An empty name is only its length word; there is nothing to read and the string stays
        // empty.
        if (length != 0 && stream.Read(value.data(), length) != int32_t(length))
            return Fail("the file ends inside a name");
        return true;
    }

    // One curve record: checked against the bytes that remain and read by
    // the curve service; a record of another kind (or without a service) is
    // skipped by its length and gives no curve.
    bool Curve(std::shared_ptr<ICurve>& curve) {
        curve.reset();
        // Taken before the two header words, because the curve service is handed the whole record
        // and reads the header again itself.
        const int32_t start = stream.Tell();
        uint32_t kind = 0;
        uint32_t length = 0;
        if (!Word(kind) || !Word(length))
            return false;
        if (length > BytesLeft(stream))
            return Fail("a curve record is longer than the file");
        // The first byte after the record: one starting at 100 with length 40 ends at 100 + 8 + 40
        // = 148.
        const int32_t end = start + int32_t(kCurveHeaderBytes) + int32_t(length);
        if (kind == uint32_t(CURVE_TYPE_CATMULL_ROM) && curves) {
            if (!stream.Seek(start))
                return Fail("a curve record cannot be read");
            // Reading past the end would mean the curve had swallowed bytes of the next record, so
            // that is refused like a missing curve. Stopping short of the end is accepted, and the
            // seek below makes up the difference.
            curve = curves->ReadCurve(stream, "");
            if (!curve || stream.Tell() > end)
                return Fail("a curve record is damaged");
            // The block readers check only their own values, so the curve's domain and points are
            // checked here, before the curve can reach the particle code.
            if (!std::isfinite(curve->GetFirstX()) || !std::isfinite(curve->GetLastX()))
                return Fail("a curve's domain is not finite");
            for (int32_t i = 0; i < curve->GetPointCount(); ++i) {
                const vec2* point = curve->GetPoint(i);
                if (!std::isfinite(point->x) || !std::isfinite(point->y))
                    return Fail("a curve point is not finite");
            }
        }
        // Taken by read and skipped records alike, so the next record or block starts where the
        // length says, not where the curve service happened to stop.
        if (!stream.Seek(end))
            return Fail("a curve record cannot be skipped");
        return true;
    }

    // The curve mask and one record per set bit below count.
    bool Curves(std::shared_ptr<ICurve>* slots, int count) {
        uint32_t mask = 0;
        if (!Word(mask))
            return false;
        // Records exist only for set bits and follow each other without gaps: a colour mask of 5
        // (bits 0 and 2) means two records, for r and then b. Bits at or above count are ignored,
        // and a slot whose bit is clear is left as it was.
        for (int i = 0; i < count; ++i) {
            if ((mask & (1u << i)) != 0 && !Curve(slots[i]))
                return false;
        }
        return true;
    }
};

bool AllFinite(std::initializer_list<float> values) {
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// A range takes 14 bytes: three floats and two flags, with no curve flag because these parameters
// have no curves. The fields are filled even when a number is not finite; the answer tells the
// caller to refuse the block.
bool ReadRange(const SEffectBlock<kEmitterBlockBytes>& block, size_t at, SEffectRangeParam& param) {
    param.value = block.Float(at);
    param.minimum = block.Float(at + 4);
    param.maximum = block.Float(at + 8);
    param.useRandom = block.Bool(at + 12);
    param.proportionalRandom = block.Bool(at + 13);
    return AllFinite({param.value, param.minimum, param.maximum});
}

void WriteRange(SEffectBlock<kEmitterBlockBytes>& block, size_t at, const SEffectRangeParam& param) {
    block.PutFloat(at, param.value);
    block.PutFloat(at + 4, param.minimum);
    block.PutFloat(at + 8, param.maximum);
    block.PutBool(at + 12, param.useRandom);
    block.PutBool(at + 13, param.proportionalRandom);
}

bool ReadEmitterBlock(SEffectReader& reader, SEmitterDesc& emitter) {
    SEffectBlock<kEmitterBlockBytes> block;
    if (!reader.Block(block))
        return false;
    bool finite = ReadRange(block, 0, emitter.initialSpeed);
    // The call stands before "&& finite" on purpose: the other way round, an earlier bad number
    // would short-circuit the read and leave this range unfilled.
    finite = ReadRange(block, 16, emitter.initialDirection) && finite;
    emitter.position = vec2{block.Float(32), block.Float(36)};
    emitter.rotation = block.Float(40);
    emitter.worldSpace = block.Bool(44);
    emitter.alphaBlendMode = block.Int(48);
    emitter.initialDirectionType = block.Int(52);
    emitter.shape = block.Int(56);
    emitter.maxParticles = block.Int(60);
    emitter.particleFrequency = block.Float(64);
    emitter.startOffset = block.Float(68);
    emitter.duration = block.Float(72);
    emitter.emitOnEdge = block.Bool(76);
    emitter.fieldSize = vec2{block.Float(80), block.Float(84)};
    finite = ReadRange(block, 88, emitter.lifeTime) && finite;
    emitter.perAxis = block.Bool(104);
    finite = AllFinite({emitter.position.x, emitter.position.y, emitter.rotation, emitter.particleFrequency,
                        emitter.startOffset, emitter.duration, emitter.fieldSize.x, emitter.fieldSize.y}) &&
             finite;
    // Comes before the range checks, since a NaN start offset would pass a plain greater-than
    // test.
    if (!finite)
        return reader.Fail("a number is not finite");
    // Zero is allowed. A negative stored number is caught by the first half of the test.
    if (emitter.maxParticles < 0 || emitter.maxParticles > Limits::kMaxParticles)
        return reader.Fail("\"Max Particles\" is out of bounds");
    if (!(emitter.particleFrequency >= 0.0f && emitter.particleFrequency <= Limits::kMaxFrequency))
        return reader.Fail("\"Particle Frequency\" is out of bounds");
    // Only the upper side is bounded; a negative offset passes, as it does in BoundStartOffset.
    if (emitter.startOffset > Limits::kMaxStartOffset)
        return reader.Fail("\"Start Offset\" is out of bounds");
    // Relies on the shapes being numbered without gaps from the point to the GenMap. A shape added
    // after the GenMap is refused here until this upper end moves with it.
    if (emitter.shape < EMITTER_SHAPE_POINT || emitter.shape > EMITTER_SHAPE_GENMAP)
        return reader.Fail("\"Shape\" is unknown");
    if (emitter.initialDirectionType < INITIAL_DIRECTION_OUTWARD ||
        emitter.initialDirectionType > INITIAL_DIRECTION_FIXED)
        return reader.Fail("\"Initial Direction Type\" is unknown");
    if (emitter.alphaBlendMode < 0 || emitter.alphaBlendMode > Limits::kMaxBlendMode)
        return reader.Fail("\"Alpha Blend Mode\" is unknown");
    return true;
}

// Uses the same offsets as ReadEmitterBlock, and the two must change together. The gaps, such as
// bytes 45 to 47 after the world-space flag, keep the zeros the block started with.
void WriteEmitterBlock(const SEmitterDesc& emitter, SEffectBlock<kEmitterBlockBytes>& block) {
    WriteRange(block, 0, emitter.initialSpeed);
    WriteRange(block, 16, emitter.initialDirection);
    block.PutFloat(32, emitter.position.x);
    block.PutFloat(36, emitter.position.y);
    block.PutFloat(40, emitter.rotation);
    block.PutBool(44, emitter.worldSpace);
    block.PutInt(48, emitter.alphaBlendMode);
    block.PutInt(52, emitter.initialDirectionType);
    block.PutInt(56, emitter.shape);
    block.PutInt(60, emitter.maxParticles);
    block.PutFloat(64, emitter.particleFrequency);
    block.PutFloat(68, emitter.startOffset);
    block.PutFloat(72, emitter.duration);
    block.PutBool(76, emitter.emitOnEdge);
    block.PutFloat(80, emitter.fieldSize.x);
    block.PutFloat(84, emitter.fieldSize.y);
    WriteRange(block, 88, emitter.lifeTime);
    block.PutBool(104, emitter.perAxis);
}

// The flag bytes at the end of a parameter block's values.
template <size_t N, class P>
void ReadFlags(const SEffectBlock<N>& block, size_t at, P& param) {
    // The order is curve, random, proportional. The flags start right after the floats: at 24 in a
    // vector block, 12 in a float block and 48 in a colour block.
    param.useCurve = block.Bool(at);
    param.useRandom = block.Bool(at + 1);
    param.proportionalRandom = block.Bool(at + 2);
}

template <size_t N, class P>
void WriteFlags(SEffectBlock<N>& block, size_t at, const P& param) {
    block.PutBool(at, param.useCurve);
    block.PutBool(at + 1, param.useRandom);
    block.PutBool(at + 2, param.proportionalRandom);
}

// The floats lie value by value, x before y: value at 0, minimum at 8, maximum at 16. The curve
// mask is outside the block and is read only once the numbers have passed.
bool ReadVectorBlock(SEffectReader& reader, SEffectVec2Param& param) {
    SEffectBlock<kVectorBlockBytes> block;
    if (!reader.Block(block))
        return false;
    param.value = vec2{block.Float(0), block.Float(4)};
    param.minimum = vec2{block.Float(8), block.Float(12)};
    param.maximum = vec2{block.Float(16), block.Float(20)};
    ReadFlags(block, 24, param);
    if (!AllFinite({param.value.x, param.value.y, param.minimum.x, param.minimum.y, param.maximum.x, param.maximum.y}))
        return reader.Fail("a number is not finite");
    return reader.Curves(param.curves, 2);
}

bool ReadFloatBlock(SEffectReader& reader, SEffectFloatParam& param) {
    SEffectBlock<kFloatBlockBytes> block;
    if (!reader.Block(block))
        return false;
    param.value = block.Float(0);
    param.minimum = block.Float(4);
    param.maximum = block.Float(8);
    ReadFlags(block, 12, param);
    if (!AllFinite({param.value, param.minimum, param.maximum}))
        return reader.Fail("a number is not finite");
    // The single curve is passed as an array of one slot, so only bit 0 of the mask counts.
    return reader.Curves(&param.curve, 1);
}

bool ReadColorBlock(SEffectReader& reader, SEffectColorParam& param) {
    SEffectBlock<kColorBlockBytes> block;
    if (!reader.Block(block))
        return false;
    color* colors[3] = {&param.value, &param.minimum, &param.maximum};
    // Each colour takes 16 bytes in the order r, g, b, a, so the minimum (i = 1) is read from
    // offsets 16, 20, 24 and 28.
    for (size_t i = 0; i < 3; ++i) {
        *colors[i] =
            color{block.Float(16 * i), block.Float(16 * i + 4), block.Float(16 * i + 8), block.Float(16 * i + 12)};
        if (!AllFinite({colors[i]->r, colors[i]->g, colors[i]->b, colors[i]->a}))
            return reader.Fail("a number is not finite");
    }
    ReadFlags(block, 48, param);
    return reader.Curves(param.curves, 4);
}

// The curve mask of the present curves, then their records.
bool WriteCurves(IStreamWriter& stream, const std::shared_ptr<ICurve>* slots, int count) {
    // The mask and the records below come from the same test on each slot, so the set bits always
    // match the records that follow. A colour with curves for r and a gives 1 + 8 = 9 and two
    // records.
    uint32_t mask = 0;
    for (int i = 0; i < count; ++i)
        if (slots[i])
            mask |= 1u << i;
    bool complete = stream.WriteUnsigned(mask) == 4;
    // Each record has to begin with its kind and length words, as SEffectReader::Curve expects
    // them. The write stands before "&& complete", so later curves are still written after one has
    // failed.
    for (int i = 0; i < count; ++i)
        if (slots[i])
            complete = slots[i]->Write(stream) && complete;
    return complete;
}

template <size_t N>
bool WriteBlock(IStreamWriter& stream, const SEffectBlock<N>& block) {
    // A partial write counts as a failure, not only an error answer.
    return stream.Write(block.bytes.data(), uint32_t(N)) == int32_t(N);
}

bool WriteVectorBlock(IStreamWriter& stream, const SEffectVec2Param& param) {
    SEffectBlock<kVectorBlockBytes> block;
    const vec2* values[3] = {&param.value, &param.minimum, &param.maximum};
    for (size_t i = 0; i < 3; ++i) {
        block.PutFloat(8 * i, values[i]->x);
        block.PutFloat(8 * i + 4, values[i]->y);
    }
    WriteFlags(block, 24, param);
    // Kept in its own statement so that the block goes out before the mask and curves; WriteCurves
    // then runs whether or not the block was complete.
    const bool complete = WriteBlock(stream, block);
    return WriteCurves(stream, param.curves, 2) && complete;
}

bool WriteFloatBlock(IStreamWriter& stream, const SEffectFloatParam& param) {
    SEffectBlock<kFloatBlockBytes> block;
    block.PutFloat(0, param.value);
    block.PutFloat(4, param.minimum);
    block.PutFloat(8, param.maximum);
    WriteFlags(block, 12, param);
    const bool complete = WriteBlock(stream, block);
    return WriteCurves(stream, &param.curve, 1) && complete;
}

bool WriteColorBlock(IStreamWriter& stream, const SEffectColorParam& param) {
    SEffectBlock<kColorBlockBytes> block;
    const color* colors[3] = {&param.value, &param.minimum, &param.maximum};
    for (size_t i = 0; i < 3; ++i) {
        // Mirrors ReadColorBlock: the maximum (i = 2) goes to offsets 32, 36, 40 and 44, which
        // leaves the flags at 48.
        block.PutFloat(16 * i, colors[i]->r);
        block.PutFloat(16 * i + 4, colors[i]->g);
        block.PutFloat(16 * i + 8, colors[i]->b);
        block.PutFloat(16 * i + 12, colors[i]->a);
    }
    WriteFlags(block, 48, param);
    const bool complete = WriteBlock(stream, block);
    return WriteCurves(stream, param.curves, 4) && complete;
}

} // namespace
} // namespace EffectInstance2DFileCpp

bool CEffectInstance2D::ReadBinary(IStreamReader& stream) {
    ILorq* root = GetEngineInterface();
    // The local shared pointer keeps the curve manager alive for the whole read, as the other form
    // takes only a raw pointer. Without an engine root that pointer is null and the curves are
    // skipped.
    std::shared_ptr<ICurveManager> curves = root ? root->GetCurveManager() : nullptr;
    return ReadBinary(stream, curves.get());
}

// Everything is parsed into locals and moved into the members only once the whole read has
// succeeded, so a half-read effect is never visible. Reading starts at the stream's current
// position.
bool CEffectInstance2D::ReadBinary(IStreamReader& stream, ICurveManager* curves) {
    using namespace EffectInstance2DFileCpp;
    SEffectReader reader{stream, curves};
    float startOffset = 0.0f;
    vec2 genMapSize;
    std::string genMapName;
    std::vector<SEmitterDesc> emitters;

    // A lambda, so that any failed check can return at once and still reach the single place below
    // that raises the version, logs and empties the effect.
    const auto read = [&]() {
        uint32_t tag = 0;
        if (!reader.Word(tag))
            return false;
        // The tag cannot be mistaken for an older file's start offset: as a float its bits are a
        // NaN, and the older branch accepts only finite numbers.
        if (tag == Limits::kCurrentTag) {
            if (!reader.Float(startOffset) || !reader.Float(genMapSize.x) || !reader.Float(genMapSize.y) ||
                !reader.Text(genMapName))
                return false;
        } else {
            // In the older format the word already read is the offset itself, so its bits are
            // reinterpreted, not converted: 0x3F000000 gives 0.5 s. The GenMap locals keep their
            // initial values.
            std::memcpy(&startOffset, &tag, sizeof(startOffset));
            if (!std::isfinite(startOffset))
                return reader.Fail("a number is not finite");
        }
        if (startOffset > Limits::kMaxStartOffset)
            return reader.Fail("the start offset is out of bounds");
        uint32_t count = 0;
        if (!reader.Word(count))
            return false;
        // Checked before the list is sized, so a false count cannot force a large allocation. With
        // 1000 bytes left, 1000 / 284 allows at most 3 emitters.
        if (count > uint32_t(Limits::kMaxEmitters) || count > BytesLeft(stream) / kMinEmitterBytes)
            return reader.Fail("the emitter count is more than the file holds");
        emitters.resize(count);
        for (SEmitterDesc& emitter : emitters) {
            // The order is the file's order and must match WriteBinary. The chain stops at the
            // first failure, because nothing after a bad block can be located reliably.
            if (!reader.Text(emitter.texture) || !ReadEmitterBlock(reader, emitter) ||
                !ReadVectorBlock(reader, emitter.size) || !ReadVectorBlock(reader, emitter.gravity) ||
                !ReadVectorBlock(reader, emitter.dumpForce) || !ReadFloatBlock(reader, emitter.rotationSpeed) ||
                !ReadColorBlock(reader, emitter.particleColor))
                return false;
        }
        return true;
    };

    const bool complete = read();
    // Raised before the outcome is looked at, because a failed read changes the effect too:
    // playing objects compare versions to notice that their emitter states no longer fit.
    RaiseVersion();
    if (!complete) {
        LogError("Effect file \"%s\" is damaged (%s); the effect stays empty", stream.GetName().c_str(),
                 reader.fault ? reader.fault : "unreadable");
        // The effect may have held data from an earlier read, so the members are cleared
        // explicitly. The key is left alone.
        m_startOffset = 0.0f;
        m_genMapSize = vec2{};
        m_genMapName.clear();
        m_emitters.clear();
        return false;
    }
    m_startOffset = startOffset;
    m_genMapSize = genMapSize;
    m_genMapName = std::move(genMapName);
    m_emitters = std::move(emitters);
    // Must follow the assignments above: it takes no arguments and works from the new emitters and
    // start offset.
    PrepareTables();
    return true;
}

// Every write stands before "&& complete", so one short write does not stop the rest. After a
// false answer the stream may therefore hold later fields behind a gap, and its contents should
// not be kept as an effect file.
bool CEffectInstance2D::WriteBinary(IStreamWriter& stream) const {
    using namespace EffectInstance2DFileCpp;
    bool complete = stream.WriteUnsigned(Limits::kCurrentTag) == 4;
    complete = stream.WriteFloat(m_startOffset) == 4 && complete;
    complete = stream.WriteFloat(m_genMapSize.x) == 4 && complete;
    complete = stream.WriteFloat(m_genMapSize.y) == 4 && complete;
    // The expected count includes the 32-bit length word: a five-letter name must report 9 bytes.
    complete = stream.WriteString(m_genMapName) == int32_t(4 + m_genMapName.size()) && complete;
    complete = stream.WriteInt(int32_t(m_emitters.size())) == 4 && complete;
    for (const SEmitterDesc& emitter : m_emitters) {
        complete = stream.WriteString(emitter.texture) == int32_t(4 + emitter.texture.size()) && complete;
        // Declared inside the loop, so each emitter starts from a zeroed block.
        SEffectBlock<kEmitterBlockBytes> block;
        WriteEmitterBlock(emitter, block);
        complete = WriteBlock(stream, block) && complete;
        complete = WriteVectorBlock(stream, emitter.size) && complete;
        complete = WriteVectorBlock(stream, emitter.gravity) && complete;
        complete = WriteVectorBlock(stream, emitter.dumpForce) && complete;
        complete = WriteFloatBlock(stream, emitter.rotationSpeed) && complete;
        complete = WriteColorBlock(stream, emitter.particleColor) && complete;
    }
    return complete;
}

} // namespace Orvex
