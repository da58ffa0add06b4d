/*
 * Covers curves from a single point up to packs on disk. Control points feed a Catmull-Rom spline,
 * which is baked into a table of evenly spaced samples; Evaluate works on the points and
 * EvaluateFast on the table, so the two may differ. Curves are written as sized binary records,
 * and CCurveManager gathers these into packs that it reads and writes through an ICurveStorage.
 * Most tests use a storage held in memory and packs built by hand, which lets them damage single
 * fields. The last test repeats the round trip with real files.
 */
#include "core/engine/Config.h"
#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/files/FileStreams.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace Orvex {
namespace CurvesTest_ {

using Bytes = std::vector<uint8_t>;

// Little-endian record builder for hand-made packs.
struct PackBuilder {
    Bytes bytes;
    PackBuilder& U32(uint32_t v) {
        // Shifting puts the low byte first whatever the byte order of the machine, so 0x2D becomes
        // 2D 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    PackBuilder& F32(float f) {
        uint32_t v;
        // Copies the bit pattern, as the format stores the float's bits and not a converted
        // number.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    PackBuilder& Text(const std::string& s) {
        // The text is a length followed by its bytes, with no terminating zero.
        U32(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // A well-formed spline record.
    PackBuilder& Spline(const std::string& name, uint32_t samples, const std::vector<vec2>& points) {
        // The size counts what follows it: 4 for the name length, the name, 24 for the sample
        // count, four bounds and point count, and 8 per point. "base" with two points gives 4 + 4
        // + 24 + 16 = 48.
        U32(1).U32(static_cast<uint32_t>(4 + name.size() + 24 + 8 * points.size())).Text(name).U32(samples);
        const float firstX = points.empty() ? 0.0f : points.front().x;
        const float lastX = points.empty() ? 0.0f : points.back().x;
        // The y bounds are written as 0 and 1 whatever the points are; the x bounds come from the
        // first and last point, so points must be passed in order of x.
        F32(firstX).F32(lastX).F32(0.0f).F32(1.0f).U32(static_cast<uint32_t>(points.size()));
        for (const vec2& p : points)
            F32(p.x).F32(p.y);
        return *this;
    }
};

// Files in memory: packs to read by name, and the files SavePack created
// (by folder + "/" + name).
class MemoryCurveStorage : public ICurveStorage {
public:
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name) override {
        // Noted before the lookup, so names that are not found are recorded too.
        opened.push_back(name);
        const auto it = files.find(name);
        if (it == files.end())
            return {};
        return std::make_shared<CMemoryStreamReader>(it->second, name.c_str());
    }
    std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder) override {
        if (refuseCreate)
            return {};
        // The writer fills this map entry directly. References into a std::map stay valid when
        // other entries are added, so several writers can be open together. The key holds the
        // folder, so a pack saved to "../Data" isn't found under its plain name until a test
        // copies it.
        Bytes& target = files[folder + "/" + name];
        target.clear();
        return std::make_shared<CMemoryStreamWriter>(target);
    }
    std::shared_ptr<IConfig> GetConfig() override { return config; }

