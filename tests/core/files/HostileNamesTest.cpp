// Names that come from data (package entries, disk listings, callers) must
// never lead a write, copy, delete or rename out of the folder they are
// given for.
#include "FileSystemTestSupport.h"

#include "core/files/FileStreams.h"
#include "core/files/FileSystem.h"
#include "core/files/OsLayer.h"
#include "core/files/PackageFormat.h"
#include "core/files/PackageReader.h"
#include "core/files/PackageWriter.h"
#include "core/files/PathNames.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

namespace HostileNamesTest {
using namespace Orvex;
using OrvexTest::EntryList;
using OrvexTest::EnvGuard;
using OrvexTest::Exists;
using OrvexTest::FakeFileSystemServices;
using OrvexTest::ReadAll;
using OrvexTest::ReadMapped;
using OrvexTest::ReadWholeFile;
using OrvexTest::TempFolder;
using OrvexTest::WriteFileMakingFolders;
using OrvexTest::WriteTestPackage;

// Names a hostile package or caller may hand over: every one climbs out,
// names a folder, or carries a folder, drive or prefix.
const char* const kHostileNames[] = {
    "../x.txt", "..\\x.txt", "sub/../../x.txt",    "..",      ".", "sub/..", "/abs.txt", "\\abs.txt",
    "C:x.txt",  "C:\\x.txt", "program_data:x.txt", "a/b.txt",
};

// ---------------------------------------------------------------------------
// The lexical rules
// ---------------------------------------------------------------------------

TEST(PathNames, NormalFormsAndContainment) {
    // A full path drops any ".." that would climb above its root, while a relative one keeps it.
    // C:\a\..\..\b has a slash after the drive, so it ends as C:/b. C:a/../../b has none: the
    // first ".." cancels a, the second stays, and the result is C:../b. The program_data: prefix
    // is relative even with a slash after it.
    const struct {
        const char* path;
        const char* normal;
        // clang-format off
    } forms[] = {
        {"", ""},
        {".", ""},
        {"Data/./a//b/", "Data/a/b"},
        {"Data\\sub\\..\\x", "Data/x"},
        {"Data/../../x", "../x"},
        {"../../a/../b", "../../b"},
        {"/tmp/../../etc", "/etc"},
        {"\\\\share\\x", "/share/x"},
        {"C:\\a\\..\\..\\b", "C:/b"},
        {"C:a/../../b", "C:../b"},
        {"program_data:saves/../../x", "program_data:../x"},
        {"program_data:/saves/", "program_data:saves"},
    };
    // clang-format on
    for (const auto& f : forms)
        EXPECT_EQ(NormalizePath(f.path), f.normal) << f.path;

    // Both sides are normalised, then compared by whole path parts without regard to case.
    // Database/x is therefore not in Data, although the text begins the same. An empty folder
    // stands for the program's own folder and holds only relative paths that do not climb, so
    // neither /x nor program_data:x is inside it.
    const struct {
        const char* path;
        const char* folder;
        bool inside;
        // clang-format off
    } containment[] = {
        {"Data", "Data", true},
        {"data/Sub/x", "DATA", true},
        {"Data\\x", "Data/", true},
        {"Data/x/../../Data/y", "Data", true},
        {"Data/../../x", "Data", false},
        {"Data/../Game/x", "Data", false},
        {"Database/x", "Data", false},
        {"../x", "", false},
        {"x", "", true},
        {"/x", "", false},
        {"../Data/x", "../Data", true},
        {"../Data/../../x", "../Data", false},
        {"program_data:x", "", false},
        {"program_data:saves/a", "program_data:saves", true},
        {"/home/u/Desktop/../x", "/home/u/Desktop/", false},
    };
    // clang-format on
    for (const auto& c : containment)
        EXPECT_EQ(IsPathInside(c.path, c.folder), c.inside) << c.path << " in " << c.folder;

    // An empty result means refusal. A name that comes down to the folder itself, such as "." or
    // "sub/..", is refused just like one that climbs out. A leading slash is only a separator when
    // a folder is given, so Data and /abs.txt make Data/abs.txt; with an empty folder it would
    // stay a full path and is refused.
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
        // clang-format off
    } joins[] = {
        {"Data", "x.txt", "Data/x.txt"},
        {"dumps/", "report.html", "dumps/report.html"},
        {"Data", "sub/../x.txt", "Data/x.txt"},
        {"Data", "/abs.txt", "Data/abs.txt"},
        {"Data", "../x.txt", ""},
        {"Data", "..\\x.txt", ""},
        {"Data", ".", ""},
        {"Data", "sub/..", ""},
        {"", "x.lrq", "x.lrq"},
        {"", "/abs.txt", ""},
        {"", "../x", ""},
        {"program_data:", "x", "program_data:x"},
        {"program_data:", "../x", ""},
        {"/home/u/Desktop/", "x.txt", "/home/u/Desktop/x.txt"},
        {"/home/u/Desktop/", "../x.txt", ""},
    };
    // clang-format on
    for (const auto& j : joins)
        EXPECT_EQ(JoinInsideFolder(j.folder, j.name), j.joined) << j.folder << " + " << j.name;

