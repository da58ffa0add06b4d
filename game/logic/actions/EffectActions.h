// Actions that change one scene object's look or motion.
//
// CChangeAETypeAction gives the active element "Active Element" the click
// type "Cursor type" ("Close Up", "Speech", anything else for use); a ready
// element shows its new cursor at once when the pointer is over it.
//
// CSwapBackgroundAction toggles the wide scene "Target" between its two
// backgrounds.
//
// CRenderToTextureAction asks the first 2D scene of its hierarchy whose
// "Render Texture Name" is exactly "Texture Name" to render itself once into
// the shared render texture, at "Render Texture Downscale" (kept to 1..16 by
// the scene). It always answers true, also when no scene matched, and never
// counts in a probe.
//
// CToggleGlimmeringAction allows ("Enable Glimmering") or forbids the hint
// glimmer on the game object "Target Object".
//
// CTriggerWaverAction sets the waver's "Active" from "Activate", drops the
// waver's pending changes when "Clear waver changes" is set, and then, when
// "Change Frequency" or "Change Amplitude" is set, queues one change towards
// "Frequency" and "Amplitude" over "Change Time" seconds that starts after
// "Change Delay" seconds.
//
// CTriggerFaderAction sets the fader's "Active" from "Activate" and, when
// asked, its fade range and damping time; the values are written as they
// are, without a property-change notification.
//
// CForceImpulseAction pushes the physics object "Target": the direction
// ("Direction", or a drawn angle) normalised, times the magnitude ("Value",
// or drawn between "Min value" and "Max value"). A zero direction gives no
// push; a push that is not a finite vector is not handed on.
//
// CChangeClothParams hands "Points Description Relative" to the cloth
// "Target", which rebuilds its grid of points from it and waves on from
// where its points are.
//
// CDestroyLorqObjectAction only keeps its reference: it does nothing and
// answers false.
//
// Every action answers false when its reference is empty, names no live
// object or names an object of another class; the game objects, physics
// objects and cloths are reached through their interfaces.
#pragma once

#include "core/rtti/Reference.h"
#include "game/logic/ActionLogic.h"

#include <cstdint>
#include <string>

namespace Orvex {

class CFader;
class CWideScene2D;

class CChangeAETypeAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CChangeAETypeAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_activeElement;
    std::string m_cursorType;
};

class CSwapBackgroundAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CSwapBackgroundAction, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CWideScene2D> m_target;
};

class CRenderToTextureAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CRenderToTextureAction, CActionLogic)
public:
    bool IsAvailable() override { return false; }
    bool DoAction() override;

    int32_t m_downscale = 1;
    std::string m_textureName;
};

class CToggleGlimmeringAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CToggleGlimmeringAction, CActionLogic)
public:
    static constexpr uint32_t kEnableGlimmeringBit = 0x2;

    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_targetObject;
};

class CTriggerWaverAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CTriggerWaverAction, CActionLogic)
public:
    static constexpr uint32_t kActivateBit = 0x2;
    static constexpr uint32_t kChangeAmplitudeBit = 0x4;
    static constexpr uint32_t kChangeFrequencyBit = 0x8;
    static constexpr uint32_t kClearChangesBit = 0x10;

    CTriggerWaverAction();
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_waver;
    float m_amplitude = 0.0f;
    float m_frequency = 0.0f;
    float m_changeTime = 0.0f;
    float m_changeDelay = 0.0f;
};

class CTriggerFaderAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CTriggerFaderAction, CActionLogic)
public:
    static constexpr uint32_t kActivateBit = 0x2;
    static constexpr uint32_t kSetDampingBit = 0x4;
    static constexpr uint32_t kSetFadeBit = 0x8;

    CTriggerFaderAction();
    bool DoAction() override;

    reference_ptr<CFader> m_fader;
    float m_dampingTime = 0.0f;
    float m_minimumFade = 0.0f;
    float m_maximumFade = 0.0f;
};

class CForceImpulseAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CForceImpulseAction, CActionLogic)
public:
    static constexpr uint32_t kRandomizeValueBit = 0x2;
    static constexpr uint32_t kRandomizeDirectionBit = 0x4;

    bool DoAction() override;
    // The push the action hands on: the magnitude drawn first, then the
    // direction, each from the engine's generator when asked for.
    vec2 ComputeImpulse() const;

    reference_ptr<CHierarchyObject> m_target;
    float m_minValue = 10000.0f;
    float m_maxValue = 100000.0f;
    float m_value = 100000.0f;
    vec2 m_direction{0.0f, 0.0f};
};

class CChangeClothParams : public CActionLogic {
    ORVEX_LOGIC_CLASS(CChangeClothParams, CActionLogic)
public:
    bool DoAction() override;

    reference_ptr<CHierarchyObject> m_target;
    std::string m_pointsDescription;
};

class CDestroyLorqObjectAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(CDestroyLorqObjectAction, CActionLogic)
public:
    reference_ptr<CHierarchyObject> m_target;
};

} // namespace Orvex
