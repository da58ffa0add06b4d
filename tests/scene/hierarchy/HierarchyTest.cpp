// CHierarchy: documents, loading with identifier replacement, binary forms,
// copies, removal, class change and the dialog stack.
#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlMirrorTestSupport.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/IOManager.h"
#include "core/files/MemoryStreams.h"
#include "core/files/ThreadHandle.h"
#include "core/rtti/ChunkReader.h"
#include "core/rtti/ClassRegistration.h"
#include "core/rtti/Guid.h"
#include "core/rtti/Log.h"
#include "core/rtti/ObjectMap.h"
#include "core/rtti/Reference.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/Trigger.h"
#include "gui/dialogs/Dialog.h"
#include "gui/widgets/WidgetInputEvents.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject.h"
#include "scene/hierarchy/HierarchyRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Orvex {

// Shared base: a number, a reference, an event and a handler.
class THierBase : public CHierarchyObject {
    ORVEX_CLASS(THierBase, CHierarchyObject)
public:
    int m_count = 0;
    float m_speed = 1.0f;
    reference_ptr<CHierarchyObject> m_target;
    int pings = 0;
    int enters = 0;
    int leaves = 0;
    void Ping() { ++pings; }
    void OnEnter() override { ++enters; }
    void OnLeave() override { ++leaves; }
    int activated = 0;
    int afterActivated = 0;
    void OnHierarchyActivated() override { ++activated; }
    void AfterHierarchyActivated() override { ++afterActivated; }
    // Motions: the time each still needs; FinishAnimations logs and ends it,
    // and the first one to end starts another on "chain".
    float motion = -1.0f;
    std::vector<std::string>* log = nullptr;
    std::shared_ptr<THierBase> chain;
    bool IsAnimating(float& remaining) override {
        if (motion < 0.0f)
            return false;
        remaining = motion;
        return true;
    }
    void FinishAnimations() override {
        motion = -1.0f;
        if (log)
            log->push_back(GetName());
        if (chain) {
            chain->motion = 0.5f;
            chain = nullptr;
        }
    }
};
ORVEX_REGISTER_CLASS(THierBase, 0) {
    b.Field("Count", &THierBase::m_count);
    b.Field("Speed", &THierBase::m_speed);
    b.Field("Target", &THierBase::m_target);
    b.Method("Ping", &THierBase::Ping);
    b.Trigger<void()>("OnPing");
}

class THierItem : public THierBase {
    ORVEX_CLASS(THierItem, THierBase)
public:
    std::string m_title;
};
ORVEX_REGISTER_CLASS(THierItem, 0) { b.Field("Title", &THierItem::m_title); }

// The class an item is changed into: an event property "OnUse" and a child
// "Knob" made at creation.
class THierOther : public THierBase {
    ORVEX_CLASS(THierOther, THierBase)
public:
    std::string m_onUse;
    void OnCreatedInHierarchy(bool loaded) override {
        if (!loaded)
            CreateChild("Knob", "THierItem");
    }
};
ORVEX_REGISTER_CLASS(THierOther, 0) { b.Field("Events", "OnUse", &THierOther::m_onUse); }

// Shows how much room its children list holds.
class THierProbe : public CHierarchyObject {
    ORVEX_CLASS(THierProbe, CHierarchyObject)
public:
    size_t ChildRoom() const { return Children().capacity(); }
};
ORVEX_REGISTER_CLASS(THierProbe, 0) {}

// Twenty item classes with a field of their own each: documents whose
// objects take turns among more classes than a loader keeps at hand.
#define ORVEX_HIER_TEST_KIND(N)                                                                                        \
    class THierKind##N : public THierItem {                                                                            \
        ORVEX_CLASS(THierKind##N, THierItem)                                                                           \
    public:                                                                                                            \
        int m_own = 0;                                                                                                 \
    };                                                                                                                 \
    ORVEX_REGISTER_CLASS(THierKind##N, 0) { b.Field("Own" #N, &THierKind##N::m_own); }
ORVEX_HIER_TEST_KIND(0)
ORVEX_HIER_TEST_KIND(1)
ORVEX_HIER_TEST_KIND(2)
ORVEX_HIER_TEST_KIND(3)
ORVEX_HIER_TEST_KIND(4)
ORVEX_HIER_TEST_KIND(5)
ORVEX_HIER_TEST_KIND(6)
ORVEX_HIER_TEST_KIND(7)
ORVEX_HIER_TEST_KIND(8)
ORVEX_HIER_TEST_KIND(9)
ORVEX_HIER_TEST_KIND(10)
ORVEX_HIER_TEST_KIND(11)
ORVEX_HIER_TEST_KIND(12)
ORVEX_HIER_TEST_KIND(13)
ORVEX_HIER_TEST_KIND(14)
ORVEX_HIER_TEST_KIND(15)
ORVEX_HIER_TEST_KIND(16)
ORVEX_HIER_TEST_KIND(17)
ORVEX_HIER_TEST_KIND(18)
ORVEX_HIER_TEST_KIND(19)
#undef ORVEX_HIER_TEST_KIND

namespace {

struct Fixture : public ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        std::filesystem::create_directories(m_folder / "Data");
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", m_folder / "Data");
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        m_root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        Remount();
    }
    void TearDown() override {
        for (auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        m_root.Services().fileSystem.reset();
        SetEngineRoot(m_previous);
    }
    void Remount() {
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }

    std::shared_ptr<CHierarchy> Make(bool editor = false, uint8_t tag = 0) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        hierarchy->SetTag(tag);
        m_made.push_back(hierarchy);
        return hierarchy;
    }

    template <class T>
    std::shared_ptr<T> Create(CHierarchy& h, const std::string& name, const std::string& cls,
                              const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(h.CreateNamedObject(name, cls, parent));
    }

    // cellar: root, Door (item: Count 3, Title, Target -> Lamp, OnPing ->
    // Lamp.Ping), Lamp (item), Shelf (item) with hidden child Book.
    std::shared_ptr<CHierarchy> BuildCellar(uint8_t tag = 0) {
        auto h = Make(false, tag);
        h->SetName("cellar");
        auto root = h->GetRoot();
        auto door = Create<THierItem>(*h, "Door", "THierItem", root);
        auto lamp = Create<THierItem>(*h, "Lamp", "THierItem", root);
        auto shelf = Create<THierItem>(*h, "Shelf", "THierItem", root);
        auto book = Create<THierItem>(*h, "Book", "THierItem", shelf);
        door->m_count = 3;
        door->m_speed = 1500000.0f;
        door->m_title = "oak & iron";
        door->m_target = reference_ptr<CHierarchyObject>(lamp);
        EXPECT_TRUE(door->ConnectTrigger("OnPing", lamp, "Ping"));
        book->SetMarked(true);
        return h;
    }

    static std::string DocumentText(CHierarchy& h) {
        std::vector<uint8_t> bytes;
        h.SaveDocument(std::make_shared<CMemoryStreamWriter>(bytes));
        return std::string(bytes.begin(), bytes.end());
    }
    static std::vector<uint8_t> ArchiveBytes(CHierarchy& h) {
        std::vector<uint8_t> bytes;
        h.SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        return bytes;
    }
    void WriteDataFile(const std::string& name, const std::string& bytes) {
        std::ofstream(m_folder / ("Data/" + name), std::ios::binary) << bytes;
        Remount();
    }

    // Checks the cellar tree of h: structure, properties, hidden flag, and
    // that the reference and the connection reach h's own Lamp.
    static void ExpectCellar(CHierarchy& h) {
        auto door = std::dynamic_pointer_cast<THierItem>(h.FindObject("Door"));
        auto lamp = std::dynamic_pointer_cast<THierItem>(h.FindObject("cellar.Lamp"));
        auto book = h.FindObject("Shelf.Book");
        ASSERT_TRUE(door && lamp && book);
        EXPECT_EQ(h.GetRoot()->GetChildCount(), 3);
        EXPECT_EQ(h.GetRoot()->GetChildIndex(door), 0);
        EXPECT_EQ(door->m_count, 3);
        EXPECT_EQ(door->m_speed, 1500000.0f);
        EXPECT_EQ(door->m_title, "oak & iron");
        EXPECT_TRUE(book->IsMarked());
        EXPECT_FALSE(door->IsMarked());
        EXPECT_EQ(door->GetId().tag, h.GetTag());
        EXPECT_EQ(door->m_target.GetGuid(), lamp->GetId());
        const int before = lamp->pings;
        EXPECT_EQ(door->FireTrigger("OnPing"), 1);
        EXPECT_EQ(lamp->pings, before + 1);
        EXPECT_EQ(h.FindObjectById(lamp->GetId()), lamp);
    }

    OrvexTest::TempFolder m_folder;
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
};

using HierarchyTest = Fixture;

TEST_F(HierarchyTest, DocumentLoadsIsFoundAndSavesBackByteIdentically) {
    auto built = BuildCellar();
    const std::string text = DocumentText(*built);
    EXPECT_NE(text.find("HIDDEN=\"1\""), std::string::npos);
    const LORQ_GUID doorId = built->FindObject("Door")->GetId();
    built->Unload();
    EXPECT_FALSE(IsObjectIdRegistered(doorId));
    WriteDataFile("cellar.lorqmap", text);

    auto loaded = Make();
    loaded->Load("cellar.lorqmap", true);
    EXPECT_EQ(loaded->GetName(), "cellar");
    ExpectCellar(*loaded);
    // The identifiers were free: they are kept.
    auto door = loaded->FindObject("cellar.Door");
    EXPECT_EQ(door->GetId(), doorId);
    EXPECT_EQ(loaded->FindObjectById(doorId), door);
    EXPECT_EQ(loaded->FindObjectNoCase("CELLAR.Door"), door);
    EXPECT_EQ(loaded->FindObject("CELLAR.Door"), nullptr);
    EXPECT_EQ(loaded->FindObject("cellar.door"), nullptr);
    EXPECT_EQ(loaded->FindObject(""), nullptr);
    EXPECT_EQ(loaded->CollectObjectsOfType(THierItem::GetStaticTypeInfo()).size(), 4u);
    EXPECT_EQ(loaded->CollectObjectsOfType(CHierarchyObject::GetStaticTypeInfo()).size(), 5u);
    EXPECT_EQ(DocumentText(*loaded), text);
}

TEST_F(HierarchyTest, ASecondLoadGetsFreshIdentifiersWithReferencesAndConnectionsIntact) {
    auto built = BuildCellar();
    WriteDataFile("cellar.lorqmap", DocumentText(*built));

    auto second = Make();
    second->Load("cellar.lorqmap", true);
    ExpectCellar(*second);
    for (const char* path : {"Door", "Lamp", "Shelf", "Shelf.Book"})
        EXPECT_NE(second->FindObject(path)->GetId(), built->FindObject(path)->GetId()) << path;
    // The first copy is untouched and its own connection still works.
    ExpectCellar(*built);
    EXPECT_EQ(second->FindObjectById(built->FindObject("Door")->GetId()), nullptr);
}

