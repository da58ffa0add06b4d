/*
 * Keeps the texts by key and brings each into its final form on first use, replacing $(key) by
 * another text and $(json:name) by a JSON variable. Dictionary files are read by the editor into a
 * map and then merged, so the table changes only through SetEntryText and clearing. TranslateKey,
 * Resolve and Expand call one another in a circle: the resolved flag ends cycles and m_nesting
 * limits depth. A changed text marks the set of used characters as stale, and the next query
 * rebuilds it.
 */
#include "core/engine/LocaleSystem.h"

#include "core/engine/IJSONManager.h"
#include "core/engine/ILocaleServices.h"
#include "core/engine/LocaleEditor.h"
#include "core/engine/TextRoutines.h"
#include "core/rtti/Log.h"
#include "core/rtti/StringUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Orvex {
namespace LocaleSystemCpp {
namespace {

constexpr const char kRefOpen[] = "$(";
constexpr const char kJsonPrefix[] = "json:";

// Non-overlapping occurrences, left to right (the ones ReplaceAll replaces).
size_t CountOccurrences(const std::string& text, const std::string& find) {
    size_t count = 0;
    // Stepping by the length of find skips overlaps: aaaa holds aa twice. An empty find would
    // never advance, but a reference has at least the three characters of $().
    for (size_t pos = text.find(find); pos != std::string::npos; pos = text.find(find, pos + find.size()))
        ++count;
    return count;
}

} // namespace
} // namespace LocaleSystemCpp

CLocaleSystem::CLocaleSystem(std::shared_ptr<ILocaleServices> services) : m_services(std::move(services)) {}

CLocaleSystem::~CLocaleSystem() = default;

std::shared_ptr<CLocaleSystem> CLocaleSystem::Create(std::shared_ptr<ILocaleServices> services) {
    auto system = std::make_shared<CLocaleSystem>(std::move(services));
    system->m_self = system;
    // The editor needs a shared pointer to the system, which does not exist inside the
    // constructor; hence the two steps.
    system->m_editor = CLocaleEditor::Create(system, system->m_services);
    if (!system->m_editor)
        return nullptr;
    return system;
}

std::shared_ptr<CLocaleSystem> CreateLocaleSystem(std::shared_ptr<ILocaleServices> services) {
    std::shared_ptr<CLocaleSystem> system = CLocaleSystem::Create(std::move(services));
    if (system)
        system->LoadDictionaries(std::string());
    return system;
}

std::shared_ptr<ILocaleEditor> CLocaleSystem::GetEditor() const { return m_editor; }

void CLocaleSystem::LoadDictionaries(const std::string& list) {
    std::string names = list;
    if (names.empty() && m_services)
        names = m_services->GetDictionaries();
    // Emptying the table does not mark the texts changed: only merged
    // entries do.
    m_texts.clear();
    if (names.empty())
        return;
    std::vector<std::string> paths;
    SplitString(names, ";", paths, true);
    // Later files replace entries of earlier ones: with a.xml;b.xml the text from b.xml is used
    // for a key in both. Within one file the first row wins.
    for (const std::string& path : paths) {
        if (path.empty() || !m_services || !m_services->FileExists(path))
            continue; // missing dictionaries are passed over silently
        LoadDictionary(path);
    }
}

bool CLocaleSystem::LoadDictionary(const std::string& path) {
    if (!m_editor || !m_services || !m_services->FileExists(path))
        return false;
    // Reading into a separate map keeps a file that fails halfway from leaving some of its rows in
    // the table.
    LocaleTextMap texts;
    if (!m_editor->LoadDictionaryFile(path, texts))
        return false;
    MergeTexts(texts);
    // The first dictionary loaded names the system for good; later files and a new
    // LoadDictionaries do not change it.
    if (m_dictionaryName.empty())
        m_dictionaryName = path;
    return true;
}

void CLocaleSystem::SetEntryText(const std::string& key, const std::string& text) {
    SLocaleText& entry = m_texts[key];
    entry.resolved = false;
    entry.source = text;
    entry.resolvedText.clear();
    m_textsChanged = true;
}

void CLocaleSystem::MergeTexts(const LocaleTextMap& texts) {
    for (const auto& [key, text] : texts)
        SetEntryText(key, text);
}

bool CLocaleSystem::HasText(const std::string& key) const { return m_texts.find(key) != m_texts.end(); }

bool CLocaleSystem::Translate(const char* key, std::string& out) {
    return TranslateKey(key ? std::string(key) : std::string(), out);
}

std::string CLocaleSystem::TranslateText(const char* key) {
    std::string out;
    Translate(key, out);
    return out;
}

bool CLocaleSystem::TranslateKey(const std::string& key, std::string& out) {
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        out = key;
        // An empty key is also reported as not found, but without a log line.
        if (!key.empty()) {
            // Covers the set of missing keys, not the table.
            std::lock_guard<std::mutex> lock(m_missingLock);
            if (m_missingKeys.insert(key).second)
                LogWarning("No text for the key \"%s\" in the dictionaries; the key is shown", key.c_str());
        }
        return false;
    }
    SLocaleText& entry = it->second;
    // This can come back here for other keys. The entry reference stays valid, since resolving
    // adds and removes no entries and a map does not move its nodes.
    if (!entry.resolved)
        Resolve(entry);
    out = entry.resolvedText;
    return true;
}

