/*
 * Checks how the shared renderer base names, shares, counts, caches and frees resources, using a
 * null renderer with its texture cache switched on. A texture moves between two states: live and
 * findable by name while a handle exists, then held by the cache after the last handle goes, until
 * it is loaded again or evicted. The fixture mounts three images of different sizes so that cache
 * totals and eviction order can be predicted. Later tests cover replacement of the renderer,
 * concurrent loading and handles that outlive shutdown.
 */
#include "RendererTestSupport.h"

#include "Source/LowLevel/Null/NullTexture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace RendererResourcesTest {
using namespace Orvex;
using OrvexTest::GfxFiles;
using OrvexTest::PngHeader;

// A null renderer that keeps released textures in the released-texture
// cache, as a device back end does.
class CachingRenderer : public cNullRenderer {
protected:
    // This hook is the only change to the null renderer. With it on, dropping the last handle to a
    // named texture parks the object instead of destroying it.
    bool UsesTextureCache() const override { return true; }
};

// A texture of a given name and size for feeding the cache directly.
class SizedTexture : public cNullTexture {
public:
    // Sets the name and byte count by hand, with no image behind them, since the cache looks
    // textures up by name and adds up their sizes.
    SizedTexture(const std::string& name, int32_t size) {
        SetName(name);
        m_sizeInBytes = size;
    }
};

// Gives each test its own initialized renderer, so cache contents and counters start fresh.
class Resources : public ::testing::Test {
protected:
    Resources() {
        files.Write("a.png", PngHeader(256, 128));
        files.Write("b.png", PngHeader(64, 64));
        files.Write("c.png", PngHeader(32, 32));
        files.Mount();
        renderer = std::make_shared<CachingRenderer>();
        renderer->Init(SNativeWindow{}, 800, 600);
    }
    // Runs before the members are destroyed, so the renderer and the mounted files still exist.
    // Some tests have already shut the renderer down, so Shutdown has to tolerate a second call.
    ~Resources() override { renderer->Shutdown(); }

    std::shared_ptr<ITexture> Load(const std::string& name) {
        std::shared_ptr<ITexture> texture;
        renderer->LoadTexture(texture, name);
        return texture;
    }

    GfxFiles files;
    std::shared_ptr<CachingRenderer> renderer;
};

// Textures and unnamed render targets draw from one counter, and a named target uses up no number:
// after 0000 and 0001 the unnamed target gets 0002, although a named one was created in between.
TEST_F(Resources, DynamicNamesCountUpAndRenderTexturesTakeTheGivenName) {
    uint32_t pixel = 0;
    std::shared_ptr<ITexture> first, second;
    renderer->CreateTexture(first, 1, 1, &pixel);
    renderer->CreateTexture(second, 1, 1, &pixel, 0);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetName(), "##DYN##RES##0000");
    EXPECT_EQ(second->GetName(), "##DYN##RES##0001");

    std::shared_ptr<IRenderTarget> named, unnamed;
    renderer->CreateRenderTexture(named, 64, 32, "__FS_TEX__");
    renderer->CreateRenderTexture(unnamed, 16, 16, nullptr);
    ASSERT_TRUE(named && unnamed);
    EXPECT_EQ(named->GetTexture()->GetName(), "__FS_TEX__");
    EXPECT_EQ(unnamed->GetTexture()->GetName(), "##DYN##RES##0002");
    EXPECT_EQ(named->GetWidth(), 64);
    EXPECT_EQ(named->GetTexture()->GetSizeInBytes(), 64 * 32 * 4);
    // The name given to a render target belongs to its texture, so the lookup returns the texture
    // and not the target.
    EXPECT_EQ(renderer->FindNamedResource("__FS_TEX__"), named->GetTexture());
}

