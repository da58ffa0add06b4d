// The zoom scene and its contents through a real hierarchy: objects made by
// class name, the scene's nodes and keys as the data would author them, and
// a recorder connected to every trigger the scene fires.
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "game/zoom/IZoomScene.h"
#include "game/zoom/ZoomContent.h"
#include "game/zoom/ZoomGroup.h"
#include "game/zoom/ZoomScene.h"
#include "game/zoom/ZoomSwitcher.h"
#include "game/logic/LogicReferences.h"
#include "game/objects/ObjectHighlightSettings.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/StubGfxRenderer.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Frame.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/Key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZoomTest {

using namespace Orvex;
using Strings = std::vector<std::string>;

// One log for the recorder, the zoom logic and the actions, so the order of calls on different
// objects can be compared. It lives as long as the process, so SetUp clears it for each test.
Strings& Log() {
    static Strings log;
    return log;
}

// Writes down each trigger of the scene and of the contents connected to it.
class TZoomRecorder : public CHierarchyObject {
    ORVEX_CLASS(TZoomRecorder, CHierarchyObject)
public:
// The method name and the logged text come from the same word, so they cannot differ:
// ZOOM_RECORD(OnShow) becomes a method OnShow that logs "OnShow".
#define ZOOM_RECORD(name)                                                                                              \
    void name() { Log().push_back(#name); }
    ZOOM_RECORD(OnShowNext)
    ZOOM_RECORD(OnShowPrev)
    ZOOM_RECORD(OnShowFirst)
    ZOOM_RECORD(OnHideLast)
    ZOOM_RECORD(OnShowPopUp)
    ZOOM_RECORD(OnHidePopUp)
    ZOOM_RECORD(OnShowNextPopUp)
    ZOOM_RECORD(OnHideNextPopUp)
    ZOOM_RECORD(OnShowPopUpOverMiniZoom)
    ZOOM_RECORD(OnHidePopUpOverMiniZoom)
    ZOOM_RECORD(OnShowPopUpOnlyOverMiniZoom)
    ZOOM_RECORD(OnHidePopUpOnlyOverMiniZoom)
    ZOOM_RECORD(OnShowMiniZoom)
    ZOOM_RECORD(OnHideMiniZoom)
    ZOOM_RECORD(OnShowMiniZoomOver)
    ZOOM_RECORD(OnHideMiniZoomOver)
    ZOOM_RECORD(OnShow)
    ZOOM_RECORD(OnHide)
    ZOOM_RECORD(AfterShow)
    ZOOM_RECORD(OnHiding)
    ZOOM_RECORD(FirstShow)
    ZOOM_RECORD(CloseUp)
#undef ZOOM_RECORD
};

// clang-format off
const char* const kSceneTriggers[] = {
    "OnShowNext",      "OnShowPrev",          "OnShowFirst",          "OnHideLast",
    "OnShowPopUp",     "OnHidePopUp",         "OnShowNextPopUp",      "OnHideNextPopUp",
    "OnShowPopUpOverMiniZoom", "OnHidePopUpOverMiniZoom", "OnShowPopUpOnlyOverMiniZoom",
    "OnHidePopUpOnlyOverMiniZoom", "OnShowMiniZoom", "OnHideMiniZoom", "OnShowMiniZoomOver",
    "OnHideMiniZoomOver", "OnShow",     "OnHide"};
// clang-format on

ORVEX_REGISTER_CLASS(TZoomRecorder, 0) {
    using C = TZoomRecorder;
    // The strings must match kSceneTriggers, because BuildScene passes one string both as the
    // trigger and as the method to call. A name missing here makes ConnectTrigger fail there.
    b.Method("OnShowNext", &C::OnShowNext);
    b.Method("OnShowPrev", &C::OnShowPrev);
    b.Method("OnShowFirst", &C::OnShowFirst);
    b.Method("OnHideLast", &C::OnHideLast);
    b.Method("OnShowPopUp", &C::OnShowPopUp);
    b.Method("OnHidePopUp", &C::OnHidePopUp);
    b.Method("OnShowNextPopUp", &C::OnShowNextPopUp);
    b.Method("OnHideNextPopUp", &C::OnHideNextPopUp);
    b.Method("OnShowPopUpOverMiniZoom", &C::OnShowPopUpOverMiniZoom);
    b.Method("OnHidePopUpOverMiniZoom", &C::OnHidePopUpOverMiniZoom);
    b.Method("OnShowPopUpOnlyOverMiniZoom", &C::OnShowPopUpOnlyOverMiniZoom);
    b.Method("OnHidePopUpOnlyOverMiniZoom", &C::OnHidePopUpOnlyOverMiniZoom);
    b.Method("OnShowMiniZoom", &C::OnShowMiniZoom);
    b.Method("OnHideMiniZoom", &C::OnHideMiniZoom);
    b.Method("OnShowMiniZoomOver", &C::OnShowMiniZoomOver);
    b.Method("OnHideMiniZoomOver", &C::OnHideMiniZoomOver);
    b.Method("OnShow", &C::OnShow);
    b.Method("OnHide", &C::OnHide);
    // This method and OnHiding are connected to each content by the Content helper, not to the
    // scene.
    b.Method("AfterShow", &C::AfterShow);
    b.Method("OnHiding", &C::OnHiding);
    // FirstShow and CloseUp belong to no trigger of the scene: call-function actions made in
    // single tests call them by name.
    b.Method("FirstShow", &C::FirstShow);
    b.Method("CloseUp", &C::CloseUp);
}

// A logic object that writes down the zoom hooks of its content.
class TZoomLogic : public CLogicObject {
    ORVEX_CLASS(TZoomLogic, CLogicObject)
public:
    // The object's name is part of the entry, so "opened Latch" in a sequence tells which logic
    // object was reached.
    void OnZoomOpened() override { Log().push_back("opened " + GetName()); }
    void OnZoomClosed() override { Log().push_back("closed " + GetName()); }
};
ORVEX_REGISTER_CLASS(TZoomLogic, 0) {}

// A widget that opens contents as a pop-up switcher would: it completes the
// animation record.
class TZoomSource : public CWidget {
    ORVEX_CLASS(TZoomSource, CWidget)
public:
    // Fills in the effects only and leaves position and size to be taken from the widget. The
    // rotation is written even when hasRotation is false, so a test can check that the flag and
    // not the value decides.
    bool FillZoomAnimationInfo(SZoomAnimationInfo& info) override {
        info.HasRotation = hasRotation;
        info.Rotation = rotation;
        info.ScaleFromSource = true;
        info.ScaleToSource = true;
        info.ShowParticles = true;
        return true;
    }
    bool hasRotation = false;
    float rotation = 0.0f;
};
ORVEX_REGISTER_CLASS(TZoomSource, 0) {}

class ZoomSceneTest : public ::testing::Test {
protected:
    // The types have to be registered before objects are made by class name, and the hierarchy
    // factory has to be set before NewHierarchy uses it. The engine root in place before is kept
    // for TearDown.
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        Log().clear();
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        m_hierarchy = NewHierarchy();
        BuildScene(m_hierarchy);
    }
    // The hierarchies are unloaded while this test's root is still the engine's; the earlier root
    // is put back last.
    void TearDown() override {
        for (const auto& hierarchy : m_hierarchies)
            hierarchy->Unload();
        m_hierarchies.clear();
        m_hierarchy.reset();
        SetEngineRoot(m_previous);
    }

    // Each hierarchy made here is remembered, so TearDown also unloads the second ones that the
    // reload and registry tests make.
    std::shared_ptr<CHierarchy> NewHierarchy() {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(false));
        EXPECT_TRUE(hierarchy);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }

