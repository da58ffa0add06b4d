// The advertising area widget and the feature pack's small scene objects in
// real hierarchies under the engine root: placement in the 2-D scene's view,
// the editor-only placeholder, the service calls and events on entering and
// leaving a location of a loaded project and under its dialogs, the
// newsletter listener, the publisher screens and the example object.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Property.h"
#include "game/logic/ActionLogic.h"
#include "game/logic/LogicClass.h"
#include "game/project/ProfileManager.h"
#include "game/project/Project.h"
#include "graphics/GfxObject2D.h"
#include "graphics/IGfxImage2D.h"
#include "gui/dialogs/Dialog.h"
#include "platform/windows/GestureEvent.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/scenarios/BaseScene2D.h"
#include "services/FPAdWidget.h"
#include "services/FeaturePack.h"
#include "services/FeaturePackObjects.h"
#include "services/TestFeaturePack.h"

#include "../graphics/StubGfxRenderer.h"
#include "../shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Orvex {

namespace FPAdWidgetTest_ {

// What the services, the triggers and the action lists did, in order.
std::vector<std::string>& Journal() {
    // The list is a function-local static, built on first use and shared by the whole test
    // program, so entries outlive a test unless cleared. Services, listeners and actions append to
    // this one list, which is what lets a test compare their relative order and not just their
    // number.
    static std::vector<std::string> journal;
    return journal;
}

} // namespace FPAdWidgetTest_

// Hears the widget's triggers.
class TAdListener : public CHierarchyObject {
    ORVEX_CLASS(TAdListener, CHierarchyObject)
public:
    // Writes the object's name and then the event, for example "Ear OnStart". The name lets a test
    // with two listeners tell which widget fired, so listeners in one test need distinct names.
    void Heard(const char* what) { FPAdWidgetTest_::Journal().push_back(GetName() + " " + what); }
    void Started() { Heard("OnStart"); }
    void Stopped() { Heard("OnStop"); }
    void Paused() { Heard("OnPause"); }
    void Hid() { Heard("OnHideNewsletter"); }
};
// ConnectTrigger finds the handlers by these strings, not by the C++ names. Changing one here
// means changing it in Listen or in the newsletter test too.
ORVEX_REGISTER_CLASS(TAdListener, 0) {
    b.Method("Started", &TAdListener::Started);
    b.Method("Stopped", &TAdListener::Stopped);
    b.Method("Paused", &TAdListener::Paused);
    b.Method("Hid", &TAdListener::Hid);
}

// An action of an event's list: writes its name down.
class TAdAction : public CActionLogic {
    ORVEX_LOGIC_CLASS(TAdAction, CActionLogic)
public:
    // Actions carry the prefix "action", so an entry such as "action Authored" cannot be mistaken
    // for one written by a listener, which begins with the object's name.
    bool DoAction() override {
        FPAdWidgetTest_::Journal().push_back("action " + GetName());
        return true;
    }
};
ORVEX_REGISTER_ACTION(TAdAction) {}

