// Binary chunk files: the writer's layout, the dictionary, the object chunk
// and record forms, files written by other versions of the classes, and
// damaged input.
#include "RttiTestSupport.h"

#include "core/files/MemoryStreams.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ChunkWriter.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Reference.h"
#include "core/rtti/Trigger.h"
#include "core/rtti/TriggerChunkForms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ChunkFileTest {

using namespace Orvex;
using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------
// Classes
// ---------------------------------------------------------------------------

// One stored field, a 32-bit integer.
class TChunkSingle : public CRttiClass {
    ORVEX_CLASS(TChunkSingle, CRttiClass)
public:
    int m_value = 0;
    // Filled by Ref during registration. It gives the layout test the field's serial number, which
    // is the id written into property chunks.
    static FieldRef s_value;
};
FieldRef TChunkSingle::s_value;
ORVEX_REGISTER_CLASS(TChunkSingle, 0) { b.Field("Value", &TChunkSingle::m_value).Ref(s_value); }

// The target of references and trigger connections.
class TChunkTarget : public CRttiClass {
    ORVEX_CLASS(TChunkTarget, CRttiClass)
public:
    int m_pings = 0;
    // Remains empty in the tests that read foreign fields into a target, which shows that no
    // stored value strayed into it.
    std::string m_said;
    void Ping() { ++m_pings; }
    void Say(const std::string& text) { m_said = text; }
};
ORVEX_REGISTER_CLASS(TChunkTarget, 0) {
    b.Method("Ping", &TChunkTarget::Ping);
    b.Method("Say", &TChunkTarget::Say);
}

constexpr uint32_t kPointsTag = 0x53544E50; // "PNTS"

// A field of every kind, custom data in a tagged sub-block, a custom word
// that is not 0 by default, and two events.
class TChunkAll : public CRttiClass {
    ORVEX_CLASS(TChunkAll, CRttiClass)
public:
    // With a default other than 0, a fresh object has to store its word, and reading an object
    // stored with word 0 has to clear it visibly.
    TChunkAll() { m_customWord = 0x4; }

    bool m_flag = false;
    int m_count = 0;
    unsigned int m_mask = 0;
    float m_speed = 0.0f;
    std::string m_title;
    vec2 m_position;
    vec3 m_axis;
    color m_tint;
    quaternion m_rotation;
    reference_ptr<TChunkTarget> m_target;
    std::vector<int> m_ints;
    std::vector<float> m_floats;
    std::vector<vec2> m_points;
    std::vector<std::string> m_names;
    std::vector<reference_ptr<TChunkTarget>> m_targets;
    std::vector<std::shared_ptr<TChunkTarget>> m_children;
    // The filled object keeps this default of 3 on purpose: it has to be in the file through its
    // flag and not because it differs.
    int m_always = 3;
    int m_editorOnly = 0;

    // Custom data: numbers and an identifier mapped through the load's table.
    std::vector<int32_t> m_extra;
    LORQ_GUID m_link;
    // Counts calls, so that tests can tell a custom reader that ran once from one that was skipped
    // or run again.
    int m_customReads = 0;

    // Writes a sub-block of size, tag, count, the numbers and the identifier. Three numbers make a
    // payload of 4 + 12 + 20 = 36 bytes, which EndTaggedValue enters at the front.
    bool WriteCustomData(IStreamWriter& stream) override {
        // Without numbers nothing is written, and m_link is left out with them. An object that
        // sets the link alone does not get it back.
        if (m_extra.empty())
            return true;
        const int32_t head = WriteTaggedValue(stream, kPointsTag);
        stream.WriteUnsigned(static_cast<uint32_t>(m_extra.size()));
        for (int32_t value : m_extra)
            stream.WriteInt(value);
        WriteObjectId(stream, m_link);
        return EndTaggedValue(stream, head);
    }
    bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) override {
        ++m_customReads;
        // The size is 0 when another tag is found, so the test for less than 4 covers a missing
        // sub-block as well as one too small for its count.
        const uint32_t size = ReadTaggedValue(stream, kPointsTag);
        if (size < 4)
            return false;
        uint32_t count = 0;
        stream.ReadUnsigned(count);
        // Checked before memory is taken: the count may not exceed what the sub-block could hold.
        // With 36 bytes that allows at most 8 numbers, whatever the file claims.
        if (count > (size - 4) / 4)
            return false;
        m_extra.assign(count, 0);
        for (int32_t& value : m_extra)
            stream.ReadInt(value);
        LORQ_GUID link;
        ReadObjectId(stream, link);
        // The stored identifier goes through the load's table. One that is not listed comes out
        // unchanged, as the nested custom data test shows with an empty table.
        m_link = remap.Map(link);
        return true;
    }
};
ORVEX_REGISTER_CLASS(TChunkAll, 0) {
    b.Field("Flag", &TChunkAll::m_flag);
    // The group becomes part of the full name, so chunks and the dictionary know this field as
    // "Logic.Count". Version 1 records give name and group apart.
    b.Field("Logic", "Count", &TChunkAll::m_count);
    b.Field("Mask", &TChunkAll::m_mask);
    b.Field("Speed", &TChunkAll::m_speed);
    b.Field("Title", &TChunkAll::m_title);
    b.Field("Position", &TChunkAll::m_position);
    b.Field("Axis", &TChunkAll::m_axis);
    b.Field("Tint", &TChunkAll::m_tint);
    b.Field("Rotation", &TChunkAll::m_rotation);
    b.Field("Target", &TChunkAll::m_target);
    b.Field("Ints", &TChunkAll::m_ints);
    b.Field("Floats", &TChunkAll::m_floats);
    b.Field("Points", &TChunkAll::m_points);
    b.Field("Names", &TChunkAll::m_names);
    b.Field("Targets", &TChunkAll::m_targets);
    // A list of live objects has no stored form; a reader's own list keeps its length whatever the
    // file holds.
    b.Field("Children", &TChunkAll::m_children);
    b.Field("Always", &TChunkAll::m_always).Flags(FIELDFLAG_ALWAYS_WRITE);
    // Neither written nor read: a value found in a file under this name is passed over too, as the
    // test of changed names checks.
    b.Field("Editor Only", &TChunkAll::m_editorOnly).Flags(FIELDFLAG_NO_WRITE);
    // Not a member of its own but bit 0x1 of the custom word, so it changes whenever that word is
    // read.
    b.Flag("Hidden", &TChunkAll::m_customWord, 0x1);
    b.Trigger<void()>("OnPing");
    // Stays unconnected in all tests, so that its absence from files can be checked.
    b.Trigger<void()>("OnQuiet");
}

// Inherits every field; its dictionary entries name TChunkAll.
class TChunkAllDerived : public TChunkAll {
    ORVEX_CLASS(TChunkAllDerived, TChunkAll)
public:
    // The one field this class declares itself. It lets a test check that the dictionary names the
    // declaring class and not the class of the object.
    int m_own = 0;
};
ORVEX_REGISTER_CLASS(TChunkAllDerived, 0) { b.Field("Own", &TChunkAllDerived::m_own); }

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

