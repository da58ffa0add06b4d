// Resource information: the used set and the developer reports.
#include "core/files/ResourceInfoManager.h"
#include "ResourceReportTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace ResourceInfoManagerTest_ {

using ResourceReportTest::FakeFileAccess;

// Stands in for a loaded project with fixed answers. It notes load, describe and unload calls in
// order, and the tests set the public fields before gathering to choose edition, device class,
// items and texts.
class FakeProject final : public IResourceProjectSource {
public:
    bool LoadProject(const std::string& fileName) override {
        calls.push_back("load " + fileName);
        // Just this one name loads; with another name the manager has to cope with a failed load.
        return fileName == "game.lorqproject";
    }
    bool IsCollectorsEdition() override { return ce; }
    std::vector<std::string> GetHierarchyFiles() override { return {"a.lorqmap", "b.lorqmap"}; }
    void DescribeHierarchy(const std::string& fileName, SHierarchyResources& out) override {
        calls.push_back("describe " + fileName);
        // The second hierarchy file leaves the output empty, which gives the missing-texts report
        // a file with nothing to list.
        if (fileName != "a.lorqmap")
            return;
        out.sounds.push_back("door.snd");
        out.textKeys.push_back("KEY_A");
        out.missingTextLines.push_back("<p>KEY_MISSING</p>");
        // Keys and textures go into two parallel lists, so entry i of one belongs to entry i of
        // the other and both must grow together.
        for (const auto& [key, texture] : items) {
            out.itemTextKeys.push_back(key);
            out.itemTextures.push_back(texture);
        }
    }
    void DescribeProject(SHierarchyResources& out) override {
        out.sounds.push_back("click.snd");
        out.textKeys.push_back("KEY_B");
        // KEY_A is also named by a.lorqmap, so it arrives twice, yet the text report lists it in
        // one row.
        out.textKeys.push_back("KEY_A");
    }
    // The flag marks a song that counts as used only when ce is true: bonus.ogg is absent from the
    // default used set.
    std::vector<SProjectSongInfo> GetSongs() override { return {{"theme.ogg", false}, {"bonus.ogg", true}}; }
    void UnloadProject() override { calls.push_back("unload"); }
    bool ResolveMovieSource(const std::string& name, std::string& fileName) override {
        // The match is exact and in lower case, while the texture lists spell the name with
        // capitals. It succeeds only because the manager lowers the name before asking.
        if (name != "intro.orvexmovie")
            return false;
        fileName = "intro.webm";
        return true;
    }
    bool ReadUsedTextureGroup(const std::string& fileName, std::vector<std::string>& names) override {
        if (fileName != "resources.lorqmap")
            return false;
        names = {"Menu.PNG", "Intro.orvexmovie"};
        return true;
    }
    bool GetLocalizedText(const std::string& key, std::string& text) override {
        auto it = texts.find(key);
        // An unknown key returns false and leaves text untouched. KEY_B has no entry, so it gets
        // no row in the text report even though it is used and stands in text.xml.
        if (it == texts.end())
            return false;
        text = it->second;
        return true;
    }
    int32_t GetDeviceClass() override { return deviceClass; }

    bool ce = false;
    int32_t deviceClass = 0;
    std::vector<std::pair<std::string, std::string>> items;
    std::map<std::string, std::string> texts;
    std::vector<std::string> calls;
};

// Gives each test a new manager wired to a fake file store and a fake project. The fixture keeps
// both shared pointers, so a test can still change files or project settings after SetUp.
class ResourceInfoManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        files = std::make_shared<FakeFileAccess>();
        files->Add("cup.png", "CUP");
        files->Add("cup2.png", "CUP2");
        files->Add("../../etc/evil.png", "EVIL");
        files->Add("text.xml", "<Row><Cell><Data ss:Type=\"String\">GAME_TITLE</Data></Cell></Row>"
                               "<Row><Cell><Data ss:Type=\"String\">KEY_B</Data></Cell></Row>"
                               "<Row><Cell><Data ss:Type=\"String\">KEY_A</Data></Cell></Row>");
        project = std::make_shared<FakeProject>();
        // The entries cover a repeated pair, one key with two textures, a path with parent
        // folders, and a drive path with backslashes for which no file is added.
        project->items = {{"ITEM_CUP", "cup.png"},
                          {"ITEM_CUP", "cup.png"},
                          {"ITEM_CUP", "cup2.png"},
                          {"ITEM_<EVIL>", "../../etc/evil.png"},
                          {"ITEM_DRIVE", "c:\\windows\\cup.png"}};
        // The texts hold characters that need escaping in HTML and XML. ITEM_<EVIL> and ITEM_DRIVE
        // have no text, so their cells stay empty.
        project->texts = {{"ITEM_CUP", "Cup & saucer"}, {"KEY_A", "Say \"hi\" & <go>"}, {"GAME_TITLE", "The Game"}};
        manager.SetFileAccess(files);
        manager.SetProjectSource(project);
    }

    std::shared_ptr<FakeFileAccess> files;
    std::shared_ptr<FakeProject> project;
    CResourceInformationManager manager;
};