    // This answers whether a path stays at or below the point it starts from. A full path cannot
    // climb above the root, so it always passes in its shortened form, while a relative or
    // prefixed one fails as soon as a ".." is left over.
    std::string out;
    EXPECT_TRUE(NormalizeWithinStart("/a/../../b", out));
    EXPECT_EQ(out, "/b");
    EXPECT_TRUE(NormalizeWithinStart("saves/../x", out));
    EXPECT_EQ(out, "x");
    EXPECT_FALSE(NormalizeWithinStart("saves/../../x", out));
    EXPECT_FALSE(NormalizeWithinStart("program_data:../x", out));
    EXPECT_FALSE(NormalizeWithinStart("C:../x", out));

    for (const char* name : kHostileNames)
        EXPECT_FALSE(IsBareFileName(name)) << name;
    EXPECT_FALSE(IsBareFileName(""));
    // Dots count only when they make up the whole name. Two dots at the start or in the middle, a
    // dot at the end and blanks are all allowed.
    for (const char* name : {"text.xml", "..x", "a..b.png", "x.", " spaced name.txt"})
        EXPECT_TRUE(IsBareFileName(name)) << name;
}

// ---------------------------------------------------------------------------
// Packages
// ---------------------------------------------------------------------------

// A chained package written entry by entry with raw index entries, so that
// it can hold names the writer refuses.
bool WriteRawPackage(const std::string& base, const EntryList& entries) {
    // WriteIndexEntry and WriteData are called directly, because AddFile would turn these names
    // away.
    CPackageCreator creator(base, "", -1);
    // Follows the place in the output where the next index entry will start; the first one comes
    // right after the header.
    uint32_t position = PackageFormat::kHeaderSize;
    for (const auto& [name, bytes] : entries) {
        // The zero fill ends names shorter than the field. Names longer than kMaxNameLength are
        // cut by the copy below.
        uint8_t raw[PackageFormat::kIndexEntrySize] = {};
        std::memcpy(raw, name.data(), std::min<size_t>(name.size(), PackageFormat::kMaxNameLength));
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        // In the chained form the data follows its own index entry directly, so its offset lies
        // one entry size further on.
        WritePackageWord(raw + PackageFormat::kEntryOffsetField, position + PackageFormat::kIndexEntrySize);
        WritePackageWord(raw + PackageFormat::kEntrySizeField, size);
        if (!creator.WriteIndexEntry(raw) || !creator.WriteData(bytes.data(), size))
            return false;
        // Steps over the entry and its data. After "one", with its three bytes, the next entry
        // starts kIndexEntrySize + 3 further on; a wrong step here would make the chain
        // unreadable.
        position += PackageFormat::kIndexEntrySize + size;
    }
    return creator.Finish();
}

TEST(HostilePackages, TheWriterRefusesNamesThatAreNotBareAndKeepsThePackageWhole) {
    TempFolder folder;
    // The same creator takes all the refused names and then a good one, so a refusal must neither
    // write part of an entry nor close the output.
    CPackageCreator creator(folder / "Save", "", -1);
    {
        ScopedLogCapture log;
        for (const char* name : kHostileNames) {
            auto stream = std::make_shared<CMemoryStreamReader>("evil", 4, name);
            EXPECT_FALSE(creator.AddFile(stream)) << name;
        }
        // Twelve names are refused, with one log line for each.
        EXPECT_EQ(log.Count(), static_cast<int>(std::size(kHostileNames)));
    }
    ASSERT_TRUE(creator.AddFile(std::make_shared<CMemoryStreamReader>("good", 4, "good.sav")));
    ASSERT_TRUE(creator.Finish());

    FileMap map;
    auto loader = std::make_shared<CPackageLoader>(folder / "Save", -1);
    ASSERT_TRUE(loader->Load(map, true));
    // A single entry after loading shows that nothing of the refused streams reached the file.
    ASSERT_EQ(map.size(), 1u);
    CStreamReaderPackage entry(map.at("good.sav"));
    EXPECT_EQ(ReadAll(entry), "good");
}

