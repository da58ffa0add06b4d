/*
 * Checks the binary stream readers and writers over memory and over disk files, both by round trip
 * and against literal bytes. One helper writes a fixed sequence of typed values and a second reads
 * it back in the same order, with a shared total size tying the two together. The seek and
 * damaged-string checks run once over a file and once over memory through a parameterised fixture.
 * The remaining tests pin what happens at the edges: closed streams, short data, positions out of
 * range, patching, and taking the rest of a stream either as a view that shares bytes or as a
 * copy.
 */
#include "core/files/FileStreams.h"
#include "core/files/MemoryStreams.h"
#include "core/files/OsLayer.h"
#include "shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace StreamsTest {
using namespace Orvex;
using OrvexTest::EnvGuard;
using OrvexTest::TempFolder;

using Bytes = std::vector<uint8_t>;

// Works byte by byte, so zeros inside the text are kept and count towards the length.
Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Every typed write, in an order that mixes widths.
void WriteAllKinds(IStreamWriter& w) {
    EXPECT_EQ(w.WriteInt(std::numeric_limits<int32_t>::min()), 4);
    EXPECT_EQ(w.WriteInt(-1), 4);
    EXPECT_EQ(w.WriteShort(-32768), 2);
    EXPECT_EQ(w.WriteShort(0x1234), 2);
    EXPECT_EQ(w.WriteByte(0xFF), 1);
    EXPECT_EQ(w.WriteByte(0x80), 1); // read back as a signed char: -128
    EXPECT_EQ(w.WriteString(""), 4);
    // The length is given explicitly because a plain literal would end at the zero. The result is
    // 4 bytes of count plus 3 of text.
    EXPECT_EQ(w.WriteString(std::string("a\0b", 3)), 7);
    // The count is in bytes, not characters: each accented letter takes two bytes in UTF-8, so the
    // text is 2 + 1 + 2 = 5 bytes and the write returns 9.
    EXPECT_EQ(w.WriteString("\xC3\xA9t\xC3\xA9"), 9);
    EXPECT_EQ(w.WriteDouble(-0.0), 8);
    EXPECT_EQ(w.WriteDouble(std::numeric_limits<double>::denorm_min()), 8);
    EXPECT_EQ(w.WriteDouble(std::numeric_limits<double>::infinity()), 8);
    EXPECT_EQ(w.WriteFloat(3.5f), 4);
    EXPECT_EQ(w.WriteFloat(std::numeric_limits<float>::quiet_NaN()), 4);
    EXPECT_EQ(w.WriteUnsigned(0xFFFFFFFFu), 4);
    EXPECT_EQ(w.WriteUnsigned(0x01020304u), 4);
    EXPECT_EQ(w.WriteBool(true), 1);
    EXPECT_EQ(w.WriteBool(false), 1);
}
// One term for each write above, in the same order, 76 in all. A value added to WriteAllKinds
// needs a term here and a matching read in ReadAllKinds.
constexpr int32_t kAllKindsSize = 4 + 4 + 2 + 2 + 1 + 1 + 4 + 7 + 9 + 8 + 8 + 8 + 4 + 4 + 4 + 4 + 1 + 1;

