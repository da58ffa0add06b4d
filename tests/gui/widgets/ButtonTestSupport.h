// Buttons over the widget fixture with the engine's cursor service and
// locale system, a renderer whose images are the panels' test doubles and
// whose texts are text drawables with fixed measures, and stand-ins for the
// project's mechanics sounds and the HUD that write what they are asked to
// the log: "sound <name>", "register <name>", "hud show <key>", "hud hide".
#pragma once

#include "PanelTestSupport.h"

#include "core/engine/LocaleSystem.h"
#include "core/engine/LocaleTestSupport.h"
#include "game/objects/IHUD.h"
#include "game/objects/ProjectMechanicsSounds.h"
#include "graphics/GfxText2D.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/widgets/Button.h"
#include "input/Cursor.h"
#include "input/QuietCursorImpl.h"

namespace WidgetTest {

// A point on the buttons AddButton makes, and one away from them.
inline const vec2 kInside{110.0f, 110.0f};
inline const vec2 kOutside{500.0f, 500.0f};

// A text whose width is 10 pixels per byte (or the width set) and whose
// height is 20.
class TText final : public CGfxText2D {
public:
    float DoGetTextWidth() override { return width >= 0.0f ? width : 10.0f * static_cast<float>(GetText().size()); }
    float DoGetTextHeight() override { return 20.0f; }
    float width = -1.0f;
};

class TButtonRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TImage>(); }
    std::shared_ptr<IGfxObject2D> CreateText2D() override { return std::make_shared<TText>(); }
    uint32_t NextDrawOrder() override { return counter++; }

    uint32_t counter = 1;
};

class TSounds final : public CProject_MechanicsSounds {
public:
    bool PlaySound(const std::string& name) override {
        Log().push_back("sound " + name);
        return true;
    }
    void EnsureSound(const std::string& name) override { registered.push_back(name); }
    std::vector<std::string> registered;
};

class THUD final : public IHUD {
public:
    void ShowHoverText(const std::string& key, const color&, const std::string& background) override {
        Log().push_back("hud show " + key + (background.empty() ? "" : " on " + background));
    }
    void HideHoverText() override { Log().push_back("hud hide"); }
    std::shared_ptr<IHierarchyObject> GetHudObject() override { return nullptr; }
    std::shared_ptr<CScenario> GetTouchSwitcherScenario() override { return nullptr; }
    bool CollectLabelFont(std::vector<std::string>& fonts) override {
        fonts.push_back(font);
        return true;
    }
    std::string font = "HoverFont";
};

class ButtonFixture : public PanelFixture {
public:
    void SetUp() override {
        PanelFixture::SetUp();
        renderer = std::make_shared<TButtonRenderer>();
        Root().Services().gfxRenderer = renderer;
        cursor = std::make_shared<CCursor>([](bool) { return std::make_shared<CursorTestSupport::QuietCursorImpl>(); });
        Root().Services().cursor = cursor;
        locale = CLocaleSystem::Create(std::make_shared<LocaleTestSupport::CMemoryLocaleServices>());
        ASSERT_TRUE(locale);
        locale->GetEditor()->ReplaceTexts({{"PLAY", "Play"}, {"QUIT", "Quit now"}});
        Root().Services().localeSystem = locale;
        m_previousSounds = CProject_MechanicsSounds::SetCurrent(sounds);
        m_previousHud = IHUD::SetInstance(hud);
    }
    void TearDown() override {
        PanelFixture::TearDown();
        IHUD::SetInstance(m_previousHud);
        CProject_MechanicsSounds::SetCurrent(m_previousSounds);
        Root().Services().localeSystem.reset();
        Root().Services().cursor.reset();
    }

    // A watched button of the class at (100, 100), 100 x 40, with a
    // recording action in each of its lists.
    template <class T = CButton>
    std::shared_ptr<T> AddButton(const std::string& name, const std::string& cls = "CButton",
                                 const std::vector<std::string>& lists = {"OnMouseEnter", "OnMouseLeave"}) {
        auto button = Add<T>(name, 100.0f, 100.0f, 100.0f, 40.0f, nullptr, cls);
        if (!button)
            return button;
        Watch(button);
        for (const std::string& list : lists) {
            auto action = std::make_shared<TRecordingAction>();
            action->owner = name + " " + list;
            action->SetNameSilently(list + "_record");
            button->AddChild(action);
            action->SetParent(button);
        }
        return button;
    }
    // Sets a property by name as the editor does.
    static void Set(const std::shared_ptr<CWidget>& widget, const std::string& property, const std::string& text) {
        std::shared_ptr<IProperty> handle = widget->FindProperty(property, std::string());
        ASSERT_NE(handle, nullptr) << property;
        handle->SetFromText(text);
    }
    // The texture of the one state image that is visible ("" when none is;
    // "several" when more are).
    static std::string Shown(const std::shared_ptr<CButton>& button) {
        std::string shown;
        int count = 0;
        for (const auto& item : {button->GetNormalImage(), button->GetOverImage(), button->GetPressedImage()}) {
            auto image = std::dynamic_pointer_cast<TImage>(item);
            if (image && image->GetVisible()) {
                shown = image->imageName;
                ++count;
            }
        }
        return count > 1 ? "several" : shown;
    }
    // The log without move-over events and property notices.
    static Lines Events() {
        Lines lines;
        for (const std::string& line : Log()) {
            if (line.find(" OnMouseMoveOver") == std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    // A real touch's press gesture on the widget under the point, by phase.
    void TouchPress(const vec2& p, int32_t state) {
        if (state == GESTURESTATE_BEGAN) {
            Frame();
            Manager().BeginSequence(p, false);
        }
        SGestureEvent press;
        press.kind = GESTURE_PRESS;
        press.state = state;
        press.position = p;
        const int32_t touch = CWidgetsInputManager::kTouchSequence;
        if (state == GESTURESTATE_BEGAN)
            Manager().OnGestureBegan(touch, press);
        else if (state == GESTURESTATE_ENDED)
            Manager().OnGestureEnded(touch, press);
        else
            Manager().OnGestureCancelled(touch, press);
        if (state != GESTURESTATE_BEGAN)
            Manager().EndSequence(touch);
    }

    std::shared_ptr<TButtonRenderer> renderer;
    std::shared_ptr<CCursor> cursor;
    std::shared_ptr<CLocaleSystem> locale;
    std::shared_ptr<TSounds> sounds = std::make_shared<TSounds>();
    std::shared_ptr<THUD> hud = std::make_shared<THUD>();

private:
    std::shared_ptr<CProject_MechanicsSounds> m_previousSounds;
    std::shared_ptr<IHUD> m_previousHud;
};

} // namespace WidgetTest
