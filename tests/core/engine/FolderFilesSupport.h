// The engine root reading its files from a test's own folder: a
// configuration whose file system reads the folder "Game" there (no packs),
// and that file system mounted.
#pragma once

#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "shim/ShimTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace OrvexTest {

// The root's configuration (defaults, no file behind it): its file system
// reads the folder "Game" of the test's folder, made here, without packs.
inline std::shared_ptr<Orvex::CConfig> UseFolderConfig(Orvex::CLorq& root, const TempFolder& folder) {
    auto config = std::make_shared<Orvex::CConfig>(folder / "absent-config.lorq");
    Orvex::SetDefaultConfig(*config);
    std::filesystem::create_directories(folder / "Game");
    config->SetString("FileSystem.RootPaths", folder / "Game");
    config->SetString("FileSystem.NoPacks", "1");
    root.Services().config = config;
    return config;
}

// The root's file system, made from its configuration and mounted.
inline void MountFolderFiles(Orvex::CLorq& root) {
    std::shared_ptr<Orvex::IFileSystem> files = root.MakeFileSystem();
    ASSERT_TRUE(files->Mount(false, false));
    root.Services().fileSystem = files;
}

} // namespace OrvexTest