namespace FPAdWidgetTest_ {

using Strings = std::vector<std::string>;

// An advertising service of this platform's area that writes its calls down.
class TRecordingAd final : public IAdService {
public:
    // With the 1024 x 768 scene these two numbers give the positions the tests expect: x is (1024
    // - 768) / 2 = 128, and y at the bottom is 768 - 75 = 693. Changing either size changes those
    // expectations.
    int32_t GetWidth() const override { return 768; }
    int32_t GetHeight() const override { return 75; }
    // The code is written down and not kept, so GetPlacement below stays 0 whatever was passed.
    // Tests read placements from the journal: "place 1" for the top, "place 2" for the bottom.
    void SetPlacement(int32_t code) override { Journal().push_back("place " + std::to_string(code)); }
    int32_t GetPlacement() const override { return 0; }
    void SetSecondValue(int32_t) override {}
    int32_t GetSecondValue() const override { return 0; }
    void Start() override { Journal().push_back("start"); }
    void Stop() override { Journal().push_back("stop"); }
    void Skip() override { Journal().push_back("skip"); }
    void Pause() override { Journal().push_back("pause"); }
    void Resume() override { Journal().push_back("resume"); }
};

// A newsletter service that keeps its listeners and can call them.
class TRecordingNewsletter final : public INewsletterService {
public:
    // Sets the flag without calling the listeners. Closing the view is the separate step
    // CloseView, so a test can close it both with and without a newsletter sent.
    void Display() override { sent = true; }
    bool WasSent() const override { return sent; }
    void Reset() override { sent = false; }
    // The id is the list's size after the insertion, so the first listener gets 1 and 0 stays free
    // to mean "not registered".
    int32_t AddListener(std::function<void()> listener) override {
        listeners.push_back(std::move(listener));
        return static_cast<int32_t>(listeners.size());
    }
    // Writes the id down but leaves the callback in the list. The newsletter test needs this: it
    // later calls a listener whose object has already been deleted.
    void RemoveListener(int32_t id) override { Journal().push_back("remove " + std::to_string(id)); }
    // Calls the listeners in the order they were added, whatever the value of the sent flag; the
    // decision to fire an event is left to the listener. A callback must not add a listener during
    // the loop, since growing the vector would invalidate the iteration.
    void CloseView() {
        for (auto& listener : listeners)
            listener();
    }
    bool sent = false;
    std::vector<std::function<void()>> listeners;
};

// Hands out the same two recorders on each request. The fields keep the concrete types so that
// tests can reach CloseView, which the service interface does not offer.
class TPack final : public OrvexTest::TTestFeaturePack {
public:
    std::shared_ptr<IAdService> GetAdService() override { return ad; }
    std::shared_ptr<INewsletterService> GetNewsletterService() override { return newsletter; }
    std::shared_ptr<TRecordingAd> ad = std::make_shared<TRecordingAd>();
    std::shared_ptr<TRecordingNewsletter> newsletter = std::make_shared<TRecordingNewsletter>();
};

// An image drawable that only keeps what it is told.
class TImage final : public CGfxObject2D, public IGfxImage2D {
public:
    // Accepts a name without opening a file, so a test can use "ad.png" although no such image
    // exists.
    bool SetImage(const std::string& name) override {
        imageName = name;
        return true;
    }
    // The image reports no size of its own, so a width found in the size field must have been
    // passed in through SetSize.
    float GetImageWidth() override { return 0.0f; }
    float GetImageHeight() override { return 0.0f; }
    bool SetSize(float w, float h) override {
        size = vec2{w, h};
        return true;
    }
    std::string imageName;
    vec2 size;
};

// Makes the widget's image a TImage, which is what the placeholder test casts it back to in order
// to read the name and size it was given.
class TRenderer final : public TStubGfxRenderer {
public:
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return std::make_shared<TImage>(); }
};

class FPAdWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects are created by class name throughout, so registration has to be complete first.
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(CompleteTypeRegistration());
        Journal().clear();
        // Nothing here writes this file, so the settings come from the defaults and the two values
        // set below. Those are set after the defaults so that the defaults cannot replace them.
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        std::filesystem::create_directories(m_folder / "Game");
        config->SetString("FileSystem.RootPaths", m_folder / "Game");
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        m_root.Services().gfxRenderer = std::make_shared<TRenderer>();
        // Make casts what CreateHierarchy returns to CHierarchy, so the factory has to produce
        // that type and pass the editor flag on.
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        // The old root is kept so that TearDown can put it back. The services are filled in before
        // this point, so code that goes through the engine root finds them there.
        m_previous = SetEngineRoot(&m_root);
        // Sends per-user data into the temporary folder, so a run does not touch the profile data
        // of the person running the tests.
        m_env.Set("XDG_DATA_HOME", m_folder / "data");
    }
    void TearDown() override {
        // The order matters. The game shuts down first, then the hierarchies made by hand are
        // unloaded, while the feature pack and services they may call are still installed. The
        // engine root is put back last. Tests that load no project have no game, hence the check.
        if (m_game)
            m_game->Shutdown(true);
        m_game.reset();
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        m_root.SetFeaturePack(nullptr);
        m_root.Services().profileManager.reset();
        m_root.Services().fileSystem.reset();
        m_root.Services().gfxRenderer.reset();
        m_root.Services().config.reset();
        SetEngineRoot(m_previous);
    }

    // Records the hierarchy in m_made, which keeps it alive until TearDown unloads it. A test
    // therefore need not unload its hierarchies itself.
    std::shared_ptr<CHierarchy> Make(bool editor = false) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        m_made.push_back(hierarchy);
        return hierarchy;
    }
    template <class T = CHierarchyObject>
    static std::shared_ptr<T> Create(CHierarchy& h, const std::string& name, const std::string& cls,
                                     const std::shared_ptr<IHierarchyObject>& parent) {
        auto object = std::dynamic_pointer_cast<T>(h.CreateNamedObject(name, cls, parent));
        // ASSERT_NE cannot be used in a function that returns a value, so a failed creation or a
        // wrong type T is reported and null is returned. Callers that go on to dereference the
        // result should assert it themselves.
        EXPECT_NE(object, nullptr) << cls << " " << name;
        return object;
    }
    // Sets a value as text under the property's displayed name, such as "Place at the top", so the
    // change goes through the property system and not straight to the field. A failed assertion
    // leaves this helper only; the calling test carries on.
    static void Set(const std::shared_ptr<CRttiClass>& object, const char* name, const std::string& text) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, std::string());
        ASSERT_NE(property, nullptr) << name;
        ASSERT_TRUE(property->SetString(text)) << name;
    }
    // A root, a 1024 x 768 scene and, in it, the widget.
    std::shared_ptr<CFPAdWidget> MakeWidget(CHierarchy& h, const std::shared_ptr<TPack>& pack = nullptr) {
        // The pack is installed before the widget is created, so its services are there from the
        // widget's first moment. Leaving the argument out passes null, which replaces whatever
        // pack the test had set.
        m_root.SetFeaturePack(pack);
        std::shared_ptr<IHierarchyObject> root = h.CreateNamedObject("Root", "CHierarchyRoot", nullptr);
        auto scene = Create(h, "Scene", "CBaseScene2D", root);
        return Create<CFPAdWidget>(h, "Ad", "CFPAdWidget", scene);
    }
    void Remount() {
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        // On failure the assertion returns before the assignment below, so a file system that did
        // not mount is not installed as the service.
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }
    void WriteGameFile(const std::string& name, CHierarchy& h) {
        // The document is saved to memory first and then copied to disk. Binary mode keeps the
        // bytes unchanged, and the temporary stream closes at the end of the statement, so the
        // file is complete when this returns.
        auto stream = std::make_shared<CMemoryStreamWriter>();
        h.SaveDocument(stream);
        std::ofstream(m_folder / ("Game/" + name), std::ios::binary)
            .write(reinterpret_cast<const char*>(stream->GetData().data()),
                   static_cast<std::streamsize>(stream->GetData().size()));
    }
    // A project of two hierarchies, "Menu" (the start, a main menu with the
    // widget, an action on its "OnStart" and a dialog) and "Other", loaded
    // and entered, with the test pack.
    void LoadProject() {
        {
            std::shared_ptr<CHierarchy> h = Make();
            std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Menu", "CHierarchyRoot", nullptr);
            auto scene = Create(*h, "Scene", "CBaseScene2D", root);
            auto ad = Create(*h, "Ad", "CFPAdWidget", scene);
            // The link between event and list is the name: the child called "OnStart" holds the
            // actions run when the widget fires that event. Under another name "action Authored"
            // would be missing from the journal.
            auto list = Create(*h, "OnStart", "CHierarchyObject", ad);
            Create(*h, "Authored", "TAdAction", list);
            Create(*h, "Dlg", "CDialog", scene);
            WriteGameFile("Menu.map", *h);
        }
        {
            std::shared_ptr<CHierarchy> h = Make();
            std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Other", "CHierarchyRoot", nullptr);
            Create(*h, "Scene", "CBaseScene2D", root);
            WriteGameFile("Other.map", *h);
        }
        std::shared_ptr<CHierarchy> h = Make();
        // The project is itself a hierarchy, with a CProject as its root and one
        // CProject_Hierarchy child for each map file. It is therefore saved by the same helper as
        // the maps.
        std::shared_ptr<IHierarchyObject> project = h->CreateNamedObject("game", "CProject", nullptr);
        std::string menuId;
        for (const char* name : {"Menu", "Other"}) {
            auto entry = Create(*h, name, "CProject_Hierarchy", project);
            Set(entry, "Filename", std::string(name) + ".map");
            Set(entry, "Is Main Menu", "1");
            // The start hierarchy is referred to by the id of its entry, not by name, so the id's
            // text is kept here and set on the project once both entries exist.
            if (std::string(name) == "Menu")
                menuId = GuidToString(entry->GetId());
        }
        Set(std::dynamic_pointer_cast<CRttiClass>(project), "StartUp Hierarchy", menuId);
        WriteGameFile("game.lorqproject", *h);
        // The copies used for writing the files go before the game is loaded, so what the tests
        // then look at comes from the files. Clearing the list also keeps TearDown from unloading
        // them a second time.
        for (auto& made : m_made)
            made->Unload();
        m_made.clear();
        Remount();
        m_manager = std::make_shared<CProfileManager>();
        m_manager->SetCompanyFolderName("Co");
        m_manager->SetGameFolderName("Game/SE");
        m_root.Services().profileManager = m_manager;
        // Installed only now, after the maps were built, so creating the widget above left nothing
        // in the journal. That is why the lifecycle test can compare the whole journal after
        // loading with an exact list.
        m_root.SetFeaturePack(m_pack);
        m_game = std::dynamic_pointer_cast<CProject>(m_root.LoadProject("game.lorqproject", 0, false));
        ASSERT_TRUE(m_game);
        m_manager->SetProject(m_game);
        m_game->Start();
        // Loading runs as a task, and the first hierarchy can be entered only when its objects are
        // there. Waiting here also gives the journal a fixed order: the load's placement first,
        // then that of entering.
        m_game->WaitForLoadingTask();
        m_game->EnterFirstHierarchy();
        ASSERT_TRUE(m_game->GetCurrentHierarchy());
    }
    // Looks up "Scene" and then one child of it; the argument is a single name, not a path with
    // separators. A missing step gives null, which is carried through to the caller. It searches
    // the current hierarchy, so it finds the menu's objects only before GoTo leaves it.
    std::shared_ptr<IHierarchyObject> InMenu(const char* path) {
        std::shared_ptr<IHierarchyObject> object = m_game->GetCurrentHierarchy()->GetRoot();
        for (const char* name : {"Scene", path})
            object = object ? object->FindChild(name) : nullptr;
        return object;
    }
    void GoTo(const char* name) {
        auto entry = std::dynamic_pointer_cast<CProject_Hierarchy>(m_game->FindChild(name));
        ASSERT_TRUE(entry);
        m_game->JumpTo(entry);
        // The jump may take effect during a later update, so up to four frames of 1/60 s are run,
        // about 67 ms of game time, stopping as soon as the entry is current. The assertion below
        // catches a jump that did not finish.
        for (int i = 0; i < 4 && m_game->GetCurrentEntry() != entry; ++i)
            m_game->Update(1.0 / 60);
        ASSERT_EQ(m_game->GetCurrentEntry(), entry);
    }
    // Connects the three events whose order the tests check. Objects connected here hear later
    // events only, not those fired before the call.
    static void Listen(const std::shared_ptr<CRttiClass>& source, const std::shared_ptr<IHierarchyObject>& listener) {
        ASSERT_TRUE(source->ConnectTrigger("OnStart", listener, "Started"));
        ASSERT_TRUE(source->ConnectTrigger("OnStop", listener, "Stopped"));
        ASSERT_TRUE(source->ConnectTrigger("OnPause", listener, "Paused"));
    }

    // Members are destroyed in reverse order of declaration, so the folder goes last, after the
    // engine root, the hierarchies and the game that may use files in it. GoogleTest builds a new
    // fixture for each test, so the recorders in m_pack also start empty and listener ids begin at
    // 1.
    OrvexTest::TempFolder m_folder;
    OrvexTest::EnvGuard m_env;
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
    std::shared_ptr<TPack> m_pack = std::make_shared<TPack>();
    std::shared_ptr<CProfileManager> m_manager;
    std::shared_ptr<CProject> m_game;
};

