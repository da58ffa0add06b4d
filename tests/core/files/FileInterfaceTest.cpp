/*
 * Checks opening, reading, writing, seeking and closing through FileHandle and the two factory
 * functions, against real files on disk. The parameterised tests hold the behaviour shared by the
 * kinds, and the buffered and unbuffered tests then pin down where the two differ when writing.
 * The last two tests cover how a logical name becomes a disk path, which depends on environment
 * variables and on the folder of the running program. They also move the process's current folder
 * and put it back.
 */
#include "core/files/FileInterface.h"
#include "shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace FileInterfaceTest {
using namespace Orvex;
using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

// The parameter is the file kind handed to each open, so an expectation written in these tests has
// to hold for every kind in the list below.
class FileKinds : public ::testing::TestWithParam<int32_t> {
protected:
    // googletest builds a new fixture for each run, so names such as "f" start out absent every
    // time.
    TempFolder m_temp;
};

// Three kinds over five TEST_P bodies give 15 runs.
INSTANTIATE_TEST_SUITE_P(BufferedAndUnbuffered, FileKinds,
                         ::testing::Values(FILE_KIND_BUFFERED, FILE_KIND_BUFFERED_TOO, FILE_KIND_UNBUFFERED));

TEST_P(FileKinds, MissingFileLeavesTheHandleEmpty) {
    FileHandle file;
    EXPECT_FALSE(file.Open(m_temp / "missing", FILE_MODE_READ, GetParam()));
    EXPECT_FALSE(file.IsOpen());
    char buffer[4];
    // With no file held, size, read and tell give 0 but a write gives -1. A size of 0 therefore
    // does not tell an empty file from no file; IsOpen does.
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_EQ(file.Tell(), 0);
    EXPECT_FALSE(file.Seek(0, SEEK_ORIGIN_START));
    EXPECT_FALSE(file.IsEOF());
    file.Close();
}

TEST_P(FileKinds, SeeksTellsAndSizesAgree) {
    OrvexTest::WriteWholeFile(m_temp / "f", "0123456789");
    FileHandle file(m_temp / "f", FILE_MODE_READ, GetParam());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetMode(), FILE_MODE_READ);
    EXPECT_EQ(file.GetKind(), GetParam());
    // The position is moved off 0 before the size is taken, so a size query that seeks and forgets
    // to return would show up in Tell.
    ASSERT_TRUE(file.Seek(3, SEEK_ORIGIN_START));
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 3) << "taking the size leaves the position alone";
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "34");
    EXPECT_EQ(file.Tell(), 5);
    // The steps add up: 3 + 2 bytes read = 5, 5 + 2 = 7, and one back from the end of 10 bytes is
    // 9.
    EXPECT_TRUE(file.Seek(2, SEEK_ORIGIN_CURRENT));
    EXPECT_EQ(file.Tell(), 7);
    EXPECT_TRUE(file.Seek(-1, SEEK_ORIGIN_END));
    EXPECT_EQ(file.Tell(), 9);
    EXPECT_FALSE(file.IsEOF());
    // One byte is left at position 9. Standing before it is not the end; asking for 16, getting 1
    // and running out is.
    EXPECT_EQ(file.Read(buffer, 16), 1);
    EXPECT_EQ(buffer[0], '9');
    EXPECT_TRUE(file.IsEOF());
    EXPECT_FALSE(file.Seek(-1, SEEK_ORIGIN_START));
    EXPECT_FALSE(file.Seek(0, 3)) << "unknown origin";

    // IsOpen answers whether the handle holds a file object, not whether that object can still be
    // read.
    file.Close();
    EXPECT_TRUE(file.IsOpen()) << "closed, but the handle keeps the file object";
}

TEST_P(FileKinds, EmptyFileHasSizeZero) {
    OrvexTest::WriteWholeFile(m_temp / "empty", "");
    FileHandle file(m_temp / "empty", FILE_MODE_READ, GetParam());
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Tell(), 0);
}

