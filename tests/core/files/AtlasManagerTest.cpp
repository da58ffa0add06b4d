/*
 * Checks atlas tables in their two stored forms, chunked binary and XML, and the manager that
 * answers lookups from them. The table tests build bytes with the AtlasTestWriter helpers or write
 * XML text, and collect what the readers deliver through a callback, with no manager involved. The
 * manager tests either set entries by hand on a manager without a file system, or write tables
 * into a temporary install, mount it and then load. There the table of the current language takes
 * precedence over the root table, and the UseAtlas setting decides whether anything loads.
 */
#include "AtlasTestWriter.h"
#include "FileSystemTestSupport.h"

#include "core/files/AtlasManager.h"
#include "core/files/AtlasTable.h"
#include "core/files/FileSystem.h"
#include "core/rtti/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <map>

namespace AtlasManagerTest {
using namespace Orvex;

namespace {

using AtlasTestWriter::Chunk;
using AtlasTestWriter::F32;
using AtlasTestWriter::File;
using AtlasTestWriter::Group;
using AtlasTestWriter::Pack;
using AtlasTestWriter::SampleTable;
using AtlasTestWriter::Str;
using AtlasTestWriter::Texture;
using AtlasTestWriter::U32;

using Entries = std::map<std::string, std::shared_ptr<atlas_data>>;

// Entries arrive one by one through the callback, so those delivered before damage stay in the map
// whatever the result says. The map is not cleared first, and a repeated name replaces the earlier
// entry. The explicit size lets the bytes contain zeros.
int32_t ReadBinary(const std::string& bytes, Entries& entries) {
    return ReadAtlasBinaryTable(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
        [&](const std::string& name, std::shared_ptr<atlas_data> entry) { entries[name] = std::move(entry); });
}

// Collects entries as ReadBinary does, but the XML reader answers with a plain bool. It gets its
// own copy of the text.
bool ReadXml(const std::string& text, Entries& entries) {
    return ReadAtlasXmlTable(std::string(text), [&](const std::string& name, std::shared_ptr<atlas_data> entry) {
        entries[name] = std::move(entry);
    });
}

} // namespace

// ---------------------------------------------------------------------------
// The stored forms
// ---------------------------------------------------------------------------

TEST(AtlasTable, BinaryEntriesAreFractionsOfTheAtlasWithRoundedSizes) {
    Entries entries;
    ASSERT_EQ(ReadBinary(SampleTable(), entries), ATLAS_BINARY_COMPLETE);
    ASSERT_EQ(entries.size(), 3u);

    const atlas_data& sky = *entries.at("images/sky.png");
    EXPECT_EQ(sky.texture, "atlas0.png");
    // Edges are stored in pixels and divided by the atlas size, here 1024 x 512. The size in
    // pixels is the rounded difference of the edges: 110.4 - 10 = 100.4 gives 100, and 50.5 - 0
    // gives 51, so a half rounds up.
    EXPECT_FLOAT_EQ(sky.left, 10.0f / 1024);
    EXPECT_FLOAT_EQ(sky.right, 110.4f / 1024);
    EXPECT_FLOAT_EQ(sky.top, 0.0f);
    EXPECT_FLOAT_EQ(sky.bottom, 50.5f / 512);
    EXPECT_FALSE(sky.flipped);
    EXPECT_EQ(sky.width, 100);
    EXPECT_EQ(sky.height, 51);

    const atlas_data& door = *entries.at("images/door.png");
    EXPECT_TRUE(door.flipped);
    EXPECT_EQ(door.width, 100); // stored 64 x 100, exchanged
    EXPECT_EQ(door.height, 64);
    EXPECT_EQ(entries.at("ui/button.png")->texture, "atlas1.png");

    // The same rectangle flipped: 51 x 100.
    std::shared_ptr<atlas_data> flipped = MakeAtlasEntry("t.png", 1024, 512, 10, 110.4f, 0, 50.5f, true);
    EXPECT_EQ(flipped->width, 51);
    EXPECT_EQ(flipped->height, 100);
}

TEST(AtlasTable, ChunksOfAnotherTypeOrVersionAreSkippedByLengthAndCounted) {
    Entries entries;
    // Three chunks here must be passed over: a texture of version 2, a chunk of type 7 among the
    // textures, and a texture chunk (type 4) lying directly in the pack. Each is stepped over by
    // its own length, so the chunk after it is still read from the right place.
    const std::string table = File({Pack({Group("a.png", 100, 100,
                                                {Texture("old.png", 0, 1, 0, 1, false, 2),
                                                 Texture("kept.png", 0, 10, 0, 10), Chunk(7, "whatever bytes")}),
                                          Chunk(4, Str("texture where a group belongs")),
                                          Group("b.png", 100, 100, {Texture("second.png", 0, 5, 0, 5)})})});
    // Skipping is not damage: the result stays complete, which lets a table carry chunks this
    // reader does not know.
    ASSERT_EQ(ReadBinary(table, entries), ATLAS_BINARY_COMPLETE);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries.count("kept.png"));
    EXPECT_TRUE(entries.count("second.png"));