TEST_F(FPAdWidgetTest, TheAreaIsCentredAtTheTopOrBottomOfTheViewAndOnlyTheWidgetMovesIt) {
    struct SCase {
        const char* what;
        bool inScene;
        bool atTop;
        vec2 expected;
        Strings passed;
    };
    // The third case has a plain 2-D parent, so there is no view to centre in: the position set by
    // hand has to survive and the service must not be told a placement.
    const SCase cases[] = {
        {"top", true, true, {128.0f, 0.0f}, {"place 1"}},
        {"bottom", true, false, {128.0f, 693.0f}, {"place 2"}},
        {"outside any 2-D scene", false, true, {40.0f, 50.0f}, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Journal().clear();
        std::shared_ptr<CHierarchy> h = Make();
        m_root.SetFeaturePack(m_pack);
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
        std::shared_ptr<IHierarchyObject> parent =
            c.inScene ? Create(*h, "Scene", "CBaseScene2D", root) : Create(*h, "Plain", "CHierarchyObject2D", root);
        auto ad = Create<CFPAdWidget>(*h, "Ad", "CFPAdWidget", parent);
        ASSERT_TRUE(ad);
        if (!c.inScene)
            ad->SetPositionRaw(vec2{40.0f, 50.0f});
        // Cleared a second time because creating the widget may already have placed it. What
        // remains is the single call made by PlaceForAd below.
        Journal().clear();
        // Writing the field directly bypasses the property, so the area does not move until
        // PlaceForAd runs. The later part of the test covers the property, which moves it at once.
        ad->m_placeAtTop = c.atTop;
        ad->PlaceForAd(ad->GetPlacement());
        EXPECT_EQ(ad->GetPosition().x, c.expected.x);
        EXPECT_EQ(ad->GetPosition().y, c.expected.y);
        EXPECT_EQ(ad->GetWidth(), 768.0f);
        EXPECT_EQ(ad->GetHeight(), 75.0f);
        EXPECT_EQ(Journal(), c.passed);
    }

    // Clearing "Place at the top" through the property system moves it down;
    // the size is the service's whatever is authored.
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<CFPAdWidget> ad = MakeWidget(*h, m_pack);
    Set(ad, "Place at the top", "0");
    EXPECT_EQ(ad->GetPosition().y, 693.0f);
    Set(ad, "Width", "100");
    Set(ad, "Height", "10");
    EXPECT_EQ(ad->GetWidth(), 768.0f);
    EXPECT_EQ(ad->GetHeight(), 75.0f);

    // "Position" and "Scale" change their fields, not where the area lies;
    // the position setter and the moves do nothing.
    const vec2 before = ad->GetWorldPosition();
    Set(ad, "Position", "5:5");
    Set(ad, "Scale", "2:2");
    EXPECT_EQ(ad->GetWorldPosition().x, before.x);
    EXPECT_EQ(ad->GetWorldPosition().y, before.y);
    ad->SetPosition(vec2{300.0f, 300.0f});
    ad->MoveBy(vec2{10.0f, 10.0f});
    ad->SetWorldPosition(vec2{1.0f, 1.0f});
    // 5 is the value written by the "Position" property. A working setter would have left 300 here
    // and a working move 310, so this one number covers both, while the world position is still
    // the one saved before.
    EXPECT_EQ(ad->GetPosition().x, 5.0f);
    EXPECT_EQ(ad->GetWorldPosition().x, before.x);
}

TEST_F(FPAdWidgetTest, ThisPlatformsServiceGivesTheAreaAndAnAuthoredWidthReturnsToIt) {
    m_root.SetFeaturePack(CreateFeaturePack(FeaturePackImpl::kAdvertising));
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    auto ad = Create<CFPAdWidget>(*h, "Ad", "CFPAdWidget", Create(*h, "Scene", "CBaseScene2D", root));
    // If the authored width were kept, the area would be centred at (1024 - 100) / 2 = 462. Both
    // the width of 768 and the x of 128 show that the service's width was used.
    Set(ad, "Width", "100");
    EXPECT_EQ(ad->GetWidth(), 768.0f);
    EXPECT_EQ(ad->GetPosition().x, 128.0f);
    EXPECT_EQ(m_root.GetFeaturePack()->GetAdService()->GetPlacement(), 1);
}

TEST_F(FPAdWidgetTest, ThePlaceholderShowsInTheEditorOnly) {
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "game");
        std::shared_ptr<CHierarchy> h = Make(editor);
        std::shared_ptr<CFPAdWidget> ad = MakeWidget(*h, m_pack);
        EXPECT_EQ(ad->GetImageItem(), nullptr) << "no texture, no image";
        Set(ad, "Texture Name", "ad.png");
        auto image = std::dynamic_pointer_cast<TImage>(ad->GetImageItem());
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->imageName, "ad.png");
        EXPECT_EQ(image->size.x, 768.0f);
        // The image exists in the game as well; only its visibility depends on the editor flag. A
        // test for a missing image would therefore not tell the two apart.
        EXPECT_EQ(image->GetVisible(), editor);
        EXPECT_EQ(ad->IsVisibleInHierarchy(), editor);
        Set(ad, "Alpha Blend Mode", "2");
        EXPECT_EQ(image->GetBlendMode(), 2);
        // Shown again: still only in the editor.
        Set(ad, "Visible", "0");
        // Turning "Visible" back on could show the image in the game if the property were passed
        // straight to it, so the editor condition has to be applied again at this step.
        Set(ad, "Visible", "1");
        EXPECT_EQ(image->GetVisible(), editor);
        Set(ad, "Texture Name", "");
        EXPECT_EQ(ad->GetImageItem(), nullptr);
        EXPECT_TRUE(ad->GetGfxItems().empty());
    }
}

