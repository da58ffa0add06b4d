/*
 * Checks how the image cache finds, loads, shares and frees images, using files written by the
 * fixture and a fake atlas. GetResource gives the cached entry with its size but loads no texture;
 * AcquireResource gives a handle that counts as a user, and the texture lives from the first such
 * handle to the last. Images come from a file, from a rectangle of the atlas, or from a texture
 * handed in and registered under a name. The fixture mounts its files before the test body asks
 * for any image.
 */
#include "GraphicsTestSupport.h"

#include "core/rtti/Log.h"

#include <gtest/gtest.h>

namespace ImageTest {
using namespace Orvex;
using OrvexTest::GfxFiles;
using OrvexTest::GfxLayer;
using OrvexTest::PkmFile;
using OrvexTest::PngHeader;

// An atlas holding "ui/button.png" (turned) and "ui/icon.png" on
// "atlas0.png".
class FakeAtlas final : public ILorqAtlasManager {
public:
    void Load() override {}
    void Clear() override {}
    bool Contains(const std::string& name) const override { return Known(name); }
    const std::string& GetTextureName(const std::string&) const override { return m_texture; }
    SAtlasRect GetTextureRect(const std::string&) const override { return {}; }
    void TransformRect(SAtlasRect& out, const std::string&, const SAtlasRect& in) const override { out = in; }
    std::shared_ptr<uv_transformer> CreateUVTransformer(const std::string&) const override { return nullptr; }
    bool IsFlipped(const std::string& name) const override { return name == "ui/button.png"; }
    // The call that gives the atlas entry its data; the simpler getters above return empty values.
    // For an unknown name it returns false and leaves the outputs untouched. The rectangle is in
    // texture fractions, ordered umin, vmin, umax, vmax, while width and height are pixels of the
    // image itself.
    bool GetImageInfo(const std::string& name, std::string& texture, SAtlasRect& rect, bool& flipped, int32_t& width,
                      int32_t& height) const override {
        if (!Known(name))
            return false;
        texture = m_texture;
        rect = name == "ui/button.png" ? SAtlasRect{0.25f, 0.5f, 0.5f, 0.75f} : SAtlasRect{0.0f, 0.0f, 0.125f, 0.125f};
        flipped = IsFlipped(name);
        width = name == "ui/button.png" ? 64 : 16;
        height = 32;
        return true;
    }
    void Reload() override {}
    int32_t GetImageKind(const std::string& name) const override { return Known(name) ? 1 : 0; }
    bool GetImageParts(const std::string&, int32_t, std::vector<std::string>&, std::vector<SAtlasRect>&, int32_t&,
                       int32_t&) const override {
        return false;
    }

private:
    static bool Known(const std::string& name) { return name == "ui/button.png" || name == "ui/icon.png"; }
    std::string m_texture = "atlas0.png";
};

// The files are declared before the layer, so the layer with its images is torn down while the
// files still exist. Both are already built when the constructor body fills and mounts the folder.
class Images : public ::testing::Test {
protected:
    Images() {
        files.atlas = std::make_shared<FakeAtlas>();
        files.Write("sky.png", PngHeader(100, 60));
        // Wider than 16 bits can hold, for the size test.
        files.Write("wide.png", PngHeader(70000, 4));
        files.Write("atlas0.png", PngHeader(256, 128));
        files.Write("atlas0_alpha.png", PngHeader(256, 128));
        files.Write("leaf.pkm", PkmFile(8, 8, 8, 8, 0, 0));
        files.Write("leaf_alpha.pkm", PkmFile(8, 8, 8, 8, 0, 0));
        // The same pair as leaf, but as PNG: the companion file exists and must still be ignored.
        files.Write("stone.png", PngHeader(8, 8));
        files.Write("stone_alpha.png", PngHeader(8, 8));
        files.Write("junk.png", std::string("junk"));
        files.Mount();
    }

    // The returned handle is the use count: dropping it is what makes the image lose a user, so
    // tests keep it in a variable as long as the texture is needed.
    std::shared_ptr<CGfxImage> Acquire(const std::string& name) { return layer.images->AcquireResource(name); }

