/*
 * Exercises the CLorq engine root through its public calls, from holding services and creating
 * objects to loading projects, resolving texts and publishing itself. Fakes take the place of the
 * neighbouring services: a test hands them over in an SLorqServices or sets them through
 * Services(), calls the root, then reads what the fakes recorded. LorqTest checks around each test
 * that no root is published. LorqFilesTest adds a temporary install, in which a test writes its
 * files, calls Mount and, where the answer depends on it, picks a device before asking the root.
 */
#include "LocaleTestSupport.h"

#include "audio/IMusicManager.h"
#include "audio/ISoundManager.h"
#include "core/engine/Config.h"
#include "core/engine/Curve.h"
#include "core/engine/CurveManager.h"
#include "core/engine/EditorModeDispatcher.h"
#include "core/engine/ILocaleSystem.h"
#include "core/engine/JSONManager.h"
#include "core/engine/LocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/engine/LorqAdapters.h"
#include "core/engine/PortingManager.h"
#include "core/engine/XmlNode.h"
#include "core/engine/XmlReader.h"
#include "core/files/AtlasManager.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/RttiSystem.h"
#include "game/project/Profile.h"
#include "game/project/ProfileManager.h"
#include "game/project/IProject.h"
#include "graphics/IGfxImage2D.h"
#include "graphics/IGfxRenderer.h"
#include "graphics/IGfxRenderWindow.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/ICursor.h"
#include "platform/windows/IHost.h"
#include "scene/hierarchy/IHierarchy.h"
#include "scene/hierarchy/RenderWindow.h"
#include "Source/LowLevel/ITexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Test classes: a plain object that keeps the name it was created with, and
// a project root.
namespace Orvex {
namespace LorqTest_ {

class CLorqTestObject : public CRttiClass {
    ORVEX_CLASS(CLorqTestObject, CRttiClass)
public:
    void OnCreated(const std::string& name) override { createdName = name; }
    std::string createdName;
};

// Derives from both bases so that one object can sit in a hierarchy, be recognised by its class
// and come back from LoadProject as an IProject.
class CLorqTestProject : public CRttiClass, public IProject {
    ORVEX_CLASS(CLorqTestProject, CRttiClass)
public:
    void SetLoadFlag(uint8_t flag) override { loadFlags.push_back(flag); }
    // Every call is kept rather than the last one, so a test can check both the value passed on
    // and that each load set it exactly once.
    std::vector<int> loadFlags;
};

ORVEX_REGISTER_CLASS(CLorqTestObject, 0) {}
ORVEX_REGISTER_CLASS(CLorqTestProject, 0) {}

using OrvexTest::TempFolder;

void EnsureRegistryComplete() {
    // A function-local static is initialised once per process, so any number of tests may call
    // this and registration is still completed a single time. It has to run before classes are
    // looked up by name.
    static const bool done = CompleteTypeRegistration();
    (void)done;
}

// --- fakes of the neighbouring services ----------------------------------------

// A hierarchy whose "file" content the test decides: the factory hands every
// new hierarchy the root object and the further objects of the recipe.
class FakeHierarchy final : public IHierarchy {
public:
    void SetSelf(const std::shared_ptr<IHierarchy>& s) override { self = s; }
    void SetTag(int32_t t) override { tag = t; }
    // Both load calls write to the same list under different prefixes, so a test sees which kind
    // was chosen and that the other was not tried as well. The clearFirst argument is not
    // recorded.
    void Load(const std::string& path, bool clearFirst) override { loads.push_back("document " + path); }
    void LoadBinaryFile(const std::string& path, bool clearFirst) override { loads.push_back("binary " + path); }
    std::shared_ptr<IHierarchyObject> GetRoot() override { return root; }
    std::vector<std::shared_ptr<IHierarchyObject>> CollectObjectsOfType(
        const std::shared_ptr<CClassTypeInfo>& cls) override {
        // Only the objects list is searched, in its order; root is not looked at. A recipe with a
        // project at its root must therefore name that project in both places to have it found
        // here.
        std::vector<std::shared_ptr<IHierarchyObject>> found;
        for (const auto& object : objects)
            if (object->IsKindOf(cls.get()))
                found.push_back(object);
        return found;
    }
    void Unload() override { unloaded = true; }

    bool editor = false;
    // Weak, because a hierarchy that held a shared pointer to itself would never be freed.
    std::weak_ptr<IHierarchy> self;
    // Starts at a value no test passes, so a load that forgot to set the tag would show up.
    int32_t tag = -1;
    std::vector<std::string> loads;
    std::shared_ptr<IHierarchyObject> root;
    std::vector<std::shared_ptr<IHierarchyObject>> objects; // root included when it counts
    bool unloaded = false;
};

// A test chooses the size alone; the other answers are fixed values that let the class satisfy its
// interface.
class FakeTexture final : public ITexture {
public:
    FakeTexture(uint16_t w, uint16_t h) : width(w), height(h) {}
    uint16_t GetWidth() const override { return width; }
    uint16_t GetHeight() const override { return height; }
    void Release() override {}
    bool IsManaged() override { return true; }
    int32_t GetResourceType() override { return 3; }
    int32_t GetFormat() override { return 0; }
    void* Lock(uint16_t&) override { return nullptr; }
    void Unlock() override {}
    int32_t GetSizeInBytes() override { return 0; }
    bool IsCreated() override { return true; }
    const std::string& GetName() override { return name; }
    bool HasAlphaChannel() override { return true; }
    int32_t GetLastUsedFrame() override { return 0; }
    std::string name;
    uint16_t width;
    uint16_t height;
};

// Keeps a pointer to the renderer's size table and looks its name up on each query, so sizes may
// be added after the image is made. The renderer must outlive its images.
class FakeImage final : public IGfxImage2D {
public:
    explicit FakeImage(std::map<std::string, std::pair<float, float>>* sizes) : m_sizes(sizes) {}
    // The name is stored although the result is false. GetImageSize is expected to measure the
    // image all the same: "file.png" still yields 100 by 0.
    bool SetImage(const std::string& name) override {
        m_name = name;
        return false;
    }
    float GetImageWidth() override { return Size().first; }
    float GetImageHeight() override { return Size().second; }

private:
    std::pair<float, float> Size() const {
        auto it = m_sizes->find(m_name);
        // A name without an entry measures 0 by 0, which is how "unknown.png" comes to have a size
        // of zero rather than a failed query.
        return it == m_sizes->end() ? std::pair<float, float>(0.0f, 0.0f) : it->second;
    }
    std::map<std::string, std::pair<float, float>>* m_sizes;
    std::string m_name;
};

class FakeRenderWindow final : public IGfxRenderWindow {
public:
    explicit FakeRenderWindow(bool accept) : m_accept(accept) {}
    bool SetWindow(int32_t w) override {
        // The number is stored even when the window is going to refuse it; m_accept decides the
        // result only.
        window = w;
        return m_accept;
    }
    int32_t GetWindow() override { return window; }
    bool Resize(uint16_t, uint16_t) override { return false; }
    uint32_t GetWidth() override { return 0; }
    uint32_t GetHeight() override { return 0; }
    bool AddToRenderer() override { return false; }
    bool GetOverlay() override { return false; }
    bool SetOverlay(bool) override { return true; }
    int32_t window = -1;

private:
    bool m_accept;
};

class FakeRenderer final : public IGfxRenderer {
public:
    std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() override {
        // The flag is copied into the window here, so changing acceptWindows later affects only
        // windows made from then on.
        return std::make_shared<FakeRenderWindow>(acceptWindows);
    }
    std::shared_ptr<IGfxImage2D> CreateImage2D() override {
        // Stands for a renderer that cannot supply an image object, leaving a loaded texture as
        // the one source of a size.
        if (!makesImages)
            return nullptr;
        return std::make_shared<FakeImage>(&imageSizes);
    }
    bool FlushCaches(bool textures) override {
        flushes.push_back(textures);
        return true;
    }
    bool Shutdown() override { return true; }
    std::shared_ptr<ITexture> FindTexture(const std::string& name) override {
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }

