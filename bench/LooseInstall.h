// A published engine root over a temporary loose-file install ("Game"
// under a fresh folder, no packages), with hierarchies of the plain
// hierarchy class; the benchmark fills the folder, then mounts it. The
// folder is removed and the previous root published again at the end.
#pragma once

#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace BenchSupport {

class LooseInstall {
public:
    LooseInstall() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        std::filesystem::create_directories(Game());
        auto config = std::make_shared<Orvex::CConfig>((folder / "absent.lorq").string());
        Orvex::SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", Game().string());
        config->SetString("FileSystem.NoPacks", "1");
        root.Services().config = config;
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<Orvex::CHierarchy>(editor); });
        m_previous = Orvex::SetEngineRoot(&root);
    }
    ~LooseInstall() {
        root.Services().fileSystem.reset();
        Orvex::SetEngineRoot(m_previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    LooseInstall(const LooseInstall&) = delete;
    LooseInstall& operator=(const LooseInstall&) = delete;

    // The folder the install's files go to.
    std::filesystem::path Game() const { return folder / "Game"; }

    // Mounts the files written so far as the root's file system.
    void Mount() {
        std::shared_ptr<Orvex::IFileSystem> files = root.MakeFileSystem();
        if (!files->Mount(false, false))
            std::abort();
        root.Services().fileSystem = files;
    }

    std::filesystem::path folder;
    Orvex::CLorq root;

private:
    Orvex::CLorq* m_previous = nullptr;
};

} // namespace BenchSupport
