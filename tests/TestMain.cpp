// The entry of every test program. Test programs run unpaced: a presented
// frame never waits for the display's refresh, so suites that draw many
// frames, or start the game, take no longer than their drawing. The setting
// travels to the programs a test starts. A test of the pacing itself turns it
// on and gives the device a scripted clock; ORVEX_UNPACED=0 in the
// environment runs a whole program paced.
//
// Every drawing of the software device is also drawn whole, as with frame
// tracking off, and compared with what the tracked drawing left: a drawing
// that differs fails the test that drew it. ORVEX_FRAME_COMPARE=0 in the
// environment leaves the comparison off.
#include "shim/d3d9/D3D9Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    setenv("ORVEX_UNPACED", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    const char* compare = std::getenv("ORVEX_FRAME_COMPARE");
    if (!compare || std::strcmp(compare, "0") != 0) {
        Orvex::D3D9::SetFrameCompare(true);
        Orvex::D3D9::SetFrameMismatchHook([](const Orvex::D3D9::FrameMismatch& m) {
            ADD_FAILURE() << "a frame drawn where it changed differs from the same frame drawn whole: " << m.differing
                          << " of " << m.width << " x " << m.height << " pixels, the first at (" << m.firstX << ", "
                          << m.firstY << "): " << std::hex << m.tracked << " drawn, " << m.whole << " drawn whole";
        });
    }
    return RUN_ALL_TESTS();
}
