/*
 * Checks what writing, deleting, renaming, copying and packing do to a mounted install, on disk
 * and in the map from names to paths. The fixture builds folders and packages in a temporary
 * folder, stores the roots in the configuration and then mounts, and each test starts from that
 * fresh state. Most write checks go through the fixture's Write, then compare the bytes on disk
 * with what the same name gives through the file system. Files that a test adds behind the file
 * system's back need a Refresh before lookups by name can find them.
 */
#include "FileSystemTestSupport.h"

#include "core/files/FileStreams.h"
#include "core/files/FileSystem.h"
#include "core/files/PackageReader.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace FileSystemWriteTest {
using namespace Orvex;
using OrvexTest::EnvGuard;
using OrvexTest::Exists;
using OrvexTest::FakeFileSystemServices;
using OrvexTest::ReadMapped;
using OrvexTest::ReadWholeFile;
using OrvexTest::TempFolder;
using OrvexTest::WriteFileMakingFolders;
using OrvexTest::WriteTestPackage;

// A mounted install with loose roots T/Data and T/Game and the packages
// Game.lrq (holding "packed.txt") and Game_en.lrq.
class Mounted : public ::testing::Test {
protected:
    // The roots are passed through the configuration, not to Mount, so they have to be stored
    // before it runs. The folders and packages are also put in place first, so that the mount
    // finds packed.txt and n.txt.
    Mounted() : m_services(m_root.Path()) {
        m_services.config->SetString("FileSystem.RootPaths", P("Data") + ";" + P("Game"));
        std::filesystem::create_directories(P("Data"));
        WriteFileMakingFolders(P("Game/a/n.txt"), "old");
        EXPECT_TRUE(WriteTestPackage(P("Game"), {{"packed.txt", "from the package"}}));
        EXPECT_TRUE(WriteTestPackage(P("Game_en"), {}));
        EXPECT_TRUE(m_fileSystem.Mount(true, false));
    }

    std::string P(const std::string& relative) const { return m_root / relative; }

    // False means that no writer was handed out. The local writer is released on return, before
    // the caller reads the file back.
    bool Write(const std::string& name, const std::string& folder, uint32_t flags, const std::string& bytes) {
        std::shared_ptr<IStreamWriter> writer = m_fileSystem.OpenWrite(name, folder, flags);
        if (!writer)
            return false;
        writer->WriteRaw(bytes);
        return true;
    }

    // The order of these members matters: the services take the folder's path, and the file system
    // holds a pointer to the services. Destruction runs the other way, so the file system goes
    // first and the temporary folder last.
    TempFolder m_root;
    FakeFileSystemServices m_services;
    CFileSystem m_fileSystem{&m_services};
};

// ---------------------------------------------------------------------------
// OpenWrite
// ---------------------------------------------------------------------------

TEST_F(Mounted, NewNamesAreWrittenIntoTheGivenMountedFolderAndMapped) {
    // Data/saves does not exist yet. Lying below the mounted root Data is enough, and the write
    // creates it.
    ASSERT_TRUE(Write("n.sav", P("Data/saves"), 0, "first"));
    EXPECT_EQ(ReadWholeFile(P("Data/saves/n.sav")), "first");
    // Lookup ignores case, while the path returned keeps the spelling used when the file was
    // written.
    EXPECT_EQ(m_fileSystem.GetFilePath("N.SAV"), P("Data/saves") + "/n.sav");
    EXPECT_EQ(ReadMapped(m_fileSystem, "n.sav"), "first");

    EXPECT_FALSE(Write("n.sav", P("Data/saves"), WRITE_NEW_ONLY, "second"));
    EXPECT_FALSE(Write("fresh.sav", "", 0, "x"));             // no folder for a new name
    EXPECT_FALSE(Write("fresh.sav", P("Elsewhere"), 0, "x")); // not a mounted folder
    // WRITE_ALLOW_MAPPED without WRITE_OUTSIDE is refused, even though Data is mounted and the
    // name is new.
    EXPECT_FALSE(Write("fresh.sav", P("Data"), WRITE_ALLOW_MAPPED, "x"));
    EXPECT_FALSE(Write("fresh.sav", "", WRITE_RELOCATE, "x"));
    // A refused write must not leave its folder behind either.
    EXPECT_FALSE(Exists(P("Elsewhere")));

    // Read-and-write mode truncates too.
    std::shared_ptr<IStreamWriter> both = m_fileSystem.OpenWrite("n.sav", "", WRITE_READ_TOO);
    // The earlier content "first" is longer than "ab", so a writer that did not truncate would
    // leave "abrst". The reset releases the writer before the file is read.
    ASSERT_TRUE(both);
    both->WriteRaw("ab");
    both.reset();
    EXPECT_EQ(ReadWholeFile(P("Data/saves/n.sav")), "ab");
}

