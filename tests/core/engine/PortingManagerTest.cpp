#include "core/engine/PortingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace {

// Stands in for the engine root and the player profiles.
struct FakeContext : IPortingContext {
    std::shared_ptr<IDeviceTypeInfo> device;
    bool leftHanded = false;
    std::shared_ptr<IDeviceTypeInfo> GetDeviceProfile() const override { return device; }
    bool IsLeftHanded() const override { return leftHanded; }
};

std::shared_ptr<IDeviceTypeInfo> Builtin(const char* name) {
    CPortingManager manager;
    auto profile = manager.GetDeviceByName(name);
    EXPECT_NE(profile, nullptr) << name;
    return profile;
}

std::string Attr(const std::shared_ptr<IDeviceTypeInfo>& profile, const char* key) {
    const char* v = profile->GetAttribute(key);
    return v ? v : "(none)";
}

// ------------------------------------------------------------------ built-in table

TEST(DeviceProfiles, BuiltInTable) {
    struct Row {
        const char* name;
        const char* display;
        int32_t deviceClass;
        size_t resolutions;
        const char* lowResources;
        const char* drag;
    };
    const Row rows[] = {
        {"windows", "Windows", 0, 3, "(none)", "0:0"},
        {"macosx", "Mac OS X", 1, 2, "(none)", "0:0"},
        {"iphone", "iPhone", 2, 1, "480:320", "-35:-35"},
        {"iphone4", "iPhone4", 2, 1, "(none)", "-70:-70"},
        {"ipad", "iPad", 2, 1, "0:0", "-35:-35"},
        {"ipad3", "iPad3", 2, 1, "0:0", "-70:-70"},
        {"android_smartphone", "Android Smartphone", 3, 1, "480:320", "-25:-25"},
        {"android_smartphone_low", "Android Smartphone Low", 3, 1, "480:320", "-25:-25"},
        {"android_tablet", "Android Tablet", 3, 1, "0:0", "-25:-25"},
        {"kindle_fire", "Kindle Fire", 3, 1, "0:0", "-70:-70"},
        {"metro", "Metro", 4, 2, "0:0", "-25:-25"},
    };
    CPortingManager manager;
    const auto devices = manager.GetDevices();
    ASSERT_EQ(devices.size(), 11u);
    for (size_t i = 0; i < 11; ++i) {
        const Row& row = rows[i];
        const auto& d = devices[i];
        EXPECT_EQ(d->GetId(), static_cast<int32_t>(i + 1)) << row.name;
        EXPECT_STREQ(d->GetName(), row.name);
        EXPECT_STREQ(d->GetDisplayName(), row.display);
        EXPECT_EQ(d->GetDeviceClass(), row.deviceClass) << row.name;
        EXPECT_EQ(d->GetResolutions().size(), row.resolutions) << row.name;
        EXPECT_EQ(Attr(d, "LowResourcesResolution"), row.lowResources) << row.name;
        EXPECT_EQ(Attr(d, "DragOffset"), row.drag) << row.name;
        EXPECT_EQ(manager.GetDeviceById(d->GetId()), d);
        EXPECT_EQ(manager.GetDeviceByName(row.name), d);
    }
    // Every manager hands out the same objects.
    CPortingManager other;
    EXPECT_EQ(other.GetDevices(), devices);
}