TEST_F(HierarchyTest, LoadingPrefersTheBinaryTwinOutsideTheEditor) {
    auto doc = BuildCellar();
    WriteDataFile("twin.lorqmap", DocumentText(*doc));
    doc->FindObject("Lamp")->SetName("Lantern");
    const std::vector<uint8_t> bin = ArchiveBytes(*doc);
    doc->Unload();
    WriteDataFile("twin.lorqbin", std::string(bin.begin(), bin.end()));

    auto game = Make(false);
    game->Load("twin.lorqmap", true);
    EXPECT_NE(game->FindObject("Lantern"), nullptr);
    auto editor = Make(true);
    editor->Load("twin.lorqmap", true);
    EXPECT_NE(editor->FindObject("Lamp"), nullptr);
    EXPECT_EQ(editor->FindObject("Lantern"), nullptr);

    EXPECT_EQ(CHierarchy::GetBinaryTwinName("maps/cellar.lorqmap"), "maps/cellar.lorqbin");
    EXPECT_EQ(CHierarchy::GetBinaryTwinName("a.lorqmap.bak"), "a.lorqmap.bin");
    EXPECT_EQ(CHierarchy::GetBinaryTwinName("a.xml"), "");
}

TEST_F(HierarchyTest, ArchiveRoundTripKeepsTreePropertiesAndConnections) {
    for (uint8_t tag : {0, 5}) {
        SCOPED_TRACE(tag);
        // Document -> hierarchy -> archive.
        auto original = BuildCellar(tag);
        const std::string text = DocumentText(*original);
        original->Unload();
        auto built = Make(false, tag);
        built->LoadDocumentNode(ParseXML(std::string(text)), true);
        ExpectCellar(*built);
        const std::vector<uint8_t> bytes = ArchiveBytes(*built);

        // Into a live copy: fresh identifiers, everything still connected.
        auto copy = Make(false, tag);
        copy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        ExpectCellar(*copy);
        EXPECT_NE(copy->FindObject("Door")->GetId(), built->FindObject("Door")->GetId());

        // After the original is gone: the identifiers come back as written.
        const LORQ_GUID lampId = built->FindObject("Lamp")->GetId();
        built->Unload();
        auto again = Make(false, tag);
        again->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        ExpectCellar(*again);
        EXPECT_EQ(again->FindObject("Lamp")->GetId(), lampId);
    }
}

TEST_F(HierarchyTest, DamagedArchivesAndStreamsFailCleanly) {
    auto built = BuildCellar();
    std::vector<uint8_t> bytes = ArchiveBytes(*built);
    ScopedLogCapture log;
    // Every truncation loads at most part of the tree and never crashes.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        auto h = Make();
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(part), true);
        h->Unload();
    }
    EXPECT_GT(log.Count(), 0);
    // An object stream whose identifier count is huge.
    std::vector<uint8_t> stream;
    built->WriteObjectStream(std::make_shared<CMemoryStreamWriter>(stream), built->FindObject("Shelf"));
    stream[6] = stream[7] = stream[8] = stream[9] = 0xFF;
    auto parent = built->FindObject("Lamp");
    EXPECT_TRUE(built->ReadObjectStream(std::make_shared<CMemoryStreamReader>(stream), parent));
    // Not a stream at all.
    stream[0] = 9;
    EXPECT_FALSE(built->ReadObjectStream(std::make_shared<CMemoryStreamReader>(stream), parent));
}

TEST_F(HierarchyTest, ArchiveChildCountsMakeRoomOnlyForWhatTheArchiveHolds) {
    // A parent's children list is made as long as its stored count at once;
    // a count the archive cannot hold makes no more room than the bytes
    // after it could fill, and the children present are still read.
    std::vector<uint8_t> bytes;
    {
        auto h = Make();
        h->SetName("probe");
        auto holder = Create<THierProbe>(*h, "Holder", "THierProbe", h->GetRoot());
        for (int i = 0; i < 5; ++i)
            Create<THierItem>(*h, "Item" + std::to_string(i), "THierItem", holder);
        bytes = ArchiveBytes(*h);
        h->Unload();
    }
    const auto loadHolder = [this](const std::vector<uint8_t>& file, int children) {
        auto h = Make();
        h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(file), true);
        auto holder = std::dynamic_pointer_cast<THierProbe>(h->FindObject("Holder"));
        EXPECT_TRUE(holder);
        EXPECT_EQ(holder ? holder->GetChildCount() : -1, children);
        EXPECT_TRUE(h->FindObject("Holder.Item4"));
        const size_t room = holder ? holder->ChildRoom() : 0;
        h->Unload();
        return room;
    };
    EXPECT_EQ(loadHolder(bytes, 5), 5u);

    // The holder's chunk: its name, identifier and flags, its properties
    // chunk, then the 16-bit count of its children.
    const std::string name = "Holder";
    const size_t at =
        static_cast<size_t>(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - bytes.begin());
    ASSERT_LT(at, bytes.size());
    ASSERT_EQ(static_cast<size_t>(bytes[at - 4]), name.size());
    const size_t properties = at + name.size() + 16 + 2;
    ASSERT_EQ(bytes[properties], 3);
    const size_t countAt = properties + static_cast<size_t>(bytes[properties + 2] | bytes[properties + 3] << 8);
    ASSERT_EQ(bytes[countAt], 5);
    ASSERT_EQ(bytes[countAt + 1], 0);
    for (uint8_t high : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0xFF}}) {
        SCOPED_TRACE(high);
        std::vector<uint8_t> damaged = bytes;
        damaged[countAt] = 0xFF;
        damaged[countAt + 1] = high;
        ScopedLogCapture log;
        const size_t room = loadHolder(damaged, 5);
        EXPECT_GE(room, 5u);
        EXPECT_LE(room, (bytes.size() - countAt) / 30);
        EXPECT_GT(log.Count(), 0);
    }
}

TEST_F(HierarchyTest, ArchiveLoadedUnderAParentAddsTheFileRootsChildren) {
    auto built = BuildCellar();
    const std::vector<uint8_t> bytes = ArchiveBytes(*built);
    WriteDataFile("cellar.lorqbin", std::string(bytes.begin(), bytes.end()));
    auto h = Make();
    h->SetName("house");
    auto hall = Create<THierItem>(*h, "Hall", "THierItem", h->GetRoot());
    h->LoadBinaryInto("cellar.lorqbin", hall);
    ASSERT_EQ(hall->GetChildCount(), 3);
    auto door = std::dynamic_pointer_cast<THierItem>(h->FindObject("Hall.Door"));
    auto lamp = std::dynamic_pointer_cast<THierItem>(h->FindObject("Hall.Lamp"));
    ASSERT_TRUE(door && lamp && h->FindObject("Hall.Shelf.Book"));
    // The cellar still holds its identifiers: the copies get fresh ones, and
    // the reference and the connection follow them.
    EXPECT_NE(lamp->GetId(), built->FindObject("Lamp")->GetId());
    EXPECT_EQ(h->FindObjectById(lamp->GetId()), lamp);
    EXPECT_EQ(door->m_target.GetGuid(), lamp->GetId());
    EXPECT_EQ(door->FireTrigger("OnPing"), 1);
    EXPECT_EQ(lamp->pings, 1);
    EXPECT_EQ(door->m_title, "oak & iron");
}

// The length of the identifier as a document writes it that begins at `at`
// (an optional minus, then eleven runs of digits joined by colons), 0 when
// none begins there. A regular expression did the same at a tenth of the
// speed under the sanitizers.
size_t DocumentIdLength(const std::string& text, size_t at) {
    size_t end = at;
    if (end < text.size() && text[end] == '-')
        ++end;
    for (int run = 0; run < 11; ++run) {
        if (run > 0) {
            if (end >= text.size() || text[end] != ':')
                return 0;
            ++end;
        }
        const size_t digits = end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end == digits)
            return 0;
    }
    return end - at;
}

TEST_F(HierarchyTest, ArchivesReadAlikeFromMemoryAndThroughOtherStreams) {
    // The loader reads an archive held in memory from its bytes in place;
    // through any other stream the reader takes every value. Both must
    // build the same tree and log the same damage, for the whole archive,
    // every cut of it and every byte changed.
    std::vector<uint8_t> bytes;
    std::string written;
    {
        auto built = BuildCellar(5);
        bytes = ArchiveBytes(*built);
        written = DocumentText(*built);
        built->Unload();
    }
    // Identifiers the archive does not hold (fresh ones given in place of
    // those taken, a root made when none was read) differ from run to run:
    // each is named by the order it first appears in.
    auto withoutFreshIds = [&written](const std::string& text) {
        std::vector<std::string> fresh;
        std::string out;
        size_t from = 0;
        for (size_t at = 0; at < text.size();) {
            const size_t length = DocumentIdLength(text, at);
            if (length == 0) {
                ++at;
                continue;
            }
            const std::string id = text.substr(at, length);
            out.append(text, from, at - from);
            if (written.find(id) != std::string::npos) {
                out += id;
            } else {
                auto known = std::find(fresh.begin(), fresh.end(), id);
                out += "fresh" + std::to_string(known - fresh.begin());
                if (known == fresh.end())
                    fresh.push_back(id);
            }
            at += length;
            from = at;
        }
        out.append(text, from);
        return out;
    };
    auto loadState = [this, &withoutFreshIds](const std::vector<uint8_t>& file, bool inPlace) {
        ScopedLogCapture log;
        auto h = Make(false, 5);
        if (inPlace) {
            h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(file), true);
        } else {
            h->LoadBinaryStream(nullptr, true);
            CMemoryStreamReader inner(file);
            CChunkReader reader;
            if (reader.ReadDictionary(std::make_shared<CBoundedStreamReader>(inner, static_cast<int32_t>(file.size()))))
                h->BuildFromArchive(reader, nullptr);
        }
        std::string state = withoutFreshIds(DocumentText(*h)) + "\nlog lines " + std::to_string(log.Count());
        h->Unload();
        return state;
    };
    auto expectAlike = [&](const std::vector<uint8_t>& file) {
        EXPECT_EQ(loadState(file, true), loadState(file, false));
    };
    expectAlike(bytes);
    EXPECT_NE(loadState(bytes, true).find("Lamp"), std::string::npos);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        expectAlike(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        SCOPED_TRACE(at);
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}}) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at] = value;
            expectAlike(damaged);
        }
        // Where an object chunk may begin (tag 2, version 1): its length
        // cut to end anywhere in what precedes its properties.
        if (bytes[at] != 2 || at + 6 > bytes.size() || bytes[at + 1] != 1)
            continue;
        for (uint8_t length = 6; length < 48; ++length) {
            std::vector<uint8_t> damaged = bytes;
            damaged[at + 2] = length;
            damaged[at + 3] = damaged[at + 4] = damaged[at + 5] = 0;
            expectAlike(damaged);
        }
    }
}

