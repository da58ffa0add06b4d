// The fixture of the effect-cache and particle-system tests: the program's
// own engine root (CreateEngineRoot with the default services, so the
// start-up makes the effect cache and the curve manager) over loose files
// in a temporary "Data" folder. Particle-system files are written through
// the root; binary effect files through our writer.
#pragma once

#include "core/engine/Config.h"
#include "core/engine/EngineStartup.h"
#include "core/engine/Lorq.h"
#include "core/files/IFileSystem.h"
#include "core/files/Streams.h"
#include "core/rtti/RttiSystem.h"
#include "effects/EffectInstance2D.h"
#include "effects/EffectManager.h"
#include "effects/ParticleSystem.h"
#include "shim/ShimTestSupport.h"
#include "platform/windows/IHost.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest {

class EffectsEngineRoot : public ::testing::Test {
protected:
    class NoWindowHost final : public Orvex::IHost {
    public:
        void* GetWindowHandle() override { return nullptr; }
        int32_t GetClientWidth() override { return 800; }
        int32_t GetClientHeight() override { return 600; }
    };

    void SetUp() override {
        ASSERT_EQ(Orvex::GetEngineRoot(), nullptr);
        ASSERT_TRUE(Orvex::CompleteTypeRegistration());
        std::filesystem::create_directories(Data() / "fx");
        WriteWholeFile(m_folder / "startup.lorq", "<?xml version=\"1.0\"?>\n<CONFIG>\n</CONFIG>\n");
        Orvex::SEngineServiceCreators creators = Orvex::GetDefaultEngineServiceCreators();
        const std::string data = Data();
        auto make = creators.createFileSystem;
        creators.createFileSystem = [data, make](Orvex::CLorq& root) {
            root.GetConfig()->SetString("FileSystem.RootPaths", data);
            root.GetConfig()->SetString("FileSystem.NoPacks", "1");
            return make(root);
        };
        m_creators = std::make_unique<Orvex::ScopedEngineServiceCreators>(std::move(creators));
        Orvex::SLorqStartupParams params;
        params.host = &m_host;
        params.configPath = m_folder / "startup.lorq";
        m_root = Orvex::CreateEngineRoot(params);
        ASSERT_NE(m_root, nullptr) << Orvex::GetStartupErrorText();
        m_cache = Orvex::CEffectManager::GetInstance();
        ASSERT_NE(m_cache, nullptr);
    }
    void TearDown() override {
        for (const auto& hierarchy : m_made)
            hierarchy->Unload();
        m_made.clear();
        m_cache.reset();
        Orvex::DestroyEngineRoot();
        m_creators.reset();
        EXPECT_EQ(Orvex::CEffectManager::GetInstance(), nullptr);
    }

    std::filesystem::path Data() const { return m_folder / "Data"; }

    template <class H>
    std::shared_ptr<H> Keep(std::shared_ptr<H> hierarchy) {
        if (hierarchy)
            m_made.push_back(hierarchy);
        return hierarchy;
    }

    // A binary effect file in the folder (relative to Data) through the file
    // system.
    void WriteEffectFile(const Orvex::CEffectInstance2D& effect, const std::string& name,
                         const std::string& folder = "") {
        std::shared_ptr<Orvex::IStreamWriter> writer =
            m_root->GetFileSystem()->OpenWrite(name, (Data() / folder).string(), 0);
        ASSERT_NE(writer, nullptr) << name;
        ASSERT_TRUE(effect.WriteBinary(*writer));
    }

    // An editor particle system named after the file, with one emitter per
    // texture (each with its template), not yet saved.
    std::shared_ptr<Orvex::CHierarchy> NewSystem(const std::string& name, const std::vector<std::string>& textures) {
        auto hierarchy = Keep(std::dynamic_pointer_cast<Orvex::CHierarchy>(m_root->CreateHierarchy(true)));
        hierarchy->SetName(name);
        auto system = hierarchy->CreateNamedObject(name, "CParticleSystem", nullptr);
        EXPECT_NE(system, nullptr);
        for (size_t i = 0; i < textures.size(); ++i) {
            const std::string emitterName = "Emitter" + std::to_string(i + 1);
            auto emitter = std::dynamic_pointer_cast<Orvex::CEmitter2D>(
                hierarchy->CreateNamedObject(emitterName, "CEmitter2D", system));
            EXPECT_NE(emitter, nullptr);
            hierarchy->CreateNamedObject("", "CParticle2D", emitter);
            emitter->FindProperty("Texture", "")->SetString(textures[i]);
        }
        return hierarchy;
    }

    // Saves the system as folder/file (relative to Data).
    void Save(const std::shared_ptr<Orvex::CHierarchy>& hierarchy, const std::string& fileName,
              const std::string& folder = "") {
        m_root->SaveParticleSystem(hierarchy, (Data() / folder).string(), fileName);
        ASSERT_TRUE(std::filesystem::exists(Data() / folder / fileName)) << fileName;
    }

    TempFolder m_folder;
    NoWindowHost m_host;
    std::unique_ptr<Orvex::ScopedEngineServiceCreators> m_creators;
    Orvex::CLorq* m_root = nullptr;
    std::shared_ptr<Orvex::CEffectManager> m_cache;
    std::vector<std::shared_ptr<Orvex::IHierarchy>> m_made;
};

} // namespace OrvexTest
