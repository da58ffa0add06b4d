// Curves: a float x mapped to a float y through control points.
//
// ICurve is the interface, CCurve the base (no points, evaluates to 0) and
// CCatmulRomSpline the one kind the curve manager makes: control points kept
// sorted by ascending x, joined by a uniform Catmull-Rom spline, plus a table
// of evenly spaced samples for fast evaluation. Outside its points' range a
// spline is flat at the end points' y.
//
// Curve record (little-endian), as Write puts it and the curve manager reads
// it (ReadCurve reads type and size, then the curve's Read the rest):
//   type          32-bit   1 = Catmull-Rom spline
//   size          32-bit   bytes after this field: 4 + name length + 24 + 8 * points
//   name          32-bit length, then the bytes
//   sample count  32-bit   the table is rebuilt with this many samples
//   first x, last x, lowest y, highest y   4 x float, as held
//   point count   32-bit
//   points        point count x (float x, float y), ascending x
//
// Locking: each curve has its own re-entrant lock, held by AddPoint,
// SetPoint, RemovePoint and Read while they change points, bounds and
// samples. Optimize, Bake, Evaluate, EvaluateFast and Write take no lock:
// callers keep them apart from changes made on other threads.
#pragma once

#include "core/files/CriticalSection.h"
#include "core/rtti/RttiTypes.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

class IStreamReader;
class IStreamWriter;

enum ECurveType : int32_t {
    CURVE_TYPE_NONE = 0,
    CURVE_TYPE_CATMULL_ROM = 1,
};

class ICurve {
public:
    virtual ~ICurve() = default;

    virtual const std::string& GetName() const = 0;
    // The file name of the pack the curve belongs to.
    virtual std::string GetPackName() const = 0;
    virtual int32_t GetType() const = 0;
    virtual float GetFirstX() const = 0;
    virtual float GetLastX() const = 0;
    virtual float GetLowestY() const = 0;
    virtual float GetHighestY() const = 0;
    // Exact value (scans the points).
    virtual float Evaluate(float x) const = 0;
    // Value from the sample table (constant time); 0 while the table is empty.
    virtual float EvaluateFast(float x) const = 0;
    // Rebuilds the sample table with count samples; below 2 it stays empty.
    virtual void Bake(int32_t count) = 0;
    // Reads the record's fields after its size field. False, the curve
    // unchanged, when the record is cut short or its counts do not fit in
    // the bytes that remain.
    virtual bool Read(IStreamReader& stream) = 0;
    // Writes the whole record; false when a write fell short.
    virtual bool Write(IStreamWriter& stream) const = 0;
    virtual void AddPoint(const vec2& point) = 0;
    // Grows the list with (0, 0) points when index is past its end; a
    // negative index changes nothing. Without resort the points stay where
    // they were put until the next sort (Optimize, AddPoint, ...).
    virtual void SetPoint(int32_t index, const vec2& point, bool resort) = 0;
    // An index outside the list changes nothing.
    virtual void RemovePoint(int32_t index) = 0;
    // The point at index, or one shared (0, 0) point when index is out of range.
    virtual const vec2* GetPoint(int32_t index) const = 0;
    virtual int32_t GetPointCount() const = 0;
    // Sorts the points and rebuilds the table; adaptive picks its size
    // (10 samples when the points and chord midpoints are met within 0.05,
    // else 150).
    virtual void Optimize(bool adaptive) = 0;
    // A number that changes whenever the points change (for readers that
    // keep what they worked out from them): no two changes of any curves
    // give the same number.
    virtual uint64_t GetRevision() const = 0;
};

// The base: no points; evaluates to 0. Holds the name, the pack file name,
// the bounds, the sample table and the lock.
class CCurve : public ICurve {
public:
    CCurve(std::string name, std::string packFileName);
    CCurve(const CCurve&) = delete;
    CCurve& operator=(const CCurve&) = delete;

    const std::string& GetName() const override { return m_name; }
    std::string GetPackName() const override { return m_packFileName; }
    int32_t GetType() const override { return CURVE_TYPE_NONE; }
    float GetFirstX() const override { return m_firstX; }
    float GetLastX() const override { return m_lastX; }
    float GetLowestY() const override { return m_lowestY; }
    float GetHighestY() const override { return m_highestY; }
    float Evaluate(float x) const override;
    float EvaluateFast(float x) const override;
    void Bake(int32_t count) override;
    bool Read(IStreamReader& stream) override;
    bool Write(IStreamWriter& stream) const override;
    void AddPoint(const vec2& point) override;
    void SetPoint(int32_t index, const vec2& point, bool resort) override;
    void RemovePoint(int32_t index) override;
    const vec2* GetPoint(int32_t index) const override;
    int32_t GetPointCount() const override { return 0; }
    void Optimize(bool adaptive) override;
    uint64_t GetRevision() const override { return m_revision.load(std::memory_order_acquire); }

    int32_t GetSampleCount() const { return static_cast<int32_t>(m_samples.size()); }

    // Accuracy limit and table sizes of Optimize.
    static constexpr float kTolerance = 0.05f;
    static constexpr int32_t kLargestSampleCount = 150;
    static constexpr int32_t kFirstSampleCount = 10;
    // The largest sample count a stored record may ask for (the table is
    // rebuilt at that size after loading).
    static constexpr uint32_t kMaxStoredSampleCount = 65536;

protected:
    std::string m_name;
    std::string m_packFileName;
    float m_firstX = 0.0f;
    float m_lastX = 1.0f;
    float m_lowestY = 0.0f;
    float m_highestY = 1.0f;
    std::vector<float> m_samples;
    CriticalSection m_lock;

    // Called by every change of the points.
    void Revise();

private:
    std::atomic<uint64_t> m_revision;
};

class CCatmulRomSpline final : public CCurve {
public:
    CCatmulRomSpline(std::string name, std::string packFileName);

    int32_t GetType() const override { return CURVE_TYPE_CATMULL_ROM; }
    float Evaluate(float x) const override;
    bool Read(IStreamReader& stream) override;
    bool Write(IStreamWriter& stream) const override;
    void AddPoint(const vec2& point) override;
    void SetPoint(int32_t index, const vec2& point, bool resort) override;
    void RemovePoint(int32_t index) override;
    const vec2* GetPoint(int32_t index) const override;
    int32_t GetPointCount() const override { return static_cast<int32_t>(m_points.size()); }
    // The points in their order, for readers that copy them all.
    const std::vector<vec2>& GetPoints() const { return m_points; }
    void Optimize(bool adaptive) override;

private:
    void SortPoints();
    void UpdateBounds();
    bool MeetsTolerance() const;

    std::vector<vec2> m_points;
};

} // namespace Orvex