TEST_F(ResourceInfoManagerTest, NothingIsUsedBeforeGathering) {
    // State 2 means not used and state 0 used, as the gathering test below shows.
    EXPECT_EQ(manager.GetResourceState("door.snd"), 2);
    EXPECT_FALSE(manager.IsResourceUsed("door.snd"));
    // All three report flags are on, yet a project that fails to load leaves both the used set and
    // the output empty.
    manager.GatherResources("broken.lorqproject", true, true, true);
    EXPECT_TRUE(manager.GetUsedSet().empty());
    EXPECT_TRUE(files->written.empty());
}

TEST_F(ResourceInfoManagerTest, GathersSoundsSongsAndWritesGoldenReports) {
    manager.WriteAllReports("game.lorqproject");
    // Only sounds and songs end up here; the item textures do not. bonus.ogg is missing because ce
    // is false.
    EXPECT_EQ(manager.GetUsedSet(), (std::set<std::string>{"click.snd", "door.snd", "theme.ogg"}));
    EXPECT_EQ(manager.GetResourceState("door.snd"), 0);
    // The lookup is case-sensitive, so another spelling of a used name counts as unused.
    EXPECT_EQ(manager.GetResourceState("DOOR.snd"), 2);
    // The project is unloaded last: no load or describe call follows it.
    EXPECT_EQ(project->calls.back(), "unload");

    // Five items give four rows, since the repeated pair of ITEM_CUP and cup.png is written once.
    // An image name is the last part of the texture path with an underscore in front, for slashes
    // as well as backslashes: ../../etc/evil.png becomes images/_evil.png.
    EXPECT_EQ(files->Written("dumps/hoItems.html"),
              "<html><head></head><body><table border=\"1\" CELLPADDING=\"1\" CELLSPACING=\"0\">\n"
              "<tr><td>ITEM_CUP</td><td>Cup &amp; saucer</td><td><img src=\"images/_cup.png\" /></td></tr>\n"
              "<tr><td>ITEM_CUP</td><td>Cup &amp; saucer</td><td><img src=\"images/_cup2.png\" /></td></tr>\n"
              "<tr><td>ITEM_&lt;EVIL&gt;</td><td></td><td><img src=\"images/_evil.png\" /></td></tr>\n"
              "<tr><td>ITEM_DRIVE</td><td></td><td><img src=\"images/_cup.png\" /></td></tr>\n"
              "</table></body></html>");
    // ITEM_DRIVE maps to this same name but has no source file, so the bytes are still those of
    // cup.png.
    EXPECT_EQ(files->Written("dumps/images/_cup.png"), "CUP");
    EXPECT_EQ(files->Written("dumps/images/_cup2.png"), "CUP2");
    EXPECT_EQ(files->Written("dumps/images/_evil.png"), "EVIL");
    // Every copy stays inside the dump folder.
    for (const auto& [path, bytes] : files->written) {
        // rfind with position 0 can match only at the very start, so this tests for the prefix.
        EXPECT_EQ(path.rfind("dumps/", 0), 0u) << path;
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        EXPECT_EQ(path.find('\\'), std::string::npos) << path;
    }

    // The header of b.lorqmap, which has no missing texts, is dropped.
    EXPECT_EQ(files->Written("dumps/missingTexts.html"),
              "<h3>Missing texts</h3><h4>File: a.lorqmap</h4><p>KEY_MISSING</p>");
    // The names come out sorted, as in the used set, with sounds and songs mixed.
    EXPECT_EQ(files->Written("dumps/usedSoundsAndMusic.html"),
              "<h3>Used sounds and music</h3>click.snd</br>door.snd</br>theme.ogg</br>");
    // GAME_TITLE has a row although the fake project names it in none of its key lists. In the
    // text of KEY_A the quotes, ampersand and angle brackets are escaped.
    EXPECT_EQ(files->Written("dumps/usedTexts.xml"),
              "<?xml version=\"1.0\"?>\n"
              "<?mso-application progid=\"Excel.Sheet\"?>\n"
              "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
              "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\" "
              "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\n"
              "\t<Worksheet ss:Name=\"Arkusz1\">\n"
              "\t\t<Table ss:ExpandedColumnCount=\"2\" x:FullColumns=\"1\" x:FullRows=\"1\">\n"
              "\t\t\t<Column ss:AutoFitWidth=\"0\" ss:Width=\"200\"/>\n"
              "\t\t\t<Column ss:AutoFitWidth=\"0\" ss:Width=\"500\"/>\n"
              "\t\t\t<Row>\n"
              "\t\t\t\t<Cell>\n"
              "\t\t\t\t\t<Data ss:Type=\"String\">GAME_TITLE</Data>\n"
              "\t\t\t\t</Cell>\n"
              "\t\t\t\t<Cell>\n"
              "\t\t\t\t\t<Data ss:Type=\"String\">The Game</Data>\n"
              "\t\t\t\t</Cell>\n"
              "\t\t\t</Row>\n"
              "\t\t\t<Row>\n"
              "\t\t\t\t<Cell>\n"
              "\t\t\t\t\t<Data ss:Type=\"String\">KEY_A</Data>\n"
              "\t\t\t\t</Cell>\n"
              "\t\t\t\t<Cell>\n"
              "\t\t\t\t\t<Data ss:Type=\"String\">Say &quot;hi&quot; &amp; &lt;go&gt;</Data>\n"
              "\t\t\t\t</Cell>\n"
              "\t\t\t</Row>\n"
              "\t\t</Table>\n"
              "\t</Worksheet>\n"
              "</Workbook>\n");
}

