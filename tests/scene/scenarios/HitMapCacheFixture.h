// Fixture of the tests that read hit maps through the process's cache: a
// published engine root whose file system reads the folder "Game" of the
// test's own folder (no packs), mounted when the test says so, and the
// cache released before and after each test.
#pragma once

#include "core/engine/FolderFilesSupport.h"
#include "core/engine/Lorq.h"
#include "shim/ShimTestSupport.h"
#include "scene/scenarios/ResourceCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

class HitMapCacheFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Orvex::ResourceCache::ReleaseInstance();
        UseFolderConfig(m_root, m_folder);
        m_previous = Orvex::SetEngineRoot(&m_root);
    }
    void TearDown() override {
        Orvex::ResourceCache::ReleaseInstance();
        m_root.Services().fileSystem.reset();
        Orvex::SetEngineRoot(m_previous);
    }
    // The root's file system over the folder, as it is now.
    void Mount() { MountFolderFiles(m_root); }
    // A file of the folder "Game" (name may hold a sub-folder that exists).
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(m_folder / ("Game/" + name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    TempFolder m_folder;
    Orvex::CLorq m_root;
    Orvex::CLorq* m_previous = nullptr;
};

} // namespace OrvexTest