    bool acceptWindows = true;
    bool makesImages = true;
    std::map<std::string, std::shared_ptr<ITexture>> textures;
    std::map<std::string, std::pair<float, float>> imageSizes;
    std::vector<bool> flushes;
};

// Records what the audio and cursor services are told, in one list.
struct CallLog {
    // One list for all services keeps the order between them, which separate lists would lose: a
    // test can require the music to be switched before the sound.
    std::vector<std::string> calls;
};

class FakeSound final : public ISoundManager {
public:
    // Like the music and cursor fakes, this keeps a reference, so the log must outlive it. The
    // tests declare the log before the services for that reason.
    explicit FakeSound(CallLog& log) : m_log(log) {}
    void SetEnabled(bool enabled) override { m_log.calls.push_back(enabled ? "sound on" : "sound off"); }
    bool GetSampleFileNames(const std::string& script, std::vector<std::string>& files) override {
        // Appends without clearing, so names already in the caller's list survive and a test can
        // see whether the root dropped them.
        files.push_back(script + ".wav");
        return true;
    }

private:
    CallLog& m_log;
};

class FakeMusic final : public IMusicManager {
public:
    explicit FakeMusic(CallLog& log) : m_log(log) {}
    void SetActive(bool enabled) override { m_log.calls.push_back(enabled ? "music on" : "music off"); }

private:
    CallLog& m_log;
};

class FakeCursor final : public ICursor {
public:
    explicit FakeCursor(CallLog& log) : m_log(log) {}
    void SetNamedCursor(int32_t layer, const std::string& name) override {
        // The quotes make an empty name visible in the record, as in "cursor 650000 ''".
        m_log.calls.push_back("cursor " + std::to_string(layer) + " '" + name + "'");
    }

private:
    CallLog& m_log;
};

// The tests compare only its address: SLorqServices holds the host as a plain pointer, so the
// object must outlive the root that uses it.
class FakeHost final : public IHost {
public:
    void* GetWindowHandle() override { return nullptr; }
    int32_t GetClientWidth() override { return 1024; }
    int32_t GetClientHeight() override { return 768; }
};


class FakeJSON final : public IJSONManager {
public:
    bool GetValue(const std::string& key, std::string& out) const override {
        // Noted before the lookup, so misses are recorded too. A miss leaves the caller's string
        // as it was.
        asked.push_back(key);
        auto it = values.find(key);
        if (it == values.end())
            return false;
        out = it->second;
        return true;
    }
    const std::string& GetValueRef(const std::string& key) const override { return m_empty; }
    unsigned GetRowCount(const std::string& key) const override { return 0; }
    const std::string& GetRowField(const std::string&, unsigned, const std::string&) const override { return m_empty; }

    std::map<std::string, std::string> values;
    // Mutable because GetValue is const and still has to record what it was asked.
    mutable std::vector<std::string> asked;

private:
    // The calls that return a reference need a string that lives as long as the manager; a local
    // one would be gone on return.
    std::string m_empty;
};

class FakeListener final : public ILorqListener {
public:
    FakeListener(std::vector<std::string>& log, std::string name, bool handles)
        : m_log(log), m_name(std::move(name)), m_handles(handles) {}
    void Notify(uint32_t value) override { m_log.push_back(m_name + " notify " + std::to_string(value)); }
    bool Handle(uint32_t value) override {
        // Logged whatever the answer is, so the record also names listeners that were asked and
        // declined.
        m_log.push_back(m_name + " handle " + std::to_string(value));
        return m_handles;
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_handles;
};

// Only messages are kept, and of those only the text; level and title are dropped and object
// changes are ignored.
class FakeEditorListener final : public IEditorModeListner {
public:
    void OnObjectDeleted(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectCreated(std::shared_ptr<CHierarchyObject>) override {}
    void OnPropertyChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<IProperty>) override {}
    void OnParentChanged(std::shared_ptr<CHierarchyObject>, std::shared_ptr<CHierarchyObject>,
                         std::shared_ptr<CHierarchy>) override {}
    void OnObjectMovedUp(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectMovedDown(std::shared_ptr<CHierarchyObject>) override {}
    void OnObjectRenamed(std::shared_ptr<CHierarchyObject>) override {}
    void OnMessage(int level, std::string title, std::string text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

std::shared_ptr<IStreamReader> MemoryStream(const std::string& bytes, const char* name = "memory") {
    return std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()), name);
}

// Every test checks that it leaves no published root behind.
class LorqTest : public ::testing::Test {
protected:
    // A root left published by an earlier test would stop the next one here, before its own checks
    // could be misled by it.
    void SetUp() override { ASSERT_EQ(GetEngineRoot(), nullptr); }
    void TearDown() override { EXPECT_EQ(GetEngineRoot(), nullptr) << "a test left a published engine root"; }
};

// --- services -------------------------------------------------------------------

TEST_F(LorqTest, AbsentServicesAreToleratedEverywhere) {
    // Made without any services, so each getter below must give its own "absent" answer: null, -1
    // for the device class, an empty language, or false.
    CLorq root;
    EXPECT_EQ(root.GetFileSystem(), nullptr);
    EXPECT_EQ(root.GetLocaleSystem(), nullptr);
    EXPECT_EQ(root.GetConfig(), nullptr);
    EXPECT_EQ(root.GetAtlasManager(), nullptr);
    EXPECT_EQ(root.GetInput(), nullptr);
    EXPECT_EQ(root.GetCursor(), nullptr);
    EXPECT_EQ(root.GetCurveManager(), nullptr);
    EXPECT_EQ(root.GetIOManager(), nullptr);
    EXPECT_EQ(root.GetTextureInformationManager(), nullptr);
    EXPECT_EQ(root.GetResourceInformationManager(), nullptr);
    EXPECT_EQ(root.GetProfileManager(), nullptr);
    EXPECT_EQ(root.GetSoundManager(), nullptr);
    EXPECT_EQ(root.GetGfxRenderer(), nullptr);
    EXPECT_EQ(root.GetJSONManager(), nullptr);
    EXPECT_EQ(root.GetFeaturePack(), nullptr);
    EXPECT_EQ(root.GetMusicManager(), nullptr);
    EXPECT_EQ(root.GetAudioDevice(), nullptr);
    EXPECT_EQ(root.GetHost(), nullptr);
    EXPECT_EQ(root.GetDeviceProfile(), nullptr);
    EXPECT_EQ(root.GetDeviceClass(), -1);
    EXPECT_EQ(root.GetCurrentLanguage(), "");
    EXPECT_FALSE(root.IsEditorMode());
    EXPECT_FALSE(root.GetStateFlag());

    // Operations that need a missing service do nothing (and do not fail
    // louder than their result).
    EXPECT_EQ(root.CreateHierarchy(false), nullptr);
    EXPECT_EQ(root.LoadProject("project_test.lorqproject", 0, false), nullptr);
    EXPECT_EQ(root.LoadParticleSystem("fire.lorq_effect", 0, false), nullptr);
    EXPECT_EQ(root.CreateRenderWindow(0), nullptr);
    EXPECT_EQ(root.GetRenderWindowCount(), 0u);
    // Arbitrary non-zero marks: a failed size query must leave both outputs as they were, and
    // zeros could hide a write.
    int32_t width = 7, height = 8;
    EXPECT_FALSE(root.GetImageSize("button.png", width, height));
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 8);
    root.SetAudioEnabled(false);
    root.FlushRendererCaches();
    std::vector<std::string> files;
    // Succeeds without a sound manager: true here does not promise that a file name was added.
    EXPECT_TRUE(root.ChoosePlatformSample("door", files));
    EXPECT_TRUE(files.empty());
    EXPECT_FALSE(root.IsAtlasEnabled());
    std::string movie = "unchanged";
    EXPECT_FALSE(root.ResolveMovieSource("intro.ogv", movie));
    EXPECT_EQ(movie, "unchanged");
    root.LoadFonts();
    EXPECT_TRUE(root.GetFontNames().empty());

