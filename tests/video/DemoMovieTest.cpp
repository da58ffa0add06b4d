// The demo's menu movie: drawn and encoded here with libtheora's encoder
// (the media-fixtures script runs this with ORVEX_WRITE_DEMO_MOVIE set to
// the demo folder to write it), and the committed file checked to play as
// a seamless loop through the movie panel's decoder.
#include "MovieTestSupport.h"

#include "video/OggDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr uint32_t kDemoMovieWidth = 160;
constexpr uint32_t kDemoMovieHeight = 96;
constexpr uint32_t kDemoMovieFps = 15;
constexpr uint32_t kDemoMovieFrames = 30; // two seconds, one turn of the beam
constexpr const char* kDemoMovieName = "Game/menu_beam.ogv";

// Dusk over the sea: a sky darkening upwards, a lighthouse on the right
// whose beam turns once per loop, and waves moving by one period per loop.
void DemoMoviePixel(uint32_t frame, uint32_t x, uint32_t y, uint8_t yuv[3]) {
    const double kPi = 3.14159265358979;
    const double phase = 2.0 * kPi * frame / kDemoMovieFrames;
    const double fx = double(x) / kDemoMovieWidth, fy = double(y) / kDemoMovieHeight;
    const double horizon = 0.62;
    double r, g, b;
    if (fy < horizon) {
        const double t = fy / horizon;
        r = 0.10 + 0.75 * t * t;
        g = 0.10 + 0.35 * t * t;
        b = 0.30 + 0.10 * t;
    } else {
        const double wave = 0.5 + 0.5 * std::sin(fx * 6.0 * 2.0 * kPi + phase + (fy - horizon) * 40.0);
        r = 0.05 + 0.10 * wave;
        g = 0.12 + 0.10 * wave;
        b = 0.30 + 0.20 * wave;
    }
    // The tower and its lamp.
    const double towerX = 0.8, lampY = 0.30;
    if (std::fabs(fx - towerX) < 0.02 + 0.03 * (fy - lampY) && fy > lampY && fy < horizon + 0.05)
        r = g = b = 0.85 * (fy - lampY);
    // The beam: a cone from the lamp whose width follows its angle.
    const double dx = (fx - towerX) * kDemoMovieWidth, dy = (fy - lampY) * kDemoMovieHeight;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double facing = std::cos(phase); // towards the viewer at 0, away at pi
    const double angle = std::atan2(dy, dx);
    const double beamAngle = std::sin(phase) > 0.0 ? kPi : 0.0;
    double off = std::fabs(std::remainder(angle - beamAngle, 2.0 * kPi));
    const double width = 0.08 + 0.25 * std::fabs(facing);
    double light = off < width ? (1.0 - off / width) * std::max(0.0, 1.0 - distance / 140.0) * 0.9 : 0.0;
    light += std::max(0.0, 1.0 - distance / (4.0 + 4.0 * (0.5 + 0.5 * facing)));
    r = std::min(1.0, r + light);
    g = std::min(1.0, g + light * 0.95);
    b = std::min(1.0, b + light * 0.6);
    auto byte = [](double v) { return uint8_t(std::clamp(v, 0.0, 255.0)); };
    yuv[0] = byte(16.0 + 65.481 * r + 128.553 * g + 24.966 * b);
    yuv[1] = byte(128.0 - 37.797 * r - 74.203 * g + 112.0 * b);
    yuv[2] = byte(128.0 + 112.0 * r - 93.786 * g - 18.214 * b);
}

std::string EncodeDemoMovie() {
    OrvexTest::STheoraMovieOptions options;
    options.pictureWidth = kDemoMovieWidth;
    options.pictureHeight = kDemoMovieHeight;
    options.fps = kDemoMovieFps;
    options.frames = kDemoMovieFrames;
    options.quality = 56;
    options.picture = DemoMoviePixel;
    return OrvexTest::EncodeTheoraMovie(options);
}

std::string ReadDemoFile(const std::string& name) {
    std::ifstream in(std::string(ORVEX_DEMO_MOVIE_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(DemoMovie, TheMenuMovieIsSmallAndLoopsThroughTheDecoder) {
    if (const char* out = std::getenv("ORVEX_WRITE_DEMO_MOVIE")) {
        std::ofstream file(std::string(out) + "/" + kDemoMovieName, std::ios::binary);
        const std::string movie = EncodeDemoMovie();
        file.write(movie.data(), std::streamsize(movie.size()));
        ASSERT_TRUE(file.good());
    }
    const std::string movie = ReadDemoFile(kDemoMovieName);
    ASSERT_FALSE(movie.empty()) << "the committed demo movie";
    EXPECT_LT(movie.size(), 300u * 1024u);

    OrvexTest::MovieEngine engine;
    engine.Write("menu_beam.ogv", movie);
    engine.Start();
    Orvex::COggDecoder decoder;
    ASSERT_TRUE(decoder.Open("menu_beam.ogv"));
    ASSERT_TRUE(decoder.Start());
    int32_t width = 0, height = 0;
    ASSERT_TRUE(decoder.GetPictureSize(&width, &height));
    EXPECT_EQ(width, int32_t(kDemoMovieWidth));
    EXPECT_EQ(height, int32_t(kDemoMovieHeight));
    int steps = 0;
    while (decoder.DecodeTo(1.0f / 60.0f, false))
        ++steps;
    EXPECT_NEAR(steps, 2 * 60, 3) << "two seconds at 60 updates a second";
    EXPECT_TRUE(decoder.Rewind());
    EXPECT_TRUE(decoder.DecodeTo(0.5f, true));
}

} // namespace
