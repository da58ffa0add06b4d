// Labels through the real engine: a loose-file install holding the demo's
// font and a font script, mounted by an engine root with its localisation
// system, the graphics renderer over the null back end (its font cache and
// text drawables), and a hierarchy whose labels are created by class name.
//
// Fonts of the script: "Default" (16 px, line height 20, ascender 15,
// descender -4) and "Big" (24 px, line height 30, ascender 22, descender -6).
#pragma once

#include "shim/ShimTestSupport.h"
#include "Source/LowLevel/RendererTestSupport.h"
#include "core/engine/LocaleSystem.h"
#include "core/engine/Lorq.h"
#include "core/files/MemoryStreams.h"
#include "core/files/IFileSystem.h"
#include "core/rtti/RttiSystem.h"
#include "core/rtti/TypeInfo.h"
#include "graphics/GfxContext.h"
#include "graphics/GfxRenderer.h"
#include "graphics/IGfxObject2D.h"
#include "graphics/IGfxText2D.h"
#include "core/rtti/RttiSystem.h"
#include "graphics/resources/GfxFont.h"
#include "gui/widgets/BaseLabel.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextLayout.h"
#include "scene/hierarchy/Hierarchy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace LabelTest {

using namespace Orvex;
using Lines = std::vector<std::string>;

inline const char* const kFontScript = R"(<fontscript>
  <font name="Default" source="DejaVuSans.ttf" size="16" gensize="16" dynamic="1"
        lineheight="20" ascender="15" descender="-4"/>
  <font name="Big" source="DejaVuSans.ttf" size="24" gensize="24" dynamic="1"
        lineheight="30" ascender="22" descender="-6"/>
</fontscript>
)";

inline std::string DemoFontFile() {
    const std::string path = OrvexTest::TestDataFolder() + "/../../demo/Game/DejaVuSans.ttf";
    return OrvexTest::ReadWholeFile(path);
}

class LabelFixture : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(CompleteTypeRegistration());
        const std::string fontBytes = DemoFontFile();
        ASSERT_FALSE(fontBytes.empty());
        files.Write("DejaVuSans.ttf", fontBytes);
        files.Write("lorq.lorqfont", kFontScript);
        files.Mount();
        root = files.Root();
        root->LoadFonts();
        renderer = std::make_shared<CGfxRenderer>();
        ASSERT_TRUE(renderer->InitWith(renderer, nullptr, root, -1, std::make_shared<cNullRenderer>()));
        root->Services().gfxRenderer = renderer;
        root->Services().localeSystem = root->MakeLocaleSystem();
        locale = std::dynamic_pointer_cast<CLocaleSystem>(root->GetLocaleSystem());
        ASSERT_NE(locale, nullptr);
        root->SetHierarchyFactory([](bool editor) { return std::make_shared<CHierarchy>(editor); });
        m_previous = SetEngineRoot(root);
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        ASSERT_NE(hierarchy, nullptr);
        font = FindLabelFont("Default");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override {
        if (hierarchy)
            hierarchy->Unload();
        hierarchy.reset();
        font.reset();
        if (root) {
            root->Services().gfxRenderer.reset();
            root->Services().localeSystem.reset();
        }
        locale.reset();
        if (renderer)
            renderer->Shutdown();
        renderer.reset();
        GfxContext::SetShuttingDown(false);
        SetEngineRoot(m_previous);
    }

    // A label of the class at (0, 0) with that size and vertical alignment,
    // showing the literal text.
    template <class T = CLabel>
    std::shared_ptr<T> Add(const std::string& text, float width, float height, int32_t vertical = AlignTop,
                           const std::string& cls = "CLabel") {
        auto label = std::dynamic_pointer_cast<T>(
            hierarchy->CreateNamedObject("Label" + std::to_string(++m_count), cls, hierarchy->GetRoot()));
        EXPECT_NE(label, nullptr) << cls;
        if (!label)
            return label;
        label->SetWidth(width);
        label->SetHeight(height);
        label->SetVerticalAlign(vertical);
        label->SetText(text);
        return label;
    }

    static Lines TextsOf(const CBaseLabel& label) {
        Lines out;
        for (const auto& line : label.GetLineTexts())
            out.push_back(line->GetText());
        return out;
    }
    static std::vector<float> TopsOf(CBaseLabel& label) {
        std::vector<float> out;
        for (int32_t i = 0; i < label.GetLineCount(); ++i)
            out.push_back(label.GetLineTop(i));
        return out;
    }
    // The translation each line drawable was placed at.
    static std::vector<vec2> PlacesOf(const CBaseLabel& label) {
        std::vector<vec2> out;
        for (const auto& line : label.GetLineTexts()) {
            auto item = std::dynamic_pointer_cast<IGfxObject2D>(line);
            out.push_back(item ? item->GetTransform()->GetTranslation() : vec2{-1.0f, -1.0f});
        }
        return out;
    }
    float Width(const std::string& text) const { return font->MeasureString(text, nullptr, nullptr); }
    // Saves the hierarchy in the binary form and loads it into a new one
    // (owned by the project given, if any), as a loaded game would.
    void ReloadHierarchy(const std::shared_ptr<CProject>& project = nullptr) {
        std::vector<uint8_t> bytes;
        hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes));
        hierarchy->Unload();
        hierarchy = std::dynamic_pointer_cast<CHierarchy>(root->CreateHierarchy(false));
        ASSERT_NE(hierarchy, nullptr);
        hierarchy->SetProject(project);
        hierarchy->LoadBinaryStream(std::make_shared<CMemoryStreamReader>(bytes), true);
    }
    void SetLanguage(const std::string& code) { root->GetFileSystem()->SetLanguage(code); }

    OrvexTest::GfxFiles files;
    CLorq* root = nullptr;
    std::shared_ptr<CGfxRenderer> renderer;
    std::shared_ptr<CLocaleSystem> locale;
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<IGfxFont> font;

private:
    CLorq* m_previous = nullptr;
    int m_count = 0;
};

} // namespace LabelTest