TEST_F(Mounted, MappedNamesAreRewrittenInPlaceOrRelocated) {
    // The name is already mapped to Game/a/n.txt, and case does not matter, so the folder argument
    // is ignored and no second file appears in Data.
    ASSERT_TRUE(Write("N.txt", P("Data"), 0, "rewritten"));
    EXPECT_EQ(ReadWholeFile(P("Game/a/n.txt")), "rewritten");
    EXPECT_FALSE(Exists(P("Data/N.txt")));

    // With WRITE_RELOCATE the given folder wins: the old file goes away, and the map follows to
    // the new path.
    ASSERT_TRUE(Write("n.txt", P("Data"), WRITE_RELOCATE, "moved"));
    EXPECT_FALSE(Exists(P("Game/a/n.txt")));
    EXPECT_EQ(ReadWholeFile(P("Data/n.txt")), "moved");
    EXPECT_EQ(m_fileSystem.GetFilePath("n.txt"), P("Data") + "/n.txt");

    // Relocating to where it already is keeps it there.
    ASSERT_TRUE(Write("n.txt", P("Data"), WRITE_RELOCATE, "again"));
    EXPECT_EQ(ReadWholeFile(P("Data/n.txt")), "again");
}

TEST_F(Mounted, PackageEntriesAndVanishedFilesAreReplacedByLooseFiles) {
    // The name is mapped to a package entry, which cannot be rewritten in place. The bytes go to a
    // loose file in the given folder, and that file takes over the name.
    ASSERT_TRUE(Write("packed.txt", P("Game"), 0, "loose now"));
    EXPECT_EQ(m_fileSystem.GetFilePath("packed.txt"), P("Game") + "/packed.txt");
    EXPECT_EQ(ReadMapped(m_fileSystem, "packed.txt"), "loose now");

    // The map still holds n.txt although its file is gone. WRITE_NEW_ONLY therefore has to look at
    // the disk as well as the map, and the file is made in the folder given now, not in its old
    // place Game/a.
    std::filesystem::remove(P("Game/a/n.txt"));
    ASSERT_TRUE(Write("n.txt", P("Data/new"), WRITE_NEW_ONLY, "recreated"));
    EXPECT_EQ(ReadWholeFile(P("Data/new/n.txt")), "recreated");
}

TEST_F(Mounted, WritingOutsideTheMountedFoldersLeavesTheMapAlone) {
    // WRITE_OUTSIDE turns the folder rule round: a folder below a mounted root is refused, and so
    // are an empty folder and a name that is already mapped.
    EXPECT_FALSE(Write("report.html", P("Data/x"), WRITE_OUTSIDE, "x"));
    EXPECT_FALSE(Write("report.html", "", WRITE_OUTSIDE, "x"));
    EXPECT_FALSE(Write("n.txt", P("dumps/"), WRITE_OUTSIDE, "x")); // a mapped name

    ASSERT_TRUE(Write("report.html", P("dumps/"), WRITE_OUTSIDE, "report"));
    EXPECT_EQ(ReadWholeFile(P("dumps/report.html")), "report");
    EXPECT_FALSE(m_fileSystem.FileExists("report.html"));
    // The name never entered the map, so this refusal rests on the file found on disk.
    EXPECT_FALSE(Write("report.html", P("dumps"), WRITE_OUTSIDE | WRITE_NEW_ONLY, "x"));

    // WRITE_ALLOW_MAPPED lifts the ban on mapped names, yet lookups of n.txt go on leading to the
    // file in Game/a.
    ASSERT_TRUE(Write("n.txt", P("dumps"), WRITE_OUTSIDE | WRITE_ALLOW_MAPPED, "copy"));
    EXPECT_EQ(ReadWholeFile(P("dumps/n.txt")), "copy");
    EXPECT_EQ(m_fileSystem.GetFilePath("n.txt"), P("Game/a") + "/n.txt");
}

// ---------------------------------------------------------------------------
// Folders, deleting, renaming, copying
// ---------------------------------------------------------------------------

TEST_F(Mounted, FoldersAreCreatedOnlyInsideMountedFolders) {
    m_fileSystem.CreateFolder(P("Elsewhere/x"));
    EXPECT_FALSE(Exists(P("Elsewhere")));
    m_fileSystem.CreateFolder(P("Data/one/two"));
    EXPECT_TRUE(std::filesystem::is_directory(P("Data/one/two")));
}