    // A count of one stops after the first chunk, skipped or not.
    Entries counted;
    // The group is written by hand because its count has to disagree with its content: it says 1
    // while two textures follow. The version 2 texture uses up that one, so next.png is never
    // read, and the bytes left over in the group do not count as damage.
    const std::string oneChild =
        Chunk(3, Str("a.png") + F32(100) + F32(100) + U32(1) + Texture("old.png", 0, 1, 0, 1, false, 2) +
                     Texture("next.png", 0, 1, 0, 1));
    ASSERT_EQ(ReadBinary(File({Pack({oneChild})}), counted), ATLAS_BINARY_COMPLETE);
    EXPECT_TRUE(counted.empty());
}

TEST(AtlasTable, OnlyAFileChunkOfVersionOneIsATable) {
    Entries entries;
    // The type and version of the outermost chunk decide whether the bytes are a table at all: a
    // pack on the outside, version 2 and input too short to hold both bytes are all refused. An
    // empty file chunk is a complete table with no entries.
    EXPECT_EQ(ReadBinary(Pack({}), entries), ATLAS_BINARY_NOT_A_TABLE);
    EXPECT_EQ(ReadBinary(Chunk(1, U32(0), 2), entries), ATLAS_BINARY_NOT_A_TABLE);
    EXPECT_EQ(ReadBinary("", entries), ATLAS_BINARY_NOT_A_TABLE);
    EXPECT_EQ(ReadBinary(std::string(1, '\1'), entries), ATLAS_BINARY_NOT_A_TABLE);
    EXPECT_EQ(ReadBinary(File({}), entries), ATLAS_BINARY_COMPLETE);
    EXPECT_TRUE(entries.empty());
}

