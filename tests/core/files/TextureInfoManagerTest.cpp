// Texture information: gathering, classification, messages and reports.
#include "core/files/MemoryStreams.h"
#include "core/files/TextureInfoManager.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/RttiSystem.h"
#include "ResourceReportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {

// An object with file-name properties, for ScanObjectFileReferences.
class TTexturedThing : public CRttiClass {
    ORVEX_CLASS(TTexturedThing, CRttiClass)
public:
    std::string m_image = "Menu.PNG";
    std::string m_hitmap = "menu_hit.png";
    std::string m_empty;
    // Looks like a texture name, but its field is registered without the file-name flag, so the
    // scan has to pass over it.
    std::string m_title = "not_a_file.png";
    // The empty entry in the middle has to be skipped without ending the walk over the list.
    std::vector<std::string> m_frames{"f1.png", "", "f2.png"};
};
ORVEX_REGISTER_CLASS(TTexturedThing, 0) {
    b.Field("Image", &TTexturedThing::m_image).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Hitmap file", &TTexturedThing::m_hitmap).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Empty", &TTexturedThing::m_empty).Flags(FIELDFLAG_FILE_NAME);
    b.Field("Title", &TTexturedThing::m_title);
    b.Field("Frames", &TTexturedThing::m_frames).Flags(FIELDFLAG_FILE_NAME);
}

namespace TextureInfoManagerTest_ {

using ResourceReportTest::FakeFileAccess;

// One scripted reference, which the fake project passes on to the sink when the matching hierarchy
// is scanned.
struct Reference {
    STextureReferrer object;
    std::string value;
    bool hitMap = false;
};

class FakeProject final : public ITextureProjectSource {
public:
    std::vector<std::vector<SProjectEntryInfo>> CollectEntryLists() override { return lists; }
    void ScanHierarchyFile(const std::string& fileName, const std::string& context,
                           ITextureReferenceSink& sink) override {
        // Logged before the lookup, so a scan is recorded even for a file that has no references
        // set up.
        scanned.push_back(fileName + "@" + context);
        // Indexing the map adds an empty list for an unknown file, so such a file reports nothing
        // rather than failing.
        for (const Reference& reference : hierarchies[fileName])
            sink.RecordResourceReference(context, reference.object, reference.value, reference.hitMap, false);
    }
    void ScanProjectHierarchy(const std::string& context, ITextureReferenceSink& sink) override {
        // The project scan is not logged in scanned, which is why the expected scan list has no
        // line for it.
        for (const Reference& reference : project)
            sink.RecordResourceReference(context, reference.object, reference.value, reference.hitMap, false);
    }
    // Both lookups share one map: effects such as glow.orvexeffect and images such as
    // anim.lorqimage are set up in the same place by file name.
    std::vector<std::string> CollectResourceFiles(const std::string& name) override { return resources[name]; }
    std::vector<std::string> CollectLipSyncTextures(const std::string& name) override { return resources[name]; }

    std::vector<std::vector<SProjectEntryInfo>> lists;
    std::map<std::string, std::vector<Reference>> hierarchies;
    std::vector<Reference> project;
    std::map<std::string, std::vector<std::string>> resources;
    std::vector<std::string> scanned;
};

class Listener final : public ITextureInformationListener {
public:
    // Progress, events and status texts go to separate lists, so order can be checked within one
    // list but not across them.
    void OnProgress(float percent) override { progress.push_back(percent); }
    void OnFinished() override { events.push_back("finished"); }
    void OnStarted() override { events.push_back("started"); }
    void OnStatusText(const std::string& text) override { status.push_back(text); }
    std::vector<float> progress;
    std::vector<std::string> events;
    std::vector<std::string> status;
};

// The key serves as the name too. Parent, children and the resource group flag keep their
// defaults, so a test sets them afterwards where they matter.
SProjectEntryInfo Entry(const std::string& key, const std::string& cls, const std::string& path,
                        const std::string& file) {
    SProjectEntryInfo entry;
    entry.key = key;
    entry.className = cls;
    entry.name = key;
    entry.fullPath = path;
    entry.fileName = file;
    return entry;
}

Reference Ref(const std::string& path, const std::string& value, bool item = false, bool hitMap = false) {
    Reference reference;
    reference.object.fullPath = path;
    reference.object.isItem = item;
    reference.value = value;
    reference.hitMap = hitMap;
    return reference;
}

// Keys come in the map's own order, so the expected lists in the tests have to be written in that
// order and in lower case.
std::vector<std::string> Keys(const TextureMap& map) {
    std::vector<std::string> keys;
    for (const auto& [key, descriptor] : map)
        keys.push_back(key);
    return keys;
}

class TextureInfoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = std::make_shared<FakeFileAccess>();
        // Ten bytes, which is the file size the gathering test expects in the descriptor.
        files->Add("menu.png", "0123456789");
        files->Add("unused.jpg", "x");
        // Gathering counts this file as unused, yet the unused section of the report does not show
        // it.
        files->Add("atlas_page.png", "x", "Game/atlas/atlas_page.png");
        // Matches the reference to intro.ogv below: the project names the source movie, while the
        // file at hand has this extension.
        files->Add("intro.orvexmovie", "x");
        files->Add("fx_glow.png", "x");
        // Not a texture, so it must not turn up as used, missing or unused.
        files->Add("level.lorqmap", "x");
        manager.SetFileAccess(files);

