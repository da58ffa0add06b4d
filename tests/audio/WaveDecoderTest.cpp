// The WAV decoder over both file kinds, on files assembled chunk by chunk:
// what it plays, what it refuses, and that damaged files never make it read
// outside what they hold.
#include "AudioTestSupport.h"

#include "audio/WaveDecoder.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

using namespace Orvex;
using namespace OrvexTest;

// Each case runs through Probe, Open and Read on both file kinds, so the two must agree on what
// plays. Refused files must also leave the decoder unable to deliver anything.
TEST(WaveDecoder, FilesItPlaysAndFilesItRefuses) {
    // In the usual format here, two channels of 16 bits, the 400 bytes make 100 frames of 4 bytes.
    const std::string data = PatternBytes(400, 9);
    const std::string fmt = Chunk("fmt ", FormatPayload(1, 2, 22050, 16));
    std::string manyEmpty, tooManyEmpty;
    // A hundred chunks before the format are accepted and three hundred refused, so the search for
    // the format has a bound somewhere between the two counts.
    for (int i = 0; i < 100; ++i)
        manyEmpty += Chunk("junk", "");
    for (int i = 0; i < 300; ++i)
        tooManyEmpty += Chunk("junk", "");

    struct Case {
        const char* what;
        std::string bytes;
        bool plays;
        std::string delivers; // when it plays
    };
    // An oversized data chunk is cut to the bytes present, but the same claim in the format chunk
    // or in one before it refuses the file. The "0 channels" case passes a block align of 4
    // explicitly, so that the channel count is what is wrong. The "not WAVE" case replaces bytes 8
    // to 11, where the form type stands.
    const Case cases[] = {
        {"format then data", PlainWav(data), true, data},
        {"a LIST chunk between format and data",
         Riff(fmt + Chunk("LIST", "INFOISFT" + LE32(6) + "tester") + Chunk("data", data)), true, data},
        {"a format chunk of 18 bytes",
         Riff(Chunk("fmt ", FormatPayload(1, 2, 22050, 16) + LE16(0)) + Chunk("data", data)), true, data},
        {"a hundred empty chunks before the format", Riff(manyEmpty + fmt + Chunk("data", data)), true, data},
        {"a data size claiming more than the file holds", Riff(fmt + Chunk("data", data, 0x7ffffff0)), true, data},
        {"an empty data chunk", Riff(fmt + Chunk("data", "")), true, ""},
        {"format tag 2 (ADPCM)", Riff(Chunk("fmt ", FormatPayload(2, 2, 22050, 4)) + Chunk("data", data)), false, ""},
        {"format tag 3 (floating point)", Riff(Chunk("fmt ", FormatPayload(3, 2, 22050, 32)) + Chunk("data", data)),
         false, ""},
        {"data before format", Riff(Chunk("data", data) + fmt), false, ""},
        {"no data chunk", Riff(fmt + Chunk("LIST", "abcd")), false, ""},
        {"0 channels", Riff(Chunk("fmt ", FormatPayload(1, 0, 22050, 16, 4)) + Chunk("data", data)), false, ""},
        {"rate 0", Riff(Chunk("fmt ", FormatPayload(1, 2, 0, 16)) + Chunk("data", data)), false, ""},
        {"block align 0", Riff(Chunk("fmt ", FormatPayload(1, 2, 22050, 16, 0)) + Chunk("data", data)), false, ""},
        {"a format chunk of 8 bytes",
         Riff(Chunk("fmt ", FormatPayload(1, 2, 22050, 16).substr(0, 8)) + Chunk("data", data)), false, ""},
        {"a format chunk claiming more than the file holds",
         Riff(Chunk("fmt ", FormatPayload(1, 2, 22050, 16), 0x40000000) + Chunk("data", data)), false, ""},
        {"a chunk before the format claiming more than the file holds",
         Riff(Chunk("junk", "xxxx", 0xfffffff0u) + fmt + Chunk("data", data)), false, ""},
        {"three hundred empty chunks before the format", Riff(tooManyEmpty + fmt + Chunk("data", data)), false, ""},
        {"not RIFF", "RIFX" + PlainWav(data).substr(4), false, ""},
        {"not WAVE", PlainWav(data).substr(0, 8) + "AVI " + PlainWav(data).substr(12), false, ""},
        {"a RIFF header cut short", "RIFF" + LE32(4), false, ""},
        {"a data chunk header cut short", Riff(fmt + "da"), false, ""},
        {"empty", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BothFileKinds files(c.bytes);
        // Empty content is tried on the plain file alone, and this branch must leave before the
        // loop below, which asserts that both kinds exist.
        if (c.bytes.empty()) {
            ASSERT_TRUE(files.plain);
            EXPECT_FALSE(cWaveDecoder().Open(files.plain));
            continue;
        }
        for (const auto& file : {files.engine, files.plain}) {
            ASSERT_TRUE(file);
            ScopedLogCapture log;
            cWaveDecoder decoder;
            // A known starting position gives the Tell check after Probe something definite to
            // compare with.
            file->SeekAbsolute(0);
            EXPECT_EQ(decoder.Probe(file), c.plays);
            EXPECT_EQ(file->Tell(), 0) << "Probe leaves the file where it was";
            ASSERT_EQ(decoder.Open(file), c.plays);
            if (!c.plays) {
                // The starting value 7 shows that a failed Read still sets the count to 0 rather
                // than leaving it alone.
                uint32_t delivered = 7;
                char byte;
                EXPECT_FALSE(decoder.Read(&byte, 1, delivered));
                EXPECT_EQ(delivered, 0u);
                continue;
            }
            EXPECT_EQ(decoder.GetLength(), c.delivers.size());
            // 400 bytes in pieces of 64 make six full reads and one of 16, so a short last read is
            // covered.
            EXPECT_EQ(ReadInPieces(decoder, 64), c.delivers);
        }
    }
}

TEST(WaveDecoder, ReportsTheFileFormatAndDeliversOnlyTheDataChunk) {
    const std::string data = PatternBytes(1000, 4);
    // Metadata after the samples must never be played as samples.
    BothFileKinds files(Riff(Chunk("fmt ", FormatPayload(1, 1, 11025, 8)) + Chunk("data", data) +
                             Chunk("LIST", "INFOICMT" + LE32(4) + "note")));
    for (const auto& file : {files.engine, files.plain}) {
        ASSERT_TRUE(file);
        cWaveDecoder decoder;
        ASSERT_TRUE(decoder.Open(file));
        EXPECT_STREQ(decoder.GetName(), "Wave Decoder");
        // One 8-bit channel makes a frame of one byte, so the byte rate equals the sample rate,
        // 11025, and the block align is 1.
        const SPcmFormat expected{1, 1, 11025, 11025, 1, 8, 0};
        EXPECT_EQ(*decoder.GetFormat(), expected);
        // Three reads of 333 leave a single byte for the last one. Running on into the LIST chunk
        // would make the result longer than the data.
        EXPECT_EQ(ReadInPieces(decoder, 333), data);

        uint32_t delivered = 0;
        std::string buffer(100, '\0');
        EXPECT_FALSE(decoder.Seek(1000)) << "exactly the data size";
        EXPECT_FALSE(decoder.Seek(5000));
        // Offset 999 is the last valid one. The read asks for 100 bytes and still succeeds with
        // the one byte left.
        ASSERT_TRUE(decoder.Seek(999));
        EXPECT_TRUE(decoder.Read(buffer.data(), 100, delivered));
        EXPECT_EQ(delivered, 1u);
        EXPECT_EQ(buffer[0], data[999]);
        // Seeking backwards must work after the end was reached. Comparing with a string of 100
        // bytes also checks the delivered count.
        ASSERT_TRUE(decoder.Seek(250));
        EXPECT_TRUE(decoder.Read(buffer.data(), 100, delivered));
        EXPECT_EQ(buffer.substr(0, delivered), data.substr(250, 100));

        // Close forgets the file: the length drops to 0, and even a seek to the start fails.
        decoder.Close();
        EXPECT_EQ(decoder.GetLength(), 0u);
        EXPECT_FALSE(decoder.Read(buffer.data(), 100, delivered));
        EXPECT_FALSE(decoder.Seek(0));
    }
}

TEST(WaveDecoder, DamagedFilesAreRefusedWithALogLine) {
    BothFileKinds files(Riff(Chunk("fmt ", FormatPayload(1, 0, 22050, 16, 4)) + Chunk("data", "abcd")));
    ASSERT_TRUE(files.engine);
    cWaveDecoder decoder;
    {
        // The inner scope ends this capture before the next one begins, so lines from Probe and
        // from Open are counted apart.
        ScopedLogCapture log;
        EXPECT_FALSE(decoder.Probe(files.engine));
        EXPECT_EQ(log.Count(), 0) << "probing stays quiet";
    }
    ScopedLogCapture log;
    EXPECT_FALSE(decoder.Open(files.engine));
    EXPECT_EQ(log.Count(), 1);
    // The line must give the cause, not merely report that opening failed.
    EXPECT_NE(log.Text().find("0 channels"), std::string::npos) << log.Text();
}

TEST(WaveDecoder, NewInstanceIsAFreshDecoderOfTheSameKind) {
    BothFileKinds files(PlainWav("abcd"));
    cWaveDecoder prototype;
    std::shared_ptr<IDecoder> decoder = prototype.NewInstance();
    ASSERT_TRUE(decoder);
    EXPECT_NE(decoder.get(), &prototype);
    EXPECT_STREQ(decoder->GetName(), "Wave Decoder");
    EXPECT_TRUE(decoder->Open(files.engine));
    // Opening the new decoder must leave the prototype without data, which shows that the two
    // share no open file.
    EXPECT_EQ(prototype.GetLength(), 0u);
}
