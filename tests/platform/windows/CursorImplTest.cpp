// The platform cursor part: frames cut from images, tinted, cached per hot
// spot, file and tint, shown on the window, hidden, and animated.
#include "core/files/ImageData.h"
#include "core/files/MemoryStreams.h"
#include "core/files/PngTestWriter.h"
#include "shim/ShimTestSupport.h"
#include "shim/win32/WinCursor.h"
#include "shim/win32/Window.h"
#include "platform/windows/WindowsCursorImpl.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Orvex;
using Bytes = std::vector<uint8_t>;

// Appends the low `bytes` bytes of value, least significant first, which is the byte order BMP
// headers use. PutLE(b, 54, 4) appends 54, 0, 0, 0.
void PutLE(Bytes& b, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b.push_back(uint8_t(value >> (8 * i)));
}

// A 24-bit BMP of width x height from pixels given top row first as
// 0xRRGGBB.
Bytes MakeBmp24(int32_t width, int32_t height, const std::vector<uint32_t>& topFirst) {
    // The header is built field by field and the order is fixed: a 14-byte file header, then a
    // 40-byte info header. Together they make the 54 written below as the offset of the first
    // pixel, so adding or dropping a field would shift the pixels away from that offset.
    Bytes b = {'B', 'M'};
    PutLE(b, 0, 4);
    PutLE(b, 0, 4);
    PutLE(b, 54, 4);
    PutLE(b, 40, 4);
    PutLE(b, uint32_t(width), 4);
    // A positive height means the rows are stored bottom row first, which is why the loop below
    // counts y down.
    PutLE(b, uint32_t(height), 4);
    PutLE(b, 1, 2);
    PutLE(b, 24, 2);
    // Six zero fields complete the info header; the first is the compression field, where zero
    // means plain uncompressed pixels.
    for (int i = 0; i < 6; ++i)
        PutLE(b, 0, 4);
    for (int32_t y = height - 1; y >= 0; --y) {
        size_t row = 0;
        for (int32_t x = 0; x < width; ++x, row += 3) {
            // The input is indexed top row first while the output runs from the bottom up. In a 2
            // x 2 image the first pixel written is topFirst[2].
            const uint32_t rgb = topFirst[size_t(y) * size_t(width) + size_t(x)];
            // BMP stores a pixel as blue, green, red, so the lowest byte of 0xRRGGBB goes first.
            b.push_back(uint8_t(rgb));
            b.push_back(uint8_t(rgb >> 8));
            b.push_back(uint8_t(rgb >> 16));
        }
        // Each stored row must fill a multiple of four bytes. A width of 2 gives 6 colour bytes
        // and 2 of padding; a width of 3 gives 9 and 3.
        for (; row % 4 != 0; ++row)
            b.push_back(0);
    }
    return b;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Leaves every message to the default handling, since the tests look only at the class cursor.
// Both window classes in these tests use it.
int64_t CursorTestProc(Shim::ShimWindow* window, uint32_t message, uint64_t wParam, int64_t lParam) {
    return Shim::DefWindowProc(window, message, wParam, lParam);
}

// Gives each test an offscreen window, a cursor part bound to it and a set of named files held in
// memory. Tests add files to the map, call SetImage and then read back the cursor that the window
// holds.
class CursorImplTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the first window is made, because SDL picks its video driver when its
        // video part starts.
        m_env.Set("SDL_VIDEODRIVER", "offscreen");
        ASSERT_TRUE(Shim::RegisterWindowClass(u"CURSORTEST", &CursorTestProc, nullptr));
        window = Shim::CreateShimWindow(u"CURSORTEST", u"Cursor", Shim::WS_CAPTION, Shim::CW_USEDEFAULT,
                                        Shim::CW_USEDEFAULT, 320, 200, nullptr);
        // A skip here leaves impl null and the test body unrun, but TearDown still runs, so it has
        // to cope with a null window and a null impl.
        if (!window)
            GTEST_SKIP() << "no offscreen window";
        impl = std::make_unique<WindowsCursorImpl>(window);
        // The map is searched at each call, so files that a test adds or replaces after SetUp are
        // found. Names must match exactly, including case, and an unknown name gives a null
        // reader.
        impl->SetFileOpener([this](const std::string& name) -> std::shared_ptr<IStreamReader> {
            auto found = files.find(name);
            if (found == files.end())
                return nullptr;
            return std::make_shared<CMemoryStreamReader>(found->second, name.c_str());
        });
        // 2 x 2: red, green / blue, white.
        files["arrow.bmp"] = MakeBmp24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    }
    void TearDown() override {
        // The cursor part goes first because its destructor still sets the window's cursor. The
        // window then goes before its class is unregistered, and windowing shuts down last.
        impl.reset();
        if (window)
            Shim::DestroyShimWindow(window);
        Shim::UnregisterWindowClass(u"CURSORTEST");
        Shim::ShutdownWindowing();
    }

    // The pixels of the cursor the window shows.
    Shim::SCursorImage Shown() {
        // Reads the cursor back from the window rather than from impl, so a cursor that was made
        // but never set would be noticed. A failed read is reported and the image is returned as
        // it was default constructed.
        Shim::SCursorImage image;
        EXPECT_TRUE(Shim::GetCursorImage(Shim::GetClassCursor(window), image));
        return image;
    }

    // The default tint of all ones leaves pixels unchanged, and the default hot spot is the top
    // left corner.
    static SCursorState State(const std::string& name, color tint = {1, 1, 1, 1}, vec2 hotspot = {0, 0}) {
        SCursorState state;
        state.name = name;
        state.tint = tint;
        state.hotspot = hotspot;
        return state;
    }

    OrvexTest::EnvGuard m_env;
    Shim::ShimWindow* window = nullptr;
    std::unique_ptr<WindowsCursorImpl> impl;
    std::map<std::string, Bytes> files;
};