TEST_F(Resources, VertexDefinitionsAreBuiltOncePerFormat) {
    struct Case {
        uint32_t format;
        int32_t stride, position, diffuse, texCoords;
    };
    // Offsets add up in component order. Format 21 is 1 | 4 | 16: 12 bytes of position, 4 of
    // diffuse at 12, then 8 of texture coordinates at 16, giving stride 24. Format 5 has no
    // texture coordinates and reports offset 0 for them.
    for (const Case& c : {Case{21, 24, 0, 12, 16}, Case{37, 32, 0, 12, 16}, Case{5, 16, 0, 12, 0},
                          Case{1 | 2 | 4 | 8 | 16, 40, 0, 24, 32}}) {
        std::shared_ptr<IVertexDef> a, b;
        renderer->CreateVertexDef(a, c.format);
        renderer->CreateVertexDef(b, c.format);
        ASSERT_TRUE(a) << c.format;
        // Compares the pointers: the second request must return the same object, not an equal
        // copy.
        EXPECT_EQ(a, b) << c.format;
        EXPECT_EQ(a->GetStride(), c.stride) << c.format;
        EXPECT_EQ(a->GetComponentOffset(VF_POSITION), c.position) << c.format;
        EXPECT_EQ(a->GetComponentOffset(VF_DIFFUSE), c.diffuse) << c.format;
        EXPECT_EQ(a->GetComponentOffset(VF_TEX1), c.texCoords) << c.format;
        // An unknown component also gives 0, the same value as a real first component, so an
        // offset of 0 does not prove that the component is present.
        EXPECT_EQ(a->GetComponentOffset(256), 0);
    }
}

TEST_F(Resources, BufferRangesAreChecked) {
    std::shared_ptr<IVertexBuffer> vertices;
    renderer->CreateVertexBufferForFormat(vertices, 21, 4);
    ASSERT_TRUE(vertices);
    // Four vertices of 24 bytes each. The valid start positions below are therefore 0 to 3, and
    // start plus count may not exceed 4.
    EXPECT_EQ(vertices->GetVertexCount() * vertices->GetStride(), 96);
    EXPECT_NE(vertices->Lock(3, 1), nullptr);
    EXPECT_EQ(vertices->Lock(3, 2), nullptr);
    // Holds exactly two vertices of 24 bytes. Only the first byte is 7, which marks where the
    // write at vertex 2 begins.
    uint8_t bytes[48] = {7};
    EXPECT_TRUE(vertices->Write(2, 2, bytes));
    EXPECT_FALSE(vertices->Write(3, 2, bytes));
    EXPECT_EQ(*static_cast<uint8_t*>(vertices->Lock(2, 1)), 7);
    std::shared_ptr<IVertexBuffer> none;
    renderer->CreateVertexBuffer(none, nullptr, 4);
    EXPECT_FALSE(none);

    std::shared_ptr<IIndexBuffer> wide, narrow;
    renderer->CreateIndexBuffer(wide, 6, true);
    renderer->CreateIndexBuffer(narrow, 6, false);
    ASSERT_TRUE(wide && narrow);
    const uint16_t small[7] = {1, 2, 3, 4, 5, 6, 7};
    const uint32_t large[7] = {1, 2, 3, 4, 5, 6, 7};
    // Access must match the index width: 16-bit writes to a wide buffer fail, as does a 32-bit
    // lock of a narrow one.
    EXPECT_FALSE(wide->Write16(0, 1, small));
    EXPECT_TRUE(wide->Write32(0, 6, large));
    EXPECT_FALSE(wide->Write32(0, 7, large));
    // Indices 4 and 5 are the last two of six, so this fits. Starting at 5 would end at 7 and is
    // refused.
    EXPECT_TRUE(narrow->Write16(4, 2, small));
    EXPECT_FALSE(narrow->Write16(5, 2, small));
    EXPECT_EQ(narrow->Lock32(0, 1), nullptr);
    EXPECT_EQ(narrow->Lock16(4, 1)[0], 1);
    EXPECT_EQ(wide->GetIndexSize(), 4);
}

