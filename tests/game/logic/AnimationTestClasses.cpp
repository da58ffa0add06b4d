/*
 * Registers the animation test classes, exposing by name the animated value and the HUD's hide
 * method.
 */
#include "AnimationTestSupport.h"

namespace LogicTest {

ORVEX_REGISTER_CLASS(TAnimatedTarget, 0) { b.Field("Value", &TAnimatedTarget::m_value); }

ORVEX_REGISTER_CLASS(TRecordingPanel, 0) {}

ORVEX_REGISTER_CLASS(THud, 0) { b.Method("HideBlackbars", &THud::HideBlackbars); }

ORVEX_REGISTER_CLASS(TCutsceneInvoker, 0) {}

} // namespace LogicTest
