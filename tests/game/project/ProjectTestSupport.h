// A root with a file system over a temporary folder, for the project tests.
#pragma once

#include "core/engine/Config.h"
#include "core/engine/Lorq.h"
#include "core/engine/XmlNode.h"
#include "core/files/IFileSystem.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/RttiSystem.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace ProjectTestSupport {

class ProjectFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test works with
        // half-registered types.
        ASSERT_TRUE(CompleteTypeRegistration());
        std::filesystem::create_directories(m_folder / "Game");
        auto config = std::make_shared<CConfig>(m_folder / "absent-config.lorq");
        // The defaults go in first, so that the two settings below override them and not the other
        // way round.
        SetDefaultConfig(*config);
        config->SetString("FileSystem.RootPaths", m_folder / "Game");
        config->SetString("FileSystem.NoPacks", "1");
        m_config = config;
        m_root.Services().config = config;
        m_root.SetHierarchyFactory(
            [](bool editor) -> std::shared_ptr<IHierarchy> { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(&m_root);
        // Comes last because the file system is made by the root and relies on the config set
        // above.
        Remount();
    }
    void TearDown() override {
        // Hierarchies are unloaded while the file system and this engine root are still in place.
        // One that a test has already unloaded is still in the list, so Unload has to bear a
        // second call.
        for (auto& hierarchy : m_made)
            if (hierarchy)
                hierarchy->Unload();
        m_made.clear();
        m_root.Services().fileSystem.reset();
        SetEngineRoot(m_previous);
    }
    // Puts a newly mounted file system in place of the current one. Tests call it after WriteFile,
    // before they load what they wrote. If mounting fails, the assertion returns early and the
    // former file system stays.
    void Remount() {
        std::shared_ptr<IFileSystem> files = m_root.MakeFileSystem();
        ASSERT_TRUE(files->Mount(false, false));
        m_root.Services().fileSystem = files;
    }
    void WriteFile(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as given, without newline translation. The stream closes on
        // return, so the file is complete by then.
        std::ofstream out(m_folder / ("Game/" + name), std::ios::binary);
        out << bytes;
    }
    std::shared_ptr<CHierarchy> Make(bool editor = false) {
        auto h = std::dynamic_pointer_cast<CHierarchy>(m_root.CreateHierarchy(editor));
        // Remembered so that TearDown can unload it, even when the test stops at a failed
        // assertion.
        m_made.push_back(h);
        return h;
    }
    std::shared_ptr<CHierarchy> FromDocument(const std::string& text) {
        std::shared_ptr<CHierarchy> h = Make();
        h->LoadDocumentNode(ParseXML(text.data(), text.size()), true);
        return h;
    }
    static std::string DocumentOf(CHierarchy& h) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        h.SaveDocument(stream);
        return std::string(stream->GetData().begin(), stream->GetData().end());
    }
    static std::string BinaryOf(CHierarchy& h) {
        auto stream = std::make_shared<CMemoryStreamWriter>();
        h.SaveBinary(stream);
        return std::string(stream->GetData().begin(), stream->GetData().end());
    }

    // Declared first and so destroyed last: the folder object outlives the config and the root
    // that use its paths.
    OrvexTest::TempFolder m_folder;
    std::shared_ptr<CConfig> m_config;
    CLorq m_root;
    CLorq* m_previous = nullptr;
    std::vector<std::shared_ptr<CHierarchy>> m_made;
};

} // namespace ProjectTestSupport
} // namespace Orvex