// Must mirror WriteAllKinds exactly; one read of the wrong width shifts every value after it.
void ReadAllKinds(IStreamReader& r) {
    int32_t position = 0;
    // Adds the expected width rather than the returned one, so Tell is checked against a count
    // that does not depend on the reader's own answers.
    auto advanced = [&](int32_t got, int32_t width) {
        EXPECT_EQ(got, width);
        position += width;
        EXPECT_EQ(r.Tell(), position) << "tell follows every read";
    };
    int32_t i = 0;
    advanced(r.ReadInt(i), 4);
    EXPECT_EQ(i, std::numeric_limits<int32_t>::min());
    advanced(r.ReadInt(i), 4);
    EXPECT_EQ(i, -1);
    int16_t s = 0;
    advanced(r.ReadShort(s), 2);
    EXPECT_EQ(s, -32768);
    advanced(r.ReadShort(s), 2);
    EXPECT_EQ(s, 0x1234);
    uint8_t b = 0;
    advanced(r.ReadByte(b), 1);
    EXPECT_EQ(b, 0xFF);
    int8_t c = 0;
    advanced(r.ReadChar(c), 1);
    EXPECT_EQ(c, -128);
    // Starts with old text so that reading the empty string has to clear it, not merely leave it
    // alone.
    std::string text = "old";
    advanced(r.ReadString(text), 4);
    EXPECT_EQ(text, "");
    advanced(r.ReadString(text), 7);
    EXPECT_EQ(text, std::string("a\0b", 3));
    advanced(r.ReadString(text), 9);
    EXPECT_EQ(text, "\xC3\xA9t\xC3\xA9");
    double d = 1;
    advanced(r.ReadDouble(d), 8);
    // Negative zero compares equal to zero, so the sign bit has to be checked as well to see that
    // it survived.
    EXPECT_TRUE(d == 0.0 && std::signbit(d));
    advanced(r.ReadDouble(d), 8);
    EXPECT_EQ(d, std::numeric_limits<double>::denorm_min());
    advanced(r.ReadDouble(d), 8);
    EXPECT_EQ(d, std::numeric_limits<double>::infinity());
    float f = 0;
    advanced(r.ReadFloat(f), 4);
    EXPECT_EQ(f, 3.5f);
    advanced(r.ReadFloat(f), 4);
    // A NaN is not equal even to itself, so it cannot be checked with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(f));
    uint32_t u = 0;
    advanced(r.ReadUnsigned(u), 4);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    advanced(r.ReadUnsigned(u), 4);
    EXPECT_EQ(u, 0x01020304u);
    bool flag = false;
    advanced(r.ReadBool(flag), 1);
    EXPECT_TRUE(flag);
    advanced(r.ReadBool(flag), 1);
    EXPECT_FALSE(flag);
    EXPECT_EQ(r.ReadByte(b), 0) << "nothing left";
    EXPECT_TRUE(r.IsEOF());
    EXPECT_EQ(static_cast<int32_t>(r.GetSize()), kAllKindsSize);
}

// ---------------------------------------------------------------------------
// Round trips through memory and files
// ---------------------------------------------------------------------------

TEST(StreamRoundTrip, EveryWidthThroughMemory) {
    CMemoryStreamWriter writer;
    WriteAllKinds(writer);
    EXPECT_EQ(writer.Tell(), kAllKindsSize);
    CMemoryStreamReader reader(writer.GetData(), "memory");
    EXPECT_EQ(reader.GetName(), "memory");
    ReadAllKinds(reader);
}

TEST(StreamRoundTrip, EveryWidthThroughAFileAndTheBytesMatchMemory) {
    TempFolder temp;
    {
        // The inner scope destroys the writer before the file is opened for reading, so the reader
        // does not depend on bytes the writer may still hold.
        CStreamWriter writer(temp / "all.bin");
        ASSERT_TRUE(writer.Open());
        WriteAllKinds(writer);
        EXPECT_EQ(writer.Tell(), kAllKindsSize);
    }
    CStreamReader reader(temp / "all.bin");
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(static_cast<int32_t>(reader.GetSize()), kAllKindsSize);
    ReadAllKinds(reader);

    // The same writes go to memory so the two writers can be compared byte for byte; reading each
    // one back on its own would not show a difference between their formats.
    CMemoryStreamWriter memory;
    WriteAllKinds(memory);
    EXPECT_EQ(ToBytes(OrvexTest::ReadWholeFile(temp / "all.bin")), memory.GetData());
}

TEST(StreamFormat, LittleEndianNumbersAndCountedStrings) {
    CMemoryStreamWriter w;
    w.WriteInt(1);
    // The value does not fit a signed 16-bit number and becomes -16657, whose two bytes are still
    // EF and BE.
    w.WriteShort(static_cast<int16_t>(0xBEEF));
    w.WriteFloat(1.0f);
    w.WriteDouble(2.0);
    w.WriteBool(true);
    w.WriteString("abc");
    w.WriteString("");
    // The bytes are spelled out because a round trip would also pass if writer and reader shared
    // the same wrong order. For example, 1.0f is 0x3F800000 and is stored as 00 00 80 3F.
    const Bytes expected = {0x01, 0x00, 0x00, 0x00,                         // int 1
                            0xEF, 0xBE,                                     // short
                            0x00, 0x00, 0x80, 0x3F,                         // float 1
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, // double 2
                            0x01,                                           // bool
                            0x03, 0x00, 0x00, 0x00, 'a',  'b',  'c',        // counted string
                            0x00, 0x00, 0x00, 0x00};                        // empty string
    EXPECT_EQ(w.GetData(), expected);
}