TEST(HostilePackages, MountingLeavesOutEntriesThatAreNotBareWithOneWarning) {
    TempFolder folder;
    // Good entries stand at both ends. Finding last.txt with its bytes shows that the loader steps
    // over the rejected entries by their proper size and does not stop at the first.
    EntryList entries = {{"first.txt", "one"}};
    for (const char* name : kHostileNames)
        entries.push_back({name, std::string("evil ") + name});
    entries.push_back({"", "nameless"});
    entries.push_back({"last.txt", "two"});
    ASSERT_TRUE(WriteRawPackage(folder / "Hostile", entries));

    FileMap map;
    auto loader = std::make_shared<CPackageLoader>(folder / "Hostile", -1);
    // Capturing starts after the package has been written, so only lines from loading are counted.
    // Thirteen rejected entries, the nameless one included, share a single warning.
    ScopedLogCapture log;
    ASSERT_TRUE(loader->Load(map, true));
    EXPECT_EQ(log.Count(), 1);
    EXPECT_NE(log.Text().find("../x.txt"), std::string::npos); // the first one is named
    ASSERT_EQ(map.size(), 2u);
    CStreamReaderPackage first(map.at("first.txt"));
    EXPECT_EQ(ReadAll(first), "one");
    CStreamReaderPackage last(map.at("last.txt"));
    EXPECT_EQ(ReadAll(last), "two");
}

// ---------------------------------------------------------------------------
// File operations of a mounted install
// ---------------------------------------------------------------------------

// Every file, folder and link under a folder, with its bytes (or link
// target).
using Snapshot = std::map<std::string, std::string>;

Snapshot TakeSnapshot(const std::string& root) {
    // Two snapshots compared as maps show any file that was added, removed, changed or turned into
    // a link.
    Snapshot files;
    std::error_code error;
    // The iterator does not go into linked folders by default, so a link to a parent folder cannot
    // make the walk endless. A root that cannot be opened gives an empty snapshot.
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string path = it->path().string();
        // Links are tested first, because the folder and file tests below follow a link and would
        // describe its target instead.
        if (it->is_symlink())
            files[path] = "-> " + std::filesystem::read_symlink(it->path(), error).string();
        else if (it->is_directory())
            files[path] = "<folder>";
        else if (it->is_regular_file())
            files[path] = ReadWholeFile(path);
    }
    return files;
}

// The snapshot without what lies inside the folder.
Snapshot Outside(Snapshot files, const std::string& folder) {
    // The added slash limits the match to what lies below the folder. With install/Data, the entry
    // install/Data/x goes, while install/Database and install/Data itself stay. erase returns the
    // next position, so the loop goes on correctly after removing an entry.
    for (auto it = files.begin(); it != files.end();)
        it = it->first.rfind(folder + "/", 0) == 0 ? files.erase(it) : std::next(it);
    return files;
}

// T/install/Data and T/install/Game are the roots; the user's home is T/home.
class HostileInstall : public ::testing::Test {
protected:
    // The home folder is moved into the temporary folder before mounting, so that desktop,
    // documents and user data all lie where a snapshot can see them. install/dumps exists but is
    // not a root, which makes it the target for writes outside the mounted folders.
    HostileInstall() : m_services(m_root.Path()) {
        m_environment.Set("HOME", P("home"));
        m_environment.Set("XDG_CONFIG_HOME", P("home/.config"));
        m_environment.Unset("XDG_DESKTOP_DIR");
        m_environment.Unset("XDG_DOCUMENTS_DIR");
        std::filesystem::create_directories(P("home/Desktop"));
        std::filesystem::create_directories(P("home/Documents"));
        std::filesystem::create_directories(P("install/dumps"));
        // install/Game is named as a root but not created here. The single log line expected after
        // the mount belongs to the backslash name, so a missing root adds none.
        m_services.config->SetString("FileSystem.RootPaths", P("install/Data") + ";" + P("install/Game"));
        WriteFileMakingFolders(P("install/Data/plain.txt"), "plain");
        // A disk name that is a path on the system the data was made for.
        WriteFileMakingFolders(P("install/Data/..\\x.txt"), "backslashed");
        // Files an escape would hit.
        WriteFileMakingFolders(P("install/x.txt"), "victim");
        WriteFileMakingFolders(P("home/x.txt"), "victim");
        WriteFileMakingFolders(P("x.txt"), "victim");
        ScopedLogCapture log; // "..\\x.txt" is left out of the map
        EXPECT_TRUE(m_fileSystem.Mount(false, false));
        EXPECT_EQ(log.Count(), 1);
    }

    std::string P(const std::string& relative) const { return m_root / relative; }

    // The bytes differ from the "victim" text of the files around the roots, so an overwritten
    // victim shows up in a snapshot.
    bool Write(const std::string& name, const std::string& folder, uint32_t flags) {
        std::shared_ptr<IStreamWriter> writer = m_fileSystem.OpenWrite(name, folder, flags);
        if (!writer)
            return false;
        writer->WriteRaw("written");
        return true;
    }