TEST_F(HierarchyTest, ClonesGetFreshIdentifiersAndInternalReferencesFollow) {
    auto h = BuildCellar();
    auto root = h->GetRoot();
    auto shelf = h->FindObject("Shelf");
    // Door and its target inside one subtree: the copy's reference follows.
    ASSERT_TRUE(h->MoveObject(h->FindObject("Door"), shelf, false));
    ASSERT_TRUE(h->MoveObject(h->FindObject("Lamp"), shelf, false));

    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        SHierarchyLoadOptions options;
        options.keep = true;
        auto copy = binary ? h->CloneObjectBinary(shelf, root, &options) : h->CloneObject(shelf, root, &options);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetName(), binary ? "Shelf_2" : "Shelf_1");
        ASSERT_NE(options.table, nullptr);
        EXPECT_EQ(options.table->Map(shelf->GetId()), copy->GetId());
        auto door = std::dynamic_pointer_cast<THierItem>(copy->FindChild("Door"));
        auto lamp = std::dynamic_pointer_cast<THierItem>(copy->FindChild("Lamp"));
        ASSERT_TRUE(door && lamp);
        EXPECT_NE(door->GetId(), h->FindObject("Shelf.Door")->GetId());
        EXPECT_EQ(door->m_target.GetGuid(), lamp->GetId());
        EXPECT_EQ(door->FireTrigger("OnPing"), 1);
        EXPECT_EQ(lamp->pings, 1);
        EXPECT_TRUE(copy->FindChild("Book")->IsMarked());
    }
}

// A copy under the source itself or under one of its descendants would
// hold the source again: refused with a log line, in both forms, and
// nothing is added.
TEST_F(HierarchyTest, ClonesUnderTheSourceOrItsDescendantsAreRefusedWithALogLine) {
    auto h = BuildCellar();
    auto shelf = h->FindObject("Shelf");
    auto book = h->FindObject("Shelf.Book");
    for (bool binary : {false, true})
        for (const auto& [source, parent] :
             {std::pair{shelf, shelf}, std::pair{shelf, book}, std::pair{h->GetRoot(), book}}) {
            SCOPED_TRACE(std::string(binary ? "binary " : "document ") + source->GetName() + " under " +
                         parent->GetName());
            const int children = parent->GetChildCount();
            ScopedLogCapture log;
            auto copy = binary ? h->CloneObjectBinary(source, parent) : h->CloneObject(source, parent);
            EXPECT_EQ(copy, nullptr);
            EXPECT_EQ(parent->GetChildCount(), children);
            EXPECT_NE(log.Text().find("is refused as a pattern"), std::string::npos) << log.Text();
        }
    // Beside itself is fine.
    EXPECT_NE(h->CloneObject(book, shelf), nullptr);
}

TEST_F(HierarchyTest, MovesRefuseTakenNamesAndCycles) {
    auto h = BuildCellar();
    auto shelf = h->FindObject("Shelf");
    auto book = h->FindObject("Shelf.Book");
    auto door = h->FindObject("Door");
    EXPECT_FALSE(h->MoveObject(shelf, book, false));  // under its own child
    EXPECT_FALSE(h->MoveObject(shelf, shelf, false)); // under itself
    EXPECT_EQ(shelf->GetParent(), h->GetRoot());
    Create<THierItem>(*h, "Door", "THierItem", shelf);
    EXPECT_FALSE(h->MoveObject(door, shelf, false)); // name taken
    EXPECT_EQ(door->GetParent(), h->GetRoot());
    EXPECT_TRUE(h->MoveObject(book, door, false));
    EXPECT_EQ(h->FindObject("Door.Book"), book);
}

TEST_F(HierarchyTest, CreationMakesUniqueNamesAndTheDefaultRoot) {
    auto h = Make();
    h->SetName("hall");
    auto lamp = h->CreateNamedObject("Lamp", "THierItem", nullptr);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(h->GetRoot()->GetName(), "hall");
    EXPECT_EQ(lamp->GetParent(), h->GetRoot());
    auto root = h->GetRoot();
    EXPECT_EQ(h->CreateNamedObject("Lamp", "THierItem", root)->GetName(), "Lamp_1");
    EXPECT_EQ(h->CreateNamedObject("Lamp", "THierItem", root)->GetName(), "Lamp_2");
    h->CreateNamedObject("My_Door", "THierItem", root);
    EXPECT_EQ(h->CreateNamedObject("My_Door", "THierItem", root)->GetName(), "My_1");
    h->CreateNamedObject("Lamp_7", "THierItem", root);
    EXPECT_EQ(h->CreateNamedObject("Lamp_7", "THierItem", root)->GetName(), "Lamp_8");
    EXPECT_EQ(h->CreateNamedObject("x", "NoSuchClass", root), nullptr);
}

TEST_F(HierarchyTest, DeletingRemovesTheSubtreeFromTheObjectMap) {
    auto h = BuildCellar();
    auto shelf = h->FindObject("Shelf");
    const LORQ_GUID shelfId = shelf->GetId();
    const LORQ_GUID bookId = h->FindObject("Shelf.Book")->GetId();
    std::weak_ptr<IHierarchyObject> book = h->FindObject("Shelf.Book");
    h->DeleteObject(shelf);
    EXPECT_TRUE(book.expired());
    EXPECT_FALSE(IsObjectIdRegistered(shelfId));
    EXPECT_FALSE(IsObjectIdRegistered(bookId));
    EXPECT_EQ(h->FindObject("Shelf"), nullptr);
    EXPECT_EQ(h->GetRoot()->GetChildCount(), 2);

    auto other = Make();
    h->DeleteObject(other->GetRoot()); // another hierarchy's object: nothing
    EXPECT_TRUE(other->HasRoot());

    auto oldRoot = h->GetRoot();
    h->DeleteObject(oldRoot);
    EXPECT_FALSE(h->HasRoot());
    EXPECT_NE(h->GetRoot(), oldRoot);
}

TEST_F(HierarchyTest, ClassChangeKeepsIdentityPlacePropertiesAndConnections) {
    auto h = BuildCellar();
    auto root = h->GetRoot();
    auto lamp = std::dynamic_pointer_cast<THierItem>(h->FindObject("Lamp"));
    auto door = std::dynamic_pointer_cast<THierItem>(h->FindObject("Door"));
    // Lamp (index 1) gets: a plain child, a hidden child named like an event
    // of the new class, a hidden child the new class has no use for, and a
    // child "Knob" whose name the new object already holds.
    auto wick = Create<THierItem>(*h, "Wick", "THierItem", lamp);
    auto onUse = Create<THierItem>(*h, "OnUse", "THierItem", lamp);
    auto secret = Create<THierItem>(*h, "Secret", "THierItem", lamp);
    auto knob = Create<THierItem>(*h, "Knob", "THierItem", lamp);
    onUse->SetMarked(true);
    secret->SetMarked(true);
    lamp->m_count = 9;
    lamp->ConnectTrigger("OnPing", door, "Ping");
    const LORQ_GUID id = lamp->GetId();
    const LORQ_GUID secretId = secret->GetId();
    const LORQ_GUID knobId = knob->GetId();

    EXPECT_EQ(h->ChangeObjectClass(lamp, "THierItem"), lamp);
    auto changed = std::dynamic_pointer_cast<THierOther>(h->ChangeObjectClass(lamp, "THierOther"));
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetId(), id);
    EXPECT_EQ(changed->GetName(), "Lamp");
    EXPECT_EQ(root->GetChildIndex(changed), 1);
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(h->FindObjectById(id), changed);
    EXPECT_EQ(changed->m_count, 9);
    // The connection moved with the class change, and references to the
    // identifier now reach the new object.
    EXPECT_EQ(changed->FireTrigger("OnPing"), 1);
    EXPECT_EQ(door->pings, 1);
    EXPECT_EQ(door->FireTrigger("OnPing"), 1);
    EXPECT_EQ(changed->pings, 1);
    EXPECT_EQ(changed->FindChild("Wick"), wick);
    EXPECT_EQ(changed->FindChild("OnUse"), onUse);
    EXPECT_EQ(changed->GetChildCount(), 3); // Knob (its own), Wick, OnUse
    EXPECT_NE(changed->FindChild("Knob"), knob);
    // Dropped children leave the object map.
    EXPECT_FALSE(IsObjectIdRegistered(secretId));
    EXPECT_FALSE(IsObjectIdRegistered(knobId));
    EXPECT_EQ(h->ChangeObjectClass(changed, "NoSuchClass"), changed);
    EXPECT_EQ(h->FindObjectById(id), changed);
    // The root keeps its place when the new class cannot be a root.
    EXPECT_EQ(h->ChangeObjectClass(root, "THierItem"), root);
    EXPECT_EQ(h->GetRoot(), root);
    EXPECT_EQ(h->FindObjectById(root->GetId()), root);
    EXPECT_EQ(root->GetChildCount(), 3);
}

// A hand-written document: a connection in the signature-text form, an
// editor-only object, an unknown class with a child, custom data, and
// "HIDDEN" values other than "1".
const char* const kAtticDocument =
    "<HIERARCHY><OBJECT CLASSNAME=\"CHierarchyRoot\" GUID=\"7:0:0:0:0:0:0:0:0:0:100\" NAME=\"attic\">"
    "<OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0:0:0:0:0:0:0:0:1\" NAME=\"Bell\"><SCHEMA><TRIGGERS>"
    "<TRIGGER connections=\"4\" name=\"OnPing\">"
    "<FUNCTION FunID=\"void THierBase::Ping()\" GUID=\"7:0:0:0:0:0:0:0:0:0:2\" empty=\"0\"/>"
    "<FUNCTION empty=\"1\"/>"
    "<FUNCTION FunID=\"void THierBase::Ping(int,)\" GUID=\"7:0:0:0:0:0:0:0:0:0:2\" empty=\"0\"/>"
    "</TRIGGER></TRIGGERS></SCHEMA></OBJECT>"
    "<OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0:0:0:0:0:0:0:0:2\" NAME=\"Rope\"><CUSTOMDATA a=\"1\"><X/></CUSTOMDATA></OBJECT>"
    "<OBJECT CLASSNAME=\"THierItem\" EDITORONLY=\"\" GUID=\"7:0:0:0:0:0:0:0:0:0:3\" NAME=\"Ghost\"/>"
    "<OBJECT CLASSNAME=\"NoSuchClass\" GUID=\"7:0:0:0:0:0:0:0:0:0:4\" NAME=\"Old\">"
    "<OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0:0:0:0:0:0:0:0:5\" NAME=\"Inner\"/></OBJECT>"
    "<OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0:0:0:0:0:0:0:0:6\" HIDDEN=\"true\" NAME=\"Last\"/>"
    "</OBJECT></HIERARCHY>";

