// Scripted pointer and touch input for the widget fixture: every step is
// queued at its own time on the input clock and drained in a frame of its
// own, so the real gesture recognisers of the input service decide what the
// widgets receive. At 96 dots per inch a centimetre is 37.795 units: a tap
// tolerates 15.118, a drag starts beyond 3.780, a flick beyond 7.559 and a
// press tolerates 18.898.
#pragma once

#include "WidgetTestSupport.h"

#include "input/LowLevelInputEvent.h"

#include <vector>

namespace WidgetTest {

enum class EScript { Down, Move, Up, MouseDown, MouseMove, MouseUp, Idle };

struct SScriptStep {
    EScript what;
    float x, y;
    uint32_t time;
};

inline SScriptStep TouchDown(float x, float y, uint32_t t) { return {EScript::Down, x, y, t}; }
inline SScriptStep TouchMove(float x, float y, uint32_t t) { return {EScript::Move, x, y, t}; }
inline SScriptStep TouchUp(float x, float y, uint32_t t) { return {EScript::Up, x, y, t}; }
inline SScriptStep MouseDown(float x, float y, uint32_t t) { return {EScript::MouseDown, x, y, t}; }
inline SScriptStep MouseMove(float x, float y, uint32_t t) { return {EScript::MouseMove, x, y, t}; }
inline SScriptStep MouseUp(float x, float y, uint32_t t) { return {EScript::MouseUp, x, y, t}; }
inline SScriptStep IdleUntil(uint32_t t) { return {EScript::Idle, 0.0f, 0.0f, t}; }

inline uint32_t& ScriptNow() {
    static uint32_t now = 0;
    return now;
}

inline uint32_t ScriptClock() { return ScriptNow(); }

class ScriptFixture : public WidgetFixture {
public:
    void SetUp() override {
        WidgetFixture::SetUp();
        ScriptNow() = 1000;
        SetInputClock(&ScriptClock);
    }
    void TearDown() override {
        WidgetFixture::TearDown();
        SetInputClock(nullptr);
    }

    // One touch (id 1) or the left button.
    void Play(const std::vector<SScriptStep>& steps) {
        for (const SScriptStep& step : steps) {
            ScriptNow() = step.time;
            const vec2 at{step.x, step.y};
            switch (step.what) {
            case EScript::Down:
                Queue().OnTouchBegin(1, at, true);
                break;
            case EScript::Move:
                Queue().OnTouchMove(1, at, true);
                break;
            case EScript::Up:
                Queue().OnTouchEnd(1, at, true);
                break;
            case EScript::MouseDown:
                Queue().OnButtonDown(at, 0, 0);
                break;
            case EScript::MouseMove:
                Queue().OnMove(at, 0);
                break;
            case EScript::MouseUp:
                Queue().OnButtonUp(at, 0, 0);
                break;
            case EScript::Idle:
                break;
            }
            Frame();
        }
    }
    // Ends whatever a script left running: a late idle frame.
    void Settle() { Play({IdleUntil(ScriptNow() + 2000)}); }

    // An action in the object's list of that event that logs "<owner> <event>".
    void Record(const std::shared_ptr<CHierarchyObject>& object, const std::string& event) {
        auto action = std::make_shared<TRecordingAction>();
        action->owner = object->GetName() + " " + event;
        action->SetNameSilently(event + "_record");
        object->AddChild(action);
        action->SetParent(object);
    }
    // The log lines that end in " action", without it.
    static Lines Actions() {
        Lines lines;
        const std::string tail = " action";
        for (const std::string& line : Log()) {
            if (line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
                lines.push_back(line.substr(0, line.size() - tail.size()));
        }
        return lines;
    }
};

} // namespace WidgetTest