TEST_F(CursorImplTest, AnImageBecomesTheWindowsCursorWithItsHotspot) {
    // 0.6 + 0.5 = 1.1 and 1.2 + 0.5 = 1.7, so both coordinates truncate to 1.
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp", {1, 1, 1, 1}, {0.6f, 1.2f})));
    const Shim::SCursorImage image = Shown();
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    // Hot spot + 0.5, truncated.
    EXPECT_EQ(image.hotX, 1);
    EXPECT_EQ(image.hotY, 1);
    // A 24-bit image gives an opaque cursor.
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    EXPECT_EQ(impl->GetWidth(), 2);
    EXPECT_EQ(impl->GetHeight(), 2);
}

// Hot spots and tints out of any range a file should hold: kept in range
// (NaN as 0), never an undefined conversion.
TEST_F(CursorImplTest, AbsurdHotspotsAndTintsAreKeptInRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp", {1e10f, 1e10f, 1e10f, 1e10f}, {nan, 0.0f})));
    Shim::SCursorImage image = Shown();
    EXPECT_EQ(image.hotX, 0);
    EXPECT_EQ(image.pixels[3], 0xFEFEFEFEu); // white, each channel x 255 >> 8
    // The axes swap roles: NaN now sits in y, and the NaN tint turns every channel to 0, alpha
    // included.
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp", {nan, nan, nan, nan}, {1e10f, nan})));
    image = Shown();
    EXPECT_EQ(image.hotY, 0);
    EXPECT_EQ(image.pixels[3], 0u);
}