TEST(StreamFormat, RawWritesCarryNoCount) {
    CMemoryStreamWriter w;
    // Null text is accepted as nothing to write: it returns 0 and leaves no bytes, as the final
    // comparison starts directly with abc.
    EXPECT_EQ(w.WriteText(nullptr), 0);
    EXPECT_EQ(w.WriteText("abc"), 3);
    EXPECT_EQ(w.WriteRaw(std::string("d\0e", 3)), 3);
    EXPECT_EQ(w.Write("fg", 2), 2);
    // 3 + 3 + 2 = 8 bytes with no counts between them; the zero in the middle comes from the
    // second write.
    EXPECT_EQ(w.GetData(), ToBytes(std::string("abcd\0efg", 8)));
}

// ---------------------------------------------------------------------------
// Seek and tell
// ---------------------------------------------------------------------------

class ReaderKinds : public ::testing::TestWithParam<bool> {
protected:
    // A reader over the bytes 0..99, from a file or from memory.
    std::unique_ptr<IStreamReader> MakeReader() {
        // Each byte holds its own position, so the value read tells directly where the reader
        // stood. Parameter true gives the file reader and false the memory reader; the file one is
        // returned already open.
        Bytes bytes(100);
        for (int i = 0; i < 100; ++i)
            bytes[i] = static_cast<uint8_t>(i);
        if (!GetParam())
            return std::make_unique<CMemoryStreamReader>(std::move(bytes));
        OrvexTest::WriteWholeFile(m_temp / "seq.bin", std::string(bytes.begin(), bytes.end()));
        auto reader = std::make_unique<CStreamReader>(m_temp / "seq.bin");
        EXPECT_TRUE(reader->Open());
        return reader;
    }
    // Kept in the fixture rather than in MakeReader so the folder is still there while the test
    // body uses the reader.
    TempFolder m_temp;
};

INSTANTIATE_TEST_SUITE_P(FileAndMemory, ReaderKinds, ::testing::Values(true, false));

TEST_P(ReaderKinds, SeeksAndTellsAgree) {
    auto r = MakeReader();
    uint8_t b = 0;
    // Goes forward to the last byte and then back, so that seeking is also tried after the
    // position has reached the end at 100.
    for (int32_t p : {0, 50, 99, 7}) {
        EXPECT_TRUE(r->Seek(p));
        EXPECT_EQ(r->Tell(), p);
        EXPECT_EQ(r->ReadByte(b), 1);
        EXPECT_EQ(b, p);
        EXPECT_EQ(r->Tell(), p + 1);
    }
    EXPECT_TRUE(r->Skip(10)); // from 8
    EXPECT_EQ(r->Tell(), 18);
    EXPECT_TRUE(r->Skip(-8));
    EXPECT_EQ(r->Tell(), 10);
    int32_t value = 0;
    EXPECT_EQ(r->ReadInt(value), 4);
    // Bytes 10 to 13 hold 0A 0B 0C 0D, and the lowest position is the lowest byte of the number.
    EXPECT_EQ(value, 0x0D0C0B0A);
    EXPECT_EQ(r->Tell(), 14);
    // A position equal to the size is a valid target; only a read from there gives nothing.
    EXPECT_TRUE(r->Seek(100));
    uint8_t buffer[8];
    EXPECT_EQ(r->Read(buffer, 8), 0);
    EXPECT_TRUE(r->IsEOF());
    EXPECT_EQ(r->GetSize(), 100u);
}

TEST_P(ReaderKinds, DamagedStringCountIsBoundedByWhatRemains) {
    auto r = MakeReader();
    // Bytes 96..99 read as the count 0x63626160; only nothing is left after.
    ASSERT_TRUE(r->Seek(96));
    std::string text = "stale";
    // The four count bytes were really read and are reported, even though no text follows them.
    EXPECT_EQ(r->ReadString(text), 4);
    EXPECT_EQ(text, "") << "nothing left: no stale text stays behind";
    // From 90 the count is huge and six bytes follow it.
    ASSERT_TRUE(r->Seek(90));
    // Bytes 90 to 93 are the count 0x5D5C5B5A, and bytes 94 to 99 are the six that are left. The
    // result counts only what was consumed, not what the count asked for.
    EXPECT_EQ(r->ReadString(text), 4 + 6);
    EXPECT_EQ(text, std::string("\x5E\x5F\x60\x61\x62\x63", 6));
    EXPECT_TRUE(r->IsEOF() || r->Tell() == 100);
}

