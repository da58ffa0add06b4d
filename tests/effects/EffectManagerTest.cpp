// The effect cache through the program's engine root: keys, loading (the
// binary file first, else the hierarchy form), and the resource report.
#include "EffectsEngineRoot.h"

#include "core/rtti/Log.h"
#include "effects/EffectInstance2D.h"
#include "effects/EffectManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex {
namespace {

// Each emitter keeps the defaults of SEmitterDesc except for its texture, and the emitters follow
// the order of the list. The tests use the textures, and sometimes the start offset, as marks that
// tell which file filled an entry.
CEffectInstance2D EffectWithTextures(const std::vector<std::string>& textures, float startOffset = 0.0f) {
    CEffectInstance2D effect;
    effect.SetStartOffset(startOffset);
    for (const std::string& texture : textures) {
        SEmitterDesc emitter;
        emitter.texture = texture;
        effect.GetEmitters().push_back(emitter);
    }
    return effect;
}

// Reads the marks back in emitter order. The effect is dereferenced unchecked, so it must not be
// null; an empty result stands for an entry without emitters.
std::vector<std::string> TexturesOf(const std::shared_ptr<CEffectInstance2D>& effect) {
    std::vector<std::string> textures;
    for (const SEmitterDesc& emitter : effect->GetEmitters())
        textures.push_back(emitter.texture);
    return textures;
}

using EffectCache = OrvexTest::EffectsEngineRoot;

// The cut falls at the last dot of the whole path, even one in a folder name: "fx.old/fire" gives
// "fx". MakeKey keeps the letters' case, so the folding shows only when GetEffect compares keys.
TEST_F(EffectCache, KeysAreThePathUpToItsLastDotIgnoringTheCaseOfAToZ) {
    const struct {
        const char* path;
        const char* key;
    } keys[] = {
        {"Data/fx/Fire.orvexeffect", "Data/fx/Fire"},
        {"fx.old/fire", "fx"},
        {"fire", "fire"},
        {"a.b.c", "a.b"},
        {".orvexeffect", ""},
        {"", ""},
    };
    for (const auto& k : keys)
        EXPECT_EQ(CEffectManager::MakeKey(k.path), k.key) << k.path;

    // In the last pair the final bytes are 0x86 and 0xA6, which differ by 0x20 just as 'A' and 'a'
    // do, so a fold applied to every byte would wrongly merge the two.
    const struct {
        const char* first;
        const char* second;
        bool shared;
    } pairs[] = {
        {"Data/fx/Fire.orvexeffect", "data/FX/fire.lorq_effect", true},
        {"fx.old/fire", "FX.new", true},
        {"fx/fire", "fx/fire2", false},
        // Only A-Z fold: other bytes compare as they are.
        {"fx/\xC4\x86.orvexeffect", "fx/\xC4\xA6.orvexeffect", false},
    };
    for (const auto& p : pairs) {
        // With load off, no file has to exist for an entry to be made.
        auto first = m_cache->GetEffect(p.first, false);
        auto second = m_cache->GetEffect(p.second, false);
        // Without this, two null results would compare equal and pass for a shared entry.
        ASSERT_NE(first, nullptr) << p.first;
        EXPECT_EQ(first == second, p.shared) << p.first << " / " << p.second;
    }
    // An empty key gets no entry at all, unlike a missing file, which leaves an empty one.
    EXPECT_EQ(m_cache->GetEffect(".orvexeffect", true), nullptr);
    EXPECT_EQ(m_cache->GetEffect("", true), nullptr);
}

TEST_F(EffectCache, LoadingTakesTheBinaryFileFirstAndNeverReloads) {
    WriteEffectFile(EffectWithTextures({"bin1.png", "bin2.png"}, 0.75f), "duel.orvexeffect");
    WriteEffectFile(EffectWithTextures({"later.png"}), "later.orvexeffect");
    auto tree = NewSystem("duel", {"tree.png"});
    // The same key now has both forms on disk with different textures, so the textures found show
    // which form was read.
    Save(tree, "duel.lorq_effect");
    Save(NewSystem("smoke", {"puff.png", "haze.png"}), "smoke.lorq_effect", "fx");

    const struct {
        const char* what;
        std::string path;
        bool loadFirst;
        std::vector<std::string> textures;
    } cases[] = {
        {"the binary file wins over the hierarchy", "DUEL.lorq_effect", true, {"bin1.png", "bin2.png"}},
        {"asked with load off, an entry stays empty even with load on later", "later.orvexeffect", false, {}},
        {"a hierarchy with folders fills its entry",
         (Data() / "fx/smoke.lorq_effect").string(),
         true,
         {"puff.png", "haze.png"}},
        {"nothing to load leaves an empty entry", "missing.orvexeffect", true, {}},
    };
    for (const auto& c : cases) {
        auto first = m_cache->GetEffect(c.path, c.loadFirst);
        ASSERT_NE(first, nullptr) << c.what;
        // Load is on here whatever the first request asked. For "later.orvexeffect" the file
        // exists, yet the entry must stay empty: the first request settles the content.
        auto again = m_cache->GetEffect(c.path, true);
        EXPECT_EQ(again, first) << c.what;
        EXPECT_EQ(TexturesOf(again), c.textures) << c.what;
    }
    // Only the binary file carries 0.75, and the extension "x" plays no part in finding the entry.
    EXPECT_EQ(m_cache->GetEffect("duel.x", false)->GetStartOffset(), 0.75f);
    // The entry keeps the spelling of the request that made it, "DUEL.lorq_effect", not that of
    // later ones.
    EXPECT_EQ(m_cache->GetEffect("duel", false)->GetKey(), "DUEL");
}

TEST_F(EffectCache, AnEntryFilledByItsHierarchyOutlivesTheReleasedHierarchy) {
    auto made = NewSystem("smoke", {"puff.png"});
    // 0.25 has an exact float form, so the comparison below can be exact.
    made->GetRoot()->FindProperty("Offset Start Time", "")->SetFloat(0.25f);
    Save(made, "smoke.lorq_effect", "fx");
    const std::string path = (Data() / "fx/smoke.lorq_effect").string();

    auto effect = m_cache->GetEffect(path, true);
    ASSERT_EQ(effect->GetEmitters().size(), 1u);
    // The key comes from the full path asked for, not from the root's name "smoke".
    EXPECT_EQ(effect->GetKey(), CEffectManager::MakeKey(path));
    EXPECT_EQ(effect->GetStartOffset(), 0.25f);
    EXPECT_EQ(effect->GetEmitters()[0].texture, "puff.png");
    // Loading by the bare name of the root does not touch the entry of the
    // path.
    EXPECT_TRUE(m_cache->GetEffect("smoke", false)->GetEmitters().empty());
    // The pointer is read through the class, not through one cache, and must be null again once a
    // load has ended.
    EXPECT_EQ(CEffectManager::GetEntryBeingLoaded(), nullptr);
}

TEST_F(EffectCache, ADamagedBinaryFileLeavesAnEmptyEntryAndALogLine) {
    std::shared_ptr<IStreamWriter> writer = m_root->GetFileSystem()->OpenWrite("broken.orvexeffect", Data(), 0);
    ASSERT_NE(writer, nullptr);
    // The tag is the current one, so the damage lies in what follows: the data ends after a single
    // float.
    writer->WriteUnsigned(SEffectFileLimits::kCurrentTag);
    writer->WriteFloat(0.0f);
    // Lets go of the writer before the cache opens the same file.
    writer.reset();
    // Has to stand before the load, whose message it is meant to catch.
    ScopedLogCapture log;
    auto effect = m_cache->GetEffect("broken.orvexeffect", true);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->GetEmitters().empty());
    EXPECT_NE(log.Text().find("broken.orvexeffect"), std::string::npos) << log.Text();
}

TEST_F(EffectCache, TheResourceReportOfAnEffectListsItsEmittersTextures) {
    WriteEffectFile(EffectWithTextures({"spark.png", "glow.png"}), "sparks.orvexeffect");
    Save(NewSystem("embers", {"ember.png"}), "embers.lorq_effect");
    // The entry already in the list shows that each report appends and does not clear what the
    // caller passed.
    std::vector<std::string> files{"before"};
    EXPECT_TRUE(m_root->ListResourceFiles("Sparks.orvexeffect", files));
    EXPECT_TRUE(m_root->ListResourceFiles("embers.lorq_effect", files));
    EXPECT_EQ(files, (std::vector<std::string>{"before", "spark.png", "glow.png", "ember.png"}));
    // A path with an empty key has no effect to report on, so the call returns false.
    EXPECT_FALSE(m_root->ListResourceFiles(".orvexeffect", files));

    // The cache the root keeps is the one the cache's accessor hands out.
    EXPECT_EQ(m_root->Services().effectManager, m_cache);
}

} // namespace
} // namespace Orvex