    GfxFiles files;
    GfxLayer layer;
};

// One name has no file, the other a file that is no image; both must end the same way. The capture
// is made anew for each name, so the count of 1 belongs to that name alone.
TEST_F(Images, MissingImagesGiveACachedPlaceholderAndALogLine) {
    for (const char* name : {"nowhere.png", "junk.png"}) {
        ScopedLogCapture log;
        std::shared_ptr<CGfxImage> image = Acquire(name);
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(image->IsPlaceholder()) << name;
        EXPECT_EQ(image->GetWidth(), 0u);
        EXPECT_EQ(image->GetTexture(), nullptr);
        EXPECT_EQ(log.Count(), 1) << name;
        EXPECT_NE(log.Text().find(name), std::string::npos);
        // Asked again: the cached placeholder, no second line.
        EXPECT_EQ(layer.images->GetResource(name), image);
        EXPECT_EQ(log.Count(), 1);
    }
    // An empty name gives null, not a placeholder.
    EXPECT_EQ(layer.images->GetResource(""), nullptr);
}

TEST_F(Images, NamesDifferingInCaseShareOneEntry) {
    std::shared_ptr<CGfxImage> first = layer.images->GetResource("Sky.PNG");
    ASSERT_TRUE(first);
    EXPECT_EQ(layer.images->GetResource("sky.png"), first);
    EXPECT_EQ(layer.images->GetCount(), 1u);
}

// The owner pointer comes from GetResource and does not count as a user: the texture goes when the
// second handle is dropped, although owner still holds the image.
TEST_F(Images, FileImagesLoadWithTheFirstUserAndFreeWithTheLast) {
    std::shared_ptr<CGfxImage> owner = layer.images->GetResource("sky.png");
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->GetWidth(), 100u);
    EXPECT_EQ(owner->GetHeight(), 60u);
    EXPECT_FALSE(owner->HasOwnTexture());
    std::shared_ptr<CGfxImage> use = Acquire("sky.png");
    // The handle points to the very same object; only its release is treated differently.
    EXPECT_EQ(use.get(), owner.get());
    EXPECT_TRUE(owner->IsInUse());
    ASSERT_TRUE(owner->HasOwnTexture());
    EXPECT_EQ(owner->GetTexture()->GetWidth(), 100);
    EXPECT_FALSE(owner->HasMask());
    std::shared_ptr<CGfxImage> second = Acquire("sky.png");
    use.reset();
    EXPECT_TRUE(owner->HasOwnTexture());
    second.reset();
    EXPECT_FALSE(owner->HasOwnTexture());
    EXPECT_FALSE(owner->IsInUse());

    // While the layer shuts down releasing a handle does nothing.
    use = Acquire("sky.png");
    GfxContext::SetShuttingDown(true);
    use.reset();
    EXPECT_TRUE(owner->HasOwnTexture());
    // The flag is set through a static call and does not end with the fixture, so it is put back
    // here.
    GfxContext::SetShuttingDown(false);
}

TEST_F(Images, SizesKeepTheirLowSixteenBits) {
    std::shared_ptr<CGfxImage> image = layer.images->GetResource("wide.png");
    ASSERT_TRUE(image);
    // 70000 - 65536 = 4464.
    EXPECT_EQ(image->GetWidth(), 4464u);
}

// The mask name is derived for any image, but a mask is used only for atlas and .pkm images. So
// sky.png has a mask name with no such file behind it, and stone.png has the file but no mask.
TEST_F(Images, AlphaCompanionsServeAtlasAndEtc1ImagesOnly) {
    EXPECT_EQ(layer.images->GetResource("sky.png")->GetMaskName(), "sky_alpha.png");
    // The suffix goes in front of the dot, or at the end if there is none. The dot is not looked
    // for in the file part only: in "a.b/sky" it is the folder that gets the suffix.
    for (const auto& [name, mask] : std::vector<std::pair<std::string, std::string>>{
             {"bg/sky.png", "bg/sky_alpha.png"}, {"sky", "sky_alpha"}, {"a.b/sky", "a_alpha.b/sky"}}) {
        CGfxImage image;
        image.ReadInfo(name);
        EXPECT_EQ(image.GetMaskName(), mask);
    }
    EXPECT_EQ(layer.images->GetResource("leaf.pkm")->GetMaskName(), "leaf_alpha.pkm");

    std::shared_ptr<CGfxImage> leaf = Acquire("leaf.pkm");
    EXPECT_TRUE(leaf->HasMask());
    ASSERT_TRUE(leaf->GetMaskTexture());
    EXPECT_EQ(leaf->GetMaskTexture()->GetName(), "leaf_alpha.pkm");

    std::shared_ptr<CGfxImage> stone = Acquire("stone.png");
    EXPECT_FALSE(stone->HasMask());
    EXPECT_EQ(stone->GetMaskTexture(), nullptr);

    std::shared_ptr<CGfxImage> button = Acquire("ui/button.png");
    EXPECT_TRUE(button->IsFromAtlas());
    EXPECT_TRUE(button->HasMask());
    ASSERT_TRUE(button->GetMaskTexture());
    // The mask belongs to the atlas texture, not to the name asked for.
    EXPECT_EQ(button->GetMaskTexture()->GetName(), "atlas0_alpha.png");
}