        project = std::make_shared<FakeProject>();
        SProjectEntryInfo location = Entry("loc1", "CProject_Location", "Project.Loc1", "loc1.lorqmap");
        SProjectEntryInfo zoom = Entry("zoom1", "CProject_Zoom", "Project.Loc1.Zoom1", "zoom1.lorqmap");
        zoom.hasParent = true;
        zoom.parentFullPath = "Project.Loc1";
        // The list stores a copy, so the parent fields of the zoom have to be set before this
        // line.
        location.children.push_back(zoom);
        // The location appears in two lists and one list is empty, to show that repeated entries
        // are scanned once and that a gap does not stop the gathering.
        project->lists = {{location},
                          {Entry("hud", "CProject_HUD", "Project.Hud", "hud.lorqmap")},
                          {},
                          {location},
                          {Entry("intro", "CProject_CutScene", "Project.Intro", "intro.lorqmap")}};
        // One reference for each way to be handled: a name in mixed case, an item, an effect that
        // stands for other textures, a movie under another extension, two names with a folder or
        // drive, and a type that is not accepted.
        project->hierarchies["loc1.lorqmap"] = {Ref("Loc1.Bg", "Menu.PNG"),         Ref("Loc1.Key", "key.png", true),
                                                Ref("Loc1.Fx", "Glow.orvexeffect"), Ref("Loc1.Video", "intro.ogv"),
                                                Ref("Loc1.Bad", "../evil.png"),     Ref("Loc1.Bad", "c:evil.png"),
                                                Ref("Loc1.Old", "old.tga")};
        project->hierarchies["hud.lorqmap"] = {Ref("Hud.Btn", "menu.png", false, true)};
        project->hierarchies["zoom1.lorqmap"] = {Ref("Zoom1.Img", "zoomimg.png")};
        // The same object names the same image twice, but Intro.Frame may appear only once among
        // the references of each texture.
        project->hierarchies["intro.lorqmap"] = {Ref("Intro.Frame", "anim.lorqimage"),
                                                 Ref("Intro.Frame", "anim.lorqimage")};
        project->project = {Ref("Project", "menu.png")};
        // fx_glow.png is listed twice and has a file. fx_n.dds has none, and the test expects it
        // to get no descriptor and no missing message.
        project->resources["glow.orvexeffect"] = {"fx_glow.png", "fx_glow.png", "fx_n.dds"};
        project->resources["anim.lorqimage"] = {"f2.png", "f1.png"};
    }

    std::shared_ptr<FakeFileAccess> files;
    std::shared_ptr<FakeProject> project;
    CTextureInformationManager manager;
};