TEST_F(FPAdWidgetTest, EnteringLeavingAndDialogsStartAndStopTheServiceWithTheirEvents) {
    LoadProject();
    // The load placed the area; entering the start hierarchy placed it again
    // and started the service; "OnStart" ran its authored action list
    // (group "Logic").
    EXPECT_EQ(Journal(), (Strings{"place 1", "place 1", "start", "action Authored"}));
    // These are the objects the project loaded from its files, not the ones LoadProject built,
    // which have been unloaded.
    auto ad = std::dynamic_pointer_cast<CFPAdWidget>(InMenu("Ad"));
    auto dialog = std::dynamic_pointer_cast<CDialog>(InMenu("Dlg"));
    ASSERT_TRUE(ad);
    ASSERT_TRUE(dialog);
    // Created after the start hierarchy was entered, so the first "OnStart" reached the action
    // list but not "Ear". From here on both appear.
    auto listener = std::dynamic_pointer_cast<TAdListener>(m_game->GetCurrentHierarchy()->CreateNamedObject(
        "Ear", "TAdListener", m_game->GetCurrentHierarchy()->GetRoot()));
    ASSERT_TRUE(listener);
    Listen(ad, listener);

    // A dialog over the widget's hierarchy stops it; hiding it starts it.
    Journal().clear();
    dialog->ShowDialog(m_game->GetCurrentHierarchy(), 0.0f);
    // The service is stopped before the event fires, so a handler of "OnStop" runs with the
    // service already stopped. The extra parentheses keep the preprocessor from splitting the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(Journal(), (Strings{"stop", "Ear OnStop"}));
    Journal().clear();
    dialog->Hide();
    // Hiding the dialog goes through the whole start again, placement included. Connected
    // listeners are called before the event's action list.
    EXPECT_EQ(Journal(), (Strings{"place 1", "start", "Ear OnStart", "action Authored"}));

    // The three operations nothing in the game calls.
    Journal().clear();
    ad->Pause();
    ad->Resume();
    ad->Skip();
    // Pausing has an event of its own; resuming and skipping reach the service and fire nothing.
    EXPECT_EQ(Journal(), (Strings{"pause", "Ear OnPause", "resume", "skip"}));

    // A dialog over another hierarchy of the project leaves a widget there alone.
    std::shared_ptr<CHierarchy> other = Make();
    // With the project set, this hierarchy's dialogs raise the project's events although it is not
    // the current hierarchy. That is the situation being tested.
    other->SetProject(m_game);
    std::shared_ptr<IHierarchyObject> root = other->CreateNamedObject("Aside", "CHierarchyRoot", nullptr);
    auto scene = Create(*other, "Scene", "CBaseScene2D", root);
    auto otherAd = Create<CFPAdWidget>(*other, "Ad", "CFPAdWidget", scene);
    auto otherDialog = Create<CDialog>(*other, "Dlg", "CDialog", scene);
    auto otherEar = Create(*other, "OtherEar", "TAdListener", root);
    Listen(otherAd, otherEar);
    Journal().clear();
    otherDialog->ShowDialog(other, 0.0f);
    otherDialog->Hide();
    // Calls the notices on the second widget directly, so its own check of the hierarchy is tested
    // even if the project's events did not reach it.
    otherAd->DoShowDialogNotify();
    otherAd->DoHideDialogNotify();
    // (The project's events name no hierarchy: the widget of the current one
    // hears them too.)
    for (const std::string& entry : Journal())
        EXPECT_EQ(entry.find("OtherEar"), std::string::npos) << entry;
    // Both widgets share one service, and "stop" does not say which of them called it. The exact
    // list settles it: one stop and one start, both from the current hierarchy's widget. A
    // reaction by the other would add a second pair.
    EXPECT_EQ(Journal(), (Strings{"stop", "Ear OnStop", "place 1", "start", "Ear OnStart", "action Authored"}));

    // Leaving the location stops the service.
    Journal().clear();
    GoTo("Other");
    // Entering the next hierarchy may add further entries, so only the first two are compared.
    // This check keeps the indexing below within the list.
    ASSERT_GE(Journal().size(), 2u);
    EXPECT_EQ((Strings{Journal()[0], Journal()[1]}), (Strings{"stop", "Ear OnStop"}));
    // TearDown shuts the game down before it unloads this hierarchy, so the tie to the project is
    // cut first.
    other->SetProject(nullptr);
}