TEST_F(Images, AtlasImagesMapIntoTheirRectangle) {
    std::shared_ptr<CGfxImage> button = Acquire("ui/button.png");
    ASSERT_TRUE(button);
    // After loading, the image carries the name of the texture it lies on, not the one it was
    // acquired by.
    EXPECT_EQ(button->GetName(), "atlas0.png");
    EXPECT_EQ(button->GetWidth(), 64u);
    EXPECT_TRUE(button->IsRotated());
    // The atlas rectangle survives loading.
    float umin, vmin, umax, vmax;
    button->GetRect(umin, vmin, umax, vmax);
    EXPECT_EQ(std::vector<float>({umin, vmin, umax, vmax}), std::vector<float>({0.25f, 0.5f, 0.5f, 0.75f}));
    // Turned in the atlas, the image has its top left at umax, vmin = (0.5, 0.5) and its bottom
    // right at umin, vmax = (0.25, 0.75). An unturned image would give 0.25 and 0.5 for u instead.
    const vec2 topLeft = button->MapUV(vec2{0, 0});
    const vec2 bottomRight = button->MapUV(vec2{1, 1});
    EXPECT_EQ(std::vector<float>({topLeft.x, topLeft.y}), std::vector<float>({0.5f, 0.5f}));
    EXPECT_EQ(std::vector<float>({bottomRight.x, bottomRight.y}), std::vector<float>({0.25f, 0.75f}));

    // Both atlas images share the atlas texture.
    std::shared_ptr<CGfxImage> icon = Acquire("ui/icon.png");
    EXPECT_EQ(icon->GetTexture(), button->GetTexture());
}

// The texture is larger than the image, so the rectangle ends where the image does: 100 / 128 =
// 0.78125 and 60 / 64 = 0.9375.
TEST_F(Images, HandedInTexturesFitTheRectangleToTheImage) {
    uint32_t pixels[4] = {};
    std::shared_ptr<ITexture> texture;
    layer.renderer->CreateTexture(texture, 128, 64, pixels);
    std::shared_ptr<CGfxImage> image = CGfxImage::CreateFromTexture(texture, 100, 60);
    ASSERT_TRUE(image);
    float umin, vmin, umax, vmax;
    image->GetRect(umin, vmin, umax, vmax);
    EXPECT_FLOAT_EQ(umax, 0.78125f);
    EXPECT_FLOAT_EQ(vmax, 0.9375f);
    EXPECT_EQ(CGfxImage::CreateFromTexture(nullptr, 1, 1), nullptr);

    // Registered under a name a drawable asked for before.
    std::shared_ptr<CGfxImage> waiting = Acquire("Built");
    // Registering fills the placeholder already handed out, so the earlier handle sees the texture
    // without asking again. Names are matched without regard to case here too.
    EXPECT_TRUE(layer.images->RegisterImage("BUILT", image));
    EXPECT_EQ(waiting->GetTexture(), texture);
    EXPECT_EQ(waiting->GetWidth(), 100u);
    // A name can be filled once: the second attempt is refused, and so is a name already taken by
    // a file image.
    EXPECT_FALSE(layer.images->RegisterImage("built", image));
    ASSERT_TRUE(layer.images->GetResource("sky.png"));
    EXPECT_FALSE(layer.images->RegisterImage("sky.png", image));
    // External textures are kept when the last user leaves.
    waiting.reset();
    EXPECT_TRUE(layer.images->GetResource("built")->HasOwnTexture());
}

} // namespace ImageTest
