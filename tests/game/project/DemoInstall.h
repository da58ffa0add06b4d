#pragma once

// The demo install the tests play. The generator writes it once per test
// program, into a temporary folder of its own; each test gets a copy, which
// it may change as it likes. The tests of the generator itself run it anew.

#include "platform/shim/ShimTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace OrvexTest {

// Runs the demo generator: the demo's sources into an install at `install`.
inline bool GenerateDemo(const std::filesystem::path& install)
{
    const std::string command =
        std::string(ORVEX_DEMOGEN) + " " + ORVEX_DEMO_DIR + " " + install.string() + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

// Puts a fresh demo install at `install`, as the generator writes it.
inline bool InstallDemo(const std::filesystem::path& install)
{
    struct SWritten {
        TempFolder folder;
        bool written = !folder.Path().empty() && GenerateDemo(folder / "install");
    };
    static const SWritten once;
    if (!once.written)
        return false;
    std::error_code error;
    std::filesystem::copy(once.folder / "install", install,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          error);
    return !error;
}

}  // namespace OrvexTest