    // A null parent means the root of the hierarchy, and a null hierarchy means the fixture's
    // first one. A wrong class is reported and gives null, so the test goes on with a null
    // pointer.
    template <class T = CHierarchyObject2D>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                            std::shared_ptr<CHierarchy> hierarchy = nullptr) {
        hierarchy = hierarchy ? hierarchy : m_hierarchy;
        std::shared_ptr<IHierarchyObject> object =
            hierarchy->CreateNamedObject(name, className, parent ? parent : hierarchy->GetRoot());
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
        EXPECT_TRUE(typed) << className << " " << name;
        return typed;
    }

    // A node under a holder, the holder under the scene.
    std::shared_ptr<CHierarchyObject2D> Node(const std::string& name) {
        // The hierarchy is taken from m_zoom and not from m_hierarchy, so the nodes land beside
        // their scene when a second scene is built. The holder is there because the scene and its
        // scenarios move a node's parent, not the node.
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_zoom->GetHierarchy());
        auto holder = Make<CHierarchyObject2D>("CHierarchyObject2D", name + "Holder", m_zoom, hierarchy);
        return Make<CHierarchyObject2D>("CHierarchyObject2D", name, holder, hierarchy);
    }

    // Replaces m_zoom and m_recorder, so a test that builds a second scene has to keep the first
    // one itself. The scene is made before the nodes because Node hangs them under m_zoom.
    void BuildScene(const std::shared_ptr<CHierarchy>& hierarchy) {
        m_zoom = Make<CZoomScene>("CZoomScene", "Zoom", nullptr, hierarchy);
        // A visible scene counts as the active one, so it starts hidden as it is between two
        // openings.
        m_zoom->SetVisible(false);
        m_zoom->m_contentNode = Node("Content");
        m_zoom->m_prevContentNode = Node("Prev");
        m_zoom->m_showNextNode = Node("Next");
        m_zoom->m_miniZoomNode = Node("Mini");
        m_zoom->m_popUpNode = Node("PopUp");
        m_zoom->m_popUpParticleNode = Make<CHierarchyObject2D>("CHierarchyObject2D", "Particles", m_zoom, hierarchy);
        // The eight position and scale keys are plain objects of the hierarchy; the running number
        // gives each its own name, also across two scenes.
        for (auto* key :
             {&m_zoom->m_zoomPositionFirstKey, &m_zoom->m_zoomPositionLastKey, &m_zoom->m_popUpScaleFirstKey,
              &m_zoom->m_popUpScaleLastKey, &m_zoom->m_popUpPositionFirstKey, &m_zoom->m_popUpPositionLastKey,
              &m_zoom->m_miniZoomPositionFirstKey, &m_zoom->m_miniZoomPositionLastKey})
            *key = Make<CKeyVec2>("CKeyVec2", "Key" + std::to_string(++m_keys), nullptr, hierarchy);
        m_zoom->m_popUpRotationFirstKey = Make<CKeyFloat>("CKeyFloat", "RotationFirst", nullptr, hierarchy);
        m_zoom->m_popUpRotationLastKey = Make<CKeyFloat>("CKeyFloat", "RotationLast", nullptr, hierarchy);
        m_recorder = Make<TZoomRecorder>("TZoomRecorder", "Recorder", nullptr, hierarchy);
        // Trigger and method share their name, so what Take returns reads as the list of triggers
        // fired.
        for (const char* trigger : kSceneTriggers)
            ASSERT_TRUE(m_zoom->ConnectTrigger(trigger, m_recorder, trigger)) << trigger;
        // Comes last, when nodes, keys and triggers are all in place; loading also adds the scene
        // to the registry behind GetActiveScene.
        m_zoom->OnLoaded();
    }

    // A content of the class, authored under the location and gathered by
    // the scene as the project does.
    template <class T = CZoomContent>
    std::shared_ptr<T> Content(const std::string& className, const std::string& name) {
        auto content = Make<T>(className, name);
        // 200 x 100 is the size behind the expected scales in the tests: a source of 100 x 50
        // gives 0.5 both ways.
        content->SetWidth(200.0f);
        content->SetHeight(100.0f);
        for (const char* trigger : {"AfterShow", "OnHiding"})
            content->ConnectTrigger(trigger, m_recorder, trigger);
        // Moves the content from the location to the scene's node for its kind, such as
        // m_contentNode for a close-up and m_popUpNode for a pop-up.
        content->AttachToScene(m_zoom);
        return content;
    }

    // Returns the entries since the last call and empties the log, so each check covers just the
    // steps between two calls. A call without a check drops what the preparation logged.
    Strings Take() {
        Strings taken = Log();
        Log().clear();
        return taken;
    }

    // The reference must resolve: a key that was reset or deleted cannot be read this way.
    static vec2 KeyValue(const reference_ptr<CKeyVec2>& key) { return key.lock()->GetValue(); }
    static float KeyValue(const reference_ptr<CKeyFloat>& key) { return key.lock()->m_value; }

    CLorq m_root;
    CLorq* m_previous = nullptr;
    // All hierarchies of the test, the first included; m_hierarchy is the one that Make uses by
    // default.
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<CZoomScene> m_zoom;
    std::shared_ptr<TZoomRecorder> m_recorder;
    int m_keys = 0;
};

// --- trigger sequences ---------------------------------------------------------------------------------

