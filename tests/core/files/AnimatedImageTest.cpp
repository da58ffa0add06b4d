/*
 * Checks how an animated-image XML document becomes a list of frames and the list of image names
 * those frames index. The first test goes the whole way, from a file on disk through a mounted
 * file system to the parser; the others hand text to ParseDocument on a parser without a file
 * system. Every parse replaces the earlier results, even one that fails, so a parser can be used
 * again.
 */
#include "FileSystemTestSupport.h"

#include "core/files/AnimatedImage.h"
#include "core/files/FileSystem.h"

#include <gtest/gtest.h>

namespace AnimatedImageTest {
using namespace Orvex;

namespace {

bool Parse(CLorqImageParser& parser, const std::string& text) { return parser.ParseDocument(std::string(text)); }

} // namespace

TEST(AnimatedImage, ReadsFramesThroughTheFileSystem) {
    OrvexTest::TempFolder root;
    OrvexTest::FakeFileSystemServices services(root.Path());
    services.config->SetString("FileSystem.RootPaths", root / "Game");
    // Pixel values are divided by the root's size: in the first frame width 100 / 200 gives 0.5,
    // dx 50 / 200 gives 0.25 and dy 10 / 100 gives 0.1. The four edges are fractions already.
    OrvexTest::WriteFileMakingFolders(root / "Game/cursors/hand.lorqimage", R"(<?xml version="1.0"?>
<AnimatedImage fps="4" blendframes="1" randomstart="0" width="200" height="100">
  <frame source="hand.png" left="0" top="0" right="0.5" bottom="1" width="100" dx="50" dy="10"/>
  <frame source="  hand.png  " left="0.5" right="1"/>
  <picture source="Hand.png extra words"/>
</AnimatedImage>)");
    auto fileSystem = std::make_shared<CFileSystem>(&services);
    ASSERT_TRUE(fileSystem->Mount(false, false));

    CLorqImageParser parser(fileSystem);
    // The file lies in the cursors folder in lower case, yet its bare name in another case finds
    // it.
    ASSERT_TRUE(parser.Parse("HAND.lorqimage"));
    EXPECT_FLOAT_EQ(parser.GetFps(), 4.0f);
    EXPECT_TRUE(parser.GetBlendFrames());
    EXPECT_FALSE(parser.GetRandomStart());
    EXPECT_EQ(parser.GetWidth(), 200);
    EXPECT_EQ(parser.GetHeight(), 100);
    // Names compare exactly: "Hand.png" is a second image.
    EXPECT_EQ(parser.GetImageNames(), (std::vector<std::string>{"hand.png", "Hand.png"}));

    const std::vector<SImageFrame>& frames = parser.GetFrames();
    ASSERT_EQ(frames.size(), 3u);
    // The second source is trimmed and so shares index 0. The third keeps just its first word, and
    // its element name, picture, does not matter.
    EXPECT_EQ(frames[0].imageIndex, 0);
    EXPECT_EQ(frames[1].imageIndex, 0);
    EXPECT_EQ(frames[2].imageIndex, 1);
    for (const SImageFrame& frame : frames)
        EXPECT_FLOAT_EQ(frame.duration, 0.25f);
    EXPECT_FLOAT_EQ(frames[0].right, 0.5f);
    EXPECT_FLOAT_EQ(frames[0].width, 0.5f);
    EXPECT_FLOAT_EQ(frames[0].dx, 0.25f);
    EXPECT_FLOAT_EQ(frames[0].height, 1.0f); // the root's height
    EXPECT_FLOAT_EQ(frames[0].dy, 0.1f);
    // Only a source: the whole image at the reference size.
    const SImageFrame& whole = frames[2];
    EXPECT_EQ(whole.left, 0.0f);
    EXPECT_EQ(whole.top, 0.0f);
    EXPECT_EQ(whole.right, 1.0f);
    EXPECT_EQ(whole.bottom, 1.0f);
    EXPECT_EQ(whole.width, 1.0f);
    EXPECT_EQ(whole.dx, 0.0f);

    EXPECT_FALSE(parser.Parse("missing.lorqimage"));
    EXPECT_TRUE(parser.GetFrames().empty());
    EXPECT_FALSE(CLorqImageParser(nullptr).Parse("hand.lorqimage"));
}

TEST(AnimatedImage, DefaultsAndLooseNumbers) {
    CLorqImageParser parser(nullptr);
    // No fps, no reference size: every frame 1 s long, full size, no offset.
    ASSERT_TRUE(Parse(parser, R"(<animatedimage blendframes="true" randomstart="1">
<frame source="a.png" width="100" dx="50" height="7" dy="3" left="12abc" top="x"/></animatedimage>)"));
    EXPECT_FLOAT_EQ(parser.GetFps(), 1.0f);
    EXPECT_FALSE(parser.GetBlendFrames()); // "true" is not a number
    EXPECT_TRUE(parser.GetRandomStart());
    ASSERT_EQ(parser.GetFrames().size(), 1u);
    // With no size on the root there is nothing to divide by, so width, dx, height and dy are
    // ignored. An edge takes its leading number, 12 from "12abc", or 0 if it has none.
    const SImageFrame& frame = parser.GetFrames()[0];
    EXPECT_FLOAT_EQ(frame.duration, 1.0f);
    EXPECT_EQ(frame.width, 1.0f);
    EXPECT_EQ(frame.dx, 0.0f);
    EXPECT_EQ(frame.height, 1.0f);
    EXPECT_EQ(frame.dy, 0.0f);
    EXPECT_FLOAT_EQ(frame.left, 12.0f);
    EXPECT_EQ(frame.top, 0.0f);

    // "12.5" read as an integer is 12; flags other than 0 and 1 are unreadable.
    ASSERT_TRUE(Parse(parser, R"(<animatedimage width=" 12.5" height="abc" blendframes="2" fps="0.5e1">
<f source="b.png"/></animatedimage>)"));
    EXPECT_EQ(parser.GetWidth(), 12);
    EXPECT_EQ(parser.GetHeight(), 0);
    EXPECT_FALSE(parser.GetBlendFrames());
    EXPECT_FALSE(parser.GetRandomStart()); // reset by each parse
    // 0.5e1 is 5 frames per second, and 1 / 5 = 0.2 s.
    EXPECT_FLOAT_EQ(parser.GetFrames()[0].duration, 0.2f);
}

TEST(AnimatedImage, FailuresKeepTheFramesReadBeforeWithoutDurations) {
    CLorqImageParser parser(nullptr);
    ASSERT_TRUE(Parse(parser, R"(<animatedimage><frame source="old.png"/></animatedimage>)"));

    // The third frame has no source and ends the read, so c.png is not reached. The two frames
    // before it stay with duration 0 although fps is 2, so a caller must check the result before
    // playing them.
    EXPECT_FALSE(Parse(parser, R"(<animatedimage fps="2">
<frame source="a.png"/><frame source="b.png"/><frame left="0"/><frame source="c.png"/></animatedimage>)"));
    ASSERT_EQ(parser.GetFrames().size(), 2u);
    EXPECT_EQ(parser.GetFrames()[0].duration, 0.0f);
    EXPECT_EQ(parser.GetImageNames(), (std::vector<std::string>{"a.png", "b.png"}));

    const char* failures[] = {
        R"(<animatedimage fps="2"></animatedimage>)",              // no frames
        R"(<animation><frame source="a.png"/></animation>)",       // another root
        R"(<animatedimage><frame source="   "/></animatedimage>)", // a blank source
        "not xml at all",
        "",
    };
    // On the first pass the parser still holds a.png and b.png, so the empty lists also show that
    // old results are dropped.
    for (const char* text : failures) {
        EXPECT_FALSE(Parse(parser, text)) << text;
        EXPECT_TRUE(parser.GetFrames().empty()) << text;
        EXPECT_TRUE(parser.GetImageNames().empty()) << text;
    }
}

} // namespace AnimatedImageTest
