// The zoom actions: count down a close-up's expiry counter, make a 2D object
// jump in scale (by itself, or by starting a prepared sudden-zoom object),
// and act on a 2D scene's view: forbid or allow the player's zoom gestures,
// zoom the view back out, or zoom it onto a point. Zooms started here ignore
// the scene's zoom block; the block holds only the player's gestures.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicReferences.h"

#include <cstdint>
#include <memory>

namespace Orvex {

class CBaseScene2D;
class CHierarchyObject2D;
class ISuddenZoom;
class IZoomContent;

// Lowers the "Expired Counter" of "Target", a close-up's content; an empty
// "Target" means the content the action lies in.
class CDecZoomCounterAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDecZoomCounterAction, CActionLogic)
public:
    CDecZoomCounterAction();
    ~CDecZoomCounterAction() override;

    // The content: "Target" when it is set (nothing when it does not
    // resolve), else the enclosing zoom content.
    std::shared_ptr<IZoomContent> GetTarget();
    bool DoAction() override;
    // Asks the content whether its expiry would run something; true.
    bool Probe() override;

    reference_ptr<CHierarchyObject> m_target;

private:
    InterfaceCache<IZoomContent> m_targetCache;
};

// Scales "Zoom target" from "Start scale" to "End scale" over "Zoom time"
// (at least 0.01 s), in its own per-frame update.
class CSuddenZoomAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSuddenZoomAction, CActionLogic)
public:
    CSuddenZoomAction();
    ~CSuddenZoomAction() override;

    // Starts (or restarts) the scaling; false when "Zoom target" does not
    // resolve.
    bool DoAction() override;
    void Update(float timeStep) override;
    bool IsRunning() const { return m_running; }

    reference_ptr<CHierarchyObject2D> m_zoomTarget;
    vec2 m_startScale{1.0f, 1.0f};
    vec2 m_endScale{2.0f, 2.0f};
    float m_zoomTime = 0.3f;

private:
    bool m_running = false;
    float m_elapsed = 0.0f;
};

// Starts the sudden-zoom object "Target"; its answer is the action's.
class CStartSuddenZoomAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CStartSuddenZoomAction, CActionLogic)
public:
    CStartSuddenZoomAction();
    ~CStartSuddenZoomAction() override;
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;

private:
    InterfaceCache<ISuddenZoom> m_targetCache;
};

// Forbids the player's zoom gestures on "Target".
class CBlockZoomingAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CBlockZoomingAction, CActionLogic)
public:
    CBlockZoomingAction();
    ~CBlockZoomingAction() override;
    bool DoAction() override;

    reference_ptr<CBaseScene2D> m_target;
};

// Allows them again.
class CUnblockZoomingAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CUnblockZoomingAction, CActionLogic)
public:
    CUnblockZoomingAction();
    ~CUnblockZoomingAction() override;
    bool DoAction() override;

    reference_ptr<CBaseScene2D> m_target;
};

// Zooms "Target" back out to its whole visible area over "Time"; with
// "Block zooming" the player cannot zoom it afterwards.
class CUnzoomAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CUnzoomAction, CActionLogic)
public:
    CUnzoomAction();
    ~CUnzoomAction() override;
    bool DoAction() override;

    reference_ptr<CBaseScene2D> m_target;
    float m_time = 1.0f;

    // "Block zooming": a bit of the flags word.
    static constexpr uint32_t kBlockZoomingBit = 0x2;
    bool GetBlockZooming() const { return (GetCustomWord() & kBlockZoomingBit) != 0; }
    void SetBlockZooming(bool on);
};

// Zooms "Target" onto "Position" at its maximum zoom over "Time"; with
// "Block zooming" the player cannot zoom it afterwards.
class CZoomToPointAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CZoomToPointAction, CActionLogic)
public:
    CZoomToPointAction();
    ~CZoomToPointAction() override;
    bool DoAction() override;

    reference_ptr<CBaseScene2D> m_target;
    vec2 m_position{0.0f, 0.0f};
    float m_time = 1.0f;

    // "Block zooming": a bit of the flags word.
    static constexpr uint32_t kBlockZoomingBit = 0x2;
    bool GetBlockZooming() const { return (GetCustomWord() & kBlockZoomingBit) != 0; }
    void SetBlockZooming(bool on);
};

} // namespace Orvex
