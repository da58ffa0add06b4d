// Shared by the 2D-scene tests: a published engine root with the real
// graphics renderer over a recording back end and real hierarchies, a
// stand-in for the running project's display answers, and device profiles.
#pragma once

#include "core/engine/Lorq.h"
#include "core/engine/PortingManager.h"
#include "core/engine/XmlNode.h"
#include "core/files/MemoryStreams.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/IGfxRenderTarget.h"
#include "graphics/RecordingRenderer.h"
#include "input/NewInput.h"
#include "input/WidgetsInputManager.h"
#include "scene/hierarchy/Hierarchy.h"
#include "scene/hierarchy/HierarchyObject2D.h"
#include "scene/scenarios/BaseScene2D.h"
#include "scene/scenarios/ISceneProject.h"
#include "scene/scenarios/SceneProjectStub.h"
#include "scene/scenarios/WideScene2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Scene2DTest {
using namespace Orvex;
using OrvexTest::RecordingRenderer;

// The real graphics renderer, recording the scene passes queued with it in
// each frame and the render textures it made.
class PassRecordingRenderer final : public CGfxRenderer {
public:
    // Holds shared pointers, so a recorded target and scene stay alive as long as the entry does,
    // even after a test has dropped its own references.
    struct SQueued {
        std::shared_ptr<IGfxRenderTarget> target; // empty: the main window
        std::shared_ptr<IGfxScene> scene;
    };
    struct SMadeTexture {
        std::string name;
        uint32_t width = 0;
        uint32_t height = 0;
        bool preserve = false;
    };
    bool AddPass(const std::shared_ptr<IGfxRenderTarget>& target, const std::shared_ptr<IGfxViewport>& viewport,
                 const std::vector<std::shared_ptr<IGfxScene>>& scenes) override {
        // One entry per scene: a pass with three scenes adds three entries with the same target,
        // in the pass's order, and a pass with no scenes leaves no trace here.
        for (const auto& scene : scenes)
            queued.push_back(SQueued{target, scene});
        // The real renderer still gets the pass. Nothing in this class empties the lists, so a
        // test that wants one frame's passes has to clear them before that frame.
        return CGfxRenderer::AddPass(target, viewport, scenes);
    }
    std::shared_ptr<IGfxRenderTexture> CreateRenderTexture(const std::string& name, uint32_t width, uint32_t height,
                                                           bool preserve) override {
        // Recorded before the failure switch is looked at, so refused requests are listed too, and
        // an entry does not prove that a texture exists.
        made.push_back(SMadeTexture{name, width, height, preserve});
        return failTextures ? nullptr : CGfxRenderer::CreateRenderTexture(name, width, height, preserve);
    }
    std::vector<SQueued> queued;
    std::vector<SMadeTexture> made;
    bool failTextures = false;
};

// The running project's display answers.
using TestProject = OrvexTest::TestSceneProject;

inline ::testing::AssertionResult Near(const vec2& a, const vec2& b, float tolerance = 0.01f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        backEnd = std::make_shared<RecordingRenderer>();
        renderer = std::make_shared<PassRecordingRenderer>();
        ASSERT_TRUE(renderer->InitWith(renderer, nullptr, nullptr, -1, backEnd));
        // Four pixels for the 2 x 2 image, with every bit set, so the order of the colour channels
        // does not matter.
        std::vector<uint32_t> pixels(4, 0xFFFFFFFFu);
        ASSERT_TRUE(renderer->CreateImage("white.png", pixels.data(), 2, 2));
        SLorqServices services;
        services.gfxRenderer = renderer;
        input = CNewInput::Create();
        ASSERT_TRUE(input);
        services.input = input;
        services.hierarchyFactory = [](bool editor) { return std::make_shared<CHierarchy>(editor); };
        // The services are moved into the root here, so they must be complete by now; later
        // changes go through root->Services().
        root = std::make_unique<CLorq>(std::move(services));
        previous = SetEngineRoot(root.get());
        project = std::make_shared<TestProject>();
        SetSceneProject(project);
    }
    void TearDown() override {
        // Hierarchies are unloaded while the engine root, project and renderer are still in place.
        for (auto& hierarchy : made)
            hierarchy->Unload();
        made.clear();
        CBaseScene2D::ReleaseSharedRenderTexture();
        SetSceneProject(nullptr);
        // Put back before the root is destroyed, so the process-wide pointer is not left on a dead
        // engine.
        SetEngineRoot(previous);
        root.reset();
        input.reset();
        renderer->Shutdown();
        // The flag is static and outlives the fixture; it is cleared so the next test in the
        // process does not start in the shutting-down state.
        GfxContext::SetShuttingDown(false);
    }

    // The extra reference in the list keeps the hierarchy alive until TearDown unloads it, even if
    // the caller drops the result.
    std::shared_ptr<CHierarchy> Make(bool editor = false) {
        auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(editor));
        hierarchy->SetName("Loc");
        made.push_back(hierarchy);
        return hierarchy;
    }

    // Gives null when the created object is not a T, so the class name and the template argument
    // have to agree.
    template <class T>
    static std::shared_ptr<T> Create(CHierarchy& h, const std::string& name, const std::string& cls,
                                     const std::shared_ptr<IHierarchyObject>& parent) {
        return std::dynamic_pointer_cast<T>(h.CreateNamedObject(name, cls, parent));
    }

    // A hierarchy holding one scene of the class, loaded (OnLoaded has run).
    template <class T = CNonWideScene2D>
    std::shared_ptr<T> MakeScene(const std::string& cls = "CNonWideScene2D") {
        // Replaces the current hierarchy; earlier ones stay loaded until TearDown, so a test can
        // call this in a loop.
        hierarchy = Make();
        auto scene = Create<T>(*hierarchy, "Scene", cls, hierarchy->GetRoot());
        if (scene)
            scene->OnLoaded();
        return scene;
    }

    // A new profile with the settings of the built-in "windows" one, with the
    // maximum zoom factor of locations set to the text (empty: as built in).
    static std::shared_ptr<IDeviceTypeInfo> Profile(const char* maxZoom = "") {
        std::shared_ptr<IDeviceTypeInfo> profile =
            CreateDeviceProfile(1, "windows", "Windows", {{1024, 768, 1.0f}}, DEVICE_CLASS_WINDOWS);
        // Applied before the zoom override below, which would otherwise be overwritten by any
        // built-in value. The text may be empty but not null, since its first character is read.
        ApplyDeviceSettings(*profile, GetBuiltInDeviceSettingsText(1));
        if (*maxZoom)
            profile->SetAttribute("MaxZoomFactor.SceneType(Location)", maxZoom);
        return profile;
    }

    // False both when the object has no such property and when the property refuses the value.
    static bool SetProperty(const std::shared_ptr<CRttiClass>& object, const std::string& name, int32_t value) {
        std::shared_ptr<IProperty> property = object->FindProperty(name, "");
        return property && property->SetInt(value);
    }

    std::shared_ptr<RecordingRenderer> backEnd;
    std::shared_ptr<PassRecordingRenderer> renderer;
    std::shared_ptr<CNewInput> input;
    std::unique_ptr<CLorq> root;
    CLorq* previous = nullptr;
    std::shared_ptr<TestProject> project;
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<std::shared_ptr<CHierarchy>> made;
};

} // namespace Scene2DTest
