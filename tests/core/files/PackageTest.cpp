/*
 * Writes package files, takes their bytes apart and mounts them again, for sound and for damaged
 * input. Most tests write through WriteTestPackage or CPackageCreator, load the result into the
 * fixture's map with Mount and read entries back through CStreamReaderPackage. Check runs the
 * integrity test without mounting. The expected offsets come from three sizes: a 268-byte header,
 * 264 bytes per index entry and an 8-byte trailer. Tests on device class -1 have to descramble the
 * bytes before the trailer, while the trailer itself is stored plain.
 */
#include "FileSystemTestSupport.h"

#include "core/files/FileStreams.h"
#include "core/files/PackageFormat.h"
#include "core/files/PackageReader.h"
#include "core/files/PackageWriter.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>

namespace PackageTest {
using namespace Orvex;
using OrvexTest::EntryList;
using OrvexTest::PatternBytes;
using OrvexTest::ReadAll;
using OrvexTest::ReadWholeFile;
using OrvexTest::TempFolder;
using OrvexTest::WriteTestPackage;
using OrvexTest::WriteWholeFile;

namespace {

// Reads one four-byte word at any byte offset. There is no range check, so the caller must leave
// at least four bytes after the offset; the tests assert the file size first.
uint32_t WordAt(const std::string& bytes, size_t at) {
    return ReadPackageWord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
}

// Works on its own copy and returns it. Scrambling is an XOR, so applying it again restores the
// plain bytes. Callers cut off the trailer first, as it was never scrambled.
std::string Descrambled(std::string bytes) {
    ScrambleBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), -1);
    return bytes;
}

// A stream that claims more bytes than it ever delivers.
class ShortStream final : public CStreamReaderBase {
public:
    ShortStream(uint32_t claimed, uint32_t delivered) : m_claimed(claimed), m_left(delivered) {}
    int32_t Read(void* buffer, uint32_t count) override {
        // Delivers what is left and then nothing: for a claim of 100 with 40 delivered, a read of
        // 100 returns 40 and the next one returns 0.
        uint32_t n = std::min(count, m_left);
        std::memset(buffer, 'x', n);
        m_left -= n;
        return static_cast<int32_t>(n);
    }
    // Reports success without moving anything, so a writer that rewinds before reading does not
    // get the delivered bytes a second time.
    bool Skip(int32_t) override { return true; }
    bool Seek(int32_t) override { return true; }
    int32_t Tell() override { return 0; }
    bool IsEOF() override { return m_left == 0; }
    // Returns the claim, not what will arrive. This is the size a writer would plan the entry
    // with.
    uint32_t GetSize() override { return m_claimed; }
    const std::string& GetName() override { return m_name; }

private:
    uint32_t m_claimed;
    uint32_t m_left;
    // The short-read test looks for this name in the log, so the two have to change together.
    std::string m_name = "short.bin";
};

// Wraps a string as an input stream. The writer uses the stream's name as the name of the entry it
// stores.
std::shared_ptr<IStreamReader> MemoryStream(const std::string& bytes, const std::string& name) {
    return std::make_shared<CMemoryStreamReader>(bytes.data(), static_cast<uint32_t>(bytes.size()), name.c_str());
}

} // namespace

// GoogleTest builds a new fixture for each test, so folder and map start out empty. Within one
// test, the map keeps everything that was mounted before.
class PackageFiles : public ::testing::Test {
protected:
    std::string Base(const std::string& name) const { return m_folder / name; }

    // Mounts base + ".lrq" into a fresh map; the map stays in the fixture.
    bool Mount(const std::string& base, bool verify, int32_t deviceClass = -1) {
        // The loader reference ends with this function, while the map entries stay in use.
        // Whatever they need for later reads has to be held by the entries themselves.
        auto loader = std::make_shared<CPackageLoader>(base, deviceClass);
        return loader->Load(m_map, verify);
    }

    // Returns a marker for a missing name, so that a lost entry cannot be mistaken for an empty
    // one. The lookup ignores case, as the test that asks for B.XML shows.
    std::string ReadEntry(const std::string& name) {
        auto found = m_map.find(name);
        if (found == m_map.end())
            return "<none>";
        CStreamReaderPackage stream(found->second);
        return ReadAll(stream);
    }

    // Separates the two reasons for a false result: exists tells whether the file could be opened
    // at all, the return value whether it also passed verification.
    bool Check(const std::string& base, bool& exists, int32_t deviceClass = -1) {
        std::shared_ptr<IStreamReader> file = OpenPackageFile(base);
        exists = file != nullptr;
        return file && VerifyPackage(*file, deviceClass);
    }

    // Declared before the map, so it is destroyed after it: the mounted entries are gone by the
    // time the folder is removed.
    TempFolder m_folder;
    FileMap m_map;
};

// ---------------------------------------------------------------------------
// Format constants and the checksum
// ---------------------------------------------------------------------------