TEST_F(FPAdWidgetTest, WithoutAServiceNoEventFiresAndTheAreaIsFixed) {
    std::shared_ptr<CHierarchy> h = Make();
    auto pack = std::make_shared<OrvexTest::TTestFeaturePack>();
    m_root.SetFeaturePack(pack);
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    auto ad = Create<CFPAdWidget>(*h, "Ad", "CFPAdWidget", Create(*h, "Scene", "CBaseScene2D", root));
    auto ear = Create(*h, "Ear", "TAdListener", root);
    Listen(ad, ear);
    // A connected listener and an authored action are both in place, so an event fired by either
    // route would show up in the journal.
    auto list = Create(*h, "OnStart", "CHierarchyObject", ad);
    Create(*h, "Authored", "TAdAction", list);
    Journal().clear();
    ad->OnEnter();
    ad->Pause();
    ad->OnLeave();
    Set(ad, "Width", "100");
    EXPECT_EQ(Journal(), Strings{});
    // The height was not authored and there is no service to ask, so 75 is the widget's own value.
    EXPECT_EQ(ad->GetHeight(), 75.0f);
    EXPECT_EQ(ad->GetWidth(), 100.0f) << "without a service the authored width stays";
    // The second situation: no pack at all, where the first had a pack without an advertising
    // service. Entering has to cope with both.
    m_root.SetFeaturePack(nullptr);
    ad->OnEnter();
    EXPECT_EQ(Journal(), Strings{});
}

