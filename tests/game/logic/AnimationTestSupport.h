// Shared by the animation and cursor-animation action tests: a scenario
// whose one track animates a float of a target object, with a recording
// action in each of its event lists, and stand-ins for the HUD, a
// cut-scene invoker and a panel whose animation is recorded.
#pragma once

#include "LogicTestSupport.h"
#include "game/conversations/CutsceneInvoker.h"

#include "game/objects/IHUD.h"
#include "gui/widgets/Panel.h"
#include "scene/scenarios/Key.h"
#include "scene/scenarios/Scenario.h"
#include "scene/scenarios/Track.h"

#include <utility>

namespace LogicTest {

// The object the scenarios animate: "Value".
class TAnimatedTarget : public CHierarchyObject {
    ORVEX_CLASS(TAnimatedTarget, CHierarchyObject)
public:
    float m_value = 0.0f;
};

// A panel whose animation calls are recorded; "frames" is its frame count.
class TRecordingPanel : public CPanel {
    ORVEX_CLASS(TRecordingPanel, CPanel)
public:
    void Play() override { Journal().push_back("panel play " + GetName()); }
    void Stop() override { Journal().push_back("panel stop " + GetName()); }
    void SetFrame(int32_t frame) override { Journal().push_back("panel frame " + std::to_string(frame)); }
    bool SetTime(float seconds) override {
        Journal().push_back("panel time " + std::to_string(seconds));
        return true;
    }
    int32_t GetFrameCount() const override { return frames; }
    int32_t frames = 0;
};

// The HUD: counts its black bars; "HideBlackbars" is its script method.
class THud : public CWidget, public IHUD {
    ORVEX_CLASS(THud, CWidget)
public:
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return GetSelfObject(); }
    void ShowHoverText(const std::string&, const color&, const std::string&) override {}
    void HideHoverText() override {}
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    bool CollectLabelFont(std::vector<std::string>&) override { return false; }
    void ShowBlackBars() override { Journal().push_back("bars shown"); }
    void HideBlackbars() { Journal().push_back("bars hidden"); }
};

// A cut-scene invoker that records its Play.
class TCutsceneInvoker : public CCutsceneInvoker {
    ORVEX_CLASS(TCutsceneInvoker, CCutsceneInvoker)
public:
    void Play() override { Journal().push_back("invoke " + GetName()); }
};

class AnimationFixture : public LogicFixture {
public:
    // A scenario whose track moves the target's "Value" over keys at the
    // times; recording actions "OnPlay_1", "OnPlayBackward_1", "OnEnd_1" and
    // "OnLoop_1" in its lists.
    std::shared_ptr<CScenario> MakeScenario(const std::string& name, const std::vector<float>& times) {
        auto scenario = Make<CScenario>("CScenario", name);
        auto target = Make<TAnimatedTarget>("TAnimatedTarget", name + "Target");
        auto track = Make<CTrack>("CTrack", "Track", scenario);
        track->m_object = target;
        track->m_property = "Value";
        for (size_t i = 0; i < times.size(); ++i) {
            auto key = Make<CKeyFloat>("CKeyFloat", "Key" + std::to_string(i), track);
            key->SetTime(times[i]);
            key->m_value = static_cast<float>(i);
        }
        for (const char* list : {"OnPlay_1", "OnPlayBackward_1", "OnEnd_1", "OnLoop_1"})
            Make<TRecordingAction>("TRecordingAction", list, scenario);
        return scenario;
    }

    // Every key time of the scenario's tracks, in order.
    static std::vector<float> KeyTimes(CScenario& scenario) {
        std::vector<float> times;
        for (unsigned t = 0; t < scenario.GetTrackCount(); ++t) {
            std::shared_ptr<CTrack> track = scenario.GetTrack(t);
            for (unsigned k = 0; track && k < track->GetKeyCount(); ++k) {
                float time = -1.0f;
                track->GetKeyTime(k, time);
                times.push_back(time);
            }
        }
        return times;
    }

    static bool Logged(const std::string& line) {
        return std::find(Journal().begin(), Journal().end(), line) != Journal().end();
    }

    static void Probe(bool on) {
        CActionLogic::SetProbeMode(on);
        CActionLogic::ResetProbe();
    }
};

} // namespace LogicTest