// Every field read from the file is checked against the bytes present: a
// table that lies fails cleanly, keeping what came before the damage.
TEST(AtlasTable, DamagedBinaryTablesFailCleanlyKeepingEarlierEntries) {
    const std::string good = Texture("good.png", 0, 8, 0, 8);
    // The group announces two chunks and puts the good one first, so good.png has been delivered
    // by the time the reader meets the bad one.
    auto groupWith = [&](const std::string& bad) {
        return Chunk(3, Str("a.png") + F32(64) + F32(64) + U32(2) + good + bad);
    };
    std::string negativeLength = Texture("x.png", 0, 1, 0, 1);
    // A chunk starts with one byte of type and one of version, then four bytes of length, which is
    // why the length is replaced at offset 2. The length counts this six-byte header too. Read as
    // a signed number, 0xFFFFFFF0 is -16.
    negativeLength.replace(2, 4, U32(0xFFFFFFF0u));
    std::string lengthPastTheEnd = Texture("x.png", 0, 1, 0, 1);
    lengthPastTheEnd.replace(2, 4, U32(1000));

    struct Case {
        const char* what;
        std::string table;
        std::vector<std::string> kept;
    };
    const std::vector<std::string> goodOnly = {"good.png"};
    // Lengths are checked against the header's size, the parent's end and the bytes each field
    // needs. In the case "texture body past its own length" the length is 6 + 9: the header, then
    // four bytes of string length and the five letters of x.png. The four edges and the flag do
    // follow within the group, but they lie outside the chunk, so reading them is damage. A length
    // past the parent is cut to the parent's end instead, so x.png is still delivered there and
    // the table is reported as damaged all the same.
    const Case cases[] = {
        {"chunk length 0", File({Pack({groupWith(Chunk(4, "").replace(2, 4, U32(0)))})}), goodOnly},
        {"chunk length 5 (shorter than its header)", File({Pack({groupWith(Chunk(4, "").replace(2, 4, U32(5)))})}),
         goodOnly},
        {"negative chunk length", File({Pack({groupWith(negativeLength)})}), goodOnly},
        // Read up to its parent's end: the body is all there.
        {"chunk length past its parent", File({Pack({groupWith(lengthPastTheEnd)})}), {"good.png", "x.png"}},
        {"skipped chunk with length 0", File({Pack({groupWith(Chunk(9, "").replace(2, 4, U32(0)))})}), goodOnly},
        {"string length past the chunk", File({Pack({groupWith(Chunk(4, U32(0x7FFFFFFF) + "abc"))})}), goodOnly},
        {"texture body cut short", File({Pack({groupWith(Chunk(4, Str("x.png") + F32(1)))})}), goodOnly},
        {"texture body past its own length",
         File({Pack({groupWith(Chunk(4, Str("x.png") + F32(1)).replace(2, 4, U32(6 + 9)) + F32(2) + F32(3) + F32(4) +
                               std::string(1, '\0'))})}),
         goodOnly},
        {"count far beyond the chunks",
         File({Pack({Chunk(3, Str("a.png") + F32(64) + F32(64) + U32(0xFFFFFFFFu) + good)})}), goodOnly},
        {"header cut short", File({Pack({groupWith(std::string("\4\1\0", 3))})}), goodOnly},
    };
    for (const Case& c : cases) {
        Entries entries;
        // The time limit is for lengths and counts that could keep the reader busy: a chunk of
        // length 0 would never move it forward, and a count of 0xFFFFFFFF would mean some four
        // billion passes unless the loop ends with the bytes.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ReadBinary(c.table, entries), ATLAS_BINARY_DAMAGED) << c.what;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
        std::vector<std::string> names;
        // The map hands out names in sorted order, so the expected lists have to be sorted as
        // well.
        for (const auto& [name, entry] : entries)
            names.push_back(name);
        EXPECT_EQ(names, c.kept) << c.what;
    }

    // The file chunk itself claiming less than its header.
    Entries entries;
    // Type and version are right, so this is a table, but a length of 3 cannot hold the six-byte
    // header. That makes it damaged, not something other than a table.
    EXPECT_EQ(ReadBinary(Chunk(1, U32(0)).replace(2, 4, U32(3)), entries), ATLAS_BINARY_DAMAGED);

    // Every cut of a good table: never more than the whole table gives.
    const std::string whole = SampleTable();
    // With fewer than two bytes the type and version are not both there, so the input is not yet a
    // table; from two bytes on it is a damaged one. The three entries can never all arrive, since
    // even the longest cut lacks the last byte.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        Entries part;
        const int32_t result = ReadBinary(whole.substr(0, cut), part);
        EXPECT_EQ(result, cut < 2 ? ATLAS_BINARY_NOT_A_TABLE : ATLAS_BINARY_DAMAGED) << cut;
        EXPECT_LT(part.size(), 3u) << cut;
    }
}

TEST(AtlasTable, XmlFormLowerCasesNamesAndSkipsWhatItDoesNotKnow) {
    // AtlasData counts only at the top level, so the one inside Other is ignored and hidden.png
    // must not appear. Unknown elements are skipped along with their content at the levels below
    // as well, and both packs are read. The value of flipped is compared without regard to case,
    // and "yes" does not count as true.
    const std::string text = R"(<?xml version="1.0"?>
<Other><AtlasData><AtlasPack><AtlasTexture filename="hidden.png"><Texture filename="hidden.png"/></AtlasTexture></AtlasPack></AtlasData></Other>
<AtlasData>
  <Notes><AtlasPack/></Notes>
  <AtlasPack>
    <Comment>packed by the toolchain</Comment>
    <AtlasTexture filename="Atlas0.PNG">
      <Texture filename="Images/Sky.PNG" atlas_width="1024" atlas_height="512" left="10" right="110.4" top="0" bottom="50.5" flipped="TRUE"/>
      <Other/>
      <Texture filename="b&amp;w.png" atlas_width="100" atlas_height="100" right="50"></Texture>
    </AtlasTexture>
  </AtlasPack>
  <AtlasPack>
    <AtlasTexture filename="atlas1.png">
      <Texture filename="flag.png" atlas_width="10" atlas_height="10" right="10" bottom="10" flipped="yes"/>
    </AtlasTexture>
  </AtlasPack>
</AtlasData>)";
    Entries entries;
    ASSERT_TRUE(ReadXml(text, entries));
    ASSERT_EQ(entries.size(), 3u);
    const atlas_data& sky = *entries.at("images/sky.png");
    EXPECT_EQ(sky.texture, "atlas0.png");
    EXPECT_FLOAT_EQ(sky.right, 110.4f / 1024);
    EXPECT_TRUE(sky.flipped);
    EXPECT_EQ(sky.width, 51); // 100 x 51, exchanged
    EXPECT_EQ(sky.height, 100);
    // The entity is decoded before the name becomes a key. An end tag with nothing in front of it
    // is as good as a self-closed texture.
    const atlas_data& bw = *entries.at("b&w.png");
    EXPECT_FLOAT_EQ(bw.left, 0.0f); // absent attributes read as 0
    EXPECT_FLOAT_EQ(bw.right, 0.5f);
    EXPECT_EQ(bw.width, 50);
    EXPECT_FALSE(entries.at("flag.png")->flipped);
}

