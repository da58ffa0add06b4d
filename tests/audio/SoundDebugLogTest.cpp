// The sound system's debug-log writer: its stream held weakly, its line
// ends and the prefix of node lines.
#include "audio/SoundDebugLog.h"

#include "core/files/MemoryStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SoundDebugLogTest {
using namespace Orvex;

std::string Written(const CMemoryStreamWriter& stream) {
    return std::string(stream.GetData().begin(), stream.GetData().end());
}

TEST(SoundDebugLog, WritesLinesWhileItsStreamLives) {
    CSoundDebugLog log;
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine("dropped: no stream");

    auto stream = std::make_shared<CMemoryStreamWriter>();
    log.SetStream(stream);
    EXPECT_TRUE(log.IsOpen());
    log.WriteLine("E:Failed to load sound a.snd");
    log.WriteFormat("%s %d%%", "format", 5);
    log.WriteNodeLine("I:", 12, 2, "100% as written");
    EXPECT_EQ(Written(*stream), "E:Failed to load sound a.snd\r\nformat 5%\r\nI:[12,2]     100% as written\r\n");

    // The writer holds the stream weakly: once its owner lets it go, lines
    // are dropped.
    std::weak_ptr<CMemoryStreamWriter> watched = stream;
    stream.reset();
    EXPECT_TRUE(watched.expired());
    EXPECT_FALSE(log.IsOpen());
    log.WriteLine("dropped");
}

TEST(SoundDebugLog, NodePrefixesGrowWithTheDepth) {
    struct SCase {
        int32_t playId, depth;
        const char* prefix;
    } cases[] = {{-1, 0, "[-1,0]  "}, {0, 1, "[0,1]   "}, {65535, 3, "[65535,3]       "}, {7, 0, "[7,0]  "}};
    for (const SCase& c : cases)
        EXPECT_EQ(FormatSoundNodePrefix(c.playId, c.depth), c.prefix) << c.playId << "," << c.depth;
}

} // namespace SoundDebugLogTest