    // The file system comes last because it points to the services, and it is therefore destroyed
    // before them, before the environment guard and before the folder.
    TempFolder m_root;
    EnvGuard m_environment;
    FakeFileSystemServices m_services;
    CFileSystem m_fileSystem{&m_services};
};

TEST_F(HostileInstall, NothingIsWrittenDeletedOrRenamedOutsideItsFolder) {
    const std::string data = P("install/Data");
    const std::string dumps = P("install/dumps");
    const std::string desktop = P("home/Desktop");
    const std::string documents = P("home/Documents");

    // One way of handing a name to the file system. allowedFolder is the only place where it may
    // change anything, and run reports whether the call claims success.
    struct Operation {
        const char* what;
        std::string allowedFolder;
        std::function<bool(const std::string& name)> run;
    };
    const Operation operations[] = {
        {"OpenWrite into a mounted folder", data, [&](const std::string& n) { return Write(n, data, 0); }},
        {"OpenWrite relocating", data, [&](const std::string& n) { return Write(n, data, WRITE_RELOCATE); }},
        {"OpenWrite new only", data, [&](const std::string& n) { return Write(n, data, WRITE_NEW_ONLY); }},
        {"OpenWrite outside", dumps, [&](const std::string& n) { return Write(n, dumps, WRITE_OUTSIDE); }},
        {"OpenWrite outside, mapped", dumps,
         [&](const std::string& n) { return Write(n, dumps, WRITE_OUTSIDE | WRITE_ALLOW_MAPPED); }},
        {"CopyToDesktop", desktop, [&](const std::string& n) { return m_fileSystem.CopyToDesktop(n); }},
        {"CopyToDocuments", documents, [&](const std::string& n) { return m_fileSystem.CopyToDocuments(n); }},
        {"DeleteFile", data,
         [&](const std::string& n) {
             // The slash is added here because DeleteFile joins its arguments as they are. It
             // reports nothing through this function, so the snapshots alone judge it.
             m_fileSystem.DeleteFile(data + "/", n);
             return false;
         }},
        {"CreateFolder", data,
         [&](const std::string& n) {
             m_fileSystem.CreateFolder(data + "/" + n);
             return false;
         }},
    };
    // Nine operations with twelve names each run on the same install, which is not reset between
    // them. Each run takes its own snapshot beforehand, so files left by earlier runs do not
    // disturb the comparison.
    for (const Operation& operation : operations) {
        for (const char* name : kHostileNames) {
            const Snapshot before = TakeSnapshot(m_root.Path());
            const bool done = operation.run(name);
            const Snapshot after = TakeSnapshot(m_root.Path());
            // Changes inside the allowed folder are permitted; everything else has to be
            // identical, whatever the call reports.
            EXPECT_EQ(Outside(after, operation.allowedFolder), Outside(before, operation.allowedFolder))
                << operation.what << ": " << name;
            // Failure is demanded only where the name has no place inside the folder. /abs.txt,
            // for example, joins to a file in the folder, so that write may succeed.
            if (JoinInsideFolder(operation.allowedFolder, name).empty()) {
                EXPECT_FALSE(done) << operation.what << ": " << name;
            }
        }
    }
    // These two places lie outside the temporary folder, where no snapshot would notice a new
    // file.
    EXPECT_FALSE(Exists("/abs.txt"));
    EXPECT_FALSE(Exists(m_root.Path() + "/../x.txt"));
    EXPECT_EQ(ReadWholeFile(P("install/x.txt")), "victim");
    EXPECT_EQ(ReadWholeFile(P("home/x.txt")), "victim");

    // Names that stay inside are written there, in normal form.
    EXPECT_TRUE(Write("/abs2.txt", data, 0));
    // The leading slash is treated as a separator, so the file lands in Data, and a lookup with
    // the same slash finds it again.
    EXPECT_EQ(ReadWholeFile(data + "/abs2.txt"), "written");
    EXPECT_EQ(m_fileSystem.GetFilePath("/abs2.txt"), data + "/abs2.txt");
    EXPECT_TRUE(Write("program_data:y.txt", dumps, WRITE_OUTSIDE));
    // Once joined behind a folder, program_data: has no special meaning and is simply part of the
    // file name.
    EXPECT_EQ(ReadWholeFile(dumps + "/program_data:y.txt"), "written");
    // The write operations above were given this very name with this folder, and the file on disk
    // must have survived them.
    EXPECT_EQ(ReadWholeFile(data + "/..\\x.txt"), "backslashed");
    EXPECT_EQ(ReadMapped(m_fileSystem, "plain.txt"), "plain");
}

