#pragma once

// The demo install the tests play. The build writes one (its demo install,
// which the test programs are linked after); each test gets a copy, which it
// may change as it likes. A test program built without it has the generator
// write one once, into a temporary folder of its own. The tests of the
// generator itself run it anew.

#include "shim/ShimTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace OrvexTest {

// Runs the demo generator: the demo's sources into an install at `install`.
inline bool GenerateDemo(const std::filesystem::path& install) {
    const std::string command =
        std::string(ORVEX_DEMOGEN) + " " + ORVEX_DEMO_DIR + " " + install.string() + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

// Puts a fresh demo install at `install`, as the generator writes it.
inline bool InstallDemo(const std::filesystem::path& install) {
    struct SWritten {
        TempFolder folder;
        std::filesystem::path source;
        SWritten() {
#ifdef ORVEX_DEMO_INSTALL
            std::error_code error;
            if (std::filesystem::is_regular_file(std::filesystem::path(ORVEX_DEMO_INSTALL) / "Game.lrq", error)) {
                source = ORVEX_DEMO_INSTALL;
                return;
            }
#endif
            if (!folder.Path().empty() && GenerateDemo(folder / "install"))
                source = folder / "install";
        }
    };
    static const SWritten once;
    if (once.source.empty())
        return false;
    // The packages only: the build's install also holds the program.
    std::error_code error;
    std::filesystem::create_directories(install, error);
    for (std::filesystem::directory_iterator it(once.source, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == "orvex" || name == "orvex.new")
            continue;
        std::filesystem::copy(
            it->path(), install / name,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    }
    return !error;
}

} // namespace OrvexTest