TEST_F(HierarchyTest, ObjectsADocumentLoadSkipsLeaveNoEntryBehind) {
    // The editor-only object and the object of an unknown class (with its
    // child) are not made in a game hierarchy: their identifiers, reserved
    // with the rest, go again when the load is over, however often the
    // document is loaded.
    const size_t before = GetObjectMap()->GetCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto h = Make(false, 3);
        h->LoadDocumentNode(ParseXML(kAtticDocument, std::strlen(kAtticDocument)), true);
        ASSERT_NE(h->FindObject("Bell"), nullptr);
        EXPECT_EQ(h->FindObject("Ghost"), nullptr);
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        h->CollectAllObjects(all);
        EXPECT_EQ(GetObjectMap()->GetCount(), before + all.size());
        h->Unload();
        EXPECT_EQ(GetObjectMap()->GetCount(), before);
    }
}

TEST_F(HierarchyTest, DocumentsOfEitherElementImplementationLoadAlike) {
    // The reader takes the parser's own elements without virtual calls and
    // any other implementation of the element interface through it: both
    // must build the same hierarchy (classes, names, hidden and editor-only
    // marks, unknown classes, properties, connections).
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        std::shared_ptr<IXMLNode> parsed = ParseXML(kAtticDocument, std::strlen(kAtticDocument));
        ASSERT_NE(CXMLNodeEx::From(*parsed), nullptr);
        // Identifiers the load had to make up differ from load to load.
        auto text = [](CHierarchy& h) {
            return std::regex_replace(DocumentText(h), std::regex(R"(GUID="(?!7:)[^"]*")"), "GUID=\"fresh\"");
        };
        auto direct = Make(editor, 3);
        direct->LoadDocumentNode(parsed, true);
        ASSERT_NE(direct->FindObject("Bell"), nullptr);
        const std::string expected = text(*direct);
        direct->Unload();
        auto mirrored = Make(editor, 3);
        mirrored->LoadDocumentNode(std::make_shared<TXmlMirrorNode>(*parsed), true);
        EXPECT_EQ(text(*mirrored), expected);
        mirrored->Unload();
    }
}

TEST_F(HierarchyTest, DocumentReaderSkipsWhatItMustAndReadsSignatureTexts) {
    WriteDataFile("attic.lorqmap", kAtticDocument);
    for (bool editor : {false, true}) {
        SCOPED_TRACE(editor);
        auto h = Make(editor, 3);
        h->Load("attic.lorqmap", true);
        auto bell = std::dynamic_pointer_cast<THierItem>(h->FindObject("Bell"));
        auto rope = std::dynamic_pointer_cast<THierItem>(h->FindObject("Rope"));
        ASSERT_TRUE(bell && rope);
        EXPECT_EQ(h->FindObject("Ghost") != nullptr, editor);
        EXPECT_EQ(h->FindObject("Old"), nullptr);
        EXPECT_EQ(h->FindObject("Old.Inner"), nullptr);
        EXPECT_EQ(h->CollectObjectsOfType(THierItem::GetStaticTypeInfo()).size(), editor ? 4u : 3u);
        ASSERT_NE(h->FindObject("Last"), nullptr);
        EXPECT_FALSE(h->FindObject("Last")->IsMarked());
        // Three stored connections (the count says four): bound, empty, and
        // one whose signature the method does not have. The bound one
        // carries the hierarchy's tag and reaches Rope.
        std::shared_ptr<CTrigger> trigger = bell->FindTrigger("OnPing");
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->GetHandlerCount(), 3);
        EXPECT_EQ(bell->FireTrigger("OnPing"), 1);
        EXPECT_EQ(rope->pings, 1);
        h->Unload();
    }
}

TEST_F(HierarchyTest, ReadingUnderAParentSkipsTheFileRoot) {
    WriteDataFile("attic.lorqmap", kAtticDocument);
    auto h = BuildCellar();
    auto shelf = h->FindObject("Shelf");
    h->LoadWithOptions("attic.lorqmap", shelf);
    EXPECT_NE(h->FindObject("Shelf.Bell"), nullptr);
    EXPECT_EQ(h->FindObject("Shelf.attic"), nullptr);
    EXPECT_EQ(h->GetRoot()->GetName(), "cellar");
    // The same through the binary twin.
    auto source = Make();
    source->Load("attic.lorqmap", true);
    const std::vector<uint8_t> bin = ArchiveBytes(*source);
    WriteDataFile("attic.lorqbin", std::string(bin.begin(), bin.end()));
    auto lamp = h->FindObject("Lamp");
    h->LoadWithOptions("attic.lorqmap", lamp);
    auto bell = std::dynamic_pointer_cast<THierItem>(h->FindObject("Lamp.Bell"));
    auto rope = std::dynamic_pointer_cast<THierItem>(h->FindObject("Lamp.Rope"));
    ASSERT_TRUE(bell && rope);
    EXPECT_EQ(lamp->GetChildCount(), 3);
    EXPECT_EQ(bell->FireTrigger("OnPing"), 1);
    EXPECT_EQ(rope->pings, 1);
}

TEST_F(HierarchyTest, EnterAndLeaveNotifyEveryObjectOnce) {
    auto h = BuildCellar();
    auto book = std::dynamic_pointer_cast<THierItem>(h->FindObject("Shelf.Book"));
    h->Leave();
    EXPECT_EQ(book->leaves, 0);
    h->Enter();
    h->Enter();
    EXPECT_EQ(book->enters, 1);
    h->Leave();
    EXPECT_EQ(book->leaves, 1);
    h->Update(0.25f);
    h->Update(0.5f);
    EXPECT_EQ(h->GetTotalTime(), 0.75f);
    EXPECT_EQ(h->GetLastStep(), 0.5f);
}

TEST_F(HierarchyTest, MotionsFinishInTheOrderTheyWouldEnd) {
    auto h = BuildCellar();
    std::vector<std::string> log;
    auto door = std::dynamic_pointer_cast<THierItem>(h->FindObject("Door"));
    auto lamp = std::dynamic_pointer_cast<THierItem>(h->FindObject("Lamp"));
    auto shelf = std::dynamic_pointer_cast<THierItem>(h->FindObject("Shelf"));
    for (auto* item : {door.get(), lamp.get(), shelf.get()})
        item->log = &log;
    door->motion = 2.0f;
    lamp->motion = 1.0f;
    shelf->motion = 1.0f;
    lamp->chain = door; // restarts Door's motion with 0.5 s left
    h->FinishAllMotions(7);
    EXPECT_EQ(log, (std::vector<std::string>{"Lamp", "Shelf", "Door"}));
    EXPECT_FALSE(h->IsFinishingMotions());
    EXPECT_EQ(h->GetFinishReason(), 0);
}

TEST_F(HierarchyTest, LoadingIntoAnActiveHierarchyRunsTheActivationHooksTwice) {
    auto built = BuildCellar();
    WriteDataFile("cellar.lorqmap", DocumentText(*built));
    auto h = Make();
    h->Activate();
    h->Load("cellar.lorqmap", true);
    auto door = std::dynamic_pointer_cast<THierItem>(h->FindObject("Door"));
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->activated, 2);
    EXPECT_EQ(door->afterActivated, 2);
    h->Activate(); // already active
    EXPECT_EQ(door->activated, 2);

    // A missing file renames the hierarchy and changes nothing else.
    h->Load("maps/absent.lorqmap", true);
    EXPECT_EQ(h->GetName(), "absent");
    EXPECT_EQ(h->FindObject("Door"), door);
}

// --- larger and hostile documents ----------------------------------------------------------

// A document of nested "OBJECT" elements, depth levels deep, each with a
// distinct identifier.
std::string NestedDocument(int depth) {
    std::string text = "<HIERARCHY>";
    text.reserve(static_cast<size_t>(depth) * 80 + 64);
    for (int i = 0; i < depth; ++i)
        text += "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:" + std::to_string(i >> 16) + ":" +
                std::to_string((i >> 8) & 255) + ":" + std::to_string(i & 255) + "\" NAME=\"L\">";
    for (int i = 0; i < depth; ++i)
        text += "</OBJECT>";
    return text + "</HIERARCHY>";
}

TEST_F(HierarchyTest, SavedFormsAreByteIdenticalAfterReloadingAManyObjectHierarchy) {
    // Many siblings per parent, numbers with fractions, references and
    // connections to neighbours, hidden objects.
    auto h = Make(false, 4);
    h->SetName("yard");
    auto root = h->GetRoot();
    for (int g = 0; g < 4; ++g) {
        auto group = Create<THierItem>(*h, "Group", "THierItem", root); // renamed Group_1...
        std::shared_ptr<THierItem> previous;
        for (int i = 0; i < 60; ++i) {
            auto item = Create<THierItem>(*h, "Item_" + std::to_string(i), "THierItem", group);
            item->m_count = i * 37 - 500;
            item->m_speed = static_cast<float>(i) / 7.0f - 3.0f;
            item->m_title = "T<" + std::to_string(i) + ">&\"";
            item->SetMarked(i % 9 == 0);
            if (previous) {
                item->m_target = reference_ptr<CHierarchyObject>(previous);
                if (i % 5 == 0) {
                    EXPECT_TRUE(item->ConnectTrigger("OnPing", previous, "Ping"));
                }
            }
            previous = item;
        }
    }
    EXPECT_NE(h->FindObject("Group_3"), nullptr);
    const std::string text = DocumentText(*h);
    const std::vector<uint8_t> archive = ArchiveBytes(*h);
    h->Unload();

    auto fromText = Make(false, 4);
    fromText->SetName("yard");
    fromText->LoadDocumentNode(ParseXML(std::string(text)), true);
    EXPECT_EQ(DocumentText(*fromText), text);
    // (Its archive differs from the first: the text form keeps six digits.)
    fromText->Unload();

    auto fromArchive = Make(false, 4);
    fromArchive->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(archive), true);
    EXPECT_EQ(ArchiveBytes(*fromArchive), archive);
    EXPECT_EQ(DocumentText(*fromArchive), text);
}