TEST(PackageFormatTest, ChecksumFollowsItsDocumentedFormula) {
    // Values of the formula in PackageFormat.h; saved games and profiles
    // store them, so they must never change.
    RollingChecksum checksum;
    checksum.Init(0);
    checksum.AddString("abc");
    EXPECT_EQ(checksum.GetValue(), 0xC6E796C7u);

    // Init starts afresh and forgets the earlier input. Seven bytes follow, three of text and four
    // of the integer, so the position runs 62, 63, 0 and on to (62 + 7) % 64 = 5.
    checksum.Init(62);
    checksum.AddString("abc");
    checksum.AddInt(0x01020304);
    EXPECT_EQ(checksum.GetValue(), 0x7E509BC0u);
    EXPECT_EQ(checksum.GetPosition(), 5u); // wrapped past the table's end
    EXPECT_EQ(checksum.GetStart(), 62u);

    checksum.Init(200); // limited to the last index
    // A start beyond the 64-entry table becomes 63; it is not wrapped, which would have turned 200
    // into 8.
    EXPECT_EQ(checksum.GetStart(), 63u);
    checksum.AddString("x");
    EXPECT_EQ(checksum.GetValue(), 0xB39864C3u);

    // With no bytes added, the value is the seed itself, whatever the start index.
    checksum.Init(5);
    EXPECT_EQ(checksum.GetValue(), PackageFormat::kChecksumSeed);
}

TEST(PackageFormatTest, AnySingleChangedByteChangesTheChecksum) {
    const std::string data = PatternBytes(300, 7);
    RollingChecksum reference;
    reference.Init(17);
    reference.AddString(data);
    // Covers the first and last bytes, one in the middle, and both sides of a 64-byte boundary.
    // The data is longer than the table, so the table is gone through several times.
    for (size_t at : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(150), size_t(299)}) {
        // Flips the lowest bit, the highest bit and all eight, since a weak mixing step might lose
        // a change at one end of the byte.
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80), uint8_t(0xFF)}) {
            std::string changed = data;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            RollingChecksum checksum;
            checksum.Init(17);
            checksum.AddString(changed);
            EXPECT_NE(checksum.GetValue(), reference.GetValue()) << "byte " << at << " flip " << int(flip);
        }
    }
}

// Long inputs are added sixty-four sums at a time: every start position,
// length and split into calls gives the value and position of the plain
// steps, byte for byte; so do the writer and the check of a whole package.
TEST(PackageFormatTest, TheChecksumInBlocksGivesThePlainStepsValue) {
    const std::string data = PatternBytes(70000, 11);
    // One comparison: the same bytes go through the plain steps in a single call and through
    // AddBytes in two calls cut at split.
    struct Case {
        uint32_t start;
        size_t length;
        size_t split; // the bytes of the first call; the rest in a second
    };
    // The lengths lie on and around multiples of 64 and 256, and the starts include both ends of
    // the table. For {17, 513, 255} the first call ends at position 272 % 64 = 16 and the second
    // at 530 % 64 = 18.
    const Case cases[] = {
        {0, 256, 0},     {0, 257, 0},      {1, 319, 0},   {63, 320, 0},       {37, 1000, 0},  {5, 4096, 100},
        {62, 4097, 300}, {9, 70000, 4096}, {0, 70000, 1}, {40, 65599, 65536}, {17, 513, 255}, {3, 12345, 6000},
    };
    for (const Case& c : cases) {
        RollingChecksum plain;
        plain.Init(c.start);
        plain.AddBytesOneByOne(data.data(), static_cast<uint32_t>(c.length));
        RollingChecksum blocks;
        blocks.Init(c.start);
        // With a split of 0 this adds no bytes and must change neither value nor position.
        blocks.AddBytes(data.data(), static_cast<uint32_t>(c.split));
        blocks.AddBytes(data.data() + c.split, static_cast<uint32_t>(c.length - c.split));
        EXPECT_EQ(blocks.GetValue(), plain.GetValue()) << c.start << " " << c.length << " " << c.split;
        // The position matters as much as the value: a wrong one would spoil the next call,
        // although this one still looked right.
        EXPECT_EQ(blocks.GetPosition(), plain.GetPosition()) << c.start << " " << c.length << " " << c.split;
    }

    // A package written and checked with the plain steps passes the check
    // in blocks, and the reverse; a changed byte fails both.
    TempFolder folder;
    const std::string base = folder / "Big";
    for (bool plainWriter : {true, false}) {
        // The switch acts on writer and check alike, so it is set before each of the two steps to
        // get all four combinations.
        SetPlainChecksumForTesting(plainWriter);
        ASSERT_TRUE(WriteTestPackage(base, {{"a.bin", PatternBytes(200000, 3)}, {"b.bin", PatternBytes(77, 4)}}));
        const std::string good = ReadWholeFile(base + ".lrq");
        std::string bad = good;
        // The file is 200881 bytes long, so its middle lies inside the data of a.bin and not in a
        // header or name. One bit is enough to make the sums differ.
        bad[good.size() / 2] = static_cast<char>(bad[good.size() / 2] ^ 0x01);
        for (bool plainCheck : {true, false}) {
            SetPlainChecksumForTesting(plainCheck);
            // Both pointers need the same type for the braced list, and good is const while bad is
            // not; hence the cast.
            for (const std::string* bytes : {&good, static_cast<const std::string*>(&bad)}) {
                WriteWholeFile(base + ".lrq", *bytes);
                std::shared_ptr<IStreamReader> file = OpenPackageFile(base);
                ASSERT_NE(file, nullptr);
                // Comparing addresses tells which text was written, so a pass is expected for the
                // good bytes and a failure for the changed ones.
                EXPECT_EQ(VerifyPackage(*file, -1), bytes == &good)
                    << "written " << (plainWriter ? "plain" : "in blocks") << ", checked "
                    << (plainCheck ? "plain" : "in blocks");
            }
        }
    }
    // The switch lasts beyond this test, so it is put back to the normal block method for those
    // that follow.
    SetPlainChecksumForTesting(false);
}