    std::map<std::string, Bytes> files;
    std::vector<std::string> opened;
    // The name is meant not to exist, so the store starts empty and tests add just the keys they
    // need.
    std::shared_ptr<CConfig> config = std::make_shared<CConfig>("no-such-config-file.lorq");
    bool refuseCreate = false;
};

// Goes through AddPoint, so points may be given in any order and the table is baked after each
// one. The name "c" is checked again by the test of damaged records.
std::shared_ptr<CCatmulRomSpline> Spline(std::initializer_list<vec2> points) {
    auto curve = std::make_shared<CCatmulRomSpline>("c", "p.curves");
    for (const vec2& p : points)
        curve->AddPoint(p);
    return curve;
}

Bytes WriteRecord(const ICurve& curve) {
    CMemoryStreamWriter writer;
    EXPECT_TRUE(curve.Write(writer));
    return writer.GetData();
}

// ---------------------------------------------------------------------------
// Evaluation and the sample table
// ---------------------------------------------------------------------------

TEST(CurveEvaluateTest, CatmullRomInsideAndFlatOutside) {
    auto line = Spline({{0, 0}, {1, 1}});
    // With two points the end points stand in for the missing neighbours: values 0, 0, 1, 1 give
    // 9/16 - 1/16 = 0.5.
    EXPECT_FLOAT_EQ(line->Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(line->Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(line->Evaluate(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(line->Evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(line->Evaluate(1.0f), 1.0f);

    // Interior segment with four distinct neighbours: at t = 0.5 the weights
    // are -1/16, 9/16, 9/16, -1/16.
    auto wave = Spline({{0, 0}, {1, 2}, {2, 4}, {3, 0}});
    // This comes to 1.125 + 2.25 = 3.375, above the 3 of a straight line between the two points.
    // The end segments below give 0.875 and 2.125.
    EXPECT_FLOAT_EQ(wave->Evaluate(1.5f), -0.0625f * 0 + 0.5625f * 2 + 0.5625f * 4 - 0.0625f * 0);
    // First segment: A is P[0] again. Last segment: D is P[n-1] again.
    EXPECT_FLOAT_EQ(wave->Evaluate(0.5f), 0.5625f * 2 - 0.0625f * 4);
    EXPECT_FLOAT_EQ(wave->Evaluate(2.5f), -0.0625f * 2 + 0.5625f * 4);
    // The control points themselves are met exactly.
    for (int i = 0; i < wave->GetPointCount(); ++i)
        EXPECT_EQ(wave->Evaluate(wave->GetPoint(i)->x), wave->GetPoint(i)->y);

    CCurve base("b", "");
    EXPECT_EQ(base.Evaluate(0.3f), 0.0f);
    EXPECT_EQ(base.GetType(), 0);
    EXPECT_EQ(Spline({})->Evaluate(0.3f), 0.0f);
}

TEST(CurveEvaluateTest, SinglePointIsFlatEverywhere) {
    auto curve = Spline({{2, 5}});
    EXPECT_EQ(curve->GetFirstX(), 2.0f);
    EXPECT_EQ(curve->GetLastX(), 2.0f);
    EXPECT_EQ(curve->GetLowestY(), 5.0f);
    EXPECT_EQ(curve->GetHighestY(), 5.0f);
    // The first and last x are equal here, so there is no span to divide by. The values lie on,
    // just beside and far from the point.
    for (float x : {-100.0f, 1.9f, 2.0f, 2.001f, 2.5f, 100.0f}) {
        EXPECT_EQ(curve->Evaluate(x), 5.0f) << x;
        EXPECT_EQ(curve->EvaluateFast(x), 5.0f) << x;
    }
}

TEST(CurveEvaluateTest, BakeBuildsEvenlySpacedSamples) {
    auto curve = Spline({{0, 0}, {1, 2}, {2, 4}, {3, 0}});
    ASSERT_EQ(curve->GetSampleCount(), 10); // AddPoint rebakes with the current count

    // A table needs at least two samples; any smaller count, negative ones included, leaves it
    // empty.
    curve->Bake(1);
    EXPECT_EQ(curve->GetSampleCount(), 0);
    curve->Bake(0);
    EXPECT_EQ(curve->GetSampleCount(), 0);
    curve->Bake(-3);
    EXPECT_EQ(curve->GetSampleCount(), 0);
    // EvaluateFast doesn't fall back on the spline: Evaluate gives 3.375 at this x.
    EXPECT_EQ(curve->EvaluateFast(1.5f), 0.0f); // answers without a table

    curve->Bake(2);
    ASSERT_EQ(curve->GetSampleCount(), 2);
    EXPECT_EQ(curve->EvaluateFast(0.0f), curve->Evaluate(0.0f));
    EXPECT_EQ(curve->EvaluateFast(3.0f), curve->Evaluate(3.0f));

    // The spacing is the x range over the count less one, 3 / 3 = 1. At 2.25 the blend is 4 + 0.25
    // * (0 - 4) = 3.
    curve->Bake(4); // samples at x = 0, 1, 2, 3: the control points
    EXPECT_FLOAT_EQ(curve->EvaluateFast(1.0f), 2.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFast(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFast(1.5f), 3.0f); // linear blend of the table, not the spline
    EXPECT_FLOAT_EQ(curve->EvaluateFast(2.25f), 3.0f);
}

TEST(CurveEvaluateTest, FastEvaluationSnapsNearTheEnds) {
    auto line = Spline({{0, 0}, {1, 1}});
    line->Bake(2);
    // A blend would give 0.0005 here, so the exact 0 shows the snap to the end sample.
    EXPECT_EQ(line->EvaluateFast(0.0005f), 0.0f); // no interpolation within 0.001 of first x
    EXPECT_EQ(line->EvaluateFast(0.9995f), 1.0f);
    EXPECT_EQ(line->EvaluateFast(-5.0f), 0.0f);
    EXPECT_EQ(line->EvaluateFast(5.0f), 1.0f);
    EXPECT_FLOAT_EQ(line->EvaluateFast(0.25f), 0.25f);
    // NaN fails every ordered comparison, so range checks may let it through to the index
    // calculation. The expected answer is a plain 0.
    EXPECT_EQ(line->EvaluateFast(std::nanf("")), 0.0f);
}

// ---------------------------------------------------------------------------
// Changing points
// ---------------------------------------------------------------------------

TEST(CurvePointsTest, AddPointKeepsPointsSortedAndBoundsCurrent) {
    auto curve = Spline({{1, 0}, {0, 1}});
    ASSERT_EQ(curve->GetPointCount(), 2);
    // The points were added with x = 1 first, so their order here comes from sorting.
    EXPECT_EQ(*curve->GetPoint(0), (vec2{0, 1}));
    EXPECT_EQ(*curve->GetPoint(1), (vec2{1, 0}));
    EXPECT_EQ(curve->GetFirstX(), 0.0f);
    EXPECT_EQ(curve->GetLastX(), 1.0f);
    EXPECT_EQ(curve->GetLowestY(), 0.0f);
    EXPECT_EQ(curve->GetHighestY(), 1.0f);
    EXPECT_FLOAT_EQ(curve->EvaluateFast(0.0f), 1.0f); // the table followed the change

    // Out-of-range indexes answer the one shared (0, 0) point.
    EXPECT_EQ(curve->GetPoint(2), curve->GetPoint(-1));
    EXPECT_EQ(*curve->GetPoint(2), (vec2{0, 0}));
    CCurve base("b", "");
    EXPECT_EQ(base.GetPoint(0), curve->GetPoint(7));
}

TEST(CurvePointsTest, SetPointGrowsAndSortsOnlyWhenAsked) {
    auto curve = Spline({{0, 0}, {1, 1}});
    // Index 5 on a curve of two points makes six, and the gap at 2 to 4 is filled with (0, 0).
    // Without sorting, the new point stays at its index although x = 0.5 belongs before x = 1.
    curve->SetPoint(5, {0.5f, 3.0f}, false);
    ASSERT_EQ(curve->GetPointCount(), 6);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(*curve->GetPoint(i), (vec2{0, 0}));
    EXPECT_EQ(*curve->GetPoint(5), (vec2{0.5f, 3.0f}));
    EXPECT_EQ(curve->GetHighestY(), 1.0f); // bounds wait for a sort

    // Sorting moves the four points at x = 0 to the front, then (0.5, 3), then (1, 1), and brings
    // the bounds up to date.
    curve->Optimize(false);
    EXPECT_EQ(*curve->GetPoint(5), (vec2{1, 1}));
    EXPECT_EQ(curve->GetHighestY(), 3.0f);
    EXPECT_EQ(curve->GetSampleCount(), 10);

    // The index says which point is replaced, not where it ends up: x = 2 moves it from the first
    // place to the last.
    curve->SetPoint(0, {2.0f, -1.0f}, true);
    EXPECT_EQ(curve->GetLastX(), 2.0f);
    EXPECT_EQ(curve->GetLowestY(), -1.0f);

    // Negative indexes are ignored; they neither grow the curve nor wrap round to its end.
    curve->SetPoint(-1, {9, 9}, true);
    EXPECT_EQ(curve->GetPointCount(), 6);
}

TEST(CurvePointsTest, RemovePointOutOfRangeChangesNothingAndFreesTheLock) {
    auto curve = Spline({{0, 0}, {1, 1}, {2, 0}});
    curve->RemovePoint(3);
    curve->RemovePoint(-1);
    ASSERT_EQ(curve->GetPointCount(), 3);

    // Another thread must be able to take the curve's lock now.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Joining would hang the test for good if the lock were still held, so the thread is detached
    // and waited for with a time limit. It holds its own references to the curve and the promise,
    // which therefore outlive the test body if the wait runs out.
    std::thread([curve, done] {
        curve->AddPoint({3, 3});
        done->set_value();
    }).detach();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "lock left held";
    EXPECT_EQ(curve->GetPointCount(), 4);

    // Leaves (1, 1), (2, 0) and (3, 3), so the first x must move from 0 to 1.
    curve->RemovePoint(0);
    ASSERT_EQ(curve->GetPointCount(), 3);
    EXPECT_EQ(*curve->GetPoint(0), (vec2{1, 1}));
    EXPECT_EQ(curve->GetFirstX(), 1.0f);
    EXPECT_EQ(curve->GetLowestY(), 0.0f);

    for (int i = 0; i < 3; ++i)
        curve->RemovePoint(0);
    // Emptying a curve sets its bounds to 0, unlike a newly created one, whose upper bounds are 1.
    EXPECT_EQ(curve->GetFirstX(), 0.0f);
    EXPECT_EQ(curve->GetLastX(), 0.0f);
    EXPECT_EQ(curve->GetHighestY(), 0.0f);
}

TEST(CurvePointsTest, AdaptiveOptimizeChoosesTheTableSize) {
    struct Case {
        const char* what;
        std::vector<vec2> points;
        int32_t samples;
    };
    const Case cases[] = {
        {"two points", {{0, 0}, {1, 1}}, 10},
        {"flat line", {{0, 1}, {1, 1}, {2, 1}, {5, 1}}, 10},
        {"spike misses a chord midpoint", {{0, 0}, {1, 1}, {2, 0}}, 150},
        {"no points", {}, 10},
    };
    for (const Case& c : cases) {
        CCatmulRomSpline curve("c", "");
        // Fills the slots from last to first: the first call grows the curve to full size, and the
        // points end up in reverse order. Optimize must therefore sort before it can judge the
        // shape.
        for (size_t i = 0; i < c.points.size(); ++i)
            curve.SetPoint(static_cast<int32_t>(c.points.size() - 1 - i), c.points[i], false);
        // At x = 0.5 the spike's spline gives 9/16 = 0.5625 where the straight chord has 0.5, so
        // it gets the larger table. The flat line and the two-point line meet their chord
        // midpoints and keep 10.
        curve.Optimize(true);
        EXPECT_EQ(curve.GetSampleCount(), c.samples) << c.what;
        if (!c.points.empty()) {
            EXPECT_EQ(curve.GetFirstX(), c.points.front().x) << c.what;
        }
    }
    auto spike = Spline({{0, 0}, {1, 1}, {2, 0}});
    spike->Bake(7);
    // Without the adaptive choice the table is rebuilt at its current size, here 7.
    spike->Optimize(false);
    EXPECT_EQ(spike->GetSampleCount(), 7);
}

TEST(CurvePointsTest, NaNCoordinatesDoNotBreakSorting) {
    auto curve = Spline({});
    for (int i = 0; i < 40; ++i)
        curve->AddPoint({i % 3 == 0 ? std::nanf("") : static_cast<float>(40 - i), 1.0f});
    EXPECT_EQ(curve->GetPointCount(), 40);
    EXPECT_EQ(curve->GetPoint(0)->x, 2.0f);
    EXPECT_EQ(curve->GetPoint(25)->x, 39.0f);
    EXPECT_TRUE(std::isnan(curve->GetPoint(39)->x));
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

TEST(CurveRecordTest, GoldenRecordOfATwoPointCurve) {
    // No storage is needed to create curves or write their records.
    CCurveManager manager(nullptr);
    auto curve = manager.CreateCurve("", "a", 1);
    ASSERT_TRUE(curve);
    curve->AddPoint({0, 0});
    curve->AddPoint({1, 1});

    // In order: type 1, size 0x2D = 45, name length 1, the letter "a", 10 samples, bounds 0, 1, 0,
    // 1, point count 2, then the two points. 45 is 4 + 1 + 24 + 16, and the 8 bytes of type and
    // size make 53.
    const Bytes expected = {
        0x01, 0x00, 0x00, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x61, 0x0A, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x02, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
    };
    ASSERT_EQ(expected.size(), 53u);
    EXPECT_EQ(WriteRecord(*curve), expected);
}

TEST(CurveRecordTest, SizeFieldCountsTheBytesAfterIt) {
    auto curve = std::make_shared<CCatmulRomSpline>("speed", "");
    for (float x : {0.0f, 1.0f, 2.0f})
        curve->AddPoint({x, x});
    const Bytes record = WriteRecord(*curve);
    // 4 + 5 for the name, 24 for the fixed fields and 3 * 8 for the points give 57, after 8 bytes
    // of type and size.
    ASSERT_EQ(record.size(), 8u + 57u);
    EXPECT_EQ(record[4], 57);
    EXPECT_EQ(record[5] | record[6] | record[7], 0);

    // The base curve writes nothing.
    CCurve base("b", "");
    EXPECT_TRUE(WriteRecord(base).empty());
}

TEST(CurveRecordTest, RecordReadsBackEqual) {
    auto curve = std::make_shared<CCatmulRomSpline>("Wind Gust", "fx.curves");
    for (vec2 p : {vec2{0, 0.25f}, vec2{0.5f, 2}, vec2{0.75f, -1}, vec2{2, 0}})
        curve->AddPoint(p);
    // A count other than the usual 10 shows that reading takes the stored one.
    curve->Bake(33);
    const Bytes record = WriteRecord(*curve);

    CMemoryStreamReader reader(record);
    CCurveManager manager(nullptr);
    // A record holds no pack name, so the copy takes the one passed here and not "fx.curves".
    const std::shared_ptr<ICurve> copy = manager.ReadCurve(reader, "other.curves");
    ASSERT_TRUE(copy);
    EXPECT_EQ(reader.Tell(), static_cast<int32_t>(record.size()));
    EXPECT_EQ(copy->GetName(), "Wind Gust");
    EXPECT_EQ(copy->GetPackName(), "other.curves");
    ASSERT_EQ(copy->GetPointCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(*copy->GetPoint(i), *curve->GetPoint(i));
    EXPECT_EQ(copy->GetLowestY(), -1.0f);
    EXPECT_EQ(copy->GetLastX(), 2.0f);
    EXPECT_EQ(static_cast<CCurve&>(*copy).GetSampleCount(), 33);
    // Steps of 1/16 are exact in binary, and the range passes both ends of the curve. Exact
    // equality can be asked for because both tables are baked from the same points and count.
    for (float x = -0.5f; x < 2.5f; x += 0.0625f)
        EXPECT_EQ(copy->EvaluateFast(x), curve->EvaluateFast(x)) << x;
    EXPECT_EQ(WriteRecord(*copy), record);
}

TEST(CurveRecordTest, DamagedRecordIsRefusedAndLeavesTheCurveAlone) {
    // Starts at the name: Read takes what follows the type and size, which the manager reads
    // first.
    const Bytes good = PackBuilder().Text("ok").U32(10).F32(0).F32(1).F32(0).F32(1).U32(1).F32(0).F32(0).bytes;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The cut at 14 bytes falls after the first bound: 4 + 2 for the name, 4 for the sample count
    // and 4 for one float. The count 0x20000000 times 8 bytes is exactly 2^32, which would become
    // 0 in 32-bit arithmetic and slip past a check done that way.
    const Case cases[] = {
        {"empty", {}},
        {"name longer than the stream", PackBuilder().U32(1000).bytes},
        {"cut in the bounds", Bytes(good.begin(), good.begin() + 14)},
        {"cut in the points", Bytes(good.begin(), good.end() - 3)},
        {"point count beyond the bytes left",
         PackBuilder().Text("x").U32(10).F32(0).F32(1).F32(0).F32(1).U32(0x20000000).F32(0).F32(0).bytes},
        {"huge sample count", PackBuilder().Text("x").U32(0xFFFFFFF0u).F32(0).F32(1).F32(0).F32(1).U32(0).bytes},
    };
    for (const Case& c : cases) {
        auto curve = Spline({{0, 0}, {1, 1}});
        CMemoryStreamReader reader(c.bytes);
        EXPECT_FALSE(curve->Read(reader)) << c.what;
        // Read is all or nothing: name, points and table keep their old state even when the damage
        // comes after a name that was read well.
        EXPECT_EQ(curve->GetName(), "c") << c.what;
        EXPECT_EQ(curve->GetPointCount(), 2) << c.what;
        EXPECT_EQ(curve->GetSampleCount(), 10) << c.what;
    }
    auto curve = Spline({});
    CMemoryStreamReader reader(good);
    // The uncut record is accepted, so the refusals above come from the damage and not from the
    // way the record was built.
    EXPECT_TRUE(curve->Read(reader));
    EXPECT_EQ(curve->GetName(), "ok");
}

TEST(CurveRecordTest, ReadRebakesOnlyWhenThereArePoints) {
    // Stored sample count 0 with points: an empty table that still answers.
    Bytes bytes = PackBuilder().Text("z").U32(0).F32(0).F32(1).F32(0).F32(1).U32(2).F32(0).F32(0).F32(1).F32(1).bytes;
    CCatmulRomSpline a("", "");
    CMemoryStreamReader r1(bytes);
    ASSERT_TRUE(a.Read(r1));
    EXPECT_EQ(a.GetSampleCount(), 0);
    EXPECT_EQ(a.EvaluateFast(0.5f), 0.0f);

    // Without points the table is only resized; bounds stay as stored.
    bytes = PackBuilder().Text("z").U32(3).F32(-2).F32(7).F32(4).F32(5).U32(0).bytes;
    CCatmulRomSpline b("", "");
    CMemoryStreamReader r2(bytes);
    ASSERT_TRUE(b.Read(r2));
    // The three samples read as 0. The stored bounds follow the order first x, last x, lowest y,
    // highest y, and stay because there are no points to compute them from.
    EXPECT_EQ(b.GetSampleCount(), 3);
    EXPECT_EQ(b.GetFirstX(), -2.0f);
    EXPECT_EQ(b.GetHighestY(), 5.0f);
    EXPECT_EQ(b.EvaluateFast(1.0f), 0.0f);
}

// ---------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------

class CurveManagerTest : public ::testing::Test {
protected:
    // Must stand before the manager: members are initialised in the order they are declared, and
    // the manager's initialiser uses this one.
    std::shared_ptr<MemoryCurveStorage> storage = std::make_shared<MemoryCurveStorage>();
    CCurveManager manager{storage};
};

TEST_F(CurveManagerTest, CreateCurveMakesAnEmptySplineInItsPack) {
    EXPECT_FALSE(manager.CreateCurve("fx.curves", "x", 0));
    EXPECT_FALSE(manager.CreateCurve("fx.curves", "x", 2));
    // A refused type must not leave an empty pack behind either.
    EXPECT_EQ(manager.GetCurveCount(), 0);
    EXPECT_TRUE(manager.GetPackNames().empty());

    auto curve = manager.CreateCurve("FX.curves", "Speed", 1);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->GetType(), 1);
    EXPECT_EQ(curve->GetName(), "Speed");
    EXPECT_EQ(curve->GetPackName(), "FX.curves");
    EXPECT_EQ(curve->GetPointCount(), 0);
    EXPECT_EQ(curve->GetFirstX(), 0.0f);
    // The bounds start as 0 to 1 and the table has 10 samples before there is any point, so fast
    // evaluation works on an empty curve and gives 0.
    EXPECT_EQ(curve->GetLastX(), 1.0f);
    EXPECT_EQ(curve->GetLowestY(), 0.0f);
    EXPECT_EQ(curve->GetHighestY(), 1.0f);
    EXPECT_EQ(static_cast<CCurve&>(*curve).GetSampleCount(), 10);
    EXPECT_EQ(curve->EvaluateFast(0.5f), 0.0f);
    EXPECT_EQ(manager.GetPackNames(), std::vector<std::string>{"FX.curves"}); // case kept
}

TEST_F(CurveManagerTest, LookupsCountThroughPacksInOrder) {
    auto a = manager.CreateCurve("one", "alpha", 1);
    auto b = manager.CreateCurve("two", "SPEED", 1);
    auto c = manager.CreateCurve("one", "gamma", 1);
    auto d = manager.CreateCurve("two", "speed", 1);
    EXPECT_EQ(manager.GetCurveCount(), 4);
    // Indexes run through the first pack and then the second, not in order of creation: alpha,
    // gamma, SPEED, speed.
    EXPECT_EQ(manager.GetCurve(0), a);
    EXPECT_EQ(manager.GetCurve(1), c);
    EXPECT_EQ(manager.GetCurve(2), b);
    EXPECT_EQ(manager.GetCurve(3), d);
    EXPECT_FALSE(manager.GetCurve(4));
    EXPECT_FALSE(manager.GetCurve(-1));

    EXPECT_EQ(manager.FindCurve("speed"), b);
    EXPECT_EQ(manager.FindCurve("Alpha"), a);
    EXPECT_FALSE(manager.FindCurve("delta"));

    // Removes just the first match. The next lookup therefore finds the other curve of that name,
    // in the same pack.
    EXPECT_TRUE(manager.RemoveCurve("Speed"));
    EXPECT_EQ(manager.FindCurve("SPEED"), d);
    EXPECT_EQ(manager.GetCurveCount(), 3);
    EXPECT_FALSE(manager.RemoveCurve("delta"));
}

TEST_F(CurveManagerTest, LoadReadsTheEnginePackThenTheConfiguredPacks) {
    storage->files["engine.curves"] = PackBuilder().U32(1).Spline("base", 10, {{0, 0}, {1, 1}}).bytes;
    storage->files["a.curves"] = PackBuilder().U32(1).Spline("from_a", 10, {{0, 1}}).bytes;
    storage->files["b.curves"] = PackBuilder().U32(2).Spline("b1", 4, {{0, 0}}).Spline("b2", 4, {{0, 0}}).bytes;
    // The list is split at '|'. The last entry doesn't name a .curves file and is passed over,
    // while missing.curves is tried and leaves no pack.
    storage->config->SetString("CurvePacks", "a.curves|b.curves|missing.curves|c:\\dir/x.txt");

    manager.Load();
    EXPECT_EQ(storage->opened, (std::vector<std::string>{"engine.curves", "a.curves", "b.curves", "missing.curves"}));
    EXPECT_EQ(manager.GetPackNames(), (std::vector<std::string>{"engine.curves", "a.curves", "b.curves"}));
    ASSERT_EQ(manager.GetCurveCount(), 4);
    EXPECT_EQ(manager.GetCurve(0)->GetName(), "base");
    EXPECT_EQ(manager.GetCurve(1)->GetName(), "from_a");
    EXPECT_EQ(manager.GetCurve(3)->GetName(), "b2");
    EXPECT_EQ(manager.GetCurve(3)->GetPackName(), "b.curves");
    EXPECT_FLOAT_EQ(manager.FindCurve("BASE")->EvaluateFast(0.5f), 0.5f);
}

TEST_F(CurveManagerTest, PackListWithoutCurveNamesLoadsNothingMore) {
    storage->config->SetString("CurvePacks", "nothing here; curves.txt");
    manager.Load();
    EXPECT_EQ(storage->opened, std::vector<std::string>{"engine.curves"});
    EXPECT_EQ(manager.GetCurveCount(), 0);

    // Without storage, Load does nothing and SavePack fails with one log line; neither may use the
    // null pointer.
    CCurveManager bare(nullptr); // no storage: nothing to read, nothing to save
    bare.Load();
    EXPECT_EQ(bare.GetCurveCount(), 0);
    ScopedLogCapture log;
    EXPECT_FALSE(bare.SavePack("x.curves"));
    EXPECT_EQ(log.Count(), 1);
}

TEST_F(CurveManagerTest, PackNameIsTheLowerCasedFileName) {
    storage->files["FX/Smoke.Curves"] = PackBuilder().U32(1).Spline("puff", 10, {{0, 0}}).bytes;
    EXPECT_TRUE(manager.LoadPack("FX/Smoke.Curves"));
    // The pack list holds the name in lower case, while the curve keeps the spelling passed to
    // LoadPack. Packs made by CreateCurve keep their case in the list as well.
    EXPECT_EQ(manager.GetPackNames(), std::vector<std::string>{"fx/smoke.curves"});
    EXPECT_EQ(manager.GetCurve(0)->GetPackName(), "FX/Smoke.Curves");
}

TEST_F(CurveManagerTest, UnknownRecordTypeLeavesAnEmptyEntry) {
    PackBuilder pack;
    pack.U32(3).Spline("first", 10, {{0, 0}});
    // Four bytes from U32 and one pushed behind them make the 5 announced. Each call returns the
    // builder itself, so the last byte lands in the same pack. The reader has to skip exactly this
    // many bytes to find the third record.
    pack.U32(7).U32(5).U32(0xAABBCCDD).bytes.push_back(0xEE); // a record of type 7, 5 bytes long
    pack.Spline("third", 10, {{0, 3}});
    storage->files["mixed.curves"] = pack.bytes;

    ASSERT_TRUE(manager.LoadPack("mixed.curves"));
    ASSERT_EQ(manager.GetCurveCount(), 3);
    EXPECT_EQ(manager.GetCurve(0)->GetName(), "first");
    // The entry keeps its place, so the count and later indexes still match the file. Callers of
    // GetCurve must expect null even for a valid index.
    EXPECT_FALSE(manager.GetCurve(1));
    EXPECT_EQ(manager.GetCurve(2)->GetName(), "third");
    EXPECT_EQ(manager.FindCurve("third"), manager.GetCurve(2));

    // Saving passes the empty entry by; removing a curve does not trip on it.
    ASSERT_TRUE(manager.SavePack("mixed.curves"));
    CCurveManager reloaded(storage);
    storage->files["again.curves"] = storage->files["../Data/mixed.curves"];
    ASSERT_TRUE(reloaded.LoadPack("again.curves"));
    // Null entries are not written, so the saved pack has two records and its indexes have moved
    // up.
    EXPECT_EQ(reloaded.GetCurveCount(), 2);
    EXPECT_TRUE(manager.RemoveCurve("third"));
    // The count was three with the null entry, which RemoveCurve steps over and leaves in place.
    EXPECT_EQ(manager.GetCurveCount(), 2);
}

TEST_F(CurveManagerTest, DamagedPacksAreRefusedWithALogLine) {
    // Two sound records; cutting 5 bytes from the end damages just the second, so the first is
    // read before the fault shows.
    const Bytes good = PackBuilder().U32(2).Spline("one", 10, {{0, 0}, {1, 1}}).Spline("two", 10, {{0, 0}}).bytes;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The sizes are chosen to lie in one place at a time. In the last case 29 is the right size
    // for a one-letter name without points, 4 + 1 + 24, but the count 0x40000000 times 8 is 2^33,
    // which is 0 in 32-bit arithmetic.
    const Case cases[] = {
        {"count cut short", {0x01, 0x00}},
        {"count beyond the bytes left", PackBuilder().U32(0x7FFFFFFF).U32(1).U32(0).bytes},
        {"second record cut short", Bytes(good.begin(), good.end() - 5)},
        {"unknown record longer than the file", PackBuilder().U32(1).U32(9).U32(1000).U32(0).bytes},
        {"record header cut short", PackBuilder().U32(2).Spline("one", 10, {}).U32(1).bytes},
        {"name length beyond the bytes left", PackBuilder().U32(1).U32(1).U32(8).U32(0x7FFFFFF0).U32(0).bytes},
        {"point count beyond the bytes left",
         PackBuilder().U32(1).U32(1).U32(29).Text("p").U32(10).F32(0).F32(1).F32(0).F32(1).U32(0x40000000).bytes},
    };
    for (const Case& c : cases) {
        // A manager that has loaded nothing else lets the zero counts below show that no part of a
        // damaged pack is kept, not even records read before the fault.
        CCurveManager fresh(storage);
        storage->files["bad.curves"] = c.bytes;
        ScopedLogCapture log;
        EXPECT_FALSE(fresh.LoadPack("bad.curves")) << c.what;
        EXPECT_EQ(log.Count(), 1) << c.what;
        EXPECT_NE(log.Text().find("bad.curves"), std::string::npos) << c.what;
        EXPECT_EQ(fresh.GetCurveCount(), 0) << c.what;
        EXPECT_TRUE(fresh.GetPackNames().empty()) << c.what;
    }

    // The other packs still load.
    storage->files["engine.curves"] = good;
    storage->config->SetString("CurvePacks", "bad.curves|ok.curves");
    storage->files["ok.curves"] = good;
    ScopedLogCapture log;
    manager.Load();
    // Two curves from the engine pack and two from ok.curves; the bad pack between them costs one
    // log line and doesn't stop the loading.
    EXPECT_EQ(manager.GetCurveCount(), 4);
    EXPECT_EQ(log.Count(), 1);

    // A damaged record read on its own gives an empty pointer and a log line.
    CMemoryStreamReader reader(Bytes(good.begin() + 4, good.begin() + 20), "embedded");
    ScopedLogCapture one;
    // The slice leaves out the pack's 4-byte count, so it starts at the record type. Its 16 bytes
    // are 8 for type and size, 7 for the name and one of the sample count, where reading fails.
    EXPECT_FALSE(manager.ReadCurve(reader, ""));
    EXPECT_EQ(one.Count(), 1);
}

TEST_F(CurveManagerTest, EmptyAndNegativeCountsLoadNothingSilently) {
    storage->files["empty.curves"] = {};
    // As a signed 32-bit number this count is -1. It is taken as no curves, unlike a count larger
    // than the file can hold, which is refused.
    storage->files["negative.curves"] = PackBuilder().U32(0xFFFFFFFF).bytes;
    ScopedLogCapture log;
    EXPECT_TRUE(manager.LoadPack("empty.curves"));
    EXPECT_TRUE(manager.LoadPack("negative.curves"));
    // False alone reports a file that isn't there; the log stays quiet, as a missing pack is not
    // an error.
    EXPECT_FALSE(manager.LoadPack("absent.curves"));
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(manager.GetPackNames().empty());
}

TEST_F(CurveManagerTest, SavedPackReadsBackEqual) {
    auto speed = manager.CreateCurve("fx.curves", "speed", 1);
    for (vec2 p : {vec2{0, 0}, vec2{0.3f, 0.9f}, vec2{1, 0.2f}})
        speed->AddPoint(p);
    speed->Optimize(true);
    auto alpha = manager.CreateCurve("fx.curves", "Alpha", 1);
    alpha->AddPoint({0, 1});
    auto other = manager.CreateCurve("other.curves", "o", 1);
    // Removing its only curve leaves the pack itself in the list, so SaveAll still creates a file
    // for it, with no bytes and not even a count of zero.
    manager.CreateCurve("empty.curves", "gone", 1);
    manager.RemoveCurve("gone");

    ASSERT_TRUE(manager.SaveAll());
    ASSERT_EQ(storage->files.count("../Data/fx.curves"), 1u);
    ASSERT_EQ(storage->files.count("../Data/other.curves"), 1u);
    EXPECT_TRUE(storage->files["../Data/empty.curves"].empty()); // created, left empty

    // Saved files lie under "../Data/" in the map but are opened by plain name, so they are copied
    // to where LoadPack looks.
    for (const char* name : {"fx.curves", "other.curves", "empty.curves"})
        storage->files[name] = storage->files[std::string("../Data/") + name];
    CCurveManager reloaded(storage);
    // Loaded in the order in which the packs were created, so that equal indexes name the same
    // curve in both managers below.
    for (const char* name : {"fx.curves", "other.curves", "empty.curves"})
        EXPECT_TRUE(reloaded.LoadPack(name));
    ASSERT_EQ(reloaded.GetCurveCount(), manager.GetCurveCount());
    for (int32_t i = 0; i < manager.GetCurveCount(); ++i) {
        const auto before = manager.GetCurve(i);
        const auto after = reloaded.GetCurve(i);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->GetName(), before->GetName());
        EXPECT_EQ(after->GetPackName(), before->GetPackName());
        EXPECT_EQ(WriteRecord(*after), WriteRecord(*before));
    }
    // The adaptive choice made before saving is kept: the count is read from the record, not
    // chosen again while loading.
    EXPECT_EQ(static_cast<CCurve&>(*reloaded.FindCurve("speed")).GetSampleCount(), 150);
    (void)other;
}

TEST_F(CurveManagerTest, SaveFailuresAreReported) {
    manager.CreateCurve("fx.curves", "a", 1)->AddPoint({0, 0});
    storage->refuseCreate = true;
    ScopedLogCapture log;
    EXPECT_FALSE(manager.SavePack("fx.curves"));
    EXPECT_FALSE(manager.SaveAll());
    // One line from SavePack and one from SaveAll, which has a single pack to save here.
    EXPECT_EQ(log.Count(), 2);
    EXPECT_NE(log.Text().find("../Data"), std::string::npos);

    // SavePack of an unknown name makes the pack.
    storage->refuseCreate = false;
    EXPECT_TRUE(manager.SavePack("new.curves"));
    EXPECT_EQ(manager.GetPackNames(), (std::vector<std::string>{"fx.curves", "new.curves"}));
}

TEST(CurveManagerSingletonTest, OneManagerWhileItIsHeld) {
    auto first = CreateCurveManager(nullptr);
    auto again = CreateCurveManager(std::make_shared<MemoryCurveStorage>());
    // The storage passed to the second call makes no difference while the first manager exists.
    EXPECT_EQ(first, again);
    first->CreateCurve("p", "kept", 1);
    EXPECT_TRUE(again->FindCurve("kept"));
    first.reset();
    // Both holders must let go before a new manager is made; after that the curve "kept" is gone.
    again.reset();
    auto fresh = CreateCurveManager(nullptr);
    EXPECT_EQ(fresh->GetCurveCount(), 0);
}

// ---------------------------------------------------------------------------
// Through disk files: the editor saves into "../Data/" beside the program's
// working folder.
// ---------------------------------------------------------------------------

class DiskCurveStorage : public ICurveStorage {
public:
    explicit DiskCurveStorage(std::filesystem::path work) : m_work(std::move(work)) {}
    std::shared_ptr<IStreamReader> OpenFile(const std::string& name) override {
        // Reads beside the working folder, in the place where CreateFile ends up when it is given
        // the folder "../Data". The path passes through the working folder, which therefore has to
        // exist.
        auto reader = std::make_shared<CStreamReader>((m_work / ".." / "Data" / name).string());
        return reader->Open() ? reader : nullptr;
    }
    std::shared_ptr<IStreamWriter> CreateFile(const std::string& name, const std::string& folder) override {
        auto writer = std::make_shared<CStreamWriter>((m_work / folder / name).string());
        return writer->Open() ? writer : nullptr;
    }
    // Without a configuration there is no pack list, so Load reads just the engine pack.
    std::shared_ptr<IConfig> GetConfig() override { return nullptr; }

private:
    std::filesystem::path m_work;
};

TEST(CurveDiskTest, PackSavedToDiskReadsBackEqual) {
    const auto root = std::filesystem::temp_directory_path() / ("orvex-curves-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Game");
    std::filesystem::create_directories(root / "Data");
    {
        // The inner block destroys the managers and the storage before the folder is removed
        // below.
        auto storage = std::make_shared<DiskCurveStorage>(root / "Game");
        CCurveManager manager(storage);
        auto a = manager.CreateCurve("engine.curves", "a", 1);
        a->AddPoint({0, 0});
        a->AddPoint({1, 1});
        ASSERT_TRUE(manager.SavePack("engine.curves"));

        CCurveManager loaded(storage);
        loaded.Load();
        ASSERT_EQ(loaded.GetCurveCount(), 1);
        EXPECT_EQ(WriteRecord(*loaded.GetCurve(0)), WriteRecord(*a));
        // The pack's 4-byte count and the 53 bytes of a record with a one-letter name and two
        // points. The size is right only if SavePack has written everything out by the time it
        // returns.
        EXPECT_EQ(std::filesystem::file_size(root / "Data" / "engine.curves"), 4u + 53u);
    }
    std::filesystem::remove_all(root);
}

} // namespace CurvesTest_
} // namespace Orvex
