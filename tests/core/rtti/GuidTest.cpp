#include "core/files/MemoryStreams.h"
#include "core/rtti/Guid.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/Reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <set>
#include <string>


namespace Orvex {
namespace GuidTest_ {

TEST(GuidTest, TextFormRoundTrips) {
    struct Case {
        const char* text;
        const char* printed; // nullptr: the same text
        bool null;
    };
    const Case cases[] = {
        {"0:0:0:0:0:0:0:0:0:0:0", nullptr, true},
        {"-1:65535:65535:255:255:255:255:255:255:255:255", nullptr, false},
        {"1:2:3:4:5:6:7:8:9:10:11", nullptr, false},
        {"-2147483648:0:1:2:3:4:5:6:7:8:9", nullptr, false},
        // A twelfth part is ignored.
        {"1:2:3:4:5:6:7:8:9:10:11:12", "1:2:3:4:5:6:7:8:9:10:11", false},
        // Parts keep their low bits: 70000 is 4464 in 16 bits.
        {"5:70000:0:0:0:0:0:0:0:0:0", "5:4464:0:0:0:0:0:0:0:0:0", false},
        {"0:0:0:256:0:0:0:0:0:0:-1", "0:0:0:0:0:0:0:0:0:0:255", false},
        // Values beyond 32 bits saturate before they are cut.
        {"99999999999:0:0:0:0:0:0:0:0:0:1", "2147483647:0:0:0:0:0:0:0:0:0:1", false},
        // Parts that are not numbers read as 0.
        {"x:2:y:4:5:6:7:8:9:10:z", "0:2:0:4:5:6:7:8:9:10:0", false},
        {" 7: 8:9:10:11:12:13:14:15:16:17", "7:8:9:10:11:12:13:14:15:16:17", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LORQ_GUID id = StringToGuid(c.text);
        EXPECT_EQ(id.IsNull(), c.null);
        EXPECT_EQ(id.tag, 0u);
        EXPECT_EQ(GuidToString(id), c.printed ? c.printed : c.text);
        EXPECT_EQ(StringToGuid(GuidToString(id)), id);
    }

    LORQ_GUID full = StringToGuid("-1:65535:65535:255:255:255:255:255:255:255:255");
    EXPECT_EQ(static_cast<uint32_t>(full.data1), 0xFFFFFFFFu);
    EXPECT_EQ(full.data2, 0xFFFF);
    EXPECT_EQ(full.data3, 0xFFFF);
    for (uint8_t byte : full.data4)
        EXPECT_EQ(byte, 0xFF);

    std::string out = "old";
    GuidToStringAlt(GetNullObjectId(), out);
    EXPECT_EQ(out, "0:0:0:0:0:0:0:0:0:0:0");
}

// The reading rule itself, one number at a time: each of the eleven parts
// read as a decimal integer (saturating), a missing ':' gives the null
// identifier.
LORQ_GUID ReadGuidByRule(const char* text) {
    LORQ_GUID id;
    const char* part = text;
    for (int index = 0; index < 11; ++index) {
        const int32_t value = ScanInt32(part);
        if (index < 10) {
            const char* colon = std::strchr(part, ':');
            if (!colon)
                return LORQ_GUID{};
            part = colon + 1;
        }
        if (index == 0)
            id.data1 = value;
        else if (index == 1)
            id.data2 = static_cast<uint16_t>(value);
        else if (index == 2)
            id.data3 = static_cast<uint16_t>(value);
        else
            id.data4[index - 3] = static_cast<uint8_t>(value);
    }
    return id;
}

TEST(GuidTest, TextReaderAgreesWithTheRuleOnAnyText) {
    // Numbers of every length (the fast reader takes eight digits at once),
    // leading zeros, signs, bounds, odd separators and trailing bytes; each
    // text sits in a buffer of exactly its size so no byte past its end is
    // read.
    std::mt19937 random(19);
    const char* pieces[] = {"0",           "7",          "-",        "+",          " ",          ":",
                            "::",          "x",          "00000000", "2147483647", "2147483648", "-2147483648",
                            "-2147483649", "4294967295", "99999999", "100000000",  "12345678901"};
    auto number = [&] {
        std::string digits;
        const int count = static_cast<int>(random() % 13);
        for (int i = 0; i < count; ++i)
            digits.push_back(static_cast<char>('0' + random() % 10));
        return digits;
    };
    auto check = [](const std::string& text) {
        std::unique_ptr<char[]> exact(new char[text.size() + 1]);
        std::memcpy(exact.get(), text.c_str(), text.size() + 1);
        const LORQ_GUID expected = ReadGuidByRule(exact.get());
        const LORQ_GUID read = StringToGuid(exact.get());
        ASSERT_EQ(read, expected) << text;
        // With the length given, and as a string holding a zero byte
        // (read up to that byte, as the C text).
        ASSERT_EQ(StringToGuid(exact.get(), text.size()), expected) << text;
        std::string cut = text;
        cut.push_back('\0');
        cut += "5:6";
        ASSERT_EQ(StringToGuid(cut), expected) << text;
    };
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int parts = 9 + static_cast<int>(random() % 4);
        for (int i = 0; i < parts; ++i) {
            if (i)
                text.push_back(random() % 25 == 0 ? ';' : ':');
            if (random() % 12 == 0)
                text += pieces[random() % std::size(pieces)];
            else if (i == 0 && random() % 2 == 0)
                text += "-" + number();
            else
                text += number();
        }
        if (random() % 4 == 0)
            text += pieces[random() % std::size(pieces)];
        check(text);
        // Every tail too: the last numbers then lie close to the end.
        if (round % 50 == 0) {
            for (size_t from = 1; from < text.size(); ++from)
                check(text.substr(from));
        }
    }
    // Texts close to the written form (the reader takes those with every
    // number found at once): numbers of one to eleven digits, mostly short,
    // now and then one byte changed, texts of up to about 64 bytes and past.
    for (int round = 0; round < 20000; ++round) {
        std::string text = random() % 2 ? "-" : "";
        for (int i = 0; i < 11; ++i) {
            if (i)
                text.push_back(':');
            const int count =
                random() % 6 == 0 ? 1 + static_cast<int>(random() % 11) : 1 + static_cast<int>(random() % 3);
            for (int d = 0; d < count; ++d)
                text.push_back(static_cast<char>('0' + random() % 10));
        }
        if (random() % 4 == 0)
            text[random() % text.size()] = "-:+ x9"[random() % 6];
        if (random() % 8 == 0)
            text += pieces[random() % std::size(pieces)];
        check(text);
    }
}

TEST(GuidTest, TextReaderAgreesWithTheRuleAtTheLimitsOfItsShortWay) {
    // The written form is read with every number found at once, as long as
    // the first number has at most ten digits, the two words at most eight
    // and each node byte at most four; past those limits, and at the bounds
    // of the 32-bit range, the general readers take over.
    const std::string tail = ":1:2:3:4:5:6:7:8";
    // clang-format off
    const std::string texts[] = {
        "2147483647:65535:65535:255:255:255:255:255:255:255:255",
        "-2147483648:0:0:0:0:0:0:0:0:0:0",
        "2147483648:0:0:0:0:0:0:0:0:0:0",
        "-2147483649:0:0:0:0:0:0:0:0:0:0",
        "0000000001:2:3" + tail,
        "00000000001:2:3" + tail,
        "-0:0:0" + tail,
        "1:12345678:87654321" + tail,
        "1:123456789:2" + tail,
        "1:2:123456789" + tail,
        "1:65536:65537" + tail,
        "1:2:3:0255:1000:9999:4:5:6:7:8",
        "1:2:3:00255:4:5:6:7:8:9:10",
        "1:2:3:4:5:6:7:8:9:10:0256",
        "1:2:3:4:5:6:7:8:9:10:00256",
        "1:2:3:4:5:6:7:8:9:10:11x",
        "1:2:3:4:5:6:7:8:9:10:11:12",
        "1:2:3:4:5:6:7:8:9:10:",
        "1:2:3:4:5:6:7:8:9::11",
        "1:2:3:4:5:6:7:8:9:10:11",
        "1:2:3:4:5:6:7:8:9:10:1",
        "+1:2:3" + tail,
        " 1:2:3" + tail,
        "1:-2:3" + tail,
        "-1234567890:12345:54321:12:255:0:3:44:201:9:17",
        "-1234567890:12345:54321:12:255:0:3:44:201:9:17" + std::string(20, '5'),
        "1234567890:12345:54321:1234:2550:0:3:44:201:9:17",
        std::string("1:2:3:4:5:6:7:8:9:10:1\0" "1", 24),
        std::string("1:2:3:4:5:6:7:8\0" ":9:10:11", 24),
    };
    // clang-format on
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<char[]> exact(new char[text.size() + 1]);
        std::memcpy(exact.get(), text.data(), text.size());
        exact[text.size()] = '\0';
        EXPECT_EQ(StringToGuid(exact.get(), text.size()), ReadGuidByRule(exact.get()));
    }
    EXPECT_EQ(StringToGuid("-1234567890:12345:54321:12:255:0:3:44:201:9:17").data1, -1234567890);
    EXPECT_EQ(StringToGuid("1:2:3:4:5:6:7:8:9:10:2550").data4[7], static_cast<uint8_t>(2550));
}

TEST(GuidTest, IncompleteTextGivesTheNullIdentifier) {
    const char* texts[] = {"", "1:2:3:4:5:6:7:8:9:10", "1;2;3;4;5;6;7;8;9;10;11", "1:2:3", "abc"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(StringToGuid(text).IsNull());
    }
    EXPECT_TRUE(StringToGuid(static_cast<const char*>(nullptr)).IsNull());
}

TEST(GuidTest, EqualityAndOrderingUseAllTwentyBytes) {
    LORQ_GUID a = StringToGuid("1:2:3:4:5:6:7:8:9:10:11");
    LORQ_GUID b = a;
    EXPECT_EQ(a, b);
    b.tag = 3;
    EXPECT_NE(a, b); // the tag word counts
    EXPECT_TRUE(a < b);

    // Byte-wise order of the memory image: the first word compares by its
    // least significant byte first, so 256 (00 01 00 00) sorts before 1.
    LORQ_GUID low = StringToGuid("256:0:0:0:0:0:0:0:0:0:0");
    LORQ_GUID high = StringToGuid("1:0:0:0:0:0:0:0:0:0:0");
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    // A negative first word has 0xFF bytes and sorts last.
    EXPECT_TRUE(high < StringToGuid("-1:0:0:0:0:0:0:0:0:0:0"));

    std::set<LORQ_GUID> keys{a, b, low, high, a};
    EXPECT_EQ(keys.size(), 4u);
}

TEST(GuidTest, BinaryFormsRoundTrip) {
    LORQ_GUID id = StringToGuid("-2:513:1027:1:2:3:4:5:6:7:8");
    id.tag = 0x7F;
    uint8_t bytes[kObjectIdBytes];
    EncodeObjectId(id, bytes);
    // Little-endian words, then the node bytes, then the tag word.
    const uint8_t expected[kObjectIdBytes] = {0xFE, 0xFF, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 1, 2,
                                              3,    4,    5,    6,    7,    8,    0x7F, 0,    0, 0};
    for (size_t i = 0; i < kObjectIdBytes; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(DecodeObjectId(bytes), id);

    uint8_t guidBytes[kSystemGuidBytes];
    EncodeSystemGuid(id, guidBytes);
    for (size_t i = 0; i < kSystemGuidBytes; ++i)
        EXPECT_EQ(guidBytes[i], expected[i]) << "byte " << i;
    LORQ_GUID read = DecodeSystemGuid(guidBytes);
    EXPECT_EQ(read.tag, 0u); // the 16-byte form carries no tag
    read.tag = id.tag;
    EXPECT_EQ(read, id);
}

TEST(GuidTest, StreamFormsRoundTrip) {
    LORQ_GUID id = StringToGuid("123456:7:8:9:10:11:12:13:14:15:16");
    id.tag = 2;
    CMemoryStreamWriter writer;
    EXPECT_EQ(WriteObjectId(writer, id), 20);
    EXPECT_EQ(WriteSystemGuid(writer, id), 16);
    ASSERT_EQ(writer.GetData().size(), 36u);

    CMemoryStreamReader reader(writer.GetData());
    LORQ_GUID full;
    EXPECT_EQ(ReadObjectId(reader, full), 20);
    EXPECT_EQ(full, id);
    LORQ_GUID untagged;
    EXPECT_EQ(ReadSystemGuid(reader, untagged), 16);
    EXPECT_EQ(untagged.tag, 0u);
    EXPECT_EQ(GuidToString(untagged), GuidToString(id));

    // A stream that ends early leaves the identifier as it was.
    std::vector<uint8_t> shortData(writer.GetData().begin(), writer.GetData().begin() + 12);
    CMemoryStreamReader shortReader(shortData);
    LORQ_GUID kept = StringToGuid("1:1:1:1:1:1:1:1:1:1:1");
    EXPECT_EQ(ReadObjectId(shortReader, kept), 12);
    EXPECT_EQ(GuidToString(kept), "1:1:1:1:1:1:1:1:1:1:1");
}

TEST(GuidTest, FreshIdentifiersAreRandomAndUntagged) {
    std::set<LORQ_GUID> seen;
    for (int i = 0; i < 64; ++i) {
        LORQ_GUID id = CreateObjectId();
        EXPECT_FALSE(id.IsNull());
        EXPECT_EQ(id.tag, 0u);
        EXPECT_EQ(id.data3 >> 12, 4); // a random GUID
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 64u);
    LORQ_GUID filled = StringToGuid("1:2:3:4:5:6:7:8:9:10:11");
    filled.tag = 9;
    NewObjectId(filled);
    EXPECT_EQ(filled.tag, 0u);
}

TEST(GuidTest, RemapMapsRecordedIdentifiersOnly) {
    GuidRemap remap;
    LORQ_GUID oldId = StringToGuid("1:0:0:0:0:0:0:0:0:0:0");
    LORQ_GUID newId = StringToGuid("2:0:0:0:0:0:0:0:0:0:0");
    LORQ_GUID other = StringToGuid("3:0:0:0:0:0:0:0:0:0:0");
    EXPECT_EQ(remap.Map(oldId), oldId);
    remap.Add(oldId, newId);
    EXPECT_EQ(remap.Map(oldId), newId);
    EXPECT_EQ(remap.Map(other), other);
    LORQ_GUID taggedOld = oldId;
    taggedOld.tag = 1;
    EXPECT_EQ(remap.Map(taggedOld), taggedOld);
}

TEST(GuidTest, IdentifierVariantConverts) {
    LORQ_GUID id = StringToGuid("4:5:6:7:8:9:10:11:12:13:14");
    CVariantImpl<LORQ_GUID> variant(&id);
    std::string text;
    EXPECT_TRUE(variant.AsText(&text));
    EXPECT_EQ(text, "4:5:6:7:8:9:10:11:12:13:14");
    LORQ_GUID copy;
    EXPECT_TRUE(variant.AsGuid(&copy));
    EXPECT_EQ(copy, id);
    reference_ptr<IHierarchyObject> reference;
    EXPECT_TRUE(variant.AsReference(&reference));
    EXPECT_EQ(reference.GetGuid(), id);
    int32_t number = 7;
    EXPECT_FALSE(variant.AsInt(&number));
    EXPECT_EQ(number, 7);
    auto clone = variant.Clone();
    ASSERT_NE(clone, nullptr);
    id.data1 = 99;
    EXPECT_TRUE(clone->AsGuid(&copy));
    EXPECT_EQ(copy.data1, 4);
}

} // namespace GuidTest_
} // namespace Orvex