TEST_F(HierarchyTest, DocumentsTakingTurnsAmongManyClassesReadEveryObjectAsItsOwnClass) {
    // Objects alternate among twenty classes, each with a field of its own,
    // and one class is unknown to the reader: every object must get its own
    // class and fields, references the hierarchy's tag, and the document must
    // save back unchanged, load after load on one thread.
    auto h = Make(false, 5);
    h->SetName("hall");
    std::shared_ptr<THierItem> previous;
    for (int i = 0; i < 70; ++i) {
        const std::string cls = "THierKind" + std::to_string(i * 7 % 20);
        auto item = Create<THierItem>(*h, "Item_" + std::to_string(i), cls, h->GetRoot());
        ASSERT_NE(item, nullptr);
        item->FindProperty("Own" + std::to_string(i * 7 % 20), "")->SetString(std::to_string(i + 1));
        item->m_count = i;
        item->m_title = "title " + std::to_string(i);
        if (previous)
            item->m_target = reference_ptr<CHierarchyObject>(previous);
        previous = item;
    }
    const std::string text = DocumentText(*h);
    h->Unload();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto loaded = Make(false, 5);
        loaded->SetName("hall");
        loaded->LoadDocumentNode(ParseXML(std::string(text)), true);
        EXPECT_EQ(DocumentText(*loaded), text);
        for (int i = 1; i < 70; ++i) {
            auto item = std::dynamic_pointer_cast<THierItem>(loaded->FindObject("Item_" + std::to_string(i)));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetClassName(), "THierKind" + std::to_string(i * 7 % 20));
            EXPECT_EQ(item->m_count, i);
            EXPECT_EQ(item->m_target.GetGuid().tag, 5u);
            EXPECT_EQ(item->m_target.GetGuid(), loaded->FindObject("Item_" + std::to_string(i - 1))->GetId());
        }
        loaded->Unload();
    }
    // Objects of one class renamed to an unknown one are passed over; the
    // classes around them are still told apart.
    const std::string gone = std::regex_replace(text, std::regex("\"THierKind3\""), "\"THierGone\"");
    auto partial = Make(false, 5);
    partial->LoadDocumentNode(ParseXML(std::string(gone)), true);
    for (int i = 0; i < 70; ++i) {
        const int kind = i * 7 % 20;
        std::shared_ptr<IHierarchyObject> item = partial->FindObject("Item_" + std::to_string(i));
        if (kind == 3) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetClassName(), "THierKind" + std::to_string(kind));
        std::shared_ptr<IProperty> own = item->FindProperty("Own" + std::to_string(kind), "");
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->GetStringValue(), std::to_string(i + 1));
    }
    partial->Unload();
}

TEST_F(HierarchyTest, SiblingNamesStayUniqueWhenADocumentRepeatsThem) {
    const char* document =
        "<HIERARCHY><OBJECT CLASSNAME=\"CHierarchyRoot\" GUID=\"8:0:0:0:0:0:0:0:0:0:100\" NAME=\"dup\">"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"8:0:0:0:0:0:0:0:0:0:1\" NAME=\"A\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"8:0:0:0:0:0:0:0:0:0:2\" NAME=\"A\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"8:0:0:0:0:0:0:0:0:0:3\" NAME=\"A_1\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"8:0:0:0:0:0:0:0:0:0:4\" NAME=\"B\"/>"
        "</OBJECT></HIERARCHY>";
    auto h = Make();
    h->LoadDocumentNode(ParseXML(std::string(document)), true);
    auto root = h->GetRoot();
    ASSERT_EQ(root->GetChildCount(), 4);
    std::vector<std::string> names;
    for (int i = 0; i < root->GetChildCount(); ++i)
        names.push_back(root->GetChild(i)->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "A_1", "A_2", "B"}));

    // Loading the same children again under a parent that already has them.
    auto parent = h->FindObject("B");
    h->ReadObjectDocument(ParseXML(std::string(document)), root);
    EXPECT_EQ(root->GetChildCount(), 8);
    EXPECT_NE(h->FindObject("A_3"), nullptr);
    EXPECT_NE(h->FindObject("B_1"), nullptr);
    EXPECT_EQ(h->FindObject("B"), parent);
}

TEST_F(HierarchyTest, LoadsNameRepeatedSiblingsAsCreatingThemOneByOneDoes) {
    // Repeats, numbered names that later repeats run into, empty and long
    // names, and enough children for the loaders' name sets to grow.
    std::vector<std::string> asked;
    // clang-format off
    const char* pattern[] = {"A", "A_1", "A", "B_7", "B_7", "", "", "A_3", "A_2", "My_Door", "My_Door",
                             "A name longer than a short string", "A name longer than a short string", "B_8"};
    // clang-format on
    for (int round = 0; round < 12; ++round) {
        for (const char* name : pattern)
            asked.push_back(name);
        asked.push_back("Item" + std::to_string(round));
    }
    asked.push_back("A_40");
    // One by one under a parent that may already have children.
    const auto createAll = [this](const std::vector<std::string>& names, const std::vector<std::string>& before) {
        auto h = Make(false, 5);
        auto parent = h->CreateNamedObject("P", "THierItem", h->GetRoot());
        for (const std::string& name : before)
            h->CreateNamedObject(name, "THierItem", parent);
        std::vector<std::string> result;
        for (const std::string& name : names)
            result.push_back(h->CreateNamedObject(name, "THierItem", parent)->GetName());
        return result;
    };
    const auto childNames = [](const std::shared_ptr<IHierarchyObject>& parent, int from) {
        std::vector<std::string> result;
        for (int i = from; i < parent->GetChildCount(); ++i)
            result.push_back(parent->GetChild(i)->GetName());
        return result;
    };

    // The document form, read under the root.
    std::string document =
        "<HIERARCHY><OBJECT CLASSNAME=\"CHierarchyRoot\" GUID=\"9:0:0:0:0:0:0:0:0:0:1\" NAME=\"file\">";
    for (size_t i = 0; i < asked.size(); ++i) {
        document += "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:1:" + std::to_string(i) + "\" NAME=\"" +
                    asked[i] + "\"/>";
    }
    document += "</OBJECT></HIERARCHY>";
    auto byLoad = Make(false, 5);
    auto root = byLoad->GetRoot();
    byLoad->ReadObjectDocument(ParseXML(std::string(document)), root);
    const std::vector<std::string> loaded = childNames(root, 0);
    EXPECT_EQ(loaded, createAll(asked, {}));

    // The binary form of that result, read under a parent that already has
    // some of those names.
    const std::vector<uint8_t> archive = ArchiveBytes(*byLoad);
    WriteDataFile("siblings.lorqbin", std::string(archive.begin(), archive.end()));
    auto again = Make(false, 6);
    auto holder = again->CreateNamedObject("P", "THierItem", again->GetRoot());
    again->CreateNamedObject("A", "THierItem", holder);
    again->CreateNamedObject("Item3", "THierItem", holder);
    again->LoadWithOptions("siblings.lorqmap", holder);
    EXPECT_EQ(childNames(holder, 2), createAll(loaded, {"A", "Item3"}));
}

// The names run-time creation gives, checked against the rule itself applied
// to the parent's children as they are at each creation (a plain walk over
// the children): many same-named children, names an authored document already
// took, and the changes a game makes between creations (deletions, removals,
// renames, reordering, creations under another parent).
TEST_F(HierarchyTest, RunTimeCreationNamesFollowTheChildrenAsTheyAreAtEachCreation) {
    const auto byRule = [](const IHierarchyObject& parent, const std::string& name) {
        std::set<std::string> names;
        for (int i = 0; i < parent.GetChildCount(); ++i)
            names.insert(parent.GetChild(i)->GetName());
        const auto taken = [&names](const std::string& candidate) { return names.count(candidate) != 0; };
        if (!taken(name))
            return name;
        const size_t last = name.rfind('_');
        const std::string base = last == std::string::npos ? name : name.substr(0, last);
        long n = last == std::string::npos ? std::atol(name.c_str()) : std::atol(name.c_str() + last + 1);
        std::string candidate;
        do
            candidate = base + "_" + std::to_string(++n);
        while (taken(candidate));
        return candidate;
    };
    auto h = Make(false, 7);
    const std::string document =
        "<HIERARCHY><OBJECT CLASSNAME=\"CHierarchyRoot\" GUID=\"9:0:0:0:0:0:0:0:0:0:1\" NAME=\"file\">"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:1:1\" NAME=\"Cells\">"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:1\" NAME=\"Cell\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:2\" NAME=\"Cell_2\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:3\" NAME=\"Cell_5\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:4\" NAME=\"Cell_x\"/>"
        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:5\" NAME=\"Cell_40_1\"/>"
        "</OBJECT></OBJECT></HIERARCHY>";
    h->ReadObjectDocument(ParseXML(std::string(document)), h->GetRoot());
    auto parent = h->FindObject("Cells");
    ASSERT_TRUE(parent);
    ASSERT_EQ(parent->GetChildCount(), 5);
    auto other = Create<THierItem>(*h, "Other", "THierItem", h->GetRoot());
    std::vector<std::string> made;
    const auto create = [&](const std::string& name, const std::shared_ptr<IHierarchyObject>& under) {
        const std::string expected = byRule(*under, name);
        auto object = h->CreateNamedObject(name, "THierItem", under);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->GetName(), expected) << "asked " << name << " after " << made.size();
        made.push_back(object->GetName());
    };
    for (int i = 0; i < 400; ++i)
        create("Cell", parent);
    // The numbers run on past the authored ones, and the 400th is Cell_402.
    EXPECT_EQ(made[0], "Cell_1");
    EXPECT_EQ(made[1], "Cell_3");
    EXPECT_EQ(made[2], "Cell_4");
    EXPECT_EQ(made[3], "Cell_6");
    EXPECT_EQ(made[399], "Cell_402");
    for (int i = 0; i < 50; ++i) {
        create("Cell_5", parent);
        create("Cell_40", parent);
        create("Cell", other);
        create("Lamp", parent);
    }
    // Freed names are taken again, lowest first from where the asked name
    // counts.
    h->DeleteObject(parent->FindChild("Cell_1"));
    h->DeleteObject(parent->FindChild("Cell_300"));
    h->DeleteObject(parent->FindChild("Cell_60"));
    create("Cell", parent);
    EXPECT_EQ(made.back(), "Cell_1");
    create("Cell", parent);
    EXPECT_EQ(made.back(), "Cell_60");
    create("Cell_200", parent);
    EXPECT_EQ(made.back(), "Cell_300");
    create("Cell", parent);
    // Removed without a deletion, renamed away, renamed onto the next free
    // number (silently too), and reordered.
    parent->RemoveChildAt(parent->GetChildIndex(parent->FindChild("Cell_10")));
    ASSERT_TRUE(parent->FindChild("Cell_11")->SetName("Renamed"));
    parent->FindChild("Cell_12")->SetNameSilently("Quiet");
    for (int i = 0; i < 3; ++i)
        create("Cell", parent);
    EXPECT_EQ(made[made.size() - 3], "Cell_10");
    ASSERT_TRUE(parent->FindChild("Renamed")->SetName(byRule(*parent, "Cell")));
    parent->FindChild("Quiet")->SetNameSilently(byRule(*parent, "Cell"));
    create("Cell", parent);
    ASSERT_TRUE(parent->GetChild(parent->GetChildCount() - 1)->MoveUp());
    ASSERT_TRUE(parent->GetChild(3)->MoveDown());
    for (int i = 0; i < 20; ++i) {
        create("Cell", parent);
        create("Cell", other);
    }
    // Every name is still one child's only.
    std::set<std::string> names;
    for (int i = 0; i < parent->GetChildCount(); ++i)
        EXPECT_TRUE(names.insert(parent->GetChild(i)->GetName()).second) << parent->GetChild(i)->GetName();
}

