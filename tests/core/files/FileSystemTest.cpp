/*
 * Checks how CFileSystem maps file names to loose files and package entries, using small installs
 * written to temporary folders. A test lays out files and settings first and mounts afterwards,
 * because the map is built from what it finds then. Queries against the map show which source
 * wins, which language is chosen, and what listings and streams return. Several tests then change
 * the disk, the language or the mounted packages, and check what the map keeps until it is
 * rebuilt.
 */
#include "FileSystemTestSupport.h"

#include "core/files/FileSystem.h"
#include "core/files/FileSystemIterator.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace FileSystemTest {
using namespace Orvex;
using OrvexTest::FakeFileSystemServices;
using OrvexTest::ReadMapped;
using OrvexTest::TempFolder;
using OrvexTest::WriteFileMakingFolders;
using OrvexTest::WriteTestPackage;

// A temporary install: the roots are T/Data and T/Game unless a test says
// otherwise.
class Install : public ::testing::Test {
protected:
    // The roots are set in the body because SetRoots writes to m_services, which must exist by
    // then.
    Install() : m_services(m_root.Path()) { SetRoots("Data;Game"); }

    std::string P(const std::string& relative) const { return m_root / relative; }

    // Roots relative to the install, ";"-separated.
    void SetRoots(const std::string& roots) {
        // Each part is made absolute on its own: with the install at T, "data;game" becomes
        // "T/data;T/game". The case is kept as given, which the test on disk name case relies on.
        std::vector<std::string> parts;
        SplitString(roots, ";", parts, true);
        std::string absolute;
        for (const std::string& part : parts)
            absolute += (absolute.empty() ? "" : ";") + P(part);
        m_services.config->SetString("FileSystem.RootPaths", absolute);
    }

    // The base name has no extension; "Game" ends up on disk as "Game.lrq". A failed ASSERT_TRUE
    // leaves only this helper: the test is marked as failed but carries on.
    void Package(const std::string& base, const OrvexTest::EntryList& entries) {
        ASSERT_TRUE(WriteTestPackage(P(base), entries));
    }

    void Loose(const std::string& relative, const std::string& bytes) { WriteFileMakingFolders(P(relative), bytes); }

    void Folder(const std::string& relative) { std::filesystem::create_directories(P(relative)); }

    // Must stay declared before m_services: members are built in declaration order, and the
    // services take this folder's path.
    TempFolder m_root;
    FakeFileSystemServices m_services;
};

namespace {

// Keeps the order of the list, so comparing the result also checks the sorting.
std::vector<std::string> Names(const std::vector<SListedFile>& files) {
    std::vector<std::string> names;
    for (const SListedFile& file : files)
        names.push_back(file.name);
    return names;
}

} // namespace

// ---------------------------------------------------------------------------
// The mount
// ---------------------------------------------------------------------------