TEST(PackageFormatTest, ScramblingIsAnXorOnDesktopsAndNothingOnMobileClasses) {
    const std::string plain = PatternBytes(37, 3); // not a multiple of 8
    // These classes are scrambled and the ones in the second loop are not. The same split decides
    // later whether a package ends in a checksum or in marker words.
    for (int32_t deviceClass : {-1, 0, 1}) {
        std::string bytes = plain;
        ScrambleBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), deviceClass);
        for (size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(static_cast<uint8_t>(bytes[i]), static_cast<uint8_t>(plain[i]) ^ PackageFormat::kScrambleByte);
        // The second pass undoes the first. Writer and reader can therefore share one function.
        ScrambleBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), deviceClass);
        EXPECT_EQ(bytes, plain);
    }
    for (int32_t deviceClass : {2, 3, 4}) {
        std::string bytes = plain;
        ScrambleBytes(bytes.data(), static_cast<uint32_t>(bytes.size()), deviceClass);
        EXPECT_EQ(bytes, plain) << deviceClass;
    }
}

TEST(PackageFormatTest, IndexEntriesHoldNamesUpTo255Bytes) {
    uint8_t entry[PackageFormat::kIndexEntrySize];
    // 255 bytes and a closing zero fill the 256-byte name field exactly, with the offset and size
    // words behind it. One byte more would leave no room for the zero.
    EXPECT_TRUE(BuildPackageIndexEntry(entry, std::string(255, 'n'), 5, 6));
    EXPECT_EQ(GetPackageEntryName(entry), std::string(255, 'n'));
    EXPECT_EQ(entry[255], 0);
    EXPECT_FALSE(BuildPackageIndexEntry(entry, std::string(256, 'n'), 5, 6));
    EXPECT_FALSE(BuildPackageIndexEntry(entry, "", 5, 6));
    // A zero inside the name would cut it short on reading: this one would come back as "a". It is
    // refused instead.
    EXPECT_FALSE(BuildPackageIndexEntry(entry, std::string("a\0b", 3), 5, 6));
}

// ---------------------------------------------------------------------------
// Layout of written packages
// ---------------------------------------------------------------------------

TEST_F(PackageFiles, IndexedPackageHasTheDocumentedOffsets) {
    WriteWholeFile(m_folder / "a.png", "0123456789");
    WriteWholeFile(m_folder / "b.xml", "<x/>\n");
    // This constructor opens no output. The entries are listed first, and SavePackage then writes
    // the whole file, with the complete index before the data.
    CPackageCreator creator(-1);
    for (const char* name : {"a.png", "b.xml"}) {
        auto info = std::make_shared<CPackageFileInfo>();
        info->sourcePath = m_folder / name;
        // The offset is given as 0 because it is not known yet. The finished file holds 796 and
        // 806, so the save fills it in; the size has to be right already.
        ASSERT_TRUE(BuildPackageIndexEntry(info->indexEntry, name, 0, name[0] == 'a' ? 10 : 5));
        creator.GetEntries().push_back(info);
    }
    ASSERT_TRUE(creator.SavePackage(Base("Indexed")));

    const std::string raw = ReadWholeFile(Base("Indexed") + ".lrq");
    // 268 for the header, 2 * 264 for the index, 15 bytes of data and 8 for the trailer make 819.
    // Without the trailer 811 remain, the part that is descrambled.
    ASSERT_EQ(raw.size(), 819u);
    const std::string plain = Descrambled(raw.substr(0, 811));
    EXPECT_EQ(plain.substr(0, 4), std::string("lrq\0", 4));
    EXPECT_EQ(plain.substr(4, 4), std::string("1.0\0", 4));
    // A count above zero marks an indexed package. The chained kind stores 0 here.
    EXPECT_EQ(WordAt(plain, 8), 2u);
    EXPECT_EQ(plain.substr(12, 19), std::string("Paczka danych LORQ\0", 19));
    // The rest of the header after the text is zero: 31 + 237 = 268, where the first index entry
    // begins.
    EXPECT_EQ(plain.substr(31, 237), std::string(237, '\0'));
    EXPECT_EQ(plain.substr(268, 6), std::string("a.png\0", 6));
    // The data starts after both index entries, at 268 + 2 * 264 = 796. The second file follows
    // directly, 10 bytes later, at 806.
    EXPECT_EQ(WordAt(plain, 268 + 256), 796u);
    EXPECT_EQ(WordAt(plain, 268 + 260), 10u);
    EXPECT_EQ(WordAt(plain, 532 + 256), 806u);
    EXPECT_EQ(WordAt(plain, 532 + 260), 5u);
    EXPECT_EQ(plain.substr(796, 15), "0123456789<x/>\n");

    // The trailer is stored plain: the checksum of the stored bytes.
    RollingChecksum checksum;
    // The second trailer word holds the start index that the writer used. The sum has to begin
    // there, or the same bytes would give another value.
    checksum.Init(WordAt(raw, 815));
    // Taken over the raw, still scrambled bytes. Verification can therefore run without
    // descrambling anything.
    checksum.AddBytes(raw.data(), 811);
    EXPECT_EQ(WordAt(raw, 811), checksum.GetValue());

    ASSERT_TRUE(Mount(Base("Indexed"), true));
    EXPECT_EQ(ReadEntry("a.png"), "0123456789");
    EXPECT_EQ(ReadEntry("B.XML"), "<x/>\n");
    EXPECT_EQ(m_map.at("a.png")->offset, 796u);
}

