// The entry of every test program. Test programs run unpaced: a presented
// frame never waits for the display's refresh, so suites that draw many
// frames, or start the game, take no longer than their drawing. The setting
// travels to the programs a test starts. A test of the pacing itself turns it
// on and gives the device a scripted clock; ORVEX_UNPACED=0 in the
// environment runs a whole program paced.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("ORVEX_UNPACED", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