TEST_F(Mounted, DeletingJoinsFolderAndNameAsGiven) {
    // DeleteFile puts no separator between its arguments: Data and n make Datan, the file beside
    // the folder, while Data/ and n make Data/n. Both files exist, so the test can tell which one
    // went.
    WriteFileMakingFolders(P("Data/n"), "x");
    WriteFileMakingFolders(P("Datan"), "y");
    m_fileSystem.DeleteFile(P("Data"), "n");
    EXPECT_FALSE(Exists(P("Datan")));
    EXPECT_TRUE(Exists(P("Data/n")));
    m_fileSystem.DeleteFile(P("Data/"), "n");
    EXPECT_FALSE(Exists(P("Data/n")));
    EXPECT_FALSE(m_fileSystem.DeleteFilePath(P("Data/n")));

    // Trash lies below no mounted root, so it has to be named as an owned folder before it may be
    // cleared or deleted.
    m_fileSystem.AddOwnedFolder(P("Trash"));
    WriteFileMakingFolders(P("Trash/sub/f.txt"), "x");
    WriteFileMakingFolders(P("Trash/g.txt"), "x");
    // Clearing takes files and sub-folders but keeps the folder itself, which DeleteFolder then
    // removes.
    m_fileSystem.ClearFolder(P("Trash"));
    EXPECT_TRUE(Exists(P("Trash")));
    EXPECT_FALSE(Exists(P("Trash/g.txt")));
    EXPECT_FALSE(Exists(P("Trash/sub")));
    m_fileSystem.DeleteFolder(P("Trash"));
    EXPECT_FALSE(Exists(P("Trash")));

    // The second rename fails because the first one has already taken its source away.
    EXPECT_TRUE(m_fileSystem.RenameDiskFile(P("Game/a/n.txt"), P("Game/a/m.txt")));
    EXPECT_TRUE(Exists(P("Game/a/m.txt")));
    EXPECT_FALSE(m_fileSystem.RenameDiskFile(P("Game/a/n.txt"), P("Game/a/o.txt")));
}

TEST_F(Mounted, TheProgramFolderIsNeverDeletedOrCleared) {
    ScopedLogCapture log;
    // These spellings all come down to the program's folder or the disk root, with slashes,
    // backslashes and blanks around them. Five spellings with two calls each give ten log lines,
    // one for each refusal.
    for (const char* path : {"", ".", "./", "/", " \\ "}) {
        m_fileSystem.DeleteFolder(path);
        m_fileSystem.ClearFolder(path);
    }
    EXPECT_EQ(log.Count(), 10);
    EXPECT_TRUE(std::filesystem::exists("/proc/self/exe"));
}

TEST_F(Mounted, CopiesOutGiveThePlainBytes) {
    EnvGuard environment;
    // With the two XDG folder variables unset, the desktop and documents folders are found below
    // HOME, so the copies land inside the temporary install.
    environment.Set("HOME", m_root.Path());
    environment.Set("XDG_CONFIG_HOME", P("config"));
    environment.Unset("XDG_DESKTOP_DIR");
    environment.Unset("XDG_DOCUMENTS_DIR");
    std::filesystem::create_directories(P("Desktop"));
    std::filesystem::create_directories(P("Documents"));

    EXPECT_TRUE(m_fileSystem.CopyToDesktop("packed.txt"));
    EXPECT_EQ(ReadWholeFile(P("Desktop/packed.txt")), "from the package");
    EXPECT_TRUE(m_fileSystem.CopyToDocuments("n.txt"));
    EXPECT_EQ(ReadWholeFile(P("Documents/n.txt")), "old");
    EXPECT_TRUE(m_fileSystem.CopyToPath("packed.txt", P("Data/copy.bin")));
    EXPECT_EQ(ReadWholeFile(P("Data/copy.bin")), "from the package");
    // A source that is not mapped fails before any target file is created.
    EXPECT_FALSE(m_fileSystem.CopyToPath("absent.txt", P("Data/none.bin")));
    EXPECT_FALSE(Exists(P("Data/none.bin")));

    // Without HOME and XDG_CONFIG_HOME there is no place from which to work out the desktop
    // folder, so the copy reports failure even though its source exists.
    environment.Unset("HOME");
    environment.Unset("XDG_CONFIG_HOME");
    EXPECT_FALSE(m_fileSystem.CopyToDesktop("packed.txt"));
}

// ---------------------------------------------------------------------------
// Package files
// ---------------------------------------------------------------------------