uint32_t U32At(const Bytes& bytes, size_t at) {
    // Puts the number together byte by byte, low byte first, so neither alignment nor the
    // machine's byte order matters. Four bytes have to exist at the position; nothing is checked
    // here.
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

void PutU32At(Bytes& bytes, size_t at, uint32_t value) {
    // Low byte first, matching U32At. It overwrites in place and cannot extend the bytes, so room
    // has to be there already.
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// Builds byte images by hand: numbers, texts and nested chunks.
class ByteBuilder {
public:
    // Keeps the low 8 bits and drops the rest. U16 relies on that when it passes its value
    // unmasked: 0x1234 becomes 0x34, then 0x12.
    ByteBuilder& U8(uint32_t value) {
        m_bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    ByteBuilder& U16(uint32_t value) { return U8(value).U8(value >> 8); }
    ByteBuilder& U32(uint32_t value) { return U16(value).U16(value >> 16); }
    // A 32-bit length and then the characters, with no terminator. "no" takes 6 bytes: 2, 0, 0, 0,
    // 'n', 'o'.
    ByteBuilder& Str(const std::string& text) {
        U32(static_cast<uint32_t>(text.size()));
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    ByteBuilder& Raw(const Bytes& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // The shorter identifier form, used here inside connection chunks. Records and reference
    // fields take the longer form of Guid20, so the two cannot be exchanged.
    ByteBuilder& Guid16(const LORQ_GUID& id) {
        uint8_t bytes[kSystemGuidBytes];
        EncodeSystemGuid(id, bytes);
        m_bytes.insert(m_bytes.end(), bytes, bytes + kSystemGuidBytes);
        return *this;
    }
    ByteBuilder& Guid20(const LORQ_GUID& id) {
        uint8_t bytes[kObjectIdBytes];
        EncodeObjectId(id, bytes);
        m_bytes.insert(m_bytes.end(), bytes, bytes + kObjectIdBytes);
        return *this;
    }
    // A chunk or record header whose length Close fills in.
    ByteBuilder& Open(uint32_t tag, uint32_t version) {
        // Remembers where the header starts. The starts form a stack, so chunks have to be closed
        // in reverse order of opening, and the length stays 0 until then.
        m_open.push_back(m_bytes.size());
        return U8(tag).U8(version).U32(0);
    }
    ByteBuilder& Close() {
        // The length runs from the tag byte to the current end, so it counts the header and all
        // nested chunks. A chunk closed at once has length 6. Calling this with nothing open is
        // not allowed.
        const size_t start = m_open.back();
        m_open.pop_back();
        PutU32At(m_bytes, start + 2, static_cast<uint32_t>(m_bytes.size() - start));
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
    std::vector<size_t> m_open;
};

struct SEntry {
    // One layout serves all four dictionary sections. The class id has no meaning for classes
    // themselves, and the value type is used by fields alone.
    uint32_t id = 0;
    uint32_t classId = 0;
    std::string name;
    uint16_t valueType = 0;
};

// A dictionary for hand-made files; classes use id and name only.
struct SDictionary {
    // The table sizes have to lie above the ids used, or the reader refuses the dictionary. The
    // tests number their fields from 5 to 107, well below 0x1000; the one with a huge id raises
    // the size itself.
    uint32_t classTable = 0x100, triggerTable = 0x100, fieldTable = 0x1000, functionTable = 0x100;
    std::vector<SEntry> classes, triggers, fields, functions;
};

// A chunk file around hand-made chunks.
Bytes MakeFile(const Bytes& chunks, const SDictionary& dictionary) {
    ByteBuilder file;
    // The header holds the magic number, the dictionary's position and the file's size. The
    // position is 12 plus the chunks' length; the size is not known yet and goes in as 0.
    file.U32(CChunkWriter::kMagic).U32(static_cast<uint32_t>(12 + chunks.size())).U32(0).Raw(chunks);
    file.U32(static_cast<uint32_t>(dictionary.classes.size())).U32(dictionary.classTable);
    for (const SEntry& e : dictionary.classes)
        file.U32(e.id).Str(e.name);
    file.U32(static_cast<uint32_t>(dictionary.triggers.size())).U32(dictionary.triggerTable);
    for (const SEntry& e : dictionary.triggers)
        file.U32(e.id).U32(e.classId).Str(e.name);
    // Field entries are the one kind that ends in a 16-bit value type, by which a reader can tell
    // that a field's type has changed.
    file.U32(static_cast<uint32_t>(dictionary.fields.size())).U32(dictionary.fieldTable);
    for (const SEntry& e : dictionary.fields)
        file.U32(e.id).U32(e.classId).Str(e.name).U16(e.valueType);
    file.U32(static_cast<uint32_t>(dictionary.functions.size())).U32(dictionary.functionTable);
    for (const SEntry& e : dictionary.functions)
        file.U32(e.id).U32(e.classId).Str(e.name);
    Bytes bytes = file.Get();
    // The size sits at offset 8 and counts the whole file, dictionary included. A file without
    // chunks and entries comes to 12 + 4 * 8 = 44.
    PutU32At(bytes, 8, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// The dictionary of a written file, parsed back.
SDictionary ParseDictionary(const Bytes& file) {
    SDictionary d;
    // Offset 4 holds the dictionary's position. The parser does no range checks, so it may be
    // given just files that the writer has completed.
    size_t at = U32At(file, 4);
    auto u32 = [&]() {
        uint32_t value = U32At(file, at);
        at += 4;
        return value;
    };
    auto str = [&]() {
        uint32_t length = u32();
        std::string text(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + length));
        at += length;
        return text;
    };
    // Reads one section. The two switches say which columns exist, and they have to match the
    // order the file uses: id, class id, name, value type.
    auto section = [&](std::vector<SEntry>& entries, uint32_t& table, bool withClass, bool withType) {
        const uint32_t count = u32();
        table = u32();
        for (uint32_t i = 0; i < count; ++i) {
            SEntry e;
            e.id = u32();
            if (withClass)
                e.classId = u32();
            e.name = str();
            if (withType) {
                e.valueType = static_cast<uint16_t>(file[at] | (file[at + 1] << 8));
                at += 2;
            }
            entries.push_back(e);
        }
    };
    section(d.classes, d.classTable, false, false);
    section(d.triggers, d.triggerTable, true, false);
    section(d.fields, d.fieldTable, true, true);
    section(d.functions, d.functionTable, true, false);
    return d;
}

std::shared_ptr<CMemoryStreamReader> StreamOf(const Bytes& bytes) {
    // A new stream at its beginning for each call, so several readers can go through the same
    // bytes independently.
    return std::make_shared<CMemoryStreamReader>(bytes, "test.lorqbin");
}

// Identifiers made here differ in the first number and the tag alone. Two with the same number and
// different tags therefore show whether the tag word was kept.
LORQ_GUID MakeId(int32_t first, uint32_t tag = 0) {
    LORQ_GUID id;
    id.data1 = first;
    id.data2 = 0x2222;
    id.data3 = 0x3333;
    for (int i = 0; i < 8; ++i)
        id.data4[i] = static_cast<uint8_t>(0x40 + i);
    id.tag = tag;
    return id;
}

// Custom data holding a file of its own: the object read from it is read
// while the outer object's custom reader is part way through its bytes,
// which go on with a list of numbers after the file.
class TChunkNesting : public CRttiClass {
    ORVEX_CLASS(TChunkNesting, CRttiClass)
public:
    std::shared_ptr<TChunkAll> m_inner;
    std::vector<int32_t> m_trailer;

    bool WriteCustomData(IStreamWriter& stream) override {
        // The inner object goes into a complete file of its own, with its own writer and
        // dictionary, and then into the outer data as a length and that many bytes.
        auto file = std::make_shared<CMemoryStreamWriter>();
        CChunkWriter writer;
        // An object without m_inner cannot be written and reports failure, unlike TChunkAll, where
        // empty custom data is fine.
        if (!m_inner || !writer.Begin(file) || !m_inner->WriteChunk(writer) || !writer.WriteDictionary())
            return false;
        const Bytes& bytes = file->GetData();
        stream.WriteUnsigned(static_cast<uint32_t>(bytes.size()));
        stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        stream.WriteUnsigned(static_cast<uint32_t>(m_trailer.size()));
        for (int32_t value : m_trailer)
            stream.WriteInt(value);
        return true;
    }
    bool ReadCustomData(IStreamReader& stream, const GuidRemap& remap) override {
        uint32_t size = 0;
        // The claimed size is compared with the bytes left before the buffer is made, so a damaged
        // length cannot ask for more memory than the data can fill.
        if (stream.ReadUnsigned(size) != 4 || size > BytesLeft(stream))
            return false;
        Bytes file(size);
        stream.Read(file.data(), size);
        // A second reader works while the outer one is in the middle of its object, so the two
        // must not share buffers or positions.
        CChunkReader reader;
        if (!reader.ReadDictionary(StreamOf(file)))
            return false;
        m_inner = std::make_shared<TChunkAll>();
        // The same table is passed down, so identifiers inside the nested file are mapped like
        // those outside.
        if (!m_inner->ReadChunk(reader, remap))
            return false;
        uint32_t count = 0;
        // Reads on from the outer stream after the inner object. This would go wrong if reading
        // the inner object had disturbed the outer data. Dividing the bytes left by 4 avoids
        // multiplying a claimed count.
        if (stream.ReadUnsigned(count) != 4 || count > BytesLeft(stream) / 4)
            return false;
        m_trailer.assign(count, 0);
        for (int32_t& value : m_trailer)
            stream.ReadInt(value);
        return true;
    }
};
ORVEX_REGISTER_CLASS(TChunkNesting, 0) {}

class ChunkFileTest : public ::testing::Test {
protected:
    // Suite setup runs once, before the first test. Writing and reading here both depend on
    // registered fields, methods and triggers.
    static void SetUpTestSuite() { RttiTest::EnsureRegistryComplete(); }
    void TearDown() override { GetObjectMap()->Clear(); }

    // Wants the full name, with the group in front where there is one: "Logic.Count", not "Count".
    static std::shared_ptr<CClassField> AllField(const char* fullName) {
        return TChunkAll::GetStaticTypeInfo()->FindFieldByFullName(fullName);
    }
    // A class's serial number is the id by which the writer lists it in the dictionary.
    static uint32_t ClassId(const std::shared_ptr<CClassTypeInfo>& cls) { return cls->GetSerial(); }

    // A file holding the objects' chunks, one after the other.
    static Bytes WriteObjects(const std::vector<CRttiClass*>& objects) {
        // The stream is shared with the writer and remains readable once the file is complete. An
        // empty list gives a valid file of header and dictionary, and an object named twice is
        // stored twice.
        auto stream = std::make_shared<CMemoryStreamWriter>();
        CChunkWriter writer;
        EXPECT_TRUE(writer.Begin(stream));
        for (CRttiClass* object : objects)
            EXPECT_TRUE(object->WriteChunk(writer));
        EXPECT_TRUE(writer.WriteDictionary());
        return stream->GetData();
    }

    // Reads the objects' chunks back from a file; false when any read failed.
    static bool ReadObjects(const Bytes& file, const std::vector<CRttiClass*>& objects,
                            const GuidRemap& remap = GuidRemap()) {
        CChunkReader reader;
        if (!reader.ReadDictionary(StreamOf(file)))
            return false;
        bool ok = true;
        // The read stands before the "and" so that it still happens after an earlier object
        // failed. The other way round, the remaining objects would be left unread.
        for (CRttiClass* object : objects)
            ok = object->ReadChunk(reader, remap) && ok;
        return ok && !reader.HasFailed();
    }

    // An object of every kind holding values other than its defaults.
    static std::shared_ptr<TChunkAll> MakeFilled() {
        // Most values differ from their defaults, so a field that is lost in storage shows up as a
        // difference after reading.
        auto all = std::make_shared<TChunkAll>();
        all->m_flag = true;
        all->m_count = -17;
        all->m_mask = 0xDEADBEEF;
        all->m_speed = 2.5f;
        all->m_title = "Attic door";
        all->m_position = {1.5f, -2.0f};
        all->m_axis = {0.0f, 1.0f, 0.5f};
        all->m_tint = {0.25f, 0.5f, 0.75f, 1.0f};
        all->m_rotation = {0.0f, 0.0f, 1.0f, 0.0f};
        // The tag 9 checks that the reference's extra word is stored along with the identifier.
        all->m_target = reference_ptr<TChunkTarget>(MakeId(1, 9));
        all->m_ints = {1, -2, 3};
        all->m_floats = {0.5f};
        all->m_points = {{1.0f, 2.0f}, {3.0f, 4.0f}};
        // The empty text in the middle checks that a length of 0 keeps its place in the list.
        all->m_names = {"a", "", "long name"};
        all->m_targets = {reference_ptr<TChunkTarget>(MakeId(2)), reference_ptr<TChunkTarget>(MakeId(3, 1))};
        all->m_children = {std::make_shared<TChunkTarget>()};
        all->m_always = 3;
        // Differs from the default on purpose, so that it would be written if the field's flag
        // were ignored.
        all->m_editorOnly = 99;
        // Differs from the constructor's 0x4, so a word that was not read cannot pass for one that
        // was.
        all->SetCustomWord(7);
        all->m_extra = {10, 20, 30};
        all->m_link = MakeId(4);
        return all;
    }

    // Compares what the binary form carries. The rotation, the child list and the editor field are
    // left out, since they are not stored.
    static void ExpectSameStoredValues(const TChunkAll& read, const TChunkAll& written) {
        EXPECT_EQ(read.m_flag, written.m_flag);
        EXPECT_EQ(read.m_count, written.m_count);
        EXPECT_EQ(read.m_mask, written.m_mask);
        EXPECT_EQ(read.m_speed, written.m_speed);
        EXPECT_EQ(read.m_title, written.m_title);
        EXPECT_EQ(read.m_position, written.m_position);
        EXPECT_EQ(read.m_axis, written.m_axis);
        EXPECT_EQ(read.m_tint, written.m_tint);
        EXPECT_EQ(read.m_target.GetGuid(), written.m_target.GetGuid()); // all 20 bytes, tag word included
        EXPECT_EQ(read.m_ints, written.m_ints);
        EXPECT_EQ(read.m_floats, written.m_floats);
        EXPECT_EQ(read.m_points, written.m_points);
        EXPECT_EQ(read.m_names, written.m_names);
        // Guards the loop below against unequal lengths. An assertion in this helper ends the
        // helper, not the test that called it.
        ASSERT_EQ(read.m_targets.size(), written.m_targets.size());
        for (size_t i = 0; i < read.m_targets.size(); ++i)
            EXPECT_EQ(read.m_targets[i].GetGuid(), written.m_targets[i].GetGuid());
        EXPECT_EQ(read.m_always, written.m_always);
        EXPECT_EQ(read.GetCustomWord(), written.GetCustomWord());
        EXPECT_EQ(read.m_extra, written.m_extra);
        EXPECT_EQ(read.m_link, written.m_link);
    }
};

// ---------------------------------------------------------------------------
// Writer layout
// ---------------------------------------------------------------------------

TEST_F(ChunkFileTest, EmptyFileIsHeaderAndFourEmptySections) {
    const Bytes file = WriteObjects({});
    // 12 bytes of header and, for each of the four sections, a count and a table size: 44 bytes in
    // all.
    ASSERT_EQ(file.size(), 12u + 4 * 8);
    EXPECT_EQ(U32At(file, 0), 0x12345678u);
    EXPECT_EQ(U32At(file, 4), 12u);
    EXPECT_EQ(U32At(file, 8), file.size());
    // Each section: count 0, then the table size, which is above every id
    // the program has handed out.
    const uint32_t minimum[4] = {TChunkAllDerived::GetStaticTypeInfo()->GetSerial() + 1,
                                 TChunkAll::GetStaticTypeInfo()->FindTriggerDef("OnQuiet")->GetSerial() + 1,
                                 TChunkAllDerived::GetStaticTypeInfo()->FindFieldByFullName("Own")->GetSerial() + 1,
                                 TChunkTarget::GetStaticTypeInfo()->FindOwnFunction("Say")->GetSerial() + 1};
    for (int section = 0; section < 4; ++section) {
        SCOPED_TRACE(section);
        // Section number s has its count at 12 + 8 * s and its table size 4 bytes later. That
        // holds here because no section has entries between them.
        EXPECT_EQ(U32At(file, 12 + 8 * static_cast<size_t>(section)), 0u);
        EXPECT_GE(U32At(file, 16 + 8 * static_cast<size_t>(section)), minimum[section]);
    }
    CChunkReader reader;
    EXPECT_TRUE(reader.ReadDictionary(StreamOf(file)));
    // There are no chunks, so the reader stands at 12, which is both the start and the end of the
    // chunk area.
    EXPECT_EQ(reader.Tell(), 12);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
}

// The type table's size follows the descriptors alive when each file is
// written: one made after a file enlarges the next, and once it is gone the
// size comes back.
TEST_F(ChunkFileTest, TheTableSizesFollowDescriptorsMadeAndDestroyedBetweenFiles) {
    // Offset 16 is the table size of the first section, the one for classes: the count before it
    // takes the bytes from 12 to 15.
    const uint32_t before = U32At(WriteObjects({}), 16);
    auto extra = std::make_shared<CTypeInfo>("ChunkFileTestExtra", 4, TYPEKIND_VALUE, VT_INT32);
    // The size is one more than the highest serial number alive, so it rises with the new
    // descriptor, though no chunk mentions it.
    EXPECT_EQ(U32At(WriteObjects({}), 16), extra->GetSerial() + 1);
    EXPECT_GT(extra->GetSerial() + 1, before);
    // The descriptor has to be destroyed before the next file is written, or the size would stay
    // at the higher value.
    extra.reset();
    EXPECT_EQ(U32At(WriteObjects({}), 16), before);
}

// The dictionary holds what the chunks registered, each once, in ascending
// id order whatever the order of registration, with the classes that declare
// the fields; the next file of the same writer holds only its own.
TEST_F(ChunkFileTest, TheDictionaryListsWhatWasRegisteredOnceInAscendingOrder) {
    const std::shared_ptr<CClassTypeInfo> all = TChunkAll::GetStaticTypeInfo();
    std::vector<std::shared_ptr<CClassField>> fields;
    for (int f = 0; f < all->GetFieldCount(); ++f)
        fields.push_back(all->GetField(f));
    ASSERT_GE(fields.size(), 3u);
    // Sorted from the highest id down, the reverse of what the file should hold, so the ascending
    // order cannot come from the order of registration.
    std::sort(fields.begin(), fields.end(),
              [](const auto& a, const auto& b) { return a->GetSerial() > b->GetSerial(); });
    const std::shared_ptr<CClassTypeInfo> target = TChunkTarget::GetStaticTypeInfo();

    auto stream = std::make_shared<CMemoryStreamWriter>();
    CChunkWriter writer;
    ASSERT_TRUE(writer.Begin(stream));
    // The second round registers the same things again. This has to succeed and must not add
    // entries.
    for (int round = 0; round < 2; ++round) {
        for (const auto& field : fields)
            EXPECT_TRUE(writer.RegisterField(field));
        EXPECT_TRUE(writer.RegisterClass(target));
    }
    ASSERT_TRUE(writer.WriteDictionary());
    const SDictionary d = ParseDictionary(stream->GetData());
    // A set gives the expected class ids once each and in ascending order. It includes the target,
    // which was registered itself, and the classes that came along with their fields.
    std::set<uint32_t> owners = {target->GetSerial()};
    for (const auto& field : fields)
        owners.insert(field->GetOwnerClass()->GetSerial());
    std::vector<uint32_t> classIds;
    for (const SEntry& e : d.classes) {
        classIds.push_back(e.id);
        EXPECT_LT(e.id, d.classTable);
    }
    EXPECT_EQ(classIds, std::vector<uint32_t>(owners.begin(), owners.end()));
    ASSERT_EQ(d.fields.size(), fields.size());
    for (size_t i = 0; i < d.fields.size(); ++i) {
        // The local list runs downwards and the dictionary upwards, so entry i is compared with
        // the i-th from the end.
        const std::shared_ptr<CClassField>& field = fields[fields.size() - 1 - i];
        EXPECT_EQ(d.fields[i].id, field->GetSerial());
        EXPECT_EQ(d.fields[i].name, field->GetFullName());
        EXPECT_EQ(d.fields[i].classId, field->GetOwnerClass()->GetSerial());
        EXPECT_LT(d.fields[i].id, d.fieldTable);
    }

    auto next = std::make_shared<CMemoryStreamWriter>();
    // Completing a dictionary frees the writer for another file. What the first file registered
    // must not appear in this one.
    ASSERT_TRUE(writer.Begin(next));
    EXPECT_TRUE(writer.RegisterClass(target));
    ASSERT_TRUE(writer.WriteDictionary());
    const SDictionary second = ParseDictionary(next->GetData());
    ASSERT_EQ(second.classes.size(), 1u);
    EXPECT_EQ(second.classes[0].id, target->GetSerial());
    EXPECT_TRUE(second.fields.empty());
    // The size depends on the descriptors alive and not on what a file lists, so it is the same
    // although this file has no fields.
    EXPECT_EQ(second.fieldTable, d.fieldTable);
}

TEST_F(ChunkFileTest, ChunkLengthsCountTheirHeadersAndNestedChunks) {
    auto stream = std::make_shared<CMemoryStreamWriter>();
    CChunkWriter writer;
    ASSERT_TRUE(writer.Begin(stream));
    EXPECT_FALSE(writer.Begin(stream)); // one file at a time
    // A chunk with nothing in it, which takes just the 6 bytes of its header.
    ASSERT_TRUE(writer.BeginChunk(9, 1));
    EXPECT_TRUE(writer.EndChunk());
    ASSERT_TRUE(writer.BeginChunk(8, 3));
    writer.WriteValue(uint32_t{0xAABBCCDD});
    ASSERT_TRUE(writer.BeginChunk(4, 1));
    // The refusal does no harm: the file stays open and the two chunks can still be ended.
    EXPECT_FALSE(writer.WriteDictionary()); // a chunk is open
    EXPECT_TRUE(writer.EndChunk());
    EXPECT_TRUE(writer.EndChunk());
    EXPECT_FALSE(writer.EndChunk());
    // The header takes 12, the empty chunk 6, and the outer chunk 6 + 4 + 6 = 16, which covers its
    // header, its number and the nested chunk.
    EXPECT_EQ(writer.GetTotal(), 12u + 6 + 16);
    ASSERT_TRUE(writer.WriteDictionary());
    EXPECT_FALSE(writer.IsOpen());

    const Bytes& file = stream->GetData();
    // clang-format off
    const Bytes expected = {9, 1, 6, 0, 0, 0, 8, 3, 16, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA, 4, 1, 6, 0, 0, 0};
    // clang-format on
    ASSERT_GE(file.size(), 12 + expected.size());
    // The outer length of 16 includes the nested chunk. A reader that skips the outer chunk by its
    // length lands behind both.
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 12 + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(U32At(file, 4), 12 + expected.size());
    EXPECT_EQ(U32At(file, 8), file.size());
}

TEST_F(ChunkFileTest, WriteAt32OnlyPatchesThePayloadOfTheCurrentChunk) {
    auto stream = std::make_shared<CMemoryStreamWriter>();
    CChunkWriter writer;
    EXPECT_FALSE(writer.WriteAt32(1, 0)); // no file
    ASSERT_TRUE(writer.Begin(stream));
    EXPECT_FALSE(writer.WriteAt32(1, 4)); // no chunk
    writer.BeginChunk(2, 1);
    // Steps back over the 6 header bytes to the chunk's first byte, giving the test a position
    // that must not be patched.
    const int32_t start = writer.Tell() - 6;
    const int32_t count = writer.Tell();
    writer.WriteValue(uint32_t{0});
    // Two bytes into the chunk begins its length, which EndChunk fills in and WriteAt32 may not
    // touch.
    EXPECT_FALSE(writer.WriteAt32(5, start + 2)); // its header
    // Four bytes from here would end one byte past the data, so the patch is refused as a whole.
    EXPECT_FALSE(writer.WriteAt32(5, count + 1)); // beyond what was written
    EXPECT_TRUE(writer.WriteAt32(5, count));
    writer.EndChunk();
    writer.WriteDictionary();
    EXPECT_EQ(U32At(stream->GetData(), static_cast<size_t>(count)), 5u);
    // The length is 6 + 4 = 10. Had the patch been counted as new data, it would be 14.
    EXPECT_EQ(U32At(stream->GetData(), static_cast<size_t>(start) + 2), 10u); // not counted
}

TEST_F(ChunkFileTest, NestingBeyondTheLimitIsRefusedAndTheFileNotCompleted) {
    auto stream = std::make_shared<CMemoryStreamWriter>();
    CChunkWriter writer;
    ASSERT_TRUE(writer.Begin(stream));
    ScopedLogCapture log;
    for (int i = 0; i < CChunkWriter::kMaxDepth; ++i)
        ASSERT_TRUE(writer.BeginChunk(1, 1));
    // One level too many. It is refused with a single log line, and the file can no longer be
    // completed.
    EXPECT_FALSE(writer.BeginChunk(1, 1));
    EXPECT_EQ(log.Count(), 1);
    // Runs once more than the depth limit: the refused chunk still takes its EndChunk, so calling
    // code can keep its pairs balanced after a refusal.
    for (int i = 0; i <= CChunkWriter::kMaxDepth; ++i)
        EXPECT_TRUE(writer.EndChunk());
    EXPECT_FALSE(writer.WriteDictionary());
    EXPECT_FALSE(writer.IsOpen());
    // The dictionary's position is still 0, which is not a position a reader accepts, so the
    // abandoned file cannot be mistaken for a whole one.
    EXPECT_EQ(U32At(stream->GetData(), 4), 0u); // the header was never completed
}

// ---------------------------------------------------------------------------
// Object chunks
// ---------------------------------------------------------------------------

TEST_F(ChunkFileTest, ObjectWithOneIntegerIsTwentyFiveBytes) {
    // The 25 bytes are the object header with 6, two 16-bit words with 4, one property chunk with
    // 14 and a closing byte. The property chunk is a header of 6, the field id and the number.
    TChunkSingle single;
    single.m_value = 5;
    const Bytes file = WriteObjects({&single});
    // Serial numbers depend on what else is registered, so the id is fetched here and split into
    // bytes below.
    const uint32_t id = TChunkSingle::s_value.GetSerial();
    // clang-format off
    const Bytes expected = {0x03, 0x02, 0x19, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x02, 0x0E,
                            0x00, 0x00, 0x00, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                            static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24), 0x05, 0x00, 0x00,
                            0x00, 0x00};
    // clang-format on
    ASSERT_GE(file.size(), 12 + expected.size());
    EXPECT_EQ(Bytes(file.begin() + 12, file.begin() + 37), expected);
    // The dictionary begins right behind the object: 12 + 25 = 37.
    EXPECT_EQ(U32At(file, 4), 37u);

    // The dictionary names the class and the field, nothing else.
    const SDictionary d = ParseDictionary(file);
    ASSERT_EQ(d.classes.size(), 1u);
    EXPECT_EQ(d.classes[0].id, ClassId(TChunkSingle::GetStaticTypeInfo()));
    EXPECT_EQ(d.classes[0].name, "TChunkSingle");
    ASSERT_EQ(d.fields.size(), 1u);
    EXPECT_EQ(d.fields[0].id, id);
    EXPECT_EQ(d.fields[0].classId, d.classes[0].id);
    EXPECT_EQ(d.fields[0].name, "Value");
    EXPECT_EQ(d.fields[0].valueType, VT_INT32);
    EXPECT_TRUE(d.triggers.empty());
    EXPECT_TRUE(d.functions.empty());

    // Reading into a fresh object, whose value is 0, shows that the 5 comes from the file.
    TChunkSingle read;
    EXPECT_TRUE(ReadObjects(file, {&read}));
    EXPECT_EQ(read.m_value, 5);
}

TEST_F(ChunkFileTest, EveryFieldKindRoundTripsWithTriggersAndCustomData) {
    auto target = std::make_shared<TChunkTarget>();
    target->SetId(MakeId(50));
    // The connection is stored by identifier, so the target has to be registered for the trigger
    // to reach it when fired at the end.
    SetObjectEntry(target);
    std::shared_ptr<TChunkAll> written = MakeFilled();
    ASSERT_TRUE(written->ConnectTrigger("OnPing", target, "Ping"));
    // The same connection a second time. It must not be merged with the first, as the count of
    // pings shows.
    ASSERT_TRUE(written->ConnectTrigger("OnPing", target, "Ping"));
    ASSERT_NE(written->GetTrigger("OnQuiet"), nullptr); // no connection: not written
    std::shared_ptr<CTrigger> ping = written->FindTrigger("OnPing");
    ping->AddEmptyHandler(); // an unbound connection keeps its place

    TChunkAllDerived derived;
    derived.m_own = 12;
    derived.m_count = 4;
    const Bytes file = WriteObjects({written.get(), &derived});

    GuidRemap remap;
    // The stored link 4 has to arrive as 44. The other identifiers are not listed and have to come
    // through unchanged.
    remap.Add(MakeId(4), MakeId(44));
    auto read = std::make_shared<TChunkAll>();
    // This value and the child list below are set on the reader beforehand, so a read that touched
    // them would show.
    read->m_editorOnly = 5;
    read->m_children = {nullptr, nullptr}; // lists of live objects store nothing
    TChunkAllDerived readDerived;
    ASSERT_TRUE(ReadObjects(file, {read.get(), &readDerived}, remap));

    // Moves the expected link to its mapped value, after which both objects can be compared as
    // they are.
    written->m_link = MakeId(44);
    ExpectSameStoredValues(*read, *written);
    EXPECT_EQ(read->m_rotation, quaternion{}); // no binary form
    EXPECT_EQ(read->m_editorOnly, 5);          // never stored
    EXPECT_EQ(read->m_children.size(), 2u);
    EXPECT_EQ(read->m_customReads, 1);

    // OnPing alone is back; OnQuiet had no connection and was not stored.
    EXPECT_EQ(read->GetTriggerCount(), 1);
    std::shared_ptr<CTrigger> readPing = read->FindTrigger("OnPing");
    ASSERT_NE(readPing, nullptr);
    ASSERT_EQ(readPing->GetHandlerCount(), 3);
    EXPECT_EQ(readPing->GetHandler(0)->GetTargetId(), MakeId(50));
    EXPECT_EQ(readPing->GetHandler(0)->GetFunctionName(), "Ping");
    // The empty connection is still the third one, so positions in the list survive storage.
    EXPECT_EQ(readPing->GetHandler(2)->GetCaller(false), nullptr);
    EXPECT_EQ(read->FireTrigger("OnPing"), FIRE_HANDLER_CALLED);
    // Two connections call the target and the empty one calls nothing, so firing once gives two
    // pings.
    EXPECT_EQ(target->m_pings, 2);

    EXPECT_EQ(readDerived.m_own, 12);
    EXPECT_EQ(readDerived.m_count, 4);
    EXPECT_EQ(readDerived.GetCustomWord(), 0x4u);

    // Inherited fields are named in the dictionary by the class declaring them.
    const SDictionary d = ParseDictionary(file);
    for (const SEntry& e : d.fields) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.classId,
                  ClassId(e.name == "Own" ? TChunkAllDerived::GetStaticTypeInfo() : TChunkAll::GetStaticTypeInfo()));
    }
    // Two connections to the same method need one entry between them, under the class that
    // declares it.
    ASSERT_EQ(d.functions.size(), 1u);
    EXPECT_EQ(d.functions[0].classId, ClassId(TChunkTarget::GetStaticTypeInfo()));
}

TEST_F(ChunkFileTest, DefaultsAndUnstoredFieldsAreLeftOut) {
    // A fresh object: only the always-written field, custom word 0x4.
    TChunkAll fresh;
    const Bytes file = WriteObjects({&fresh});
    const SDictionary d = ParseDictionary(file);
    ASSERT_EQ(d.fields.size(), 1u);
    EXPECT_EQ(d.fields[0].name, "Always");
    // An object's payload starts 6 bytes into its chunk: the property count at 6, the word with
    // the trigger count at 8 and, if announced there, the custom word at 10.
    EXPECT_EQ(file[12 + 6], 1);                            // property count
    EXPECT_EQ(file[12 + 8] | (file[12 + 9] << 8), 0x8000); // custom word follows, no trigger
    EXPECT_EQ(U32At(file, 12 + 10), 0x4u);

    // Custom word 0: no bit 15, no word; reading resets the reader's word.
    TChunkAll cleared;
    cleared.SetCustomWord(0);
    cleared.m_editorOnly = 1;
    const Bytes second = WriteObjects({&cleared});
    // With custom word 0, bit 15 is clear and the 4 bytes are saved, so the first property moves
    // up from offset 14 to 10.
    EXPECT_EQ(second[12 + 8] | (second[12 + 9] << 8), 0);
    EXPECT_EQ(second[12 + 10], 1); // the first property chunk follows at once
    TChunkAll read;
    // Makes sure the reader starts with another word, or the check for 0 after the read would say
    // nothing.
    ASSERT_EQ(read.GetCustomWord(), 0x4u);
    ASSERT_TRUE(ReadObjects(second, {&read}));
    EXPECT_EQ(read.GetCustomWord(), 0u);
}

TEST_F(ChunkFileTest, ObjectChunkOfAnotherVersionOrTagIsSkipped) {
    ByteBuilder chunks;
    // 6 + 2 + 2 + 1 = 11 bytes, which is how far the reader has to move past it.
    chunks.Open(3, 1).U16(0).U16(0).U8(0).Close(); // object, version 1
    chunks.Open(5, 2).U32(1).Close();              // not an object
    chunks.Open(3, 2).U16(0).U16(0x8000).U32(9).U8(0).Close();
    const Bytes file = MakeFile(chunks.Get(), SDictionary());
    CChunkReader reader;
    ASSERT_TRUE(reader.ReadDictionary(StreamOf(file)));
    TChunkAll object;
    GuidRemap remap;
    // An object chunk in a version the reader does not take gives false, but the reader stands
    // behind it and can go on.
    EXPECT_FALSE(object.ReadChunk(reader, remap));
    EXPECT_EQ(reader.Tell(), 12 + 11);
    EXPECT_FALSE(object.ReadChunk(reader, remap));
    EXPECT_EQ(reader.Tell(), 12 + 11 + 10);
    EXPECT_TRUE(object.ReadChunk(reader, remap));
    EXPECT_EQ(object.GetCustomWord(), 9u);
    // Passing over unknown chunks is no damage: two refusals later the reader still counts as
    // sound.
    EXPECT_FALSE(reader.HasFailed());
}

TEST_F(ChunkFileTest, EnterChunkSkipsAChunkOfAnotherTag) {
    ByteBuilder chunks;
    // The first chunk takes 6 + 8 = 14 bytes and the second 6 + 1 = 7, which gives the positions
    // 14 and 21 below.
    chunks.Open(5, 1).U32(7).U32(8).Close().Open(1, 4).U8(42).Close();
    const Bytes file = MakeFile(chunks.Get(), SDictionary());
    CChunkReader reader;
    ASSERT_TRUE(reader.ReadDictionary(StreamOf(file)));
    // Nothing has been entered yet, so there is nothing to leave, and this does not count as a
    // failure.
    EXPECT_FALSE(reader.LeaveChunk());
    uint8_t version = 0;
    // The wrong tag costs the whole chunk: the reader is behind it afterwards, so a second call
    // with the same tag finds the next one.
    EXPECT_FALSE(reader.EnterChunk(1, version));
    EXPECT_EQ(reader.Tell(), 12 + 14);
    ASSERT_TRUE(reader.EnterChunk(1, version));
    EXPECT_EQ(version, 4);
    EXPECT_EQ(reader.GetBytesLeft(), 1u);
    EXPECT_TRUE(reader.LeaveChunk()); // passes over the unread byte
    EXPECT_EQ(reader.Tell(), 12 + 21);
    EXPECT_EQ(reader.GetBytesLeft(), 0u);
    EXPECT_FALSE(reader.HasFailed());
}

// ---------------------------------------------------------------------------
// Files written by other versions of the classes
// ---------------------------------------------------------------------------

TEST_F(ChunkFileTest, NamesThatNoLongerMatchAreReadPastSilently) {
    const auto all = TChunkAll::GetStaticTypeInfo();
    const auto target = TChunkTarget::GetStaticTypeInfo();
    std::shared_ptr<CFunctionDef> say = target->FindOwnFunction("Say");
    ASSERT_NE(say, nullptr);
    // The other spelling of a text argument names the same method.
    std::string otherSpelling = say->GetSignatureText();
    const size_t text = otherSpelling.find("0.string");
    ASSERT_NE(text, std::string::npos);
    // Turns "0.string" into "6.string", the other way to spell the argument. The reader has to
    // resolve it to the same method.
    otherSpelling.replace(text, 1, "6");

    SDictionary d;
    // The ids are made up and unrelated to the program's serial numbers, so each entry can be
    // found by its name alone.
    d.classes = {{1, 0, "TChunkRemoved"}, {2, 0, "TChunkAll"}, {3, 0, "int32"}, {4, 0, "TChunkTarget"}};
    d.triggers = {{7, 1, "OnOld"}, {8, 2, "OnPing"}, {9, 2, "OnGone"}};
    // Each field entry stands for one kind of change. A field is usable when its class, its name
    // and its value type still fit and its flags let it be stored; here that leaves Title and
    // Mask.
    d.fields = {{100, 1, "Value", VT_INT32},
                {101, 2, "Logic.Count", VT_FLOAT}, // the type changed since
                {102, 2, "Title", static_cast<uint16_t>(AllField("Title")->GetValueType())},
                {103, 2, "Removed Field", VT_INT32},
                {104, 3, "Title", VT_STRING}, // a value type is no class
                {105, 2, "Editor Only", VT_INT32},
                {106, 2, "Mask", static_cast<uint16_t>(AllField("Mask")->GetValueType())}};
    d.functions = {
        {20, 1, "0.void Old()"}, {21, 4, otherSpelling}, {22, 4, target->FindOwnFunction("Ping")->GetSignatureText()}};
    // No object is registered under this identifier. A connection keeps its target's identifier
    // without the target being present.
    const LORQ_GUID speaker = MakeId(60);

    ByteBuilder chunks;
    // References are 16-bit ids into the dictionary: 1 is a removed class, 2 an existing one, 3 a
    // value type, and 0x00FF is not listed at all.
    chunks.Open(7, 1).U16(1).U16(2).U16(3).U16(0x00FF); // class references
    chunks.U16(21).U16(20);                             // method references
    // Announces 7 properties and 3 triggers. Bit 15 is clear, so no custom word follows.
    chunks.Open(3, 2).U16(7).U16(3);
    chunks.Open(1, 2).U32(100).U32(0x11111111).Close();
    chunks.Open(1, 2).U32(101).U32(0x40400000).Close();
    chunks.Open(1, 2).U32(102).Str("kept").Close();
    chunks.Open(1, 2).U32(103).U32(1).Close();
    chunks.Open(1, 2).U32(104).Str("no").Close();
    chunks.Open(1, 2).U32(105).U32(77).Close();
    chunks.Open(1, 2).U32(106).U32(0x600D).Close();
    // A trigger of the removed class, one the class no longer declares and
    // one it does, whose connections name a removed and a present method.
    chunks.U16(7).Open(6, 1).U16(1).Open(5, 2).U8(0).Guid16(speaker).U16(20).Close().Close();
    // A trigger whose name the class no longer declares. Its block is read past, and the next
    // trigger is still found in its place.
    chunks.U16(9).Open(6, 1).U16(0).Close();
    chunks.U16(8).Open(6, 1).U16(2);
    chunks.Open(5, 2).U8(0).Guid16(speaker).U16(20).Close();
    chunks.Open(5, 2).U8(0).Guid16(speaker).U16(22).Close();
    chunks.Close();
    // The closing byte of the object, then the ends of the object chunk and of the enclosing chunk
    // with tag 7.
    chunks.U8(0).Close().Close();
    const Bytes file = MakeFile(chunks.Get(), d);

    ScopedLogCapture log;
    CChunkReader reader;
    ASSERT_TRUE(reader.ReadDictionary(StreamOf(file)));
    ASSERT_TRUE(reader.EnterChunk(7));
    EXPECT_EQ(reader.ReadClassRef(), nullptr);
    EXPECT_EQ(reader.ReadClassRef(), all);
    EXPECT_EQ(reader.ReadClassRef(), nullptr);
    EXPECT_EQ(reader.ReadClassRef(), nullptr); // no such id
    EXPECT_EQ(reader.ReadDefRef(), say);
    EXPECT_EQ(reader.ReadDefRef(), nullptr);
    TChunkAll object;
    // Set beforehand, so that a stored value read by mistake would replace the 42 or the 8.
    object.m_count = 42;
    object.m_editorOnly = 8;
    GuidRemap remap;
    EXPECT_TRUE(object.ReadChunk(reader, remap));
    EXPECT_TRUE(reader.LeaveChunk());
    EXPECT_FALSE(reader.HasFailed());
    // Outdated names are normal in old files and must not fill the log.
    EXPECT_EQ(log.Count(), 0) << log.Text();

    EXPECT_EQ(object.m_count, 42);
    EXPECT_EQ(object.m_editorOnly, 8);
    EXPECT_EQ(object.m_title, "kept");
    EXPECT_EQ(object.m_mask, 0x600Du);
    // The file has no custom word, which stands for 0, so the constructor's 0x4 is cleared.
    EXPECT_EQ(object.GetCustomWord(), 0u);
    EXPECT_EQ(object.GetTriggerCount(), 1);
    std::shared_ptr<CTrigger> ping = object.FindTrigger("OnPing");
    ASSERT_NE(ping, nullptr);
    ASSERT_EQ(ping->GetHandlerCount(), 2);
    // The connection to the removed method stays as an empty one, so the working connection keeps
    // its second place.
    EXPECT_EQ(ping->GetHandler(0)->GetCaller(false), nullptr);
    EXPECT_EQ(ping->GetHandler(1)->GetFunctionName(), "Ping");
    EXPECT_EQ(ping->GetHandler(1)->GetTargetId(), speaker);
}

TEST_F(ChunkFileTest, FieldOfAClassTheObjectDoesNotDeriveFromIsPassedOver) {
    // The dictionary maps the id to a field of TChunkSingle; the object read
    // is a TChunkTarget, which has no such member.
    SDictionary d;
    d.classes = {{1, 0, "TChunkSingle"}};
    d.fields = {{5, 1, "Value", VT_INT32}};
    ByteBuilder chunks;
    // The field is known to the program, so the dictionary resolves it. What must stop the value
    // is that the object being read is not of the field's class.
    chunks.Open(3, 2).U16(1).U16(0).Open(1, 2).U32(5).U32(0x7FFFFFFF).Close().U8(0).Close();
    const Bytes file = MakeFile(chunks.Get(), d);
    TChunkTarget object;
    object.m_pings = 3;
    EXPECT_TRUE(ReadObjects(file, {&object}));
    // Writing the foreign value through the field's offset would have hit some member of the
    // target; its count is unchanged.
    EXPECT_EQ(object.m_pings, 3);
}

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

TEST_F(ChunkFileTest, RecordsRoundTripEveryFieldKind) {
    auto target = std::make_shared<TChunkTarget>();
    target->SetId(MakeId(50));
    SetObjectEntry(target);
    std::shared_ptr<TChunkAll> written = MakeFilled();
    ASSERT_TRUE(written->ConnectTrigger("OnPing", target, "Ping"));
    written->FindTrigger("OnPing")->AddEmptyHandler();

    CMemoryStreamWriter stream;
    stream.WriteUnsigned(0xABCD); // records may start anywhere
    // Starts at 3 to show that writing adds to the counter and does not set it.
    uint32_t counter = 3;
    ASSERT_TRUE(written->WriteRecord(stream, counter));
    TChunkSingle single;
    single.m_value = 8;
    ASSERT_TRUE(single.WriteRecord(stream, counter));
    const Bytes bytes = stream.GetData();
    EXPECT_EQ(counter, 3 + bytes.size() - 4);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[5], 2);
    // The first record starts at 4, so its length word is at 6. The length counts the header,
    // which puts the second record at 4 + length.
    const uint32_t first = U32At(bytes, 6);
    EXPECT_EQ(bytes[4 + first], 3); // the second record follows at once

    GuidRemap remap;
    remap.Add(MakeId(4), MakeId(44));
    CMemoryStreamReader reader(bytes);
    // Passes over the leading number. Reading has to work from any position, as writing did.
    reader.Seek(4);
    TChunkAll read;
    TChunkSingle readSingle;
    uint32_t readCounter = 0;
    ASSERT_TRUE(read.ReadRecord(reader, remap, readCounter));
    ASSERT_TRUE(readSingle.ReadRecord(reader, remap, readCounter));
    // One counter went through both reads and now holds the length of both records together,
    // without the 4 bytes in front.
    EXPECT_EQ(readCounter, bytes.size() - 4);
    EXPECT_TRUE(reader.IsEOF());

    written->m_link = MakeId(44);
    ExpectSameStoredValues(read, *written);
    EXPECT_EQ(readSingle.m_value, 8);
    std::shared_ptr<CTrigger> ping = read.FindTrigger("OnPing");
    ASSERT_NE(ping, nullptr);
    ASSERT_EQ(ping->GetHandlerCount(), 2);
    EXPECT_EQ(ping->GetHandler(0)->GetTargetId(), MakeId(50));
    EXPECT_EQ(ping->GetHandler(1)->GetCaller(false), nullptr);
    EXPECT_EQ(read.FireTrigger("OnPing"), FIRE_HANDLER_CALLED);
    EXPECT_EQ(target->m_pings, 1);
}

TEST_F(ChunkFileTest, RecordsOfOtherVersionsAndChangedFields) {
    std::shared_ptr<CClassField> targets = AllField("Targets");
    ASSERT_EQ(targets->GetKind(), 0x87);
    const LORQ_GUID a = MakeId(1, 2), b = MakeId(2, 3);

    ByteBuilder record;
    // Version 1 has just the property count here and no word for triggers or custom word. Seven
    // properties follow.
    record.Open(3, 1).U16(7);
    // Version 1 properties: name, group, an unused text, old kind, options.
    record.Open(1, 1).Str("Count").Str("Logic").Str("x").U8(0).U8(0).U32(31).Close();         // kind 2: read
    // Fits the field in name and kind, but the option byte is 4, so the value is passed over and
    // the mask keeps its 6.
    record.Open(1, 1).Str("Mask").Str("").Str("").U8(0).U8(4).U32(5).Close();                 // option: skipped
    // The list comes in two pieces: this record holds one identifier as a list, the next a single
    // element that is added behind it, making two.
    record.Open(1, 1).Str("Targets").Str("").Str("").U8(0x85).U8(0).U32(1).Guid20(a).Close(); // the list
    record.Open(1, 1).Str("Targets").Str("").Str("").U8(5).U8(0).Guid20(b).Close();           // one element
    record.Open(1, 1).Str("Speed").Str("").Str("").U8(0).U8(0).U32(9).Close();                // kind differs
    record.Open(1, 1).Str("Hidden").Str("").Str("").U8(3).U8(0).U8(1).Close();                // flag field
    // Version 2 properties in a version 1 record are read as well.
    record.Open(1, 2).U32(0).Str("Title").U8(VT_STRING).Str("v2").Close();
    record.U16(1).Str("OnGone").Open(6, 1).U32(0).Close();
    record.Close();
    // 10 bytes under another tag. The reader steps over them and adds them to the counter.
    record.Open(4, 1).U32(0xFFFFFFFF).Close(); // another tag: passed over
    record.Open(3, 2).U16(3).U16(0);
    record.Open(1, 2).U32(0).Str("Logic.Count").U8(VT_FLOAT).U32(7).Close(); // type changed
    record.Open(1, 2).U32(0).Str("Removed").U8(VT_INT32).U32(7).Close();
    // A property version the reader does not know. Its length is enough to get past it.
    record.Open(1, 3).U32(0).Close();
    // Records end with a 32-bit 0 where object chunks have a single byte.
    record.U32(0).Close();

    TChunkAll object;
    // Set to values the file does not hold, so the skipped properties can be seen to have changed
    // nothing.
    object.m_mask = 6;
    object.m_speed = 1.0f;
    object.SetCustomWord(0);
    CMemoryStreamReader stream(record.Get());
    GuidRemap remap;
    uint32_t counter = 0;
    ScopedLogCapture log;
    ASSERT_TRUE(object.ReadRecord(stream, remap, counter));
    EXPECT_EQ(object.m_count, 31);
    EXPECT_EQ(object.m_mask, 6u);
    EXPECT_EQ(object.m_speed, 1.0f);
    EXPECT_EQ(object.GetCustomWord(), 0u);
    EXPECT_EQ(object.m_title, "v2");
    ASSERT_EQ(object.m_targets.size(), 2u);
    EXPECT_EQ(object.m_targets[0].GetGuid(), a);
    EXPECT_EQ(object.m_targets[1].GetGuid(), b);

    const uint32_t before = counter;
    // Unlike ReadChunk, reading a record over another tag reports success. The counter is what
    // shows that 10 bytes were passed.
    EXPECT_TRUE(object.ReadRecord(stream, remap, counter));
    EXPECT_EQ(counter - before, 10u);
    EXPECT_TRUE(object.ReadRecord(stream, remap, counter));
    EXPECT_EQ(object.m_count, 31);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(counter, record.Get().size());
    EXPECT_EQ(log.Count(), 0) << log.Text();
}

TEST_F(ChunkFileTest, TriggerRecordsOfOtherFormsLeaveTheTriggerEmpty) {
    auto target = std::make_shared<TChunkTarget>();
    // Registered with tag 5, while the record below stores tag 1. Without the replacement the
    // target would not be found.
    target->SetId(MakeId(70, 5));
    SetObjectEntry(target);
    TChunkAll object;
    std::shared_ptr<CTrigger> ping = object.GetTrigger("OnPing");
    // A connection made before reading. It has to be gone afterwards: the count is 2, from the
    // record, and not 3.
    ASSERT_TRUE(object.ConnectTrigger("OnPing", target, "Ping"));

    // A bound record: the target's stored word is replaced by the tag given.
    ByteBuilder block;
    block.Open(6, 1).U32(2);
    block.Open(5, 2).U8(0).Str(TChunkTarget::GetStaticTypeInfo()->FindOwnFunction("Ping")->GetSignatureText());
    block.Str("TChunkTarget").Guid20(MakeId(70, 1)).Close();
    // The leading byte is 1 where the bound connection has 0. Nothing follows it, and it reads as
    // an empty connection.
    block.Open(5, 2).U8(1).Close();
    block.Close();
    // A trigger block of another version. It reads successfully but leaves the trigger without
    // connections.
    block.Open(6, 2).U32(0).Close();
    CMemoryStreamReader stream(block.Get());
    uint32_t counter = 0;
    // The 5 is the tag put into the target identifiers in place of the stored one.
    ASSERT_TRUE(ReadTriggerRecord(*ping, stream, 5, counter));
    ASSERT_EQ(ping->GetHandlerCount(), 2);
    EXPECT_EQ(ping->GetHandler(0)->GetTargetId(), MakeId(70, 5));
    EXPECT_TRUE(ping->GetHandler(0)->IsValid());
    EXPECT_EQ(ping->GetHandler(1)->GetCaller(false), nullptr);
    EXPECT_TRUE(ReadTriggerRecord(*ping, stream, 5, counter));
    EXPECT_EQ(ping->GetHandlerCount(), 0);
    EXPECT_EQ(counter, block.Get().size());

    // An empty connection record is 7 bytes long.
    CMemoryStreamWriter out;
    ping->AddEmptyHandler();
    // The block header has 6, the count 4 and the empty connection 7, its own header of 6 and the
    // byte 1. That is the 17 in the bytes below.
    EXPECT_EQ(WriteTriggerRecord(*ping, out), 6 + 4 + 7);
    EXPECT_EQ(out.GetData(), (Bytes{6, 1, 17, 0, 0, 0, 1, 0, 0, 0, 5, 2, 7, 0, 0, 0, 1}));
}

// ---------------------------------------------------------------------------
// Tagged sub-blocks
// ---------------------------------------------------------------------------

TEST_F(ChunkFileTest, TaggedSubBlocks) {
    CMemoryStreamWriter out;
    // A stray byte in front moves the sub-block to position 1, so a mix-up of position and offset
    // would show.
    out.WriteByte(0xEE);
    const int32_t head = WriteTaggedValue(out, 0x1234);
    EXPECT_EQ(head, 1);
    out.WriteUnsigned(5);
    out.WriteUnsigned(6);
    ASSERT_TRUE(EndTaggedValue(out, head));
    // The size covers the two numbers, 8 bytes, and leaves out the 8 bytes of size and tag.
    EXPECT_EQ(U32At(out.GetData(), 1), 8u);
    EXPECT_EQ(U32At(out.GetData(), 5), 0x1234u);
    // Shortens the recorded size to 4, though 8 bytes follow, so the read below shows that the
    // stored size is what is returned.
    EXPECT_TRUE(WriteInt32At(out, head, 4));

    CMemoryStreamReader in(out.GetData());
    in.Seek(1);
    EXPECT_EQ(ReadTaggedValue(in, 0x9999), 0u); // another tag: back where it was
    EXPECT_EQ(in.Tell(), 1);
    EXPECT_EQ(ReadTaggedValue(in, 0x1234), 4u);
    // Behind size and tag: 1 + 8 = 9, where the payload starts.
    EXPECT_EQ(in.Tell(), 9);

    Bytes huge = out.GetData();
    // The tag is right but the size goes far beyond the data. The reader refuses it, returns to
    // where it was and writes one log line.
    PutU32At(huge, 1, 0x7FFFFFFF);
    CMemoryStreamReader hostile(huge);
    hostile.Seek(1);
    ScopedLogCapture log;
    EXPECT_EQ(ReadTaggedValue(hostile, 0x1234), 0u);
    EXPECT_EQ(hostile.Tell(), 1);
    EXPECT_EQ(log.Count(), 1);
    // Three bytes cannot hold a size and a tag. The position goes back to 0, so the bytes can
    // still be read in another way.
    CMemoryStreamReader shortHead(Bytes{1, 0, 0});
    EXPECT_EQ(ReadTaggedValue(shortHead, 0), 0u);
    EXPECT_EQ(shortHead.Tell(), 0);
}

// ---------------------------------------------------------------------------
// Damaged input
// ---------------------------------------------------------------------------

// Reads everything a hierarchy loader would: dictionary, then objects.
bool ReadAll(const Bytes& file) {
    CChunkReader reader;
    if (!reader.ReadDictionary(StreamOf(file)))
        return false;
    GuidRemap remap;
    // At most four objects, so a damaged file cannot keep the loop going. The files here hold two.
    for (int i = 0; i < 4 && reader.GetBytesLeft() > 0; ++i) {
        TChunkAllDerived object;
        // The result is left aside, because a skipped chunk also gives false. HasFailed alone
        // tells damage from skipping.
        object.ReadChunk(reader, remap);
    }
    return !reader.HasFailed();
}

class ChunkFileDamageTest : public ChunkFileTest {
protected:
    void SetUp() override {
        std::shared_ptr<TChunkAll> filled = MakeFilled();
        auto target = std::make_shared<TChunkTarget>();
        target->SetId(MakeId(50));
        SetObjectEntry(target);
        filled->ConnectTrigger("OnPing", target, "Say");
        // The same object twice gives two chunks in a row, so damage to the first can also affect
        // where the second is found.
        m_file = WriteObjects({filled.get(), filled.get()});
        // The untouched file has to read without failure, or the refusals in the tests below would
        // prove nothing.
        ASSERT_TRUE(ReadAll(m_file));
    }
    Bytes m_file;
};

TEST_F(ChunkFileDamageTest, EveryTruncationIsRefusedWithALogLine) {
    // Goes through all lengths from 0 to one byte less than the whole file.
    for (size_t size = 0; size < m_file.size(); ++size) {
        SCOPED_TRACE(size);
        Bytes cut(m_file.begin(), m_file.begin() + static_cast<long>(size));
        // A new capture for each length, so each one has to produce its own log line.
        ScopedLogCapture log;
        EXPECT_FALSE(ReadAll(cut));
        EXPECT_GE(log.Count(), 1);
    }
}

TEST_F(ChunkFileDamageTest, DamagedFramesFailTheReaderWithALogLine) {
    // The class section starts here: count at +0, table size at +4, the first entry's id at +8 and
    // its name's length at +12.
    const uint32_t dictionary = U32At(m_file, 4);
    struct SCase {
        const char* name;
        size_t at;
        uint32_t value;
    };
    // Offsets count from the file's start. An object's length is at 12 + 2; its first property
    // comes after 6 bytes of header, 4 of counts and 4 of custom word, so at 12 + 14. A length of
    // 5 is less than a header, and position 11 lies inside the file header.
    const SCase cases[] = {
        {"object chunk shorter than its header", 12 + 2, 5},
        {"object chunk longer than the chunk area", 12 + 2, dictionary},
        // After the object's header, counts and custom word.
        {"first property chunk longer than the object", 12 + 14 + 2, 0x10000},
        {"dictionary position before the chunks", 4, 11},
        {"dictionary position beyond the file", 4, static_cast<uint32_t>(m_file.size())},
        {"class count beyond the file", dictionary, 0x7FFFFFFF},
        {"class id not below the table size", dictionary + 4, 0},
        {"class name beyond the file", dictionary + 12, 0xFFFFFFF0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = m_file;
        // Checks that an object chunk really comes first, on which the offsets above rest.
        ASSERT_EQ(damaged[12], 3);
        PutU32At(damaged, c.at, c.value);
        ScopedLogCapture log;
        EXPECT_FALSE(ReadAll(damaged));
        EXPECT_GE(log.Count(), 1);
    }
}

TEST_F(ChunkFileDamageTest, EveryByteChangedStaysInsideTheFile) {
    // Not a correctness claim about the values read: the sanitizers check
    // that no damaged byte makes the reader leave the file or allocate
    // what the file cannot hold.
    ScopedLogCapture log;
    for (size_t at = 0; at < m_file.size(); ++at) {
        // Each byte is replaced by small, sign-bit and all-ones values, which turn lengths, counts
        // and tags into very small or very large ones.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x07}, uint8_t{0x80}, uint8_t{0xFF}}) {
            Bytes damaged = m_file;
            damaged[at] = value;
            // The result does not matter; a changed byte may leave a file that still reads.
            ReadAll(damaged);
        }
    }
}

// ---------------------------------------------------------------------------
// Files held in memory and files read through other streams
// ---------------------------------------------------------------------------

// A stream over bytes that is not a memory stream: the reader then takes
// every value through the stream's calls.
class TPlainStream final : public CStreamReaderBase {
public:
    // Holds a memory stream inside without being one, so both ways of reading see the same bytes
    // and differ just in how the reader gets at them.
    explicit TPlainStream(const Bytes& bytes) : m_inner(bytes, "test.lorqbin") {}
    int32_t Read(void* buffer, uint32_t count) override { return m_inner.Read(buffer, count); }
    bool Skip(int32_t offset) override { return m_inner.Skip(offset); }
    bool Seek(int32_t position) override { return m_inner.Seek(position); }
    int32_t Tell() override { return m_inner.Tell(); }
    bool IsEOF() override { return m_inner.IsEOF(); }
    uint32_t GetSize() override { return m_inner.GetSize(); }
    const std::string& GetName() override { return m_inner.GetName(); }

private:
    CMemoryStreamReader m_inner;
};

// Shows the bytes in memory as hex digits, high half first: 0x1F gives "1f". Unlike comparing
// numbers, this also tells 0 from -0 and compares NaN values. Meant for types without padding,
// whose contents would be arbitrary.
template <class T>
std::string BitsOf(const T& value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    std::string hex;
    for (uint8_t byte : bytes) {
        const char digits[] = "0123456789abcdef";
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string BitsOfId(const LORQ_GUID& id) {
    uint8_t bytes[kObjectIdBytes];
    EncodeObjectId(id, bytes);
    // The argument is an array, so the size taken is that of all its bytes and not of a pointer.
    return BitsOf(bytes);
}

// What reading up to four objects from a file leaves: each object's values
// (numbers by their bits, identifiers with their tag word), custom word and
// data, connections and where the reader stood; then whether the reader
// failed and its log lines.
// The tag of the chunk that holds objects inside it, as an archive's object
// entries hold them.
constexpr uint8_t kEnclosingTag = 9;

// Puts all that can be observed after a read into one text, so that two ways of reading can be
// compared with a single equality, and a difference shows as readable lines.
std::string ReadState(const std::shared_ptr<IStreamReader>& stream, bool enclosed = false) {
    ScopedLogCapture log;
    std::string state;
    CChunkReader reader;
    if (reader.ReadDictionary(stream)) {
        GuidRemap remap;
        if (enclosed && !reader.EnterChunk(kEnclosingTag))
            state += "no enclosing chunk\n";
        // Goes on after a refused object, so the state also covers where the reader stands after a
        // failure.
        for (int i = 0; i < 4 && reader.GetBytesLeft() > 0; ++i) {
            TChunkAllDerived object;
            const bool read = object.ReadChunk(reader, remap);
            state += "object " + std::to_string(i) + (read ? " read" : " refused") + ", then at " +
                     std::to_string(reader.Tell()) + "\n";
            const std::shared_ptr<CClassTypeInfo>& cls = object.GetTypeInfo();
            // Covers the fields by their text form, inherited ones included. The bits added after
            // the loop catch differences that a rounded text would hide.
            for (int f = 0; f < cls->GetFieldCount(); ++f) {
                std::string text;
                cls->GetField(f)->GetText(&object, text);
                state += cls->GetField(f)->GetFullName() + "=" + text + "\n";
            }
            state += BitsOf(object.m_flag) + BitsOf(object.m_count) + BitsOf(object.m_mask) + BitsOf(object.m_speed) +
                     BitsOf(object.m_position) + BitsOf(object.m_axis) + BitsOf(object.m_tint) + "\n";
            state += BitsOfId(object.m_target.GetGuid());
            for (const auto& target : object.m_targets)
                state += " " + BitsOfId(target.GetGuid());
            state += "\ncustom " + std::to_string(object.GetCustomWord()) + " read " +
                     std::to_string(object.m_customReads) + " extra " + std::to_string(object.m_extra.size()) +
                     " link " + BitsOfId(object.m_link) + " triggers " + std::to_string(object.GetTriggerCount()) +
                     "\n";
        }
    }
    // Also reached when the dictionary was refused; such a file's state is this line alone.
    state += std::string("failed ") + (reader.HasFailed() ? "yes" : "no") + ", log lines " +
             std::to_string(log.Count()) + "\n";
    return state;
}

void ExpectSameReadBothWays(const Bytes& file, bool enclosed = false) {
    // Compares the two ways with each other and not with expected values, so it works for damaged
    // files whose right result nobody has written down.
    EXPECT_EQ(ReadState(StreamOf(file), enclosed), ReadState(std::make_shared<TPlainStream>(file), enclosed));
}

TEST_F(ChunkFileDamageTest, FilesInMemoryReadAsThroughAnyOtherStream) {
    ExpectSameReadBothWays(m_file);
    for (size_t size = 0; size < m_file.size(); ++size) {
        SCOPED_TRACE(size);
        ExpectSameReadBothWays(Bytes(m_file.begin(), m_file.begin() + static_cast<long>(size)));
    }
    // Changes one byte at a time in a fresh copy, so a difference can be traced to the position in
    // the trace.
    for (size_t at = 0; at < m_file.size(); ++at) {
        SCOPED_TRACE(at);
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x07}, uint8_t{0xFF}}) {
            Bytes damaged = m_file;
            damaged[at] = value;
            ExpectSameReadBothWays(damaged);
        }
    }
}

TEST_F(ChunkFileDamageTest, ObjectsInsideAChunkReadInMemoryAsThroughAnyOtherStream) {
    // Inside an enclosing chunk an object chunk in memory is walked over its
    // bytes, entered through the reader only for what needs it: objects
    // with and without custom data and custom word, one with triggers.
    std::shared_ptr<TChunkAll> filled = MakeFilled();
    auto bare = std::make_shared<TChunkAll>();
    // Word 0 leaves the custom word out of the chunk, and an empty list leaves out the custom
    // data: the shortest form such an object takes.
    bare->SetCustomWord(0);
    auto fresh = std::make_shared<TChunkAll>();
    auto target = std::make_shared<TChunkTarget>();
    target->SetId(MakeId(51));
    SetObjectEntry(target);
    auto connected = MakeFilled();
    connected->ConnectTrigger("OnPing", target, "Say");
    auto stream = std::make_shared<CMemoryStreamWriter>();
    CChunkWriter writer;
    ASSERT_TRUE(writer.Begin(stream));
    writer.BeginChunk(kEnclosingTag, 1);
    // The order mixes long and short forms, so a value left over from one object would show in the
    // next.
    for (CRttiClass* object : std::vector<CRttiClass*>{filled.get(), bare.get(), fresh.get(), connected.get()})
        ASSERT_TRUE(object->WriteChunk(writer));
    writer.EndChunk();
    ASSERT_TRUE(writer.WriteDictionary());
    const Bytes file = stream->GetData();

    const std::string whole = ReadState(StreamOf(file), true);
    // Two reads that both refuse everything would also be equal. These two checks make sure that
    // the whole file is really read.
    EXPECT_EQ(whole.find("refused"), std::string::npos) << whole;
    EXPECT_NE(whole.find("failed no, log lines 0"), std::string::npos) << whole;
    ExpectSameReadBothWays(file, true);
    for (size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        ExpectSameReadBothWays(Bytes(file.begin(), file.begin() + static_cast<long>(size)), true);
    }
    for (size_t at = 0; at < file.size(); ++at) {
        SCOPED_TRACE(at);
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x07}, uint8_t{0xFF}}) {
            Bytes damaged = file;
            damaged[at] = value;
            ExpectSameReadBothWays(damaged, true);
        }
    }
}