TEST_F(Install, WriterMadePackagesMountWithPrecedenceCaseFoldingAndLanguages) {
    // "shared.txt" is in three packages and "menu.png" in two packages and a loose folder, so each
    // rule of precedence has a name that shows it.
    Package("Data", {{"shared.txt", "data-shared"}, {"data.bin", "d"}, {"menu.png", "data-menu"}});
    Package("Game", {{"shared.txt", "game-shared"}, {"Title.PNG", "title"}, {"menu.png", "game-menu"}});
    Package("Game_en", {{"shared.txt", "en-shared"}, {"text.xml", "en-text"}});
    Package("Game_de", {{"text.xml", "de-text"}});
    Folder("Game_fr");                                  // a language folder without a package
    OrvexTest::WriteWholeFile(P("Game_it.LRQ"), "xx");  // upper-case extension: no language
    OrvexTest::WriteWholeFile(P("Game_eng.lrq"), "xx"); // not a two-letter code
    Loose("Data/loose/menu.png", "loose-menu");

    CFileSystem fileSystem(&m_services);
    // The first argument makes missing packages an error, the second asks for the low-resolution
    // packages.
    ASSERT_TRUE(fileSystem.Mount(true, false));
    EXPECT_EQ(m_services.startupError, "");

    // Languages in listing order; "en" is chosen among several.
    ASSERT_EQ(fileSystem.GetLanguageCount(), 3);
    EXPECT_EQ(fileSystem.GetLanguageAt(0), "de");
    EXPECT_EQ(fileSystem.GetLanguageAt(1), "en");
    EXPECT_EQ(fileSystem.GetLanguageAt(2), "fr");
    // An index out of range is clamped: 99 gives the last language and -3 the first.
    EXPECT_EQ(fileSystem.GetLanguageAt(99), "fr");
    EXPECT_EQ(fileSystem.GetLanguageAt(-3), "de");
    EXPECT_EQ(fileSystem.GetLanguage(), "en");

    // Later packs win over earlier ones, loose files over packages, and
    // names are found whatever the case of A-Z.
    EXPECT_EQ(ReadMapped(fileSystem, "shared.txt"), "en-shared");
    EXPECT_EQ(ReadMapped(fileSystem, "TEXT.xml"), "en-text");
    EXPECT_EQ(ReadMapped(fileSystem, "Data.BIN"), "d");
    EXPECT_EQ(ReadMapped(fileSystem, "title.png"), "title");
    EXPECT_EQ(ReadMapped(fileSystem, "MENU.png"), "loose-menu");
    // For a loose file the path is its folder and disk name; for a package entry it is only the
    // entry's name.
    EXPECT_EQ(fileSystem.GetFilePath("menu.PNG"), P("Data/loose") + "/menu.png");
    EXPECT_EQ(fileSystem.GetFilePath("shared.txt"), "shared.txt");
    EXPECT_EQ(fileSystem.GetFileSize("Shared.Txt"), 9u);
    // The whole name has to match: a prefix is not enough, and a non-ASCII letter does not stand
    // in for a plain one.
    EXPECT_FALSE(fileSystem.FileExists("menu.pn"));
    EXPECT_FALSE(fileSystem.FileExists("m\xC3\x89nu.png"));

    // Another language rebuilds the map over its own packages.
    fileSystem.SetLanguage("de");
    EXPECT_EQ(ReadMapped(fileSystem, "text.xml"), "de-text");
    // Game_de has no "shared.txt" and Game_en has left the map, so the lookup falls back to the
    // Game package.
    EXPECT_EQ(ReadMapped(fileSystem, "shared.txt"), "game-shared");
    EXPECT_EQ(fileSystem.GetLanguageCount(), 3);
}

TEST_F(Install, PackNamesFollowRootsResolutionAndLanguage) {
    // Empty packages are enough here: they satisfy the required ones, and only names are checked.
    Package("Game", {});
    Package("Game_de", {});
    // The setting is matched without regard to case, and the language is reported in lower case.
    m_services.config->SetString("CURRENT_LANGUAGE", "DE");
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));
    EXPECT_EQ(fileSystem.GetLanguage(), "de");
    std::vector<std::string> names;
    ASSERT_TRUE(fileSystem.GetPackNames(names));
    // Each root gives four names: base, resolution, language, and both together. Two roots make
    // eight, listed whether or not the package exists; nothing was written for Data.
    const std::vector<std::string> expected = {P("Data"), P("Data_hires"), P("Data_de"), P("Data_hires_de"),
                                               P("Game"), P("Game_hires"), P("Game_de"), P("Game_hires_de")};
    EXPECT_EQ(names, expected);

    CFileSystem lowResolution(&m_services);
    ASSERT_TRUE(lowResolution.Mount(true, true));
    ASSERT_TRUE(lowResolution.GetPackNames(names));
    // The vector still holds the first list. Finding the low-resolution names at 1 and 7 shows
    // that it is replaced, not added to.
    EXPECT_EQ(names[1], P("Data_lores"));
    EXPECT_EQ(names[7], P("Game_lores_de"));
    EXPECT_TRUE(lowResolution.IsLowResolution());
}

TEST_F(Install, LanguageFallsBackToEnglishWithoutAGameRoot) {
    SetRoots("Data;Other");
    // This folder would count as a language if Game were a root. As it is not, the list stays
    // empty and the configured "de" is passed over for "en".
    Folder("Game_de");
    Loose("Data/a.txt", "a");
    m_services.config->SetString("CURRENT_LANGUAGE", "de");
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(false, false));
    EXPECT_EQ(fileSystem.GetLanguageCount(), 0);
    EXPECT_EQ(fileSystem.GetLanguageAt(0), "");
    EXPECT_EQ(fileSystem.GetLanguage(), "en");
}