TEST(AtlasTable, XmlTextureWithContentEndsTheReadKeepingEarlierEntries) {
    // The element inside bad.png stops the whole read, not just its group: after.png beside it and
    // later.png in the next pack are both lost, and bad.png itself is not delivered.
    const std::string text = R"(<AtlasData><AtlasPack><AtlasTexture filename="a.png">
<Texture filename="first.png" atlas_width="10" atlas_height="10" right="5" bottom="5"/>
<Texture filename="bad.png" atlas_width="10" atlas_height="10"><Inner/></Texture>
<Texture filename="after.png" atlas_width="10" atlas_height="10"/>
</AtlasTexture></AtlasPack>
<AtlasPack><AtlasTexture filename="b.png"><Texture filename="later.png"/></AtlasTexture></AtlasPack></AtlasData>)";
    Entries entries;
    EXPECT_FALSE(ReadXml(text, entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries.count("first.png"));

    Entries none;
    // Without an AtlasData element at the top level the read fails, and the callback is never
    // called.
    EXPECT_FALSE(ReadXml("<Atlas><AtlasPack/></Atlas>", none));
    EXPECT_FALSE(ReadXml("", none));
    EXPECT_TRUE(none.empty());
}

// ---------------------------------------------------------------------------
// The manager
// ---------------------------------------------------------------------------

// An install with the root folder Game and language folders Game_en and
// Game_de; the current language is "en".
class AtlasInstall : public ::testing::Test {
protected:
    // Takes the path from m_root, which works because m_root is declared before m_services and so
    // is constructed first. The tests write their tables with Put before they mount and load.
    AtlasInstall() : m_services(m_root.Path()) {
        m_services.config->SetString("FileSystem.RootPaths", m_root / "Game");
        std::filesystem::create_directories(m_root / "Game");
        std::filesystem::create_directories(m_root / "Game_en");
        std::filesystem::create_directories(m_root / "Game_de");
        m_fileSystem = std::make_shared<CFileSystem>(&m_services);
    }

    void Put(const std::string& relative, const std::string& bytes) {
        OrvexTest::WriteFileMakingFolders(m_root / relative, bytes);
    }

    // A mounted file system and a loaded manager with "UseAtlas" set.
    std::unique_ptr<CLorqAtlasManager> Loaded() {
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has to return a manager.
        EXPECT_TRUE(m_fileSystem->Mount(false, false));
        // Has to be set before Load, which otherwise reads no table.
        m_services.config->SetBool("UseAtlas", true);
        auto manager = std::make_unique<CLorqAtlasManager>(m_fileSystem, m_services.config);
        manager->Load();
        return manager;
    }

    OrvexTest::TempFolder m_root;
    OrvexTest::FakeFileSystemServices m_services;
    // Declared last so that it is destroyed first: it was given a bare pointer to m_services,
    // which therefore outlives it.
    std::shared_ptr<CFileSystem> m_fileSystem;
};