TEST(DeviceProfiles, LookupsAndAttributes) {
    CPortingManager manager;
    auto windows = manager.GetDeviceByName("windows");
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->GetId(), 1);
    EXPECT_EQ(windows->GetDeviceClass(), DEVICE_CLASS_WINDOWS);
    EXPECT_EQ(windows->GetResolutions(),
              (std::vector<SDeviceResolution>{{1024, 768, 1.0f}, {1280, 768, 1.0f}, {1366, 768, 1.0f}}));
    EXPECT_EQ(manager.GetDeviceByName("Windows"), nullptr);
    EXPECT_EQ(manager.GetDeviceByName(nullptr), nullptr);
    EXPECT_EQ(manager.GetDeviceById(0), nullptr);
    EXPECT_EQ(manager.GetDeviceById(12), nullptr);

    EXPECT_EQ(windows->GetAttribute("LowResourcesResolution"), nullptr);
    EXPECT_EQ(windows->GetAttribute(nullptr), nullptr);
    EXPECT_EQ(Attr(windows, "Dictionaries"), "text.xml");
    EXPECT_EQ(Attr(Builtin("iphone4"), "LowResourcesResolution"), "(none)");
    EXPECT_EQ(Builtin("iphone4")->GetResolutions(), (std::vector<SDeviceResolution>{{480, 320, 2.0f}}));
    // Values are the texts as stored, not reformatted.
    auto low = Builtin("android_smartphone_low");
    EXPECT_EQ(Attr(low, "AtlasDownscaleFactor.SceneType(HO)"), "0.750");
    EXPECT_EQ(Attr(low, "AtlasDownscaleFactor.SceneType(Location)"), "0.375");
    EXPECT_EQ(Attr(Builtin("iphone"), "AtlasDownscaleFactor.SceneType(Mainmenu)"), "0.42");
    EXPECT_EQ(Attr(Builtin("kindle_fire"), "AtlasDownscaleFactor.SceneType(Minigame)"), "1.0");
    EXPECT_EQ(Attr(Builtin("ipad"), "MaxZoomFactor.SceneType(HO)"), "1.8");
    EXPECT_EQ(Attr(Builtin("iphone"), "MaxZoomFactor.SceneType(Location)"), "2.0");
    EXPECT_EQ(Attr(Builtin("metro"), "MaxZoomFactor.SceneType(Dialog)"), "1.0");
    EXPECT_EQ(Attr(Builtin("metro"), "Dictionaries"), "text.xml,text_ios.xml,text_metro.xml");
}

TEST(DeviceProfiles, SettingsTextLayout) {
    const std::string windows = GetBuiltInDeviceSettingsText(1);
    EXPECT_EQ(windows.rfind("AtlasDownscaleFactor.SceneType(Location) = 1.0;"
                            "AtlasDownscaleFactor.SceneType(HO)       = 1.0;",
                            0),
              0u)
        << windows;
    const std::string tail = "MaxZoomFactor.SceneType(Dialog)          = 1.0;DragOffset = 0:0;Dictionaries = text.xml;";
    ASSERT_GE(windows.size(), tail.size());
    EXPECT_EQ(windows.substr(windows.size() - tail.size()), tail);
    EXPECT_EQ(GetBuiltInDeviceSettingsText(3).rfind("LowResourcesResolution = 480:320;AtlasDownscaleFactor", 0), 0u);
    EXPECT_EQ(GetBuiltInDeviceSettingsText(0), "");
    EXPECT_EQ(GetBuiltInDeviceSettingsText(12), "");
}

TEST(DeviceProfiles, SettingsAndResolutionParsing) {
    EXPECT_EQ(ParseResolutionList("800x480:1, 10x:1, 0x5:1, 4x3:0, 5x5"),
              (std::vector<SDeviceResolution>{{800, 480, 1.0f}}));
    EXPECT_EQ(ParseResolutionList(" 1024x768:2 ,abcx3:1,3:1x2, -4x3:1,7x9:0.5"),
              (std::vector<SDeviceResolution>{{1024, 768, 2.0f}, {7, 9, 0.5f}}));
    EXPECT_TRUE(ParseResolutionList("").empty());

    auto profile = CreateDeviceProfile(42, "test", "Test", {}, DEVICE_CLASS_IOS);
    ApplyDeviceSettings(*profile, " a = 1 ; ;b=2;a = 3;c;d = x = y;");
    EXPECT_EQ(Attr(profile, "a"), "3");
    EXPECT_EQ(Attr(profile, "b"), "2");
    EXPECT_EQ(Attr(profile, "c"), "");
    EXPECT_EQ(Attr(profile, "d"), "x");
    profile->SetAttribute("e", nullptr);
    profile->SetAttribute(nullptr, "ignored");
    EXPECT_EQ(Attr(profile, "e"), "");
    EXPECT_EQ(profile->GetId(), 42);
}