TEST_F(Install, MissingRequiredPackagesFailTheMountWithNoPacks) {
    struct Case {
        const char* what;
        std::vector<const char*> packages;
        bool noPacks;
        bool onlyPacks;
        bool requirePacks;
        bool mounts;
    };
    // With no language set, the required packages are Game and Game_en. OnlyPacks demands them
    // even when the caller does not: its case has Game_en but lacks Game, so the mount fails.
    // NoPacks lifts the demand even when the caller makes it.
    const Case cases[] = {
        {"no packages at all", {}, false, false, true, false},
        {"language package missing", {"Game"}, false, false, true, false},
        {"base package missing", {"Game_en"}, false, false, true, false},
        {"only the optional ones missing", {"Game", "Game_en"}, false, false, true, true},
        {"no packages but NoPacks", {}, true, false, true, true},
        {"OnlyPacks without requiring", {"Game_en"}, false, true, false, false},
        {"nothing required", {}, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder and services, so packages and settings from one case
        // cannot satisfy the next.
        TempFolder root;
        FakeFileSystemServices services(root.Path());
        // "/" binds tighter than "+", so this joins two full paths with a semicolon.
        services.config->SetString("FileSystem.RootPaths", root / "Data" + ";" + root / "Game");
        services.config->SetBool("FileSystem.NoPacks", c.noPacks);
        services.config->SetBool("FileSystem.OnlyPacks", c.onlyPacks);
        WriteFileMakingFolders(root / "Game/loose.txt", "loose");
        for (const char* package : c.packages)
            ASSERT_TRUE(WriteTestPackage(root / package, {{"in-pack.txt", package}}));

        CFileSystem fileSystem(&services);
        // Has to be in place before Mount, whose messages are examined below.
        ScopedLogCapture log;
        EXPECT_EQ(fileSystem.Mount(c.requirePacks, false), c.mounts) << c.what;
        // The message must appear exactly when the mount fails, so a successful mount that still
        // complains is caught too.
        EXPECT_EQ(log.Text().find("Required data package") != std::string::npos, !c.mounts) << c.what;
        EXPECT_EQ(services.startupError, c.mounts ? "" : "no_packs") << c.what;
        if (c.mounts && !c.onlyPacks) {
            EXPECT_TRUE(fileSystem.FileExists("loose.txt")) << c.what;
        }
        if (c.noPacks) {
            EXPECT_FALSE(fileSystem.FileExists("in-pack.txt")) << c.what;
        }
    }
}

TEST_F(Install, OnlyPacksIgnoresLooseFiles) {
    Package("Game", {{"a.txt", "packed"}});
    // Holds nothing, but a mount that requires packages fails without it.
    Package("Game_en", {});
    Loose("Game/a.txt", "loose");
    Loose("Game/b.txt", "loose");
    m_services.config->SetBool("FileSystem.OnlyPacks", true);
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));
    // Both sources have "a.txt". Loose files normally win, so "packed" shows that they were left
    // out.
    EXPECT_EQ(ReadMapped(fileSystem, "a.txt"), "packed");
    EXPECT_FALSE(fileSystem.FileExists("b.txt"));
}