TEST_F(ChunkFileTest, ShortOddAndReorderedPropertyChunksReadAlikeFromMemory) {
    SDictionary d;
    d.classes = {{2, 0, "TChunkAll"}};
    // Takes the field's present value type, so that no entry is dropped as changed. The ids are
    // the test's own.
    auto entry = [](uint32_t id, const char* name) {
        return SEntry{id, 2, name, static_cast<uint16_t>(AllField(name)->GetValueType())};
    };
    d.fields = {entry(100, "Logic.Count"), entry(101, "Title"), entry(102, "Position"), entry(103, "Target"),
                entry(104, "Flag"),        entry(105, "Tint"),  entry(106, "Ints"),     entry(107, "Speed")};
    const LORQ_GUID target = MakeId(70, 5);
    // Four floats, low byte first: 0x3E800000, 0x3F000000, 0x3F400000 and 0x3F800000, which are
    // 0.25, 0.5, 0.75 and 1.
    const Bytes tint = {0, 0, 0x80, 0x3E, 0, 0, 0, 0x3F, 0, 0, 0x40, 0x3F, 0, 0, 0x80, 0x3F};
    // Every field whole, in the order the writer uses.
    auto whole = [&](ByteBuilder& b, bool reversed) {
        // Each property is a function, so the sequence can be turned round before anything is
        // written. The functions refer to locals and must run before this lambda returns.
        std::vector<std::function<void()>> fields = {
            [&] { b.Open(1, 2).U32(100).U32(0x01020304).Close(); },
            [&] { b.Open(1, 2).U32(101).Str("whole").Close(); },
            [&] { b.Open(1, 2).U32(102).U32(0x3F800000).U32(0x40000000).Close(); },
            [&] { b.Open(1, 2).U32(103).Guid20(target).Close(); },
            [&] { b.Open(1, 2).U32(104).U8(2).Close(); },
            [&] { b.Open(1, 2).U32(105).Raw(tint).Close(); },
            [&] { b.Open(1, 2).U32(107).U32(0x40400000).Close(); },
        };
        if (reversed)
            std::reverse(fields.begin(), fields.end());
        b.Open(3, 2).U16(static_cast<uint32_t>(fields.size())).U16(0);
        for (auto& field : fields)
            field();
        b.U8(0).Close();
    };
    ByteBuilder chunks;
    // The first object sets a sequence of fields; the next two depart from it, so a reader that
    // expects the same order again is put to the test.
    whole(chunks, false);
    // The same class with another sequence of fields, each chunk shorter
    // than its field's form or otherwise odd.
    chunks.Open(3, 2).U16(11).U16(0);
    // Properties whose content is too short or odd are no damage as long as their frames are
    // right: the object still reads, with what could be used.
    chunks.Open(1, 2).U32(100).U16(0xBEEF).Close();                     // 2 of 4 bytes
    chunks.Open(1, 2).U32(101).U32(50).Raw({'a', 'b', 'c'}).Close();    // text count beyond the chunk
    chunks.Open(1, 2).U32(102).U32(0x3F800000).U8(1).Close();           // 5 of 8 bytes
    chunks.Open(1, 2).U32(103).Raw(Bytes(19, 0x11)).Close();            // 19 of 20 bytes
    chunks.Open(1, 2).U32(104).Close();                                 // no byte at all
    chunks.Open(9, 2).U32(105).Raw(tint).Close();                       // another tag
    chunks.Open(1, 1).U32(105).Raw(tint).Close();                       // another version
    chunks.Open(1, 2).U32(999).U32(5).Close();                          // no such field
    chunks.Open(1, 2).U32(106).U32(1000).U32(7).Close();                // list count beyond the chunk
    chunks.Open(1, 2).U32(107).U32(0x40000000).U32(0xFFFFFFFF).Close(); // bytes after the value
    chunks.Open(1, 2).U32(101).U32(0).Close();                          // the empty text
    chunks.U8(0).Close();
    // The same fields in reverse order, after the odd object. All values must arrive as in the
    // first.
    whole(chunks, true);
    // A property chunk too short for its field id fails the reader.
    chunks.Open(3, 2).U16(2).U16(0);
    // A good property ahead of the broken one, to see what a failed read leaves behind.
    chunks.Open(1, 2).U32(100).U32(9).Close();
    // Two bytes where the 4-byte field id should be. Here the frame itself is unusable, which
    // fails the reader.
    chunks.Open(1, 2).U16(100).Close();
    chunks.U8(0).Close();
    const Bytes file = MakeFile(chunks.Get(), d);

    // Asks first that both ways agree; the rest of the test then says what the result has to be.
    ExpectSameReadBothWays(file);

    ScopedLogCapture log;
    CChunkReader reader;
    ASSERT_TRUE(reader.ReadDictionary(StreamOf(file)));
    GuidRemap remap;
    TChunkAll first, second, third, fourth;
    ASSERT_TRUE(first.ReadChunk(reader, remap));
    ASSERT_TRUE(second.ReadChunk(reader, remap));
    ASSERT_TRUE(third.ReadChunk(reader, remap));
    EXPECT_EQ(log.Count(), 1) << log.Text(); // the list count
    for (const TChunkAll* read : {&first, &third}) {
        EXPECT_EQ(read->m_count, 0x01020304);
        EXPECT_EQ(read->m_title, "whole");
        EXPECT_EQ(read->m_position, (vec2{1.0f, 2.0f}));
        EXPECT_EQ(read->m_target.GetGuid(), target);
        EXPECT_TRUE(read->m_flag);
        EXPECT_EQ(read->m_tint, (color{0.25f, 0.5f, 0.75f, 1.0f}));
        EXPECT_EQ(read->m_speed, 3.0f);
    }
    // A short value replaces only the low bytes it holds.
    EXPECT_EQ(second.m_count, 0xBEEF);
    // The text with the claimed 50 characters was tried first, then the empty text came in a later
    // property; the result is empty.
    EXPECT_EQ(second.m_title, "");
    EXPECT_EQ(second.m_position.x, 1.0f);
    // An identifier is taken whole or not at all: 19 of its 20 bytes leave the null identifier.
    EXPECT_EQ(second.m_target.GetGuid(), LORQ_GUID());
    EXPECT_FALSE(second.m_flag);
    // The two tint properties had a wrong tag and a wrong version, so the tint is still the
    // default.
    EXPECT_EQ(second.m_tint, TChunkAll().m_tint);
    // A list claiming more entries than its chunk holds reads the one there.
    EXPECT_EQ(second.m_ints, (std::vector<int>{7}));
    // The value is taken from the front, 0x40000000 being 2, and the 4 bytes after it are ignored.
    EXPECT_EQ(second.m_speed, 2.0f);

    EXPECT_FALSE(fourth.ReadChunk(reader, remap));
    // The property before the broken one has been stored already. A failed read leaves a partly
    // filled object, so callers must not take it as untouched.
    EXPECT_EQ(fourth.m_count, 9);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(log.Count(), 2);

    // What one class's objects stored says nothing of another class's: an
    // object whose class has none of these fields reads the first chunk
    // first, and the next objects of the stored class still find theirs.
    CChunkReader again;
    ASSERT_TRUE(again.ReadDictionary(StreamOf(file)));
    // Reads the first chunk, finds no field of its own and still succeeds. The chunk is used up by
    // it.
    TChunkTarget stranger;
    TChunkAllDerived derived;
    TChunkAll last;
    EXPECT_TRUE(stranger.ReadChunk(again, remap));
    // Takes the second, odd chunk. The fields belong to its base class, so a derived object
    // receives them all the same.
    EXPECT_TRUE(derived.ReadChunk(again, remap));
    EXPECT_TRUE(last.ReadChunk(again, remap));
    EXPECT_EQ(stranger.m_said, "");
    EXPECT_EQ(derived.m_count, 0xBEEF);
    EXPECT_EQ(derived.m_speed, 2.0f);
    EXPECT_EQ(last.m_count, 0x01020304);
    EXPECT_EQ(last.m_title, "whole");
    EXPECT_EQ(last.m_target.GetGuid(), target);
}

