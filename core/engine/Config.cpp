/*
 * Fills a key-to-text store from one XML file and answers typed lookups by converting the stored
 * text on each call. A constructor runs Load, which picks the path, reads the bytes, parses them
 * and hands the tree to AddKeys; the getters then go through Find and the setters replace single
 * entries. Readers share m_lock and writers hold it alone. Two flags are cached for the whole
 * process rather than per store, under a separate lock that is taken before m_lock.
 */
#include "core/engine/Config.h"

#include "core/engine/TextRoutines.h"
#include "core/engine/XmlNode.h"
#include "core/files/FileInterface.h"
#include "core/files/OsLayer.h"
#include "core/rtti/Log.h"
#include "core/rtti/NumberText.h"
#include "core/rtti/StringUtils.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Orvex {
namespace ConfigCpp {
namespace {

// One process-wide cached flag with its refresh marker.
struct SCachedFlag {
    bool value;
    bool needsRefresh;
};

// Both flags are asked on any thread (objects made while a location loads
// ask for the helpers): they are read and refreshed under this lock.
std::mutex g_flagLock;
// The first member is the cached answer, the second forces the next query to read the store. Every
// CConfig object shares these two, so an answer cached through one store is also given by another
// until a refresh.
SCachedFlag g_helpersEnabled{true, true};
SCachedFlag g_widescreen{false, true};

// Reads the whole file, bounded by CConfig::kMaxFileSize. False when it does
// not open (silently) or is too large (logged).
bool ReadWholeFile(const std::string& path, std::string& bytes) {
    std::shared_ptr<FileInterface> file = CreateBufferedFile(path, FILE_MODE_READ);
    if (!file)
        return false;
    char chunk[16384];
    for (;;) {
        // A count of zero or less ends the read, and the bytes gathered so far count as the whole
        // file.
        const int32_t n = file->Read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        // Tested before the append, so the buffer never grows past the limit; a file of exactly
        // kMaxFileSize bytes still passes.
        if (bytes.size() + static_cast<size_t>(n) > CConfig::kMaxFileSize) {
            LogWarning("Config: \"%s\" is larger than %zu bytes; it is not read", path.c_str(), CConfig::kMaxFileSize);
            bytes.clear();
            return false;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    return true;
}

// A top-level option "A" gives "A", and an option "B" inside it gives "A.B". Dots within a name
// are not escaped, so a top-level option named "A.B" yields that same key.
std::string JoinKey(const std::string& prefix, const char* name) {
    if (prefix.empty())
        return name;
    std::string key = prefix;
    key += '.';
    key += name;
    return key;
}

} // namespace
} // namespace ConfigCpp

// Keys that differ only in letter case are equivalent to the map, so "fullscreen" and "FULLSCREEN"
// share one entry.
bool SConfigKeyLess::operator()(const std::string& a, const std::string& b) const {
    return CompareNoCase(a.c_str(), b.c_str()) < 0;
}

CConfig::CConfig() { Load(std::string()); }

CConfig::CConfig(const std::string& path) { Load(path); }

CConfig::~CConfig() = default;

std::string CConfig::GetDefaultConfigPath() {
    std::u16string name = GetExecutableName(false);
    if (name.empty())
        return {};
    return WideToNarrow(name) + ".lorq";
}

// The restored values are not handed out as they stand: the set marker makes the next query read
// the store first.
void CConfig::ResetCachedFlags() {
    std::lock_guard<std::mutex> guard(ConfigCpp::g_flagLock);
    ConfigCpp::g_helpersEnabled = {true, true};
    ConfigCpp::g_widescreen = {false, true};
}

void CConfig::Load(const std::string& path) {
    const std::string file = path.empty() ? GetDefaultConfigPath() : path;
    std::string bytes;
    if (file.empty() || !ConfigCpp::ReadWholeFile(file, bytes))
        return; // an empty store
    std::shared_ptr<IXMLNode> document = ParseXML(std::move(bytes));
    if (document)
        AddKeys(*document);
}

// Walks the tree with its own stack instead of recursion, so deep nesting costs heap memory and
// not call stack. Each pending element carries the joined names of the options around it and its
// depth.
void CConfig::AddKeys(const IXMLNode& document) {
    struct Pending {
        std::shared_ptr<IXMLNode> node;
        std::string prefix;
        unsigned depth;
    };
    std::vector<Pending> stack;
    bool reportedDepth = false;

    // Children go on the stack last first, so that they are taken in
    // document order and the first of two equal keys wins.
    auto pushChildren = [&](const IXMLNode& node, const std::string& prefix, unsigned depth) {
        const unsigned count = node.GetChildCount();
        if (count == 0)
            return;
        // The document's children have depth 1, so elements at depth 256 are still examined but
        // their children are not. The warning appears once per call, however many branches are cut
        // off.
        if (depth >= kMaxDepth) {
            if (!reportedDepth)
                LogWarning("Config: options nested deeper than %u levels are ignored", kMaxDepth);
            reportedDepth = true;
            return;
        }
        for (unsigned i = count; i-- > 0;) {
            if (std::shared_ptr<IXMLNode> child = node.GetChild(i))
                stack.push_back({std::move(child), prefix, depth + 1});
        }
    };

    // The document element's own name is not examined.
    pushChildren(document, std::string(), 0);
    while (!stack.empty()) {
        // The entry is moved out before the pop because pushChildren adds to the same vector,
        // which may reallocate while the node and prefix are still in use.
        Pending item = std::move(stack.back());
        stack.pop_back();
        const IXMLNode& node = *item.node;
        if (!node.IsName("OPTION")) {
            // An element of another name passes its prefix on unchanged, so it leaves no trace in
            // the keys below it.
            pushChildren(node, item.prefix, item.depth);
            continue;
        }
        const char* name = node.GetAttribute("NAME");
        if (!name || !*name)
            continue; // the option and everything in it are ignored
        std::string key = ConfigCpp::JoinKey(item.prefix, name);
        if (!node.IsTextEmpty()) {
            // The lock is taken per key and not for the whole walk, so other threads can use the
            // store in between and may see part of the keys.
            std::unique_lock<std::shared_mutex> guard(m_lock);
            m_values.emplace(std::move(key), node.GetText()); // an earlier value stays
            continue;
        }
        pushChildren(node, key, item.depth);
    }
}

// An empty value counts as absent. The pointer leads into the map, so callers copy or convert the
// text before they release the lock.
const std::string* CConfig::Find(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end() || it->second.empty())
        return nullptr;
    return &it->second;
}

// Like the other getters, leaves out untouched when the key is absent, so a caller can preset its
// default there.
bool CConfig::GetString(const std::string& key, std::string& out) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const std::string* value = Find(key);
    if (!value)
        return false;
    out = *value;
    return true;
}

