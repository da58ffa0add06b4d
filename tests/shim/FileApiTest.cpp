/*
 * Exercises the shim's text conversion, user folders, folder and file operations and descriptors
 * against real files and a controlled environment. Paths go in as UTF-16 and names come back
 * through Narrow, so most tests lean on the conversions checked first. The user folder test builds
 * up its environment step by step, and each setting stays in force for the later checks, so its
 * order matters. The file tests mostly act through the shim and then look at the disk by other
 * means.
 */
#include "shim/win32/FileApi.h"

#include "shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>

namespace FileApiTest {
using namespace Orvex::Shim;
using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text); }

TEST(ShimText, Utf8AndUtf16RoundTripIncludingSurrogatePairs) {
    // The last text mixes both separators to show that plain conversion leaves them alone; only
    // ToSystemPath turns backslashes into slashes.
    const std::string texts[] = {"", "plain", "Caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80 smile", "a\\b/c"};
    for (const std::string& text : texts)
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);

    std::u16string wide = Utf8ToUtf16("\xF0\x9F\x98\x80");
    ASSERT_EQ(wide.size(), 2u);
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, added to 0xD800 give 0xD83D, and
    // its lower ten, 0x200, added to 0xDC00 give 0xDE00.
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    // A lone surrogate keeps its own three-byte form.
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xED\xA0\x80");
    EXPECT_EQ(ToSystemPath(u"C:\\Games\\x/y"), "C:/Games/x/y");
}

TEST(ShimFolders, UserFoldersFollowTheXdgRules) {
    TempFolder temp;
    const std::string home = temp / "home";
    const std::string config = temp / "config";
    std::filesystem::create_directories(config);

    EnvGuard env;
    // The variables of whoever runs the test have to go first, or they would answer in place of
    // the cases below.
    env.ClearUserFolders();
    EXPECT_TRUE(GetUserFolder(UserFolder::AppData).empty()) << "no HOME, no XDG: nothing to offer";
    EXPECT_TRUE(GetUserFolder(UserFolder::Desktop).empty());
    EXPECT_TRUE(GetUserFolder(UserFolder::Documents).empty());

    // The trailing slash must be dropped before the folder name is joined on, or the results would
    // hold a double slash.
    env.Set("HOME", home + "/");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::AppData)), home + "/.local/share");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::Desktop)), home + "/Desktop");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::Documents)), home + "/Documents");

    env.Set("XDG_DATA_HOME", temp / "data///");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::AppData)), temp / "data");
    env.Set("XDG_DATA_HOME", "relative/data"); // relative settings are ignored
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::AppData)), home + "/.local/share");

    env.Set("XDG_DOCUMENTS_DIR", temp / "docs-env");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::Documents)), temp / "docs-env");

    env.Set("XDG_CONFIG_HOME", config);
    // The quoted values use the escapes of the user-dirs format, so \" inside them stands for a
    // plain quote. The relative documents line must be skipped without ending the search, since
    // the absolute one after it is the one expected.
    OrvexTest::WriteWholeFile(config + "/user-dirs.dirs", "# written by xdg-user-dirs-update\n"
                                                          "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n"
                                                          "XDG_DOCUMENTS_DIR=\"relative/ignored\"\n"
                                                          "XDG_DOCUMENTS_DIR=\"/srv/My \\\"Docs\\\"\"\n"
                                                          "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::Desktop)), home + "/Bureau");
    // XDG_DOCUMENTS_DIR is still set in the environment here, so this also shows that a usable
    // line in the file wins over the variable.
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::Documents)), "/srv/My \"Docs\"");

    // Without HOME a $HOME line means nothing; the environment setting wins.
    env.Unset("HOME");
    env.Set("XDG_DESKTOP_DIR", temp / "desk-env");
    EXPECT_EQ(Narrow(GetUserFolder(UserFolder::Desktop)), temp / "desk-env");
}

TEST(ShimFolders, ModuleFileNameIsThisProgram) {
    std::string path = Narrow(GetModuleFileName());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // Tied to the name of the test executable: renaming the build target breaks this check.
    EXPECT_EQ(std::filesystem::path(path).filename().string(), "test_shim");
}

TEST(ShimFiles, CreateFolderReportsWhatHappened) {
    TempFolder temp;
    EXPECT_EQ(CreateFolder(Utf8ToUtf16(temp / "a")), FolderResult::Created);
    EXPECT_EQ(CreateFolder(Utf8ToUtf16(temp / "a")), FolderResult::AlreadyExists);
    // Just the last part of a path is created; a missing parent is reported and not filled in.
    EXPECT_EQ(CreateFolder(Utf8ToUtf16(temp / "missing/b")), FolderResult::PathNotFound);
    // Backslashes are separators at the system.
    EXPECT_EQ(CreateFolder(Utf8ToUtf16(temp.Path() + "\\a\\c")), FolderResult::Created);
    EXPECT_TRUE(std::filesystem::is_directory(temp / "a/c"));
    EXPECT_EQ(CreateFolder(u""), FolderResult::PathNotFound);
}