TEST_F(AtlasInstall, LooksUpNamesIgnoringCaseAndAnswersNotFoundForUnknownOnes) {
    Put("Game/atlas.orvexatlas", SampleTable());
    auto manager = Loaded();
    EXPECT_EQ(manager->GetEntryCount(), 3u);

    EXPECT_TRUE(manager->Contains("Images/Sky.PNG"));
    EXPECT_EQ(manager->GetTextureName("IMAGES/SKY.png"), "atlas0.png");
    std::string texture;
    SAtlasRect rect;
    // Starts as true so that the check for false below shows that the call really writes it.
    bool flipped = true;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(manager->GetImageInfo("images/SKY.png", texture, rect, flipped, width, height));
    EXPECT_EQ(texture, "atlas0.png");
    EXPECT_FLOAT_EQ(rect.left, 10.0f / 1024);
    EXPECT_FLOAT_EQ(rect.bottom, 50.5f / 512);
    EXPECT_FALSE(flipped);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 51);
    std::shared_ptr<uv_transformer> uv = manager->CreateUVTransformer("images/door.png");
    ASSERT_TRUE(uv);
    EXPECT_TRUE(uv->flipped);
    EXPECT_FLOAT_EQ(uv->top, 100.0f / 512);

    // Names match whole: folders and extension count.
    for (const char* unknown : {"sky.png", "images/sky", "images/sky.png.bak", ""}) {
        EXPECT_FALSE(manager->Contains(unknown)) << unknown;
        EXPECT_EQ(manager->GetTextureName(unknown), "") << unknown;
        EXPECT_FALSE(manager->IsFlipped(unknown)) << unknown;
        EXPECT_FALSE(manager->CreateUVTransformer(unknown)) << unknown;
        EXPECT_FALSE(manager->GetImageInfo(unknown, texture, rect, flipped, width, height)) << unknown;
        // The rectangle of an unknown name is the whole texture, 0 to 1 both ways, which suits an
        // image that is not in an atlas.
        const SAtlasRect r = manager->GetTextureRect(unknown);
        EXPECT_EQ(r.left, 0.0f);
        EXPECT_EQ(r.top, 0.0f);
        EXPECT_EQ(r.right, 1.0f);
        EXPECT_EQ(r.bottom, 1.0f);
        SAtlasRect out;
        // For an unknown name the rectangle passed in is not handed back: 0.25 to 0.5 goes in and
        // the whole texture comes out.
        manager->TransformRect(out, unknown, SAtlasRect{0.25f, 0.25f, 0.5f, 0.5f});
        EXPECT_EQ(out.left, 0.0f);
        EXPECT_EQ(out.top, 0.0f);
        EXPECT_EQ(out.right, 1.0f);
        EXPECT_EQ(out.bottom, 1.0f);
    }
}

