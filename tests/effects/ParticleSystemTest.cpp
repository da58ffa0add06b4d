// The particle-system hierarchy through the program's engine root: linking
// to the cache entry, the descriptions following the children, edits
// reaching a playing effect, the curve operations and the editor's hide
// requests.
#include "EffectsEngineRoot.h"

#include "core/engine/Curve.h"
#include "core/rtti/Log.h"
#include "core/rtti/Property.h"
#include "core/rtti/TypeInfo.h"
#include "effects/EffectInstance2D.h"
#include "effects/EffectManager.h"
#include "effects/ParticleSystem.h"
#include "scene/hierarchy/Matrix4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Orvex {
namespace {

// Gives the textures in description order, so one comparison with a list checks the number of
// descriptions and their order together.
std::vector<std::string> TexturesOf(const CEffectInstance2D& effect) {
    std::vector<std::string> textures;
    for (const SEmitterDesc& emitter : effect.GetEmitters())
        textures.push_back(emitter.texture);
    return textures;
}

// A null curve gives an empty list, because the loop tests the pointer before each use. Comparing
// the result with the expected points therefore fails for a missing curve instead of crashing.
std::vector<vec2> PointsOf(const std::shared_ptr<ICurve>& curve) {
    std::vector<vec2> points;
    for (int32_t i = 0; curve && i < curve->GetPointCount(); ++i)
        points.push_back(*curve->GetPoint(i));
    return points;
}

// Processor time of the calling thread: what a crowded machine disturbs
// least.
double ThreadSeconds() {
    // Only the difference between two calls means anything. Work done on other threads does not
    // count towards it.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Fixture for a save, load and edit cycle. The static helpers walk the tree that the tests rely
// on: the root is the system, its children are the emitters, and the first child of each emitter
// is its particle template.
class ParticleSystemHierarchy : public OrvexTest::EffectsEngineRoot {
protected:
    // Saves the system as name.lorq_effect and loads it back in the
    // editor, linked to the cache entry of its name.
    std::shared_ptr<IHierarchy> SaveAndLoad(const std::shared_ptr<CHierarchy>& made, const std::string& name) {
        // The name without its extension is also the key of the cache entry, so a test that saves
        // as "fire" finds the same effect with GetEffect("fire", false).
        Save(made, name + ".lorq_effect");
        return Keep(m_root->LoadParticleSystem(name + ".lorq_effect", 0, true));
    }
    static std::shared_ptr<CParticleSystem> System(const std::shared_ptr<IHierarchy>& hierarchy) {
        return SceneCast<CParticleSystem>(hierarchy->GetRoot());
    }
    // The index is the current position among the root's children. After a move or a deletion the
    // same index gives another emitter, so call this again instead of keeping an old result.
    static std::shared_ptr<CEmitter2D> Emitter(const std::shared_ptr<IHierarchy>& hierarchy, int index) {
        return SceneCast<CEmitter2D>(hierarchy->GetRoot()->GetChild(index));
    }
    static std::shared_ptr<CParticle2D> Template(const std::shared_ptr<IHierarchy>& hierarchy, int index) {
        return SceneCast<CParticle2D>(hierarchy->GetRoot()->GetChild(index)->GetChild(0));
    }
    // Takes the group before the name, while FindProperty takes the name first. The assertion
    // leaves only this helper when the property is missing: the test is marked as failed, but its
    // remaining lines still run.
    static void Set(CRttiClass& object, const char* group, const char* name, float value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, group);
        ASSERT_NE(property, nullptr) << group << "/" << name;
        property->SetFloat(value);
    }
    static void SetBool(CRttiClass& object, const char* group, const char* name, bool value) {
        std::shared_ptr<IProperty> property = object.FindProperty(name, group);
        ASSERT_NE(property, nullptr) << group << "/" << name;
        property->SetBool(value);
    }
};

TEST_F(ParticleSystemHierarchy, TheClassesAreRegisteredWithTheirFlagsAndHelpTexts) {
    // The flags are compared as whole values, so an extra bit fails the check just as a missing
    // one does.
    const struct {
        const char* name;
        uint32_t flags;
    } classes[] = {{"CParticleSystem", 24}, {"CEmitter2D", 8}, {"CParticle2D", 8}};
    for (const auto& c : classes) {
        std::shared_ptr<CClassTypeInfo> cls = CRTTISystem::Get()->FindClass(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        EXPECT_EQ(cls->GetClassFlags(), c.flags) << c.name;
    }
    auto made = NewSystem("texts", {"a.png"});
    auto emitter = Emitter(made, 0);
    auto particle = Template(made, 0);
    // The texts are compared byte for byte. The hex escapes keep the bytes independent of the
    // encoding this source is stored in, and even the closing full stop counts: "Initial
    // Direction" has one where "Initial Speed" has none.
    const struct {
        CRttiClass* object;
        const char* group;
        const char* name;
        const char* text;
    } texts[] = {
        {emitter.get(), "", "Max Particles", "Maksymalna ilo\x9C\xE6 cz\xB9steczek"},
        {emitter.get(), "", "World Space", "Cz\xB9steczki w koordynatach \x9Cwiata"},
        {emitter.get(), "Initial Speed", "Value", "Fixed value of the effect parameter"},
        {emitter.get(), "Initial Direction", "Value", "Fixed value of the effect parameter."},
        {particle.get(), "Life Time", "Value", "Fixed value of the effect parameter"},
        {particle.get(), "Dump Force", "Per Axis", "Define damping force separately for every axis."},
        {particle.get(), "Color", "Use Curve", "Use curves to determine the value for each particle over time."},
        {System(made).get(), "", "Particles GenMap size", "Size of GenMap"},
    };
    for (const auto& t : texts) {
        std::shared_ptr<IProperty> property = t.object->FindProperty(t.name, t.group);
        ASSERT_NE(property, nullptr) << t.group << "/" << t.name;
        EXPECT_EQ(property->GetDescription(), t.text) << t.group << "/" << t.name;
    }
    // Some members must be absent: "Life Time" takes no curve, unlike "Color" above, and a lookup
    // of an unregistered name has to give null.
    EXPECT_EQ(particle->FindProperty("Use Curve", "Life Time"), nullptr);
    EXPECT_EQ(made->GetRoot()->FindProperty("Particle effect mode", ""), nullptr);
}

TEST_F(ParticleSystemHierarchy, LoadingLinksExactlyOneDescriptionPerEmitterFilledFromTheFile) {
    auto made = NewSystem("fire", {"a.png", "b.png"});
    made->GetRoot()->FindProperty("Particles GenMap", "")->SetString("map.png");
    made->GetRoot()->FindProperty("Particles GenMap size", "")->SetVec2(vec2{30.0f, 40.0f});
    Emitter(made, 1)->FindProperty("Max Particles", "")->SetInt(50);
    Template(made, 1)->FindProperty("Value", "Size")->SetVec2(vec2{4.0f, 5.0f});
    // The entry already holds three descriptions (the effect was loaded
    // before): linking does not add to them.
    std::shared_ptr<CEffectInstance2D> entry = m_cache->GetEffect("fire", false);
    entry->GetEmitters().resize(3);
    // Marks the surplus description. If linking kept it, TexturesOf would return three names,
    // ending in "stale.png", instead of two.
    entry->GetEmitters()[2].texture = "stale.png";

    auto loaded = SaveAndLoad(made, "fire");
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(System(loaded), nullptr);
    // Compares pointers, not contents: loading has to refill the entry that already exists, so
    // that whoever holds it sees the new descriptions.
    EXPECT_EQ(System(loaded)->GetEffect(), entry);
    EXPECT_EQ(TexturesOf(*entry), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(entry->GetEmitters()[1].maxParticles, 50);
    EXPECT_EQ(entry->GetEmitters()[1].size.value.x, 4.0f);
    EXPECT_EQ(entry->GetEmitters()[1].size.value.y, 5.0f);
    // The first emitter was left alone, so it must still equal a default description. This shows
    // that the 50 went to the second emitter only.
    EXPECT_EQ(entry->GetEmitters()[0].maxParticles, SEmitterDesc().maxParticles);
    EXPECT_EQ(entry->GetGenMapName(), "map.png");
    EXPECT_EQ(entry->GetGenMapSize().y, 40.0f);

    // Releasing the hierarchy leaves the entry as it is, unlinked.
    std::weak_ptr<CParticleSystem> system = System(loaded);
    loaded->Unload();
    EXPECT_EQ(entry->GetEmitters().size(), 2u);
}

// A hierarchy file may claim any count or rate; what lies beyond the
// binary file's bounds is loaded as those bounds, with a log line each.
TEST_F(ParticleSystemHierarchy, CountsAndRatesBeyondTheBoundsLoadAsTheBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row pairs the values written to the file with those expected after loading, plus the
    // property named in the log. A null there means that nothing may be reported. NaN needs its
    // own row because every ordered comparison with it is false, so a plain range check can let it
    // through; it has to load as 0.
    const struct {
        const char* what;
        int32_t maxParticles;
        float frequency;
        int32_t loadedMax;
        float loadedFrequency;
        const char* logged;
    } cases[] = {
        {"two billion particles", 2000000000, 10.0f, SEffectFileLimits::kMaxParticles, 10.0f, "\"Max Particles\""},
        {"a negative count", -7, 10.0f, 0, 10.0f, "\"Max Particles\""},
        {"a billion a second", 50, 1e9f, 50, SEffectFileLimits::kMaxFrequency, "\"Particle Frequency\""},
        {"a negative rate", 50, -3.0f, 50, 0.0f, "\"Particle Frequency\""},
        {"a rate that is not a number", 50, nan, 50, 0.0f, "\"Particle Frequency\""},
        {"the bounds themselves", SEffectFileLimits::kMaxParticles, SEffectFileLimits::kMaxFrequency,
         SEffectFileLimits::kMaxParticles, SEffectFileLimits::kMaxFrequency, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh name for each case gives each its own file and cache entry, so no description
        // carries over from the case before.
        const std::string name = "wild" + std::to_string(++n);
        auto made = NewSystem(name, {"a.png"});
        Emitter(made, 0)->FindProperty("Max Particles", "")->SetInt(c.maxParticles);
        Set(*Emitter(made, 0), "", "Particle Frequency", c.frequency);
        // Opened after the edits above, so the search sees only what saving and loading log.
        ScopedLogCapture log;
        auto loaded = SaveAndLoad(made, name);
        ASSERT_NE(loaded, nullptr) << c.what;
        std::shared_ptr<CEffectInstance2D> effect = m_cache->GetEffect(name, false);
        ASSERT_EQ(effect->GetEmitters().size(), 1u) << c.what;
        EXPECT_EQ(effect->GetEmitters()[0].maxParticles, c.loadedMax) << c.what;
        EXPECT_EQ(effect->GetEmitters()[0].particleFrequency, c.loadedFrequency) << c.what;
        // The emitter object has to hold the bounded count as well. Otherwise the editor would
        // show one value while the effect played with another.
        EXPECT_EQ(Emitter(loaded, 0)->FindProperty("Max Particles", "")->GetIntValue(), c.loadedMax) << c.what;
        if (c.logged)
            EXPECT_NE(log.Text().find(c.logged), std::string::npos) << c.what << ": " << log.Text();
        else
            EXPECT_EQ(log.Text().find("out of bounds"), std::string::npos) << c.what << ": " << log.Text();
    }
}

// "Offset Start Time" is how far a play start fast-forwards: a hierarchy
// file, like the binary file, gives at most kMaxStartOffset, so no play
// start freezes the game; an edit and an emitter's own "Start Offset" are
// bounded the same way. Each bounded value is logged.
TEST_F(ParticleSystemHierarchy, LeadInsBeyondTheBoundLoadAndPlayAsTheBound) {
    const float bound = SEffectFileLimits::kMaxStartOffset;
    // The rows lie on both sides of the bound: 1000 and 100000 are cut down to it, while the bound
    // itself and 1.5 pass unchanged and without a log line.
    const struct {
        const char* what;
        float offset;
        bool dense;
        float loaded;
        bool logged;
    } cases[] = {
        {"a day and more", 100000.0f, false, bound, true},
        {"a thousand seconds of dense emitters", 1000.0f, true, bound, true},
        {"the bound itself", bound, false, bound, false},
        {"a second and a half", 1.5f, false, 1.5f, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "lead" + std::to_string(++n);
        auto made = NewSystem(name, c.dense ? std::vector<std::string>{"a.png", "b.png", "c.png", "d.png"}
                                            : std::vector<std::string>{"a.png"});
        // Written as a file would hold it, past the editor's own check.
        System(made)->m_offsetStartTime = c.offset;
        // Emitting without end, so the run lasts the whole lead-in.
        Set(*Emitter(made, 0), "", "Duration", -1.0f);
        // The loop runs only for the dense case, whose four textures above made four emitters.
        // Count and rate are at their limits, and a life time of 100000 seconds outlasts the
        // lead-in, so no particle expires and the work per step stays as high as a file can ask
        // for.
        for (int i = 0; c.dense && i < 4; ++i) {
            Emitter(made, i)->FindProperty("Max Particles", "")->SetInt(SEffectFileLimits::kMaxParticles);
            Set(*Emitter(made, i), "", "Particle Frequency", SEffectFileLimits::kMaxFrequency);
            Set(*Emitter(made, i), "", "Duration", -1.0f);
            Set(*Template(made, i), "Life Time", "Value", 100000.0f);
        }
        Save(made, name + ".lorq_effect", "fx");
        ScopedLogCapture log;
        // Reads the file through the cache by its path, without LoadParticleSystem, so the bound
        // is checked on the way a game play would take too.
        std::shared_ptr<CEffectInstance2D> effect =
            m_cache->GetEffect((Data() / "fx" / (name + ".lorq_effect")).string(), true);
        ASSERT_EQ(effect->GetEmitters().size(), c.dense ? 4u : 1u) << c.what;
        EXPECT_EQ(effect->GetStartOffset(), c.loaded) << c.what;
        // Comparing the search result with the flag checks both directions: a cut value must be
        // logged, and an accepted one must not be.
        EXPECT_EQ(log.Text().find("\"Offset Start Time\"") != std::string::npos, c.logged)
            << c.what << ": " << log.Text();

        SEffectPlayState state;
        // The play state lives outside the effect, so it has to be reset against this effect
        // before it is advanced.
        effect->ResetPlayState(state, Matrix4{});
        state.active = true;
        // Only the fast-forward is timed; saving and loading stay outside the measurement.
        const double begun = ThreadSeconds();
        effect->AdvanceToStartOffset(state, Matrix4{});
        const double seconds = ThreadSeconds() - begun;
        EXPECT_NEAR(state.time, c.loaded, 1e-3f) << c.what;
        // The limit is in processor seconds, and the dense case is the one that strains it: its
        // run spans the whole bounded lead-in with four full emitters.
        EXPECT_LT(seconds, 2.0) << c.what;
    }

    // The editor's edit, the emitter's own offset and the effect's setter.
    auto loaded = SaveAndLoad(NewSystem("edited", {"a.png"}), "edited");
    ASSERT_NE(loaded, nullptr);
    std::shared_ptr<CEffectInstance2D> effect = System(loaded)->GetEffect();
    ASSERT_NE(effect, nullptr);
    // One capture serves all the checks that follow, so each searches for a text of its own. Two
    // of them stop at "1e+", which keeps them independent of how many exponent digits are printed.
    ScopedLogCapture log;
    Set(*System(loaded), "", "Offset Start Time", 100000.0f);
    // The edit stores the bounded value in the system itself and passes it on to the effect, so a
    // later save writes the bound and not 100000.
    EXPECT_EQ(System(loaded)->m_offsetStartTime, bound);
    EXPECT_EQ(effect->GetStartOffset(), bound);
    EXPECT_NE(log.Text().find("\"Offset Start Time\" 100000"), std::string::npos) << log.Text();
    // Neither value can be a start time: NaN has no order and minus infinity lies below the range.
    // Both have to become 0 and not the upper bound.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        Set(*System(loaded), "", "Offset Start Time", odd);
        EXPECT_EQ(effect->GetStartOffset(), 0.0f) << odd;
    }
    // The setter applies the bound itself, so code that never goes through a property is covered
    // too.
    effect->SetStartOffset(1e9f);
    EXPECT_EQ(effect->GetStartOffset(), bound);
    EXPECT_NE(log.Text().find("a start offset of 1e+"), std::string::npos) << log.Text();

    auto wild = NewSystem("late", {"a.png"});
    // Written straight into the field, past the property, so the excessive value really reaches
    // the file and loading has to cut it.
    Emitter(wild, 0)->m_fields.startOffset = 1e9f;
    auto late = SaveAndLoad(wild, "late");
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(System(late)->GetEffect()->GetEmitters().at(0).startOffset, bound);
    EXPECT_NE(log.Text().find("\"Start Offset\" 1e+"), std::string::npos) << log.Text();
}

TEST_F(ParticleSystemHierarchy, EditingAnEmitterChangesAPlayingEffectAtItsNextUpdate) {
    auto made = NewSystem("live", {"a.png"});
    // Count and life time are set high so that neither disturbs the counting: about 10 particles
    // in the first second and 100 in the next make 110, far below 1000, and none reaches the age
    // of 100 seconds.
    Emitter(made, 0)->FindProperty("Max Particles", "")->SetInt(1000);
    Set(*Emitter(made, 0), "", "Duration", -1.0f);
    Set(*Template(made, 0), "Life Time", "Value", 100.0f);
    auto loaded = SaveAndLoad(made, "live");
    ASSERT_NE(loaded, nullptr);
    std::shared_ptr<CEffectInstance2D> effect = m_cache->GetEffect("live", false);

    const Matrix4 world;
    SEffectPlayState state;
    effect->ResetPlayState(state, world);
    state.active = true;
    effect->Advance(state, world, 1.0f);
    // Kept so that the second check can count only the particles added after the edit.
    const size_t before = state.emitterStates.at(0).renderInfos.size();
    EXPECT_NEAR(double(before), 10.0, 1.0);

    // The version has to rise with the edit, but by how much is left open, as one edit may count
    // as several changes.
    const int32_t version = effect->GetVersion();
    Set(*Emitter(loaded, 0), "", "Particle Frequency", 100.0f);
    EXPECT_GT(effect->GetVersion(), version);
    EXPECT_EQ(effect->GetEmitters()[0].particleFrequency, 100.0f);
    effect->Advance(state, world, 1.0f);
    // The same state goes on without a reset, so the new rate must take effect in a running play.
    // The difference is unsigned: should the count shrink, it wraps to a huge number and still
    // fails.
    EXPECT_NEAR(double(state.emitterStates.at(0).renderInfos.size() - before), 100.0, 1.0);

    // A template's edit reaches the description as a whole group.
    SetBool(*Template(loaded, 0), "Gravity", "Use Random", true);
    EXPECT_TRUE(effect->GetEmitters()[0].gravity.useRandom);
    // This property belongs to the system, so it ends up in the effect itself and not in one of
    // the emitter descriptions.
    Set(*System(loaded), "", "Offset Start Time", 2.0f);
    EXPECT_EQ(effect->GetStartOffset(), 2.0f);
}

TEST_F(ParticleSystemHierarchy, DescriptionsFollowTheChildrenAddedMovedAndRemoved) {
    auto loaded = SaveAndLoad(NewSystem("order", {"a.png", "b.png", "c.png"}), "order");
    ASSERT_NE(loaded, nullptr);
    std::shared_ptr<CEffectInstance2D> effect = System(loaded)->GetEffect();
    ASSERT_NE(effect, nullptr);
    const Matrix4 world;
    SEffectPlayState state;
    effect->ResetPlayState(state, world);
    state.active = true;
    // Lets the state settle on the three emitters in their first order, so that the move below
    // changes an effect already in play.
    effect->Advance(state, world, 0.1f);

    // Moving the second emitter up makes it the first.
    int32_t version = effect->GetVersion();
    EXPECT_TRUE(Emitter(loaded, 1)->MoveUp());
    EXPECT_EQ(TexturesOf(*effect), (std::vector<std::string>{"b.png", "a.png", "c.png"}));
    EXPECT_GT(effect->GetVersion(), version);
    EXPECT_TRUE(effect->Advance(state, world, 0.01f)) << "a playing state is re-sized";
    // Index 0 is now the emitter with "b.png". Moving it down restores a, b, c, and the first
    // child then has nowhere further up to go.
    EXPECT_TRUE(Emitter(loaded, 0)->MoveDown());
    EXPECT_EQ(TexturesOf(*effect), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
    EXPECT_FALSE(Emitter(loaded, 0)->MoveUp());

    // A new emitter gets a default description, which it takes.
    auto added = SceneCast<CEmitter2D>(loaded->GetRoot()->CreateChild("Added", "CEmitter2D"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(TexturesOf(*effect), (std::vector<std::string>{"a.png", "b.png", "c.png", ""}));
    added->FindProperty("Texture", "")->SetString("d.png");
    // The new emitter is the fourth child, so its edit has to land in description 3.
    EXPECT_EQ(effect->GetEmitters()[3].texture, "d.png");

    // Deleting one erases its description; the later ones move down.
    version = effect->GetVersion();
    // DeleteObject is called on CHierarchy, hence the cast from the interface that loading
    // returns.
    std::dynamic_pointer_cast<CHierarchy>(loaded)->DeleteObject(Emitter(loaded, 1));
    EXPECT_EQ(TexturesOf(*effect), (std::vector<std::string>{"a.png", "c.png", "d.png"}));
    EXPECT_GT(effect->GetVersion(), version);
    // After the deletion, index 1 is the emitter with "c.png", formerly at 2. If it still wrote to
    // its old place, the rotation would appear in description 2, which now belongs to "d.png"; the
    // two checks below tell these cases apart.
    Set(*Emitter(loaded, 1), "", "Rotation", 0.5f);
    EXPECT_EQ(effect->GetEmitters()[1].rotation, 0.5f);
    EXPECT_EQ(effect->GetEmitters()[2].rotation, 0.0f);
}

TEST_F(ParticleSystemHierarchy, ATemplateBearsItsEmittersName) {
    auto made = NewSystem("names", {"a.png"});
    EXPECT_EQ(Template(made, 0)->GetName(), "Emitter1");
    // Only the emitter is renamed. The template must follow at once, and the later check shows
    // that the name also survives the file.
    EXPECT_TRUE(Emitter(made, 0)->SetName("Blaze"));
    EXPECT_EQ(Template(made, 0)->GetName(), "Blaze");
    auto loaded = SaveAndLoad(made, "names");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Template(loaded, 0)->GetName(), "Blaze");
}

TEST_F(ParticleSystemHierarchy, CurvesReachTheDescriptionAndComeBackFromTheFile) {
    auto loaded = SaveAndLoad(NewSystem("curvy", {"a.png"}), "curvy");
    ASSERT_NE(loaded, nullptr);
    std::shared_ptr<CEffectInstance2D> effect = m_cache->GetEffect("curvy", false);
    auto particle = Template(loaded, 0);
    EXPECT_EQ(Emitter(loaded, 0)->GetCurvePropertyCount(), 0);
    // Asserted, not just expected, because the loop below asks for the names at indices 0 to 4.
    ASSERT_EQ(particle->GetCurvePropertyCount(), 5);
    std::vector<std::string> names;
    for (int i = 0; i < 5; ++i)
        names.push_back(particle->GetCurvePropertyName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Color", "Size", "Rotation Speed", "Gravity", "Dump Force"}));

    // Each curve created here holds a single default point. The checks read the effect, not the
    // template, so they also show that the new curves arrive there without a reload.
    particle->CreateMissingCurves();
    // Refers into the emitter list, so use it only until that list changes. The checks after the
    // reload fetch the description again.
    const SEmitterDesc& desc = effect->GetEmitters().at(0);
    for (const auto& curve : desc.particleColor.curves)
        EXPECT_EQ(PointsOf(curve), std::vector<vec2>{vec2{}});
    EXPECT_EQ(PointsOf(desc.rotationSpeed.curve), std::vector<vec2>{vec2{}});
    EXPECT_EQ(particle->GetParamCurves("Dump Force").size(), 2u);

    auto rising = std::make_shared<CCatmulRomSpline>("", "");
    rising->AddPoint(vec2{0.0f, 1.0f});
    rising->AddPoint(vec2{1.0f, 3.0f});
    // "Size" has two curve slots but gets one curve: the first slot takes it and the second ends
    // up null.
    particle->SetParamCurves("Size", {rising});
    EXPECT_EQ(PointsOf(effect->GetEmitters()[0].size.curves[0]), (std::vector<vec2>{{0, 1}, {1, 3}}));
    EXPECT_EQ(effect->GetEmitters()[0].size.curves[1], nullptr);
    // The template keeps the very object it was given, so later changes to that curve would show
    // in the template too. For the effect, only the points are compared.
    EXPECT_EQ(particle->m_fields.size.curves[0], rising);

    // Saved with "Use Curve" set, the curve comes back through the file.
    SetBool(*particle, "Size", "Use Curve", true);
    Save(std::dynamic_pointer_cast<CHierarchy>(loaded), "curvy.lorq_effect");
    // The first hierarchy lets go of the entry before a second one is loaded and linked to it.
    loaded->Unload();
    auto again = Keep(m_root->LoadParticleSystem("curvy.lorq_effect", 0, true));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(effect->GetEmitters().at(0).size.useCurve);
    EXPECT_EQ(PointsOf(effect->GetEmitters()[0].size.curves[0]), (std::vector<vec2>{{0, 1}, {1, 3}}));
    // This template belongs to the newly loaded hierarchy, so its points can only have come from
    // the file.
    EXPECT_EQ(PointsOf(Template(again, 0)->GetParamCurves("Size")[0]), (std::vector<vec2>{{0, 1}, {1, 3}}));
}

TEST_F(ParticleSystemHierarchy, UseRandomAndTheShapeAskTheEditorToHideMembers) {
    auto made = NewSystem("editor", {"a.png"});
    auto particle = Template(made, 0);
    SetBool(*particle, "Size", "Use Random", true);
    SetBool(*particle, "Rotation Speed", "Use Random", true);
    // With "Use Random" on, "Value" is hidden and "Min" shows; with it off, as for "Gravity", it
    // is the other way round. "Proportional Random" shows for "Size" only while random is on, and
    // stays hidden for "Rotation Speed" even then.
    const struct {
        const char* group;
        const char* name;
        bool hidden;
        // clang-format off
    } particleCases[] = {
        {"Size", "Value", true},           {"Size", "Min", false},
        {"Size", "Max", false},            {"Size", "Proportional Random", false},
        {"Rotation Speed", "Value", true}, {"Rotation Speed", "Min", false},
        {"Rotation Speed", "Proportional Random", true},
        {"Gravity", "Value", false},       {"Gravity", "Min", true},
        {"Gravity", "Proportional Random", true},
    };
    // clang-format on
    for (const auto& c : particleCases)
        EXPECT_EQ(particle->IsEditorHidden(c.group, c.name), c.hidden) << c.group << "/" << c.name;
    // Switching back must undo the hiding, so the answer follows the current value and not the
    // last change that hid something.
    SetBool(*particle, "Size", "Use Random", false);
    EXPECT_FALSE(particle->IsEditorHidden("Size", "Value"));
    EXPECT_TRUE(particle->IsEditorHidden("Size", "Proportional Random"));

    auto emitter = Emitter(made, 0);
    // The shape outranks the type: with shape 0 both members are hidden even though type 2 is set.
    // With shape 2 the type shows, and the direction's "Value" appears only when the type is 2 as
    // well.
    const struct {
        int32_t shape;
        int32_t type;
        bool typeHidden;
        bool directionValueHidden;
    } emitterCases[] = {{0, 2, true, true}, {2, 0, false, true}, {2, 2, false, false}};
    for (const auto& c : emitterCases) {
        emitter->FindProperty("Shape", "")->SetInt(c.shape);
        emitter->FindProperty("Initial Direction Type", "")->SetInt(c.type);
        EXPECT_EQ(emitter->IsEditorHidden("", "Initial Direction Type"), c.typeHidden) << c.shape << " " << c.type;
        EXPECT_EQ(emitter->IsEditorHidden("Initial Direction", "Value"), c.directionValueHidden)
            << c.shape << " " << c.type;
        // Does not depend on shape or type, so it is repeated for each case.
        EXPECT_TRUE(emitter->IsEditorHidden("Initial Speed", "Proportional Random"));
    }
}

} // namespace
} // namespace Orvex
