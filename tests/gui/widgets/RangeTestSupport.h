// Progress bars, scroll bars and sliders over the button fixture, with a
// sound manager on the engine root that writes "sound <name>" to the log for
// each sound asked for, mouse drags through the widget input manager and
// recording actions in named event lists.
#pragma once

#include "ButtonTestSupport.h"

#include "audio/ISoundManager.h"

namespace WidgetTest {

class TSoundManager final : public ISoundManager {
public:
    void SetEnabled(bool) override {}
    bool GetSampleFileNames(const std::string&, std::vector<std::string>&) override { return true; }
    std::weak_ptr<ISoundInstance> PlaySound(const std::string& script) override {
        Log().push_back("sound " + script);
        return {};
    }
};

class RangeFixture : public ButtonFixture {
public:
    void SetUp() override {
        ButtonFixture::SetUp();
        Root().Services().soundManager = std::make_shared<TSoundManager>();
    }
    void TearDown() override {
        Root().Services().soundManager.reset();
        ButtonFixture::TearDown();
    }

    // A recording action in the widget's list: "<owner> action" in the log.
    static void AddListAction(const std::shared_ptr<CWidget>& widget, const std::string& list,
                              const std::string& owner) {
        auto action = std::make_shared<TRecordingAction>();
        action->owner = owner;
        action->SetNameSilently(list + "_record");
        widget->AddChild(action);
        action->SetParent(widget);
    }

    // A mouse drag from the first point through the others, ended (or
    // cancelled) at the last one.
    void Drag(const std::vector<vec2>& points, bool cancel = false) {
        Queue().OnMove(points.front(), 0);
        Frame();
        const int32_t mouse = CWidgetsInputManager::kMouseSequence;
        SDragGestureEventInfo record;
        record.state = GESTURESTATE_BEGAN;
        record.position = points.front();
        Manager().OnGestureBegan(mouse, record);
        for (size_t i = 1; i + 1 < points.size(); ++i) {
            record.state = GESTURESTATE_CHANGED;
            record.position = points[i];
            Manager().OnGestureChanged(mouse, record);
        }
        record.position = points.back();
        if (cancel) {
            record.state = GESTURESTATE_CANCELLED;
            Manager().OnGestureCancelled(mouse, record);
        } else {
            record.state = GESTURESTATE_ENDED;
            Manager().OnGestureEnded(mouse, record);
        }
    }
    // A left click of the mouse, delivered.
    void MouseClick(const vec2& p) {
        Click(p);
        Frame();
    }
    // The log without the widget base's pointer, click and drag events
    // and the "OnClick" list's actions ("<widget> action").
    static Lines Heard() {
        Lines lines;
        for (const std::string& line : Log()) {
            const bool clickList = line.ends_with(" action") && line.find(' ') == line.rfind(' ');
            if (line.find(" OnMouse") == std::string::npos && line.find(" OnDrag") == std::string::npos &&
                line.find(" OnClick") == std::string::npos && line.find(" OnTouchClick") == std::string::npos &&
                !clickList)
                lines.push_back(line);
        }
        return lines;
    }
};

} // namespace WidgetTest