// ------------------------------------------------------------------ groups

TEST(PortingManager, DeviceOrderDecidesTheGroup) {
    FakeContext root;
    CPortingManager manager(&root);
    root.device = manager.GetDeviceByName("ipad");
    manager.SetDeviceGroups(root.device, "ios, low");
    EXPECT_EQ(manager.ChooseGroup({"low", "ios"}), 1);
    EXPECT_EQ(manager.ChooseGroup({"low"}), 0);
    EXPECT_EQ(manager.ChooseGroup({}), -1);
    EXPECT_EQ(manager.ChooseGroup({"iOS", "lo", nullptr}), -1);

    manager.SetDeviceGroups(root.device, "b, a");
    EXPECT_EQ(manager.ChooseGroup({"a", "b"}), 1);
    manager.SetDeviceGroups(root.device, "c");
    EXPECT_EQ(manager.ChooseGroup({"a", "b"}), -1);

    // Another device, or none, has its own (empty) binding.
    root.device = manager.GetDeviceByName("windows");
    EXPECT_EQ(manager.ChooseGroup({"c"}), -1);
    root.device = nullptr;
    EXPECT_EQ(manager.ChooseGroup({"c"}), -1);
    CPortingManager rootless;
    EXPECT_EQ(rootless.ChooseGroup({"c"}), -1);
}

TEST(PortingManager, BindingsPerDevice) {
    CPortingManager manager;
    auto ipad = manager.GetDeviceByName("ipad");
    auto iphone = manager.GetDeviceByName("iphone");
    manager.SetDeviceGroups(ipad, "hd");
    manager.SetDeviceGroups(ipad, "sd");
    EXPECT_EQ(manager.ChooseGroupForDevice({"hd", "sd"}, ipad), 1);

    manager.SetDeviceGroups(iphone, "sd, hd");
    EXPECT_EQ(manager.ChooseGroupForDevice({"hd", "sd"}, iphone), 1);
    EXPECT_EQ(manager.ChooseGroupForDevice({"hd"}, iphone), 0);
    // Switching back re-reads the ipad's binding.
    EXPECT_EQ(manager.ChooseGroupForDevice({"hd"}, ipad), -1);

    // A trailing "," contributes an empty name; repeats are listed once.
    manager.SetDeviceGroups(manager.GetDeviceByName("metro"), "z, sd,");
    std::vector<std::string> all = {"stale"};
    manager.GetAllGroups(all);
    EXPECT_EQ(all, (std::vector<std::string>{"", "hd", "sd", "z"}));
}

TEST(PortingManager, SelectedDeviceAndNote) {
    CPortingManager manager;
    EXPECT_EQ(manager.GetSelectedDevice(), nullptr);
    EXPECT_EQ(manager.GetNote(), "");
    EXPECT_TRUE(manager.GetSelectedDeviceGroups().empty());
    EXPECT_TRUE(manager.IsEnabled());

    auto kindle = manager.GetDeviceByName("kindle_fire");
    auto ipad = manager.GetDeviceByName("ipad");
    manager.SetDeviceGroups(kindle, "android, amazon");
    manager.SetDeviceGroups(ipad, "ios");
    manager.SelectDevice(kindle);
    EXPECT_EQ(manager.GetSelectedDevice(), kindle);
    EXPECT_EQ(manager.ChooseGroupForSelectedDevice({"amazon", "android"}), 1);
    // Another device became current: the selected one is made current again.
    manager.ChooseGroupForDevice({"ios"}, ipad);
    EXPECT_EQ(manager.GetSelectedDeviceGroups(), (std::vector<std::string>{"android", "amazon"}));

    manager.SetNote("ported by hand");
    EXPECT_EQ(manager.GetNote(), "ported by hand");
}

// ------------------------------------------------------------------ settings readers