TEST_F(HostileInstall, DiskNamesThatArePathsElsewhereAreNotMapped) {
    // The file layer reads "\\" as a separator: "Data/..\\x.txt" would be
    // "install/x.txt", and a folder "..\\.." would walk the whole disk.
    WriteFileMakingFolders(P("install/Data/..\\../inner.txt"), "inner");
    // To Linux this is an ordinary file name, but the file layer would take the start of it for a
    // drive.
    WriteFileMakingFolders(P("install/Data/c:drive.txt"), "drive");
    {
        ScopedLogCapture log;
        m_fileSystem.Refresh(nullptr);
        // One line each for the fixture's file, the folder whose name climbs, and the drive name.
        EXPECT_EQ(log.Count(), 3) << log.Text();
    }
    std::vector<std::string> names;
    m_fileSystem.GetFileNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"plain.txt"}));
    // Followed as a path from the desktop folder, this name would end at home/x.txt, which is why
    // that victim is checked next.
    EXPECT_FALSE(m_fileSystem.CopyToDesktop("..\\x.txt"));
    EXPECT_EQ(ReadWholeFile(P("home/x.txt")), "victim");
    EXPECT_FALSE(Write("..\\x.txt", P("install/Data"), 0));
    EXPECT_EQ(ReadWholeFile(P("install/x.txt")), "victim");
    EXPECT_TRUE(m_fileSystem.CopyToDesktop("plain.txt"));
    EXPECT_EQ(ReadWholeFile(P("home/Desktop/plain.txt")), "plain");
}

TEST_F(HostileInstall, MountedFolderTestsAndFolderOperationsUseNormalForms) {
    EXPECT_TRUE(m_fileSystem.IsInMountedFolder(P("install/Data")));
    // The test works on the text of the path alone: sub does not exist, and it is cancelled by the
    // ".." after it.
    EXPECT_TRUE(m_fileSystem.IsInMountedFolder(P("install/Data/sub/../x")));
    EXPECT_TRUE(m_fileSystem.IsInMountedFolder(P("install/Data\\sub")));
    // Leaving one folder is fine as long as the path ends in a root; this one goes through dumps
    // and arrives in Game.
    EXPECT_TRUE(m_fileSystem.IsInMountedFolder(P("install/dumps/../Game/x")));
    EXPECT_FALSE(m_fileSystem.IsInMountedFolder(P("install/Data/../../x")));
    EXPECT_FALSE(m_fileSystem.IsInMountedFolder(P("install/Data/../dumps")));
    EXPECT_FALSE(m_fileSystem.IsInMountedFolder(P("install/Database")));

    m_fileSystem.CreateFolder(P("install/Data/../../made"));
    EXPECT_FALSE(Exists(P("made")));
    // The path is shortened before anything is created, so the folder that is cancelled never
    // appears on disk.
    m_fileSystem.CreateFolder(P("install/Data/one/../two"));
    EXPECT_TRUE(std::filesystem::is_directory(P("install/Data/two")));
    EXPECT_FALSE(Exists(P("install/Data/one")));

    // A folder given in other than normal form is the same folder.
    EXPECT_TRUE(Write("n.sav", P("install/Data/saves/../saves2/"), 0));
    // The map keeps the shortened path without the trailing slash, so one folder cannot appear in
    // it under several spellings.
    EXPECT_EQ(m_fileSystem.GetFilePath("n.sav"), P("install/Data/saves2/n.sav"));
    // This path ends in dumps, which is not mounted. The plain write is refused, and the same
    // arguments succeed with WRITE_OUTSIDE.
    EXPECT_FALSE(Write("m.sav", P("install/Data/../dumps"), 0));
    EXPECT_TRUE(Write("m.sav", P("install/Data/../dumps"), WRITE_OUTSIDE));
    EXPECT_EQ(ReadWholeFile(P("install/dumps/m.sav")), "written");

    // Joined without a separator, kept inside the folder the join starts in.
    WriteFileMakingFolders(P("install/Data/n"), "n");
    // The join gives install/Data/sub/../n. There is no folder sub, so the file is found only
    // because the path is shortened before it reaches the disk.
    m_fileSystem.DeleteFile(P("install/Data/"), "sub/../n");
    EXPECT_FALSE(Exists(P("install/Data/n")));
    {
        ScopedLogCapture log;
        m_fileSystem.DeleteFile("", P("x.txt")); // a full path is no name in the program's folder
        m_fileSystem.DeleteFile("program_data:", "../x.txt");
        // Joined as given, this is install/Data/../../x.txt, which leads to the victim at the top
        // of the temporary folder. Each of the three refusals leaves one log line.
        m_fileSystem.DeleteFile(P("install/Data"), "/../../x.txt");
        EXPECT_EQ(log.Count(), 3);
    }
    EXPECT_EQ(ReadWholeFile(P("x.txt")), "victim");
    EXPECT_EQ(ReadWholeFile(P("install/x.txt")), "victim");
}