TEST_F(FPAdWidgetTest, TheNewsletterListensUntilDetachedAndFiresOnlyAfterASentNewsletter) {
    // This platform's service: id 0, nothing removed on detach, no event.
    {
        m_root.SetFeaturePack(CreateFeaturePack(FeaturePackImpl::kNewsletter));
        std::shared_ptr<CHierarchy> h = Make();
        std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
        auto newsletter = Create<CFPNewsletter>(*h, "News", "CFPNewsletter", root);
        EXPECT_EQ(newsletter->GetListenerId(), 0);
        m_root.GetFeaturePack()->GetNewsletterService()->Display();
        newsletter->OnNewsletterClosed();
        h->DeleteObject(newsletter);
    }
    // A service that keeps listeners.
    m_root.SetFeaturePack(m_pack);
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    auto newsletter = Create<CFPNewsletter>(*h, "News", "CFPNewsletter", root);
    auto ear = Create(*h, "Ear", "TAdListener", root);
    ASSERT_TRUE(newsletter->ConnectTrigger("OnHideNewsletter", ear, "Hid"));
    auto list = Create(*h, "OnHideNewsletter", "CHierarchyObject", newsletter);
    Create(*h, "Authored", "TAdAction", list);
    EXPECT_EQ(newsletter->GetListenerId(), 1);
    Journal().clear();
    // The listener is called although nothing was sent, so the empty journal shows that the object
    // itself checks WasSent before it fires.
    m_pack->newsletter->CloseView();
    EXPECT_EQ(Journal(), Strings{}) << "not sent";
    m_pack->newsletter->Display();
    m_pack->newsletter->CloseView();
    EXPECT_EQ(Journal(), (Strings{"Ear OnHideNewsletter", "action Authored"}));
    Journal().clear();
    h->DeleteObject(newsletter);
    // Deleting the object detaches it: it hands back the id it was given and resets its own to 0.
    // The test's pointer keeps the object alive, which is why the id can still be read below.
    EXPECT_EQ(Journal(), Strings{"remove 1"});
    EXPECT_EQ(newsletter->GetListenerId(), 0);
    // The service calling a listener whose object is gone changes nothing.
    newsletter.reset();
    Journal().clear();
    // The recorder still holds the callback, and the test has just given up its pointer to the
    // object. The callback must therefore notice that its object is gone and not use it.
    m_pack->newsletter->CloseView();
    EXPECT_EQ(Journal(), Strings{});
}

