// The localisation system: the table of texts by key, the resolution of
// references between texts and to JSON variables, and the set of characters
// the texts use. Dictionary files are read by its companion CLocaleEditor.
//
// A text is resolved on first use and the result kept. The entry is marked
// resolved before its references are expanded, so a cycle of references
// ends: a key met again while it is being expanded yields its text as it
// stands at that moment. A reference whose value contains the reference
// itself is left as written.
#pragma once

#include "core/engine/ILocaleEditor.h"
#include "core/engine/ILocaleSystem.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Orvex {

class CLocaleEditor;
class ILocaleServices;

// One entry of the table.
struct SLocaleText {
    bool resolved = false;
    std::string source; // emptied once resolved when it held no reference
    std::string resolvedText;
};

class CLocaleSystem final : public ILocaleSystem {
public:
    // References nested deeper than this (a chain of texts each inserting
    // the next) are left as written (logged).
    static constexpr unsigned kMaxNesting = 64;
    // An insertion that would make a text longer than this is left out
    // (logged).
    static constexpr size_t kMaxTextSize = size_t(4) << 20;

    // Use Create (or CreateLocaleSystem): the system needs its editor.
    explicit CLocaleSystem(std::shared_ptr<ILocaleServices> services);
    ~CLocaleSystem() override;
    CLocaleSystem(const CLocaleSystem&) = delete;
    CLocaleSystem& operator=(const CLocaleSystem&) = delete;

    // Makes the system and its editor; no dictionaries are loaded yet.
    // Empty when the editor cannot be made.
    static std::shared_ptr<CLocaleSystem> Create(std::shared_ptr<ILocaleServices> services);

    void LoadDictionaries(const std::string& list) override;
    bool Translate(const char* key, std::string& out) override;
    std::string TranslateText(const char* key) override;
    std::string ExpandText(const std::string& text) override;
    bool HasText(const std::string& key) const override;
    void GetUsedCharacters(std::set<uint32_t>& out) override;
    std::shared_ptr<ILocaleEditor> GetEditor() const override;
    void SetStoredFlag(int value) override { m_storedFlag = value != 0; }
    bool GetStoredFlag() const override { return m_storedFlag; }

    // Loads one dictionary file through the editor and merges its texts;
    // false when it does not exist or is not a readable spreadsheet.
    bool LoadDictionary(const std::string& path);

    // The table operations the editor offers.
    const std::string& GetDictionaryName() const { return m_dictionaryName; }
    // Empties the table; the used characters stay as they were.
    void ClearTexts() { m_texts.clear(); }
    void SetEntryText(const std::string& key, const std::string& text);
    // Creates or replaces an entry for every pair.
    void MergeTexts(const LocaleTextMap& texts);
    // Every key with its resolved text (out is emptied first).
    void GetResolvedTexts(LocaleTextMap& out);
    // Rebuilds the used characters when the texts changed.
    void RefreshUsedCharacters();
    size_t GetTextCount() const { return m_texts.size(); }

    const std::shared_ptr<ILocaleServices>& GetServices() const { return m_services; }

private:
    bool TranslateKey(const std::string& key, std::string& out);
    void Resolve(SLocaleText& entry);
    // out = text with its references resolved; false when it holds none.
    bool Expand(const std::string& text, std::string& out);

    std::weak_ptr<CLocaleSystem> m_self;
    std::map<std::string, SLocaleText> m_texts;
    std::set<uint32_t> m_usedCharacters;
    bool m_textsChanged = false;
    std::string m_dictionaryName;
    std::shared_ptr<CLocaleEditor> m_editor;
    bool m_storedFlag = false;

    std::shared_ptr<ILocaleServices> m_services;
    unsigned m_nesting = 0;
    // Keys asked for that the table lacks, each logged once.
    std::set<std::string> m_missingKeys;
    std::mutex m_missingLock;
};

// The start-up form: the system with its editor, after LoadDictionaries("")
// (the current device's dictionaries). Empty when it cannot be made.
std::shared_ptr<CLocaleSystem> CreateLocaleSystem(std::shared_ptr<ILocaleServices> services);

} // namespace Orvex
