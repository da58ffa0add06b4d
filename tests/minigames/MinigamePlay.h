// The play fixture of the mini-game tests: the framework fixture's engine
// root, input service, HUD and project, plus what a player does. It builds a
// board, saves and loads hierarchies, seeds the random generator, starts a
// mini-game, sends keys, clicks, drags along a path and grabs at scene
// points through the input queue and the widget input manager (on the input
// clock, one frame per step), steps frames, and records triggers and action
// lists as "<object> <event>" in the journal. A cursor keeps what each layer
// shows, calls a bound method by name with a text, writes a text property as
// the editor does, steps frames until a mini-game is idle and turns two
// touches round a point. Later mini-game tests extend this header. Each test program
// registers the fixture's classes once (ORVEX_REGISTER_ACTION(TPlayNoteAction)
// beside those of MinigameTestSupport.h).
#pragma once

#include "framework/MinigameTestSupport.h"

#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Function.h"
#include "core/rtti/Random.h"
#include "graphics/GfxCustom2D.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/StubGfxRenderer.h"
#include "input/LowLevelInputEvent.h"
#include "minigames/framework/MinigameObject.h"
#include "scene/hierarchy/SavedForms.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace MinigameTest {

// An action that notes "<its parent> <its list>" when it runs.
class TPlayNoteAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TPlayNoteAction, CActionLogic)
public:
    bool DoAction() override {
        std::shared_ptr<IHierarchyObject> parent = GetParent();
        Journal().push_back((parent ? parent->GetName() : std::string("?")) + " " + event);
        return true;
    }
    std::string event;
};

// A cursor that keeps each layer's name or type and whether it is enabled.
class TPlayCursor final : public ICursor {
public:
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        if (name.empty())
            shown.erase(layer);
        else
            shown[layer] = name;
    }
    bool SetTypedCursor(int32_t layer, int32_t type) override {
        shown[layer] = "type " + std::to_string(type);
        return true;
    }
    bool SetCursor(int32_t layer, const std::string& name, const vec2&, const vec2&, float) override {
        SetNamedCursor(layer, name);
        return true;
    }
    void SetLayerEnabled(int32_t layer, bool enabled) override {
        if (enabled)
            hidden.erase(layer);
        else
            hidden[layer] = true;
    }
    bool IsLayerEnabled(int32_t layer) override { return hidden.count(layer) == 0; }
    void RemoveLayer(int32_t layer) override {
        shown.erase(layer);
        hidden.erase(layer);
    }
    // The current state: enabled unless currentHidden is set.
    SCursorState GetCurrentState() override {
        SCursorState state;
        state.enabled = currentHidden ? 0 : 1;
        return state;
    }
    // What the layer shows; empty when nothing.
    std::string At(int32_t layer) const {
        auto it = shown.find(layer);
        return it == shown.end() ? std::string() : it->second;
    }
    std::map<int32_t, std::string> shown;
    std::map<int32_t, bool> hidden;
    bool currentHidden = false;
};

// An image drawable that keeps its image name and size.
class TPlayImage final : public CGfxObject2D, public IGfxImage2D {
public:
    bool SetImage(const std::string& name) override {
        imageName = name;
        return true;
    }
    float GetImageWidth() override { return size.x; }
    float GetImageHeight() override { return size.y; }
    const std::string& GetImageName() override { return imageName; }
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    IGfxImage2D* AsImage2D() override { return this; }
    std::string imageName;
    vec2 size;
};

// A renderer whose drawables keep what they are given: images (TPlayImage)
// and custom geometry (CGfxCustom2D, its arrays readable), for mini-games
// that draw with drawables of their own (UseDrawables).
class TPlayRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TPlayImage>(); }
    std::shared_ptr<IGfxObject2D> CreateCustom2D() override { return std::make_shared<CGfxCustom2D>(); }
};

inline uint32_t& PlayNow() {
    static uint32_t now = 0;
    return now;
}
inline uint32_t PlayClock() { return PlayNow(); }

class MinigamePlay : public MinigameFixture {
public:
    static constexpr uint32_t kSeed = 1234;
    // Milliseconds between two input steps.
    static constexpr uint32_t kStepMs = 50;