TEST(AtlasManager, TransformRectMapsIntoTheEntryAndExchangesAxesWhenFlipped) {
    // Entries set by hand need neither a file system nor a config, so both may be null here.
    CLorqAtlasManager manager(nullptr, nullptr);
    auto entry = std::make_shared<atlas_data>();
    entry->left = 0.5f;
    entry->top = 0.0f;
    entry->right = 1.0f;
    entry->bottom = 0.25f;
    entry->flipped = true;
    manager.SetEntry("turned.png", entry);
    // A copy of the entry, not a second pointer to it: clearing the flag on a shared object would
    // turn turned.png straight as well.
    auto straight = std::make_shared<atlas_data>(*entry);
    straight->flipped = false;
    manager.SetEntry("straight.png", straight);

    SAtlasRect out;
    // The entry is 0.5 wide and 0.25 high. When flipped, the input's vertical range 0 to 0.5 runs
    // along the atlas's horizontal axis, from 0.5 to 0.5 + 0.5 * 0.5 = 0.75, and its horizontal
    // range 0 to 1 covers the full height, 0 to 0.25.
    manager.TransformRect(out, "turned.png", SAtlasRect{0.0f, 0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(out.left, 0.5f);
    EXPECT_FLOAT_EQ(out.right, 0.75f);
    EXPECT_FLOAT_EQ(out.top, 0.0f);
    EXPECT_FLOAT_EQ(out.bottom, 0.25f);

    // The same input without the exchange: the full width, 0.5 to 1, and half the height, 0.5 *
    // 0.25 = 0.125.
    manager.TransformRect(out, "straight.png", SAtlasRect{0.0f, 0.0f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(out.left, 0.5f);
    EXPECT_FLOAT_EQ(out.right, 1.0f);
    EXPECT_FLOAT_EQ(out.top, 0.0f);
    EXPECT_FLOAT_EQ(out.bottom, 0.125f);
}

TEST(AtlasManager, WideImagePiecesOverlapByTwoPixelsAtEachSeam) {
    CLorqAtlasManager manager(nullptr, nullptr);
    auto piece = [&](const std::string& name, int32_t w, int32_t h) {
        auto entry = std::make_shared<atlas_data>();
        entry->texture = "atlas.png";
        entry->width = w;
        entry->height = h;
        manager.SetEntry(name, entry);
    };
    piece("door_left", 100, 64);
    piece("door_center", 200, 64);
    piece("door_right", 50, 64);

    // No entry is called door: the name counts as wide through its pieces with the endings _left,
    // _center and _right. A piece asked for by its own name is a single image, in any case.
    EXPECT_EQ(manager.GetImageKind("door"), ATLAS_IMAGE_WIDE);
    EXPECT_EQ(manager.GetImageKind("Door_Center"), ATLAS_IMAGE_SINGLE);
    EXPECT_EQ(manager.GetImageKind("window"), ATLAS_IMAGE_NONE);

    std::vector<std::string> names;
    std::vector<SAtlasRect> rects;
    int32_t width = 0, height = 0;
    // Each seam takes two pixels off the sum: 100 + 200 + 50 - 4 = 346. The centre starts at 100 -
    // 2 = 98 and ends at 298, and the right piece starts at 298 - 2 = 296. The names come as left,
    // right, centre, and the rectangles follow that same order.
    ASSERT_TRUE(manager.GetImageParts("door", ATLAS_IMAGE_WIDE, names, rects, width, height));
    EXPECT_EQ(width, 346);
    EXPECT_EQ(height, 64);
    ASSERT_EQ(names, (std::vector<std::string>{"door_left", "door_right", "door_center"}));
    ASSERT_EQ(rects.size(), 3u);
    const float expected[3][2] = {{0, 100}, {296, 346}, {98, 298}}; // left, right, centre
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rects[i].left, expected[i][0]) << names[i];
        EXPECT_EQ(rects[i].right, expected[i][1]) << names[i];
        EXPECT_EQ(rects[i].top, 0.0f) << names[i];
        EXPECT_EQ(rects[i].bottom, 64.0f) << names[i];
    }

    // The vectors still hold the three pieces of door, so this also shows that a call replaces
    // their content and does not append.
    ASSERT_TRUE(manager.GetImageParts("door_center", ATLAS_IMAGE_SINGLE, names, rects, width, height));
    EXPECT_EQ(names, std::vector<std::string>{"door_center"});
    EXPECT_EQ(rects[0].right, 200.0f);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 64);

    EXPECT_FALSE(manager.GetImageParts("door", 2, names, rects, width, height));
    // The kind has to fit the name: door exists only as pieces, so asking for it as a single image
    // fails.
    EXPECT_FALSE(manager.GetImageParts("door", ATLAS_IMAGE_SINGLE, names, rects, width, height));
    EXPECT_FALSE(manager.GetImageParts("window", ATLAS_IMAGE_WIDE, names, rects, width, height));

    // A left or right piece one pixel wide cannot take the overlap.
    piece("thin_left", 1, 64);
    piece("thin_center", 200, 64);
    piece("thin_right", 50, 64);
    EXPECT_FALSE(manager.GetImageParts("thin", ATLAS_IMAGE_WIDE, names, rects, width, height));
    // Setting a name again replaces its entry, so the left piece is wide enough now and the right
    // one alone causes the failure.
    piece("thin_left", 50, 64);
    piece("thin_right", 1, 64);
    EXPECT_FALSE(manager.GetImageParts("thin", ATLAS_IMAGE_WIDE, names, rects, width, height));

    // Sizes from a hostile table do not overflow.
    piece("huge_left", 2000000000, 64);
    piece("huge_center", 2000000000, 64);
    piece("huge_right", 2000000000, 64);
    // The three widths add up to 6,000,000,000, well past the int32_t maximum of 2,147,483,647.
    // The call has to fail here and not return a width that has wrapped around.
    EXPECT_FALSE(manager.GetImageParts("huge", ATLAS_IMAGE_WIDE, names, rects, width, height));
}

TEST_F(AtlasInstall, UseAtlasAbsentIsWrittenAsFalseAndNothingLoads) {
    Put("Game/atlas.orvexatlas", SampleTable());
    ASSERT_TRUE(m_fileSystem->Mount(false, false));
    CLorqAtlasManager manager(m_fileSystem, m_services.config);
    manager.Load();
    EXPECT_EQ(manager.GetEntryCount(), 0u);
    // Starts as true, so the false read back must come from the config, where Load wrote it.
    bool value = true;
    ASSERT_TRUE(m_services.config->GetBool("UseAtlas", value));
    EXPECT_FALSE(value);

    manager.Load(); // present and false now: still nothing
    EXPECT_EQ(manager.GetEntryCount(), 0u);
    // Load looks at the setting on each call, so the same manager can be switched on later without
    // being built anew.
    m_services.config->SetBool("UseAtlas", true);
    manager.Load();
    EXPECT_EQ(manager.GetEntryCount(), 3u);
}

TEST_F(AtlasInstall, XmlIsReadWhenTheBinaryTableIsMissingOrNotATable) {
    // A bare pack is well formed but is not a table, so the manager turns to the XML file beside
    // it.
    Put("Game/atlas.orvexatlas", Pack({}));
    Put("Game/atlas.xml", R"(<AtlasData><AtlasPack><AtlasTexture filename="x.png">
<Texture filename="from_xml.png" atlas_width="10" atlas_height="10" right="10" bottom="10"/>
</AtlasTexture></AtlasPack></AtlasData>)");
    auto manager = Loaded();
    EXPECT_TRUE(manager->Contains("from_xml.png"));
    EXPECT_EQ(manager->GetEntryCount(), 1u);
}

TEST_F(AtlasInstall, LanguageTablesOverrideTheRootTable) {
    Put("Game/atlas.orvexatlas",
        File({Pack(
            {Group("common.png", 100, 100, {Texture("sign.png", 0, 10, 0, 10), Texture("tree.png", 0, 20, 0, 20)})})}));
    // The language table is named after the language code, en + atlas, and may be in either form:
    // this one is XML while the root table is binary.
    Put("Game_en/enatlas.xml", R"(<AtlasData><AtlasPack><AtlasTexture filename="english.png">
<Texture filename="sign.png" atlas_width="100" atlas_height="100" right="30" bottom="10"/>
</AtlasTexture></AtlasPack></AtlasData>)");
    // Present from the start, but it must have no effect while the language is en.
    Put("Game_de/deatlas.orvexatlas",
        File({Pack({Group("german.png", 100, 100, {Texture("sign.png", 0, 40, 0, 10)})})}));

    auto manager = Loaded();
    ASSERT_EQ(m_fileSystem->GetLanguage(), "en");
    EXPECT_EQ(manager->GetTextureName("sign.png"), "english.png");
    EXPECT_EQ(manager->GetTextureName("tree.png"), "common.png");
    std::string texture;
    SAtlasRect rect;
    bool flipped = false;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(manager->GetImageInfo("sign.png", texture, rect, flipped, width, height));
    // The English sign is 30 wide and the root's is 10, so the whole entry is replaced and not
    // just its texture name.
    EXPECT_EQ(width, 30);

    // The console's language switch: change the language, then Reload.
    m_fileSystem->SetLanguage("de");
    manager->Reload();
    EXPECT_EQ(manager->GetTextureName("sign.png"), "german.png");
    EXPECT_EQ(manager->GetTextureName("tree.png"), "common.png");
    // Two and not three: the German sign.png takes the place of the root's, and tree.png comes
    // from the root table again.
    EXPECT_EQ(manager->GetEntryCount(), 2u);
}

TEST_F(AtlasInstall, ADamagedTableKeepsItsEarlierEntriesAndIsReported) {
    std::string table = SampleTable();
    // The cut falls in the last texture, so the two entries before it are still whole.
    table.resize(table.size() - 10);
    Put("Game/atlas.orvexatlas", table);
    // An empty but valid XML table lies beside the damaged one and must not displace the entries
    // already read.
    Put("Game/atlas.xml", "<AtlasData/>");
    // Has to exist before Loaded runs, because the damage is logged during the load.
    ScopedLogCapture log;
    auto manager = Loaded();
    EXPECT_EQ(manager->GetEntryCount(), 2u);
    EXPECT_TRUE(manager->Contains("images/door.png"));
    EXPECT_NE(log.Text().find("atlas.orvexatlas"), std::string::npos) << log.Text();
}

} // namespace AtlasManagerTest