TEST(StreamFile, NameUsesBackslashesAndAClosedStreamAnswersQuietly) {
    TempFolder temp;
    // The name is converted without opening the stream, so this needs no such file.
    CStreamReader named("Data/a/b.png");
    EXPECT_EQ(named.GetName(), "Data\\a\\b.png");

    CStreamReader missing(temp / "missing.bin");
    EXPECT_FALSE(missing.Open());
    // The value 77 shows that a read which delivers nothing leaves the caller's number as it was.
    int32_t value = 77;
    EXPECT_EQ(missing.ReadInt(value), 0);
    EXPECT_EQ(value, 77);
    std::string text = "kept?";
    EXPECT_EQ(missing.ReadString(text), 0);
    EXPECT_FALSE(missing.Seek(0));
    EXPECT_FALSE(missing.Skip(1));
    EXPECT_EQ(missing.Tell(), 0);
    // A stream that is not open does not report its end, so a loop that stops only on IsEOF would
    // never finish on one.
    EXPECT_FALSE(missing.IsEOF());
    EXPECT_EQ(missing.GetSize(), 0u);

    CStreamWriter unopened(temp / "never.bin");
    // A closed writer answers -1, while a closed reader answers 0 above; callers have to check the
    // two differently.
    EXPECT_EQ(unopened.WriteInt(1), -1);
    EXPECT_EQ(unopened.WriteString("abc"), -1);
    EXPECT_EQ(unopened.WriteAt("x", 1, 0), -1);
    // A writer refuses the read mode, and the attempt must not leave an empty file behind.
    EXPECT_FALSE(unopened.Open(FILE_MODE_READ));
    EXPECT_FALSE(OrvexTest::Exists(temp / "never.bin"));
}

TEST(StreamFile, WriteAtPatchesAndKeepsTheWritePosition) {
    TempFolder temp;
    {
        CStreamWriter w(temp / "patch.bin");
        ASSERT_TRUE(w.Open(FILE_MODE_WRITE_READ));
        w.WriteInt(0); // placeholder for a length
        w.WriteText("body");
        EXPECT_EQ(w.Tell(), 8);
        // The length of body, 4, as a little-endian number in the place of the four placeholder
        // bytes.
        uint8_t length[4] = {4, 0, 0, 0};
        EXPECT_EQ(w.WriteAt(length, 4, 0), 4);
        EXPECT_EQ(w.Tell(), 8);
        // The file ends at 8 and the patch starts at 10, so bytes 8 and 9 are filled with zeros.
        // The write position stays at 8, inside the file that has now grown to 12 bytes.
        EXPECT_EQ(w.WriteAt("!!", 2, 10), 2) << "past the end extends the file";
        EXPECT_EQ(w.Tell(), 8);
        // Here 0 means that the stream is open but the position cannot be used; -1 is kept for a
        // stream that is not open.
        EXPECT_EQ(w.WriteAt("x", 1, -1), 0) << "an unreachable position writes nothing";
        EXPECT_EQ(w.Tell(), 8);
        std::string expectedName = temp / "patch.bin";
        EXPECT_EQ(w.GetName(), ToBackslashes(expectedName));
    }
    EXPECT_EQ(OrvexTest::ReadWholeFile(temp / "patch.bin"), std::string("\x04\0\0\0body\0\0!!", 12));
}

TEST(StreamFile, WriterWithoutAUserFolderRefusesToWrite) {
    TempFolder temp;
    EnvGuard env;
    // With no user folder in the environment the program_data: prefix has nowhere to point, so
    // Open has to fail rather than choose some other place.
    env.ClearUserFolders();
    CStreamWriter w("program_data:Saves/Save_01.lrq");
    EXPECT_FALSE(w.Open());
    EXPECT_EQ(w.WriteString("progress"), -1);

    // The temporary folder now stands in as the user data folder. Saves is created beforehand, and
    // a new writer is made because the first was built while no folder was known.
    env.Set("XDG_DATA_HOME", temp.Path());
    std::filesystem::create_directories(temp / "Saves");
    CStreamWriter ok("program_data:Saves/Save_01.lrq");
    ASSERT_TRUE(ok.Open());
    // 4 bytes of count and the 8 of progress.
    EXPECT_EQ(ok.WriteString("progress"), 12);
}