TEST_F(TextureInfoManagerTest, GathersUsedMissingAndUnused) {
    Listener listener;
    manager.AddListener(&listener);
    manager.AddListener(&listener);
    // The false result goes with the four missing textures; the run without entries below has none
    // and returns true.
    EXPECT_FALSE(manager.GatherTextureInformation(project));

    // Two of the used names appear in no hierarchy: fx_glow.png comes from the effect, and
    // intro.orvexmovie replaces the referenced intro.ogv.
    EXPECT_EQ(Keys(manager.GetUsed()), (std::vector<std::string>{"fx_glow.png", "intro.orvexmovie", "menu.png"}));
    EXPECT_EQ(Keys(manager.GetMissing()), (std::vector<std::string>{"f1.png", "f2.png", "key.png", "zoomimg.png"}));
    EXPECT_EQ(Keys(manager.GetUnused()), (std::vector<std::string>{"atlas_page.png", "unused.jpg"}));
    EXPECT_EQ(manager.GetMessages(),
              (std::vector<std::string>{"Missing texture: \"f1.png\"!", "Missing texture: \"f2.png\"!",
                                        "Missing texture: \"key.png\"!", "Missing texture: \"zoomimg.png\"!"}));

    // The location is scanned once although it is listed twice.
    EXPECT_EQ(project->scanned, (std::vector<std::string>{"loc1.lorqmap@Project.Loc1", "zoom1.lorqmap@Project.Loc1",
                                                          "hud.lorqmap@hud", "intro.lorqmap@cutscene.Project.Intro"}));

    // The lookup ignores case, and the descriptor keeps the lower-case name although the first
    // reference was written Menu.PNG.
    auto menu = manager.FindTextureDescriptor("MENU.png");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "menu.png");
    // Contexts and references are kept in the order in which the scans met them, with the
    // project's own hierarchy last.
    EXPECT_EQ(menu->contexts, (std::vector<std::string>{"Project.Loc1", "hud", "project"}));
    EXPECT_EQ(menu->references, (std::vector<std::string>{"Loc1.Bg", "Hud.Btn", "Project"}));
    // One hit-map reference is enough: Hud.Btn sets the flag, and the later plain reference from
    // the project does not clear it.
    EXPECT_TRUE(menu->hitMap);
    EXPECT_EQ(menu->fileSize, 10);
    EXPECT_EQ(menu->rootFolder, "Game");
    // The location was scanned as Project.Loc1, but a reference from an item is filed under items
    // instead.
    EXPECT_EQ(manager.FindTextureDescriptor("key.png")->contexts, (std::vector<std::string>{"items"}));
    EXPECT_EQ(manager.FindTextureDescriptor("fx_glow.png")->contexts, (std::vector<std::string>{"fx_glow"}));
    EXPECT_EQ(manager.FindTextureDescriptor("f1.png")->references, (std::vector<std::string>{"Intro.Frame"}));
    EXPECT_EQ(manager.FindTextureDescriptor("fx_n.dds"), nullptr);
    // The refused names ../evil.png and c:evil.png are dropped whole, not cut down to the bare
    // file name.
    EXPECT_EQ(manager.FindTextureDescriptor("evil.png"), nullptr);

    EXPECT_EQ(manager.GetTextureState("Menu.PNG"), TEXTURE_USED);
    EXPECT_EQ(manager.GetTextureState("unused.jpg"), TEXTURE_UNUSED);
    EXPECT_EQ(manager.GetTextureState("key.png"), TEXTURE_MISSING);
    // A name that nobody has mentioned gives the same state as a referenced texture without a
    // file, so this state alone does not prove that a descriptor exists.
    EXPECT_EQ(manager.GetTextureState("nowhere.png"), TEXTURE_MISSING);

    EXPECT_EQ(listener.status.front(), "Gathering data from filesystem...");
    // The listener was added twice but hears each notice once.
    EXPECT_EQ(std::count(listener.status.begin(), listener.status.end(), "Gathering data from filesystem..."), 1);
    EXPECT_NE(std::find(listener.status.begin(), listener.status.end(), "Gathering data from hierarchies... [0/4]"),
              listener.status.end());
    EXPECT_EQ(listener.status.back(), "Finalizing texture informations...");
    ASSERT_FALSE(listener.progress.empty());
    // Without the
    // synchronisation step the gathering ends just below 95 percent (the
    // last whole-percent step is throttled).
    EXPECT_NEAR(listener.progress.back(), 95.0f, 1.0f);
    EXPECT_EQ(files->refreshes, 1);

    std::vector<std::shared_ptr<TextureDescriptor>> used;
    manager.GetUsedTextures(used);
    ASSERT_EQ(used.size(), 3u);
    EXPECT_EQ(used[0]->name, "fx_glow.png");
}

TEST_F(TextureInfoManagerTest, ProjectWithoutEntriesLeavesEverythingUnused) {
    auto empty = std::make_shared<FakeProject>();
    EXPECT_TRUE(manager.GatherTextureInformation(empty));
    EXPECT_TRUE(manager.GetMessages().empty());
    EXPECT_TRUE(manager.GetUsed().empty());
    // With no references every listed texture is unused, including the effect's image and the
    // movie; level.lorqmap still stays out.
    EXPECT_EQ(Keys(manager.GetUnused()), (std::vector<std::string>{"atlas_page.png", "fx_glow.png", "intro.orvexmovie",
                                                                   "menu.png", "unused.jpg"}));
    // A null project is refused with false, the same result as a run that finds missing textures.
    EXPECT_FALSE(manager.GatherTextureInformation(nullptr));
}

