// The localisation system's interface: one table from key to text, filled
// from dictionary spreadsheets, with references between texts resolved on
// first use.
//
// In a text, "$(" KEY ")" stands for the text of another key and
// "$(json:" KEY ")" for a JSON variable. References to missing keys or
// variables stay in the text as written. Keys compare byte for byte.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace Orvex {

class ILocaleEditor;

class ILocaleSystem {
public:
    virtual ~ILocaleSystem() = default;

    // Empties the table and loads the dictionaries named in the list
    // (separated by ";"; "" stands for the current device's list); later
    // dictionaries override earlier ones; missing files are passed over.
    virtual void LoadDictionaries(const std::string& list) = 0;
    // True and out = the key's resolved text; false and out = the key
    // itself when the table has no such key. A null key reads as "".
    virtual bool Translate(const char* key, std::string& out) = 0;
    // What Translate puts in out.
    virtual std::string TranslateText(const char* key) = 0;
    // The text with its references resolved (no table entry changes,
    // except that the texts it refers to get resolved).
    virtual std::string ExpandText(const std::string& text) = 0;
    virtual bool HasText(const std::string& key) const = 0;
    // The code points of every resolved text; rebuilt only after the texts
    // changed.
    virtual void GetUsedCharacters(std::set<uint32_t>& out) = 0;
    virtual std::shared_ptr<ILocaleEditor> GetEditor() const = 0;
    // A flag kept for callers; the system never reads it.
    virtual void SetStoredFlag(int value) = 0;
    virtual bool GetStoredFlag() const = 0;
};

} // namespace Orvex