// ---------------------------------------------------------------------------
// Memory streams
// ---------------------------------------------------------------------------

TEST(StreamMemory, ShortTypedReadFillsOnlyTheLowBytes) {
    const Bytes bytes = {0xAA, 0xBB};
    CMemoryStreamReader r(bytes);
    // Two of the four bytes exist, so AA and BB replace the low bytes 44 and 33, while the high
    // half 0x1122 keeps its old value. A caller that ignores the returned 2 would use this
    // mixture.
    int32_t value = 0x11223344;
    EXPECT_EQ(r.ReadInt(value), 2);
    EXPECT_EQ(static_cast<uint32_t>(value), 0x1122BBAAu);
    EXPECT_TRUE(r.IsEOF());
    double d = 1.5;
    EXPECT_EQ(r.ReadDouble(d), 0);
    EXPECT_EQ(d, 1.5);
}

TEST(StreamMemory, SeeksBeyondTheEndLandAtTheEnd) {
    // A seek out of range returns false but still moves the position, and to the end in both
    // directions: skipping -20 from 5 lands at 10, not at 0. After a failure a caller has to seek
    // again before it reads.
    CMemoryStreamReader r(Bytes(10, 0));
    EXPECT_FALSE(r.Seek(1000));
    EXPECT_EQ(r.Tell(), 10);
    EXPECT_TRUE(r.Seek(5));
    EXPECT_FALSE(r.Skip(-20));
    EXPECT_EQ(r.Tell(), 10);
    EXPECT_FALSE(r.Seek(-1));
    EXPECT_EQ(r.Tell(), 10);
}

TEST(StreamMemory, StringCountLargerThanTheRestGivesTheRest) {
    // The count says 100 but three bytes follow, so the text is those three and the result is 4 +
    // 3 = 7.
    const Bytes bytes = {100, 0, 0, 0, 'x', 'y', 'z'};
    CMemoryStreamReader r(bytes);
    std::string text;
    EXPECT_EQ(r.ReadString(text), 7);
    EXPECT_EQ(text, "xyz");

    CMemoryStreamReader emptyString(Bytes{0, 0, 0, 0});
    text = "was here";
    EXPECT_EQ(emptyString.ReadString(text), 4);
    EXPECT_EQ(text, "");

    // Only two of the four count bytes exist. The string is still cleared, so old text cannot pass
    // for a value that was read.
    CMemoryStreamReader cut(Bytes{5, 0});
    text = "was here";
    EXPECT_EQ(cut.ReadString(text), 2) << "only the bytes that were there count";
    EXPECT_EQ(text, "");
}