TEST_F(Mounted, SavedGamesRoundTripThroughPackageFiles) {
    std::shared_ptr<IPackageFactory> save;
    {
        ScopedLogCapture log; // no folder yet: no output
        // CreatePackage hands back an object even when its output cannot be opened. That object
        // refuses every later call quietly, so the three calls together leave a single log line.
        save = m_fileSystem.CreatePackage("Save_01", P("saves/"));
        EXPECT_FALSE(save->AddFile(std::make_shared<CMemoryStreamReader>("x", 1, "x.bin")));
        EXPECT_FALSE(save->Finish());
        EXPECT_EQ(log.Count(), 1);
    }
    std::filesystem::create_directories(P("saves"));
    m_fileSystem.AddOwnedFolder(P("saves"));
    // A new object is needed, because the earlier one stays without output even after the folder
    // has been made.
    save = m_fileSystem.CreatePackage("Save_01", P("saves/"));
    // The content is longer than 65536 bytes, so a length cut to 16 bits would come back as 4464
    // and fail the comparison.
    const std::string game = OrvexTest::PatternBytes(70000, 11);
    std::vector<uint8_t> bytes(game.begin(), game.end());
    auto content = std::make_shared<CMemoryStreamReader>(bytes, "content.lorqmap");
    ASSERT_TRUE(save->AddFile(content));
    ASSERT_TRUE(save->Finish());
    EXPECT_FALSE(save->Finish()); // closed

    bool exists = false;
    EXPECT_TRUE(m_fileSystem.CheckPackage(P("saves/Save_01"), exists));
    EXPECT_TRUE(exists);
    // The flag is still true from the check before, so this also shows that a failed check writes
    // false into it.
    EXPECT_FALSE(m_fileSystem.CheckPackage(P("saves/Save_02"), exists));
    EXPECT_FALSE(exists);

    EXPECT_TRUE(m_fileSystem.CopyPackage(P("saves/Save_01"), P("saves/Save_01_bak")));
    EXPECT_EQ(ReadWholeFile(P("saves/Save_01.lrq")), ReadWholeFile(P("saves/Save_01_bak.lrq")));
    EXPECT_TRUE(m_fileSystem.MountPackage(P("saves/Save_01_bak"), true));
    EXPECT_EQ(ReadMapped(m_fileSystem, "content.lorqmap"), game);

    EXPECT_TRUE(m_fileSystem.MovePackage(P("saves/Save_01_bak"), P("saves/Save_05")));
    EXPECT_FALSE(Exists(P("saves/Save_01_bak.lrq")));
    EXPECT_TRUE(m_fileSystem.CheckPackage(P("saves/Save_05"), exists));
    // The file on disk is Save_05.lrq. Mounting and removing by the lower-case spelling show that
    // package paths are matched without regard to case.
    EXPECT_TRUE(m_fileSystem.MountPackage(P("saves/save_05"), true));
    EXPECT_TRUE(m_fileSystem.RemovePackage(P("saves/save_05")));
    EXPECT_FALSE(Exists(P("saves/Save_05.lrq")));
}