TEST_F(PackageFiles, ChainedPackageHasTheDocumentedOffsets) {
    ASSERT_TRUE(WriteTestPackage(Base("Chained"), {{"a.png", "0123456789"}, {"b.xml", "<x/>\n"}}));
    const std::string raw = ReadWholeFile(Base("Chained") + ".lrq");
    ASSERT_EQ(raw.size(), 819u);
    const std::string plain = Descrambled(raw.substr(0, 811));
    // No count is stored for a chained package, so a reader has to walk from entry to entry until
    // it reaches the trailer.
    EXPECT_EQ(WordAt(plain, 8), 0u);
    EXPECT_EQ(plain.substr(268, 6), std::string("a.png\0", 6));
    // Each entry is followed at once by its own data: 268 + 264 = 532. The next entry starts at
    // 532 + 10 = 542, and its data at 542 + 264 = 806.
    EXPECT_EQ(WordAt(plain, 268 + 256), 532u);
    EXPECT_EQ(plain.substr(532, 10), "0123456789");
    EXPECT_EQ(plain.substr(542, 6), std::string("b.xml\0", 6));
    EXPECT_EQ(WordAt(plain, 542 + 256), 806u);
    EXPECT_EQ(plain.substr(806, 5), "<x/>\n");

    ASSERT_TRUE(Mount(Base("Chained"), true));
    EXPECT_EQ(ReadEntry("a.png"), "0123456789");
    EXPECT_EQ(ReadEntry("b.xml"), "<x/>\n");
    EXPECT_EQ(m_map.size(), 2u);
}

TEST_F(PackageFiles, EmptyStreamingPackageIsHeaderAndTrailer) {
    ASSERT_TRUE(WriteTestPackage(Base("Empty"), {}));
    // 268 + 8: header and trailer with nothing between them. Such a file is valid and must both
    // verify and mount.
    EXPECT_EQ(ReadWholeFile(Base("Empty") + ".lrq").size(), 276u);
    bool exists = false;
    EXPECT_TRUE(Check(Base("Empty"), exists));
    ASSERT_TRUE(Mount(Base("Empty"), true));
    EXPECT_TRUE(m_map.empty());
}

TEST_F(PackageFiles, FirstStreamedFileFollowsItsIndexEntry) {
    CPackageCreator creator(Base("Three"), "", -1);
    ASSERT_TRUE(creator.AddFile(MemoryStream("abc", "three.bin")));
    // Finish writes the trailer. Without it the file would be refused, as the test for the
    // unfinished package shows.
    ASSERT_TRUE(creator.Finish());
    const std::string raw = ReadWholeFile(Base("Three") + ".lrq");
    ASSERT_EQ(raw.size(), 268u + 264u + 3u + 8u);
    // The file has 543 bytes, and the last 8 are the plain trailer, which leaves 535 to
    // descramble.
    const std::string plain = Descrambled(raw.substr(0, 535));
    EXPECT_EQ(WordAt(plain, 268 + 256), 532u);
    EXPECT_EQ(WordAt(plain, 268 + 260), 3u);
}

TEST_F(PackageFiles, MobileClassesWritePlainBytesAndMarkerWords) {
    ASSERT_TRUE(WriteTestPackage(Base("Mobile"), {{"a.txt", "hello"}}, DEVICE_CLASS_ANDROID));
    const std::string raw = ReadWholeFile(Base("Mobile") + ".lrq");
    ASSERT_EQ(raw.size(), 268u + 264u + 5u + 8u);
    EXPECT_EQ(raw.substr(0, 4), std::string("lrq\0", 4));
    EXPECT_EQ(raw.substr(532, 5), "hello");
    // These two words stand where a desktop package has its checksum and start index, directly
    // after the data at 268 + 264 + 5 = 537.
    EXPECT_EQ(WordAt(raw, 537), PackageFormat::kMobileMarker1);
    EXPECT_EQ(WordAt(raw, 541), PackageFormat::kMobileMarker2);

    bool exists = false;
    // Written for Android but checked as iOS: the mobile classes share one format, so a package
    // passes for any of those tried here.
    EXPECT_TRUE(Check(Base("Mobile"), exists, DEVICE_CLASS_IOS));
    EXPECT_FALSE(Check(Base("Mobile"), exists, DEVICE_CLASS_WINDOWS)); // written for another class
    ASSERT_TRUE(Mount(Base("Mobile"), true, DEVICE_CLASS_METRO));
    EXPECT_EQ(ReadEntry("a.txt"), "hello");
}