TEST_F(ChunkFileTest, EveryValueFormReadsAlikeFromMemoryWholeCutAndLong) {
    // Each value field's form whole, cut at every length below it and with
    // a byte more, read from memory and through another stream: the
    // in-memory walk fills members straight from the bytes and must agree.
    SDictionary d;
    d.classes = {{2, 0, "TChunkAll"}};
    const char* const names[] = {"Flag", "Logic.Count", "Mask", "Speed", "Title", "Position", "Axis", "Tint", "Target"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A dictionary with one field at a time, so each file tests a single form.
        d.fields = {SEntry{100, 2, name, static_cast<uint16_t>(AllField(name)->GetValueType())}};
        Bytes form;
        // The text is written by hand, since the byte pattern used for the others would make its
        // first four bytes a huge length.
        if (std::string(name) == "Title") {
            form = {5, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'};
        } else {
            CMemoryStreamWriter written;
            TChunkAll sample;
            // A value whose every byte differs from the member's default.
            Bytes pattern(64);
            for (size_t i = 0; i < pattern.size(); ++i)
                pattern[i] = static_cast<uint8_t>(0x41 + i * 7);
            CMemoryStreamReader source(pattern);
            // Reads the pattern into the member and writes the member out again. This yields a
            // form the field itself produces, of whatever length it has.
            AllField(name)->ReadBinary(&sample, source);
            AllField(name)->WriteBinary(&sample, written);
            form = written.GetData();
        }
        ASSERT_FALSE(form.empty());
        // From no bytes up to one more than the form: a 4-byte number gives six files, for the
        // lengths 0 to 5.
        for (size_t cut = 0; cut <= form.size() + 1; ++cut) {
            SCOPED_TRACE(cut);
            Bytes value(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(std::min(cut, form.size())));
            if (cut > form.size())
                value.push_back(0x5A);
            ByteBuilder chunks;
            // Twice: into a fresh object and over a value already read.
            for (int object = 0; object < 2; ++object) {
                // The first object has one property and the second has two, so the count is the
                // loop's number plus one.
                chunks.Open(3, 2).U16(object + 1).U16(0);
                // The second object gets the whole value first. A shortened one after it shows
                // which bytes are replaced and which stay.
                if (object == 1)
                    chunks.Open(1, 2).U32(100).Raw(form).Close();
                chunks.Open(1, 2).U32(100).Raw(value).Close();
                chunks.U8(0).Close();
            }
            ExpectSameReadBothWays(MakeFile(chunks.Get(), d));
        }
    }
}

TEST_F(ChunkFileTest, DeepNestingAndHugeTablesAreHandledWithoutHarm) {
    ByteBuilder deep;
    // Opens one level more than the reader allows, so the limit is met by the last one.
    for (int i = 0; i <= CChunkReader::kMaxDepth; ++i)
        deep.Open(1, 1);
    for (int i = 0; i <= CChunkReader::kMaxDepth; ++i)
        deep.Close();
    const Bytes file = MakeFile(deep.Get(), SDictionary());
    CChunkReader reader;
    ASSERT_TRUE(reader.ReadDictionary(StreamOf(file)));
    ScopedLogCapture log;
    int entered = 0;
    while (reader.EnterChunk(1))
        ++entered;
    EXPECT_EQ(entered, CChunkReader::kMaxDepth);
    EXPECT_TRUE(reader.HasFailed());
    EXPECT_EQ(log.Count(), 1);
    uint32_t value = 0;
    // Once failed, the reader hands out no more values.
    EXPECT_FALSE(reader.ReadValue(value));
    // Leaving still works after the failure, once for each level entered, so calling code can
    // unwind normally. The refused level was not entered and needs no leaving.
    while (reader.LeaveChunk())
        --entered;
    EXPECT_EQ(entered, 0);

    // A table size near 2^32 and an id just below it cost one entry.
    SDictionary huge;
    // The id 0xFFFFFFF0 is below this size and therefore allowed. Memory has to follow the entries
    // present and not the size claimed.
    huge.fieldTable = 0xFFFFFFFF;
    huge.classes = {{2, 0, "TChunkSingle"}};
    huge.fields = {{0xFFFFFFF0, 2, "Value", VT_INT32}};
    ByteBuilder chunks;
    chunks.Open(3, 2).U16(1).U16(0).Open(1, 2).U32(0xFFFFFFF0).U32(77).Close().U8(0).Close();
    TChunkSingle single;
    EXPECT_TRUE(ReadObjects(MakeFile(chunks.Get(), huge), {&single}));
    EXPECT_EQ(single.m_value, 77);
}

TEST_F(ChunkFileTest, ReaderRefusesEmptyForeignAndSecondStreams) {
    CChunkReader reader;
    // A missing stream is simply refused, and the reader can be used afterwards.
    EXPECT_FALSE(reader.ReadDictionary(nullptr));
    {
        ScopedLogCapture log;
        // 44 bytes is exactly the size of an empty file, so it is not the length that gives these
        // zeros away but the header.
        EXPECT_FALSE(reader.ReadDictionary(StreamOf(Bytes(44, 0))));
        EXPECT_EQ(log.Count(), 1);
        EXPECT_FALSE(reader.IsOpen());
    }
    const Bytes file = WriteObjects({});
    ASSERT_TRUE(reader.ReadDictionary(StreamOf(file)));
    // A reader serves one file at a time. After Close the same reader takes the next.
    EXPECT_FALSE(reader.ReadDictionary(StreamOf(file)));
    reader.Close();
    EXPECT_TRUE(reader.ReadDictionary(StreamOf(file)));
}

TEST_F(ChunkFileTest, DamagedRecordsAreRefusedWithALogLine) {
    std::shared_ptr<TChunkAll> written = MakeFilled();
    auto target = std::make_shared<TChunkTarget>();
    // The target is not registered. A connection can be made and written without that, since the
    // record holds its identifier and method.
    target->SetId(MakeId(50));
    written->ConnectTrigger("OnPing", target, "Ping");
    CMemoryStreamWriter out;
    uint32_t counter = 0;
    ASSERT_TRUE(written->WriteRecord(out, counter));
    const Bytes& record = out.GetData();
    // Tries each length short of the whole record. All of them have to be refused and logged,
    // including those that end between two properties.
    for (size_t size = 0; size < record.size(); ++size) {
        SCOPED_TRACE(size);
        CMemoryStreamReader in(Bytes(record.begin(), record.begin() + static_cast<long>(size)));
        TChunkAll read;
        GuidRemap remap;
        uint32_t readCounter = 0;
        ScopedLogCapture log;
        EXPECT_FALSE(read.ReadRecord(in, remap, readCounter));
        EXPECT_GE(log.Count(), 1);
    }
    // A property record longer than its object record.
    Bytes damaged = record;
    // Header 6, counts 4, custom word 4: the first property record starts at 14. The check below
    // makes sure that its tag is there.
    const size_t firstProperty = 6 + 4 + 4;
    ASSERT_EQ(damaged[firstProperty], 1);
    PutU32At(damaged, firstProperty + 2, 0x1000);
    CMemoryStreamReader in(damaged);
    TChunkAll read;
    GuidRemap remap;
    uint32_t readCounter = 0;
    ScopedLogCapture log;
    EXPECT_FALSE(read.ReadRecord(in, remap, readCounter));
    // After the refusal the stream stands at the end of the object record, whose own length was
    // sound, so what follows it could still be read.
    EXPECT_EQ(in.Tell(), static_cast<int32_t>(record.size()));
    EXPECT_GE(log.Count(), 1);
}

TEST_F(ChunkFileTest, CustomDataOfObjectsInARowAndInsideEachOther) {
    // Each object's custom reader sees its own bytes whole: after a longer
    // object's, and while an object held in its custom data is read.
    auto longer = MakeFilled();
    // 400 numbers make this custom data much longer than the others. A buffer not cut back for the
    // next object would show there.
    longer->m_extra.assign(400, 0);
    // The numbers run from -300 upwards in steps of 7, so a shifted or repeated piece would not
    // compare equal.
    for (size_t i = 0; i < longer->m_extra.size(); ++i)
        longer->m_extra[i] = static_cast<int32_t>(i * 7 - 300);
    TChunkNesting nesting;
    nesting.m_inner = MakeFilled();
    // Another length and other values than the outer objects have, so data from one of them cannot
    // pass for the nested object's.
    nesting.m_inner->m_extra = {5, -6, 7, -8, 9, -10, 11, -12, 13, -14, 15, -16};
    nesting.m_inner->m_link = MakeId(61);
    nesting.m_trailer = {101, -102, 103, -104, 105};
    auto shorter = std::make_shared<TChunkAll>();
    shorter->m_extra = {42};
    // The nesting object stands between a longer and a shorter one and comes again at the end, so
    // each change of size happens both ways.
    const Bytes file = WriteObjects({longer.get(), &nesting, shorter.get(), &nesting});

    auto readLonger = std::make_shared<TChunkAll>();
    TChunkNesting readNesting;
    auto readShorter = std::make_shared<TChunkAll>();
    TChunkNesting readAgain;
    ASSERT_TRUE(ReadObjects(file, {readLonger.get(), &readNesting, readShorter.get(), &readAgain}));
    EXPECT_EQ(readLonger->m_extra, longer->m_extra);
    EXPECT_EQ(readShorter->m_extra, shorter->m_extra);
    // The nested objects have their own counters; this one ran its custom reader once and was not
    // disturbed by theirs.
    EXPECT_EQ(readShorter->m_customReads, 1);
    for (const TChunkNesting* read : {&readNesting, &readAgain}) {
        ASSERT_NE(read->m_inner, nullptr);
        EXPECT_EQ(read->m_inner->m_extra, nesting.m_inner->m_extra);
        EXPECT_EQ(read->m_inner->m_link, MakeId(61));
        EXPECT_EQ(read->m_inner->m_title, nesting.m_inner->m_title);
        // The numbers after the nested file show that the outer custom reader went on at the right
        // place once the inner object was read.
        EXPECT_EQ(read->m_trailer, nesting.m_trailer);
    }
}

} // namespace ChunkFileTest