TEST_F(Resources, LiveTexturesAreSharedByName) {
    std::shared_ptr<ITexture> first = Load("a.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetWidth(), 256);
    EXPECT_EQ(first->GetHeight(), 128);
    EXPECT_EQ(first->GetSizeInBytes(), 131072);
    // The temporary handle shares the live object, so the statistics still show one texture and
    // its bytes once.
    EXPECT_EQ(Load("a.png"), first);
    EXPECT_EQ(renderer->GetStatistics()->liveTextures, 1);
    EXPECT_EQ(renderer->GetStatistics()->liveTextureBytes, 131072);
    EXPECT_FALSE(Load("missing.png"));
}

TEST_F(Resources, ReleasedNamedTextureComesBackFromTheCache) {
    std::shared_ptr<ITexture> texture = Load("a.png");
    ASSERT_TRUE(texture);
    // Kept to recognise the object later. The pointer stays valid after the reset because the
    // cache now holds the texture.
    ITexture* object = texture.get();
    texture.reset();
    EXPECT_EQ(renderer->GetTextureCacheCount(), 1u);
    EXPECT_EQ(renderer->GetTextureCacheBytes(), 131072u);
    // A cached texture is hidden from the name lookup, which finds only those with a live handle.
    EXPECT_EQ(renderer->FindNamedResource("a.png"), nullptr);

    texture = Load("a.png");
    // Loading by name takes the parked object back instead of building a new one, and the cache
    // count and bytes drop to zero with it.
    EXPECT_EQ(texture.get(), object);
    EXPECT_EQ(renderer->GetTextureCacheCount(), 0u);
    EXPECT_EQ(renderer->GetTextureCacheBytes(), 0u);
    EXPECT_EQ(renderer->FindNamedResource("a.png"), texture);
}

TEST_F(Resources, AReplacingBackEndDoesNotCacheTheTexturesOfTheOldOne) {
    std::shared_ptr<ITexture> kept = Load("a.png");
    ASSERT_TRUE(kept);
    // The order matters: the old renderer is shut down and the new one made current while the
    // texture is still held, so its release happens under a renderer that did not create it.
    renderer->Shutdown();
    auto replacement = std::make_shared<CachingRenderer>();
    ASSERT_TRUE(replacement->Init(SNativeWindow{}, 800, 600));
    kept.reset();
    EXPECT_EQ(replacement->GetTextureCacheCount(), 0u);
    // Shows that the replacement does cache its own textures, so the zero above is not due to an
    // inactive cache.
    std::shared_ptr<ITexture> own;
    replacement->LoadTexture(own, "b.png");
    ASSERT_TRUE(own);
    own.reset();
    EXPECT_EQ(replacement->GetTextureCacheCount(), 1u);
    replacement->Shutdown();
}

TEST_F(Resources, CacheEvictsTheOldestBeyondItsBudget) {
    // a: 131072 bytes, b: 16384, c: 4096.
    for (const char* name : {"a.png", "b.png", "c.png"})
        Load(name);
    // The handles returned by Load are dropped at once, so the textures enter the cache in the
    // order a, b, c, with 151552 bytes in total.
    EXPECT_EQ(renderer->GetTextureCacheCount(), 3u);
    renderer->SetTextureCacheBudget(64 * 1024 * 1024);
    EXPECT_EQ(renderer->GetTextureCacheCount(), 3u);
    // Lowering the budget evicts at once. Dropping a, the oldest, leaves 16384 + 4096 = 20480
    // bytes, which fits into 30000, so b and c stay.
    renderer->SetTextureCacheBudget(30000);
    EXPECT_EQ(renderer->GetTextureCacheCount(), 2u);
    EXPECT_EQ(renderer->GetTextureCacheBytes(), 16384u + 4096u);
    EXPECT_EQ(renderer->TakeFromTextureCache("a.png"), nullptr);

    // Budget 0: each release evicts everything older and stays alone.
    renderer->SetTextureCacheBudget(0);
    // Setting the budget empties the cache completely, whereas a later release keeps the texture
    // just added even though it exceeds the budget.
    EXPECT_EQ(renderer->GetTextureCacheCount(), 0u);
    Load("b.png");
    Load("a.png");
    EXPECT_EQ(renderer->GetTextureCacheCount(), 1u);
    EXPECT_EQ(renderer->GetTextureCacheBytes(), 131072u);

    renderer->ClearTextureCache();
    EXPECT_EQ(renderer->GetTextureCacheCount(), 0u);
    EXPECT_EQ(renderer->GetTextureCacheBytes(), 0u);
}

TEST_F(Resources, TheNewerOfTwoCachedTexturesOfOneNameIsTaken) {
    auto* older = new SizedTexture("same", 10);
    auto* newer = new SizedTexture("same", 20);
    // The cache takes over the raw pointer, so the test deletes neither texture.
    renderer->AddToTextureCache(older);
    renderer->AddToTextureCache(newer);
    EXPECT_EQ(renderer->GetTextureCacheCount(), 2u);
    std::shared_ptr<ITexture> taken = renderer->TakeFromTextureCache("same");
    EXPECT_EQ(taken.get(), newer);
    // Taking the newer one does not make the older one reachable: the second request for the name
    // finds nothing.
    EXPECT_EQ(renderer->TakeFromTextureCache("same"), nullptr);
    // The older one stays until it is evicted.
    EXPECT_EQ(renderer->GetTextureCacheCount(), 1u);
    EXPECT_EQ(renderer->GetTextureCacheBytes(), 10u);
    renderer->SetTextureCacheBudget(0);
    EXPECT_EQ(renderer->GetTextureCacheCount(), 0u);
}

TEST_F(Resources, RegistryDropsExpiredEntries) {
    // Counts are compared with this starting value, so the test does not depend on what Init has
    // registered.
    const size_t before = renderer->GetRegisteredResourceCount();
    {
        std::shared_ptr<IIndexBuffer> indices;
        renderer->CreateIndexBuffer(indices, 3, false);
        uint32_t pixel = 0;
        std::shared_ptr<ITexture> texture;
        renderer->CreateTexture(texture, 1, 1, &pixel);
        EXPECT_EQ(renderer->GetRegisteredResourceCount(), before + 2);
    }
    EXPECT_EQ(renderer->GetRegisteredResourceCount(), before);

    std::shared_ptr<IRenderTarget> target;
    renderer->CreateRenderTexture(target, 4, 4, "walk");
    std::vector<int32_t> types;
    renderer->ForEachLiveResource(
        [&](const std::shared_ptr<IRendererRes>& r) { types.push_back(r->GetResourceType()); });
    // The target and its texture are separate resources, visited in this order. The exact
    // comparison also fails if the walk meets any other live resource.
    EXPECT_EQ(types, (std::vector<int32_t>{RES_RENDER_TEXTURE, RES_TEXTURE}));
}

TEST_F(Resources, ThreadsLoadAndReleaseNamedTexturesTogether) {
    // Slightly below the 151552 bytes of all three textures together, so they cannot all stay
    // cached and eviction runs while other threads load.
    renderer->SetTextureCacheBudget(150000);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop variable changes. The rest is
        // captured by reference and stays alive until the joins.
        threads.emplace_back([&, t] {
            const char* names[] = {"a.png", "b.png", "c.png"};
            for (int i = 0; i < 150; ++i) {
                // The offset makes threads start on different names, though threads 0 and 3 always
                // ask for the same one. The handle ends with the iteration, which sends releases
                // through the cache.
                std::shared_ptr<ITexture> texture = Load(names[(i + t) % 3]);
                if (!texture)
                    ++failures;
                if (i % 7 == 0)
                    renderer->EndFrameCleanup();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_LE(renderer->GetTextureCacheBytes(), 150000u);
    // No handles remain after the joins, so the textures still counted as live must be exactly the
    // cached ones.
    EXPECT_EQ(renderer->GetStatistics()->liveTextures, int32_t(renderer->GetTextureCacheCount()));
}

TEST_F(Resources, ShutdownReleasesEverythingAndClearsTheCurrentRenderer) {
    std::shared_ptr<ITexture> texture = Load("a.png");
    std::shared_ptr<IVertexBuffer> vertices;
    renderer->CreateVertexBufferForFormat(vertices, 21, 4);
    EXPECT_EQ(GetCurrentRenderer(), renderer.get());
    EXPECT_TRUE(renderer->Shutdown());
    EXPECT_EQ(GetCurrentRenderer(), nullptr);
    // The handle still points to a valid object, but shutdown has released what the texture held.
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(renderer->GetDefaultWindow(), nullptr);
    // Handles outliving the renderer's shutdown are destroyed quietly.
    texture.reset();
    vertices.reset();
}

} // namespace RendererResourcesTest
