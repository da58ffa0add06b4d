// The configuration store: one XML file read at start-up into text values
// under keys. Nothing is ever written back to the file; values set at run
// time last until the program ends.
//
// Keys come from "OPTION" elements only, named by their "NAME" attribute;
// nested options join their names with "." ("FileSystem.NoPacks"). Elements
// of any other name add nothing themselves but are walked through. An option
// with a text is a key (its children are ignored); an option without one
// holds further options. The first value of a key (in any letter case) wins.
#pragma once

#include "core/engine/IConfig.h"

#include <cstddef>
#include <map>
#include <shared_mutex>
#include <string>

namespace Orvex {

class IXMLNode;

// Orders keys by their bytes as unsigned values after folding A-Z to a-z.
struct SConfigKeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

class CConfig final : public IConfig {
public:
    // Files larger than this are refused (logged) and give an empty store.
    static constexpr size_t kMaxFileSize = size_t(16) << 20;
    // Elements nested deeper than this are passed over (logged).
    static constexpr unsigned kMaxDepth = 256;

    // Reads the default file (GetDefaultConfigPath).
    CConfig();
    // Reads the file at path (relative names from the working directory); an
    // empty path stands for the default file. A missing file gives an empty
    // store, silently.
    explicit CConfig(const std::string& path);
    ~CConfig() override;

    bool GetString(const std::string& key, std::string& out) const override;
    bool GetBool(const std::string& key, bool& out) const override;
    bool GetDouble(const std::string& key, double& out) const override;
    bool GetFloat(const std::string& key, float& out) const override;
    bool GetInt(const std::string& key, int& out) const override;

    void SetString(const std::string& key, const std::string& value) override;
    void SetBool(const std::string& key, bool value) override;
    void SetDouble(const std::string& key, double value) override;
    void SetInt(const std::string& key, int value) override;

    bool IsHelpersEnabled(bool refresh) override;
    bool IsWidescreen(bool refresh) override;
    int GetBaseWidth() override;
    int GetBaseHeight() override;

    // Adds the keys of an element tree (the document element first) as the
    // file's keys are added; keys already present keep their values.
    void AddKeys(const IXMLNode& document);

    size_t GetKeyCount() const {
        std::shared_lock<std::shared_mutex> guard(m_lock);
        return m_values.size();
    }
    // The store itself, for a caller that is alone with it (no thread sets
    // a key meanwhile).
    const std::map<std::string, std::string, SConfigKeyLess>& GetValues() const { return m_values; }

    // The name of the configuration file: the program file's name without
    // its folder and without a trailing ".exe", followed by ".lorq"
    // (the program "orvex" reads "orvex.lorq"). Empty when the program's
    // path is unknown.
    static std::string GetDefaultConfigPath();

    // Marks both process-wide cached flags ("Helpers.Enabled" and
    // "WIDESCREEN") as needing a refresh and restores their initial values
    // (true and false); for a fresh engine start and for tests.
    static void ResetCachedFlags();

private:
    void Load(const std::string& path);
    // Under the lock (shared at least).
    const std::string* Find(const std::string& key) const;

    // The loader thread reads keys while the main thread may set some.
    mutable std::shared_mutex m_lock;
    std::map<std::string, std::string, SConfigKeyLess> m_values;
};

// Writes the nine start-up values over whatever the file said:
// "FileSystem.RootPaths" = "Data;Game", "FULLSCREEN" = 1,
// "Helpers.Enabled" = 0, "USE_SAVE" = 1, "UseAtlas" = 1, "NO_SOUND" = 0,
// "NO_MUSIC" = 0, "FONT_FILE" = "fonts.lorqfont", "PROFILES_IN_GAME_DIR" = 0.
void SetDefaultConfig(IConfig& config);

} // namespace Orvex