TEST_F(ResourceInfoManagerTest, FlagsChooseTheReports) {
    // With all flags off the resources are gathered but nothing is written, so the single entry
    // checked below comes from the second call.
    manager.GatherResources("game.lorqproject", false, false, false);
    EXPECT_TRUE(files->written.empty());
    manager.GatherResources("game.lorqproject", true, false, false);
    EXPECT_EQ(files->order, (std::vector<std::string>{"dumps/hoItems.html"}));
}

TEST_F(ResourceInfoManagerTest, SongsFollowTheEditionAndDevice) {
    project->ce = true;
    // Device class 2 turns the .ogg extension of a song into .caf, and the used set then holds the
    // new name in place of the old one.
    project->deviceClass = 2;
    manager.GatherResources("game.lorqproject", false, false, false);
    EXPECT_TRUE(manager.IsResourceUsed("theme.caf"));
    EXPECT_TRUE(manager.IsResourceUsed("bonus.caf"));
    EXPECT_FALSE(manager.IsResourceUsed("theme.ogg"));
    EXPECT_EQ(GetSongPlatformFileName("loop.ogg", 2), "loop.caf");
    // Just .ogg is replaced on this device; another extension passes through unchanged, and so
    // does .ogg on device class 0.
    EXPECT_EQ(GetSongPlatformFileName("loop.mp3", 2), "loop.mp3");
    EXPECT_EQ(GetSongPlatformFileName("loop.ogg", 0), "loop.ogg");
}

TEST_F(ResourceInfoManagerTest, UsedTexturesFromTheDumpOrTheResourceHierarchy) {
    // No usedtextures.dump exists yet, so the names come from the resource hierarchy. They are
    // stored in lower case, and a movie adds both its own name and that of the file it resolves
    // to.
    manager.AddUsedTextures("resources.lorqmap");
    EXPECT_EQ(manager.GetUsedSet(), (std::set<std::string>{"intro.orvexmovie", "intro.webm", "menu.png"}));

    // A second manager starts with an empty set, so menu.png from the first one cannot show up in
    // its result.
    CResourceInformationManager fromDump;
    fromDump.SetFileAccess(files);
    fromDump.SetProjectSource(project);
    files->Add("usedtextures.dump",
               "<used_textures><texture name=\"Intro.ORVEXMOVIE\"/><texture name=\"Wall.PNG\"/></used_textures>");
    // The fake project has no texture group for this file name, so the names found can only come
    // from the dump.
    fromDump.AddUsedTextures("ignored.lorqmap");
    EXPECT_EQ(fromDump.GetUsedSet(), (std::set<std::string>{"intro.orvexmovie", "intro.webm", "wall.png"}));
}

TEST_F(ResourceInfoManagerTest, UnwritableReportsAreSkipped) {
    files->failWrites = true;
    manager.WriteAllReports("game.lorqproject");
    EXPECT_TRUE(files->written.empty());
    // Gathering does not depend on the output: the used set is filled even when each write fails.
    EXPECT_TRUE(manager.IsResourceUsed("door.snd"));
}

TEST_F(ResourceInfoManagerTest, CreateReplacesTheProcessWideInstance) {
    auto first = CreateResourceInformationManager();
    auto second = CreateResourceInformationManager();
    // Each call makes a different instance and does not hand back the one already there.
    EXPECT_NE(first, second);
}

} // namespace ResourceInfoManagerTest_
} // namespace Orvex