void CLocaleSystem::Resolve(SLocaleText& entry) {
    // Marked first: a reference back to this entry met while expanding it
    // gets the resolved text as it stands, which ends every cycle.
    entry.resolved = true;
    if (!Expand(entry.source, entry.resolvedText))
        entry.source.clear(); // the resolved text holds the same bytes
}

std::string CLocaleSystem::ExpandText(const std::string& text) {
    std::string out;
    Expand(text, out);
    return out;
}

bool CLocaleSystem::Expand(const std::string& text, std::string& out) {
    using LocaleSystemCpp::kJsonPrefix;
    using LocaleSystemCpp::kRefOpen;

    // Every "$(" ... ")" of the text, each once, in byte order. References
    // do not nest: "$(A$(B))" holds the one reference "$(A$(B)".
    std::set<std::string> references;
    for (size_t pos = 0;;) {
        const size_t hit = text.find(kRefOpen, pos);
        if (hit == std::string::npos)
            break;
        const size_t close = text.find(')', hit);
        if (close == std::string::npos)
            break; // no later "$(" can be closed either
        // The closing bracket is included: $(AB) at position 10 closes at 14, and 14 - 10 + 1
        // gives its 5 characters.
        references.insert(text.substr(hit, close - hit + 1));
        pos = close + 1;
    }
    // Set before any reference is followed, because a cycle back to this entry reads this very
    // string.
    out = text;
    if (references.empty())
        return false;

    const size_t prefixLength = sizeof(kJsonPrefix) - 1;
    for (const std::string& reference : references) {
        // Drops the two opening characters and the closing one: $(AB) has 5, so 2 remain from
        // position 2.
        const std::string inner = reference.substr(2, reference.size() - 3);
        std::string value;
        if (inner.compare(0, prefixLength, kJsonPrefix) == 0) {
            std::shared_ptr<IJSONManager> json = m_services ? m_services->GetJSONManager() : nullptr;
            // A reference without a value stays visible in the text as it was written.
            if (!json || !json->GetValue(inner.substr(prefixLength), value))
                continue;
        } else {
            auto it = m_texts.find(inner);
            if (it == m_texts.end())
                continue;
            // Only an unresolved entry leads deeper; one already resolved is inserted even at the
            // limit.
            if (!it->second.resolved && m_nesting >= kMaxNesting) {
                LogWarning("Localisation: references nested deeper than %u levels; \"%s\" is left as it is",
                           kMaxNesting, reference.c_str());
                continue;
            }
            ++m_nesting;
            TranslateKey(inner, value);
            --m_nesting;
        }
        // Inserting such a value would bring the reference back. Cycles end here too: with A as
        // $(B) and B as $(A), expanding A first turns B into $(B), and A then keeps its own $(B).
        if (value.find(reference) != std::string::npos)
            continue;
        if (value.size() > reference.size()) {
            const size_t count = LocaleSystemCpp::CountOccurrences(out, reference);
            const size_t growth = value.size() - reference.size();
            // Dividing avoids an overflowing product. With 4194000 of 4194304 bytes used and a
            // growth of 100, 304 / 100 allows three insertions and refuses a fourth. The minimum
            // keeps the difference from wrapping when the text is already over the limit.
            if (count > (kMaxTextSize - std::min(out.size(), kMaxTextSize)) / growth) {
                LogWarning("Localisation: inserting \"%s\" would make a text longer than %zu bytes; it is left "
                           "as it is",
                           reference.c_str(), kMaxTextSize);
                continue;
            }
        }
        // The set was fixed beforehand, so a reference arriving inside a value is replaced only if
        // the text held it too and its turn is still to come.
        ReplaceAll(out, reference, value);
    }
    return true;
}

void CLocaleSystem::RefreshUsedCharacters() {
    if (!m_textsChanged)
        return;
    m_usedCharacters.clear();
    // References have to be expanded first, since inserted values can bring in characters that no
    // source in the table contains.
    for (auto& [key, entry] : m_texts) {
        if (!entry.resolved)
            Resolve(entry);
        const char* cursor = entry.resolvedText.data();
        const char* end = cursor + entry.resolvedText.size();
        // The loop relies on Utf8Decode moving the cursor forward.
        while (cursor < end)
            m_usedCharacters.insert(Utf8Decode(cursor, end));
    }
    m_textsChanged = false;
}

void CLocaleSystem::GetUsedCharacters(std::set<uint32_t>& out) {
    RefreshUsedCharacters();
    out = m_usedCharacters;
}

void CLocaleSystem::GetResolvedTexts(LocaleTextMap& out) {
    RefreshUsedCharacters();
    out.clear();
    for (auto& [key, entry] : m_texts) {
        if (!entry.resolved)
            Resolve(entry);
        // The table is walked in key order, so the end of out is the natural place for the next
        // pair.
        out.emplace_hint(out.end(), key, entry.resolvedText);
    }
}

} // namespace Orvex