TEST_F(HierarchyTest, EachParentOfALoadHasItsOwnSiblingNames) {
    // Parents one after another and nested, whose children share names: a
    // name taken under one parent is free under the next.
    const auto item = [](int serial, const std::string& name, const std::string& inner = std::string()) {
        const std::string open =
            "<OBJECT CLASSNAME=\"THierItem\" GUID=\"10:0:0:0:0:0:0:0:0:2:" + std::to_string(serial) + "\" NAME=\"" +
            name + "\"";
        return inner.empty() ? open + "/>" : open + ">" + inner + "</OBJECT>";
    };
    std::string many;
    for (int i = 0; i < 40; ++i)
        many += item(100 + i, i % 2 ? "A" : "Item" + std::to_string(i / 2));
    const std::string document =
        "<HIERARCHY><OBJECT CLASSNAME=\"CHierarchyRoot\" GUID=\"10:0:0:0:0:0:0:0:0:0:1\" NAME=\"file\">" +
        item(1, "X", item(2, "A") + item(3, "A") + item(4, "B")) +
        item(5, "Y", item(6, "A", item(7, "A") + item(8, "A")) + item(9, "B") + item(10, "A_1")) + item(11, "Z", many) +
        item(12, "W", item(13, "B") + item(14, "A_1") + item(15, "A")) + "</OBJECT></HIERARCHY>";
    const auto namesUnder = [](CHierarchy& h, const std::string& path) {
        std::vector<std::string> names;
        auto parent = h.FindObject(path);
        for (int i = 0; parent && i < parent->GetChildCount(); ++i)
            names.push_back(parent->GetChild(i)->GetName());
        return names;
    };
    std::vector<std::string> manyNames;
    for (int i = 0; i < 40; ++i)
        manyNames.push_back(i % 2 ? (i == 1 ? "A" : "A_" + std::to_string(i / 2)) : "Item" + std::to_string(i / 2));
    const auto check = [&](CHierarchy& h) {
        EXPECT_EQ(namesUnder(h, "X"), (std::vector<std::string>{"A", "A_1", "B"}));
        EXPECT_EQ(namesUnder(h, "Y"), (std::vector<std::string>{"A", "B", "A_1"}));
        EXPECT_EQ(namesUnder(h, "Y.A"), (std::vector<std::string>{"A", "A_1"}));
        EXPECT_EQ(namesUnder(h, "Z"), manyNames);
        EXPECT_EQ(namesUnder(h, "W"), (std::vector<std::string>{"B", "A_1", "A"}));
    };
    auto fromDocument = Make();
    fromDocument->LoadDocumentNode(ParseXML(std::string(document)), true);
    {
        SCOPED_TRACE("document");
        check(*fromDocument);
    }
    auto fromArchive = Make();
    fromArchive->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(ArchiveBytes(*fromDocument)), true);
    {
        SCOPED_TRACE("binary");
        check(*fromArchive);
    }
}

TEST_F(HierarchyTest, EveryCreationPathLinksObjectsToParentHierarchyAndMap) {
    // Made one by one, and read by both loaders at the top and under a
    // parent that already has children: every object is its parent's child
    // and knows that parent, belongs to the hierarchy, and the object map
    // finds it; the loaders give the shape and names creation gave.
    auto source = BuildCellar(3);
    source->CreateNamedObject("Book", "THierOther", source->FindObject("Shelf")); // Book_1, with its Knob
    const std::string text = DocumentText(*source);
    const std::vector<uint8_t> archive = ArchiveBytes(*source);
    WriteDataFile("links.lorqbin", std::string(archive.begin(), archive.end()));
    const auto pathsUnder = [](const std::shared_ptr<IHierarchyObject>& top) {
        std::vector<std::string> paths;
        for (CHierarchyObjectIterator it(top); auto object = it.Current(); it.Advance())
            paths.push_back(object == top ? std::string("*") : object->GetFullName());
        return paths;
    };
    const auto checkLinks = [](CHierarchy& h) {
        for (CHierarchyObjectIterator it(h.GetRoot()); auto object = it.Current(); it.Advance()) {
            SCOPED_TRACE(object->GetFullName());
            EXPECT_EQ(FindObjectById(object->GetId()), object);
            EXPECT_EQ(object->GetHierarchy().get(), &h);
            for (int i = 0; i < object->GetChildCount(); ++i)
                EXPECT_EQ(object->GetChild(i)->GetParent(), object);
        }
    };
    {
        SCOPED_TRACE("one by one");
        checkLinks(*source);
    }
    const std::vector<std::string> expected = pathsUnder(source->GetRoot());
    EXPECT_EQ(expected.size(), 7u);
    struct Case {
        const char* what;
        bool binary;
        bool underParent;
    };
    const Case cases[] = {{"document", false, false},
                          {"binary", true, false},
                          {"document under a parent", false, true},
                          {"binary under a parent", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto h = Make(false, 4);
        if (!c.underParent) {
            if (c.binary)
                h->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(archive), true);
            else
                h->LoadDocumentNode(ParseXML(std::string(text)), true);
            EXPECT_EQ(pathsUnder(h->GetRoot()), expected);
        } else {
            auto holder = h->CreateNamedObject("Holder", "THierItem", h->GetRoot());
            h->CreateNamedObject("Door", "THierItem", holder);
            if (c.binary)
                h->LoadWithOptions("links.lorqmap", holder);
            else
                h->ReadObjectDocument(ParseXML(std::string(text)), holder);
            // The file's top children join the holder; its Door meets the
            // holder's own and is renamed.
            std::vector<std::string> under;
            for (const std::string& path : expected) {
                if (path != "*")
                    under.push_back(path.substr(path.find('.') + 1));
            }
            std::vector<std::string> got;
            for (const std::string& path : pathsUnder(holder)) {
                if (path != "*")
                    got.push_back(path.substr(path.find('.') + 1));
            }
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front(), "Holder.Door");
            got.erase(got.begin());
            for (std::string& path : under)
                path = "Holder." + (path == "Door" ? std::string("Door_1") : path);
            EXPECT_EQ(got, under);
        }
        checkLinks(*h);
    }
}

TEST_F(HierarchyTest, UnloadDetachesEveryObjectAndRemovesOnlyItsOwnEntries) {
    const size_t entries = GetObjectMap()->GetCount();
    auto kept = BuildCellar();
    const size_t withKept = GetObjectMap()->GetCount();
    auto h = BuildCellar(); // a second copy: fresh identifiers
    EXPECT_GT(GetObjectMap()->GetCount(), withKept);
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    h->CollectAllObjects(objects);
    ASSERT_EQ(objects.size(), 5u);
    h->Unload();
    EXPECT_EQ(GetObjectMap()->GetCount(), withKept);
    EXPECT_FALSE(h->HasRoot());
    for (const auto& object : objects) {
        EXPECT_FALSE(object->IsAttached()) << object->GetName();
        EXPECT_EQ(object->GetHierarchy(), nullptr);
        EXPECT_EQ(object->GetParent(), nullptr);
        EXPECT_EQ(object->GetChildCount(), 0);
        EXPECT_EQ(FindObjectById(object->GetId()), nullptr);
    }
    auto door = kept->FindObject("Door");
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(FindObjectById(door->GetId()), door);

    // Two elements with one identifier: the later object holds the entry,
    // the earlier lives only in its parent's list and goes with it.
    const char* twins = "<HIERARCHY><OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:1\" NAME=\"T\">"
                        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:2\" NAME=\"U\"><OBJECT "
                        "CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:3\" NAME=\"V\"/></OBJECT>"
                        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:2:2\" NAME=\"U\"/>"
                        "</OBJECT></HIERARCHY>";
    auto withTwins = Make();
    withTwins->ReadObjectDocument(ParseXML(std::string(twins)), withTwins->GetRoot());
    std::weak_ptr<IHierarchyObject> firstTwin = withTwins->FindObject("T.U");
    std::weak_ptr<IHierarchyObject> secondTwin = withTwins->FindObject("T.U_1");
    ASSERT_FALSE(firstTwin.expired());
    ASSERT_FALSE(secondTwin.expired());
    const LORQ_GUID twinId = secondTwin.lock()->GetId();
    withTwins->Unload();
    EXPECT_TRUE(firstTwin.expired());
    EXPECT_TRUE(secondTwin.expired());
    EXPECT_EQ(FindObjectById(twinId), nullptr);
    EXPECT_EQ(FindObjectById(door->GetId()), door);

    kept->Unload();
    EXPECT_EQ(FindObjectById(door->GetId()), nullptr);
    EXPECT_GE(GetObjectMap()->GetCount(), entries);
}

TEST_F(HierarchyTest, DeepAndWideHostileDocumentsLoadOrAreRefusedWhole) {
    const size_t entries = GetObjectMap()->GetCount();
    {
        // 100,000 levels: refused before anything is reserved or made.
        ScopedLogCapture log;
        auto h = Make();
        h->LoadDocumentNode(ParseXML(NestedDocument(100000)), true);
        EXPECT_EQ(h->GetRoot()->GetChildCount(), 0);
        EXPECT_NE(log.Text().find("nested deeper"), std::string::npos);
        h->Unload();
        EXPECT_EQ(GetObjectMap()->GetCount(), entries);
    }
    {
        // Exactly at the bound: every level loads.
        auto h = Make();
        h->LoadDocumentNode(ParseXML(NestedDocument(CHierarchy::GetMaxDocumentDepth())), true);
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        h->CollectAllObjects(all);
        EXPECT_EQ(all.size(), static_cast<size_t>(CHierarchy::GetMaxDocumentDepth()) + 1);
        h->Unload();
        EXPECT_EQ(GetObjectMap()->GetCount(), entries);
    }
    {
        // Deep elements of other names are passed over; wide documents load.
        std::string text = "<HIERARCHY><OBJECT CLASSNAME=\"THierItem\" GUID=\"6:0:0:0:0:0:0:0:0:0:1\" NAME=\"Top\">";
        for (int i = 0; i < 100000; ++i)
            text += "<CUSTOMDATA>";
        for (int i = 0; i < 100000; ++i)
            text += "</CUSTOMDATA>";
        for (int i = 0; i < 20000; ++i)
            text += "<OBJECT CLASSNAME=\"THierItem\" GUID=\"6:0:0:0:0:0:0:0:" + std::to_string(i >> 8) + ":" +
                    std::to_string(i & 255) + ":2\" NAME=\"W\"/>";
        text += "</OBJECT></HIERARCHY>";
        auto h = Make();
        h->LoadDocumentNode(ParseXML(std::move(text)), true);
        auto top = h->FindObject("Top");
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetChildCount(), 20000);
        EXPECT_NE(h->FindObject("Top.W_19999"), nullptr);
    }
    {
        // Objects inside elements of other names are never read: they are
        // neither made nor reserved, and no depth of theirs refuses the
        // document.
        std::string text = "<HIERARCHY><OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0:0:0:0:0:0:0:0:1\" NAME=\"Top\">"
                           "<CUSTOMDATA>";
        text += NestedDocument(CHierarchy::GetMaxDocumentDepth() + 10);
        text += "</CUSTOMDATA></OBJECT></HIERARCHY>";
        const size_t before = GetObjectMap()->GetCount();
        auto h = Make();
        h->LoadDocumentNode(ParseXML(std::move(text)), true);
        auto top = h->FindObject("Top");
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->GetChildCount(), 0);
        EXPECT_EQ(GetObjectMap()->GetCount(), before + 2); // the root and "Top"
        h->Unload();
        EXPECT_EQ(GetObjectMap()->GetCount(), before);
    }
}