    std::string text;
    // A failed text lookup writes the key to the output, unlike ResolveMovieSource above, which
    // leaves its output alone. The caller can therefore show the string whatever the result.
    EXPECT_FALSE(root.ResolveDisplayText("MENU_TITLE", text));
    EXPECT_EQ(text, "MENU_TITLE");
    EXPECT_FALSE(root.ResolveDisplayText("json:player", text));
    EXPECT_EQ(text, "json:player");
}

TEST_F(LorqTest, GettersHandOutTheServicesHeld) {
    CallLog log;
    FakeHost host;
    SLorqServices services;
    services.host = &host;
    services.config = std::make_shared<CConfig>("no-such-config.lorq");
    services.cursor = std::make_shared<FakeCursor>(log);
    services.soundManager = std::make_shared<FakeSound>(log);
    services.musicManager = std::make_shared<FakeMusic>(log);
    services.gfxRenderer = std::make_shared<FakeRenderer>();
    services.jsonManager = std::make_shared<FakeJSON>();
    services.profileManager = std::make_shared<CProfileManager>();
    services.curveManager = std::make_shared<CCurveManager>(nullptr);
    // A second set of references to compare against. It also keeps the cursor alive when the
    // root's own reference is reset further down.
    const SLorqServices held = services;

    CLorq root(services);
    EXPECT_EQ(root.GetHost(), &host);
    EXPECT_EQ(root.GetConfig(), held.config);
    EXPECT_EQ(root.GetCursor(), held.cursor);
    EXPECT_EQ(root.GetSoundManager(), held.soundManager);
    EXPECT_EQ(root.GetMusicManager(), held.musicManager);
    EXPECT_EQ(root.GetGfxRenderer(), held.gfxRenderer);
    EXPECT_EQ(root.GetJSONManager(), held.jsonManager);
    EXPECT_EQ(root.GetProfileManager(), held.profileManager);
    EXPECT_EQ(root.GetCurveManager(), held.curveManager);

    // Getters hand out copies: the teardown empties the holder and a caller's
    // copy stays valid.
    std::shared_ptr<ICursor> cursor = root.GetCursor();
    // Services() gives access to the live holder, so the next GetCursor call already sees the
    // change.
    root.Services().cursor.reset();
    EXPECT_EQ(root.GetCursor(), nullptr);
    EXPECT_EQ(cursor, held.cursor);

    // The porting manager is made once, on the first request.
    std::shared_ptr<IPortingManager> porting = root.GetPortingManager();
    ASSERT_NE(porting, nullptr);
    EXPECT_EQ(root.GetPortingManager(), porting);

    // Device profile and class.
    root.SetDeviceProfile(porting->GetDeviceByName("ipad"));
    // The class comes from whichever profile is set at the moment, so clearing the profile brings
    // back -1.
    EXPECT_EQ(root.GetDeviceClass(), DEVICE_CLASS_IOS);
    root.SetDeviceProfile(nullptr);
    EXPECT_EQ(root.GetDeviceClass(), -1);
}

TEST_F(LorqTest, AudioFollowsTheApplicationAndTheCursorShowsTheSystemOneMeanwhile) {
    CallLog log;
    SLorqServices services;
    services.cursor = std::make_shared<FakeCursor>(log);
    services.soundManager = std::make_shared<FakeSound>(log);
    services.musicManager = std::make_shared<FakeMusic>(log);
    CLorq root(services);

    root.SetAudioEnabled(false);
    root.SetAudioEnabled(true);
    // Six calls in all, three for each switch: music first, then sound, then the cursor. The same
    // cursor layer gets the name 'system' while audio is off and an empty name once it is on
    // again.
    const std::vector<std::string> expected = {
        "music off", "sound off", "cursor 650000 'system'", "music on", "sound on", "cursor 650000 ''",
    };
    EXPECT_EQ(log.calls, expected);

    std::vector<std::string> files = {"earlier.ogg"};
    EXPECT_TRUE(root.ChoosePlatformSample("door", files));
    EXPECT_EQ(files, (std::vector<std::string>{"earlier.ogg", "door.wav"}));
}

TEST_F(LorqTest, ThePorterReadsTheRootsDeviceAndTheCurrentProfile) {
    auto profiles = std::make_shared<CProfileManager>();
    SLorqServices services;
    services.profileManager = profiles;
    CLorq root(services);
    // Fetched while the root has no device. The answers below change as device and profile are
    // set, so the porting manager must ask the root each time instead of keeping what it saw when
    // it was made.
    std::shared_ptr<IPortingManager> porting = root.GetPortingManager();

    // "ipad" drags with an offset of (-35, -35); a left-handed player gets
    // it mirrored.
    EXPECT_EQ(porting->GetDragOffset(), (vec2{0.0f, 0.0f})); // no device
    root.SetDeviceProfile(porting->GetDeviceByName("ipad"));
    EXPECT_EQ(porting->GetDictionaries(), "text.xml;text_ios.xml");
    EXPECT_EQ(porting->GetDragOffset(), (vec2{-35.0f, -35.0f})); // no current profile
    auto player = std::make_shared<CProfile>("Player");
    profiles->ActivateProfile(player);
    EXPECT_EQ(porting->GetDragOffset(), (vec2{-35.0f, -35.0f}));
    player->SetLeftHandedMode(true);
    // Only the horizontal part is mirrored: x goes from -35 to 35 while y stays at -35.
    EXPECT_EQ(porting->GetDragOffset(), (vec2{35.0f, -35.0f}));
}

// --- objects ----------------------------------------------------------------------

TEST_F(LorqTest, ObjectsCreatedByClassNameAreIdentifiedAndRegistered) {
    // Must come first: the class lookup and CreateObject below both work from the class name.
    EnsureRegistryComplete();
    CLorq root;
    ASSERT_NE(root.FindClassByName("CLorqTestObject"), nullptr);
    EXPECT_EQ(root.FindClassByName("CNoSuchClass"), nullptr);

    std::shared_ptr<CRttiClass> first = root.CreateObject("CLorqTestObject", "lamp");
    std::shared_ptr<CRttiClass> second = root.CreateObject("CLorqTestObject", "chair");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetClassName(), "CLorqTestObject");
    // The name given to CreateObject reaches the object through OnCreated; the class name serves
    // only to pick the type.
    EXPECT_EQ(std::static_pointer_cast<CLorqTestObject>(first)->createdName, "lamp");