TEST_P(FileKinds, FailedOpenKeepsTheFileAlreadyHeld) {
    OrvexTest::WriteWholeFile(m_temp / "f", "abc");
    FileHandle file(m_temp / "f", FILE_MODE_READ, GetParam());
    ASSERT_TRUE(file.IsOpen());
    // A handle may swap its file only once the new one has opened. Both failures, a missing name
    // and an unknown mode, must leave the first file at position 0, so the read still gives "abc".
    EXPECT_FALSE(file.Open(m_temp / "missing", FILE_MODE_READ, GetParam()));
    EXPECT_FALSE(file.Open(m_temp / "f", 3, GetParam()));
    char buffer[3];
    EXPECT_EQ(file.Read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_P(FileKinds, BadModeOrKindTouchesNothing) {
    FileHandle file;
    EXPECT_FALSE(file.Open(m_temp / "new", 3, GetParam()));
    EXPECT_FALSE(file.Open(m_temp / "new", -1, GetParam()));
    // The mode is valid here and only the kind is wrong. The arguments have to be checked before
    // the disk is touched, or a write mode could leave an empty file behind.
    EXPECT_FALSE(file.Open(m_temp / "new", FILE_MODE_WRITE, 3));
    EXPECT_FALSE(file.Open(m_temp / "new", FILE_MODE_WRITE, -1));
    EXPECT_FALSE(OrvexTest::Exists(m_temp / "new"));
}

TEST(FileBuffered, WriteModesCreateOrEmptyAndWbPlusReadsBack) {
    TempFolder temp;
    OrvexTest::WriteWholeFile(temp / "f", "old contents");
    {
        // The block ends the handle's life before the file is read back, so that buffered bytes
        // have reached the disk.
        FileHandle file(temp / "f", FILE_MODE_WRITE, FILE_KIND_BUFFERED);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetSize(), 0) << "emptied";
        EXPECT_EQ(file.Write("new", 3), 3);
    }
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "f"), "new");
    {
        FileHandle file(temp / "g", FILE_MODE_WRITE_READ, FILE_KIND_BUFFERED);
        ASSERT_TRUE(file.IsOpen()) << "created";
        EXPECT_EQ(file.Write("hello", 5), 5);
        EXPECT_EQ(file.Tell(), 5);
        // C streams opened for update need a reposition between writing and reading. From position
        // 1, four of the five bytes remain.
        ASSERT_TRUE(file.Seek(1, SEEK_ORIGIN_START));
        char buffer[4] = {};
        EXPECT_EQ(file.Read(buffer, 4), 4);
        EXPECT_EQ(std::string(buffer, 4), "ello");
    }
}

TEST(FileBuffered, SingleBytes) {
    TempFolder temp;
    auto file = CreateBufferedFile(temp / "b", FILE_MODE_WRITE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->PutChar(0x1FF), 0xFF) << "the low byte is written";
    EXPECT_EQ(file->PutChar('z'), 'z');
    ASSERT_TRUE(file->Seek(0, SEEK_ORIGIN_START));
    // Byte 0xFF comes back as 255, which keeps it apart from the -1 that marks the end.
    EXPECT_EQ(file->GetChar(), 0xFF);
    EXPECT_EQ(file->GetChar(), 'z');
    EXPECT_EQ(file->GetChar(), -1);
    EXPECT_TRUE(file->IsEOF());
    file->Close();
    file->Close(); // later calls do nothing
    EXPECT_EQ(file->GetChar(), -1);
    EXPECT_FALSE(CreateBufferedFile(temp / "b", 7));
}

