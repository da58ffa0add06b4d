// Test helpers for the platform layer and the files layer: a temporary
// folder removed with its contents, environment variables restored at the end
// of a test, and small file helpers.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace OrvexTest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvex-test-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        const char* made = mkdtemp(buffer.data());
        m_path = made ? made : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets, unsets and restores environment variables.
class EnvGuard {
public:
    ~EnvGuard() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value) {
        Save(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void Unset(const std::string& name) {
        Save(name);
        unsetenv(name.c_str());
    }
    // Clears every variable the per-user folder queries read.
    void ClearUserFolders() {
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR"})
            Unset(name);
    }

private:
    void Save(const std::string& name) {
        if (m_saved.count(name))
            return;
        const char* value = std::getenv(name.c_str());
        m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

inline void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The folder of the tests' data ("tests/data" of the source tree): the one
// ORVEX_TEST_DATA names (ctest sets it), else the one of the source tree the
// build was made from, whatever folder the program runs in.
inline std::string TestDataFolder() {
    if (const char* data = std::getenv("ORVEX_TEST_DATA"); data && *data)
        return data;
#ifdef ORVEX_TEST_DATA_DIR
    return ORVEX_TEST_DATA_DIR;
#else
    return "tests/data";
#endif
}

// The file's bytes ("" when it cannot be read), copied a buffer at a time:
// a character at a time costs seconds per megabyte under the sanitizers.
inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    return std::move(bytes).str();
}

inline bool Exists(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Installs an executable "xdg-open" in its folder that writes each of its
// arguments on its own line to the record file.
inline void WriteFakeXdgOpen(const std::string& folder, const std::string& record) {
    std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record + "'; done\n";
    WriteWholeFile(folder + "/xdg-open", script);
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
}

} // namespace OrvexTest