// ---------------------------------------------------------------------------
// Integrity and damaged files
// ---------------------------------------------------------------------------

TEST_F(PackageFiles, AnyFlippedByteFailsVerificationButMountsUnverified) {
    ASSERT_TRUE(WriteTestPackage(Base("Good"), {{"a.png", PatternBytes(100, 1)}, {"b.xml", "<b/>"}}));
    const std::string good = ReadWholeFile(Base("Good") + ".lrq");
    bool exists = false;
    ASSERT_TRUE(Check(Base("Good"), exists));
    // Collects the messages of the refused mounts, which are searched after the loop, so it has to
    // be in place before the first one.
    ScopedLogCapture log;

    // Header, index entry, data, checksum word, start word.
    for (size_t at : {size_t(3), size_t(300), size_t(600), good.size() - 8, good.size() - 1}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x10);
        WriteWholeFile(Base("Bad") + ".lrq", bad);
        EXPECT_FALSE(Check(Base("Bad"), exists)) << "byte " << at;
        EXPECT_TRUE(exists);
        m_map.clear();
        EXPECT_FALSE(Mount(Base("Bad"), true)) << "byte " << at;
        // A package that fails the check must leave the map as it was, without even its sound
        // entries.
        EXPECT_TRUE(m_map.empty());
    }
    EXPECT_NE(log.Text().find("failed its integrity check"), std::string::npos);
    // A changed data byte still mounts when nobody asks for the check.
    std::string bad = good;
    bad[600] = static_cast<char>(bad[600] ^ 0x10);
    WriteWholeFile(Base("Bad") + ".lrq", bad);
    ASSERT_TRUE(Mount(Base("Bad"), false));
    // The changed byte belongs to a.png, so b.xml still reads correctly. Skipping verification
    // means that damage in the data goes unnoticed.
    EXPECT_EQ(ReadEntry("b.xml"), "<b/>");
}

TEST_F(PackageFiles, PackageWithoutTrailerIsRefusedWhenVerified) {
    {
        // The inner scope ends the writer's life, which closes its file before the size is read
        // below.
        CPackageCreator creator(Base("Unfinished"), "", -1);
        ASSERT_TRUE(creator.AddFile(MemoryStream("first", "one.bin")));
        ASSERT_TRUE(creator.AddFile(MemoryStream("second", "two.bin")));
        // No Finish: the writer goes away with the file lacking its trailer.
    }
    // Header, two entries and 5 + 6 = 11 bytes of data, 807 in all, with nothing after them.
    EXPECT_EQ(ReadWholeFile(Base("Unfinished") + ".lrq").size(), 268u + 2 * 264u + 11u);
    ScopedLogCapture log;
    bool exists = false;
    EXPECT_FALSE(Check(Base("Unfinished"), exists));
    EXPECT_TRUE(exists);
    EXPECT_FALSE(Mount(Base("Unfinished"), true));
    EXPECT_TRUE(m_map.empty());

    // Unverified too: a chain that stops right after an entry cannot be told
    // from one cut between entries.
    EXPECT_FALSE(Mount(Base("Unfinished"), false));
    EXPECT_TRUE(m_map.empty());
}

TEST_F(PackageFiles, FilesShorterThanTheTrailerOrHeaderAreRefusedCleanly) {
    ScopedLogCapture log;
    // Sizes around the limits: 0, 1 and 7 cannot hold a trailer, 8 is a trailer and nothing else,
    // and 267 is one byte short of a header.
    for (size_t size : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(100), size_t(267)}) {
        WriteWholeFile(Base("Tiny") + ".lrq", std::string(size, '\x42'));
        bool exists = false;
        EXPECT_FALSE(Check(Base("Tiny"), exists)) << size;
        EXPECT_TRUE(exists);
        std::shared_ptr<IStreamReader> file = OpenPackageFile(Base("Tiny"));
        ASSERT_TRUE(file);
        EXPECT_FALSE(VerifyPackage(*file, -1));
        EXPECT_EQ(file->Tell(), 0); // left at the start
        EXPECT_FALSE(Mount(Base("Tiny"), false)) << size;
        EXPECT_FALSE(Mount(Base("Tiny"), true)) << size;
        EXPECT_TRUE(m_map.empty());
    }
    // Starts as true, so the check below proves that Check really set it to false for a missing
    // file.
    bool exists = true;
    EXPECT_FALSE(Check(Base("Missing"), exists));
    EXPECT_FALSE(exists);
}