    void SetUp() override {
        MinigameFixture::SetUp();
        m_root.Services().cursor = m_playCursor;
        OrvexSrand(kSeed);
        PlayNow() = 1000;
        SetInputClock(&PlayClock);
    }
    void TearDown() override {
        m_input->Update(nullptr);
        SetInputClock(nullptr);
        MinigameFixture::TearDown();
        if (m_playRenderer)
            m_root.Services().gfxRenderer.reset();
    }
    // Objects made from now on get drawables that keep what they are given.
    void UseDrawables() {
        m_playRenderer = std::make_shared<TPlayRenderer>();
        m_root.Services().gfxRenderer = m_playRenderer;
    }

    // --- boards ------------------------------------------------------------------------------
    // A 2-D object of the class covering (x, y) to (x + w, y + h).
    template <class T = CMinigameObject>
    std::shared_ptr<T> Piece(const std::string& name, float x, float y, float w, float h,
                             const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                             const std::string& className = "CMinigameObject") {
        auto object = Make<T>(className, name, parent);
        if (object) {
            object->SetPosition(vec2{x, y});
            object->SetWidth(w);
            object->SetHeight(h);
        }
        return object;
    }
    // The hierarchy written out and read back into a fresh one (a saved game
    // coming back); edit may change the text between.
    std::shared_ptr<CHierarchy> SaveAndLoad(const std::shared_ptr<CHierarchy>& from,
                                            const std::function<void(std::string&)>& edit = nullptr) {
        std::vector<uint8_t> bytes;
        from->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        std::string text(bytes.begin(), bytes.end());
        if (edit)
            edit(text);
        return LoadText(text);
    }
    // The hierarchy written out, unloaded and read back, as a saved game
    // comes back after its location was left: the objects keep their
    // identifiers (none is taken by the hierarchy it was saved from).
    std::shared_ptr<CHierarchy> SaveLeaveAndLoad(const std::shared_ptr<CHierarchy>& from) {
        std::vector<uint8_t> bytes;
        from->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        from->Unload();
        return LoadText(std::string(bytes.begin(), bytes.end()));
    }
    // The document text without the first object of that name (its element
    // and what it holds); false when there is none.
    static bool RemoveFirstObjectNamed(std::string& document, const std::string& name) {
        const size_t at = document.find("NAME=\"" + name + "\"");
        if (at == std::string::npos)
            return false;
        const size_t open = document.rfind("<OBJECT", at);
        const size_t close = document.find("</OBJECT>", at);
        if (open == std::string::npos || close == std::string::npos)
            return false;
        document.erase(open, close + std::string("</OBJECT>").size() - open);
        return true;
    }
    // The value of the first property of that name in a saved document
    // replaced.
    static void ReplaceValue(std::string& document, const std::string& name, const std::string& value) {
        const std::string tag = "<PROPERTY NAME=\"" + name + "\">";
        const size_t at = document.find(tag);
        ASSERT_NE(at, std::string::npos) << name;
        const size_t open = at + tag.size();
        document.replace(open, document.find('<', open) - open, value);
    }
    // The hierarchy written out in the form and read back into a fresh one.
    std::shared_ptr<CHierarchy> SaveAndLoadAs(const std::shared_ptr<CHierarchy>& from, SavedForms::EForm form) {
        return LoadAs(SavedForms::Save(*from, form), form);
    }
    // As a saved game comes back: written, the hierarchy unloaded (its
    // objects gone, as when the game is started again), then read into a
    // fresh hierarchy.
    std::shared_ptr<CHierarchy> LeaveAndLoadAs(const std::shared_ptr<CHierarchy>& from, SavedForms::EForm form) {
        const std::vector<uint8_t> bytes = SavedForms::Save(*from, form);
        from->Unload();
        return LoadAs(bytes, form);
    }
    std::shared_ptr<CHierarchy> LoadAs(const std::vector<uint8_t>& bytes, SavedForms::EForm form) {
        auto loaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_hierarchies.push_back(loaded);
        SavedForms::Load(*loaded, bytes, form);
        loaded->SetProject(m_project);
        return loaded;
    }
    // A fresh hierarchy read from the document text.
    std::shared_ptr<CHierarchy> LoadText(const std::string& text) {
        auto loaded = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        m_hierarchies.push_back(loaded);
        loaded->LoadDocumentNode(ParseXML(std::string(text)), true);
        loaded->SetProject(m_project);
        return loaded;
    }
    // Plays the hierarchy from now on (the input's root, the frames).
    void Play(const std::shared_ptr<CHierarchy>& hierarchy) { m_hierarchy = hierarchy; }
    // A fresh empty hierarchy to build and play in (a table of cases builds
    // each board anew).
    void PlayFresh() {
        m_hierarchy = NewHierarchy(false);
        m_hierarchy->SetProject(m_project);
    }