// Deleting, clearing and copying out act only inside the folders the
// program owns: the mounted roots, the user's data folder and the folders
// named as the program's own; a path that leads elsewhere, however it is
// spelt, is refused with a log line and leaves everything as it was.
TEST_F(HostileInstall, FolderOperationsActOnlyInsideTheProgramsFolders) {
    WriteFileMakingFolders(P("outside/dir/kept.txt"), "victim");
    WriteFileMakingFolders(P("canary/kept.txt"), "victim");
    WriteFileMakingFolders(P("install/Data/evil.lrq"), "package bytes");
    WriteFileMakingFolders(P("install/Data/good.txt"), "good");
    // good.txt was written after the mount and has to be mapped; otherwise the copies below would
    // fail for lack of a source and prove nothing about the target.
    m_fileSystem.Refresh(nullptr);
    const std::string data = P("install/Data");
    // Each case has to fail because of where its path leads. Operations without a result return
    // false here, so the log text and the snapshot decide whether they were refused.
    const struct {
        const char* what;
        std::function<bool()> run; // whether the operation says it acted
    } refused[] = {
        {"DeleteFolder climbing out of a root",
         [&] {
             m_fileSystem.DeleteFolder(data + "/../../outside/dir");
             return false;
         }},
        {"ClearFolder beside the roots",
         [&] {
             m_fileSystem.ClearFolder(data + "/../../canary");
             return false;
         }},
        {"ClearFolder of a full path elsewhere",
         [&] {
             m_fileSystem.ClearFolder(P("canary"));
             return false;
         }},
        {"CopyPackage to a path climbing out",
         [&] { return m_fileSystem.CopyPackage(data + "/evil", data + "/../../outside/t8"); }},
        {"CopyPackage from a root to the parent folder",
         [&] { return m_fileSystem.CopyPackage(data + "/evil", P("outside/t8")); }},
        {"CopyToPath climbing out",
         [&] { return m_fileSystem.CopyToPath("good.txt", data + "/../../outside/t10.txt"); }},
        {"CopyToPath to a full path elsewhere",
         [&] { return m_fileSystem.CopyToPath("good.txt", P("outside/t10.txt")); }},
        {"the program folder's relatives",
         [&] {
             // Relative paths start at the program's folder. Data/../../outside/dir shortens to
             // ../outside/dir, which climbs out of it although it begins with the name of a root.
             m_fileSystem.DeleteFolder("Data/../../outside/dir");
             m_fileSystem.ClearFolder("../canary");
             return m_fileSystem.CopyPackage("Data/evil", "../outside/t8");
         }},
        {"the whole user's data folder",
         [&] {
             // The user's data folder is owned, but only what lies below it may be deleted or
             // cleared. The second path shortens to the bare prefix and so means the whole folder
             // again.
             m_fileSystem.DeleteFolder("program_data:");
             m_fileSystem.ClearFolder("program_data:sub/../");
             return false;
         }},
        {"the user's data folder left with ..",
         [&] { return m_fileSystem.CopyToPath("good.txt", "program_data:../t11.txt"); }},
    };
    for (const auto& c : refused) {
        const Snapshot before = TakeSnapshot(m_root.Path());
        // A fresh capture for each case keeps one refusal from passing on the log line of another.
        // Cases with several calls may log more than once, hence the lower bound.
        ScopedLogCapture log;
        EXPECT_FALSE(c.run()) << c.what;
        EXPECT_GE(log.Count(), 1) << c.what;
        EXPECT_NE(log.Text().find("outside the program's folders"), std::string::npos) << c.what;
        // The whole tree is compared here, with no folder left out, because a refused operation
        // may change nothing anywhere.
        EXPECT_EQ(TakeSnapshot(m_root.Path()), before) << c.what;
    }

    // Inside a root, and inside a folder the caller names as its own.
    EXPECT_TRUE(m_fileSystem.CopyToPath("good.txt", data + "/sub/../copy.txt"));
    EXPECT_EQ(ReadWholeFile(data + "/copy.txt"), "good");
    // The paths are given without the .lrq ending, which is added on both sides. The bytes are
    // copied without being read as a package, so this plain text is good enough.
    EXPECT_TRUE(m_fileSystem.CopyPackage(data + "/evil", data + "/evil_copy"));
    EXPECT_EQ(ReadWholeFile(data + "/evil_copy.lrq"), "package bytes");
    // Naming the folder as owned is the only difference from the refused CopyToPath case above
    // with the same target.
    m_fileSystem.AddOwnedFolder(P("outside"));
    EXPECT_TRUE(m_fileSystem.CopyToPath("good.txt", P("outside/t10.txt")));
    EXPECT_EQ(ReadWholeFile(P("outside/t10.txt")), "good");
    m_fileSystem.ClearFolder(P("outside/dir"));
    EXPECT_TRUE(std::filesystem::is_directory(P("outside/dir")));
    EXPECT_FALSE(Exists(P("outside/dir/kept.txt")));
    m_fileSystem.DeleteFolder(P("outside/dir"));
    EXPECT_FALSE(Exists(P("outside/dir")));
    EXPECT_EQ(ReadWholeFile(P("canary/kept.txt")), "victim");
}

