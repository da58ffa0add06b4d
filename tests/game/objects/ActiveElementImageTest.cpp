// State images measured through the real graphics renderer (null back end)
// over a file system: a file that exists gives its size, a name no file has
// gives the renderer's empty placeholder, which is no measurement.
#include "core/files/PngTestWriter.h"
#include "core/rtti/Property.h"
#include "core/rtti/RttiSystem.h"
#include "game/objects/ActiveElement.h"
#include "graphics/NullGraphicsRoot.h"
#include "shim/ShimTestSupport.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ActiveElementImageTest {

using namespace Orvex;

// Builds a graphics root and hierarchy over a temporary folder that holds a single real image, so
// that state images are measured by loading them and not from prepared sizes.
class ActiveElementImage : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects are created by class name, so the types have to be registered first. A failed
        // ASSERT here skips the test body, but TearDown still runs.
        ASSERT_TRUE(CompleteTypeRegistration());
        std::filesystem::create_directories(m_folder / "Data");
        PngTestWriter::Image png;
        png.width = 24;
        png.height = 12;
        png.colorType = 6;
        // Colour type 6 is RGBA, so each pixel takes four samples: 24 * 12 * 4 = 1152.
        png.samples.assign(size_t(24 * 12 * 4), 200);
        const PngTestWriter::Bytes bytes = PngTestWriter::EncodePng(png);
        OrvexTest::WriteWholeFile(m_folder / "Data/open.png", std::string(bytes.begin(), bytes.end()));
        m_root = std::make_unique<OrvexTest::NullGraphicsRoot>(m_folder.Path());
        ASSERT_TRUE(m_root->IsReady());
        m_hierarchy = m_root->NewHierarchy();
        ASSERT_TRUE(m_hierarchy);
    }
    void TearDown() override {
        // The hierarchy is null when SetUp stopped early. Otherwise it is unloaded and released
        // before the root that made it.
        if (m_hierarchy)
            m_hierarchy->Unload();
        m_hierarchy.reset();
        m_root.reset();
    }

    // Declared first and so destroyed last, after the root that reads from it.
    OrvexTest::TempFolder m_folder;
    std::unique_ptr<OrvexTest::NullGraphicsRoot> m_root;
    std::shared_ptr<CHierarchy> m_hierarchy;
};

TEST_F(ActiveElementImage, AMissingStateImageIsNoMeasurementAndResizesToTheDefaultSize) {
    auto element = std::dynamic_pointer_cast<CActiveElement>(
        m_hierarchy->CreateNamedObject("Door", "CActiveElement", m_hierarchy->GetRoot()));
    ASSERT_TRUE(element);
    element->SetWidth(100.0f);
    element->SetHeight(80.0f);
    // The default 40 by 30 differs from the starting 100 by 80, the image's 24 by 12 and the
    // state's own 10 by 10, so a resulting size tells where it came from.
    element->m_defTexWidth = 40.0f;
    element->m_defTexHeight = 30.0f;
    struct Case {
        const char* state;
        const char* image;
        bool sizeOk;
        float width, height;
    };
    const Case cases[] = {
        {"Open", "open.png", true, 24.0f, 12.0f},
        {"Gone", "no-such-image.png", false, 40.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        auto state = std::dynamic_pointer_cast<CActiveElementState>(
            m_hierarchy->CreateNamedObject(std::string("States_") + c.state, "CActiveElementState", element));
        ASSERT_TRUE(state);
        state->m_stateName = c.state;
        // Set through the property and not the field, because this is what triggers the
        // measurement: m_sizeOk is settled before the state is ever entered.
        ASSERT_TRUE(state->FindProperty("State Image", std::string())->SetString(c.image));
        EXPECT_EQ(state->m_sizeOk, c.sizeOk);
        if (!c.sizeOk) {
            EXPECT_FLOAT_EQ(state->m_width, 10.0f) << "an image that cannot be measured keeps the size";
            EXPECT_FLOAT_EQ(state->m_height, 10.0f);
        }
        // Start from another size each time.
        element->SetWidth(100.0f);
        element->SetHeight(80.0f);
        // Entering "Open" gives the element the measured 24 by 12. Entering "Gone" gives it the
        // default 40 by 30, not the 10 by 10 that the state kept.
        ASSERT_TRUE(element->SetState(c.state, true));
        // The element takes over the image name even when no such file exists; only the size falls
        // back.
        EXPECT_EQ(element->GetTextureName(), c.image);
        EXPECT_FLOAT_EQ(element->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(element->GetHeight(), c.height);
    }
}

} // namespace ActiveElementImageTest