TEST_F(Install, LooseFilesWalkBreadthFirstAndReportDuplicates) {
    Package("Game", {{"packed.txt", "p"}});
    Package("Game_en", {});
    // Both copies sit one level down, so they are reached in root order: Data/x first, then
    // Game/y, which wins.
    Loose("Data/x/a.png", "data-a");
    Loose("Game/y/a.png", "game-a");
    Loose("Game/b.png", "game-b");
    Loose("Data/sub/b.png", "data-sub-b"); // sub-folders of all roots come after all roots
    // The skip applies to folders only. The plain file of the same name in Game is mapped like any
    // other.
    Loose("Data/.svn/c.png", "hidden");
    Loose("Game/.svn", "a file named like a skipped folder");

    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));
    EXPECT_EQ(fileSystem.GetFilePath("a.png"), P("Game/y") + "/a.png");
    // Game/b.png is reached with the roots and Data/sub/b.png one level later. The later one wins,
    // though Data is the earlier root.
    EXPECT_EQ(fileSystem.GetFilePath("b.png"), P("Data/sub") + "/b.png");
    EXPECT_FALSE(fileSystem.FileExists("c.png"));
    EXPECT_TRUE(fileSystem.FileExists(".svn"));

    auto report = std::make_shared<CMemoryStreamWriter>();
    // Passing a writer makes the refresh also write the duplicates to it.
    fileSystem.Refresh(report);
    const std::vector<uint8_t>& bytes = report->GetData();
    const std::string text(bytes.begin(), bytes.end());
    // Compared byte for byte. The winning path comes first, with a backslash before the name, and
    // the path it replaced follows with a forward slash. "b.png" stands before "a.png", so the
    // entries are not sorted by name.
    EXPECT_EQ(text, "<h3>Duplicated files</h3>"
                    "<b>b.png</b>: " +
                        P("Data/sub") + "\\b.png, " + P("Game") +
                        "/b.png</br>"
                        "<b>a.png</b>: " +
                        P("Game/y") + "\\a.png, " + P("Data/x") + "/a.png</br>");
    // A map built for the report holds loose files only, until the next refresh.
    EXPECT_FALSE(fileSystem.FileExists("packed.txt"));
    fileSystem.Refresh(nullptr);
    EXPECT_TRUE(fileSystem.FileExists("packed.txt"));
}

TEST_F(Install, NamesDifferingOnlyInCaseResolveTheSameWayEveryTime) {
    // Three separate files on a case-sensitive disk, but one name to the map, hence a count of 1.
    // In byte order they run MENU, Menu, menu, as capitals sort before small letters.
    Loose("Data/Menu.png", "upper");
    Loose("Data/menu.png", "lower");
    Loose("Data/MENU.png", "all-upper");
    m_services.config->SetBool("FileSystem.NoPacks", true);
    // A new file system each round, so a result that hangs on chance ordering has several chances
    // to differ.
    for (int round = 0; round < 3; ++round) {
        CFileSystem fileSystem(&m_services);
        ASSERT_TRUE(fileSystem.Mount(true, false));
        // Listings are sorted; the last in byte order is walked last and wins.
        EXPECT_EQ(fileSystem.GetFilePath("menu.png"), P("Data") + "/menu.png");
        EXPECT_EQ(fileSystem.GetFileCount(), 1);
    }
}