TEST(StreamMemory, AnyNonZeroByteReadsAsTrue) {
    CMemoryStreamReader r(Bytes{2, 0, 0xFF});
    bool flag = false;
    EXPECT_EQ(r.ReadBool(flag), 1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(r.ReadBool(flag), 1);
    EXPECT_FALSE(flag);
    EXPECT_EQ(r.ReadBool(flag), 1);
    EXPECT_TRUE(flag);
}

TEST(StreamMemory, WriterAppendsToTheCallersVector) {
    // The ten bytes already there count towards the writer's position, so the int lands at 10 to
    // 13, the short at 14 and 15, and Tell gives 16.
    Bytes target(10, 0x55);
    {
        CMemoryStreamWriter w(target);
        EXPECT_EQ(w.Tell(), 10);
        w.WriteInt(7);
        w.WriteShort(8);
        EXPECT_EQ(w.Tell(), 16);
        // Positions are counted from the start of the whole vector: 12 is the third byte of the
        // int just written, which changes from 0 to 9.
        EXPECT_EQ(w.WriteAt("\x09", 1, 12), 1);
        // One of the two bytes would still fit at 15, but the write is refused as a whole and the
        // short's last byte stays unchanged. A file writer grows in the same situation.
        EXPECT_EQ(w.WriteAt("ab", 2, 15), 0) << "never grows the vector";
        EXPECT_EQ(w.WriteAt("ab", 2, -1), 0);
        EXPECT_EQ(w.Tell(), 16);
    }
    ASSERT_EQ(target.size(), 16u);
    EXPECT_EQ(target[9], 0x55);
    EXPECT_EQ(target[10], 7);
    EXPECT_EQ(target[12], 9);
    EXPECT_EQ(target[14], 8);

    // The writer reserves room when it is made, in the caller's vector as well as in its own, so
    // small outputs need no reallocation.
    Bytes empty;
    CMemoryStreamWriter fresh(empty);
    EXPECT_GE(empty.capacity(), 4096u);
    CMemoryStreamWriter own;
    EXPECT_GE(own.GetData().capacity(), 4096u);
}

TEST(StreamMemory, ReaderMadeFromAnotherStreamTakesWhatIsLeft) {
    auto source = std::make_shared<CMemoryStreamReader>(Bytes{1, 2, 3, 4, 5, 6}, "source");
    source->Seek(2);
    // Asks for 100 bytes where four are left: the copy holds 3, 4, 5 and 6, and the source ends up
    // consumed.
    CMemoryStreamReader copy(source, 100, "copy");
    EXPECT_EQ(copy.GetSize(), 4u);
    EXPECT_EQ(copy.GetName(), "copy");
    uint8_t b = 0;
    copy.ReadByte(b);
    EXPECT_EQ(b, 3);
    EXPECT_TRUE(source->IsEOF());

    // A huge request over a short stream reserves nothing like it.
    source->Seek(5);
    CMemoryStreamReader tail(std::shared_ptr<IStreamReader>(source), 0xFFFFFFFFu, "tail");
    EXPECT_EQ(tail.GetSize(), 1u);
    CMemoryStreamReader none(std::shared_ptr<IStreamReader>(), 10, "none");
    EXPECT_EQ(none.GetSize(), 0u);

    const char raw[] = "hello";
    // A null name is taken as an empty one.
    CMemoryStreamReader copied(raw, 5, nullptr);
    EXPECT_EQ(copied.GetName(), "");
    std::string all(5, '\0');
    // The buffer has room for five bytes only, so asking for ten relies on the reader stopping at
    // its own size.
    EXPECT_EQ(copied.Read(all.data(), 10), 5);
    EXPECT_EQ(all, "hello");
}

TEST(StreamMemory, TheRestOfAMemoryStreamIsViewedAndAnyOtherStreamCopied) {
    // A view: positions count from where the source stood; the source is
    // consumed and stays alive as long as the view, which shares its bytes.
    auto source = std::make_shared<CMemoryStreamReader>(Bytes{1, 2, 3, 4, 5, 6}, "source");
    source->Seek(2);
    std::shared_ptr<CMemoryStreamReader> rest = CMemoryStreamReader::TakeRest(source, "rest");
    EXPECT_TRUE(source->IsEOF());
    EXPECT_EQ(rest->Bytes(), source->Bytes() + 2) << "no copy";
    // The weak pointer watches the source without keeping it alive, so once source is reset below,
    // only the view can be holding it.
    std::weak_ptr<CMemoryStreamReader> weakSource = source;
    source.reset();
    EXPECT_FALSE(weakSource.expired());
    EXPECT_EQ(rest->GetName(), "rest");
    EXPECT_EQ(rest->GetSize(), 4u);
    EXPECT_EQ(rest->ByteCount(), 4u);
    uint8_t b = 0;
    EXPECT_EQ(rest->ReadByte(b), 1);
    EXPECT_EQ(b, 3);
    // Seeks stay inside the view.
    EXPECT_FALSE(rest->Seek(5));
    // Position 5 would exist in the six bytes of the source but not in the four of the view, so
    // the failed seek ends at 4.
    EXPECT_EQ(rest->Tell(), 4);
    ASSERT_TRUE(rest->Seek(1));
    // A view of a view.
    std::shared_ptr<CMemoryStreamReader> last = CMemoryStreamReader::TakeRest(rest);
    EXPECT_TRUE(rest->IsEOF());
    // The first view holds 3, 4, 5, 6 and stands at 1, so the second one starts at 4 and has three
    // bytes.
    EXPECT_EQ(last->GetSize(), 3u);
    std::string bytes(3, '\0');
    EXPECT_EQ(last->Read(bytes.data(), 10), 3);
    EXPECT_EQ(bytes, std::string("\x04\x05\x06"));
    // With the middle view gone, the second view alone has to keep the source alive; releasing
    // that one below frees it.
    rest.reset();
    EXPECT_FALSE(weakSource.expired()) << "the owner of the bytes lives on";
    last.reset();
    EXPECT_TRUE(weakSource.expired());

    // Another kind of stream is copied; none gives an empty stream.
    TempFolder temp;
    OrvexTest::WriteWholeFile(temp / "rest.bin", "abcdef");
    auto file = std::make_shared<CStreamReader>(temp / "rest.bin");
    ASSERT_TRUE(file->Open());
    ASSERT_TRUE(file->Seek(4));
    std::shared_ptr<CMemoryStreamReader> copied = CMemoryStreamReader::TakeRest(file);
    EXPECT_EQ(copied->GetSize(), 2u);
    // Copying consumes the file too: it stood at 4, two bytes were taken, and it is left at 6.
    EXPECT_EQ(file->Tell(), 6);
    EXPECT_EQ(CMemoryStreamReader::TakeRest(nullptr)->GetSize(), 0u);
}

// A stream that claims more bytes than it delivers, each byte its position.
class TStingyStream final : public CStreamReaderBase {
public:
    TStingyStream(uint32_t claimed, uint32_t delivered) : m_claimed(claimed), m_delivered(delivered) {}
    int32_t Read(void* buffer, uint32_t count) override {
        // m_at grows only by what was handed out and so cannot pass m_delivered, which keeps this
        // unsigned subtraction from wrapping.
        const uint32_t n = std::min(count, m_delivered - m_at);
        for (uint32_t i = 0; i < n; ++i)
            static_cast<uint8_t*>(buffer)[i] = static_cast<uint8_t>(m_at + i);
        m_at += n;
        return static_cast<int32_t>(n);
    }
    // Skip and Seek both refuse, so whoever takes the rest of this stream has to manage with plain
    // reads in order.
    bool Skip(int32_t) override { return false; }
    bool Seek(int32_t) override { return false; }
    int32_t Tell() override { return static_cast<int32_t>(m_at); }
    // The end follows what is delivered, while GetSize reports what is claimed; the gap between
    // the two is what the test below relies on.
    bool IsEOF() override { return m_at == m_delivered; }
    uint32_t GetSize() override { return m_claimed; }
    const std::string& GetName() override { return m_name; }

private:
    uint32_t m_claimed;
    uint32_t m_delivered;
    uint32_t m_at = 0;
    std::string m_name = "stingy";
};

TEST(StreamMemory, TheRestOfAStreamThatGivesLessThanItClaimsHoldsWhatItGave) {
    struct Case {
        uint32_t claimed;
        uint32_t delivered;
    };
    // The cases are a full delivery, a partial one, a single byte, nothing at all, and a stream
    // that claims nothing. The length 300 goes past 256, so the byte pattern starts over at 0,
    // which is why the checks below cast the index.
    for (const Case c : {Case{300, 300}, Case{300, 120}, Case{300, 1}, Case{300, 0}, Case{0, 0}}) {
        SCOPED_TRACE(std::to_string(c.claimed) + "/" + std::to_string(c.delivered));
        auto source = std::make_shared<TStingyStream>(c.claimed, c.delivered);
        std::shared_ptr<CMemoryStreamReader> copy = CMemoryStreamReader::TakeRest(source, "copy");
        ASSERT_EQ(copy->GetSize(), c.delivered);
        EXPECT_EQ(copy->ByteCount(), c.delivered);
        // Eight spare bytes of 0xEE follow the expected data. For 300/120 the read asks for 308
        // bytes, must stop after 120, and has to leave got[120] at 0xEE.
        std::vector<uint8_t> got(c.delivered + 8, 0xEE);
        EXPECT_EQ(copy->Read(got.data(), c.claimed + 8), static_cast<int32_t>(c.delivered));
        for (uint32_t i = 0; i < c.delivered; ++i)
            ASSERT_EQ(got[i], static_cast<uint8_t>(i)) << "byte " << i;
        EXPECT_EQ(got[c.delivered], 0xEE) << "nothing read past what the source gave";
        EXPECT_TRUE(copy->IsEOF());
        EXPECT_FALSE(copy->Seek(static_cast<int32_t>(c.delivered) + 1));
        // A view of the copy, from its middle, shares its bytes.
        ASSERT_TRUE(copy->Seek(static_cast<int32_t>(c.delivered / 2)));
        std::shared_ptr<CMemoryStreamReader> view = CMemoryStreamReader::TakeRest(copy);
        // Halving rounds down, so the view gets the larger part: with 1 byte it starts at 0 and
        // holds that byte, and with 300 it starts at 150 and holds 150.
        EXPECT_EQ(view->GetSize(), c.delivered - c.delivered / 2);
        EXPECT_EQ(view->Bytes(), copy->Bytes() + c.delivered / 2);
        // The copy is released before the view is read, so the view has to keep the shared bytes
        // alive by itself.
        copy.reset();
        uint8_t first = 0;
        // With nothing delivered the view is empty and the read returns 0, so the value is checked
        // only when there was a byte.
        EXPECT_EQ(view->ReadByte(first), c.delivered ? 1 : 0);
        if (c.delivered) {
            EXPECT_EQ(first, static_cast<uint8_t>(c.delivered / 2));
        }
    }
}

TEST(StreamMemory, TheRestOfALargeFileHoldsWhatItHadWhenOpened) {
    // A location-sized file, read from a position.
    constexpr size_t kSize = 300000;
    std::string text(kSize, '\0');
    // The term i / 251 keeps the pattern from repeating every 256 bytes: at 256 the product alone
    // would give 0 again as at 0, but with the term the byte is 1. Data taken from a wrong block
    // would therefore show.
    for (size_t i = 0; i < kSize; ++i)
        text[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    TempFolder temp;
    OrvexTest::WriteWholeFile(temp / "large.bin", text);

    auto file = std::make_shared<CStreamReader>(temp / "large.bin");
    ASSERT_TRUE(file->Open());
    ASSERT_TRUE(file->Seek(1000));
    std::shared_ptr<CMemoryStreamReader> rest = CMemoryStreamReader::TakeRest(file, "rest");
    EXPECT_EQ(file->Tell(), static_cast<int32_t>(kSize)) << "the file is left at its end";
    file.reset();
    // The bytes outlive the file stream; positions count from where it stood.
    ASSERT_EQ(rest->GetSize(), kSize - 1000);
    EXPECT_EQ(rest->GetName(), "rest");
    EXPECT_EQ(std::memcmp(rest->Bytes(), text.data() + 1000, kSize - 1000), 0);
    ASSERT_TRUE(rest->Seek(static_cast<int32_t>(kSize - 1000 - 3)));
    std::string tail(3, '\0');
    EXPECT_EQ(rest->Read(tail.data(), 10), 3);
    EXPECT_EQ(tail, text.substr(kSize - 3));
    // This offset is valid in the file but not in the view, which is 1000 bytes shorter, so the
    // seek fails and leaves the view at its end.
    EXPECT_FALSE(rest->Seek(static_cast<int32_t>(kSize)));
    EXPECT_TRUE(rest->IsEOF());
    // A view of that view shares its bytes and keeps them.
    ASSERT_TRUE(rest->Seek(10));
    std::shared_ptr<CMemoryStreamReader> last = CMemoryStreamReader::TakeRest(rest);
    EXPECT_EQ(last->Bytes(), rest->Bytes() + 10);
    rest.reset();
    // The offsets add up: 1000 into the file and 10 into the first view leave 298990 bytes, which
    // start at 1010 in the text.
    ASSERT_EQ(last->GetSize(), kSize - 1010);
    EXPECT_EQ(std::memcmp(last->Bytes(), text.data() + 1010, kSize - 1010), 0);
    last.reset();

    // A file that grew after it was opened gives what it held then.
    auto grown = std::make_shared<CStreamReader>(temp / "large.bin");
    ASSERT_TRUE(grown->Open());
    // The file doubles to 600000 bytes while the stream is open. Its first half stays the same, so
    // the comparison below holds for the 300000 bytes that were there when it was opened.
    OrvexTest::WriteWholeFile(temp / "large.bin", text + text);
    std::shared_ptr<CMemoryStreamReader> whole = CMemoryStreamReader::TakeRest(grown);
    ASSERT_EQ(whole->GetSize(), kSize);
    EXPECT_EQ(std::memcmp(whole->Bytes(), text.data(), kSize), 0);
    EXPECT_EQ(grown->Tell(), static_cast<int32_t>(kSize));
}

} // namespace StreamsTest