    // --- records -------------------------------------------------------------------------------
    // Notes "<object> <trigger>" whenever the trigger fires.
    void RecordTrigger(const std::shared_ptr<IHierarchyObject>& object, const std::string& trigger) {
        auto listener = Make<TListener>("TListener", object->GetName() + " " + trigger);
        EXPECT_TRUE(object->ConnectTrigger(trigger, listener, "Note")) << trigger;
    }
    // Notes "<object> <event>" whenever the action list runs.
    void RecordList(const std::shared_ptr<IHierarchyObject>& object, const std::string& event) {
        auto action = Make<TPlayNoteAction>("TPlayNoteAction", event + "_note", object);
        action->event = event;
    }

    // The notes of the objects' own lists ("<object> On..."), without the
    // framework's sounds and reports or the empty notes that a reloaded
    // copy's recorders write.
    static Strings PlayNotes(const Strings& lines) {
        Strings notes;
        for (const std::string& line : lines) {
            const size_t blank = line.find(' ');
            if (blank != std::string::npos && line.compare(blank + 1, 2, "On") == 0)
                notes.push_back(line);
        }
        return notes;
    }
    // How many "<object> OnFinished" notes the journal lines hold.
    static long OnFinishedCount(const Strings& lines) {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            const std::string tail = " OnFinished";
            return line.size() > tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
        });
    }

    // --- input ---------------------------------------------------------------------------------
    // One input frame at the next step of the clock.
    void Frame() {
        PlayNow() += kStepMs;
        m_input->Update(m_hierarchy);
    }
    // Frames of the hierarchy (and the input) for the seconds.
    void Step(float seconds, float frame = 0.1f) {
        for (float done = 0.0f; done + frame * 0.5f < seconds; done += frame) {
            Frame();
            m_hierarchy->Update(frame);
        }
    }
    void Key(int32_t key) {
        m_input->GetQueue()->OnKeyDown(key, 0);
        Frame();
        m_input->GetQueue()->OnKeyUp(key, 0);
        Frame();
    }
    void MoveTo(const vec2& at) {
        m_input->GetQueue()->OnMove(at, 0);
        Frame();
    }
    // The left button down and up at the scene point.
    void Click(const vec2& at) {
        MoveTo(at);
        m_input->GetQueue()->OnButtonDown(at, 0, 0);
        Frame();
        m_input->GetQueue()->OnButtonUp(at, 0, 0);
        Frame();
    }
    // The left button down at the first point, through every point, up at
    // the last.
    void DragAlong(const std::vector<vec2>& path) {
        if (path.empty())
            return;
        MoveTo(path.front());
        m_input->GetQueue()->OnButtonDown(path.front(), 0, 0);
        Frame();
        for (size_t i = 1; i < path.size(); ++i)
            MoveTo(path[i]);
        m_input->GetQueue()->OnButtonUp(path.back(), 0, 0);
        Frame();
    }
    // The left button down at the first point, the pointer through every
    // point with a hierarchy frame of the length after each move (so the
    // objects see the drag move in time), and up at the last unless told
    // not to (ReleaseAt then ends it).
    void DragAlongInFrames(const std::vector<vec2>& path, float frame = 0.05f, bool release = true) {
        if (path.empty())
            return;
        MoveTo(path.front());
        m_input->GetQueue()->OnButtonDown(path.front(), 0, 0);
        Frame();
        m_hierarchy->Update(frame);
        for (size_t i = 1; i < path.size(); ++i) {
            MoveTo(path[i]);
            m_hierarchy->Update(frame);
        }
        if (release)
            ReleaseAt(path.back());
    }
    // Two touches on opposite sides of the centre at the radius, carried
    // round it from one angle to the other (degrees, clockwise on screen
    // from the right) in steps, a hierarchy frame of the length after each
    // move, and lifted at the end: a two-finger rotation.
    void TwoFingerTurn(const vec2& centre, float radius, float fromDegrees, float toDegrees, float stepDegrees = 5.0f,
                       float frame = 0.05f) {
        const auto at = [&](float degrees, float side) {
            const float r = degrees * 3.1415927f / 180.0f;
            return vec2{centre.x + side * radius * std::cos(r), centre.y + side * radius * std::sin(r)};
        };
        m_input->GetQueue()->OnTouchBegin(1, at(fromDegrees, 1.0f), true);
        m_input->GetQueue()->OnTouchBegin(2, at(fromDegrees, -1.0f), false);
        Frame();
        m_hierarchy->Update(frame);
        const float step = toDegrees >= fromDegrees ? std::fabs(stepDegrees) : -std::fabs(stepDegrees);
        float degrees = fromDegrees;
        while (std::fabs(toDegrees - degrees) > 0.001f) {
            degrees = std::fabs(toDegrees - degrees) < std::fabs(step) ? toDegrees : degrees + step;
            m_input->GetQueue()->OnTouchMove(1, at(degrees, 1.0f), true);
            m_input->GetQueue()->OnTouchMove(2, at(degrees, -1.0f), false);
            Frame();
            m_hierarchy->Update(frame);
        }
        m_input->GetQueue()->OnTouchEnd(1, at(toDegrees, 1.0f), true);
        m_input->GetQueue()->OnTouchEnd(2, at(toDegrees, -1.0f), false);
        Frame();
    }
    // The left button up at the point.
    void ReleaseAt(const vec2& at) {
        m_input->GetQueue()->OnButtonUp(at, 0, 0);
        Frame();
    }
    // A mouse grab: a click takes the piece, the pointer carries it, a
    // second click puts it down (none when drop is false).
    void Grab(const vec2& at, const vec2& to, bool drop = true) {
        Click(at);
        MoveTo(to);
        if (drop)
            Click(to);
    }
    // --- scripts and waiting -------------------------------------------------------------------
    // Calls the object's bound method of that name with the text, as an
    // action handing it a value does; false when it has no such method.
    static bool CallWithText(const std::shared_ptr<IHierarchyObject>& object, const std::string& method,
                             const std::string& text) {
        Function<void(const std::string&)> call;
        if (!object || !object->BindFunction(method, call))
            return false;
        call(SEventCallInfo{}, text);
        return true;
    }
    // Writes the text into the object's property of that name as the editor
    // or a script does, so the object hears of the change; false when it has
    // no such property.
    static bool SetTextProperty(const std::shared_ptr<IHierarchyObject>& object, const std::string& name,
                                const std::string& text) {
        auto rtti = std::dynamic_pointer_cast<CRttiClass>(object);
        std::shared_ptr<IProperty> property = rtti ? rtti->FindProperty(name, "") : nullptr;
        return property && property->SetString(text);
    }
    // Frames until the object has nothing left to animate (IsAnimating
    // false), at most maxFrames of the length; true when it came to rest.
    template <class T>
    bool StepUntilIdle(T& object, int maxFrames = 600, float frame = 0.1f) {
        for (int i = 0; i < maxFrames; ++i) {
            float remaining = 0.0f;
            if (!object.IsAnimating(remaining))
                return true;
            Frame();
            m_hierarchy->Update(frame);
        }
        float remaining = 0.0f;
        return !object.IsAnimating(remaining);
    }
    // Ends every running gesture (the input was reset).
    void CancelInput() {
        m_input->Reset();
        Frame();
    }

    std::shared_ptr<TPlayCursor> m_playCursor = std::make_shared<TPlayCursor>();
    std::shared_ptr<TPlayRenderer> m_playRenderer;
};

} // namespace MinigameTest