TEST(PortingManager, DragOffsetAndDictionaries) {
    FakeContext root;
    CPortingManager manager(&root);
    EXPECT_EQ(manager.GetDragOffset(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(manager.GetDictionaries(), "");

    root.device = manager.GetDeviceByName("windows");
    EXPECT_EQ(manager.GetDragOffset(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(manager.GetDictionaries(), "text.xml");

    root.device = manager.GetDeviceByName("ipad");
    EXPECT_EQ(manager.GetDragOffset(), (vec2{-35.0f, -35.0f}));
    root.leftHanded = true;
    EXPECT_EQ(manager.GetDragOffset(), (vec2{35.0f, -35.0f}));

    root.device = manager.GetDeviceByName("metro");
    EXPECT_EQ(manager.GetDictionaries(), "text.xml;text_ios.xml;text_metro.xml");

    auto custom = CreateDeviceProfile(99, "custom", "Custom", {}, DEVICE_CLASS_ANDROID);
    custom->SetAttribute("DragOffset", "12"); // no ":": no offset
    root.device = custom;
    root.leftHanded = false;
    EXPECT_EQ(manager.GetDragOffset(), (vec2{0.0f, 0.0f}));
    EXPECT_EQ(manager.GetDictionaries(), "");
}

TEST(PortingManager, LowResourceDecision) {
    struct Case {
        const char* profile; // null: no profile
        int32_t mode;
        float width, height;
        bool low;
    };
    const Case cases[] = {
        {nullptr, 1, 0, 0, true},
        {"windows", 1, 1920, 1080, true},
        {"iphone", 2, 0, 0, false},
        {"iphone", 7, 0, 0, false},
        {nullptr, 0, 0, 0, false},
        {"windows", 0, 0, 0, false},
        {"iphone", 0, 0, 0, true}, // (480, 320) against (480.5, 320.5)
        {"android_smartphone_low", 0, 800, 480, false},
        {"android_smartphone_low", 0, 0, 0, true},
        {"android_smartphone_low", 0, 480, 0, true}, // one size missing: the first resolution
        {"android_smartphone", 0, 0, 0, false},      // 800 x 480
        {"android_smartphone", 0, 480.5f, 320.5f, true},
        {"iphone4", 0, 0, 0, false},
        {"iphone4", 0, 100, 100, false},
        {"ipad", 0, 0, 0, false}, // limit 0:0
    };
    CPortingManager manager;
    for (const Case& c : cases) {
        auto profile = c.profile ? manager.GetDeviceByName(c.profile) : nullptr;
        EXPECT_EQ(DecideLowResources(profile, c.mode, c.width, c.height), c.low)
            << (c.profile ? c.profile : "(none)") << " mode " << c.mode << " " << c.width << "x" << c.height;
    }
    // A profile without resolutions compares the screen 9999 x 9999.
    auto bare = CreateDeviceProfile(50, "bare", "Bare", {}, DEVICE_CLASS_IOS);
    bare->SetAttribute("LowResourcesResolution", "10000:10000");
    EXPECT_TRUE(DecideLowResources(bare, 0, 0, 0));
    bare->SetAttribute("LowResourcesResolution", "9998:10000");
    EXPECT_FALSE(DecideLowResources(bare, 0, 0, 0));
}

TEST(PortingManager, DeviceClasses) {
    EXPECT_EQ(GetDeviceClassOf(nullptr), DEVICE_CLASS_NONE);
    EXPECT_EQ(GetDeviceClassOf(Builtin("metro")), DEVICE_CLASS_METRO);
    const bool desktop[] = {false, true, true, false, false, false};
    const bool mobile[] = {false, false, false, true, true, true};
    for (int32_t c = -1; c <= 4; ++c) {
        EXPECT_EQ(IsDesktopDeviceClass(c), desktop[c + 1]) << c;
        EXPECT_EQ(IsMobileDeviceClass(c), mobile[c + 1]) << c;
    }
}

} // namespace
} // namespace Orvex