TEST_F(CursorImplTest, TintedCursorDiffersAndIsCachedApart) {
    // A tint of all ones skips the multiplication: full channels stay 255 here, where a multiplied
    // one would become 254.
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp")));
    const Shim::SCursorImage plain = Shown();
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp", {1, 1, 1, 0.5f})));
    const Shim::SCursorImage tinted = Shown();
    EXPECT_NE(tinted.pixels, plain.pixels);
    // Each channel times (channel x 255) >> 8: alpha 127, 255 becomes 254.
    EXPECT_EQ(tinted.pixels[0], 0x7EFE0000u);
    EXPECT_EQ(tinted.pixels[3], 0x7EFEFEFEu);
    EXPECT_EQ(impl->GetCachedSetCount(), 2u);

    // Asking for the untinted cursor again gives the untinted one back from
    // the cache, not the tinted one made last.
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp")));
    EXPECT_EQ(Shown().pixels, plain.pixels);
    EXPECT_EQ(impl->GetCachedSetCount(), 2u);

    // Another hot spot is another set.
    ASSERT_TRUE(impl->SetImage(State("arrow.bmp", {1, 1, 1, 1}, {1, 0})));
    EXPECT_EQ(impl->GetCachedSetCount(), 3u);
}

TEST_F(CursorImplTest, ThirtyTwoBitImagesKeepTheirAlpha) {
    PngTestWriter::Image png;
    png.width = 2;
    png.height = 1;
    png.colorType = 6;
    // Samples are red, green, blue, alpha. The second pixel is fully transparent yet must keep its
    // blue, so colour is not multiplied by alpha.
    png.samples = {255, 0, 0, 128, 0, 0, 255, 0};
    files["soft.png"] = PngTestWriter::EncodePng(png);
    ASSERT_TRUE(impl->SetImage(State("soft.png")));
    EXPECT_EQ(Shown().pixels, (std::vector<uint32_t>{0x80FF0000u, 0x000000FFu}));
}

TEST_F(CursorImplTest, FilesThatCannotBeShown) {
    // The same bytes load as arrow.bmp, so these two are refused for their extension and not for
    // their content. ARROW.BMP fails in any case because the map holds only the lower case name.
    files["arrow.jpeg"] = files["arrow.bmp"];
    files["arrow.gif"] = files["arrow.bmp"];
    files["broken.bmp"] = Text("BM not really");
    for (const char* name : {"", "missing.bmp", "arrow.jpeg", "arrow.gif", "ARROW.BMP", "broken.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(impl->SetImage(State(name)));
    }
    // A failed SetImage must leave no entry in the cache.
    EXPECT_EQ(impl->GetCachedSetCount(), 0u);
}

TEST_F(CursorImplTest, PresetImageWinsOverTheName) {
    // No file is called Pointer, so success shows that presetImage was the name opened.
    SCursorState state = State("Pointer");
    state.presetImage = "arrow.bmp";
    EXPECT_TRUE(impl->SetImage(state));
}

TEST_F(CursorImplTest, DescriptorFramesAnimateAndClampToTheImage) {
    // A strip of three 1 x 1 frames; 8 frames a second.
    files["strip.bmp"] = MakeBmp24(3, 1, {0x110000, 0x002200, 0x000033});
    // Edges are fractions of the image size. 0.3333 x 3 = 0.9999 has to count as pixel edge 1 for
    // each frame to be one pixel wide. The third frame's top of -1, right of 5 and bottom of 3 are
    // pulled back to the image edges.
    files["spin.lorqimage"] =
        Text("<animatedimage fps=\"8\">"
             "<frame source=\"strip.bmp\" left=\"0\" top=\"0\" right=\"0.3333\" bottom=\"1\"/>"
             "<frame source=\"strip.bmp\" left=\"0.3333\" top=\"0\" right=\"0.6667\" bottom=\"1\"/>"
             "<frame source=\"strip.bmp\" left=\"0.6667\" top=\"-1\" right=\"5\" bottom=\"3\"/>"
             "</animatedimage>");
    ASSERT_TRUE(impl->SetImage(State("spin.lorqimage")));
    EXPECT_EQ(Shown().pixels, std::vector<uint32_t>{0xFF110000u});

    // 0.125 s a frame, steps of 0.0625 s: a new frame every second step.
    const uint32_t frames[] = {0xFF110000u, 0xFF002200u, 0xFF000033u};
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        impl->Update(0.0625f);
        const Shim::SCursorImage image = Shown();
        // The last frame reaches past the image: it is cut to what is there.
        EXPECT_EQ(image.width, 1);
        EXPECT_EQ(image.pixels, std::vector<uint32_t>{frames[(step / 2) % 3]});
        EXPECT_EQ(impl->GetCurrentFrame(), (step / 2) % 3);
    }

    // Hidden, the invisible cursor shows; shown again, the frame current
    // at that moment.
    impl->Update(0.125f);
    impl->Hide();
    EXPECT_EQ(Shim::GetClassCursor(window), reinterpret_cast<Shim::HCURSOR>(impl->GetInvisibleCursor()));
    EXPECT_FALSE(impl->IsShown());
    impl->Update(0.125f);
    EXPECT_EQ(Shim::GetClassCursor(window), reinterpret_cast<Shim::HCURSOR>(impl->GetInvisibleCursor()));
    impl->Show();
    EXPECT_EQ(impl->GetCurrentFrame(), 0);
    EXPECT_EQ(Shown().pixels, std::vector<uint32_t>{0xFF110000u});
}