TEST_F(TextureInfoManagerTest, MovieFallsBackToTheReferencedFile) {
    // Without the converted movie there is nothing to put in place of intro.ogv, so no descriptor
    // may appear under the other extension.
    files->files.erase("intro.orvexmovie");
    manager.GatherTextureInformation(project);
    EXPECT_EQ(manager.GetTextureState("intro.ogv"), TEXTURE_MISSING);
    EXPECT_EQ(manager.FindTextureDescriptor("intro.orvexmovie"), nullptr);
}

TEST_F(TextureInfoManagerTest, TextureNamePatterns) {
    // A name needs at least one character before the extension, only the last extension counts,
    // and separators, drive colons and characters such as | and ? are refused. So a.b.jpeg passes,
    // while menu.png.txt and .png do not.
    struct Case {
        const char* key;
        bool accepted;
    } cases[] = {{"menu.png", true},  {"a.b.jpeg", true},      {"clip.webm", true},     {"x.orvexmovie", true},
                 {".png", false},     {"dir/menu.png", false}, {"..\\menu.png", false}, {"c:menu.png", false},
                 {"menu.tga", false}, {"menu.png.txt", false}, {"a|b.bmp", false},      {"q?.dds", false}};
    for (const Case& c : cases)
        EXPECT_EQ(CTextureInformationManager::IsTextureFileName(c.key), c.accepted) << c.key;
}

TEST_F(TextureInfoManagerTest, ZoomChildContexts) {
    // A zoom normally shares its parent's context. It gets its own path when its name is PoemZoom,
    // when useOwnResGroup is set, or when it has no parent. Each change is undone before the next,
    // so that every step tests one condition alone.
    SProjectEntryInfo zoom = Entry("z", "CProject_Zoom", "P.Loc.Zoom", "");
    zoom.name = "Zoom";
    zoom.hasParent = true;
    zoom.parentFullPath = "P.Loc";
    EXPECT_EQ(CTextureInformationManager::GetChildContext(zoom), "P.Loc");
    zoom.name = "PoemZoom";
    EXPECT_EQ(CTextureInformationManager::GetChildContext(zoom), "P.Loc.Zoom");
    zoom.name = "Zoom";
    zoom.useOwnResGroup = true;
    EXPECT_EQ(CTextureInformationManager::GetChildContext(zoom), "P.Loc.Zoom");
    zoom.useOwnResGroup = false;
    zoom.hasParent = false;
    EXPECT_EQ(CTextureInformationManager::GetChildContext(zoom), "P.Loc.Zoom");
    // The in-game menu shares the hud context rather than using its own path.
    EXPECT_EQ(CTextureInformationManager::GetEntryContext(Entry("m", "CProject_InGameMenu", "P.Menu", "")), "hud");
}

TEST_F(TextureInfoManagerTest, UsedListAndReportGoldenTexts) {
    // A listed name with markup characters (never accepted as a reference).
    files->Add("f<1>.png", "x");
    project->hierarchies["hud.lorqmap"].push_back(Ref("Hud.Odd", "F<1>.png"));
    manager.GatherTextureInformation(project);
    std::vector<uint8_t> bytes;
    // The writer appends straight into bytes, so the vector has to outlive the stream and can be
    // read without closing it.
    auto stream = std::make_shared<CMemoryStreamWriter>(bytes);
    manager.SaveUsedTextures(stream);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "<used_textures>\n"
                                                       "\t<texture name=\"fx_glow.png\"/>\n"
                                                       "\t<texture name=\"intro.orvexmovie\"/>\n"
                                                       "\t<texture name=\"menu.png\"/>\n"
                                                       "</used_textures>\n");
    // The report is already there before the test calls WriteTexturesReport itself at the end.
    // Names are escaped for HTML, so f<1>.png appears as f&lt;1&gt;.png, and it is listed as
    // unused because its reference was refused.
    EXPECT_EQ(files->Written("dumps/texturesDump.html"),
              "<h3>Texture raport</h3></br><br><h4>Missing textures</h4><ul>"
              "<li>f1.png</li><li>f2.png</li><li>key.png</li><li>zoomimg.png</li>"
              "</ul><h4 color=\"darkorange\">Unused textures</h4><ul><li>f&lt;1&gt;.png</li><li>unused.jpg</li>"
              "</ul><h4 color=\"green\">Used textures</h4><ul>"
              "<li>fx_glow.png</li><li>intro.orvexmovie</li><li>menu.png</li></ul>");

    // The list reads back into a fresh manager's used map.
    files->Add("usedtextures.dump", std::string(bytes.begin(), bytes.end()));
    // A manager that has gathered nothing starts with no used textures, so whatever it reports
    // below must come from the list added as usedtextures.dump.
    CTextureInformationManager reader;
    reader.SetFileAccess(files);
    reader.LoadUsedTextures("resources.lorqmap");
    EXPECT_EQ(Keys(reader.GetUsed()), (std::vector<std::string>{"fx_glow.png", "intro.orvexmovie", "menu.png"}));
    EXPECT_EQ(reader.GetTextureState("MENU.PNG"), TEXTURE_USED);

    // Without a writable dump folder the report is skipped.
    files->failWrites = true;
    // failWrites makes the file access return no stream, and the manager has to answer false
    // rather than write to it.
    EXPECT_FALSE(manager.WriteTexturesReport());
}