TEST_F(PackageFiles, CountsAndOffsetsBeyondTheFileAreRefused) {
    ScopedLogCapture log;
    // An entry from before the refused mounts. It must still be there afterwards, and alone.
    m_map["keep.me"] = std::make_shared<SFileDescriptor>();

    // An indexed package that claims more entries than the file can hold.
    uint8_t header[PackageFormat::kHeaderSize];
    // 1000 entries would need 264000 bytes of index, while this file has room for two. The count
    // has to be compared with the file size before the index is read or space is set aside for it.
    BuildPackageHeader(header, 1000);
    std::string bytes(reinterpret_cast<char*>(header), sizeof header);
    bytes += std::string(264 * 2 + 8, '\0');
    // The last 8 bytes are left out because a trailer is stored plain.
    ScrambleBytes(bytes.data(), static_cast<uint32_t>(bytes.size() - 8), -1);
    WriteWholeFile(Base("Count") + ".lrq", bytes);
    EXPECT_FALSE(Mount(Base("Count"), false));

    // An indexed package whose second entry points past the end.
    BuildPackageHeader(header, 2);
    std::string indexed(reinterpret_cast<char*>(header), sizeof header);
    uint8_t entry[PackageFormat::kIndexEntrySize];
    // Sound on its own: four bytes at 796, directly after the two index entries. It must be turned
    // away all the same, because the entry after it is bad.
    BuildPackageIndexEntry(entry, "ok.bin", 796, 4);
    indexed.append(reinterpret_cast<char*>(entry), sizeof entry);
    // The sum 800 + 0x7FFFFF00 is 0x80000220, which no longer fits a signed 32-bit number. A bound
    // check done in that type could see a negative end and accept the entry.
    BuildPackageIndexEntry(entry, "far.bin", 800, 0x7FFFFF00);
    indexed.append(reinterpret_cast<char*>(entry), sizeof entry);
    indexed += "data";
    ScrambleBytes(indexed.data(), static_cast<uint32_t>(indexed.size()), -1);
    indexed += std::string(8, '\0');
    WriteWholeFile(Base("Offset") + ".lrq", indexed);
    EXPECT_FALSE(Mount(Base("Offset"), false));
    EXPECT_EQ(m_map.size(), 1u); // nothing of a refused package enters the map

    // A chained package cut inside its second entry, or between its entries,
    // is refused whole: nothing may run on part of its data. Cut only in its
    // trailer, it holds every entry and mounts.
    ASSERT_TRUE(WriteTestPackage(Base("Cut"), {{"one.bin", "11111"}, {"two.bin", PatternBytes(1000, 2)}}));
    const std::string whole = ReadWholeFile(Base("Cut") + ".lrq");
    // The first file's data ends at 537. The three cuts fall in the second file's data at 1301,
    // exactly between the entries at 537, and inside the second index entry at 637.
    for (const size_t length :
         {size_t(268 + 264 + 5 + 264 + 500), size_t(268 + 264 + 5), size_t(268 + 264 + 5 + 100)}) {
        WriteWholeFile(Base("Cut") + ".lrq", whole.substr(0, length));
        EXPECT_FALSE(Mount(Base("Cut"), false)) << length;
        EXPECT_EQ(m_map.count("one.bin"), 0u) << length;
    }
    // The data ends at 1801 and the trailer brings the file to 1809, so this cut leaves five bytes
    // of the trailer. An unverified mount does not need it whole.
    WriteWholeFile(Base("Cut") + ".lrq", whole.substr(0, whole.size() - 3));
    ASSERT_TRUE(Mount(Base("Cut"), false));
    EXPECT_EQ(ReadEntry("one.bin"), "11111");
    EXPECT_EQ(ReadEntry("two.bin"), PatternBytes(1000, 2));
    EXPECT_NE(log.Text().find("claims 1000 entries"), std::string::npos);
    EXPECT_NE(log.Text().find("far.bin lies outside the file"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The writer's mends
// ---------------------------------------------------------------------------

TEST_F(PackageFiles, AddingOneMemoryStreamTwiceStoresItsBytesBothTimes) {
    const std::string bytes = PatternBytes(5000, 9);
    std::vector<uint8_t> owned(bytes.begin(), bytes.end());
    auto stream = std::make_shared<CMemoryStreamReader>(owned, "save.bin");
    // Away from the start on purpose. If the writer read from here, it would get 3766 of the 5000
    // bytes and the entry would come out wrong.
    stream->Seek(1234); // the writer reads from the start wherever the stream stands

    CPackageCreator creator(Base("Twice"), "", -1);
    ASSERT_TRUE(creator.AddFile(stream));
    // The package holds scrambled bytes, so the writer has to scramble a copy. Doing it in the
    // caller's buffer would spoil the data for the next entry made from it.
    EXPECT_EQ(std::string(owned.begin(), owned.end()), bytes); // the caller's bytes are left alone

    auto backup = std::make_shared<CMemoryStreamReader>(owned, "save_bak.bin");
    ASSERT_TRUE(creator.AddFile(backup));
    // The same stream again, after it has been read once. The writer has to rewind it, or it would
    // find no bytes left.
    ASSERT_TRUE(creator.AddFile(stream));
    ASSERT_TRUE(creator.Finish());
    EXPECT_EQ(std::string(owned.begin(), owned.end()), bytes);

    ASSERT_TRUE(Mount(Base("Twice"), true));
    EXPECT_EQ(ReadEntry("save.bin"), bytes);
    EXPECT_EQ(ReadEntry("save_bak.bin"), bytes);
}

TEST_F(PackageFiles, ShortReadFailsTheEntryAndThePackageIsNeverFinished) {
    CPackageCreator creator(Base("Short"), "", -1);
    // A sound entry first, which shows that the refusals after the short one come from the failure
    // and not from a bad output file.
    ASSERT_TRUE(creator.AddFile(MemoryStream("fine", "fine.bin")));
    {
        ScopedLogCapture log;
        // Promises 100 bytes and delivers 40. The entry cannot be completed as announced, so the
        // writer has to fail it.
        EXPECT_FALSE(creator.AddFile(std::make_shared<ShortStream>(100, 40)));
        EXPECT_NE(log.Text().find("short.bin"), std::string::npos);
    }
    // The failure sticks: a good stream is refused as well, and Finish writes no valid trailer.
    // This keeps a half-written entry from ending up in a package that verifies.
    EXPECT_FALSE(creator.AddFile(MemoryStream("late", "late.bin")));
    EXPECT_FALSE(creator.Finish());
    bool exists = false;
    EXPECT_FALSE(Check(Base("Short"), exists));
    EXPECT_TRUE(exists);
}

TEST_F(PackageFiles, ShortWriteFailsThePackage) {
    std::error_code error;
    // Opening /dev/full succeeds, but writing to it fails as a full disk would. The link lets the
    // writer reach it under its usual file name.
    std::filesystem::create_symlink("/dev/full", Base("Full") + ".lrq", error);
    if (error)
        GTEST_SKIP() << "no /dev/full link: " << error.message();
    CPackageCreator creator(Base("Full"), "", -1);
    const std::string big = PatternBytes(1 << 20, 4); // larger than any stdio buffer
    EXPECT_FALSE(creator.AddFile(MemoryStream(big, "big.bin")));
    EXPECT_FALSE(creator.Finish());
}

TEST_F(PackageFiles, NamesThatDoNotFitAreRefusedWithoutHarmingThePackage) {
    CPackageCreator creator(Base("Names"), "", -1);
    {
        ScopedLogCapture log;
        // A name is judged before anything is written, so unlike a short read this refusal does
        // not end the package: the next entry is still accepted.
        EXPECT_FALSE(creator.AddFile(MemoryStream("x", std::string(256, 'n'))));
        EXPECT_FALSE(creator.AddFile(MemoryStream("x", "")));
        // One message for each refused name, no more.
        EXPECT_EQ(log.Count(), 2);
    }
    ASSERT_TRUE(creator.AddFile(MemoryStream("longest", std::string(255, 'n'))));
    ASSERT_TRUE(creator.Finish());
    ASSERT_TRUE(Mount(Base("Names"), true));
    EXPECT_EQ(ReadEntry(std::string(255, 'N')), "longest");
    EXPECT_EQ(m_map.size(), 1u);
}

TEST_F(PackageFiles, CreatorWithoutOutputWritesNothing) {
    ScopedLogCapture log;
    // The second argument is the folder for the output. It does not exist, so no file can be
    // opened, and each later call has to fail by itself without one.
    CPackageCreator creator("Nope", m_folder / "missing-folder/", -1);
    EXPECT_FALSE(creator.HasOutput());
    EXPECT_FALSE(creator.AddFile(MemoryStream("x", "x.bin")));
    EXPECT_FALSE(creator.Finish());
}

// ---------------------------------------------------------------------------
// Entry streams
// ---------------------------------------------------------------------------

TEST_F(PackageFiles, EntryStreamsStayInsideTheirEntry) {
    const std::string thirty = PatternBytes(30, 5);
    // The order matters: after.bin lies directly behind thirty.bin, so a read past the end would
    // bring in its bytes.
    ASSERT_TRUE(WriteTestPackage(Base("Streams"), {{"empty.bin", ""}, {"thirty.bin", thirty}, {"after.bin", "zz"}}));
    ASSERT_TRUE(Mount(Base("Streams"), true));

    CStreamReaderPackage empty(m_map.at("empty.bin"));
    EXPECT_TRUE(empty.IsEOF());
    char buffer[100];
    EXPECT_EQ(empty.Read(buffer, 100), 0);

    CStreamReaderPackage stream(m_map.at("thirty.bin"));
    EXPECT_EQ(stream.GetSize(), 30u);
    EXPECT_EQ(stream.GetName(), "thirty.bin");
    // The request for 100 is cut down to the entry's 30 bytes, and the return value gives what was
    // really copied.
    EXPECT_EQ(stream.Read(buffer, 100), 30);
    EXPECT_EQ(std::string(buffer, 30), thirty);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(stream.Tell(), 30);
    EXPECT_EQ(stream.Read(buffer, 100), 0); // never into the next entry

    stream.Seek(25);
    // Five bytes remain from position 25 to the end at 30.
    EXPECT_EQ(stream.Read(buffer, 100), 5);
    stream.Seek(10);
    // Moves to 10 - 20 = -10. The position may lie outside the entry, but nothing can be read
    // there, and a later Seek from the start brings it back.
    stream.Skip(-20); // before the entry
    EXPECT_EQ(stream.Read(buffer, 100), 0);
    stream.Seek(1000); // past it
    EXPECT_EQ(stream.Read(buffer, 100), 0);
    // Tell reports the position asked for and does not pull it back to the end at 30.
    EXPECT_EQ(stream.Tell(), 1000);
}

TEST_F(PackageFiles, TypedReadsAndStringsComeDescrambled) {
    CMemoryStreamWriter writer;
    writer.WriteInt(-5);
    writer.WriteString("hello");
    writer.WriteFloat(2.5f);
    // Stands where a string would begin, so ReadString takes it as a length. Believing it would
    // mean reading far into next.bin, or asking for some 2 GB of memory.
    writer.WriteInt(0x7FFFFFF0); // a string count far beyond the entry
    const std::vector<uint8_t>& data = writer.GetData();
    ASSERT_TRUE(
        WriteTestPackage(Base("Typed"), {{"typed.bin", std::string(data.begin(), data.end())}, {"next.bin", "NEXT"}}));
    ASSERT_TRUE(Mount(Base("Typed"), true));
    CStreamReaderPackage stream(m_map.at("typed.bin"));
    int32_t number = 0;
    std::string text;
    float real = 0;
    EXPECT_EQ(stream.ReadInt(number), 4);
    EXPECT_EQ(number, -5);
    // The return value counts the four length bytes as well as the five characters.
    EXPECT_EQ(stream.ReadString(text), 9);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(stream.ReadFloat(real), 4);
    EXPECT_EQ(real, 2.5f);
    // Four bytes for the length alone: nothing was left behind it. The text is emptied, so the
    // earlier "hello" cannot pass for a result.
    EXPECT_EQ(stream.ReadString(text), 4); // bounded by the entry: nothing of next.bin
    EXPECT_EQ(text, "");
}

TEST_F(PackageFiles, AlternatingAndConcurrentStreamsEachReadTheirOwnBytes) {
    EntryList entries;
    // Every entry has its own length and pattern, so bytes taken from the wrong entry show up as a
    // difference.
    for (int i = 0; i < 8; ++i)
        entries.push_back({"e" + std::to_string(i) + ".bin", PatternBytes(300000 + i * 1000, i)});
    ASSERT_TRUE(WriteTestPackage(Base("Shared"), entries));
    ASSERT_TRUE(Mount(Base("Shared"), true));

    CStreamReaderPackage first(m_map.at("e0.bin"));
    CStreamReaderPackage second(m_map.at("e1.bin"));
    std::string a, b;
    char buffer[4096];
    // The streams take turns on one package file. If they relied on a common file position, each
    // read would continue where the other one stopped. Ten rounds cover up to 40960 bytes of each
    // entry.
    for (int round = 0; round < 10; ++round) {
        a.append(buffer, static_cast<size_t>(first.Read(buffer, sizeof buffer)));
        b.append(buffer, static_cast<size_t>(second.Read(buffer, sizeof buffer)));
    }
    EXPECT_EQ(a, entries[0].second.substr(0, a.size()));
    EXPECT_EQ(b, entries[1].second.substr(0, b.size()));

    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                // Each thread has a stream and buffers of its own; shared are the map, which is
                // just read, and the package file behind its entries.
                CStreamReaderPackage stream(m_map.at(entries[t].first));
                std::string got;
                char chunk[7000];
                // The loop ends when Read returns 0. Most entries end in a partial chunk: 300000
                // bytes are 42 full reads of 7000 and one of 6000.
                while (int32_t n = stream.Read(chunk, sizeof chunk))
                    got.append(chunk, static_cast<size_t>(n));
                // The comparison is done here and counted in an atomic, so the test body can check
                // a single number after the join.
                if (got != entries[t].second)
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(PackageFiles, LaterEntriesOfANameReplaceEarlierMappings) {
    ASSERT_TRUE(WriteTestPackage(Base("Data"), {{"x.png", "data"}, {"only-data.txt", "d"}}));
    // The same name in another case. Names match without regard to case, so this replaces x.png
    // instead of standing beside it.
    ASSERT_TRUE(WriteTestPackage(Base("Game"), {{"X.PNG", "game"}}));
    ASSERT_TRUE(Mount(Base("Data"), true));
    // The order of the mounts decides: the package loaded last wins for a shared name, while names
    // it does not contain keep their earlier source.
    ASSERT_TRUE(Mount(Base("Game"), true));
    EXPECT_EQ(ReadEntry("x.png"), "game");
    EXPECT_EQ(ReadEntry("only-data.txt"), "d");
    EXPECT_EQ(m_map.size(), 2u);
}

} // namespace PackageTest