TEST_F(HierarchyTest, FileLoadsGatherTheObjectsWhileParsingAsTheWalkOverTheTreeDoes) {
    // A file load gathers the objects (identifiers, property elements,
    // children) while the parser builds the tree; a document handed in
    // already parsed is walked afterwards. Both must read the same objects,
    // keep or refuse the same documents with the same log lines and leave
    // the same object map entries, whatever the shape of the document.
    const std::string o = "<OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0:0:0:0:0:0:0:0:";
    const std::string attic = kAtticDocument;
    const std::vector<std::string> documents = {
        attic,
        // Truncated inside a tag, and inside a value.
        attic.substr(0, attic.size() / 2),
        attic.substr(0, attic.find("GUID=\"7:0:0:0:0:0:0:0:0:0:2\"") + 10),
        // The document element is an object itself; top-level elements after
        // its end become its children.
        o + "1\" NAME=\"Solo\">" + o + "2\" NAME=\"In\"/></OBJECT>" + o + "3\" NAME=\"After\"/>",
        // Stray end tags close everything; later elements still join the root.
        "<HIERARCHY>" + o + "1\" NAME=\"A\"/></HIERARCHY></HIERARCHY></X>" + o + "2\" NAME=\"B\">" + o +
            "3\" NAME=\"C\"/></OBJECT>",
        // A text closes its object: what follows belongs to the parent.
        "<HIERARCHY>" + o + "1\" NAME=\"T\">words &amp; more" + o + "2\" NAME=\"U\"/></OBJECT></HIERARCHY>",
        // Objects under elements of other names are not read; the last
        // property element counts; entities in identifiers and names.
        "<HIERARCHY><WRAP>" + o + "1\" NAME=\"Hidden\"/></WRAP>" + o +
            "2\" NAME=\"K\"><SCHEMA><PROPERTY "
            "NAME=\"Count\">5</PROPERTY></SCHEMA><CUSTOMDATA>" +
            o + "3\" NAME=\"Deep\"/></CUSTOMDATA><SCHEMA/>" + o +
            "4\" NAME=\"x&lt;y\"/></OBJECT><OBJECT CLASSNAME=\"THierItem\" GUID=\"7:0:0&#58;0\" "
            "NAME=\"Odd\"/></HIERARCHY>",
        // At the nesting bound, one past it, and objects nested too deep
        // under an element of another name.
        NestedDocument(CHierarchy::GetMaxDocumentDepth()),
        NestedDocument(CHierarchy::GetMaxDocumentDepth() + 1),
        "<HIERARCHY>" + o + "1\" NAME=\"Top\"><CUSTOMDATA>" + NestedDocument(CHierarchy::GetMaxDocumentDepth() + 5) +
            "</CUSTOMDATA></OBJECT></HIERARCHY>",
        "",
        "  \n ",
        "<HIERARCHY/>",
    };
    auto text = [](CHierarchy& h) {
        return std::regex_replace(DocumentText(h), std::regex(R"(GUID="(?!7:)[^"]*")"), "GUID=\"fresh\"");
    };
    struct Outcome {
        std::string document;
        std::string log;
        size_t entries = 0;
    };
    const size_t before = GetObjectMap()->GetCount();
    // Reads the document whole (parent false) or under a parent object,
    // from the file or handed in parsed.
    auto load = [&](const std::string& bytes, bool fromFile, bool underParent, bool editor) {
        Outcome outcome;
        auto h = Make(editor, 3);
        // A file load names the hierarchy after the file.
        h->SetName("shape");
        std::shared_ptr<IHierarchyObject> parent;
        if (underParent)
            parent = h->CreateNamedObject("Shelf", "THierItem", h->GetRoot());
        {
            ScopedLogCapture log;
            if (fromFile && underParent)
                h->LoadWithOptions("shape.lorqmap", parent);
            else if (fromFile)
                h->Load("shape.lorqmap", true);
            else if (underParent)
                h->ReadObjectDocument(ParseXML(std::string(bytes)), parent);
            else
                h->LoadDocumentNode(ParseXML(std::string(bytes)), true);
            outcome.log = log.Text();
        }
        outcome.entries = GetObjectMap()->GetCount();
        outcome.document = h->HasRoot() ? text(*h) : std::string();
        h->Unload();
        EXPECT_EQ(GetObjectMap()->GetCount(), before);
        return outcome;
    };
    for (size_t d = 0; d < documents.size(); ++d) {
        SCOPED_TRACE(d);
        WriteDataFile("shape.lorqmap", documents[d]);
        for (bool underParent : {false, true}) {
            for (bool editor : {false, true}) {
                SCOPED_TRACE(underParent ? "under a parent" : "whole");
                SCOPED_TRACE(editor);
                const Outcome walked = load(documents[d], false, underParent, editor);
                const Outcome gathered = load(documents[d], true, underParent, editor);
                EXPECT_EQ(gathered.document, walked.document);
                EXPECT_EQ(gathered.log, walked.log);
                EXPECT_EQ(gathered.entries, walked.entries);
            }
        }
    }
    // The shapes above are read at all (not refused or empty alike).
    WriteDataFile("shape.lorqmap", documents[3]);
    const Outcome solo = load(documents[3], true, false, false);
    EXPECT_NE(solo.document.find("NAME=\"After\""), std::string::npos);
    WriteDataFile("shape.lorqmap", documents[8]);
    const Outcome refused = load(documents[8], true, false, false);
    EXPECT_NE(refused.log.find("nested deeper"), std::string::npos);
}

// --- dialog stack ------------------------------------------------------------------------

std::vector<std::string>& DialogLog() {
    static std::vector<std::string> log;
    return log;
}

class TDialog : public CDialog {
public:
    void FadeOut(float seconds) override {
        DialogLog().push_back(GetName() + " fade " + std::to_string(seconds).substr(0, 3));
        fading = true;
    }
    bool IsFading() const override { return fading; }
    void OnCancelled() override { DialogLog().push_back(GetName() + " cancel"); }
    void OnAccepted() override { DialogLog().push_back(GetName() + " accept"); }
    bool fading = false;
};

struct DialogStackTest : public Fixture {
    void SetUp() override {
        Fixture::SetUp();
        DialogLog().clear();
        h = Make();
        for (const char* name : {"A", "B", "C"}) {
            auto dialog = std::make_shared<TDialog>();
            dialog->SetId(CreateObjectId());
            dialog->OnCreated(name);
            dialogs.push_back(dialog);
            h->OpenDialog(dialog, 0.0f);
        }
    }
    std::shared_ptr<CHierarchy> h;
    std::vector<std::shared_ptr<TDialog>> dialogs;
};

TEST_F(DialogStackTest, ClosingDownToTheMiddleFadesEverythingAtOnce) {
    h->OpenDialog(dialogs[1], 0.0f); // already open: nothing
    EXPECT_EQ(h->GetDialogStackSize(), 3u);
    h->CloseDialogsDownTo(dialogs[1], true, 0.5f);
    EXPECT_EQ(DialogLog(), (std::vector<std::string>{"C fade 0.0", "C cancel", "B fade 0.0", "B cancel"}));
}

TEST_F(DialogStackTest, ClosingTheTopFadesItOverTheTimeAndLeavesTheOthers) {
    h->CloseDialogsDownTo(dialogs[2], false, 0.5f);
    EXPECT_EQ(DialogLog(), (std::vector<std::string>{"C fade 0.5", "C accept"}));
}

TEST_F(DialogStackTest, AFadingDialogIsPassedOverAndAnEmptyTargetClosesAll) {
    dialogs[2]->fading = true;
    h->CloseDialogsDownTo(nullptr, false, 0.5f);
    EXPECT_EQ(DialogLog(), (std::vector<std::string>{"B fade 0.0", "B accept", "A fade 0.0", "A accept"}));

    std::vector<std::shared_ptr<CWidget>> found;
    h->FindInDialogStack("NoSuchClass", found);
    EXPECT_TRUE(found.empty());
    h->RemoveDialog(dialogs[1]);
    EXPECT_EQ(h->GetDialogStackSize(), 2u);
    EXPECT_EQ(h->GetTopDialog(), dialogs[2]);
    // A gone top dialog blocks picking.
    h->RemoveDialog(dialogs[2]);
    EXPECT_EQ(h->GetTopDialog(), dialogs[0]);
    EXPECT_EQ(h->Pick(vec2{0.0f, 5.0f}, false), nullptr);
}

class TKeyWidget : public CWidget {
public:
    void OnKeyDown(const SKeyEventRecord& event) override { log.push_back("down " + std::to_string(event.key)); }
    void OnKeyUp(const SKeyEventRecord& event) override { log.push_back("up " + std::to_string(event.key)); }
    void OnCharacter(const SCharEventRecord& event) override {
        log.push_back("char " + std::to_string(event.character));
    }
    bool IsNoInput() const override { return true; } // not consulted by the broadcast
    std::vector<std::string> log;
};

TEST_F(DialogStackTest, KeysAndCharactersReachEveryWidget) {
    auto root = std::dynamic_pointer_cast<CHierarchyObject>(h->GetRoot());
    auto item = Create<THierItem>(*h, "Item", "THierItem", root);
    std::vector<std::shared_ptr<TKeyWidget>> widgets;
    for (const std::shared_ptr<CHierarchyObject>& parent : {root, std::static_pointer_cast<CHierarchyObject>(item)}) {
        auto widget = std::make_shared<TKeyWidget>();
        widget->SetId(CreateObjectId());
        widget->OnCreated("W");
        widget->Hide();
        parent->AddChild(widget);
        widget->SetParent(parent);
        widgets.push_back(widget);
    }
    SKeyEventRecord key;
    key.key = 13;
    h->ForEachWidgetToggle(key, true);
    h->ForEachWidgetToggle(key, false);
    SCharEventRecord character;
    character.character = 65;
    h->ForEachWidgetNotify(character);
    for (const auto& widget : widgets)
        EXPECT_EQ(widget->log, (std::vector<std::string>{"down 13", "up 13", "char 65"}));
}


// A saved game: two hierarchies written in the background by the IO manager,
// packed by a background job, mounted as a verified package and loaded back.
TEST_F(HierarchyTest, BackgroundSaveOfTwoHierarchiesIntoAPackageMountsAndReloads) {
    auto cellar = BuildCellar();
    auto vault = BuildCellar(3);
    vault->SetName("vault");
    std::dynamic_pointer_cast<THierItem>(vault->FindObject("Door"))->m_count = 7;

    std::shared_ptr<CIOManager> manager = CreateIOManager();
    std::vector<uint8_t> cellarBytes, vaultBytes;
    ASSERT_TRUE(manager->SaveHierarchy(cellar, std::make_shared<CMemoryStreamWriter>(cellarBytes)));
    ASSERT_TRUE(manager->SaveHierarchy(vault, std::make_shared<CMemoryStreamWriter>(vaultBytes)));
    manager->WaitIdle();
    ASSERT_FALSE(cellarBytes.empty());
    ASSERT_FALSE(vaultBytes.empty());

    const std::string folder = std::string(m_folder / "Data") + "/";
    std::atomic<bool> packed{false};
    EventHandle completed;
    ASSERT_TRUE(completed.Create(true, false));
    CAsyncJob job;
    std::shared_ptr<IFileSystem> files = m_root.GetFileSystem();
    ASSERT_TRUE(job.Begin(
        manager,
        [&](const std::shared_ptr<IAsyncTask>&) {
            std::shared_ptr<IPackageFactory> package = files->CreatePackage("Save_01", folder);
            bool ok = package != nullptr;
            ok = ok && package->AddFile(std::make_shared<CMemoryStreamReader>(
                           cellarBytes.data(), static_cast<uint32_t>(cellarBytes.size()), "cellar.lorqbin"));
            ok = ok && package->AddFile(std::make_shared<CMemoryStreamReader>(
                           vaultBytes.data(), static_cast<uint32_t>(vaultBytes.size()), "vault.lorqbin"));
            packed = ok && package->Finish();
        },
        [&](const std::shared_ptr<IAsyncTask>&) { completed.Set(); }));
    ASSERT_EQ(completed.WaitFor(10000), WAIT_RESULT_SIGNALLED);
    ASSERT_EQ(job.GetTask()->Wait(), WAIT_RESULT_SIGNALLED);
    ASSERT_TRUE(packed.load());

    const LORQ_GUID doorId = cellar->FindObject("Door")->GetId();
    cellar->Unload();
    vault->Unload();
    ASSERT_TRUE(files->MountPackage(folder + "Save_01", true));

    auto cellarBack = Make();
    cellarBack->LoadBinaryFile("cellar.lorqbin", true);
    ExpectCellar(*cellarBack);
    EXPECT_EQ(cellarBack->FindObject("Door")->GetId(), doorId);
    auto vaultBack = Make(false, 3);
    vaultBack->LoadBinaryFile("VAULT.lorqbin", true);
    auto door = std::dynamic_pointer_cast<THierItem>(vaultBack->FindObject("vault.Door"));
    auto lamp = std::dynamic_pointer_cast<THierItem>(vaultBack->FindObject("vault.Lamp"));
    ASSERT_TRUE(door && lamp);
    EXPECT_EQ(door->m_count, 7);
    EXPECT_EQ(door->GetId().tag, 3);
    EXPECT_EQ(door->m_target.GetGuid(), lamp->GetId());
    EXPECT_EQ(door->FireTrigger("OnPing"), 1);
    EXPECT_EQ(lamp->pings, 1);
}

// Identifiers a level shares between its objects, or that do not parse:
// every object the load makes gets an entry of its own, and unloading
// leaves the object map as it was, from the document and from both binary forms, alone
// and beside a hierarchy that already holds the same identifiers.
TEST_F(HierarchyTest, SharedAndUnparsableIdentifiersGetFreshOnesAndLeaveWithTheirObjects) {
    const char* a = "9:0:0:0:0:0:0:0:0:3:1";
    const char* b = "9:0:0:0:0:0:0:0:0:3:2";
    const char* unparsable = "0:0:0:0:0:0:0:0:0:0:0";
    struct Case {
        const char* what;
        const char* parent;
        const char* child;
        const char* sibling; // null: no third object
    };
    const Case cases[] = {{"parent and child share one", a, a, nullptr},
                          {"child and sibling share the parent's", a, a, a},
                          {"two unparsable", "x", "not:a:guid", nullptr},
                          {"null identifiers", unparsable, unparsable, b}};
    const auto level = [](const Case& c) {
        std::string text = "<HIERARCHY>\n<OBJECT CLASSNAME=\"THierItem\" GUID=\"" + std::string(c.parent) +
                           "\" NAME=\"P\"><OBJECT CLASSNAME=\"THierItem\" GUID=\"" + c.child + "\" NAME=\"C\"/>";
        if (c.sibling)
            text += "<OBJECT CLASSNAME=\"THierItem\" GUID=\"" + std::string(c.sibling) + "\" NAME=\"S\"/>";
        return text + "</OBJECT>\n</HIERARCHY>";
    };
    // The binary forms of a level: written from distinct identifiers, then
    // the written ones replaced by what the case gives.
    const auto patched = [](std::vector<uint8_t> bytes, const std::vector<std::pair<LORQ_GUID, LORQ_GUID>>& swaps) {
        for (const auto& [from, to] : swaps) {
            for (size_t i = 0; i + 16 <= bytes.size(); ++i) {
                if (std::memcmp(bytes.data() + i, &from, 16) == 0)
                    std::memcpy(bytes.data() + i, &to, 16);
            }
        }
        return bytes;
    };
    enum Form { kDocument, kArchive, kStream };
    const auto load = [&](CHierarchy& h, Form form, const Case& c) {
        if (form == kDocument) {
            h.ReadObjectDocument(ParseXML(level(c)), h.GetRoot());
            return;
        }
        // Distinct identifiers first, kept from the map while written.
        const Case distinct{c.what, "9:0:0:0:0:0:0:0:0:4:1", "9:0:0:0:0:0:0:0:0:4:2",
                            c.sibling ? "9:0:0:0:0:0:0:0:0:4:3" : nullptr};
        auto source = Make();
        source->ReadObjectDocument(ParseXML(level(distinct)), source->GetRoot());
        std::vector<uint8_t> bytes;
        if (form == kArchive)
            bytes = ArchiveBytes(*source);
        else
            source->WriteObjectStream(std::make_shared<CMemoryStreamWriter>(bytes), source->FindObject("P"));
        source->Unload();
        std::vector<std::pair<LORQ_GUID, LORQ_GUID>> swaps;
        const char* wanted[] = {c.parent, c.child, c.sibling};
        const char* written[] = {distinct.parent, distinct.child, distinct.sibling};
        for (int i = 0; i < 3; ++i) {
            if (wanted[i])
                swaps.emplace_back(StringToGuid(written[i]), StringToGuid(wanted[i]));
        }
        bytes = patched(std::move(bytes), swaps);
        if (form == kArchive)
            h.LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
        else
            h.ReadObjectStream(std::make_shared<CMemoryStreamReader>(bytes), h.GetRoot());
    };
    const auto expectOwnEntries = [](CHierarchy& h, size_t objects, std::vector<LORQ_GUID>& ids) {
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        for (const char* path : {"P", "P.C", "P.S"}) {
            if (auto object = h.FindObject(path))
                all.push_back(object);
        }
        ASSERT_EQ(all.size(), objects);
        for (const auto& object : all) {
            SCOPED_TRACE(object->GetFullName());
            LORQ_GUID bare = object->GetId();
            bare.tag = 0;
            EXPECT_FALSE(bare.IsNull());
            EXPECT_EQ(FindObjectById(object->GetId()), object);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), object->GetId()), 0);
            ids.push_back(object->GetId());
        }
    };
    for (Form form : {kDocument, kArchive, kStream}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (form == kDocument  ? " (document)"
                                                : form == kArchive ? " (archive)"
                                                                   : " (stream)"));
            const size_t objects = c.sibling ? 3 : 2;
            const size_t before = GetObjectMap()->GetCount();
            std::vector<LORQ_GUID> ids;
            auto first = Make();
            load(*first, form, c);
            expectOwnEntries(*first, objects, ids);
            const size_t withFirst = GetObjectMap()->GetCount();
            auto second = Make();
            load(*second, form, c);
            expectOwnEntries(*second, objects, ids);
            EXPECT_EQ(GetObjectMap()->GetCount(), withFirst + (withFirst - before));
            std::weak_ptr<IHierarchyObject> child = second->FindObject("P.C");
            second->Unload();
            EXPECT_TRUE(child.expired());
            EXPECT_EQ(GetObjectMap()->GetCount(), withFirst);
            first->Unload();
            EXPECT_EQ(GetObjectMap()->GetCount(), before);
        }
    }
}

