// An engine root as the game has it, without a window: a file system over a
// folder (its "Data" subfolder; no packages), the graphics renderer over the
// null back end, and real hierarchies. Published while it lives.
#pragma once

#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "scene/hierarchy/Hierarchy.h"
#include "Source/LowLevel/Null/NullRenderer.h"

#include <filesystem>
#include <memory>
#include <string>

namespace OrvexTest {

class NullGraphicsRoot {
public:
    // folder/Data must hold the files before the root is made: the file
    // system reads its listing once.
    explicit NullGraphicsRoot(const std::string& folder) {
        using namespace Orvex;
        std::filesystem::create_directories(folder + "/Data");
        auto config = std::make_shared<CConfig>(folder + "/absent-config.lorq");
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", folder + "/Data");
        config->SetString("FileSystem.NoPacks", "1");
        m_root.Services().config = config;
        m_root.SetHierarchyFactory(
            [](bool editor) -> std::shared_ptr<IHierarchy> { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        m_mounted = files->Mount(false, false);
        m_root.Services().fileSystem = files;
        m_renderer = std::make_shared<CGfxRenderer>();
        m_rendering = m_renderer->InitWith(m_renderer, nullptr, &m_root, -1, std::make_shared<cNullRenderer>());
        if (m_rendering)
            m_root.Services().gfxRenderer = m_renderer;
    }
    ~NullGraphicsRoot() {
        m_root.Services().gfxRenderer.reset();
        m_renderer->Shutdown();
        m_renderer.reset();
        Orvex::GfxContext::SetShuttingDown(false);
        m_root.Services().fileSystem.reset();
        Orvex::SetEngineRoot(m_previous);
    }
    NullGraphicsRoot(const NullGraphicsRoot&) = delete;
    NullGraphicsRoot& operator=(const NullGraphicsRoot&) = delete;

    // Whether the file system mounted and the renderer started.
    bool IsReady() const { return m_mounted && m_rendering; }
    std::shared_ptr<Orvex::CHierarchy> NewHierarchy() {
        return std::dynamic_pointer_cast<Orvex::CHierarchy>(m_root.CreateHierarchy(false));
    }
    Orvex::CLorq& Root() { return m_root; }

private:
    Orvex::CLorq m_root;
    Orvex::CLorq* m_previous = nullptr;
    std::shared_ptr<Orvex::CGfxRenderer> m_renderer;
    bool m_mounted = false;
    bool m_rendering = false;
};

} // namespace OrvexTest