TEST_F(FPAdWidgetTest, PublisherScreensTakeNoPointerAndHideOnlyOverTheirHierarchy) {
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    auto scene = Create(*h, "Scene", "CBaseScene2D", root);
    auto beneath = Create<CWidget>(*h, "Beneath", "CWidget", scene);
    auto screen = Create<CFPQ8MoreGames>(*h, "MoreGames", "CFPQ8MoreGames", scene);
    ASSERT_TRUE(beneath && screen);
    // Both widgets get the same 200 x 200 area, so the point (50, 50) lies in each of them.
    // Picking can then return the lower one only if the screen declines the pointer.
    for (const auto& widget : {std::static_pointer_cast<CWidget>(beneath), std::static_pointer_cast<CWidget>(screen)}) {
        widget->SetPositionRaw(vec2{0.0f, 0.0f});
        widget->SetWidth(200.0f);
        widget->SetHeight(200.0f);
    }
    bool found = false;
    EXPECT_EQ(std::dynamic_pointer_cast<CHierarchyObject>(scene)->Pick(vec2{50.0f, 50.0f}, false, found), beneath);
    // The point is well inside the screen's area, so false comes from the screen refusing pointers
    // and not from a miss.
    EXPECT_FALSE(screen->HitTest(50.0f, 50.0f));
    std::set<int32_t> kinds;
    screen->RegisterGestureKinds(kinds);
    EXPECT_EQ(kinds, (std::set<int32_t>{GESTURE_SIMPLE_TOUCH}));
    EXPECT_TRUE(screen->IsMoreGamesView());
    EXPECT_EQ(screen->OpenPanel(std::make_shared<int>(1)), 0);
    // No project: the dialog notice does nothing.
    screen->DoShowDialogNotify();
}

TEST_F(FPAdWidgetTest, TheExampleObjectIsFiveWhenNewAndWhatItsFileSays) {
    std::shared_ptr<CHierarchy> h = Make();
    std::shared_ptr<IHierarchyObject> root = h->CreateNamedObject("Root", "CHierarchyRoot", nullptr);
    auto fresh = Create<CExampleObject>(*h, "Fresh", "CExampleObject", root);
    // Checked before anything is saved, so 5 is the value of a newly created object. One object
    // keeps it and the other gets 7, which makes the two distinguishable after loading.
    EXPECT_EQ(fresh->m_exampleField, 5);
    auto seven = Create<CExampleObject>(*h, "Seven", "CExampleObject", root);
    Set(seven, "Example field", "7");
    auto stream = std::make_shared<CMemoryStreamWriter>();
    h->SaveDocument(stream);

    std::shared_ptr<CHierarchy> loaded = Make();
    std::shared_ptr<IXMLNode> document =
        m_root.ParseXML(std::make_shared<CMemoryStreamReader>(stream->GetData(), "ex"));
    ASSERT_TRUE(document);
    loaded->LoadDocumentNode(document, true);
    ASSERT_TRUE(loaded->GetRoot());
    auto read = std::dynamic_pointer_cast<CExampleObject>(loaded->GetRoot()->FindChild("Seven"));
    ASSERT_TRUE(read);
    // A 7 can only have come from the document, since a new object starts at 5. The check of
    // "Fresh" below shows that the value of one object did not spill over to the other.
    EXPECT_EQ(read->m_exampleField, 7);
    EXPECT_EQ(std::dynamic_pointer_cast<CExampleObject>(loaded->GetRoot()->FindChild("Fresh"))->m_exampleField, 5);
}

} // namespace FPAdWidgetTest_
} // namespace Orvex