TEST_F(CursorImplTest, DescriptorsThatCannotPlay) {
    files["strip.bmp"] = MakeBmp24(3, 1, {0x110000, 0x002200, 0x000033});
    struct Case {
        const char* title;
        const char* document;
    };
    const Case cases[] = {
        {"a frame wholly outside the image",
         "<animatedimage fps=\"8\"><frame source=\"strip.bmp\" left=\"1.5\" top=\"0\" right=\"2\" bottom=\"1\"/>"
         "</animatedimage>"},
        {"an empty rectangle",
         "<animatedimage fps=\"8\"><frame source=\"strip.bmp\" left=\"0.5\" top=\"0\" right=\"0.5\" bottom=\"1\"/>"
         "</animatedimage>"},
        {"no frames", "<animatedimage fps=\"8\"></animatedimage>"},
        {"a missing frame file", "<animatedimage fps=\"8\"><frame source=\"gone.bmp\"/></animatedimage>"},
        {"not a descriptor: taken as a plain file of no known kind", "<<<"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case replaces the document under the same name. One unusable frame is enough to
        // refuse the whole descriptor.
        files["bad.lorqimage"] = Text(c.document);
        EXPECT_FALSE(impl->SetImage(State("bad.lorqimage")));
    }
}

TEST_F(CursorImplTest, ZeroDurationHoldsTheAnimation) {
    files["strip.bmp"] = MakeBmp24(2, 1, {0x110000, 0x002200});
    files["still.lorqimage"] =
        Text("<animatedimage fps=\"0\">"
             "<frame source=\"strip.bmp\" right=\"0.5\"/><frame source=\"strip.bmp\" left=\"0.5\"/>"
             "</animatedimage>");
    // Either outcome is accepted: the reader may refuse a zero rate, or the animation must stay on
    // its first frame however much time passes.
    if (!impl->SetImage(State("still.lorqimage")))
        GTEST_SKIP() << "descriptors without a frame rate are refused by the reader";
    impl->Update(10.0f);
    EXPECT_EQ(impl->GetCurrentFrame(), 0);
}

// Calls the static CutFrame directly, with no window or file. The three images are all 2 x 1 and
// differ only in their bytes and dataSize, so those tell three, four and one byte per pixel apart.
TEST(CursorFrames, CutAndTint) {
    SImageData rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.pixels = {10, 20, 30, 40, 50, 60};
    rgb.dataSize = 6;
    SImageData argb;
    argb.width = 2;
    argb.height = 1;
    // Four-byte pixels hold alpha first, then red, green and blue; three-byte pixels are red,
    // green, blue.
    argb.pixels = {0x80, 10, 20, 30, 0xFF, 40, 50, 60};
    argb.dataSize = 8;
    SImageData grey = rgb;
    grey.pixels = {1, 2};
    grey.dataSize = 2;

    struct Case {
        const char* title;
        const SImageData* image;
        float left, right;
        color tint;
        bool ok;
        std::vector<uint32_t> pixels;
    };
    // Results are 0xAARRGGBB. For half alpha, 0.5 x 255 truncates to 127 and 255 x 127 >> 8 = 126,
    // or 0x7E. The colours 10, 20, 30 become 9, 19, 29 because any tint other than all ones
    // multiplies every channel, even those tinted by 1.
    const Case cases[] = {
        {"three bytes: opaque", &rgb, 0, 1, {1, 1, 1, 1}, true, {0xFF0A141Eu, 0xFF28323Cu}},
        {"four bytes keep alpha", &argb, 0, 1, {1, 1, 1, 1}, true, {0x800A141Eu, 0xFF28323Cu}},
        {"right half", &argb, 0.5f, 1, {1, 1, 1, 1}, true, {0xFF28323Cu}},
        {"half alpha", &rgb, 0, 0.5f, {1, 1, 1, 0.5f}, true, {0x7E09131Du}},
        {"red only", &rgb, 0, 0.5f, {1, 0, 0, 1}, true, {0xFE090000u}},
        {"past the right edge is cut", &rgb, 0.5f, 3, {1, 1, 1, 1}, true, {0xFF28323Cu}},
        {"outside the image", &rgb, 1.5f, 3, {1, 1, 1, 1}, false, {}},
        {"reversed", &rgb, 1, 0, {1, 1, 1, 1}, false, {}},
        {"one byte per pixel", &grey, 0, 1, {1, 1, 1, 1}, false, {}},
        // Channels beyond 0..1 count as their nearer end, NaN as 0.
        {"a tint far above one", &rgb, 0, 0.5f, {1e10f, 1e10f, 1e10f, 1e10f}, true, {0xFE09131Du}},
        {"a tint far below zero", &rgb, 0, 0.5f, {-1e10f, 1, 1, 1}, true, {0xFE00131Du}},
        {"a NaN tint", &rgb, 0, 0.5f, {1, 1, 1, std::numeric_limits<float>::quiet_NaN()}, true, {0x0009131Du}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        SCursorPixels out;
        // Top and bottom stay at 0 and 1, so only the horizontal cut varies. With a width of 2, a
        // left edge of 0.5 starts at the second pixel.
        EXPECT_EQ(ICursorImpl::CutFrame(*c.image, c.left, 0, c.right, 1, c.tint, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out.pixels, c.pixels);
        }
    }
}

TEST(CursorParts, TouchSimulationShowsTheSystemHand) {
    OrvexTest::EnvGuard env;
    env.Set("SDL_VIDEODRIVER", "offscreen");
    ASSERT_TRUE(Shim::RegisterWindowClass(u"CURSORTEST2", &CursorTestProc, nullptr));
    Shim::ShimWindow* window = Shim::CreateShimWindow(u"CURSORTEST2", u"Cursor", Shim::WS_CAPTION, Shim::CW_USEDEFAULT,
                                                      Shim::CW_USEDEFAULT, 64, 64, nullptr);
    if (window) {
        {
            // The block ends this object's life before the native part takes over the same window.
            iPhoneSimulatorCursorImpl touch(window);
            EXPECT_EQ(Shim::GetClassCursor(window), Shim::LoadSystemCursor(Shim::IDC_HAND));
            EXPECT_EQ(touch.CreateCursorFromPixels({}), 0xDEADBEEFu);
            EXPECT_EQ(touch.GetSystemCursorWidth(), 999);
        }
        {
            // The native part puts the arrow back as it goes.
            WindowsCursorImpl native(window);
            // The hand is set first so that the arrow expected afterwards can only come from the
            // destructor, which runs at the closing brace while the window still exists.
            native.SetCursorHandle(reinterpret_cast<ICursorImpl::Handle>(Shim::LoadSystemCursor(Shim::IDC_HAND)));
        }
        EXPECT_EQ(Shim::GetClassCursor(window), Shim::LoadSystemCursor(Shim::IDC_ARROW));
        Shim::DestroyShimWindow(window);
    }
    Shim::UnregisterWindowClass(u"CURSORTEST2");
    Shim::ShutdownWindowing();
}

} // namespace