TEST_F(HostileInstall, RenamesKeepRelativePathsInTheirFolder) {
    // Works out where the first rename would land beside the program's folder, a place that no
    // temporary folder covers.
    const std::string escaped = WideToNarrow(ResolvePath("../escaped-by-rename.txt"));
    ScopedLogCapture log;
    EXPECT_FALSE(m_fileSystem.RenameDiskFile(P("install/Data/plain.txt"), "../escaped-by-rename.txt"));
    EXPECT_FALSE(m_fileSystem.RenameDiskFile(P("install/Data/plain.txt"), "program_data:../escaped.txt"));
    // Here the source is the path that climbs, so both arguments of a rename are checked. Each of
    // the three calls logs once.
    EXPECT_FALSE(m_fileSystem.RenameDiskFile("saves/../../x.txt", P("install/Data/y.txt")));
    EXPECT_EQ(log.Count(), 3);
    EXPECT_FALSE(Exists(escaped));
    EXPECT_EQ(ReadWholeFile(P("install/Data/plain.txt")), "plain");

    // Full paths are the caller's own choice and stay as they are.
    EXPECT_TRUE(m_fileSystem.RenameDiskFile(P("install/Data/plain.txt"), P("install/Data/../moved.txt")));
    EXPECT_EQ(ReadWholeFile(P("install/moved.txt")), "plain");

    ASSERT_TRUE(WriteTestPackage(P("install/save"), {{"a.sav", "a"}}));
    // Moving a package follows the same rule for its target, and after a refusal the package is
    // still in its old place.
    EXPECT_FALSE(m_fileSystem.MovePackage(P("install/save"), "../moved-package"));
    EXPECT_TRUE(Exists(P("install/save.lrq")));
}

// ---------------------------------------------------------------------------
// Symbolic links and package building
// ---------------------------------------------------------------------------

TEST_F(HostileInstall, LinksLeadingOutOfTheRootAreNeitherMappedNorPacked) {
    WriteFileMakingFolders(P("secret.lorqbin"), "secret");
    WriteFileMakingFolders(P("install/Game/other.lorqbin"), "other root");
    WriteFileMakingFolders(P("install/Data/sub/real.lorqbin"), "real");
    namespace fs = std::filesystem;
    // Four kinds of link: one that stays in its root, one that leaves all roots, one that leads
    // into the other root, and a folder link back to the parent of the root, which would make a
    // walk that followed it endless.
    fs::create_symlink(P("install/Data/sub/real.lorqbin"), P("install/Data/inside.lorqbin"));
    // A relative link is resolved from the folder that holds it: three steps up from
    // install/Data/sub reach the top of the temporary folder, where secret.lorqbin lies.
    fs::create_symlink("../../../secret.lorqbin", P("install/Data/sub/outside.lorqbin"));
    fs::create_symlink(P("install/Game/other.lorqbin"), P("install/Data/toother.lorqbin"));
    fs::create_symlink(P("install"), P("install/Data/loop"));

    {
        ScopedLogCapture log;
        m_fileSystem.Refresh(nullptr);
        // The folder link named loop adds no line of its own.
        EXPECT_EQ(log.Count(), 3) << log.Text(); // the two links and the fixture's "..\\x.txt"
    }
    EXPECT_EQ(ReadMapped(m_fileSystem, "inside.lorqbin"), "real");
    EXPECT_EQ(ReadMapped(m_fileSystem, "real.lorqbin"), "real");
    EXPECT_FALSE(m_fileSystem.FileExists("outside.lorqbin"));
    // A target in another mounted root still counts as leading out, because a link is judged
    // against the root in which it is found.
    EXPECT_FALSE(m_fileSystem.FileExists("toother.lorqbin"));
    EXPECT_FALSE(m_fileSystem.FileExists("secret.lorqbin"));
    EXPECT_EQ(ReadMapped(m_fileSystem, "other.lorqbin"), "other root"); // found in its own root

    // Building: the links that lead out and the disk name that is a path
    // on the system the data was made for stay out, each with a log line.
    WriteFileMakingFolders(P("install/Data/..\\bad.lorqbin"), "bad");
    // This is the file that the backslash name would reach if it were read as a path, with
    // different bytes so that a mix-up would show.
    WriteFileMakingFolders(P("install/bad.lorqbin"), "what the name leads to");
    WriteFileMakingFolders(P("install/Data/c:drive.lorqbin"), "drive");
    {
        ScopedLogCapture log;
        m_fileSystem.BuildPacks("", true, false, false);
        // The fixture's text file is counted although its kind is not packed, so names are judged
        // before the choice of what to pack.
        EXPECT_EQ(log.Count(), 5) << log.Text(); // the two links and the three names
    }
    FileMap map;
    auto loader = std::make_shared<CPackageLoader>(P("install/Data"), -1);
    ASSERT_TRUE(loader->Load(map, true));
    std::vector<std::string> names;
    for (const auto& [name, descriptor] : map)
        names.push_back(name);
    // plain.txt is missing because of its kind, and other.lorqbin because it belongs to the
    // package of the other root.
    EXPECT_EQ(names, (std::vector<std::string>{"inside.lorqbin", "real.lorqbin"}));
    CStreamReaderPackage inside(map.at("inside.lorqbin"));
    // A link that stays inside is packed under its own name with the bytes of its target, not as a
    // link.
    EXPECT_EQ(ReadAll(inside), "real");
}