    // Fresh, distinct identifiers, each resolving to its object.
    EXPECT_FALSE(first->GetId().IsNull());
    EXPECT_NE(first->GetId(), second->GetId());
    EXPECT_EQ(root.FindObjectById(first->GetId()), first);
    EXPECT_EQ(root.FindObjectById(second->GetId()), second);
    EXPECT_TRUE(IsObjectIdRegistered(first->GetId()));

    // Taken by value, since the checks after the removal still need the identifier.
    const LORQ_GUID id = first->GetId();
    // Being registered is separate from being alive: first and second still hold their objects,
    // yet the identifier no longer resolves. Both entries are taken out so that this test leaves
    // none of its objects behind in the registry.
    RemoveObjectEntry(first);
    RemoveObjectEntry(second);
    EXPECT_EQ(root.FindObjectById(id), nullptr);
    EXPECT_FALSE(IsObjectIdRegistered(id));

    // Started just before the failing call, so the message found below can only come from that
    // call.
    ScopedLogCapture capture;
    EXPECT_EQ(root.CreateObject("CNoSuchClass", "x"), nullptr);
    EXPECT_NE(capture.Text().find("CNoSuchClass"), std::string::npos);
}

TEST_F(LorqTest, XmlFromStreams) {
    CLorq root;
    std::shared_ptr<IStreamReader> stream = MemoryStream("<movie source=\"a.ogv\"><override/></movie>");
    std::shared_ptr<IXMLNode> element = root.ParseXML(stream);
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->GetName(), "movie");
    EXPECT_STREQ(element->GetAttribute("source"), "a.ogv");
    EXPECT_EQ(element->GetChildCount(), 1u);

    // Reading starts where the stream stands.
    std::shared_ptr<IStreamReader> skipped = MemoryStream("xx<a/>");
    skipped->Seek(2);
    EXPECT_STREQ(root.ParseXML(skipped)->GetName(), "a");

    // Nothing to read: an empty element, never none.
    std::shared_ptr<IXMLNode> empty = root.ParseXML(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->GetName(), "");
    ASSERT_NE(root.CreateXMLNode(), nullptr);

    // The stream's name becomes the parser's source name, and the first event is the start of the
    // outer element.
    std::shared_ptr<CXMLSaxParser> parser = root.CreateSaxParser(MemoryStream("<a><b/></a>", "doc.xml"));
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->GetSourceName(), "doc.xml");
    SXMLSaxEvent event;
    ASSERT_TRUE(parser->NextEvent(event));
    EXPECT_STREQ(event.name, "a");
    // Unlike ParseXML, which gives an empty element when there is nothing to read, this returns
    // null for an empty stream as well as for a missing one. Callers have to check it.
    EXPECT_EQ(root.CreateSaxParser(MemoryStream("")), nullptr);
    EXPECT_EQ(root.CreateSaxParser(nullptr), nullptr);
}

// --- projects ---------------------------------------------------------------------

// A root over a mounted temporary install (root folder "Data", no packages).
class LorqFilesTest : public LorqTest {
protected:
    void SetUp() override {
        LorqTest::SetUp();
        EnsureRegistryComplete();
        // The path names a file that does not exist, so the values come from the defaults and the
        // overrides below and not from a file on the machine. The overrides follow
        // SetDefaultConfig so that a default cannot replace them.
        m_config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*m_config);
        m_config->SetString("FileSystem.RootPaths", m_folder / "Data");
        m_config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = m_config;
        // Created even when a test writes no file, so that there is always a root folder to mount.
        std::filesystem::create_directories(m_folder / "Data");
    }

    void File(const std::string& name, const std::string& bytes) {
        OrvexTest::WriteWholeFile(m_folder / ("Data/" + name), bytes);
    }

    void Mount() {
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        // An ASSERT inside a helper ends only the helper. After a failed mount the test itself
        // runs on, with a root that was never given this file system.
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }

    void UseDevice(const char* name) { m_root.SetDeviceProfile(m_root.GetPortingManager()->GetDeviceByName(name)); }

    // Every hierarchy the root makes is recorded and filled from the recipe.
    void UseFakeHierarchies() {
        m_root.SetProjectClassName("CLorqTestProject");
        // The recipe is read when a hierarchy is made, not when the factory is set, so a test can
        // change m_recipeRoot and m_recipeObjects between loads.
        m_root.SetHierarchyFactory([this](bool editor) {
            auto hierarchy = std::make_shared<FakeHierarchy>();
            hierarchy->editor = editor;
            hierarchy->root = m_recipeRoot;
            hierarchy->objects = m_recipeObjects;
            // This reference keeps the fake alive after LoadProject has let go of it, so a test
            // can still look at its loads, tag and unloaded flag.
            m_made.push_back(hierarchy);
            return hierarchy;
        });
    }

    TempFolder m_folder;
    std::shared_ptr<CConfig> m_config;
    // A fixture member is destroyed after TearDown has run. A test that publishes this root must
    // therefore unpublish it itself, or the check in TearDown fails.
    CLorq m_root;
    std::shared_ptr<IHierarchyObject> m_recipeRoot;
    std::vector<std::shared_ptr<IHierarchyObject>> m_recipeObjects;
    std::vector<std::shared_ptr<FakeHierarchy>> m_made;
};

