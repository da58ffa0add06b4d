// Widget components: the owner widget, and hit maps generated from a
// widget's image through the engine root's patterns and file system,
// written beside the image and read back by the widget's hit test.
#include "shim/ShimTestSupport.h"
#include "LipsyncTestSupport.h"

#include "core/files/PngTestWriter.h"
#include "gui/widgets/WidgetComponent.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/HitMap.h"

namespace WidgetTest {
namespace {

using Bytes = std::vector<uint8_t>;

// An RGBA picture whose left half is solid and right half clear.
Bytes LeftHalfPng(uint32_t width, uint32_t height) {
    // Colour type 6 is RGBA in PNG, so each pixel needs four samples. Only the alpha differs
    // between the halves: in a picture 200 wide, columns 0 to 99 are solid and 100 to 199 clear.
    PngTestWriter::Image image;
    image.width = width;
    image.height = height;
    image.colorType = 6;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.samples.insert(image.samples.end(), {200, 100, 50, uint16_t(x < width / 2 ? 255 : 0)});
    return PngTestWriter::EncodePng(image);
}

// An uncompressed A8R8G8B8 DDS with the same halves.
Bytes LeftHalfDds(uint32_t width, uint32_t height) {
    Bytes out = {'D', 'D', 'S', ' '};
    // The offsets below count from the end of the four letters, not from the start of the file.
    // What is not set stays 0.
    Bytes header(124, 0);
    // Writes the number with its lowest byte first, whatever the machine's own order: 200 becomes
    // C8 00 00 00.
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            header[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put(0, 124);
    put(8, height);
    put(12, width);
    put(72, 32);
    put(76, 0x41);
    put(84, 32);
    put(88, 0x00FF0000);
    put(92, 0x0000FF00);
    put(96, 0x000000FF);
    put(100, 0xFF000000);
    out.insert(out.end(), header.begin(), header.end());
    // The masks put blue in the lowest byte, so the bytes run blue, green, red, alpha. The colour
    // is the same 200, 100, 50 as in the PNG.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out.insert(out.end(), {50, 100, 200, uint8_t(x < width / 2 ? 255 : 0)});
    return out;
}

// The fixture for generating hit maps: pictures on disk, a mounted file system that knows them,
// and a panel that owns the component under test.
class HitmapGeneration : public FileFixture {
public:
    void SetUp() override {
        FileFixture::SetUp();
        Write("UI/DOOR.PNG", LeftHalfPng(200, 100));
        Write("UI/GATE.DDS", LeftHalfDds(64, 32));
        Write("UI/door.png", LeftHalfPng(200, 100));
        // The name has an accepted extension, so only decoding the contents can refuse it.
        Write("UI/BROKEN.PNG", std::string("not a picture"));
        // Mounted after the writes, so that the bare names can be mapped to the new files.
        Remount();
        door = AddPanel("Door", "");
        door->SetPosition(vec2{100.0f, 100.0f});
        // The panel has the size of the door picture, so a point in the panel is a pixel of the
        // picture: x 120 on the screen is column 20.
        door->SetWidth(200.0f);
        door->SetHeight(100.0f);
    }
    // A hit-map component created under the parent.
    std::shared_ptr<CWidgetHitmapComponent> AddComponent(const std::shared_ptr<IHierarchyObject>& parent) {
        // The result is null if the object could not be made or is of another class, so tests
        // check it before use.
        return std::dynamic_pointer_cast<CWidgetHitmapComponent>(
            hierarchy->CreateNamedObject("Hitmap", "CWidgetHitmapComponent", parent));
    }
    // Sets the switch as the editor does.
    static void Generate(CWidgetHitmapComponent& component) { SetProperty(component, "Generate hitmap", true); }
    // The mask written to the disk path.
    static std::shared_ptr<CHitmapImage> ReadMask(const std::string& path) {
        // Read straight from the disk and not through the file system, so the check sees the bytes
        // that were written and no cached copy. The bytes and the stream end with this call, while
        // the mask lives on.
        const std::string file = OrvexTest::ReadWholeFile(path);
        Bytes bytes(file.begin(), file.end());
        CMemoryStreamReader stream(bytes, path.c_str());
        return std::make_shared<CHitmapImage>(stream);
    }

    std::shared_ptr<CPanel> door;
};

// The classes are looked up by name and the fields by their property names, the way a hierarchy
// file or the editor reaches them.
TEST_F(HitmapGeneration, ComponentsAreReflectedSceneObjects) {
    std::shared_ptr<CClassTypeInfo> base = Root().FindClassByName("CWidgetComponent");
    std::shared_ptr<CClassTypeInfo> hitmap = Root().FindClassByName("CWidgetHitmapComponent");
    ASSERT_NE(base, nullptr);
    ASSERT_NE(hitmap, nullptr);
    EXPECT_EQ(base->GetBaseType()->GetName(), "CHierarchyObject");
    EXPECT_EQ(hitmap->GetBaseType()->GetName(), "CWidgetComponent");
    auto component = AddComponent(door);
    ASSERT_NE(component, nullptr);
    const struct {
        const char* name;
        const char* value;
        int kind;
    } fields[] = {{"Generate hitmap", "0", 5}, {"Generation quality", "0", 2}, {"Hitmap generation base", "", 12}};
    for (const auto& f : fields) {
        std::shared_ptr<IProperty> property = component->FindProperty(f.name, std::string());
        ASSERT_NE(property, nullptr) << f.name;
        std::string text;
        property->GetString(text);
        EXPECT_EQ(text, f.value) << f.name;
        EXPECT_EQ(property->GetKind(), f.kind) << f.name;
    }
    // Quality 0 takes every second pixel; the other values tried take each pixel.
    EXPECT_EQ(CWidgetHitmapComponent::StepForQuality(0), 2);
    EXPECT_EQ(CWidgetHitmapComponent::StepForQuality(1), 1);
    EXPECT_EQ(CWidgetHitmapComponent::StepForQuality(7), 1);
}

TEST_F(HitmapGeneration, WritesTheMaskBesideTheImageAndSetsTheHitmapFile) {
    // The bare name as the file system maps it, and a name with its folders.
    const std::string fullDoor = GamePath("UI/DOOR.PNG");
    // The hit-map name keeps the form of the texture's name: a bare name gives a bare name and a
    // full path a full path, though both lie beside the same image.
    const struct {
        const char* what;
        std::string texture;
        std::string written;
        std::string hitmapFile;
    } cases[] = {
        {"mapped name", "DOOR.PNG", "UI/DOOR_hitmap.bmp", "DOOR_hitmap.bmp"},
        {"name with folders", fullDoor, "UI/DOOR_hitmap.bmp", GamePath("UI/DOOR_hitmap.bmp")},
        {"DDS", "GATE.DDS", "UI/GATE_hitmap.bmp", "GATE_hitmap.bmp"},
    };
    for (const auto& c : cases) {
        // The first two cases write the same file. Without the removal and the new mount, the
        // second would pass on what the first left behind.
        std::filesystem::remove(GamePath(c.written));
        Remount();
        // Drops the loaded resources, so no case works with a picture or map kept from the one
        // before.
        ResourceCache::ReleaseInstance();
        door->SetTexture(c.texture);
        door->SetHitmapFile("");
        auto component = AddComponent(door);
        ASSERT_NE(component, nullptr);
        Generate(*component);
        // The switch works like a button: setting it does the work and it falls back to off.
        EXPECT_FALSE(component->GetGenerate()) << c.what;
        EXPECT_TRUE(OnDisk(c.written)) << c.what;
        EXPECT_EQ(door->GetHitmapFile(), c.hitmapFile) << c.what;
        // The widget reads the new map: its left half is solid.
        door->LoadHitMap();
        ASSERT_NE(door->GetHitMap(), nullptr) << c.what;
        // The points are 20 and 180 into a panel 200 wide. For the DDS, 64 wide, they fall on
        // about columns 6 and 57, still on either side of the middle.
        EXPECT_TRUE(door->HitTest(120.0f, 150.0f)) << c.what;
        EXPECT_FALSE(door->HitTest(280.0f, 150.0f)) << c.what;
        hierarchy->DeleteObject(component);
    }
    EXPECT_TRUE(Files().FileExists("DOOR_hitmap.bmp"));
}

// The mask's size is the picture's divided by the step: 200 x 100 gives 100 x 50 with step 2 and
// stays as it is with step 1. A negative quality counts like any other value that is not 0.
TEST_F(HitmapGeneration, QualityChoosesTheStep) {
    const struct {
        int32_t quality;
        int32_t width, height;
    } cases[] = {{0, 100, 50}, {1, 200, 100}, {3, 200, 100}, {-1, 200, 100}};
    for (const auto& c : cases) {
        door->SetTexture("DOOR.PNG");
        auto component = AddComponent(door);
        ASSERT_NE(component, nullptr);
        SetProperty(*component, "Generation quality", c.quality);
        Generate(*component);
        std::shared_ptr<CHitmapImage> mask = ReadMask(GamePath("UI/DOOR_hitmap.bmp"));
        // Stops here if the mask could not be read, since its sizes would then mean nothing.
        ASSERT_TRUE(mask->IsValid()) << c.quality;
        EXPECT_EQ(mask->GetWidth(), c.width) << c.quality;
        EXPECT_EQ(mask->GetHeight(), c.height) << c.quality;
        hierarchy->DeleteObject(component);
    }
}

// A refusal must leave no trace but the switch going off: no file, and the widget's hit-map name
// as it was.
TEST_F(HitmapGeneration, NothingIsGeneratedForWhatTheFilePatternsOrDecodersRefuse) {
    const struct {
        const char* what;
        std::string texture;
        std::string base;
    } cases[] = {
        {"lower-case extension", "door.png", ""},
        {"no image at all", "", ""},
        {"an image that does not decode", "BROKEN.PNG", ""},
        {"a missing file", "MISSING.PNG", ""},
        {"a JPEG name", "DOOR.JPG", ""},
        {"a base with a lower-case extension wins over the texture", "DOOR.PNG", "door.png"},
    };
    for (const auto& c : cases) {
        door->SetTexture(c.texture);
        // A name that generation would never produce, so any change to the property shows.
        door->SetHitmapFile("keep.bmp");
        auto component = AddComponent(door);
        ASSERT_NE(component, nullptr);
        // In the last case the base is refused although the texture alone would do. A base that is
        // set is never passed over for the texture.
        SetProperty(*component, "Hitmap generation base", c.base);
        Generate(*component);
        EXPECT_FALSE(component->GetGenerate()) << c.what;
        EXPECT_EQ(door->GetHitmapFile(), "keep.bmp") << c.what;
        hierarchy->DeleteObject(component);
    }
    EXPECT_FALSE(OnDisk("UI/door_hitmap.bmp"));
    EXPECT_FALSE(OnDisk("UI/DOOR_hitmap.bmp"));
    EXPECT_FALSE(OnDisk("UI/BROKEN_hitmap.bmp"));
}

// The texture here is one that is refused by itself, so the mask can only come from the base. The
// file is named after the base too.
TEST_F(HitmapGeneration, TheBaseNameReplacesTheWidgetsImage) {
    door->SetTexture("door.png");
    auto component = AddComponent(door);
    SetProperty(*component, "Hitmap generation base", std::string("GATE.DDS"));
    Generate(*component);
    EXPECT_TRUE(OnDisk("UI/GATE_hitmap.bmp"));
    EXPECT_EQ(door->GetHitmapFile(), "GATE_hitmap.bmp");
}

TEST_F(HitmapGeneration, AnExistingHitMapIsReplacedWhereItLies) {
    // Mounted with the old map in another folder, so its bare name already leads there when the
    // new one is written.
    Write("old/DOOR_hitmap.bmp", std::string("old contents"));
    Remount();
    door->SetTexture("DOOR.PNG");
    auto component = AddComponent(door);
    Generate(*component);
    EXPECT_FALSE(OnDisk("UI/DOOR_hitmap.bmp"));
    // The old contents were no picture, so a valid mask here proves that the file was rewritten.
    EXPECT_TRUE(ReadMask(GamePath("old/DOOR_hitmap.bmp"))->IsValid());
    EXPECT_EQ(door->GetHitmapFile(), "DOOR_hitmap.bmp");
}

// The search for the owner looks at the parent and then at the parent's parent, and no further.
TEST_F(HitmapGeneration, TheOwnerIsTheParentOrTheGrandparentWidget) {
    door->SetTexture("DOOR.PNG");
    auto plain = hierarchy->CreateNamedObject("Plain", "CHierarchyObject2D", door);
    ASSERT_NE(plain, nullptr);
    auto underPlain = AddComponent(plain);
    ASSERT_NE(underPlain, nullptr);
    // The parent is a plain object and no widget, so the owner is found one step higher.
    EXPECT_EQ(underPlain->GetOwnerWidget(), door);
    Generate(*underPlain);
    EXPECT_FALSE(underPlain->GetGenerate());
    EXPECT_TRUE(OnDisk("UI/DOOR_hitmap.bmp"));
    EXPECT_EQ(door->GetHitmapFile(), "DOOR_hitmap.bmp");

    // Two plain objects deep, or under no widget: no owner, nothing read.
    std::filesystem::remove(GamePath("UI/DOOR_hitmap.bmp"));
    // The mask of the first half is gone from the disk and from the mapping, so a file found at
    // the end could only come from the two components without an owner.
    Remount();
    auto deeper = hierarchy->CreateNamedObject("Deeper", "CHierarchyObject2D", plain);
    // From here the door is three steps up, one more than the search goes.
    auto tooDeep = AddComponent(deeper);
    EXPECT_EQ(tooDeep->GetOwnerWidget(), nullptr);
    auto loose = AddComponent(hierarchy->GetRoot());
    EXPECT_EQ(loose->GetOwnerWidget(), nullptr);
    for (const auto& component : {tooDeep, loose}) {
        Generate(*component);
        // The switch goes off even when there is no widget to work for.
        EXPECT_FALSE(component->GetGenerate());
    }
    EXPECT_FALSE(OnDisk("UI/DOOR_hitmap.bmp"));
}

} // namespace
} // namespace WidgetTest
