// The chart drawable's own operations: a translucent banded background and
// one filled area per data series over a ring buffer of samples, stacked
// or not. The drawable is also an IGfxObject2D (cast the pointer).
//
// A frame's values go in with SetValue, then AdvanceChart moves on by one
// sampling step (or more: skipped rows repeat the current one).
#pragma once

#include "core/rtti/RttiTypes.h"

#include <cstdint>

namespace Orvex {

class IGfxChart2D {
public:
    virtual ~IGfxChart2D() = default;
    // Series count and history length (samples kept per series); the
    // values start at 0, new series colours opaque white.
    virtual bool SetupChart(uint32_t seriesCount, uint32_t historyLength) = 0;
    // The value of a series in the current row; false for an index not
    // below the series count, or without history.
    virtual bool SetValue(uint32_t series, int32_t value) = 0;
    virtual bool AdvanceChart(uint32_t steps) = 0;
    virtual int32_t IsStacked() = 0;
    virtual bool SetStacked(int32_t stacked) = 0;
    // Opaque white for an index out of range.
    virtual const color* GetSeriesColor(uint32_t series) = 0;
    virtual bool SetSeriesColor(uint32_t series, const color& value) = 0;
    virtual int32_t GetMinValue() = 0;
    virtual bool SetMinValue(int32_t value) = 0;
    virtual int32_t GetMaxValue() = 0;
    virtual bool SetMaxValue(int32_t value) = 0;
    virtual uint32_t GetGridBands() = 0;
    virtual bool SetGridBands(uint32_t bands) = 0;
    virtual float GetChartWidth() = 0;
    virtual bool SetChartWidth(float width) = 0;
    virtual float GetChartHeight() = 0;
    virtual bool SetChartHeight(float height) = 0;
};

} // namespace Orvex
