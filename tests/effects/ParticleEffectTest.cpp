// The particle effect's emitter drawables: made through the effect's
// graphic items, set up as each emitter asks, handed the particles after
// every update, and drawn through the graphics layer.
#include "core/engine/Lorq.h"
#include "core/rtti/Guid.h"
#include "core/rtti/RttiSystem.h"
#include "effects/ParticleEffect2D.h"
#include "graphics/DrawableTestSupport.h"
#include "graphics/GfxDrawHelpers.h"
#include "graphics/GfxParticleEmitter2D.h"

#include <gtest/gtest.h>

namespace ParticleEffectTest {
using namespace Orvex;

// The engine-facing renderer the scene objects see: particle emitters come
// from the graphics layer, the rest from the graphics renderer.
class EmitterFactory final : public IGfxRenderer {
public:
    explicit EmitterFactory(std::shared_ptr<CGfxRenderer> renderer) : m_renderer(std::move(renderer)) {}
    std::shared_ptr<IGfxRenderWindow> CreateRenderWindow() override { return nullptr; }
    std::shared_ptr<IGfxImage2D> CreateImage2D() override { return m_renderer->CreateImage2D(); }
    bool FlushCaches(bool) override { return true; }
    bool Shutdown() override { return true; }
    std::shared_ptr<ITexture> FindTexture(const std::string& name) override { return m_renderer->FindTexture(name); }
    std::shared_ptr<IGfxObject2D> CreateParticleEmitter2D() override
    {
        return std::make_shared<CGfxParticleEmitter2D>();
    }
    uint32_t NextDrawOrder() override { return m_renderer->NextDrawOrder(); }

private:
    std::shared_ptr<CGfxRenderer> m_renderer;
};

class ParticleEffect : public ::testing::Test {
protected:
    ParticleEffect()
    {
        static const bool registered = CompleteTypeRegistration();
        (void)registered;
        SLorqServices services;
        services.gfxRenderer = std::make_shared<EmitterFactory>(r.renderer);
        m_root = std::make_unique<CLorq>(std::move(services));
        m_previous = SetEngineRoot(m_root.get());
        effect = std::make_shared<CParticleEffect2D>();
        effect->SetId(CreateObjectId());
        effect->OnCreated("fire");
    }
    ~ParticleEffect() override
    {
        effect.reset();
        SetEngineRoot(m_previous);
    }

    std::shared_ptr<CGfxParticleEmitter2D> Drawable(size_t emitter)
    {
        const CParticleEffect2D::SEmitter* e = effect->GetEmitter(emitter);
        return e ? std::dynamic_pointer_cast<CGfxParticleEmitter2D>(e->drawable) : nullptr;
    }

    OrvexTest::DrawableRenderer r;
    std::shared_ptr<CParticleEffect2D> effect;

private:
    std::unique_ptr<CLorq> m_root;
    CLorq* m_previous = nullptr;
};

TEST_F(ParticleEffect, EachEmitterGetsADrawableSetUpAsItAsks)
{
    ASSERT_TRUE(r.ok);
    effect->SetColor(color{1.0f, 0.5f, 0.5f, 1.0f});
    EXPECT_EQ(effect->AddEmitter("smoke.png", 2, false, vec2{5.0f, 7.0f}), 0u);
    EXPECT_EQ(effect->AddEmitter("sparks.png", 0, true, vec2{9.0f, 9.0f}), 1u);
    ASSERT_EQ(effect->GetEmitterCount(), 2u);
    EXPECT_EQ(effect->GetGfxItems().size(), 2u);

    auto smoke = Drawable(0);
    ASSERT_TRUE(smoke);
    EXPECT_EQ(smoke->GetImageName(), "smoke.png");
    EXPECT_EQ(smoke->GetBlendMode(), 2);
    EXPECT_FALSE(smoke->IsAbsolute());
    EXPECT_EQ(smoke->GetTransform()->m[3][0], 5.0f);
    EXPECT_EQ(smoke->GetTransform()->m[3][1], 7.0f);
    EXPECT_EQ(*smoke->GetColor(), (color{1.0f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(smoke->GetParent(), effect);

    auto sparks = Drawable(1);
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->GetBlendMode(), 0);
    EXPECT_TRUE(sparks->IsAbsolute()) << "world-space particles";
    EXPECT_EQ(sparks->GetTransform()->m[3][0], 0.0f);

    EXPECT_FALSE(effect->SetEmitterParticles(2, {}));
    EXPECT_EQ(effect->GetEmitter(2), nullptr);
}

TEST_F(ParticleEffect, ParticlesReachTheDrawableAndAreDrawnAtTheEmittersPlace)
{
    effect->SetPosition(vec2{100.0f, 50.0f});
    effect->AddEmitter("smoke.png", 1, false, vec2{5.0f, 7.0f});
    SParticleRenderData particle;
    particle.x = 1.0f;
    particle.y = 2.0f;
    particle.width = 2.0f;
    particle.height = 2.0f;
    ASSERT_TRUE(effect->SetEmitterParticles(0, {particle, particle}));
    auto smoke = Drawable(0);
    ASSERT_EQ(smoke->GetParticles().size(), 2u);
    EXPECT_EQ(smoke->GetParticles()[0].x, 1.0f);

    smoke->Attach();
    ASSERT_TRUE(r.Draw(*smoke));
    ASSERT_EQ(r.backEnd->stageDraws.size(), 1u);
    EXPECT_EQ(r.backEnd->stageDraws[0].primitiveCount, 4);
    // The emitter's offset, then the effect's own placement.
    const Matrix4& world = r.backEnd->stageDraws[0].world;
    EXPECT_EQ(world.m[3][0], 105.0f);
    EXPECT_EQ(world.m[3][1], 57.0f);
    const std::vector<SGfxVertex21> v = OrvexTest::ReadVertices<SGfxVertex21>(smoke->GetVertexRange(), 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].x, 0.0f);
    EXPECT_EQ(v[0].y, 1.0f);

    // Releasing the graphic items lets the drawables go.
    std::weak_ptr<CGfxParticleEmitter2D> gone = smoke;
    smoke.reset();
    effect->ReleaseGfxItems();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(effect->GetEmitter(0)->drawable, nullptr);
}

} // namespace ParticleEffectTest