TEST(ShimFiles, ListingReportsLinksAsNonFolders) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "dir/sub");
    OrvexTest::WriteWholeFile(temp / "dir/file", "x");
    std::filesystem::create_directory_symlink(temp / "dir/sub", temp / "dir/link");

    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(Utf8ToUtf16(temp / "dir"), entries));
    std::map<std::string, bool> found;
    // The map makes the checks independent of the order in which the system lists entries.
    for (const FolderEntry& entry : entries)
        found[Narrow(entry.name)] = entry.isFolder;
    EXPECT_EQ(found.size(), 5u); // . .. sub file link
    EXPECT_TRUE(found.at("."));
    EXPECT_TRUE(found.at(".."));
    EXPECT_TRUE(found.at("sub"));
    EXPECT_FALSE(found.at("file"));
    // The link leads to a folder, yet it is reported as none, so a caller that recurses on
    // isFolder does not follow it out of the tree or into a loop.
    EXPECT_FALSE(found.at("link"));
    EXPECT_FALSE(ListFolder(Utf8ToUtf16(temp / "nowhere"), entries));
}

TEST(ShimFiles, MoveRefusesToReplaceAndDeleteLeavesFolders) {
    TempFolder temp;
    OrvexTest::WriteWholeFile(temp / "a", "A");
    OrvexTest::WriteWholeFile(temp / "b", "B");
    // POSIX rename would silently replace b, so a refusal with b's content intact has to come from
    // the shim itself.
    EXPECT_FALSE(MoveFile(Utf8ToUtf16(temp / "a"), Utf8ToUtf16(temp / "b")));
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "b"), "B");
    EXPECT_TRUE(MoveFile(Utf8ToUtf16(temp / "a"), Utf8ToUtf16(temp / "c")));
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "c"), "A");
    EXPECT_FALSE(OrvexTest::Exists(temp / "a"));

    std::filesystem::create_directory(temp / "d");
    // The folder is empty, so the C library's remove would have deleted it; here that is left to
    // RemoveFolder.
    EXPECT_FALSE(DeleteFile(Utf8ToUtf16(temp / "d")));
    EXPECT_TRUE(RemoveFolder(Utf8ToUtf16(temp / "d")));
    EXPECT_TRUE(DeleteFile(Utf8ToUtf16(temp / "c")));
    EXPECT_FALSE(DeleteFile(Utf8ToUtf16(temp / "c")));
}

TEST(ShimFiles, DescriptorModes) {
    TempFolder temp;
    const std::u16string path = Utf8ToUtf16(temp / "f");
    EXPECT_EQ(OpenDescriptor(path, DescriptorMode::Write), -1) << "write mode never creates";
    EXPECT_EQ(OpenDescriptor(path, DescriptorMode::WriteAppend), -1);
    EXPECT_FALSE(OrvexTest::Exists(temp / "f"));

    OrvexTest::WriteWholeFile(temp / "f", "abcdef");
    int fd = OpenDescriptor(path, DescriptorMode::Write);
    ASSERT_GE(fd, 0);
    // Write mode opens without truncating and starts at offset 0, so XY replaces ab and cdef
    // stays.
    EXPECT_EQ(WriteDescriptor(fd, "XY", 2), 2);
    CloseDescriptor(fd);
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "f"), "XYcdef") << "kept, overwritten from the start";

    fd = OpenDescriptor(path, DescriptorMode::WriteAppend);
    ASSERT_GE(fd, 0);
    // Append mode ignores this seek: the byte still lands at the end, giving seven bytes in all.
    SeekDescriptor(fd, 0, 0);
    EXPECT_EQ(WriteDescriptor(fd, "!", 1), 1);
    CloseDescriptor(fd);
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "f"), "XYcdef!");

    fd = OpenDescriptor(path, DescriptorMode::Read);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(DescriptorAtEnd(fd), 0);
    // Origin 2 counts from the end, so -2 in the seven-byte file is position 5. The read then asks
    // for eight bytes and gets the two that are left.
    EXPECT_EQ(SeekDescriptor(fd, -2, 2), 5);
    char buffer[8] = {};
    EXPECT_EQ(ReadDescriptor(fd, buffer, 8), 2);
    // Reads as a C string only because the buffer was zeroed and two of its eight bytes were
    // filled.
    EXPECT_EQ(std::string(buffer), "f!");
    EXPECT_EQ(DescriptorAtEnd(fd), 1);
    EXPECT_EQ(SeekDescriptor(fd, 0, 7), -1) << "unknown origin";
    CloseDescriptor(fd);
    EXPECT_EQ(DescriptorAtEnd(-1), -1);
    EXPECT_EQ(ReadDescriptor(-1, buffer, 1), -1);
}

TEST(ShimFiles, StreamsAndDescriptorsAreNotInherited) {
    TempFolder temp;
    OrvexTest::WriteWholeFile(temp / "f", "x");
    std::FILE* stream = OpenFileStream(Utf8ToUtf16(temp / "f"), "rb");
    ASSERT_NE(stream, nullptr);
    // Without the close-on-exec flag, a program started by this one would keep the file open after
    // it was closed here.
    EXPECT_TRUE(fcntl(fileno(stream), F_GETFD) & FD_CLOEXEC);
    std::fclose(stream);
    int fd = OpenDescriptor(Utf8ToUtf16(temp / "f"), DescriptorMode::Read);
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    CloseDescriptor(fd);
    EXPECT_EQ(OpenFileStream(u"", "rb"), nullptr);
}

} // namespace FileApiTest