bool CConfig::GetBool(const std::string& key, bool& out) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const std::string* value = Find(key);
    if (!value)
        return false;
    out = TextToInt32(value->c_str()) != 0;
    return true;
}

bool CConfig::GetDouble(const std::string& key, double& out) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const std::string* value = Find(key);
    if (!value)
        return false;
    out = TextToDouble(value->c_str());
    return true;
}

bool CConfig::GetFloat(const std::string& key, float& out) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const std::string* value = Find(key);
    if (!value)
        return false;
    out = NarrowToFloat(TextToDouble(value->c_str()));
    return true;
}

bool CConfig::GetInt(const std::string& key, int& out) const {
    std::shared_lock<std::shared_mutex> guard(m_lock);
    const std::string* value = Find(key);
    if (!value)
        return false;
    out = TextToInt32(value->c_str());
    return true;
}

// An empty value is ignored and does not erase the key. When the key exists in another letter
// case, its first spelling stays and only the value changes.
void CConfig::SetString(const std::string& key, const std::string& value) {
    if (key.empty() || value.empty())
        return;
    std::unique_lock<std::shared_mutex> guard(m_lock);
    m_values.insert_or_assign(key, value);
}

void CConfig::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

void CConfig::SetDouble(const std::string& key, double value) {
    if (key.empty())
        return;
    std::unique_lock<std::shared_mutex> guard(m_lock);
    // Three decimals are kept: 0.12345 is stored as "0.123", and 0.0004 reads back as 0.
    m_values.insert_or_assign(key, FormatString("%0.3f", value));
}

void CConfig::SetInt(const std::string& key, int value) {
    if (key.empty())
        return;
    std::unique_lock<std::shared_mutex> guard(m_lock);
    m_values.insert_or_assign(key, FormatString("%d", value));
}

// Setting "Helpers.Enabled" does not touch the cached answer; a change shows only after a call
// with refresh true or after ResetCachedFlags.
bool CConfig::IsHelpersEnabled(bool refresh) {
    std::lock_guard<std::mutex> guard(ConfigCpp::g_flagLock);
    ConfigCpp::SCachedFlag& flag = ConfigCpp::g_helpersEnabled;
    if (!flag.needsRefresh && !refresh)
        return flag.value;
    flag.needsRefresh = false;
    int value = 1;
    // A missing key counts as enabled and is written to the store as 1. GetInt has released its
    // shared lock by the time SetInt asks for the exclusive one, which m_lock could not grant on
    // top of it.
    if (!GetInt("Helpers.Enabled", value))
        SetInt("Helpers.Enabled", 1);
    flag.value = value != 0;
    return flag.value;
}

bool CConfig::IsWidescreen(bool refresh) {
    std::lock_guard<std::mutex> guard(ConfigCpp::g_flagLock);
    ConfigCpp::SCachedFlag& flag = ConfigCpp::g_widescreen;
    if (!flag.needsRefresh && !refresh)
        return flag.value;
    flag.needsRefresh = false;
    int value = 0;
    // Here a missing key means off, and 0 is stored for it.
    if (!GetInt("WIDESCREEN", value))
        SetInt("WIDESCREEN", 0);
    flag.value = value != 0;
    return flag.value;
}

// Uses the cached flag, so the width stays the same when "WIDESCREEN" is set later without a
// refresh. The first call may itself add that key.
int CConfig::GetBaseWidth() { return IsWidescreen(false) ? 1280 : 1024; }

int CConfig::GetBaseHeight() { return 768; }

void SetDefaultConfig(IConfig& config) {
    config.SetString("FileSystem.RootPaths", "Data;Game");
    config.SetInt("FULLSCREEN", 1);
    // Without this entry IsHelpersEnabled would take the missing key as 1. An answer cached before
    // this call stays in force until a refresh.
    config.SetInt("Helpers.Enabled", 0);
    config.SetInt("USE_SAVE", 1);
    config.SetInt("UseAtlas", 1);
    config.SetInt("NO_SOUND", 0);
    config.SetInt("NO_MUSIC", 0);
    config.SetString("FONT_FILE", "fonts.lorqfont");
    config.SetInt("PROFILES_IN_GAME_DIR", 0);
}

} // namespace Orvex