TEST_F(Install, DiskNamesAreFoundWhateverTheirCase) {
    Package("Data", {{"d.txt", "data"}});
    Package("Game", {{"g.txt", "game"}});
    Package("Game_en", {{"e.txt", "english"}});
    Loose("Data/Sub/loose.txt", "loose");
    // Overrides the fixture's roots with a case that does not match the folders on disk.
    SetRoots("data;game");
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));
    EXPECT_EQ(ReadMapped(fileSystem, "d.txt"), "data");
    EXPECT_EQ(ReadMapped(fileSystem, "e.txt"), "english");
    EXPECT_EQ(ReadMapped(fileSystem, "loose.txt"), "loose");
    // The path uses the case found on disk, while the root comes back as it was configured.
    EXPECT_EQ(fileSystem.GetFilePath("loose.txt"), P("Data/Sub") + "/loose.txt");
    EXPECT_EQ(fileSystem.GetFileRoot("loose.txt"), P("data"));

    // "Game.lrq" asked for as "game.lrq".
    std::shared_ptr<IStreamReader> file = fileSystem.OpenRead(P("game.lrq"), false);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetSize(), std::filesystem::file_size(P("Game.lrq")));
    // Packages are named without the extension here, and again in a case that differs from the
    // disk.
    EXPECT_TRUE(fileSystem.MountPackage(P("GAME"), true));
    bool exists = false;
    EXPECT_TRUE(fileSystem.CheckPackage(P("game_EN"), exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(MatchDiskNameCase(P("data/sub/LOOSE.TXT")), P("Data/Sub/loose.txt"));
    // Matching stops at the first part that is not on disk: "data" becomes "Data", and the rest is
    // returned as it was given.
    EXPECT_EQ(MatchDiskNameCase(P("data/nothing/LOOSE.TXT")), P("Data/nothing/LOOSE.TXT"));
}

TEST_F(Install, AutoRefreshOnlyForTheValueOne) {
    for (const char* value : {"1", "true"}) {
        TempFolder root;
        FakeFileSystemServices services(root.Path());
        services.config->SetString("FileSystem.RootPaths", root / "Data");
        services.config->SetString("FileSystem.AutoRefreshMap", value);
        WriteFileMakingFolders(root / "Data/first.txt", "1");
        CFileSystem fileSystem(&services);
        ASSERT_TRUE(fileSystem.Mount(false, false));
        // Written after the mount, in a folder that did not exist then, so only a refreshed map
        // can know it. No refresh is asked for: the lookup alone has to find it.
        WriteFileMakingFolders(root / "Data/later/second.txt", "2");
        EXPECT_EQ(fileSystem.FileExists("second.txt"), std::string(value) == "1") << value;
    }
}

// ---------------------------------------------------------------------------
// Reading, listing and queries
// ---------------------------------------------------------------------------

TEST_F(Install, OpenReadGivesLooseFilesEntriesMemoryCopiesAndDiskPaths) {
    Package("Game", {{"Packed.Bin", "packed-bytes"}});
    Package("Game_en", {});
    Loose("Game/loose.txt", "loose");
    const std::string outside = m_root / "outside.txt";
    OrvexTest::WriteWholeFile(outside, "outside");

    CFileSystem fileSystem(&m_services);
    EXPECT_FALSE(fileSystem.OpenRead(outside, false)); // nothing mapped yet
    ASSERT_TRUE(fileSystem.Mount(true, false));

    std::shared_ptr<IStreamReader> entry = fileSystem.OpenReadStream("packed.bin");
    ASSERT_TRUE(entry);
    // A stream on the entry carries the name stored in the package, while the memory copy below
    // carries the name that was asked for.
    EXPECT_EQ(entry->GetName(), "Packed.Bin");
    EXPECT_EQ(OrvexTest::ReadAll(*entry), "packed-bytes");

    // The second argument asks for a copy in memory, which the cast to the memory reader confirms.
    std::shared_ptr<IStreamReader> copy = fileSystem.OpenRead("PACKED.bin", true);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(dynamic_cast<CMemoryStreamReader*>(copy.get()));
    EXPECT_EQ(copy->GetName(), "PACKED.bin");
    EXPECT_EQ(OrvexTest::ReadAll(*copy), "packed-bytes");

    EXPECT_EQ(ReadMapped(fileSystem, "loose.txt"), "loose");
    // A full path that the map does not hold is opened straight from disk, and this works only
    // once the mount is done. A missing one gives an empty pointer.
    EXPECT_EQ(ReadMapped(fileSystem, outside), "outside");
    EXPECT_FALSE(fileSystem.OpenRead(m_root / "absent.txt", false));

    // A loose file deleted after the mount: the mapping stays, the open fails.
    std::filesystem::remove(P("Game/loose.txt"));
    EXPECT_FALSE(fileSystem.OpenRead("loose.txt", false));
}

TEST_F(Install, ListsAndQueriesOverTheMap) {
    Package("Game", {{"Menu.PNG", "12345"}, {"music.ogg", "1"}, {"noext", "1"}});
    Package("Game_en", {{"text.XML", "123"}});
    Loose("Data/sub/map.png", "12");
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));

    // The last argument says whether the list is cleared first. With false the old entry stays in
    // front; with true it is gone.
    std::vector<SListedFile> files = {{"stale", 0}};
    fileSystem.ListFiles("m.*[.]png", files, false);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"stale", "map.png"})); // case-sensitive pattern
    // The pattern is tried on the stored name, "Menu.PNG", so it needs the case-insensitive flag
    // to match. The list then shows the name in lower case.
    fileSystem.ListFiles("(?i)m.*[.]png", files, true);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"map.png", "menu.png"}));
    EXPECT_EQ(files[1].size, 5u);

    // Extensions are compared without regard to case, and a name with no extension is left out.
    fileSystem.ListFilesByExtension({"PNG", "xml"}, files, true);
    EXPECT_EQ(Names(files), (std::vector<std::string>{"map.png", "menu.png", "text.xml"}));

    std::vector<std::string> names;
    fileSystem.GetFileNames(names);
    // This call keeps the stored case but sorts without it: in plain byte order "Menu.PNG" would
    // come before "map.png".
    EXPECT_EQ(names, (std::vector<std::string>{"map.png", "Menu.PNG", "music.ogg", "noext", "text.XML"}));
    EXPECT_EQ(fileSystem.GetFileCount(), 5);

    EXPECT_EQ(fileSystem.GetFileRoot("map.png"), P("Data"));
    EXPECT_EQ(fileSystem.GetFileRoot("menu.png"), ""); // package entries have no root
    EXPECT_TRUE(fileSystem.IsInMountedFolder(P("Data")));
    // Language folders count as mounted, in any case and at any depth below.
    EXPECT_TRUE(fileSystem.IsInMountedFolder(P("game_EN") + "/deep"));
    // Sharing the first letters is not enough; the match must end at a folder boundary. The parent
    // of the roots is not inside them either.
    EXPECT_FALSE(fileSystem.IsInMountedFolder(P("Datax")));
    EXPECT_FALSE(fileSystem.IsInMountedFolder(m_root.Path()));
    std::vector<std::string> roots;
    ASSERT_TRUE(fileSystem.GetRootPaths(roots));
    EXPECT_EQ(roots, (std::vector<std::string>{P("Data"), P("Game")}));
}

