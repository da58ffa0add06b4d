// The reference 2D frame of the rendering benchmarks, 1024 x 768: a
// full-screen background, 200 alpha-blended 96 x 96 sprites, 20 rotated and
// scaled sprites and 1,000 additive 8 x 8 particles; its pictures, their
// placements, and the same frame drawn by SDL2's software renderer.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace ReferenceFrame {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kSprites = 200, kRotated = 20, kParticles = 1000;
constexpr int kSpriteSize = 96, kParticleSize = 8;

// x and y are the unrotated top-left corner in pixels, angle is in radians and scale multiplies
// kSpriteSize. SdlFrame::Draw reads color for the particles only.
struct Placement {
    float x, y, angle, scale;
    uint32_t color;
};

struct Scene {
    std::vector<uint32_t> background, sprite, particle; // straight alpha, ARGB words
    std::vector<Placement> sprites, rotated, particles;

    Scene() {
        // The fixed seed makes every run place the pictures alike. Placements share this one
        // sequence, so another count or another order of draws shifts everything placed later.
        std::mt19937 rng(7);
        background.resize(size_t(kWidth) * kHeight);
        // The pattern repeats every 256 pixels: at (300, 5) red is 300 & 255 = 44, green 5 and
        // blue (300 ^ 5) & 255 = 41.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background[size_t(y) * kWidth + x] =
                    0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x ^ y) & 255);
        sprite.resize(size_t(kSpriteSize) * kSpriteSize);
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x) {
                float dx = float(x) - 47.5f, dy = float(y) - 47.5f, d = std::sqrt(dx * dx + dy * dy);
                // Opaque up to radius 30, then a linear fade to nothing at 46: d = 38 gives 255 *
                // 8 / 16 = 127.
                uint32_t a = d > 46 ? 0 : (d > 30 ? uint32_t(255 * (46 - d) / 16) : 255);
                sprite[size_t(y) * kSpriteSize + x] = a << 24 | uint32_t(x * 2) << 16 | uint32_t(y * 2) << 8 | 0x40;
            }
        particle.resize(size_t(kParticleSize) * kParticleSize);
        for (int y = 0; y < kParticleSize; ++y)
            for (int x = 0; x < kParticleSize; ++x) {
                float dx = float(x) - 3.5f, dy = float(y) - 3.5f;
                // The clamp comes before the cast because a negative float has no defined unsigned
                // value: a corner gives 255 - 24.5 * 20 = -235, which becomes 0, and a centre
                // pixel gives 245.
                uint32_t a = uint32_t(std::max(0.0f, 255.0f - (dx * dx + dy * dy) * 20.0f));
                particle[size_t(y) * kParticleSize + x] = a << 24 | 0xFFFFFF;
            }
        auto place = [&](int count, int size, bool turn, std::vector<Placement>& out) {
            for (int i = 0; i < count; ++i) {
                Placement p;
                // The remainder keeps an unrotated picture inside the frame, and size must stay
                // below both kWidth and kHeight.
                p.x = float(rng() % uint32_t(kWidth - size));
                p.y = float(rng() % uint32_t(kHeight - size));
                p.angle = turn ? float(rng() % 628) / 100.0f : 0.0f;
                // Turned pictures scale from 0.75 to 1.74. The short-circuit means unturned ones
                // take three random numbers each, not five.
                p.scale = turn ? 0.75f + float(rng() % 100) / 100.0f : 1.0f;
                p.color = 0xFF000000u | (rng() & 0xFFFFFF);
                out.push_back(p);
            }
        };
        place(kSprites, kSpriteSize, false, sprites);
        // The doubled size is only room for scaling: the largest sprite is int(96 * 1.74) = 167
        // pixels wide, within 192.
        place(kRotated, kSpriteSize * 2, true, rotated);
        place(kParticles, kParticleSize, false, particles);
    }
};

// Built on the first call and shared afterwards, so whoever draws the frame gets identical
// pictures and placements.
inline const Scene& TheScene() {
    static Scene scene;
    return scene;
}

// SDL2's software renderer ---------------------------------------------------

class SdlFrame {
public:
    SdlFrame() {
        const Scene& s = TheScene();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        // The renderer draws straight into surface, which must therefore outlive it; the
        // destructor frees the textures, then the renderer, then the surface.
        renderer = SDL_CreateSoftwareRenderer(surface);
        background = Upload(kWidth, kHeight, s.background);
        sprite = Upload(kSpriteSize, kSpriteSize, s.sprite);
        particle = Upload(kParticleSize, kParticleSize, s.particle);
        SDL_SetTextureBlendMode(background, SDL_BLENDMODE_NONE);
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
        SDL_SetTextureBlendMode(particle, SDL_BLENDMODE_ADD);
    }
    ~SdlFrame() {
        SDL_DestroyTexture(background);
        SDL_DestroyTexture(sprite);
        SDL_DestroyTexture(particle);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw() {
        const Scene& s = TheScene();
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeNearest);
        for (const Placement& p : s.sprites) {
            SDL_Rect r{int(p.x), int(p.y), kSpriteSize, kSpriteSize};
            SDL_RenderCopy(renderer, sprite, nullptr, &r);
        }
        // Both groups share one texture, so each sets its filter first: nearest for copies at
        // original size, linear for scaled and turned ones.
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeLinear);
        for (const Placement& p : s.rotated) {
            int size = int(kSpriteSize * p.scale);
            SDL_Rect r{int(p.x), int(p.y), size, size};
            // SDL takes degrees, hence the factor 180 / pi; the null centre turns the sprite about
            // the middle of r.
            SDL_RenderCopyEx(renderer, sprite, nullptr, &r, double(p.angle) * 57.29578, nullptr, SDL_FLIP_NONE);
        }
        for (const Placement& p : s.particles) {
            // The tint stays on the texture, so it is set before each copy. The particle is white,
            // so it takes on exactly this colour.
            SDL_SetTextureColorMod(particle, uint8_t(p.color >> 16), uint8_t(p.color >> 8), uint8_t(p.color));
            SDL_Rect r{int(p.x), int(p.y), kParticleSize, kParticleSize};
            SDL_RenderCopy(renderer, particle, nullptr, &r);
        }
        // Carries out any queued drawing, so that Pixels reads a finished frame from the surface.
        SDL_RenderFlush(renderer);
    }

    std::vector<uint32_t> Pixels() {
        Draw();
        std::vector<uint32_t> out(size_t(kWidth) * kHeight);
        // Copied row by row because the surface's pitch may exceed kWidth * 4 bytes, while the
        // result has no padding.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(out.data() + size_t(y) * kWidth,
                        static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, size_t(kWidth) * 4);
        return out;
    }

private:
    SDL_Texture* Upload(int w, int h, const std::vector<uint32_t>& px) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        // The last argument is the bytes per row, so px must hold w * h tightly packed words.
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        return t;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture *background = nullptr, *sprite = nullptr, *particle = nullptr;
};

// ORVEX_BENCH_DUMP=folder writes both frames as PPM files for a look.
inline void DumpFrame(const std::vector<uint32_t>& px, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed open or a picture of another size returns silently; the header and the loop below
    // rely on exactly kWidth * kHeight pixels.
    if (!f || px.size() != size_t(kWidth) * kHeight) {
        if (f)
            std::fclose(f);
        return;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", kWidth, kHeight);
    for (uint32_t p : px) {
        // PPM stores red, green, blue and no alpha, so the top byte is dropped.
        const unsigned char rgb[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

} // namespace ReferenceFrame