TEST_F(TextureInfoManagerTest, UsedGroupReaderFallback) {
    // Stands in for a reader of resource groups: it knows one file and returns false for any
    // other, leaving names as they were.
    auto reader = [](const std::string& file, std::vector<std::string>& names, void*) {
        if (file != "resources.lorqmap")
            return false;
        names = {"Menu.PNG", "Intro.orvexmovie"};
        return true;
    };
    manager.LoadUsedTextures("other.lorqmap", reader, nullptr);
    EXPECT_TRUE(manager.GetUsed().empty());
    manager.LoadUsedTextures("resources.lorqmap", reader, nullptr);
    // The reader gave Menu.PNG and Intro.orvexmovie; the used map holds both in lower case.
    EXPECT_EQ(Keys(manager.GetUsed()), (std::vector<std::string>{"intro.orvexmovie", "menu.png"}));
    manager.Reset();
    EXPECT_TRUE(manager.GetUsed().empty());
}

TEST_F(TextureInfoManagerTest, ProgressThrottleAndEnds) {
    Listener listener;
    manager.AddListener(&listener);
    manager.BeginProgress();
    EXPECT_EQ(listener.events, (std::vector<std::string>{"started"}));
    // Starting reports zero percent at once, before any work has been done.
    EXPECT_EQ(listener.progress, (std::vector<float>{0.0f}));
    manager.GatherTextureInformation(project);
    manager.SetSynchronisationFraction(1.0f);
    manager.EndProgress();
    EXPECT_EQ(listener.events.back(), "finished");
    // The scale does not stop at 100: with the synchronisation fraction at 1 the last value
    // reported is 105.
    EXPECT_FLOAT_EQ(listener.progress.back(), 105.0f);
    // Between the ends a notice must be at least one percent after the previous one: 40 to 40.5
    // would fail here. Up to 1 percent and from 99 percent on, smaller steps are allowed.
    for (size_t i = 1; i < listener.progress.size(); ++i) {
        float step = listener.progress[i] - listener.progress[i - 1];
        bool nearEnds = listener.progress[i] <= 1.0f || listener.progress[i] >= 99.0f;
        EXPECT_TRUE(nearEnds || step >= 1.0f) << i;
    }
    manager.RemoveListener(&listener);
    // The count is taken after the listener was removed, so another start must not add the zero it
    // reported earlier.
    size_t count = listener.progress.size();
    manager.BeginProgress();
    EXPECT_EQ(listener.progress.size(), count);
}

class RecordingSink final : public ITextureReferenceSink {
public:
    void RecordResourceReference(const std::string& context, const STextureReferrer& object, const std::string& value,
                                 bool hitMap, bool propertyFlag) override {
        // Flattens a reference into one line so a whole scan can be compared at once. The
        // propertyFlag argument is left out, so these tests do not check it.
        seen.push_back(context + "|" + object.fullPath + "|" + value + (hitMap ? "|hit" : ""));
    }
    std::vector<std::string> seen;
};

TEST_F(TextureInfoManagerTest, ScansFileNamePropertiesOfAnObject) {
    // Registration has to be complete before the scan, as the scan finds the fields of the object
    // through its registered class.
    ASSERT_TRUE(CompleteTypeRegistration());
    auto thing = std::make_shared<TTexturedThing>();
    RecordingSink sink;
    STextureReferrer referrer;
    referrer.fullPath = "Loc.Thing";
    ScanObjectFileReferences(*thing, referrer, "ctx", sink);
    // The empty strings and the title are missing, the rest follow the order in which the fields
    // were registered, and Menu.PNG keeps its case because the scan passes values on unchanged.
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"ctx|Loc.Thing|Menu.PNG", "ctx|Loc.Thing|menu_hit.png|hit",
                                                   "ctx|Loc.Thing|f1.png", "ctx|Loc.Thing|f2.png"}));
}

} // namespace TextureInfoManagerTest_
} // namespace Orvex