TEST_F(Install, ProjectFileIsChosenByName) {
    Package("Game", {{"other.lorqproject", "x"}, {"brevanta.lorqproject", "x"}});
    Package("Game_en", {});
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));
    EXPECT_EQ(fileSystem.GetProjectFile(), "brevanta.lorqproject");

    // Added after the mount, so the map learns of it only through the refresh.
    Loose("Game/Game.LorqBinProj", "x");
    fileSystem.Refresh(nullptr);
    // Not a matter of alphabet alone: "brevanta.lorqproject" is still mapped and sorts earlier,
    // yet this one is chosen. The name is returned in lower case.
    EXPECT_EQ(fileSystem.GetProjectFile(), "game.lorqbinproj");

    TempFolder root;
    FakeFileSystemServices services(root.Path());
    services.config->SetString("FileSystem.RootPaths", root / "Data");
    // A separate install with neither of the names above, to show what is picked without them.
    WriteFileMakingFolders(root / "Data/zeta.lorqproject", "x");
    WriteFileMakingFolders(root / "Data/alpha.lorqbinproj", "x");
    CFileSystem other(&services);
    ASSERT_TRUE(other.Mount(false, false));
    EXPECT_EQ(other.GetProjectFile(), "alpha.lorqbinproj");
}

TEST_F(Install, UnmountedPackagesKeepTheirEntriesReadable) {
    Package("Game", {{"kept.txt", "still here"}});
    Package("Game_en", {});
    CFileSystem fileSystem(&m_services);
    ASSERT_TRUE(fileSystem.Mount(true, false));
    // Opened before the package goes away and read only at the end, so it spans the unmount and
    // the deletion.
    std::shared_ptr<IStreamReader> open = fileSystem.OpenRead("kept.txt", false);

    EXPECT_TRUE(fileSystem.UnmountPackage(P("Game")));
    // The first call already took the package off, so there is nothing left to unmount.
    EXPECT_FALSE(fileSystem.UnmountPackage(P("Game")));
    // Unmounting does not rebuild the map, so the entry can still be found and opened.
    EXPECT_EQ(ReadMapped(fileSystem, "kept.txt"), "still here");

    // The result tells whether the package was mounted, not whether the file was deleted.
    EXPECT_FALSE(fileSystem.RemovePackage(P("Game"))); // no longer mounted, but the file goes
    EXPECT_FALSE(std::filesystem::exists(P("Game.lrq")));
    // The package file no longer has a name on disk, so the open stream must manage without
    // looking it up again.
    EXPECT_EQ(OrvexTest::ReadAll(*open), "still here");
    ScopedLogCapture log;
    // Only this rebuild drops the entries of the removed package.
    fileSystem.Refresh(nullptr);
    EXPECT_FALSE(fileSystem.FileExists("kept.txt"));
}

} // namespace FileSystemTest
