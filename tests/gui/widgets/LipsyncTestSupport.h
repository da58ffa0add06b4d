// Widgets over a real engine root, a real file system mounted on a
// temporary "Game" folder and a renderer whose image drawables are test
// doubles (PanelTestSupport.h).
#pragma once

#include "PanelTestSupport.h"

#include "core/engine/Config.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/Property.h"
#include "shim/ShimTestSupport.h"
#include "scene/scenarios/ResourceCache.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace WidgetTest {

// Each test gets its own temporary folder, and a configuration and file system over it replace the
// engine root's services. Write, OnDisk and ReadDisk go straight to the disk; Files goes through
// the mounted file system.
class FileFixture : public PanelFixture {
public:
    void SetUp() override {
        // Released before and after each test, so a resource cached from one test's folder cannot
        // answer in the next.
        ResourceCache::ReleaseInstance();
        PanelFixture::SetUp();
        std::filesystem::create_directories(m_folder / "Game");
        // The file is never created, so the settings are the defaults plus the two set below. They
        // must be in place before Remount, which mounts the folder they name.
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", m_folder / "Game");
        config->SetString("FileSystem.NoPacks", "1");
        Root().Services().config = config;
        Remount();
    }
    void TearDown() override {
        ResourceCache::ReleaseInstance();
        PanelFixture::TearDown();
        Root().Services().fileSystem.reset();
        Root().Services().config.reset();
    }

    // A fresh file system over the folder as it is now.
    void Remount() {
        std::shared_ptr<IFileSystem> files = Root().MakeFileSystem();
        // A failed assertion leaves only this method, with the previous file system still
        // installed.
        ASSERT_TRUE(files->Mount(false, false));
        Root().Services().fileSystem = files;
    }
    // Refers to the file system of the latest Remount, so fetch it again after another one.
    IFileSystem& Files() { return *Root().GetFileSystem(); }

    // Disk paths below the "Game" folder.
    std::string GamePath(const std::string& name) const { return m_folder / ("Game/" + name); }
    void Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = GamePath(name);
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are on disk when
        // Write returns.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        Write(name, std::string(bytes.begin(), bytes.end()));
    }
    bool OnDisk(const std::string& name) const { return std::filesystem::exists(GamePath(name)); }
    std::vector<uint8_t> ReadDisk(const std::string& name) const {
        const std::string bytes = OrvexTest::ReadWholeFile(GamePath(name));
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Writes through the object's property, as the editor does.
    static void SetProperty(CRttiClass& object, const std::string& name, const std::string& value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, std::string());
        ASSERT_NE(property, nullptr) << name;
        property->SetString(value);
    }
    // Text meant for the overload above must be a std::string: a bare literal converts to bool
    // first and would land here.
    static void SetProperty(CRttiClass& object, const std::string& name, bool value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, std::string());
        ASSERT_NE(property, nullptr) << name;
        property->SetBool(value);
    }
    static void SetProperty(CRttiClass& object, const std::string& name, int32_t value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, std::string());
        ASSERT_NE(property, nullptr) << name;
        property->SetInt(value);
    }

    // Constructed before SetUp and destroyed after TearDown, so the folder outlasts the services
    // that use it.
    OrvexTest::TempFolder m_folder;
};

} // namespace WidgetTest