TEST_F(Mounted, PackSelectionFollowsTheDeviceAndTheGameUse) {
    WriteFileMakingFolders(P("Data/y.orvexeffect"), "e");
    WriteFileMakingFolders(P("Data/groups.xml"), "<GROUP NAME=\"x\"/>");
    WriteFileMakingFolders(P("Data/text.xml"), "<texts/>");
    WriteFileMakingFolders(P("Data/clip.webm"), "w");
    // The files above were written after the mount, and the choices below depend on which names
    // are mapped and on what the xml files contain.
    m_fileSystem.Refresh(nullptr);
    m_services.used = {"x.wav", "x.caf", "z.png", "used.png", "clip.ogv", "m.ogg"};
    m_services.atlas = {"z.png"};
    m_services.UseDevice(DEVICE_CLASS_WINDOWS, "windows");

    struct Case {
        const char* name;
        bool packed;
    };
    // Several rows work in pairs. y.lorq_effect stays out because y.orvexeffect exists, while
    // w.lorq_effect has no such partner. z.png is used but also an atlas image, so it stays out,
    // and used.png goes in. groups.xml and text.xml differ in their content, and absent.xml goes
    // in with no file to look at.
    const Case windows[] = {
        {"x.wav", true},        {"x.caf", false},         {"unused.wav", false},   {"font_big.pvr", false},
        {"Font_Big.DDS", true}, {"tex.pkm", true},        {"a.desc", true},        {"menu.lorqmap", false},
        {"menu.lorqbin", true}, {"y.lorq_effect", false}, {"w.lorq_effect", true}, {"z.png", false},
        {"used.png", true},     {"unused.jpg", false},    {"clip.ogv", false},     {"clip_alpha.webm", true},
        {"other.webm", false},  {"m.ogg", true},          {"groups.xml", false},   {"text.xml", true},
        {"absent.xml", true},   {"g.lorqproject", true},  {"noext", false},        {"x.txt", false},
    };
    for (const Case& c : windows)
        EXPECT_EQ(ShouldPackFile(c.name, m_fileSystem, &m_services), c.packed) << c.name;

    // The sound and font formats change with the device class: iOS takes caf and pvr where Windows
    // took wav and dds, and m.ogg is left out although it is used.
    m_services.UseDevice(DEVICE_CLASS_IOS, "ipad");
    EXPECT_TRUE(ShouldPackFile("x.caf", m_fileSystem, &m_services));
    EXPECT_FALSE(ShouldPackFile("x.wav", m_fileSystem, &m_services));
    EXPECT_FALSE(ShouldPackFile("m.ogg", m_fileSystem, &m_services));
    EXPECT_TRUE(ShouldPackFile("font_big.pvr", m_fileSystem, &m_services));
    EXPECT_FALSE(ShouldPackFile("font_big.dds", m_fileSystem, &m_services));
    m_services.UseDevice(DEVICE_CLASS_ANDROID, "kindle_fire");
    EXPECT_TRUE(ShouldPackFile("x.caf", m_fileSystem, &m_services));
    EXPECT_TRUE(ShouldPackFile("font_big.pkm", m_fileSystem, &m_services));

    m_services.UseDevice(DEVICE_CLASS_WINDOWS, "windows"); // the packages were written for a desktop
    // Once g.lorqbinproj is mapped, g.lorqproject is left out. The table above expected it to go
    // in while that partner was absent.
    WriteFileMakingFolders(P("Data/g.lorqbinproj"), "b");
    m_fileSystem.Refresh(nullptr);
    EXPECT_FALSE(ShouldPackFile("g.lorqproject", m_fileSystem, &m_services));
}

TEST_F(Mounted, BuildPacksWritesOneIndexedPackagePerFolder) {
    // Of these files, menu.lorqmap is a kind that is not packed, and the empty file is dropped for
    // its length. The wave file goes in only because it is named as used further down.
    WriteFileMakingFolders(P("Data/level.lorqbin"), "level");
    WriteFileMakingFolders(P("Data/sub/menu.lorqmap"), "never");
    WriteFileMakingFolders(P("Data/sub/sound.wav"), "wave");
    WriteFileMakingFolders(P("Data/sub/empty.lorqbin"), "");
    WriteFileMakingFolders(P("Data_hires/big.lorqimage"), "hires");
    WriteFileMakingFolders(P("Game_de/t.lorqfont"), "font");
    WriteFileMakingFolders(P("Data_lores/small.lorqimage"), "lores"); // not for this device
    m_services.used = {"sound.wav"};

    // The language picks Game_de, and Data_hires is taken while Data_lores is left. No package
    // appears for a folder that does not exist.
    m_fileSystem.BuildPacks("de", true, true, true);
    EXPECT_FALSE(Exists(P("Data_lores.lrq")));
    EXPECT_FALSE(Exists(P("Game_hires.lrq"))); // no such folder

    // Three packages load into one map: level.lorqbin and sound.wav from Data, and one file each
    // from Data_hires and Game_de, which makes four.
    FileMap map;
    for (const char* base : {"Data", "Data_hires", "Game_de"}) {
        auto loader = std::make_shared<CPackageLoader>(P(base), -1);
        ASSERT_TRUE(loader->Load(map, true)) << base;
    }
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(map.count("menu.lorqmap"), 0u);
    EXPECT_EQ(map.count("empty.lorqbin"), 0u);
    CStreamReaderPackage sound(map.at("sound.wav"));
    EXPECT_EQ(OrvexTest::ReadAll(sound), "wave");
    CStreamReaderPackage font(map.at("t.lorqfont"));
    EXPECT_EQ(OrvexTest::ReadAll(font), "font");

    // The built package is the indexed form: a count in its header.
    std::string raw = ReadWholeFile(P("Data.lrq"));
    // The header is stored scrambled and has to be turned back before its words can be read. The
    // word at byte 8 is then the entry count, 2 for level.lorqbin and sound.wav.
    ScrambleBytes(raw.data(), 12, -1);
    EXPECT_EQ(ReadPackageWord(reinterpret_cast<const uint8_t*>(raw.data()) + 8), 2u);
}

} // namespace FileSystemWriteTest