// An archive whose list of identifiers names others than its objects hold
// (damaged): nothing reserves the objects' own identifiers, so an object
// another hierarchy holds under one is found as it is registered. That
// object keeps its entry; the new one gets a fresh identifier of its own.
TEST_F(HierarchyTest, ArchiveObjectsUnlistedAndHeldElsewhereGetFreshIdentifiers) {
    const char* level = "<HIERARCHY>\n<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:5:1\" NAME=\"P\">"
                        "<OBJECT CLASSNAME=\"THierItem\" GUID=\"9:0:0:0:0:0:0:0:0:5:2\" NAME=\"C\"/>"
                        "</OBJECT>\n</HIERARCHY>";
    auto first = Make();
    first->ReadObjectDocument(ParseXML(level), first->GetRoot());
    std::vector<uint8_t> bytes = ArchiveBytes(*first);
    // Only the first place each identifier is written at, the list: the
    // objects' chunks keep theirs.
    for (const char* text : {"9:0:0:0:0:0:0:0:0:5:1", "9:0:0:0:0:0:0:0:0:5:2"}) {
        const LORQ_GUID id = StringToGuid(text);
        LORQ_GUID other = id;
        other.data1 ^= 0x55;
        auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&id),
                              reinterpret_cast<const uint8_t*>(&id) + 16);
        ASSERT_NE(at, bytes.end());
        std::memcpy(&*at, &other, 16);
    }
    const size_t before = GetObjectMap()->GetCount();
    std::shared_ptr<IHierarchyObject> heldP = first->FindObject("P");
    std::shared_ptr<IHierarchyObject> heldC = first->FindObject("P.C");
    ASSERT_TRUE(heldP && heldC);

    auto second = Make();
    second->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
    std::shared_ptr<IHierarchyObject> p = second->FindObject("P");
    std::shared_ptr<IHierarchyObject> c = second->FindObject("P.C");
    ASSERT_TRUE(p && c);
    EXPECT_EQ(FindObjectById(heldP->GetId()), heldP);
    EXPECT_EQ(FindObjectById(heldC->GetId()), heldC);
    for (const auto& object : {p, c}) {
        SCOPED_TRACE(object->GetFullName());
        EXPECT_NE(object->GetId(), heldP->GetId());
        EXPECT_NE(object->GetId(), heldC->GetId());
        EXPECT_EQ(object->GetId().tag, heldP->GetId().tag);
        EXPECT_EQ(FindObjectById(object->GetId()), object);
    }
    EXPECT_NE(p->GetId(), c->GetId());
    // An entry for each of its objects (its root, P and C); the list's
    // identifiers that got no object were released again.
    EXPECT_EQ(GetObjectMap()->GetCount(), before + 3);
    second->Unload();
    EXPECT_EQ(GetObjectMap()->GetCount(), before);
    EXPECT_EQ(FindObjectById(heldC->GetId()), heldC);
    first->Unload();
}

} // namespace
} // namespace Orvex