TEST_F(HostileInstall, APackageBuiltFromAnOrdinaryFolderIsUnchanged) {
    // Ordinary names, sub-folders, odd but bare names: all go in, in the
    // order of the walk, with their bytes.
    const EntryList files = {
        {"install/Data/level.lorqbin", "level"},
        {"install/Data/..dots.lorqbin", "dots"},
        {"install/Data/with space.lorqbin", "space"},
        {"install/Data/a/deep.lorqbin", OrvexTest::PatternBytes(300000, 3)},
        {"install/Data/a/b/deeper.lorqimage", "deeper"},
        {"install/Data/Zeta.lorqfont", "zeta"},
    };
    for (const auto& [path, bytes] : files)
        WriteFileMakingFolders(P(path), bytes);
    ScopedLogCapture log;
    // No Refresh comes before this, so the build has to find the new files on disk itself and not
    // through the name map.
    m_fileSystem.BuildPacks("", true, false, false);
    EXPECT_EQ(log.Count(), 1); // the fixture's "..\\x.txt"

    const std::string raw = ReadWholeFile(P("install/Data.lrq"));
    ASSERT_GT(raw.size(), PackageFormat::kHeaderSize);
    // Only the header and the six index entries are cut out and turned back; the data behind them
    // stays as it was read.
    std::string header = raw.substr(0, PackageFormat::kHeaderSize + files.size() * PackageFormat::kIndexEntrySize);
    ScrambleBytes(header.data(), static_cast<uint32_t>(header.size()), -1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(header.data());
    ASSERT_EQ(ReadPackageWord(bytes + PackageFormat::kCountOffset), files.size());
    // Files of a folder come before those of its sub-folders, and names are sorted without regard
    // to case. That is why Zeta follows "with space"; by plain byte values its capital letter
    // would put it ahead of level.
    const char* const order[] = {"..dots.lorqbin", "level.lorqbin", "with space.lorqbin",
                                 "Zeta.lorqfont",  "deep.lorqbin",  "deeper.lorqimage"};
    // In the indexed form all entries stand together after the header, so the first data starts
    // behind the sixth entry. Each size then moves the expected offset on: after "dots" with 4
    // bytes and "level" with 5, the third file starts 9 bytes after the first.
    uint32_t offset = PackageFormat::kHeaderSize + static_cast<uint32_t>(files.size()) * PackageFormat::kIndexEntrySize;
    for (size_t i = 0; i < files.size(); ++i) {
        const uint8_t* entry = bytes + PackageFormat::kHeaderSize + i * PackageFormat::kIndexEntrySize;
        EXPECT_EQ(GetPackageEntryName(entry), order[i]);
        EXPECT_EQ(ReadPackageWord(entry + PackageFormat::kEntryOffsetField), offset);
        offset += ReadPackageWord(entry + PackageFormat::kEntrySizeField);
    }
    // After the last file only the trailer may follow, so this catches padding or stray bytes that
    // the offsets alone would miss.
    EXPECT_EQ(offset + PackageFormat::kTrailerSize, raw.size());

    FileMap map;
    auto loader = std::make_shared<CPackageLoader>(P("install/Data"), -1);
    ASSERT_TRUE(loader->Load(map, true));
    // The first half checked the layout; this half reads every file back through the loader. A
    // missing name makes at throw, which fails the test.
    for (const auto& [path, content] : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        CStreamReaderPackage entry(map.at(name));
        EXPECT_EQ(ReadAll(entry), content) << name;
    }
}

} // namespace HostileNamesTest
