// The two audio file kinds: through the engine's file system (loose files
// and package entries) and plain C files.
#include "AudioTestSupport.h"

#include <gtest/gtest.h>

using namespace Orvex;
using namespace OrvexTest;

namespace {

// The install is declared first and so destroyed last: the opened files go before the folder they
// lie in.
struct OpenedFiles {
    AudioInstall install;
    std::shared_ptr<IAudioFile> loose, packed, plain;
};

// Puts the same bytes into a loose file and a package entry, then opens them through the engine,
// and the loose one once more by its disk path. Null when the install cannot be mounted.
std::unique_ptr<OpenedFiles> OpenAllKinds(const std::string& bytes) {
    auto files = std::make_unique<OpenedFiles>();
    files->install.Loose("loose.bin", bytes);
    files->install.Packed("packed.bin", bytes);
    if (!files->install.Mount())
        return nullptr;
    // Both file systems are locals and end with this function, so the files they open must work
    // without them.
    CAudio2FileSystem engine(files->install.FileSystem());
    cAudioFileSystem plain;
    files->loose = engine.Open("loose.bin");
    // Asked for in other letter case than it was packed, so the lookup of package entries has to
    // ignore case.
    files->packed = engine.Open("PACKED.bin");
    files->plain = plain.Open(files->install.DiskPath("loose.bin"));
    return files;
}

} // namespace

TEST(AudioFiles, EveryKindReadsSkipsAndSeeksWithinTheFile) {
    const std::string bytes = PatternBytes(100, 3);
    auto files = OpenAllKinds(bytes);
    ASSERT_TRUE(files);
    struct Kind {
        const char* what;
        std::shared_ptr<IAudioFile> file;
        // The engine's files answer 1 for a seek that moved, the plain file 0 as fseek does.
        int32_t moved; // what a seek answers when it moves
    };
    for (const Kind& kind :
         {Kind{"loose", files->loose, 1}, Kind{"packed", files->packed, 1}, Kind{"plain", files->plain, 0}}) {
        SCOPED_TRACE(kind.what);
        ASSERT_TRUE(kind.file);
        IAudioFile& file = *kind.file;
        EXPECT_TRUE(file.IsOpen());
        EXPECT_EQ(file.GetSize(), 100u);
        EXPECT_FALSE(file.GetName().empty());

        std::string got(10, '\0');
        EXPECT_EQ(file.Read(got.data(), 10), 10);
        EXPECT_EQ(got, bytes.substr(0, 10));
        EXPECT_EQ(file.Tell(), 10);

        EXPECT_TRUE(file.Skip(30));
        EXPECT_EQ(file.Tell(), 40);
        // From 40, a skip of 61 would end at 101 in a file of 100 bytes. It is refused whole and
        // not cut short, so the position stays at 40, while 60 lands exactly on the end and is
        // allowed.
        EXPECT_FALSE(file.Skip(61)) << "past the end";
        EXPECT_EQ(file.Tell(), 40);
        EXPECT_TRUE(file.Skip(60));
        EXPECT_TRUE(file.Skip(0)) << "nothing, at the end";
        EXPECT_EQ(file.Read(got.data(), 10), 0);

        // The second argument is the origin: 0 the start, 1 the current position, 2 the end. From
        // 100, going back 5 gives 95.
        EXPECT_EQ(file.Seek(-5, 1), kind.moved);
        EXPECT_EQ(file.Tell(), 95);
        EXPECT_EQ(file.Seek(0, 2), kind.moved);
        EXPECT_EQ(file.Tell(), 100);
        EXPECT_EQ(file.Seek(20, 0), kind.moved);
        // The string held ten bytes until now and must have room for the hundred asked for. Only
        // 80 remain after byte 20.
        got.assign(100, '\0');
        EXPECT_EQ(file.Read(got.data(), 100), 80) << "a read at the end stops there";
        EXPECT_EQ(got.substr(0, 80), bytes.substr(20));

        EXPECT_EQ(file.SeekAbsolute(100), kind.moved) << "exactly the size";
        EXPECT_EQ(file.Tell(), 100);
        // Leaves every file at byte 7, which the refusals below rely on.
        EXPECT_EQ(file.SeekAbsolute(7), kind.moved);
    }
    // Through the engine: one past the end, before the start and an unknown
    // origin are refused, and the file stays where it was.
    for (auto* file : {files->loose.get(), files->packed.get()}) {
        EXPECT_EQ(file->SeekAbsolute(101), 0);
        EXPECT_EQ(file->SeekAbsolute(-1), 0);
        EXPECT_EQ(file->Seek(1, 2), 0);
        // From byte 7 this would land at -1.
        EXPECT_EQ(file->Seek(-8, 1), 0);
        EXPECT_EQ(file->Seek(0, 3), 0);
        EXPECT_EQ(file->Tell(), 7);
    }
    EXPECT_EQ(files->plain->Seek(0, 3), -1) << "the C library refuses an unknown origin";
}

TEST(AudioFiles, MissingFilesAndClosedFilesAnswerNothing) {
    AudioInstall install;
    install.Loose("there.wav", "x");
    ASSERT_TRUE(install.Mount());
    EXPECT_FALSE(CAudio2FileSystem(install.FileSystem()).Open("absent.wav"));
    // Without an engine file system, opening fails even for a file that exists.
    EXPECT_FALSE(CAudio2FileSystem(nullptr).Open("there.wav"));
    EXPECT_FALSE(cAudioFileSystem().Open(install.DiskPath("absent.wav")));

    cAudioFile file;
    ASSERT_TRUE(file.Open(install.DiskPath("there.wav")));
    EXPECT_EQ(file.GetName(), install.DiskPath("there.wav"));
    file.Close();
    char byte = 0;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetName(), "");
    EXPECT_EQ(file.Read(&byte, 1), 0);
    EXPECT_EQ(file.Tell(), 0);
    // On an open file a skip of zero succeeds even at the end, so the refusal here comes from the
    // file being closed.
    EXPECT_FALSE(file.Skip(0));
    EXPECT_EQ(file.Seek(0, 0), -1);
    EXPECT_EQ(file.SeekAbsolute(0), -1);
}