TEST_F(ZoomSceneTest, EachKindOfContentFiresItsTriggersOverTheLocationAndOverOtherContents) {
    auto plain = Content("CZoomContent", "Drawer");
    auto popUp = Content<CPopUpContent>("CPopUpContent", "Note");
    auto mini = Content<CMiniZoomContent>("CMiniZoomContent", "Lock");
    // No scenario plays in these tests, so its end is reported by hand. Without AfterShow the
    // scene would stay in transition after the open.
    auto open = [&](const std::shared_ptr<CZoomContent>& content) {
        content->Open(nullptr);
        m_zoom->AfterShow();
    };
    // The same for closing: Hide starts it and logs its triggers, and AfterHide puts the content
    // away and brings back the one below.
    auto close = [&](const std::shared_ptr<CZoomContent>& content) {
        content->Hide();
        m_zoom->AfterHide();
    };
    struct SCase {
        const char* what;
        // before builds up what lies under the content, and after takes it down again, so that
        // each row starts and ends with an empty scene.
        std::function<void()> before;
        std::shared_ptr<CZoomContent> content;
        Strings shown;
        Strings hidden;
        std::function<void()> after;
    };
    // The first trigger of a row depends on what is below: over the bare location it is
    // "OnShowFirst" and the close has "OnHideLast". Over another content both are missing, and a
    // second trigger names the combination instead, such as "OnShowNextPopUp" for a pop-up over a
    // close-up.
    const std::vector<SCase> cases = {
        {"a pop-up over the location",
         [] {},
         popUp,
         {"OnShowFirst", "OnShowPopUp", "AfterShow"},
         {"OnHiding", "OnHideLast", "OnHidePopUp"},
         [] {}},
        {"a close-up",
         [] {},
         plain,
         {"OnShowFirst", "OnShow", "AfterShow"},
         {"OnHiding", "OnHideLast", "OnHide"},
         [] {}},
        {"a mini-zoom over the location",
         [] {},
         mini,
         {"OnShowFirst", "OnShowMiniZoom", "AfterShow"},
         {"OnHiding", "OnHideLast", "OnHideMiniZoom"},
         [] {}},
        {"a pop-up over a close-up",
         [&] { open(plain); },
         popUp,
         {"OnShowPopUp", "OnShowNextPopUp", "AfterShow"},
         {"OnHiding", "OnHidePopUp", "OnHideNextPopUp"},
         [&] { close(plain); }},
        {"a mini-zoom over a close-up",
         [&] { open(plain); },
         mini,
         {"OnShowMiniZoom", "OnShowMiniZoomOver", "AfterShow"},
         {"OnHiding", "OnHideMiniZoom", "OnHideMiniZoomOver"},
         [&] { close(plain); }},
        {"a pop-up over a mini-zoom",
         [&] { open(mini); },
         popUp,
         {"OnShowPopUp", "OnShowPopUpOnlyOverMiniZoom", "AfterShow"},
         {"OnHiding", "OnHidePopUp", "OnHidePopUpOnlyOverMiniZoom"},
         [&] { close(mini); }},
        {"a pop-up over a mini-zoom over a close-up",
         [&] {
             // The close-up has to be opened before the mini-zoom to lie under it; after closes
             // the two in the reverse order.
             open(plain);
             open(mini);
         },
         popUp,
         {"OnShowPopUp", "OnShowPopUpOverMiniZoom", "AfterShow"},
         {"OnHiding", "OnHidePopUp", "OnHidePopUpOverMiniZoom"},
         [&] {
             close(mini);
             close(plain);
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Null for the three rows over the location. For the others it is the content that must be
        // current again after the close.
        std::shared_ptr<CZoomContent> under = m_zoom->GetCurrentContent();
        // Drops the triggers of before, which would otherwise stand in front of the expected ones.
        Take();
        open(c.content);
        EXPECT_EQ(Take(), c.shown);
        EXPECT_TRUE(CZoomScene::IsZoomOpen());
        EXPECT_EQ(IZoomScene::GetOpenContent(), c.content);
        close(c.content);
        EXPECT_EQ(Take(), c.hidden);
        EXPECT_FALSE(c.content->IsVisibleFlagSet());
        // What lay under the closed content is current and takes input again.
        EXPECT_EQ(m_zoom->GetCurrentContent(), under);
        if (under) {
            EXPECT_TRUE(under->IsEnabled());
            EXPECT_TRUE(m_zoom->IsEnabled());
        }
        c.after();
        // Also guards the next row, which relies on nothing being open.
        EXPECT_EQ(m_zoom->GetCurrentContent(), nullptr);
        EXPECT_FALSE(m_zoom->IsVisibleFlagSet());
        EXPECT_FALSE(m_zoom->WasVisible());
        EXPECT_FALSE(CZoomScene::IsZoomOpen());
    }

    // Without "Prev Content Node" a pop-up closes as a next pop-up.
    m_zoom->m_prevContentNode.Reset();
    open(popUp);
    Take();
    close(popUp);
    // Nothing lies under the pop-up here, so with the node this close would log "OnHideLast"
    // before "OnHidePopUp", as in the first row of the table.
    EXPECT_EQ(Take(), (Strings{"OnHiding", "OnHidePopUp", "OnHideNextPopUp"}));
}

TEST_F(ZoomSceneTest, AContentOpenedFromAnOpenOneTakesItsPlaceAndGivesItBackWhenItCloses) {
    auto first = Content("CZoomContent", "Desk");
    auto second = Content("CZoomContent", "Drawer");
    // The holders are looked up because the scene copies position and scale between them; the
    // nodes stay where they are inside their holders.
    auto contentHolder = SceneCast<CHierarchyObject2D>(m_zoom->m_contentNode.lock()->GetParent());
    auto nextHolder = SceneCast<CHierarchyObject2D>(m_zoom->m_showNextNode.lock()->GetParent());
    first->Open(nullptr);
    m_zoom->AfterShow();
    Take();

    second->Open(nullptr);
    EXPECT_EQ(Take(), (Strings{"OnShowNext", "OnShow"}));
    // On its way down the first content is moved twice: to the next node while the change runs,
    // and to the previous node once AfterShowNext reports the end.
    EXPECT_EQ(first->GetParent(), m_zoom->m_showNextNode.lock());
    EXPECT_EQ(m_zoom->GetCurrentContent(), second);
    // Two scenarios run during the change, one for the content going down and one for the new one,
    // so both ends are reported.
    m_zoom->AfterShowNext();
    m_zoom->AfterShow();
    EXPECT_EQ(first->GetParent(), m_zoom->m_prevContentNode.lock());
    EXPECT_FALSE(nextHolder->IsVisibleFlagSet());
    Take();

    // The scenario moved the next node's holder; the content node's holder
    // takes its place when the first content comes back.
    nextHolder->SetPosition(vec2{40.0f, 30.0f});
    nextHolder->SetScale(vec2{0.5f, 0.5f});
    second->Hide();
    EXPECT_EQ(Take(), (Strings{"OnHiding", "OnShowPrev", "OnHide"}));
    // The way back goes through the same nodes in reverse: from the previous node to the next node
    // while the change runs, then to the content node after AfterShowPrev.
    EXPECT_EQ(first->GetParent(), m_zoom->m_showNextNode.lock());
    m_zoom->AfterShowPrev();
    m_zoom->AfterHide();
    EXPECT_EQ(first->GetParent(), m_zoom->m_contentNode.lock());
    EXPECT_EQ(m_zoom->GetCurrentContent(), first);
    // The content node's holder takes over the place and scale that the next node's holder had, so
    // the content does not jump when it is moved between the two nodes.
    EXPECT_EQ(contentHolder->GetPosition(), (vec2{40.0f, 30.0f}));
    EXPECT_EQ(contentHolder->GetScale(), (vec2{0.5f, 0.5f}));
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(CZoomScene::IsZoomOpen());

    // Without "Show Next Node" a second close-up is ignored: the show
    // repeats the current one.
    m_zoom->m_showNextNode.Reset();
    Take();
    // Goes straight to the scene, where the missing node is noticed; the first content stays
    // current instead of being lost without a place to go.
    m_zoom->SetContent(second);
    EXPECT_EQ(m_zoom->GetCurrentContent(), first);
}

TEST_F(ZoomSceneTest, TransitionsIgnoreASecondHideAndShowWithoutContentDoesNothing) {
    // With no current content neither call has anything to show or close, so no trigger may fire
    // and the scene must stay hidden.
    m_zoom->Show();
    m_zoom->Hide();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(m_zoom->IsVisibleFlagSet());

    auto plain = Content("CZoomContent", "Drawer");
    plain->Open(nullptr);
    EXPECT_TRUE(m_zoom->IsInTransition());
    EXPECT_FALSE(m_zoom->IsEnabled()) << "no input while it opens";
    m_zoom->AfterShow();
    Take();
    // This hide starts the close and its triggers are dropped below. The second one falls into the
    // running transition and must add none, or the triggers would fire twice.
    m_zoom->Hide();
    Take();
    m_zoom->Hide();
    EXPECT_TRUE(Take().empty()) << "a hide while the close runs";
    // The ignored hide must not have disturbed the first: one AfterHide is enough to finish the
    // close.
    m_zoom->AfterHide();
    EXPECT_EQ(m_zoom->GetCurrentContent(), nullptr);
}

// --- keys -------------------------------------------------------------------------------------------------------

TEST_F(ZoomSceneTest, TheOpeningAndClosingKeysTakeTheRecordsPointsScalesAndRotations) {
    // A switcher-like source at (300, 200), a close-up with an offset.
    auto source = Make<TZoomSource>("TZoomSource", "Switcher");
    source->SetPosition(vec2{300.0f, 200.0f});
    source->SetWidth(100.0f);
    source->SetHeight(50.0f);
    auto plain = Content("CZoomContent", "Drawer");
    // The offset is added to the source's position: 300 + 10 and 200 + 20 give the (310, 220) that
    // the first key must hold.
    plain->m_positionOffset = vec2{10.0f, 20.0f};
    plain->Open(source);
    EXPECT_EQ(KeyValue(m_zoom->m_zoomPositionFirstKey), (vec2{310.0f, 220.0f}));
    EXPECT_EQ(KeyValue(m_zoom->m_zoomPositionLastKey), (vec2{0.0f, 0.0f}));
    // The open and the close are both finished before the next opening, as the keys are written
    // when a new one starts.
    m_zoom->AfterShow();
    plain->Hide();
    m_zoom->AfterHide();
    // Without a source the middle of the screen.
    plain->Show();
    // The offset of (10, 20) is not added here: the point is exactly the middle of 1024 x 768.
    EXPECT_EQ(KeyValue(m_zoom->m_zoomPositionFirstKey), (vec2{512.0f, 384.0f}));
    m_zoom->AfterShow();
    plain->Hide();
    m_zoom->AfterHide();

    // Rotation keys: none without a rotation; with one, the first gets it
    // and the last the default rotation (or the record's without it).
    auto popUp = Content<CPopUpContent>("CPopUpContent", "Note");
    struct SRotation {
        bool hasRotation;
        bool useDefault;
        float first;
        float last;
    };
    // The source's rotation is 30 in all four rows. Without the flag both keys must still read 0,
    // so the value alone has no effect. With it the first key gets 30, and the last gets the
    // scene's default of 0.5 or the same 30.
    for (const SRotation& r : {SRotation{false, true, 0.0f, 0.0f}, SRotation{false, false, 0.0f, 0.0f},
                               SRotation{true, true, 30.0f, 0.5f}, SRotation{true, false, 30.0f, 30.0f}}) {
        SCOPED_TRACE(std::to_string(r.hasRotation) + std::to_string(r.useDefault));
        source->hasRotation = r.hasRotation;
        source->rotation = 30.0f;
        m_zoom->m_useDefaultPopUpRotation = r.useDefault;
        popUp->Open(source);
        EXPECT_FLOAT_EQ(KeyValue(m_zoom->m_popUpRotationFirstKey), r.first);
        EXPECT_FLOAT_EQ(KeyValue(m_zoom->m_popUpRotationLastKey), r.last);
        // Scale from the source: 100 x 50 onto 200 x 100.
        EXPECT_EQ(KeyValue(m_zoom->m_popUpScaleFirstKey), (vec2{0.5f, 0.5f}));
        // The source asked for particles in its record, and the scene answers by showing the
        // particle node.
        EXPECT_TRUE(SceneCast<CHierarchyObject2D>(m_zoom->m_popUpParticleNode.lock())->IsVisibleFlagSet());
        m_zoom->AfterShow();

        // Closing towards the source: one pixel more each way, 1.1 higher.
        popUp->Hide();
        // With the extra pixel the scales are 101 / 200 = 0.505 and 51 / 100 = 0.51, and the end
        // point lies at 200 - 1.1 = 198.9.
        const vec2 closing = KeyValue(m_zoom->m_popUpScaleLastKey);
        EXPECT_FLOAT_EQ(closing.x, 0.505f);
        EXPECT_FLOAT_EQ(closing.y, 0.51f);
        EXPECT_FLOAT_EQ(KeyValue(m_zoom->m_popUpPositionLastKey).y, 198.9f);
        m_zoom->AfterHide();
    }

    // A content without size gives no infinite scale.
    popUp->SetWidth(0.0f);
    popUp->Open(source);
    // Only the width is zero; the height alone would still give 50 / 100 = 0.5. The whole scale
    // falls back to zero as soon as one side cannot be divided by.
    EXPECT_EQ(KeyValue(m_zoom->m_popUpScaleFirstKey), (vec2{0.0f, 0.0f}));
    m_zoom->AfterShow();
    popUp->Hide();
    EXPECT_EQ(KeyValue(m_zoom->m_popUpScaleLastKey), (vec2{0.0f, 0.0f}));
    m_zoom->AfterHide();

    // In a scaled scene the start point is taken into the scene's
    // coordinates, except for a mini-zoom without its first key: it stays in
    // world coordinates and the mini-zoom holder moves there.
    m_zoom->SetScale(vec2{2.0f, 2.0f});
    source->hasRotation = false;
    plain->Open(source);
    // The scene's scale is taken out first and the offset added after: 300 / 2 + 10 = 160 and 200
    // / 2 + 20 = 120. The other order would give 155 and 110.
    EXPECT_EQ(plain->GetAnimationInfo().StartPoint, (vec2{160.0f, 120.0f}));
    m_zoom->AfterShow();
    plain->Hide();
    m_zoom->AfterHide();
    auto mini = Content<CMiniZoomContent>("CMiniZoomContent", "Lock");
    m_zoom->m_miniZoomPositionFirstKey.Reset();
    mini->Open(source);
    // The scene's scale of 2 is not taken out: the point is still the source's own position.
    EXPECT_EQ(mini->GetAnimationInfo().StartPoint, (vec2{300.0f, 200.0f}));
    auto miniHolder = SceneCast<CHierarchyObject2D>(m_zoom->m_miniZoomNode.lock()->GetParent());
    const vec2 at = miniHolder->GetWorldPosition();
    // The position passes through the scene's scale on its way to the holder and back, hence the
    // small tolerance.
    EXPECT_NEAR(at.x, 300.0f, 0.01f);
    EXPECT_NEAR(at.y, 200.0f, 0.01f);
}

// --- contents ------------------------------------------------------------------------------------------------

TEST_F(ZoomSceneTest, AnExpiringContentClosesOnceAndNeverOpensAgain) {
    auto plain = Content("CZoomContent", "Drawer");
    // As a child of the content it gets the content's zoom hooks, so the log shows where opening
    // and closing stand among the triggers.
    auto logic = Make<TZoomLogic>("TZoomLogic", "Latch", plain);
    plain->m_expiredCounter = 2;
    plain->Open(nullptr);
    m_zoom->AfterShow();
    // The logic object is told before the scene fires its first trigger.
    EXPECT_EQ(Take(), (Strings{"opened Latch", "OnShowFirst", "OnShow", "AfterShow"}));

    plain->DecExpiredCounter();
    EXPECT_EQ(plain->GetExpiredCounter(), 1);
    EXPECT_TRUE(Take().empty());
    // Probing checks the counter without using it up: it stays at 1, and nothing closes.
    plain->ProbeExpiry();
    EXPECT_EQ(plain->GetExpiredCounter(), 1);
    // The step from 1 to 0 starts the close by itself; nobody calls Hide in this test.
    plain->DecExpiredCounter();
    EXPECT_TRUE(plain->IsExpired());
    EXPECT_TRUE(m_zoom->IsInTransition()) << "the close started";
    m_zoom->AfterHide();
    // "closed Latch" stands last because the logic object hears of the close when AfterHide
    // finishes it, not when it starts.
    EXPECT_EQ(Take(), (Strings{"OnHiding", "OnHideLast", "OnHide", "closed Latch"}));
    plain->DecExpiredCounter();
    // The counter stops at 0. This matters because -1 is the value the next test uses for a
    // content that has not expired.
    EXPECT_EQ(plain->GetExpiredCounter(), 0);
    plain->Open(nullptr);
    EXPECT_TRUE(Take().empty()) << "an expired content stays shut";
    EXPECT_FALSE(plain->IsVisibleFlagSet());

    // The default counter never expires.
    auto other = Content("CZoomContent", "Chest");
    for (int i = 0; i < 3; ++i)
        other->DecExpiredCounter();
    EXPECT_FALSE(other->IsExpired());
}

// Both passes let the close-up expire while a pop-up covers it. They differ in how the pop-up is
// closed: by its own Hide, or by the scene because the player switches location.
TEST_F(ZoomSceneTest, AContentBroughtBackExpiredClosesAtOnceUnlessTheSwitchClosedThePopUp) {
    auto plain = Content("CZoomContent", "Drawer");
    auto popUp = Content<CPopUpContent>("CPopUpContent", "Note");
    for (bool onSwitch : {false, true}) {
        SCOPED_TRACE(onSwitch);
        plain->m_expiredCounter = -1;
        plain->Open(nullptr);
        m_zoom->AfterShow();
        popUp->Open(nullptr);
        m_zoom->AfterShow();
        // The field is written directly, so no close starts here as it would with
        // DecExpiredCounter; the scene has to notice it when the content comes back.
        plain->m_expiredCounter = 0;
        if (onSwitch)
            EXPECT_TRUE(m_zoom->ClosePopUpsOnSwitch(true));
        else
            popUp->Hide();
        // Ends the pop-up's close and brings back the expired close-up. After an ordinary hide its
        // own close starts inside this call, which is why that branch below needs a second
        // AfterHide.
        m_zoom->AfterHide();
        EXPECT_EQ(m_zoom->GetCurrentContent(), plain);
        EXPECT_EQ(m_zoom->IsInTransition(), !onSwitch) << "the expired close-up closes after the pop-up";
        if (!onSwitch)
            m_zoom->AfterHide();
        else
            EXPECT_FALSE(m_zoom->ClosePopUpsOnSwitch(true)) << "a switch leaves close-ups open";
        plain->m_expiredCounter = -1;
        if (m_zoom->GetCurrentContent()) {
            // After the switch pass the close-up is still open. With false the call closes it as
            // well, while with true just above it left it alone.
            m_zoom->ClosePopUpsOnSwitch(false);
            m_zoom->AfterHide();
        }
        EXPECT_EQ(m_zoom->GetCurrentContent(), nullptr);
    }
}

TEST_F(ZoomSceneTest, APopUpOpenedOverAPopUpClosesItAndStaysShut) {
    auto note = Content<CPopUpContent>("CPopUpContent", "Note");
    auto photo = Content<CPopUpContent>("CPopUpContent", "Photo");
    note->Open(nullptr);
    m_zoom->AfterShow();
    Take();
    photo->Open(nullptr);
    // All three are the closing triggers of the first pop-up; the second one adds none of its own.
    EXPECT_EQ(Take(), (Strings{"OnHiding", "OnHideLast", "OnHidePopUp"}));
    m_zoom->AfterHide();
    EXPECT_FALSE(photo->IsVisibleFlagSet());
    // The second pop-up was never on screen, so it must not be marked as shown, or its first-show
    // actions would be lost.
    EXPECT_FALSE(photo->IsShown());
    EXPECT_EQ(m_zoom->GetCurrentContent(), nullptr);
}

TEST_F(ZoomSceneTest, FirstShowRunsOnceAndTheShownFlagSurvivesASaveAndReload) {
    auto plain = Content("CZoomContent", "Drawer");
    // The "OnFirstShow" list calls the recorder.
    auto mark = Make<CHierarchyObject>("CCallFunctionAction", "OnFirstShow_Mark", plain);
    ASSERT_NE(mark, nullptr);
    // The action finds its target by GUID and the method by the name given in the registration, so
    // "FirstShow" has to match the string there.
    mark->FindProperty("Object", "")->SetGuid(m_recorder->GetId());
    mark->FindProperty("Function", "")->SetString("FirstShow");
    // Takes the scene as a parameter next to the content, so the whole visit is finished on the
    // scene that the content opens in.
    auto openAndClose = [&](const std::shared_ptr<CZoomContent>& content, const std::shared_ptr<CZoomScene>& zoom) {
        content->Open(nullptr);
        zoom->AfterShow();
        content->Hide();
        zoom->AfterHide();
    };
    EXPECT_FALSE(plain->IsShown());
    openAndClose(plain, m_zoom);
    EXPECT_TRUE(plain->IsShown());
    // The flag lives in the custom word of the object, which is saved with it; the reload below
    // depends on that.
    EXPECT_EQ(plain->GetCustomWord() & CZoomContent::kShownBit, CZoomContent::kShownBit) << "bit 20";
    Strings first = Take();
    // Only the count matters here, so the entry is counted and the rest of the sequence is left to
    // other tests.
    EXPECT_EQ(std::count(first.begin(), first.end(), "FirstShow"), 1);
    EXPECT_EQ(first[0], "OnShowFirst") << "after the show: " << first.size();
    openAndClose(plain, m_zoom);
    Strings second = Take();
    EXPECT_EQ(std::count(second.begin(), second.end(), "FirstShow"), 0);

    // Saved and loaded again, the content has been shown: no first show.
    std::vector<uint8_t> bytes;
    m_hierarchy->SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
    auto loaded = NewHierarchy();
    loaded->LoadDocumentNode(ParseXML(std::string(bytes.begin(), bytes.end())), true);
    std::shared_ptr<CZoomContent> reloaded;
    // Only one content was saved, so the loop leaves that one in reloaded.
    for (const auto& object : loaded->CollectObjectsOfType(CZoomContent::GetStaticTypeInfo()))
        reloaded = SceneCast<CZoomContent>(object);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsShown());
    // m_zoom still points at the scene of the first hierarchy, so the loaded scene is asked from
    // the loaded content.
    std::shared_ptr<CZoomScene> loadedZoom = reloaded->FindZoomScene();
    ASSERT_NE(loadedZoom, nullptr);
    Take();
    reloaded->Open(nullptr);
    // Without this check the count of 0 below could also mean that the content did not open at
    // all.
    EXPECT_TRUE(reloaded->IsVisibleFlagSet()) << "it opened";
    Strings third = Take();
    EXPECT_EQ(std::count(third.begin(), third.end(), "FirstShow"), 0);
}

TEST_F(ZoomSceneTest, TheSceneClosesOnLeaveForOddFinishReasonsOrWhenToldToHideAll) {
    auto plain = Content("CZoomContent", "Drawer");
    struct SLeave {
        int32_t reason;
        bool hideAll;
        bool closes;
    };
    // The reasons 3 and 5 close the scene without the option, 4 and 8 do not. The last two rows
    // repeat 4 and 8 with it, and then both close.
    for (const SLeave& leave : {SLeave{3, false, true}, SLeave{5, false, true}, SLeave{4, false, false},
                                SLeave{8, false, false}, SLeave{4, true, true}, SLeave{8, true, true}}) {
        SCOPED_TRACE(std::to_string(leave.reason) + (leave.hideAll ? " hide all" : ""));
        m_zoom->m_hideAllOnLeave = leave.hideAll;
        plain->Open(nullptr);
        m_zoom->AfterShow();
        Take();
        // The reason reaches the scene through its hierarchy, as on a real leave; the scene then
        // starts the close itself.
        m_hierarchy->FinishAllMotions(leave.reason);
        EXPECT_EQ(m_zoom->IsInTransition(), leave.closes);
        // In the rows that leave the content open it is closed by hand, so that AfterHide has a
        // close to finish and the next row starts empty.
        if (!leave.closes)
            plain->Hide();
        m_zoom->AfterHide();
        EXPECT_EQ(m_zoom->GetCurrentContent(), nullptr);
    }
    // A plain frame of motions (no leave) leaves an open content alone.
    m_zoom->m_hideAllOnLeave = false;
    plain->Open(nullptr);
    m_zoom->AfterShow();
    float remaining = 1.0f;
    EXPECT_FALSE(m_zoom->IsAnimating(remaining));
}

TEST_F(ZoomSceneTest, ASharedContentOpensInTheCurrentScenesAndGoesHomeWhenReturned) {
    // Stands for the place where the content was authored: it has to remember this parent while it
    // is in the scene.
    auto home = Make<CHierarchyObject2D>("CHierarchyObject2D", "Shelf");
    auto shared = Make<CZoomContent>("CZoomContent", "Letter", home);
    shared->m_shared = true;
    // Contents inside the scene stay; a pop-up of another zoom scene is
    // borrowed; a content outside every scene is gathered.
    auto other = Make<CZoomScene>("CZoomScene", "OtherZoom");
    auto borrowed = Make<CPopUpContent>("CPopUpContent", "Borrowed", other);
    auto kept = Make<CZoomContent>("CZoomContent", "Kept", other);
    // Three contents, three outcomes: the shared one moves to the content node, the pop-up of the
    // other scene to the pop-up node, and the plain content of the other scene stays.
    m_zoom->GatherContents();
    EXPECT_EQ(shared->GetParent(), m_zoom->m_contentNode.lock());
    EXPECT_EQ(borrowed->GetParent(), m_zoom->m_popUpNode.lock());
    EXPECT_EQ(kept->GetParent(), other);
    EXPECT_FALSE(shared->IsVisibleFlagSet());

    shared->Open(nullptr);
    m_zoom->AfterShow();
    EXPECT_EQ(IZoomScene::GetOpenContent(), shared);
    shared->Hide();
    m_zoom->AfterHide();
    // Called after the close has finished, so no content is current when it is moved out of the
    // scene.
    m_zoom->ReturnContents();
    EXPECT_EQ(shared->GetParent(), home);
    EXPECT_EQ(borrowed->GetParent(), other);
    // The content's link to its node in the scene is cleared along with the move, so it no longer
    // refers to a scene it has left.
    EXPECT_TRUE(shared->m_contentNode.IsNull());
    // A home that does not resolve leaves the content where it is.
    shared->AttachToScene(m_zoom);
    // The test still holds home, but it is no longer in the hierarchy, so the content's link to it
    // finds nothing. Staying in the scene is better than ending without a parent.
    m_hierarchy->DeleteObject(home);
    m_zoom->ReturnContents();
    EXPECT_EQ(shared->GetParent(), m_zoom->m_contentNode.lock());

    // Custom-size close-ups are centred in the default zoom size.
    m_zoom->m_allowCustomSizeZooms = true;
    auto custom = Make<CZoomContent>("CZoomContent", "Custom");
    custom->SetWidth(400.0f);
    custom->SetHeight(300.0f);
    custom->AttachToScene(m_zoom);
    // The free space is split evenly: (640 - 400) / 2 = 120 and (480 - 300) / 2 = 90.
    EXPECT_EQ(custom->GetPosition(), (vec2{120.0f, 90.0f}));
}

TEST_F(ZoomSceneTest, TheRegistryAnswersForTheFirstVisibleSceneOnly) {
    auto plain = Content("CZoomContent", "Drawer");
    auto later = NewHierarchy();
    // BuildScene replaces m_zoom, so the first scene is kept aside and put back: Content and the
    // other helpers go on working with it.
    auto zoom = m_zoom;
    BuildScene(later);
    auto laterZoom = m_zoom;
    m_zoom = zoom;
    EXPECT_EQ(CZoomScene::GetActiveScene(), nullptr) << "no scene is visible";
    laterZoom->SetVisible(true);
    EXPECT_EQ(CZoomScene::GetActiveScene(), laterZoom);
    plain->Open(nullptr);
    // Both scenes are visible now. The first one wins because it was loaded first, in SetUp, and
    // not because it was shown last.
    EXPECT_EQ(CZoomScene::GetActiveScene(), zoom) << "the first registered visible scene";
    EXPECT_TRUE(CZoomScene::IsZoomOpen());
    zoom->AfterShow();
    // A visible first scene without content hides what a later one shows.
    auto laterContent = Make<CZoomContent>("CZoomContent", "Later", nullptr, later);
    // Attached by hand, since the Content helper would make it in the first hierarchy and attach
    // it to the first scene.
    laterContent->AttachToScene(laterZoom);
    plain->Hide();
    zoom->AfterHide();
    zoom->SetVisible(true);
    laterContent->Open(nullptr);
    EXPECT_TRUE(laterZoom->IsContentOpen());
    // The static answers look at the first visible scene and stop there, even if it is empty, so
    // they differ from what the later scene says of itself.
    EXPECT_FALSE(CZoomScene::IsZoomOpen());
    EXPECT_EQ(IZoomScene::GetOpenContent(), nullptr);
}

TEST_F(ZoomSceneTest, ClicksReachTheSceneOnlyFromTheLeftButtonOrATouch) {
    // The scene's "OnClick" list calls the recorder.
    auto mark = Make<CHierarchyObject>("CCallFunctionAction", "OnClick_Mark", m_zoom);
    mark->FindProperty("Object", "")->SetGuid(m_recorder->GetId());
    mark->FindProperty("Function", "")->SetString("CloseUp");
    for (int32_t kind : {CLICK_LEFT, CLICK_RIGHT, CLICK_MIDDLE, CLICK_TOUCH})
        m_zoom->OnMouseClick(kind, vec2{1.0f, 1.0f});
    // Four clicks, two entries: the right and the middle button must not reach the list.
    EXPECT_EQ(Take(), (Strings{"CloseUp", "CloseUp"}));
}

TEST_F(ZoomSceneTest, TheCloseButtonIsSearchedInTheFrameThePopUpOrTheMiniZoomHolder) {
    auto frame = Make<CWidget>("CWidget", "Frame", m_zoom);
    auto close = Make<CButton>("CButton", "Close", frame);
    m_zoom->m_frame = frame;
    auto plain = Content("CZoomContent", "Drawer");
    auto popUp = Content<CPopUpContent>("CPopUpContent", "Note");
    // A pop-up brings its own close button among its children, while a close-up uses the one in
    // the scene's frame.
    auto popUpClose = Make<CButton>("CButton", "NoteClose", popUp);
    EXPECT_EQ(plain->GetCloseButton(), nullptr) << "no active scene";
    plain->Open(nullptr);
    EXPECT_EQ(plain->GetCloseButton(), close);
    // The pop-up is not open here; the search goes by the kind of content and needs an active
    // scene, which the open close-up provides.
    EXPECT_EQ(popUp->GetCloseButton(), popUpClose);

    // The group is apart from the close button: it only has to hand on the file name given through
    // its property.
    auto group = Make<CZoomGroup>("CZoomGroup", "Group");
    ASSERT_NE(group->FindProperty("Filename", ""), nullptr);
    group->FindProperty("Filename", "")->SetString("zoom1.lorqmap");
    EXPECT_EQ(group->GetZoomFile(), "zoom1.lorqmap");
}

// --- switchers -------------------------------------------------------------------------------------------

TEST_F(ZoomSceneTest, ASwitcherOpensItsCloseUpOnALeftClickOrAnItemWhereverNoOtherCloseUpStands) {
    auto drawer = Content("CZoomContent", "Drawer");
    auto note = Content<CPopUpContent>("CPopUpContent", "Note");
    auto switcher = Make<CZoomSwitcher>("CZoomSwitcher", "DrawerSwitcher");
    switcher->m_target = drawer;
    // Its "OnCloseUp" list calls the recorder.
    auto mark = Make<CHierarchyObject>("CCallFunctionAction", "OnCloseUp_Mark", switcher);
    mark->FindProperty("Object", "")->SetGuid(m_recorder->GetId());
    mark->FindProperty("Function", "")->SetString("CloseUp");
    // Closes from the top down until nothing is current, since a closed pop-up brings the close-up
    // under it back. AfterShow comes first because the content may still be opening when the
    // helper is called.
    auto closeAll = [&] {
        while (std::shared_ptr<CZoomContent> current = m_zoom->GetCurrentContent()) {
            m_zoom->AfterShow();
            current->Hide();
            m_zoom->AfterHide();
        }
        Take();
    };

    EXPECT_TRUE(switcher->IsReady());
    switcher->OnMouseClick(CLICK_RIGHT, vec2{0.0f, 0.0f});
    switcher->OnMouseClick(CLICK_MIDDLE, vec2{0.0f, 0.0f});
    EXPECT_FALSE(drawer->IsVisibleFlagSet()) << "only a left click or a touch opens";
    Take();
    switcher->OnMouseClick(CLICK_LEFT, vec2{0.0f, 0.0f});
    EXPECT_TRUE(drawer->IsVisibleFlagSet());
    EXPECT_EQ(Take(), (Strings{"OnShowFirst", "OnShow", "CloseUp"})) << "opened, then \"OnCloseUp\"";
    // The content keeps the switcher that opened it as the source, and the close can then go back
    // to its place.
    EXPECT_EQ(drawer->GetAnimationInfo().Source.lock(), switcher);
    m_zoom->AfterShow();

    // With the close-up open a switcher of the location does nothing; one
    // inside the open close-up opens its pop-up.
    auto outside = Make<CZoomSwitcher>("CZoomSwitcher", "NoteOutside");
    outside->m_target = note;
    outside->OnMouseClick(CLICK_LEFT, vec2{0.0f, 0.0f});
    EXPECT_FALSE(note->IsVisibleFlagSet());
    // Placed under the open close-up, which is the one difference from the switcher outside; both
    // have the same target.
    auto inside = Make<CZoomSwitcher>("CZoomSwitcher", "NoteInside", drawer);
    inside->m_target = note;
    inside->OnMouseClick(CLICK_TOUCH, vec2{0.0f, 0.0f});
    EXPECT_TRUE(note->IsVisibleFlagSet());
    closeAll();

    // An item used on it opens it like a click; nothing without an item.
    switcher->UseOnObject(nullptr);
    EXPECT_FALSE(drawer->IsVisibleFlagSet());
    // Any object will do as the item here; the switcher only has to receive one.
    switcher->UseOnObject(m_recorder);
    EXPECT_TRUE(drawer->IsVisibleFlagSet());
    closeAll();

    // "OpenZoom" by name opens it once.
    EXPECT_TRUE(CallPlainMethod(*switcher, "OpenZoom"));
    EXPECT_TRUE(drawer->IsVisibleFlagSet());
    EXPECT_EQ(Take(), (Strings{"OnShowFirst", "OnShow", "CloseUp"}));
    // The call still succeeds because the method was found and run. The empty log below shows that
    // the opening and the "OnCloseUp" list were both skipped.
    EXPECT_TRUE(CallPlainMethod(*switcher, "OpenZoom"));
    EXPECT_TRUE(Take().empty()) << "it is showing already";
    closeAll();

    // An expired target: not ready, no opening, and the next update takes
    // the switcher's input away.
    drawer->m_expiredCounter = 0;
    EXPECT_FALSE(switcher->IsReady());
    switcher->OnMouseClick(CLICK_LEFT, vec2{0.0f, 0.0f});
    EXPECT_FALSE(drawer->IsVisibleFlagSet());
    // The click was refused by the readiness check alone. The input flag changes in Update, so
    // between the two the switcher refuses but still takes input.
    EXPECT_FALSE(switcher->IsNoInput());
    switcher->Update(0.1f);
    EXPECT_TRUE(switcher->IsNoInput());

    // Detached, it forgets its target.
    switcher->DetachFromHierarchy();
    EXPECT_TRUE(switcher->GetTarget().IsNull());
}

// Opens one pop-up twice, first with the switcher's own size and no end point, then with a custom
// size and a target to close towards, and compares the animation record each time.
TEST_F(ZoomSceneTest, APopUpSwitcherOpensItsPopUpFromItsOwnPlaceAndSizeAndFadesWhenPicked) {
    auto note = Content<CPopUpContent>("CPopUpContent", "Note");
    auto picker = Make<CPopupSwitcher>("CPopupSwitcher", "NoteSwitcher");
    // Set without touching the property, so this is the default of the class; the check after the
    // click shows what it leads to.
    EXPECT_TRUE(picker->IsGlimmeringTurnedOffAfterVisit()) << "a new pop-up switcher";
    picker->SetPosition(vec2{300.0f, 200.0f});
    picker->SetWidth(100.0f);
    picker->SetHeight(50.0f);
    picker->m_target = note;
    picker->m_useCustomSize = false;
    picker->OnMouseClick(CLICK_LEFT, vec2{0.0f, 0.0f});
    // A reference to the content's own record, not a copy, so the checks after the second opening
    // read the new values through it.
    const SZoomAnimationInfo& info = note->GetAnimationInfo();
    EXPECT_TRUE(note->IsVisibleFlagSet());
    EXPECT_FALSE(info.HasEndPoint) << "no \"Hide Target\"";
    EXPECT_FALSE(info.HasSize);
    EXPECT_TRUE(info.ScaleFromSource && info.ScaleToSource && info.ShowParticles && info.HasRotation);
    // The scene takes the switcher's own size: 100 x 50 onto 200 x 100.
    EXPECT_EQ(KeyValue(m_zoom->m_popUpScaleFirstKey), (vec2{0.5f, 0.5f}));
    EXPECT_TRUE(picker->IsFading()) << "\"Fade On Pick\"";
    EXPECT_TRUE(picker->IsNoGlimmering()) << "its glimmering is off after the visit";
    m_zoom->AfterShow();
    note->Hide();
    m_zoom->AfterHide();

    // With "Hide Target" and a custom size the record takes both.
    auto bag = Make<CWidget>("CWidget", "Bag");
    bag->SetPosition(vec2{900.0f, 700.0f});
    picker->m_hideTarget = bag;
    picker->m_useCustomSize = true;
    picker->m_startWidth = 50.0f;
    picker->m_startHeight = 25.0f;
    picker->OpenTarget();
    EXPECT_TRUE(info.HasEndPoint);
    EXPECT_EQ(info.EndPoint, (vec2{900.0f, 700.0f}));
    // The custom size replaces the switcher's 100 x 50: 50 / 200 and 25 / 100 both give 0.25.
    EXPECT_EQ(KeyValue(m_zoom->m_popUpScaleFirstKey), (vec2{0.25f, 0.25f}));
    m_zoom->AfterShow();
    note->Hide();
    m_zoom->AfterHide();

    // Without a target it still fades.
    auto empty = Make<CPopupSwitcher>("CPopupSwitcher", "Empty");
    empty->OpenTarget();
    // The fade follows the pick and not the opening, so a switcher with no pop-up still disappears
    // when used.
    EXPECT_TRUE(empty->IsFading());
}

TEST_F(ZoomSceneTest, AThumbnailSwitcherShowsItsFullPictureInThePopUp) {
    auto photo = Content<CPopUpContent>("CPopUpContent", "Photo");
    struct SName {
        const char* image;
        const char* set;
        const char* shown;
    };
    // Three cases: the suffix is cut from the thumbnail's name, a name without it is used as it
    // is, and a name that was set by hand is kept.
    for (const SName& n : {SName{"photo_thumb.png", "", "photo.png"}, SName{"photo.png", "", "photo.png"},
                           SName{"photo_thumb.png", "custom.png", "custom.png"}}) {
        SCOPED_TRACE(std::string(n.image) + " " + n.set);
        auto thumb = Make<CSGPopupSwitcher>("CSGPopupSwitcher", "Thumb");
        thumb->FindProperty("Texture Name", "")->SetString(n.image);
        thumb->m_popupTextureName = n.set;
        // The picture's name is worked out on load, so the image and any name set by hand have to
        // be in place before this call.
        thumb->OnLoaded();
        EXPECT_EQ(thumb->m_popupTextureName, n.shown);
        thumb->m_target = photo;
        thumb->OpenTarget();
        EXPECT_EQ(photo->GetTextureName(), n.shown);
        m_zoom->AfterShow();
        photo->Hide();
        m_zoom->AfterHide();
        // Removed so that the next row can make its own "Thumb" in the same hierarchy.
        m_hierarchy->DeleteObject(thumb);
    }
    EXPECT_EQ(WithoutThumbSuffix("a_thumb_thumb.png"), "a_thumb.png") << "the last one goes";
}

// The result reads like memcmp: true means different. A caller who takes true for equal gets the
// opposite answer.
TEST(ZoomGuidTest, CompareGuidTellsWhetherAnyOfTheTwentyBytesDiffers) {
    LORQ_GUID a;
    a.data1 = 7;
    LORQ_GUID b = a;
    EXPECT_FALSE(CompareGuid(a, b));
    b.tag = 1;
    EXPECT_TRUE(CompareGuid(a, b));
    // Made equal again first, so that each check has a single difference: once in the tag and once
    // in the last byte of data4.
    b = a;
    b.data4[7] = 9;
    EXPECT_TRUE(CompareGuid(a, b));
}

} // namespace ZoomTest

