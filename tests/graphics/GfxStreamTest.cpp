/*
 * Checks how graphics streams are opened and read, first with no file system mounted, then over
 * mounted files, then over memory the caller owns. Files are written before Mount, and Open then
 * finds them by name.
 */
#include "Source/LowLevel/RendererTestSupport.h"

#include "graphics/resources/GfxStream.h"

#include <gtest/gtest.h>

namespace GfxStreamTest {
using namespace Orvex;
using OrvexTest::GfxFiles;

TEST(GfxStream, WithoutAGraphicsFileSystemFilesExistButCannotBeOpened) {
    EXPECT_EQ(CGfxFileSystem::GetInstance(), nullptr);
    // A true answer here is no promise that Open succeeds, so callers still have to test its
    // result for null.
    EXPECT_TRUE(CGfxFileSystem::FileExists("anything.png"));
    EXPECT_EQ(CGfxStream::Open("anything.png", true), nullptr);
}

TEST(GfxStream, CopiedAndDirectStreamsReadTheSameBytes) {
    GfxFiles files;
    files.Write("ten.bin", std::string("0123456789"));
    files.Write("empty.bin", std::string());
    files.Mount();
    EXPECT_TRUE(CGfxFileSystem::FileExists("TEN.bin"));
    EXPECT_FALSE(CGfxFileSystem::FileExists("eleven.bin"));
    EXPECT_EQ(CGfxStream::Open("eleven.bin", true), nullptr);

    for (bool copy : {true, false}) {
        std::shared_ptr<CGfxStream> stream = CGfxStream::Open("ten.bin", copy);
        ASSERT_TRUE(stream) << copy;
        EXPECT_TRUE(stream->IsValid());
        // Only the copied stream exposes its bytes; a null GetData does not mean the stream is
        // invalid.
        EXPECT_EQ(stream->GetData() != nullptr, copy);
        EXPECT_EQ(stream->GetSize(), 10u);
        ASSERT_TRUE(stream->Seek(8));
        char bytes[5] = {};
        // From position 8 of 10 only two bytes remain, so the request for five is cut short.
        EXPECT_EQ(stream->Read(bytes, 5), 2u) << copy;
        EXPECT_EQ(std::string(bytes, 2), "89");
        EXPECT_TRUE(stream->Seek(10));
        EXPECT_EQ(stream->GetPosition(), 10u);
        EXPECT_EQ(stream->Read(bytes, 5), 0u);
        // Seeking to the size itself is allowed; one past it is checked for the copy alone.
        if (copy) {
            EXPECT_FALSE(stream->Seek(11));
        }
    }
    // A file of size 0 keeps reading from its engine stream.
    std::shared_ptr<CGfxStream> empty = CGfxStream::Open("empty.bin", true);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetData(), nullptr);
    EXPECT_EQ(empty->GetSize(), 0u);
}

TEST(GfxStream, AStreamOverACallersBlockLeavesItAlone) {
    const uint8_t block[4] = {1, 2, 3, 4};
    {
        CGfxStream stream(block, 4);
        EXPECT_EQ(stream.GetData(), block);
        uint8_t out[4] = {};
        // The request exceeds both block and out; the cut to four bytes keeps the read inside
        // them.
        EXPECT_EQ(stream.Read(out, 8), 4u);
        EXPECT_EQ(out[3], 4);
    }
    EXPECT_EQ(block[0], 1);
}

} // namespace GfxStreamTest