TEST(FileUnbuffered, WritingNeedsAnExistingFileAndKeepsOrAppends) {
    TempFolder temp;
    FileHandle file;
    EXPECT_FALSE(file.Open(temp / "f", FILE_MODE_WRITE, FILE_KIND_UNBUFFERED));
    EXPECT_FALSE(file.Open(temp / "f", FILE_MODE_WRITE_READ, FILE_KIND_UNBUFFERED));
    EXPECT_FALSE(OrvexTest::Exists(temp / "f"));

    OrvexTest::WriteWholeFile(temp / "f", "abcdef");
    // Unlike the buffered kind, this mode does not empty the file: two bytes replace "ab" and
    // "cdef" stays.
    ASSERT_TRUE(file.Open(temp / "f", FILE_MODE_WRITE, FILE_KIND_UNBUFFERED));
    EXPECT_EQ(file.Write("XY", 2), 2);
    file.Close();
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "f"), "XYcdef");

    // The same file opened for writing and reading starts at its end, so "!" becomes the seventh
    // byte.
    ASSERT_TRUE(file.Open(temp / "f", FILE_MODE_WRITE_READ, FILE_KIND_UNBUFFERED));
    EXPECT_EQ(file.Write("!", 1), 1);
    file.Close();
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "f"), "XYcdef!");

    auto raw = CreateUnbufferedFile(temp / "f", FILE_MODE_READ);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->GetChar(), 'X');
    EXPECT_EQ(raw->Tell(), 1);
    EXPECT_EQ(raw->PutChar('q'), -1) << "read-only";
}

TEST(FileNames, WhereLogicalNamesOpen) {
    TempFolder temp;
    EnvGuard env;
    // Cleared first, so the outcome depends on the one folder set here and not on the user's own
    // settings.
    env.ClearUserFolders();
    env.Set("XDG_DATA_HOME", temp / "data");
    std::filesystem::create_directories(temp / "data/Saves");

    // "program_data:" names live in the user's data folder.
    EXPECT_EQ(FileHandle::ResolveName("program_data:Saves/a.lrq"), temp / "data/Saves/a.lrq");
    {
        FileHandle file("program_data:Saves/a.lrq", FILE_MODE_WRITE, FILE_KIND_BUFFERED);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Write("save", 4), 4);
    }
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "data/Saves/a.lrq"), "save");

    // Other relative names live in the program's folder, whatever the
    // current folder is.
    const std::string program = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    // The process id keeps test programs running side by side from sharing this file, which has to
    // lie outside the temporary folder.
    const std::string name = "file-interface-test-" + std::to_string(getpid()) + ".bin";
    OrvexTest::WriteWholeFile(program + "/" + name, "beside the program");
    const auto previous = std::filesystem::current_path();
    // Moved away from the program's folder, so a lookup relative to the current folder would miss
    // the file.
    std::filesystem::current_path(temp.Path());
    {
        FileHandle file(name, FILE_MODE_READ, FILE_KIND_BUFFERED);
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetSize(), 18);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove(program + "/" + name);

    // Full paths open as they are.
    EXPECT_EQ(FileHandle::ResolveName(temp / "data/Saves/a.lrq"), temp / "data/Saves/a.lrq");
}

TEST(FileNames, NoUserFolderMeansNoWrite) {
    TempFolder temp;
    EnvGuard env;
    env.ClearUserFolders();
    const auto previous = std::filesystem::current_path();
    // An empty current folder makes a stray write there visible.
    std::filesystem::current_path(temp.Path());

    EXPECT_EQ(FileHandle::ResolveName("program_data:Saves.lrq"), "");
    FileHandle file;
    EXPECT_FALSE(file.Open("program_data:Saves.lrq", FILE_MODE_WRITE, FILE_KIND_BUFFERED));
    EXPECT_FALSE(file.Open("program_data:Saves.lrq", FILE_MODE_WRITE, FILE_KIND_UNBUFFERED));
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::is_empty(temp.Path())) << "nothing written anywhere else";
    const auto program = std::filesystem::canonical("/proc/self/exe").parent_path();
    // Two stray names are looked for beside the program: one with the prefix stripped, one with it
    // taken literally.
    EXPECT_FALSE(OrvexTest::Exists((program / "Saves.lrq").string()));
    EXPECT_FALSE(OrvexTest::Exists((program / "program_data:Saves.lrq").string()));
}

} // namespace FileInterfaceTest