namespace ZoomTest {

// A glow overlay's drawable: keeps its colour, nothing else.
class TGlowDrawable final : public IGfxObject2D, public IGfxImage2D {
public:
    // Points into the drawable itself, so it shows later SetColor calls and is valid only as long
    // as the drawable lives.
    const color* GetColor() override { return &tint; }
    void SetColor(const color& value) override { tint = value; }
    int32_t GetBlendMode() override { return blendMode; }
    bool SetBlendMode(int32_t mode) override {
        blendMode = mode;
        return true;
    }
    void Update(float) override {}
    bool SetImage(const std::string&) override { return false; }
    float GetImageWidth() override { return 0.0f; }
    float GetImageHeight() override { return 0.0f; }

    color tint{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t blendMode = 0;
};

class TGlowRenderer final : public TStubGfxRenderer {
public:
    // Makes a new drawable per call, so two switchers never share one colour.
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TGlowDrawable>(); }
};

// The switcher glows while hovered, with the zoom switchers' own fade times:
// in over its fade-in time, at once with none, out again when left.
TEST_F(ZoomSceneTest, TheSwitcherGlowsInOverItsFadeTimeAndOutWhenLeft) {
    // The renderer has to be in place before the switcher is hovered, because the glow overlay is
    // an image made by it.
    m_root.Services().gfxRenderer = std::make_shared<TGlowRenderer>();
    auto settings = Make<CObjectHighlightSettings>("CObjectHighlightSettings", "Glimmer");
    // The second argument picks the zoom switchers' own group of settings, so these times do not
    // stand for other kinds of objects.
    ASSERT_TRUE(settings->FindProperty("Enabled", "ZoomSwitcher")->SetBool(true));
    ASSERT_TRUE(settings->FindProperty("FadeIn Time", "ZoomSwitcher")->SetFloat(0.25f));
    ASSERT_TRUE(settings->FindProperty("FadeOut Time", "ZoomSwitcher")->SetFloat(0.25f));
    auto switcher = Make<CZoomSwitcher>("CZoomSwitcher", "Drawer");
    switcher->SetTexture("drawer.png");
    switcher->OnMouseEnter(nullptr, vec2{});
    // Stops the test if no overlay was made; the levels below would then say nothing about the
    // glow.
    ASSERT_TRUE(switcher->GetGlimmer().GetOverlay());
    std::vector<float> levels;
    // Each update adds 0.1 / 0.25 = 0.4 to the level: 0.4, then 0.8, and the third would give 1.2
    // but is held at 1, where the phase becomes steady.
    for (int frame = 0; frame < 3; ++frame) {
        switcher->Update(0.1f);
        levels.push_back(switcher->GetGlimmer().GetLevel());
    }
    EXPECT_NEAR(levels[0], 0.4f, 1e-5f);
    EXPECT_NEAR(levels[1], 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(levels[2], 1.0f);
    EXPECT_EQ(switcher->GetGlimmer().GetPhase(), CHoverGlimmer::kSteady);

    switcher->OnMouseLeave(nullptr, vec2{});
    switcher->Update(0.1f);
    EXPECT_EQ(switcher->GetGlimmer().GetPhase(), CHoverGlimmer::kFadingOut);
    // One update of the fade-out takes the same 0.4 away from the full level: 1 - 0.4 = 0.6.
    EXPECT_NEAR(switcher->GetGlimmer().GetLevel(), 0.6f, 1e-5f);

    ASSERT_TRUE(settings->FindProperty("FadeIn Time", "ZoomSwitcher")->SetFloat(0.0f));
    // A second switcher that has never been hovered, so its level starts from nothing and not from
    // the half-faded glow of the first.
    auto other = Make<CZoomSwitcher>("CZoomSwitcher", "Note");
    other->SetTexture("note.png");
    other->OnMouseEnter(nullptr, vec2{});
    other->Update(0.1f);
    // A time of zero cannot be divided by, so it has to be handled apart and lead straight to the
    // full level.
    EXPECT_FLOAT_EQ(other->GetGlimmer().GetLevel(), 1.0f) << "no fade-in time: full after one update";
    m_root.Services().gfxRenderer.reset();
}

} // namespace ZoomTest
