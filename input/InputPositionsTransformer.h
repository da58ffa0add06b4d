// CInputPositionsTransformer: maps window client pixels to scene units:
// Q = (P - offset) * scale, clamped to the clamp rectangle; whether Q fell in
// the valid area (minimum inclusive, maximum exclusive) is kept for the pick.
#pragma once

#include "core/rtti/RttiTypes.h"

namespace Orvex {

class IInputPositionsTransformer {
public:
    virtual ~IInputPositionsTransformer() = default;
    // Takes effect from the next Transform on; points mapped earlier keep their old values.
    virtual void SetOffset(const vec2& offset) = 0;
    virtual void SetScale(const vec2& scale) = 0;
    virtual vec2 GetOffset() const = 0;
    virtual vec2 GetScale() const = 0;
    virtual void SetClampRect(const vec2& minimum, const vec2& maximum) = 0;
    virtual void SetValidArea(const vec2& minimum, const vec2& maximum) = 0;
    virtual vec2 GetClampMin() const = 0;
    virtual vec2 GetClampMax() const = 0;
    virtual vec2 GetValidAreaMin() const = 0;
    virtual vec2 GetValidAreaMax() const = 0;
    // Each Transform call overwrites this answer, so ask right after the call it concerns.
    virtual bool WasLastInside() const = 0;
    virtual vec2 Transform(const vec2& point) = 0;
};

class CInputPositionsTransformer final : public IInputPositionsTransformer {
public:
    void SetOffset(const vec2& offset) override { m_offset = offset; }
    void SetScale(const vec2& scale) override { m_scale = scale; }
    vec2 GetOffset() const override { return m_offset; }
    vec2 GetScale() const override { return m_scale; }
    // Minimum must not exceed maximum on either axis: the minimum is applied last, so with crossed
    // values every result equals the minimum.
    void SetClampRect(const vec2& minimum, const vec2& maximum) override {
        m_clampMin = minimum;
        m_clampMax = maximum;
    }
    // Tested on the scaled point before clamping, so this area and the clamp rectangle may differ.
    // With 0 to 800 on an axis, 799.5 is inside and 800 is not.
    void SetValidArea(const vec2& minimum, const vec2& maximum) override {
        m_validMin = minimum;
        m_validMax = maximum;
    }
    vec2 GetClampMin() const override { return m_clampMin; }
    vec2 GetClampMax() const override { return m_clampMax; }
    vec2 GetValidAreaMin() const override { return m_validMin; }
    vec2 GetValidAreaMax() const override { return m_validMax; }
    bool WasLastInside() const override { return m_lastInside; }
    vec2 Transform(const vec2& point) override;

private:
    // The offset is in client pixels and comes off before scaling: offset 100 and scale 0.5 turn
    // 500 into 200.
    vec2 m_offset{0.0f, 0.0f};
    vec2 m_scale{1.0f, 1.0f};
    vec2 m_clampMin{-100000.0f, -100000.0f};
    vec2 m_clampMax{100000.0f, 100000.0f};
    vec2 m_validMin{-100000.0f, -100000.0f};
    vec2 m_validMax{100000.0f, 100000.0f};
    bool m_lastInside = false;
};

} // namespace Orvex