TEST_F(LorqFilesTest, ProjectsLoadTheirBinaryTwinWhenThereIsOne) {
    File("game.lorqproject", "<HIERARCHY/>");
    File("game.lorqbinproj", "binary");
    File("other.lorqproject", "<HIERARCHY/>");
    Mount();
    UseFakeHierarchies();
    auto project = std::make_shared<CLorqTestProject>();
    m_recipeRoot = project;
    m_recipeObjects = {project};

    struct Case {
        const char* name;
        const char* loaded;
    };
    // The expected twins keep everything but the last seven characters: "game.lorqproject" becomes
    // "game.lorq" plus "binproj", and "GAME.LORQPROJECT" becomes "GAME.LORQ" plus a lower-case
    // "binproj". A name without a twin goes to the document loader unchanged, even if no such file
    // exists.
    const Case cases[] = {
        {"game.lorqproject", "binary game.lorqbinproj"},
        {"GAME.LORQPROJECT", "binary GAME.LORQbinproj"},     // the file system ignores A-Z case
        {"other.lorqproject", "document other.lorqproject"}, // no twin
        {"missing.lorqproject", "document missing.lorqproject"},
        // Names that cannot be a ".lorqproject" file have no twin: short ones
        // (they would have ended the start-up) and other kinds.
        {"p", "document p"},
        {"", "document "},
        {"game.lorqbinproj", "document game.lorqbinproj"},
        {"gamexlorqproject", "document gamexlorqproject"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case so that the single entry expected afterwards belongs to this load.
        m_made.clear();
        std::shared_ptr<IProject> loaded = m_root.LoadProject(c.name, 3, true);
        ASSERT_EQ(m_made.size(), 1u);
        const FakeHierarchy& hierarchy = *m_made[0];
        EXPECT_EQ(hierarchy.loads, std::vector<std::string>{c.loaded});
        EXPECT_TRUE(hierarchy.editor);
        EXPECT_EQ(hierarchy.tag, 3);
        EXPECT_EQ(hierarchy.self.lock(), m_made[0]); // handed its own pointer
        // The project has two base classes, so its IProject part may lie at another address than
        // the object itself. The cast makes the two pointers comparable.
        EXPECT_EQ(loaded.get(), static_cast<IProject*>(project.get()));
        EXPECT_FALSE(hierarchy.unloaded);
    }
    // The second argument of LoadProject ends up both as the hierarchy's tag and as the project's
    // load flag. One shared project serves all eight cases, so it has collected eight threes.
    EXPECT_EQ(project->loadFlags, std::vector<int>(std::size(cases), 3));
}

TEST_F(LorqFilesTest, OnlyAHierarchyWithOneProjectAtItsRootGivesAProject) {
    Mount();
    UseFakeHierarchies();
    auto project = std::make_shared<CLorqTestProject>();
    auto another = std::make_shared<CLorqTestProject>();
    auto plain = std::make_shared<CLorqTestObject>();

    struct Case {
        const char* what;
        std::shared_ptr<IHierarchyObject> root;
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        bool loads;
    };
    // Each refusal breaks one condition. In the third case there is exactly one project, but it is
    // not the root; in the fourth the root is a project, but a second one exists beside it.
    const Case cases[] = {
        {"one project at the root", project, {project, plain}, true},
        {"no root", nullptr, {}, false},
        {"root of another class", plain, {plain, project}, false},
        {"two projects", project, {project, another}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_recipeRoot = c.root;
        m_recipeObjects = c.objects;
        m_made.clear();
        std::shared_ptr<IProject> loaded = m_root.LoadProject("game.lorqproject", 0, false);
        EXPECT_EQ(loaded != nullptr, c.loads);
        ASSERT_EQ(m_made.size(), 1u);
        // Checked in both directions: an accepted hierarchy must not be unloaded, because the
        // project handed out belongs to it.
        EXPECT_EQ(m_made[0]->unloaded, !c.loads); // a refused hierarchy is let go
    }

    // Without the project class nothing is a project.
    m_recipeRoot = project;
    // The recipe is put back to the one that loads, so the null result can come only from the
    // unknown class name.
    m_recipeObjects = {project};
    m_root.SetProjectClassName("CNoSuchProjectClass");
    EXPECT_EQ(m_root.LoadProject("game.lorqproject", 0, false), nullptr);
}

// --- files through the root --------------------------------------------------------

TEST_F(LorqFilesTest, MoviesFollowTheirDescriptorForTheCurrentDevice) {
    // The movie "intro.ogv" is looked up through a descriptor with the same base name. The device
    // is spelled in capitals here and in small letters below, so the match has to ignore case.
    File("intro.orvexmovie",
         "<movie source=\"intro_hd.ogv\"><override device=\"IPAD\" source=\"intro_sd.ogv\"/></movie>");
    Mount();

    std::string chosen;
    UseDevice("ipad");
    EXPECT_TRUE(m_root.ResolveMovieSource("intro.ogv", chosen));
    EXPECT_EQ(chosen, "intro_sd.ogv");
    // No override names this device, so the source on the movie element itself applies.
    UseDevice("windows");
    EXPECT_TRUE(m_root.ResolveMovieSource("intro.ogv", chosen));
    EXPECT_EQ(chosen, "intro_hd.ogv");

    chosen = "kept";
    EXPECT_FALSE(m_root.ResolveMovieSource("outro.ogv", chosen)); // no descriptor
    EXPECT_EQ(chosen, "kept");

    std::vector<std::string> files;
    // The device is still "windows", so the descriptor contributes "intro_hd.ogv" and not the
    // iPad's file.
    EXPECT_TRUE(m_root.ListResourceFiles("Intro.orvexmovie", files));
    // A movie file is listed under its own name in lower case. No such file was written, so the
    // listing does not depend on its being there.
    EXPECT_TRUE(m_root.ListResourceFiles("Video/Intro.OGV", files));
    EXPECT_FALSE(m_root.ListResourceFiles("music.wav", files));
    EXPECT_FALSE(m_root.ListResourceFiles("outro.orvexmovie", files));
    EXPECT_EQ(files, (std::vector<std::string>{"intro_hd.ogv", "video/intro.ogv"}));
}

TEST_F(LorqFilesTest, AnimatedImagesListTheirFrameImages) {
    File("walk.lorqimage", "<animatedimage fps=\"12\"><frame source=\"walk1.png\"/><frame source=\"walk2.png\"/>"
                           "<frame source=\"walk1.png\"/></animatedimage>");
    Mount();
    ASSERT_NE(m_root.CreateImageParser(), nullptr);

    // The entry already present shows that names are appended to the caller's list.
    std::vector<std::string> files = {"before"};
    EXPECT_TRUE(m_root.ListResourceFiles("WALK.lorqimage", files));
    // The first and third frames share "walk1.png", which is listed once, at its first place.
    EXPECT_EQ(files, (std::vector<std::string>{"before", "walk1.png", "walk2.png"}));
    EXPECT_FALSE(m_root.ListResourceFiles("run.lorqimage", files));
    EXPECT_FALSE(m_root.ListResourceFiles("fire.orvexeffect", files)); // no effect cache
    // The two failed calls added nothing: the count is still the earlier entry plus the two
    // images.
    EXPECT_EQ(files.size(), 3u);
}

TEST_F(LorqFilesTest, DictionariesOfTheDeviceAreReadThroughTheFileSystem) {
    using LocaleTestSupport::Sheet;
    File("text.xml", Sheet({{"GREETING", "Hello $(json:who)"}, {"TITLE", "The Orvex"}}));
    Mount();
    UseDevice("windows"); // its dictionaries: "text.xml"
    auto json = std::make_shared<CJSONManager>([] { return std::string("en"); });
    ASSERT_TRUE(json->LoadText(R"({"who": "world"})"));
    m_root.Services().jsonManager = json;
    // Follows Mount and UseDevice because the dictionaries are read while the locale system is
    // being made: the device names them and the file system supplies them.
    m_root.Services().localeSystem = m_root.MakeLocaleSystem();
    ASSERT_NE(m_root.GetLocaleSystem(), nullptr);

    std::string text;
    EXPECT_TRUE(m_root.ResolveDisplayText("GREETING", text));
    EXPECT_EQ(text, "Hello world");
    // The "json:" prefix asks for a variable directly, without a dictionary entry. When the
    // variable is missing, the output is the whole key, prefix included.
    EXPECT_TRUE(m_root.ResolveDisplayText("json:who", text));
    EXPECT_EQ(text, "world");
    EXPECT_FALSE(m_root.ResolveDisplayText("MISSING", text));
    EXPECT_EQ(text, "MISSING");
    EXPECT_FALSE(m_root.ResolveDisplayText("json:nobody", text));
    EXPECT_EQ(text, "json:nobody");

    // The published root answers the free form.
    SetEngineRoot(&m_root);
    const char raw[] = "TITLE and more";
    // The length marks the end of the key: five characters of "TITLE and more" give "TITLE", so
    // the key need not end in a zero byte.
    EXPECT_TRUE(ResolveDisplayText(raw, 5, text));
    EXPECT_EQ(text, "The Orvex");
    // Needed before the test ends, since m_root is still alive when TearDown checks for a
    // published root. It also sets up the last case, in which the free function has no root to ask
    // and returns the key.
    SetEngineRoot(nullptr);
    EXPECT_FALSE(ResolveDisplayText(std::string("TITLE"), text));
    EXPECT_EQ(text, "TITLE");
}

TEST_F(LorqFilesTest, FontsAndCurvesAreReadThroughTheFileSystem) {
    File("lorq.lorqfont", "<fontscript><font name=\"Title\" source=\"serif.ttf\" size=\"24\" gensize=\"32\"/>"
                          "</fontscript>");
    File("fonts.lorqfont", "<fontscript><font name=\"Body\" source=\"sans.ttf\"/></fontscript>");
    {
        // A pack of one curve.
        CMemoryStreamWriter pack;
        // The pack starts with the number of curves, followed by the curves themselves.
        pack.WriteInt(1);
        CCatmulRomSpline curve("fade", "engine.curves");
        curve.AddPoint({0.0f, 0.0f});
        curve.AddPoint({1.0f, 1.0f});
        ASSERT_TRUE(curve.Write(pack));
        File("engine.curves", std::string(pack.GetData().begin(), pack.GetData().end()));
    }
    Mount();

    m_root.LoadFonts();
    // Fonts from both script files end up in one list, with their names in lower case and in
    // alphabetical order although "Title" was written first.
    EXPECT_EQ(m_root.GetFontNames(), (std::vector<std::string>{"body", "title"}));
    SFontDescriptor title;
    ASSERT_TRUE(m_root.GetFont("TITLE", title));
    EXPECT_EQ(title.source, "serif.ttf");
    // Built from the source file in capitals with the dot turned into an underscore, then the
    // gensize of 32 and not the size of 24.
    EXPECT_EQ(m_root.GetFontCacheName(title), "SERIF_TTF_32");
    std::set<uint32_t> glyphs;
    EXPECT_FALSE(m_root.GetGlyphSet("nothing.ttf", 1, glyphs));
    EXPECT_TRUE(m_root.AddFont("extra", title));
    // A name that is taken is refused. The removal below finds the font under different capitals,
    // so font names ignore case there too.
    EXPECT_FALSE(m_root.AddFont("extra", title));
    EXPECT_TRUE(m_root.RemoveFont("Extra"));

    std::shared_ptr<ICurveManager> curves = m_root.MakeCurveManager();
    curves->Load();
    // Pack names are read from the concrete class, as the test holds the manager through its
    // interface.
    auto* manager = dynamic_cast<CCurveManager*>(curves.get());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetPackNames(), std::vector<std::string>{"engine.curves"});
    EXPECT_NE(curves->FindCurve("FADE"), nullptr);
}

TEST_F(LorqFilesTest, ServicesThatOutliveTheRootFindItAbsent) {
    File("text.xml", LocaleTestSupport::Sheet({{"A", "a"}}));
    // Held by a pointer so that the root can be destroyed in the middle of the test while the file
    // system, locale system and porting manager live on.
    auto root = std::make_unique<CLorq>();
    root->Services().config = m_config;
    std::shared_ptr<IFileSystem> files = root->MakeFileSystem();
    ASSERT_TRUE(files->Mount(false, false));
    root->Services().fileSystem = files;
    root->SetDeviceProfile(root->GetPortingManager()->GetDeviceByName("windows"));
    std::shared_ptr<ILocaleSystem> locale = root->MakeLocaleSystem();
    auto* system = dynamic_cast<CLocaleSystem*>(locale.get());
    ASSERT_NE(system, nullptr);
    // One text is present straight after MakeLocaleSystem, with no separate load call.
    EXPECT_EQ(system->GetTextCount(), 1u);
    EXPECT_TRUE(system->GetServices()->FileExists("text.xml"));
    std::shared_ptr<IPortingManager> porting = root->GetPortingManager();
    EXPECT_EQ(porting->GetDictionaries(), "text.xml");

    root.reset();
    // The file is still on disk. The answer turns to false because the locale services reach the
    // file system through the root, and that is gone.
    EXPECT_FALSE(system->GetServices()->FileExists("text.xml"));
    EXPECT_EQ(system->GetServices()->GetDictionaries(), "");
    EXPECT_EQ(porting->GetDictionaries(), ""); // no device any more
    EXPECT_TRUE(files->Mount(false, false));   // no configuration to read any more
}

TEST_F(LorqFilesTest, TheAtlasSwitch) {
    EXPECT_TRUE(m_root.IsAtlasEnabled()); // a start-up default
    // The next call sees the new value, so the switch is read from the configuration each time and
    // not remembered.
    m_config->SetInt("UseAtlas", 0);
    EXPECT_FALSE(m_root.IsAtlasEnabled());

    // Without the key the switch is off, and written so.
    auto bare = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
    m_root.Services().config = bare;
    EXPECT_FALSE(m_root.IsAtlasEnabled());
    std::string value;
    ASSERT_TRUE(bare->GetString("UseAtlas", value));
    EXPECT_EQ(value, "0");
}

TEST_F(LorqFilesTest, CurrentLanguageIsTheFileSystems) {
    // The folder of the language has to exist, and the setting has to be made, before the file
    // system is mounted.
    std::filesystem::create_directories(m_folder / "Data_fr");
    m_config->SetString("CURRENT_LANGUAGE", "fr");
    Mount();
    // Compared with the file system's own answer and not with "fr": the test fixes where the root
    // gets the language from, not which one is chosen.
    EXPECT_EQ(m_root.GetCurrentLanguage(), m_root.GetFileSystem()->GetLanguage());
}

TEST_F(LorqTest, TheFileSystemSeesTheRootsConfigurationDeviceAndAtlas) {
    auto config = std::make_shared<CConfig>("no-such-config.lorq");
    auto atlas = std::make_shared<CLorqAtlasManager>(nullptr, nullptr);
    atlas->SetEntry("button.png", MakeAtlasEntry("atlas0.png", 512, 512, 0, 64, 0, 32, false));
    SLorqServices services;
    services.config = config;
    CLorq root(services);
    // The services hold this link instead of the root itself. Clearing its pointer cuts every
    // holder off at once.
    auto link = std::make_shared<SLorqLink>();
    link->root = &root;
    CLorqFileSystemServices files(link);

    EXPECT_EQ(files.GetConfig(), config);
    EXPECT_EQ(files.GetDeviceProfile(), nullptr);
    EXPECT_FALSE(files.IsAtlasImage("button.png")); // no atlas manager
    root.Services().atlasManager = atlas;
    root.SetDeviceProfile(root.GetPortingManager()->GetDeviceByName("windows"));
    EXPECT_EQ(files.GetDeviceProfile(), root.GetDeviceProfile());
    // Atlas names are matched without regard to case: the entry was stored as "button.png".
    EXPECT_TRUE(files.IsAtlasImage("BUTTON.png"));
    EXPECT_FALSE(files.IsAtlasImage("other.png"));
    EXPECT_FALSE(files.IsResourceUsed("button.png"));

    // The error text is shared by the whole process, so the old value is saved and put back for
    // the tests that follow.
    const std::string before = GetStartupErrorText();
    files.SetStartupError("no_packs");
    EXPECT_EQ(GetStartupErrorText(), "no_packs");
    SetStartupErrorText(before);

    link->root = nullptr; // as when the root goes
    // The configuration and the atlas manager still exist. With the link empty the services can no
    // longer reach them and answer as if there were none.
    EXPECT_EQ(files.GetConfig(), nullptr);
    EXPECT_FALSE(files.IsAtlasImage("button.png"));
}

// --- patterns ---------------------------------------------------------------------

TEST_F(LorqTest, PatternServicesThroughTheRoot) {
    CLorq root;
    // Only the part that matches is replaced, so "button" stays. The next line shows that patterns
    // respect case and that a text without a match comes back unchanged.
    EXPECT_EQ(root.ReplacePattern("[.]PNG", "button.PNG", "_hitmap.bmp"), "button_hitmap.bmp");
    EXPECT_EQ(root.ReplacePattern("[.]PNG", "button.png", "_hitmap.bmp"), "button.png");
    EXPECT_EQ(root.FindAllMatches("[.A-Za-z0-9_-]+\\b", "cd objects"), (std::vector<std::string>{"cd", "objects"}));
    // The pattern must cover the whole text: "[.]png" leaves the "a" over and fails, while
    // "a[.]png" accounts for all of it.
    EXPECT_FALSE(root.MatchesPattern("[.]png", "a.png"));
    EXPECT_TRUE(root.MatchesPattern("a[.]png", "a.png"));
}

// --- graphics ---------------------------------------------------------------------

TEST_F(LorqTest, ImageSizesComeFromTheLoadedTextureOrAnImageObject) {
    auto renderer = std::make_shared<FakeRenderer>();
    renderer->textures["loaded.png"] = std::make_shared<FakeTexture>(64, 32);
    // A width of zero makes this texture unusable as a source of size, so the query moves on to
    // the image object, which has its own entry below.
    renderer->textures["empty.png"] = std::make_shared<FakeTexture>(0, 32);
    renderer->imageSizes["empty.png"] = {10.4f, 20.5f};
    renderer->imageSizes["file.png"] = {99.5f, 0.2f};
    SLorqServices services;
    services.gfxRenderer = renderer;
    CLorq root(services);

    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
    };
    // Image sizes are rounded to the nearest whole number, with halves going up: 10.4 gives 10,
    // 20.5 gives 21, 99.5 gives 100 and 0.2 gives 0.
    const Case cases[] = {
        {"loaded.png", 64, 32},
        {"empty.png", 10, 21}, // a texture without a size does not count
        {"file.png", 100, 0},
        {"unknown.png", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t width = -1, height = -1;
        EXPECT_TRUE(root.GetImageSize(c.name, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    renderer->makesImages = false;
    int32_t width = -1, height = -1;
    // Without a texture or an image object there is nothing to measure and the query fails. The
    // next line still succeeds because a loaded texture needs no image.
    EXPECT_FALSE(root.GetImageSize("file.png", width, height));
    EXPECT_TRUE(root.GetImageSize("loaded.png", width, height));

    root.FlushRendererCaches();
    EXPECT_EQ(renderer->flushes, std::vector<bool>{true});
}

TEST_F(LorqTest, RenderWindowsAreKeptOnlyWhenTheyBind) {
    auto renderer = std::make_shared<FakeRenderer>();
    SLorqServices services;
    services.gfxRenderer = renderer;
    CLorq root(services);

    std::shared_ptr<CRenderWindow> window = root.CreateRenderWindow(42);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetWindow(), nullptr);
    // The cast holds because FakeRenderer makes no other kind of window. It shows that the number
    // passed to CreateRenderWindow reached SetWindow.
    EXPECT_EQ(static_cast<FakeRenderWindow&>(*window->GetWindow()).window, 42);
    EXPECT_EQ(root.GetRenderWindowCount(), 1u);

    renderer->acceptWindows = false;
    EXPECT_EQ(root.CreateRenderWindow(7), nullptr);
    // The refused window is not added, and the one bound earlier stays.
    EXPECT_EQ(root.GetRenderWindowCount(), 1u);
}

// --- listeners, editor mode, named objects ----------------------------------------

TEST_F(LorqTest, ListenersAreAllNotifiedThenAskedUntilOneHandles) {
    CLorq root;
    EXPECT_FALSE(root.DispatchToListeners(1));

    std::vector<std::string> log;
    auto first = std::make_shared<FakeListener>(log, "first", true);
    auto second = std::make_shared<FakeListener>(log, "second", true);
    root.AddListener(first);
    root.AddListener(second);
    EXPECT_TRUE(root.DispatchToListeners(5));
    // Dispatch makes two passes: everyone is notified in the order added, then listeners are asked
    // one by one until one returns true. The second would have handled it too but is never asked.
    EXPECT_EQ(log, (std::vector<std::string>{"first notify 5", "second notify 5", "first handle 5"}));

    // A listener added twice is there twice; removing it removes both.
    log.clear();
    auto idle = std::make_shared<FakeListener>(log, "idle", false);
    root.RemoveListener(first);
    root.RemoveListener(second);
    root.AddListener(idle);
    root.AddListener(idle);
    EXPECT_EQ(root.GetListenerCount(), 2u);
    EXPECT_FALSE(root.DispatchToListeners(9));
    // Neither copy handles the value, so the second pass runs to the end of the list and the
    // result is false.
    EXPECT_EQ(log, (std::vector<std::string>{"idle notify 9", "idle notify 9", "idle handle 9", "idle handle 9"}));
    root.RemoveListener(idle);
    EXPECT_EQ(root.GetListenerCount(), 0u);
}

TEST_F(LorqTest, ListenersMayChangeTheListWhileBeingTold) {
    class SelfRemoving final : public ILorqListener {
    public:
        explicit SelfRemoving(CLorq& root) : m_root(root) {}
        void Notify(uint32_t) override {
            ++notified;
            // Changes the list while the root is walking through it. The test's own pointer keeps
            // this object alive after the removal, so the following line may still use m_root.
            m_root.RemoveListener(self.lock());
            m_root.AddListener(std::make_shared<SelfRemoving>(m_root));
        }
        bool Handle(uint32_t) override { return false; }
        // Lets the listener name itself to RemoveListener without owning itself. It can be set
        // only once the shared pointer exists, and must be set before the dispatch.
        std::weak_ptr<SelfRemoving> self;
        int notified = 0;

    private:
        CLorq& m_root;
    };
    CLorq root;
    auto listener = std::make_shared<SelfRemoving>(root);
    listener->self = listener;
    root.AddListener(listener);
    EXPECT_FALSE(root.DispatchToListeners(1));
    // A count of one, together with one listener left, shows that the dispatch neither told the
    // removed listener again nor went on to the one added meanwhile, which would have replaced
    // itself in turn.
    EXPECT_EQ(listener->notified, 1);
    EXPECT_EQ(root.GetListenerCount(), 1u); // the newcomer, not yet told
}

TEST_F(LorqTest, EditorListenersSwitchTheRootIntoEditorMode) {
    CLorq root;
    auto listener = std::make_shared<FakeEditorListener>();
    root.AddEditorModeListener(listener);
    EXPECT_TRUE(root.IsEditorMode());
    EXPECT_EQ(root.GetEditorModeListener().GetListenerCount(), 1u);

    // Setting the state flag also mutes the editor dispatcher, and clearing it lifts the mute.
    // OnMessage gets through regardless, so an error can be shown in between.
    root.SetStateFlag(true);
    EXPECT_TRUE(root.GetStateFlag());
    EXPECT_TRUE(root.GetEditorModeListener().IsMuted());
    root.GetEditorModeListener().OnMessage(1, "Missing class", "shown while muted");
    root.SetStateFlag(false);
    EXPECT_FALSE(root.GetEditorModeListener().IsMuted());
    EXPECT_EQ(listener->messages, std::vector<std::string>{"shown while muted"});

    // Removing the listener keeps the editor mode.
    root.RemoveEditorModeListener(listener);
    EXPECT_EQ(root.GetEditorModeListener().GetListenerCount(), 0u);
    EXPECT_TRUE(root.IsEditorMode());
}

TEST_F(LorqTest, NamedObjects) {
    // Static because the registry keeps bare addresses and this test leaves its name registered.
    // The entry must still point to something valid after the test has returned.
    static int lamp = 1;
    static int other = 2;
    CLorq root;
    root.RegisterNamedObject("LorqTest.Lamp", &lamp);
    // Registering goes through a root, but finding is a static call that needs none.
    EXPECT_EQ(CLorq::FindNamedObject("LorqTest.Lamp"), &lamp);
    root.RegisterNamedObject("LorqTest.Lamp", &other); // replaces
    EXPECT_EQ(CLorq::FindNamedObject("LorqTest.Lamp"), &other);
    root.RegisterNamedObject("LorqTest.Lamp", nullptr); // ignored
    root.RegisterNamedObject("", &lamp);                // ignored
    EXPECT_EQ(CLorq::FindNamedObject("LorqTest.Lamp"), &other);
    EXPECT_EQ(CLorq::FindNamedObject(""), nullptr);
    EXPECT_EQ(CLorq::FindNamedObject("lorqtest.lamp"), nullptr); // names compare exactly
}

// --- the published root -----------------------------------------------------------

TEST_F(LorqTest, OneRootIsPublishedAndADestroyedRootUnpublishesItself) {
    auto first = std::make_unique<CLorq>();
    CLorq second;
    // Returns the root published before, here none, so a caller can tell what it has displaced.
    EXPECT_EQ(SetEngineRoot(first.get()), nullptr);
    EXPECT_EQ(GetEngineRoot(), first.get());
    EXPECT_EQ(GetAudioSystem(), nullptr);

    // Destroying a root that is not the published one leaves the published.
    { CLorq bystander; }
    EXPECT_EQ(GetEngineRoot(), first.get());

    first.reset();
    EXPECT_EQ(GetEngineRoot(), nullptr);

    // Null again, although nobody unpublished the first root by hand: its destructor did so.
    EXPECT_EQ(SetEngineRoot(&second), nullptr);
    // Hands back the second root and leaves none published, as TearDown requires.
    EXPECT_EQ(SetEngineRoot(nullptr), &second);
}

} // namespace LorqTest_
} // namespace Orvex
