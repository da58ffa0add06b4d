// CFrameDecorator: pins a 2D object ("Target object") to one corner of the
// nearest enclosing frame (CFrame), optionally moved into the frame along
// one axis by "Offset" pixels or percent of the frame's size. It is listed
// in the frame's "Frame Decorators" and has no picture of its own.
//
// "Positioning" bits: 0-3 the corner (2 top right, 3 bottom left, 4 bottom
// right, any other value top left); 4-7 the offset axis (exactly 0x10 y,
// exactly 0x20 x, any other value no offset); bit 8 the offset is a
// percentage. The default 0x31 pins to the top-left corner without offset.
#pragma once

#include "core/rtti/Reference.h"
#include "scene/hierarchy/HierarchyObject.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CHierarchyObject2D;

class CFrameDecorator : public CHierarchyObject {
    ORVEX_CLASS(CFrameDecorator, CHierarchyObject)
public:
    enum EAnchor : int32_t {
        ANCHOR_TOP_LEFT = 1,
        ANCHOR_TOP_RIGHT = 2,
        ANCHOR_BOTTOM_LEFT = 3,
        ANCHOR_BOTTOM_RIGHT = 4,
    };
    static constexpr int32_t kAnchorMask = 0x0F;
    static constexpr int32_t kAxisMask = 0xF0;
    static constexpr int32_t AXIS_Y = 0x10;
    static constexpr int32_t AXIS_X = 0x20;
    static constexpr int32_t kPercentBit = 0x100;
    static constexpr int32_t kDefaultPositioning = 0x31;

    CFrameDecorator();
    ~CFrameDecorator() override;

    // Objects made at run time place their target at once.
    void OnCreatedInHierarchy(bool loadedFromFile) override;
    // Any property: Refresh.
    void OnPropertyChanged(const std::shared_ptr<IProperty>& property) override;

    // Asks the nearest enclosing frame to place the target; nothing outside
    // a frame.
    void Refresh();

    std::shared_ptr<CHierarchyObject2D> GetTarget() const;
    int32_t GetPositioning() const { return m_positioning; }
    // The corner bits (any value; the frame reads unknown ones as top left).
    int32_t GetAnchor() const { return m_positioning & kAnchorMask; }
    int32_t GetOffsetAxis() const { return m_positioning & kAxisMask; }
    bool IsOffsetPercent() const { return (m_positioning & kPercentBit) != 0; }
    float GetOffset() const { return m_offset; }

private:
    reference_ptr<CHierarchyObject2D> m_target;
    int32_t m_positioning = kDefaultPositioning;
    float m_offset = 0.0f;
};

} // namespace Orvex
