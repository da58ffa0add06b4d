// The engine the engine-wide fuzz targets drive: a loose-file install in a
// fresh temporary folder (the demo's font and a font script), mounted by an
// engine root with its configuration, file system, fonts and localisation,
// the graphics renderer over the null back end, and hierarchies made by the
// root's factory. Made once per process; logging goes nowhere.
#pragma once

#include "Source/LowLevel/Null/NullRenderer.h"
#include "core/engine/Config.h"
#include "core/engine/LocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/Log.h"
#include "core/rtti/RttiSystem.h"
#include "graphics/GfxRenderer.h"
#include "graphics/resources/GfxStream.h"
#include "scene/hierarchy/Hierarchy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#ifndef ORVEX_SOURCE_DIR
#define ORVEX_SOURCE_DIR "."
#endif

namespace OrvexFuzz {

struct SEngine {
    std::filesystem::path folder;
    Orvex::CLorq root;
    std::shared_ptr<Orvex::CGfxFileSystem> gfxFiles;
    std::shared_ptr<Orvex::CGfxRenderer> renderer;
    std::shared_ptr<Orvex::CLocaleSystem> locale;

    SEngine() {
        using namespace Orvex;
        SetLogSink([](ELogLevel, const std::string&) {});
        if (!CompleteTypeRegistration())
            std::abort();
        char pattern[] = "/tmp/orvex-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        folder = pattern;
        std::filesystem::create_directories(folder / "Data");
        std::ifstream font(std::string(ORVEX_SOURCE_DIR) + "/demo/Game/DejaVuSans.ttf", std::ios::binary);
        const std::string fontBytes{std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>()};
        if (fontBytes.empty())
            std::abort();
        std::ofstream(folder / "Data/DejaVuSans.ttf", std::ios::binary) << fontBytes;
        std::ofstream(folder / "Data/lorq.lorqfont")
            << "<fontscript><font name=\"Default\" source=\"DejaVuSans.ttf\" size=\"16\" gensize=\"16\" "
               "dynamic=\"1\" lineheight=\"20\" ascender=\"15\" descender=\"-4\"/></fontscript>\n";
        auto config = std::make_shared<CConfig>(folder / "absent-config.lorq");
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", (folder / "Data").string());
        config->SetString("FileSystem.NoPacks", "1");
        root.Services().config = config;
        SetEngineRoot(&root);
        std::shared_ptr<IFileSystem> files = root.MakeFileSystem();
        if (!files->Mount(false, false))
            std::abort();
        root.Services().fileSystem = files;
        gfxFiles = CGfxFileSystem::Create(&root);
        root.LoadFonts();
        renderer = std::make_shared<CGfxRenderer>();
        if (!renderer->InitWith(renderer, nullptr, &root, -1, std::make_shared<cNullRenderer>()))
            std::abort();
        root.Services().gfxRenderer = renderer;
        root.Services().localeSystem = root.MakeLocaleSystem();
        locale = std::dynamic_pointer_cast<CLocaleSystem>(root.GetLocaleSystem());
        root.SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
    }

    void SetLanguage(const std::string& code) { root.GetFileSystem()->SetLanguage(code); }

    std::shared_ptr<Orvex::CHierarchy> NewHierarchy() {
        return std::dynamic_pointer_cast<Orvex::CHierarchy>(root.CreateHierarchy(false));
    }
};

// Made on first use and kept to the end of the process.
inline SEngine& Engine() {
    static SEngine* engine = new SEngine;
    return *engine;
}

} // namespace OrvexFuzz
